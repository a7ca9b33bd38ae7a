// Polls and received program tables under a writer killed at random points,
// and under two programs writing to one data folder at once: every poll is
// whole or absent, every program table is the old one or the new one, the
// files pass the integrity check, and neither program fails.

#include "crash/CrashHarness.h"
#include "crash/StoreWork.h"
#include "support/TempDir.h"

namespace {

void ExpectSound(const QString& root, int round) {
  EXPECT_EQ(StoreWork::Check(StoreWork::DataFolder(root), StoreWork::kProgramRecords), QStringList())
      << "after kill " << round;
}

TEST(StoreCrash, AKilledPollStoreLeavesEveryPollWholeOrAbsent) {
  TestTempDir dir;
  KillRounds("polls", dir.path(), 30, 400, [&](int round) { ExpectSound(dir.path(), round); });
  // The kills must fall among polls being stored, not all before the first:
  // on a loaded machine the child may not reach its first poll within the
  // short windows, so it gets longer ones until a poll has gone in.
  int round = 30;
  for (int workMs = 800; StoreWork::PollCount(StoreWork::DataFolder(dir.path())) == 0 && workMs <= 51200;
       workMs *= 2) {
    TCrashChild child("polls", dir.path(), 0, ++round);
    ASSERT_TRUE(child.WaitReady()) << "round " << round << ": " << child.Errors().toStdString();
    QThread::msleep(workMs);
    child.Kill();
    ExpectSound(dir.path(), round);
  }
  EXPECT_GT(StoreWork::PollCount(StoreWork::DataFolder(dir.path())), 0);
}

TEST(StoreCrash, AKilledProgramReceiveLeavesTheOldTableOrTheNewOne) {
  TestTempDir dir;
  KillRounds("programs", dir.path(), 30, 400, [&](int round) { ExpectSound(dir.path(), round); });
}

TEST(StoreTwoPrograms, BothStoreTheirPollsAndProgramsAndSeeOnlyWholeUnits) {
  TestTempDir dir;
  constexpr int kUnits = 8;
  TCrashChild first("mixed", dir.path(), kUnits, 1);
  ASSERT_TRUE(first.WaitReady()) << first.Errors().toStdString();
  TCrashChild second("mixed", dir.path(), kUnits, 2);
  ASSERT_TRUE(second.WaitReady()) << second.Errors().toStdString();
  first.Go();
  second.Go();
  EXPECT_EQ(first.Finish(), 0) << first.Errors().toStdString();
  EXPECT_EQ(second.Finish(), 0) << second.Errors().toStdString();
  EXPECT_EQ(StoreWork::Check(StoreWork::DataFolder(dir.path()), StoreWork::kProgramRecords), QStringList());
  EXPECT_EQ(StoreWork::PollCount(StoreWork::DataFolder(dir.path())), 2 * kUnits);
}

}  // namespace
