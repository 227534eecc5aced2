#include "PowerShellRun.h"

namespace {

class Wow64RedirectionOff {
 public:
  Wow64RedirectionOff() { turnedOff_ = IsWow64() && DisableWow64Redirection(&cookie_); }
  ~Wow64RedirectionOff() {
    if (turnedOff_) RevertWow64Redirection(cookie_);
  }
  Wow64RedirectionOff(const Wow64RedirectionOff&) = delete;
  Wow64RedirectionOff& operator=(const Wow64RedirectionOff&) = delete;

 private:
  void* cookie_ = nullptr;
  bool turnedOff_ = false;
};

}  // namespace

std::uint32_t RunPowerShell(const std::string& commandLine, const std::string& workingFolder, const MessagePump& pump,
                            LineList& lines) {
  const Wow64RedirectionOff redirectionOff;
  return RunAndCapture(commandLine, workingFolder, pump, &lines);
}
