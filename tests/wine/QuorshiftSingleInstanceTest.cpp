// One quorshift at a time.
#include "QuorshiftFixture.h"

#include "WindowDriver.h"

namespace {

TEST_F(QuorshiftTest, ASecondCopyEndsAtOnceWhileTheFirstWaits) {
  WriteFileBytes(pics_ + "a.jpg", "a");
  StoreSettings(true, pics_);
  // The first copy's PowerShell goes on only once the second copy has ended.
  const std::string release = scratch_ + "release";
  ConfigureFake({.recordFile = record_, .waitFor = release}, scratch_);

  Child first;
  StartProgram("\"" + app_ + "quorshift.exe\"", scratch_, first);
  // The double records its start before it waits.
  ASSERT_TRUE(WaitUntil([&] { return PathExists(record_); }, TestDeadline(10000)))
      << "the first copy never started PowerShell";

  EXPECT_EQ(RunProgram("\"" + app_ + "quorshift.exe\"", scratch_, TestDeadline(30000)), 0)
      << "the second copy did not end while the first held the run";
  EXPECT_EQ(first.Wait(0), static_cast<DWORD>(WAIT_TIMEOUT));
  WriteFileBytes(release, "");
  ASSERT_EQ(first.Wait(TestDeadline(20000)), static_cast<DWORD>(WAIT_OBJECT_0));
  DWORD firstCode = 1;
  ::GetExitCodeProcess(first.process.get(), &firstCode);
  EXPECT_EQ(firstCode, 0u);
  EXPECT_EQ(ReadFakeRuns(record_).size(), 1u);
  EXPECT_FALSE(PathExists(log_)) << LogForFailure();
}

}  // namespace
