// The "PLU Changes Only" lists of the Fs1650 and Ma1650.

#include "Tec1650Test.h"
#include "models/tec1450_1650/program/EcrPrgTecFs1650Dm.h"
#include "models/tec1450_1650/program/EcrPrgTecMa1650Dm.h"

namespace {

// The same scenarios for both models.
struct TModel {
  // Serves as the trace label and also tells the models apart where their sent stamps must differ.
  const char* name;
  // Creates the sale, PLU and change programs in one call, because the change list is built from
  // the other two.
  std::function<void(Tec1650Test&)> make;
  std::function<tEcrPrgTec&(Tec1650Test&)> plu;
  std::function<tEcrPrgTec&(Tec1650Test&)> change;
};

// The tests that need one model pick it by index, 0 for the Fs1650 and 1 for the Ma1650, so the
// order matters. The spelled-out return type keeps plu and change returning references; a deduced
// one would return a copy.
const TModel kModels[] = {
    {"Fs1650", [](Tec1650Test& t) { t.MakeModel<tEcrPrgTecPLUSale, tEcrPrgTecFs1650PLU, tEcrPrgTecFs1650PLUChange>(); },
     [](Tec1650Test& t) -> tEcrPrgTec& { return t.Prg<tEcrPrgTecFs1650PLU>(); },
     [](Tec1650Test& t) -> tEcrPrgTec& { return t.Prg<tEcrPrgTecFs1650PLUChange>(); }},
    {"Ma1650", [](Tec1650Test& t) { t.MakeModel<tEcrPrgTecPLUSale, tEcrPrgTecMa1650PLU, tEcrPrgTecMa1650PLUChange>(); },
     [](Tec1650Test& t) -> tEcrPrgTec& { return t.Prg<tEcrPrgTecMa1650PLU>(); },
     [](Tec1650Test& t) -> tEcrPrgTec& { return t.Prg<tEcrPrgTecMa1650PLUChange>(); }},
};

// Runs one scenario against either model through base class pointers. A test calls Use first,
// fills the PLU and sale list tables with AddPlu and AddList, then calls Changes, which builds the
// change table and reads it back. What counts as changed is measured from lastSent, which Use
// sets, up to the fixture's clock in now. Building also writes to the PLU table, so Modified is
// meaningful for list PLUs after Changes has run.
class EcrPrgTec1650Change : public Tec1650Test {
public:
  // Must run before the other helpers, since plu and change are null until then. It is called
  // again for each model in a loop and takes the pointers anew.
  void Use(const TModel& m) {
    m.make(*this);
    Empty(Prg<tEcrPrgTecPLUSale>());
    plu = &m.plu(*this);
    change = &m.change(*this);
    Empty(*plu);
    // A day before now: a row modified two days ago counts as already sent, one modified an hour
    // ago as edited.
    lastSent = now.addDays(-1);
    plu->SetLastSnt(EcrClock::FromQt(lastSent));
    change->SetLastSnt(EcrClock::FromQt(lastSent));
  }
  // The number is dropped silently when the PLU table has no "Number" field, which lets both
  // models share this helper.
  void AddPlu(double code, double price, const QDateTime& modified, int number = 0) {
    TValues values = {{"PLU Code", code}, {"PLU Name", "ITEM"}, {"Preset Price", price}, {"DtModified", modified}};
    if (plu->OpenTable().FindField("Number")) values.push_back({"Number", number});
    AddRow(*plu, values);
  }
  void AddList(int number, const QDateTime& begin, const QDateTime& end, const QList<TSaleItem>& items) {
    TTable& lists = Prg<tEcrPrgTecPLUSale>().OpenTable();
    lists.Append();
    lists.FieldByName("List Num").SetAsInteger(number);
    lists.FieldByName("List Begin Date").SetAsDateTime(begin);
    lists.FieldByName("List End Date").SetAsDateTime(end);
    // All items of a list travel in one bytes field, so a list is a single row however many PLUs
    // it names.
    lists.FieldByName("List Items").SetAsBytes(WriteSaleItems(items));
    lists.Post();
  }
  // The third value is "$1.00" for any PLU, so an expected price such as 1004's 4 can come from
  // the PLU row alone. Sale prices are text and may hold something that is no number.
  static TSaleItem Item(const char* code, const char* salePrice) {
    return {QLatin1StringView(code), QStringLiteral("ITEM"), QStringLiteral("$1.00"), QLatin1StringView(salePrice)};
  }
  QStringList Changes() {
    // The reference cast throws if the change program does not implement tTecChangeList.
    // Exceptions from the build itself pass on to the caller.
    dynamic_cast<tTecChangeList&>(*change).BuildChangeList();
    return Rows(*change, {"PLU Code", "Preset Price"});
  }
  // Takes the first row with this code and leaves the table's cursor there. An unknown code gives
  // an invalid QDateTime, which fails a comparison with a real time.
  QDateTime Modified(double code) {
    TTable& table = plu->OpenTable();
    for (table.First(); !table.Eof(); table.Next())
      if (table.FieldByName("PLU Code").AsFloat() == code) return table.FieldByName("DtModified").AsDateTime();
    return {};
  }

