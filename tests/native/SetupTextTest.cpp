#include <gtest/gtest.h>

#include <string>

#include "SetupText.h"

namespace {

struct NameCase {
  std::string name;
  bool quotable;
};

class TaskUserNameTest : public testing::TestWithParam<NameCase> {};

TEST_P(TaskUserNameTest, OnlyNamesThatStayInsideTheQuotesAndTheUsersFolderAreHandedOn) {
  EXPECT_EQ(IsQuotableTaskUserName(GetParam().name), GetParam().quotable) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(
    Names, TaskUserNameTest,
    testing::Values(NameCase{"root", true}, NameCase{"Tove Jansson", true}, NameCase{"R&D<1>%TEMP%^!", true},
                    NameCase{"J\xC3\xB6rg", true}, NameCase{"", false}, NameCase{"a\"b", false},
                    NameCase{"\" /F /TN \"other", false}, NameCase{"name\\", false}, NameCase{"dom\\name", false},
                    NameCase{"line\nbreak", false}, NameCase{std::string("nul\0x", 5), false},
                    NameCase{"del\x7F", false}));

// Where the scheduler can be asked, its answer after the deletion decides.
// Where it cannot, a deletion that failed leaves the task standing only if
// something said there was one: its record, or the scheduler's answer before.
// Without either the removal ends: else a machine whose scheduler cannot be
// asked could never be rid of the program.
TEST(SetupTextTest, TheTaskStaysWhereTheSchedulerShowsItOrSomethingSaidItWasThere) {
  using enum TaskPresence;
  const struct {
    bool recorded;
    TaskPresence before, after;
    bool deleted, stays;
  } cases[] = {
      {true, kPresent, kNoTask, true, false},     {true, kPresent, kNoFolder, false, false},
      {true, kPresent, kPresent, false, true},    {false, kPresent, kPresent, true, true},
      {true, kUnknown, kUnknown, true, false},    {true, kUnknown, kUnknown, false, true},
      {false, kPresent, kUnknown, false, true},   {false, kUnknown, kUnknown, true, false},
      {false, kUnknown, kUnknown, false, false},  {false, kUnknown, kPresent, false, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TaskStays(c.recorded, c.before, c.after, c.deleted), c.stays)
        << "recorded " << c.recorded << ", before " << static_cast<int>(c.before) << ", after "
        << static_cast<int>(c.after) << ", deleted " << c.deleted;
  }
}

TEST(SetupTextTest, TheRemainingTaskIsNamedByItsPathWithTheWaysToRemoveIt) {
  EXPECT_EQ(TaskPath("Tove"), "\\Tove\\Quorvane");
  const std::string text = TaskRemainsText(TaskPath("Tove"));
  EXPECT_EQ(text.rfind("The logon task \"\\Tove\\Quorvane\" is still registered", 0), 0u) << text;
  EXPECT_NE(text.find("run the removal again"), std::string::npos) << text;
  EXPECT_NE(text.find("Task Scheduler"), std::string::npos) << text;
  EXPECT_NE(UnquotableUserNameText("a\"b").find("\"a\"b\" cannot be handed to schtasks.exe"), std::string::npos);
}

}  // namespace
