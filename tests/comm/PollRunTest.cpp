// pollrun end to end: a machine of each register model of the 1450/1650
// family stored from the command line, then its report reads, program
// receives and sends through the queue, the session and the link, against
// the simulated register of that model on a pty.
#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <ostream>

#include "HistoryRecords.h"
#include "PollRunTestSupport.h"
#include "comm/CommTec.h"
#include "comm/HistoryUnit.h"
#include "comm/PollingSessionU.h"
#include "framework/EcrPrg.h"
#include "framework/EcrRpt.h"
#include "framework/EcrUnit.h"
#include "framework/GlobalValues.h"
#include "framework/MachineUnit.h"
#include "framework/ObjPerst.h"
#include "framework/TblScn.h"
#include "platform/Registry.h"
#include "platform/serial/ComPort.h"
#include "platform/db/Database.h"
#include "platform/db/DbSql.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "support/RootVariable.h"
#include "support/TempDir.h"
#include "tools/pollrun/PollRun.h"
#include "tools/tecsim/TecSim.h"
#include "tools/tecsim/TecSimModels.h"

// Test names and messages show the model by its name.
namespace {

namespace sim = TecSimModels;

// How a stored column follows from the register's item in place Slot.
enum class TFrom {
  Amount,    // the amount in cents / 100
  Count,     // the count as sent
  Count100,  // the count / 100
  Grand,     // the 9-byte amount / 100
  Null,      // a column no item fills
};
struct TSpot {
  const char* Column;
  int Slot;
  TFrom From;
};

double Expected(const TSpot& spot, int base) {
  switch (spot.From) {
    case TFrom::Amount:
      return static_cast<double>(sim::Amount(base, spot.Slot)) / 100;
    case TFrom::Count:
      return static_cast<double>(sim::Count(spot.Slot));
    case TFrom::Count100:
      return static_cast<double>(sim::Count(spot.Slot)) / 100;
    case TFrom::Grand:
      return static_cast<double>(sim::GrandTotal(spot.Slot)) / 100;
    case TFrom::Null:
      break;
  }
  return 0;
}

// Columns of each layout with the place of their item in the register's
// record: the first and last items, negative amounts, counts divided by
// 100, and the items where the layouts part.
std::vector<TSpot> FinancialSpots(TTecSimModel model) {
  std::vector<TSpot> spots = {{"GT Amount", 0, TFrom::Grand},     {"Net GT Amount", 1, TFrom::Grand},
                              {"GS Amount", 2, TFrom::Amount},    {"GS Count", 2, TFrom::Count100},
                              {"Prct1 Amount", 3, TFrom::Amount}, {"Prct1 Count", 3, TFrom::Count}};
  std::vector<TSpot> own;
  switch (model) {
    case TTecSimModel::Fs1450:
      own = {{"Chg Tip Amount", 13, TFrom::Amount}, {"Hash Count", 14, TFrom::Count100},
             {"Tip Pd Amount", 47, TFrom::Amount},  {"Cur05 Count", 87, TFrom::Count},
             {"Tray Count", 93, TFrom::Count},      {"Reset Count", 94, TFrom::Count}};
      break;
    case TTecSimModel::Ma1450:
    case TTecSimModel::Ma1650:
      own = {{"Hash Amount", 13, TFrom::Amount},   {"Hash Count", 13, TFrom::Count100},
             {"TRF Tl Amount", 59, TFrom::Amount}, {"PB PO Amount", 66, TFrom::Amount},
             {"Cur01 Count", 0, TFrom::Null},      {"Hold Count", 94, TFrom::Count},
             {"Reset Count", 95, TFrom::Count}};
      break;
    case TTecSimModel::Fs1650:
      own = {{"Chg Tip Amount", 13, TFrom::Amount}, {"Hash Count", 14, TFrom::Count100},
             {"TRF Tl Amount", 94, TFrom::Amount},  {"PB PO Amount", 98, TFrom::Amount},
             {"Cur01 Count", 0, TFrom::Null},       {"Reset Count", 99, TFrom::Count}};
      break;
    case TTecSimModel::Fs2600:  // its reports have a test of their own
      break;
  }
  spots.insert(spots.end(), own.begin(), own.end());
  return spots;
}

std::vector<TSpot> MediaSpots() {
  return {{"Media Amount", 0, TFrom::Amount},    {"Media Count", 0, TFrom::Count},
          {"Credit02 Amount", 7, TFrom::Amount}, {"Cash Id Amount", 11, TFrom::Amount},
          {"Check Id Count", 12, TFrom::Count},  {"Cur05 Amount", 27, TFrom::Amount},
          {"Cur05 Count", 27, TFrom::Count}};
}

std::vector<TSpot> CashierSpots(TTecSimModel model) {
  std::vector<TSpot> spots = {{"GS Amount", 0, TFrom::Amount},    {"GS Count", 0, TFrom::Count100},
                              {"Prct1 Amount", 1, TFrom::Amount}, {"Prct1 Count", 1, TFrom::Count},
                              {"NS Amount", 3, TFrom::Amount}};
  std::vector<TSpot> own;
  switch (model) {
    case TTecSimModel::Fs1450:
      own = {{"Chg Tip Amount", 11, TFrom::Amount}, {"Hash Amount", 12, TFrom::Amount},
             {"Cur02 Amount", 82, TFrom::Amount},   {"Reset Count", 92, TFrom::Count}};
      break;
    case TTecSimModel::Ma1450:
    case TTecSimModel::Ma1650:
      own = {{"Hash Amount", 11, TFrom::Amount},   {"Neg Hash Count", 12, TFrom::Count100},
             {"Cur01 Amount", 82, TFrom::Amount},  {"Hold Count", 92, TFrom::Count},
             {"Reset Count", 93, TFrom::Count}};
      break;
    case TTecSimModel::Fs1650:
      own = {{"Chg Tip Amount", 11, TFrom::Amount}, {"Hash Amount", 12, TFrom::Amount},
             {"PB RO Amount", 96, TFrom::Amount},   {"Reset Count", 97, TFrom::Count}};
      break;
    case TTecSimModel::Fs2600:
      break;
  }
  spots.insert(spots.end(), own.begin(), own.end());
  return spots;
}

// The blocks a cashier takes in the model's cashier report.
int CashierBlocks(TTecSimModel model) {
  return static_cast<int>(sim::CashierRecords(model).size());
}

class PollRunBase : public ::testing::Test, protected TPollRunFixture {
protected:
  explicit PollRunBase(TTecSimModel model) : TPollRunFixture(TW_COMM_TBLSCN_LIBRARY), m_model(model) {
    sim::Serve(tecsim, Model());
  }

