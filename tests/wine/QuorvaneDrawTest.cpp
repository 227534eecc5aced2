// The random draw from the window: Next Picture and Not This One run the
// install folder's quorshift.exe as the logon task would, with the saved
// settings, and show what it set; the list of excluded pictures; the draw's
// settings, kept across a restart.

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "ListFiles.h"
#include "LockScreenLayout.h"
#include "QuorvaneFixture.h"
#include "ScopeExit.h"
#include "lockscreen/LockScreenMode.h"
#include "settings/LocalDataFolder.h"
#include "ui/Dialogs.h"
#include "win/Files.h"

namespace {

// Three pictures of three colours in the chosen folder.
class QuorvaneDrawTest : public QuorvaneDrawingTest {
 protected:
  struct Colour {
    int red, green, blue;
  };

  void SetUp() override {
    QuorvaneDrawingTest::SetUp();
    for (const auto& [name, colour] : colours_) WriteJpeg(pictures_ + name, colour.red, colour.green, colour.blue);
  }

  // Clicks `button` and waits until the window names another picture than
  // `before` in the file box: quorshift has set it, and it is shown.
  std::string ClickAndWaitForAnother(int button, const std::string& before) {
    PostClick(Item(button));
    std::string shown;
    EXPECT_TRUE(WaitUntil([&] { return (shown = TextOf(Item(kFileEdit))) != before; }, TestDeadline(60000)))
        << "no other picture shown; quorshift.log: " << ReadFileBytes(app_ + "quorshift.log");
    return shown;
  }

