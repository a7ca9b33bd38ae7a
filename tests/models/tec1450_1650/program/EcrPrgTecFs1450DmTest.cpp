// The Fs1450 department and PLU tables: records byte for byte both ways, the
// default rows, the block counts, the sale price a PLU goes out with, and the
// identity of the five tables of each of the two models.

#include "Tec1450Test.h"
#include "framework/ObjPerst.h"

namespace {

// Runs the Fs1450 department and PLU tables through whole sends and receives and compares the
// bytes, the block lengths and the rows left in the table. The constructor makes a model with both
// tables, which a few tests replace with their own. Tests set now themselves where the time
// matters, since it decides which sale lists are active and what stamp a PLU gets. Sending is not
// a mere read: a PLU that goes out at a sale price has its DtModified changed by it. The last test
// compares the constants of the tables of both 1450 models and copies a model through the object
// stream.
class Fs1450Tables : public Tec1450Test {
protected:
  Fs1450Tables() { MakeModel<tEcrPrgTecFs1450Dept, tEcrPrgTecFs1450PLU>(); }
  tEcrPrgTecFs1450Dept& Dept() { return Prg<tEcrPrgTecFs1450Dept>(); }
  tEcrPrgTecFs1450PLU& Plu() { return Prg<tEcrPrgTecFs1450PLU>(); }

  void AddPlu(double code, double price) {
    AddRow(Plu(), {{"PLU Code", code}, {"PLU Name", "ITEM"}, {"Preset Price", price}});
  }
  // The price bytes of the PLU's record as the send file carries it.
  QByteArray SentPrice(int row = 0) {
    // Each call sends the whole table again and so stamps any PLU on sale. One test calls it for
    // that effect alone.
    const std::vector<QByteArray> blocks = Send(Plu());
    // Looks only into the first block, which holds three PLUs, so row can be 0 to 2. The price is
    // at byte 24 of each 47-byte record: row 1 is read at 71.
    return Bytes(blocks.at(0), 47 * row + 24, 3);
  }
  QDateTime Modified(double code) {
    TTable& t = Plu().OpenTable();
    // Locate moves the table's cursor to the row found. The check is an EXPECT because a fatal
    // ASSERT cannot be used in a function that returns a value.
    EXPECT_TRUE(t.Locate("PLU Code", code));
    return t.FieldByName("DtModified").AsDateTime();
  }
};

}  // namespace

TEST_F(Fs1450Tables, TheDepartmentRecordIsWrittenAndReadByteForByte) {
  TTable& t = Dept().OpenTable();
  // The table comes with 99 rows of its own. The edit below changes the first of them and adds
  // none.
  ASSERT_EQ(t.RecordCount(), 99);
  t.Edit();
  for (const auto& [name, value] :
       TValues{{"Code", 12}, {"LinkMGP", 3}, {"LinkGP", 4}, {"Name", "MEAT"}, {"Unit Price", 12.34},
               {"Food Stamp", true}, {"Validation", true}, {"SI 2", true}, {"Price", true}, {"Tax1", true},
               {"Tax3", true}, {"HALO", 500.0}, {"LALO", 1.5}})
    t.FieldByName(name).SetValue(value);
  t.Post();
  // 32 bytes: Code, LinkMGP and LinkGP in one byte each, sixteen of name, three of price (12.34 is
  // 00 12 34), six for flags, taxes and limits, then four zeros.
  const QByteArray expected = Spaced(
      "120304" "4D454154202020202020202020202020" "001234" "48" "02" "80" "05" "45" "03" "00000000");
  EXPECT_EQ(Record(Dept()), expected);

  // Seven records to a received block: block 2 holds rows 8 to 14.
  const QByteArray record = QByteArray::fromHex(QByteArray(expected).replace(' ', ""));
  // Both blocks repeat the same record, so the rows differ only in Number, which must come from
  // their place in the file.
  work.Write({Received(true, record.repeated(7)), Received(false, record.repeated(7))});
  Dept().ReadRcvdFile(work.File());
  const QStringList rows = Rows(Dept(), {"Number", "Code", "Name", "Unit Price", "Food Stamp", "Validation",
                                         "Single", "Price", "Tax3", "Tax4", "HALO", "LALO"});
  // Fourteen rows and not 99: what was received takes the place of the rows the table had before.
  ASSERT_EQ(rows.size(), 14);
  // Index 7 is the first row of the second block. LALO was 1.5 and comes back as 1, while HALO,
  // 500, has only one digit before its zeros and comes back whole.
  EXPECT_EQ(rows.at(7), "8|12|MEAT            |12.34|True|True|False|True|True|False|500|1") << "the amount-limit byte keeps the leading digit";
  EXPECT_EQ(rows.last().section(u'|', 0, 0), "14");
}

