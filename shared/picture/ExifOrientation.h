#pragma once
// How the camera was held, from a JPEG's EXIF block: phones store most photos
// as the sensor saw them and say in the Orientation tag how to turn them.

#include <cstdint>
#include <span>

// The Orientation tag (1 to 8, TIFF's numbering) of IFD0 in an APP1 segment's
// payload ("Exif\0\0" and a TIFF header in either byte order). Anything else
// means 1, as shot: no such segment, no tag, a tag of a wrong type, count or
// value, a tag only in the thumbnail's IFD, a block cut short. Never reads
// outside `segment`.
int ExifOrientation(std::span<const std::uint8_t> segment);
