#include "ImageCandidates.h"

#include "AsciiText.h"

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
