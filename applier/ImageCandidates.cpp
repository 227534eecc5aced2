/*
 * Judges candidates by attributes and name alone, without opening a file, and words the log lines
 * for a run's outcome. The functions share no state; the caller writes the text they return.
 */
#include "ImageCandidates.h"

#include "text/AsciiText.h"

bool MayDrawOpen(std::uint32_t attributes) {
  return (attributes & (kAttributeOffline | kAttributeRecallOnOpen | kAttributeRecallOnDataAccess)) == 0;
}

bool IsCandidateImageName(std::string_view fileName, std::string_view masks, const LeadBytes& leadBytes) {
  const std::string_view extension = ExtensionOf(fileName, leadBytes);
  if (extension.empty()) return false;
  while (!masks.empty()) {
    const auto blank = masks.find(' ');
    std::string_view mask = masks.substr(0, blank);
    // With no blank left the rest becomes empty and ends the loop; npos + 1 would wrap to 0 and
    // give the same mask again without end.
    masks = blank == std::string_view::npos ? std::string_view() : masks.substr(blank + 1);
    // Only the star is cut off: "*.png" leaves ".png", dot included as in `extension`. An empty
    // mask between two blanks is passed over, and "*.*" is no wildcard here.
    if (mask.size() > 2 && mask.substr(0, 2) == "*." && EqualIgnoringAsciiCase(extension, mask.substr(1))) {
      return true;
    }
  }
  return false;
}

bool DigitsAgree(std::string_view recorded, std::string_view candidate) {
  if (recorded.size() != candidate.size()) return false;
  for (std::size_t i = 0; i < recorded.size(); ++i) {
    const char c = recorded[i];
    // "A12" against "a13" fails at the 3; "a1" against "b1" passes, since letters are left to the
    // full comparison.
    if (c >= '0' && c <= '9' && candidate[i] != c) return false;
  }
  return true;
}

std::string NoPictureText(std::string_view searched, std::string_view unreachable) {
  std::string text = "No picture to set: ";
  // The unreachable folder comes first, then the one searched in its place.
  if (!unreachable.empty()) text.append("\"").append(unreachable).append("\" cannot be reached, and ");
  return text.append("none found in \"").append(searched).append("\"");
}

std::string GonePictureText(std::string_view picture, std::string_view searched) {
  return std::string("No picture to set: \"")
      .append(picture)
      .append("\", drawn from \"")
      .append(searched)
      .append("\", is gone");
}

std::string AllExcludedText(std::string_view searched) {
  return std::string("No picture to set: every picture found in \"").append(searched).append("\" is excluded");
}

std::string NoneOfTheScreensShapeText(std::string_view searched, std::string_view shape) {
  return std::string("No picture of the screen's shape (")
      .append(shape)
      .append(") in \"")
      .append(searched)
      .append("\": drawn from all of them");
}

std::string FromTheCloudText(std::string_view searched, std::string_view picture) {
  return std::string("Drawn a picture from the cloud, \"")
      .append(picture)
      .append("\": no picture in \"")
      .append(searched)
      .append("\" that may be drawn is on this PC");
}
