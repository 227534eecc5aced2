#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <map>
#include <set>
#include <span>

#include "CaseName.h"
#include "ExifFixtures.h"
#include "FindFiles.h"
#include "ImageCandidates.h"
#include "LargestPictures.h"
#include "ListFiles.h"
#include "PictureFixtures.h"
#include "PowerShellQuoting.h"
#include "ScopeExit.h"
#include "TestSupport.h"
#include "WindowDriver.h"
#include "lockscreen/LockScreenMode.h"
#include "lockscreen/PowerShellCommands.h"
#include "picture/DecodedPicture.h"
#include "picture/JpegEncode.h"
#include "picture/PictureGeometry.h"
#include "picture/WholePicture.h"
#include "process/Wow64Guard.h"
#include "settings/ExcludedPictures.h"
#include "settings/LocalDataFolder.h"
#include "text/AnsiText.h"
#include "win/UniqueHandle.h"
#include "win/WinError.h"
// After windows.h, which it needs.
#include <psapi.h>

namespace {

// An install folder holding a copy of quorshift.exe and PoshWinRT.dll, and a
// picture tree. The PowerShell double stands at the system's PowerShell path;
// copies of it beside the program and in the current folder must not be run.
class QuorshiftTest : public testing::Test {
 protected:
  explicit QuorshiftTest(const std::string& appFolder = "app") : app_(scratch_ + appFolder + "\\") {}

  void SetUp() override {
    ASSERT_FALSE(QuorshiftExe().empty()) << "QUORVANE_QUORSHIFT names no program";
    ClearSettingsKey();
    UnregisterFakeRuntime();
    MakeFolders(app_);
    ASSERT_TRUE(::CopyFileA(QuorshiftExe().c_str(), (app_ + "quorshift.exe").c_str(), FALSE));
    const std::string fake = TestProgramFolder() + "powershell.exe";
    ASSERT_TRUE(::CopyFileA(fake.c_str(), (app_ + "powershell.exe").c_str(), FALSE));
    ASSERT_TRUE(::CopyFileA(fake.c_str(), (scratch_ + "powershell.exe").c_str(), FALSE));
    WriteFileBytes(app_ + "PoshWinRT.dll", "");
    ConfigureFake({.recordFile = record_}, scratch_);
  }
  void TearDown() override {
    ResetFake();
    ResetFakeRuntime();
    UnregisterFakeRuntime();
    ClearSettingsKey();
  }

  static void StoreSettings(bool random, const std::string& imageDir, const std::string& path = {}) {
    StoreSetting("Random", DwordValue(random ? 1 : 0));
    StoreSetting("ImageDir", TextValue(imageDir));
    if (!path.empty()) StoreSetting("Path", TextValue(path));
  }

  // A run that has not ended after 30 seconds is stopped and fails.
  int RunQuorshift() const { return RunProgram("\"" + app_ + "quorshift.exe\"", scratch_, 30000); }

  // The images handed to PowerShell, one per run that got that far, as
  // PowerShell reads them from either set line.
  std::vector<std::string> ImagesSet() const {
    std::vector<std::string> images;
    for (const auto& run : ReadFakeRuns(record_)) {
      const std::u16string line(run.wideCommandLine.begin(), run.wideCommandLine.end());
      auto image = ReadAsTaskSetCommandLine(line);
      if (!image) {
        const auto paths = ReadSetCommandLine(line);
        if (paths) image = paths->image;
      }
      EXPECT_TRUE(image.has_value()) << run.commandLine;
      if (image) images.push_back(ExactAnsi(std::wstring(image->begin(), image->end())).value_or("?"));
    }
    return images;
  }

  // The 32-bit program on 64-bit Windows without the assembly: the one
  // PowerShell run holds the exact AsTask line for the image, in the install
  // folder, at the system's 64-bit PowerShell.
  void ExpectTheAsTaskLine(const std::string& image) const {
    const auto runs = ReadFakeRuns(record_);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].commandLine, BuildAsTaskSetCommandLine(image, CodePageCodec(0)));
    EXPECT_EQ(AsTaskImageOf(runs[0].wideCommandLine), WideFromAnsi(image));
    EXPECT_EQ(runs[0].workingFolder + "\\", app_);
    EXPECT_EQ(runs[0].program, SystemPowerShell());
  }

  // What the program logged, for a failure that counts sets: a run that set
  // nothing says why there.
  std::string LogForFailure() const { return PathExists(log_) ? "quorshift.log:\n" + ReadFileBytes(log_) : "no log"; }

  const std::string scratch_ = ScratchFolder("quorshift");
  const std::string app_;
  const std::string pics_ = scratch_ + "pics\\";
  const std::string record_ = scratch_ + "runs.txt";
  const std::string log_ = app_ + "quorshift.log";
  const std::string runtimeRecord_ = scratch_ + "runtime.txt";
};

TEST_F(QuorshiftTest, DrawsEachImageOfTheTreeWithItsOwnFolderAndAssembly) {
  WriteFileBytes(pics_ + "a.jpg", "a");
  WriteFileBytes(pics_ + "sub\\b.png", "b");
  // The stored install folder is writable by any program; it must not be used.
  const std::string elsewhere = scratch_ + "elsewhere\\";
  WriteFileBytes(elsewhere + "PoshWinRT.dll", "");
  StoreSettings(true, pics_.substr(0, pics_.size() - 1), elsewhere);

  constexpr int kRuns = 32;
  for (int i = 0; i < kRuns; ++i) ASSERT_EQ(RunQuorshift(), 0);

  std::map<std::string, int> counts;
  for (const auto& image : ImagesSet()) ++counts[image];
  EXPECT_EQ(counts.size(), 2u);
  // The first run draws either; each later run the one not set last.
  EXPECT_GE(counts[pics_ + "a.jpg"], 4);
  EXPECT_GE(counts[pics_ + "sub\\b.png"], 4);

  const auto runs = ReadFakeRuns(record_);
  ASSERT_EQ(runs.size(), static_cast<std::size_t>(kRuns));
  EXPECT_EQ(runs[0].commandLine.find("powershell.exe -NoProfile -NonInteractive Add-Type -LiteralPath '" + app_ +
                                     "PoshWinRT.dll';"),
            0u);
  EXPECT_EQ(runs[0].workingFolder + "\\", app_);
  EXPECT_EQ(runs[0].program, SystemPowerShell());
  EXPECT_FALSE(PathExists(log_)) << LogForFailure();
}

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

struct TreeCase {
  const char* name;
  std::vector<std::string> files;  // relative to the picture folder; a "!" in front: hidden
  std::string expected;            // the one candidate, or empty for none
};
void PrintTo(const TreeCase& c, std::ostream* os) { *os << c.name; }

class CandidateTest : public QuorshiftTest, public testing::WithParamInterface<TreeCase> {};

TEST_P(CandidateTest, FindsExactlyTheOneCandidate) {
  const auto& c = GetParam();
  for (std::string file : c.files) {
    const bool hidden = file[0] == '!';
    if (hidden) file.erase(0, 1);
    WriteFileBytes(pics_ + file, "x", hidden ? FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM : FILE_ATTRIBUTE_NORMAL);
  }
  ::SetFileAttributesA((pics_ + "hidden").c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_DIRECTORY);
  StoreSettings(true, pics_);  // with its trailing backslash: no doubled delimiter

  for (int i = 0; i < 3; ++i) ASSERT_EQ(RunQuorshift(), 0);
  const auto images = ImagesSet();
  if (c.expected.empty()) {
    EXPECT_TRUE(images.empty());
    EXPECT_EQ(LogMessages(log_), std::vector<std::string>(3, "No picture to set: none found in \"" + pics_ + "\""));
  } else {
    EXPECT_EQ(images, std::vector<std::string>(3, pics_ + c.expected));
    EXPECT_FALSE(PathExists(log_)) << LogForFailure();
  }
}

const std::vector<std::string> kDecoys = {
    "readme", "notes.jp", "a.j", "a.gi", "a.b", "dot.", "photo.tif", "photo.jpgx", "sub\\deeper\\x.jpg.txt"};

std::vector<std::string> WithDecoys(std::vector<std::string> files) {
  files.insert(files.end(), kDecoys.begin(), kDecoys.end());
  return files;
}

INSTANTIATE_TEST_SUITE_P(Trees, CandidateTest,
                         testing::Values(TreeCase{"UpperCaseExtension", WithDecoys({"IMG_0001.JPG"}), "IMG_0001.JPG"},
                                         TreeCase{"FolderNamedLikeAnImage", WithDecoys({"holiday.jpg\\c.GiF"}),
                                                  "holiday.jpg\\c.GiF"},
                                         TreeCase{"HiddenSystemFile", WithDecoys({"!h.bmp"}), "h.bmp"},
                                         TreeCase{"DeepInAHiddenFolder", WithDecoys({"hidden\\1\\2\\3\\deep.jpeg"}),
                                                  "hidden\\1\\2\\3\\deep.jpeg"},
                                         TreeCase{"OnlyDecoys", kDecoys, ""}),
                         CaseName());

// A folder whose search pattern no longer fits MAX_PATH is passed over; the
// rest of the tree is still searched.
TEST_F(QuorshiftTest, FoldersBeyondMaxPathAreSkipped) {
  WriteFileBytes(pics_ + "near.png", "n");
  std::string deep = pics_ + "deep";
  ASSERT_TRUE(::CreateDirectoryW(LongWidePath(deep).c_str(), nullptr));
  while (deep.size() + 2 < MAX_PATH) {  // until the pattern, deep + "\\*", no longer fits
    deep += "\\" + std::string(40, 'd');
    ASSERT_TRUE(::CreateDirectoryW(LongWidePath(deep).c_str(), nullptr)) << deep.size();
  }
  {
    const UniqueFile file(
        ::CreateFileW(LongWidePath(deep + "\\far.jpg").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr));
    ASSERT_TRUE(file);
  }
  StoreSettings(true, pics_);

  for (int i = 0; i < 3; ++i) ASSERT_EQ(RunQuorshift(), 0);
  EXPECT_EQ(ImagesSet(), std::vector<std::string>(3, pics_ + "near.png"));
}