TEST_F(Fs1450Tables, NewDepartmentsAreNumberedAndGoOutInFifteenBlocks) {
  const QStringList rows = Rows(Dept(), {"Number", "Code", "Name", "Unit Price", "HALO", "Single"});
  ASSERT_EQ(rows.size(), 99);
  EXPECT_EQ(rows.first(), "1|1||0|0|False");
  EXPECT_EQ(rows.last(), "99|99||0|0|False");
  // The first block takes five departments, the next thirteen take seven each and the last takes
  // what is left: 5 + 91 + 3 = 99.
  std::vector<int> expected{5 * 32};
  for (int i = 0; i < 13; ++i) expected.push_back(7 * 32);
  expected.push_back(3 * 32);
  EXPECT_EQ(SendLengths(Dept()), expected);
  // Unlike the departments, the PLU table starts without rows.
  EXPECT_TRUE(Plu().OpenTable().IsEmpty());
}

TEST_F(Fs1450Tables, ThePluRecordIsWrittenAndReadByteForByte) {
  // Twelve digits in a field of fourteen, so the record starts with a zero byte. The price 2.5
  // becomes 250 cents, 00 02 50.
  AddRow(Plu(), {{"PLU Code", 123456789012.0}, {"PLU Name", "COFFEE"}, {"Link-Dept", 5}, {"Preset Price", 2.5},
                 {"SI 1", true}, {"Lock", true}, {"Set Menu", true}, {"Price Status", true}, {"Tax 2", true},
                 {"Whole Pkg Qty", 6}, {"PLU Grp", 11}});
  const QByteArray expected = Spaced(
      "00123456789012" "434F4646454520202020202020202020" "05" "000250" "C2" "80" "02" "000000" "06" "11"
      "000000000000000000000000");
  EXPECT_EQ(Record(Plu()), expected);

  // Takes the real time, and the stamp below need only be within a minute of it, so the check also
  // holds for a stamp read from the system clock a little later.
  now = QDateTime::currentDateTime();
  const QByteArray record = QByteArray::fromHex(QByteArray(expected).replace(' ', ""));
  work.Write({Received(true, record)});
  Plu().ReadRcvdFile(work.File());
  EXPECT_EQ(Rows(Plu(), {"PLU Code", "PLU Name", "Link-Dept", "Preset Price", "SI 1", "SI 2", "Lock", "Set Menu",
                         "Price Status", "Tax 2", "Whole Pkg Qty", "PLU Grp", "DtDeleted"}),
            QStringList{"123456789012|COFFEE          |5|2.5|True|False|True|True|True|True|6|11|"
                        "1899-12-30 00:00:00"});
  EXPECT_LE(std::abs(Modified(123456789012.0).secsTo(now)), 60);
  TTable& t = Plu().OpenTable();
  // The two are compared exactly, with no tolerance: a newly received row must get one and the
  // same time in both fields.
  EXPECT_EQ(t.FieldByName("DtAdded").AsDateTime(), t.FieldByName("DtModified").AsDateTime());
}

