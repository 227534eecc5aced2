#pragma once
// Which file names the applier may draw.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "text/PathText.h"

// The image types the applier draws from, as a list of masks.
inline constexpr std::string_view kImageMasks = "*.jpg *.jpeg *.png *.gif *.bmp";

// True when the text from the last dot of `fileName` equals the extension of
// one of the masks ("*.ext", separated by blanks), ASCII letter case ignored.
bool IsCandidateImageName(std::string_view fileName, std::string_view masks, const LeadBytes& leadBytes);

// The draw among `count` candidates, one of which may be the image last set
// (`avoided`). With more than one candidate that one is never drawn, and the
// others keep equal chances: a draw from 0 to DrawRange - 1 is turned into a
// candidate's index by CandidateIndex. One candidate is drawn every time.
std::size_t DrawRange(std::size_t count, std::optional<std::size_t> avoided);
std::size_t CandidateIndex(std::size_t drawn, std::size_t count, std::optional<std::size_t> avoided);

// A cheap first test of two names of one length that may still be the same
// name in other letter case: every ASCII digit of `recorded` stands at the same
// place in `candidate`. Digits are never part of a double-byte character in
// the ANSI code pages, and have no other case.
bool DigitsAgree(std::string_view recorded, std::string_view candidate);

// The one log line of a run that found no picture: where it looked, and the
// chosen folder that the search stood in for, when one could not be reached
// (empty: none).
std::string NoPictureText(std::string_view searched, std::string_view unreachable);
