#pragma once
// What the Task Scheduler shows, with the user's own rights, of the logon task,
// and what Save && Exit therefore has to launch elevated.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class TaskPresence {
  kNoFolder,  // the user's task folder is missing
  kNoTask,    // the folder is there, the task is not
  kPresent,
  kUnknown,  // the scheduler could not be asked, or refused to answer
};

// One of a task's triggers as the scheduler shows it.
enum class TriggerKind {
  kLogon,
  kUnlock,  // a session state change to an unlocked workstation
  kOther,   // any other, or one that could not be read
};
struct TriggerSighting {
  TriggerKind kind = TriggerKind::kOther;
  bool enabled = false;
  bool operator==(const TriggerSighting&) const = default;
};

// What a look-up saw. Windows may refuse to show a task made with
// administrator rights; Wine shows it without its triggers, actions and run
// level (it answers E_NOTIMPL for their counts).
struct TaskSighting {
  TaskPresence presence = TaskPresence::kUnknown;
  // The registration date as the scheduler keeps it; empty when unread.
  std::string date;
  // Whether the task may run at all (the console's "Disable" clears it); false when unread.
  bool enabled = false;
  bool highestRights = false;
  // The triggers, where the scheduler shows them.
  std::optional<std::vector<TriggerSighting>> triggers;
  // The program each action runs, without quotes (empty for an action that
  // runs none, or whose program could not be read), where the scheduler shows them.
  std::optional<std::vector<std::string>> actions;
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

// Whether two paths name the same file, as Windows compares them (SamePath);
// a test may compare texts.
using PathComparer = std::function<bool(const std::string& a, const std::string& b)>;

// True only when the sighted task would run as it is registered now, as far
// as the scheduler shows it (enabled; where shown, exactly the enabled logon
// and unlock triggers and the one action that runs `command`), and the record
// says this program registered it so. The install folder may be spelled
// otherwise than when the task was registered (a shortcut in other letter
// case, a short name): the command is compared with `samePath`, each other
// field of the record exactly. When in doubt, false: a prompt too many is
// better than a task that never runs.
bool IsTaskAsRegistered(const TaskSighting& sighting, std::string_view record, std::string_view userName,
                        std::string_view sid, std::string_view command, const PathComparer& samePath);

// Looks the user's task up through the Task Scheduler's own interface, with the
// user's rights, leaving the thread's COM as it was found.
TaskSighting LookUpLogonTask(const std::string& userName);

// The record of the last registration that schtasks.exe accepted, kept under
// the settings key as kTaskRecordValue; older versions ignore it.
inline constexpr const char* kTaskRecordValue = "RegisteredTask";
// Empty when there is none.
std::string ReadTaskRecord();
// Raises a WinError where the record cannot be written.
void WriteTaskRecord(const std::string& record);
void ClearTaskRecord();
