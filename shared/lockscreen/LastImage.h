#pragma once
// The image last set without failure, kept under the settings key so that the
// next draw does not show the same picture again, the whole-picture copy
// last set, so that the next copy is written under the other name, and when
// a picture was last set, so that quorshift keeps to the interval the user
// chose. Older versions ignore all three.

#include <cstdint>
#include <optional>
#include <string>

inline constexpr const char* kLastImageValue = "LastImage";
inline constexpr const char* kLastCopyValue = "LastCopy";
inline constexpr const char* kLastChangeTimeValue = "LastChangeTime";
inline constexpr const char* kLoggedModeValue = "LockScreenModeLogged";

// The recorded image in its long form; empty when none is recorded, the file
// is gone, or the record names one of the programs' own copies (which an
// older version could record).
std::string RecordedLastImage();
// The record's text as it stands, whether or not the file is still there;
// empty when none is recorded.
std::string RecordedLastImageText();
// Records `imagePath` (in its long form), unless it is one of the programs'
// own copies: LastImage names the user's picture. Without the settings key the
// record is made only when `createKey`; a record that cannot be written is
// dropped.
void RecordLastImage(const std::string& imagePath, bool createKey) noexcept;

// The copy recorded as set last, as recorded; empty when none is.
std::string RecordedLastCopy();
// Records the copy just set, under the same rules as RecordLastImage.
void RecordLastCopy(const std::string& copyPath, bool createKey) noexcept;

// When a picture was last set (a UTC FILETIME, REG_QWORD); nothing when none
// is recorded.
std::optional<std::uint64_t> RecordedLastChangeTime();
// Records the present time, under the same rules as RecordLastImage.
void RecordLastChangeTime(bool createKey) noexcept;
// Removes the record, so that the next quorshift run draws whatever the
// interval says.
void ClearLastChangeTime() noexcept;
// The lock screen's mode that quorshift logged last (LockScreenModeNote's
// record), as recorded; empty when none is.
std::string RecordedLoggedMode();
// Records it, where the settings key exists; a record that cannot be written
// is dropped.
void RecordLoggedMode(const std::string& mode) noexcept;
