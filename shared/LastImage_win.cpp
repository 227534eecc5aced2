/*
 * Keeps one image path in the user's registry, converted to its long form on writing and again on
 * reading.
 */
#include "LastImage.h"

#include <exception>

#include "MyTypes.h"
#include "RegistryX.h"
#include "Settings.h"
#include "win/Files.h"

std::string RecordedLastImage() {
  TRegistryX registry(HKEY_CURRENT_USER, KEY_QUERY_VALUE);
  if (!registry.OpenKey(kSettingsKey, false)) return {};
  const std::string recorded = registry.ReadStringDef(kLastImageValue, "");
  if (recorded.empty() || !FileExists(recorded)) return {};
  return LongPathName(recorded);
}

void RecordLastImage(const std::string& imagePath, bool createKey) noexcept {
  // The function is noexcept: an exception leaving it would end the program.
  try {
    TRegistryX registry(HKEY_CURRENT_USER, KEY_SET_VALUE);
    if (!registry.OpenKey(kSettingsKey, createKey)) return;
    const std::string longForm = LongPathName(imagePath);
    // An empty long form means the path could not be resolved; the path as given is recorded then.
    registry.WriteString(kLastImageValue, longForm.empty() ? imagePath : longForm);
  } catch (const std::exception&) {
    // Only the next draw's choice is lost.
  }
}
