#pragma once
// The logon task that starts the install folder's quorshift.exe at the user's
// logon and unlock: registered and removed through an elevated schtasks.exe.

#include <optional>
#include <string>

#include "task/RunElevated.h"

// Creates or replaces the task that starts the install folder's quorshift.exe
// at the user's logon and unlock, unless the Task Scheduler shows the task this
// would register and the record says it was; failures go to `logFile`. A
// registration that cannot be made at all (the user's account or SID unread,
// no temporary folder, the definition file not written) also gives the line
// it logged, for the user to see; a declined prompt or a schtasks.exe that
// refused the task is only logged.
std::optional<std::string> RegisterLogonTask(const std::string& userName, const std::string& installFolder,
                                             const std::string& logFile, const ElevatedLaunch& launch = LaunchElevated);
// Deletes the task, then the user's task folder, as far as the Task Scheduler
// shows them (both when it cannot tell); failures go to `logFile`.
void RemoveLogonTask(const std::string& userName, const std::string& logFile,
                     const ElevatedLaunch& launch = LaunchElevated);
