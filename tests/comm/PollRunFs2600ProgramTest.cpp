// pollrun end to end with an Fs2600: each of its program tables comes from
// the simulated register into its table and goes back to it record for
// record as it came; a table with a row that does not pack sends nothing.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <cctype>
#include <ostream>

#include "PollRunTestSupport.h"
#include "comm/CommTec.h"
#include "framework/EcrPrg.h"
#include "framework/EcrUnit.h"
#include "framework/GlobalValues.h"
#include "framework/MachineUnit.h"
#include "framework/TblScn.h"
#include "platform/Registry.h"
#include "platform/db/Table.h"
#include "support/RootVariable.h"
#include "support/TempDir.h"
#include "tec/program/EcrPrgTecDmSale.h"
#include "tools/pollrun/PollRun.h"
#include "tools/tecsim/TecSim.h"
#include "tools/tecsim/TecSimFs2600Programs.h"
#include "tools/tecsim/TecSimModels.h"

namespace TecSimFs2600Programs {
void PrintTo(const TProgram* program, std::ostream* os) {
  *os << program->Name;
}
}  // namespace TecSimFs2600Programs

namespace {

namespace sim = TecSimFs2600Programs;

class PollRunFs2600 : public ::testing::Test, protected TPollRunFixture {
protected:
  PollRunFs2600() : TPollRunFixture(TW_COMM_TBLSCN_LIBRARY) { sim::Serve(tecsim); }

  void AddMachine() { TPollRunFixture::AddMachine("Fs2600", {"--baud", "9600", "--store", "3", "--number", "4"}); }
};

class PollRunFs2600Table : public PollRunFs2600, public ::testing::WithParamInterface<const sim::TProgram*> {};

TEST_P(PollRunFs2600Table, IsReceivedAndSentBackByteForByte) {
  const sim::TProgram& program = *GetParam();
  AddMachine();
  ASSERT_EQ(Pollrun({"receive", "T1", program.Name}), 0) << last.toStdString();
  int rows = 0;
  WithProgram(program.Name, [&](tEcrPrg& prg) {
    TTable& table = prg.OpenTable();
    rows = table.RecordCount();
    table.Close();
  });
  // The rates are one row; the key layout keeps its five levels, and the
  // PLU keys' five columns share their 186 rows.
  const int expectedRows = program.Code == "QX"   ? 1
                           : program.Code == "PA" ? 1275
                           : program.Code == "PH" ? 186
                                                  : static_cast<int>(program.Records.size());
  EXPECT_EQ(rows, expectedRows);

  tecsim.ClearRecord();
  ASSERT_EQ(Pollrun({"send", "T1", program.Name}), 0) << last.toStdString();
  const auto received = tecsim.Received();
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].Code, program.Code);
  EXPECT_TRUE(received[0].Closed);
  QByteArray expected;
  for (const QByteArray& record : program.Records) expected += record;
  EXPECT_EQ(TecSimModels::SentRecords(received[0].Frames).toHex(' '), expected.toHex(' '));
}

std::vector<const sim::TProgram*> AllPrograms() {
  std::vector<const sim::TProgram*> all;
  for (const sim::TProgram& p : sim::Programs()) all.push_back(&p);
  return all;
}

std::string ProgramTestName(const ::testing::TestParamInfo<const sim::TProgram*>& info) {
  std::string name;
  for (const char c : std::string(info.param->Name))
    if (std::isalnum(static_cast<unsigned char>(c))) name += c;
  return name;
}

INSTANTIATE_TEST_SUITE_P(Programs, PollRunFs2600Table, ::testing::ValuesIn(AllPrograms()), ProgramTestName);

// The rates go out as two blocks of one record each, the rates and then the
// break amounts, and each block's header counts the one record it holds.
TEST_F(PollRunFs2600, EachRatesBlockAnnouncesTheOneRecordItHolds) {
  AddMachine();
  ASSERT_EQ(Pollrun({"receive", "T1", "Percent/SI/Exchange Rate & Tax Table"}), 0) << last.toStdString();
  tecsim.ClearRecord();
  ASSERT_EQ(Pollrun({"send", "T1", "Percent/SI/Exchange Rate & Tax Table"}), 0) << last.toStdString();
  const auto received = tecsim.Received();
  ASSERT_EQ(received.size(), 1u);
  ASSERT_EQ(received[0].Frames.size(), 2u);
  const QByteArray& rates = received[0].Frames[0];
  const QByteArray& amounts = received[0].Frames[1];
  ASSERT_GT(rates.size(), 38);
  ASSERT_GT(amounts.size(), 22);
  EXPECT_EQ(static_cast<uint8_t>(rates.at(38)), 1) << "the rates record";
  EXPECT_EQ(amounts.mid(21, 2).toHex(' '), QByteArray("00 01")) << "the amounts record";
}

