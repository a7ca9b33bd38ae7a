// The Ma1535's PLU file beside its sale lists, and the list of changed PLUs:
// which PLUs the list takes, the sale prices, and the stamps of PLUs sent
// at their sale price.

#include <QDateTime>
#include <functional>

#include "Ma1535PrgTest.h"
#include "framework/EcrFnct.h"
#include "tec/program/EcrPrgTecDmSale.h"

namespace {

// The seconds are not zero and the minute is near the hour, so that cutting to the minute and
// adding five shows in both: 10:57:42 becomes 11:02:00.
const QDateTime kNow(QDate(2026, 3, 14), QTime(10, 57, 42));

class EcrPrgTecMA1535PluTest : public Ma1535PrgTest {
protected:
  // Clock() hands out a reference to a clock that outlives the test. The initializer list saves it
  // before the body replaces it, and the destructor puts it back, so later tests do not run at
  // this fixed time.
  EcrPrgTecMA1535PluTest() : savedClock(tEcrPrgTecPLUPrstPrc::Clock()) { SetNow(kNow); }
  ~EcrPrgTecMA1535PluTest() override { tEcrPrgTecPLUPrstPrc::Clock() = savedClock; }

  void SetNow(const QDateTime& now) {
    // The time is captured by value, since the clock goes on being called after SetNow has
    // returned.
    tEcrPrgTecPLUPrstPrc::Clock() = [now] { return now; };
  }
  tEcrPrg& Plus() { return Program("tEcrPrgTecMa1535PLU"); }
  // A cast to a reference throws if the program is of another class, so the callers need no null
  // check.
  auto& Changes() { return dynamic_cast<tEcrPrgTecMa1535PLUChange&>(Program("tEcrPrgTecMa1535PLUChange")); }

  // PLUs by code, each stamped as modified at its time.
  void FillPlus(const std::vector<std::pair<int, QDateTime>>& plus) {
    std::vector<TValues> rows;
    for (const auto& [code, stamp] : plus)
      rows.push_back({{"PLU Code", code}, {"Number", code}, {"PLU Name", QStringLiteral("ITEM %1").arg(code)},
                      {"Price1", 1.25}, {"DtModified", stamp}});
    Fill(Plus(), rows);
  }
  // One sale list, active around now unless given, holding Items as its "List Items".
  void FillSale(const QByteArray& items, const QDateTime& begin = kNow.addDays(-1), const QDateTime& end = kNow.addDays(1)) {
    Fill(Program("tEcrPrgTecMA1535PLUSale"),
         {{{"List Num", 1}, {"List Name", "SPRING"}, {"List Begin Date", begin}, {"List End Date", end},
           {"List Items", items}}});
  }
  std::vector<QByteArray> SendPlus(int32_t& count) { return Send(Plus(), count); }
  QStringList ChangeRows() { return Rows(Changes(), {"PLU Code", "Price1"}); }
  QString Stamp(int code) {
    TTable& table = Plus().OpenTable();
    QString stamp;
    // Searches the rows in order; a code that is not in the table gives an empty string, which no
    // expected stamp equals.
    for (table.First(); !table.Eof(); table.Next())
      if (table.FieldByName(QStringLiteral("PLU Code")).AsInteger() == code)
        stamp = table.FieldByName(QStringLiteral("DtModified")).AsDateTime().toString(Qt::ISODate);
    table.Close();
    return stamp;
  }

