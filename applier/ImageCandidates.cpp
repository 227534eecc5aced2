#include "ImageCandidates.h"

namespace {

char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  }
  return true;
}

}  // namespace

bool IsCandidateImageName(std::string_view fileName, std::string_view masks, const LeadBytes& leadBytes) {
  const std::string_view extension = ExtensionOf(fileName, leadBytes);
  if (extension.empty()) return false;
  while (!masks.empty()) {
    const auto blank = masks.find(' ');
    std::string_view mask = masks.substr(0, blank);
    masks = blank == std::string_view::npos ? std::string_view() : masks.substr(blank + 1);
    if (mask.size() > 2 && mask.substr(0, 2) == "*." && EqualIgnoringAsciiCase(extension, mask.substr(1))) {
      return true;
    }
  }
  return false;
}
