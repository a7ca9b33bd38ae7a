// PLU sale lists, the sale price lookup and the PLU price change list.

#include "TecTest.h"
#include "tec/program/EcrPrgTecDmRegistry.h"
#include "tec/program/EcrPrgTecDmSale.h"

namespace {

// The PLU program the lookups find for a model of any other class than the
// four named ones.
class tSaleTestPlu : public tEcrPrgTec {
  TW_DECLARE_CLASS(tSaleTestPlu)

public:
  explicit tSaleTestPlu(TBare) : tEcrPrgTec(TBare{}) {}
  QString GetPrgName() const override { return QStringLiteral("PLU"); }
  TTableDef GetTableDef() const override {
    // AddPlu appends its values by position, so the order of these fields must stay in step with
    // it.
    return TecTableDef({TecAlpha("PLU Code", 14), TecAlpha("PLU Name", 20), TecMoney("Preset Price"),
                        TecLogical("Price Status"), TecLong("Whole Pkg Qty"),
                        {"DtModified", TFieldType::Timestamp, 0, false}});
  }
};
TW_DEFINE_CLASS_NAMED(tSaleTestPlu, tEcrPrgTec, "tEcrPrgTecFs1450PLU")

const QDateTime kTen(QDate(2024, 5, 6), QTime(10, 0));

// Fixture with the sale lists, a stand-alone PLU table and the price change list in one model. The
// program's clock is replaced by one that returns now, so a test moves time by assigning to that
// field. The three pointers are cast by position and depend on the order of the makers.
class EcrPrgTecSale : public TecTest {
protected:
  EcrPrgTecSale() {
    RegisterEcrPrgTecCommon();
    tEcrPrgTecPLUPrstPrc::Clock() = [this] { return now; };
    tTecTestModel::PrgMakers() = {MakerOf<tEcrPrgTecPLUSale>(), MakerOf<tSaleTestPlu>(),
                                  MakerOf<tEcrPrgTecPLUPrstPrc>()};
    model = NewComponent<tTecTestModel>(nullptr);
    sale = static_cast<tEcrPrgTecPLUSale*>(model->Prg(1));
    plu = static_cast<tSaleTestPlu*>(model->Prg(2));
    change = static_cast<tEcrPrgTecPLUPrstPrc*>(model->Prg(3));
  }
  // The clock outlives the fixture and its lambda holds this, so the real time is put back before
  // the fixture is gone.
  ~EcrPrgTecSale() override { tEcrPrgTecPLUPrstPrc::Clock() = [] { return QDateTime::currentDateTime(); }; }

  // The items are stored as one blob in the form WriteSaleItems gives, so the lookups must parse
  // them back.
  void AddList(int number, const QDateTime& begin, const QDateTime& end, const QList<TSaleItem>& items) {
    sale->OpenTable().AppendRecord({number, QStringLiteral("List %1").arg(number), begin, end, WriteSaleItems(items)});
  }
  // Price status and package quantity are the same for each PLU; tests vary only code, price and
  // time of change.
  void AddPlu(const QString& code, double price, const QDateTime& modified) {
    plu->OpenTable().AppendRecord({code, QStringLiteral("Item ") + code, price, true, 2, modified});
  }
  QStringList ChangeRows() {
    TTable& t = change->OpenTable();
    QStringList rows;
    for (t.First(); !t.Eof(); t.Next())
      rows << t.FieldByName("Code").AsString() + u'|' + t.FieldByName("Preset Price").AsString();
    return rows;
  }

  QDateTime now = kTen;
  // Owns the model; the pointers below are taken from it and are not freed here.
  std::unique_ptr<tTecTestModel> model;
  tEcrPrgTecPLUSale* sale = nullptr;
  tSaleTestPlu* plu = nullptr;
  tEcrPrgTecPLUPrstPrc* change = nullptr;
};

}  // namespace

