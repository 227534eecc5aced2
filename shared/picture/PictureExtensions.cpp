/*
 * Builds one string of file masks from the table's lock screen entries, with the separator only
 * between masks.
 */
#include "picture/PictureExtensions.h"

std::string LockScreenPictureMasks(std::string_view separator) {
  std::string masks;
  for (const PictureExtension& known : kPictureExtensions) {
    if (!known.forTheLockScreen) continue;
    if (!masks.empty()) masks += separator;
    masks += "*.";
    masks += known.extension;
  }
  return masks;
}