// With no usable folder the Windows default folder is searched.
TEST_F(QuorshiftTest, FallsBackToTheWindowsFolder) {
  const std::string screen = "C:\\Windows\\Web\\Screen\\";
  WriteFileBytes(screen + "img100.jpg", "x");
  WriteFileBytes(pics_ + "a.jpg", "a");

  for (const auto& [random, dir] : std::vector<std::pair<bool, std::string>>{
           {false, pics_}, {true, scratch_ + "missing"}, {true, pics_ + "a.jpg"}, {true, ""}}) {
    ::DeleteFileA(record_.c_str());
    StoreSettings(random, dir);
    ASSERT_EQ(RunQuorshift(), 0);
    EXPECT_EQ(ImagesSet(), std::vector<std::string>{screen + "img100.jpg"}) << dir;
  }
  DeleteTree("C:\\Windows\\Web\\Screen");
}

// A run that finds no picture says where it looked, in one line: the folder
// searched and, where it stood in for the chosen one, why.
TEST_F(QuorshiftTest, FindingNoPictureTellsWhereItLooked) {
  ASSERT_FALSE(PathExists("C:\\Windows\\Web\\Screen")) << "the default folder is not there in the test prefix";
  MakeFolders(pics_);
  const std::string missing = scratch_ + "offline share";
  const struct {
    const char* name;
    bool random;
    std::string imageDir;
    std::string line;
  } cases[] = {
      {"an empty folder", true, pics_, "No picture to set: none found in \"" + pics_ + "\""},
      {"a folder that cannot be reached", true, missing,
       "No picture to set: \"" + missing + "\" cannot be reached, and none found in \"C:\\Windows\\Web\\Screen\""},
      {"random pictures off", false, pics_, "No picture to set: none found in \"C:\\Windows\\Web\\Screen\""},
      {"no folder stored", true, "", "No picture to set: none found in \"C:\\Windows\\Web\\Screen\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ::DeleteFileA(log_.c_str());
    StoreSettings(c.random, c.imageDir);
    ASSERT_EQ(RunQuorshift(), 0);
    EXPECT_TRUE(ImagesSet().empty());
    EXPECT_EQ(LogMessages(log_), std::vector<std::string>{c.line});
  }
}

// Installed where its user cannot write the log beside it (a folder stands in
// here for Program Files), the program writes it in the local application
// data folder; where neither can be written, the line is dropped and the run
// ends as always.
TEST_F(QuorshiftTest, ALogThatCannotBeWrittenBesideTheProgramMovesToTheLocalDataFolder) {
  const auto folder = LocalDataFolder();
  ASSERT_TRUE(folder.has_value());
  const std::string fallback = *folder + "quorshift.log";
  const std::string line = "No picture to set: none found in \"" + pics_ + "\"";
  MakeFolders(pics_);
  StoreSettings(true, pics_);
  const struct {
    const char* name;
    bool besideBlocked;
    bool fallbackBlocked;
  } cases[] = {{"writable", false, false}, {"the log's name taken by a folder", true, false}, {"neither", true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const std::string& path : {log_, fallback}) {
      ::DeleteFileA(path.c_str());
      ::RemoveDirectoryA(path.c_str());
    }
    if (c.besideBlocked) MakeFolders(log_);
    if (c.fallbackBlocked) MakeFolders(fallback);
    ASSERT_EQ(RunQuorshift(), 0);
    const std::string& written = c.besideBlocked ? fallback : log_;
    if (c.fallbackBlocked) {
      EXPECT_TRUE(::GetFileAttributesA(fallback.c_str()) & FILE_ATTRIBUTE_DIRECTORY);
    } else {
      EXPECT_EQ(LogMessages(written), std::vector<std::string>{line});
    }
    if (!c.besideBlocked) {
      EXPECT_FALSE(PathExists(fallback));
    }
  }
  for (const std::string& path : {log_, fallback}) {
    ::DeleteFileA(path.c_str());
    ::RemoveDirectoryA(path.c_str());
  }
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

TEST_F(QuorshiftTest, ASecondCopyEndsAtOnceWhileTheFirstWaits) {
  WriteFileBytes(pics_ + "a.jpg", "a");
  StoreSettings(true, pics_);
  // The first copy's PowerShell goes on only once the second copy has ended.
  const std::string release = scratch_ + "release";
  ConfigureFake({.recordFile = record_, .waitFor = release}, scratch_);

  Child first;
  StartProgram("\"" + app_ + "quorshift.exe\"", scratch_, first);
  // The double records its start before it waits.
  ASSERT_TRUE(WaitUntil([&] { return PathExists(record_); }, TestDeadline(10000)))
      << "the first copy never started PowerShell";

  EXPECT_EQ(RunProgram("\"" + app_ + "quorshift.exe\"", scratch_, TestDeadline(30000)), 0)
      << "the second copy did not end while the first held the run";
  EXPECT_EQ(first.Wait(0), static_cast<DWORD>(WAIT_TIMEOUT));
  WriteFileBytes(release, "");
  ASSERT_EQ(first.Wait(TestDeadline(20000)), static_cast<DWORD>(WAIT_OBJECT_0));
  DWORD firstCode = 1;
  ::GetExitCodeProcess(first.process.get(), &firstCode);
  EXPECT_EQ(firstCode, 0u);
  EXPECT_EQ(ReadFakeRuns(record_).size(), 1u);
  EXPECT_FALSE(PathExists(log_)) << LogForFailure();
}

// Links to a parent folder would make the walk list the tree again and again,
// and two of them would make it endless: each folder is searched once. A link
// to a folder outside the tree is followed as any folder.
TEST_F(QuorshiftTest, FolderLinksLeadToEachFolderOnce) {
  WriteFileBytes(pics_ + "b\\real.jpg", "r");
  MakeFolders(pics_ + "a");
  MakeFolders(pics_ + "b\\c");
  MakeFolderLink(pics_ + "a\\up", pics_);
  MakeFolderLink(pics_ + "b\\c\\up", pics_ + "b");
  WriteFileBytes(scratch_ + "outside\\o.png", "o");
  MakeFolderLink(pics_ + "out", scratch_ + "outside");
  StoreSettings(true, pics_);

  constexpr int kRuns = 16;
  for (int i = 0; i < kRuns; ++i) ASSERT_EQ(RunQuorshift(), 0);
  const auto images = ImagesSet();
  EXPECT_EQ(images.size(), static_cast<std::size_t>(kRuns));
  // Each of the two is drawn with chance 1/2: missing one happens once in 30,000 times.
  EXPECT_EQ(std::set<std::string>(images.begin(), images.end()),
            (std::set<std::string>{pics_ + "b\\real.jpg", pics_ + "out\\o.png"}));
  EXPECT_FALSE(PathExists(log_)) << LogForFailure();
}

// Entries that no program could open by the path the search would give: names
// that the code page can only show with look-alikes, and full paths of
// MAX_PATH characters or more. Only good.jpg can ever be set.
TEST_F(QuorshiftTest, EntriesThatCannotBeOpenedAreNotDrawn) {
  ASSERT_EQ(::GetACP(), 1252u) << "the names below have no form in Windows-1252";
  WriteFileBytes(pics_ + "good.jpg", "g");
  const auto createWide = [](const std::wstring& path) {
    const UniqueFile file(::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr));
    ASSERT_TRUE(file);
  };
  const std::wstring pictures = LongWidePath(pics_);
  for (int i = 0; i < 8; ++i) {
    createWide(pictures + L"\x03b1lpha" + std::to_wstring(i) + L".jpg");  // alpha: "alpha" in the ANSI calls
    createWide(pictures + L"\x03c9mega" + std::to_wstring(i) + L".png");  // omega
  }
  ASSERT_TRUE(::CreateDirectoryW((pictures + L"\x03c6older").c_str(), nullptr));  // phi
  createWide(pictures + L"\x03c6older\\in.jpg");
  // A folder whose search pattern still fits, holding names that make full
  // paths of exactly MAX_PATH characters and more.
  std::string deep = pics_ + std::string(200 - pics_.size(), 'd') + "\\";
  ASSERT_TRUE(::CreateDirectoryW(LongWidePath(deep).c_str(), nullptr));
  for (std::size_t length = MAX_PATH; length < MAX_PATH + 8; ++length) {
    const std::string name = std::string(length - deep.size() - 4, 'n') + ".jpg";
    createWide(LongWidePath(deep) + std::wstring(name.begin(), name.end()));
  }
  StoreSettings(true, pics_);

  for (int i = 0; i < 4; ++i) ASSERT_EQ(RunQuorshift(), 0);
  EXPECT_EQ(ImagesSet(), std::vector<std::string>(4, pics_ + "good.jpg"));
}

constexpr const char* kPolicyKey = "SOFTWARE\\Policies\\Microsoft\\Windows\\Personalization";
constexpr const char* kCspKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\PersonalizationCSP";
constexpr const char* kCspKey32 = "SOFTWARE\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\PersonalizationCSP";

struct PolicyValue {
  const char* key;
  const char* name;
  StoredValue value;
};
struct PolicyCase {
  const char* name;
  std::vector<PolicyValue> values;
  std::string logged;  // the holder the log names; empty: no policy, PowerShell sets the image
  bool danglingLink = false;
  bool denied = false;  // the policy key refuses every access
};
void PrintTo(const PolicyCase& c, std::ostream* os) { *os << c.name; }

PolicyValue Native(const char* key, const char* name, const StoredValue& value) { return {key, name, value}; }

class PolicyTest : public QuorshiftTest, public testing::WithParamInterface<PolicyCase> {
 protected:
  void SetUp() override {
    QuorshiftTest::SetUp();
    ClearLockScreenPolicies();
  }
  void TearDown() override {
    ClearLockScreenPolicies();
    QuorshiftTest::TearDown();
  }
};

// A value that holds the lock screen stops the set before PowerShell starts,
// with one line naming it; every other value sets as before, silently.
TEST_P(PolicyTest, AHoldingValueIsLoggedAndNothingStarts) {
  const auto& c = GetParam();
  if (c.danglingLink) MakeDanglingPolicyLink(kPolicyKey);
  for (const auto& v : c.values) StorePolicyValue(v.key, v.name, v.value);
  if (c.denied) DenyPolicyKey(kPolicyKey);
  WriteFileBytes(pics_ + "a.jpg", "a");
  StoreSettings(true, pics_);

  ASSERT_EQ(RunQuorshift(), 0);
  if (c.logged.empty()) {
    EXPECT_EQ(ImagesSet(), std::vector<std::string>{pics_ + "a.jpg"});
    EXPECT_FALSE(PathExists(log_)) << LogForFailure();
    EXPECT_EQ(StoredSettingText("LastImage"), pics_ + "a.jpg");
  } else {
    EXPECT_FALSE(PathExists(record_)) << "PowerShell was started";
    EXPECT_EQ(LogMessages(log_), std::vector<std::string>{"The lock screen is set by policy: " + c.logged});
    EXPECT_EQ(StoredSettingText("LastImage"), std::nullopt) << "a set that failed was recorded";
  }
}

const std::string kPolicyText = "HKLM\\SOFTWARE\\Policies\\Microsoft\\Windows\\Personalization\\";
const std::string kCspText = "HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\PersonalizationCSP\\";

INSTANTIATE_TEST_SUITE_P(
    Policies, PolicyTest,
    testing::Values(
        PolicyCase{"NoneAtAll", {}, ""},
        PolicyCase{"NoChangingLockScreen1",
                   {Native(kPolicyKey, "NoChangingLockScreen", DwordValue(1))},
                   kPolicyText + "NoChangingLockScreen = 1"},
        PolicyCase{"NoChangingLockScreen0", {Native(kPolicyKey, "NoChangingLockScreen", DwordValue(0))}, ""},
        PolicyCase{"NoChangingLockScreenAsText", {Native(kPolicyKey, "NoChangingLockScreen", TextValue("1"))}, ""},
        PolicyCase{"LockScreenImage",
                   {Native(kPolicyKey, "LockScreenImage", TextValue("C:\\Corp\\lock.jpg"))},
                   kPolicyText + "LockScreenImage = C:\\Corp\\lock.jpg"},
        PolicyCase{"LockScreenImageEmpty", {Native(kPolicyKey, "LockScreenImage", TextValue(""))}, ""},
        PolicyCase{"LockScreenImageAsDword", {Native(kPolicyKey, "LockScreenImage", DwordValue(1))}, ""},
        PolicyCase{"LockScreenImageStatus1",
                   {Native(kCspKey, "LockScreenImageStatus", DwordValue(1)),
                    Native(kCspKey, "LockScreenImagePath", TextValue("C:\\Corp\\csp.jpg"))},
                   kCspText + "LockScreenImageStatus = 1, LockScreenImagePath = C:\\Corp\\csp.jpg"},
        PolicyCase{"LockScreenImageStatus0",
                   {Native(kCspKey, "LockScreenImageStatus", DwordValue(0)),
                    Native(kCspKey, "LockScreenImagePath", TextValue("C:\\Corp\\csp.jpg"))},
                   ""},
        PolicyCase{"LockScreenImageStatusAsText",
                   {Native(kCspKey, "LockScreenImageStatus", TextValue("1")),
                    Native(kCspKey, "LockScreenImagePath", TextValue("C:\\Corp\\csp.jpg"))},
                   ""},
        PolicyCase{"FirstHolderNamed",
                   {Native(kCspKey, "LockScreenImageStatus", DwordValue(1)),
                    Native(kPolicyKey, "LockScreenImage", TextValue("C:\\Corp\\lock.jpg")),
                    Native(kPolicyKey, "NoChangingLockScreen", DwordValue(1))},
                   kPolicyText + "NoChangingLockScreen = 1"},
        // Windows reads PersonalizationCSP in the 64-bit view; a 32-bit
        // program must not take Wow6432Node's copy for it. (Policies is one
        // key for both views.)
        PolicyCase{"DecoyIn32BitView",
                   {{kCspKey32, "LockScreenImageStatus", DwordValue(1)},
                    {kCspKey32, "LockScreenImagePath", TextValue("C:\\Corp\\csp.jpg")}},
                   ""},
        PolicyCase{"KeyIsALinkToNothing", {}, "", true},
        PolicyCase{"KeyRefusesAccess", {Native(kPolicyKey, "NoChangingLockScreen", DwordValue(1))}, "", false, true}),
    CaseName());

// Without the assembly the Runtime is not called either.
TEST_F(PolicyTest, APolicyStopsTheRuntimeWayToo) {
  StorePolicyValue(kPolicyKey, "NoChangingLockScreen", DwordValue(1));
  WriteFileBytes(pics_ + "a.jpg", "a");
  StoreSettings(true, pics_);
  ::DeleteFileA((app_ + "PoshWinRT.dll").c_str());
  RegisterFakeRuntime();
  ConfigureFakeRuntime({.recordFile = runtimeRecord_});

  ASSERT_EQ(RunQuorshift(), 0);
  EXPECT_FALSE(PathExists(runtimeRecord_)) << "the Runtime was called";
  EXPECT_FALSE(PathExists(record_)) << "PowerShell was started";
  EXPECT_EQ(LogMessages(log_),
            std::vector<std::string>{"The lock screen is set by policy: " + kPolicyText + "NoChangingLockScreen = 1"});
}

// Each run records the image it set and draws among the others: with three
// pictures never the same twice in a row, and each of them in turn.
TEST_F(QuorshiftTest, NeverTheSamePictureTwiceInARow) {
  for (const char* name : {"a.jpg", "b.png", "sub\\c.gif"}) WriteFileBytes(pics_ + name, "x");
  StoreSettings(true, pics_);

  constexpr int kRuns = 60;
  for (int i = 0; i < kRuns; ++i) ASSERT_EQ(RunQuorshift(), 0);
  const auto images = ImagesSet();
  ASSERT_EQ(images.size(), static_cast<std::size_t>(kRuns)) << LogForFailure();
  for (std::size_t i = 1; i < images.size(); ++i) EXPECT_NE(images[i], images[i - 1]) << "run " << i;
  // Two of the three alone would alternate 59 times in a row: once in 2^59.
  EXPECT_EQ(std::set<std::string>(images.begin(), images.end()),
            (std::set<std::string>{pics_ + "a.jpg", pics_ + "b.png", pics_ + "sub\\c.gif"}));
  EXPECT_EQ(StoredSettingText("LastImage"), images.back());
}

TEST_F(QuorshiftTest, OnePictureIsDrawnEveryTime) {
  WriteFileBytes(pics_ + "only.jpg", "x");
  StoreSettings(true, pics_);
  for (int i = 0; i < 4; ++i) ASSERT_EQ(RunQuorshift(), 0);
  EXPECT_EQ(ImagesSet(), std::vector<std::string>(4, pics_ + "only.jpg")) << LogForFailure();
}

struct RecordCase {
  const char* name;
  std::string (*recorded)(const std::string& image);  // the record of the image, in another form
};
void PrintTo(const RecordCase& c, std::ostream* os) { *os << c.name; }

class RecordFormTest : public QuorshiftTest, public testing::WithParamInterface<RecordCase> {};

// A record in another letter case or in the short form names the same picture,
// as it does for Windows: the other picture comes every time.
TEST_P(RecordFormTest, TheRecordedPictureComesNotAgain) {
  ASSERT_EQ(::GetACP(), 1252u) << "the names below are written in Windows-1252";
  const std::string recorded = pics_ + "\xe4rger long name.jpg";  // ärger
  const std::string other = pics_ + "other.jpg";
  WriteFileBytes(recorded, "r");
  WriteFileBytes(other, "o");
  StoreSettings(true, pics_);
  const std::string form = GetParam().recorded(recorded);
  ASSERT_NE(form, recorded);

  // With no record each is drawn with chance 1/2: ten times the other by chance happens once in 1024.
  constexpr int kRuns = 10;
  for (int i = 0; i < kRuns; ++i) {
    StoreSetting("LastImage", TextValue(form));
    ASSERT_EQ(RunQuorshift(), 0);
  }
  EXPECT_EQ(ImagesSet(), std::vector<std::string>(kRuns, other)) << LogForFailure();
}

std::string UpperCase(const std::string& path) {
  std::string upper = path;
  ::CharUpperBuffA(upper.data(), static_cast<DWORD>(upper.size()));
  return upper;
}

std::string ShortForm(const std::string& path) {
  char shortPath[MAX_PATH] = {};
  const DWORD length = ::GetShortPathNameA(path.c_str(), shortPath, MAX_PATH);
  return length > 0 && length < MAX_PATH ? std::string(shortPath, length) : path;
}

INSTANTIATE_TEST_SUITE_P(Forms, RecordFormTest,
                         testing::Values(RecordCase{"UpperCase", UpperCase}, RecordCase{"ShortName", ShortForm}),
                         CaseName());

// In code page 932 the second byte of 表 (0x95 0x5C) and ソ (0x83 0x5C) is a
// backslash: folders so named are searched as any other, and a program in
// such a folder finds its own folder and log.
class CodePage932Test : public QuorshiftTest {
 protected:
  CodePage932Test() : QuorshiftTest("\x83\x5c\x83\x74\x83\x67") {}  // ソフト
};

// The list in code page 932, as ANSI, as Notepad's UTF-8 and UTF-16, with a
// slash: a picture in a folder whose name ends in a trail byte that is a
// backslash is found on it, and never drawn.
TEST_F(CodePage932Test, TheListNamesPicturesInFoldersEndingInATrailBackslash) {
  ASSERT_EQ(::GetACP(), 932u) << "run with LC_ALL=ja_JP.UTF-8 and LOCPATH set";
  ASSERT_TRUE(ExcludedPicturesFile().has_value());
  RemoveExcludedPicturesList();
  const ScopeExit removeList([] { RemoveExcludedPicturesList(); });
  const std::string folder = pics_ + "\x88\xea\x97\x97\x95\x5c";  // 一覧表
  WriteFileBytes(folder + "\\a.jpg", "a");
  WriteFileBytes(folder + "\\b.jpg", "b");
  const std::string utf8 = pics_ + "\xE4\xB8\x80\xE8\xA6\xA7\xE8\xA1\xA8\\a.jpg";
  const std::u16string wide = Utf16Of(pics_) + u"\u4e00\u89a7\u8868\\a.jpg";
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"ANSI", folder + "\\a.jpg\r\n"},
      {"UTF-8", utf8 + "\r\n"},
      {"UTF-16", Utf16File(wide + u"\r\n", false)},
      {"a slash", folder + "/a.jpg"},
  };
  StoreSettings(true, pics_);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFileBytes(*ExcludedPicturesFile(), c.bytes);
    ::DeleteFileA(record_.c_str());
    for (int run = 0; run < 2; ++run) ASSERT_EQ(RunQuorshift(), 0);
    EXPECT_EQ(ImagesSet(), std::vector<std::string>(2, folder + "\\b.jpg")) << LogForFailure();
  }
}

