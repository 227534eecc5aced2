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

TEST(SetupTextTest, TheRemainingTaskIsNamedByItsPathWithTheWaysToRemoveIt) {
  EXPECT_EQ(TaskPath("Tove"), "\\Tove\\Quorvane");
  const std::string text = TaskRemainsText(TaskPath("Tove"));
  EXPECT_EQ(text.rfind("The logon task \"\\Tove\\Quorvane\" is still registered", 0), 0u) << text;
  EXPECT_NE(text.find("run the removal again"), std::string::npos) << text;
  EXPECT_NE(text.find("Task Scheduler"), std::string::npos) << text;
  EXPECT_NE(UnquotableUserNameText("a\"b").find("\"a\"b\" cannot be handed to schtasks.exe"), std::string::npos);
}

}  // namespace
