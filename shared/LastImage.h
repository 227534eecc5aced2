#pragma once
// The image last set without failure, kept under the settings key so that the
// next draw does not show the same picture again. Older versions ignore it.

#include <string>

inline constexpr const char* kLastImageValue = "LastImage";

// The recorded image in its long form; empty when none is recorded or the file
// is gone.
std::string RecordedLastImage();
// Records `imagePath` (in its long form). Without the settings key the record
// is made only when `createKey`; a record that cannot be written is dropped.
void RecordLastImage(const std::string& imagePath, bool createKey) noexcept;
