// The poll export end to end: a PLU report read from the simulated register
// and exported after the read as a schedule's automatic export does, and
// again through pollrun export.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "HistoryRecords.h"
#include "PollRunTestSupport.h"
#include "comm/CommTec.h"
#include "framework/GlobalValues.h"
#include "platform/Places.h"
#include "platform/Registry.h"
#include "platform/db/Database.h"
#include "platform/db/DbSql.h"
#include "platform/db/Query.h"
#include "support/RootVariable.h"
#include "support/TempDir.h"
#include "tools/tecsim/TecSim.h"
#include "tools/tecsim/TecSimModels.h"

namespace {

namespace sim = TecSimModels;

QByteArray ReadFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class PollRunExportTest : public ::testing::Test, protected TPollRunFixture {
protected:
  PollRunExportTest() : TPollRunFixture(TW_COMM_TBLSCN_LIBRARY) { sim::Serve(tecsim, TTecSimModel::Fs1450); }

  void AddMachine() { TPollRunFixture::AddMachine("Fs1450", {"--store", "3", "--number", "12"}); }

  template <class F>
  void WithData(F body) {
    ASSERT_TRUE(OpenObjectDatabase());
    body(EcrDatabase(GetAliasName()));
    ReleasePollRunUnits();
  }

  // "Code" and "GS Item" of the poll's PLU rows, as the export writes them.
  QStringList CodesAndItems(int32_t pollId) {
    QStringList rows;
    WithData([&](TDatabase& db) {
      TQuery query(db, QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 = :Poll ORDER BY %5, %1")
                           .arg(DbSql::Quote(QStringLiteral("Code")), DbSql::Quote(QStringLiteral("GS Item")),
                                DbSql::Quote(db.FindTable(QStringLiteral("tEcrRptTecPLU"))),
                                DbSql::Quote(QStringLiteral("Poll Id")), DbSql::Quote(QStringLiteral("Number"))));
      query.BindValue(QStringLiteral("Poll"), pollId);
      query.Open();
      for (; !query.Eof(); query.Next())
        rows << QString::number(query.Fields(0).AsFloat(), 'g', 15) + u',' +
                    QString::number(query.Fields(1).AsFloat(), 'g', 15);
    });
    return rows;
  }
};

}  // namespace

// The poll stored by the read is appended to the report's export file, in the
// layout of the settings, in the program's folder when the name has none.
TEST_F(PollRunExportTest, AReadWithTheAutomaticExportAppendsThePollToItsFile) {
  AddMachine();
  WithData([](TDatabase&) { OpenSettingsSection(QStringLiteral("ExportFormat"))->WriteInteger(QStringLiteral("Format"), 5); });
  QString out;
  ASSERT_EQ(Pollrun({"poll", "T1", "PLU", "--auto-export", "Exports\\plu.txt"}, &out), 0) << last.toStdString();
  const int32_t pollId = PrintedPollId(out);
  ASSERT_GT(pollId, 0) << out.toStdString();
  const QStringList rows = CodesAndItems(pollId);
  ASSERT_FALSE(rows.isEmpty());
  const QString exported = Places::ProgramFolder() + QStringLiteral("/Exports/plu.txt");
  EXPECT_EQ(QString::fromUtf8(ReadFile(exported)), rows.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));

  // pollrun export writes the same lines as the browser's Export, after those there.
  const QByteArray before = ReadFile(exported);
  ASSERT_EQ(Pollrun({"export", QString::number(pollId), "--type", "5", "--file", exported}, &out), 0) << last.toStdString();
  EXPECT_TRUE(out.contains(QStringLiteral("lines: %1").arg(rows.size()))) << out.toStdString();
  EXPECT_EQ(ReadFile(exported), before + before);
  // Type 1 puts the store, the machine, the date and the Z counter first.
  const QString typeOne = dir.file("type1.txt");
  ASSERT_EQ(Pollrun({"export", QString::number(pollId), "--type", "1", "--file", typeOne}), 0) << last.toStdString();
  const QString first = QString::fromUtf8(ReadFile(typeOne)).section(QStringLiteral("\r\n"), 0, 0);
  EXPECT_TRUE(first.startsWith(QStringLiteral("3,12,"))) << first.toStdString();
  EXPECT_EQ(first.split(u',').size(), 4 + 5) << first.toStdString();
}

// The poll is stored before the export runs: an export that fails keeps the
// read good (it is not run again, which would read the register twice), and
// the event's notes say what became of the export.
TEST_F(PollRunExportTest, AFailedAutomaticExportKeepsThePollAndIsNoted) {
  AddMachine();
  QFile blocker(dir.file("blocker"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  QString out;
  EXPECT_EQ(Pollrun({"poll", "T1", "PLU", "--auto-export", dir.file("blocker") + QStringLiteral("/plu.txt")}, &out), 0)
      << last.toStdString();
  EXPECT_TRUE(out.contains("status: Successful")) << out.toStdString();
  const int32_t pollId = PrintedPollId(out);
  ASSERT_GT(pollId, 0) << out.toStdString();
  EXPECT_EQ(tecsim.Answers().size(), 1u);
  EXPECT_FALSE(CodesAndItems(pollId).isEmpty());
  QString notes;
  WithData([&](TDatabase&) {
    for (const auto& event : HistoryRecords()) notes = event->Notes;
  });
  EXPECT_TRUE(notes.contains(QStringLiteral("Poll %1 of PLU is stored, but its automatic export failed").arg(pollId)))
      << notes.toStdString();
}

TEST_F(PollRunExportTest, TheExportCommandSaysWhatIsWrong) {
  struct {
    QStringList args;
    int result;
    const char* says;
  } const cases[] = {
      {{"export", "999", "--type", "0", "--file", dir.file("x.txt")}, 1, "status: There is no poll 999"},
      {{"export", "1", "--type", "7", "--file", dir.file("x.txt")}, 2, "--type is 0 to 6"},
      {{"export", "1", "--type", "0"}, 2, "--file FILE is needed"},
      {{"export", "1", "--kind", "0"}, 2, "unknown option --kind"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.join(' ').toStdString());
    EXPECT_EQ(Pollrun(c.args), c.result);
    EXPECT_TRUE(last.contains(QLatin1StringView(c.says))) << last.toStdString();
  }
  EXPECT_FALSE(QFileInfo::exists(dir.file("x.txt")));
}
