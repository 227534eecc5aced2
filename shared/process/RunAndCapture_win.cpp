#include <windows.h>

#include <vector>

#include "process/Deadline.h"
#include "process/RunAndCapture.h"
#include "process/Wow64Guard.h"
#include "text/LineList.h"
#include "win/UniqueHandle.h"

namespace {

// Large enough that a chatty child seldom waits for the next 100 ms drain.
constexpr DWORD kPipeBufferSize = 64 * 1024;
constexpr DWORD kReadChunk = 64 * 1024;
constexpr DWORD kPollMilliseconds = 100;
// How long a stopped child may take to go.
constexpr DWORD kStopMilliseconds = 5000;

// Reads what waits in the pipe, and never more: the parent still holds the
// write end, so a read on an empty pipe would not return.
void DrainPipe(HANDLE readEnd, std::vector<char>& buffer, std::string& output) {
  for (;;) {
    DWORD waiting = 0;
    if (!::PeekNamedPipe(readEnd, nullptr, 0, nullptr, &waiting, nullptr) || waiting == 0) return;
    DWORD read = 0;
    if (!::ReadFile(readEnd, buffer.data(), waiting < kReadChunk ? waiting : kReadChunk, &read, nullptr) || read == 0) {
      return;
    }
    output.append(buffer.data(), read);
  }
}

LineList OutputLines(std::string output) {
  if (const auto nul = output.find('\0'); nul != std::string::npos) output.resize(nul);
  if (!output.empty()) ::OemToCharBuffA(output.data(), output.data(), static_cast<DWORD>(output.size()));
  return SplitLines(output);
}

std::string StoppedLine(std::uint32_t seconds) {
  return "The program was stopped after " + std::to_string(seconds) + (seconds == 1 ? " second." : " seconds.");
}

// A job that ends every process in it when its last handle closes: the child
// and whatever it starts go together.
UniqueKernelHandle KillOnCloseJob() {
  UniqueKernelHandle job(::CreateJobObjectA(nullptr, nullptr));
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
  limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
  if (job && !::SetInformationJobObject(job.get(), JobObjectExtendedLimitInformation, &limits, sizeof limits)) {
    job.reset();
  }
  return job;
}

}  // namespace

ChildRun RunAndCapture(const std::string& commandLine, const std::string& workingFolder, const MessagePump& pump,
                       const RunOptions& options) {
  ChildRun run;
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  UniqueKernelHandle readEnd, writeEnd;
  if (!::CreatePipe(readEnd.put(), writeEnd.put(), &inherit, kPipeBufferSize)) {
    run.startError = ::GetLastError();
    return run;
  }
  // Only the write end is the child's business.
  ::SetHandleInformation(readEnd.get(), HANDLE_FLAG_INHERIT, 0);

  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES | STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_HIDE;
  startup.hStdOutput = writeEnd.get();
  startup.hStdError = writeEnd.get();
  startup.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);

  // No console at all: where Windows Terminal is the default terminal, SW_HIDE
  // alone still opens a minimised terminal window. Suspended until it is in the job.
  const DWORD flags = NORMAL_PRIORITY_CLASS | CREATE_NO_WINDOW | CREATE_SUSPENDED;
  std::string mutableCommandLine = commandLine;  // CreateProcessA may write into it
  PROCESS_INFORMATION created{};
  bool started = false;
  {
    const Wow64RedirectionOff redirectionOff(options.withoutWow64Redirection);
    started = ::CreateProcessA(options.applicationName.empty() ? nullptr : options.applicationName.c_str(),
                               mutableCommandLine.data(), nullptr, nullptr, TRUE, flags, nullptr,
                               workingFolder.empty() ? nullptr : workingFolder.c_str(), &startup, &created);
    if (!started) run.startError = ::GetLastError();
  }
  if (!started) return run;
  const UniqueKernelHandle process(created.hProcess);
  const UniqueKernelHandle thread(created.hThread);
  const UniqueKernelHandle job = KillOnCloseJob();
  const bool inJob = job && ::AssignProcessToJobObject(job.get(), process.get());
  ::ResumeThread(thread.get());

  std::vector<char> buffer(kReadChunk);
  std::string output;
  const Deadline deadline{std::chrono::seconds(options.deadlineSeconds)};
  bool stopped = false;
  DWORD wait;
  do {
    wait = ::WaitForSingleObject(process.get(), kPollMilliseconds);
    DrainPipe(readEnd.get(), buffer, output);
    if (pump) pump();
    if (wait == WAIT_TIMEOUT && deadline.Passed()) {
      if (!inJob || !::TerminateJobObject(job.get(), 1)) ::TerminateProcess(process.get(), 1);
      ::WaitForSingleObject(process.get(), kStopMilliseconds);
      stopped = true;
    }
  } while (wait == WAIT_TIMEOUT && !stopped);

  DWORD exitCode = 1;
  if (stopped || !::GetExitCodeProcess(process.get(), &exitCode)) exitCode = 1;
  run.exitCode = exitCode;
  run.stopped = stopped;
  DrainPipe(readEnd.get(), buffer, output);
  run.lines = OutputLines(std::move(output));
  if (stopped) run.lines.push_back(StoppedLine(options.deadlineSeconds));
  return run;
}