  // Borrowed from the fixture's programs and not deleted here.
  tEcrPrgTec* plu = nullptr;
  tEcrPrgTec* change = nullptr;
  QDateTime lastSent;
};

}  // namespace

TEST_F(EcrPrgTec1650Change, TheListHoldsEditedPlusAndThoseOfListsThatBeganOrEnded) {
  for (const TModel& m : kModels) {
    SCOPED_TRACE(m.name);
    Use(m);
    const QDateTime old = now.addDays(-2);
    AddPlu(1001, 1.00, old);
    AddPlu(1002, 2.00, now.addSecs(-3600));  // edited since the last send
    AddPlu(1003, 3.00, old);                 // on a list that began
    AddPlu(1004, 4.00, old);                 // on a list that ended
    AddPlu(1005, 5.00, old);                 // on a list that began before the last send and still runs
    AddPlu(1006, 6.00, old);                 // on a list that began and on one that ended
    // 1003 gets 3.509 cut to 3.50, shown as 3.5. 1006 is also on the list that ended, yet it
    // appears once and with this running list's 6.50.
    AddList(1, now.addSecs(-3600), now.addSecs(3600), {Item("1003", "$3.509"), Item("1006", "$6.50")});
    AddList(2, now.addDays(-3), now.addSecs(-3600), {Item("1004", "$0.40"), Item("1006", "$0.60")});
    AddList(3, now.addDays(-3), now.addDays(1), {Item("1005", "$0.50")});
    // A sale price finer than a cent is cut to the cent.
    EXPECT_EQ(Changes(), (QStringList{"1002|2", "1003|3.5", "1004|4", "1006|6.5"}));
    // Building the list stamps the PLUs it took because of a sale list with the current time. 1005
    // was not taken and 1002 was taken for its own edit, so both keep their times.
    EXPECT_EQ(Modified(1003), now);
    EXPECT_EQ(Modified(1004), now);
    EXPECT_EQ(Modified(1006), now);
    EXPECT_EQ(Modified(1005), old);
    EXPECT_EQ(Modified(1002), now.addSecs(-3600));
  }
}

TEST_F(EcrPrgTec1650Change, NothingChangedGivesAnEmptyList) {
  for (const TModel& m : kModels) {
    SCOPED_TRACE(m.name);
    Use(m);
    AddPlu(1001, 1.00, now.addDays(-2));
    // The list began before the last send and has not ended, so nothing about it is news to the
    // register.
    AddList(1, now.addDays(-3), now.addDays(1), {Item("1001", "$0.50")});
    EXPECT_EQ(Changes(), QStringList{});
  }
}

TEST_F(EcrPrgTec1650Change, EachSendCarriesTheRowOptionSixPointsAt) {
  for (const TModel& m : kModels) {
    SCOPED_TRACE(m.name);
    Use(m);
    // All three are modified now and therefore listed; the list below gives 2002 its sale price of
    // 0.99.
    for (int code : {2001, 2002, 2003}) AddPlu(code, 1.25, now);
    AddList(1, now.addSecs(-60), now.addSecs(60), {Item("2002", "$0.99")});
    ASSERT_EQ(Changes().size(), 3);
    QStringList sent;
    for (int left : {3, 2, 1}) {
      // Option 6 counts the rows still to go, the current one included: with three rows, 3 picks
      // the first and 1 the last. The list is not rebuilt between the sends.
      change->SetIntOpt(6, left);
      const std::vector<QByteArray> blocks = Send(*change);
      ASSERT_EQ(Lengths(blocks), std::vector<int>{47});
      // Bytes 4 to 6 end the code and bytes 24 to 26 hold the price in cents, two decimal digits
      // to a byte: 2001 gives 00 20 01 and 1.25 gives 00 01 25.
      sent << Spaced(blocks[0].mid(4, 3)) + " / " + Spaced(blocks[0].mid(24, 3));
    }
    // The change row's price as it stands: no sale lookup, no stamp.
    EXPECT_EQ(sent, (QStringList{"00 20 01 / 00 01 25", "00 20 02 / 00 00 99", "00 20 03 / 00 01 25"}));
    // The table holds three rows, but one send announces one record.
    EXPECT_EQ(change->GetRecCount(), 1);
    EXPECT_EQ(change->LastSnt(), EcrClock::FromQt(lastSent)) << "the writer stamps nothing";
    EXPECT_EQ(plu->LastSnt(), EcrClock::FromQt(lastSent));
  }
}

