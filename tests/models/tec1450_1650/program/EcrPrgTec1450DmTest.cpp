// What the Fs1450 and Ma1450 tables share: the PLU change list sent one
// record a pass, the keyboard with its two blocks and its in-place receive,
// the preset keys and the default layouts.

#include <QSet>

#include "Tec1450Test.h"

namespace {

// Option 6 of the change list holds how many records are still to go. Prepare builds the list and
// sets the option to its row count, and Sent packs the one record that the option points at. The
// tests then lower the option by hand, as the link would. The results hinge on the modification
// times given to the PLUs, measured against the last-sent times of both tables.
class Tec1450Changes : public Tec1450Test {
protected:
  Tec1450Changes() { MakeModel<tEcrPrgTecFs1450PLU, tEcrPrgTecFs1450PLUChange>(); }
  tEcrPrgTecFs1450PLU& Plu() { return Prg<tEcrPrgTecFs1450PLU>(); }
  tEcrPrgTecFs1450PLUChange& Change() { return Prg<tEcrPrgTecFs1450PLUChange>(); }

  void AddPlu(double code, double price, const QDateTime& modified) {
    AddRow(Plu(), {{"PLU Code", code}, {"PLU Name", "ITEM"}, {"Preset Price", price}, {"DtModified", modified}});
  }
  // What the link does before a send: build while no pass is under way.
  void Prepare() {
    TTable& rows = Change().OpenTable();
    if (Change().GetIntOpt(6) == 0) {
      Change().BuildChangeList();
      // Counted only after the build, so the option matches the new list. An empty list leaves it
      // at 0, and the next Prepare builds again.
      Change().SetIntOpt(6, rows.RecordCount());
    }
  }
  // The PLU codes the send file carries (one record at most).
  QStringList Sent() {
    QStringList codes;
    for (const QByteArray& b : Send(Change())) {
      EXPECT_EQ(b.size(), 47);
      // The first 7 bytes hold the code as two decimal digits a byte, so their hex text reads as
      // the number itself: 00000000000012 gives 12.
      codes << QString::number(b.left(7).toHex().toLongLong());
    }
    return codes;
  }
  QStringList Listed() { return Rows(Change(), {"PLU Code", "Preset Price", "DtModified"}); }
};

}  // namespace

TEST_F(Tec1450Changes, AnEmptyListSendsNothing) {
  Plu().SetLastSnt(EcrClock::FromQt(now));
  Change().SetLastSnt(EcrClock::FromQt(now));
  // Changed one second before both last sends, so the build has nothing to take.
  AddPlu(5, 1.0, now.addSecs(-1));
  Prepare();
  EXPECT_EQ(Change().GetIntOpt(6), 0);
  EXPECT_TRUE(Sent().isEmpty());
}