  std::function<QDateTime()> savedClock;
};

TEST_F(EcrPrgTecMA1535PluTest, TheChangeListTakesPlusNotEarlierThanBothLastSendsAndThoseOnSale) {
  const QDateTime pluSent = kNow.addSecs(-3600);
  const QDateTime listSent = kNow.addSecs(-600);
  // PLU 2 lies between the two sends, PLU 4 before both, and PLU 1 exactly on the later one. PLU 3
  // has the same stamp as 2 and differs only by being on sale.
  FillPlus({{1, listSent}, {2, listSent.addSecs(-1)}, {3, listSent.addSecs(-1)}, {4, pluSent.addSecs(-1)}, {5, kNow}});
  FillSale(WriteSaleItems({{"3", "ITEM 3", "$1.25", "$0.45"}}));

  // Neither sent yet: every PLU.
  Changes().BuildChangeList();
  EXPECT_EQ(ChangeRows(), QStringList({"1|1.25", "2|1.25", "3|0.45", "4|1.25", "5|1.25"}));

  // With both times set, the later one is the limit: 2 is newer than the last PLU file but is
  // still left out.
  Plus().SetLastSnt(EcrClock::FromQt(pluSent));
  Changes().SetLastSnt(EcrClock::FromQt(listSent));
  // Filled again because building the list stamped PLU 3 ahead of now. With that stamp it would be
  // taken as a change, and the case would no longer show that the sale alone brings it in.
  FillPlus({{1, listSent}, {2, listSent.addSecs(-1)}, {3, listSent.addSecs(-1)}, {4, pluSent.addSecs(-1)}, {5, kNow}});
  Changes().BuildChangeList();
  // 1 at the later send, 3 on sale, 5 since; 2 a second before the list went out.
  EXPECT_EQ(ChangeRows(), QStringList({"1|1.25", "3|0.45", "5|1.25"}));
}

TEST_F(EcrPrgTecMA1535PluTest, APluTakenAtItsSalePriceIsStampedFiveMinutesOnFromTheMinute) {
  struct TCase {
    QDateTime now;
    QDateTime stamp;
  };
  // The second case runs past midnight: 23:58:10 is cut to 23:58 and becomes 0:03 of the next day.
  const TCase cases[] = {
      {kNow, QDateTime(kNow.date(), QTime(11, 2, 0))},
      {QDateTime(kNow.date(), QTime(23, 58, 10)), QDateTime(kNow.date().addDays(1), QTime(0, 3, 0))},
  };
  for (const TCase& c : cases) {
    SetNow(c.now);
    // Two days old, so the stamp read back below can only have been set by the build.
    FillPlus({{7, c.now.addDays(-2)}});
    FillSale(WriteSaleItems({{"7", "ITEM 7", "$1.25", "$0.99"}}), c.now.addDays(-1), c.now.addDays(1));
    Changes().BuildChangeList();
    EXPECT_EQ(ChangeRows(), QStringList({"7|0.99"})) << c.now.toString().toStdString();
    EXPECT_EQ(Stamp(7), c.stamp.toString(Qt::ISODate)) << c.now.toString().toStdString();
  }
}

TEST_F(EcrPrgTecMA1535PluTest, ListsThatAreNotActiveBlankOrCutShortGiveNoSalePrice) {
  struct TCase {
    const char* what;
    QByteArray items;
    QDateTime begin;
    QDateTime end;
  };
  const QByteArray onSale = WriteSaleItems({{"7", "ITEM 7", "$1.25", "$0.99"}});
  const TCase cases[] = {
      {"a list that begins tomorrow", onSale, kNow.addDays(1), kNow.addDays(2)},
      {"a list that ended a second ago", onSale, kNow.addDays(-1), kNow.addSecs(-1)},
      {"a blank list", QByteArray(), kNow.addDays(-1), kNow.addDays(1)},
      {"an item without its sale price", QByteArray("1\r\n7\r\nITEM 7\r\n"), kNow.addDays(-1), kNow.addDays(1)},
  };
  for (const TCase& c : cases) {
    FillPlus({{7, kNow.addDays(-2)}});
    FillSale(c.items, c.begin, c.end);
    // The PLU is a day older than this last send, so it could enter the list only through an
    // active sale.
    Changes().SetLastSnt(EcrClock::FromQt(kNow.addDays(-1)));
    Changes().BuildChangeList();
    EXPECT_TRUE(ChangeRows().isEmpty()) << c.what;
    int32_t count = 0;
    const std::vector<QByteArray> sent = SendPlus(count);
    ASSERT_EQ(sent.size(), 1u) << c.what;
    // Price1 follows 7 bytes of code and 18 of name, so it starts at byte 25: four bytes of digit
    // pairs in cents, 00000125 for 1.25.
    EXPECT_EQ(sent[0].mid(25, 4).toHex(), QByteArray("00000125")) << c.what;
  }
  // A list ending this very moment still holds.
  FillPlus({{7, kNow.addDays(-2)}});
  FillSale(onSale, kNow.addDays(-1), kNow);
  // The last send is still yesterday from the loop above, so it is the sale that brings the PLU
  // in: the end time is inclusive.
  Changes().BuildChangeList();
  EXPECT_EQ(ChangeRows(), QStringList({"7|0.99"}));
}

TEST_F(EcrPrgTecMA1535PluTest, ThePluFileGoesOutAtTheSalePriceCutToTheCent) {
  FillPlus({{7, kNow.addDays(-2)}, {8, kNow.addDays(-2)}});
  // 1.999 would round to 2.00; the expected 00000199 shows that the part below a cent is dropped.
  FillSale(WriteSaleItems({{"7", "ITEM 7", "$1.25", "$1.999"}}));
  int32_t count = 0;
  const std::vector<QByteArray> sent = SendPlus(count);
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].mid(25, 4).toHex(), QByteArray("00000199"));
  // PLU 8 is on no list and keeps its own price.
  EXPECT_EQ(sent[1].mid(25, 4).toHex(), QByteArray("00000125"));
  // Sending the PLU file stamps a PLU on sale just as building the change list does.
  EXPECT_EQ(Stamp(7), QDateTime(kNow.date(), QTime(11, 2, 0)).toString(Qt::ISODate));
}

TEST_F(EcrPrgTecMA1535PluTest, TheChangeListCountsAsSentOnlyWhenMarkedAndThenFromWhenItWasBuilt) {
  FillPlus({{1, kNow.addSecs(-5)}});
  Changes().BuildChangeList();
  int32_t count = 0;
  Send(Changes(), count);
  EXPECT_EQ(count, 1);
  // A send the register did not take to its end leaves the list unsent.
  EXPECT_EQ(Changes().LastSnt(), 0);
  // The clock moves on between build and mark, so that the two times can be told apart.
  SetNow(kNow.addSecs(30));
  Changes().MarkSent();
  // Had the mark taken the time of the call, 30 seconds on, the edit made at 10 seconds below
  // would count as sent and never reach the register.
  EXPECT_EQ(EcrClock::ToQt(Changes().LastSnt()), kNow);
  // A PLU edited while the list went out is a change the next time.
  FillPlus({{1, kNow.addSecs(10)}});
  Changes().BuildChangeList();
  EXPECT_EQ(ChangeRows(), QStringList({"1|1.25"}));
}

}  // namespace
