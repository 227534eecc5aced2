#include "lockscreen/PowerShellRun.h"

#include "lockscreen/PowerShellCommands.h"
#include "log/ActivityLog.h"
#include "win/Files.h"
#include "win/WinError.h"

ChildRun RunPowerShell(const std::string& commandLine, const std::string& workingFolder, const MessagePump& pump) {
  RunOptions options;
  options.applicationName = SystemDirectory() + std::string(kPowerShellBelowSystemFolder);
  options.withoutWow64Redirection = true;
  return RunAndCapture(commandLine, workingFolder, pump, options);
}

void LogPowerShellError(const std::string& logFile, const ChildRun& outcome) {
  WriteToLog(logFile, kPowerShellErrorPrefix + (outcome.startError != 0 ? SystemErrorMessage(outcome.startError)
                                                                        : JoinLines(outcome.lines)));
}
