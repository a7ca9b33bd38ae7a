// pollrun end to end with SL9000 machines at 7E1: every report read in X
// and in Z from the simulated scale of each ROM, its tables both ways, the
// delete queue trimmed on a stop, and the line's faults.
#include <gtest/gtest.h>

#include <set>

#include "PollRunTestSupport.h"
#include "framework/AllPolls.h"
#include "models/sl9000/CommTecSL9000.h"
#include "platform/Places.h"
#include "platform/db/Database.h"
#include "platform/db/DbSql.h"
#include "platform/db/Query.h"
#include "platform/serial/ComPort.h"
#include "tools/tecsim/TecSimSL9000.h"

// Records compare field by field, for the tests' tables.
inline bool operator==(const TSL9000Sim::TRecord& a, const TSL9000Sim::TRecord& b) {
  return a.Period == b.Period && a.Dept == b.Dept && a.Plu == b.Plu && a.Vendor == b.Vendor &&
         a.Customer == b.Customer && a.Package == b.Package && a.Weight == b.Weight && a.Amount == b.Amount;
}
inline void PrintTo(const TSL9000Sim::TRecord& r, std::ostream* os) {
  *os << r.Period << '/' << r.Dept << '/' << r.Plu << '/' << r.Vendor << '/' << r.Customer << ' ' << r.Package << ' '
      << r.Weight << ' ' << r.Amount;
}

namespace {

struct TReport {
  const char* name;
  QByteArray readCode;
};
const TReport kReports[] = {{"Hourly", "831"}, {"PLU Mark Down", "813"}, {"PLU", "812"}, {"PLU Rewrap", "814"},
                            {"Vendor", "832"}};

class PollRunSL9000Test : public ::testing::Test, protected TPollRunFixture {
protected:
  PollRunSL9000Test() : TPollRunFixture(TW_SL9000_TBLSCN_LIBRARY) {}

  void AddScale(const QString& rom) {
    scale = std::make_unique<TSL9000Sim>(rom);
    ASSERT_EQ(Pollrun({"machine", "add", "T1", "--model", "SL9000", "--rom", rom, "--port", scale->DevicePath()}), 0)
        << last.toStdString();
  }

  // The stored rows of a poll as the scale's records, in key order.
  std::vector<TSL9000Sim::TRecord> Stored(const TReport& report, int32_t pollId) {
    std::vector<TSL9000Sim::TRecord> records;
    WithModel([&](tEcr& model) {
      std::unique_ptr<tEcrRpt> rpt = model.CopyRptByName(QLatin1StringView(report.name));
      std::unique_ptr<TTable> table;
      rpt->OpenRptTable(table);
      for (table->First(); !table->Eof(); table->Next()) {
        if (table->FieldByName("Poll Id").AsInteger() != pollId) continue;
        auto get = [&](const char* f) -> TField& { return table->FieldByName(QLatin1StringView(f)); };
        TSL9000Sim::TRecord r;
        if (report.readCode == "831") {
          r.Period = get("Period").AsInteger();
        } else if (report.readCode == "832") {
          r.Vendor = get("Vendor_Number").AsInteger();
          r.Customer = get("Customer").AsInteger();
        } else {
          r.Dept = get("Dept_Number").AsInteger();
          r.Plu = get("PLU_Number").AsInteger();
        }
        r.Package = static_cast<int64_t>(get("Package").AsFloat());
        r.Weight = report.readCode == "832" ? 0 : std::llround(get("Weight").AsFloat() * 1000);
        r.Amount = std::llround(get("Amount").AsFloat() * 100);
        records.push_back(r);
      }
    });
    return records;
  }
  static std::vector<TSL9000Sim::TRecord> Expected(const TReport& report, const QString& rom, int counter,
                                                   std::optional<std::pair<int, int>> range = std::nullopt) {
    std::vector<TSL9000Sim::TRecord> records = TSL9000Sim::Records(report.readCode, rom, counter, range);
    if (report.readCode == "832")
      for (auto& r : records) r.Weight = 0;
    // The table keeps its rows in key order: PLU number first.
    std::stable_sort(records.begin(), records.end(), [](const auto& a, const auto& b) { return a.Plu < b.Plu; });
    return records;
  }
  std::vector<std::pair<int32_t, QString>> Polls() {
    std::vector<std::pair<int32_t, QString>> polls;
    WithModel([&](tEcr&) {
      TDatabase& db = EcrDatabase(GetAliasName());
      TQuery query(db, QStringLiteral("SELECT %1, %2 FROM %3 ORDER BY %1")
                           .arg(DbSql::Quote("Poll Id"), DbSql::Quote("Poll Type"), DbSql::Quote(db.FindTable("AllPolls"))));
      query.Open();
      for (query.First(); !query.Eof(); query.Next()) polls.emplace_back(query.Fields(0).AsInteger(), query.Fields(1).AsString());
    });
    return polls;
  }