TEST_F(Tec1450Changes, TheListGoesOneRecordAPassAndIsStampedOnceWithItsBuildTime) {
  const QDateTime sent = now.addSecs(-3600);
  // The two tables have different last-sent times, and the later one is the limit. PLU 40, changed
  // between them, shows that the PLU table's own time is not enough.
  Plu().SetLastSnt(EcrClock::FromQt(sent.addSecs(-60)));
  Change().SetLastSnt(EcrClock::FromQt(sent));
  AddPlu(12, 1.0, sent);               // exactly at the last send: taken
  AddPlu(7, 2.0, now.addSecs(-60));
  AddPlu(30, 3.0, now.addSecs(-10));
  AddPlu(40, 4.0, sent.addSecs(-30));  // after the PLU table's send, before the list's: left out
  AddPlu(50, 5.0, sent.addSecs(-120));
  Prepare();
  // Listed by code, not in the order the PLUs were added (12, 7, 30).
  EXPECT_EQ(Listed(), (QStringList{"7|2|", "12|1|", "30|3|"}));
  ASSERT_EQ(Change().GetIntOpt(6), 3);

  // The link lowers option 6 after each accepted record; a pass broken off
  // leaves it, and the next send carries on without building again.
  EXPECT_EQ(Sent(), QStringList{"7"});
  // The row sent is the row count less option 6: with 3 rows, 3 gives the first (PLU 7), 2 the
  // second (12) and 1 the last (30).
  Change().SetIntOpt(6, 2);
  Change().MarkSent();  // a record has gone, the list has not
  EXPECT_EQ(EcrClock::ToQt(Change().LastSnt()), sent);
  // Changed after the list was built. Option 6 is still 2, so Prepare doesn't rebuild, and this
  // PLU has to wait for the next list.
  AddPlu(60, 6.0, now.addSecs(1));
  Prepare();
  EXPECT_EQ(Sent(), QStringList{"12"});
  Change().SetIntOpt(6, 1);
  EXPECT_EQ(Sent(), QStringList{"30"});
  Change().SetIntOpt(6, 0);
  EXPECT_TRUE(Sent().isEmpty());
  Change().MarkSent();
  EXPECT_EQ(EcrClock::ToQt(Change().LastSnt()), now) << "the time the list was built";

  // A list that never went out in full keeps the changes for the next one.
  now = now.addSecs(600);
  // Option 6 is 0 again, so this builds. The limit is now the time of the first build, and only
  // PLU 60, changed one second after it, is later.
  Prepare();
  EXPECT_EQ(Listed(), (QStringList{"60|6|"}));
  // Without MarkSent the last-sent time hasn't moved, so the rebuild finds the same change again.
  Change().SetIntOpt(6, 0);  // the pass failed: the link starts over
  Prepare();
  EXPECT_EQ(Listed(), (QStringList{"60|6|"}));
  EXPECT_EQ(Change().GetIntOpt(6), 1);
  // Option 6 above the row count sends the first row.
  Change().SetIntOpt(6, 5);
  EXPECT_EQ(Sent(), QStringList{"60"});
}

TEST_F(Tec1450Changes, APluOnASaleListIsListedAtItsSalePriceEveryTime) {
  Plu().SetLastSnt(EcrClock::FromQt(now));
  Change().SetLastSnt(EcrClock::FromQt(now));
  // Changed ten days ago, so its own time would keep it out. It is listed only because the sale
  // list below runs from yesterday to tomorrow.
  AddPlu(123, 2.5, now.addDays(-10));
  AddList(1, now.addDays(-1), now.addDays(1), {{"123", "ITEM", "$2.50", "$1.99"}});
  Prepare();
  EXPECT_EQ(Listed(), (QStringList{"123|1.99|"}));
  TTable& plus = Plu().OpenTable();
  EXPECT_EQ(plus.FieldByName("DtModified").AsDateTime(), QDateTime(now.date(), QTime(10, 5)));
  plus.Close();
  std::vector<QByteArray> blocks = Send(Change());
  ASSERT_EQ(blocks.size(), 1u);
  // The sale price goes out in cents, two digits a byte: $1.99 is 00 01 99.
  EXPECT_EQ(Bytes(blocks.at(0), 24, 3), Spaced("000199"));

  now = QDateTime(now.date(), QTime(23, 58));
  Change().SetIntOpt(6, 0);
  Prepare();
  EXPECT_EQ(Listed(), (QStringList{"123|1.99|"}));
  // Building the list moves the PLU's modification time five minutes past the clock, here over
  // midnight: 23:58 becomes 00:03 on the next date.
  EXPECT_EQ(Plu().OpenTable().FieldByName("DtModified").AsDateTime(),
            QDateTime(now.date().addDays(1), QTime(0, 3)));

  // Sent in full within the five minutes: the next list takes it at its own price.
  Change().SetIntOpt(6, 0);
  Change().MarkSent();
  // The sale is over by now. The PLU's time of 00:03 is still later than the list's build time of
  // 23:58, so it is taken once more and the register gets its normal price back.
  now = now.addDays(3);
  Prepare();
  EXPECT_EQ(Listed(), (QStringList{"123|2.5|"}));
}