TEST_F(CodePage932Test, FoldersEndingInATrailBackslashAreSearched) {
  ASSERT_EQ(::GetACP(), 932u) << "run with LC_ALL=ja_JP.UTF-8 and LOCPATH set";
  const std::string list = pics_ + "\x88\xea\x97\x97\x95\x5c";  // 一覧表
  WriteFileBytes(list + "\\in.jpg", "i");
  for (const std::string& dir : {pics_, list}) {
    ::DeleteFileA(record_.c_str());
    StoreSettings(true, dir);
    for (int i = 0; i < 2; ++i) ASSERT_EQ(RunQuorshift(), 0);
    EXPECT_EQ(ImagesSet(), std::vector<std::string>(2, list + "\\in.jpg")) << dir;
  }
  const auto runs = ReadFakeRuns(record_);
  ASSERT_FALSE(runs.empty());
  EXPECT_EQ(runs[0].workingFolder + "\\", app_);

  ::DeleteFileA((app_ + "PoshWinRT.dll").c_str());
  const std::wstring image = WideFromAnsi(pics_) + L"\u4e00\u89a7\u8868\\in.jpg";
  if (IsWow64()) {
    // The 64-bit PowerShell reads the name in UTF-16, and the Runtime is not called.
    ::DeleteFileA(record_.c_str());
    RegisterFakeRuntime();
    ConfigureFakeRuntime({.recordFile = runtimeRecord_});
    ASSERT_EQ(RunQuorshift(), 0);
    const auto asTaskRuns = ReadFakeRuns(record_);
    ASSERT_EQ(asTaskRuns.size(), 1u);
    EXPECT_EQ(AsTaskImageOf(asTaskRuns[0].wideCommandLine), image);
    EXPECT_FALSE(PathExists(runtimeRecord_));
    EXPECT_FALSE(PathExists(app_ + "quorshift.log"));
    return;
  }
  ASSERT_EQ(RunQuorshift(), 0);
  const auto logged = LogMessages(app_ + "quorshift.log");
  ASSERT_EQ(logged.size(), 2u);
  EXPECT_EQ(logged[0], "Missing " + app_ + "PoshWinRT.dll file");

  // Through the Runtime, the name arrives in UTF-16.
  ::DeleteFileA((app_ + "quorshift.log").c_str());
  RegisterFakeRuntime();
  ConfigureFakeRuntime({.recordFile = runtimeRecord_});
  ASSERT_EQ(RunQuorshift(), 0);
  EXPECT_EQ(ReadRuntimeRecord(runtimeRecord_),
            (std::vector<std::wstring>{L"GetFileFromPathAsync " + image, L"SetImageFileAsync " + image}));
  EXPECT_FALSE(PathExists(app_ + "quorshift.log"));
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

}  // namespace

