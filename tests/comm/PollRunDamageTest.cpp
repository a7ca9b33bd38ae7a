// Damaged records of the data folder, end to end through pollrun against the
// simulated register: a record cut short is named and skipped wherever it
// is read, and a machine whose record is cut short is never polled.
#include <gtest/gtest.h>

#include "HistoryRecords.h"
#include "PollRunTestSupport.h"
#include "comm/HistoryUnit.h"
#include "tools/tecsim/TecSimModels.h"

namespace {

namespace sim = TecSimModels;

class PollRunDamageTest : public ::testing::Test, protected TPollRunFixture {
protected:
  PollRunDamageTest() : TPollRunFixture(TW_COMM_TBLSCN_LIBRARY) { sim::Serve(tecsim, TTecSimModel::Fs1450); }
  ~PollRunDamageTest() override { ReleasePollRunUnits(); }

  // Keeps the first half of the stored record of Key in Table, as a write cut
  // short by a crash or a full disk would.
  void CutRecord(const QString& table, const QString& keyField, const QString& key) {
    ASSERT_TRUE(OpenObjectDatabase());
    {
      TTable rows(EcrDatabase(GetAliasName()), table);
      rows.Open();
      ASSERT_TRUE(rows.Locate(keyField, key)) << key.toStdString();
      const QByteArray record = rows.FieldByName(QStringLiteral("Object")).AsBytes();
      rows.Edit();
      rows.FieldByName(QStringLiteral("Object")).SetAsBytes(record.left(record.size() / 2));
      rows.Post();
    }
    ReleasePollRunUnits();
  }
};

// A History and a Pending record cut short: the next run names each by its
// id, leaves them as they are stored, and polls, stores and tells its own
// event under an id that no earlier event had.
TEST_F(PollRunDamageTest, AHistoryOrPendingRecordCutShortIsNamedAndSkipped) {
  AddMachine(QStringLiteral("Fs1450"));
  for (int i = 0; i < 2; ++i) ASSERT_EQ(Pollrun({"poll", "T1", "Financial"}), 0) << last.toStdString();
  CutRecord(QStringLiteral("History"), QStringLiteral("HisEvId"), QStringLiteral("000001"));
  // An event an ended run left pending, cut short too.
  ASSERT_TRUE(OpenObjectDatabase());
  QString pendingId;
  {
    std::unique_ptr<tHistoryEvent> left = tHistoryEvent::New(nullptr, {}, nullptr, nullptr, tecsim.DevicePath(),
                                                             QStringLiteral("T1"), QStringLiteral("Left"), {}, false);
    pendingId = left->HisEvId;
    History().AddPending(*left);
  }
  ReleasePollRunUnits();
  CutRecord(QStringLiteral("Pending"), QStringLiteral("HisEvId"), pendingId);

  QString out;
  EXPECT_EQ(Pollrun({"poll", "T1", "Financial"}, &out), 0) << last.toStdString();
  EXPECT_TRUE(out.contains(QStringLiteral("status: Successful\n"))) << last.toStdString();
  EXPECT_GT(PrintedPollId(out), 0) << last.toStdString();
  EXPECT_TRUE(last.contains(QStringLiteral("the history record 000001 cannot be read and is skipped")))
      << last.toStdString();
  EXPECT_TRUE(last.contains(QStringLiteral("cannot be read; they were left in \"Pending\" and are not sent: ") +
                            pendingId))
      << last.toStdString();

  ASSERT_TRUE(OpenObjectDatabase());
  const std::vector<tListedEvent> listed = LoadFinishedEvents();
  QStringList ids;
  for (const tListedEvent& event : listed) ids << event.Id + (event.Event ? QString() : QStringLiteral(" damaged"));
  EXPECT_EQ(ids, (QStringList{"000000", "000001 damaged", "000002"}));
  EXPECT_TRUE(PendingRecordExists(pendingId));
}

// A machine record cut short is refused, naming the machine; the register
// is never called.
TEST_F(PollRunDamageTest, AMachineRecordCutShortIsRefusedNamingTheMachine) {
  AddMachine(QStringLiteral("Fs1450"));
  CutRecord(QStringLiteral("Machine"), QStringLiteral("MachineId"), QStringLiteral("T1"));
  tecsim.ClearRecord();
  QString out;
  EXPECT_EQ(Pollrun({"poll", "T1", "Financial"}, &out), 1) << last.toStdString();
  EXPECT_TRUE(last.contains(QStringLiteral("The stored record of the machine \"T1\" is damaged")))
      << last.toStdString();
  EXPECT_TRUE(tecsim.Peer().Received().isEmpty()) << tecsim.Peer().Received().toHex().toStdString();
}

}  // namespace
