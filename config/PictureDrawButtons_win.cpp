// The window's part of the random draw: the next picture now, never this one
// again, and all of them again. The draw itself is quorshift.exe's, run from
// the install folder exactly as the logon task runs it, with its log, its
// rules and the saved settings; this window only shows what it set.
#include <windows.h>

#include "FormRules.h"
#include "Quorvane_u.h"
#include "lockscreen/LastImage.h"
#include "process/WhileDispatching.h"
#include "settings/ExcludedPictures.h"
#include "text/AnsiText.h"
#include "ui/Application.h"
#include "ui/Dialogs.h"
#include "win/Files.h"
#include "win/WinError.h"

namespace {

// quorshift waits up to a minute for PowerShell, and ten seconds for the
// Runtime; past this it is stopped.
constexpr std::uint32_t kDrawDeadlineSeconds = 120;

}  // namespace

void TLockScreenForm::NextPictureButtonClick() { DrawAnotherPicture(); }

// The list is the user's, as long as the user made it: it is read and written
// off the message loop, which keeps the window answering meanwhile. The work
// gets copies of what it needs, never the window's own members.
void TLockScreenForm::NotThisOneButtonClick() {
  // A list that cannot be written says so in the log; the user still gets another picture.
  if (!userPictureOnScreen_.empty()) {
    const std::string picture = userPictureOnScreen_, installFolder = settings_->AppPath, log = LogFileName;
    RunWhileDispatching([&] { ExcludePicture(picture, installFolder, log); }, Pump());
  }
  ShowExcludedCount();
  DrawAnotherPicture();
}

void TLockScreenForm::ShowAllAgainButtonClick() {
  const std::string log = LogFileName;
  RunWhileDispatching([&] { ClearExcludedPictures(log); }, Pump());
  ShowExcludedCount();
}

void TLockScreenForm::DrawAnotherPicture() {
  const std::string pictureBefore = RecordedLastImage(), copyBefore = RecordedLastCopy();
  const std::string quorshift = settings_->AppPath + "quorshift.exe";
  {
    const WaitCursor wait;
    RunOptions options;
    options.applicationName = quorshift;
    options.deadlineSeconds = kDrawDeadlineSeconds;
    const ChildRun run = RunAndCapture("\"" + quorshift + "\"", settings_->AppPath, Pump(), options);
    if (run.startError != 0) {
      const std::string text = quorshift + " cannot be started: " + SystemErrorMessage(run.startError);
      AddToLog(text);
      ShowMessage(text);
      return;
    }
  }
  // quorshift records what it set, once the set did not fail.
  const std::string picture = RecordedLastImage();
  if (picture.empty() || picture == pictureBefore) {
    ShowMessage(kNoOtherPictureNotice);
    return;
  }
  const std::string copy = RecordedLastCopy();
  ShowPictureOnScreen(picture, copy != copyBefore && !copy.empty() ? copy : picture);
}

void TLockScreenForm::ShowPictureOnScreen(const std::string& picture, const std::string& setFile) {
  onScreen_ = setFile;
  userPictureOnScreen_ = picture;
  copyOfGonePicture_ = false;
  try {
    LoadPicture(picture);
  } catch (const std::exception& error) {
    AddToLog("Could not load image file: " + picture + " (" + error.what() + ")");
  }
  SetControlText(kFileEdit, picture);
  ShowFileState();
  openDialogFolder_ = StartFolderOf(picture, AnsiLeadBytes());
  EnableDrawButtons();
}

void TLockScreenForm::EnableDrawButtons() {
  // Before the start-up the settings are not known yet; after it, the window
  // must show what quorshift will read.
  const bool asSaved = settingsLoaded_ && settings_->RandomImage && FolderChecked() &&
                       ControlText(kFolderEdit) == shownFolder_ &&
                       Checked(kScreenShapeCheckBox) == settings_->ScreenShapeOnly &&
                       WholePictureChecked() == settings_->WholePicture;
  ::EnableWindow(Control(kNextPictureButton), asSaved);
  ::EnableWindow(Control(kNotThisOneButton), asSaved && !userPictureOnScreen_.empty());
}

void TLockScreenForm::ShowExcludedCount() {
  std::optional<std::size_t> count;
  const std::string installFolder = settings_->AppPath, log = LogFileName;
  RunWhileDispatching([&] { count = CountExcludedPictures(installFolder, log); }, Pump());
  SetControlText(kExcludedLabel, ExcludedCountText(count));
  ::EnableWindow(Control(kShowAllAgainButton), count && *count > 0);
}
