#pragma once
// The programs' error for a failed Windows call, with the system's message.

#include <windows.h>

#include <string>

#include "Error.h"

// The one function that gives the system's text for an error code or HRESULT,
// without the trailing line break; "error N" where the system has none.
std::string SystemErrorMessage(DWORD code);

class WinError : public QuorvaneError {
 public:
  WinError(const std::string& what, DWORD code);
  DWORD code() const noexcept { return code_; }

 private:
  DWORD code_;
};
