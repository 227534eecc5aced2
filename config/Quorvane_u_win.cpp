#include "Quorvane_u.h"

#include <commdlg.h>
#include <shellapi.h>

#include <algorithm>
#include <climits>
#include <optional>
#include <stdexcept>
#include <vector>

#include "FormRules.h"
#include "LockScreenLayout.h"
#include "SaveAndStartup.h"
#include "lockscreen/LastImage.h"
#include "lockscreen/LockScreenPolicy.h"
#include "lockscreen/UserPicture.h"
#include "lockscreen/WholePictureCopy.h"
#include "task/LogonTask.h"
#include "task/UserAccount.h"
#include "text/AnsiText.h"
#include "text/PathCompare.h"
#include "text/PathText.h"
#include "ui/Application.h"
#include "ui/Dialogs.h"
#include "win/Files.h"
#include "win/WinError.h"

namespace {

WindowShape FormShape() {
  WindowShape shape{kLockScreenFormClass, kLockScreenFormCaption, kFormClientWidth, kFormClientHeight};
  // A fixed dialog frame with a close box and no icon in the title bar.
  shape.style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
  shape.exStyle = WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT;
  shape.font = kFormFont;
  shape.defaultPlace = true;
  // No class icon: Wine, like older Windows, would draw it in the title bar,
  // which has none. Explorer shows MAINICON as the program's file icon.
  return shape;
}

bool IsInputFor(const MSG& message, HWND window) {
  const bool input = (message.message >= WM_KEYFIRST && message.message <= WM_KEYLAST) ||
                     (message.message >= WM_MOUSEFIRST && message.message <= WM_MOUSELAST);
  return input && message.hwnd && (message.hwnd == window || ::IsChild(window, message.hwnd));
}

// Whether the window at `origin` could be moved by its caption on a monitor:
// monitors come and go, resolutions drop, taskbars move to the top.
// `captionStrip` runs from the window's top to its client area.
bool IsReachable(Point origin, int width, int height, int captionStrip) {
  const RECT strip{origin.x, origin.y, static_cast<LONG>(std::min<long long>(1LL * origin.x + width, LONG_MAX)),
                   static_cast<LONG>(std::min<long long>(1LL * origin.y + captionStrip, LONG_MAX))};
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  const HMONITOR found = ::MonitorFromRect(&strip, MONITOR_DEFAULTTONULL);
  if (!found || !::GetMonitorInfoA(found, &monitor)) return false;
  const Box work{monitor.rcWork.left, monitor.rcWork.top, monitor.rcWork.right, monitor.rcWork.bottom};
  return PlaceIsReachable(origin, width, height, &work, captionStrip);
}

// The file dialog's filter: the pairs parted by NULs instead of bars.
std::string DialogFilter(std::string filter) {
  for (char& c : filter) {
    if (c == '|') c = '\0';
  }
  filter.push_back('\0');
  return filter;
}

}  // namespace

TLockScreenForm::TLockScreenForm() {
  std::vector<ControlSpec> controls;
  for (const auto& row : rows_) controls.push_back(row.control);
  Create(FormShape(), controls, nullptr);
  if (!Handle()) throw WinError("The configuration window cannot be created", ::GetLastError());
  TApplication::Instance().SetMainWindow(Handle());
  Loaded();
  FormCreate();
}

TLockScreenForm::~TLockScreenForm() = default;

