/*
 * Each call opens the settings key anew, asking for no more than the right to query or to set
 * values, so a record can be read where the user may not write.
 */
#include "settings/SettingsRecord.h"

#include "settings/RegistryX.h"
#include "settings/Settings.h"

std::string ReadSettingsRecord(const char* name) {
  TRegistryX registry(HKEY_CURRENT_USER, KEY_QUERY_VALUE);
  if (!registry.OpenKey(kSettingsKey, false)) return {};
  return registry.ReadStringDef(name, "");
}

bool WriteSettingsRecord(const char* name, const std::string& text, bool createKey) {
  TRegistryX registry(HKEY_CURRENT_USER, KEY_SET_VALUE);
  if (createKey) {
    registry.CreateKey(kSettingsKey);
  } else if (!registry.OpenKey(kSettingsKey, false)) {
    return false;
  }
  registry.WriteString(name, text);
  return true;
}

void DeleteSettingsRecord(const char* name) {
  TRegistryX registry(HKEY_CURRENT_USER, KEY_SET_VALUE);
  // With no settings key there is nothing to delete, and none is created.
  if (registry.OpenKey(kSettingsKey, false)) registry.DeleteValue(name);
}
