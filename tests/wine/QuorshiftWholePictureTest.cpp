// "Show the whole picture": the copy fitted to the screen that quorshift sets.
#include "QuorshiftFixture.h"

#include <zlib.h>
#include <algorithm>
#include <array>
#include <cstdio>
#include <span>
#include "ExifFixtures.h"
#include "LargestPictures.h"
#include "PictureFixtures.h"
#include "ScopeExit.h"
#include "WindowDriver.h"
#include "picture/DecodedPicture.h"
#include "picture/JpegEncode.h"
#include "picture/PictureGeometry.h"
#include "picture/WholePicture.h"
#include "process/Wow64Guard.h"
#include "settings/LocalDataFolder.h"
#include "win/UniqueHandle.h"
// After windows.h, which it needs.
#include <psapi.h>

namespace {

// "Show the whole picture": the applier sets a copy fitted to the primary
// screen, made in the local application data folder.
class WholePictureTest : public QuorshiftTest {
 protected:
  void SetUp() override {
    QuorshiftTest::SetUp();
    StoreSettings(true, pics_);
    StoreSetting("WholePicture", DwordValue(1));
    // Through the Runtime: this program's own call, or the 64-bit PowerShell's under WOW64.
    ::DeleteFileA((app_ + "PoshWinRT.dll").c_str());
    RegisterFakeRuntime();
    ConfigureFakeRuntime({.recordFile = runtimeRecord_});
    for (const char* name : kCopyNames) ::DeleteFileA((CopyFolder() + name).c_str());
  }

  static std::string CopyFolder() { return LocalDataFolder().value_or("<no local data folder>\\"); }

  // The images the Runtime was given, one per set.
  std::vector<std::string> ImagesSetThroughTheRuntime() const {
    return ::ImagesSetThroughTheRuntime(runtimeRecord_, record_);
  }

  static constexpr const char* kCopyNames[] = {"WholePicture1.jpg", "WholePicture2.jpg"};
};

// Orange left, teal right, twice as tall as wide.
constexpr std::array<int, 3> kOrange{230, 120, 30}, kTeal{30, 150, 170};
DecodedPicture Portrait() {
  DecodedPicture picture{200, 400, {}};
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      const auto& rgb = x < picture.width / 2 ? kOrange : kTeal;
      picture.bgra.insert(picture.bgra.end(), {static_cast<std::uint8_t>(rgb[2]), static_cast<std::uint8_t>(rgb[1]),
                                               static_cast<std::uint8_t>(rgb[0]), 255});
    }
  }
  return picture;
}

void ExpectNear(std::array<int, 4> seen, std::array<int, 3> expected, int tolerance, const std::string& where) {
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(seen[c], expected[c], tolerance) << where << ", channel " << c;
}

std::array<int, 3> Darkened(std::array<int, 3> rgb) {
  for (int& c : rgb) c = c * kBackgroundBrightness / 256;
  return rgb;
}

