#include "FolderDialog.h"

#include <stdexcept>
#include <vector>

#include "text/AnsiText.h"
#include "ui/Application.h"
#include "ui/Dialogs.h"
#include "ui/Window.h"
#include "win/Files.h"
#include "win/WinError.h"

namespace {

// Must fit in one byte, since NewFolderWndProc compares it with the low byte of the command's
// identifier.
constexpr int kNewFolderButtonId = 255;
constexpr int kStatusTextLimit = 50;
// Display names of items outside the file system too; missing from the mingw headers.
constexpr SHGDNF kIncludeNonFileSystem = 0x2000;

UniqueItemIdList SpecialFolderList(HWND window, int csidl) {
  UniqueItemIdList list;
  if (FAILED(::SHGetSpecialFolderLocation(window, csidl, list.put()))) list.reset();
  return list;
}

// The system's text for an error or HRESULT, as a box's line: without its full stop.
std::string MessageText(DWORD code) {
  std::string text = SystemErrorMessage(code);
  while (!text.empty() && text.back() == '.') text.pop_back();
  return text;
}

}  // namespace

TFolderDialog::TFolderDialog() {
  const HRESULT com = ::CoInitialize(nullptr);
  comInitialized_ = SUCCEEDED(com);  // a thread in another apartment model must not be uninitialised by us
  // Set before the caption lists are filled, because both change handlers pick their line by it.
  languageId_ = LanguageIdText(::GetSystemDefaultLangID());
  NewFolderCaptions.OnChange([this] { SetNewFolderCaption(PickCaption(NewFolderCaptions.Lines(), languageId_)); });
  NewFolderCaptions.Assign(DefaultNewFolderCaptions());
  TitleCaptions.OnChange([this] { title_ = PickCaption(TitleCaptions.Lines(), languageId_); });
  TitleCaptions.Assign(DefaultTitleCaptions());
}

// COM counts initialisations per thread, so the object has to be destroyed on the thread that
// constructed it.
TFolderDialog::~TFolderDialog() {
  if (comInitialized_) ::CoUninitialize();
}

void TFolderDialog::SetNewFolderCaption(const std::string& caption) {
  newFolderCaption_ = caption;
  if (NewFolderButton && ::IsWindow(NewFolderButton)) ::SetWindowTextA(NewFolderButton, caption.c_str());
}

bool TFolderDialog::Execute() {
  const UniqueItemIdList chosen(Browse(nullptr, true));
  return static_cast<bool>(chosen);
}

HWND TFolderDialog::BrowseOwner() const {
  if (OwnerHandle && ::IsWindow(OwnerHandle)) return OwnerHandle;
  return TApplication::Instance().DialogOwner();
}

// The caller owns the returned list; null means cancelled or failed. `initial` is released on
// return only if `freeInitial` is set, otherwise it stays the caller's.
LPITEMIDLIST TFolderDialog::Browse(LPITEMIDLIST initial, bool freeInitial) {
  // Whatever happens below, what the call was given or obtained is released.
  const UniqueItemIdList ownedInitial(freeInitial ? initial : nullptr);
  struct DesktopRelease {
    TFolderDialog& dialog;
    ~DesktopRelease() { dialog.desktopFolder_.reset(); }
  } releaseDesktop{*this};

  const HRESULT desktop = ::SHGetDesktopFolder(desktopFolder_.put());
  if (FAILED(desktop)) {
    desktopFolder_.reset();
    ShowMessage(MessageText(static_cast<DWORD>(desktop)));
    return nullptr;
  }
  NewStyle = (Options & foNewDialogStyle) != 0;

  // Stays empty if RootFolder names no special folder or the lookup fails; a null pidlRoot makes
  // the browser start at the desktop, the root of the namespace. `info` only borrows the pointer,
  // so `root` must outlive the loop.
  UniqueItemIdList root;
  if (const auto csidl = RootFolderCsidl(RootFolder)) {
    root = SpecialFolderList(TApplication::Instance().HiddenWindow(), *csidl);
  }
  std::vector<char> displayName(MAX_PATH + 1, '\0');
  BROWSEINFOA info{};
  info.hwndOwner = BrowseOwner();
  info.pidlRoot = root.get();
  info.pszDisplayName = displayName.data();
  info.lpszTitle = title_.c_str();
  info.ulFlags = BrowseFlagsFor(Options);
  info.lpfn = &TFolderDialog::BrowseCallback;
  info.lParam = reinterpret_cast<LPARAM>(this);

  CurrentPath = Directory;
  PendingPath.clear();
  InitialPidl = initial;
  LPITEMIDLIST chosen = nullptr;
  // ReopenRequested is cleared before each showing, or a plain cancel after a New-folder click
  // would open the browser again without end. Directory takes the last selected path, which is
  // where SelectInitialItem falls back to if no folder could be made.
  do {
    ReopenRequested = false;
    Directory = CurrentPath;
    chosen = ::SHBrowseForFolderA(&info);
  } while (ReopenRequested && !chosen);
  InitialPidl = nullptr;
  NewFolderButton = nullptr;

  if (chosen) {
    const ItemInfo item = GetItemInfo(chosen);
    Directory = item.path;
    DisplayName = item.displayName;
    Attributes = item.attributes;
    ImageIndex = info.iImage;
    // A result here but a starting place in SelectInitialItem: at -1 the next run passes over it.
    SpecialFolder = -1;
    if (FindSpecialFolder) FindChosenSpecialFolder(chosen);
  }
  return chosen;
}

