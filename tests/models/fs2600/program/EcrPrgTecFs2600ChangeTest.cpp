// The Fs2600's lists of changed PLUs: which PLUs they take, how the
// changes-only list's passes of at most 100 records carry every row once,
// and the price change list's records.
#include "Fs2600PrgTest.h"
#include "framework/EcrFnct.h"
#include "platform/db/Query.h"
#include "tec/program/EcrPrgTecDmSale.h"

namespace {

const QDateTime kNoon(QDate(2024, 5, 6), QTime(12, 0));

class Fs2600Change : public Fs2600PrgTest {
protected:
  Fs2600Change() {
    tEcrPrgTecPLUPrstPrc::Clock() = [this] { return now; };
    MakeModel<tEcrPrgTecFs2600PLUSale, tEcrPrgTecFs2600PLU, tEcrPrgTecFs2600PLUChange, tEcrPrgTecFs2600PLUPrstPrc>();
  }
  ~Fs2600Change() override { tEcrPrgTecPLUPrstPrc::Clock() = [] { return QDateTime::currentDateTime(); }; }

  tEcrPrgTecFs2600PLU& Plu() { return Prg<tEcrPrgTecFs2600PLU>(); }
  tEcrPrgTecFs2600PLUChange& Change() { return Prg<tEcrPrgTecFs2600PLUChange>(); }
  tEcrPrgTecFs2600PLUPrstPrc& Prices() { return Prg<tEcrPrgTecFs2600PLUPrstPrc>(); }
  void AddPlu(int code, const QVariant& modified, double price = 1.25) {
    AddRow(Plu(), {{"PLU Code", code}, {"PLU Name", QStringLiteral("ITEM %1").arg(code)}, {"Price 1", price},
                   {"Price 3", 7.5}, {"DtModified", modified}});
    // A row kept from before the PC stamped its PLUs: every post stamps one now.
    if (modified.isNull()) {
      TQuery clear(Plu().Database(),
                   QStringLiteral("UPDATE \"%1\" SET \"DtModified\" = NULL WHERE \"PLU Code\" = :code")
                       .arg(Plu().Database().FindTable(Plu().PrgTableName())));
      clear.BindValue(QStringLiteral("code"), code);
      clear.ExecSql();
      Plu().OpenTable().Refresh();
    }
  }
  void PutOnSale(const QList<TSaleItem>& items) {
    AddRow(Prg<tEcrPrgTecFs2600PLUSale>(), {{"List Num", 1},
                                            {"List Begin Date", kNoon.addDays(-1)},
                                            {"List End Date", kNoon.addDays(1)},
                                            {"List Items", WriteSaleItems(items)}});
  }
  // The PLU codes of one pass's send file, in order.
  std::vector<int64_t> PassCodes(const std::vector<QByteArray>& blocks) {
    std::vector<int64_t> codes;
    for (const QByteArray& block : blocks)
      for (int at = 0; at + 68 <= block.size(); at += 68) {
        TEcrBlock buffer{};
        for (int i = 0; i < 7; ++i) buffer[static_cast<size_t>(i)] = static_cast<uint8_t>(block.at(at + i));
        codes.push_back(Change().BcdNumFromBuf(buffer, 0, 7, false));
      }
    return codes;
  }

