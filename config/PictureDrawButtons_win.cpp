// The window's part of the random draw: the next picture now, never this one
// again, and all of them again. The draw itself is quorshift.exe's, run from
// the install folder exactly as the logon task runs it, with its log, its
// rules and the saved settings; this window only shows what it set.
#include <windows.h>

#include "FormRules.h"
#include "Quorvane_u.h"
#include "ScopeExit.h"
#include "lockscreen/LastImage.h"
#include "process/Deadline.h"
#include "process/DrawMutex.h"
#include "process/WhileDispatching.h"
#include "settings/ExcludedPictures.h"
#include "text/AnsiText.h"
#include "text/PathText.h"
#include "ui/Application.h"
#include "ui/Dialogs.h"
#include "win/Files.h"
#include "win/UniqueHandle.h"
#include "win/WinError.h"

namespace {

// quorshift waits up to a minute for PowerShell, and ten seconds for the
// Runtime; past this it is stopped. Another run is waited for as long.
constexpr std::uint32_t kDrawDeadlineSeconds = 120;
constexpr DWORD kMutexPollMilliseconds = 100;

// Whether a quorshift run holds the mutex. A run the logon task started with
// the highest rights may refuse this program the handle: it exists all the same.
bool DrawMutexExists() {
  const UniqueKernelHandle mutex(::OpenMutexA(SYNCHRONIZE, FALSE, kDrawMutexName));
  return mutex || ::GetLastError() == ERROR_ACCESS_DENIED;
}

std::string ListNotChangedText(const char* what) {
  return "The list of excluded pictures " + ExcludedPicturesFile().value_or(kExcludedPicturesFile) + " cannot be " +
         what + ": Quorvane.log says why.";
}

}  // namespace

void TLockScreenForm::NextPictureButtonClick() { DrawAnotherPicture(); }

// The list is the user's, as long as the user made it: it is read and written
// off the message loop, which keeps the window answering meanwhile. The work
// gets copies of what it needs, never the window's own members.
void TLockScreenForm::NotThisOneButtonClick() {
  // The picture on the lock screen now: an unlock may have set another since it was shown.
  CatchUpWithRecords();
  bool listed = true;
  if (!userPictureOnScreen_.empty()) {
    const std::string picture = userPictureOnScreen_, installFolder = settings_->AppPath, log = LogFileName;
    RunWhileDispatching([&] { listed = ExcludePicture(picture, installFolder, log); }, Pump());
  }
  ShowExcludedCount();
  // The user still gets another picture, once told.
  if (!listed && !closeHeld_) ShowMessage(ListNotChangedText("changed"));
  DrawAnotherPicture();
}

void TLockScreenForm::ShowAllAgainButtonClick() {
  bool cleared = true;
  const std::string log = LogFileName;
  RunWhileDispatching([&] { cleared = ClearExcludedPictures(log); }, Pump());
  ShowExcludedCount();
  if (!cleared && !closeHeld_) ShowMessage(ListNotChangedText("emptied"));
}