  TTecSimModel Model() const { return m_model; }

  void AddMachine() {
    TPollRunFixture::AddMachine(sim::ModelName(Model()), {"--baud", "9600", "--store", "3", "--number", "4"});
  }

  // The stored rows of one poll of a report, each a map of the columns asked for.
  using TRow = std::map<QString, QVariant>;
  std::vector<TRow> StoredRows(const QString& report, int32_t pollId, const QStringList& columns) {
    std::vector<TRow> rows;
    WithModel([&](tEcr& model) {
      std::unique_ptr<tEcrRpt> rpt = model.CopyRptByName(report);
      ASSERT_TRUE(rpt) << report.toStdString();
      std::unique_ptr<TTable> table;
      rpt->OpenRptTable(table);
      for (table->First(); !table->Eof(); table->Next()) {
        if (table->FieldByName(QStringLiteral("Poll Id")).AsInteger() != pollId) continue;
        TRow row;
        for (const QString& column : columns) {
          const TField& field = table->FieldByName(column);
          const bool text = column.endsWith(QLatin1StringView(" Name"));
          row[column] = field.IsNull() ? QVariant() : text ? QVariant(field.AsString()) : QVariant(field.AsFloat());
        }
        rows.push_back(row);
      }
    });
    return rows;
  }

  // The poll's row of AllPolls.DB: its "Z Counter", "Poll Type" and "Ecr Date".
  TRow PollRow(int32_t pollId) {
    TRow row;
    WithModel([&](tEcr&) {
      TDatabase& db = EcrDatabase(GetAliasName());
      TQuery query(db, QStringLiteral("SELECT %1, %2, %3 FROM %4 WHERE %5 = :Poll")
                           .arg(DbSql::Quote(QStringLiteral("Z Counter")), DbSql::Quote(QStringLiteral("Poll Type")),
                                DbSql::Quote(QStringLiteral("Ecr Date")),
                                DbSql::Quote(db.FindTable(QStringLiteral("AllPolls"))),
                                DbSql::Quote(QStringLiteral("Poll Id"))));
      query.BindValue(QStringLiteral("Poll"), pollId);
      query.Open();
      ASSERT_FALSE(query.Eof());
      row["Z Counter"] = query.Fields(0).AsInteger();
      row["Poll Type"] = query.Fields(1).AsString();
      row["Ecr Date"] = query.Fields(2).AsDateTime().date();
    });
    return row;
  }

  // The rows of a program table, in its key order, each the columns asked for.
  std::vector<TRow> ProgramRows(const QString& program, const QStringList& columns) {
    std::vector<TRow> rows;
    WithModel([&](tEcr& model) {
      std::unique_ptr<tEcrPrg> prg = model.CopyPrgByName(program);
      ASSERT_TRUE(prg) << program.toStdString();
      tEcrPrg* own = model.FindPrgByClass(prg->ClassName());
      ASSERT_TRUE(own);
      TTable& table = own->OpenTable();
      for (table.First(); !table.Eof(); table.Next()) {
        TRow row;
        for (const QString& column : columns) row[column] = table.FieldByName(column).AsString();
        rows.push_back(row);
      }
      table.Close();
    });
    return rows;
  }

  // Polls Report in X or in Z (Reset) through pollrun and checks the
  // requests the register took (Passes of them), whether it reset with each
  // and the poll's row; the poll's id, or 0 when the poll failed or its id
  // is not above Previous.
  int32_t PollChecked(const QString& report, const QByteArray& code, bool reset, int32_t previous,
                      int passes = 1) {
    const int counterBefore = tecsim.ZCounter();
    const size_t answersBefore = tecsim.Answers().size();
    QString out;
    if (Pollrun({"poll", "T1", report, "--mode", reset ? "z" : "x"}, &out) != 0) {
      ADD_FAILURE() << last.toStdString();
      return 0;
    }
    EXPECT_TRUE(out.contains(QStringLiteral("status: Successful"))) << out.toStdString();
    const int32_t pollId = PrintedPollId(out);
    const std::vector<TTecSim::TAnswer> answers = tecsim.Answers();
    if (pollId <= previous || answers.size() != answersBefore + static_cast<size_t>(passes)) {
      ADD_FAILURE() << "poll id " << pollId << " after " << previous << ", " << answers.size() - answersBefore
                    << " passes\n" << out.toStdString();
      return 0;
    }
    // A later pass finds the totals reset by the first: the register resets once.
    for (size_t a = answersBefore; a < answers.size(); ++a) {
      SCOPED_TRACE(a - answersBefore);
      EXPECT_EQ(answers[a].Request.Code, code);
      EXPECT_EQ(answers[a].Request.Mode, reset ? 'Z' : 'X');
      EXPECT_EQ(answers[a].Request.Second, a > answersBefore);
      EXPECT_TRUE(answers[a].Delivered);
      EXPECT_EQ(answers[a].Reset, reset && a == answersBefore);
    }
    const TTecSim::TAnswer& answer = answers[answersBefore];
    EXPECT_EQ(tecsim.ZCounter(), counterBefore + (reset ? 1 : 0));

    const TRow poll = PollRow(pollId);
    EXPECT_EQ(poll.at("Z Counter").toInt(), answer.ZCounter);
    EXPECT_EQ(poll.at("Poll Type").toString(), QString(reset ? "Z" : "X"));
    EXPECT_EQ(poll.at("Ecr Date").toDate(), QDate(2026, 12, 17));
    return pollId;
  }

  static void ExpectSpot(const TRow& row, const TSpot& spot, int base) {
    SCOPED_TRACE(spot.Column);
    const QVariant value = row.at(QLatin1StringView(spot.Column));
    if (spot.From == TFrom::Null) {
      EXPECT_FALSE(value.isValid()) << value.toString().toStdString();
      return;
    }
    ASSERT_TRUE(value.isValid());
    EXPECT_NEAR(value.toDouble(), Expected(spot, base), 0.005);
  }

