#include "settings/Settings.h"

#include "settings/RegistryX.h"
#include "text/AnsiText.h"
#include "text/PathText.h"
#include "win/Files.h"

namespace {

std::string CurrentFolder() { return IncludeTrailingBackslash(CurrentDirectory(), AnsiLeadBytes()); }

}  // namespace

TSettings::TSettings() : AppPath(CurrentFolder()) {}

void TSettings::LoadSettings() {
  // Read access alone: a key the user may read but not change still holds the
  // user's settings, and only a save to it has to fail.
  TRegistryX registry(HKEY_CURRENT_USER, KEY_READ);
  if (!registry.OpenKey(kSettingsKey, false)) return;
  AppPath = IncludeTrailingBackslash(registry.ReadStringDef("Path", CurrentDirectory()), AnsiLeadBytes());
  if (!IsValidPathName(AppPath)) AppPath = CurrentFolder();
  FormLeft = registry.ReadIntegerDef("FormLeft", -1);
  FormTop = registry.ReadIntegerDef("FormTop", -1);
  RandomImage = registry.ReadBoolDef("Random", false);
  ImageDir = registry.ReadStringDef("ImageDir", "");
  WholePicture = registry.ReadBoolDef("WholePicture", false);
  ScreenShapeOnly = registry.ReadBoolDef("ScreenShapeOnly", false);
}