namespace {

// "Show the whole picture": the applier sets a copy fitted to the primary
// screen, made in the local application data folder.
class WholePictureTest : public QuorshiftTest {
 protected:
  void SetUp() override {
    QuorshiftTest::SetUp();
    StoreSettings(true, pics_);
    StoreSetting("WholePicture", DwordValue(1));
    // Through the Runtime: this program's own call, or the 64-bit PowerShell's under WOW64.
    ::DeleteFileA((app_ + "PoshWinRT.dll").c_str());
    RegisterFakeRuntime();
    ConfigureFakeRuntime({.recordFile = runtimeRecord_});
    for (const char* name : kCopyNames) ::DeleteFileA((CopyFolder() + name).c_str());
  }

  static std::string CopyFolder() { return LocalDataFolder().value_or("<no local data folder>\\"); }

  // The images the Runtime was given, one per set.
  std::vector<std::string> ImagesSetThroughTheRuntime() const {
    return ::ImagesSetThroughTheRuntime(runtimeRecord_, record_);
  }

  static constexpr const char* kCopyNames[] = {"WholePicture1.jpg", "WholePicture2.jpg"};
};

// Orange left, teal right, twice as tall as wide.
constexpr std::array<int, 3> kOrange{230, 120, 30}, kTeal{30, 150, 170};
DecodedPicture Portrait() {
  DecodedPicture picture{200, 400, {}};
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      const auto& rgb = x < picture.width / 2 ? kOrange : kTeal;
      picture.bgra.insert(picture.bgra.end(), {static_cast<std::uint8_t>(rgb[2]), static_cast<std::uint8_t>(rgb[1]),
                                               static_cast<std::uint8_t>(rgb[0]), 255});
    }
  }
  return picture;
}

void ExpectNear(std::array<int, 4> seen, std::array<int, 3> expected, int tolerance, const std::string& where) {
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(seen[c], expected[c], tolerance) << where << ", channel " << c;
}

std::array<int, 3> Darkened(std::array<int, 3> rgb) {
  for (int& c : rgb) c = c * kBackgroundBrightness / 256;
  return rgb;
}

// On the test desktop and on one of another shape, two runs each: the copy
// has the screen's size, shows the picture whole over its darkened blur,
// alternates its two names, and LastImage names the user's picture.
TEST_F(WholePictureTest, TheRuntimeGetsAFittedCopyOfTheScreensSizeUnderAlternatingNames) {
  const std::string picture = pics_ + "portrait.jpg";
  const auto bytes = EncodeJpeg(Portrait(), 95, picture);
  WriteFileBytes(picture, std::string(bytes.begin(), bytes.end()));
  DEVMODEA mode{};
  mode.dmSize = sizeof mode;
  ASSERT_TRUE(::EnumDisplaySettingsA(nullptr, ENUM_CURRENT_SETTINGS, &mode));
  ASSERT_EQ(::RegSetKeyValueA(HKEY_CURRENT_USER, "Software\\Wine\\Explorer\\Desktops", "QuorvaneTall", REG_SZ,
                              "600x800", 8),
            ERROR_SUCCESS);
  const struct {
    const char* desktop;
    int width, height;
  } screens[] = {{nullptr, static_cast<int>(mode.dmPelsWidth), static_cast<int>(mode.dmPelsHeight)},
                 {"QuorvaneTall", 600, 800}};
  std::vector<std::string> expected;
  for (const auto& screen : screens) {
    for (int run = 0; run < 2; ++run) {
      const std::string where = std::to_string(screen.width) + " x " + std::to_string(screen.height) + ", run " +
                                std::to_string(run + 1);
      ASSERT_EQ(RunProgram("\"" + app_ + "quorshift.exe\"", scratch_, 30000, screen.desktop), 0) << where;
      const std::string copy = CopyFolder() + kCopyNames[expected.size() % 2];
      expected.push_back(copy);
      ASSERT_EQ(ImagesSetThroughTheRuntime(), expected) << where;
      EXPECT_EQ(StoredSettingText("LastImage"), picture) << where;
      const std::string copyBytes = ReadFileBytes(copy);
      const DecodedPicture shown = DecodeJpeg(
          std::span(reinterpret_cast<const std::uint8_t*>(copyBytes.data()), copyBytes.size()), {}, copy);
      ASSERT_EQ(shown.width, screen.width) << where;
      ASSERT_EQ(shown.height, screen.height) << where;
      // Fitted by height: the picture's halves a quarter of its width off the centre.
      const int fittedWidth = 200 * screen.height / 400;
      const int middle = screen.width / 2, row = screen.height / 2;
      ExpectNear(PixelAt(shown, middle - fittedWidth / 4, row), kOrange, 8, where + ", picture's left");
      ExpectNear(PixelAt(shown, middle + fittedWidth / 4, row), kTeal, 8, where + ", picture's right");
      ExpectNear(PixelAt(shown, 4, row), Darkened(kOrange), 8, where + ", screen's left side");
      ExpectNear(PixelAt(shown, screen.width - 5, row), Darkened(kTeal), 8, where + ", screen's right side");
    }
  }
  EXPECT_FALSE(PathExists(log_)) << ReadFileBytes(log_);
}

