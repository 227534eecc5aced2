#pragma once
// Which file names the applier may draw.

#include <string>
#include <string_view>

#include "text/PathText.h"

// The image types the applier draws from, as a list of masks.
inline constexpr std::string_view kImageMasks = "*.jpg *.jpeg *.png *.gif *.bmp";

// True when the text from the last dot of `fileName` equals the extension of
// one of the masks ("*.ext", separated by blanks), ASCII letter case ignored.
bool IsCandidateImageName(std::string_view fileName, std::string_view masks, const LeadBytes& leadBytes);

// A cheap first test of two names of one length that may still be the same
// name in other letter case: every ASCII digit of `recorded` stands at the same
// place in `candidate`. Digits are never part of a double-byte character in
// the ANSI code pages, and have no other case.
bool DigitsAgree(std::string_view recorded, std::string_view candidate);

// The one log line of a run that found no picture: where it looked, and the
// chosen folder that the search stood in for, when one could not be reached
// (empty: none).
std::string NoPictureText(std::string_view searched, std::string_view unreachable);

// The log line of a run whose drawn picture was gone when it was to be set
// (a share dropped, a disk pulled during the walk).
std::string GonePictureText(std::string_view picture, std::string_view searched);

// The log line of a run whose every picture the user excluded.
std::string AllExcludedText(std::string_view searched);

// The log line of a run with "only pictures of the screen's shape" where no
// picture that may be drawn has that shape: it draws among all of them.
std::string NoneOfTheScreensShapeText(std::string_view searched, std::string_view shape);
