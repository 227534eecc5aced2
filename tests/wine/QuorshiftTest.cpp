#include <gtest/gtest.h>

#include <map>
#include <set>

#include "PathText.h"
#include "TestSupport.h"
#include "win/UniqueHandle.h"

namespace {

// An install folder holding a copy of quorshift.exe, the PowerShell double
// (found first, beside the program) and PoshWinRT.dll, and a picture tree.
class QuorshiftTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(QuorshiftExe().empty()) << "QUORVANE_QUORSHIFT names no program";
    ClearSettingsKey();
    MakeFolders(app_);
    ASSERT_TRUE(::CopyFileA(QuorshiftExe().c_str(), (app_ + "quorshift.exe").c_str(), FALSE));
    ASSERT_TRUE(
        ::CopyFileA((TestProgramFolder() + "powershell.exe").c_str(), (app_ + "powershell.exe").c_str(), FALSE));
    WriteFileBytes(app_ + "PoshWinRT.dll", "");
    ConfigureFake({.recordFile = record_}, scratch_);
  }
  void TearDown() override {
    ResetFake();
    ClearSettingsKey();
  }

  static void StoreSettings(bool random, const std::string& imageDir, const std::string& path = {}) {
    StoreSetting("Random", DwordValue(random ? 1 : 0));
    StoreSetting("ImageDir", TextValue(imageDir));
    if (!path.empty()) StoreSetting("Path", TextValue(path));
  }

  int RunQuorshift() const { return RunProgram("\"" + app_ + "quorshift.exe\"", scratch_); }

  // The images handed to PowerShell, one per run that got that far.
  std::vector<std::string> ImagesSet() const {
    std::vector<std::string> images;
    for (const auto& run : ReadFakeRuns(record_)) {
      const std::string head = "$image = '";
      const auto start = run.commandLine.find(head) + head.size();
      images.push_back(run.commandLine.substr(start, run.commandLine.find("';[", start) - start));
    }
    return images;
  }

  const std::string scratch_ = ScratchFolder("quorshift");
  const std::string app_ = scratch_ + "app\\";
  const std::string pics_ = scratch_ + "pics\\";
  const std::string record_ = scratch_ + "runs.txt";
  const std::string log_ = app_ + "quorshift.log";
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
  // Each is drawn with chance 1/2; fewer than 4 of 32 happens once in ten million.
  EXPECT_GE(counts[pics_ + "a.jpg"], 4);
  EXPECT_GE(counts[pics_ + "sub\\b.png"], 4);

  const auto runs = ReadFakeRuns(record_);
  ASSERT_EQ(runs.size(), static_cast<std::size_t>(kRuns));
  EXPECT_EQ(runs[0].commandLine.find("powershell.exe Add-Type -Path '" + app_ + "PoshWinRT.dll';"), 0u);
  EXPECT_EQ(IncludeTrailingBackslash(runs[0].workingFolder), app_);
  EXPECT_FALSE(PathExists(log_));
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
  } else {
    EXPECT_EQ(images, std::vector<std::string>(3, pics_ + c.expected));
  }
  EXPECT_FALSE(PathExists(log_));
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
                         [](const auto& info) { return std::string(info.param.name); });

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

TEST_F(QuorshiftTest, AMissingAssemblyIsLoggedOnceAndStartsNoPowerShell) {
  WriteFileBytes(pics_ + "a.jpg", "a");
  StoreSettings(true, pics_);
  ::DeleteFileA((app_ + "PoshWinRT.dll").c_str());

  ASSERT_EQ(RunQuorshift(), 0);
  EXPECT_EQ(LogMessages(log_), std::vector<std::string>{"Missing " + app_ + "PoshWinRT.dll file"});
  EXPECT_FALSE(PathExists(record_));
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
  ConfigureFake({.recordFile = record_, .sleepMs = 4000}, scratch_);

  Child first;
  StartProgram("\"" + app_ + "quorshift.exe\"", scratch_, first);
  // The double records its start before it sleeps.
  for (int i = 0; i < 200 && !PathExists(record_); ++i) ::Sleep(50);
  ASSERT_TRUE(PathExists(record_)) << "the first copy never started PowerShell";

  ASSERT_EQ(RunQuorshift(), 0);
  EXPECT_EQ(first.Wait(0), static_cast<DWORD>(WAIT_TIMEOUT)) << "the second copy waited for the first";
  ASSERT_EQ(first.Wait(20000), static_cast<DWORD>(WAIT_OBJECT_0));
  DWORD firstCode = 1;
  ::GetExitCodeProcess(first.process.get(), &firstCode);
  EXPECT_EQ(firstCode, 0u);
  EXPECT_EQ(ReadFakeRuns(record_).size(), 1u);
  EXPECT_FALSE(PathExists(log_));
}

}  // namespace