void TLockScreenForm::DrawAnotherPicture() {
  const HWND focused = ::GetFocus();
  drawing_ = true;
  EnableControls();
  const ScopeExit drawn([this, focused] {
    drawing_ = false;
    SetControlText(kDrawStateLabel, "");
    EnableControls();
    // A disabled button loses the keyboard; it gets it back where it can take it.
    if (focused && ::IsWindowEnabled(focused) && ::IsWindowVisible(Handle())) ::SetFocus(focused);
  });
  const std::string quorshift = settings_->AppPath + "quorshift.exe";
  ChildRun run;
  {
    const WaitCursor wait;
    if (!WaitForOtherDraw()) return;
    RunOptions options;
    options.applicationName = quorshift;
    options.deadlineSeconds = kDrawDeadlineSeconds;
    // The buttons always draw: quorshift keeps to the interval only while a
    // change is recorded, and it takes no arguments to be told otherwise.
    ClearLastChangeTime();
    run = RunAndCapture("\"" + quorshift + "\"", settings_->AppPath, Pump(), options);
    if (run.startError != 0) {
      const std::string text = quorshift + " cannot be started: " + SystemErrorMessage(run.startError);
      AddToLog(text);
      if (!closeHeld_) ShowMessage(text);
      return;
    }
  }
  const std::string stopped = run.stopped ? quorshift + ": " + run.lines.back() : std::string();
  if (run.stopped) AddToLog(stopped);
  // The user has closed the window: what was set is quorshift's record.
  if (closeHeld_) return;
  // Looked at before the records: a run that ends in between has recorded its set.
  const bool otherRun = !run.stopped && DrawMutexExists();
  bool shown = CatchUpWithRecords();
  // The logon task's run took the mutex after the window looked, and this
  // one left at once: the picture is that run's to set.
  if (!shown && otherRun) {
    const WaitCursor wait;
    if (!WaitForOtherDraw()) return;
    shown = CatchUpWithRecords();
  }
  if (!shown) {
    ShowMessage(run.stopped ? stopped : std::string(kNoOtherPictureNotice));
    return;
  }
  ShowLockScreenMode();
}

bool TLockScreenForm::WaitForOtherDraw() {
  const Deadline deadline{std::chrono::seconds(kDrawDeadlineSeconds)};
  while (DrawMutexExists()) {
    // The window holds no handle meanwhile: its own quorshift would take it
    // for another run and leave.
    SetControlText(kDrawStateLabel, kDrawUnderWayNotice);
    if (closeHeld_) return false;
    if (deadline.Passed()) {
      const std::string text = "Another quorshift.exe still runs after " + std::to_string(kDrawDeadlineSeconds) +
                               " seconds: no other picture was drawn.";
      AddToLog(text);
      ShowMessage(text);
      return false;
    }
    ::MsgWaitForMultipleObjects(0, nullptr, FALSE, kMutexPollMilliseconds, QS_ALLINPUT);
    PumpKeepingInputOut();
  }
  SetControlText(kDrawStateLabel, "");
  return !closeHeld_;
}

// quorshift records what it set, once the set did not fail; the same picture
// set again is set as a new copy.
bool TLockScreenForm::CatchUpWithRecords() {
  const std::string picture = RecordedLastImage(), copy = RecordedLastCopy();
  if (picture.empty() || (picture == knownLastImage_ && copy == knownLastCopy_)) return false;
  ShowPictureOnScreen(picture, copy != knownLastCopy_ && !copy.empty() ? copy : picture);
  return true;
}

void TLockScreenForm::ShowPictureOnScreen(const std::string& picture, const std::string& setFile) {
  onScreen_ = setFile;
  userPictureOnScreen_ = picture;
  copyOfGonePicture_ = false;
  knownLastImage_ = RecordedLastImage();
  knownLastCopy_ = RecordedLastCopy();
  previewFailure_.clear();
  try {
    LoadPicture(picture);
  } catch (const std::exception& error) {
    AddToLog("Could not load image file: " + picture + " (" + error.what() + ")");
    // Never another picture than the one on screen: the one before would be
    // taken for it, and excluded in its place.
    picture_.Clear();
    previewPath_.clear();
    ::RedrawWindow(Control(kScreenImage), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    previewFailure_ = std::string("The preview cannot show this picture: ") + error.what();
  }
  SetControlText(kFileEdit, picture);
  ShowFileState();
  openDialogFolder_ = StartFolderOf(picture, AnsiLeadBytes());
  EnableControls();
}

void TLockScreenForm::ShowExcludedCount() {
  std::optional<std::size_t> count;
  const std::string installFolder = settings_->AppPath, log = LogFileName;
  RunWhileDispatching([&] { count = CountExcludedPictures(installFolder, log); }, Pump());
  excludedCount_ = count;
  SetControlText(kExcludedLabel, ExcludedCountText(count));
  EnableControls();
}