// The lowest matching CSIDL wins, and without a match SpecialFolder keeps the -1 set by Browse.
// Comparing with exactly 0 also rules out failure codes. Needs desktopFolder_, which is held only
// while Browse runs.
void TFolderDialog::FindChosenSpecialFolder(LPCITEMIDLIST chosen) {
  for (int csidl = 0; csidl <= 255; ++csidl) {
    const UniqueItemIdList candidate = SpecialFolderList(DialogHandle, csidl);
    if (candidate && desktopFolder_->CompareIDs(0, chosen, candidate.get()) == 0) {
      SpecialFolder = csidl;
      return;
    }
  }
}

std::pair<ComPtr<IShellFolder>, LPCITEMIDLIST> TFolderDialog::GetParentFolder(LPCITEMIDLIST item) const {
  ComPtr<IShellFolder> folder;
  LPCITEMIDLIST last = item;
  if (!item) return {std::move(folder), nullptr};
  if (FAILED(::SHBindToParent(item, IID_IShellFolder, reinterpret_cast<void**>(folder.put()), &last))) {
    folder.reset();
    last = item;
  }
  if (!folder) ::SHGetDesktopFolder(folder.put());
  return {std::move(folder), last};
}

TFolderDialog::ItemInfo TFolderDialog::GetItemInfo(LPCITEMIDLIST item) const {
  ItemInfo info;
  char path[MAX_PATH + 1] = {};
  ::SHGetPathFromIDListA(item, path);
  info.path = path;
  info.displayName = info.path;
  auto [folder, last] = GetParentFolder(item);
  if (!folder || !last) return info;
  if (info.displayName.empty()) {
    STRRET name{};
    // Preset with a zeroed buffer, so that a failed GetDisplayNameOf ends in the STRRET_CSTR case
    // with an empty name.
    name.uType = STRRET_CSTR;
    folder->GetDisplayNameOf(last, kIncludeNonFileSystem, &name);
    switch (name.uType) {
      case STRRET_WSTR: {
        // The shell allocates this string and leaves freeing it to the caller.
        const UniqueTaskMemory<wchar_t> wide(name.pOleStr);
        char text[MAX_PATH + 1] = {};
        if (wide && ::WideCharToMultiByte(CP_ACP, 0, wide.get(), -1, text, MAX_PATH, nullptr, nullptr) != 0) {
          info.displayName = text;
        }
        break;
      }
      case STRRET_OFFSET: {
        const auto* bytes = reinterpret_cast<const char*>(last);
        const USHORT size = last->mkid.cb;
        if (name.uOffset < size) {
          const std::string raw(bytes + name.uOffset, size - name.uOffset);
          info.displayName = raw.substr(0, raw.find('\0'));
        }
        break;
      }
      case STRRET_CSTR: info.displayName = std::string(name.cStr, strnlen(name.cStr, sizeof name.cStr)); break;
      default: break;
    }
  }
  // Read as the mask of attributes asked for, here all of them, then overwritten with those the
  // item has.
  ULONG attributes = 0xFFFFFFFF;
  folder->GetAttributesOf(1, &last, &attributes);
  info.attributes = attributes;
  return info;
}