  const std::vector<std::pair<std::string, Colour>> colours_ = {
      {"red.jpg", {220, 30, 30}}, {"green.jpg", {30, 200, 40}}, {"blue.jpg", {30, 30, 220}}};
  Colour ColourOf(const std::string& path) const {
    for (const auto& [name, colour] : colours_) {
      if (path == pictures_ + name) return colour;
    }
    ADD_FAILURE() << "not one of the pictures: " << path;
    return {};
  }
};

// The next picture comes at once, as a logon would bring it: set, recorded,
// shown in the preview and the file box, the window still open; and a second
// click never brings the one just set.
TEST_F(QuorvaneDrawTest, NextPictureSetsAnotherAndShowsItWithTheWindowOpen) {
  const std::string red = pictures_ + "red.jpg";
  StoreSetting("LastImage", TextValue(red));
  Start(red);
  WaitForStartup();
  ASSERT_TRUE(Enabled(kNextPictureButton));
  std::vector<std::string> shown;
  std::string before = red;
  for (int click = 0; click < 3; ++click) {
    const std::string next = ClickAndWaitForAnother(kNextPictureButton, before);
    ASSERT_NE(next, before) << "click " << click + 1;
    const Colour colour = ColourOf(next);
    EXPECT_TRUE(PreviewShows("quorvane-next-picture.png", colour.red, colour.green, colour.blue));
    EXPECT_EQ(StoredSettingText("LastImage"), LongPathName(next));
    shown.push_back(next);
    before = next;
  }
  EXPECT_EQ(ImagesSet(), shown);
  EXPECT_EQ(child_.Wait(0), static_cast<DWORD>(WAIT_TIMEOUT)) << "the window closed";
  EXPECT_FALSE(PathExists(app_ + "quorshift.log")) << ReadFileBytes(app_ + "quorshift.log");
  PostClick(Item(kCancelButton));
  WaitForExit();
}

// quorshift draws with the saved settings: the buttons wait until the window
// shows them as saved, and for the settings to be read at all.
TEST_F(QuorvaneDrawTest, TheDrawButtonsWorkOnlyWithTheSettingsAsSaved) {
  const std::string red = pictures_ + "red.jpg";
  Start(red);
  WaitForStartup();
  EXPECT_TRUE(Enabled(kNextPictureButton));
  EXPECT_TRUE(Enabled(kNotThisOneButton));
  const struct {
    const char* name;
    std::function<void()> change, undo;
  } changes[] = {
      {"the folder box changed", [&] { SetTextOf(Item(kFolderEdit), scratch_ + "elsewhere"); },
       [&] { SetTextOf(Item(kFolderEdit), pictures_); }},
      {"the shape box ticked", [&] { ::SendMessageA(Item(kScreenShapeCheckBox), BM_CLICK, 0, 0); },
       [&] { ::SendMessageA(Item(kScreenShapeCheckBox), BM_CLICK, 0, 0); }},
      {"the whole-picture box ticked", [&] { ::SendMessageA(Item(kWholePictureCheckBox), BM_CLICK, 0, 0); },
       [&] { ::SendMessageA(Item(kWholePictureCheckBox), BM_CLICK, 0, 0); }},
      {"random images unticked", [&] { ::SendMessageA(Item(kFolderCheckBox), BM_CLICK, 0, 0); },
       [&] { ::SendMessageA(Item(kFolderCheckBox), BM_CLICK, 0, 0); }},
  };
  for (const auto& c : changes) {
    SCOPED_TRACE(c.name);
    c.change();
    EXPECT_FALSE(Enabled(kNextPictureButton));
    EXPECT_FALSE(Enabled(kNotThisOneButton));
    c.undo();
    EXPECT_TRUE(Enabled(kNextPictureButton));
  }
  PostClick(Item(kCancelButton));
  WaitForExit();

  // Saved off: quorshift would search the Windows folder instead.
  StoreSetting("Random", DwordValue(0));
  Start(red);
  WaitForStartup();
  EXPECT_FALSE(Enabled(kNextPictureButton));
  ::SendMessageA(Item(kFolderCheckBox), BM_CLICK, 0, 0);
  EXPECT_FALSE(Enabled(kNextPictureButton)) << "ticked but not saved";
  PostClick(Item(kCancelButton));
  WaitForExit();
  EXPECT_TRUE(ImagesSet().empty());
}

// Not This One lists the user's picture on screen (its long form), sets
// another at once and never draws it again; Show All Again takes the list back.
TEST_F(QuorvaneDrawTest, NotThisOneExcludesThePictureOnScreenUntilAllAreShownAgain) {
  const std::string red = pictures_ + "red.jpg";
  StoreSetting("LastImage", TextValue(red));
  Start(red);
  WaitForStartup();
  EXPECT_EQ(TextOf(Item(kExcludedLabel)), "No picture excluded");
  EXPECT_FALSE(Enabled(kShowAllAgainButton));

  std::string shown = ClickAndWaitForAnother(kNotThisOneButton, red);
  EXPECT_EQ(ReadFileBytes(list_), LongPathName(red) + "\r\n");
  EXPECT_EQ(TextOf(Item(kExcludedLabel)), "1 picture excluded");
  EXPECT_TRUE(Enabled(kShowAllAgainButton));
  // Two pictures left: they take turns, and red never comes.
  for (int click = 0; click < 3; ++click) shown = ClickAndWaitForAnother(kNextPictureButton, shown);
  const std::vector<std::string> images = ImagesSet();
  EXPECT_EQ(images.size(), 4u);
  EXPECT_EQ(std::set<std::string>(images.begin(), images.end()),
            (std::set<std::string>{pictures_ + "green.jpg", pictures_ + "blue.jpg"}));

  PostClick(Item(kShowAllAgainButton));
  ASSERT_TRUE(WaitUntil([&] { return TextOf(Item(kExcludedLabel)) == "No picture excluded"; }));
  EXPECT_FALSE(PathExists(list_));
  EXPECT_FALSE(Enabled(kShowAllAgainButton));
  PostClick(Item(kCancelButton));
  WaitForExit();
  EXPECT_FALSE(PathExists(app_ + "Quorvane.log")) << ReadFileBytes(app_ + "Quorvane.log");
}

// A list the user wrote in Notepad ("Unicode", a quoted path, a blank line, the
// same picture again with slashes): it counts the one picture it names, and
// Not This One adds the picture on screen as a line in the same encoding,
// every line before it kept byte for byte.
TEST_F(QuorvaneDrawTest, NotThisOneOnAListTheUserWroteKeepsItsEncodingAndLines) {
  const std::string red = pictures_ + "red.jpg", green = pictures_ + "green.jpg";
  std::string slashes = red;
  std::replace(slashes.begin(), slashes.end(), '\\', '/');
  const std::string written = Utf16File(Utf16Of("\"" + red + "\"\r\n\r\n" + slashes + "\r\n"), false);
  WriteFileBytes(list_, written);
  StoreSetting("LastImage", TextValue(green));
  Start(green);
  WaitForStartup();
  EXPECT_EQ(TextOf(Item(kExcludedLabel)), "1 picture excluded");
  EXPECT_EQ(ClickAndWaitForAnother(kNotThisOneButton, green), pictures_ + "blue.jpg");
  EXPECT_EQ(ReadFileBytes(list_), written + Utf16File(Utf16Of(LongPathName(green) + "\r\n"), false).substr(2));
  EXPECT_EQ(TextOf(Item(kExcludedLabel)), "2 pictures excluded");
  PostClick(Item(kCancelButton));
  WaitForExit();
  EXPECT_FALSE(PathExists(app_ + "Quorvane.log")) << ReadFileBytes(app_ + "Quorvane.log");
}

// The list rules the random draw only: a picture named in the file box is set.
TEST_F(QuorvaneDrawTest, AnExcludedPictureChosenByNameIsStillSet) {
  const std::string blue = pictures_ + "blue.jpg";
  WriteFileBytes(list_, blue + "\r\n");
  Start(pictures_ + "red.jpg");
  WaitForStartup();
  EXPECT_EQ(TextOf(Item(kExcludedLabel)), "1 picture excluded");
  SetTextOf(Item(kFileEdit), blue);
  PostClick(Item(kSaveFileButton));
  WaitForExit();
  EXPECT_EQ(ImagesSet(), std::vector<std::string>{blue});
}

// A list that cannot be read is said in the window, Not This One says that
// it cannot list the picture and still draws another; the log tells why.
TEST_F(QuorvaneDrawTest, AListThatCannotBeReadIsToldAndTheDrawGoesOn) {
  MakeFolders(list_);
  const ScopeExit removeFolder([&] { DeleteTree(list_); });
  const std::string red = pictures_ + "red.jpg";
  StoreSetting("LastImage", TextValue(red));
  Start(red);
  WaitForStartup();
  EXPECT_EQ(TextOf(Item(kExcludedLabel)), "Excluded.txt cannot be read");
  EXPECT_FALSE(Enabled(kShowAllAgainButton));
  PostClick(Item(kNotThisOneButton));
  const HWND box = ProcessWindow(kMessageBoxClass);
  ASSERT_NE(box, nullptr) << "no message box";
  const std::string message = TextOf(FindControl(box, kMessageTextId));
  EXPECT_NE(message.find(list_ + " cannot be changed"), std::string::npos) << message;
  ::PostMessageA(box, WM_COMMAND, IDOK, 0);
  std::string shown;
  EXPECT_TRUE(WaitUntil([&] { return (shown = TextOf(Item(kFileEdit))) != red; }, TestDeadline(60000)));
  PostClick(Item(kCancelButton));
  WaitForExit();
  for (const std::string& log : {app_ + "Quorvane.log", app_ + "quorshift.log"}) {
    const auto lines = LogMessages(log);
    ASSERT_FALSE(lines.empty()) << log;
    for (const auto& line : lines) {
      EXPECT_EQ(line.rfind("The list of excluded pictures " + list_ + " cannot be ", 0), 0u) << line;
    }
  }
}

// With the whole picture on, the lock screen shows a copy: Not This One lists
// the picture it was made from, never the copy.
TEST_F(QuorvaneDrawTest, NotThisOneListsTheUsersPictureNeverTheCopy) {
  const std::string red = pictures_ + "red.jpg";
  const std::string copy = LocalDataFolder().value_or("?") + "WholePicture1.jpg";
  WriteJpeg(copy, 90, 90, 90);
  const ScopeExit removeCopies([] {
    for (const char* name : {"WholePicture1.jpg", "WholePicture2.jpg"}) {
      ::DeleteFileA((LocalDataFolder().value_or("?") + name).c_str());
    }
  });
  StoreSetting("WholePicture", DwordValue(1));
  StoreSetting("LastImage", TextValue(red));
  StoreSetting("LastCopy", TextValue(copy));
  Start(copy);
  WaitForStartup();
  EXPECT_EQ(TextOf(Item(kFileEdit)), LongPathName(red));
  ClickAndWaitForAnother(kNotThisOneButton, LongPathName(red));
  EXPECT_EQ(ReadFileBytes(list_), LongPathName(red) + "\r\n");
  PostClick(Item(kCancelButton));
  WaitForExit();
}

// The draw's own setting is saved with the others and shown again at the next start.
TEST_F(QuorvaneDrawTest, TheShapeBoxIsSavedAndShownAfterARestart) {
  Start(pictures_ + "red.jpg");
  WaitForStartup();
  EXPECT_FALSE(IsChecked(Item(kScreenShapeCheckBox)));
  ::SendMessageA(Item(kScreenShapeCheckBox), BM_CLICK, 0, 0);
  PostClick(Item(kSaveFileButton));
  WaitForExit();
  EXPECT_TRUE(Stored().ScreenShapeOnly);
  Start(pictures_ + "red.jpg");
  WaitForStartup();
  EXPECT_TRUE(IsChecked(Item(kScreenShapeCheckBox)));
  EXPECT_TRUE(Enabled(kNextPictureButton)) << "as saved";
  PostClick(Item(kCancelButton));
  WaitForExit();
  EXPECT_TRUE(Stored().ScreenShapeOnly);
}

// The line of the lock screen's own mode is read again after each draw's set.
TEST_F(QuorvaneDrawTest, TheModeLineFollowsEachDraw) {
  ClearLockScreenModes();
  const ScopeExit clear([] { ClearLockScreenModes(); });
  // Recorded as set last: the first draw takes another.
  StoreSetting("LastImage", TextValue(pictures_ + "red.jpg"));
  Start(pictures_ + "red.jpg");
  WaitForStartup();
  EXPECT_EQ(TextOf(Item(kLockScreenModeLabel)), "");
  StoreLockScreenModeValue(kSlideshowKey, kSlideshowValue, DwordValue(1));
  const std::string first = ClickAndWaitForAnother(kNextPictureButton, pictures_ + "red.jpg");
  EXPECT_TRUE(WaitUntil([&] {
    return TextOf(Item(kLockScreenModeLabel)) == LockScreenModeNotice(LockScreenMode::Slideshow);
  })) << TextOf(Item(kLockScreenModeLabel));
  EXPECT_TRUE(::IsWindowVisible(Item(kLockScreenSettingsLink)));
  StoreLockScreenModeValue(kSlideshowKey, kSlideshowValue, DwordValue(0));
  ClickAndWaitForAnother(kNextPictureButton, first);
  EXPECT_TRUE(WaitUntil([&] { return TextOf(Item(kLockScreenModeLabel)).empty(); }));
  EXPECT_FALSE(::IsWindowVisible(Item(kLockScreenSettingsLink)));
  PostClick(Item(kCancelButton));
  WaitForExit();
}

}  // namespace