// On the test desktop and on one of another shape, two runs each: the copy
// has the screen's size, shows the picture whole over its darkened blur,
// alternates its two names, and LastImage names the user's picture.
TEST_F(WholePictureTest, TheRuntimeGetsAFittedCopyOfTheScreensSizeUnderAlternatingNames) {
  const std::string picture = pics_ + "portrait.jpg";
  const auto bytes = EncodeJpeg(Portrait(), 95, picture);
  WriteFileBytes(picture, std::string(bytes.begin(), bytes.end()));
  DEVMODEA mode{};
  mode.dmSize = sizeof mode;
  ASSERT_TRUE(::EnumDisplaySettingsA(nullptr, ENUM_CURRENT_SETTINGS, &mode));
  ASSERT_EQ(::RegSetKeyValueA(HKEY_CURRENT_USER, "Software\\Wine\\Explorer\\Desktops", "QuorvaneTall", REG_SZ,
                              "600x800", 8),
            ERROR_SUCCESS);
  const struct {
    const char* desktop;
    int width, height;
  } screens[] = {{nullptr, static_cast<int>(mode.dmPelsWidth), static_cast<int>(mode.dmPelsHeight)},
                 {"QuorvaneTall", 600, 800}};
  std::vector<std::string> expected;
  for (const auto& screen : screens) {
    for (int run = 0; run < 2; ++run) {
      const std::string where = std::to_string(screen.width) + " x " + std::to_string(screen.height) + ", run " +
                                std::to_string(run + 1);
      ASSERT_EQ(RunProgram("\"" + app_ + "quorshift.exe\"", scratch_, 30000, screen.desktop), 0) << where;
      const std::string copy = CopyFolder() + kCopyNames[expected.size() % 2];
      expected.push_back(copy);
      ASSERT_EQ(ImagesSetThroughTheRuntime(), expected) << where;
      EXPECT_EQ(StoredSettingText("LastImage"), picture) << where;
      const std::string copyBytes = ReadFileBytes(copy);
      const DecodedPicture shown = DecodeJpeg(
          std::span(reinterpret_cast<const std::uint8_t*>(copyBytes.data()), copyBytes.size()), {}, copy);
      ASSERT_EQ(shown.width, screen.width) << where;
      ASSERT_EQ(shown.height, screen.height) << where;
      // Fitted by height: the picture's halves a quarter of its width off the centre.
      const int fittedWidth = 200 * screen.height / 400;
      const int middle = screen.width / 2, row = screen.height / 2;
      ExpectNear(PixelAt(shown, middle - fittedWidth / 4, row), kOrange, 8, where + ", picture's left");
      ExpectNear(PixelAt(shown, middle + fittedWidth / 4, row), kTeal, 8, where + ", picture's right");
      ExpectNear(PixelAt(shown, 4, row), Darkened(kOrange), 8, where + ", screen's left side");
      ExpectNear(PixelAt(shown, screen.width - 5, row), Darkened(kTeal), 8, where + ", screen's right side");
    }
  }
  EXPECT_FALSE(PathExists(log_)) << ReadFileBytes(log_);
}

// A picture that cannot be decoded is set as it is, with one line that names
// it and the step.
TEST_F(WholePictureTest, APictureThatCannotBeDecodedIsSetAsItIs) {
  const std::string broken = pics_ + "broken.jpg";
  WriteFileBytes(broken, "not a picture");
  ASSERT_EQ(RunQuorshift(), 0);
  EXPECT_EQ(ImagesSetThroughTheRuntime(), std::vector<std::string>{broken});
  EXPECT_EQ(StoredSettingText("LastImage"), broken);
  const std::string log = ReadFileBytes(log_);
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
  EXPECT_NE(log.find("Could not show the whole picture " + broken + ", set as it is instead (decoding: "),
            std::string::npos)
      << log;
  for (const char* name : kCopyNames) EXPECT_FALSE(PathExists(CopyFolder() + name));
}

// A PNG made of `png` whose IHDR states another size, its CRC made right: its
// pixel data is then too short for it, and the decoder refuses it.
std::vector<std::uint8_t> PngStating(std::vector<std::uint8_t> png, std::uint32_t width, std::uint32_t height) {
  const auto put = [&](std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) png[at + i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
  };
  put(16, width);
  put(20, height);
  put(29, static_cast<std::uint32_t>(crc32(0, png.data() + 12, 17)));
  return png;
}

DecodedPicture Grey(int width, int height) {
  DecodedPicture picture{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 4, 128)};
  for (std::size_t i = 3; i < picture.bgra.size(); i += 4) picture.bgra[i] = 255;
  return picture;
}

