#include "AnsiText.h"
#include "DirectLockScreen.h"
#include "LockScreenPolicy.h"
#include "MyTypes.h"
#include "PowerShellCommands.h"
#include "PowerShellRun.h"
#include "win/Files.h"
#include "win/WinError.h"

bool SetLockScreenImage(const std::string& imagePath, const std::string& logFile, const std::string& installFolder,
                        const MessagePump& pump, std::chrono::milliseconds runtimeDeadline) {
  // Windows ignores every program's set under such a policy: say so, rather
  // than report a success that changes nothing.
  if (const std::string holder = LockScreenPolicyHolder(); !holder.empty()) {
    WriteToLog(logFile, LockScreenPolicyMessage(holder));
    return false;
  }
  const std::string assembly = installFolder + "PoshWinRT.dll";
  if (!FileExists(assembly)) {
    // PowerShell cannot wait for the Runtime without the library: the program
    // calls the Runtime itself, and says why when that fails too.
    const auto direct = SetImageThroughRuntime(imagePath, pump, runtimeDeadline);
    if (!direct.Succeeded()) {
      WriteToLog(logFile, "Missing " + assembly + " file");
      WriteToLog(logFile, DirectSetFailureMessage(direct, SystemErrorMessage(direct.code)));
    }
    return direct.Succeeded();
  }
  const AnsiCodec codec = CodePageCodec(0);
  const auto commandLine = BuildSetCommandLine(installFolder, imagePath, codec);
  if (!commandLine) {
    // PowerShell would read another text than the one meant.
    const bool folderFits = QuoteForPowerShell(installFolder, codec).has_value();
    WriteToLog(logFile, "Image path cannot be passed to PowerShell: " + (folderFits ? imagePath : installFolder));
    return false;
  }
  // The script prints nothing when it succeeds, and its exit code tells only
  // of its last statement: any output is a failure.
  const auto outcome = RunPowerShell(*commandLine, installFolder, pump);
  if (outcome.startError != 0 || !outcome.lines.empty()) LogPowerShellError(logFile, outcome);
  return outcome.startError == 0 && outcome.lines.empty() && outcome.exitCode == 0;
}
