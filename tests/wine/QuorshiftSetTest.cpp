// How quorshift sets the drawn picture: PowerShell with the assembly, the
// Runtime without it, in each bitness, and what each failure logs.
#include "QuorshiftFixture.h"

#include <chrono>
#include "CaseName.h"
#include "PowerShellQuoting.h"
#include "ScopeExit.h"
#include "WindowDriver.h"
#include "lockscreen/PowerShellCommands.h"
#include "process/Wow64Guard.h"
#include "text/AnsiText.h"
#include "win/UniqueHandle.h"
#include "win/WinError.h"

namespace {

// quorshift has no console; a console child would get a window of its own
// (under Wine only where there is a display to show it on).
TEST_F(QuorshiftTest, PowerShellRunsWithoutAConsoleWindow) {
  ASSERT_TRUE(::GetEnvironmentVariableA("DISPLAY", nullptr, 0) > 0) << "needs a display: scripts/test.sh starts Xvfb";
  WriteFileBytes(pics_ + "a.jpg", "a");
  StoreSettings(true, pics_);
  ASSERT_EQ(RunQuorshift(), 0);
  const auto runs = ReadFakeRuns(record_);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_FALSE(runs[0].console);
}

// Plain Wine has neither of the Runtime's classes: the log says why PowerShell
// was not run and where the direct way stopped. A 32-bit program on 64-bit
// Windows does not call the Runtime: it hands the image to the 64-bit PowerShell.
TEST_F(QuorshiftTest, WithoutTheAssemblyAndTheRuntimeBothAreLogged) {
  ASSERT_FALSE(RuntimeClassRegistered(L"Windows.Storage.StorageFile"));
  WriteFileBytes(pics_ + "a.jpg", "a");
  StoreSettings(true, pics_);
  ::DeleteFileA((app_ + "PoshWinRT.dll").c_str());

  ASSERT_EQ(RunQuorshift(), 0);
  if (IsWow64()) {
    ExpectTheAsTaskLine(pics_ + "a.jpg");
    EXPECT_FALSE(PathExists(log_)) << ReadFileBytes(log_);
    return;
  }
  const std::string failure = "Direct set failed at RoGetActivationFactory(Windows.Storage.StorageFile): 0x80040154 ";
  EXPECT_EQ(LogMessages(log_), (std::vector<std::string>{"Missing " + app_ + "PoshWinRT.dll file",
                                                         failure + SystemErrorMessage(REGDB_E_CLASSNOTREG)}));
  EXPECT_FALSE(PathExists(record_));
}

// Without the assembly the program sets the image through the Runtime itself
// (the test component here), with the name as UTF-16, and starts no PowerShell;
// a 32-bit program on 64-bit Windows leaves the Runtime to the 64-bit
// PowerShell, which reads the same UTF-16 name.
TEST_F(QuorshiftTest, WithoutTheAssemblyTheRuntimeSetsTheDrawnImage) {
  ASSERT_EQ(::GetACP(), 1252u) << "the name below is written in Windows-1252";
  const std::string image = pics_ + "F\xfcr \xc5sa\\caf\xe9 \x80.jpg";
  const std::wstring wideImage = WideFromAnsi(pics_) + L"F\u00fcr \u00c5sa\\caf\u00e9 \u20ac.jpg";
  WriteFileBytes(image, "a");
  StoreSettings(true, pics_);
  ::DeleteFileA((app_ + "PoshWinRT.dll").c_str());
  RegisterFakeRuntime();
  ConfigureFakeRuntime({.recordFile = runtimeRecord_});

  ASSERT_EQ(RunQuorshift(), 0);
  if (IsWow64()) {
    ExpectTheAsTaskLine(image);
    const auto runs = ReadFakeRuns(record_);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(AsTaskImageOf(runs[0].wideCommandLine), wideImage);
    EXPECT_FALSE(PathExists(runtimeRecord_)) << "the Runtime was called in the 32-bit program";
  } else {
    EXPECT_EQ(ReadRuntimeRecord(runtimeRecord_),
              (std::vector<std::wstring>{L"GetFileFromPathAsync " + wideImage, L"SetImageFileAsync " + wideImage}));
    EXPECT_FALSE(PathExists(record_));
  }
  EXPECT_FALSE(PathExists(log_)) << LogForFailure();
}

// The program's own deadline, ten seconds for both operations together, ends
// a Runtime that never finishes, however much of it the opening took. A
// 32-bit program on 64-bit Windows never calls it, and is not held by it.
TEST_F(QuorshiftTest, ARuntimeThatNeverFinishesIsGivenUpAfterTenSeconds) {
  constexpr std::chrono::milliseconds kDeadline = std::chrono::seconds(10);
  WriteFileBytes(pics_ + "a.jpg", "a");
  StoreSettings(true, pics_);
  ::DeleteFileA((app_ + "PoshWinRT.dll").c_str());
  RegisterFakeRuntime();
  constexpr auto slowOpening = kDeadline * 6 / 10;
  ConfigureFakeRuntime({.recordFile = runtimeRecord_,
                        .step = "SetImageFileAsync",
                        .outcome = "never",
                        .delayMs = static_cast<int>(slowOpening.count())});

  const auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(RunQuorshift(), 0);
  const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  if (IsWow64()) {
    EXPECT_LT(took, kDeadline);
    ExpectTheAsTaskLine(pics_ + "a.jpg");
    EXPECT_FALSE(PathExists(runtimeRecord_)) << "the Runtime was called in the 32-bit program";
    EXPECT_FALSE(PathExists(log_)) << ReadFileBytes(log_);
    return;
  }
  EXPECT_GE(took, kDeadline);
  // The program's start and end come on top: far less than a deadline of the
  // set's own would add after the opening.
  EXPECT_LT(took, kDeadline + slowOpening / 2);
  EXPECT_EQ(LogMessages(log_), (std::vector<std::string>{"Missing " + app_ + "PoshWinRT.dll file",
                                                         "Direct set failed at SetImageFileAsync: 0x800705B4 " +
                                                             SystemErrorMessage(HRESULT_FROM_WIN32(ERROR_TIMEOUT))}));
  const auto calls = ReadRuntimeRecord(runtimeRecord_);
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls.back(), L"Cancel SetImageFileAsync");
}