TEST_F(Tec1450Changes, AListWithoutAPluProgramFailsClearly) {
  // A model that has the change list but no PLU table to build it from.
  tTecTestModel::PrgMakers() = {MakerOf<tEcrPrgTecFs1450PLUChange>()};
  model = NewComponent<tTecTestModel>(nullptr);
  try {
    Change().BuildChangeList();
    ADD_FAILURE() << "no failure";
  } catch (const EEcrPrgChangeListError& e) {
    EXPECT_TRUE(e.Message().contains("no PLU program")) << e.Message().toStdString();
  }
  // The failed build leaves neither a pass to carry on with nor a last-sent time.
  EXPECT_EQ(Change().GetIntOpt(6), 0);
  EXPECT_EQ(Change().LastSnt(), 0);
}

TEST_F(Tec1450Changes, TheMa1450ListCarriesItsOwnFields) {
  // Replaces the model the fixture's constructor made. Prepare and Sent work on the Fs1450 list,
  // so the steps are done by hand here.
  MakeModel<tEcrPrgTecMa1450PLU, tEcrPrgTecMa1450PLUChange>();
  AddRow(Prg<tEcrPrgTecMa1450PLU>(), {{"PLU Code", 99.0}, {"PLU Name", "GUM"}, {"Preset Price", 0.5},
                                      {"Unit Price", 0.75}, {"MandM", 12}, {"Link-PLU", 3}, {"Hi Cone", true}});
  auto& change = Prg<tEcrPrgTecMa1450PLUChange>();
  change.OpenTable();
  change.BuildChangeList();
  change.SetIntOpt(6, change.OpenTable().RecordCount());
  EXPECT_EQ(Rows(change, {"PLU Code", "Unit Price", "MandM", "Link-PLU", "Hi Cone", "DtModified"}),
            QStringList{"99|0.75|12|3|True|"});
  const std::vector<QByteArray> blocks = Send(change);
  ASSERT_EQ(blocks.size(), 1u);
  EXPECT_EQ(Bytes(blocks.at(0), 27, 1), Spaced("20"));
  // Unit price 0.75 as 00 00 75, link 3 as 00 00 03, then 12 as a binary byte, 0C.
  EXPECT_EQ(Bytes(blocks.at(0), 30, 7), Spaced("0000750000030C"));
}

// --- keyboards and preset keys ---

namespace {

// Set and Row find a row by its Number, which is also the position of its code in the data sent
// and received. The Fs1450 keyboard has three levels of 255 rows each, so position p of level 2 is
// row 255 + p, and of level 3 row 510 + p.
class Tec1450Keys : public Tec1450Test {
protected:
  Tec1450Keys() {
    MakeModel<tEcrPrgTecFs1450Sfkc, tEcrPrgTecFs1450PLUPreset, tEcrPrgTecMa1450Sfkc, tEcrPrgTecMa1450PLUPreset>();
  }
  tEcrPrgTecFs1450Sfkc& Fs() { return Prg<tEcrPrgTecFs1450Sfkc>(); }
  tEcrPrgTecMa1450Sfkc& Ma() { return Prg<tEcrPrgTecMa1450Sfkc>(); }
  // Sets a row's fields.
  static void Set(tEcrPrg& prg, int number, const TValues& values) {
    TTable& t = prg.OpenTable();
    // A failed ASSERT leaves only this function. No other row is edited by mistake, but the
    // calling test runs on.
    ASSERT_TRUE(t.Locate("Number", number)) << number;
    t.Edit();
    for (const auto& [name, value] : values) t.FieldByName(name).SetValue(value);
    t.Post();
  }
  static QString Row(tEcrPrg& prg, int number, const QStringList& fields) {
    TTable& t = prg.OpenTable();
    // Gives a text that no expected row equals, rather than the fields of whichever row is
    // current.
    if (!t.Locate("Number", number)) return QStringLiteral("none");
    QStringList values;
    for (const QString& f : fields) values << t.FieldByName(f).AsString();
    return values.join(u'|');
  }
  // Codes 1, 2, ... 255 (position p gets p % 256).
  static QByteArray Codes(int first, int count) {
    QByteArray codes;
    for (int p = first; p < first + count; ++p) codes += static_cast<char>(p % 256);
    return codes;
  }
};

}  // namespace