// A picture that cannot be decoded is set as it is, with one line that names
// it and the step.
TEST_F(WholePictureTest, APictureThatCannotBeDecodedIsSetAsItIs) {
  const std::string broken = pics_ + "broken.jpg";
  WriteFileBytes(broken, "not a picture");
  ASSERT_EQ(RunQuorshift(), 0);
  EXPECT_EQ(ImagesSetThroughTheRuntime(), std::vector<std::string>{broken});
  EXPECT_EQ(StoredSettingText("LastImage"), broken);
  const std::string log = ReadFileBytes(log_);
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
  EXPECT_NE(log.find("Could not show the whole picture " + broken + ", set as it is instead (decoding: "),
            std::string::npos)
      << log;
  for (const char* name : kCopyNames) EXPECT_FALSE(PathExists(CopyFolder() + name));
}

// A PNG made of `png` whose IHDR states another size, its CRC made right: its
// pixel data is then too short for it, and the decoder refuses it.
std::vector<std::uint8_t> PngStating(std::vector<std::uint8_t> png, std::uint32_t width, std::uint32_t height) {
  const auto put = [&](std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) png[at + i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
  };
  put(16, width);
  put(20, height);
  put(29, static_cast<std::uint32_t>(crc32(0, png.data() + 12, 17)));
  return png;
}

DecodedPicture Grey(int width, int height) {
  DecodedPicture picture{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 4, 128)};
  for (std::size_t i = 3; i < picture.bgra.size(); i += 4) picture.bgra[i] = 255;
  return picture;
}

