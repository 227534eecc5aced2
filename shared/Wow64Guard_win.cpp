/*
 * Detects a 32-bit process on 64-bit Windows and switches file-system redirection off for the life
 * of a Wow64RedirectionOff object. A function that kernel32 does not export counts as a plain
 * false.
 */
#include <windows.h>

#include "MyTypes.h"

namespace {

// The WOW64 functions are missing on older and 32-bit systems: look them up by name.
template <typename Function>
Function Kernel32Function(const char* name) {
  const HMODULE kernel32 = ::GetModuleHandleA("kernel32.dll");
  if (!kernel32) return nullptr;
  return reinterpret_cast<Function>(reinterpret_cast<void*>(::GetProcAddress(kernel32, name)));
}

}  // namespace

bool IsWow64() {
  using Fn = BOOL(WINAPI*)(HANDLE, PBOOL);
  const auto isWow64Process = Kernel32Function<Fn>("IsWow64Process");
  BOOL wow64 = FALSE;
  return isWow64Process && isWow64Process(::GetCurrentProcess(), &wow64) && wow64;
}

bool DisableWow64Redirection(void** cookie) {
  using Fn = BOOL(WINAPI*)(PVOID*);
  const auto disable = Kernel32Function<Fn>("Wow64DisableWow64FsRedirection");
  return disable && disable(cookie);
}

bool RevertWow64Redirection(void* cookie) {
  using Fn = BOOL(WINAPI*)(PVOID);
  const auto revert = Kernel32Function<Fn>("Wow64RevertWow64FsRedirection");
  return revert && revert(cookie);
}

Wow64RedirectionOff::Wow64RedirectionOff(bool wanted) {
  // The cookie is filled only when the call succeeds, so turnedOff_ guards its use in the
  // destructor. Redirection is a per-thread setting: destroy the object on the thread that made
  // it.
  turnedOff_ = wanted && IsWow64() && DisableWow64Redirection(&cookie_);
}

Wow64RedirectionOff::~Wow64RedirectionOff() {
  if (turnedOff_) RevertWow64Redirection(cookie_);
}