// A key the register's byte cannot hold: the send fails, no record of the
// table reaches the register and the table is not marked sent.
TEST_F(PollRunFs2600, ASendWhoseRowDoesNotPackSendsNothingAndLeavesTheTableUnsent) {
  AddMachine();
  ASSERT_EQ(Pollrun({"receive", "T1", "Function Key"}), 0) << last.toStdString();
  ASSERT_EQ(Pollrun({"send", "T1", "Function Key"}), 0) << last.toStdString();
  double sent = 0;
  WithProgram("Function Key", [&](tEcrPrg& prg) {
    sent = prg.LastSnt();
    TTable& table = prg.OpenTable();
    table.Last();
    table.Edit();
    table.FieldByName(QStringLiteral("Key3")).SetAsInteger(256);
    table.Post();
    table.Close();
  });
  EXPECT_GT(sent, 0);
  tecsim.ClearRecord();
  QString out;
  EXPECT_EQ(Pollrun({"send", "T1", "Function Key"}, &out), 1) << last.toStdString();
  EXPECT_TRUE(out.contains(QStringLiteral("status: Failed\n"))) << out.toStdString();
  EXPECT_TRUE(tecsim.Received().empty()) << "no record of the table goes to the register";
  WithProgram("Function Key", [&](tEcrPrg& prg) { EXPECT_EQ(prg.LastSnt(), sent); });
}

// The count a pass announces: the records of its first frame's header.
int AnnouncedRecords(const TTecSim::TReceived& pass) {
  if (pass.Frames.empty() || pass.Frames[0].size() < 45) return -1;
  const QByteArray& first = pass.Frames[0];
  return (static_cast<uint8_t>(first.at(43)) << 8) | static_cast<uint8_t>(first.at(44));
}

// The PLU record N with "Price 2" (cents at bytes 27 to 29) set to 12.34.
QByteArray EditedPlu(int n) {
  QByteArray record = sim::PluRecord(n);
  record.replace(27, 3, QByteArray::fromHex("001234"));
  return record;
}

// The register got the change list in passes of Counts records, each
// announcing its own and the closing command after the last, and in them
// the PLU records Plus, each with the 0 that ends a change record.
void ExpectPasses(const std::vector<TTecSim::TReceived>& received, const std::vector<int>& counts,
                  const QByteArray& plus) {
  ASSERT_EQ(received.size(), counts.size());
  QByteArray sent;
  for (size_t pass = 0; pass < received.size(); ++pass) {
    SCOPED_TRACE(pass);
    EXPECT_EQ(received[pass].Code, QByteArray("QN"));
    EXPECT_EQ(received[pass].Closed, pass + 1 == received.size());
    const QByteArray records = TecSimModels::SentRecords(received[pass].Frames);
    EXPECT_EQ(records.size(), counts[pass] * 68);
    EXPECT_EQ(AnnouncedRecords(received[pass]), counts[pass]);
    sent += records;
  }
  QByteArray expected;
  for (qsizetype at = 0; at < plus.size(); at += 67) expected += plus.mid(at, 67) + QByteArray(1, '\0');
  EXPECT_EQ(sent.toHex(' '), expected.toHex(' '));
}

// 250 PLUs edited after the PLU file went out: the change list goes in
// three passes of 100, 100 and 50 records, each announcing its own, every
// PLU once; the list then counts as sent and the next one is empty.
TEST_F(PollRunFs2600, AChangeListOf250EditedPlusGoesInThreePassesEachPluOnce) {
  constexpr int kPlus = 250;
  tecsim.SetProgram("P7", sim::Answer(sim::Plus(kPlus)));
  AddMachine();
  ASSERT_EQ(Pollrun({"receive", "T1", "PLU"}), 0) << last.toStdString();
  ASSERT_EQ(Pollrun({"send", "T1", "PLU"}), 0) << last.toStdString();
  WithProgram("PLU", [&](tEcrPrg& prg) {
    // A cursor of its own, as an import would write: the table stamps the change.
    TTable table(prg.Database(), prg.PrgTableName());
    table.Open();
    ASSERT_EQ(table.RecordCount(), kPlus);
    for (table.First(); !table.Eof(); table.Next()) {
      table.Edit();
      table.FieldByName(QStringLiteral("Price 2")).SetAsFloat(12.34);
      table.Post();
    }
    table.Close();
  });
  tecsim.ClearRecord();
  ASSERT_EQ(Pollrun({"send", "T1", "PLU Changes Only"}), 0) << last.toStdString();
  QByteArray expected;
  for (int n = 1; n <= kPlus; ++n) expected += EditedPlu(n);
  ExpectPasses(tecsim.Received(), {100, 100, 50}, expected);

  double listSent = 0;
  WithProgram("PLU Changes Only", [&](tEcrPrg& prg) { listSent = prg.LastSnt(); });
  EXPECT_GT(listSent, 0);
  tecsim.ClearRecord();
  ASSERT_EQ(Pollrun({"send", "T1", "PLU Changes Only"}), 0) << last.toStdString();
  EXPECT_TRUE(tecsim.Received().empty()) << "nothing changed since the list went out";
}

