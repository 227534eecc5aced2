// Save && Exit without PoshWinRT.dll: the way each build sets the picture
// then, the Runtime in-process or the 64-bit PowerShell with AsTask.

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "CaseName.h"
#include "LockScreenLayout.h"
#include "QuorvaneFixture.h"
#include "ScopeExit.h"
#include "process/Wow64Guard.h"
#include "text/AnsiText.h"
#include "win/Files.h"

namespace {

// Without PoshWinRT.dll the window's thread, whose COM the folder picker has
// initialised, sets the image through the Windows Runtime (our component). The
// picture the user chose has a name beyond ASCII: it reaches the Runtime in
// UTF-16 as the ANSI code page means it. The 32-bit program on 64-bit Windows
// hands it to the 64-bit PowerShell instead, which reads the same UTF-16 name.
TEST_F(QuorvaneTest, SaveWithoutTheLibrarySetsTheImageThroughTheRuntime) {
  const std::string current = pictures_ + "current.jpg";
  WriteJpeg(current, 30, 30, 220);
  const std::string chosen = pictures_ + "Sch\xF6n \x80.jpg";
  WriteJpeg(chosen, 220, 30, 30);
  ASSERT_TRUE(::DeleteFileA((app_ + "PoshWinRT.dll").c_str()));
  const std::string runtimeRecord = scratch_ + "runtime.txt";
  UnregisterFakeRuntime();
  RegisterFakeRuntime();
  ConfigureFakeRuntime({.recordFile = runtimeRecord});
  // The double names the current image to the query alone: a set that
  // PowerShell makes prints nothing.
  SetEnv("QV_FAKE_ONLY_FOR", "::OriginalImageFile.LocalPath}");
  const ScopeExit answerAll([] { ClearEnv("QV_FAKE_ONLY_FOR"); });
  Start(current);
  WaitForStartup();
  PostClick(Item(kSelectFileButton));
  ChooseFile(chosen);
  ASSERT_TRUE(WaitUntil([&] { return TextOf(Item(kFileEdit)) == chosen; }));
  PostClick(Item(kSaveFileButton));
  WaitForExit();
  ResetFakeRuntime();
  UnregisterFakeRuntime();
  if (IsWow64()) {
    EXPECT_FALSE(PathExists(runtimeRecord)) << "the Runtime was called in the 32-bit program";
    const auto runs = PowerShellRuns();
    ASSERT_EQ(runs.size(), 2u) << "the query and the set";
    ExpectTheAsTaskRun(runs[1], chosen);
  } else {
    EXPECT_EQ(ReadRuntimeRecord(runtimeRecord),
              (std::vector<std::wstring>{L"GetFileFromPathAsync " + WideFromAnsi(chosen),
                                         L"SetImageFileAsync " + WideFromAnsi(chosen)}));
    EXPECT_EQ(PowerShellRuns().size(), 1u) << "the query only";
  }
  EXPECT_FALSE(PathExists(app_ + "Quorvane.log"));
  // The next unlock draws another picture than the one just set.
  EXPECT_EQ(StoredSettingText("LastImage"), LongPathName(chosen));
}

// What "Save && Exit" does with a picture in the file box when PoshWinRT.dll is
// missing; {P} stands for the pictures folder.
struct NoLibraryCase {
  const char* name;
  std::string picture;
  std::string output;  // what the PowerShell double prints, for the query too
  int exitCode;
  std::string logged;  // the failure after the missing library and the route; empty: none
};
void PrintTo(const NoLibraryCase& c, std::ostream* os) { *os << c.name; }

class QuorvaneWithoutTheLibraryTest : public QuorvaneTest, public testing::WithParamInterface<NoLibraryCase> {
 protected:
  void TearDown() override {
    QuorvaneTest::TearDown();
    ResetFakeRuntime();
    UnregisterFakeRuntime();
  }
};

// The shipped 64-bit program sets the picture through the Runtime (the test
// component) and starts no PowerShell for it; the shipped 32-bit one, on
// 64-bit Windows, starts the 64-bit PowerShell with the exact AsTask line and
// calls no Runtime, and logs what goes wrong there.
TEST_P(QuorvaneWithoutTheLibraryTest, SaveSetsThePictureTheWayOfItsBitness) {
  const auto& c = GetParam();
  ASSERT_EQ(::GetACP(), 1252u) << "the names below are written in Windows-1252";
  std::string picture = c.picture;
  picture.replace(picture.find("{P}"), 3, pictures_);
  MakeFolders(picture.substr(0, picture.rfind('\\') + 1));
  WriteJpeg(picture, 220, 30, 30);
  ASSERT_TRUE(::DeleteFileA((app_ + "PoshWinRT.dll").c_str()));
  const std::string runtimeRecord = scratch_ + "runtime.txt";
  UnregisterFakeRuntime();
  RegisterFakeRuntime();
  ConfigureFakeRuntime({.recordFile = runtimeRecord});
  ConfigureFake({.recordFile = Record(), .output = c.output, .exitCode = c.exitCode}, scratch_);
  StartProgram('"' + app_ + "Quorvane.exe\"", elsewhere_, child_);
  window_ = WaitForProcessWindow(::GetProcessId(child_.process.get()), kLockScreenFormClass);
  ASSERT_NE(window_, nullptr) << "no window";
  WaitForStartup();
  SetTextOf(Item(kFileEdit), picture);
  PostClick(Item(kSaveFileButton));
  WaitForExit();

  const auto runs = PowerShellRuns();
  const std::string log = app_ + "Quorvane.log";
  if (!IsWow64()) {
    EXPECT_EQ(ReadRuntimeRecord(runtimeRecord),
              (std::vector<std::wstring>{L"GetFileFromPathAsync " + WideFromAnsi(picture),
                                         L"SetImageFileAsync " + WideFromAnsi(picture)}));
    EXPECT_EQ(runs.size(), 1u) << "the query only";
    EXPECT_FALSE(PathExists(log)) << ReadFileBytes(log);
    EXPECT_EQ(StoredSettingText("LastImage"), LongPathName(picture));
    return;
  }
  EXPECT_FALSE(PathExists(runtimeRecord)) << "the Runtime was called in the 32-bit program";
  ASSERT_EQ(runs.size(), 2u) << "the query and the set";
  ExpectTheAsTaskRun(runs[1], picture);
  EXPECT_EQ(runs[1].workingFolder + "\\", app_);
  EXPECT_EQ(runs[1].program, SystemPowerShell());
  if (c.logged.empty()) {
    EXPECT_FALSE(PathExists(log)) << ReadFileBytes(log);
    EXPECT_EQ(StoredSettingText("LastImage"), LongPathName(picture));
  } else {
    EXPECT_EQ(LogMessages(log),
              (std::vector<std::string>{
                  "Missing " + app_ + "PoshWinRT.dll file",
                  "32-bit program on 64-bit Windows: set through the 64-bit PowerShell and AsTask", c.logged}));
    EXPECT_EQ(StoredSettingText("LastImage"), std::nullopt) << "a set that failed was recorded";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, QuorvaneWithoutTheLibraryTest,
    testing::Values(NoLibraryCase{"Plain", "{P}a.jpg", "", 0, ""},
                    NoLibraryCase{"Apostrophes", "{P}Bob's\\Rock'n'Roll.jpg", "", 0, ""},
                    NoLibraryCase{"NonAscii", "{P}F\xfcr \xc5sa\\caf\xe9 \x80\x92;calc;\x92.jpg", "", 0, ""},
                    NoLibraryCase{"BracketsInFolder", "{P}[old] pics\\[1] a.jpg", "", 0, ""},
                    NoLibraryCase{"OutputIsAFailure", "{P}a.jpg",
                                  "Unable to find type [System.WindowsRuntimeSystemExtensions].\r\n", 0,
                                  "Powershell error: Unable to find type [System.WindowsRuntimeSystemExtensions]."},
                    NoLibraryCase{"ExitCodeIsAFailure", "{P}a.jpg", "", 1, "powershell.exe ended with exit code 1"}),
    CaseName());

}  // namespace
