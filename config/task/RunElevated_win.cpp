// Only the configuration program launches programs elevated.
#include <windows.h>
#include <shellapi.h>

#include "process/Deadline.h"
#include "process/RunAndCapture.h"
#include "task/RunElevated.h"
#include "win/Files.h"
#include "win/UniqueHandle.h"

namespace {

// Waits for the process while the window keeps repainting; false at the deadline.
bool WaitForEnd(HANDLE process, const MessagePump& pump, std::chrono::seconds length) {
  const Deadline deadline(length);
  for (;;) {
    if (::WaitForSingleObject(process, 50) != WAIT_TIMEOUT) return true;
    if (deadline.Passed()) return false;
    if (pump) pump();
  }
}

}  // namespace

ElevatedRun RunElevated(const std::string& programFile, const std::string& parameters, const MessagePump& pump,
                        std::chrono::seconds deadline) {
  SHELLEXECUTEINFOA info{};
  info.cbSize = sizeof info;
  info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_NOASYNC;
  info.lpVerb = "runas";
  info.lpFile = programFile.c_str();
  info.lpParameters = parameters.c_str();
  info.nShow = SW_HIDE;
  if (!::ShellExecuteExA(&info)) {
    ElevatedRun failed(false);
    failed.launchError = ::GetLastError();
    return failed;
  }
  ElevatedRun run;
  run.launched = true;
  const UniqueKernelHandle process(info.hProcess);
  if (!process) return run;
  if (!WaitForEnd(process.get(), pump, deadline)) {
    // An unelevated program cannot end an elevated one: it is left to finish.
    run.gaveUpAfter = deadline;
    return run;
  }
  DWORD code = 0;
  if (::GetExitCodeProcess(process.get(), &code) && code != STILL_ACTIVE) run.exitCode = code;
  return run;
}

ElevatedRun LaunchElevated(const std::string& programFile, const std::string& parameters) {
  return RunElevated(programFile, parameters, PumpWaitingMessages);
}

std::string SystemSchtasks() { return SystemDirectory() + "\\schtasks.exe"; }