// The price change list is built anew for every send: it carries the PLUs
// edited since the last lists went out and the PLU on sale, at its sale
// price; the next one carries the PLU on sale again, and only it.
TEST_F(PollRunFs2600, ThePriceChangeListCarriesTheEditedPlusAndThoseOnSaleEveryTime) {
  AddMachine();
  ASSERT_EQ(Pollrun({"receive", "T1", "PLU"}), 0) << last.toStdString();
  ASSERT_EQ(Pollrun({"send", "T1", "PLU"}), 0) << last.toStdString();
  ASSERT_EQ(Pollrun({"send", "T1", "PLU Changes Only"}), 0) << last.toStdString();
  WithProgram("PLU", [&](tEcrPrg& prg) {
    TTable table(prg.Database(), prg.PrgTableName());
    table.Open();
    for (const int n : {7, 9}) {
      table.MoveTo(n - 1);
      table.Edit();
      table.FieldByName(QStringLiteral("Price 3")).SetAsFloat(5.55);
      table.Post();
    }
    table.Close();
  });
  WithProgram("PLU Sale", [&](tEcrPrg& prg) {
    TTable& lists = prg.OpenTable();
    const QDateTime now = QDateTime::currentDateTime();
    lists.Append();
    lists.FieldByName(QStringLiteral("List Num")).SetAsInteger(1);
    lists.FieldByName(QStringLiteral("List Begin Date")).SetAsDateTime(now.addDays(-1));
    lists.FieldByName(QStringLiteral("List End Date")).SetAsDateTime(now.addDays(1));
    lists.FieldByName(QStringLiteral("List Items"))
        .SetAsBytes(WriteSaleItems({{QString::number(3 * 100003), "PLU 3", "$9.99", "$0.45"}}));
    lists.Post();
    lists.Close();
  });
  // Code, the five prices and the preset flags of the PLU record.
  const auto priceRecord = [](const QByteArray& plu) {
    return plu.left(7) + plu.mid(24, 15) + QByteArray(1, static_cast<char>(plu.at(46) & 0x1F));
  };
  QByteArray onSale = sim::PluRecord(3);
  onSale.replace(24, 3, QByteArray::fromHex("000045"));
  QByteArray expected = priceRecord(onSale);
  for (const int n : {7, 9}) {
    QByteArray edited = sim::PluRecord(n);
    edited.replace(30, 3, QByteArray::fromHex("000555"));
    expected += priceRecord(edited);
  }
  for (const QByteArray& want : {expected, priceRecord(onSale)}) {
    SCOPED_TRACE(want.size() / 23);
    tecsim.ClearRecord();
    ASSERT_EQ(Pollrun({"send", "T1", "PLU Price Change"}), 0) << last.toStdString();
    const auto received = tecsim.Received();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].Code, QByteArray("Pg"));
    EXPECT_TRUE(received[0].Closed);
    EXPECT_EQ(AnnouncedRecords(received[0]), want.size() / 23);
    EXPECT_EQ(TecSimModels::SentRecords(received[0].Frames).toHex(' '), want.toHex(' '));
  }
}

// A change list the register stops taking in its second pass: the send
// fails, and its retry builds the list anew and carries every PLU again,
// each once, as if the failed send had never been.
TEST_F(PollRunFs2600, AChangeListThatFailsInItsSecondPassGoesOutWholeWhenTheSendIsRetried) {
  constexpr int kPlus = 150;
  tecsim.SetProgram("P7", sim::Answer(sim::Plus(kPlus)));
  AddMachine();
  ASSERT_EQ(Pollrun({"receive", "T1", "PLU"}), 0) << last.toStdString();
  WithProgram("PLU", [&](tEcrPrg& prg) {
    // Every PLU posted again after the receive: every one is a change.
    TTable table(prg.Database(), prg.PrgTableName());
    table.Open();
    for (table.First(); !table.Eof(); table.Next()) {
      table.Edit();
      table.Post();
    }
    table.Close();
  });
  tecsim.ClearRecord();
  // The first pass is some 36 frames; from the 45th on ten frames are refused.
  tecsim.Inject(TTecSim::TFault::NakGood, 10, 44);
  QString out;
  ASSERT_EQ(Pollrun({"send", "T1", "PLU Changes Only"}, &out), 0) << last.toStdString();
  EXPECT_TRUE(out.contains(QStringLiteral("status: Success With Retry\n"))) << out.toStdString();
  std::vector<TTecSim::TReceived> received = tecsim.Received();
  ASSERT_EQ(received.size(), 4u);
  EXPECT_EQ(TecSimModels::SentRecords(received[0].Frames).size(), 100 * 68);
  EXPECT_FALSE(received[1].Closed);
  EXPECT_LT(TecSimModels::SentRecords(received[1].Frames).size(), 50 * 68);
  received.erase(received.begin(), received.begin() + 2);
  QByteArray plus;
  for (int n = 1; n <= kPlus; ++n) plus += sim::PluRecord(n);
  ExpectPasses(received, {100, 50}, plus);
}

}  // namespace
