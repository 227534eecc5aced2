#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "FormRules.h"

namespace {

const LeadBytes kSingleByte;
const LeadBytes kShiftJis{{0x81, 0x9F}, {0xE0, 0xFC}};

struct OriginCase {
  const char* name;
  int left, top, width, height, screenWidth, screenHeight;
  Point expected;
};

TEST(FormRulesTest, WindowOriginIsTheStoredPlaceOrCentred) {
  const OriginCase cases[] = {
      {"nothing stored", -1, -1, 405, 517, 1024, 768, {309, 125}},
      {"left stored, top negative", 100, -1, 405, 517, 1024, 768, {309, 125}},
      {"left negative, top stored", -7, 40, 405, 517, 1024, 768, {309, 125}},
      {"both stored", 100, 50, 405, 517, 1024, 768, {100, 50}},
      {"stored beyond the screen, taken as it is", 3000, 2000, 405, 517, 1024, 768, {3000, 2000}},
      {"wider than the screen", -1, -1, 1200, 517, 1024, 768, {0, 125}},
      {"taller than the screen", -1, -1, 405, 900, 1024, 768, {309, 0}},
      {"exactly the screen's width", -1, -1, 1024, 517, 1024, 768, {0, 125}},
      {"odd difference truncates", -1, -1, 404, 518, 1025, 769, {310, 125}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WindowOrigin(c.left, c.top, c.width, c.height, c.screenWidth, c.screenHeight), c.expected) << c.name;
  }
}

// The caption strip (18 pixels here, from the window's top to its client
// area) must lie on the work area, with at least its own height of it across.
TEST(FormRulesTest, APlaceIsReachableWithItsCaptionStripOnAWorkArea) {
  const Box screen{0, 0, 1024, 768};
  const Box right{1024, 0, 2304, 1024};
  const Box underTopTaskbar{0, 40, 1024, 768};
  const struct {
    const char* name;
    Point origin;
    const Box* workArea;
    bool reachable;
  } cases[] = {
      {"inside", {100, 50}, &screen, true},
      {"partly beyond the right edge", {900, 50}, &screen, true},
      {"a caption's height left at the bottom", {100, 750}, &screen, true},
      {"less than a caption's height at the bottom", {100, 751}, &screen, false},
      {"less than a caption's height at the right", {1007, 50}, &screen, false},
      {"on the second monitor", {1500, 900}, &right, true},
      {"on no monitor", {3000, 2000}, nullptr, false},
      {"the caption above the work area", {100, 0}, &underTopTaskbar, false},
      {"the caption partly under a top taskbar", {100, 30}, &underTopTaskbar, false},
      {"the caption right below a top taskbar", {100, 40}, &underTopTaskbar, true},
      {"as far as an int goes", {2147483647, 2147483647}, &screen, false},
  };
  for (const auto& c : cases) EXPECT_EQ(PlaceIsReachable(c.origin, 405, 517, c.workArea, 18), c.reachable) << c.name;
}

TEST(FormRulesTest, APastedPathLosesItsBlanksAndOnePairOfQuotes) {
  const struct {
    std::string text;
    std::string expected;
  } cases[] = {
      {"C:\\Pics\\a.jpg", "C:\\Pics\\a.jpg"},
      {"\"C:\\Pics\\my picture.jpg\"", "C:\\Pics\\my picture.jpg"},
      {"  \t\"C:\\Pics\\a.jpg\" ", "C:\\Pics\\a.jpg"},
      {"\" C:\\Pics\\a.jpg \"", "C:\\Pics\\a.jpg"},
      {"\"\"C:\\Pics\\a.jpg\"\"", "\"C:\\Pics\\a.jpg\""},
      {"\"C:\\Pics\\a.jpg", "\"C:\\Pics\\a.jpg"},
      {"\"", "\""},
      {"\"\"", ""},
      {"   ", ""},
      // A double-byte character ending in 0x5C, then a blank: only the blank goes.
      {"C:\\\x95\x5C ", "C:\\\x95\x5C"},
  };
  for (const auto& c : cases) EXPECT_EQ(CleanPathText(c.text), c.expected) << c.text;
}

// What the file box refuses from its text alone: `typed` as the user typed
// it, `full` the full form Windows makes of it (empty: the same as typed).
TEST(FormRulesTest, TheFileBoxRefusesDevicesNamespaceFormsAndPathsTooLong) {
  const std::string longest = "C:\\" + std::string(kMaxPathLength - 9, 'p') + "\\a.jpg";
  ASSERT_EQ(longest.size(), kMaxPathLength);
  const struct {
    std::string typed;
    std::string full;
    const LeadBytes* leadBytes;
    PictureRefusal refusal;
  } cases[] = {
      {"C:\\Pics\\a.jpg", "", &kSingleByte, PictureRefusal::kNone},
      {"pics\\a.jpg", "D:\\Apps\\Q\\pics\\a.jpg", &kSingleByte, PictureRefusal::kNone},
      {"\\\\server\\share\\a.jpg", "", &kSingleByte, PictureRefusal::kNone},
      // Every device name, in any letter case, with or without an extension, in any folder.
      {"CON", "\\\\.\\CON", &kSingleByte, PictureRefusal::kDeviceName},
      {"con", "\\\\.\\con", &kSingleByte, PictureRefusal::kDeviceName},
      {"PRN", "", &kSingleByte, PictureRefusal::kDeviceName},
      {"Aux.jpg", "", &kSingleByte, PictureRefusal::kDeviceName},
      {"C:\\Pics\\NUL.jpg", "", &kSingleByte, PictureRefusal::kDeviceName},
      {"C:/Pics/nul", "", &kSingleByte, PictureRefusal::kDeviceName},
      {"COM1", "", &kSingleByte, PictureRefusal::kDeviceName},
      {"pics\\com9.png", "", &kSingleByte, PictureRefusal::kDeviceName},
      {"LPT1.jpg", "", &kSingleByte, PictureRefusal::kDeviceName},
      {"C:\\lpt9", "", &kSingleByte, PictureRefusal::kDeviceName},
      {"CONIN$", "", &kSingleByte, PictureRefusal::kDeviceName},
      {"C:\\Pics\\conout$.jpg", "", &kSingleByte, PictureRefusal::kDeviceName},
      {"C:CON", "", &kSingleByte, PictureRefusal::kDeviceName},
      {"CON:", "", &kSingleByte, PictureRefusal::kDeviceName},
      {"C:\\Pics\\nul .jpg", "", &kSingleByte, PictureRefusal::kDeviceName},
      {"C:\\Pics\\nul.tar.gz", "", &kSingleByte, PictureRefusal::kDeviceName},
      // Names that only start like one.
      {"C:\\Pics\\COM0.jpg", "", &kSingleByte, PictureRefusal::kNone},
      {"C:\\Pics\\COM10.jpg", "", &kSingleByte, PictureRefusal::kNone},
      {"C:\\Pics\\console.jpg", "", &kSingleByte, PictureRefusal::kNone},
      {"C:\\Pics\\LPT.jpg", "", &kSingleByte, PictureRefusal::kNone},
      {"C:\\Pics\\icon.jpg", "", &kSingleByte, PictureRefusal::kNone},
      {"C:\\Pics\\null.jpg", "", &kSingleByte, PictureRefusal::kNone},
      {"C:\\Pics\\a con.jpg", "", &kSingleByte, PictureRefusal::kNone},
      // Only the last name counts: a folder of that name holds nothing (Windows cannot make one).
      {"C:\\CON\\a.jpg", "", &kSingleByte, PictureRefusal::kNone},
      // 表 (0x95, then 0x5C, a backslash's byte) then "CON": one name, not a folder and a device.
      {"C:\\\x95\\CON.jpg", "", &kShiftJis, PictureRefusal::kNone},
      {"C:\\\x95\\\\CON.jpg", "", &kShiftJis, PictureRefusal::kDeviceName},
      // The namespace forms, with either slash.
      {"\\\\?\\C:\\Pics\\a.jpg", "", &kSingleByte, PictureRefusal::kNamespacePath},
      {"\\\\.\\C:\\Pics\\a.jpg", "", &kSingleByte, PictureRefusal::kNamespacePath},
      {"\\??\\C:\\Pics\\a.jpg", "", &kSingleByte, PictureRefusal::kNamespacePath},
      {"//?/C:/Pics/a.jpg", "\\\\?\\C:\\Pics\\a.jpg", &kSingleByte, PictureRefusal::kNamespacePath},
      {"\\\\.\\CON", "", &kSingleByte, PictureRefusal::kNamespacePath},
      {"\\\\?\\UNC\\server\\share\\a.jpg", "", &kSingleByte, PictureRefusal::kNamespacePath},
      // A name Windows made a device of, whatever this list knows.
      {"C:\\Pics\\COM\xB9.jpg", "\\\\.\\COM\xB9", &kSingleByte, PictureRefusal::kDeviceName},
      // The full path's length counts, not the text's.
      {longest, "", &kSingleByte, PictureRefusal::kNone},
      {longest + "g", "", &kSingleByte, PictureRefusal::kTooLong},
      {"a.jpg", "D:\\" + std::string(kMaxPathLength, 'q') + "\\a.jpg", &kSingleByte, PictureRefusal::kTooLong},
      {"..\\..\\" + longest.substr(3), "C:\\a.jpg", &kSingleByte, PictureRefusal::kNone},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(JudgePictureBox(c.typed, c.full.empty() ? c.typed : c.full, *c.leadBytes), c.refusal)
        << c.typed << " (" << c.full << ")";
  }
}

TEST(FormRulesTest, ARefusalNamesWhatWasTypedOrItsFullPath) {
  const struct {
    PictureRefusal refusal;
    std::string typed, full, text;
  } cases[] = {
      {PictureRefusal::kDeviceName, "CON", "\\\\.\\CON", "\"CON\" is a device name, not a picture file."},
      {PictureRefusal::kDeviceName, "pics\\Nul.jpg", "\\\\.\\Nul",
       "\"pics\\Nul.jpg\" is a device name, not a picture file."},
      {PictureRefusal::kNamespacePath, "\\\\?\\C:\\a.jpg", "\\\\?\\C:\\a.jpg",
       "The path \"\\\\?\\C:\\a.jpg\" starts with \"\\\\?\\\", which the programs do not take: type the "
       "picture's path without it."},
      {PictureRefusal::kNamespacePath, "//./C:/a.jpg", "\\\\.\\C:\\a.jpg",
       "The path \"//./C:/a.jpg\" starts with \"//./\", which the programs do not take: type the picture's path "
       "without it."},
      {PictureRefusal::kTooLong, "a.jpg", "D:\\a.jpg",
       "The path \"D:\\a.jpg\" is too long: the programs take paths of at most 259 characters."},
      {PictureRefusal::kFolder, "pics", "D:\\Q\\pics", "\"D:\\Q\\pics\" is a folder, not a picture file."},
      {PictureRefusal::kMissing, "a.jpg", "D:\\Q\\a.jpg", "The image file \"D:\\Q\\a.jpg\" cannot be found."},
      {PictureRefusal::kNone, "a.jpg", "D:\\Q\\a.jpg", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(PictureRefusalText(c.refusal, c.typed, c.full), c.text) << c.typed;
}

// A relative path means the install folder's, never the program's current one.
TEST(FormRulesTest, ARelativePathIsTakenFromTheInstallFolder) {
  const struct {
    std::string path;
    std::string installFolder;
    const LeadBytes* leadBytes;
    std::string expected;
  } cases[] = {
      {"C:\\Pics\\a.jpg", "D:\\Apps\\Q\\", &kSingleByte, "C:\\Pics\\a.jpg"},
      {"C:/Pics/a.jpg", "D:\\Apps\\Q\\", &kSingleByte, "C:\\Pics\\a.jpg"},
      {"pics\\blue.jpg", "D:\\Apps\\Q\\", &kSingleByte, "D:\\Apps\\Q\\pics\\blue.jpg"},
      {"pics/blue.jpg", "D:\\Apps\\Q", &kSingleByte, "D:\\Apps\\Q\\pics\\blue.jpg"},
      {"..\\Pics", "D:\\Apps\\Q\\", &kSingleByte, "D:\\Apps\\Q\\..\\Pics"},
      {"\\Pics\\a.jpg", "D:\\Apps\\Q\\", &kSingleByte, "D:\\Pics\\a.jpg"},
      {"\\Pics\\a.jpg", "\\\\server\\share\\Q\\", &kSingleByte, "\\\\server\\share\\Pics\\a.jpg"},
      {"d:pics\\a.jpg", "D:\\Apps\\Q\\", &kSingleByte, "D:\\Apps\\Q\\pics\\a.jpg"},
      {"E:pics\\a.jpg", "D:\\Apps\\Q\\", &kSingleByte, "E:pics\\a.jpg"},
      {"\\\\server\\pics\\a.jpg", "D:\\Apps\\Q\\", &kSingleByte, "\\\\server\\pics\\a.jpg"},
      {"//server/pics/a.jpg", "D:\\Apps\\Q\\", &kSingleByte, "\\\\server\\pics\\a.jpg"},
      {"", "D:\\Apps\\Q\\", &kSingleByte, ""},
      // 表 (0x95 0x5C) opens a relative name, though its second byte is a backslash.
      {"\x95\x5C\\a.jpg", "D:\\Apps\\Q\\", &kShiftJis, "D:\\Apps\\Q\\\x95\x5C\\a.jpg"},
      // An install folder ending in 表: its trail byte is no delimiter.
      {"a.jpg", "D:\\\x95\x5C", &kShiftJis, "D:\\\x95\x5C\\a.jpg"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(AnchoredPath(c.path, c.installFolder, *c.leadBytes), c.expected) << c.path << " in " << c.installFolder;
  }
}

// Where the folder picker may open when the stored folder is missing.
TEST(FormRulesTest, TheFoldersThatHoldAPathRunDownToItsRoot) {
  const struct {
    std::string path;
    const LeadBytes* leadBytes;
    std::vector<std::string> expected;
  } cases[] = {
      {"D:\\Share\\Pics", &kSingleByte, {"D:\\Share", "D:\\"}},
      {"D:\\Share\\Pics\\", &kSingleByte, {"D:\\Share", "D:\\"}},
      {"D:\\Pics", &kSingleByte, {"D:\\"}},
      {"D:\\", &kSingleByte, {}},
      {"\\\\server\\share\\Pics\\2024", &kSingleByte, {"\\\\server\\share\\Pics", "\\\\server\\share"}},
      {"\\\\server\\share", &kSingleByte, {}},
      {"C:\\\x95\x5C\\Pics", &kShiftJis, {"C:\\\x95\x5C", "C:\\"}},
      {"C:\\Pics\\\x95\x5C", &kShiftJis, {"C:\\Pics", "C:\\"}},
  };
  for (const auto& c : cases) EXPECT_EQ(EnclosingFolders(c.path, *c.leadBytes), c.expected) << c.path;
}

TEST(FormRulesTest, StartFolderIsTheFolderPartAndADriveRootKeepsItsBackslash) {
  const struct {
    std::string path;
    const LeadBytes* leadBytes;
    std::string expected;
  } cases[] = {
      {"C:\\Windows\\Web\\Screen\\img100.jpg", &kSingleByte, "C:\\Windows\\Web\\Screen"},
      {"C:\\lock.jpg", &kSingleByte, "C:\\"},
      {"D:\\pictures\\\\x.png", &kSingleByte, "D:\\pictures\\\\"},
      {"\\\\server\\share\\x.jpg", &kSingleByte, "\\\\server\\share"},
      // The second bytes of these characters are backslashes: they end no folder.
      {"C:\\\x95\x5C\\a.jpg", &kShiftJis, "C:\\\x95\x5C"},
      {"C:\\\x83\x5C\x83\x74\x83\x67\\a.jpg", &kShiftJis, "C:\\\x83\x5C\x83\x74\x83\x67"},
      {"C:\\photos\\\x95\x5C", &kShiftJis, "C:\\photos"},
  };
  for (const auto& c : cases) EXPECT_EQ(StartFolderOf(c.path, *c.leadBytes), c.expected) << c.path;
}

TEST(FormRulesTest, WebPageTriesTheDefaultBrowserThenTwoOthers) {
  const std::string url = "http://quorvane.example/lockscreen/index.html";
  using Call = std::pair<std::string, std::string>;
  const struct {
    std::vector<long long> results;
    bool opened;
    std::vector<Call> calls;
  } cases[] = {
      {{42}, true, {{url, ""}}},
      {{2, 33}, true, {{url, ""}, {"iexplore.exe", url}}},
      {{31, 32, 33}, true, {{url, ""}, {"iexplore.exe", url}, {"chrome.exe", url}}},
      {{0, 2, 32}, false, {{url, ""}, {"iexplore.exe", url}, {"chrome.exe", url}}},
  };
  for (const auto& c : cases) {
    std::vector<Call> calls;
    const bool opened = OpenWebPage(url, [&](const std::string& file, const std::string& parameters) {
      calls.emplace_back(file, parameters);
      return c.results[calls.size() - 1];
    });
    EXPECT_EQ(opened, c.opened);
    EXPECT_EQ(calls, c.calls);
  }
}

}  // namespace
