#pragma once
// The shell's folder browser as a modal dialog that hands back the chosen
// folder, with captions by the system's language and, in the classic
// browser, a New-folder button of its own.

#include <windows.h>
#include <shlobj.h>

#include <cstdint>
#include <functional>
#include <string>

#include "FolderDialogText.h"
#include "win/ComHandles.h"

class TFolderDialog;

// A caption list that tells its owner when it changes.
class TCaptionList {
 public:
  const CaptionLines& Lines() const { return lines_; }
  // One notification for the whole change.
  void Assign(CaptionLines lines) {
    lines_ = std::move(lines);
    if (onChange_) onChange_();
  }
  void OnChange(std::function<void()> onChange) { onChange_ = std::move(onChange); }

 private:
  CaptionLines lines_;
  std::function<void()> onChange_;
};

class TFolderDialog {
 public:
  using InitializedEvent = std::function<void(TFolderDialog& sender, HWND dialog)>;
  using SelChangedEvent = std::function<void(TFolderDialog& sender, HWND dialog, LPCITEMIDLIST item,
                                             const std::string& path, std::uint32_t attributes)>;
  using ValidateFailedEvent = std::function<void(TFolderDialog& sender, HWND dialog)>;

  TFolderDialog();
  virtual ~TFolderDialog();
  TFolderDialog(const TFolderDialog&) = delete;
  TFolderDialog& operator=(const TFolderDialog&) = delete;

  // Shows the browser; true when the user confirmed a choice, whose path is then in Directory.
  bool Execute();
  // Shows the browser with `initial` selected (the list is freed when `freeInitial`); the
  // chosen item's list, which the caller frees, or null.
  LPITEMIDLIST Browse(LPITEMIDLIST initial, bool freeInitial);

  void SetNewFolderCaption(const std::string& caption);
  const std::string& NewFolderCaption() const { return newFolderCaption_; }
  const std::string& Title() const { return title_; }
  const std::string& LanguageId() const { return languageId_; }

  HWND DialogHandle = nullptr;
  HWND NewFolderButton = nullptr;
  HWND OwnerHandle = nullptr;
  std::string Directory;
  std::string CurrentPath;
  std::string PendingPath;
  std::string DisplayName;
  std::int32_t ImageIndex = 0;
  std::int32_t SpecialFolder = -1;
  std::uint32_t Attributes = 0;
  FolderOptions Options = foStatusText | foNewDialogStyle | foShareable;
  std::uint8_t RootFolder = 1;
  const std::string Version = "8.00.00.00";
  bool ReopenRequested = false;
  bool HasPath = true;
  bool FindSpecialFolder = false;
  bool NewStyle = false;
  TCaptionList NewFolderCaptions;
  TCaptionList TitleCaptions;
  TCaptionList DialogCaptions;
  LPITEMIDLIST InitialPidl = nullptr;
  InitializedEvent OnInitialized;
  SelChangedEvent OnSelChanged;
  ValidateFailedEvent OnValidateFailed;

 private:
  struct ItemInfo {
    std::string path;
    std::string displayName;
    std::uint32_t attributes = 0;
  };
  ItemInfo GetItemInfo(LPCITEMIDLIST item) const;
  // The folder that holds the item, and the item's last identifier within it.
  std::pair<ComPtr<IShellFolder>, LPCITEMIDLIST> GetParentFolder(LPCITEMIDLIST item) const;
  HWND BrowseOwner() const;
  void FindChosenSpecialFolder(LPCITEMIDLIST chosen);

  static int CALLBACK BrowseCallback(HWND dialog, UINT message, LPARAM lParam, LPARAM data);
  void OnBrowseInitialized(HWND dialog);
  void OnBrowseSelChanged(HWND dialog, LPCITEMIDLIST item);
  void SelectInitialItem(HWND dialog);

  void AddNewFolderButton(HWND dialog);
  static LRESULT CALLBACK NewFolderWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  void NewFolderCommand(HWND dialog);
  bool MakeFolders(const std::string& path) const;

  bool comInitialized_ = false;
  std::string newFolderCaption_;
  std::string languageId_;
  std::string title_;
  ComPtr<IShellFolder> desktopFolder_;
  WNDPROC browserProc_ = nullptr;
};
