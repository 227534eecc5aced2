#pragma once
// The temporary folder, where the logon task's definition file is written.

#include <string>

// The temporary folder in its long form, ending with a backslash; empty when
// the system reports none or the folder is not there.
std::string GetTempDirectory();
// The temporary folder as the system names it (TMP, then TEMP...), there or
// not; empty when it names none.
std::string ReportedTempDirectory();