  static QStringList Columns(const std::vector<TSpot>& spots) {
    QStringList columns;
    for (const TSpot& s : spots) columns << QLatin1StringView(s.Column);
    return columns;
  }

  TTecSimModel m_model;
};

class PollRunTest : public PollRunBase, public ::testing::WithParamInterface<TTecSimModel> {
protected:
  PollRunTest() : PollRunBase(GetParam()) {}
};

// Financial, Media and Cashier read in X and in Z: each read is one poll
// whose rows hold what the register sent, and only Z moves its counter.
TEST_P(PollRunTest, ReportsReadInXAndZAreStoredAsTheRegisterSentThem) {
  AddMachine();
  const TTecSimModel model = Model();
  struct TReport {
    const char* name;
    const char* code;
    std::vector<TSpot> spots;
    int rows;  // per poll
  } const reports[] = {{"Financial", "A", FinancialSpots(model), 1},
                       {"Media", "B", MediaSpots(), 1},
                       {"Cashier", "D", CashierSpots(model), sim::kDefaultCashiers}};
  int32_t previous = 0;
  for (const TReport& report : reports) {
    for (const char* mode : {"x", "z"}) {
      SCOPED_TRACE(std::string(report.name) + " " + mode);
      const int32_t pollId =
          PollChecked(QLatin1StringView(report.name), QByteArray(report.code), mode[0] == 'z', previous);
      ASSERT_GT(pollId, 0);
      previous = pollId;

      QStringList columns = Columns(report.spots);
      const bool cashier = QByteArray(report.code) == "D";
      if (cashier) columns << "Number" << "Code" << "Upper Name" << "Lower Name";
      const std::vector<TRow> rows = StoredRows(QLatin1StringView(report.name), pollId, columns);
      ASSERT_EQ(static_cast<int>(rows.size()), report.rows);
      for (int r = 0; r < report.rows; ++r) {
        SCOPED_TRACE(r);
        const int base = cashier ? r + 1 : 0;
        for (const TSpot& spot : report.spots) ExpectSpot(rows[static_cast<size_t>(r)], spot, base);
        if (!cashier) continue;
        const TRow& row = rows[static_cast<size_t>(r)];
        EXPECT_EQ(row.at("Number").toInt(), (r + 1) * CashierBlocks(model));
        EXPECT_EQ(row.at("Code").toInt(), sim::CashierCode(r + 1));
        EXPECT_EQ(row.at("Upper Name").toString(), QString::fromLatin1(sim::UpperName(r + 1)));
        EXPECT_EQ(row.at("Lower Name").toString(), QString::fromLatin1(sim::LowerName(r + 1)));
      }
    }
  }
}

// The columns of each line of the department report, by its "Data Type"
// (the register's order of lines): its amount (none for the second gross
// count) and its count column, and what the count is divided by.
struct TDeptColumns {
  const char* Amount;
  const char* Count;
  int CountDiv;
};
const TDeptColumns kDeptColumns[] = {
    {"GS Amount", "GS Count", 100},         {nullptr, "GS2 Count", 1},
    {"Disc Amount", "Disc Count", 100},     {"RTN Amount", "RTN Count", 100},
    {"SCPN Amount", "SCPN Count", 100},     {"Vd/Cor Amount", "Vd/Cor Count", 1},
    {"Reg Neg Amount", "Reg Neg Count", 100}, {"DP Amount", "DP Count", 100},
    {"Neg DP Amount", "Neg DP Count", 100}, {"GP GS Amount", "GP GS Count", 100},
    {"GP TL Amount", "GP TL Count", 100},   {"MGP GS Amount", "MGP GS Count", 100},
    {"Mgptl Amount", "Mgptl Count", 100},   {"Reset Amount", "Reset Count", 1},
};

// The "Code" a line of the department report is stored under: its
// department, 1000 and its group, and for the lines after the groups that
// of the last group.
int DeptRowCode(const sim::TDeptLine& line) {
  switch (line.Total) {
    case sim::TDeptTotal::GpGS:
    case sim::TDeptTotal::GpTL:
      return 1000 + line.Code;
    case sim::TDeptTotal::MgpGS:
    case sim::TDeptTotal::MgpTL:
    case sim::TDeptTotal::Reset:
      return 1000 + sim::kGroups;
    default:
      return line.Code;
  }
}

// Department, PLU and "PLU By Dept." read in X and in Z: each read is one
// poll with one row for each line the register sent, numbered by the place
// the register's blocks gave it, every other column of the row empty; the
// PLU rows by department take each PLU's department from the PLU table
// received before and come grouped by it.
TEST_P(PollRunTest, DepartmentAndPluReportsReadInXAndZAreStoredAsTheRegisterSentThem) {
  AddMachine();
  ASSERT_EQ(Pollrun({"receive", "T1", "PLU"}), 0) << last.toStdString();
  QStringList deptColumns = {"Number", "Code", "Data Type", "GP Code", "MGP Code"};
  for (const TDeptColumns& c : kDeptColumns) {
    if (c.Amount) deptColumns << QLatin1StringView(c.Amount);
    deptColumns << QLatin1StringView(c.Count);
  }
  int32_t previous = 0;
  for (const char* mode : {"x", "z"}) {
    const bool reset = mode[0] == 'z';
    {
      SCOPED_TRACE(std::string("Department ") + mode);
      const std::vector<sim::TDeptLine> lines = sim::DeptLines(tecsim.ZCounter());
      ASSERT_EQ(static_cast<int>(lines.size()), sim::kDeptReportRecords);
      const int32_t pollId = PollChecked(QStringLiteral("Department"), "5", reset, previous);
      ASSERT_GT(pollId, 0);
      previous = pollId;
      const std::vector<TRow> rows = StoredRows(QStringLiteral("Department"), pollId, deptColumns);
      ASSERT_EQ(rows.size(), lines.size());
      for (size_t r = 0; r < rows.size(); ++r) {
        SCOPED_TRACE(r);
        const TRow& row = rows[r];
        const sim::TDeptLine& line = lines[r];
        const int kind = static_cast<int>(line.Total);
        // The first record of the first data block is number 13, and the numbers run on.
        EXPECT_EQ(row.at("Number").toInt(), 13 + static_cast<int>(r));
        EXPECT_EQ(row.at("Data Type").toInt(), kind);
        EXPECT_EQ(row.at("Code").toInt(), DeptRowCode(line));
        const QVariant gp = row.at("GP Code"), mgp = row.at("MGP Code");
        EXPECT_EQ(gp.isValid() ? gp.toInt() : -1, line.Total == sim::TDeptTotal::GpGS ? line.Code : -1);
        EXPECT_EQ(mgp.isValid() ? mgp.toInt() : -1, line.Total == sim::TDeptTotal::MgpGS ? line.Code : -1);
        for (int k = 0; k < static_cast<int>(std::size(kDeptColumns)); ++k) {
          const TDeptColumns& c = kDeptColumns[k];
          SCOPED_TRACE(c.Count);
          const QVariant amount = c.Amount ? row.at(QLatin1StringView(c.Amount)) : QVariant();
          const QVariant count = row.at(QLatin1StringView(c.Count));
          if (k != kind) {
            EXPECT_FALSE(amount.isValid() || count.isValid());
            continue;
          }
          if (c.Amount) {
            ASSERT_TRUE(amount.isValid());
            // The reset line's amount goes to a whole-number column.
            const double cents = static_cast<double>(line.Amount) / 100;
            EXPECT_NEAR(amount.toDouble(), line.Total == sim::TDeptTotal::Reset ? std::trunc(cents) : cents, 0.005);
          }
          ASSERT_TRUE(count.isValid());
          EXPECT_NEAR(count.toDouble(), static_cast<double>(line.Count) / c.CountDiv, 0.005);
        }
      }
    }
    for (const char* report : {"PLU", "PLU By Dept."}) {
      SCOPED_TRACE(std::string(report) + " " + mode);
      const bool byDept = std::strcmp(report, "PLU") != 0;
      // The link reads a Z of the PLU report in a second pass.
      const int passes = reset && !byDept ? 2 : 1;
      const std::vector<sim::TPluLine> lines = sim::PluLines();
      const int32_t pollId = PollChecked(QLatin1StringView(report), "7", reset, previous, passes);
      ASSERT_GT(pollId, 0);
      previous = pollId;
      QStringList columns = {"Number", "Code", "LinkDp", "GS Amt", "GS Item"};
      if (byDept) columns << "Department";
      const std::vector<TRow> rows = StoredRows(QLatin1StringView(report), pollId, columns);
      struct TExpected {
        int number;
        sim::TPluLine line;
      };
      std::vector<TExpected> expected;
      for (size_t p = 0; p < lines.size(); ++p) {
        // Seven PLUs a block, the first data block numbering them from 15.
        const int block = static_cast<int>(p) / sim::kPlusPerReportBlock + 2;
        const int number = 14 * (block - 1) + static_cast<int>(p) % sim::kPlusPerReportBlock + 1;
        expected.push_back({number, lines[p]});
      }
      if (byDept)
        std::stable_sort(expected.begin(), expected.end(),
                         [](const TExpected& a, const TExpected& b) { return a.line.Dept < b.line.Dept; });
      ASSERT_EQ(rows.size(), expected.size());
      for (size_t r = 0; r < rows.size(); ++r) {
        SCOPED_TRACE(r);
        const TRow& row = rows[r];
        const TExpected& e = expected[r];
        EXPECT_EQ(row.at("Number").toInt(), e.number);
        EXPECT_EQ(static_cast<int64_t>(row.at("Code").toDouble()), e.line.Code);
        EXPECT_EQ(row.at("LinkDp").toInt(), e.line.Dept);
        if (byDept) {
          EXPECT_EQ(row.at("Department").toInt(), e.line.Dept);
        }
        EXPECT_NEAR(row.at("GS Amt").toDouble(), static_cast<double>(e.line.Amount) / 100, 0.005);
        EXPECT_NEAR(row.at("GS Item").toDouble(), static_cast<double>(e.line.Quantity) / 100, 0.005);
      }
    }
  }
}

// A cashier reset over a line that garbles a block, loses an answer and
// misses an acknowledgement is stored once, whole, and resets once.
TEST_P(PollRunTest, ACashierResetOverABadLineIsStoredOnceAndResetsOnce) {
  AddMachine();
  tecsim.Inject(TTecSim::TFault::BadCheck, 1, 3);
  tecsim.Inject(TTecSim::TFault::LostAnswer, 1, 2);
  tecsim.Inject(TTecSim::TFault::Enq, 1, 6);
  const int counterBefore = tecsim.ZCounter();
  QString out;
  ASSERT_EQ(Pollrun({"poll", "T1", "Cashier", "--mode", "z"}, &out), 0) << last.toStdString();
  for (TTecSim::TFault fault : {TTecSim::TFault::BadCheck, TTecSim::TFault::LostAnswer, TTecSim::TFault::Enq})
    EXPECT_EQ(tecsim.FaultsMade(fault), 1);
  EXPECT_EQ(tecsim.ZCounter(), counterBefore + 1);
  const int32_t pollId = PrintedPollId(out);
  ASSERT_GT(pollId, 0) << out.toStdString();
  const std::vector<TSpot> spots = CashierSpots(Model());
  const std::vector<TRow> rows = StoredRows(QStringLiteral("Cashier"), pollId, Columns(spots));
  ASSERT_EQ(static_cast<int>(rows.size()), sim::kDefaultCashiers);
  for (int r = 0; r < sim::kDefaultCashiers; ++r)
    for (const TSpot& spot : spots) ExpectSpot(rows[static_cast<size_t>(r)], spot, r + 1);
}

// A register that missed the acknowledgement of a block asks for it again
// with ENQ, at any block of its answer: each ENQ is answered with the
// acknowledgement once more, and the read goes on at once, at its first try.
TEST_P(PollRunTest, AReportBlockWhoseAcknowledgementTheRegisterAsksForAgainGoesOnAtOnce) {
  AddMachine();
  tecsim.SetAckWaitMs(200);
  struct {
    const char* what;
    int skip;  // acknowledgements that get through first (the status block's is the first)
  } const cases[] = {{"the first block of the answer", 1}, {"a middle block", 2}};
  for (const auto& c : cases) {
    for (const char* mode : {"x", "z"}) {
      SCOPED_TRACE(std::string(c.what) + " " + mode);
      tecsim.ClearRecord();
      const int made = tecsim.FaultsMade(TTecSim::TFault::AckLost);
      tecsim.Inject(TTecSim::TFault::AckLost, 2, c.skip);
      QString out;
      ASSERT_EQ(Pollrun({"poll", "T1", "Financial", "--mode", mode}, &out), 0) << last.toStdString();
      EXPECT_TRUE(out.contains(QStringLiteral("status: Successful\n"))) << out.toStdString();
      EXPECT_EQ(tecsim.FaultsMade(TTecSim::TFault::AckLost), made + 2);
      const std::vector<TTecSim::TAnswer> answers = tecsim.Answers();
      ASSERT_EQ(answers.size(), 1u) << "one request: the read never started again";
      EXPECT_TRUE(answers[0].Delivered);
      EXPECT_EQ(answers[0].Reset, mode[0] == 'z');
      EXPECT_GT(PrintedPollId(out), 0) << out.toStdString();
    }
  }
}

// A cashier reset with "Clear Data Only" clears the register and stores nothing.
TEST_P(PollRunTest, ACashierResetThatOnlyClearsStoresNoPoll) {
  AddMachine();
  const int counterBefore = tecsim.ZCounter();
  QString out;
  ASSERT_EQ(Pollrun({"poll", "T1", "Cashier", "--mode", "z", "--option", "5=1"}, &out), 0) << last.toStdString();
  EXPECT_TRUE(out.contains(QStringLiteral("status: Successful"))) << out.toStdString();
  EXPECT_EQ(PrintedPollId(out), 0) << out.toStdString();
  ASSERT_FALSE(tecsim.Answers().empty());
  EXPECT_TRUE(tecsim.Answers().back().Reset);
  EXPECT_EQ(tecsim.ZCounter(), counterBefore + 1);
}

// The models whose program tables this build has.
class PollRunProgramTest : public PollRunTest {};

// The department and PLU tables come from the register into their program
// tables and go back to it record for record as they came.
TEST_P(PollRunProgramTest, DepartmentAndPluTablesAreReceivedAndSentBackByteForByte) {
  AddMachine();
  struct {
    const char* program;
    const char* code;
    int records;
    QByteArray (*record)(int);
    const char* key;
  } const tables[] = {{"Department", "P5", sim::kDepts, sim::DeptRecord, "Code"},
                      {"PLU", "P7", sim::kPlus, sim::PluRecord, "PLU Code"}};
  for (const auto& t : tables) {
    SCOPED_TRACE(t.program);
    tecsim.ClearRecord();
    ASSERT_EQ(Pollrun({"receive", "T1", t.program}), 0) << last.toStdString();
    const std::vector<TRow> rows = ProgramRows(QLatin1StringView(t.program), {QLatin1StringView(t.key)});
    ASSERT_EQ(static_cast<int>(rows.size()), t.records);

    ASSERT_EQ(Pollrun({"send", "T1", t.program}), 0) << last.toStdString();
    const auto received = tecsim.Received();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].Code, QByteArray(t.code));
    EXPECT_TRUE(received[0].Closed);
    QByteArray expected;
    for (int n = 1; n <= t.records; ++n) expected += t.record(n);
    EXPECT_EQ(sim::SentRecords(received[0].Frames).toHex(' '), expected.toHex(' '));
  }
}

