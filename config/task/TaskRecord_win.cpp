// Only the configuration program registers the task and keeps its record.
#include "settings/RegistryX.h"
#include "settings/Settings.h"
#include "task/TaskLookup.h"
#include "win/WinError.h"

std::string ReadTaskRecord() {
  TRegistryX registry(HKEY_CURRENT_USER, KEY_QUERY_VALUE);
  if (!registry.OpenKey(kSettingsKey, false)) return {};
  return registry.ReadStringDef(kTaskRecordValue, "");
}

void WriteTaskRecord(const std::string& record) {
  TRegistryX registry(HKEY_CURRENT_USER, KEY_ALL_ACCESS);
  if (!registry.OpenKey(kSettingsKey, true)) return;
  try {
    registry.WriteString(kTaskRecordValue, record);
  } catch (const WinError&) {
    // The next registration then asks for rights once more.
  }
}

void ClearTaskRecord() {
  TRegistryX registry(HKEY_CURRENT_USER, KEY_ALL_ACCESS);
  if (registry.OpenKey(kSettingsKey, false)) registry.DeleteValue(kTaskRecordValue);
}