TEST_F(EcrPrgTecSale, CurrencyTextsReadBackExactlyInCents) {
  struct TCase {
    const char* text;
    std::optional<int64_t> cents;
  };
  // Both separator styles are covered: "$1,234.00" and "1.234,00 EUR" each give 123400. A minus
  // sign and brackets both mean a negative amount, and text without an amount gives no value
  // rather than 0.
  const TCase cases[] = {
      {"$1.99", 199},       {"$0.07", 7},          {"$1,234.00", 123400}, {"US$2.50", 250},
      {"1.234,00 EUR", 123400}, {"1,99 \u20AC", 199}, {"-$1.50", -150},     {"($1.50)", -150},
      {"$2", 200},          {"1.9999", 200},       {"abc", std::nullopt}, {"", std::nullopt},
  };
  for (const TCase& c : cases) EXPECT_EQ(ParseCurrencyCents(QString::fromUtf8(c.text)), c.cents) << c.text;
  EXPECT_EQ(ParseCurrencyCents(SaleCurrencyText(1.99)), 199);
  // Leading zeros go, but a lone zero must not become an empty text.
  EXPECT_EQ(PluNumberText("000123"), "123");
  EXPECT_EQ(PluNumberText("0"), "0");
}

TEST_F(EcrPrgTecSale, TheFirstActiveListHoldingThePluGivesItsPrice) {
  const TSaleItem item123{"123", "Coffee", "$2.50", "$1.99"};
  // Added first, yet list 2 must win while both are active: the list number decides, not the order
  // of adding.
  AddList(5, kTen.addDays(-1), kTen.addDays(1), {{"7", "Tea", "$1.00", "$0.80"}, {"123", "Coffee", "$2.50", "$1.50"}});
  AddList(2, kTen, kTen, {item123});               // both bounds count
  // It ends before it begins. With the lowest number and a price of 1 cent, it would show at once
  // if it were taken.
  AddList(1, kTen.addDays(1), kTen.addDays(-1), {{"123", "Coffee", "$2.50", "$0.01"}});  // never active
  // The padded code must find the item stored as "123".
  EXPECT_EQ(ActiveSalePriceCents(*model, "000123"), 199);
  double price = 0;
  ASSERT_TRUE(ActiveSalePrice(*model, "123", price));
  // The price comes back as a double, so it is compared in rounded cents.
  EXPECT_EQ(std::llround(price * 100), 199);
  EXPECT_EQ(ActiveSalePriceCents(*model, "7"), 80);
  EXPECT_EQ(ActiveSalePriceCents(*model, "8"), std::nullopt);
  // One second past the end of list 2 leaves list 5 with its $1.50.
  now = kTen.addSecs(1);
  EXPECT_EQ(ActiveSalePriceCents(*model, "123"), 150) << "list 2 ended";

  // A matching item whose price cannot be read raises an error; it is not treated as a missing
  // sale.
  AddList(0, kTen.addDays(-1), kTen.addDays(1), {{"9", "Jam", "$1.00", "one dollar"}});
  EXPECT_THROW(ActiveSalePriceCents(*model, "9"), EConvertError);

  // An item cut short before its sale price is no match; the lists after it still count.
  sale->OpenTable().AppendRecord(
      {-1, QStringLiteral("Cut"), kTen.addDays(-1), kTen.addDays(1), QByteArray("1\r\n8\r\nBun\r\n$1.00\r\n")});
  AddList(9, kTen.addDays(-1), kTen.addDays(1), {{"8", "Bun", "$1.00", "$0.90"}});
  EXPECT_EQ(ActiveSalePriceCents(*model, "8"), 90);
  // The same text gives 199 when the third decimal is cut off and 200 under the default rule,
  // which rounds.
  EXPECT_EQ(ParseCurrencyCents("$1.999", TCentsRule::Truncate), 199);
  EXPECT_EQ(ParseCurrencyCents("$1.999"), 200);
}

TEST_F(EcrPrgTecSale, SaleItemsKeepTheirLines) {
  const QList<TSaleItem> items{{"123", "Coffee", "$2.50", "$1.99"}, {"7", "Tea", "$1.00", "$0.80"}};
  const QByteArray blob = WriteSaleItems(items);
  // The first line is the item count, then come four lines per item: code, name, normal price and
  // sale price, each ended by CR LF.
  EXPECT_EQ(blob, "2\r\n123\r\nCoffee\r\n$2.50\r\n$1.99\r\n7\r\nTea\r\n$1.00\r\n$0.80\r\n");
  EXPECT_EQ(ReadSaleItems(blob), items);
  EXPECT_EQ(WriteSaleItems({}), "0\r\n");
  // An empty blob means no items, while a count that is not a number is an error.
  EXPECT_TRUE(ReadSaleItems(QByteArray()).isEmpty());
  EXPECT_THROW(ReadSaleItems("x\r\n"), EConvertError);
}