// A picture upright and of the screen's shape by its header is set as it is
// without a decode: a PNG whose header states the screen's size is set so,
// with nothing logged, though its pixels are broken, whatever name it has
// among those taken. One of another shape or turned by its EXIF block is
// decoded as before.
TEST_F(WholePictureTest, APictureUprightAndOfTheScreensShapeByItsHeaderIsSetAsItIsWithoutADecode) {
  DEVMODEA mode{};
  mode.dmSize = sizeof mode;
  ASSERT_TRUE(::EnumDisplaySettingsA(nullptr, ENUM_CURRENT_SETTINGS, &mode));
  const int width = static_cast<int>(mode.dmPelsWidth), height = static_cast<int>(mode.dmPelsHeight);
  const auto png = MakePng({.width = 16, .height = 12}, [](int x, int y, int c) { return (x * 16 + y + c) & 0xFF; });
  const auto jpeg = EncodeJpeg(Grey(width / 4, height / 4), 90, "grey.jpg");
  ASSERT_TRUE(LayOutWholePicture(width / 4, height / 4, 1, width, height).asIs);
  const struct {
    const char* name;
    const char* file;
    std::vector<std::uint8_t> bytes;
    bool copied;  // else set as it is
    bool logged;  // "Could not show the whole picture …"
  } cases[] = {
      {"a PNG of the screen's size whose pixels are broken", "screen.png", PngStating(png, width, height), false,
       false},
      {"the same PNG square", "square.png", PngStating(png, width, width), false, true},
      {"the same PNG named a JPEG, judged by its content", "screen.jpg", PngStating(png, width, height), false,
       false},
      {"a JPEG of the screen's shape", "screen.jpg", jpeg, false, false},
      {"the same JPEG stored a quarter turned", "turned.jpg",
       WithApp1(jpeg, ExifBlock(true).Bytes({kMake, Orientation(6)})), true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DeleteTree(pics_.substr(0, pics_.size() - 1));
    MakeFolders(pics_);
    const std::string picture = pics_ + c.file;
    WriteFileBytes(picture, std::string(c.bytes.begin(), c.bytes.end()));
    ::DeleteFileA(log_.c_str());
    const std::size_t setsBefore = ImagesSetThroughTheRuntime().size();
    ASSERT_EQ(RunQuorshift(), 0);
    const auto images = ImagesSetThroughTheRuntime();
    ASSERT_EQ(images.size(), setsBefore + 1) << LogForFailure();
    if (c.copied) {
      EXPECT_EQ(images.back().rfind(CopyFolder(), 0), 0u) << images.back();
    } else {
      EXPECT_EQ(images.back(), picture);
    }
    const auto logged = LogMessages(log_);
    if (!c.logged) {
      EXPECT_TRUE(logged.empty()) << LogForFailure();
      continue;
    }
    ASSERT_EQ(logged.size(), 1u) << LogForFailure();
    EXPECT_EQ(logged[0].rfind("Could not show the whole picture " + picture + ", set as it is instead (decoding: ", 0),
              0u)
        << logged[0];
  }
}

// A picture is decoded by its content, as its header is read: a PNG named
// .jpg (a download or a rename) is copied as a PNG, with nothing logged; its
// transparent half shows light grey, not black.
TEST_F(WholePictureTest, APngNamedAsAJpegIsCopiedAsAPng) {
  const std::string picture = pics_ + "renamed.jpg";
  // Orange left, transparent right, twice as tall as wide.
  const auto png = MakePng({.width = 200, .height = 400}, [](int x, int, int c) {
    if (c == 3) return x < 100 ? 255 : 0;
    return kOrange[static_cast<std::size_t>(c)];
  });
  WriteFileBytes(picture, std::string(png.begin(), png.end()));
  ASSERT_EQ(RunQuorshift(), 0);
  const auto images = ImagesSetThroughTheRuntime();
  ASSERT_EQ(images.size(), 1u) << LogForFailure();
  ASSERT_EQ(images[0].rfind(CopyFolder(), 0), 0u) << images[0] << "; " << LogForFailure();
  EXPECT_TRUE(LogMessages(log_).empty()) << LogForFailure();
  const std::string copyBytes = ReadFileBytes(images[0]);
  const DecodedPicture shown =
      DecodeJpeg(std::span(reinterpret_cast<const std::uint8_t*>(copyBytes.data()), copyBytes.size()), {}, images[0]);
  const int fittedWidth = 200 * shown.height / 400, middle = shown.width / 2, row = shown.height / 2;
  ExpectNear(PixelAt(shown, middle - fittedWidth / 4, row), kOrange, 8, "the picture's left");
  const int grey = kTransparencyBackdrop;
  ExpectNear(PixelAt(shown, middle + fittedWidth / 4, row), {grey, grey, grey}, 8, "its transparent right");
}

// The lock screen keeps showing the copy last set when a set fails: the next
// copy takes the other name again, and never overwrites the one on screen.
// Another writer midway through a copy of either name (its temporary beside
// it, open and shared with no one) stops none of the runs.
TEST_F(WholePictureTest, ACopyNeverTakesTheNameOfTheOneOnScreen) {
  const std::string picture = pics_ + "portrait.jpg";
  const auto bytes = EncodeJpeg(Portrait(), 95, picture);
  WriteFileBytes(picture, std::string(bytes.begin(), bytes.end()));
  std::vector<std::string> temporaries;
  // Formatted, not added up: GCC 12 warns of an overlap that string additions cannot have.
  char ownSuffix[32];
  std::snprintf(ownSuffix, sizeof ownSuffix, ".%lu.new", static_cast<unsigned long>(::GetCurrentProcessId()));
  for (const char* name : kCopyNames) {
    for (const std::string& suffix : {std::string(".new"), std::string(ownSuffix)}) {
      temporaries.push_back(CopyFolder() + name + suffix);
    }
  }
  const ScopeExit removeTemporaries([&] {
    for (const auto& path : temporaries) ::DeleteFileA(path.c_str());
  });
  std::vector<UniqueFile> otherWriter;
  for (const auto& path : temporaries) {
    otherWriter.emplace_back(
        ::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(otherWriter.back()) << path;
  }
  const auto setsFail = [&](bool fail) {
    if (IsWow64()) {
      ConfigureFake({.recordFile = record_, .output = fail ? "refused\r\n" : "", .exitCode = fail ? 1 : 0}, scratch_);
    } else {
      ConfigureFakeRuntime({.recordFile = runtimeRecord_,
                            .step = fail ? "SetImageFileAsync" : "",
                            .outcome = fail ? "error 0x80004005" : ""});
    }
  };
  const std::string first = CopyFolder() + kCopyNames[0], second = CopyFolder() + kCopyNames[1];
  const struct {
    bool setFails;
    std::vector<std::string> setSoFar;
    const char* recorded;
  } runs[] = {{false, {first}, kCopyNames[0]},
              {true, {first, second}, kCopyNames[0]},
              {false, {first, second, second}, kCopyNames[1]},
              {false, {first, second, second, first}, kCopyNames[0]}};
  for (std::size_t i = 0; i < std::size(runs); ++i) {
    setsFail(runs[i].setFails);
    ASSERT_EQ(RunQuorshift(), 0) << "run " << i + 1;
    EXPECT_EQ(ImagesSetThroughTheRuntime(), runs[i].setSoFar) << "run " << i + 1 << "; " << LogForFailure();
    EXPECT_EQ(StoredSettingText("LastCopy"), CopyFolder() + runs[i].recorded) << "run " << i + 1;
    EXPECT_EQ(StoredSettingText("LastImage"), picture) << "run " << i + 1;
  }
  const auto logged = LogMessages(log_);
  EXPECT_TRUE(std::none_of(logged.begin(), logged.end(),
                           [](const std::string& line) { return line.find("cannot be written") != std::string::npos; }))
      << LogForFailure();
}

// Under a policy that holds the lock screen the set will not happen: no copy
// is made for it.
TEST_F(WholePictureTest, NoCopyIsMadeForASetThatAPolicyStops) {
  ClearLockScreenPolicies();
  const ScopeExit clear([] { ClearLockScreenPolicies(); });
  StorePolicyValue(kPolicyKey, "NoChangingLockScreen", DwordValue(1));
  const std::string picture = pics_ + "portrait.jpg";
  const auto bytes = EncodeJpeg(Portrait(), 95, picture);
  WriteFileBytes(picture, std::string(bytes.begin(), bytes.end()));
  ASSERT_EQ(RunQuorshift(), 0);
  EXPECT_TRUE(ImagesSetThroughTheRuntime().empty());
  for (const char* name : kCopyNames) EXPECT_FALSE(PathExists(CopyFolder() + name)) << name;
  EXPECT_EQ(LogMessages(log_).size(), 1u) << LogForFailure();
}

// The largest pictures phones, editors and web services make, on a 1024 x 768
// screen of their own: each is decoded for the copy, the copy shows it, and
// quorshift's peak working set stays within the bound docs/pictures-and-memory.md states for
// the decode (LargestPictures.h) above what a run on a small picture takes.
class LargestPictureTest : public WholePictureTest {
 protected:
  static constexpr int kScreenWidth = 1024, kScreenHeight = 768;
  static constexpr const char* kDesktop = "QuorvaneMemory";

  void SetUp() override {
    WholePictureTest::SetUp();
    ASSERT_EQ(::RegSetKeyValueA(HKEY_CURRENT_USER, "Software\\Wine\\Explorer\\Desktops", kDesktop, REG_SZ,
                                "1024x768", 9),
              ERROR_SUCCESS);
    // The set is held open until the run is measured, then the run is ended
    // with its job (the 32-bit program's PowerShell with it).
    if (IsWow64()) {
      ConfigureFake({.recordFile = record_, .sleepMs = 120000}, scratch_);
    } else {
      ConfigureFakeRuntime({.recordFile = runtimeRecord_, .step = "SetImageFileAsync", .outcome = "never"});
    }
  }

  // Runs quorshift on a folder that holds only `picture`, until it hands a
  // picture to be set: that picture, and the peak working set so far.
  std::pair<std::string, long long> RunUntilTheSet(const std::string& picture, const std::vector<std::uint8_t>& bytes) {
    DeleteTree(pics_.substr(0, pics_.size() - 1));
    MakeFolders(pics_);
    WriteFileBytes(picture, std::string(bytes.begin(), bytes.end()));
    const std::size_t setsBefore = ImagesSetThroughTheRuntime().size();
    const UniqueKernelHandle job(::CreateJobObjectA(nullptr, nullptr));
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    EXPECT_TRUE(::SetInformationJobObject(job.get(), JobObjectExtendedLimitInformation, &limits, sizeof limits));
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    std::string desktop = kDesktop;
    startup.lpDesktop = desktop.data();
    std::string line = "\"" + app_ + "quorshift.exe\"";
    PROCESS_INFORMATION created{};
    if (!::CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, DETACHED_PROCESS | CREATE_SUSPENDED, nullptr,
                          scratch_.c_str(), &startup, &created)) {
      ADD_FAILURE() << "quorshift could not be started: error " << ::GetLastError();
      return {};
    }
    const UniqueKernelHandle process(created.hProcess), thread(created.hThread);
    EXPECT_TRUE(::AssignProcessToJobObject(job.get(), process.get()));
    ::ResumeThread(thread.get());
    const bool set = WaitUntil(
        [&] {
          return ImagesSetThroughTheRuntime().size() > setsBefore ||
                 ::WaitForSingleObject(process.get(), 0) == WAIT_OBJECT_0;
        },
        TestDeadline(120000));
    PROCESS_MEMORY_COUNTERS memory{};
    memory.cb = sizeof memory;
    const bool measured = ::GetProcessMemoryInfo(process.get(), &memory, sizeof memory);
    const bool ended = ::WaitForSingleObject(process.get(), 0) == WAIT_OBJECT_0;
    ::TerminateJobObject(job.get(), 1);
    ::WaitForSingleObject(process.get(), INFINITE);
    EXPECT_TRUE(set) << "nothing was set in time";
    EXPECT_FALSE(ended) << "quorshift ended before its set was measured; " << LogForFailure();
    EXPECT_TRUE(measured) << "error " << ::GetLastError();
    const auto images = ImagesSetThroughTheRuntime();
    return {images.size() > setsBefore ? images.back() : std::string(),
            static_cast<long long>(memory.PeakWorkingSetSize)};
  }
};

TEST_F(LargestPictureTest, TheLargestPicturesAreCopiedWithinTheirStatedMemory) {
  const std::string small = pics_ + "portrait.jpg";
  const auto [smallSet, smallPeak] = RunUntilTheSet(small, EncodeJpeg(Portrait(), 95, small));
  ASSERT_EQ(smallSet.rfind(CopyFolder(), 0), 0u) << smallSet;
  ASSERT_GT(smallPeak, 0);
  std::printf("a 200 x 400 JPEG: peak %.1f MiB\n", smallPeak / 1048576.0);
  const TargetSize screen{kScreenWidth, kScreenHeight};
  for (const LargePicture& picture : LargestPictures()) {
    SCOPED_TRACE(picture.name);
    const std::string path = pics_ + picture.file;
    const auto [copy, peak] = RunUntilTheSet(path, picture.make());
    const long long bound = DecodeBound(picture, screen);
    std::printf("%s: peak %.1f MiB, %.1f MiB above the small picture's; bound %.1f MiB\n", picture.name,
                peak / 1048576.0, (peak - smallPeak) / 1048576.0, bound / 1048576.0);
    EXPECT_LE(peak - smallPeak, bound);
    const auto logged = PathExists(log_) ? ReadFileBytes(log_) : std::string();
    EXPECT_EQ(logged.find("Could not show the whole picture"), std::string::npos) << logged;
    if (copy.rfind(CopyFolder(), 0) != 0) {
      ADD_FAILURE() << "not a copy: " << copy;
      continue;
    }
    // Fitted by height, centred: the picture's halves a quarter of its width off the centre.
    const std::string copyBytes = ReadFileBytes(copy);
    const DecodedPicture shown =
        DecodeJpeg(std::span(reinterpret_cast<const std::uint8_t*>(copyBytes.data()), copyBytes.size()), {}, copy);
    if (shown.width != kScreenWidth || shown.height != kScreenHeight) {
      ADD_FAILURE() << "a copy of " << shown.width << " x " << shown.height;
      continue;
    }
    const int fittedWidth = kScreenHeight * picture.width / picture.height;
    ExpectNear(PixelAt(shown, kScreenWidth / 2 - fittedWidth / 4, kScreenHeight / 2), picture.left, 8, "left");
    ExpectNear(PixelAt(shown, kScreenWidth / 2 + fittedWidth / 4, kScreenHeight / 2), picture.right, 8, "right");
  }
}

// A 57-byte PNG whose one chunk claims almost 1 GiB costs quorshift no more
// than a small picture's run and the decode's room: of another shape than the
// screen's, it is decoded for the copy, refused (the file ends in the chunk)
// and set as it is.
TEST_F(LargestPictureTest, APngWhoseChunkClaimsAGigabyteIsSetWithinTheDecodesRoom) {
  const std::string small = pics_ + "portrait.jpg";
  const auto [smallSet, smallPeak] = RunUntilTheSet(small, EncodeJpeg(Portrait(), 95, small));
  ASSERT_GT(smallPeak, 0);
  for (const std::string& type : kChunksReadWhole) {
    SCOPED_TRACE(type);
    const std::string path = pics_ + "claims-" + type + ".png";
    const auto [set, peak] = RunUntilTheSet(path, PngClaimingAHugeChunk(type, 48, 64));
    std::printf("%s: peak %.1f MiB, %.1f MiB above the small picture's\n", path.c_str(), peak / 1048576.0,
                (peak - smallPeak) / 1048576.0);
    EXPECT_EQ(set, path) << "not set as it is";
    EXPECT_LE(peak - smallPeak, kDecodeRoom);
  }
}

// A progressive JPEG past the coefficients' limit (its header is enough) is
// set as it is, and the log says it is too large, and why.
TEST_F(WholePictureTest, AJpegTooLargeToDecodeIsSetAsItIsWithTheReason) {
  const auto bytes = JpegPastTheCoefficientLimit();
  ASSERT_FALSE(bytes.empty());
  const std::string picture = pics_ + "huge.jpg";
  WriteFileBytes(picture, std::string(bytes.begin(), bytes.end()));
  ASSERT_EQ(RunQuorshift(), 0);
  EXPECT_EQ(ImagesSetThroughTheRuntime(), std::vector<std::string>{picture});
  EXPECT_EQ(LogMessages(log_),
            std::vector<std::string>{"Could not show the whole picture " + picture +
                                     ", set as it is instead (decoding: Cannot load " + picture +
                                     ": the picture is too large (10000 x 7000 pixels): as a progressive JPEG it "
                                     "needs 401 MiB to decode, more than the 384 MiB allowed)"});
}

// A tree that holds the local data folder holds the copies: they are never
// drawn, nor recorded as the user's picture.
TEST_F(WholePictureTest, TheCopiesAreNeverDrawn) {
  StoreSetting("WholePicture", DwordValue(0));
  const std::string own = CopyFolder() + "own.jpg";
  WriteFileBytes(own, "own");
  const ScopeExit removeOwn([&] { ::DeleteFileA(own.c_str()); });
  for (const char* name : kCopyNames) WriteFileBytes(CopyFolder() + name, "copy");
  StoreSettings(true, CopyFolder());
  for (int run = 0; run < 6; ++run) {
    // LastImage names the picture: each later run has only it left to draw.
    ASSERT_EQ(RunQuorshift(), 0);
  }
  EXPECT_EQ(ImagesSetThroughTheRuntime(), std::vector<std::string>(6, own)) << LogForFailure();
  EXPECT_EQ(StoredSettingText("LastImage"), own);
}

}  // namespace