  // The polls stored marked: the scale never confirmed their clear.
  std::set<int32_t> UnconfirmedPolls() {
    std::set<int32_t> ids;
    WithModel([&](tEcr&) {
      TDatabase& db = EcrDatabase(GetAliasName());
      TQuery query(db, QStringLiteral("SELECT %1, %2 FROM %3")
                           .arg(DbSql::Quote("Poll Id"), DbSql::Quote(kResetNotConfirmedColumn),
                                DbSql::Quote(db.FindTable("AllPolls"))));
      query.Open();
      for (query.First(); !query.Eof(); query.Next())
        if (query.Fields(1).AsInteger() == 1) ids.insert(query.Fields(0).AsInteger());
    });
    return ids;
  }

  // The text log of the last session.
  static QString SessionLog() {
    QFile log(Places::CommErrorFile());
    return log.open(QIODevice::ReadOnly) ? QString::fromLatin1(log.readAll()) : QString();
  }

  std::unique_ptr<TSL9000Sim> scale;
};


class PollRunSL9000RomTest : public PollRunSL9000Test, public ::testing::WithParamInterface<const char*> {};

TEST_P(PollRunSL9000RomTest, EveryReportIsStoredAsTheScaleSentItInXAndInZ) {
  const QString rom = QLatin1StringView(GetParam());
  AddScale(rom);
  for (const TReport& report : kReports) {
    SCOPED_TRACE(report.name);
    for (const char* mode : {"x", "z"}) {
      const int counter = scale->Counter(report.readCode);
      QString out;
      ASSERT_EQ(Pollrun({"poll", "T1", report.name, "--mode", mode}, &out), 0) << last.toStdString();
      const int32_t pollId = PrintedPollId(out);
      ASSERT_GT(pollId, 0);
      EXPECT_EQ(Stored(report, pollId), Expected(report, rom, counter));
      EXPECT_EQ(Polls().back().second, QString::fromLatin1(mode).toUpper());
      // A read leaves the totals; a read and reset clears them, once.
      EXPECT_EQ(scale->Counter(report.readCode), counter + (mode[0] == 'z' ? 1 : 0));
    }
  }
  const QByteArray sent = scale->Peer().Received();
  EXPECT_TRUE(sent.contains(TdmCommTecSL9000::BuildCommand("931")));
  EXPECT_TRUE(sent.contains(TdmCommTecSL9000::BuildCommand("990")));
}

INSTANTIATE_TEST_SUITE_P(Roms, PollRunSL9000RomTest, ::testing::Values("1.0", "2.3", "2.8"));

// Three PLUs of department 3 in the record of the ROM, a flag byte in each
// of the later layouts.
std::vector<QByteArray> PluRecords(const QString& rom) {
  std::vector<QByteArray> records;
  for (int plu : {7, 45, 120}) {
    QByteArray r = "0003" + QByteArray::number(plu).rightJustified(6, '0') + "000045";
    for (int line = 1; line <= 4; ++line) r += QByteArray("PLU " + QByteArray::number(plu) + " LINE " + QByteArray::number(line)).leftJustified(32, ' ');
    r += "0201001234000250001204" "0009";
    if (rom != "1.0") r += QByteArray("125") + '\x02' + '\x08';
    if (rom == "2.8") r += "10012507";
    records.push_back(r);
  }
  return records;
}

TEST_P(PollRunSL9000RomTest, EveryTableComesInAndGoesBackByteForByte) {
  const QString rom = QLatin1StringView(GetParam());
  AddScale(rom);
  struct TTableCase {
    const char* name;
    QByteArray receiveCode, sendCode;
    std::vector<QByteArray> records;
  };
  const QByteArray nutrition = "0003000007" + QByteArray("1 CUP").leftJustified(36, ' ') + "02500110" + QByteArray(4, '\0') +
                               QByteArray(40, '1') + QByteArray(25, '\0') + "004002020004" + QByteArray(18, '\0');
  const TTableCase kTables[] = {
      {"PLU", "880", "721", PluRecords(rom)},
      {"Ingredient", "883", "731",
       {"0003000007" "0201" + QByteArray("SALT").leftJustified(54, ' ') + "1",
        "0003000007" "0202" + QByteArray("PEPPER\x0E").leftJustified(54, ' ') + "0"}},
      {"Nutrition", "885", "734", {nutrition}},
  };
  for (const TTableCase& c : kTables) {
    SCOPED_TRACE(c.name);
    scale->ClearRecord();
    scale->SetProgram(c.receiveCode, TSL9000Sim::ProgramFrames(c.receiveCode, c.records, 1));
    ASSERT_EQ(Pollrun({"receive", "T1", c.name}), 0) << last.toStdString();
    ASSERT_EQ(Pollrun({"send", "T1", c.name}), 0) << last.toStdString();
    const std::vector<TSL9000Sim::TReceived> received = scale->Received();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].Code, c.sendCode);
    EXPECT_TRUE(received[0].Closed);
    EXPECT_EQ(received[0].Blocks, c.records);
  }
  // The keyboard and the vendors are only sent: their new tables go whole.
  struct TSendCase {
    const char* name;
    QByteArray code;
    size_t blocks;
    QByteArray first;
  };
  const TSendCase kSends[] = {{"Speed Key", "780", 4, QByteArray(210, '0')},
                              {"Vendor", "786", 4, "00Vendor00    01Vendor01    "}};
  for (const TSendCase& c : kSends) {
    SCOPED_TRACE(c.name);
    scale->ClearRecord();
    ASSERT_EQ(Pollrun({"send", "T1", c.name}), 0) << last.toStdString();
    const std::vector<TSL9000Sim::TReceived> received = scale->Received();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].Code, c.code);
    ASSERT_EQ(received[0].Blocks.size(), c.blocks);
    EXPECT_TRUE(received[0].Blocks[0].startsWith(c.first));
  }
}

