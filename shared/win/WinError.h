#pragma once
// The one exception type of the programs: a failed Windows call, with the system's message.

#include <windows.h>

#include <stdexcept>
#include <string>

// The system's text for an error code, without the trailing line break.
std::string SystemErrorMessage(DWORD code);

class WinError : public std::runtime_error {
 public:
  WinError(const std::string& what, DWORD code);
  DWORD code() const noexcept { return code_; }

 private:
  DWORD code_;
};
