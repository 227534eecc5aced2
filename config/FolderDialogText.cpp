#include "FolderDialogText.h"

#include <cstdio>

#include "text/AsciiText.h"

namespace {

// Both lists by language; the texts are in each language's ANSI code page
// (Windows-1252, Polish in Windows-1250).
struct CaptionRow {
  const char* key;
  const char* newFolder;
  const char* title;
};
// The Polish title writes its c as \x63 because a hex escape takes in every hex digit that
// follows: \xB9c would be read as one escape. In \xE4hlter the h ends the escape.
constexpr CaptionRow kCaptionRows[] = {
    {"Default", "New folder", "Current folder:"},
    {"0009", "New folder", "Current folder:"},
    {"0406", "Ny mappe", "Valgt mappe:"},
    {"0407", "Neuer Ordner", "Ausgew\xE4hlter Ordner:"},
    {"0409", "New folder", "Current folder:"},
    {"040C", "Nouveau Dossier", "Dossier Courant:"},
    {"0410", "Nuova Cartella", "Cartella selezionata:"},
    {"0413", "Nieuwe map", "Huidige map:"},
    {"0415", "Nowy folder", "Bie\xBF\xB9\x63y folder"},
    {"0416", "Nova Pasta", "Pasta Atual:"},
    {"0807", "Neuer Ordner", "Ausgew\xE4hlter Ordner:"},
    {"0809", "New folder", "Current folder:"},
    {"080C", "Nouveau Dossier", "Dossier Courant:"},
    {"0810", "Nuova Cartella", "Cartella selezionata:"},
    {"0C07", "Neuer Ordner", "Ausgew\xE4hlter Ordner:"},
    {"0C09", "New folder", "Current folder:"},
    {"0C0C", "Nouveau Dossier", "Dossier Courant:"},
    {"1007", "Neuer Ordner", "Ausgew\xE4hlter Ordner:"},
    {"1009", "New folder", "Current folder:"},
    {"100C", "Nouveau Dossier", "Dossier Courant:"},
    {"1407", "Neuer Ordner", "Ausgew\xE4hlter Ordner:"},
    {"1409", "New folder", "Current folder:"},
    {"140C", "Nouveau Dossier", "Dossier Courant:"},
    {"1809", "New folder", "Current folder:"},
    {"180C", "Nouveau Dossier", "Dossier Courant:"},
    {"1C09", "New folder", "Current folder:"},
    {"2009", "New folder", "Current folder:"},
    {"2809", "New folder", "Current folder:"},
    {"2C09", "New folder", "Current folder:"},
};

template <typename Text>
CaptionLines Lines(Text text) {
  CaptionLines lines;
  for (const auto& row : kCaptionRows) lines.push_back(std::string(row.key) + "=" + text(row));
  return lines;
}

std::string_view KeyOf(std::string_view line) { return line.substr(0, line.find('=')); }
std::string TextOf(std::string_view line) {
  const auto equals = line.find('=');
  return equals == std::string_view::npos ? std::string() : std::string(line.substr(equals + 1));
}

// The first `count` bytes, one fewer where the last would be the first half of
// a two-byte character.
std::string Head(std::string_view text, std::size_t count, const LeadBytes& leadBytes) {
  if (count >= text.size()) return std::string(text);
  std::size_t end = 0;
  while (end < count) {
    const std::size_t length = leadBytes(static_cast<unsigned char>(text[end])) ? 2 : 1;
    // With `count` 5, four one-byte characters and then a lead byte, `end` is 4 and 4 + 2 > 5, so
    // 4 bytes are kept.
    if (end + length > count) break;
    end += length;
  }
  return std::string(text.substr(0, end));
}

// 1-based position of the first backslash that is a character of its own, 0 if none.
std::size_t FirstBackslash(std::string_view text, const LeadBytes& leadBytes) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\') return i + 1;
    if (leadBytes(static_cast<unsigned char>(text[i]))) ++i;
  }
  return 0;
}

// Walks from the start even though only backslashes at index `from` or later count: beginning at
// `from` could land on a trail byte.
std::size_t BackslashesFrom(std::string_view text, std::size_t from, const LeadBytes& leadBytes) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i >= from) ++count;
    if (leadBytes(static_cast<unsigned char>(text[i]))) ++i;
  }
  return count;
}

}  // namespace

const CaptionLines& DefaultNewFolderCaptions() {
  static const CaptionLines lines = Lines([](const CaptionRow& row) { return row.newFolder; });
  return lines;
}

const CaptionLines& DefaultTitleCaptions() {
  static const CaptionLines lines = Lines([](const CaptionRow& row) { return row.title; });
  return lines;
}

std::string LanguageIdText(std::uint16_t languageId) {
  char text[8];
  std::snprintf(text, sizeof text, "%04X", static_cast<unsigned>(languageId));
  return text;
}

// A matching line ends the search even if its text is empty, and of two lines with the same key
// the earlier wins.
std::string PickCaption(const CaptionLines& lines, std::string_view languageId) {
  if (lines.empty()) return {};
  for (const auto& line : lines) {
    if (EqualIgnoringAsciiCase(KeyOf(line), languageId)) return TextOf(line);
  }
  for (const auto& line : lines) {
    if (EqualIgnoringAsciiCase(KeyOf(line), "Default")) return TextOf(line);
  }
  return TextOf(lines.front());
}