TEST_F(PollRunSL9000Test, ARangeOfPlusIsAskedForAndStored) {
  AddScale("2.8");
  QString out;
  ASSERT_EQ(Pollrun({"poll", "T1", "PLU", "--range", "5-50"}, &out), 0) << last.toStdString();
  EXPECT_TRUE(scale->Peer().Received().contains(TdmCommTecSL9000::BuildRequest("812", '3', true, 5, 50)));
  EXPECT_EQ(Stored(kReports[2], PrintedPollId(out)), Expected(kReports[2], "2.8", 1, std::make_pair(5, 50)));
}

TEST_F(PollRunSL9000Test, TheClockGoesBothWaysAndTheCountsComeIn) {
  AddScale("1.0");
  ASSERT_EQ(Pollrun({"receive", "T1", "Date/Time"}), 0) << last.toStdString();
  ASSERT_EQ(Pollrun({"send", "T1", "Date/Time"}), 0) << last.toStdString();
  const std::vector<TSL9000Sim::TReceived> received = scale->Received();
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].Code, "710");
  EXPECT_TRUE(received[0].Closed);
  // Received, the row says 26 with "Computer" empty: the send takes the PC's clock.
  ASSERT_EQ(received[0].Blocks.size(), 1u);
  EXPECT_EQ(received[0].Blocks[0].size(), 12);
  EXPECT_EQ(received[0].Blocks[0].left(2), QByteArray::number(QDate::currentDate().year() % 100).rightJustified(2, '0'));
  scale->SetProgram("894", {TSL9000Sim::ReplyFrame(0, '3', "894", "1000250009750", true)});
  ASSERT_EQ(Pollrun({"receive", "T1", "Number of PLUs"}), 0) << last.toStdString();
  WithModel([](tEcr& model) {
    TTable& rows = model.FindPrgByClass("tEcrPrgTecSL9000NumOfPLU")->OpenTable();
    EXPECT_EQ(rows.FieldByName("NumOfPLUExisting").AsInteger(), 250);
    EXPECT_EQ(rows.FieldByName("NumOfPLULeft").AsInteger(), 9750);
    rows.Close();
  });
}

