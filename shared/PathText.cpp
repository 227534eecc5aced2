/*
 * Takes path texts apart and builds new ones without touching the file system.
 */
#include "PathText.h"

bool IsValidPathName(std::string_view text, const LeadBytePredicate& isLeadByte) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '*' || c == '?' || c == '|') return false;
    // The trail byte is skipped unread: in code page 932 it can be 0x7C, the same value as "|".
    if (isLeadByte && isLeadByte(c)) ++i;
  }
  return true;
}

std::string IncludeTrailingBackslash(std::string_view path) {
  std::string result(path);
  if (result.empty() || result.back() != '\\') result += '\\';
  return result;
}

std::string FolderOf(std::string_view path) {
  const auto slash = path.find_last_of('\\');
  return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
}

std::string LogFileNameFor(std::string_view exePath) {
  const auto nameStart = exePath.find_last_of('\\') + 1;  // npos + 1 == 0
  const auto dot = exePath.find_last_of('.');
  // A dot in a folder name is no extension: in C:\app.v2\tool the dot is at 6 and the name starts
  // at 10, so ".log" is appended.
  const bool hasExtension = dot != std::string_view::npos && dot >= nameStart;
  return std::string(exePath.substr(0, hasExtension ? dot : exePath.size())) + ".log";
}
