/*
 * Checks the texts made for a user's logon task: its XML definition, the parameter strings for
 * schtasks.exe and the messages for failures. Each test calls a text builder with literal values
 * and compares whole strings or exact fragments, so a changed space, quote or line end fails it.
 * Nothing here runs schtasks.exe or asks the scheduler.
 */
#include <gtest/gtest.h>

#include "TestData.h"
#include "task/TaskDefinition.h"

namespace {

// Month, hour, minute and second have one digit, so a missing leading zero shows.
const TaskDate kDate{2024, 1, 31, 8, 5, 9};

TEST(TaskDefinitionTest, DefinitionFileIsTheFixedTextWithTheValuesSplicedIn) {
  const std::string expected = ReadTestData("task-definition.xml");
  // ReadTestData gives an empty text for a file it cannot open; stopping here tells that apart
  // from a wrong definition.
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(BuildTaskXml(kDate, "Tove", "NORDPC\\Tove", "C:\\Program Files\\Quorvane\\quorshift.exe",
                         "S-1-5-21-1004336348-1177238915-682003330-1001"),
            expected);
}

TEST(TaskDefinitionTest, DatesHaveTwoDigitsInEveryField) {
  EXPECT_EQ(FormatTaskDate(kDate), "2024-01-31T08:05:09");
  EXPECT_EQ(FormatTaskDate({1999, 12, 1, 0, 0, 0}), "1999-12-01T00:00:00");
  EXPECT_EQ(FormatTaskDate({2031, 6, 15, 23, 59, 59}), "2031-06-15T23:59:59");
}

TEST(TaskDefinitionTest, SplicedValuesAreEscaped) {
  // Quotes stay as they are: in element text only &, < and > are replaced.
  EXPECT_EQ(EscapeXmlText("a&b<c>d\"e'f"), "a&amp;b&lt;c&gt;d\"e'f");
  const std::string xml = BuildTaskXml(kDate, "R&D<1>", "LAB\\R&D<1>", "C:\\A&B\\<x>\\quorshift.exe", "S-1-5-21-1");
  EXPECT_NE(xml.find("<URI>\\R&amp;D&lt;1&gt;\\Quorvane</URI>\r\n"), std::string::npos);
  EXPECT_NE(xml.find("<Author>LAB\\R&amp;D&lt;1&gt;</Author>\r\n"), std::string::npos);
  EXPECT_NE(xml.find("<Command>\"C:\\A&amp;B\\&lt;x&gt;\\quorshift.exe\"</Command>\r\n"), std::string::npos);
}

TEST(TaskDefinitionTest, ParameterStringsNameTheUserUnescaped) {
  // This text goes on a command line, not into XML, so & and < stay raw, and the quotes hold a
  // name or path with spaces together.
  EXPECT_EQ(CreateTaskParameters("R&D<1>", "C:\\Temp\\Quorvane.xml"),
            "/CREATE /TN \"R&D<1>\\Quorvane\" /XML \"C:\\Temp\\Quorvane.xml\" /F");
  EXPECT_EQ(DeleteTaskParameters("R&D<1>"), "/DELETE /TN \"R&D<1>\\Quorvane\" /F");
  EXPECT_EQ(DeleteTaskFolderParameters("R&D<1>"), "/DELETE /TN \"R&D<1>\" /F");
}

TEST(TaskDefinitionTest, ARegistrationThatCannotBeMadeIsToldWithItsReason) {
  EXPECT_EQ(TaskRegistrationFailureText("the user's account cannot be read"),
            "The logon task cannot be registered: the user's account cannot be read.");
  // A reason that already ends in a full stop gets no second one.
  EXPECT_EQ(TaskRegistrationFailureText("the file cannot be written: Access is denied."),
            "The logon task cannot be registered: the file cannot be written: Access is denied.");
}

TEST(TaskDefinitionTest, SchtasksFailuresAreToldWithTheParameters) {
  EXPECT_EQ(SchtasksExitText(1, "/DELETE /TN \"Tove\\Quorvane\" /F"),
            "schtasks.exe ended with exit code 1: /DELETE /TN \"Tove\\Quorvane\" /F");
  // 2147942405 is 0x80070005, above the signed 32-bit maximum: printed as signed it would read
  // -2147024891.
  EXPECT_EQ(SchtasksExitText(2147942405, "/DELETE /TN \"Tove\" /F"),
            "schtasks.exe ended with exit code 2147942405: /DELETE /TN \"Tove\" /F");
  EXPECT_EQ(SchtasksTimeOutText(60, "/DELETE /TN \"Tove\" /F"),
            "schtasks.exe did not end within 60 s: /DELETE /TN \"Tove\" /F");
}

}  // namespace