// A picture upright and of the screen's shape by its header is set as it is
// without a decode: a PNG whose header states the screen's size is set so,
// with nothing logged, though its pixels are broken, whatever name it has
// among those taken. One of another shape or turned by its EXIF block is
// decoded as before.
TEST_F(WholePictureTest, APictureUprightAndOfTheScreensShapeByItsHeaderIsSetAsItIsWithoutADecode) {
  DEVMODEA mode{};
  mode.dmSize = sizeof mode;
  ASSERT_TRUE(::EnumDisplaySettingsA(nullptr, ENUM_CURRENT_SETTINGS, &mode));
  const int width = static_cast<int>(mode.dmPelsWidth), height = static_cast<int>(mode.dmPelsHeight);
  const auto png = MakePng({.width = 16, .height = 12}, [](int x, int y, int c) { return (x * 16 + y + c) & 0xFF; });
  const auto jpeg = EncodeJpeg(Grey(width / 4, height / 4), 90, "grey.jpg");
  ASSERT_TRUE(LayOutWholePicture(width / 4, height / 4, 1, width, height).asIs);
  const struct {
    const char* name;
    const char* file;
    std::vector<std::uint8_t> bytes;
    bool copied;  // else set as it is
    bool logged;  // "Could not show the whole picture …"
  } cases[] = {
      {"a PNG of the screen's size whose pixels are broken", "screen.png", PngStating(png, width, height), false,
       false},
      {"the same PNG square", "square.png", PngStating(png, width, width), false, true},
      {"the same PNG named a JPEG, judged by its content", "screen.jpg", PngStating(png, width, height), false,
       false},
      {"a JPEG of the screen's shape", "screen.jpg", jpeg, false, false},
      {"the same JPEG stored a quarter turned", "turned.jpg",
       WithApp1(jpeg, ExifBlock(true).Bytes({kMake, Orientation(6)})), true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DeleteTree(pics_.substr(0, pics_.size() - 1));
    MakeFolders(pics_);
    const std::string picture = pics_ + c.file;
    WriteFileBytes(picture, std::string(c.bytes.begin(), c.bytes.end()));
    ::DeleteFileA(log_.c_str());
    const std::size_t setsBefore = ImagesSetThroughTheRuntime().size();
    ASSERT_EQ(RunQuorshift(), 0);
    const auto images = ImagesSetThroughTheRuntime();
    ASSERT_EQ(images.size(), setsBefore + 1) << LogForFailure();
    if (c.copied) {
      EXPECT_EQ(images.back().rfind(CopyFolder(), 0), 0u) << images.back();
    } else {
      EXPECT_EQ(images.back(), picture);
    }
    const auto logged = LogMessages(log_);
    if (!c.logged) {
      EXPECT_TRUE(logged.empty()) << LogForFailure();
      continue;
    }
    ASSERT_EQ(logged.size(), 1u) << LogForFailure();
    EXPECT_EQ(logged[0].rfind("Could not show the whole picture " + picture + ", set as it is instead (decoding: ", 0),
              0u)
        << logged[0];
  }
}

// A picture is decoded by its content, as its header is read: a PNG named
// .jpg (a download or a rename) is copied as a PNG, with nothing logged; its
// transparent half shows light grey, not black.
TEST_F(WholePictureTest, APngNamedAsAJpegIsCopiedAsAPng) {
  const std::string picture = pics_ + "renamed.jpg";
  // Orange left, transparent right, twice as tall as wide.
  const auto png = MakePng({.width = 200, .height = 400}, [](int x, int, int c) {
    if (c == 3) return x < 100 ? 255 : 0;
    return kOrange[static_cast<std::size_t>(c)];
  });
  WriteFileBytes(picture, std::string(png.begin(), png.end()));
  ASSERT_EQ(RunQuorshift(), 0);
  const auto images = ImagesSetThroughTheRuntime();
  ASSERT_EQ(images.size(), 1u) << LogForFailure();
  ASSERT_EQ(images[0].rfind(CopyFolder(), 0), 0u) << images[0] << "; " << LogForFailure();
  EXPECT_TRUE(LogMessages(log_).empty()) << LogForFailure();
  const std::string copyBytes = ReadFileBytes(images[0]);
  const DecodedPicture shown =
      DecodeJpeg(std::span(reinterpret_cast<const std::uint8_t*>(copyBytes.data()), copyBytes.size()), {}, images[0]);
  const int fittedWidth = 200 * shown.height / 400, middle = shown.width / 2, row = shown.height / 2;
  ExpectNear(PixelAt(shown, middle - fittedWidth / 4, row), kOrange, 8, "the picture's left");
  const int grey = kTransparencyBackdrop;
  ExpectNear(PixelAt(shown, middle + fittedWidth / 4, row), {grey, grey, grey}, 8, "its transparent right");
}

// The lock screen keeps showing the copy last set when a set fails: the next
// copy takes the other name again, and never overwrites the one on screen.
// Another writer midway through a copy of either name (its temporary beside
// it, open and shared with no one) stops none of the runs.
TEST_F(WholePictureTest, ACopyNeverTakesTheNameOfTheOneOnScreen) {
  const std::string picture = pics_ + "portrait.jpg";
  const auto bytes = EncodeJpeg(Portrait(), 95, picture);
  WriteFileBytes(picture, std::string(bytes.begin(), bytes.end()));
  std::vector<std::string> temporaries;
  // Formatted, not added up: GCC 12 warns of an overlap that string additions cannot have.
  char ownSuffix[32];
  std::snprintf(ownSuffix, sizeof ownSuffix, ".%lu.new", static_cast<unsigned long>(::GetCurrentProcessId()));
  for (const char* name : kCopyNames) {
    for (const std::string& suffix : {std::string(".new"), std::string(ownSuffix)}) {
      temporaries.push_back(CopyFolder() + name + suffix);
    }
  }
  const ScopeExit removeTemporaries([&] {
    for (const auto& path : temporaries) ::DeleteFileA(path.c_str());
  });
  std::vector<UniqueFile> otherWriter;
  for (const auto& path : temporaries) {
    otherWriter.emplace_back(
        ::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(otherWriter.back()) << path;
  }
  const auto setsFail = [&](bool fail) {
    if (IsWow64()) {
      ConfigureFake({.recordFile = record_, .output = fail ? "refused\r\n" : "", .exitCode = fail ? 1 : 0}, scratch_);
    } else {
      ConfigureFakeRuntime({.recordFile = runtimeRecord_,
                            .step = fail ? "SetImageFileAsync" : "",
                            .outcome = fail ? "error 0x80004005" : ""});
    }
  };
  const std::string first = CopyFolder() + kCopyNames[0], second = CopyFolder() + kCopyNames[1];
  const struct {
    bool setFails;
    std::vector<std::string> setSoFar;
    const char* recorded;
  } runs[] = {{false, {first}, kCopyNames[0]},
              {true, {first, second}, kCopyNames[0]},
              {false, {first, second, second}, kCopyNames[1]},
              {false, {first, second, second, first}, kCopyNames[0]}};
  for (std::size_t i = 0; i < std::size(runs); ++i) {
    setsFail(runs[i].setFails);
    ASSERT_EQ(RunQuorshift(), 0) << "run " << i + 1;
    EXPECT_EQ(ImagesSetThroughTheRuntime(), runs[i].setSoFar) << "run " << i + 1 << "; " << LogForFailure();
    EXPECT_EQ(StoredSettingText("LastCopy"), CopyFolder() + runs[i].recorded) << "run " << i + 1;
    EXPECT_EQ(StoredSettingText("LastImage"), picture) << "run " << i + 1;
  }
  const auto logged = LogMessages(log_);
  EXPECT_TRUE(std::none_of(logged.begin(), logged.end(),
                           [](const std::string& line) { return line.find("cannot be written") != std::string::npos; }))
      << LogForFailure();
}

// Under a policy that holds the lock screen the set will not happen: no copy
// is made for it.
TEST_F(WholePictureTest, NoCopyIsMadeForASetThatAPolicyStops) {
  ClearLockScreenPolicies();
  const ScopeExit clear([] { ClearLockScreenPolicies(); });
  StorePolicyValue(kPolicyKey, "NoChangingLockScreen", DwordValue(1));
  const std::string picture = pics_ + "portrait.jpg";
  const auto bytes = EncodeJpeg(Portrait(), 95, picture);
  WriteFileBytes(picture, std::string(bytes.begin(), bytes.end()));
  ASSERT_EQ(RunQuorshift(), 0);
  EXPECT_TRUE(ImagesSetThroughTheRuntime().empty());
  for (const char* name : kCopyNames) EXPECT_FALSE(PathExists(CopyFolder() + name)) << name;
  EXPECT_EQ(LogMessages(log_).size(), 1u) << LogForFailure();
}

// The largest pictures phones, editors and web services make, on a 1024 x 768
// screen of their own: each is decoded for the copy, the copy shows it, and
// quorshift's peak working set stays within the bound docs/pictures-and-memory.md states for
// the decode (LargestPictures.h) above what a run on a small picture takes.
class LargestPictureTest : public WholePictureTest {
 protected:
  static constexpr int kScreenWidth = 1024, kScreenHeight = 768;
  static constexpr const char* kDesktop = "QuorvaneMemory";

  void SetUp() override {
    WholePictureTest::SetUp();
    ASSERT_EQ(::RegSetKeyValueA(HKEY_CURRENT_USER, "Software\\Wine\\Explorer\\Desktops", kDesktop, REG_SZ,
                                "1024x768", 9),
              ERROR_SUCCESS);
    // The set is held open until the run is measured, then the run is ended
    // with its job (the 32-bit program's PowerShell with it).
    if (IsWow64()) {
      ConfigureFake({.recordFile = record_, .sleepMs = 120000}, scratch_);
    } else {
      ConfigureFakeRuntime({.recordFile = runtimeRecord_, .step = "SetImageFileAsync", .outcome = "never"});
    }
  }

  // Runs quorshift on a folder that holds only `picture`, until it hands a
  // picture to be set: that picture, and the peak working set so far.
  std::pair<std::string, long long> RunUntilTheSet(const std::string& picture, const std::vector<std::uint8_t>& bytes) {
    DeleteTree(pics_.substr(0, pics_.size() - 1));
    MakeFolders(pics_);
    WriteFileBytes(picture, std::string(bytes.begin(), bytes.end()));
    const std::size_t setsBefore = ImagesSetThroughTheRuntime().size();
    const UniqueKernelHandle job(::CreateJobObjectA(nullptr, nullptr));
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    EXPECT_TRUE(::SetInformationJobObject(job.get(), JobObjectExtendedLimitInformation, &limits, sizeof limits));
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    std::string desktop = kDesktop;
    startup.lpDesktop = desktop.data();
    std::string line = "\"" + app_ + "quorshift.exe\"";
    PROCESS_INFORMATION created{};
    if (!::CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, DETACHED_PROCESS | CREATE_SUSPENDED, nullptr,
                          scratch_.c_str(), &startup, &created)) {
      ADD_FAILURE() << "quorshift could not be started: error " << ::GetLastError();
      return {};
    }
    const UniqueKernelHandle process(created.hProcess), thread(created.hThread);
    EXPECT_TRUE(::AssignProcessToJobObject(job.get(), process.get()));
    ::ResumeThread(thread.get());
    const bool set = WaitUntil(
        [&] {
          return ImagesSetThroughTheRuntime().size() > setsBefore ||
                 ::WaitForSingleObject(process.get(), 0) == WAIT_OBJECT_0;
        },
        TestDeadline(120000));
    PROCESS_MEMORY_COUNTERS memory{};
    memory.cb = sizeof memory;
    const bool measured = ::GetProcessMemoryInfo(process.get(), &memory, sizeof memory);
    const bool ended = ::WaitForSingleObject(process.get(), 0) == WAIT_OBJECT_0;
    ::TerminateJobObject(job.get(), 1);
    ::WaitForSingleObject(process.get(), INFINITE);
    EXPECT_TRUE(set) << "nothing was set in time";
    EXPECT_FALSE(ended) << "quorshift ended before its set was measured; " << LogForFailure();
    EXPECT_TRUE(measured) << "error " << ::GetLastError();
    const auto images = ImagesSetThroughTheRuntime();
    return {images.size() > setsBefore ? images.back() : std::string(),
            static_cast<long long>(memory.PeakWorkingSetSize)};
  }
};

TEST_F(LargestPictureTest, TheLargestPicturesAreCopiedWithinTheirStatedMemory) {
  const std::string small = pics_ + "portrait.jpg";
  const auto [smallSet, smallPeak] = RunUntilTheSet(small, EncodeJpeg(Portrait(), 95, small));
  ASSERT_EQ(smallSet.rfind(CopyFolder(), 0), 0u) << smallSet;
  ASSERT_GT(smallPeak, 0);
  std::printf("a 200 x 400 JPEG: peak %.1f MiB\n", smallPeak / 1048576.0);
  const TargetSize screen{kScreenWidth, kScreenHeight};
  for (const LargePicture& picture : LargestPictures()) {
    SCOPED_TRACE(picture.name);
    const std::string path = pics_ + picture.file;
    const auto [copy, peak] = RunUntilTheSet(path, picture.make());
    const long long bound = DecodeBound(picture, screen);
    std::printf("%s: peak %.1f MiB, %.1f MiB above the small picture's; bound %.1f MiB\n", picture.name,
                peak / 1048576.0, (peak - smallPeak) / 1048576.0, bound / 1048576.0);
    EXPECT_LE(peak - smallPeak, bound);
    const auto logged = PathExists(log_) ? ReadFileBytes(log_) : std::string();
    EXPECT_EQ(logged.find("Could not show the whole picture"), std::string::npos) << logged;
    if (copy.rfind(CopyFolder(), 0) != 0) {
      ADD_FAILURE() << "not a copy: " << copy;
      continue;
    }
    // Fitted by height, centred: the picture's halves a quarter of its width off the centre.
    const std::string copyBytes = ReadFileBytes(copy);
    const DecodedPicture shown =
        DecodeJpeg(std::span(reinterpret_cast<const std::uint8_t*>(copyBytes.data()), copyBytes.size()), {}, copy);
    if (shown.width != kScreenWidth || shown.height != kScreenHeight) {
      ADD_FAILURE() << "a copy of " << shown.width << " x " << shown.height;
      continue;
    }
    const int fittedWidth = kScreenHeight * picture.width / picture.height;
    ExpectNear(PixelAt(shown, kScreenWidth / 2 - fittedWidth / 4, kScreenHeight / 2), picture.left, 8, "left");
    ExpectNear(PixelAt(shown, kScreenWidth / 2 + fittedWidth / 4, kScreenHeight / 2), picture.right, 8, "right");
  }
}

// A 57-byte PNG whose one chunk claims almost 1 GiB costs quorshift no more
// than a small picture's run and the decode's room: of another shape than the
// screen's, it is decoded for the copy, refused (the file ends in the chunk)
// and set as it is.
TEST_F(LargestPictureTest, APngWhoseChunkClaimsAGigabyteIsSetWithinTheDecodesRoom) {
  const std::string small = pics_ + "portrait.jpg";
  const auto [smallSet, smallPeak] = RunUntilTheSet(small, EncodeJpeg(Portrait(), 95, small));
  ASSERT_GT(smallPeak, 0);
  for (const std::string& type : kChunksReadWhole) {
    SCOPED_TRACE(type);
    const std::string path = pics_ + "claims-" + type + ".png";
    const auto [set, peak] = RunUntilTheSet(path, PngClaimingAHugeChunk(type, 48, 64));
    std::printf("%s: peak %.1f MiB, %.1f MiB above the small picture's\n", path.c_str(), peak / 1048576.0,
                (peak - smallPeak) / 1048576.0);
    EXPECT_EQ(set, path) << "not set as it is";
    EXPECT_LE(peak - smallPeak, kDecodeRoom);
  }
}

// A progressive JPEG past the coefficients' limit (its header is enough) is
// set as it is, and the log says it is too large, and why.
TEST_F(WholePictureTest, AJpegTooLargeToDecodeIsSetAsItIsWithTheReason) {
  const auto bytes = JpegPastTheCoefficientLimit();
  ASSERT_FALSE(bytes.empty());
  const std::string picture = pics_ + "huge.jpg";
  WriteFileBytes(picture, std::string(bytes.begin(), bytes.end()));
  ASSERT_EQ(RunQuorshift(), 0);
  EXPECT_EQ(ImagesSetThroughTheRuntime(), std::vector<std::string>{picture});
  EXPECT_EQ(LogMessages(log_),
            std::vector<std::string>{"Could not show the whole picture " + picture +
                                     ", set as it is instead (decoding: Cannot load " + picture +
                                     ": the picture is too large (10000 x 7000 pixels): as a progressive JPEG it "
                                     "needs 401 MiB to decode, more than the 384 MiB allowed)"});
}

// A tree that holds the local data folder holds the copies: they are never
// drawn, nor recorded as the user's picture.
TEST_F(WholePictureTest, TheCopiesAreNeverDrawn) {
  StoreSetting("WholePicture", DwordValue(0));
  const std::string own = CopyFolder() + "own.jpg";
  WriteFileBytes(own, "own");
  const ScopeExit removeOwn([&] { ::DeleteFileA(own.c_str()); });
  for (const char* name : kCopyNames) WriteFileBytes(CopyFolder() + name, "copy");
  StoreSettings(true, CopyFolder());
  for (int run = 0; run < 6; ++run) {
    // LastImage names the picture: each later run has only it left to draw.
    ASSERT_EQ(RunQuorshift(), 0);
  }
  EXPECT_EQ(ImagesSetThroughTheRuntime(), std::vector<std::string>(6, own)) << LogForFailure();
  EXPECT_EQ(StoredSettingText("LastImage"), own);
}

// The pictures the user excluded ("Not This One", or the list edited by hand),
// in the local data folder; taken away before and after.
class ExcludedPictureDrawTest : public QuorshiftTest {
 protected:
  void SetUp() override {
    QuorshiftTest::SetUp();
    ASSERT_TRUE(list_.has_value());
    RemoveExcludedPicturesList();
  }
  void TearDown() override {
    RemoveExcludedPicturesList();
    QuorshiftTest::TearDown();
  }

  const std::optional<std::string> list_ = ExcludedPicturesFile();
};

// Listed in other letter case, by a short name, among blank lines: none of
// them is drawn, and the rest still are, each in turn.
TEST_F(ExcludedPictureDrawTest, AnExcludedPictureIsNeverDrawnHoweverTheListSpellsIt) {
  for (const char* name : {"a.jpg", "b.jpg", "c.jpg", "sub\\A Long Picture Name.jpg"}) WriteFileBytes(pics_ + name, "x");
  char shortName[MAX_PATH] = {};
  ASSERT_GT(::GetShortPathNameA((pics_ + "sub\\A Long Picture Name.jpg").c_str(), shortName, MAX_PATH), 0u);
  std::string upper = pics_ + "A.JPG";
  ::CharUpperBuffA(upper.data(), static_cast<DWORD>(upper.size()));
  WriteFileBytes(*list_, "\r\n  " + upper + "\r\n" + shortName + "\r\nD:\\elsewhere\\b.jpg\r\n\r\n");
  StoreSettings(true, pics_);

  for (int run = 0; run < 8; ++run) ASSERT_EQ(RunQuorshift(), 0);
  std::map<std::string, int> counts;
  for (const auto& image : ImagesSet()) ++counts[image];
  // Two left: never the one set last, so they take turns.
  EXPECT_EQ(counts, (std::map<std::string, int>{{pics_ + "b.jpg", 4}, {pics_ + "c.jpg", 4}})) << LogForFailure();
  EXPECT_FALSE(PathExists(log_)) << LogForFailure();
}

// The list as people write it, in Notepad or pasted from Explorer: however
// it is written, the picture it names is never drawn, and the other always.
TEST_F(ExcludedPictureDrawTest, TheListIsReadAsPeopleWriteIt) {
  WriteFileBytes(pics_ + "a.jpg", "x");
  WriteFileBytes(pics_ + "b.jpg", "x");
  const std::string picture = pics_ + "a.jpg";
  std::string slashes = picture;
  std::replace(slashes.begin(), slashes.end(), '\\', '/');
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"UTF-8 with its mark (Notepad)", kUtf8Mark + picture + "\r\n"},
      {"UTF-16 LE (Notepad's Unicode)", Utf16File(Utf16Of(picture + "\r\n"), false)},
      {"UTF-16 BE", Utf16File(Utf16Of(picture), true)},
      {"Copy as path", "\"" + picture + "\"\n"},
      {"forward slashes", slashes},
      {"a step", pics_ + "sub\\..\\a.jpg\r\n"},
      {"a trailing dot", picture + ".\r\n"},
      {"relative to the install folder", "..\\pics\\a.jpg\r\n"},
  };
  StoreSettings(true, pics_);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFileBytes(*list_, c.bytes);
    ::DeleteFileA(record_.c_str());
    for (int run = 0; run < 3; ++run) ASSERT_EQ(RunQuorshift(), 0);
    EXPECT_EQ(ImagesSet(), std::vector<std::string>(3, pics_ + "b.jpg")) << LogForFailure();
  }
  EXPECT_FALSE(PathExists(log_)) << LogForFailure();
}

