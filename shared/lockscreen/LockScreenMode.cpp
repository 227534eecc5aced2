/*
 * Works out which mode governs the lock screen and words the texts shown or logged about it.
 * LockScreenModeOf turns the two settings into a mode, and the text functions build on
 * LockScreenModeName. NoteLockScreenMode compares the mode with the one last recorded, so a
 * lasting mode is not logged at every set.
 */
#include "lockscreen/LockScreenMode.h"

LockScreenMode LockScreenModeOf(const LockScreenModeValues& values) {
  // A missing value never equals 1, so it counts as off. With both values at 1, Spotlight wins.
  if (values.rotatingLockScreenEnabled == 1u) return LockScreenMode::Spotlight;
  if (values.slideshowEnabled == 1u) return LockScreenMode::Slideshow;
  return LockScreenMode::Picture;
}

std::string LockScreenModeName(LockScreenMode mode) {
  switch (mode) {
    case LockScreenMode::Spotlight: return "Windows spotlight";
    case LockScreenMode::Slideshow: return "Slideshow";
    case LockScreenMode::Picture: break;
  }
  return "Picture";
}

std::string LockScreenModeNotice(LockScreenMode mode) {
  if (mode == LockScreenMode::Picture) return {};
  return "Windows chooses the lock-screen picture itself now (" + LockScreenModeName(mode) + ").";
}

std::string LockScreenModeSavedQuestion(LockScreenMode mode) {
  if (mode == LockScreenMode::Picture) return {};
  return "The picture is set, but the lock screen shows " + LockScreenModeName(mode) +
         ": it will show only once \"Picture\" is chosen under Settings > Personalization > Lock screen.\r\n\r\n"
         "Open the lock screen settings now?";
}

std::string LockScreenModeLogLine(LockScreenMode mode) {
  if (mode == LockScreenMode::Picture) return {};
  return "The picture is set, but the lock screen shows " + LockScreenModeName(mode) +
         ": choose \"Picture\" under Settings > Personalization > Lock screen.";
}

LockScreenModeNote NoteLockScreenMode(LockScreenMode now, std::string_view recorded) {
  // Picture is recorded as the empty text: a record that names a mode stands
  // for a line logged while that mode lasts.
  const std::string record = now == LockScreenMode::Picture ? std::string() : LockScreenModeName(now);
  // An empty note leaves the record alone. Going from "Slideshow" to Picture logs nothing but sets
  // the record to the empty text, so a later Slideshow is logged afresh.
  if (record == recorded) return {};
  return {LockScreenModeLogLine(now), record};
}
