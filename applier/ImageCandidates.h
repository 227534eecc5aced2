#pragma once
// Which file names the applier may draw.

#include <cstdint>
#include <string>
#include <string_view>

#include "picture/PictureExtensions.h"
#include "text/PathText.h"

// The image types the applier draws from, as a list of masks.
inline const std::string kImageMasks = LockScreenPictureMasks(" ");

// The file attributes that say a file's data is not on this PC (cloud files
// and files moved to remote storage): opening one fetches it, and fails
// offline. Not every toolchain's headers name the two recall flags.
inline constexpr std::uint32_t kAttributeOffline = 0x00001000;
inline constexpr std::uint32_t kAttributeRecallOnOpen = 0x00040000;
inline constexpr std::uint32_t kAttributeRecallOnDataAccess = 0x00400000;

// Whether the draw may open a candidate with these attributes (as the folder
// walk receives them) to read its header or set it: only where its data is on
// this PC. The other attributes (hidden, system, read-only…) do not count.
bool MayDrawOpen(std::uint32_t attributes);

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

// The log line of a run that drew a picture whose data is not on this PC,
// because the tree holds no other picture that the draw may take.
std::string FromTheCloudText(std::string_view searched, std::string_view picture);
