#pragma once
// The configuration window's shape and controls at 96 dpi, its texts, and the
// identifiers by which the program and the programs that drive it find them.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "WindowState.h"
#include "picture/PictureExtensions.h"
#include "ui/Layout.h"

inline constexpr const char* kLockScreenFormClass = "TLockScreenForm";
inline constexpr const char* kLockScreenFormCaption = "Quorvane";
inline constexpr int kFormClientWidth = 399;
inline constexpr int kFormClientHeight = 680;
// The window's font; FolderEdit has its own, the same.
inline const FontChoice kFormFont{"Tahoma", -11};
inline const FontChoice kWebLabelFont{"Arial", -9};

// The window's own messages; both carry 0 in wParam and lParam.
inline constexpr unsigned kWmAppStartup = 0x072A;
inline constexpr unsigned kWmAppExit = 0x0599;

// Control identifiers. None is IDOK or IDCANCEL, which Enter and Esc send.
enum LockScreenControl : int {
  kSelectFileButton = 110,
  kFileEdit,
  kFolderCheckBox,
  kSelectFolderButton,
  kFolderEdit,
  kSaveFileButton,
  kCancelButton,
  kImagePanel,
  kScreenImage,
  kWebLabel,
  kPolicyLabel,
  kFolderStateLabel,
  kWholePictureCheckBox,
  kFileStateLabel,
  kScreenShapeCheckBox,
  kNextPictureButton,
  kNotThisOneButton,
  kExcludedLabel,
  kShowAllAgainButton,
  kOrderLabel,
  kOrderBox,
  kChangeEveryLabel,
  kChangeEveryBox,
  kLockScreenModeLabel,
  kLockScreenSettingsLink,
  kDrawStateLabel,
};

// One item of a drop-down: the value it stores and the text it shows.
struct StoredChoice {
  std::uint32_t value;
  std::string text;
  bool operator==(const StoredChoice&) const = default;
};
// "Order:", in the order of the stored numbers.
std::vector<StoredChoice> PictureOrderChoices();
// "New picture:": the four intervals offered, and the saved number of
// minutes where it is none of them, in its place among them.
std::vector<StoredChoice> ChangeEveryChoices(std::uint32_t saved);
// The item that shows `value`; the first where none does.
int ChoiceIndex(const std::vector<StoredChoice>& choices, std::uint32_t value);

// Shown beside "Select Image" when a policy holds the lock screen; empty
// otherwise. Two lines, so that the button's name is not parted.
inline constexpr const char* kPolicyNotice =
    "An administrator's policy sets the lock screen:\r\nSave & Exit will not change the picture.";

// Below the draw controls while the lock screen's own mode keeps the picture
// off (LockScreenModeNotice), with the link to the settings that change it.
inline constexpr const char* kLockScreenSettingsCaption = "Lock screen settings";

// Shown beside "Select Folder" while the folder box holds the stored folder
// and that folder was missing at start (an offline share, an unplugged disk).
inline constexpr const char* kFolderUnreachableNotice = "This folder cannot be reached now.";

// Shown under the file box while the lock screen shows one of the programs'
// whole-picture copies whose picture is gone, and the box is empty.
inline constexpr const char* kCopyOfGonePictureNotice = "The lock screen shows a copy of a picture that is gone.";

// Said beside "Show All Again": how many pictures the random draw skips
// ("3 pictures excluded"), or, with no count, that the list cannot be read.
// The list's file lies in %LOCALAPPDATA%\Quorvane.
std::string ExcludedCountText(std::optional<std::size_t> count);

// Shown when Next Picture or Not This One set no other picture.
inline constexpr const char* kNoOtherPictureNotice =
    "No other picture was set: the folder holds no other picture to draw, or quorshift.log says why.";

// Shown beside the draw buttons while the window waits for another quorshift
// run (the logon task's, after an unlock) to end before it draws.
inline constexpr const char* kDrawUnderWayNotice = "A draw is under way.";

// One control of the window: its place and caption, and the rule that
// enables it (none: always enabled). What its command does is the window's
// (the command table beside TLockScreenForm::OnCommand).
struct LockScreenRow {
  ControlSpec control;
  EnableRule enabledWhen = nullptr;
};

// In tab order.
std::vector<LockScreenRow> LockScreenRows();
// The rows' controls, in the same order.
std::vector<ControlSpec> LockScreenControls();

// The width FormCreate gives the check boxes: the caption's width plus room for the box.
inline constexpr int kCheckBoxMarkRoom = 24;

inline const std::string kImageFilter =
    "Image files (" + LockScreenPictureMasks(", ") + ")|" + LockScreenPictureMasks(";");
inline constexpr const char* kImageDefaultExtension = "jpg";

// The home page's host is a build setting.
std::string HomePageHost();
std::string HomePageUrl();
std::string WebLabelCaption();
