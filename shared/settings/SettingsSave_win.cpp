// Only the configuration program saves; the applier never links this file.
#include "settings/RegistryX.h"
#include "settings/Settings.h"

void TSettings::SaveSettings() const {
  TRegistryX registry(HKEY_CURRENT_USER, KEY_ALL_ACCESS);
  registry.CreateKey(kSettingsKey);
  registry.WriteString("Path", AppPath);
  registry.WriteInteger("FormLeft", FormLeft);
  registry.WriteInteger("FormTop", FormTop);
  registry.WriteInteger("Random", RandomImage ? 1 : 0);
  registry.WriteString("ImageDir", ImageDir);
  registry.WriteInteger("WholePicture", WholePicture ? 1 : 0);
  registry.WriteInteger("ScreenShapeOnly", ScreenShapeOnly ? 1 : 0);
  registry.WriteInteger("PictureOrder", static_cast<std::int32_t>(Order));
  registry.WriteInteger("ChangeEvery", static_cast<std::int32_t>(ChangeEvery));
}
