#pragma once
// Tells whether the calling thread's WOW64 file-system redirection is on, from
// what the system folder's name reaches: a file that lies only in the 32-bit
// system folder (syswow64) is seen under "System32" only while it is on.

#include <windows.h>

#include <string>

#include "TestSupport.h"
#include "process/Wow64Guard.h"
#include "win/Files.h"

class Wow64Probe {
 public:
  // Places the file; only a 32-bit process on 64-bit Windows has a 32-bit system folder.
  Wow64Probe() {
    // 64-bit Windows names its 32-bit system folder to 64-bit processes too.
    if (!IsWow64()) return;
    char wow64[MAX_PATH] = {};
    const UINT length = ::GetSystemWow64DirectoryA(wow64, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return;
    placed_ = std::string(wow64, length) + "\\" + kName;
    WriteFileBytes(placed_, "only in the 32-bit system folder");
    seenAs_ = SystemDirectory() + "\\" + kName;
  }
  ~Wow64Probe() {
    if (!placed_.empty()) ::DeleteFileA(placed_.c_str());
  }
  Wow64Probe(const Wow64Probe&) = delete;
  Wow64Probe& operator=(const Wow64Probe&) = delete;

  bool Placed() const { return !placed_.empty() && FileExists(placed_); }
  // True while this thread's "System32" is the 32-bit system folder.
  bool RedirectionOn() const { return FileExists(seenAs_); }

 private:
  static constexpr const char* kName = "quorvane-redirection-probe.txt";
  std::string placed_;
  std::string seenAs_;
};
