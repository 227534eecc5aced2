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
  AppPath = IncludeTrailingBackslash(registry.ReadStringDef(settings_value::kPath, CurrentDirectory()), AnsiLeadBytes());
  if (!IsValidPathName(AppPath)) AppPath = CurrentFolder();
  FormLeft = registry.ReadIntegerDef(settings_value::kFormLeft, -1);
  FormTop = registry.ReadIntegerDef(settings_value::kFormTop, -1);
  RandomImage = registry.ReadBoolDef(settings_value::kRandom, false);
  ImageDir = registry.ReadStringDef(settings_value::kImageDir, "");
  WholePicture = registry.ReadBoolDef(settings_value::kWholePicture, false);
  ScreenShapeOnly = registry.ReadBoolDef(settings_value::kScreenShapeOnly, false);
  Order = PictureOrderOf(static_cast<std::uint32_t>(registry.ReadIntegerDef(settings_value::kPictureOrder, 0)));
  ChangeEvery = static_cast<std::uint32_t>(registry.ReadIntegerDef(settings_value::kChangeEvery, kChangeAtEveryRun));
}