int CALLBACK TFolderDialog::BrowseCallback(HWND dialog, UINT message, LPARAM lParam, LPARAM data) {
  auto* self = reinterpret_cast<TFolderDialog*>(data);
  // Nothing may unwind through the browser.
  ShowingExceptions([&] {
    switch (message) {
      case BFFM_INITIALIZED: self->OnBrowseInitialized(dialog); break;
      case BFFM_SELCHANGED:
        if (lParam) self->OnBrowseSelChanged(dialog, reinterpret_cast<LPCITEMIDLIST>(lParam));
        break;
      case BFFM_VALIDATEFAILEDA:
        if (self->OnValidateFailed) {
          self->OnValidateFailed(*self, dialog);
        } else {
          ::MessageBeep(MB_OK);
        }
        break;
      default: break;
    }
  });
  // After BFFM_VALIDATEFAILEDA, zero lets the browser close; a non-zero value would keep it open.
  return 0;
}

namespace {

// By halves, as the browser has always been placed: where the screen is even
// and the browser odd, a pixel right of CentredStart's place.
void CenterOnScreen(HWND window) {
  RECT rect;
  ::GetWindowRect(window, &rect);
  const int x = ::GetSystemMetrics(SM_CXSCREEN) / 2 - (rect.right - rect.left) / 2;
  const int y = ::GetSystemMetrics(SM_CYSCREEN) / 2 - (rect.bottom - rect.top) / 2;
  ::SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

// The order matters: the window's user data must hold `this` before AddNewFolderButton installs
// NewFolderWndProc, which reads it. OnInitialized comes last, so a handler finds the caption,
// button and selection in place.
void TFolderDialog::OnBrowseInitialized(HWND dialog) {
  DialogHandle = dialog;
  CenterOnScreen(dialog);
  if (!NewStyle) ::SetWindowLongPtrA(dialog, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  if (const std::string caption = PickCaption(DialogCaptions.Lines(), languageId_); !caption.empty()) {
    ::SendMessageA(dialog, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(caption.c_str()));
  }
  if (!NewStyle) {
    if (!(Options & foNoNewFolderButton)) AddNewFolderButton(dialog);
    if (NewFolderButton && ::IsWindow(NewFolderButton)) {
      ::EnableWindow(NewFolderButton, HasPath);
      ::ShowWindow(NewFolderButton, SW_SHOW);
    }
  }
  SelectInitialItem(dialog);
  if (OnInitialized) OnInitialized(*this, dialog);
}

// The first source that applies wins: InitialPidl, SpecialFolder, PendingPath, then Directory.
// InitialPidl and PendingPath are cleared on use, so each serves one showing. The message's third
// argument tells the browser what it gets: FALSE an item list, TRUE a path string.
void TFolderDialog::SelectInitialItem(HWND dialog) {
  if (InitialPidl) {
    ::SendMessageA(dialog, BFFM_SETSELECTIONA, FALSE, reinterpret_cast<LPARAM>(InitialPidl));
    InitialPidl = nullptr;
    return;
  }
  if (SpecialFolder != -1) {
    if (const UniqueItemIdList special = SpecialFolderList(dialog, SpecialFolder)) {
      ::SendMessageA(dialog, BFFM_SETSELECTIONA, FALSE, reinterpret_cast<LPARAM>(special.get()));
      return;
    }
  }
  if (!PendingPath.empty()) {
    const std::string pending = std::exchange(PendingPath, std::string());
    ::SendMessageA(dialog, BFFM_SETSELECTIONA, TRUE, reinterpret_cast<LPARAM>(pending.c_str()));
    return;
  }
  ::SendMessageA(dialog, BFFM_SETSELECTIONA, TRUE, reinterpret_cast<LPARAM>(Directory.c_str()));
}

void TFolderDialog::OnBrowseSelChanged(HWND dialog, LPCITEMIDLIST item) {
  const ItemInfo info = GetItemInfo(item);
  CurrentPath = info.path;
  DisplayName = info.displayName;
  if (Options & foStatusText) {
    const std::string status = ShortenPath(DisplayName, kStatusTextLimit, AnsiLeadBytes());
    ::SendMessageA(dialog, BFFM_SETSTATUSTEXTA, 0, reinterpret_cast<LPARAM>(status.c_str()));
  }
  // Items outside the file system have no path. With foReturnOnlyFSDirs they disable OK; the
  // foReturnFSAncestors test comes second and can only disable it further.
  HasPath = !CurrentPath.empty();
  ::SendMessageA(dialog, BFFM_ENABLEOK, 0, (Options & foReturnOnlyFSDirs) ? HasPath : TRUE);
  if ((Options & foReturnFSAncestors) && !(info.attributes & SFGAO_FILESYSANCESTOR)) {
    ::SendMessageA(dialog, BFFM_ENABLEOK, 0, FALSE);
  }
  if (!NewStyle && NewFolderButton && ::IsWindow(NewFolderButton)) ::EnableWindow(NewFolderButton, HasPath);
  if (OnSelChanged) OnSelChanged(*this, dialog, item, CurrentPath, info.attributes);
}

void TFolderDialog::AddNewFolderButton(HWND dialog) {
  const HWND fontSource = ::FindWindowExA(dialog, nullptr, "Static", nullptr);
  RECT client;
  ::GetClientRect(dialog, &client);
  const int dpi = ScreenPixelsPerInch();
  const ButtonRect place = NewFolderButtonRect(dpi, client.bottom, ::GetSystemMetrics(SM_CYCAPTION));
  constexpr DWORD kStyle = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_TABSTOP;
  const HWND button = ::CreateWindowExA(0, "Button", newFolderCaption_.c_str(), kStyle, place.left, place.top,
                                        place.width, place.height, dialog,
                                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(kNewFolderButtonId)),
                                        ::GetModuleHandleA(nullptr), nullptr);
  if (!button) return;
  browserProc_ = reinterpret_cast<WNDPROC>(
      ::SetWindowLongPtrA(dialog, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TFolderDialog::NewFolderWndProc)));
  const auto font = ::SendMessageA(fontSource, WM_GETFONT, 0, 0);
  ::PostMessageA(button, WM_SETFONT, static_cast<WPARAM>(font), 1);

  RECT buttonClient;
  ::GetClientRect(button, &buttonClient);
  const RECT measured = MeasuredText(button, reinterpret_cast<HGDIOBJ>(font), newFolderCaption_,
                                     DT_NOCLIP | DT_SINGLELINE | DT_CENTER, buttonClient)
                            .value_or(buttonClient);
  RECT size{0, 0, NewFolderButtonWidth(measured.right - measured.left, dpi), place.height};
  ::AdjustWindowRect(&size, kStyle, FALSE);
  RECT window;
  ::GetWindowRect(button, &window);
  POINT topLeft{window.left, window.top};
  ::ScreenToClient(dialog, &topLeft);
  ::MoveWindow(button, topLeft.x, topLeft.y, size.right - size.left, size.bottom - size.top, TRUE);
  ::EnableWindow(button, TRUE);
  NewFolderButton = button;
}

LRESULT CALLBACK TFolderDialog::NewFolderWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* self = reinterpret_cast<TFolderDialog*>(::GetWindowLongPtrA(window, GWLP_USERDATA));
  const WNDPROC original = self && self->browserProc_ ? self->browserProc_ : &::DefDlgProcA;
  if (self && message == WM_COMMAND && LOBYTE(LOWORD(wParam)) == kNewFolderButtonId) {
    ShowingExceptions([&] { self->NewFolderCommand(window); });
    return 0;
  }
  if (message == WM_NCDESTROY) {
    // The browser's own procedure again, for whatever it still does.
    ::SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original));
    if (self) self->NewFolderButton = nullptr;
  }
  // The saved value may be a handle and not a plain function address, so it has to go through
  // CallWindowProcA.
  return ::CallWindowProcA(original, window, message, wParam, lParam);
}

void TFolderDialog::NewFolderCommand(HWND dialog) {
  const std::string name = InputBox(newFolderCaption_, "", "");
  if (name.empty()) return;
  ReopenRequested = true;
  PendingPath = NewFolderPath(CurrentPath, name, AnsiLeadBytes());
  if (!MakeFolders(PendingPath) || !DirectoryExists(PendingPath)) {
    PendingPath.clear();
    ShowMessage(MessageText(ERROR_CANNOT_MAKE));
  }
  // Closed as cancelled; Browse sees ReopenRequested and shows it again.
  ::PostMessageA(dialog, WM_KEYDOWN, VK_ESCAPE, 0);
  ::PostMessageA(dialog, WM_KEYUP, VK_ESCAPE, 0);
}

bool TFolderDialog::MakeFolders(const std::string& path) const {
  for (const auto& folder : FoldersToCreate(path, DirectoryExists, AnsiLeadBytes())) {
    if (!::CreateDirectoryA(folder.c_str(), nullptr)) return false;
  }
  return true;
}