TEST_F(ExcludedPictureDrawTest, EveryPictureExcludedSetsNothingAndSaysSo) {
  WriteFileBytes(pics_ + "a.jpg", "x");
  WriteFileBytes(pics_ + "b.jpg", "x");
  WriteFileBytes(*list_, pics_ + "a.jpg\r\n" + pics_ + "b.jpg\r\n");
  StoreSettings(true, pics_);
  ASSERT_EQ(RunQuorshift(), 0);
  EXPECT_TRUE(ImagesSet().empty());
  EXPECT_EQ(LogMessages(log_),
            std::vector<std::string>{"No picture to set: every picture found in \"" + pics_ + "\" is excluded"});
}

// A list that cannot be read excludes nothing: the draw goes on, and says why once a run.
TEST_F(ExcludedPictureDrawTest, AListThatCannotBeReadExcludesNothing) {
  WriteFileBytes(pics_ + "a.jpg", "x");
  MakeFolders(*list_);
  StoreSettings(true, pics_);
  ASSERT_EQ(RunQuorshift(), 0);
  EXPECT_EQ(ImagesSet(), std::vector<std::string>{pics_ + "a.jpg"});
  const auto lines = LogMessages(log_);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].rfind("The list of excluded pictures " + *list_ + " cannot be read: ", 0), 0u) << lines[0];
}

// "Only pictures of the screen's shape": a landscape, a portrait and a square
// picture, and a photo stored landscape that its EXIF block turns upright
// into a portrait; a file whose header cannot be read fits no screen.
class ScreenShapeDrawTest : public QuorshiftTest {
 protected:
  void SetUp() override {
    QuorshiftTest::SetUp();
    const auto grey = [](int, int) { return std::vector<int>{128, 128, 128}; };
    Write("wide.jpg", MakeJpeg(160, 90, 3, false, grey));
    Write("tall.png", MakePng({.width = 90, .height = 160, .colorType = PNG_COLOR_TYPE_GRAY}, [](int, int, int) {
      return 128;
    }));
    Write("square.gif", MakeGif(100, 100, {{.width = 100, .height = 100, .index = [](int, int) { return 0; }}}));
    Write("sideways.jpg", WithApp1(MakeJpeg(160, 90, 3, false, grey), ExifBlock(false).Bytes({Orientation(6)})));
    WriteFileBytes(pics_ + "broken.jpg", "not a picture");
    StoreSettings(true, pics_);
    StoreSetting("ScreenShapeOnly", DwordValue(1));
    ASSERT_TRUE(list_.has_value());
    RemoveExcludedPicturesList();
    ASSERT_EQ(::RegSetKeyValueA(HKEY_CURRENT_USER, "Software\\Wine\\Explorer\\Desktops", kTall, REG_SZ, "600x800", 8),
              ERROR_SUCCESS);
  }
  void Write(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
    WriteFileBytes(pics_ + name, std::string(bytes.begin(), bytes.end()));
  }
  // The pictures set by `runs` runs on the desktop, with how often each came.
  std::map<std::string, int> Draws(int runs, const char* desktop) const {
    ::DeleteFileA(record_.c_str());
    for (int run = 0; run < runs; ++run) {
      EXPECT_EQ(RunProgram("\"" + app_ + "quorshift.exe\"", scratch_, 30000, desktop), 0);
    }
    std::map<std::string, int> counts;
    for (const auto& image : ImagesSet()) ++counts[image];
    return counts;
  }
  static std::set<std::string> Drawn(const std::map<std::string, int>& counts) {
    std::set<std::string> drawn;
    for (const auto& [image, times] : counts) drawn.insert(image);
    return drawn;
  }

  void TearDown() override {
    RemoveExcludedPicturesList();
    QuorshiftTest::TearDown();
  }

  static constexpr const char* kTall = "QuorvaneTall";
  const std::optional<std::string> list_ = ExcludedPicturesFile();
};

// Every fitting picture comes in turn on each screen, and no other: the draw
// stays uniform among them and never repeats the one set last.
TEST_F(ScreenShapeDrawTest, OnlyPicturesOfTheScreensShapeAreDrawnEachOfThem) {
  const auto landscape = Draws(12, nullptr);
  EXPECT_EQ(Drawn(landscape), (std::set<std::string>{pics_ + "wide.jpg", pics_ + "square.gif"})) << LogForFailure();
  // Two fit: never the one set last, so they take turns.
  EXPECT_EQ(landscape.at(pics_ + "wide.jpg"), 6);
  const auto portrait = Draws(18, kTall);
  EXPECT_EQ(Drawn(portrait),
            (std::set<std::string>{pics_ + "tall.png", pics_ + "square.gif", pics_ + "sideways.jpg"}))
      << LogForFailure();
  EXPECT_FALSE(PathExists(log_)) << LogForFailure();
}

// None of the shape: the draw takes any picture, as without the option, and says so once a run.
TEST_F(ScreenShapeDrawTest, WhereNoneFitsAnyIsDrawnAndTheLogSaysSo) {
  for (const char* name : {"tall.png", "square.gif", "sideways.jpg"}) ::DeleteFileA((pics_ + name).c_str());
  const auto counts = Draws(6, kTall);
  EXPECT_EQ(Drawn(counts), (std::set<std::string>{pics_ + "wide.jpg", pics_ + "broken.jpg"}));
  EXPECT_EQ(LogMessages(log_),
            std::vector<std::string>(6, "No picture of the screen's shape (portrait) in \"" + pics_ +
                                            "\": drawn from all of them"));
}

// Without the option the shape is not asked: the landscape picture and the
// unreadable one take turns on the portrait screen, and nothing is logged.
TEST_F(ScreenShapeDrawTest, WithoutTheOptionEveryPictureIsDrawn) {
  for (const char* name : {"tall.png", "square.gif", "sideways.jpg"}) ::DeleteFileA((pics_ + name).c_str());
  StoreSetting("ScreenShapeOnly", DwordValue(0));
  EXPECT_EQ(Draws(6, kTall), (std::map<std::string, int>{{pics_ + "wide.jpg", 3}, {pics_ + "broken.jpg", 3}}))
      << LogForFailure();
  EXPECT_FALSE(PathExists(log_)) << LogForFailure();
}