// With the assembly there, PowerShell sets the image as it always did, even
// where the Runtime could be called directly.
TEST_F(QuorshiftTest, TheAssemblyKeepsThePowerShellWay) {
  WriteFileBytes(pics_ + "a.jpg", "a");
  StoreSettings(true, pics_);
  RegisterFakeRuntime();
  ConfigureFakeRuntime({.recordFile = runtimeRecord_});

  ASSERT_EQ(RunQuorshift(), 0);
  EXPECT_EQ(ImagesSet(), std::vector<std::string>{pics_ + "a.jpg"});
  EXPECT_FALSE(PathExists(runtimeRecord_));
  EXPECT_FALSE(PathExists(log_)) << LogForFailure();
}

TEST_F(QuorshiftTest, PowerShellErrorsGoToTheProgramsLog) {
  WriteFileBytes(pics_ + "a.jpg", "a");
  StoreSettings(true, pics_);
  ConfigureFake({.recordFile = record_, .output = "Add-Type : failed\r\n", .exitCode = 1}, scratch_);

  ASSERT_EQ(RunQuorshift(), 0);
  EXPECT_EQ(LogMessages(log_), std::vector<std::string>{"Powershell error: Add-Type : failed"});
}

// Without the assembly, with the test component registered for both Runtime
// classes: the shipped 64-bit program sets the drawn image through the Runtime
// and starts no PowerShell; the shipped 32-bit one, on 64-bit Windows, starts
// the 64-bit PowerShell with the AsTask line and calls no Runtime.
class WithoutTheAssemblyTest : public QuorshiftTest {
 protected:
  void SetUp() override {
    QuorshiftTest::SetUp();
    ::DeleteFileA((app_ + "PoshWinRT.dll").c_str());
    RegisterFakeRuntime();
    ConfigureFakeRuntime({.recordFile = runtimeRecord_});
  }
  void ExpectSetInProcess(const std::string& image) const {
    EXPECT_EQ(ReadRuntimeRecord(runtimeRecord_),
              (std::vector<std::wstring>{L"GetFileFromPathAsync " + WideFromAnsi(image),
                                         L"SetImageFileAsync " + WideFromAnsi(image)}));
    EXPECT_FALSE(PathExists(record_)) << "PowerShell was started";
    EXPECT_FALSE(PathExists(log_)) << ReadFileBytes(log_);
  }
  std::vector<std::string> RouteLines() const {
    return {"Missing " + app_ + "PoshWinRT.dll file",
            "32-bit program on 64-bit Windows: set through the 64-bit PowerShell and AsTask"};
  }
};

struct DrawnImageCase {
  const char* name;
  unsigned codePage;
  std::string folder;  // below the pictures folder: ImageDir as written
  std::string file;
};
void PrintTo(const DrawnImageCase& c, std::ostream* os) { *os << c.name; }

class DrawnImageRouteTest : public WithoutTheAssemblyTest, public testing::WithParamInterface<DrawnImageCase> {};

// The program reads the folder as the registry gives it back; a name that
// PowerShell could not be given (a lead byte before an apostrophe in code page
// 932) never gets there: the registry keeps its text in UTF-16, and gives back
// the character the lead byte stood for, without the apostrophe.
TEST_P(DrawnImageRouteTest, EachBitnessSetsTheDrawnImageItsWay) {
  const auto& c = GetParam();
  ASSERT_EQ(::GetACP(), c.codePage) << "run in the locale of the code page";
  const std::string written = pics_ + c.folder;
  StoreSettings(true, written);
  const std::string folder = StoredSettingText("ImageDir").value_or("");
  EXPECT_EQ(folder == written, QuoteForPowerShell(written, CodePageCodec(0)).has_value()) << folder;
  const std::string image = folder + c.file;
  WriteFileBytes(image, "x");

  ASSERT_EQ(RunQuorshift(), 0);
  if (IsWow64()) {
    ExpectTheAsTaskLine(image);
    EXPECT_FALSE(PathExists(runtimeRecord_)) << "the Runtime was called in the 32-bit program";
    EXPECT_FALSE(PathExists(log_)) << ReadFileBytes(log_);
  } else {
    ExpectSetInProcess(image);
  }
  EXPECT_EQ(StoredSettingText("LastImage"), image);
}