// A change list of every PLU goes out as one send of one record each, in
// the PLU table's order.
// A PLU file just received is in step with the register: the change list
// sends nothing until PLUs are changed, and then those one record a pass.
TEST_P(PollRunProgramTest, AReceivedPluFileIsInStepAndItsChangesGoOutOneRecordPerPass) {
  AddMachine();
  ASSERT_EQ(Pollrun({"receive", "T1", "PLU"}), 0) << last.toStdString();
  tecsim.ClearRecord();
  ASSERT_EQ(Pollrun({"send", "T1", "PLU Changes Only"}), 0) << last.toStdString();
  EXPECT_TRUE(tecsim.Received().empty()) << "nothing changed since the receive";
  const std::vector<int> changed{1, 3};
  WithModel([&](tEcr& model) {
    const tEcrPrg* plu = model.FindPrgByClass(model.CopyPrgByName(QStringLiteral("PLU"))->ClassName());
    TTable table(plu->Database(), plu->PrgTableName());
    table.Open();
    // A post stamps the row changed, whatever it changed.
    for (const int n : changed) {
      table.MoveTo(n - 1);
      table.Edit();
      table.Post();
    }
  });
  tecsim.ClearRecord();
  ASSERT_EQ(Pollrun({"send", "T1", "PLU Changes Only"}), 0) << last.toStdString();
  const auto received = tecsim.Received();
  ASSERT_EQ(received.size(), changed.size());
  for (size_t i = 0; i < changed.size(); ++i) {
    SCOPED_TRACE(changed[i]);
    const TTecSim::TReceived& pass = received[i];
    EXPECT_EQ(pass.Code, QByteArray("QN"));
    // The closing command follows the last pass only.
    EXPECT_EQ(pass.Closed, i + 1 == changed.size());
    ASSERT_EQ(pass.Frames.size(), 1u);
    EXPECT_EQ(sim::SentRecords(pass.Frames).toHex(' '), sim::PluRecord(changed[i]).toHex(' '));
  }
}

