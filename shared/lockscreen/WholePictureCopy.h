#pragma once
// "Show the whole picture": the lock screen crops a picture of another shape
// than the screen's, so a copy of the primary screen's size is set instead,
// the picture fitted over a blurred copy of itself.

#include <optional>
#include <string>

#include "picture/DecodedPicture.h"

// The file to set for `picture`: with `wholePicture` off, for a picture
// already upright and of the screen's shape (told by its header, without a
// decode; else by the decode's start), for one of the copies, and while
// a policy holds the lock screen (the set will not happen), the picture
// itself; otherwise a fitted copy in the user's local application data folder.
// The copy never takes the name of the one on screen: Windows keeps its own
// copy per path and may not see a new file under the same one. So of the two
// names it takes the one other than `onScreen`, where the caller knows the
// image on screen and it is a copy, else other than the copy recorded as set
// last. A step that fails writes one line to `logFile` and gives the picture
// itself.
std::string PictureToSet(const std::string& picture, bool wholePicture, const std::string& logFile,
                         const std::string& onScreen = {});

// Whether `path` names one of the copies, compared as the file system
// compares paths: such a file is never the user's picture.
bool IsWholePictureCopy(const std::string& path);

// The primary screen's size in physical pixels: the display mode, which DPI
// virtualisation does not scale. Nothing when the system does not tell it.
std::optional<TargetSize> PrimaryScreenPixels();
