#include "lockscreen/LockScreenBridge.h"
#include "lockscreen/DirectLockScreen.h"
#include "lockscreen/LockScreenPolicy.h"
#include "lockscreen/LockScreenRoute.h"
#include "lockscreen/PowerShellCommands.h"
#include "lockscreen/PowerShellRun.h"
#include "log/ActivityLog.h"
#include "process/RunAndCapture.h"
#include "process/Wow64Guard.h"
#include "text/AnsiText.h"
#include "win/Files.h"
#include "win/WinError.h"

namespace {

bool SetThroughRuntime(const std::string& imagePath, const std::string& logFile, const std::string& assembly,
                       const MessagePump& pump, std::chrono::milliseconds runtimeDeadline) {
  const auto direct = SetImageThroughRuntime(imagePath, pump, runtimeDeadline);
  if (!direct.Succeeded()) {
    // Why PowerShell was not asked, then where the program's own call stopped.
    WriteToLog(logFile, "Missing " + assembly + " file");
    WriteToLog(logFile, DirectSetFailureMessage(direct, SystemErrorMessage(direct.code)));
  }
  return direct.Succeeded();
}

bool SetThroughPoshWinRT(const std::string& imagePath, const std::string& logFile, const std::string& installFolder,
                         const MessagePump& pump) {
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

// Every failure here is logged, after the two lines that say why PowerShell
// took this way: the missing library, and the program's own bitness.
bool SetThroughPowerShellAsTask(const std::string& imagePath, const std::string& logFile,
                                const std::string& installFolder, const std::string& assembly,
                                const MessagePump& pump) {
  const auto noteRoute = [&] {
    WriteToLog(logFile, "Missing " + assembly + " file");
    WriteToLog(logFile, std::string(kAsTaskRouteNote));
  };
  const auto commandLine = BuildAsTaskSetCommandLine(imagePath, CodePageCodec(0));
  if (!commandLine) {
    noteRoute();
    WriteToLog(logFile, "Image path cannot be passed to PowerShell: " + imagePath);
    return false;
  }
  const auto outcome = RunPowerShell(*commandLine, installFolder, pump);
  if (outcome.startError != 0 || !outcome.lines.empty()) {
    noteRoute();
    LogPowerShellError(logFile, outcome);
    return false;
  }
  if (outcome.exitCode != 0) {
    noteRoute();
    WriteToLog(logFile, "powershell.exe ended with exit code " + std::to_string(outcome.exitCode));
    return false;
  }
  return true;
}

}  // namespace

bool SetLockScreenImage(const std::string& imagePath, const std::string& logFile, const std::string& installFolder,
                        const MessagePump& pump, std::chrono::milliseconds runtimeDeadline) {
  // Windows ignores every program's set under such a policy: say so, rather
  // than report a success that changes nothing.
  if (const std::string holder = LockScreenPolicyHolder(); !holder.empty()) {
    WriteToLog(logFile, LockScreenPolicyMessage(holder));
    return false;
  }
  const std::string assembly = installFolder + "PoshWinRT.dll";
  switch (ChooseSetRoute(FileExists(assembly), IsWow64())) {
    case SetRoute::PoshWinRT:
      return SetThroughPoshWinRT(imagePath, logFile, installFolder, pump);
    case SetRoute::PowerShellAsTask:
      return SetThroughPowerShellAsTask(imagePath, logFile, installFolder, assembly, pump);
    case SetRoute::InProcess:
      break;
  }
  return SetThroughRuntime(imagePath, logFile, assembly, pump, runtimeDeadline);
}
