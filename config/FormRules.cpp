#include "FormRules.h"

#include <algorithm>
#include <string>

#include "geometry/Centring.h"
#include "text/AsciiText.h"

namespace {

int CentredEdge(int screen, int window) { return screen > window ? CentredStart(screen, window) : 0; }

// Where the text's last character starts: a trail byte equal to ':' or '\'
// must not count as one.
std::size_t LastCharacterStart(std::string_view text, const LeadBytes& leadBytes) {
  std::size_t last = std::string_view::npos;
  ForEachCharacter(text, leadBytes, [&](std::size_t i, unsigned char) { last = i; });
  return last;
}

}  // namespace

Point WindowOrigin(int storedLeft, int storedTop, int windowWidth, int windowHeight, int screenWidth,
                   int screenHeight) {
  if (storedLeft < 0 || storedTop < 0) {
    return {CentredEdge(screenWidth, windowWidth), CentredEdge(screenHeight, windowHeight)};
  }
  return {storedLeft, storedTop};
}

bool PlaceIsReachable(Point origin, int windowWidth, int windowHeight, const Box* workArea, int captionStrip) {
  if (!workArea) return false;
  // In 64 bits: a stored edge may be as large as an int goes.
  const long long strip = std::min(captionStrip, windowHeight);
  const long long across =
      std::min<long long>(1LL * origin.x + windowWidth, workArea->right) - std::max<long long>(origin.x, workArea->left);
  const bool down = origin.y >= workArea->top && origin.y + strip <= workArea->bottom;
  return down && across >= strip;
}

namespace {

// "\\?\", "\\.\" or "\??\" (either slash) as it opens the path; empty for none.
std::string_view NamespacePrefixOf(std::string_view path) {
  if (path.size() < 4) return {};
  const auto slash = [](char c) { return c == '\\' || c == '/'; };
  const bool wide = slash(path[0]) && slash(path[1]) && (path[2] == '?' || path[2] == '.') && slash(path[3]);
  const bool native = slash(path[0]) && path[1] == '?' && path[2] == '?' && slash(path[3]);
  return wide || native ? path.substr(0, 4) : std::string_view();
}

// The path's last name: after its last backslash or slash, or its drive ("C:CON").
std::string_view LastName(std::string_view path, const LeadBytes& leadBytes) {
  const std::size_t drive =
      path.size() >= 2 && path[1] == ':' && !leadBytes(static_cast<unsigned char>(path[0])) ? 2 : 0;
  std::size_t start = drive;
  ForEachCharacter(path.substr(drive), leadBytes, [&](std::size_t i, unsigned char byte) {
    if (byte == '\\' || byte == '/') start = drive + i + 1;
  });
  return path.substr(start);
}

// Windows takes a name as a device when what stands before its first dot or
// colon, without trailing blanks, is a device's name: "nul .jpg", "CON:".
bool IsDeviceName(std::string_view name) {
  // Dots, colons and blanks are below 0x40, so never the trail byte of a double-byte character.
  name = name.substr(0, std::min(name.find('.'), name.find(':')));
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  for (const char* device : {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"}) {
    if (EqualIgnoringAsciiCase(name, device)) return true;
  }
  const bool numbered =
      name.size() == 4 && (EqualIgnoringAsciiCase(name.substr(0, 3), "COM") || EqualIgnoringAsciiCase(name.substr(0, 3), "LPT"));
  return numbered && name[3] >= '1' && name[3] <= '9';
}

}  // namespace

PictureRefusal JudgePictureBox(std::string_view typed, std::string_view fullPath, const LeadBytes& leadBytes) {
  if (!NamespacePrefixOf(typed).empty()) return PictureRefusal::kNamespacePath;
  // A full form in a namespace that the text did not ask for is one Windows made of a device's name.
  if (IsDeviceName(LastName(typed, leadBytes)) || !NamespacePrefixOf(fullPath).empty()) {
    return PictureRefusal::kDeviceName;
  }
  if (fullPath.size() > kMaxPathLength) return PictureRefusal::kTooLong;
  return PictureRefusal::kNone;
}

std::string PictureRefusalText(PictureRefusal refusal, std::string_view typed, std::string_view fullPath) {
  const auto quoted = [](std::string_view text) { return '"' + std::string(text) + '"'; };
  switch (refusal) {
    case PictureRefusal::kNone: break;
    case PictureRefusal::kDeviceName: return quoted(typed) + " is a device name, not a picture file.";
    case PictureRefusal::kNamespacePath:
      return "The path " + quoted(typed) + " starts with " + quoted(NamespacePrefixOf(typed)) +
             ", which the programs do not take: type the picture's path without it.";
    case PictureRefusal::kTooLong:
      return "The path " + quoted(fullPath) + " is too long: the programs take paths of at most " +
             std::to_string(kMaxPathLength) + " characters.";
    case PictureRefusal::kFolder: return quoted(fullPath) + " is a folder, not a picture file.";
    case PictureRefusal::kMissing: return "The image file " + quoted(fullPath) + " cannot be found.";
  }
  return {};
}

std::vector<std::string> EnclosingFolders(std::string_view path, const LeadBytes& leadBytes) {
  const std::size_t root = PathRootOf(path, leadBytes).size();
  // "X:" stands for "X:\", the drive's root folder.
  const std::size_t rootFolder = root == 2 ? 3 : root;
  std::string current(path);
  if (current.size() > rootFolder && FindLastCharacter(current, '\\', leadBytes) == current.size() - 1) {
    current.pop_back();
  }
  std::vector<std::string> folders;
  while (current.size() > rootFolder) {
    std::string parent = StartFolderOf(current, leadBytes);
    if (parent.empty() || parent.size() < rootFolder || parent.size() >= current.size()) break;
    folders.push_back(parent);
    current = std::move(parent);
  }
  return folders;
}

std::string StartFolderOf(std::string_view path, const LeadBytes& leadBytes) {
  std::string folder = FolderOf(path, leadBytes);
  if (folder.size() < 2) return folder;
  const std::string_view before(folder.data(), folder.size() - 1);
  const std::size_t last = LastCharacterStart(before, leadBytes);
  const bool single = last == before.size() - 1;
  if (single && (before.back() == ':' || before.back() == '\\')) return folder;
  folder.pop_back();
  return folder;
}

bool OpenWebPage(const std::string& url, const ShellOpen& open) {
  if (open(url, "") > 32) return true;
  if (open("iexplore.exe", url) > 32) return true;
  return open("chrome.exe", url) > 32;
}