TEST_F(Tec1450Keys, NewKeyboardsHoldTheDefaultLayout) {
  const QStringList fields{"Key", "Code", "BtnType", "Color", "FontSize", "FontName", "Title", "FontColor"};
  ASSERT_EQ(Fs().OpenTable().RecordCount(), 765);
  ASSERT_EQ(Ma().OpenTable().RecordCount(), 255);
  EXPECT_EQ(Row(Fs(), 146, fields), "101|0|-1|16777215|8|Arial||");
  // Row 401 is position 146 of level 2, and its cell is shifted by the same 255: 101 becomes 356.
  EXPECT_EQ(Row(Fs(), 401, {"Key", "BtnType"}), "356|-1");
  EXPECT_EQ(Row(Fs(), 765, {"Key", "BtnType"}), "765|0");
  struct TCase {
    int position, cell, shape;
  };
  // Positions don't follow the cells one to one. The cell after one of shape 2 is passed over and
  // comes later with shape -1: position 103 is cell 104, position 104 doesn't get 105, and 105
  // turns up at position 147.
  const TCase cases[] = {{1, 1, 0},      {99, 99, 0},    {100, 100, 2},  {101, 102, 0},  {103, 104, 2},
                         {105, 107, 0},  {106, 109, 0},  {112, 108, 1},  {113, 116, 0},  {127, 130, 2},
                         {128, 132, 2},  {129, 134, 0},  {139, 148, 0},  {142, 144, 1},  {145, 147, 1},
                         {147, 105, -1}, {148, 115, -1}, {149, 131, -1}, {150, 133, -1}, {154, 154, -1},
                         {155, 155, 0}};
  for (const TCase& c : cases)
    EXPECT_EQ(Row(Ma(), c.position, {"Key", "BtnType"}), QStringLiteral("%1|%2").arg(c.cell).arg(c.shape))
        << c.position;
  // Every cell once on every level.
  for (int level = 0; level < 3; ++level) {
    QSet<int> cells;
    // Taking off the level's offset brings its cells back to 1 to 255. A cell used twice would
    // leave the set short of 255.
    for (int p = 1; p <= 255; ++p) cells.insert(Row(Fs(), 255 * level + p, {"Key"}).toInt() - 255 * level);
    EXPECT_EQ(cells.size(), 255);
    EXPECT_TRUE(cells.contains(1) && cells.contains(255));
  }
  EXPECT_EQ(Prg<tEcrPrgTecFs1450PLUPreset>().OpenTable().RecordCount(), 592);
  EXPECT_EQ(Prg<tEcrPrgTecMa1450PLUPreset>().OpenTable().RecordCount(), 284);
  EXPECT_EQ(Row(Prg<tEcrPrgTecMa1450PLUPreset>(), 284, {"Code", "Color", "FontSize", "FontName"}),
            "0|16777215|8|Arial");
}

