// Only the configuration program launches programs elevated.
#include <windows.h>
#include <shellapi.h>

#include "MyTypes.h"
#include "win/Files.h"
#include "win/UniqueHandle.h"

bool RunElevated(const std::string& programFile, const std::string& parameters, const MessagePump& pump) {
  SHELLEXECUTEINFOA info{};
  info.cbSize = sizeof info;
  // NOCLOSEPROCESS has the shell hand back the process handle that the wait below needs; NOASYNC
  // keeps the launch from outliving the call on a background thread.
  info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_NOASYNC;
  info.lpVerb = "runas";
  info.lpFile = programFile.c_str();
  info.lpParameters = parameters.c_str();
  info.nShow = SW_HIDE;
  // A declined elevation prompt also ends here.
  if (!::ShellExecuteExA(&info)) return false;
  const UniqueKernelHandle process(info.hProcess);
  // The window keeps repainting while the program runs.
  while (process && ::WaitForSingleObject(process.get(), 50) == WAIT_TIMEOUT) {
    if (pump) pump();
  }
  // True means the program was launched, not that it succeeded: its exit code is not read.
  return true;
}

bool LaunchElevated(const std::string& programFile, const std::string& parameters) {
  return RunElevated(programFile, parameters, PumpWaitingMessages);
}

std::string SystemSchtasks() { return SystemDirectory() + "\\schtasks.exe"; }