TEST_F(Fs1450Tables, APluGoesOutThreeRowsFirstAndFiveInEachLaterBlock) {
  for (int i = 1; i <= 14; ++i) AddPlu(i, 1.0);
  // 3 + 5 + 5 leaves one of the fourteen for a last, short block.
  EXPECT_EQ(SendLengths(Plu()), (std::vector<int>{3 * 47, 5 * 47, 5 * 47, 47}));
}

TEST_F(Fs1450Tables, APluOnAnActiveSaleListGoesOutAtItsSalePriceAndIsStamped) {
  AddPlu(123, 2.5);
  now = QDateTime(QDate(2024, 5, 6), QTime(14, 7, 33));
  // The list runs from an hour before now to an hour after. Five minutes on from 14:07:33 is
  // 14:12:33, and the stamp drops the seconds: 14:12.
  AddList(1, now.addSecs(-3600), now.addSecs(3600), {{"123", "ITEM", "$2.50", "$1.99"}});
  EXPECT_EQ(SentPrice(), Spaced("000199"));
  EXPECT_EQ(Modified(123), QDateTime(QDate(2024, 5, 6), QTime(14, 12)));

  now = QDateTime(QDate(2024, 5, 6), QTime(23, 57, 10));
  // List 1 ended at 15:07:33, so by 23:57:10 only this one is active. The stamp, five minutes on,
  // passes midnight and must take the next date.
  AddList(2, now.addSecs(-60), now.addSecs(60), {{"123", "ITEM", "$2.50", "$1.99"}});
  SentPrice();
  EXPECT_EQ(Modified(123), QDateTime(QDate(2024, 5, 7), QTime(0, 2)));

  // After the lists' end the PLU's own price goes, and nothing is stamped.
  now = now.addDays(2);
  EXPECT_EQ(SentPrice(), Spaced("000250"));
  // Still the stamp of the send before. A send at the PLU's own price leaves DtModified as it was.
  EXPECT_EQ(Modified(123), QDateTime(QDate(2024, 5, 7), QTime(0, 2)));
}

TEST_F(Fs1450Tables, SalePricesDropFractionsOfACentAndTheFirstListGivesThePrice) {
  // The four PLUs go out in order of code, 7, 8 and 9 in the first block and 10 alone in the
  // second, which the offsets further down rely on.
  AddPlu(7, 1.999);   // rounded: 200
  AddPlu(8, 5.0);     // on two lists: list 1 gives the price
  AddPlu(9, 3.0);     // its item is cut short: no sale price
  AddPlu(10, 4.0);    // unreadable sale price
  const QDateTime from = now.addDays(-1), to = now.addDays(1);
  // Added before list 1, yet for PLU 8 the $3.50 of list 1 wins over the $4.00 here, so the list
  // number decides. For PLU 7 this is the only list, and $1.999 is cut to 199 cents.
  AddList(3, from, to, {{"8", "B", "$5.00", "$4.00"}, {"7", "A", "$2.00", "$1.999"}});
  AddList(1, from, to, {{"8", "B", "$5.00", "$3.50"}});
  // The blob is written by hand: a count line of 2, then four lines to an item. The second item
  // ends after its ordinary price, so PLU 9 keeps its own 3.00.
  AddList(5, from, to, QByteArray("2\r\n12\r\nX\r\n$1.00\r\n$0.50\r\n9\r\nC\r\n$3.00\r\n"));
  const std::vector<QByteArray> blocks = Send(Plu());
  ASSERT_EQ(blocks.size(), 2u);
  EXPECT_EQ(Bytes(blocks.at(0), 24, 3), Spaced("000199"));
  EXPECT_EQ(Bytes(blocks.at(0), 47 + 24, 3), Spaced("000350"));
  EXPECT_EQ(Bytes(blocks.at(0), 94 + 24, 3), Spaced("000300"));

  TTable& t = Plu().OpenTable();
  ASSERT_TRUE(t.Locate("PLU Code", 9));
  EXPECT_EQ(t.FieldByName("DtModified").AsDateTime(), now) << "no sale price: only the stamp of its own post";
  t.Close();
  // A missing sale price means no match, but one that is there and cannot be read stops the send.
  // PLU 10 is in the second block, and still nothing of the first may be left in the file.
  AddList(6, from, to, {{"10", "D", "$4.00", "four dollars"}});
  EXPECT_THROW(Plu().WriteSendFile(work.File(), true), EEcrPrgPackError);
  int32_t count = -1;
  EXPECT_TRUE(work.Read(count).empty());

  // Without a sale list a "Preset Price" of 1.999 goes as 200 cents, rounded.
  Sale().OpenTable();
  // Removes all the lists at once, so PLU 7 falls back to its preset price, where the same 1.999
  // is rounded up and not cut.
  Sale().Database().EmptyTable(Sale().PrgTableName());
  EXPECT_EQ(SentPrice(), Spaced("000200"));
}

