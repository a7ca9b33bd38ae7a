// The Ma1450 department and PLU tables: what their records add to the
// Fs1450's, both ways, and their default rows.

#include "Tec1450Test.h"

namespace {

// Checks the Ma1450 department and PLU records byte by byte and in both directions. Each test
// fills a row, compares the packed record with its expected hex, then feeds those bytes back as a
// received file and reads the table again. The fixture builds one model with both tables and the
// sale lists, whose prices the PLU send puts in place of the preset ones.
class Ma1450Tables : public Tec1450Test {
protected:
  Ma1450Tables() { MakeModel<tEcrPrgTecMa1450Dept, tEcrPrgTecMa1450PLU>(); }
  tEcrPrgTecMa1450Dept& Dept() { return Prg<tEcrPrgTecMa1450Dept>(); }
  tEcrPrgTecMa1450PLU& Plu() { return Prg<tEcrPrgTecMa1450PLU>(); }
};

}  // namespace

TEST_F(Ma1450Tables, TheDepartmentAddsGasolineAndTheSubLink) {
  const QStringList rows = Rows(Dept(), {"Number", "Code", "Sub Link", "Gasoline"});
  ASSERT_EQ(rows.size(), 99);
  EXPECT_EQ(rows.at(41), "42|42|0|False");
  TTable& t = Dept().OpenTable();
  t.Edit();
  t.FieldByName("Gasoline").SetAsBoolean(true);
  t.FieldByName("Sub Link").SetAsInteger(12);
  t.FieldByName("Name").SetAsString("FUEL");
  t.Post();
  const QByteArray record = Record(Dept());
  // The hex text takes three characters a byte with its space, so byte 22, the one with the
  // Gasoline bit, starts at character 66.
  EXPECT_EQ(record.mid(22 * 3, 2), "20");
  EXPECT_EQ(record, Spaced("010000" "4655454C202020202020202020202020" "000000" "20" "00" "00" "00" "00" "00"
                           "000000" "12"));
  work.Write({Received(true, QByteArray::fromHex(QByteArray(record).replace(' ', "")))});
  Dept().ReadRcvdFile(work.File());
  // The 99 default rows are gone: the single record of the file is all the table holds after
  // reading.
  EXPECT_EQ(Rows(Dept(), {"Number", "Code", "Name", "Gasoline", "Food Stamp", "Sub Link"}),
            QStringList{"1|1|FUEL            |True|False|12"});
}

TEST_F(Ma1450Tables, ThePluAddsHiConeUnitPriceLinkPluAndMixAndMatch) {
  EXPECT_TRUE(Plu().OpenTable().IsEmpty());
  AddRow(Plu(), {{"PLU Code", 4711.0}, {"PLU Name", "SODA"}, {"Link-Dept", 2}, {"Preset Price", 2.5},
                 {"Hi Cone", true}, {"Lock", true}, {"Unit Price", 0.75}, {"Whole Pkg Qty", 6}, {"PLU Grp", 3},
                 {"Link-PLU", 9}, {"MandM", 12}});
  // On a sale list the preset price gives way, the unit price never.
  AddList(1, now.addDays(-1), now.addDays(1), {{"4711", "SODA", "$2.50", "$0.10"}});
  const std::vector<QByteArray> blocks = Send(Plu());
  ASSERT_EQ(blocks.size(), 1u);
  // The row's 2.50 goes out as 000010, the list's 0.10. Hi Cone and Lock share the byte 60, and
  // MandM 12 is sent in binary as 0C.
  const QByteArray expected = Spaced("00000000004711" "534F4441202020202020202020202020" "02" "000010" "60" "00"
                                     "00" "000075" "06" "03" "09" "0C" "00000000000000000000");
  EXPECT_EQ(Bytes(blocks.at(0), 0, 47), expected);
  TTable& t = Plu().OpenTable();
  EXPECT_EQ(t.FieldByName("DtModified").AsDateTime(), QDateTime(now.date(), QTime(10, 5)))
      << "stamped as on the Fs1450";
  t.Close();

  work.Write({Received(true, blocks.at(0))});
  Plu().ReadRcvdFile(work.File());
  // The block carried the sale price, so reading it back leaves 0.1 in Preset Price, not 2.5.
  EXPECT_EQ(Rows(Plu(), {"PLU Code", "Preset Price", "Hi Cone", "Lock", "SI 1", "Unit Price", "Whole Pkg Qty",
                         "PLU Grp", "Link-PLU", "MandM"}),
            QStringList{"4711|0.1|True|True|False|0.75|6|3|9|12"});

  // A mix-and-match table beyond a byte stops the send.
  TTable& again = Plu().OpenTable();
  again.Edit();
  again.FieldByName("MandM").SetAsInteger(256);
  again.Post();
  EXPECT_THROW(Plu().WriteSendFile(work.File(), true), EEcrPrgPackError);
}
