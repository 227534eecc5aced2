// Where quorshift writes its log.
#include "QuorshiftFixture.h"

#include "settings/LocalDataFolder.h"

namespace {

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

}  // namespace
