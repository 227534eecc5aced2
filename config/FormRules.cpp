#include "FormRules.h"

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
