// Only the configuration program saves; the applier never links this file.
#include "settings/RegistryX.h"
#include "settings/Settings.h"

// Values are written one by one: an error raised midway leaves the earlier ones saved and the
// later ones as they were.
void TSettings::SaveSettings() const {
  TRegistryX registry(HKEY_CURRENT_USER, KEY_ALL_ACCESS);
  registry.CreateKey(kSettingsKey);
  registry.WriteString(settings_value::kPath, AppPath);
  registry.WriteInteger(settings_value::kFormLeft, FormLeft);
  registry.WriteInteger(settings_value::kFormTop, FormTop);
  registry.WriteInteger(settings_value::kRandom, RandomImage ? 1 : 0);
  registry.WriteString(settings_value::kImageDir, ImageDir);
  registry.WriteInteger(settings_value::kWholePicture, WholePicture ? 1 : 0);
  registry.WriteInteger(settings_value::kScreenShapeOnly, ScreenShapeOnly ? 1 : 0);
  registry.WriteInteger(settings_value::kPictureOrder, static_cast<std::int32_t>(Order));
  // Stored by its 32 bits: 4294967295 goes in as -1, and the cast in LoadSettings turns it back.
  registry.WriteInteger(settings_value::kChangeEvery, static_cast<std::int32_t>(ChangeEvery));
}
