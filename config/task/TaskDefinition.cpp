/*
 * Builds the text that registers and removes the logon task: the XML definition, the schtasks.exe
 * parameters and the messages about failures. The functions only turn arguments into strings;
 * writing files, launching and logging are left to the callers. Values bound for the XML are
 * escaped first and then wrapped in elements, while parameters take them raw. The task path,
 * triggers and command must agree with what the look-up code later compares.
 */
#include "task/TaskDefinition.h"

#include <cstdio>

// Fields are padded with zeros, so 5 March 2024, 7:08:09 becomes 2024-03-05T07:08:09. The
// registration code reads this date back out of the XML for its record, which must later equal the
// scheduler's date exactly.
std::string FormatTaskDate(const TaskDate& date) {
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", date.year, date.month, date.day, date.hour,
                date.minute, date.second);
  return text;
}

// One pass over the source characters, so the ampersand of an entity just written is not escaped
// again. Quotes stay as they are, which suits text between tags but not attribute values.
std::string EscapeXmlText(std::string_view text) {
  std::string escaped;
  escaped.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '&': escaped += "&amp;"; break;
      case '<': escaped += "&lt;"; break;
      case '>': escaped += "&gt;"; break;
      default: escaped += c;
    }
  }
  return escaped;
}

namespace {

// Copies the pieces at once, so views of temporaries in the caller's list are fine.
std::string Join(std::initializer_list<std::string_view> pieces) {
  std::string text;
  for (const auto piece : pieces) text += piece;
  return text;
}

// Does no escaping itself: the caller passes text already escaped, or a constant that needs none.
std::string Element(std::string_view name, std::string_view escapedText) {
  return Join({"<", name, ">", escapedText, "</", name, ">"});
}

}  // namespace

std::string BuildTaskXml(const TaskDate& date, std::string_view userName, std::string_view account,
                         std::string_view command, std::string_view sid) {
  const std::string author = EscapeXmlText(account);
  // The same path that /TN names in the parameters, but escaped for XML.
  const std::string uri = Join({"\\", EscapeXmlText(userName), "\\", kTaskName});
  // IsTaskAsRegistered expects exactly these two enabled triggers, logon and unlock, and a single
  // action. Changing them here alone would make it report false, and the task would be registered
  // again with another elevation prompt. IgnoreNew keeps an unlock from starting a second instance
  // while one runs.
  const std::string lines[] = {
      R"(<?xml version="1.0" encoding="UTF-16"?>)",
      R"(<Task version="1.2" xmlns="http://schemas.microsoft.com/windows/2004/02/mit/task">)",
      "<RegistrationInfo>",
      Element("Date", EscapeXmlText(FormatTaskDate(date))),
      Element("Author", author),
      Element("URI", uri),
      "</RegistrationInfo>",
      "<Triggers>",
      "<LogonTrigger>",
      "<Enabled>true</Enabled>",
      Element("UserId", author),
      "<Delay>PT2S</Delay>",
      "</LogonTrigger>",
      "<SessionStateChangeTrigger>",
      "<Enabled>true</Enabled>",
      "<StateChange>SessionUnlock</StateChange>",
      Element("UserId", author),
      "<Delay>PT2S</Delay>",
      "</SessionStateChangeTrigger>",
      "</Triggers>",
      "<Principals>",
      R"(<Principal id="Author">)",
      Element("UserId", EscapeXmlText(sid)),
      "<LogonType>InteractiveToken</LogonType>",
      Element("RunLevel", kTaskRunLevel),
      "</Principal>",
      "</Principals>",
      "<Settings>",
      "<MultipleInstancesPolicy>IgnoreNew</MultipleInstancesPolicy>",
      "<DisallowStartIfOnBatteries>false</DisallowStartIfOnBatteries>",
      "<StopIfGoingOnBatteries>false</StopIfGoingOnBatteries>",
      "<AllowHardTerminate>true</AllowHardTerminate>",
      "<StartWhenAvailable>false</StartWhenAvailable>",
      "<RunOnlyIfNetworkAvailable>false</RunOnlyIfNetworkAvailable>",
      "<IdleSettings>",
      "<StopOnIdleEnd>true</StopOnIdleEnd>",
      "<RestartOnIdle>false</RestartOnIdle>",
      "</IdleSettings>",
      "<AllowStartOnDemand>true</AllowStartOnDemand>",
      "<Enabled>true</Enabled>",
      "<Hidden>false</Hidden>",
      "<RunOnlyIfIdle>false</RunOnlyIfIdle>",
      "<WakeToRun>false</WakeToRun>",
      "<ExecutionTimeLimit>PT72H</ExecutionTimeLimit>",
      "<Priority>7</Priority>",
      "</Settings>",
      R"(<Actions Context="Author">)",
      "<Exec>",
      Element("Command", Join({"\"", EscapeXmlText(command), "\""})),
      "</Exec>",
      "</Actions>",
      "</Task>",
  };
  // Catches a forgotten comma, which would silently join two neighbouring literals into one line.
  static_assert(sizeof lines / sizeof lines[0] == 52);
  std::string xml;
  for (const auto& line : lines) {
    xml += line;
    xml += "\r\n";
  }
  return xml;
}

// /F replaces an existing task without asking. The program runs with a hidden window, where nobody
// could answer a question.
std::string CreateTaskParameters(std::string_view userName, std::string_view xmlFile) {
  return Join({"/CREATE /TN \"", userName, "\\", kTaskName, "\" /XML \"", xmlFile, "\" /F"});
}

// /F skips the confirmation here too.
std::string DeleteTaskParameters(std::string_view userName) {
  return Join({"/DELETE /TN \"", userName, "\\", kTaskName, "\" /F"});
}

// Names the user's folder alone; RemoveLogonTask runs it after the step that deletes the task
// inside.
std::string DeleteTaskFolderParameters(std::string_view userName) {
  return Join({"/DELETE /TN \"", userName, "\" /F"});
}

std::string TaskRegistrationFailureText(std::string_view reason) {
  // A reason may end with the system's message, which has its own full stop.
  const bool stopped = !reason.empty() && reason.back() == '.';
  // "Access is denied." keeps its one full stop, while a reason without one gets it here.
  return Join({"The logon task cannot be registered: ", reason, stopped ? "" : "."});
}

std::string SchtasksExitText(unsigned long exitCode, std::string_view parameters) {
  return Join({"schtasks.exe ended with exit code ", std::to_string(exitCode), ": ", parameters});
}

// Seconds are the deadline that was given up on; schtasks.exe may still be running then.
std::string SchtasksTimeOutText(long long seconds, std::string_view parameters) {
  return Join({"schtasks.exe did not end within ", std::to_string(seconds), " s: ", parameters});
}