TEST_F(EcrPrgTecSale, SaleItemTextsAreWindows1252) {
  const QList<TSaleItem> items{{"5", QString::fromUtf8("Caf\u00e9 \u201cbig\u201d"), QString::fromUtf8("\u20ac2.50"),
                                QString::fromUtf8("\u20ac1.99")}};
  const QByteArray blob = WriteSaleItems(items);
  // The literals are split after \x93 and \x80 because a hex escape would swallow the hex digits
  // that follow, such as the b of "big".
  EXPECT_EQ(blob, QByteArray("1\r\n5\r\nCaf\xe9 \x93" "big\x94\r\n\x80" "2.50\r\n\x80" "1.99\r\n"));
  EXPECT_EQ(ReadSaleItems(blob), items);
}

TEST_F(EcrPrgTecSale, ThePriceChangeListTakesSalesAndChangesAndIsStampedWhenBuilt) {
  // The last send lies one hour before kTen, the limit against which the changes below are
  // measured.
  change->SetLastSnt(EcrClock::FromQt(kTen.addSecs(-3600)));
  AddPlu("000001", 1.00, kTen.addSecs(-7200));  // before the last send: left out
  AddPlu("000002", 2.00, kTen.addSecs(-3600));  // exactly at it: taken
  AddPlu("000003", 3.00, kTen.addSecs(-7200));  // on sale: taken at the sale price
  AddList(1, kTen.addDays(-1), kTen.addDays(1), {{"3", "Item 3", "$3.00", "$1.99"}});
  // By now list 1 has ended, so list 2 is added to keep PLU 3 on sale. The time is just before New
  // Year, so that the stamp has to carry into the next day, month and year.
  now = QDateTime(QDate(2024, 12, 31), QTime(23, 58, 40));
  AddList(2, now.addDays(-1), now.addDays(1), {{"3", "Item 3", "$3.00", "$1.99"}});
  change->BuildChangeList();
  EXPECT_EQ(ChangeRows(), (QStringList{"2|2", "3|1.99"}));
  TTable& plus = plu->OpenTable();
  ASSERT_TRUE(plus.Locate("PLU Code", "000003"));
  // Building also stamps the PLU on sale: the expected 00:03 is 23:58 without its 40 seconds, plus
  // five minutes.
  EXPECT_EQ(plus.FieldByName("DtModified").AsDateTime(), QDateTime(QDate(2025, 1, 1), QTime(0, 3)));

  // The record goes out in exact cents.
  TTable& own = change->OpenTable();
  ASSERT_TRUE(own.Locate("Code", 3));
  auto block = std::make_unique<TEcrBlock>();
  block->fill(0);
  int pos = 0;
  change->WriteRecord(*block, own, pos, -1);
  // Digits are packed two to a byte: the code 3 ends in 03, and the price of 199 cents follows as
  // 00 01 99.
  EXPECT_EQ(Hex(*block, 0, 12), QByteArray("00 00 00 00 00 00 03 00 01 99 80 02"));

  // A price changed while the list is being sent is sent the next time.
  const QDateTime built = now;
  // PLU 1 was left out of the first list. Its change is now dated 20 seconds after the build but
  // before the list is marked as sent.
  ASSERT_TRUE(plus.Locate("PLU Code", "000001"));
  plus.Edit();
  plus.FieldByName("DtModified").SetAsDateTime(built.addSecs(20));
  plus.Post();
  change->MarkSent();
  // The time of the build must be kept as the last send; a later time could hide the change made
  // 20 seconds after it.
  EXPECT_EQ(EcrClock::ToQt(change->LastSnt()), built);
  now = built.addSecs(60);
  change->BuildChangeList();
  // The second build runs at 60 seconds, finds the change at 20 and takes PLU 1 at its normal
  // price of 1.
  EXPECT_TRUE(ChangeRows().contains("1|1"));
}
