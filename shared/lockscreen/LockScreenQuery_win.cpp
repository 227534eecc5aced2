// Only the configuration program asks for the current image.
#include "lockscreen/LockScreenBridge.h"
#include "lockscreen/PowerShellCommands.h"
#include "lockscreen/PowerShellRun.h"
#include "process/RunAndCapture.h"

std::string GetLockScreenImage(const std::string& logFile, const std::string& workingFolder, const MessagePump& pump) {
  const auto outcome = RunPowerShell(std::string(kQueryCommandLine), workingFolder, pump);
  const auto& lines = outcome.lines;
  if (outcome.exitCode == 0 && lines.size() == 1) return lines.front();
  // One line is the path; anything more is PowerShell talking about a problem.
  if (outcome.startError != 0 || lines.size() > 1 || (outcome.exitCode != 0 && !lines.empty())) {
    LogPowerShellError(logFile, outcome);
  }
  return {};
}
