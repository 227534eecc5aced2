// Save && Exit and the logon task: the picture set and the settings stored,
// a task registered only where it changes, and what a registration that
// fails leaves behind; the other Windows build in the same folder.

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdlib>
#include <string>
#include <vector>

#include "LockScreenLayout.h"
#include "QuorvaneFixture.h"
#include "ScopeExit.h"
#include "task/TaskDefinition.h"
#include "task/TaskLookup.h"
#include "task/TempDirectory.h"
#include "ui/Dialogs.h"

namespace {

TEST_F(QuorvaneTest, SaveSetsTheShownImageRegistersTheTaskAndStoresAll) {
  const std::string current = pictures_ + "Red.JPG";
  WriteJpeg(current, 220, 30, 30);
  StoreSetting("FormLeft", DwordValue(100));
  StoreSetting("FormTop", DwordValue(50));
  Start(current);
  WaitForStartup();
  EXPECT_EQ(Frame().left, 100);
  EXPECT_EQ(Frame().top, 50);
  EXPECT_EQ(TextOf(Item(kFileEdit)), current);
  EXPECT_TRUE(PreviewShows("quorvane-current-image.png", 220, 30, 30));
  // No folder stored: the current image's folder stands in.
  EXPECT_EQ(TextOf(Item(kFolderEdit)), scratch_ + "pictures");

  ::SendMessageA(Item(kFolderCheckBox), BM_CLICK, 0, 0);
  SetTextOf(Item(kFolderEdit), pictures_);
  PostClick(Item(kSaveFileButton));
  WaitForExit();

  const auto runs = PowerShellRuns();
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_NE(runs[1].commandLine.find("'" + current + "'"), std::string::npos) << runs[1].commandLine;
  EXPECT_EQ(runs[1].workingFolder, app_.substr(0, app_.size() - 1));
  EXPECT_TRUE(PathExists(StoredTask(user_ + "\\Quorvane")));
  const TSettings stored = Stored();
  EXPECT_TRUE(stored.RandomImage);
  EXPECT_EQ(stored.ImageDir, pictures_);
  EXPECT_EQ(stored.FormLeft, 100);
  EXPECT_EQ(stored.FormTop, 50);
  EXPECT_EQ(stored.AppPath, app_);
}

// Wine's own schtasks.exe behind the double at the system's place, which
// counts the runs: a Save that would leave the task as it is launches nothing.
TEST_F(QuorvaneTest, ASaveThatChangesNoTaskLaunchesNothing) {
  const std::string schtasksRecord = scratch_ + "schtasks-runs.txt";
  SetEnv("QV_FAKE_SCHTASKS_RECORD", schtasksRecord);
  const ScopeExit clear([] { ClearEnv("QV_FAKE_SCHTASKS_RECORD"); });
  StoreSetting("Random", DwordValue(1));
  StoreSetting("ImageDir", TextValue(pictures_));
  const auto save = [&](bool random) {
    Start("");
    WaitForStartup();
    if (IsChecked(Item(kFolderCheckBox)) != random) ::SendMessageA(Item(kFolderCheckBox), BM_CLICK, 0, 0);
    PostClick(Item(kSaveFileButton));
    WaitForExit();
    return SchtasksRuns(schtasksRecord).size();
  };
  EXPECT_EQ(save(true), 1u);
  EXPECT_TRUE(PathExists(StoredTask(user_ + "\\Quorvane")));
  EXPECT_EQ(save(true), 1u) << "the same task again";
  EXPECT_EQ(save(false), 3u);
  EXPECT_FALSE(PathExists(StoredTask(user_)));
  EXPECT_EQ(save(false), 3u) << "nothing left to remove";
  EXPECT_FALSE(PathExists(app_ + "Quorvane.log")) << ReadFileBytes(app_ + "Quorvane.log");
}

// A shortcut or a typed command may spell the install folder otherwise than
// the disk does (other letter case, a short name): started that way, the
// program finds the task it registered from the folder as spelled on disk,
// and launches nothing.
TEST_F(QuorvaneTest, TheInstallFolderSpelledOtherwiseLaunchesNoSchtasks) {
  const std::string schtasksRecord = scratch_ + "schtasks-runs.txt";
  SetEnv("QV_FAKE_SCHTASKS_RECORD", schtasksRecord);
  const ScopeExit clear([] { ClearEnv("QV_FAKE_SCHTASKS_RECORD"); });
  const std::string onDisk = scratch_ + "Quorvane Programs\\";
  MakeFolders(onDisk);
  for (const char* name : {"Quorvane.exe", "quorshift.exe", "PoshWinRT.dll"}) {
    ASSERT_TRUE(::CopyFileA((app_ + name).c_str(), (onDisk + name).c_str(), FALSE)) << name;
  }
  char shortForm[MAX_PATH] = {};
  ASSERT_GT(::GetShortPathNameA(onDisk.c_str(), shortForm, MAX_PATH), 0u);
  std::string otherSpelling = shortForm;
  for (char& c : otherSpelling) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  ASSERT_NE(Upper(otherSpelling), Upper(onDisk)) << "no short name";
  StoreSetting("Random", DwordValue(1));
  StoreSetting("ImageDir", TextValue(pictures_));
  const auto saveFrom = [&](const std::string& installFolder) {
    app_ = installFolder;
    Start("");
    WaitForStartup();
    PostClick(Item(kSaveFileButton));
    WaitForExit();
    return SchtasksRuns(schtasksRecord).size();
  };
  ASSERT_EQ(saveFrom(onDisk), 1u);
  const std::string registered = ReadTaskRecord();
  ASSERT_NE(registered, "");
  EXPECT_EQ(saveFrom(otherSpelling), 1u) << "registered again from " << otherSpelling;
  EXPECT_EQ(saveFrom(Upper(onDisk)), 1u) << "registered again from " << Upper(onDisk);
  EXPECT_EQ(ReadTaskRecord(), registered);
  EXPECT_FALSE(PathExists(onDisk + "Quorvane.log")) << ReadFileBytes(onDisk + "Quorvane.log");
}

// A registration that cannot be made is not passed over in silence: with the
// temporary folder gone, Save && Exit logs why and shows it, launches nothing,
// and closes as usual.
TEST_F(QuorvaneTest, ARegistrationThatCannotBeMadeIsLoggedAndShown) {
  const std::string schtasksRecord = scratch_ + "schtasks-runs.txt";
  SetEnv("QV_FAKE_SCHTASKS_RECORD", schtasksRecord);
  char savedTmp[MAX_PATH] = {};
  const bool hadTmp = ::GetEnvironmentVariableA("TMP", savedTmp, MAX_PATH) > 0;
  const std::string gone = scratch_ + "no temporary folder\\";
  // GetTempPathA takes TMP first, whether the folder is there or not.
  SetEnv("TMP", gone);
  const ScopeExit restore([&] {
    ClearEnv("QV_FAKE_SCHTASKS_RECORD");
    if (hadTmp) SetEnv("TMP", savedTmp); else ClearEnv("TMP");
  });
  StoreSetting("Random", DwordValue(1));
  StoreSetting("ImageDir", TextValue(pictures_));
  Start("");
  WaitForStartup();
  PostClick(Item(kSaveFileButton));
  const std::string expected =
      "The logon task cannot be registered: the temporary folder \"" + gone + "\" cannot be found.";
  const HWND box = ProcessWindow(kMessageBoxClass);
  ASSERT_NE(box, nullptr) << "no message box";
  EXPECT_EQ(TextOf(FindControl(box, kMessageTextId)), expected);
  EXPECT_TRUE(::IsWindow(window_)) << "closed before the message was read";
  ::PostMessageA(box, WM_COMMAND, IDOK, 0);
  WaitForExit();
  EXPECT_EQ(LogMessages(app_ + "Quorvane.log"), std::vector<std::string>{expected});
  EXPECT_EQ(SchtasksRuns(schtasksRecord).size(), 0u);
  EXPECT_FALSE(PathExists(StoredTask(user_ + "\\Quorvane")));
  EXPECT_TRUE(Stored().RandomImage);
}

// A schtasks.exe that refuses the task: the window logs its exit code with the
// parameters, records nothing, and closes as usual.
TEST_F(QuorvaneTest, ASchtasksThatEndsWithAnErrorIsLoggedAndLeavesNoRecord) {
  SetEnv("QV_FAKE_SCHTASKS_EXIT", "1");
  const ScopeExit clear([] { ClearEnv("QV_FAKE_SCHTASKS_EXIT"); });
  StoreSetting("Random", DwordValue(1));
  StoreSetting("ImageDir", TextValue(pictures_));
  Start("");
  WaitForStartup();
  PostClick(Item(kSaveFileButton));
  WaitForExit();
  EXPECT_EQ(LogMessages(app_ + "Quorvane.log"),
            std::vector<std::string>{
                SchtasksExitText(1, CreateTaskParameters(user_, GetTempDirectory() + "Quorvane.xml"))});
  EXPECT_EQ(ReadTaskRecord(), "");
  EXPECT_FALSE(PathExists(StoredTask(user_ + "\\Quorvane")));
}

// A program of the other Windows build, which runs where this one's tests run
// (the 64-bit build in the 32-bit bed), as a Windows path; empty elsewhere.
std::string OtherBuildProgram(const char* name) {
  const char* unixPath = std::getenv("QUORVANE_OTHER_DIST");
  if (!unixPath || !*unixPath) return {};
  std::string path = std::string("Z:") + unixPath + "\\" + name;
  std::replace(path.begin(), path.end(), '/', '\\');
  return path;
}

// Either zip may replace the other in the same folder: both builds keep their
// settings in the same key, and the task names quorshift.exe by its folder.
// The 64-bit window saves with random images on and registers the task; the
// 32-bit programs then take its place, find the settings as saved, launch no
// schtasks.exe for a task that is still right, and draw from that folder.
TEST_F(QuorvaneTest, TheOtherBuildInTheSameFolderKeepsTheSettingsAndTheTask) {
  if (OtherBuildProgram("Quorvane.exe").empty()) GTEST_SKIP() << "the other build's programs do not run here";
  const std::string schtasksRecord = scratch_ + "schtasks-runs.txt";
  SetEnv("QV_FAKE_SCHTASKS_RECORD", schtasksRecord);
  const ScopeExit clear([] { ClearEnv("QV_FAKE_SCHTASKS_RECORD"); });
  WriteJpeg(pictures_ + "a.jpg", 220, 30, 30);
  const auto install = [&](const std::string& config, const std::string& applier) {
    ASSERT_TRUE(::CopyFileA(config.c_str(), (app_ + "Quorvane.exe").c_str(), FALSE)) << config;
    ASSERT_TRUE(::CopyFileA(applier.c_str(), (app_ + "quorshift.exe").c_str(), FALSE)) << applier;
  };

  install(OtherBuildProgram("Quorvane.exe"), OtherBuildProgram("quorshift.exe"));
  Start("");
  WaitForStartup();
  ::SendMessageA(Item(kFolderCheckBox), BM_CLICK, 0, 0);
  SetTextOf(Item(kFolderEdit), pictures_);
  PostClick(Item(kSaveFileButton));
  WaitForExit();
  ASSERT_TRUE(PathExists(StoredTask(user_ + "\\Quorvane"))) << ReadFileBytes(app_ + "Quorvane.log");
  const std::string registered = ReadTaskRecord();
  ASSERT_NE(registered, "");

  // The other build's window may have launched schtasks.exe through the double.
  const std::size_t launched = SchtasksRuns(schtasksRecord).size();
  install(QuorvaneExe(), QuorshiftExe());
  Start("");
  WaitForStartup();
  EXPECT_TRUE(IsChecked(Item(kFolderCheckBox)));
  EXPECT_EQ(TextOf(Item(kFolderEdit)), pictures_);
  PostClick(Item(kSaveFileButton));
  WaitForExit();
  EXPECT_EQ(SchtasksRuns(schtasksRecord).size(), launched) << "the task was registered again";
  EXPECT_EQ(ReadTaskRecord(), registered);
  EXPECT_TRUE(PathExists(StoredTask(user_ + "\\Quorvane")));

  ForgetRuns();
  ConfigureFake({.recordFile = Record()}, scratch_);
  ASSERT_EQ(RunProgram('"' + app_ + "quorshift.exe\"", elsewhere_, 60000), 0);
  const auto runs = PowerShellRuns();
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_NE(runs[0].commandLine.find("$image = '" + pictures_ + "a.jpg';"), std::string::npos) << runs[0].commandLine;
  EXPECT_FALSE(PathExists(app_ + "Quorvane.log")) << ReadFileBytes(app_ + "Quorvane.log");
}

}  // namespace