struct TStopCase {
  int stoppedOn;
  const char* status;
  std::vector<std::vector<QByteArray>> sends;  // the blocks of each send the scale took
  int eots = 0;  // answers EOT to the polls after the retry's "890"
};
class PollRunSL9000StopTest : public PollRunSL9000Test, public ::testing::WithParamInterface<TStopCase> {};

// The queue holds PLUs 5, 7 and 9; the scale stops on 7 (9 is left, the
// send fails and its retry sends 9 alone) or on 9 (none is left, the send is
// good). Either way the queue ends empty, and never follows itself: not
// even when the retry's "890" is answered by 21 EOTs, which end the send
// well without a reply to clear the option that the stop set.
TEST_P(PollRunSL9000StopTest, AStopOnAPluTrimsTheDeleteQueue) {
  const TStopCase& c = GetParam();
  AddScale("2.3");
  WithModel([](tEcr& model) {
    TTable& rows = model.FindPrgByClass("tEcrPrgTecSL9000PLUDeleteIndiv")->OpenTable();
    for (int plu : {9, 5, 7}) rows.AppendRecord({plu, 1});
    rows.Close();
  });
  scale->StopNextSendOn('1', c.stoppedOn);
  // The logon polls twice, each send once after its command and once after "890".
  if (c.eots) scale->Inject(TSL9000Sim::TFault::EotPoll, c.eots, 5);
  QString out;
  EXPECT_EQ(Pollrun({"send", "T1", "PLU Delete Indiv"}, &out), 0) << last.toStdString();
  EXPECT_TRUE(out.startsWith(QStringLiteral("status: ") + QLatin1StringView(c.status) + QLatin1Char('\n')))
      << out.toStdString();
  QStringList left;
  WithModel([&](tEcr& model) {
    TTable& rows = model.FindPrgByClass("tEcrPrgTecSL9000PLUDeleteIndiv")->OpenTable();
    for (; !rows.Eof(); rows.Next()) left << rows.FieldByName("PLU_Number").AsString();
    rows.Close();
  });
  EXPECT_TRUE(left.isEmpty()) << left.join(' ').toStdString();
  std::vector<std::vector<QByteArray>> sends;
  for (const auto& received : scale->Received()) sends.push_back(received.Blocks);
  EXPECT_EQ(sends, c.sends);
  EXPECT_EQ(scale->Peer().Received().count(TdmCommTecSL9000::BuildCommand("791")), static_cast<qsizetype>(c.sends.size()));
  EXPECT_EQ(scale->FaultsMade(TSL9000Sim::TFault::EotPoll), c.eots);
}

INSTANTIATE_TEST_SUITE_P(Stops, PollRunSL9000StopTest,
                         ::testing::Values(TStopCase{7, "Success With Retry",
                                                     {{"0001000005", "0001000007", "0001000009"}, {"0001000009"}}},
                                           TStopCase{9, "Successful", {{"0001000005", "0001000007", "0001000009"}}},
                                           TStopCase{7,
                                                     "Success With Retry",
                                                     {{"0001000005", "0001000007", "0001000009"}, {"0001000009"}},
                                                     21}));

// What the PC sends, to count in the bounds' cases.
const QByteArray kPollSequence("\x04" "01p" "\x05", 5);
const QByteArray kFirstDataFrame("\x01" "01000" "\x02" "2", 8);