TEST_F(Fs1450Tables, AModelWithoutSaleListsSendsPresetPrices) {
  // Sets the makers by hand in place of MakeModel, so that the model holds the PLU table and no
  // table of sale lists for the send to look in.
  tTecTestModel::PrgMakers() = {MakerOf<tEcrPrgTecFs1450PLU>()};
  model = NewComponent<tTecTestModel>(nullptr);
  AddPlu(123, 2.5);
  EXPECT_EQ(SentPrice(), Spaced("000250"));
  EXPECT_EQ(Modified(123), now) << "only the stamp of its own post";
}

TEST_F(Fs1450Tables, TheTablesOfBothModelsAnswerTheirIdentity) {
  MakeModel<tEcrPrgTecFs1450Dept, tEcrPrgTecFs1450PLU, tEcrPrgTecFs1450PLUChange, tEcrPrgTecFs1450PLUPreset,
            tEcrPrgTecFs1450Sfkc, tEcrPrgTecMa1450Dept, tEcrPrgTecMa1450PLU, tEcrPrgTecMa1450PLUChange,
            tEcrPrgTecMa1450PLUPreset, tEcrPrgTecMa1450Sfkc>();
  // The two sets of capabilities that occur besides the empty one. The change lists can be sent
  // but neither received nor edited.
  const tEcrPrgCapSet all{tEcrPrgCaps::EcrPrgSend, tEcrPrgCaps::EcrPrgReceive, tEcrPrgCaps::EcrPrgMaint};
  const tEcrPrgCapSet change{tEcrPrgCaps::EcrPrgSend, tEcrPrgCaps::EcrPrgNotSendAll};
  struct TCase {
    const char* cls;
    const char* name;
    const char* code;
    int recSize, send, rcvd;
    tEcrPrgCapSet caps;
    const char* editor;
  };
  const TCase cases[] = {
      {"tEcrPrgTecFs1450Dept", "Department", "P5", 32, 6, 7, all, "TFrmEcrPrgMntGrd"},
      {"tEcrPrgTecFs1450PLU", "PLU", "P7", 47, 4, 5, all, "TfrmEcrPrgTecFs1450PluGrd"},
      {"tEcrPrgTecFs1450PLUChange", "PLU Changes Only", "QN", 47, 1, 1, change, "TfrmEcrPrgTecFs1450PluGrd"},
      {"tEcrPrgTecFs1450PLUPreset", "PLU Preset Code", "PH", 7, 31, 33, {}, "TfrmEcrPrgTecFs1450Keyboard"},
      {"tEcrPrgTecFs1450Sfkc", "Keyboard", "PA", 1, 214, 229, all, "TfrmEcrPrgTecFs1450Keyboard"},
      {"tEcrPrgTecMa1450Dept", "Department", "P5", 32, 6, 7, all, "TFrmEcrPrgMntGrd"},
      {"tEcrPrgTecMa1450PLU", "PLU", "P7", 47, 4, 5, all, "TfrmEcrPrgTecMa1450PluGrd"},
      {"tEcrPrgTecMa1450PLUChange", "PLU Changes Only", "QN", 47, 1, 1, change, "TfrmEcrPrgTecMa1450PluGrd"},
      {"tEcrPrgTecMa1450PLUPreset", "PLU Preset Code", "PH", 7, 31, 33, {}, "TfrmEcrPrgTecMa1450Keyboard"},
      {"tEcrPrgTecMa1450Sfkc", "Keyboard", "PA", 1, 214, 229, all, "TfrmEcrPrgTecMa1450Keyboard"},
  };
  for (const TCase& c : cases) {
    auto* prg = dynamic_cast<tEcrPrgTec*>(model->FindPrgByClass(QLatin1StringView(c.cls)));
    ASSERT_NE(prg, nullptr) << c.cls;
    EXPECT_EQ(prg->PrgName(), c.name) << c.cls;
    EXPECT_EQ(prg->TecPrgCode(), c.code) << c.cls;
    EXPECT_EQ(prg->PrgRecSize(), c.recSize) << c.cls;
    // The flag chooses which of the two block counts is answered. It is put back to false for the
    // receive count and stays so for what follows.
    TecSending = true;
    EXPECT_EQ(prg->MaxRecsInBlk(), c.send) << c.cls;
    TecSending = false;
    EXPECT_EQ(prg->MaxRecsInBlk(), c.rcvd) << c.cls;
    EXPECT_EQ(prg->PrgCapSet(), c.caps) << c.cls;
    ASSERT_NE(prg->GetMntFrmClass(), nullptr) << c.cls;
    EXPECT_EQ(prg->GetMntFrmClass()->name, c.editor) << c.cls;
    EXPECT_EQ(prg->GetDtlFrmClass(), nullptr) << c.cls;
    EXPECT_EQ(prg->GetQrClass(), nullptr) << c.cls;
    EXPECT_TRUE(prg->InheritsFrom(tEcrPrgTec1450::StaticClass())) << c.cls;
  }
  // A keyboard table is followed by the preset table of its own model, so the Fs1450 and the
  // Ma1450 are checked one by one. A PLU table has no follower.
  EXPECT_EQ(Prg<tEcrPrgTecFs1450Sfkc>().GetNextPrgClass(), tEcrPrgTecFs1450PLUPreset::StaticClass());
  EXPECT_EQ(Prg<tEcrPrgTecMa1450Sfkc>().GetNextPrgClass(), tEcrPrgTecMa1450PLUPreset::StaticClass());
  EXPECT_EQ(Prg<tEcrPrgTecFs1450PLU>().GetNextPrgClass(), nullptr);
  EXPECT_EQ(Prg<tEcrPrgTecFs1450PLUChange>().GetRecCount(), 1);

  // The tables' definitions pass the table-definition library, indexes too.
  const QStringList indexes = [&] {
    QStringList names;
    for (const TIndexDef& index : Prg<tEcrPrgTecMa1450PLU>().OpenTable().Indexes()) names << index.name;
    return names;
  }();
  // The department index is called LinkDept on the Ma1450 and Link-Dept on the Fs1450 below, so
  // code that selects an index by name cannot use one name for both.
  EXPECT_EQ(indexes, (QStringList{"", "Name", "LinkDept"}));
  Prg<tEcrPrgTecFs1450Sfkc>().OpenTable().SetIndexName("Key");
  Prg<tEcrPrgTecFs1450PLU>().OpenTable().SetIndexName("Link-Dept");

  // A model holding them streams them back.
  model->FindPrgByClass("tEcrPrgTecMa1450Sfkc")->SetPrgId("Shop");
  std::unique_ptr<tTecTestModel> copy = CloneObjectOf(model.get());
  ASSERT_NE(copy, nullptr);
  ASSERT_EQ(copy->PrgCount(), model->PrgCount());
  // Tables are counted from 1 up to and including PrgCount. Comparing them by place also shows
  // that the stream keeps their order.
  for (int i = 1; i <= model->PrgCount(); ++i) EXPECT_EQ(copy->Prg(i)->ClassName(), model->Prg(i)->ClassName());
  EXPECT_EQ(copy->FindPrgByClass("tEcrPrgTecMa1450Sfkc")->GetPrgId(), "Shop");
}
