// The file box and the folder box: what Save && Exit makes of a typed or
// pasted path, and the file dialog that fills the file box.

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "CaseName.h"
#include "LockScreenLayout.h"
#include "PictureFixtures.h"
#include "QuorvaneFixture.h"
#include "ScopeExit.h"
#include "process/Wow64Guard.h"
#include "task/LogonTask.h"
#include "text/AnsiText.h"
#include "win/Files.h"
#include "win/UniqueHandle.h"

namespace {

// What "Save && Exit" makes of a folder the user typed or pasted, with the
// task registered before: the text cleaned as the file box's is and made a full
// path, or refused aloud with the window left open. {P} stands for the
// pictures folder, {P/} for it with forward slashes, {S} for the scratch folder.
struct FolderTextCase {
  const char* name;
  bool random;
  std::string text;
  std::string stored;  // the full form; for a refusal, the folder the message names
  bool refused;
};
void PrintTo(const FolderTextCase& c, std::ostream* os) { *os << c.name; }

class QuorvaneFolderTextTest : public QuorvaneTest, public testing::WithParamInterface<FolderTextCase> {
 protected:
  std::string Expand(std::string text) const {
    std::string slashed = pictures_;
    std::replace(slashed.begin(), slashed.end(), '\\', '/');
    for (const auto& [token, value] : {std::pair<std::string, std::string>{"{P/}", slashed}, {"{P}", pictures_},
                                       {"{S}", scratch_}}) {
      for (std::size_t at; (at = text.find(token)) != std::string::npos;) text.replace(at, token.size(), value);
    }
    return text;
  }
};

TEST_P(QuorvaneFolderTextTest, ATypedFolderIsStoredInFullOrRefusedAloud) {
  const auto& c = GetParam();
  WriteJpeg(pictures_ + "current.jpg", 30, 30, 220);
  const std::string setupLog = scratch_ + "setup.log";
  RegisterLogonTask(user_, app_, setupLog);
  ASSERT_TRUE(PathExists(StoredTask(user_ + "\\Quorvane")))
      << "the registration's log: " << (PathExists(setupLog) ? ReadFileBytes(setupLog) : std::string("(none)"));
  StoreSetting("Random", DwordValue(1));
  StoreSetting("ImageDir", TextValue(pictures_));
  Start("");
  WaitForStartup();
  EXPECT_EQ(TextOf(Item(kFolderStateLabel)), "") << "the stored folder is there";
  if (!c.random) ::SendMessageA(Item(kFolderCheckBox), BM_CLICK, 0, 0);
  const std::string text = Expand(c.text);
  SetTextOf(Item(kFolderEdit), text);
  PostClick(Item(kSaveFileButton));
  if (c.refused) {
    ExpectRefusal(kFolderEdit, text, c.stored.empty() ? "" : Expand(c.stored));
    PostClick(Item(kCancelButton));
  }
  WaitForExit();
  const TSettings stored = Stored();
  EXPECT_EQ(stored.RandomImage, c.refused || c.random);
  EXPECT_EQ(stored.ImageDir, c.refused ? pictures_ : Expand(c.stored));
  // Only unchecking the box removes the task; a refusal touches nothing.
  EXPECT_EQ(PathExists(StoredTask(user_ + "\\Quorvane")), c.refused || c.random);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, QuorvaneFolderTextTest,
    testing::Values(FolderTextCase{"CopiedAsPath", true, "\"{P}\"", "{P}", false},
                    FolderTextCase{"WithBlanksAround", true, " \t{S}pictures  ", "{S}pictures", false},
                    FolderTextCase{"ForwardSlashes", true, "{P/}", "{P}", false},
                    FolderTextCase{"RelativeToTheInstallFolder", true, "..\\pictures", "{S}pictures", false},
                    FolderTextCase{"Missing", true, "{S}no such folder", "{S}no such folder", true},
                    FolderTextCase{"QuotedButMissing", true, "\"{S}no such folder\"", "{S}no such folder", true},
                    FolderTextCase{"AFile", true, "{P}current.jpg", "{P}current.jpg", true},
                    FolderTextCase{"Empty", true, "  ", "", true},
                    FolderTextCase{"MissingWithTheBoxUnchecked", false, "\"{S}no such folder\"", "{S}no such folder",
                                   false}),
    CaseName());

// What "Save && Exit" makes of the file box's text; {P} stands for the
// pictures folder, {P/} for it with forward slashes, {A} for the install folder,
// {L} for a picture whose full path is longer than the programs take.
// A relative path is taken from the install folder, not from the program's
// current folder (which holds a picture of the same name): the Runtime is
// given, and LastImage records, the full path with backslashes.
struct PastedCase {
  const char* name;
  std::string text;
  std::string setPath;  // empty: none set; for a refusal, what the message names
  bool refused;
  std::string says;  // what a refusal says
};
void PrintTo(const PastedCase& c, std::ostream* os) { *os << c.name; }

class QuorvanePastedPathTest : public QuorvaneTest, public testing::WithParamInterface<PastedCase> {
 protected:
  std::string Expand(std::string text) const {
    std::string slashed = pictures_;
    std::replace(slashed.begin(), slashed.end(), '\\', '/');
    for (const auto& [token, value] : {std::pair<std::string, std::string>{"{P/}", slashed},
                                       {"{P}", pictures_},
                                       {"{A}", app_},
                                       {"{L}", LongPicture()}}) {
      for (std::size_t at; (at = text.find(token)) != std::string::npos;) text.replace(at, token.size(), value);
    }
    return text;
  }
  // Past MAX_PATH: only the wide calls in the "\\?\" form make it.
  std::string LongPicture() const {
    return pictures_ + std::string(100, 'l') + "\\" + std::string(100, 'm') + "\\far.jpg";
  }
  void WriteLongPicture() const {
    const std::string path = LongPicture();
    ASSERT_GT(path.size(), 259u);
    for (std::size_t at = path.find('\\', pictures_.size()); at != std::string::npos; at = path.find('\\', at + 1)) {
      ::CreateDirectoryW(LongWidePath(path.substr(0, at)).c_str(), nullptr);
    }
    const auto bytes = MakeJpeg(96, 60, 3, false, [](int, int) { return std::vector<int>{220, 30, 30}; });
    const UniqueFile file(
        ::CreateFileW(LongWidePath(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    ASSERT_TRUE(file);
    ASSERT_TRUE(WriteAll(file.get(), std::string(bytes.begin(), bytes.end())));
  }
};

TEST_P(QuorvanePastedPathTest, APastedPathIsSetOrRefusedAloud) {
  const auto& c = GetParam();
  WriteJpeg(pictures_ + "current.jpg", 30, 30, 220);
  WriteJpeg(pictures_ + "my picture.jpg", 220, 30, 30);
  WriteJpeg(app_ + "pics\\blue.jpg", 30, 30, 220);
  WriteJpeg(elsewhere_ + "pics\\blue.jpg", 30, 220, 30);
  WriteLongPicture();
  // The Runtime's way, where the test component records the path it is given.
  ASSERT_TRUE(::DeleteFileA((app_ + "PoshWinRT.dll").c_str()));
  const std::string runtimeRecord = scratch_ + "runtime.txt";
  UnregisterFakeRuntime();
  RegisterFakeRuntime();
  ConfigureFakeRuntime({.recordFile = runtimeRecord});
  const ScopeExit unregister([] {
    ResetFakeRuntime();
    UnregisterFakeRuntime();
  });
  // The double names the current image to the query alone: a set that
  // PowerShell makes (a 32-bit program on 64-bit Windows) prints nothing.
  SetEnv("QV_FAKE_ONLY_FOR", "::OriginalImageFile.LocalPath}");
  const ScopeExit answerAll([] { ClearEnv("QV_FAKE_ONLY_FOR"); });
  Start(pictures_ + "current.jpg");
  WaitForStartup();
  const std::string text = Expand(c.text);
  SetTextOf(Item(kFileEdit), text);
  PostClick(Item(kSaveFileButton));
  if (c.refused) {
    ExpectRefusal(kFileEdit, text, Expand(c.setPath), c.says);
    PostClick(Item(kCancelButton));
  }
  WaitForExit();
  if (c.setPath.empty() || c.refused) {
    EXPECT_EQ(PowerShellRuns().size(), 1u) << "the query only";
    EXPECT_EQ(ReadRuntimeRecord(runtimeRecord), std::vector<std::wstring>{});
    EXPECT_EQ(StoredSettingText("LastImage"), std::nullopt);
  } else {
    const std::string setPath = Expand(c.setPath);
    if (IsWow64()) {
      EXPECT_EQ(ReadRuntimeRecord(runtimeRecord), std::vector<std::wstring>{}) << "the Runtime was called in-process";
      const auto runs = PowerShellRuns();
      ASSERT_EQ(runs.size(), 2u) << "the query and the set";
      ExpectTheAsTaskRun(runs[1], setPath);
    } else {
      const std::wstring set = WideFromAnsi(setPath);
      EXPECT_EQ(ReadRuntimeRecord(runtimeRecord),
                (std::vector<std::wstring>{L"GetFileFromPathAsync " + set, L"SetImageFileAsync " + set}));
      EXPECT_EQ(PowerShellRuns().size(), 1u) << "the query only";
    }
    EXPECT_EQ(StoredSettingText("LastImage"), setPath);
  }
  EXPECT_FALSE(PathExists(app_ + "Quorvane.log")) << ReadFileBytes(app_ + "Quorvane.log");
}

INSTANTIATE_TEST_SUITE_P(
    Texts, QuorvanePastedPathTest,
    testing::Values(PastedCase{"CopiedAsPath", "\"{P}my picture.jpg\"", "{P}my picture.jpg", false},
                    PastedCase{"WithBlanksAround", "  {P}my picture.jpg\t ", "{P}my picture.jpg", false},
                    PastedCase{"ForwardSlashes", "{P/}my picture.jpg", "{P}my picture.jpg", false},
                    PastedCase{"RelativeToTheInstallFolder", "\"pics\\blue.jpg\"", "{A}pics\\blue.jpg", false},
                    PastedCase{"UpAndDown", "{P}..\\pictures\\.\\my picture.jpg", "{P}my picture.jpg", false},
                    PastedCase{"QuotedButMissing", " \"{P}my pictur.jpg\"", "{P}my pictur.jpg", true,
                               "cannot be found"},
                    PastedCase{"AFolder", "{P}", "{P}", true, "is a folder, not a picture file"},
                    PastedCase{"Empty", "", "", false}, PastedCase{"OnlyBlanks", "   ", "", false},
                    // Windows opens a device for these names, in any folder and with any extension.
                    PastedCase{"ADeviceName", "CON", "CON", true, "is a device name, not a picture file"},
                    PastedCase{"ADeviceNameInAFolder", "{P}Nul.jpg", "{P}Nul.jpg", true,
                               "is a device name, not a picture file"},
                    PastedCase{"AnExtendedLengthPath", "\\\\?\\{P}my picture.jpg", "\\\\?\\{P}my picture.jpg",
                               true, "starts with \"\\\\?\\\""},
                    PastedCase{"APathTooLong", "{L}", "{L}", true,
                               "is too long: the programs take paths of at most 259 characters"}),
    CaseName());

// The open dialog leaves the program's current folder where it was: a
// program's current folder cannot be deleted, so the folder of the chosen
// picture would be held for as long as the window is open.
TEST_F(QuorvaneTest, TheFileDialogLeavesTheChosenFolderFreeToDelete) {
  const std::string album = pictures_ + "album\\";
  MakeFolders(album);
  // The dialog opens on the current image's folder and browses there.
  const std::string current = album + "current.jpg", chosen = album + "chosen.jpg";
  WriteJpeg(current, 30, 30, 200);
  WriteJpeg(chosen, 30, 200, 30);
  Start(current);
  WaitForStartup();
  PostClick(Item(kSelectFileButton));
  ChooseFile(chosen);
  ASSERT_TRUE(WaitUntil([&] { return TextOf(Item(kFileEdit)) == chosen; }));
  ASSERT_TRUE(::DeleteFileA(current.c_str()) && ::DeleteFileA(chosen.c_str()));
  EXPECT_TRUE(::RemoveDirectoryA(album.c_str())) << "error " << ::GetLastError();
  PostClick(Item(kCancelButton));
  WaitForExit();
}

}  // namespace
