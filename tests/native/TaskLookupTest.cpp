/*
 * Checks the decisions made from what the Task Scheduler shows of the logon task: whether folder
 * and task are there, which removal steps to run, and whether a registration still stands as
 * recorded. PresenceFrom turns two result codes into a TaskPresence, which RemovalStepsFor turns
 * into steps and a TaskSighting carries into IsTaskAsRegistered. There the sighting is weighed
 * against a record in the form TaskRecordText gives. The sightings are built by hand, so no
 * scheduler is asked.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <utility>
#include <vector>

#include "task/TaskDefinition.h"
#include "task/TaskLookup.h"

namespace {

// These are HRESULTs: the top bit marks a failure, and in 0x8007xxxx the low 16 bits are a Win32
// error code, here 2, 3 and 5.
constexpr std::uint32_t kOk = 0, kFileNotFound = 0x80070002, kPathNotFound = 0x80070003;
constexpr std::uint32_t kAccessDenied = 0x80070005, kNotImplemented = 0x80004001, kClassNotRegistered = 0x80040154;

struct PresenceCase {
  std::uint32_t folder, task;
  TaskPresence presence;
};

// The folder's code outweighs the task's: when the folder is not found, the result is kNoFolder
// even beside a success for the task. The two codes are not read alike: "path not found" means
// kNoFolder as the folder's answer, but kUnknown as the task's answer once the folder was found.
TEST(TaskLookupTest, TheSchedulersAnswersTellWhatIsThere) {
  const PresenceCase cases[] = {
      {kPathNotFound, kOk, TaskPresence::kNoFolder},
      {kFileNotFound, kOk, TaskPresence::kNoFolder},  // some Windows 7 builds
      {kOk, kFileNotFound, TaskPresence::kNoTask},
      {kOk, kOk, TaskPresence::kPresent},
      {kAccessDenied, kOk, TaskPresence::kUnknown},
      {kClassNotRegistered, kOk, TaskPresence::kUnknown},
      {kOk, kAccessDenied, TaskPresence::kUnknown},
      {kOk, kNotImplemented, TaskPresence::kUnknown},
      {kOk, kPathNotFound, TaskPresence::kUnknown},
      {0x00000001, 0x00000001, TaskPresence::kPresent},  // S_FALSE is a success
  };
  for (const auto& c : cases) {
    // std::hex stays set on the stream, so both codes print in hexadecimal.
    EXPECT_EQ(PresenceFrom(c.folder, c.task), c.presence) << std::hex << c.folder << " " << c.task;
  }
}

// An unknown state is handled as if everything were there, since skipping a step on a doubtful
// answer could leave a task behind. A folder without its task still gets the folder step.
TEST(TaskLookupTest, RemovalRunsOnlyWhatIsThereAndBothWhenUnknown) {
  const struct {
    TaskPresence presence;
    bool task, folder;
  } cases[] = {
      {TaskPresence::kNoFolder, false, false},
      {TaskPresence::kNoTask, false, true},
      {TaskPresence::kPresent, true, true},
      {TaskPresence::kUnknown, true, true},
  };
  for (const auto& c : cases) {
    const RemovalSteps steps = RemovalStepsFor(c.presence);
    EXPECT_EQ(steps.task, c.task) << static_cast<int>(c.presence);
    EXPECT_EQ(steps.folder, c.folder) << static_cast<int>(c.presence);
  }
}

// The record is five fields joined by |: the task's path, the SID, the command in quotes, the run
// level and the registration date. The run level comes from the argument, as the second call shows
// by getting HighestAvailable back.
TEST(TaskLookupTest, TheRecordNamesTaskUserCommandRunLevelAndDate) {
  EXPECT_EQ(TaskRecordText("Tove", "S-1-5-21-1", "C:\\Apps\\quorshift.exe", kTaskRunLevel, "2024-01-31T08:05:09"),
            "\\Tove\\Quorvane|S-1-5-21-1|\"C:\\Apps\\quorshift.exe\"|LeastPrivilege|2024-01-31T08:05:09");
  EXPECT_EQ(TaskRecordText("Tove", "S-1-5-21-1", "C:\\Apps\\quorshift.exe", "HighestAvailable", "2001-02-03T04:05:06"),
            "\\Tove\\Quorvane|S-1-5-21-1|\"C:\\Apps\\quorshift.exe\"|HighestAvailable|2001-02-03T04:05:06");
}

const char kUser[] = "Tove";
const char kSid[] = "S-1-5-21-1";
// Held without quotes: TaskRecordText adds them in the record, while a sighting's action carries
// the bare path.
const char kCommand[] = "C:\\Apps\\quorshift.exe";
const char kDate[] = "2024-01-31T08:05:09";

// One question to IsTaskAsRegistered: what the scheduler shows, the record kept at registration,
// and whether the two still agree.
struct RegisteredCase {
  const char* name;
  TaskSighting sighting;
  std::string record;
  bool asRegistered;
};

// A sighting as Wine gives it (no triggers, no actions), or as Windows does.
TaskSighting Seen(bool enabled = true) { return {TaskPresence::kPresent, kDate, enabled, false, {}, {}}; }
// Starts from Seen(), so presence, date, enabled state and rights are those of an untouched task
// and only the two lists differ.
TaskSighting SeenWith(std::vector<TriggerSighting> triggers, std::vector<std::string> actions) {
  TaskSighting sighting = Seen();
  sighting.triggers = std::move(triggers);
  sighting.actions = std::move(actions);
  return sighting;
}
// The second field tells whether the trigger is enabled.
constexpr TriggerSighting kLogon{TriggerKind::kLogon, true}, kUnlock{TriggerKind::kUnlock, true};

// Paths compared as texts with ASCII letter case ignored; Windows' SamePath
// also ignores the case of other letters and reads short names.
bool SameText(const std::string& a, const std::string& b) {
  // With both ends given, std::equal answers false for texts of different length instead of
  // reading past the shorter one.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    // std::tolower is undefined for negative values other than EOF, which a plain char above 127
    // can become.
    return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
  });
}

TEST(TaskLookupTest, OnlyTheSameTaskWithItsRecordIsLeftAsItIs) {
  const std::string record = TaskRecordText(kUser, kSid, kCommand, kTaskRunLevel, kDate);
  // The sighting is taken by value, so change edits a copy that belongs to this case alone.
  const auto with = [](TaskSighting sighting, auto change) {
    change(sighting);
    return sighting;
  };
  // Two empty lists pass, as Wine shows neither triggers nor actions, but one empty list beside a
  // filled one counts as a change. Where the lists are shown, one enabled logon trigger and one
  // enabled unlock trigger, in either order, and a single action with the command are accepted.
  // The date ties record and task together: a record of 2024-01-30 against a task that shows
  // 2024-01-31 belongs to an earlier registration and is turned down.
  const RegisteredCase cases[] = {
      {"the task and its record, as Wine shows them", Seen(), record, true},
      {"as Windows shows it, triggers and action included", SeenWith({kLogon, kUnlock}, {kCommand}), record, true},
      {"the triggers in the other order", SeenWith({kUnlock, kLogon}, {kCommand}), record, true},
      {"no record", Seen(), "", false},
      {"a record for another folder", Seen(),
       TaskRecordText(kUser, kSid, "D:\\Old\\quorshift.exe", kTaskRunLevel, kDate), false},
      {"a record with the highest rights", Seen(), TaskRecordText(kUser, kSid, kCommand, "HighestAvailable", kDate),
       false},
      {"a record of another user", Seen(), TaskRecordText(kUser, "S-1-5-21-2", kCommand, kTaskRunLevel, kDate), false},
      {"a record of an earlier registration", Seen(),
       TaskRecordText(kUser, kSid, kCommand, kTaskRunLevel, "2024-01-30T08:05:09"), false},
      // What the Task Scheduler's console changes, keeping the registration date:
      {"disabled", Seen(false), record, false},
      {"disabled, as Windows shows it", with(SeenWith({kLogon, kUnlock}, {kCommand}), [](auto& s) { s.enabled = false; }),
       record, false},
      {"the logon trigger disabled", SeenWith({{TriggerKind::kLogon, false}, kUnlock}, {kCommand}), record, false},
      {"the unlock trigger removed", SeenWith({kLogon}, {kCommand}), record, false},
      {"a lock trigger in place of the unlock one", SeenWith({kLogon, {TriggerKind::kOther, true}}, {kCommand}), record,
       false},
      {"a daily trigger added", SeenWith({kLogon, kUnlock, {TriggerKind::kOther, true}}, {kCommand}), record, false},
      {"two logon triggers", SeenWith({kLogon, kLogon}, {kCommand}), record, false},
      {"no triggers at all", SeenWith({}, {kCommand}), record, false},
      {"another command", SeenWith({kLogon, kUnlock}, {"D:\\Old\\quorshift.exe"}), record, false},
      {"a second action", SeenWith({kLogon, kUnlock}, {kCommand, kCommand}), record, false},
      {"an action that runs no program", SeenWith({kLogon, kUnlock}, {""}), record, false},
      {"no actions", SeenWith({kLogon, kUnlock}, {}), record, false},
      {"the task asks for the highest rights", with(Seen(), [](auto& s) { s.highestRights = true; }), record, false},
      {"the task shows no date", with(Seen(), [](auto& s) { s.date.clear(); }), record, false},
      {"no task", with(Seen(), [](auto& s) { s.presence = TaskPresence::kNoTask; }), record, false},
      {"no folder", with(Seen(), [](auto& s) { s.presence = TaskPresence::kNoFolder; }), record, false},
      {"the scheduler cannot tell", with(Seen(), [](auto& s) { s.presence = TaskPresence::kUnknown; }), record, false},
      // The install folder spelled otherwise names the same folder; the other fields stand as written.
      {"the record's folder in other letter case", Seen(),
       TaskRecordText(kUser, kSid, "c:\\APPS\\QuorShift.exe", kTaskRunLevel, kDate), true},
      {"the action's folder in other letter case", SeenWith({kLogon, kUnlock}, {"C:\\apps\\QUORSHIFT.EXE"}), record,
       true},
      {"the record's command without its quotes", Seen(),
       "\\Tove\\Quorvane|S-1-5-21-1|C:\\Apps\\quorshift.exe|LeastPrivilege|2024-01-31T08:05:09", false},
      {"a record with a field more", Seen(), record + "|", false},
      {"the record's SID in other letter case", Seen(),
       TaskRecordText(kUser, "s-1-5-21-1", kCommand, kTaskRunLevel, kDate), false},
      {"the record's run level in other letter case", Seen(),
       TaskRecordText(kUser, kSid, kCommand, "leastprivilege", kDate), false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsTaskAsRegistered(c.sighting, c.record, kUser, kSid, kCommand, SameText), c.asRegistered) << c.name;
  }
  // Another user name is another task folder, another record.
  EXPECT_FALSE(IsTaskAsRegistered(Seen(), record, "Tove2", kSid, kCommand, SameText));
}

// The command is the one field compared as a path: what the comparer says decides.
TEST(TaskLookupTest, TheCommandIsComparedByTheGivenComparer) {
  // The record holds a short-name path, which as text equals neither the action's long path nor
  // kCommand.
  const std::string record = TaskRecordText(kUser, kSid, "C:\\PROGRA~1\\QUORVA~1\\quorshift.exe", kTaskRunLevel, kDate);
  std::vector<std::pair<std::string, std::string>> asked;
  // Notes each pair it is asked about and calls it equal, so differing spellings cannot fail the
  // check below.
  const auto shortNames = [&](const std::string& a, const std::string& b) {
    asked.emplace_back(a, b);
    return true;
  };
  EXPECT_TRUE(IsTaskAsRegistered(SeenWith({kLogon, kUnlock}, {"C:\\Program Files\\Quorvane\\quorshift.exe"}), record,
                                 kUser, kSid, kCommand, shortNames));
  // Exactly two questions in this order: the action's command, then the record's command with its
  // quotes taken off, each with the wanted command as second argument. No other field reaches the
  // comparer.
  EXPECT_EQ(asked,
            (std::vector<std::pair<std::string, std::string>>{{"C:\\Program Files\\Quorvane\\quorshift.exe", kCommand},
                                                              {"C:\\PROGRA~1\\QUORVA~1\\quorshift.exe", kCommand}}));
  // The same record now fails: Seen() shows no actions, so the record's own command decides, and
  // SameText finds it different from kCommand.
  EXPECT_FALSE(IsTaskAsRegistered(Seen(), record, kUser, kSid, kCommand, SameText));
}

}  // namespace