// A PLU changed on the PC after a full send, whatever cursor wrote it (an
// editor, an import), goes out with the next change list, and only it.
TEST_P(PollRunProgramTest, APluEditedAfterAFullSendGoesOutWithTheNextChangeList) {
  AddMachine();
  ASSERT_EQ(Pollrun({"receive", "T1", "PLU"}), 0) << last.toStdString();
  ASSERT_EQ(Pollrun({"send", "T1", "PLU"}), 0) << last.toStdString();
  tecsim.ClearRecord();
  ASSERT_EQ(Pollrun({"send", "T1", "PLU Changes Only"}), 0) << last.toStdString();
  EXPECT_TRUE(tecsim.Received().empty()) << "nothing changed since the full send";
  WithModel([&](tEcr& model) {
    std::unique_ptr<tEcrPrg> prg = model.CopyPrgByName(QStringLiteral("PLU"));
    ASSERT_TRUE(prg);
    TTable table(model.FindPrgByClass(prg->ClassName())->Database(),
                 model.FindPrgByClass(prg->ClassName())->PrgTableName());
    table.Open();
    table.MoveTo(2);
    table.Edit();
    table.FieldByName(QStringLiteral("Preset Price")).SetAsFloat(9.99);
    table.Post();
  });
  tecsim.ClearRecord();
  ASSERT_EQ(Pollrun({"send", "T1", "PLU Changes Only"}), 0) << last.toStdString();
  const auto received = tecsim.Received();
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].Code, QByteArray("QN"));
  EXPECT_EQ(sim::SentRecords(received[0].Frames).left(7).toHex(' '), sim::PluRecord(3).left(7).toHex(' '));
}

