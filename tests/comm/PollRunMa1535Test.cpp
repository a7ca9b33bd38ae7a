// pollrun end to end with a Ma1535: a machine of the model stored from the
// command line, its cashier, department and group tables received, every
// report it offers read and read and reset, and a table sent back, all
// through the queue, the session and the Ma1535's own link against the
// simulated Ma1535 on a pty.
#include <gtest/gtest.h>

#include <cmath>

#include "PollRunTestSupport.h"
#include "platform/db/Database.h"
#include "platform/db/DbSql.h"
#include "platform/db/Query.h"
#include "tools/tecsim/TecSimMa1535.h"
#include "tools/tecsim/TecSimMa1535Reports.h"

namespace {

namespace ma = TecSimMa1535;

class PollRunMa1535Test : public ::testing::Test, protected TPollRunFixture {
protected:
  PollRunMa1535Test() : TPollRunFixture(TW_COMM_TBLSCN_LIBRARY) {
    register1535.ServeMa1535();
    register1535.SetRegisterNumber(4);
    register1535.SetAckWaitMs(300);
    TPollRunFixture::AddMachine("Ma1535", {"--baud", "9600", "--store", "3", "--number", "4"},
                                register1535.DevicePath());
  }

  std::vector<ma::TRow> StoredRows(const QString& report, int32_t pollId, const ma::TRow& like) {
    std::vector<ma::TRow> rows;
    WithModel([&](tEcr& model) {
      std::unique_ptr<tEcrRpt> rpt = model.CopyRptByName(report);
      ASSERT_TRUE(rpt) << report.toStdString();
      std::unique_ptr<TTable> table;
      rpt->OpenRptTable(table);
      for (table->First(); !table->Eof(); table->Next()) {
        if (table->FieldByName(QStringLiteral("Poll Id")).AsInteger() != pollId) continue;
        ma::TRow row;
        for (const auto& [column, value] : like)
          row[column] = value.typeId() == QMetaType::QString ? QVariant(table->FieldByName(column).AsString())
                                                             : QVariant(table->FieldByName(column).AsFloat());
        rows.push_back(row);
      }
    });
    return rows;
  }

  QString PollType(int32_t pollId) {
    QString type;
    WithModel([&](tEcr&) {
      TDatabase& db = EcrDatabase(GetAliasName());
      TQuery query(db, QStringLiteral("SELECT %1 FROM %2 WHERE %3 = :Poll")
                           .arg(DbSql::Quote(QStringLiteral("Poll Type")),
                                DbSql::Quote(db.FindTable(QStringLiteral("AllPolls"))),
                                DbSql::Quote(QStringLiteral("Poll Id"))));
      query.BindValue(QStringLiteral("Poll"), pollId);
      query.Open();
      if (!query.Eof()) type = query.Fields(0).AsString();
    });
    return type;
  }

  static void ExpectRows(const std::vector<ma::TRow>& stored, const std::vector<ma::TRow>& expected) {
    ASSERT_EQ(stored.size(), expected.size());
    for (size_t r = 0; r < stored.size(); ++r)
      for (const auto& [column, want] : expected[r]) {
        const QVariant got = stored[r].at(column);
        if (want.typeId() == QMetaType::QString)
          EXPECT_EQ(got.toString(), want.toString()) << "row " << r << " " << column.toStdString();
        else
          EXPECT_NEAR(got.toDouble(), want.toDouble(), 0.00005) << "row " << r << " " << column.toStdString();
      }
  }

  // Polls Report and checks what the register took and what was stored.
  void Poll(const ma::TReport& report, bool reset, const ma::TNames& names) {
    SCOPED_TRACE(report.Name.toStdString() + (reset ? " Z" : " X"));
    const int generation = register1535.Generation(report.Code);
    const int resets = register1535.Resets();
    QString out;
    ASSERT_EQ(Pollrun({"poll", "T1", report.Name, "--mode", reset ? "z" : "x"}, &out), 0) << last.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("status: Successful"))) << out.toStdString();
    const auto answers = register1535.Answers();
    ASSERT_FALSE(answers.empty());
    EXPECT_EQ(answers.back().Code, report.Code);
    EXPECT_EQ(answers.back().Generation, generation);
    EXPECT_EQ(answers.back().Reset, reset);
    // A read and reset resets its totals once; a read not at all.
    EXPECT_EQ(register1535.Generation(report.Code), generation + (reset ? 1 : 0));
    EXPECT_EQ(register1535.Resets(), resets + (reset ? 1 : 0));
    const int32_t pollId = PrintedPollId(out);
    ASSERT_GT(pollId, 0) << out.toStdString();
    EXPECT_EQ(PollType(pollId), reset ? QStringLiteral("Z") : QStringLiteral("X"));
    const std::vector<ma::TRow> expected = ma::ExpectedRows(report, generation, names);
    ASSERT_FALSE(expected.empty());
    ExpectRows(StoredRows(report.Name, pollId, expected.front()), expected);
  }

  TTecSimMa1535 register1535;
};

TEST_F(PollRunMa1535Test, EveryReportIsReadAndResetWithTheNamesOfTheTablesReceived) {
  for (const char* table : {"Cashier", "Department", "Department Group Name"}) {
    QString out;
    ASSERT_EQ(Pollrun({"receive", "T1", table}, &out), 0) << last.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("status: Successful"))) << table;
  }
  const ma::TNames names = ma::RegisterNames();
  for (const ma::TReport& report : ma::Reports()) {
    Poll(report, false, names);
    Poll(report, true, names);
  }
}

TEST_F(PollRunMa1535Test, ATableGoesToTheRegisterAndComesBackAsItWas) {
  QString out;
  ASSERT_EQ(Pollrun({"receive", "T1", "Department"}, &out), 0) << last.toStdString();
  register1535.SetProgram(ma::kDeptCode, 28, {});
  ASSERT_EQ(Pollrun({"send", "T1", "Department"}, &out), 0) << last.toStdString();
  EXPECT_TRUE(out.contains(QStringLiteral("status: Successful"))) << out.toStdString();
  const auto received = register1535.Received();
  ASSERT_EQ(received.size(), 1u);
  EXPECT_TRUE(received[0].Closed);
  EXPECT_EQ(received[0].Records, ma::DeptRecords());
}

}  // namespace
