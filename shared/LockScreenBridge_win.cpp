#include "AnsiText.h"
#include "MyTypes.h"
#include "PowerShellCommands.h"
#include "PowerShellRun.h"
#include "win/Files.h"

void SetLockScreenImage(const std::string& imagePath, const std::string& logFile, const std::string& installFolder,
                        const MessagePump& pump) {
  const std::string assembly = installFolder + "PoshWinRT.dll";
  if (!FileExists(assembly)) {
    WriteToLog(logFile, "Missing " + assembly + " file");
    return;
  }
  LineList lines;
  const auto exitCode =
      RunPowerShell(BuildSetCommandLine(installFolder, imagePath, DecodeAnsiChar), installFolder, pump, lines);
  if (exitCode != 0 && !lines.empty()) WriteToLog(logFile, kPowerShellErrorPrefix + JoinLines(lines));
}
