// quorshift's draw: which picture of the tree it takes, and which never.
#include "QuorshiftFixture.h"

#include <algorithm>
#include <map>
#include <set>
#include "CaseName.h"
#include "FindFiles.h"
#include "ImageCandidates.h"
#include "ListFiles.h"
#include "PowerShellQuoting.h"
#include "ScopeExit.h"
#include "process/Wow64Guard.h"
#include "settings/ExcludedPictures.h"
#include "text/AnsiText.h"
#include "win/UniqueHandle.h"

namespace {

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

}  // namespace