std::uint32_t BrowseFlagsFor(FolderOptions options) {
  // Indexed by the option's bit number, so the order must follow FolderOption: foReturnOnlyFSDirs
  // is bit 4 and gives kFlags[4], 0x0001. Bits 14 and 15 are ignored.
  constexpr std::uint32_t kFlags[14] = {0x1000, 0x2000, 0x0002, 0x0008, 0x0001, 0x0004, 0x0010,
                                        0x4000, 0x0080, 0x0040, 0x0100, 0x0200, 0x8000, 0x0020};
  std::uint32_t flags = 0;
  for (int bit = 0; bit < 14; ++bit) {
    if (options & (1u << bit)) flags |= kFlags[bit];
  }
  return flags;
}

std::optional<int> RootFolderCsidl(std::uint8_t rootFolder) {
  constexpr int kCsidl[18] = {0x00, -1,   0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08,
                              0x09, 0x0A, 0x0B, 0x10, 0x11, 0x12, 0x13, 0x14, 0x15};
  // The top bit is dropped: 0x82 and 0x02 both give index 2. The -1 at index 1 and indexes from 18
  // on give nullopt.
  const unsigned index = rootFolder & 0x7F;
  if (index >= 18 || kCsidl[index] < 0) return std::nullopt;
  return kCsidl[index];
}

// Keeps the path's first part and drops folders from the left of the rest until the whole fits.
// With limit 20, "C:\Programs\Tools\Editors\Bin" (29 bytes) gets the head "C:\..." (6 bytes); the
// rest shrinks from 26 to 17 to 11 bytes, and 6 + 11 + 1 = 18 fits: "C:\...\Editors\Bin".
std::string ShortenPath(std::string_view path, int limit, const LeadBytes& leadBytes) {
  const std::size_t max = limit < 0 ? 0 : static_cast<std::size_t>(limit);
  // Small limits must leave here: `max` is unsigned, so under 3 the max - 3 at the end would wrap
  // around.
  if (path.size() <= max || limit < 6 || FirstBackslash(path, leadBytes) == 0) return Head(path, max, leadBytes);
  if (BackslashesFrom(path, 2, leadBytes) < 2) return Head(path, max, leadBytes);

  std::string rest(path);
  std::string head;
  if (const auto first = FirstBackslash(rest, leadBytes); first == 1 || first == 2) {
    head = "\\\\";
    rest.erase(0, 2);
  }
  std::size_t p = FirstBackslash(rest, leadBytes);
  head += rest.substr(0, p) + "...";
  // The first round has to run, as it removes the part already copied to `head`. At p == 0 only
  // the last name is left, and the loop ends even if that is too long.
  do {
    rest.erase(0, p);
    p = FirstBackslash(rest, leadBytes);
  } while (head.size() + rest.size() + 1 > max && p != 0);

  const std::string joined = head + "\\" + rest;
  if (joined.size() <= max) return joined;
  return Head(joined, max - 3, leadBytes) + "...";
}

ButtonRect NewFolderButtonRect(int pixelsPerInch, int clientHeight, int captionHeight) {
  switch (pixelsPerInch) {
    case 72:
    case 96: return {12, clientHeight - 36, 75, 23};
    case 120: return {15, clientHeight - 45, 93, 28};
    case 144: return {17, clientHeight - 56, 112, 35};
    case 192: return {20, clientHeight - 66, 150, 41};
    default:
      return {pixelsPerInch * 12 / 96, clientHeight - captionHeight - 17, pixelsPerInch * 75 / 96,
              pixelsPerInch * 23 / 96};
  }
}

// The least width is the one NewFolderButtonRect gives at the same resolution; at 72 that is 75,
// where scaling would give 56. At 96, a caption of 80 makes 92, and one of 50 makes 62, raised to
// 75.
int NewFolderButtonWidth(int measuredCaptionWidth, int pixelsPerInch) {
  const int least = pixelsPerInch == 72 ? 75 : pixelsPerInch * 75 / 96;
  const int width = measuredCaptionWidth + 12;
  return width < least ? least : width;
}

std::string NewFolderPath(std::string_view currentPath, std::string_view name, const LeadBytes& leadBytes) {
  std::string path(currentPath);
  // Comparing the last byte would not do: it may be the trail byte of a two-byte character.
  const bool currentEndsWithBackslash =
      !currentPath.empty() && FindLastCharacter(currentPath, '\\', leadBytes) == currentPath.size() - 1;
  if (!(name.substr(0, 1) == "\\" || currentEndsWithBackslash)) path += '\\';
  path += name;
  return path;
}

namespace {

// Climbs to the nearest existing folder and adds on the way back, which puts parents before
// children. For "C:\a\b\c" with "C:\a" present, it stops at "C:\a", then adds "C:\a\b" and
// "C:\a\b\c".
void CollectFolders(std::string path, const std::function<bool(const std::string&)>& isDirectory,
                    const LeadBytes& leadBytes, std::vector<std::string>& folders) {
  if (!path.empty() && FindLastCharacter(path, '\\', leadBytes) == path.size() - 1) path.pop_back();
  if (path.size() < 3 || isDirectory(path)) return;
  const auto slash = FindLastCharacter(path, '\\', leadBytes);
  const auto colon = FindLastCharacter(path, ':', leadBytes);
  std::size_t cut = std::string::npos;
  if (slash != std::string::npos) cut = slash;
  if (colon != std::string::npos && (cut == std::string::npos || colon > cut)) cut = colon;
  const std::string parent = cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
  // If a colon or backslash still ends the path, the parent is the path itself, and going on would
  // recurse for ever.
  if (parent == path) return;
  CollectFolders(parent, isDirectory, leadBytes, folders);
  folders.push_back(path);
}

}  // namespace

std::vector<std::string> FoldersToCreate(std::string_view path, const std::function<bool(const std::string&)>& isDirectory,
                                         const LeadBytes& leadBytes) {
  std::vector<std::string> folders;
  CollectFolders(std::string(path), isDirectory, leadBytes, folders);
  return folders;
}
