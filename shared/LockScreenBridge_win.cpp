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
  const AnsiCodec codec = CodePageCodec(0);
  const auto commandLine = BuildSetCommandLine(installFolder, imagePath, codec);
  if (!commandLine) {
    // PowerShell would read another text than the one meant.
    const bool folderFits = QuoteForPowerShell(installFolder, codec).has_value();
    WriteToLog(logFile, "Image path cannot be passed to PowerShell: " + (folderFits ? imagePath : installFolder));
    return;
  }
  // The script prints nothing when it succeeds, and its exit code tells only
  // of its last statement: any output is a failure.
  const auto outcome = RunPowerShell(*commandLine, installFolder, pump);
  if (outcome.startError != 0 || !outcome.lines.empty()) LogPowerShellError(logFile, outcome);
}
