/*
 * Runs PowerShell to its end while file-system redirection is off, and gathers start error, output
 * lines and exit code in one outcome for the caller to judge or log.
 */
#include "PowerShellRun.h"

#include "PowerShellCommands.h"
#include "win/Files.h"
#include "win/WinError.h"

namespace {

class Wow64RedirectionOff {
 public:
  // Redirection is turned off only under WOW64, and the flag remembers whether that worked, so the
  // destructor reverts nothing that was not changed.
  Wow64RedirectionOff() { turnedOff_ = IsWow64() && DisableWow64Redirection(&cookie_); }
  ~Wow64RedirectionOff() {
    if (turnedOff_) RevertWow64Redirection(cookie_);
  }
  // A copy would revert the same cookie a second time.
  Wow64RedirectionOff(const Wow64RedirectionOff&) = delete;
  Wow64RedirectionOff& operator=(const Wow64RedirectionOff&) = delete;

 private:
  void* cookie_ = nullptr;
  bool turnedOff_ = false;
};

}  // namespace

PowerShellOutcome RunPowerShell(const std::string& commandLine, const std::string& workingFolder,
                                const MessagePump& pump) {
  // Must stay a named local: it keeps redirection off until RunAndCapture has returned.
  const Wow64RedirectionOff redirectionOff;
  PowerShellOutcome outcome;
  RunOptions options;
  options.applicationName = SystemDirectory() + std::string(kPowerShellBelowSystemFolder);
  options.startError = &outcome.startError;
  outcome.exitCode = RunAndCapture(commandLine, workingFolder, pump, &outcome.lines, options);
  return outcome;
}

void LogPowerShellError(const std::string& logFile, const PowerShellOutcome& outcome) {
  WriteToLog(logFile, kPowerShellErrorPrefix + (outcome.startError != 0 ? SystemErrorMessage(outcome.startError)
                                                                         : JoinLines(outcome.lines)));
}
