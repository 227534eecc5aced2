#include "text/PathText.h"

#include <algorithm>

#include "text/AsciiText.h"

std::size_t WholeCharactersWithin(std::string_view text, std::size_t room, const LeadBytes& leadBytes) {
  std::size_t kept = 0;
  bool full = false;
  ForEachCharacter(text, leadBytes, [&](std::size_t i, unsigned char byte) {
    const std::size_t end = i + (leadBytes(byte) ? 2 : 1);
    if (full || end > room || end > text.size()) {
      full = true;
      return;
    }
    kept = end;
  });
  return kept;
}

bool IsValidPathName(std::string_view text, const LeadBytes& leadBytes) {
  bool valid = true;
  ForEachCharacter(text, leadBytes, [&](std::size_t, unsigned char c) {
    if (c == '*' || c == '?' || c == '|') valid = false;
  });
  return valid;
}

std::size_t FindLastCharacter(std::string_view text, char c, const LeadBytes& leadBytes) {
  std::size_t found = std::string_view::npos;
  ForEachCharacter(text, leadBytes, [&](std::size_t i, unsigned char byte) {
    if (byte == static_cast<unsigned char>(c)) found = i;
  });
  return found;
}

std::string IncludeTrailingBackslash(std::string_view path, const LeadBytes& leadBytes) {
  std::string result(path);
  const auto last = FindLastCharacter(path, '\\', leadBytes);
  if (path.empty() || last != path.size() - 1) result += '\\';
  return result;
}

std::string FolderOf(std::string_view path, const LeadBytes& leadBytes) {
  const auto slash = FindLastCharacter(path, '\\', leadBytes);
  return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
}

std::string_view ExtensionOf(std::string_view name, const LeadBytes& leadBytes) {
  const auto dot = FindLastCharacter(name, '.', leadBytes);
  return dot == std::string_view::npos ? std::string_view() : name.substr(dot);
}

std::string LogFileNameFor(std::string_view exePath, const LeadBytes& leadBytes) {
  const auto slash = FindLastCharacter(exePath, '\\', leadBytes);
  const auto nameStart = slash == std::string_view::npos ? 0 : slash + 1;
  const auto extension = ExtensionOf(exePath.substr(nameStart), leadBytes);
  return std::string(exePath.substr(0, exePath.size() - extension.size())) + ".log";
}

std::string_view CleanPathView(std::string_view text) {
  // Blanks and quotes are below 0x40, so never the trail byte of a double-byte character.
  const auto trim = [](std::string_view& t) {
    while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.remove_prefix(1);
    while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.remove_suffix(1);
  };
  trim(text);
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"') {
    text = text.substr(1, text.size() - 2);
    trim(text);
  }
  return text;
}

std::string CleanPathText(std::string_view text) { return std::string(CleanPathView(text)); }

namespace {

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace

std::string_view PathRootOf(std::string_view path, const LeadBytes& leadBytes) {
  if (path.size() >= 2 && IsAsciiLetter(path[0]) && path[1] == ':') return path.substr(0, 2);
  if (path.size() < 2 || path[0] != '\\' || path[1] != '\\') return {};
  // Through the server's name and the share's: the second backslash after them ends it.
  int backslashes = 0;
  std::size_t end = path.size();
  ForEachCharacter(path.substr(2), leadBytes, [&](std::size_t i, unsigned char byte) {
    if (byte == '\\' && ++backslashes == 2 && end == path.size()) end = 2 + i;
  });
  return path.substr(0, end);
}

std::string AnchoredPath(std::string_view text, std::string_view installFolder, const LeadBytes& leadBytes) {
  // A slash is below 0x40, so never the trail byte of a double-byte character.
  std::string path(text);
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  if (path.empty() || installFolder.empty()) return path;
  const std::string inInstallFolder = IncludeTrailingBackslash(installFolder, leadBytes);
  // A name that starts with a double-byte character is relative, whatever its second byte.
  if (leadBytes(static_cast<unsigned char>(path[0]))) return inInstallFolder + path;
  const bool driveGiven = path.size() >= 2 && IsAsciiLetter(path[0]) && path[1] == ':';
  if (driveGiven) {
    if (path.size() >= 3 && path[2] == '\\') return path;
    // "C:pics": relative to the install folder where it names the install folder's drive.
    const std::string_view root = PathRootOf(installFolder, leadBytes);
    const bool sameDrive = root.size() == 2 && (root[0] | 0x20) == (path[0] | 0x20);
    return sameDrive ? inInstallFolder + path.substr(2) : path;
  }
  if (path.size() >= 2 && path[0] == '\\' && path[1] == '\\') return path;
  if (path[0] == '\\') return std::string(PathRootOf(installFolder, leadBytes)) + path;
  return inInstallFolder + path;
}

namespace {

// What Windows may take as a device whatever the folder: the name before its
// first dot or colon, trailing blanks off, is CON, PRN, AUX, NUL, CONIN$,
// CONOUT$, or COM or LPT and one character (a digit, or a superscript digit
// in some versions).
bool MayBeDeviceName(std::string_view name) {
  name = name.substr(0, std::min(name.find('.'), name.find(':')));
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  for (const char* device : {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"}) {
    if (EqualIgnoringAsciiCase(name, device)) return true;
  }
  const std::string_view stem = name.substr(0, 3);
  return name.size() == 4 && (EqualIgnoringAsciiCase(stem, "COM") || EqualIgnoringAsciiCase(stem, "LPT"));
}

}  // namespace

bool IsPlainFullPath(std::string_view path, const LeadBytes& leadBytes) {
  if (path.size() < 3 || !IsAsciiLetter(path[0]) || path[1] != ':' || path[2] != '\\') return false;
  std::size_t nameStart = 3;
  // Each name, as it ends at a backslash or at the end; dots, blanks and
  // slashes are below 0x40, so never the trail byte of a double-byte character.
  for (std::size_t i = 3; i <= path.size(); ++i) {
    const bool end = i == path.size();
    if (!end && leadBytes(static_cast<unsigned char>(path[i])) && i + 1 < path.size()) {
      ++i;
      continue;
    }
    if (!end && path[i] == '/') return false;
    if (!end && path[i] != '\\') continue;
    const std::string_view name = path.substr(nameStart, i - nameStart);
    // Only the last name may be empty: the folder's own backslash.
    if (name.empty() ? !end : (name.back() == '.' || name.back() == ' ')) return false;
    if (end && MayBeDeviceName(name)) return false;
    nameStart = i + 1;
  }
  return true;
}
