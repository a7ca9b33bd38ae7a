// pollrun end to end with a Ma1535: a machine of the model stored from the
// command line, its cashier, department and group tables received, every
// report it offers read and read and reset, every table it holds received
// and sent back, and the list of changed PLUs, all through the queue, the
// session and the Ma1535's own link against the simulated Ma1535 on a pty.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "PollRunTestSupport.h"
#include "platform/db/Database.h"
#include "platform/db/DbSql.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "tools/tecsim/TecSimMa1535.h"
#include "tools/tecsim/TecSimMa1535Programs.h"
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

// Each table as the register holds it goes to the PC and comes back byte for
// byte; a chain's followers travel with the program that leads it.
TEST_F(PollRunMa1535Test, EveryTableTheRegisterHoldsIsReceivedAndSentBackByteForByte) {
  std::vector<ma::TProgramTable> tables{{"Cashier", ma::kCashierCode, 26, ma::CashierRecords()},
                                        {"Department", ma::kDeptCode, 28, ma::DeptRecords()},
                                        {"Department Group Name", ma::kDeptGrpCode, 18, ma::DeptGrpRecords()}};
  for (const ma::TProgramTable& t : ma::ProgramTables()) tables.push_back(t);
  for (size_t first = 0; first < tables.size();) {
    size_t end = first + 1;
    while (end < tables.size() && tables[end].Name == tables[first].Name) ++end;
    const QString name = tables[first].Name;
    SCOPED_TRACE(name.toStdString());
    QString out;
    ASSERT_EQ(Pollrun({"receive", "T1", name}, &out), 0) << last.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("status: Successful"))) << out.toStdString();
    for (size_t i = first; i < end; ++i) register1535.SetProgram(tables[i].Code, tables[i].RecSize, {});
    register1535.ClearRecord();
    ASSERT_EQ(Pollrun({"send", "T1", name}, &out), 0) << last.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("status: Successful"))) << out.toStdString();
    const auto received = register1535.Received();
    ASSERT_EQ(received.size(), end - first);
    for (size_t i = first; i < end; ++i) {
      const auto& got = received[i - first];
      EXPECT_EQ(got.Code, tables[i].Code);
      EXPECT_TRUE(got.Closed);
      EXPECT_EQ(got.Records, tables[i].Records) << "code " << int(tables[i].Code);
      EXPECT_EQ(register1535.Program(tables[i].Code), tables[i].Records);
    }
    first = end;
  }
}

// The list of changed PLUs carries exactly the PLUs edited since it or the
// PLU file went out, whatever cursor edited them; a send that fails leaves
// them changed, and the next send carries them.
TEST_F(PollRunMa1535Test, AChangeListSendsThePlusEditedSinceTheLastSendAndAgainAfterAFailedSend) {
  const std::vector<QByteArray> plus = ma::PluRecords(12);
  QString out;
  ASSERT_EQ(Pollrun({"receive", "T1", "PLU"}, &out), 0) << last.toStdString();
  ASSERT_EQ(Pollrun({"send", "T1", "PLU"}, &out), 0) << last.toStdString();
  const auto editPrice2 = [&](std::initializer_list<int> codes) {
    WithProgram("PLU", [&](tEcrPrg& prg) {
      // A cursor of its own, as an import would write: the table stamps the change.
      TTable table(prg.Database(), prg.PrgTableName());
      table.Open();
      for (table.First(); !table.Eof(); table.Next()) {
        const int code = table.FieldByName(QStringLiteral("PLU Code")).AsInteger();
        if (std::find(codes.begin(), codes.end(), code) == codes.end()) continue;
        table.Edit();
        table.FieldByName(QStringLiteral("Price2")).SetAsFloat(12.34);
        table.Post();
      }
      table.Close();
    });
  };
  const auto edited = [&](int code) {
    QByteArray r = plus[static_cast<size_t>(code - 1)];
    r.replace(29, 4, QByteArray::fromHex("00001234"));
    return r;
  };
  const auto sentChanges = [&]() {
    const auto received = register1535.Received();
    EXPECT_EQ(received.size(), 1u);
    if (received.empty()) return std::vector<QByteArray>{};
    EXPECT_EQ(received[0].Code, ma::kPluCode);
    EXPECT_TRUE(received[0].Closed);
    return received[0].Records;
  };

  // Nothing changed since the PLU file went out.
  register1535.ClearRecord();
  ASSERT_EQ(Pollrun({"send", "T1", "PLU Changes Only"}, &out), 0) << last.toStdString();
  EXPECT_TRUE(register1535.Received().empty()) << out.toStdString();

  editPrice2({3, 7});
  register1535.ClearRecord();
  ASSERT_EQ(Pollrun({"send", "T1", "PLU Changes Only"}, &out), 0) << last.toStdString();
  EXPECT_EQ(sentChanges(), (std::vector<QByteArray>{edited(3), edited(7)}));

  // The register takes no more than the request: the send fails.
  editPrice2({5});
  register1535.ClearRecord();
  register1535.Inject(TTecSimMa1535::TFault::LostAnswer, 1000, 1);
  Pollrun({"send", "T1", "PLU Changes Only"}, &out);
  EXPECT_FALSE(out.contains(QStringLiteral("status: Successful"))) << out.toStdString();
  register1535.ClearFaults();
  register1535.ClearRecord();
  ASSERT_EQ(Pollrun({"send", "T1", "PLU Changes Only"}, &out), 0) << last.toStdString();
  EXPECT_EQ(sentChanges(), (std::vector<QByteArray>{edited(5)}));
}

}  // namespace
