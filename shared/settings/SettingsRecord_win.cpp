#include "settings/SettingsRecord.h"

#include "settings/RegistryX.h"
#include "settings/Settings.h"

std::string ReadSettingsRecord(const char* name) {
  TRegistryX registry(HKEY_CURRENT_USER, KEY_QUERY_VALUE);
  if (!registry.OpenKey(kSettingsKey, false)) return {};
  return registry.ReadStringDef(name, "");
}

namespace {

// The settings key open for writing a record; false where it is missing and
// may not be made.
bool OpenForRecord(TRegistryX& registry, bool createKey) {
  if (createKey) {
    registry.CreateKey(kSettingsKey);
    return true;
  }
  return registry.OpenKey(kSettingsKey, false);
}

}  // namespace

bool WriteSettingsRecord(const char* name, const std::string& text, bool createKey) {
  TRegistryX registry(HKEY_CURRENT_USER, KEY_SET_VALUE);
  if (!OpenForRecord(registry, createKey)) return false;
  registry.WriteString(name, text);
  return true;
}

std::optional<std::uint64_t> ReadSettingsNumberRecord(const char* name) {
  TRegistryX registry(HKEY_CURRENT_USER, KEY_QUERY_VALUE);
  if (!registry.OpenKey(kSettingsKey, false)) return std::nullopt;
  return registry.ReadQword(name);
}

bool WriteSettingsNumberRecord(const char* name, std::uint64_t value, bool createKey) {
  TRegistryX registry(HKEY_CURRENT_USER, KEY_SET_VALUE);
  if (!OpenForRecord(registry, createKey)) return false;
  registry.WriteQword(name, value);
  return true;
}

void DeleteSettingsRecord(const char* name) {
  TRegistryX registry(HKEY_CURRENT_USER, KEY_SET_VALUE);
  if (registry.OpenKey(kSettingsKey, false)) registry.DeleteValue(name);
}
