#include "lockscreen/PowerShellRun.h"

#include "lockscreen/PowerShellCommands.h"
#include "log/ActivityLog.h"
#include "win/Files.h"
#include "win/WinError.h"

PowerShellOutcome RunPowerShell(const std::string& commandLine, const std::string& workingFolder,
                                const MessagePump& pump) {
  PowerShellOutcome outcome;
  RunOptions options;
  options.applicationName = SystemDirectory() + std::string(kPowerShellBelowSystemFolder);
  options.startError = &outcome.startError;
  options.withoutWow64Redirection = true;
  outcome.exitCode = RunAndCapture(commandLine, workingFolder, pump, &outcome.lines, options);
  return outcome;
}

void LogPowerShellError(const std::string& logFile, const PowerShellOutcome& outcome) {
  WriteToLog(logFile, kPowerShellErrorPrefix + (outcome.startError != 0 ? SystemErrorMessage(outcome.startError)
                                                                        : JoinLines(outcome.lines)));
}
