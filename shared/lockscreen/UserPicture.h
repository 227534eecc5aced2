#pragma once
// One set of the user's picture, as both programs make it: the picture or its
// whole-picture copy handed to the lock screen, then what was set recorded.

#include <string>

#include "process/RunAndCapture.h"

// Sets `picture` (see PictureToSet for `wholePicture` and `onScreen`) through
// SetLockScreenImage; once set, records it as LastImage, the copy, where
// one was set, as the copy on screen, and the time as LastChangeTime. Without the settings key the records
// are made only when `createKey`. True when the set did not fail.
bool SetUserPicture(const std::string& picture, bool wholePicture, const std::string& logFile,
                    const std::string& installFolder, const MessagePump& pump, bool createKey,
                    const std::string& onScreen = {});
