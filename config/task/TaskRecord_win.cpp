// Only the configuration program registers the task and keeps its record.
#include "settings/SettingsRecord.h"
#include "task/TaskLookup.h"

std::string ReadTaskRecord() { return ReadSettingsRecord(kTaskRecordValue); }

void WriteTaskRecord(const std::string& record) { WriteSettingsRecord(kTaskRecordValue, record, true); }

void ClearTaskRecord() { DeleteSettingsRecord(kTaskRecordValue); }
