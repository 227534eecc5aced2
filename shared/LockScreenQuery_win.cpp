// Only the configuration program asks for the current image.
#include "MyTypes.h"
#include "PowerShellCommands.h"
#include "PowerShellRun.h"

std::string GetLockScreenImage(const std::string& logFile, const std::string& workingFolder, const MessagePump& pump) {
  LineList lines;
  const auto exitCode = RunPowerShell(std::string(kQueryCommandLine), workingFolder, pump, lines);
  if (exitCode == 0 && lines.size() == 1) return lines.front();
  // One line is the path; anything more is PowerShell talking about a problem.
  if (lines.size() > 1 || (exitCode != 0 && !lines.empty())) {
    WriteToLog(logFile, kPowerShellErrorPrefix + JoinLines(lines));
  }
  return {};
}