std::string ModelTestName(const ::testing::TestParamInfo<TTecSimModel>& info) {
  return sim::ModelName(info.param).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Models, PollRunTest, ::testing::ValuesIn(sim::kAll), ModelTestName);
INSTANTIATE_TEST_SUITE_P(Models, PollRunProgramTest, ::testing::ValuesIn(sim::kAll), ModelTestName);

// What pollrun does whatever the model: one model stands for all.
class PollRunCommandTest : public PollRunBase {
protected:
  PollRunCommandTest() : PollRunBase(TTecSimModel::Fs1450) {}
};

// With no retries set, a read the register never answers ends in the
// history as failed, and the port is free for the next run.
TEST_F(PollRunCommandTest, AReadTheRegisterNeverAnswersEndsFailedWithThePortFree) {
  AddMachine();
  std::unique_ptr<TSettingsSection> history = OpenSettingsSection(QStringLiteral("History"));
  history->WriteInteger(QStringLiteral("InitRetry"), 0);
  history->WriteInteger(QStringLiteral("DefRetry"), 0);
  history.reset();
  struct {
    bool silent;
    int result;
    const char* status;
  } const cases[] = {{true, 1, "status: Failed"}, {false, 0, "status: Successful"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.status);
    tecsim.SilenceAfterFrames(c.silent ? 0 : 1000000);
    QString out;
    EXPECT_EQ(Pollrun({"poll", "T1", "Cashier"}, &out), c.result) << last.toStdString();
    EXPECT_TRUE(out.contains(QLatin1StringView(c.status))) << out.toStdString();
    EXPECT_EQ(PrintedPollId(out) > 0, !c.silent) << out.toStdString();
  }
}

// With retries set, a register that never answers gets every logon try the
// history allows; the event then ends failed in the history (the status
// pollrun prints is the history's), pollrun answers 1, and the port is free
// again.
TEST_F(PollRunCommandTest, AReadThatFailsAfterItsRetriesEndsFailedInTheHistory) {
  AddMachine();
  std::unique_ptr<TSettingsSection> history = OpenSettingsSection(QStringLiteral("History"));
  history->WriteInteger(QStringLiteral("InitRetry"), 2);
  history->WriteInteger(QStringLiteral("DefRetry"), 0);
  history.reset();
  tecsim.SilenceAfterFrames(0);
  QString out;
  EXPECT_EQ(Pollrun({"poll", "T1", "Financial"}, &out), 1) << last.toStdString();
  EXPECT_TRUE(out.contains(QStringLiteral("status: Failed\n"))) << out.toStdString();
  EXPECT_EQ(PrintedPollId(out), 0) << out.toStdString();
  // Three logons (the first and two retries), each selecting five times.
  EXPECT_EQ(tecsim.Peer().Received().count(QByteArray("\x04\x30\x31\x71\x05", 5)), 15);

  // Nothing holds the device: it opens, and the next run reads the report.
  {
    TComPort port;
    port.SetDevicePath(tecsim.DevicePath());
    EXPECT_NO_THROW(port.Open());
    port.Close();
  }
  tecsim.SilenceAfterFrames(1000000);
  EXPECT_EQ(Pollrun({"poll", "T1", "Financial"}, &out), 0) << last.toStdString();
  EXPECT_TRUE(out.contains(QStringLiteral("status: Successful"))) << out.toStdString();
}

// A register that stops answering is tried as the history allows, and the
// log counts the event's retries on across its deferral (1 and 3 are initial
// retries, 2 the deferred one); the history keeps why it failed, naming the
// port, and the logs of every session that tried it.
TEST_F(PollRunCommandTest, TheRetriesOfARegisterThatStopsAnsweringAreCountedAcrossTheDeferral) {
  AddMachine();
  {
    std::unique_ptr<TSettingsSection> history = OpenSettingsSection(QStringLiteral("History"));
    history->WriteInteger(QStringLiteral("InitRetry"), 1);
    history->WriteInteger(QStringLiteral("DefRetry"), 1);
    history->WriteInteger(QStringLiteral("WaitTime"), 0);
  }
  tecsim.SilenceAfterFrames(0);
  QString out;
  EXPECT_EQ(Pollrun({"poll", "T1", "Financial"}, &out), 1) << last.toStdString();
  EXPECT_TRUE(out.contains(QStringLiteral("status: Failed\n"))) << out.toStdString();

  ASSERT_TRUE(OpenObjectDatabase());
  auto history = HistoryRecords();
  ASSERT_EQ(history.size(), 1u);
  const tHistoryEvent& failed = *history[0];
  const QString port = tecsim.DevicePath();
  EXPECT_TRUE(failed.Reason.startsWith(QStringLiteral("The register did not answer on serial port ") + port))
      << failed.Reason.toStdString();
  // Four sessions, one a try, each log under a line of its own.
  EXPECT_EQ(failed.Log.count(QStringLiteral("--- Session of ")), 4) << failed.Log.toStdString();
  const QStringList counted = {QStringLiteral("Retry Number 1 of 3"), QStringLiteral("Retry Number 2 of 3 in 0 seconds"),
                               QStringLiteral("Retry Number 3 of 3")};
  qsizetype at = 0;
  for (const QString& line : counted) {
    const qsizetype found = failed.Log.indexOf(line, at);
    EXPECT_GE(found, at) << line.toStdString() << "\n" << failed.Log.toStdString();
    if (found >= 0) at = found + line.size();
  }
  EXPECT_FALSE(failed.Log.contains(QStringLiteral("Retry Number 4"))) << failed.Log.toStdString();
  EXPECT_EQ(failed.Log.count(QStringLiteral("Logon Failed: The register did not answer on serial port ") + port), 4)
      << failed.Log.toStdString();
  ReleasePollRunUnits();
}

