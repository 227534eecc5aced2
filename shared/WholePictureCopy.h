#pragma once
// "Show the whole picture": the lock screen crops a picture of another shape
// than the screen's, so a copy of the primary screen's size is set instead,
// the picture fitted over a blurred copy of itself.

#include <optional>
#include <string>

#include "picture/DecodedPicture.h"

// The file to set for `picture`: with `wholePicture` off, or for a picture
// already upright and of the screen's shape, the picture itself; otherwise a
// fitted copy in the user's local application data folder, under one of two
// names taken in turn (Windows keeps its own copy per path and may not see a
// new file under the same one). A step that fails writes one line to
// `logFile` and gives the picture itself.
std::string PictureToSet(const std::string& picture, bool wholePicture, const std::string& logFile);

// The primary screen's size in physical pixels: the display mode, which DPI
// virtualisation does not scale. Nothing when the system does not tell it.
std::optional<TargetSize> PrimaryScreenPixels();
