/*
 * Checks how TSettings reads its fields from the registry and writes them back, against a real key
 * below HKEY_CURRENT_USER. The fixture deletes that key before and after a test and makes a fresh
 * scratch folder the current directory, since the default AppPath is taken from there. Load tests
 * put raw values in place with StoreSetting and then compare the fields; save tests look at the
 * stored bytes through Read, so that a mistake shared by loading and saving cannot hide. The last
 * tests take away the right to write or to create the key and expect a WinError.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <optional>

#include "CaseName.h"
#include "TestSupport.h"
#include "settings/RegistryX.h"
#include "settings/Settings.h"
#include "text/PathText.h"
#include "win/Files.h"
#include "win/WinError.h"

namespace {

// Has to name the same key as StoreSetting and lie below the one ClearSettingsKey deletes, or Read
// would look past what the tests store.
constexpr const char* kKeyPath = "SOFTWARE\\Tolvenark\\Quorvane";

class SettingsTest : public testing::Test {
 protected:
  // Clears here as well as in TearDown, because a run that broke off may have left its key behind.
  // The directory must be set before a test constructs its TSettings, which takes AppPath from it.
  void SetUp() override {
    ClearSettingsKey();
    ::SetCurrentDirectoryA(scratch_.c_str());
  }
  void TearDown() override { ClearSettingsKey(); }

  // Gives the type and raw bytes of a value without any TSettings code. A missing key, a missing
  // value and a value of more than 512 bytes all come back as nullopt.
  static std::optional<StoredValue> Read(const char* name) {
    UniqueKey key;
    if (::RegOpenKeyExA(HKEY_CURRENT_USER, kKeyPath, 0, KEY_READ, key.put()) != ERROR_SUCCESS) return std::nullopt;
    StoredValue value{};
    char data[512];
    DWORD size = sizeof data;
    if (::RegQueryValueExA(key.get(), name, nullptr, &value.type, reinterpret_cast<BYTE*>(data), &size) !=
        ERROR_SUCCESS) {
      return std::nullopt;
    }
    // The length is explicit so that zero bytes survive: a text keeps its terminator, as TextValue
    // has it, and a DWORD keeps its four bytes.
    value.bytes.assign(data, size);
    return value;
  }

  // ScratchFolder returns the path with a trailing backslash. This member must stay declared
  // before here_, which is initialised from it.
  const std::string scratch_ = ScratchFolder("settings");
  // The current directory with its trailing backslash, as the defaults take it.
  const std::string here_ = scratch_;
};

TEST_F(SettingsTest, NoKeyLeavesTheDefaults) {
  TSettings settings;
  settings.LoadSettings();
  EXPECT_EQ(settings.AppPath, here_);
  EXPECT_EQ(settings.FormLeft, -1);
  EXPECT_EQ(settings.FormTop, -1);
  EXPECT_FALSE(settings.RandomImage);
  EXPECT_EQ(settings.ImageDir, "C:\\Windows\\Web\\Screen");
}

// The current directory "C:\" already ends in a backslash, so AppPath must not become "C:\\". No
// load is needed, as the constructor fills the field.
TEST_F(SettingsTest, ADriveRootNeedsNoFurtherBackslash) {
  ::SetCurrentDirectoryA("C:\\");
  TSettings settings;
  EXPECT_EQ(settings.AppPath, "C:\\");
}

// One stored value and the fields a load must then give. The defaults below are what a load leaves
// when it does not take the value, so a case spells out just what differs.
struct LoadCase {
  const char* name;
  const char* value;
  StoredValue stored;
  std::string appPath;  // "<here>" stands for the current directory
  std::int32_t formLeft = -1;
  bool random = false;
  bool screenShapeOnly = false;
};
// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of its
// bytes.
void PrintTo(const LoadCase& c, std::ostream* os) { *os << c.name; }

class LoadTest : public SettingsTest, public testing::WithParamInterface<LoadCase> {};

// Each case stores a single value, so the other expectations show what a field becomes when the
// key exists but its own value is missing.
TEST_P(LoadTest, TakesWhatTheKeyHoldsAsFarAsItHoldsIt) {
  const auto& c = GetParam();
  StoreSetting(c.value, c.stored);
  TSettings settings;
  settings.LoadSettings();
  EXPECT_EQ(settings.AppPath, c.appPath == "<here>" ? here_ : c.appPath);
  EXPECT_EQ(settings.FormLeft, c.formLeft);
  EXPECT_EQ(settings.FormTop, -1);
  EXPECT_EQ(settings.RandomImage, c.random);
  EXPECT_EQ(settings.ScreenShapeOnly, c.screenShapeOnly);
  // Once the key exists, a missing "ImageDir" is the empty text, not the default folder.
  EXPECT_EQ(settings.ImageDir, std::strcmp(c.value, "ImageDir") == 0 ? "D:\\Pics" : "");
}

// PathCutAtNul passes nine bytes, "D:\A", a zero and "junk"; the text ends at the zero and gains a
// backslash. LeftNegative stores 0xFFFFFF06, which reads back as -250. LeftShortDword has the type
// REG_DWORD but one byte instead of four, so FormLeft stays -1 rather than becoming 100. RandomTwo
// shows that a number other than 1 also counts as true, while a text "1" does not.
INSTANTIATE_TEST_SUITE_P(
    Values, LoadTest,
    testing::Values(LoadCase{"PathWithoutBackslash", "Path", TextValue("D:\\Apps\\Lock"), "D:\\Apps\\Lock\\"},
                    LoadCase{"PathWithBackslash", "Path", TextValue("D:\\Apps\\Lock\\"), "D:\\Apps\\Lock\\"},
                    LoadCase{"EmptyPath", "Path", TextValue(""), "\\"},
                    LoadCase{"PathWithBar", "Path", TextValue("D:\\Apps|x"), "<here>"},
                    LoadCase{"PathWithWildcard", "Path", TextValue("D:\\Apps\\*"), "<here>"},
                    LoadCase{"PathAsExpandString", "Path", ExpandTextValue("%USERPROFILE%\\x"), "<here>"},
                    LoadCase{"PathCutAtNul", "Path", {REG_SZ, std::string("D:\\A\0junk", 9)}, "D:\\A\\"},
                    LoadCase{"PathOfSizeZero", "Path", {REG_SZ, ""}, "\\"},
                    LoadCase{"PathAsDword", "Path", DwordValue(5), "<here>"},
                    LoadCase{"LeftAsText", "FormLeft", TextValue("100"), "<here>", -1},
                    LoadCase{"LeftAllOnes", "FormLeft", DwordValue(0xFFFFFFFF), "<here>", -1},
                    LoadCase{"LeftNegative", "FormLeft", DwordValue(static_cast<std::uint32_t>(-250)), "<here>", -250},
                    LoadCase{"Left100", "FormLeft", DwordValue(100), "<here>", 100},
                    LoadCase{"LeftShortDword", "FormLeft", {REG_DWORD, "\x64"}, "<here>", -1},
                    LoadCase{"RandomTwo", "Random", DwordValue(2), "<here>", -1, true},
                    LoadCase{"RandomOne", "Random", DwordValue(1), "<here>", -1, true},
                    LoadCase{"RandomZero", "Random", DwordValue(0), "<here>", -1, false},
                    LoadCase{"RandomAsText", "Random", TextValue("1"), "<here>", -1, false},
                    LoadCase{"ImageDirOnly", "ImageDir", TextValue("D:\\Pics"), "<here>"},
                    LoadCase{"ShapeOnlyOne", "ScreenShapeOnly", DwordValue(1), "<here>", -1, false, true},
                    LoadCase{"ShapeOnlyZero", "ScreenShapeOnly", DwordValue(0), "<here>", -1, false, false},
                    LoadCase{"ShapeOnlyAsText", "ScreenShapeOnly", TextValue("1"), "<here>", -1, false, false}),
    CaseName());

TEST_F(SettingsTest, SaveCreatesTheKeyAndALoadGivesTheFieldsBack) {
  TSettings saved;
  saved.AppPath = "C:\\Program Files\\Quorvane\\";
  saved.FormLeft = -1;
  saved.FormTop = 240;
  saved.RandomImage = true;
  saved.ImageDir = "D:\\Pics";
  saved.ScreenShapeOnly = true;
  saved.SaveSettings();

  EXPECT_EQ(Read("Random")->bytes, DwordValue(1).bytes);
  EXPECT_EQ(Read("Random")->type, static_cast<DWORD>(REG_DWORD));
  // A position of -1 is stored as a DWORD with all bits set.
  EXPECT_EQ(Read("FormLeft")->bytes, DwordValue(0xFFFFFFFF).bytes);
  EXPECT_EQ(Read("Path")->type, static_cast<DWORD>(REG_SZ));
  EXPECT_EQ(Read("Path")->bytes, TextValue("C:\\Program Files\\Quorvane\\").bytes);
  EXPECT_EQ(Read("ScreenShapeOnly")->type, static_cast<DWORD>(REG_DWORD));
  EXPECT_EQ(Read("ScreenShapeOnly")->bytes, DwordValue(1).bytes);

  // A second object, so the values compared below come from the registry and not from the fields
  // set above.
  TSettings loaded;
  loaded.LoadSettings();
  EXPECT_EQ(loaded.AppPath, saved.AppPath);
  EXPECT_EQ(loaded.FormLeft, -1);
  EXPECT_EQ(loaded.FormTop, 240);
  EXPECT_TRUE(loaded.RandomImage);
  EXPECT_EQ(loaded.ImageDir, "D:\\Pics");
  EXPECT_TRUE(loaded.ScreenShapeOnly);
}

TEST_F(SettingsTest, AFailedWriteRaisesAnErrorNamingTheValue) {
  StoreSetting("Path", TextValue("C:\\"));
  // The key is opened for reading, so Windows refuses the write below with ERROR_ACCESS_DENIED.
  TRegistryX readOnly(HKEY_CURRENT_USER, KEY_READ);
  ASSERT_TRUE(readOnly.OpenKey("\\SOFTWARE\\Tolvenark\\Quorvane", false));
  try {
    readOnly.WriteString("ImageDir", "D:\\Pics");
    FAIL() << "no error raised";
  } catch (const WinError& error) {
    EXPECT_NE(std::string(error.what()).find("'ImageDir'"), std::string::npos) << error.what();
    EXPECT_EQ(error.code(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  }
  EXPECT_FALSE(Read("ImageDir").has_value());
}

// A key the user may read but not change (an administrator's lock on it, a
// profile copied from elsewhere): both programs still take its values, and only
// a save fails.
TEST_F(SettingsTest, AKeyThatMayOnlyBeReadIsLoaded) {
  StoreSetting("ImageDir", TextValue("D:\\Pics"));
  StoreSetting("Random", DwordValue(1));
  // Comes after both values are stored, since StoreSetting asks for full access and would be
  // refused from here on.
  ASSERT_TRUE(LetSettingsKeyOnlyBeRead()) << "without it the case shows nothing";

  TSettings settings;
  settings.LoadSettings();
  EXPECT_TRUE(settings.RandomImage);
  EXPECT_EQ(settings.ImageDir, "D:\\Pics");
  EXPECT_THROW(settings.SaveSettings(), WinError);
}

// Windows refuses a lasting key below a volatile one: the settings cannot be
// kept, and the window says so rather than losing them in silence.
TEST_F(SettingsTest, AKeyThatCannotBeCreatedRaisesAnErrorNamingTheKey) {
  // SetUp has deleted this key, so the call creates it as volatile; on an existing key the option
  // would have no effect.
  UniqueKey volatileParent;
  ASSERT_EQ(::RegCreateKeyExA(HKEY_CURRENT_USER, "SOFTWARE\\Tolvenark", 0, nullptr, REG_OPTION_VOLATILE, KEY_ALL_ACCESS,
                              nullptr, volatileParent.put(), nullptr),
            ERROR_SUCCESS);
  TSettings settings;
  settings.ImageDir = "D:\\Pics";
  try {
    settings.SaveSettings();
    FAIL() << "no error raised";
  } catch (const WinError& error) {
    EXPECT_NE(std::string(error.what()).find("Quorvane'"), std::string::npos) << error.what();
    EXPECT_EQ(error.code(), static_cast<DWORD>(ERROR_CHILD_MUST_BE_VOLATILE));
  }
  EXPECT_FALSE(Read("ImageDir").has_value());
}

}  // namespace