// A Z an ended run left pending is failed by the next run, as the program's
// start fails it, and never read unasked: that run reads only what it was
// asked for.
TEST_F(PollRunCommandTest, AReadAndResetAnEndedRunLeftPendingIsFailedNotRead) {
  AddMachine();
  QString out;
  ASSERT_EQ(Pollrun({"poll", "T1", "Cashier", "--mode", "z"}, &out), 0) << last.toStdString();
  // Queued again, as the history window's Retry does, and left so.
  ASSERT_TRUE(OpenObjectDatabase());
  {
    auto finished = HistoryRecords();
    ASSERT_EQ(finished.size(), 1u);
    History().RequeueEvent(*finished[0]);
  }
  ASSERT_EQ(PendingRecords().size(), 1u);
  ReleasePollRunUnits();

  tecsim.ClearRecord();
  EXPECT_EQ(Pollrun({"poll", "T1", "Financial"}, &out), 0) << last.toStdString();
  EXPECT_TRUE(out.contains(QStringLiteral("status: Successful"))) << out.toStdString();
  EXPECT_FALSE(tecsim.Answers().empty());
  for (const TTecSim::TAnswer& answer : tecsim.Answers()) EXPECT_EQ(answer.Request.Mode, 'X');
  ASSERT_TRUE(OpenObjectDatabase());
  QStringList outcomes;
  for (const auto& event : HistoryRecords()) outcomes << event->ScriptId + ' ' + tHistory::StatusText(event->Status);
  // Requeued, the first read left the history; it comes back Failed.
  EXPECT_EQ(outcomes, (QStringList{"Prompted Failed", "Prompted Successful"}));
  EXPECT_TRUE(PendingRecords().empty());
  ReleasePollRunUnits();
}

// The notes of the machine's newest event in the history.
QString NewestNotes() {
  EXPECT_TRUE(OpenObjectDatabase());
  QString notes;
  for (const auto& event : HistoryRecords()) notes = event->Notes;
  FinalizeHistoryUnit();
  FinalizeMachineUnit();
  CloseEcrDatabases();
  FinalizeGlobalValues();
  return notes;
}

void NoRetries() {
  std::unique_ptr<TSettingsSection> history = OpenSettingsSection(QStringLiteral("History"));
  history->WriteInteger(QStringLiteral("InitRetry"), 0);
  history->WriteInteger(QStringLiteral("DefRetry"), 0);
}

// A read whose header block holds no report data has no poll to store: it
// ends failed and says so in its history, and the answer of a Z is kept.
TEST_F(PollRunCommandTest, AReadWhoseHeaderBlockHoldsNoReportDataFailsAndSaysSo) {
  AddMachine();
  NoRetries();
  tecsim.SetReportAnswer([model = Model()](const TTecSim::TRequest& request, int zCounter) {
    std::vector<QByteArray> bodies = sim::Report(model, request, zCounter);
    bodies.front()[2] = 'A';
    return bodies;
  });
  for (const char* mode : {"x", "z"}) {
    SCOPED_TRACE(mode);
    QString out;
    // A Z's answer is kept unstored: 3.
    EXPECT_EQ(Pollrun({"poll", "T1", "Cashier", "--mode", mode}, &out), mode[0] == 'z' ? 3 : 1) << last.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("status: Failed"))) << out.toStdString();
    EXPECT_EQ(PrintedPollId(out), 0) << out.toStdString();
    const QString notes = NewestNotes();
    EXPECT_TRUE(notes.contains(QStringLiteral("The register's answer to Cashier had no header block to store")))
        << notes.toStdString();
    EXPECT_EQ(notes.contains(QStringLiteral("its data is kept in")), mode[0] == 'z') << notes.toStdString();
  }
}

// A PLU Z comes in two passes; the register, whose totals the first pass
// reset, answers the second with no report data. That is no failure: the
// read is one poll, ends Successful and keeps no answer apart.
TEST_F(PollRunCommandTest, APluZWhoseSecondPassHoldsNoDataIsOnePollAndSuccessful) {
  AddMachine();
  NoRetries();
  QString out;
  EXPECT_EQ(Pollrun({"poll", "T1", "PLU", "--mode", "z"}, &out), 0) << last.toStdString();
  EXPECT_TRUE(out.contains(QStringLiteral("status: Successful"))) << out.toStdString();
  const std::vector<TTecSim::TAnswer> answers = tecsim.Answers();
  ASSERT_EQ(answers.size(), 2u);
  EXPECT_TRUE(answers[1].Request.Second);
  QString polls;
  ASSERT_EQ(Pollrun({"polls"}, &polls), 0) << last.toStdString();
  EXPECT_EQ(polls.split(u'\n', Qt::SkipEmptyParts).size(), 1) << polls.toStdString();
  EXPECT_EQ(PrintedPollId(out), polls.section(u'\t', 0, 0).toInt()) << out.toStdString();
  EXPECT_EQ(QDir(dir.path() + QStringLiteral("/Work")).entryList({"*-Z-*", "*.ini"}, QDir::Files), QStringList());
  EXPECT_FALSE(NewestNotes().contains(QStringLiteral("no header block"))) << NewestNotes().toStdString();
}

