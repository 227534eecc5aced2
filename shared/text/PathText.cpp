#include "text/PathText.h"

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
