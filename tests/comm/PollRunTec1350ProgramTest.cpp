// pollrun end to end with a TEC 1350: each of its program tables comes from
// the simulated register into its table and goes back to it byte for byte,
// in the 1350's frames; the texts travel in the register's own code; the
// price change list carries the PLUs changed since it last went out.
#include <gtest/gtest.h>

#include <QDateTime>
#include <cctype>
#include <ostream>

#include "PollRunTestSupport.h"
#include "framework/EcrPrg.h"
#include "framework/EcrUnit.h"
#include "platform/db/Table.h"
#include "tools/tecsim/TecSimTec1350Programs.h"

namespace TecSimTec1350Programs {
void PrintTo(const TProgram* program, std::ostream* os) {
  *os << program->Name;
}
}  // namespace TecSimTec1350Programs

namespace {

namespace sim1350 = TecSimTec1350Programs;

class PollRunTec1350 : public ::testing::Test, protected TPollRunFixture {
protected:
  PollRunTec1350() : TPollRunFixture(TW_COMM_TBLSCN_LIBRARY) {
    tecsim.Set1350(true);
    sim1350::Serve(tecsim);
  }

  void AddMachine() { TPollRunFixture::AddMachine("1350", {"--baud", "9600", "--store", "3", "--number", "4"}); }
  // The rows of the stored program's table, the fields' texts joined by "|".
  QStringList Rows(const QString& name, const QStringList& fields) {
    QStringList rows;
    WithProgram(name, [&](tEcrPrg& prg) {
      TTable& table = prg.OpenTable();
      for (table.First(); !table.Eof(); table.Next()) {
        QStringList values;
        for (const QString& f : fields) values << table.FieldByName(f).AsString();
        rows << values.join(u'|');
      }
      table.Close();
    });
    return rows;
  }
  // Edits the stored PLUs of those codes through a cursor of their own, as an import does.
  void SetPluPrices(const std::vector<std::pair<int, double>>& prices) {
    WithProgram("PLU", [&](tEcrPrg& prg) {
      TTable table(prg.Database(), prg.PrgTableName());
      table.Open();
      for (const auto& [code, price] : prices) {
        ASSERT_TRUE(table.Locate(QStringLiteral("Code"), code));
        table.Edit();
        table.FieldByName(QStringLiteral("Price")).SetAsFloat(price);
        table.Post();
      }
      table.Close();
    });
  }
};

class PollRunTec1350Table : public PollRunTec1350, public ::testing::WithParamInterface<const sim1350::TProgram*> {};

TEST_P(PollRunTec1350Table, IsReceivedAndSentBackByteForByte) {
  const sim1350::TProgram& program = *GetParam();
  AddMachine();
  ASSERT_EQ(Pollrun({"receive", "T1", program.Name}), 0) << last.toStdString();
  int rows = 0;
  WithProgram(program.Name, [&](tEcrPrg& prg) {
    rows = prg.OpenTable().RecordCount();
    prg.Table()->Close();
  });
  EXPECT_EQ(rows, static_cast<int>(program.Records.size()));
  tecsim.ClearRecord();
  ASSERT_EQ(Pollrun({"send", "T1", program.Name}), 0) << last.toStdString();
  // The keyboard brings its preset codes both ways.
  std::vector<const sim1350::TProgram*> sent{&program};
  if (program.Code == '^') sent.push_back(sim1350::ProgramCoded('\x1E'));
  const auto received = tecsim.Received();
  ASSERT_EQ(received.size(), sent.size());
  for (size_t i = 0; i < sent.size(); ++i) {
    SCOPED_TRACE(sent[i]->Name);
    EXPECT_EQ(received[i].Code, QByteArray(1, sent[i]->Code));
    EXPECT_TRUE(received[i].Closed);
    QByteArray expected;
    for (const QByteArray& record : sent[i]->Records) expected += record;
    EXPECT_EQ(sim1350::SentRecords(received[i].Frames).toHex(' '), expected.toHex(' '));
  }
}

std::vector<const sim1350::TProgram*> ReceivedPrograms() {
  std::vector<const sim1350::TProgram*> all;
  // The preset codes come and go with the keyboard only.
  for (const sim1350::TProgram& p : sim1350::Programs())
    if (p.Code != '\x1E') all.push_back(&p);
  return all;
}

std::string ProgramTestName(const ::testing::TestParamInfo<const sim1350::TProgram*>& info) {
  std::string name;
  for (const char c : std::string(info.param->Name))
    if (std::isalnum(static_cast<unsigned char>(c))) name += c;
  return name;
}

INSTANTIATE_TEST_SUITE_P(Programs, PollRunTec1350Table, ::testing::ValuesIn(ReceivedPrograms()), ProgramTestName);

// The frames of a send: the block number, the length byte, the block kind
// and the record count of each, as the register got them.
QStringList Shapes(const TTecSim::TReceived& received) {
  QStringList shapes;
  for (const QByteArray& f : received.Frames)
    shapes << QStringLiteral("%1 %2 %3 %4")
                  .arg((static_cast<uint8_t>(f.at(5)) << 8) | static_cast<uint8_t>(f.at(6)))
                  .arg(static_cast<uint8_t>(f.at(7)))
                  .arg(static_cast<uint8_t>(f.at(11)), 2, 16, QLatin1Char('0'))
                  .arg((static_cast<uint8_t>(f.at(17)) << 8) | static_cast<uint8_t>(f.at(18)));
  return shapes;
}

TEST_F(PollRunTec1350, EveryBlockGoesFullInTheFramesOfThe1350) {
  AddMachine();
  for (const char* name : {"PLU", "Tax Table", "Keyboard"})
    ASSERT_EQ(Pollrun({"receive", "T1", name}), 0) << name << last.toStdString();
  tecsim.ClearRecord();
  for (const char* name : {"PLU", "Tax Table", "Keyboard"})
    ASSERT_EQ(Pollrun({"send", "T1", name}), 0) << name << last.toStdString();
  const auto received = tecsim.Received();
  ASSERT_EQ(received.size(), 4u);
  // Number, length byte (records + 25 in the first block, + 17 later), kind, records.
  EXPECT_EQ(Shapes(received[0]), (QStringList{"1 225 12 10", "2 217 10 10", "3 117 14 5"}));
  EXPECT_EQ(Shapes(received[1]), (QStringList{"1 185 16 1"}));
  EXPECT_EQ(Shapes(received[2]), (QStringList{"1 154 12 129", "2 59 14 42"}));
  EXPECT_EQ(Shapes(received[3]), (QStringList{"1 247 12 111", "2 239 10 111", "3 89 14 36"}));
  // The record count, six zero bytes, and in the first block eight more.
  const QByteArray& tax = received[1].Frames.at(0);
  EXPECT_EQ(tax.mid(17, 16).toHex(' '), "00 01 00 00 00 00 00 00 00 00 00 00 00 00 00 00");
  EXPECT_EQ(tax.size(), 2 + 23 + 8 + 160 + 3);
}

TEST_F(PollRunTec1350, TextsTravelInTheRegistersCode) {
  AddMachine();
  ASSERT_EQ(Pollrun({"receive", "T1", "Clerk"}), 0) << last.toStdString();
  WithProgram("Clerk", [&](tEcrPrg& prg) {
    TTable& table = prg.OpenTable();
    table.Edit();
    table.FieldByName(QStringLiteral("Name")).SetAsString(QStringLiteral("F/P\u00E9"));
    table.Post();
    table.Close();
  });
  tecsim.ClearRecord();
  ASSERT_EQ(Pollrun({"send", "T1", "Clerk"}), 0) << last.toStdString();
  const auto received = tecsim.Received();
  ASSERT_EQ(received.size(), 1u);
  const QByteArray records = sim1350::SentRecords(received[0].Frames);
  EXPECT_EQ(records.left(10).toHex(' '), "00 01 10 68 1a a3 a9 a9 a9 a9");
  // The register keeps what it got, and sends it back: the slash reads as a backslash.
  sim1350::TProgram kept = *sim1350::ProgramNamed("Clerk");
  kept.Records.clear();
  for (qsizetype at = 0; at < records.size(); at += kept.RecSize) kept.Records.push_back(records.mid(at, kept.RecSize));
  tecsim.SetProgram("K", sim1350::Answer(kept));
  ASSERT_EQ(Pollrun({"receive", "T1", "Clerk"}), 0) << last.toStdString();
  EXPECT_EQ(Rows("Clerk", {"Number", "Name"}).first(), QStringLiteral("1|F\\P\u00E9    "));
}

TEST_F(PollRunTec1350, TheClockGoesOutAsTheComputersWhenTheRowSaysSo) {
  AddMachine();
  const QDateTime before = QDateTime::currentDateTime();
  ASSERT_EQ(Pollrun({"send", "T1", "Date/Time"}), 0) << last.toStdString();
  const QDateTime after = QDateTime::currentDateTime();
  const auto received = tecsim.Received();
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].Code, QByteArray("\x02"));
  const QString sent = QString::fromLatin1(sim1350::SentRecords(received[0].Frames).toHex());
  QStringList clocks;
  for (const QDateTime& t : {before, after}) clocks << t.toString(QStringLiteral("yyyyMMddHHmm"));
  EXPECT_TRUE(clocks.contains(sent)) << sent.toStdString();
}

