#pragma once
// Pictures written as JPEG through libjpeg-turbo.

#include <cstdint>
#include <vector>

#include "picture/DecodedPicture.h"

// The picture's colours, alpha ignored, with no chroma subsampling: the
// fitted picture's edges and small text stay sharp. Raises QuorvaneError
// ("Cannot write <name>: <cause>") when the encoder fails.
std::vector<std::uint8_t> EncodeJpeg(const DecodedPicture& picture, int quality, std::string_view name);