INSTANTIATE_TEST_SUITE_P(
    Names, DrawnImageRouteTest,
    testing::Values(DrawnImageCase{"Plain", 1252, "", "a.jpg"},
                    DrawnImageCase{"Apostrophes", 1252, "Bob's\\", "Rock'n'Roll.jpg"},
                    DrawnImageCase{"NonAscii", 1252, "F\xfcr \xc5sa\\", "caf\xe9 \x80\x92;calc;\x92.jpg"},
                    DrawnImageCase{"BracketsInFolder", 1252, "[old] pics\\", "[1] a.jpg"},
                    DrawnImageCase{"CodePage932Quotes", 932, "\x95\x5c\x81\x66;calc;\x81\x65\\", "in'.jpg"},
                    DrawnImageCase{"CodePage932CannotBeGiven", 932, "\x81';calc;'\\", "in.jpg"}),
    CaseName());

struct AsTaskAnswerCase {
  const char* name;
  std::string output;
  int exitCode;
  std::string logged;  // after the missing assembly and the route
};
void PrintTo(const AsTaskAnswerCase& c, std::ostream* os) { *os << c.name; }

class AsTaskAnswerTest : public WithoutTheAssemblyTest, public testing::WithParamInterface<AsTaskAnswerCase> {};

// What the 64-bit PowerShell prints, or an exit code but 0, is a failure,
// logged with the route it took; a 64-bit program is not concerned.
TEST_P(AsTaskAnswerTest, OutputOrAnExitCodeIsTheLoggedFailure) {
  const auto& c = GetParam();
  WriteFileBytes(pics_ + "a.jpg", "a");
  StoreSettings(true, pics_);
  ConfigureFake({.recordFile = record_, .output = c.output, .exitCode = c.exitCode}, scratch_);

  ASSERT_EQ(RunQuorshift(), 0);
  if (!IsWow64()) {
    ExpectSetInProcess(pics_ + "a.jpg");
    return;
  }
  ExpectTheAsTaskLine(pics_ + "a.jpg");
  auto expected = RouteLines();
  expected.push_back(c.logged);
  EXPECT_EQ(LogMessages(log_), expected);
  EXPECT_EQ(StoredSettingText("LastImage"), std::nullopt) << "a set that failed was recorded";
}

INSTANTIATE_TEST_SUITE_P(
    Answers, AsTaskAnswerTest,
    testing::Values(AsTaskAnswerCase{"OutputWithExitCode0", "Unable to find type [Windows.Storage.StorageFile].\r\n", 0,
                                     "Powershell error: Unable to find type [Windows.Storage.StorageFile]."},
                    AsTaskAnswerCase{"SilentExitCode1", "", 1, "powershell.exe ended with exit code 1"}),
    CaseName());

// A picture the walk lists that is gone when the run tests it, as on a share
// dropped or a disk pulled between the walk and the set. Here it is a Unix
// FIFO: Wine lists it in the folder, but gives no attributes for it. The run
// says what it drew and where, where it set nothing in silence.
TEST_F(QuorshiftTest, APictureGoneWhenItIsToBeSetIsLoggedWithItsFolder) {
  const std::string share = pics_ + "share\\";
  MakeFolders(share);
  const auto unix = [](std::string path) {
    EXPECT_EQ(path.rfind("Z:", 0), 0u) << path;
    path.erase(0, 2);
    for (char& c : path) {
      if (c == '\\') c = '/';
    }
    return std::wstring(path.begin(), path.end());
  };
  const auto startUnix = [](std::wstring commandLine) {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION created{};
    ASSERT_TRUE(::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                                 &created));
    const UniqueKernelHandle process(created.hProcess), thread(created.hThread);
  };
  const auto listed = [](const std::string& path) {
    WIN32_FIND_DATAA entry;
    const UniqueFind found(::FindFirstFileA(path.c_str(), &entry));
    return static_cast<bool>(found);
  };
  const std::string picture = share + "a.jpg";
  startUnix(L"Z:\\usr\\bin\\mkfifo \"" + unix(picture) + L"\"");
  ScopeExit removeShare([&] {
    startUnix(L"Z:\\bin\\rm -rf \"" + unix(share) + L"\"");
    EXPECT_TRUE(WaitUntil([&] { return !PathExists(share); }));
  });
  ASSERT_TRUE(WaitUntil([&] { return listed(picture); })) << "no FIFO";
  ASSERT_FALSE(PathExists(picture)) << "Wine gives the FIFO's attributes now: it no longer stands for a gone file";
  StoreSettings(true, share);

  ASSERT_EQ(RunQuorshift(), 0);
  EXPECT_TRUE(ImagesSet().empty());
  EXPECT_EQ(LogMessages(log_),
            std::vector<std::string>{"No picture to set: \"" + picture + "\", drawn from \"" + share + "\", is gone"})
      << LogForFailure();
}

}  // namespace
