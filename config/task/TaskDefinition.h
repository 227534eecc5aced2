#pragma once
// The logon task's texts: the Task Scheduler definition file and the
// parameter strings of schtasks.exe (TaskDefinition.cpp), and the file
// written (TaskDefinition_win.cpp).

#include <string>
#include <string_view>

inline constexpr std::string_view kTaskName = "Quorvane";
// The task runs quorshift.exe with the user's own rights: any program the user
// runs may replace quorshift.exe in the user's install folder.
inline constexpr std::string_view kTaskRunLevel = "LeastPrivilege";

// A local date and time, as the definition file states when it was written.
struct TaskDate {
  int year = 0;
  int month = 0;
  int day = 0;
  int hour = 0;
  int minute = 0;
  int second = 0;
};

// YYYY-MM-DDThh:mm:ss, whatever the user's regional settings.
std::string FormatTaskDate(const TaskDate& date);

// Ampersand, less-than and greater-than as XML entity references.
std::string EscapeXmlText(std::string_view text);

// The 52 lines of the definition file, each ended by CR LF. The text stays in
// the ANSI code page although its first line declares UTF-16.
std::string BuildTaskXml(const TaskDate& date, std::string_view userName, std::string_view account,
                         std::string_view command, std::string_view sid);
// The definition file written, or why not: the text written where `error` is 0,
// else the system's error code.
struct WrittenTaskXml {
  std::string xml;
  unsigned long error = 0;
};
// Writes the definition file of the local time now, replacing any file of that name.
WrittenTaskXml WriteTaskXml(const std::string& fileName, const std::string& userName, const std::string& account,
                            const std::string& command, const std::string& sid);
// As WriteTaskXml, giving the text written; raises WinError when the file cannot be written.
std::string CreateTaskXml(const std::string& fileName, const std::string& userName, const std::string& account,
                          const std::string& command, const std::string& sid);

// The parameter strings of schtasks.exe; the user name stands unescaped.
std::string CreateTaskParameters(std::string_view userName, std::string_view xmlFile);
std::string DeleteTaskParameters(std::string_view userName);
std::string DeleteTaskFolderParameters(std::string_view userName);

// The line, logged and shown, for a registration that cannot be made, and why.
std::string TaskRegistrationFailureText(std::string_view reason);

// The log lines for a schtasks.exe that failed or did not end in time.
std::string SchtasksExitText(unsigned long exitCode, std::string_view parameters);
std::string SchtasksTimeOutText(long long seconds, std::string_view parameters);