// The list rules the shape draw too: an excluded picture of the screen's
// shape is never drawn while another of the shape may be; with every one of
// the shape excluded, the draw is among the others, and says so.
TEST_F(ScreenShapeDrawTest, AnExcludedPictureOfTheScreensShapeIsNeverDrawn) {
  WriteFileBytes(*list_, pics_ + "wide.jpg\r\n");
  EXPECT_EQ(Draws(4, nullptr), (std::map<std::string, int>{{pics_ + "square.gif", 4}})) << LogForFailure();
  EXPECT_FALSE(PathExists(log_)) << LogForFailure();
  WriteFileBytes(*list_, pics_ + "wide.jpg\r\n" + pics_ + "square.gif\r\n" + pics_ + "tall.png\r\n");
  // Two left, neither of the shape: they take turns.
  EXPECT_EQ(Draws(6, nullptr), (std::map<std::string, int>{{pics_ + "sideways.jpg", 3}, {pics_ + "broken.jpg", 3}}))
      << LogForFailure();
  EXPECT_EQ(LogMessages(log_), std::vector<std::string>(6, "No picture of the screen's shape (landscape) in \"" +
                                                               pics_ + "\": drawn from all of them"));
}

// The lock screen's own mode, as Settings writes it in HKEY_CURRENT_USER.
struct ModeValue {
  const char* key;
  const char* name;
  StoredValue value;
};
ModeValue Spotlight(const StoredValue& value) { return {kSpotlightKey, kSpotlightValue, value}; }
ModeValue Slideshow(const StoredValue& value) { return {kSlideshowKey, kSlideshowValue, value}; }
StoredValue RawValue(DWORD type, const std::string& bytes) { return {type, bytes}; }

class LockScreenModeTest : public QuorshiftTest {
 protected:
  void SetUp() override {
    QuorshiftTest::SetUp();
    ClearLockScreenModes();
    ClearLockScreenPolicies();
    WriteFileBytes(pics_ + "a.jpg", "a");
    WriteFileBytes(pics_ + "b.jpg", "b");
    StoreSettings(true, pics_);
  }
  void TearDown() override {
    ClearLockScreenModes();
    ClearLockScreenPolicies();
    QuorshiftTest::TearDown();
  }
  static void SetMode(const std::vector<ModeValue>& values) {
    ClearLockScreenModes();
    for (const auto& v : values) StoreLockScreenModeValue(v.key, v.name, v.value);
  }
  // Runs quorshift `runs` times; every run must set a picture.
  void Run(int runs) const {
    const std::size_t before = ImagesSet().size();
    for (int i = 0; i < runs; ++i) ASSERT_EQ(RunQuorshift(), 0);
    ASSERT_EQ(ImagesSet().size(), before + runs) << LogForFailure();
  }
  std::vector<std::string> Logged() const { return PathExists(log_) ? LogMessages(log_) : std::vector<std::string>{}; }
};

struct ModeCase {
  const char* name;
  std::vector<ModeValue> values;
  std::string logged;  // the mode the one line names; empty: nothing logged
};
void PrintTo(const ModeCase& c, std::ostream* os) { *os << c.name; }

class LockScreenModeValueTest : public LockScreenModeTest, public testing::WithParamInterface<ModeCase> {};

// Three sets under each mode: the line once, in the first; a value of
// another type or size than a DWORD is as missing.
TEST_P(LockScreenModeValueTest, AModeThatKeepsThePictureOffIsLoggedOnceOverThreeRuns) {
  const auto& c = GetParam();
  SetMode(c.values);
  Run(3);
  if (c.logged.empty()) {
    EXPECT_EQ(Logged(), std::vector<std::string>{}) << LogForFailure();
  } else {
    EXPECT_EQ(Logged(), std::vector<std::string>{"The picture is set, but the lock screen shows " + c.logged +
                                                 ": choose \"Picture\" under Settings > Personalization > Lock screen."});
  }
}

INSTANTIATE_TEST_SUITE_P(
    Modes, LockScreenModeValueTest,
    testing::Values(
        ModeCase{"Spotlight", {Spotlight(DwordValue(1)), Slideshow(DwordValue(0))}, "Windows spotlight"},
        ModeCase{"Slideshow", {Spotlight(DwordValue(0)), Slideshow(DwordValue(1))}, "Slideshow"},
        ModeCase{"SpotlightAlone", {Spotlight(DwordValue(1))}, "Windows spotlight"},
        ModeCase{"Picture", {Spotlight(DwordValue(0)), Slideshow(DwordValue(0))}, ""},
        ModeCase{"Missing", {}, ""},
        ModeCase{"SpotlightAsText", {Spotlight(TextValue("1"))}, ""},
        ModeCase{"SpotlightAsBinary", {Spotlight(RawValue(REG_BINARY, std::string("\1\0\0\0", 4)))}, ""},
        ModeCase{"SlideshowAsEightByteDword", {Slideshow(RawValue(REG_DWORD, std::string("\1\0\0\0\0\0\0\0", 8)))}, ""},
        ModeCase{"SlideshowAsTwoByteDword", {Slideshow(RawValue(REG_DWORD, std::string("\1\0", 2)))}, ""},
        ModeCase{"SpotlightTwo", {Spotlight(DwordValue(2))}, ""}),
    CaseName());

// The record beside LastImage holds the mode last logged: a mode that went
// and came back is logged again, and so is another mode.
TEST_F(LockScreenModeTest, AModeIsLoggedAgainAfterItChanged) {
  const std::string spotlight = "The picture is set, but the lock screen shows Windows spotlight: choose \"Picture\" "
                                "under Settings > Personalization > Lock screen.";
  const std::string slideshow = "The picture is set, but the lock screen shows Slideshow: choose \"Picture\" "
                                "under Settings > Personalization > Lock screen.";
  SetMode({Spotlight(DwordValue(1))});
  Run(2);
  SetMode({Spotlight(DwordValue(0))});
  Run(2);
  SetMode({Spotlight(DwordValue(1))});
  Run(2);
  EXPECT_EQ(Logged(), (std::vector<std::string>{spotlight, spotlight}));
  SetMode({Slideshow(DwordValue(1))});
  Run(1);
  SetMode({Spotlight(DwordValue(1)), Slideshow(DwordValue(1))});
  Run(1);
  EXPECT_EQ(Logged(), (std::vector<std::string>{spotlight, spotlight, slideshow, spotlight}));
  EXPECT_NE(StoredSettingText("LastImage"), std::nullopt);
}

// A policy stops the set and says so alone: the mode is not the reason then.
TEST_F(LockScreenModeTest, APolicyAndSpotlightGiveThePolicysLineAlone) {
  SetMode({Spotlight(DwordValue(1))});
  StorePolicyValue(kPolicyKey, "NoChangingLockScreen", DwordValue(1));
  ASSERT_EQ(RunQuorshift(), 0);
  ASSERT_EQ(RunQuorshift(), 0);
  EXPECT_EQ(Logged(), std::vector<std::string>(2, "The lock screen is set by policy: " + kPolicyText +
                                                       "NoChangingLockScreen = 1"));
}

// Wine keeps none of the cloud attributes (they read back as ARCHIVE), so
// the rule over them is tested natively; here the walk hands every
// candidate's attributes, as the search found them, to that rule.
TEST_F(QuorshiftTest, TheWalkHandsEachCandidatesAttributesToTheDrawsRule) {
  const std::vector<std::pair<std::string, DWORD>> files{
      {"plain.jpg", FILE_ATTRIBUTE_NORMAL},
      {"hidden.png", FILE_ATTRIBUTE_HIDDEN},
      {"sub\\system.gif", FILE_ATTRIBUTE_SYSTEM},
      {"sub\\deeper\\read-only.bmp", FILE_ATTRIBUTE_READONLY},
      {"all.jpeg", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_READONLY},
      {"cloud.jpg", kAttributeOffline | kAttributeRecallOnOpen | kAttributeRecallOnDataAccess}};
  for (const auto& [name, attributes] : files) {
    WriteFileBytes(pics_ + name, "x");
    ASSERT_TRUE(::SetFileAttributesA((pics_ + name).c_str(), attributes)) << name;
  }
  LineList found;
  std::vector<std::uint32_t> attributes;
  FindFiles(pics_, kImageMasks, found, attributes);
  ASSERT_EQ(found.size(), files.size());
  ASSERT_EQ(attributes.size(), found.size());
  std::set<std::string> names;
  for (std::size_t i = 0; i < found.size(); ++i) {
    names.insert(found[i].substr(pics_.size()));
    const DWORD stored = ::GetFileAttributesA(found[i].c_str());
    EXPECT_EQ(attributes[i], stored) << found[i];
    EXPECT_EQ(MayDrawOpen(attributes[i]), MayDrawOpen(stored)) << found[i];
  }
  for (const auto& [name, written] : files) {
    EXPECT_TRUE(names.contains(name)) << name;
    // What Wine keeps of each: the hidden, system and read-only bits reach the rule as written.
    if (written != FILE_ATTRIBUTE_NORMAL && MayDrawOpen(written)) {
      const auto at = std::find(found.begin(), found.end(), pics_ + name);
      if (at != found.end()) {
        EXPECT_EQ(attributes[at - found.begin()] & written, written) << name;
      }
    }
  }
  for (const auto& [name, written] : files) ::SetFileAttributesA((pics_ + name).c_str(), FILE_ATTRIBUTE_NORMAL);
}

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
