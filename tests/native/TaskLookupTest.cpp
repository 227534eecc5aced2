#include <gtest/gtest.h>

#include "TaskDefinition.h"
#include "TaskLookup.h"

namespace {

constexpr std::uint32_t kOk = 0, kFileNotFound = 0x80070002, kPathNotFound = 0x80070003;
constexpr std::uint32_t kAccessDenied = 0x80070005, kNotImplemented = 0x80004001, kClassNotRegistered = 0x80040154;

struct PresenceCase {
  std::uint32_t folder, task;
  TaskPresence presence;
};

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
    EXPECT_EQ(PresenceFrom(c.folder, c.task), c.presence) << std::hex << c.folder << " " << c.task;
  }
}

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

TEST(TaskLookupTest, TheRecordNamesTaskUserCommandRunLevelAndDate) {
  EXPECT_EQ(TaskRecordText("Tove", "S-1-5-21-1", "C:\\Apps\\quorshift.exe", kTaskRunLevel, "2024-01-31T08:05:09"),
            "\\Tove\\Quorvane|S-1-5-21-1|\"C:\\Apps\\quorshift.exe\"|LeastPrivilege|2024-01-31T08:05:09");
  EXPECT_EQ(TaskRecordText("Tove", "S-1-5-21-1", "C:\\Apps\\quorshift.exe", "HighestAvailable", "2001-02-03T04:05:06"),
            "\\Tove\\Quorvane|S-1-5-21-1|\"C:\\Apps\\quorshift.exe\"|HighestAvailable|2001-02-03T04:05:06");
}

const char kUser[] = "Tove";
const char kSid[] = "S-1-5-21-1";
const char kCommand[] = "C:\\Apps\\quorshift.exe";
const char kDate[] = "2024-01-31T08:05:09";

struct RegisteredCase {
  const char* name;
  TaskSighting sighting;
  std::string record;
  bool asRegistered;
};

TEST(TaskLookupTest, OnlyTheSameTaskWithItsRecordIsLeftAsItIs) {
  const std::string record = TaskRecordText(kUser, kSid, kCommand, kTaskRunLevel, kDate);
  const TaskSighting seen{TaskPresence::kPresent, kDate, "", false};
  const RegisteredCase cases[] = {
      {"the task and its record", seen, record, true},
      {"as Windows shows it, command included", {TaskPresence::kPresent, kDate, kCommand, false}, record, true},
      {"no record", seen, "", false},
      {"a record for another folder", seen, TaskRecordText(kUser, kSid, "D:\\Old\\quorshift.exe", kTaskRunLevel, kDate),
       false},
      {"a record with the highest rights", seen, TaskRecordText(kUser, kSid, kCommand, "HighestAvailable", kDate),
       false},
      {"a record of another user", seen, TaskRecordText(kUser, "S-1-5-21-2", kCommand, kTaskRunLevel, kDate), false},
      {"a record of an earlier registration", seen,
       TaskRecordText(kUser, kSid, kCommand, kTaskRunLevel, "2024-01-30T08:05:09"), false},
      {"the task shows another command", {TaskPresence::kPresent, kDate, "D:\\Old\\quorshift.exe", false}, record,
       false},
      {"the task asks for the highest rights", {TaskPresence::kPresent, kDate, "", true}, record, false},
      {"the task shows no date", {TaskPresence::kPresent, "", "", false}, record, false},
      {"no task", {TaskPresence::kNoTask, kDate, "", false}, record, false},
      {"no folder", {TaskPresence::kNoFolder, kDate, "", false}, record, false},
      {"the scheduler cannot tell", {TaskPresence::kUnknown, kDate, "", false}, record, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsTaskAsRegistered(c.sighting, c.record, kUser, kSid, kCommand), c.asRegistered) << c.name;
  }
  // Another user name is another task folder, another record.
  EXPECT_FALSE(IsTaskAsRegistered(seen, record, "Tove2", kSid, kCommand));
}

}  // namespace
