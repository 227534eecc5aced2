#pragma once
// quorshift end to end: the real quorshift.exe in an install folder of its
// own, with the PowerShell double, the test Runtime and Wine's registry. The
// fixture and the helpers that the Quorshift*Test.cpp files share.

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "TestSupport.h"

// The policy key whose values hold the lock screen, and as the log names it.
inline constexpr const char* kPolicyKey = "SOFTWARE\\Policies\\Microsoft\\Windows\\Personalization";
inline const std::string kPolicyText = "HKLM\\SOFTWARE\\Policies\\Microsoft\\Windows\\Personalization\\";

// An install folder holding a copy of quorshift.exe and PoshWinRT.dll, and a
// picture tree. The PowerShell double stands at the system's PowerShell path;
// copies of it beside the program and in the current folder must not be run.
class QuorshiftTest : public testing::Test {
 protected:
  explicit QuorshiftTest(const std::string& appFolder = "app", const char* scratchName = "quorshift")
      : scratch_(ScratchFolder(scratchName)), app_(scratch_ + appFolder + "\\") {}

  void SetUp() override;
  void TearDown() override;

  static void StoreSettings(bool random, const std::string& imageDir, const std::string& path = {});

  // A run that has not ended after 30 seconds is stopped and fails.
  int RunQuorshift() const { return RunProgram("\"" + app_ + "quorshift.exe\"", scratch_, 30000); }

  // The images handed to PowerShell, one per run that got that far, as
  // PowerShell reads them from either set line.
  std::vector<std::string> ImagesSet() const;

  // The 32-bit program on 64-bit Windows without the assembly: the one
  // PowerShell run holds the exact AsTask line for the image, in the install
  // folder, at the system's 64-bit PowerShell.
  void ExpectTheAsTaskLine(const std::string& image) const;

  // What the program logged, for a failure that counts sets: a run that set
  // nothing says why there.
  std::string LogForFailure() const { return PathExists(log_) ? "quorshift.log:\n" + ReadFileBytes(log_) : "no log"; }

  const std::string scratch_;
  const std::string app_;
  const std::string pics_ = scratch_ + "pics\\";
  const std::string record_ = scratch_ + "runs.txt";
  const std::string log_ = app_ + "quorshift.log";
  const std::string runtimeRecord_ = scratch_ + "runtime.txt";
};