TEST_F(Tec1450Keys, AKeyboardGoesOutIn213And42Codes) {
  for (int p = 1; p <= 255; ++p) Set(Fs(), p, {{"Code", p}});
  // The first row of level 2. Its 77 must not show up in the blocks, since only level 1 is sent.
  Set(Fs(), 256, {{"Code", 77}});
  std::vector<QByteArray> blocks = Send(Fs());
  ASSERT_EQ(blocks.size(), 2u);
  EXPECT_EQ(blocks.at(0), Codes(1, 213));
  EXPECT_EQ(blocks.at(1), Codes(214, 42));
  EXPECT_EQ(Fs().GetRecCount(), 255);
  EXPECT_EQ(Ma().GetRecCount(), 255);

  // Rows past 255 never travel, and the count announced is what goes.
  TTable& t = Ma().OpenTable();
  for (int n = 256; n <= 300; ++n) t.AppendRecord({n, n, 9});
  blocks = Send(Ma());
  ASSERT_EQ(blocks.size(), 2u);
  EXPECT_EQ(blocks.at(0).size() + blocks.at(1).size(), 255);
  EXPECT_EQ(Ma().GetRecCount(), 255);
  Ma().Database().EmptyTable(Ma().PrgTableName());
  t.Close();
  // With no gap in the numbers, a short keyboard is sent as it is: 100 codes fit in one block.
  for (int n = 1; n <= 100; ++n) Ma().OpenTable().AppendRecord({n, n, 1});
  EXPECT_EQ(SendLengths(Ma()), std::vector<int>{100});
  EXPECT_EQ(Ma().GetRecCount(), 100);
}

TEST_F(Tec1450Keys, ACodeAboveAByteOrAMissingRowStopsTheSend) {
  // Position 230 belongs to the second block, yet the first one isn't left in the work file
  // either.
  Set(Fs(), 230, {{"Code", 256}});
  EXPECT_THROW(Fs().WriteSendFile(work.File(), true), EEcrPrgPackError);
  int32_t count = -1;
  EXPECT_TRUE(work.Read(count).empty());
  EXPECT_EQ(count, 0);
  EXPECT_EQ(Fs().LastSnt(), 0);

  // Back to a code that fits, so that the missing row 17 is the only reason for the next failure.
  Set(Fs(), 230, {{"Code", 5}});
  TTable& t = Fs().OpenTable();
  ASSERT_TRUE(t.Locate("Number", 17));
  t.Delete();
  try {
    Fs().WriteSendFile(work.File(), true);
    ADD_FAILURE() << "no failure";
  } catch (const EEcrPrgPackError& e) {
    EXPECT_TRUE(e.Message().startsWith("Got Exception Converting Data, Aborting")) << e.Message().toStdString();
    EXPECT_TRUE(e.Message().contains("position 17")) << e.Message().toStdString();
  }
  EXPECT_TRUE(work.Read(count).empty());
}

