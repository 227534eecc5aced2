#include "FormRules.h"

#include <algorithm>

namespace {

int CentredEdge(int screen, int window) { return screen > window ? (screen - window) / 2 : 0; }

// Where the text's last character starts: a trail byte equal to ':' or '\'
// must not count as one.
std::size_t LastCharacterStart(std::string_view text, const LeadBytes& leadBytes) {
  std::size_t last = std::string_view::npos;
  for (std::size_t i = 0; i < text.size(); ++i) {
    last = i;
    if (leadBytes(static_cast<unsigned char>(text[i])) && i + 1 < text.size()) ++i;
  }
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

bool PlaceIsReachable(Point origin, int windowWidth, int windowHeight, const Box* workArea, int captionHeight) {
  if (!workArea) return false;
  // In 64 bits: a stored edge may be as large as an int goes.
  const auto shown = [](long long start, long long size, long long areaStart, long long areaEnd) {
    return std::min(start + size, areaEnd) - std::max(start, areaStart);
  };
  return shown(origin.x, windowWidth, workArea->left, workArea->right) >= captionHeight &&
         shown(origin.y, windowHeight, workArea->top, workArea->bottom) >= captionHeight;
}

std::string ImagePathFromBox(std::string_view text) {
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
  return std::string(text);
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