void TLockScreenForm::Show() {
  ::ShowWindow(Handle(), SW_SHOWNORMAL);
  // As in a dialog, the keyboard starts on the first control in tab order.
  ::SetFocus(Control(kSelectFileButton));
  // The controls too: their paint messages would otherwise wait behind
  // WM_APPSTARTUP, until the start-up's first pause for messages.
  ::RedrawWindow(Handle(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
}

void TLockScreenForm::Loaded() {
  // Runs only once the message loop has shown the window.
  ::PostMessageA(Handle(), kWmAppStartup, 0, 0);
}

void TLockScreenForm::FormCreate() {
  settings_ = std::make_unique<TSettings>();
  folderDialog_ = std::make_unique<TFolderDialog>();
  folderDialog_->Options = foStatusText | foNoNewFolderButton | foShareable;
  folderDialog_->OwnerHandle = Handle();
  LogFileName = LogFileNameFor(ModuleFileName(), AnsiLeadBytes());

  FitCheckBoxToCaption(kFolderCheckBox);
  FitCheckBoxToCaption(kScreenShapeCheckBox);
  FitCheckBoxToCaption(kWholePictureCheckBox);
  ShowOrderAndInterval(settings_->Order, settings_->ChangeEvery);
  ::ShowWindow(Control(kLockScreenSettingsLink), SW_HIDE);
  // Until the start-up has read the settings and the list.
  EnableControls();
}

void TLockScreenForm::FitCheckBoxToCaption(int id) {
  const HWND checkBox = Control(id);
  const auto text = MeasuredText(checkBox, WindowFont(), ControlText(id), DT_SINGLELINE | DT_NOPREFIX);
  if (!text) return;
  RECT box;
  ::GetWindowRect(checkBox, &box);
  ::SetWindowPos(checkBox, nullptr, 0, 0, text->right - text->left + Scale(kCheckBoxMarkRoom), box.bottom - box.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

template <typename Handler>
void TLockScreenForm::RunHandler(Handler&& handler) {
  ++running_;
  ShowingExceptions(handler);
  --running_;
  if (running_ == 0 && closeHeld_ && !destroying_) {
    closeHeld_ = false;
    ::DestroyWindow(Handle());
  }
}

void TLockScreenForm::Close() {
  if (destroying_) return;
  // Also before the start-up: a close sent by another program is handled
  // ahead of the posted WM_APPSTARTUP, and the settings are not loaded yet.
  if (running_ > 0 || !startupBegun_) {
    closeHeld_ = true;
    // A draw is quorshift's, and ends on its own or at its deadline: the
    // window goes at once, and the program stays until then, so that the job
    // that owns quorshift does not stop it in the middle of a set.
    if (drawing_) ::ShowWindow(Handle(), SW_HIDE);
    return;
  }
  ::DestroyWindow(Handle());
}

bool TLockScreenForm::OnClose() {
  Close();
  return false;
}

std::span<const TLockScreenForm::Command> TLockScreenForm::Commands() {
  using enum RunMode;
  using Form = TLockScreenForm;
  // STN_CLICKED of the picture is BN_CLICKED's code.
  static constexpr Command commands[] = {
      {kSelectFileButton, BN_CLICKED, &Form::SelectFileButtonClick, kAsHandler},
      {kScreenImage, BN_CLICKED, &Form::SelectFileButtonClick, kAsHandler},
      {kFileEdit, EN_CHANGE, &Form::ShowFileState, kAlways},
      {kFolderCheckBox, BN_CLICKED, &Form::FolderCheckBoxClick, kAsHandler},
      {kSelectFolderButton, BN_CLICKED, &Form::SelectFolderButtonClick, kAsHandler},
      {kFolderEdit, EN_CHANGE, &Form::FolderEditChange, kAlways},
      {kScreenShapeCheckBox, BN_CLICKED, &Form::EnableControls, kWhenIdle},
      {kOrderBox, CBN_SELCHANGE, &Form::EnableControls, kAlways},
      {kChangeEveryBox, CBN_SELCHANGE, &Form::EnableControls, kAlways},
      {kNextPictureButton, BN_CLICKED, &Form::NextPictureButtonClick, kAsHandler},
      {kNotThisOneButton, BN_CLICKED, &Form::NotThisOneButtonClick, kAsHandler},
      {kShowAllAgainButton, BN_CLICKED, &Form::ShowAllAgainButtonClick, kAsHandler},
      {kWholePictureCheckBox, BN_CLICKED, &Form::WholePictureCheckBoxClick, kAsHandler},
      {kSaveFileButton, BN_CLICKED, &Form::SaveFileButtonClick, kAsHandler},
      {kCancelButton, BN_CLICKED, &Form::CancelButtonClick, kAsHandler},
      {kWebLabel, kLinkMouseEnter, &Form::WebLabelMouseEnter, kAlways},
      {kWebLabel, kLinkMouseLeave, &Form::WebLabelMouseLeave, kAlways},
      {kWebLabel, kLinkMouseDown, &Form::WebLabelMouseDown, kAsHandler},
      {kLockScreenSettingsLink, kLinkMouseEnter, &Form::LockScreenSettingsLinkMouseEnter, kAlways},
      {kLockScreenSettingsLink, kLinkMouseLeave, &Form::LockScreenSettingsLinkMouseLeave, kAlways},
      {kLockScreenSettingsLink, kLinkMouseDown, &Form::OpenLockScreenSettings, kAsHandler},
  };
  return commands;
}

bool TLockScreenForm::IsCheckBox(int id) const {
  return std::any_of(rows_.begin(), rows_.end(),
                     [id](const LockScreenRow& row) { return row.control.id == id && row.control.kind == ControlKind::CheckBox; });
}

void TLockScreenForm::OnCommand(int id, int code) {
  if (destroying_) return;
  const auto commands = Commands();
  const auto found = std::find_if(commands.begin(), commands.end(),
                                  [id, code](const Command& command) { return command.id == id && command.code == code; });
  if (found == commands.end()) return;
  const auto handler = found->handler;
  if (found->mode == RunMode::kAlways) {
    (this->*handler)();
    return;
  }
  if (running_ > 0) {
    // The box has ticked itself already: a click that is ignored leaves it as it was.
    if (code == BN_CLICKED && IsCheckBox(id)) SetChecked(id, !Checked(id));
    return;
  }
  if (found->mode == RunMode::kWhenIdle) {
    (this->*handler)();
  } else {
    RunHandler([this, handler] { (this->*handler)(); });
  }
}

LRESULT TLockScreenForm::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case kWmAppStartup:
      if (!destroying_) {
        RunHandler([this] {
          startupBegun_ = true;
          AppStartup();
        });
      }
      return 0;
    case kWmAppExit: AppExit(); return 0;
    case WM_DRAWITEM: {
      const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (item.CtlID != kScreenImage) break;
      DrawScreenImage(item);
      return TRUE;
    }
    case WM_SETCURSOR:
      if (const HCURSOR cursor = TApplication::Instance().ScreenCursor()) {
        ::SetCursor(cursor);
        return TRUE;
      }
      break;
    case WM_DESTROY: FormDestroy(); return 0;
    default: break;
  }
  return TWindow::OnMessage(message, wParam, lParam);
}

void TLockScreenForm::AppStartup() {
  const WaitCursor wait;
  settings_->LoadSettings();
  settingsLoaded_ = true;
  // The install folder is where this program lies, whatever the current folder or the stored one.
  settings_->AppPath = FolderOf(ModuleFileName(), AnsiLeadBytes());
  PositionWindow();
  SetChecked(kWholePictureCheckBox, settings_->WholePicture);
  SetChecked(kScreenShapeCheckBox, settings_->ScreenShapeOnly);
  ShowOrderAndInterval(settings_->Order, settings_->ChangeEvery);
  onScreen_ = GetLockScreenImage(LogFileName, settings_->AppPath, Pump());
  if (!LockScreenPolicyHolder().empty()) SetControlText(kPolicyLabel, kPolicyNotice);
  ShowLockScreenMode();
  knownLastImage_ = RecordedLastImage();
  knownLastCopy_ = RecordedLastCopy();
  const StartupPicture shown =
      StartupPictureOf(onScreen_, IsWholePictureCopy(onScreen_), knownLastImage_, kDefaultImageDir, AnsiLeadBytes(),
                       [](const std::string& path) { return FileExists(path); });
  copyOfGonePicture_ = shown.copyOfGonePicture;
  userPictureOnScreen_ = shown.userPicture;
  const std::string& startFolder = shown.startFolder;
  if (shown.previewExists) {
    try {
      LoadPicture(shown.preview);
    } catch (const std::exception& error) {
      // Why, too: a picture too large for this program is not a broken one.
      AddToLog("Could not load image file: " + shown.preview + " (" + error.what() + ")");
    }
    if (!shown.fileBox.empty()) SetControlText(kFileEdit, shown.fileBox);
  }
  ShowFileState();
  openDialogFolder_ = startFolder;
  const StartupFolders folders =
      StartupFoldersOf(settings_->RandomImage, settings_->ImageDir, startFolder, kDefaultImageDir,
                       [](const std::string& path) { return DirectoryExists(path); });
  drawFolder_ = folders.drawFolder;
  settings_->ImageDir = folders.shownFolder;
  shownFolder_ = folders.shownFolder;
  shownFolderMissing_ = folders.shownFolderMissing;
  // The picker opens where the user can go on from.
  folderDialog_->Directory = shownFolderMissing_ ? NearestExistingFolder(shownFolder_, startFolder) : shownFolder_;
  SetControlText(kFolderEdit, shownFolder_);
  ShowFolderState();
  if (FolderChecked() != settings_->RandomImage) {
    SetChecked(kFolderCheckBox, settings_->RandomImage);
    FolderCheckBoxClick();
  }
  RandomControls(settings_->RandomImage);
  ShowExcludedCount();
}

void TLockScreenForm::AppExit() { Close(); }

void TLockScreenForm::FormDestroy() {
  destroying_ = true;
  TApplication::Instance().SetMainWindow(nullptr);
  folderDialog_.reset();
  // Settings never loaded would overwrite the user's with the defaults.
  if (settingsLoaded_) SaveSettingsAndPlace();
  settings_.reset();
  ::PostQuitMessage(0);
}

void TLockScreenForm::SaveSettingsAndPlace() {
  RECT frame;
  if (::GetWindowRect(Handle(), &frame)) {
    settings_->FormLeft = frame.left;
    settings_->FormTop = frame.top;
  }
  ShowingExceptions([this] { settings_->SaveSettings(); });
}

bool TLockScreenForm::Checked(int id) const { return ::SendMessageA(Control(id), BM_GETCHECK, 0, 0) == BST_CHECKED; }

void TLockScreenForm::SetChecked(int id, bool checked) {
  ::SendMessageA(Control(id), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

void TLockScreenForm::ShowOrderAndInterval(PictureOrder order, std::uint32_t changeEvery) {
  std::vector<std::string> texts;
  for (const auto& choice : orderChoices_) texts.push_back(choice.text);
  SetDropDownItems(kOrderBox, texts, ChoiceIndex(orderChoices_, static_cast<std::uint32_t>(order)));
  changeEveryChoices_ = ChangeEveryChoices(changeEvery);
  texts.clear();
  for (const auto& choice : changeEveryChoices_) texts.push_back(choice.text);
  SetDropDownItems(kChangeEveryBox, texts, ChoiceIndex(changeEveryChoices_, changeEvery));
}

PictureOrder TLockScreenForm::ChosenOrder() const {
  const int chosen = DropDownSelection(kOrderBox);
  return chosen < 0 ? PictureOrder::kRandom : PictureOrderOf(orderChoices_[static_cast<std::size_t>(chosen)].value);
}

std::uint32_t TLockScreenForm::ChosenChangeEvery() const {
  const int chosen = DropDownSelection(kChangeEveryBox);
  return chosen < 0 ? kChangeAtEveryRun : changeEveryChoices_[static_cast<std::size_t>(chosen)].value;
}

void TLockScreenForm::FolderCheckBoxClick() { RandomControls(FolderChecked()); }

void TLockScreenForm::WholePictureCheckBoxClick() {
  EnableControls();
  if (previewPath_.empty()) return;
  const WaitCursor wait;
  try {
    LoadPicture(previewPath_);
  } catch (const std::exception& error) {
    // The file went or changed since it was shown: the preview stays as it was.
    AddToLog("Could not load image file: " + previewPath_ + " (" + error.what() + ")");
  }
}

void TLockScreenForm::RandomControls(bool enabled) {
  randomControlsOn_ = enabled;
  EnableControls();
}

void TLockScreenForm::FolderEditChange() {
  ShowFolderState();
  EnableControls();
}

WindowState TLockScreenForm::CurrentState() const {
  WindowState state;
  state.settingsLoaded = settingsLoaded_;
  state.drawing = drawing_;
  state.randomControlsOn = randomControlsOn_;
  state.randomChecked = FolderChecked();
  state.userPictureOnScreen = !userPictureOnScreen_.empty();
  state.excludedCount = excludedCount_;
  // Before the start-up the settings are not known yet; after it, the window
  // must show what quorshift will read, and the folder it will search.
  if (!settingsLoaded_) return state;
  const LeadBytes& leadBytes = AnsiLeadBytes();
  state.randomSaved = settings_->RandomImage;
  state.folderBoxShowsStored = ControlText(kFolderEdit) == shownFolder_;
  state.drawFolderIsShown =
      SamePath(IncludeTrailingBackslash(drawFolder_, leadBytes), IncludeTrailingBackslash(shownFolder_, leadBytes));
  state.shapeAsSaved = Checked(kScreenShapeCheckBox) == settings_->ScreenShapeOnly;
  state.wholeAsSaved = WholePictureChecked() == settings_->WholePicture;
  state.orderAsSaved = ChosenOrder() == settings_->Order;
  state.intervalAsSaved = ChosenChangeEvery() == settings_->ChangeEvery;
  return state;
}

void TLockScreenForm::EnableControls() {
  const WindowState state = CurrentState();
  for (const auto& row : rows_) {
    if (row.enabledWhen) ::EnableWindow(Control(row.control.id), row.enabledWhen(state));
  }
}

void TLockScreenForm::LoadPicture(const std::string& path) {
  const HWND image = Control(kScreenImage);
  RECT box;
  ::GetClientRect(image, &box);
  const TargetSize boxSize{box.right - box.left, box.bottom - box.top};
  // The whole picture as the screen will show it, at the box's width.
  std::optional<TargetSize> wholeOnScreen;
  if (WholePictureChecked()) {
    if (const auto screen = PrimaryScreenPixels(); screen && boxSize.width > 0) {
      wholeOnScreen = TargetSize{boxSize.width, std::max(1, static_cast<int>(1LL * boxSize.width * screen->height /
                                                                             screen->width))};
    }
  }
  picture_.LoadFromFile(path, boxSize, wholeOnScreen);
  previewPath_ = path;
  // Painted now, before the caller names the file in the box: a paint left to
  // the queue comes later, and a slow machine would show the new name over the
  // previous picture.
  ::RedrawWindow(image, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

void TLockScreenForm::DrawScreenImage(const DRAWITEMSTRUCT& item) const {
  picture_.Draw(item.hDC, item.rcItem, ::GetSysColor(COLOR_BTNFACE));
}

void TLockScreenForm::SelectFileButtonClick() {
  const std::string filter = DialogFilter(kImageFilter);
  std::vector<char> file(4096, '\0');
  OPENFILENAMEA dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = Handle();
  dialog.lpstrFilter = filter.c_str();
  dialog.nFilterIndex = 1;
  dialog.lpstrFile = file.data();
  dialog.nMaxFile = static_cast<DWORD>(file.size());
  dialog.lpstrInitialDir = openDialogFolder_.empty() ? nullptr : openDialogFolder_.c_str();
  dialog.lpstrDefExt = kImageDefaultExtension;
  // The program's current folder stays: it would hold the chosen folder against deletion.
  dialog.Flags = OFN_HIDEREADONLY | OFN_ENABLESIZING | OFN_EXPLORER | OFN_NOCHANGEDIR;
  if (!::GetOpenFileNameA(&dialog)) return;
  const std::string chosen = file.data();
  LoadPicture(chosen);
  SetControlText(kFileEdit, chosen);
}

void TLockScreenForm::SelectFolderButtonClick() {
  if (!folderDialog_->Execute()) return;
  SetControlText(kFolderEdit, folderDialog_->Directory);
}

void TLockScreenForm::ShowFolderState() {
  const bool stored = shownFolderMissing_ && ControlText(kFolderEdit) == shownFolder_;
  SetControlText(kFolderStateLabel, stored ? kFolderUnreachableNotice : "");
}

void TLockScreenForm::ShowFileState() {
  const std::string box = ControlText(kFileEdit);
  std::string state;
  if (copyOfGonePicture_ && box.empty()) {
    state = kCopyOfGonePictureNotice;
  } else if (!previewFailure_.empty() && box == userPictureOnScreen_) {
    state = previewFailure_;
  }
  SetControlText(kFileStateLabel, state);
}

void TLockScreenForm::SaveFileButtonClick() {
  const std::string boxText = ControlText(kFileEdit);
  // Judged as typed too: the full form of "CON" is "\\.\CON", which names the device only.
  const std::string typed = CleanPathText(boxText);
  const std::string file = PathFromBox(boxText, settings_->AppPath);
  if (const PictureRefusal refusal = JudgePictureFile(typed, file); refusal != PictureRefusal::kNone) {
    RefuseImagePath(PictureRefusalText(refusal, typed, file));
    return;
  }
  SaveInputs inputs;
  inputs.picture = file;
  inputs.pictureIsCopy = IsWholePictureCopy(file);
  inputs.lastImage = RecordedLastImage();
  inputs.setSince = inputs.lastImage != knownLastImage_ || RecordedLastCopy() != knownLastCopy_;
  inputs.onScreen = onScreen_;
  inputs.randomChecked = FolderChecked();
  inputs.folderText = ControlText(kFolderEdit);
  inputs.shownFolder = shownFolder_;
  const std::string installFolder = settings_->AppPath;
  const SavePlan plan = PlanSave(
      inputs, [&installFolder](const std::string& text) { return PathFromBox(text, installFolder); },
      [](const std::string& path) { return DirectoryExists(path); });
  if (plan.refuseFolder) {
    RefuseFolder(plan.folder);
    return;
  }
  std::optional<std::string> notRegistered;
  LockScreenMode mode = LockScreenMode::Picture;
  {
    const WaitCursor wait;
    settings_->RandomImage = inputs.randomChecked;
    settings_->ImageDir = plan.folder;
    settings_->WholePicture = WholePictureChecked();
    settings_->ScreenShapeOnly = Checked(kScreenShapeCheckBox);
    settings_->Order = ChosenOrder();
    settings_->ChangeEvery = ChosenChangeEvery();
    if (!plan.pictureToSet.empty() && SetUserPicture(plan.pictureToSet, settings_->WholePicture, LogFileName,
                                                      settings_->AppPath, Pump(), true, plan.copyOnScreen)) {
      mode = ShowLockScreenMode();
    }
    const std::string userName = GetLoggedUserName();
    const ElevatedLaunch launch = [this](const std::string& program, const std::string& parameters) {
      return RunElevated(program, parameters, Pump());
    };
    if (plan.registerTask) {
      notRegistered = RegisterLogonTask(userName, settings_->AppPath, LogFileName, launch);
    } else {
      RemoveLogonTask(userName, LogFileName, launch);
    }
  }
  // Random pictures would silently never come: the user is told, and the window closes as it would.
  if (notRegistered) ShowMessage(*notRegistered);
  // The picture is set, and will not show until the user chooses "Picture".
  if (mode != LockScreenMode::Picture && AskYesNo(LockScreenModeSavedQuestion(mode))) OpenLockScreenSettings();
  Close();
}

void TLockScreenForm::RefuseImagePath(const std::string& message) {
  ShowMessage(message);
  // The window stays, with the text ready to be mended or replaced.
  const HWND edit = Control(kFileEdit);
  ::SetFocus(edit);
  ::SendMessageA(edit, EM_SETSEL, 0, -1);
}

void TLockScreenForm::RefuseFolder(const std::string& folder) {
  ShowMessage(folder.empty() ? std::string("Random images need a folder: type one or choose it with Select Folder.")
                             : "The folder \"" + folder + "\" cannot be found.");
  const HWND edit = Control(kFolderEdit);
  ::SetFocus(edit);
  ::SendMessageA(edit, EM_SETSEL, 0, -1);
}

void TLockScreenForm::CancelButtonClick() { Close(); }

void TLockScreenForm::PositionWindow() {
  RECT frame;
  ::GetWindowRect(Handle(), &frame);
  const int width = frame.right - frame.left, height = frame.bottom - frame.top;
  POINT client{0, 0};
  ::ClientToScreen(Handle(), &client);
  const int captionStrip = client.y - frame.top;
  const int screenWidth = ::GetSystemMetrics(SM_CXSCREEN), screenHeight = ::GetSystemMetrics(SM_CYSCREEN);
  Point origin = WindowOrigin(settings_->FormLeft, settings_->FormTop, width, height, screenWidth, screenHeight);
  // A stored place nobody could reach is treated as none.
  if (!IsReachable(origin, width, height, captionStrip)) {
    origin = WindowOrigin(-1, -1, width, height, screenWidth, screenHeight);
  }
  ::SetWindowPos(Handle(), nullptr, origin.x, origin.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TLockScreenForm::AddToLog(const std::string& text) { WriteToLog(LogFileName, text, kLogLimit); }

void TLockScreenForm::ShowWebPage(const std::string& url) {
  const HWND owner = Handle();
  const bool opened = OpenWebPage(url, [owner](const std::string& file, const std::string& parameters) {
    const HINSTANCE result =
        ::ShellExecuteA(owner, "open", file.c_str(), parameters.c_str(), nullptr, SW_SHOWNORMAL);
    return static_cast<long long>(reinterpret_cast<INT_PTR>(result));
  });
  if (!opened) {
    ::MessageBoxA(owner, "Default web browser could not be found.", "Warning", MB_ICONWARNING | MB_OK);
  }
}

LockScreenMode TLockScreenForm::ShowLockScreenMode() {
  // Where a policy holds the lock screen, its line beside "Select Image" stands alone.
  const LockScreenMode mode = LockScreenPolicyHolder().empty() ? ReadLockScreenMode() : LockScreenMode::Picture;
  SetControlText(kLockScreenModeLabel, LockScreenModeNotice(mode));
  ::ShowWindow(Control(kLockScreenSettingsLink), mode == LockScreenMode::Picture ? SW_HIDE : SW_SHOWNA);
  return mode;
}

void TLockScreenForm::OpenLockScreenSettings() {
  SHELLEXECUTEINFOA open{};
  open.cbSize = sizeof open;
  // The shell's own error box would come before this window's, which says where to go instead.
  open.fMask = SEE_MASK_FLAG_NO_UI;
  open.hwnd = Handle();
  open.lpVerb = "open";
  open.lpFile = kLockScreenSettingsUri;
  open.nShow = SW_SHOWNORMAL;
  if (!::ShellExecuteExA(&open)) {
    ShowMessage("The lock screen settings cannot be opened here: choose \"Picture\" under Settings > "
                "Personalization > Lock screen.");
  }
}

void TLockScreenForm::WebLabelMouseDown() { ShowWebPage(HomePageUrl()); }
void TLockScreenForm::WebLabelMouseEnter() { SetControlUnderline(kWebLabel, true); }
void TLockScreenForm::WebLabelMouseLeave() { SetControlUnderline(kWebLabel, false); }
void TLockScreenForm::LockScreenSettingsLinkMouseEnter() { SetControlUnderline(kLockScreenSettingsLink, true); }
void TLockScreenForm::LockScreenSettingsLinkMouseLeave() { SetControlUnderline(kLockScreenSettingsLink, false); }

void TLockScreenForm::PumpKeepingInputOut() {
  MSG message;
  while (::PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      ::PostQuitMessage(static_cast<int>(message.wParam));
      return;
    }
    if (IsInputFor(message, Handle())) continue;
    ::TranslateMessage(&message);
    ::DispatchMessageA(&message);
  }
}
