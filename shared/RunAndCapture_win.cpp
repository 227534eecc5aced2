#include <windows.h>

#include <vector>

#include "MyTypes.h"
#include "win/UniqueHandle.h"

namespace {

// Large enough that a chatty child seldom waits for the next 100 ms drain.
constexpr DWORD kPipeBufferSize = 64 * 1024;
constexpr DWORD kReadChunk = 64 * 1024;
constexpr DWORD kPollMilliseconds = 100;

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

}  // namespace

std::uint32_t RunAndCapture(const std::string& commandLine, const std::string& workingFolder, const MessagePump& pump,
                            LineList* lines) {
  if (lines) lines->clear();

  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  UniqueKernelHandle readEnd, writeEnd;
  if (!::CreatePipe(readEnd.put(), writeEnd.put(), &inherit, kPipeBufferSize)) return 1;
  // Only the write end is the child's business.
  ::SetHandleInformation(readEnd.get(), HANDLE_FLAG_INHERIT, 0);

  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES | STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_HIDE;
  startup.hStdOutput = writeEnd.get();
  startup.hStdError = writeEnd.get();
  startup.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);

  std::string mutableCommandLine = commandLine;  // CreateProcessA may write into it
  PROCESS_INFORMATION created{};
  if (!::CreateProcessA(nullptr, mutableCommandLine.data(), nullptr, nullptr, TRUE, NORMAL_PRIORITY_CLASS, nullptr,
                        workingFolder.empty() ? nullptr : workingFolder.c_str(), &startup, &created)) {
    return 1;
  }
  const UniqueKernelHandle process(created.hProcess);
  const UniqueKernelHandle thread(created.hThread);

  std::vector<char> buffer(kReadChunk);
  std::string output;
  DWORD wait;
  do {
    wait = ::WaitForSingleObject(process.get(), kPollMilliseconds);
    DrainPipe(readEnd.get(), buffer, output);
    if (pump) pump();
  } while (wait == WAIT_TIMEOUT);

  DWORD exitCode = 1;
  if (!::GetExitCodeProcess(process.get(), &exitCode)) exitCode = 1;
  DrainPipe(readEnd.get(), buffer, output);

  if (lines) *lines = OutputLines(std::move(output));
  return exitCode;
}
