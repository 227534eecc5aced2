// Stands in for schtasks.exe in the tests. Driven by environment variables:
//   QV_FAKE_SCHTASKS_RECORD    file to which it appends a record of each run
//   QV_FAKE_SCHTASKS_COPY      file that receives a copy of the /XML file it is given
//   QV_FAKE_SCHTASKS_EXIT      its exit code; when it is not set and Wine's own
//                              schtasks.exe lies beside it as wine-schtasks.exe,
//                              the run is handed on to that and ends with its code
//   QV_FAKE_SCHTASKS_SLEEP_MS  how long it waits before it ends
// A record is two lines: the command line, and whether the /XML file could be
// opened for writing meanwhile ("write allowed", "write refused", or "no file");
// a run that waited adds a line "woke" when the wait is over.
#include <windows.h>

#include <cstdlib>
#include <string>

#include "DoubleSupport.h"
#include "win/Files.h"
#include "win/UniqueHandle.h"

namespace {

std::string XmlArgument(const std::string& commandLine) {
  const std::string head = "/XML \"";
  const auto start = commandLine.find(head);
  if (start == std::string::npos) return {};
  const auto first = start + head.size();
  return commandLine.substr(first, commandLine.find('"', first) - first);
}

// What another program of the user could do to the file while it is read.
std::string TryToWrite(const std::string& path) {
  const UniqueFile writer(::CreateFileA(path.c_str(), GENERIC_WRITE,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                        0, nullptr));
  return writer ? "write allowed" : "write refused";
}

// The command line without the program's own name.
std::string Arguments(const std::string& commandLine) {
  std::size_t end = 0;
  if (!commandLine.empty() && commandLine.front() == '"') {
    end = commandLine.find('"', 1);
    end = end == std::string::npos ? commandLine.size() : end + 1;
  } else {
    end = std::min(commandLine.find(' '), commandLine.size());
  }
  return commandLine.substr(end);
}

// Wine's own schtasks.exe beside this one, under another name; empty when there is none.
std::string WineSchtasks() {
  const std::string own = ModuleFileName();
  const std::string candidate = own.substr(0, own.rfind('\\') + 1) + "wine-schtasks.exe";
  return FileExists(candidate) ? candidate : std::string();
}

int HandOn(const std::string& program, const std::string& arguments) {
  std::string commandLine = '"' + program + '"' + arguments;
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION started{};
  if (!::CreateProcessA(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &started)) {
    return 99;
  }
  const UniqueKernelHandle process(started.hProcess), thread(started.hThread);
  ::WaitForSingleObject(process.get(), INFINITE);
  DWORD code = 99;
  ::GetExitCodeProcess(process.get(), &code);
  return static_cast<int>(code);
}

}  // namespace

int main() {
  const std::string commandLine = ::GetCommandLineA();
  const std::string xml = XmlArgument(commandLine);
  std::string access = "no file";
  if (!xml.empty()) {
    if (const auto copy = Environment("QV_FAKE_SCHTASKS_COPY"); !copy.empty()) {
      const UniqueFile target(::CreateFileA(copy.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
      if (target) WriteAll(target.get(), ReadWholeFile(xml, FILE_SHARE_READ).value_or("<unreadable>"));
    }
    access = TryToWrite(xml);
  }
  const std::string record = Environment("QV_FAKE_SCHTASKS_RECORD");
  if (!record.empty()) AppendRecord(record, commandLine + "\r\n" + access + "\r\n");
  if (const int sleepMs = std::atoi(Environment("QV_FAKE_SCHTASKS_SLEEP_MS").c_str()); sleepMs > 0) {
    ::Sleep(static_cast<DWORD>(sleepMs));
    if (!record.empty()) AppendRecord(record, "woke\r\n");
  }
  const std::string exitCode = Environment("QV_FAKE_SCHTASKS_EXIT");
  const std::string wine = WineSchtasks();
  if (exitCode.empty() && !wine.empty()) return HandOn(wine, Arguments(commandLine));
  return std::atoi(exitCode.c_str());
}
