#pragma once
// The configuration window: shows the current lock-screen image, lets the user
// choose another or a folder of random ones, and on "Save && Exit" sets the
// image, registers or removes the logon task and closes. Its destruction saves
// the settings and its place, however it was closed, once the start-up has
// loaded them.

#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "FolderDialog.h"
#include "LockScreenLayout.h"
#include "MyTypes.h"
#include "lockscreen/LockScreenMode.h"
#include "settings/Settings.h"
#include "ui/Picture.h"
#include "ui/Window.h"

class TLockScreenForm : public TWindow {
 public:
  // Creates the window hidden, with WM_APPSTARTUP waiting in the queue.
  TLockScreenForm();
  ~TLockScreenForm() override;

  // Shows the window; the message loop then runs AppStartup.
  void Show();

 protected:
  void OnCommand(int id, int code) override;
  bool OnClose() override;
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void Loaded();
  void FormCreate();
  void AppStartup();
  void AppExit();
  void FormDestroy();
  void SaveSettingsAndPlace();

  // How a control's notification is run: at once whatever runs; at once
  // while no handler runs; or as a handler (RunHandler), while none runs.
  enum class RunMode { kAlways, kWhenIdle, kAsHandler };
  // What a notification of a control runs: one row for each control and code.
  struct Command {
    int id;
    int code;
    void (TLockScreenForm::*handler)();
    RunMode mode;
  };
  static std::span<const Command> Commands();
  bool IsCheckBox(int id) const;
  // The state the controls' enable rules read, as the window stands now.
  WindowState CurrentState() const;
  // Applies every row's enable rule to its control.
  void EnableControls();

  void FitCheckBoxToCaption(int id);
  void FolderCheckBoxClick();
  // Shows the preview again, whole on the screen's shape or as before.
  void WholePictureCheckBoxClick();
  void RandomControls(bool enabled);
  void FolderEditChange();
  void LockScreenSettingsLinkMouseEnter();
  void LockScreenSettingsLinkMouseLeave();
  void SelectFileButtonClick();
  void SelectFolderButtonClick();
  void SaveFileButtonClick();
  // Tells why the file box names no picture file, and leaves the window open.
  void RefuseImagePath(const std::string& message);
  // Tells that the folder box names no folder, and leaves the window open.
  void RefuseFolder(const std::string& folder);
  // The line beside "Select Folder" while the box shows a stored folder that is missing.
  void ShowFolderState();
  // The line under the file box while the lock screen shows a copy whose picture is gone.
  void ShowFileState();
  void CancelButtonClick();
  // The random draw, now, as the logon task's quorshift.exe makes it
  // (PictureDrawButtons_win.cpp).
  void NextPictureButtonClick();
  void NotThisOneButtonClick();
  void ShowAllAgainButtonClick();
  // Runs the install folder's quorshift.exe, once no other run holds the
  // draw's mutex, and shows the picture on screen then, whoever set it.
  void DrawAnotherPicture();
  // Waits, pumping, while another quorshift run holds the mutex; false when
  // the draw is not to start (a close came, or the run outlasted the deadline).
  bool WaitForOtherDraw();
  // Shows what LastImage and LastCopy say is on screen, where a set by
  // quorshift (the logon task's, after an unlock) has changed them; whether
  // they had.
  bool CatchUpWithRecords();
  // The picture now on the lock screen, set by this window or by quorshift.
  void ShowPictureOnScreen(const std::string& picture, const std::string& setFile);
  void ShowExcludedCount();
  // The line below the draw controls, with its link, while the lock screen's
  // own mode keeps the picture off; read now, after the set it follows.
  LockScreenMode ShowLockScreenMode();
  void OpenLockScreenSettings();
  void WebLabelMouseDown();
  void WebLabelMouseEnter();
  void WebLabelMouseLeave();

  void PositionWindow();
  void AddToLog(const std::string& text);
  void ShowWebPage(const std::string& url);

  // Runs a handler. While one runs (its waits and modal dialogs dispatch
  // messages), clicks on the controls are ignored and a close is held until
  // it has ended; what it raises is shown in a box, and its remaining steps
  // are skipped.
  template <typename Handler>
  void RunHandler(Handler&& handler);
  void Close();
  // Dispatches what waits, except input to this window and its controls.
  void PumpKeepingInputOut();
  MessagePump Pump() { return [this] { PumpKeepingInputOut(); }; }

  void LoadPicture(const std::string& path);
  void DrawScreenImage(const DRAWITEMSTRUCT& item) const;
  bool Checked(int id) const;
  bool FolderChecked() const { return Checked(kFolderCheckBox); }
  bool WholePictureChecked() const { return Checked(kWholePictureCheckBox); }
  void SetChecked(int id, bool checked);
  // The drop-downs' items and what the chosen one stores.
  void ShowOrderAndInterval(PictureOrder order, std::uint32_t changeEvery);
  PictureOrder ChosenOrder() const;
  std::uint32_t ChosenChangeEvery() const;

  const std::vector<LockScreenRow> rows_ = LockScreenRows();
  std::unique_ptr<TSettings> settings_;
  const std::vector<StoredChoice> orderChoices_ = PictureOrderChoices();
  std::vector<StoredChoice> changeEveryChoices_;
  std::unique_ptr<TFolderDialog> folderDialog_;
  std::string LogFileName;
  TPicture picture_;
  // The file the preview shows, for a change of the whole-picture box.
  std::string previewPath_;
  std::string openDialogFolder_;
  // The image the lock screen shows, as Windows told it at the start-up, or
  // as this window or quorshift has set it since.
  std::string onScreen_;
  // LastImage and LastCopy as they stood when the window last showed what is on screen.
  std::string knownLastImage_, knownLastCopy_;
  // Why the preview is empty while the file box names the picture on screen.
  std::string previewFailure_;
  // The user's picture on the lock screen: onScreen_, or the picture a copy
  // on screen was made from; empty where that is not known.
  std::string userPictureOnScreen_;
  // Whether that image is one of the whole-picture copies, and the picture it was made from is gone.
  bool copyOfGonePicture_ = false;
  // The folder box's text after the start-up: the stored folder. Left so,
  // Save && Exit keeps it stored as it is, reachable or not.
  std::string shownFolder_;
  // Whether that folder was missing at the start-up (an offline share, an unplugged disk).
  bool shownFolderMissing_ = false;
  // The folder quorshift searches with the saved settings: the stored one
  // where it exists, else the Windows folder.
  std::string drawFolder_;
  // While a draw runs, a close hides the window at once and ends the program
  // once the draw has ended.
  bool drawing_ = false;
  // What RandomControls was last given; the controls are enabled as created until the start-up.
  bool randomControlsOn_ = true;
  // What the list of excluded pictures held when last counted; none until then, or where it cannot be read.
  std::optional<std::size_t> excludedCount_;
  int running_ = 0;
  bool closeHeld_ = false;
  bool startupBegun_ = false;
  bool settingsLoaded_ = false;
  bool destroying_ = false;
};