TEST_F(EcrPrgTec1650Change, TheSentStampsMoveOnceToTheTimeTheListWasBuilt) {
  for (const TModel& m : kModels) {
    SCOPED_TRACE(m.name);
    Use(m);
    AddPlu(3001, 1.00, now.addDays(-2));
    AddList(1, now.addSecs(-60), now.addDays(1), {Item("3001", "$0.75")});
    EXPECT_EQ(Changes(), QStringList{"3001|0.75"});
    // Kept aside because now moves on before MarkSent is called.
    const QDateTime built = now;
    now = now.addSecs(90);  // the send takes a while
    change->MarkSent();
    // One millisecond past the build, not the time of the send. 3001 carries the build time as its
    // stamp and so falls before it, while an edit 30 seconds into the 90 second send falls after
    // it.
    EXPECT_EQ(EcrClock::ToQt(change->LastSnt()), built.addMSecs(1));
    // The Ma1650's PLU program counts from the same moment; the Fs1650's is left alone.
    EXPECT_EQ(EcrClock::ToQt(plu->LastSnt()), QLatin1StringView(m.name) == "Ma1650" ? built.addMSecs(1) : lastSent);
    // The PLU stamped by the list is not taken again; one edited during the send is.
    AddPlu(3002, 2.00, built.addSecs(30));
    EXPECT_EQ(Changes(), QStringList{"3002|2"});
  }
}

TEST_F(EcrPrgTec1650Change, TheFs1650ChangeRecordLeavesTheModifierBitsOut) {
  Use(kModels[0]);
  // "Price Status" is the control: its bit must survive in the change record while the two
  // modifier bits vanish.
  AddRow(*plu, {{"PLU Code", 4011.0}, {"Modifier PLU", true}, {"Comp Mod Entry", true}, {"Price Status", true},
                {"DtModified", now}});
  ASSERT_EQ(Changes().size(), 1);
  change->SetIntOpt(6, 1);
  const std::vector<QByteArray> blocks = Send(*change);
  ASSERT_EQ(blocks.size(), 1u);
  EXPECT_EQ(Spaced(blocks[0].mid(28, 1)), "80");
  // The PLU program writes 86 for the same row, the change record 80, so the modifiers account for
  // 06. Record returns hex text with three characters to a byte, hence the offset 28 * 3.
  EXPECT_EQ(Record(*plu, {}).mid(28 * 3, 2), "86");
}

TEST_F(EcrPrgTec1650Change, MaRowsOfOneCodeAndNameAreBothListed) {
  Use(kModels[1]);
  AddPlu(5001, 1.00, now, 1);
  // Same code and name as the row before; just the number and price differ, and neither row may
  // replace the other.
  AddPlu(5001, 2.00, now, 2);
  EXPECT_EQ(Changes(), (QStringList{"5001|1", "5001|2"}));
  EXPECT_EQ(Rows(*change, {"Number"}), (QStringList{"1", "2"}));
}

TEST_F(EcrPrgTec1650Change, AListThatCannotBeBuiltSaysWhy) {
  // A model holding nothing but the change program, so the build finds no PLU program to read.
  MakeModel<tEcrPrgTecMa1650PLUChange>();
  try {
    Prg<tEcrPrgTecMa1650PLUChange>().BuildChangeList();
    ADD_FAILURE() << "a list was built without PLUs";
  } catch (const EEcrPrgPackError& e) {
    EXPECT_EQ(e.Message(), "The list of PLU changes cannot be built: the register model has no PLU program.");
  }
  Use(kModels[0]);
  AddPlu(1001, 1.00, now.addDays(-2));
  // The list began after the last send, so its item is taken and "SALE" has to be converted to a
  // price, which throws.
  AddList(1, now.addSecs(-60), now.addSecs(60), {Item("1001", "SALE")});
  EXPECT_THROW(Changes(), EConvertError);
}