TEST_F(Tec1450Keys, AReceivedKeyboardUpdatesTheCodesAndKeepsTheLayout) {
  Set(Fs(), 5, {{"Code", 5}, {"Title", "KEEP"}, {"Color", 255}});
  // The received code 6 differs from the stored 1, so the title is cleared. Row 5 gets the code it
  // already has and keeps its title and color.
  Set(Fs(), 6, {{"Code", 1}, {"Title", "GONE"}});
  Set(Fs(), 260, {{"Title", "LEVEL 2"}, {"FontName", "Courier"}});
  Set(Fs(), 150, {{"BtnType", 0}});
  Set(Fs(), 120, {{"BtnType", 3}});
  // One level of 255 codes arrives and is written to all three levels: code 5 goes to rows 5, 260
  // and 515. The blocks are split at 200 here, not at 213 as in a send.
  work.Write({Received(true, Codes(1, 200)), Received(false, Codes(201, 55))});
  Fs().ReadRcvdFile(work.File());
  const QStringList fields{"Key", "Code", "BtnType", "Title", "Color", "FontName"};
  EXPECT_EQ(Row(Fs(), 5, fields), "5|5|0|KEEP|255|Arial");
  EXPECT_EQ(Row(Fs(), 6, fields), "6|6|0||16777215|Arial");
  EXPECT_EQ(Row(Fs(), 260, fields), "260|5|0||16777215|Courier");
  EXPECT_EQ(Row(Fs(), 515, {"Code"}), "5");
  EXPECT_EQ(Row(Fs(), 255, {"Code"}), "255");
  EXPECT_EQ(Row(Fs(), 765, {"Code"}), "255");
  // Position 150 has shape -1 in the default layout and gets it back, while the 3 set at position
  // 120 stays.
  EXPECT_EQ(Row(Fs(), 150, {"BtnType"}), "-1");
  EXPECT_EQ(Row(Fs(), 120, {"BtnType"}), "3");
  EXPECT_EQ(Row(Fs(), 401, {"Code", "BtnType", "Key"}), "146|-1|356");
  EXPECT_EQ(Fs().OpenTable().RecordCount(), 765);
  EXPECT_GT(Fs().LastSvd(), 0);

  // A code whose row is missing is left out; the others arrive.
  TTable& t = Ma().OpenTable();
  ASSERT_TRUE(t.Locate("Number", 3));
  t.Delete();
  t.Close();
  work.Write({Received(true, Codes(1, 5))});
  Ma().ReadRcvdFile(work.File());
  // Codes go by position, so 4 still lands in row 4 and doesn't move up into the gap. Row 6,
  // beyond the five codes received, keeps its 0.
  EXPECT_EQ(Rows(Ma(), {"Number", "Code"}).mid(0, 5), (QStringList{"1|1", "2|2", "4|4", "5|5", "6|0"}));
  EXPECT_EQ(Ma().OpenTable().RecordCount(), 254);

  // A block of more codes than the register sends is refused; nothing changes.
  work.Write({Received(true, Codes(50, 230))});
  EXPECT_THROW(Ma().ReadRcvdFile(work.File()), ERecMismatch);
  EXPECT_EQ(Row(Ma(), 1, {"Code"}), "1");
}

TEST_F(Tec1450Keys, ReceivedPresetKeysKeepTheirNumbersAndLooks) {
  auto& preset = Prg<tEcrPrgTecFs1450PLUPreset>();
  Set(preset, 34, {{"Color", 255}, {"Title", "JAM"}});
  QByteArray records;
  for (int n = 1; n <= 65; ++n) records += QByteArray::fromHex(QByteArray::number(1000 + n).rightJustified(14, '0'));
  // Record 34 starts at byte 33 * 7. It carries twelve significant digits, to show that a long
  // code arrives whole.
  records.replace(33 * 7, 7, QByteArray::fromHex("00123456789012"));
  work.Write({Received(true, records.left(32 * 7)), Received(false, records.mid(32 * 7))});
  preset.ReadRcvdFile(work.File());
  const QStringList rows = Rows(preset, {"Number", "Code", "Color", "Title"});
  ASSERT_EQ(rows.size(), 592);
  EXPECT_EQ(rows.at(0), "1|1001|16777215|");
  EXPECT_EQ(rows.at(32), "33|1033|16777215|");
  // The code changed from 0, yet title and color stay, unlike on the keyboards.
  EXPECT_EQ(rows.at(33), "34|123456789012|255|JAM");
  // Numbering runs on over the blocks: 32 records in the first and 33 in the second make rows 1 to
  // 65.
  EXPECT_EQ(rows.at(64), "65|1065|16777215|");
  EXPECT_EQ(rows.at(65), "66|0|16777215|");

  // Sent with the base packer: 30 records, then 32 a block.
  Set(preset, 2, {{"Code", 12.0}});
  const std::vector<QByteArray> blocks = Send(preset);
  // All 592 rows go out: 30 in the first block leaves 562, which takes 17 blocks of 32 and a last
  // one of 18.
  ASSERT_EQ(blocks.size(), 19u);
  EXPECT_EQ(blocks.at(0).size(), 30 * 7);
  EXPECT_EQ(blocks.at(1).size(), 32 * 7);
  EXPECT_EQ(Bytes(blocks.at(0), 7, 7), Spaced("00000000000012"));
}