TEST_F(PollRunSL9000Test, TheLinesBoundsHold) {
  struct TBoundCase {
    const char* what;
    TSL9000Sim::TFault fault;
    int count;
    int skip;  // the logon asks with two frames and two polls, a send announces itself with one and one
    QStringList args;
    const char* status;  // a first try that fails is tried again
    QByteArray counted = {};  // what the PC sent so many times, when it tells
    int times = 0;
  };
  // The first poll after a command is answered with EOT twenty times, then
  // 21; after "890" the 21st EOT is the end of a good send; a data frame
  // goes again on each of five NAKs, and the sixth fails the send; a command
  // answered with EOT goes again twenty times, the 21st EOT fails; a frame
  // too long for the buffer is asked for again; a busy scale fails the send.
  const TBoundCase kBounds[] = {
      {"20 EOTs", TSL9000Sim::TFault::EotPoll, 20, 0, {"poll", "T1", "Hourly"}, "Successful"},
      {"21 EOTs", TSL9000Sim::TFault::EotPoll, 21, 1, {"poll", "T1", "Hourly"}, "Success With Retry"},
      {"21 EOTs after 890", TSL9000Sim::TFault::EotPoll, 21, 3, {"send", "T1", "Date/Time"}, "Successful",
       kPollSequence, 3 + 21},
      {"5 NAKs", TSL9000Sim::TFault::NakGood, 5, 3, {"send", "T1", "Date/Time"}, "Successful", kFirstDataFrame, 6},
      {"6 NAKs", TSL9000Sim::TFault::NakGood, 6, 3, {"send", "T1", "Date/Time"}, "Success With Retry",
       kFirstDataFrame, 6 + 1},
      {"20 EOTs to a command", TSL9000Sim::TFault::EotCommand, 20, 2, {"poll", "T1", "Vendor"}, "Successful",
       TdmCommTecSL9000::BuildCommand("832"), 21},
      {"21 EOTs to a command", TSL9000Sim::TFault::EotCommand, 21, 2, {"poll", "T1", "Vendor"}, "Success With Retry",
       TdmCommTecSL9000::BuildCommand("832"), 21 + 1},
      {"a frame too long", TSL9000Sim::TFault::LongFrame, 1, 2, {"poll", "T1", "Vendor"}, "Successful"},
      {"a busy scale", TSL9000Sim::TFault::Busy, 1, 1, {"send", "T1", "Date/Time"}, "Success With Retry"},
  };
  AddScale("2.8");
  for (const TBoundCase& c : kBounds) {
    SCOPED_TRACE(c.what);
    scale->ClearFaults();
    scale->ClearRecord();
    scale->Inject(c.fault, c.count, c.skip);
    QString out;
    EXPECT_EQ(Pollrun(c.args, &out), 0) << last.toStdString();
    EXPECT_TRUE(out.startsWith(QStringLiteral("status: ") + QLatin1StringView(c.status) + QLatin1Char('\n')))
        << out.toStdString();
    EXPECT_EQ(scale->FaultsMade(c.fault), c.count);
    if (!c.counted.isEmpty()) {
      EXPECT_EQ(scale->Peer().Received().count(c.counted), c.times);
    }
  }
}

// A table other than the delete queue that the scale stops on a PLU is
// polled on for its status: twenty stops in a row are borne, the 21st fails
// the send with its reason.
TEST_F(PollRunSL9000Test, StopsOnATableOtherThanTheDeleteQueueAreBounded) {
  struct TStopsCase {
    int stops;
    const char* status;
    const char* reason;  // of the first try
  };
  const TStopsCase kCases[] = {
      {20, "Successful", nullptr},
      {21, "Success With Retry", "The scale stopped the send of Date/Time 21 times; communications failing"},
  };
  AddScale("1.0");
  for (const TStopsCase& c : kCases) {
    SCOPED_TRACE(c.stops);
    scale->ClearRecord();
    scale->StopNextSendOn('1', 120, 1, c.stops);
    QString out;
    EXPECT_EQ(Pollrun({"send", "T1", "Date/Time"}, &out), 0) << last.toStdString();
    EXPECT_TRUE(out.startsWith(QStringLiteral("status: ") + QLatin1StringView(c.status) + QLatin1Char('\n')))
        << out.toStdString();
    if (c.reason) {
      EXPECT_TRUE(SessionLog().contains(QLatin1StringView(c.reason))) << SessionLog().toStdString();
    }
    // Each stop was acknowledged and polled on; the send after a failed one
    // took "F" at once.
    EXPECT_EQ(scale->Peer().Sent().count(QByteArray("\x02" "G", 2)), c.stops);
    const std::vector<TSL9000Sim::TReceived> received = scale->Received();
    ASSERT_FALSE(received.empty());
    EXPECT_TRUE(received.back().Closed);
  }
}

