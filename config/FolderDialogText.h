#pragma once
// The folder picker's logic that needs no window: captions by language, the
// browse flags, the root folders, the status line's shortened path, the
// New-folder button's geometry and the steps that make a nested folder.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "text/PathText.h"

// Lines of the form key=text; a key is "Default" or a language identifier as
// four upper-case hexadecimal digits.
using CaptionLines = std::vector<std::string>;
const CaptionLines& DefaultNewFolderCaptions();
const CaptionLines& DefaultTitleCaptions();

// A language identifier as the caption lists key it: 0x0407 gives "0407".
std::string LanguageIdText(std::uint16_t languageId);

// The text of the first line keyed `languageId` (letter case ignored), else of
// the "Default" line, else of the first line; empty for an empty list.
std::string PickCaption(const CaptionLines& lines, std::string_view languageId);

// The browse options, one bit each, and the BIF_* flags they pass on.
enum FolderOption : std::uint16_t {
  foBrowseForComputer = 1 << 0,
  foBrowseForPrinter = 1 << 1,
  foDontGoBelowDomain = 1 << 2,
  foReturnFSAncestors = 1 << 3,
  foReturnOnlyFSDirs = 1 << 4,
  foStatusText = 1 << 5,
  foEditBox = 1 << 6,
  foBrowseIncludeFiles = 1 << 7,
  foBrowseIncludeURLs = 1 << 8,
  foNewDialogStyle = 1 << 9,
  foUAHint = 1 << 10,
  foNoNewFolderButton = 1 << 11,
  foShareable = 1 << 12,
  foValidate = 1 << 13,
};
using FolderOptions = std::uint16_t;
std::uint32_t BrowseFlagsFor(FolderOptions options);

// The special folder (CSIDL) a RootFolder value names; nothing for 1 (the whole
// namespace) and for values past the table.
std::optional<int> RootFolderCsidl(std::uint8_t rootFolder);

// The status line's text: at most `limit` bytes, middle folders left out as
// "...". Backslashes are found as characters of their own, and no cut splits
// a two-byte character.
std::string ShortenPath(std::string_view path, int limit, const LeadBytes& leadBytes);

// The New-folder button's first place and size in the browser's client area,
// and its width once its caption has been measured.
struct ButtonRect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  bool operator==(const ButtonRect&) const = default;
};
ButtonRect NewFolderButtonRect(int pixelsPerInch, int clientHeight, int captionHeight);
int NewFolderButtonWidth(int measuredCaptionWidth, int pixelsPerInch);

// The folder the New-folder command makes: the current path and the name
// joined by one backslash.
std::string NewFolderPath(std::string_view currentPath, std::string_view name, const LeadBytes& leadBytes);
// The folders to create, parents first, so that `path` exists; folders for
// which `isDirectory` holds are not made again.
std::vector<std::string> FoldersToCreate(std::string_view path, const std::function<bool(const std::string&)>& isDirectory,
                                         const LeadBytes& leadBytes);
