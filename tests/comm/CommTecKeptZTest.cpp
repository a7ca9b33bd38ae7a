// The answer of a read and reset that could not be stored, kept by the link
// with a note of its machine and report, comes back as one poll of that
// report, once, from the core replay and from the Data menu's command.

#include <QFile>
#include <QFileInfo>

#include "CommTecLineTest.h"
#include "comm/KeptZReplay.h"
#include "framework/GlobalValues.h"
#include "framework/PolledDataServices.h"
#include "platform/IniFile.h"

namespace {

class TecKeptZ : public TecLineTest {
protected:
  TecKeptZ() : TecLineTest(0.05) {
    StoreMachine();
  }

  // A Z of the report whose save fails: the path of its kept answer.
  QString FailedZ() {
    tTecTestRpt& rpt = Rpt("tTecTestRpt");
    rpt.SetIntOpt(TdmCommTec::RptOptMode, 1);
    rpt.SetIntOpt(TdmCommTec::RptOptTermMask, 2);
    tTecTestRpt::FailZ() = true;
    const int result = Run([&] { dm->ReadRpt(rpt); });
    tTecTestRpt::FailZ() = false;
    EXPECT_EQ(result, MpmFailed);
    const QString marker = QStringLiteral("its data is kept in ");
    for (const QString& notice : dm->TakeNotices())
      if (notice.contains(marker)) return notice.mid(notice.indexOf(marker) + marker.size());
    ADD_FAILURE() << "no notice of the kept answer\n" << MemoText().toStdString();
    return {};
  }
};

TEST_F(TecKeptZ, AKeptAnswerIsStoredAsOnePollOnce) {
  const QString kept = FailedZ();
  ASSERT_FALSE(kept.isEmpty());
  ASSERT_EQ(sim.Answers().size(), 1u);
  EXPECT_TRUE(sim.Answers()[0].Reset);
  EXPECT_EQ(KeptZFiles(QStringLiteral("Till 1")), QStringList({kept}));
  EXPECT_TRUE(KeptZFiles(QStringLiteral("Till 2")).isEmpty());

  TKeptZNote note;
  ASSERT_TRUE(ReadKeptZNote(kept, &note));
  EXPECT_EQ(note.MachineId, QStringLiteral("Till 1"));
  EXPECT_EQ(note.ReportClass, QStringLiteral("tTecTestRpt"));
  EXPECT_EQ(note.IntOpts[TdmCommTec::RptOptMode], 1);

  const TKeptZReplay first = ReplayKeptZ(QStringLiteral("Till 1"), kept);
  ASSERT_TRUE(first.Stored) << first.Message.toStdString();
  EXPECT_GT(first.PollId, 0);
  EXPECT_EQ(Rpt("tTecTestRpt").StoredFrames(first.PollId), sim.Answers()[0].Frames);

  // Once: the file again, or a copy of it under another name, is refused with
  // the poll it became, and is offered no more.
  const QString copy = QFileInfo(kept).dir().filePath(QStringLiteral("copy-Z-1.ECR"));
  ASSERT_TRUE(QFile::copy(kept, copy));
  for (const QString& file : {kept, copy}) {
    SCOPED_TRACE(file.toStdString());
    const TKeptZReplay again = ReplayKeptZ(QStringLiteral("Till 1"), file, QStringLiteral("Financial"));
    EXPECT_FALSE(again.Stored);
    EXPECT_EQ(again.PollId, first.PollId);
    EXPECT_TRUE(again.Message.contains(QStringLiteral("stored before, as poll %1").arg(first.PollId)))
        << again.Message.toStdString();
  }
  EXPECT_TRUE(KeptZFiles().isEmpty());
  EXPECT_EQ(Rpt("tTecTestRpt").StoredFrames(first.PollId), sim.Answers()[0].Frames);
}

TEST_F(TecKeptZ, AReplayThatCannotBeStoredStoresNothingAndCanBeTriedAgain) {
  const QString kept = FailedZ();
  ASSERT_FALSE(kept.isEmpty());
  const int32_t pollBefore = Rpt("tTecTestRpt").PollId();
  struct Case {
    const char* name;
    QString machine;
    QString report;
    const char* says;
  } const cases[] = {
      {"another machine's answer", QStringLiteral("Till 2"), QString(), "one of the machine Till 1"},
      {"a report the model lacks", QStringLiteral("Till 1"), QStringLiteral("Hourly"), "has no report Hourly"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TKeptZReplay result = ReplayKeptZ(c.machine, kept, c.report);
    EXPECT_FALSE(result.Stored);
    EXPECT_TRUE(result.Message.contains(QLatin1StringView(c.says))) << result.Message.toStdString();
  }
  // A note whose option is no whole number is refused, never read as some other number.
  for (const char* value : {"1.5", "9223372036854775808", "inf", "nan", "12zz"}) {
    SCOPED_TRACE(value);
    TIniFile note(KeptZNotePath(kept));
    const QString before = note.ReadString(QStringLiteral("Kept Z"), QStringLiteral("Int64Opt3"), QStringLiteral("0"));
    note.WriteString(QStringLiteral("Kept Z"), QStringLiteral("Int64Opt3"), QLatin1StringView(value));
    const TKeptZReplay refused = ReplayKeptZ(QStringLiteral("Till 1"), kept);
    EXPECT_FALSE(refused.Stored);
    EXPECT_TRUE(refused.Message.contains(QStringLiteral("Int64Opt3=%1 is no whole number").arg(QLatin1StringView(value))))
        << refused.Message.toStdString();
    note.WriteString(QStringLiteral("Kept Z"), QStringLiteral("Int64Opt3"), before);
  }
  // The replay itself fails: nothing stored, and the file stays to be replayed.
  tTecTestRpt::FailZ() = true;
  const TKeptZReplay failed = ReplayKeptZ(QStringLiteral("Till 1"), kept);
  tTecTestRpt::FailZ() = false;
  EXPECT_FALSE(failed.Stored);
  EXPECT_EQ(KeptZFiles(), QStringList({kept}));
  const TKeptZReplay stored = ReplayKeptZ(QStringLiteral("Till 1"), kept);
  ASSERT_TRUE(stored.Stored) << stored.Message.toStdString();
  EXPECT_GT(stored.PollId, pollBefore);
}

TEST_F(TecKeptZ, TheDataMenuCommandAsksForTheAnswerAndStoresIt) {
  const QString kept = FailedZ();
  ASSERT_FALSE(kept.isEmpty());
  messages.Clear();
  messages.QueueChoice(0);
  ReplayKeptZPrompted(messages);
  ASSERT_FALSE(messages.Shown().empty());
  EXPECT_TRUE(messages.Texts().last().contains(QStringLiteral("is stored as poll"))) << messages.Texts().join('\n').toStdString();
  // Nothing is left to replay.
  messages.Clear();
  ReplayKeptZPrompted(messages);
  EXPECT_EQ(messages.Texts(), QStringList({QStringLiteral("There is no kept answer to replay.")}));

  // A kept file of an older build has no note: the machine and report are asked for.
  const QString bare = QFileInfo(FailedZ()).filePath();
  ASSERT_TRUE(QFile::remove(KeptZNotePath(bare)));
  messages.Clear();
  messages.QueueChoice(0);  // the file
  messages.QueueChoice(0);  // "Till 1"
  messages.QueueChoice(0);  // "Financial", the model's first report
  ReplayKeptZPrompted(messages);
  EXPECT_TRUE(messages.Texts().join('\n').contains(QStringLiteral("is stored as poll")))
      << messages.Texts().join('\n').toStdString();
  EXPECT_EQ(messages.QueuedAnswers(), 0u);
}

// The export after a Z's store fails: the poll is stored, so the read is
// good (run again, it would read the register twice) and its answer is not
// kept besides (a replay would count it twice); the notice says so.
TEST_F(TecKeptZ, AZStoredBeforeItsExportFailedIsNotKeptBesides) {
  struct TFailingExport : TPolledDataServices {
    void AutoExport(tEcrRpt&, const QString&) override { throw Exception(QStringLiteral("The export file is full")); }
  } failing;
  TPolledDataServices* before = SetCurrentPolledDataServices(&failing);
  tTecTestRpt& rpt = Rpt("tTecTestRpt");
  rpt.SetIntOpt(TdmCommTec::RptOptMode, 1);
  rpt.SetIntOpt(TdmCommTec::RptOptTermMask, 2);
  rpt.AutoExport = true;
  const int result = Run([&] { dm->ReadRpt(rpt); });
  SetCurrentPolledDataServices(before);
  EXPECT_EQ(result, MpmSuccessfull);
  ASSERT_EQ(sim.Answers().size(), 1u);
  const QStringList notices = dm->TakeNotices();
  EXPECT_TRUE(notices.filter(QStringLiteral("its data is kept in")).isEmpty()) << notices.join('\n').toStdString();
  EXPECT_EQ(notices
                .filter(QStringLiteral("Poll %1 of %2 is stored, but its automatic export failed: The export file is full")
                            .arg(rpt.PollId())
                            .arg(rpt.RptName()))
                .size(),
            1)
      << notices.join('\n').toStdString();
  EXPECT_TRUE(KeptZFiles().isEmpty());
  EXPECT_EQ(rpt.StoredFrames(rpt.PollId()), sim.Answers()[0].Frames);
}

}  // namespace