// pollrun replay stores a kept answer as one poll of the report, once.
TEST_F(PollRunCommandTest, AKeptAnswerIsReplayedIntoOnePollOnce) {
  AddMachine();
  // What the link keeps of a Z whose save failed: the register's frames in a
  // work file, here without the note (as an older build kept them).
  TTecSim::TRequest request;
  request.Mode = 'Z';
  request.Code = "A";
  const QString kept = dir.path() + QStringLiteral("/Work/KeptWORKFILE1-Z-20261217-101500.ECR");
  QDir().mkpath(QFileInfo(kept).absolutePath());
  {
    QFile file(kept);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    const std::vector<QByteArray> bodies = sim::Report(Model(), request, 41);
    EcrWorkFile::WriteInt32(file, static_cast<int32_t>(bodies.size()));
    for (const QByteArray& body : bodies) {
      const QByteArray frame = QByteArray("\x10\x02", 2) + body + QByteArray("\x10\x03", 2) +
                               QByteArray(1, static_cast<char>(TdmCommTec::CheckByte(body)));
      TEcrBlock block{};
      std::memcpy(block.data(), frame.constData(), static_cast<size_t>(frame.size()));
      EcrWorkFile::WriteBlock(file, block, static_cast<int32_t>(frame.size()));
    }
  }
  QString out;
  EXPECT_EQ(Pollrun({"replay", "T1", kept}, &out), 1) << last.toStdString();
  EXPECT_TRUE(out.contains(QStringLiteral("does not say of which report"))) << out.toStdString();

  ASSERT_EQ(Pollrun({"replay", "T1", kept, "--report", "Financial"}, &out), 0) << last.toStdString();
  EXPECT_TRUE(out.contains(QStringLiteral("status: Successful"))) << out.toStdString();
  const int32_t pollId = PrintedPollId(out);
  ASSERT_GT(pollId, 0) << out.toStdString();
  const TRow poll = PollRow(pollId);
  EXPECT_EQ(poll.at("Z Counter").toInt(), 41);
  EXPECT_EQ(poll.at("Poll Type").toString(), QStringLiteral("Z"));
  EXPECT_EQ(StoredRows(QStringLiteral("Financial"), pollId, Columns(FinancialSpots(Model()))).size(), 1u);

  EXPECT_EQ(Pollrun({"replay", "T1", kept, "--report", "Financial"}, &out), 1) << last.toStdString();
  EXPECT_TRUE(out.contains(QStringLiteral("stored before, as poll %1").arg(pollId))) << out.toStdString();
  EXPECT_EQ(PrintedPollId(out), 0);
  EXPECT_EQ(Pollrun({"replay", "T1"}), 2);
}

TEST_F(PollRunCommandTest, UsageErrorsAnswerTwo) {
  const QStringList cases[] = {{"poll"}, {"fly", "T1"}, {"machine", "add", "T1", "--model", "Nope", "--port", "/dev/null"}};
  for (const QStringList& c : cases) EXPECT_EQ(Pollrun(c), 2) << c.join(' ').toStdString();
  AddMachine();
  EXPECT_EQ(Pollrun({"poll", "T1", "Cashier Hourly"}), 2);
  EXPECT_EQ(Pollrun({"poll", "T1", "Financial", "--mode", "q"}), 2);
  // The base of the 1450 models is no model a machine can have.
  EXPECT_EQ(Pollrun({"machine", "add", "T2", "--model", "1450", "--port", tecsim.DevicePath()}), 2);
}

// A price the register's field cannot hold fails the send at once, told as
// the user would put it right: a retry would only send the same price again.
TEST_F(PollRunCommandTest, APriceTheRegisterCannotHoldFailsTheSendAtOnceNamingItsPlu) {
  AddMachine();
  ASSERT_EQ(Pollrun({"receive", "T1", "PLU"}), 0) << last.toStdString();
  {
    std::unique_ptr<TSettingsSection> history = OpenSettingsSection(QStringLiteral("History"));
    history->WriteInteger(QStringLiteral("InitRetry"), 2);
    history->WriteInteger(QStringLiteral("DefRetry"), 1);
  }
  QString code;
  WithModel([&](tEcr& model) {
    std::unique_ptr<tEcrPrg> prg = model.CopyPrgByName(QStringLiteral("PLU"));
    ASSERT_TRUE(prg);
    TTable& table = model.FindPrgByClass(prg->ClassName())->OpenTable();
    table.Last();
    code = table.FieldByName(QStringLiteral("PLU Code")).AsString();
    table.Edit();
    table.FieldByName(QStringLiteral("Preset Price")).SetAsFloat(123456789.0);
    table.Post();
    table.Close();
  });
  tecsim.ClearRecord();
  QString out;
  EXPECT_EQ(Pollrun({"send", "T1", "PLU"}, &out), 1) << last.toStdString();
  EXPECT_TRUE(out.contains(QStringLiteral("status: Failed\n"))) << out.toStdString();
  EXPECT_TRUE(tecsim.Received().empty()) << "no record of the program goes to the register";
  ASSERT_TRUE(OpenObjectDatabase());
  const auto events = HistoryRecords();
  ASSERT_EQ(events.size(), 2u);
  const tHistoryEvent& send = *events.back();
  EXPECT_EQ(send.ScriptId, QStringLiteral("Send a Prog"));
  EXPECT_EQ(send.Status, kHisFailed);
  EXPECT_EQ(send.InitRetryCount, -1) << "not tried again on the same logon";
  EXPECT_EQ(send.DefRetryCount, -1) << "nor deferred";
  EXPECT_TRUE(send.Notes.contains(QStringLiteral("Preset Price of PLU %1 must be 9999.99 or less").arg(code)))
      << send.Notes.toStdString();
  EXPECT_TRUE(send.Reason.endsWith(QStringLiteral("Preset Price of PLU %1 must be 9999.99 or less").arg(code)))
      << send.Reason.toStdString();
  ReleasePollRunUnits();
}

// Every model of the family, the 1350, the Fs2600 and the SL9000 can be given to a machine, and only those.
TEST_F(PollRunCommandTest, TheFamilysModelsAreTheOnesAMachineCanHave) {
  QStringList names;
  for (const TClass* cls : RegisteredTecModels()) {
    std::unique_ptr<tEcr> model = NewComponentOf<tEcr>(cls, nullptr);
    names << model->ModelName();
  }
  EXPECT_EQ(names, QStringList({"1350", "Fs1450", "Ma1450", "Ma1535", "Fs1650", "Ma1650", "Fs2600", "SL9000"}));
}

}  // namespace
