/*
 * Table-driven checks of what the program shows at start-up and what a save will do, run without
 * touching a real disk. StartupPictureOf, StartupFoldersOf and PlanSave take a path-exists
 * callback, and a Disk built from each row, or a plain lambda, stands in for it. Each row goes
 * through one of these functions, and the fields of the returned struct are compared one by one,
 * with the row's name printed on a failure.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "SaveAndStartup.h"

namespace {

// Handed in as the fallback folder, so a row expecting it proves that the argument was used and
// not a path built into the function.
const char* const kDefault = "C:\\Windows\\Web\\Screen";

// A disk that holds the given paths, and counts what it was asked.
struct Disk {
  std::set<std::string> holds;
  // Mutable because the callback from the const Exists() appends to it, and the tests hold their
  // disks as const.
  mutable std::vector<std::string> asked;
  PathExists Exists() const {
    // The lambda keeps `this`, so the Disk must outlive the callback: call Exists() on a named
    // Disk, not on a temporary one that is stored from. Paths match by exact text, so "D:\pics"
    // and "d:\pics" are two different entries.
    return [this](const std::string& path) {
      asked.push_back(path);
      return holds.contains(path);
    };
  }
};

TEST(SaveAndStartupTest, TheStartUpShowsThePictureOnScreenOrTheOneItsCopyWasMadeFrom) {
  const struct {
    const char* name;
    std::string onScreen;
    bool isCopy;
    std::string lastImage;
    std::set<std::string> disk;
    std::string preview;
    // Two separate answers. A copy with no recorded picture previews itself: it exists, and
    // copyOfGone is true. A copy whose recorded picture is not on the disk previews that missing
    // path, so both are false.
    bool previewExists, copyOfGone;
    // Filled only when the user's own picture exists; otherwise both texts are empty and the start
    // folder is the default. At a drive's root the folder keeps its backslash, "E:\", since "E:"
    // alone means the current directory of that drive.
    std::string userPicture, fileBox, startFolder;
  } cases[] = {
      {"a picture", "D:\\pics\\a.jpg", false, "", {"D:\\pics\\a.jpg"},
       "D:\\pics\\a.jpg", true, false, "D:\\pics\\a.jpg", "D:\\pics\\a.jpg", "D:\\pics"},
      {"a picture gone", "D:\\pics\\a.jpg", false, "", {},
       "D:\\pics\\a.jpg", false, false, "", "", kDefault},
      {"nothing on screen", "", false, "", {}, "", false, false, "", "", kDefault},
      {"a copy of a picture", "C:\\data\\copy.jpg", true, "D:\\pics\\b.png", {"C:\\data\\copy.jpg", "D:\\pics\\b.png"},
       "D:\\pics\\b.png", true, false, "D:\\pics\\b.png", "D:\\pics\\b.png", "D:\\pics"},
      {"a copy whose picture is gone", "C:\\data\\copy.jpg", true, "", {"C:\\data\\copy.jpg"},
       "C:\\data\\copy.jpg", true, true, "", "", kDefault},
      {"a copy whose recorded picture is missing", "C:\\data\\copy.jpg", true, "D:\\pics\\b.png",
       {"C:\\data\\copy.jpg"}, "D:\\pics\\b.png", false, false, "", "", kDefault},
      {"a picture at a drive's root", "E:\\x.bmp", false, "", {"E:\\x.bmp"},
       "E:\\x.bmp", true, false, "E:\\x.bmp", "E:\\x.bmp", "E:\\"},
  };
  for (const auto& c : cases) {
    const Disk disk{c.disk};
    const StartupPicture shown = StartupPictureOf(c.onScreen, c.isCopy, c.lastImage, kDefault, LeadBytes{}, disk.Exists());
    EXPECT_EQ(shown.preview, c.preview) << c.name;
    EXPECT_EQ(shown.previewExists, c.previewExists) << c.name;
    EXPECT_EQ(shown.copyOfGonePicture, c.copyOfGone) << c.name;
    EXPECT_EQ(shown.userPicture, c.userPicture) << c.name;
    EXPECT_EQ(shown.fileBox, c.fileBox) << c.name;
    EXPECT_EQ(shown.startFolder, c.startFolder) << c.name;
  }
}

TEST(SaveAndStartupTest, TheStartUpShowsTheStoredFolderReachableOrNotAndQuorshiftsFolderBeside) {
  const struct {
    const char* name;
    bool random;
    std::string stored;
    std::set<std::string> disk;
    // They may differ: the shown folder is the stored one even when offline, while the draw folder
    // is the stored one only if random is on and the folder exists. With nothing stored, the start
    // folder is shown but the draw still uses the default.
    std::string drawFolder, shownFolder;
    // Follows the shown folder, not the draw folder: the offline share gives true although the
    // default is drawn from.
    bool missing;
  } cases[] = {
      {"random, folder there", true, "D:\\pics", {"D:\\pics"}, "D:\\pics", "D:\\pics", false},
      {"random, folder offline", true, "\\\\nas\\pics", {}, kDefault, "\\\\nas\\pics", true},
      {"not random, folder there", false, "D:\\pics", {"D:\\pics"}, kDefault, "D:\\pics", false},
      {"not random, folder offline", false, "D:\\pics", {}, kDefault, "D:\\pics", true},
      {"none stored: the start folder", true, "", {"F:\\start"}, kDefault, "F:\\start", false},
      {"none stored, start folder missing", false, "", {}, kDefault, "F:\\start", true},
  };
  for (const auto& c : cases) {
    const Disk disk{c.disk};
    const StartupFolders folders = StartupFoldersOf(c.random, c.stored, "F:\\start", kDefault, disk.Exists());
    EXPECT_EQ(folders.drawFolder, c.drawFolder) << c.name;
    EXPECT_EQ(folders.shownFolder, c.shownFolder) << c.name;
    EXPECT_EQ(folders.shownFolderMissing, c.missing) << c.name;
  }
}

TEST(SaveAndStartupTest, SaveKeepsTheStoredFolderAsItIsAndRefusesOnlyAChosenFolderThatIsMissing) {
  const struct {
    const char* name;
    bool random;
    std::string folderText;
    // Holds "FULL:e:\new", not "e:\new", so the row passes only if the check is made on the
    // completed path.
    std::set<std::string> disk;
    bool refused;
    std::string folder;
    // An unchanged folder must not be looked up, so an offline share cannot refuse a save; nor is
    // a changed one while random is off.
    bool asksDisk;
  } cases[] = {
      {"stored folder left, offline", true, "\\\\nas\\pics", {}, false, "\\\\nas\\pics", false},
      {"another folder, there", true, "e:\\new", {"FULL:e:\\new"}, false, "FULL:e:\\new", true},
      {"another folder, missing", true, "e:\\gone", {}, true, "FULL:e:\\gone", true},
      {"another folder, missing, random off", false, "e:\\gone", {}, false, "FULL:e:\\gone", false},
      {"an emptied box", true, "", {}, true, "", true},
  };
  for (const auto& c : cases) {
    SaveInputs inputs;
    inputs.randomChecked = c.random;
    inputs.folderText = c.folderText;
    inputs.shownFolder = "\\\\nas\\pics";
    const Disk disk{c.disk};
    // The "FULL:" prefix marks text that went through the completing callback. The stored share
    // comes back without it, which shows that it was kept as it is.
    const SavePlan plan = PlanSave(
        inputs, [](const std::string& text) { return text.empty() ? std::string() : "FULL:" + text; }, disk.Exists());
    EXPECT_EQ(plan.refuseFolder, c.refused) << c.name;
    EXPECT_EQ(plan.folder, c.folder) << c.name;
    EXPECT_EQ(!disk.asked.empty(), c.asksDisk) << c.name;
    // A refused plan leaves registerTask open; otherwise it follows the random box.
    if (!c.refused) {
      EXPECT_EQ(plan.registerTask, c.random) << c.name;
    }
  }
}

TEST(SaveAndStartupTest, SaveSetsThePictureACopyWasMadeFromAndReplacesTheCopyOnlyWhereNoOtherSetCame) {
  const struct {
    const char* name;
    std::string picture;
    bool isCopy;
    std::string lastImage;
    bool setSince;
    // The copy on screen is named only when there is a picture to set and no other set came in
    // between. A copy in the box resolves to lastImage, "D:\old.jpg"; a plain picture ignores
    // lastImage.
    std::string toSet, copyOnScreen;
  } cases[] = {
      {"a picture", "D:\\a.jpg", false, "D:\\old.jpg", false, "D:\\a.jpg", "C:\\data\\copy.jpg"},
      {"a picture after another set", "D:\\a.jpg", false, "D:\\old.jpg", true, "D:\\a.jpg", ""},
      {"a copy", "C:\\data\\copy.jpg", true, "D:\\old.jpg", false, "D:\\old.jpg", "C:\\data\\copy.jpg"},
      {"a copy whose picture is gone", "C:\\data\\copy.jpg", true, "", false, "", ""},
      {"an empty box", "", false, "D:\\old.jpg", false, "", ""},
  };
  for (const auto& c : cases) {
    SaveInputs inputs;
    inputs.picture = c.picture;
    inputs.pictureIsCopy = c.isCopy;
    inputs.lastImage = c.lastImage;
    inputs.setSince = c.setSince;
    inputs.onScreen = "C:\\data\\copy.jpg";
    // Equal texts mean an unchanged folder, so the callback below that denies every path must not
    // lead to a refusal.
    inputs.folderText = inputs.shownFolder = "D:\\pics";
    const SavePlan plan = PlanSave(
        inputs, [](const std::string& text) { return text; }, [](const std::string&) { return false; });
    EXPECT_FALSE(plan.refuseFolder) << c.name;
    EXPECT_EQ(plan.folder, "D:\\pics") << c.name;
    EXPECT_EQ(plan.pictureToSet, c.toSet) << c.name;
    EXPECT_EQ(plan.copyOnScreen, c.copyOnScreen) << c.name;
  }
}

}  // namespace