TEST_F(PollRunSL9000Test, ALastFrameSentAgainAfterItsAcknowledgementIsStoredOnce) {
  AddScale("2.3");
  scale->Inject(TSL9000Sim::TFault::RepeatFrame, 2);
  for (const char* mode : {"x", "z"}) {
    const int counter = scale->Counter("832");
    QString out;
    ASSERT_EQ(Pollrun({"poll", "T1", "Vendor", "--mode", mode}, &out), 0) << last.toStdString();
    EXPECT_EQ(Stored(kReports[4], PrintedPollId(out)), Expected(kReports[4], "2.3", counter));
  }
  EXPECT_EQ(scale->FaultsMade(TSL9000Sim::TFault::RepeatFrame), 2);
}

// Sixty read and resets over a line that fails at 3 % of each of its faults:
// every clear the scale made is stored once, and nothing else.
TEST_F(PollRunSL9000Test, ReadAndResetsOnAFaultyLineAreStoredOnceEach) {
  AddScale("2.8");
  // A poll whose two tries fail waits for its deferred retry: a second
  // here, not the half minute of the shipped setting.
  OpenSettingsSection(QStringLiteral("History"))->WriteInteger(QStringLiteral("WaitTime"), 1);
  scale->SetFaultRate(0.03, 9000);
  // Which faults the rate makes hangs on the line's timing; each is made at
  // least once besides, at its sixth chance.
  for (TSL9000Sim::TFault kind : TSL9000Sim::kLineFaults) scale->Inject(kind, 1, 5);
  std::vector<int32_t> stored;
  for (int i = 0; i < 60; ++i) {
    const TReport& report = kReports[static_cast<size_t>(i) % std::size(kReports)];
    QString out;
    Pollrun({"poll", "T1", report.name, "--mode", "z"}, &out);
    if (PrintedPollId(out) > 0) stored.push_back(PrintedPollId(out));
  }
  int made = 0;
  for (TSL9000Sim::TFault kind : TSL9000Sim::kLineFaults) made += scale->FaultsMade(kind) > 0 ? 1 : 0;
  EXPECT_EQ(made, static_cast<int>(std::size(TSL9000Sim::kLineFaults)));
  scale->ClearFaults();
  const std::vector<TSL9000Sim::TAnswer> answers = scale->Answers();
  std::vector<TSL9000Sim::TAnswer> cleared;
  for (const auto& a : answers)
    if (a.Cleared) cleared.push_back(a);
  const auto polls = Polls();
  const std::set<int32_t> unconfirmed = UnconfirmedPolls();
  EXPECT_GE(polls.size(), 50u);
  // Poll by poll, the answer of that clear, in order. A poll stored marked,
  // whose clear the scale never confirmed, may have no clear of its own: the
  // scale still holds its totals, and the poll says so.
  size_t next = 0;
  for (size_t i = 0; i < polls.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(polls[i].second, QStringLiteral("Z"));
    const TReport* report = nullptr;
    if (next < cleared.size())
      for (const TReport& r : kReports)
        if ("9" + r.readCode.mid(1) == cleared[next].Code) report = &r;
    if (report && Stored(*report, polls[i].first) == Expected(*report, "2.8", cleared[next].Counter)) {
      ++next;
      continue;
    }
    ASSERT_TRUE(unconfirmed.count(polls[i].first)) << "a poll stored unmarked that no clear of the scale answers";
  }
  EXPECT_EQ(next, cleared.size()) << "every clear of the scale is stored";
}

}  // namespace
