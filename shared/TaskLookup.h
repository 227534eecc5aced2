#pragma once
// What the Task Scheduler shows, with the user's own rights, of the logon task,
// and what Save && Exit therefore has to launch elevated.

#include <cstdint>
#include <string>
#include <string_view>

enum class TaskPresence {
  kNoFolder,  // the user's task folder is missing
  kNoTask,    // the folder is there, the task is not
  kPresent,
  kUnknown,  // the scheduler could not be asked, or refused to answer
};

// What a look-up saw. Windows may refuse to show a task made with
// administrator rights; Wine shows it without its actions and run level.
struct TaskSighting {
  TaskPresence presence = TaskPresence::kUnknown;
  // The registration date as the scheduler keeps it; empty when unread.
  std::string date;
  // The program the task's first action runs, without quotes; empty when unread.
  std::string command;
  bool highestRights = false;
};

// The answers of ITaskService::GetFolder and ITaskFolder::GetTask (HRESULTs).
// A missing folder is 0x80070003, on some Windows 7 builds 0x80070002; a
// missing task 0x80070002; any other failure tells nothing.
TaskPresence PresenceFrom(std::uint32_t folderResult, std::uint32_t taskResult);

// The schtasks.exe runs that remove what is there.
struct RemovalSteps {
  bool task = false;
  bool folder = false;
};
RemovalSteps RemovalStepsFor(TaskPresence presence);

// The record of a registration that schtasks.exe accepted: the task's path, the
// user's SID, the quoted command, the run level and the registration date.
std::string TaskRecordText(std::string_view userName, std::string_view sid, std::string_view command,
                           std::string_view runLevel, std::string_view date);

// True only when the sighted task is the one that would be registered now,
// as far as it shows, and the record says this program registered it so.
bool IsTaskAsRegistered(const TaskSighting& sighting, std::string_view record, std::string_view userName,
                        std::string_view sid, std::string_view command);

// Looks the user's task up through the Task Scheduler's own interface, with the
// user's rights, leaving the thread's COM as it was found.
TaskSighting LookUpLogonTask(const std::string& userName);

// The record of the last registration that schtasks.exe accepted, kept under
// the settings key as kTaskRecordValue; older versions ignore it.
inline constexpr const char* kTaskRecordValue = "RegisteredTask";
// Empty when there is none.
std::string ReadTaskRecord();
// A record that cannot be written or cleared costs one prompt more, nothing else.
void WriteTaskRecord(const std::string& record);
void ClearTaskRecord();
