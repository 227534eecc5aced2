// Where the window's log goes when it cannot be written beside the program.

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "LockScreenLayout.h"
#include "QuorvaneFixture.h"
#include "ScopeExit.h"
#include "settings/LocalDataFolder.h"

namespace {

// Installed where its user cannot write the log beside it, the window writes
// it in the local application data folder.
TEST_F(QuorvaneTest, ALogThatCannotBeWrittenBesideTheProgramMovesToTheLocalDataFolder) {
  const auto folder = LocalDataFolder();
  ASSERT_TRUE(folder.has_value());
  const std::string fallback = *folder + "Quorvane.log";
  ::DeleteFileA(fallback.c_str());
  const std::string beside = app_ + "Quorvane.log";
  MakeFolders(beside);
  const std::string broken = pictures_ + "broken.jpg";
  WriteFileBytes(broken, "not a picture");
  SetEnv("QV_FAKE_ONLY_FOR", "::OriginalImageFile.LocalPath}");
  const ScopeExit answerAll([] { ClearEnv("QV_FAKE_ONLY_FOR"); });
  Start(broken);
  WaitForStartup();
  PostClick(Item(kCancelButton));
  WaitForExit();
  EXPECT_EQ(LogMessages(fallback),
            std::vector<std::string>{"Could not load image file: " + broken + " (Cannot load " + broken +
                                     ": not a readable JPEG picture (Not a JPEG file: starts with 0x6e 0x6f))"});
  EXPECT_TRUE(::GetFileAttributesA(beside.c_str()) & FILE_ATTRIBUTE_DIRECTORY);
  ::DeleteFileA(fallback.c_str());
}

}  // namespace
