#include <gtest/gtest.h>

#include <objbase.h>

#include <chrono>
#include <optional>
#include <thread>

#include "CaseName.h"
#include "TestSupport.h"
#include "lockscreen/DirectLockScreen.h"
#include "lockscreen/LockScreenBridge.h"
#include "process/RunAndCapture.h"
#include "process/Wow64Guard.h"
#include "text/AnsiText.h"
#include "win/WinError.h"

namespace {

using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

constexpr milliseconds kShortDeadline{1500};
// How long past the deadline a cancelled call may end: less than a slow
// opening takes, so a deadline of its own for the set would show.
constexpr milliseconds kPastDeadline = kShortDeadline / 3;
constexpr int kSlowOpeningMs = static_cast<int>(kShortDeadline.count() * 2 / 3);

// Without PoshWinRT.dll in the install folder, with the test component
// registered for both classes: the image is set through Wine's own
// RoGetActivationFactory, in this process. A 32-bit program on 64-bit Windows
// leaves that call to PowerShell, so there the tests make the call themselves,
// as the program does on 32-bit Windows.
class DirectLockScreenTest : public testing::Test {
 protected:
  void SetUp() override {
    UnregisterFakeRuntime();
    RegisterFakeRuntime();
    ConfigureFake({.recordFile = powerShellRecord_}, scratch_);
    ConfigureFakeRuntime({.recordFile = record_});
  }
  void TearDown() override {
    ResetFake();
    ResetFakeRuntime();
    UnregisterFakeRuntime();
  }

  // Sets the image in this process and gives what was logged: the missing
  // library, then the failed step. Called directly, the set has no log, and
  // gives the failed step alone.
  std::vector<std::string> SetInProcess(const MessagePump& pump, milliseconds deadline) const {
    if (!IsWow64()) {
      SetLockScreenImage(image_, log_, scratch_, pump, deadline);
      return LogMessages(log_);
    }
    const auto outcome = SetImageThroughRuntime(image_, pump, deadline);
    if (outcome.Succeeded()) return {};
    return {DirectSetFailureMessage(outcome, SystemErrorMessage(outcome.code))};
  }
  // The same lines as the test expects them.
  std::vector<std::string> FailureLog(const std::string& failedStep) const {
    if (IsWow64()) return {failedStep};
    return {"Missing " + scratch_ + "PoshWinRT.dll file", failedStep};
  }

  std::vector<std::wstring> BothSteps() const {
    return {L"GetFileFromPathAsync " + WideFromAnsi(image_), L"SetImageFileAsync " + WideFromAnsi(image_)};
  }