// The codes and prices of the records of a price change list as sent.
QStringList PriceChanges(const std::vector<TTecSim::TReceived>& received) {
  QStringList changes;
  for (const TTecSim::TReceived& r : received) {
    if (r.Code != QByteArray("\x0A")) continue;
    const QByteArray records = sim1350::SentRecords(r.Frames);
    for (qsizetype at = 0; at + 5 <= records.size(); at += 5)
      changes << QString::fromLatin1(records.mid(at, 2).toHex()) + u' ' + QString::fromLatin1(records.mid(at + 2, 3).toHex());
  }
  return changes;
}

TEST_F(PollRunTec1350, ThePriceChangeListCarriesThePlusChangedSinceItLastWentOutAndAgainAfterAFailedSend) {
  AddMachine();
  ASSERT_EQ(Pollrun({"receive", "T1", "PLU"}), 0) << last.toStdString();
  ASSERT_EQ(Pollrun({"send", "T1", "PLU"}), 0) << last.toStdString();
  // Nothing has changed since the PLU file went out.
  tecsim.ClearRecord();
  ASSERT_EQ(Pollrun({"send", "T1", "PLU Price Change"}), 0) << last.toStdString();
  EXPECT_TRUE(tecsim.Received().empty());

  SetPluPrices({{3, 1.99}, {17, 25.5}});
  tecsim.ClearRecord();
  ASSERT_EQ(Pollrun({"send", "T1", "PLU Price Change"}), 0) << last.toStdString();
  EXPECT_EQ(PriceChanges(tecsim.Received()), (QStringList{"0003 000199", "0017 002550"}));
  tecsim.ClearRecord();
  ASSERT_EQ(Pollrun({"send", "T1", "PLU Price Change"}), 0) << last.toStdString();
  EXPECT_TRUE(tecsim.Received().empty()) << "sent once";

  double sentBefore = 0;
  WithProgram("PLU Price Change", [&](tEcrPrg& prg) { sentBefore = prg.LastSnt(); });
  SetPluPrices({{9, 0.5}});
  // The register refuses every frame: the send fails, with no retry, and counts as not sent.
  {
    std::unique_ptr<TSettingsSection> history = OpenSettingsSection(QStringLiteral("History"));
    history->WriteInteger(QStringLiteral("InitRetry"), 0);
    history->WriteInteger(QStringLiteral("DefRetry"), 0);
  }
  tecsim.SetFaultRate(TTecSim::TFault::NakGood, 1.0);
  QString out;
  EXPECT_EQ(Pollrun({"send", "T1", "PLU Price Change"}, &out), 1) << last.toStdString();
  EXPECT_TRUE(out.contains(QStringLiteral("status: Failed\n"))) << out.toStdString();
  WithProgram("PLU Price Change", [&](tEcrPrg& prg) { EXPECT_EQ(prg.LastSnt(), sentBefore); });
  tecsim.ClearFaults();
  tecsim.ClearRecord();
  ASSERT_EQ(Pollrun({"send", "T1", "PLU Price Change"}), 0) << last.toStdString();
  EXPECT_EQ(PriceChanges(tecsim.Received()), (QStringList{"0009 000050"}));
}

}  // namespace