  QDateTime now = kNoon;
};

TEST_F(Fs2600Change, TakesPlusChangedSinceBothSendsAndThoseOnSale) {
  const QDateTime listSent = kNoon.addSecs(-3600);
  Change().SetLastSnt(EcrClock::FromQt(listSent));
  Plu().SetLastSnt(EcrClock::FromQt(kNoon.addSecs(-7200)));
  AddPlu(1, listSent);                    // changed the moment the list went out
  AddPlu(2, kNoon.addSecs(-5000));        // after the PLU file, before the list
  AddPlu(3, kNoon.addSecs(-60));
  AddPlu(4, kNoon.addDays(-30));          // on sale
  AddPlu(5, QVariant());                  // never stamped
  PutOnSale({{"4", "Tea", "$1.00", "$0.45"}});
  Change().BuildChangeList();
  EXPECT_EQ(Rows(Change(), {"PLU Code", "PLU Name", "Price 1", "Price 3"}),
            (QStringList{"1|ITEM 1|1.25|7.5", "3|ITEM 3|1.25|7.5", "4|ITEM 4|0.45|7.5"}));
  TTable& plus = Plu().OpenTable();
  ASSERT_TRUE(plus.FindKey({4}));
  EXPECT_EQ(plus.FieldByName("DtModified").AsDateTime(), kNoon.addSecs(300));
  std::vector<QByteArray> blocks;
  EXPECT_EQ(SendLengths(Change(), &blocks), (std::vector<int>{2 * 68, 68}));
  // The list's record: the PLU record with every price as the list holds it, and a 0 after it.
  EXPECT_EQ(Spaced(blocks[1].mid(24, 3)), Spaced("000045"));
  EXPECT_EQ(Spaced(blocks[1].mid(30, 3)), Spaced("000750"));
  EXPECT_EQ(blocks[1].at(67), '\0');
}

// Every row goes out once: the first pass carries rows 1 to 100 and says
// another follows, the last carries what is left, and each announces its own records.
TEST_F(Fs2600Change, PassesOfAtMost100CarryEveryRowOnce) {
  struct {
    int rows;
    std::vector<int> passes;
  } const cases[] = {{30, {30}}, {100, {100}}, {250, {100, 100, 50}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rows);
    Empty(Plu());
    for (int code = 1; code <= c.rows; ++code) AddPlu(code, kNoon);
    Change().BuildChangeList();
    Change().SetIntOpt(6, 2);
    std::vector<int64_t> sent;
    for (size_t pass = 0; pass < c.passes.size(); ++pass) {
      SCOPED_TRACE(pass);
      std::vector<QByteArray> blocks;
      SendLengths(Change(), &blocks);
      const std::vector<int64_t> codes = PassCodes(blocks);
      EXPECT_EQ(static_cast<int>(codes.size()), c.passes[pass]);
      EXPECT_EQ(Change().GetRecCount(), c.passes[pass]);
      EXPECT_EQ(Change().GetIntOpt(6), pass + 1 < c.passes.size() ? 1 : 2);
      // 2 records in the first block, 3 in every later one.
      std::vector<int> shape;
      for (int left = c.passes[pass]; left > 0; left -= shape.back())
        shape.push_back(std::min(left, shape.empty() ? 2 : 3));
      std::vector<int> records;
      for (const QByteArray& block : blocks) records.push_back(static_cast<int>(block.size() / 68));
      EXPECT_EQ(records, shape);
      sent.insert(sent.end(), codes.begin(), codes.end());
    }
    std::vector<int64_t> all;
    for (int code = 1; code <= c.rows; ++code) all.push_back(code);
    EXPECT_EQ(sent, all);
  }
}

TEST_F(Fs2600Change, TheListCountsAsSentWhenItWasBuilt) {
  AddPlu(1, kNoon);
  Change().BuildChangeList();
  Change().SetIntOpt(6, 2);
  now = kNoon.addSecs(90);
  Send(Change());
  Change().MarkSent();
  EXPECT_EQ(EcrClock::ToQt(Change().LastSnt()), kNoon);
}

// A PLU written by any cursor, not only the PLU forms', counts as changed.
TEST_F(Fs2600Change, APluPostedByAnyCursorIsTakenByTheNextList) {
  Change().SetLastSnt(EcrClock::FromQt(kNoon.addSecs(-3600)));
  Plu().SetLastSnt(EcrClock::FromQt(kNoon.addSecs(-3600)));
  AddPlu(1, kNoon.addSecs(-7200));
  AddPlu(2, kNoon.addSecs(-7200));
  TTable other(Plu().Database(), Plu().PrgTableName());
  other.Open();
  ASSERT_TRUE(other.FindKey({2}));
  other.Edit();
  other.FieldByName("Price 3").SetAsFloat(8);
  other.Post();
  other.Close();
  Change().BuildChangeList();
  EXPECT_EQ(Rows(Change(), {"PLU Code", "Price 3"}), QStringList{"2|8"});
}

TEST_F(Fs2600Change, ThePriceChangeTableAlternatesPricesAndPresets) {
  QStringList names;
  TTable& table = Prices().OpenTable();
  for (int i = 0; i < table.FieldCount(); ++i) names << table.Fields(i).FieldName();
  EXPECT_EQ(names, (QStringList{"Code", "Price 1", "Preset 1", "Price 2", "Preset 2", "Price 3", "Preset 3", "Price 4",
                                "Preset 4", "Price 5", "Preset 5"}));
  EXPECT_EQ(Prices().GetPrgName(), "PLU Price Change");
  EXPECT_EQ(Prices().GetTecPrgCode(), "Pg");
  EXPECT_EQ(Prices().GetPrgCapSet(), tEcrPrgCapSet({tEcrPrgCaps::EcrPrgSend, tEcrPrgCaps::EcrPrgNotSendAll}));
}

// The PLUs changed since the PLU file, the changes-only list and the price
// list were all last sent, and those on sale, at the sale price.
TEST_F(Fs2600Change, ThePriceChangeListTakesPlusChangedSinceEveryListWentOutAndThoseOnSale) {
  Prices().SetLastSnt(EcrClock::FromQt(kNoon.addSecs(-3600)));
  Plu().SetLastSnt(EcrClock::FromQt(kNoon.addSecs(-7200)));
  Change().SetLastSnt(EcrClock::FromQt(kNoon.addSecs(-1800)));
  AddPlu(1, kNoon.addSecs(-1800));  // the moment the changes-only list went out
  AddPlu(2, kNoon.addSecs(-2700));  // before the changes-only list
  AddPlu(3, kNoon.addSecs(-60));
  AddPlu(4, kNoon.addDays(-30));  // on sale
  AddPlu(5, QVariant());
  TTable& plus = Plu().OpenTable();
  ASSERT_TRUE(plus.FindKey({3}));
  plus.Edit();
  plus.FieldByName("Price 5").SetAsFloat(99.99);
  plus.FieldByName("Preset 1").SetAsBoolean(true);
  plus.FieldByName("Preset 5").SetAsBoolean(true);
  plus.Post();
  PutOnSale({{"4", "Tea", "$1.00", "$0.45"}});
  Prices().BuildChangeList();
  EXPECT_EQ(Rows(Prices(), {"Code", "Price 1", "Price 3", "Price 5", "Preset 1", "Preset 5"}),
            (QStringList{"1|1.25|7.5|0|False|False", "3|1.25|7.5|99.99|True|True", "4|0.45|7.5|0|False|False"}));
  ASSERT_TRUE(plus.FindKey({4}));
  EXPECT_EQ(plus.FieldByName("DtModified").AsDateTime(), kNoon.addSecs(300));
  std::vector<QByteArray> blocks;
  ASSERT_EQ(SendLengths(Prices(), &blocks), (std::vector<int>{3 * 23}));
  // The code, the five prices in cents and the preset flags.
  EXPECT_EQ(Spaced(blocks[0].mid(23, 23)), Spaced("00000000000003"
                                                  "000125"
                                                  "000000"
                                                  "000750"
                                                  "000000"
                                                  "009999"
                                                  "11"));
  EXPECT_EQ(Spaced(blocks[0].mid(46, 23)), Spaced("00000000000004"
                                                  "000045"
                                                  "000000"
                                                  "000750"
                                                  "000000"
                                                  "000000"
                                                  "00"));
}

// 9 records in the first block and 10 in every later one.
TEST_F(Fs2600Change, ThePriceChangeListGoesOutNineThenTenABlock) {
  for (int code = 1; code <= 25; ++code) AddPlu(code, kNoon);
  Prices().BuildChangeList();
  EXPECT_EQ(Prices().GetRecCount(), 25);
  EXPECT_EQ(SendLengths(Prices()), (std::vector<int>{9 * 23, 10 * 23, 6 * 23}));
}

// Built anew for every send, and sent as of its build: a PLU changed while
// it went out and the PLU on sale go with the next one.
TEST_F(Fs2600Change, ThePriceChangeListIsBuiltAnewForEverySend) {
  AddPlu(1, kNoon.addSecs(-60));
  AddPlu(2, kNoon.addDays(-30));
  PutOnSale({{"2", "Tea", "$1.00", "$0.45"}});
  Prices().BuildChangeList();
  EXPECT_EQ(Rows(Prices(), {"Code", "Price 1"}), (QStringList{"1|1.25", "2|0.45"}));
  AddPlu(3, kNoon.addSecs(60));
  now = kNoon.addSecs(90);
  Send(Prices());
  Prices().MarkSent();
  EXPECT_EQ(EcrClock::ToQt(Prices().LastSnt()), kNoon);
  Prices().BuildChangeList();
  EXPECT_EQ(Rows(Prices(), {"Code", "Price 1"}), (QStringList{"2|0.45", "3|1.25"}));
}

}  // namespace
