#pragma once
// The user's own folder for what the programs write besides the registry:
// "%LOCALAPPDATA%\Quorvane\", which a standard user can always write,
// wherever the programs are installed.

#include <optional>
#include <string>

// With its trailing backslash, made when missing; nothing when the system
// does not tell the local application data folder or the folder cannot be made.
std::optional<std::string> LocalDataFolder();
