// The Fs2600's list of changed PLUs: which PLUs it takes, and how its
// passes of at most 100 records carry every row once.
#include "Fs2600PrgTest.h"
#include "framework/EcrFnct.h"
#include "tec/program/EcrPrgTecDmSale.h"

namespace {

const QDateTime kNoon(QDate(2024, 5, 6), QTime(12, 0));

class Fs2600Change : public Fs2600PrgTest {
protected:
  Fs2600Change() {
    tEcrPrgTecPLUPrstPrc::Clock() = [this] { return now; };
    MakeModel<tEcrPrgTecFs2600PLUSale, tEcrPrgTecFs2600PLU, tEcrPrgTecFs2600PLUChange>();
  }
  ~Fs2600Change() override { tEcrPrgTecPLUPrstPrc::Clock() = [] { return QDateTime::currentDateTime(); }; }

  tEcrPrgTecFs2600PLU& Plu() { return Prg<tEcrPrgTecFs2600PLU>(); }
  tEcrPrgTecFs2600PLUChange& Change() { return Prg<tEcrPrgTecFs2600PLUChange>(); }
  void AddPlu(int code, const QVariant& modified, double price = 1.25) {
    AddRow(Plu(), {{"PLU Code", code}, {"PLU Name", QStringLiteral("ITEM %1").arg(code)}, {"Price 1", price},
                   {"Price 3", 7.5}, {"DtModified", modified}});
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
  {
    // The table stamps every post: a row without a stamp is one kept from before it did.
    TTable& plus = Plu().OpenTable();
    const QString sql = QStringLiteral("UPDATE \"%1\" SET \"DtModified\" = NULL WHERE \"PLU Code\" = ?");
    plus.Database()->Exec(sql.arg(plus.TableName()), {5}, QStringLiteral("clear the stamp"), plus.TableName());
    plus.Refresh();
  }
  AddRow(Prg<tEcrPrgTecFs2600PLUSale>(), {{"List Num", 1}, {"List Begin Date", kNoon.addDays(-1)},
                                           {"List End Date", kNoon.addDays(1)},
                                           {"List Items", WriteSaleItems({{"4", "Tea", "$1.00", "$0.45"}})}});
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
      if (pass == 0) EXPECT_EQ(blocks[0].size(), 2 * 68);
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

}  // namespace
