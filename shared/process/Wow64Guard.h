#pragma once
// WOW64 file-system redirection, for a 32-bit program on 64-bit Windows.

bool IsWow64();
bool DisableWow64Redirection(void** cookie);
bool RevertWow64Redirection(void* cookie);

// Turns the calling thread's WOW64 redirection off while it lives, when asked
// and where there is one. Keep it around the one call that needs it: every DLL
// the thread loads meanwhile is looked for in the 64-bit system folder.
class Wow64RedirectionOff {
 public:
  explicit Wow64RedirectionOff(bool wanted = true);
  ~Wow64RedirectionOff();
  Wow64RedirectionOff(const Wow64RedirectionOff&) = delete;
  Wow64RedirectionOff& operator=(const Wow64RedirectionOff&) = delete;

 private:
  void* cookie_ = nullptr;
  bool turnedOff_ = false;
};
