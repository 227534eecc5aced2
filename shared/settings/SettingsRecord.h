#pragma once
// The texts the programs keep under the settings key as records of what they
// did (the picture and copy set last, the task registered), beside the user's
// settings, which only the window saves.

#include <string>

// The record's text; empty when the key or the value is missing, or the value
// is not a text.
std::string ReadSettingsRecord(const char* name);
// Writes the record. Without the settings key it is created only when
// `createKey`; otherwise false says the record was not made. A key that can be
// neither opened nor created, or a value that cannot be written, raises a
// WinError.
bool WriteSettingsRecord(const char* name, const std::string& text, bool createKey);
// Deletes the record, where there is one.
void DeleteSettingsRecord(const char* name);
