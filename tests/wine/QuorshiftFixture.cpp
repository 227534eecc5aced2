#include "QuorshiftFixture.h"

#include "PowerShellQuoting.h"
#include "text/AnsiText.h"

void QuorshiftTest::SetUp() {
  ASSERT_FALSE(QuorshiftExe().empty()) << "QUORVANE_QUORSHIFT names no program";
  // Cleared here as well as in TearDown, so values left by an interrupted run cannot steer this
  // test.
  ClearSettingsKey();
  UnregisterFakeRuntime();
  MakeFolders(app_);
  ASSERT_TRUE(::CopyFileA(QuorshiftExe().c_str(), (app_ + "quorshift.exe").c_str(), FALSE));
  const std::string fake = TestProgramFolder() + "powershell.exe";
  ASSERT_TRUE(::CopyFileA(fake.c_str(), (app_ + "powershell.exe").c_str(), FALSE));
  ASSERT_TRUE(::CopyFileA(fake.c_str(), (scratch_ + "powershell.exe").c_str(), FALSE));
  WriteFileBytes(app_ + "PoshWinRT.dll", "");
  ConfigureFake({.recordFile = record_}, scratch_);
}

void QuorshiftTest::TearDown() {
  ResetFake();
  ResetFakeRuntime();
  UnregisterFakeRuntime();
  ClearSettingsKey();
}

void QuorshiftTest::StoreSettings(bool random, const std::string& imageDir, const std::string& path) {
  StoreSetting("Random", DwordValue(random ? 1 : 0));
  StoreSetting("ImageDir", TextValue(imageDir));
  // An empty path leaves any stored Path as it is.
  if (!path.empty()) StoreSetting("Path", TextValue(path));
}

std::vector<std::string> QuorshiftTest::ImagesSet() const {
  std::vector<std::string> images;
  for (const auto& run : ReadFakeRuns(record_)) {
    const std::u16string line(run.wideCommandLine.begin(), run.wideCommandLine.end());
    auto image = ReadAsTaskSetCommandLine(line);
    if (!image) {
      const auto paths = ReadSetCommandLine(line);
      if (paths) image = paths->image;
    }
    // ASSERT_TRUE cannot be used in a function that returns a value; an unreadable run fails the
    // test and is left out.
    EXPECT_TRUE(image.has_value()) << run.commandLine;
    // The "?" keeps one entry per readable run, so counts still hold.
    if (image) images.push_back(ExactAnsi(std::wstring(image->begin(), image->end())).value_or("?"));
  }
  return images;
}

void QuorshiftTest::ExpectTheAsTaskLine(const std::string& image) const {
  const auto runs = ReadFakeRuns(record_);
  // Must stop here on failure, as runs[0] is read next.
  ASSERT_EQ(runs.size(), 1u);
  ExpectTheAsTaskRun(runs[0], image);
  EXPECT_EQ(runs[0].workingFolder + "\\", app_);
  EXPECT_EQ(runs[0].program, SystemPowerShell());
}
