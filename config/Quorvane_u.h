#pragma once
// The configuration window: shows the current lock-screen image, lets the user
// choose another or a folder of random ones, and on "Save && Exit" sets the
// image, registers or removes the logon task and closes. Its destruction saves
// the settings and its place, however it was closed, once the start-up has
// loaded them.

#include <memory>
#include <string>

#include "FolderDialog.h"
#include "MyTypes.h"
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

  void FitCheckBoxToCaption(int id);
  void FolderCheckBoxClick();
  // Shows the preview again, whole on the screen's shape or as before.
  void WholePictureCheckBoxClick();
  void RandomControls(bool enabled);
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
  bool FolderChecked() const;
  bool WholePictureChecked() const;

  std::unique_ptr<TSettings> settings_;
  std::unique_ptr<TFolderDialog> folderDialog_;
  std::string LogFileName;
  TPicture picture_;
  // The file the preview shows, for a change of the whole-picture box.
  std::string previewPath_;
  std::string openDialogFolder_;
  // The image the lock screen showed at the start-up, as Windows told it.
  std::string onScreen_;
  // Whether that image is one of the whole-picture copies, and the picture it was made from is gone.
  bool copyOfGonePicture_ = false;
  // The folder box's text after the start-up: the stored folder. Left so,
  // Save && Exit keeps it stored as it is, reachable or not.
  std::string shownFolder_;
  // Whether that folder was missing at the start-up (an offline share, an unplugged disk).
  bool shownFolderMissing_ = false;
  int running_ = 0;
  bool closeHeld_ = false;
  bool startupBegun_ = false;
  bool settingsLoaded_ = false;
  bool destroying_ = false;
};