  const std::string scratch_ = ScratchFolder("direct");
  const std::string image_ = scratch_ + "a.jpg";
  const std::string log_ = scratch_ + "direct.log";
  const std::string record_ = scratch_ + "runtime.txt";
  const std::string powerShellRecord_ = scratch_ + "powershell.txt";
};

TEST_F(DirectLockScreenTest, SetsTheImageWhileTheCallersPumpRuns) {
  ConfigureFakeRuntime({.recordFile = record_, .delayMs = 300});
  int pumped = 0;
  const MessagePump counting = [&] { ++pumped; };
  // The program's own deadline: the first Runtime call of a process, on a
  // busy machine, took more than the short one leaves after 600 ms of work.
  EXPECT_EQ(SetInProcess(counting, kRuntimeDeadline), std::vector<std::string>{});

  EXPECT_EQ(ReadRuntimeRecord(record_), BothSteps());
  EXPECT_GE(pumped, 2) << "both operations run 300 ms";
  EXPECT_FALSE(PathExists(log_));
  EXPECT_FALSE(PathExists(powerShellRecord_));
  EXPECT_EQ(FakeRuntimeLiveObjects(), 0) << "a reference was not released";
}

struct FailureCase {
  const char* name;
  RuntimeBehaviour behaviour;  // all but the record file
  std::string step;            // as the log names it
  DWORD code;
  int calls;               // how many of the two steps the component saw
  std::wstring cancelled;  // the step cancelled at the deadline, if any
};
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class DirectFailureTest : public DirectLockScreenTest, public testing::WithParamInterface<FailureCase> {};

// The log holds what it holds without the library, then the step that failed
// and why; the call ends by the deadline and leaves nothing referenced.
TEST_P(DirectFailureTest, LogsTheMissingLibraryAndTheFailedStep) {
  const auto& c = GetParam();
  RuntimeBehaviour behaviour = c.behaviour;
  behaviour.recordFile = record_;
  ConfigureFakeRuntime(behaviour);

  const auto start = Clock::now();
  const auto logged = SetInProcess(PumpWaitingMessages, kShortDeadline);
  const auto took = std::chrono::duration_cast<milliseconds>(Clock::now() - start);

  char code[16];
  std::snprintf(code, sizeof code, "%08lX", static_cast<unsigned long>(c.code));
  EXPECT_EQ(logged, FailureLog("Direct set failed at " + c.step + ": 0x" + code + " " + SystemErrorMessage(c.code)));
  auto expected = BothSteps();
  expected.resize(c.calls);
  if (!c.cancelled.empty()) expected.push_back(L"Cancel " + c.cancelled);
  EXPECT_EQ(ReadRuntimeRecord(record_), expected);
  if (!c.cancelled.empty()) {
    // Both operations share the one deadline.
    EXPECT_GE(took, kShortDeadline);
    EXPECT_LT(took, kShortDeadline + kPastDeadline);
  }
  EXPECT_LT(took, kShortDeadline + milliseconds(3000));
  EXPECT_FALSE(PathExists(powerShellRecord_));
  EXPECT_EQ(FakeRuntimeLiveObjects(), 0) << "a reference was not released";
}

const char* const kOpen = "GetFileFromPathAsync";
const char* const kSet = "SetImageFileAsync";

const char* const kStorageFile = "Windows.Storage.StorageFile";
const char* const kLockScreen = "Windows.System.UserProfile.LockScreen";
const std::string kActivateStorageFile = "RoGetActivationFactory(Windows.Storage.StorageFile)";
const std::string kActivateLockScreen = "RoGetActivationFactory(Windows.System.UserProfile.LockScreen)";

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Steps, DirectFailureTest,
    testing::Values(
        FailureCase{"StorageFileNotActivated", {.step = kStorageFile, .outcome = "refuse 0x80070005"},
                    kActivateStorageFile, 0x80070005, 0, {}},
        FailureCase{"OpeningRefused", {.step = kOpen, .outcome = "refuse 0x80070057"}, kOpen, 0x80070057, 1, {}},
        FailureCase{"OpeningEndsInError", {.step = kOpen, .outcome = "error 0x80070002", .delayMs = 200},
                    kOpen, 0x80070002, 1, {}},
        FailureCase{"OpeningNeverEnds", {.step = kOpen, .outcome = "never"}, kOpen, 0x800705B4, 1, L"GetFileFromPathAsync"},
        FailureCase{"LockScreenNotActivated", {.step = kLockScreen, .outcome = "refuse 0x80040154"},
                    kActivateLockScreen, 0x80040154, 1, {}},
        FailureCase{"SettingRefused", {.step = kSet, .outcome = "refuse 0x80070005"}, kSet, 0x80070005, 2, {}},
        FailureCase{"SettingEndsInError", {.step = kSet, .outcome = "error 0x80004005", .delayMs = 200},
                    kSet, 0x80004005, 2, {}},
        FailureCase{"SettingEndsCancelled", {.step = kSet, .outcome = "cancel"}, kSet, 0x800704C7, 2, {}},
        FailureCase{"SettingNeverEnds", {.step = kSet, .outcome = "never"}, kSet, 0x800705B4, 2, L"SetImageFileAsync"},
        FailureCase{"SettingNeverEndsAfterASlowOpening", {.step = kSet, .outcome = "never", .delayMs = kSlowOpeningMs},
                    kSet, 0x800705B4, 2, L"SetImageFileAsync"}),
    CaseName());
// clang-format on

struct ApartmentCase {
  const char* name;
  std::optional<DWORD> before;  // how the thread joined COM first, if it did
  bool stillInCom;              // whether it is in COM after the call
};
void PrintTo(const ApartmentCase& c, std::ostream* os) { *os << c.name; }

class DirectApartmentTest : public DirectLockScreenTest, public testing::WithParamInterface<ApartmentCase> {};

// The call works in any thread and leaves the thread's COM as it found it: a
// single-threaded apartment of the caller's stays, the multithreaded one
// serves as it is, and an apartment of its own is left again.
TEST_P(DirectApartmentTest, WorksInAnyApartmentAndLeavesItAsFound) {
  const auto& c = GetParam();
  std::thread([&] {
    if (c.before) {
      ASSERT_EQ(::CoInitializeEx(nullptr, *c.before), S_OK);
    }
    EXPECT_EQ(SetInProcess(PumpWaitingMessages, kShortDeadline), std::vector<std::string>{});
    // Joining in the same model tells whether the thread is still in COM.
    const DWORD probe = c.before.value_or(COINIT_APARTMENTTHREADED);
    EXPECT_EQ(::CoInitializeEx(nullptr, probe), c.stillInCom ? S_FALSE : S_OK);
    ::CoUninitialize();
    if (c.stillInCom) ::CoUninitialize();
  }).join();
  EXPECT_EQ(ReadRuntimeRecord(record_), BothSteps());
  EXPECT_FALSE(PathExists(log_));
}

INSTANTIATE_TEST_SUITE_P(Threads, DirectApartmentTest,
                         testing::Values(ApartmentCase{"NotInCom", std::nullopt, false},
                                         ApartmentCase{"SingleThreaded", COINIT_APARTMENTTHREADED, true},
                                         ApartmentCase{"Multithreaded", COINIT_MULTITHREADED, true}),
                         CaseName());

}  // namespace
