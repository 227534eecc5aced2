// Stands in for schtasks.exe in the tests. Driven by environment variables:
//   QV_FAKE_SCHTASKS_RECORD  file to which it appends a record of each run
//   QV_FAKE_SCHTASKS_COPY    file that receives a copy of the /XML file it is given
//   QV_FAKE_SCHTASKS_EXIT    its exit code (default 0)
// A record is two lines: the command line, and whether the /XML file could be
// opened for writing meanwhile ("write allowed", "write refused", or "no file").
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
  if (const auto record = Environment("QV_FAKE_SCHTASKS_RECORD"); !record.empty()) {
    AppendRecord(record, commandLine + "\r\n" + access + "\r\n");
  }
  return std::atoi(Environment("QV_FAKE_SCHTASKS_EXIT").c_str());
}
