#pragma once
// What the set-up helper decides and says, free of Windows: which user names
// can stand in schtasks.exe's quoted task path, and the lines it prints for
// the installer and the uninstaller to show.

#include <string>
#include <string_view>

#include "task/TaskLookup.h"

// Whether `userName` can stand between the double quotes of schtasks.exe's
// /TN argument and name nothing but the user's own task folder: a quote would
// end the argument, a backslash would name another folder (and one before the
// closing quote would escape it), a control character has no place there.
bool IsQuotableTaskUserName(std::string_view userName);

// Whether the removal must say that the logon task stays registered, once
// schtasks.exe was run to delete it: `recorded` says the settings held the
// task's record, `before` and `after` are the scheduler's answers either side
// of the run, `deleted` whether the deletion ended well.
bool TaskStays(bool recorded, TaskPresence before, TaskPresence after, bool deleted);

// The task's path in the Task Scheduler, as the console shows it.
std::string TaskPath(std::string_view userName);

// The line the uninstaller shows when the task stays registered.
std::string TaskRemainsText(std::string_view taskPath);
// The same, when the user name cannot be handed to schtasks.exe at all.
std::string UnquotableUserNameText(std::string_view userName);
