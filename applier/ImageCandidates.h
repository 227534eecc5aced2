#pragma once
// Which file names the applier may draw.

#include <string_view>

#include "PathText.h"

// The image types the applier draws from, as a list of masks.
inline constexpr std::string_view kImageMasks = "*.jpg *.jpeg *.png *.gif *.bmp";

// True when the text from the last dot of `fileName` equals the extension of
// one of the masks ("*.ext", separated by blanks), ASCII letter case ignored.
bool IsCandidateImageName(std::string_view fileName, std::string_view masks, const LeadBytes& leadBytes);
