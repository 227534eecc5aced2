#include <windows.h>

#include "process/Wow64Guard.h"

// Every Windows the programs run on has the WOW64 functions; a 32-bit
// Windows answers that the process is no WOW64 one, and refuses to turn the
// redirection off.
bool IsWow64() {
  BOOL wow64 = FALSE;
  return ::IsWow64Process(::GetCurrentProcess(), &wow64) && wow64;
}

bool DisableWow64Redirection(void** cookie) { return ::Wow64DisableWow64FsRedirection(cookie); }

bool RevertWow64Redirection(void* cookie) { return ::Wow64RevertWow64FsRedirection(cookie); }

Wow64RedirectionOff::Wow64RedirectionOff(bool wanted) {
  turnedOff_ = wanted && IsWow64() && DisableWow64Redirection(&cookie_);
}

Wow64RedirectionOff::~Wow64RedirectionOff() {
  if (turnedOff_) RevertWow64Redirection(cookie_);
}
