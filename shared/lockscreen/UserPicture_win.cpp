#include "lockscreen/UserPicture.h"

#include "lockscreen/LastImage.h"
#include "lockscreen/LockScreenBridge.h"
#include "lockscreen/WholePictureCopy.h"

bool SetUserPicture(const std::string& picture, bool wholePicture, const std::string& logFile,
                    const std::string& installFolder, const MessagePump& pump, bool createKey,
                    const std::string& onScreen) {
  const std::string shown = PictureToSet(picture, wholePicture, logFile, onScreen);
  if (!SetLockScreenImage(shown, logFile, installFolder, pump)) return false;
  // The user's picture, never the copy: the next draw avoids it.
  RecordLastImage(picture, createKey);
  if (shown != picture) RecordLastCopy(shown, createKey);
  RecordLastChangeTime(createKey);
  return true;
}
