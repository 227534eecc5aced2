#pragma once

#include <string>

class TSettings;

// Draws one image from the chosen folder tree (or the Windows default
// folder) in the order the settings name and has it set; PowerShell and
// PoshWinRT.dll are taken from `installFolder`, never from a folder the
// registry names.
void ApplyRandomImage(const TSettings& settings, const std::string& logFileName, const std::string& installFolder);
