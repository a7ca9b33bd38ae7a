// The scale's PLU tables of each ROM: their records by the worked values,
// sale prices from the sale lists, and what a failed send or receive leaves.
#include <gtest/gtest.h>

#include "TecTest.h"
#include "framework/EcrPrg.h"
#include "framework/EcrUnit.h"
#include "models/sl9000/EcrPrgTecSL9000Dm.h"
#include "models/sl9000/EcrTecSL9000.h"
#include "platform/Clock.h"
#include "platform/db/Table.h"
#include "support/WorkFile.h"
#include "tools/tecsim/TecSimSL9000.h"

namespace {

// Runs the PLU tables of three scale ROMs through sending and receiving, with the time held still
// so that stamps and sale periods can be compared exactly. A test fills the PLU table, and where
// prices matter the sale table too, through SetRows, then has Sent write the blocks and checks
// them by byte position. Received records go in through a work file and are read back with Rows.
// Option 0 must be 1 before a send and 0 before a receive. The failure tests check that an aborted
// transfer leaves the last-sent time or the old rows as they were.
const QString kStampFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");
const QDateTime kPluNow(QDate(2026, 3, 7), QTime(14, 5, 9));

// A model, the class of its PLU table and the bytes in one PLU record. The tests also use recSize
// to tell which fields a ROM has: above 170 the percent tare and flags, above 175 the discount and
// logo.
struct TPluRom {
  const char* model;
  const char* plu;
  int recSize;
};
// The order matters: tests pick a ROM by index, and kChangeClasses and stamps below run parallel
// to this list.
const TPluRom kPluRoms[] = {{"tEcrTecSL9000V10", "tEcrPrgTecSL9000PLU", 170},
                            {"tEcrTecSL9000V23", "tEcrPrgTecSL9000PLUV23", 175},
                            {"tEcrTecSL9000V28", "tEcrPrgTecSL9000PLUV28", 183}};

using TPluValues = std::vector<std::pair<const char*, QVariant>>;

class SL9000PluTest : public TecTest {
protected:
  // The clock is set before any machine or table is used, so default rows and receive stamps take
  // kPluNow.
  SL9000PluTest() : clock(kPluNow), scoped(clock) { RegisterTecSL9000(); }

  tEcrPrg& Plu(const TPluRom& rom) {
    tEcrPrg* plu = machines.Model(rom.model).FindPrgByClass(QLatin1StringView(rom.plu));
    EXPECT_TRUE(plu);
    return *plu;
  }
  // Replaces the rows of Program's table by one row per entry of Rows, its
  // fields as named (the others as a new PLU leaves them).
  static void SetRows(tEcrPrg& program, const std::vector<TPluValues>& rows) {
    TTable& table = program.OpenTable();
    while (!table.IsEmpty()) {
      table.First();
      table.Delete();
    }
    for (const TPluValues& row : rows) {
      table.Append();
      for (const auto& [field, value] : row) {
        TField& f = table.FieldByName(QLatin1StringView(field));
        // The setter follows the type held in the variant. String literals arrive as QString, and
        // whatever matches no branch, such as a plain int, is stored as an integer.
        if (value.typeId() == QMetaType::QDateTime)
          f.SetAsDateTime(value.toDateTime());
        else if (value.typeId() == QMetaType::Bool)
          f.SetAsBoolean(value.toBool());
        else if (value.typeId() == QMetaType::Double)
          f.SetAsFloat(value.toDouble());
        else if (value.typeId() == QMetaType::QByteArray)
          f.SetAsBytes(value.toByteArray());
        else if (value.typeId() == QMetaType::QString)
          f.SetAsString(value.toString());
        else
          f.SetAsInteger(value.toLongLong());
      }
      // Append only starts the row; Post stores it.
      table.Post();
    }
    table.Close();
  }
  // The blocks a send of Program writes.
  static std::vector<QByteArray> Sent(tEcrPrg& program) {
    TWorkFile work;
    program.SetIntOpt(0, 1);
    program.WriteSendFile(work.File(), true);
    int32_t count = 0;
    return ReadWorkBlocks(work.File(), count);
  }
  QStringList Rows(tEcrPrg& program, const QStringList& columns) {
    // Opening first means that a table not used before is read with its default rows.
    program.OpenTable();
    const QStringList rows = TableRows(ProgDb(), program.PrgTableName(), columns);
    program.Table()->Close();
    return rows;
  }

  // Declared above scoped, which is built from it, so it is constructed first and destroyed last
  // of the two.
  TManualClock clock;
  TScopedClock scoped;
  TModelMachines machines;
};

TEST_F(SL9000PluTest, EachRomsRecordCarriesItsFieldsAndComesBackAsItWent) {
  const TPluValues row = {{"PLU_Number", 7},        {"Dept_Number", 3},        {"UPC_Number", 45},
                          {"Name1", "APPLES"},      {"Mode", 2},               {"Flag", 1},
                          {"Unit_Price", 12.34},    {"Tare_Weight", 0.25},     {"Shelf", 12},
                          {"Pieces", 4},            {"Relish", 9},             {"Bold2", true}};
  const TPluValues later = {{"Percent_Tare", 12.5}, {"Safe_Handling", true}};
  for (const TPluRom& rom : kPluRoms) {
    SCOPED_TRACE(rom.model);
    tEcrPrg& plu = Plu(rom);
    TPluValues values = row;
    // The values grow with the record: 170 bytes take only the base row, 175 add the percent tare
    // and safe handling, 183 add the discount and logo as well.
    if (rom.recSize > 170) values.insert(values.end(), later.begin(), later.end());
    if (rom.recSize > 175) values.insert(values.end(), {{"Discount_Type", 1}, {"Discount", 12.5}, {"Logo", 7}});
    SetRows(plu, {values});
    const std::vector<QByteArray> blocks = Sent(plu);
    ASSERT_EQ(blocks.size(), 1u);
    const QByteArray& r = blocks[0];
    ASSERT_EQ(r.size(), rom.recSize);
    // Four digits of department, six of PLU number and six of UPC number.
    EXPECT_EQ(r.left(16), "0003000007000045");
    EXPECT_EQ(r.mid(16, 32), QByteArray("APPLES").leftJustified(32, ' '));
    // Reads as mode 02, flag 01, price 001234 in cents, tare 000250 in thousandths, shelf 0012,
    // pieces 04 and relish 0009.
    EXPECT_EQ(r.mid(144, 26), "02010012340002500012040009");
    if (rom.recSize > 170) {
      // The ROM 1.0 record has no bold flags: they stay on the PC.
      EXPECT_EQ(r.mid(170, 3), "125");
      // These two bytes are raw bits, not digits. Between them they carry Bold2 and Safe_Handling,
      // one bit apiece.
      EXPECT_EQ(r.at(173), '\x02');
      EXPECT_EQ(r.at(174), '\x08');
    }
    // One digit of discount type, five of discount and two of logo: 1, 00125 (12.5 in tenths) and
    // 07.
    if (rom.recSize > 175) EXPECT_EQ(r.mid(175, 8), "10012507");

    // Received back: the same values, stamped now (the 1.0 record has no
    // bold flags to give).
    SetRows(plu, {});
    TWorkFile work;
    WriteWorkBlocks(work.File(), {TSL9000Sim::ReplyFrame(0, '3', "880", r, true)});
    plu.SetIntOpt(0, 0);
    plu.ReadRcvdFile(work.File());
    QStringList columns = {"PLU_Number", "Dept_Number", "UPC_Number", "Unit_Price", "Tare_Weight", "Bold2", "DtModified"};
    // Bold2 reads back as an empty value on the 170-byte ROM, as nothing in its record sets it.
    QString expected = QStringLiteral("7|3|45|12.34|0.25|%1|%2").arg(rom.recSize > 170 ? "True" : "", "2026-03-07 14:05:09");
    if (rom.recSize > 170) {
      columns << "Percent_Tare" << "Safe_Handling";
      expected += QStringLiteral("|12.5|True");
    }
    if (rom.recSize > 175) {
      columns << "Discount_Type" << "Discount" << "Logo";
      expected += QStringLiteral("|1|12.5|7");
    }
    EXPECT_EQ(Rows(plu, columns), QStringList{expected});
    // Sending the received row again must give the same bytes, so no field in the record loses
    // anything on the way through the table.
    EXPECT_EQ(Sent(plu), blocks);
  }
}

TEST_F(SL9000PluTest, TheDiscountIsScaledByItsType) {
  struct TDiscountCase {
    int type;
    double discount;
    QByteArray field;
  };
  // Type 0 sends hundredths, so 12.5 becomes 01250. Types 1 and 2 send tenths, so 12.5 becomes
  // 00125 and 0.5 becomes 00005. The first digit is the type itself.
  const TDiscountCase kCases[] = {{1, 12.5, "100125"}, {0, 12.5, "001250"}, {2, 0.5, "200005"}};
  tEcrPrg& plu = Plu(kPluRoms[2]);
  for (const TDiscountCase& c : kCases) {
    SetRows(plu, {{{"PLU_Number", 7}, {"Discount_Type", c.type}, {"Discount", c.discount}}});
    const std::vector<QByteArray> blocks = Sent(plu);
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0].mid(175, 6), c.field) << c.type;
  }
}

TEST_F(SL9000PluTest, AnActiveSaleListSendsItsPriceCutAndDatesThePluPastTheSend) {
  tEcrTecSL9000& model = static_cast<tEcrTecSL9000&>(machines.Model("tEcrTecSL9000V23"));
  tEcrPrg& plu = Plu(kPluRoms[1]);
  tEcrPrg* sale = model.FindPrgByClass(QStringLiteral("tEcrPrgTecSL9000PLUSale"));
  ASSERT_TRUE(sale);
  const QDateTime before = kPluNow.addSecs(-1);
  struct TSaleCase {
    const char* what;
    QDateTime begin, end;
    QByteArray items;
    QByteArray price;  // sent for PLU 7
  };
  // The items text is a count line followed by four lines per item: PLU number, name, regular
  // price and sale price. Digits past the cent are dropped, so $9.999 sends 999 and not 1000.
  // $0.29 must send 29, though 0.29 times 100 falls just below 29 in binary floating point. Both
  // ends of the period count as active. Where no sale price is found, the PLU's own 12.34 goes out
  // as 001234.
  const TSaleCase kCases[] = {
      {"cut, not rounded", kPluNow.addDays(-1), kPluNow.addDays(1), "2\n45\nPEARS\n$1.00\n$0.50\n7\nAPPLES\n$12.34\n$9.999",
       "000999"},
      {"exact decimals", kPluNow.addDays(-1), kPluNow.addDays(1), "1\n7\nAPPLES\n$12.34\n$0.29", "000029"},
      {"the sign after the amount", kPluNow.addDays(-1), kPluNow.addDays(1), "1\n7\nAPPLES\n12.34 $\n2.50 $", "000250"},
      {"a list that begins and ends now", kPluNow, kPluNow, "1\n7\nAPPLES\n$12.34\n$5", "000500"},
      {"a list that ended a second ago", kPluNow.addDays(-1), before, "1\n7\nAPPLES\n$12.34\n$9.99", "001234"},
      {"an item without its sale price", kPluNow.addDays(-1), kPluNow.addDays(1), "1\n7\nAPPLES\n$12.34", "001234"},
      {"no items", kPluNow.addDays(-1), kPluNow.addDays(1), "", "001234"},
  };
  // Well before the sale periods and the send, so a changed DtModified stands out.
  const QDateTime added(QDate(2026, 1, 1), QTime(8, 0));
  for (const TSaleCase& c : kCases) {
    SCOPED_TRACE(c.what);
    SetRows(*sale, {{{"List Num", 1}, {"List Begin Date", c.begin}, {"List End Date", c.end}, {"List Items", c.items}}});
    SetRows(plu, {{{"PLU_Number", 7}, {"Unit_Price", 12.34}, {"DtModified", added}}});
    const std::vector<QByteArray> blocks = Sent(plu);
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0].mid(148, 6), c.price);
    // No sale price in the cases equals 12.34, so any other price in the block means that the sale
    // took effect.
    const bool onSale = c.price != "001234";
    // A PLU sent at its sale price is dated five minutes ahead, 14:10:09 for a send at 14:05:09;
    // otherwise its old date stays.
    EXPECT_EQ(Rows(plu, {"DtModified"}),
              QStringList{(onSale ? kPluNow.addSecs(300) : added).toString(kStampFormat)});
  }
}

TEST_F(SL9000PluTest, AValueThatCannotBePackedFailsTheSendNamingItsTableKeyAndField) {
  tEcrPrg& plu = Plu(kPluRoms[0]);
  tEcrPrg* sale = machines.Model(kPluRoms[0].model).FindPrgByClass(QStringLiteral("tEcrPrgTecSL9000PLUSale"));
  ASSERT_TRUE(sale);
  struct TPackCase {
    TPluValues row;
    QByteArray items;
    QString message;
  };
  // One case per way to fail: a five-digit department in a field of four, a price of 10000.00 that
  // makes 1000000 cents in a field of six, and a sale price with a comma. The last is reported
  // under Unit_Price, the field it would have filled, and without its currency sign.
  const TPackCase kCases[] = {
      {{{"PLU_Number", 7}, {"Dept_Number", 12345}}, "",
       "Table \"PLU\", PLU_Number 7, field \"Dept_Number\": The value 12345 does not fit a field of 4 digits."},
      {{{"PLU_Number", 8}, {"Unit_Price", 10000.0}}, "",
       "Table \"PLU\", PLU_Number 8, field \"Unit_Price\": The value 1000000 does not fit a field of 6 digits."},
      {{{"PLU_Number", 9}}, "1\n9\nPLUMS\n$1.00\n$1,50",
       "Table \"PLU\", PLU_Number 9, field \"Unit_Price\": \"1,50\" is not a valid currency value."},
  };
  for (const TPackCase& c : kCases) {
    SCOPED_TRACE(c.message.toStdString());
    // The period is the single instant kPluNow, which still counts as active. With empty items the
    // list holds no PLU, so the first two cases fail on the row's own value.
    SetRows(*sale, {{{"List Num", 1}, {"List Begin Date", kPluNow}, {"List End Date", kPluNow}, {"List Items", c.items}}});
    // The first PLU packs; the bad one after it fails the whole send.
    SetRows(plu, {{{"PLU_Number", 1}}, c.row});
    // Starts from a known value, so that the check after the failure shows whether the aborted
    // send stamped the table.
    plu.SetLastSnt(0);
    TWorkFile work;
    plu.SetIntOpt(0, 1);
    // Caught by hand, as the test compares the whole message and not just the exception type.
    try {
      plu.WriteSendFile(work.File(), true);
      ADD_FAILURE() << "the send was written";
    } catch (const EEcrPrgPackError& e) {
      EXPECT_EQ(e.Message(), "Got Exception Converting Data, Aborting\n" + c.message);
    }
    EXPECT_EQ(plu.LastSnt(), 0);
    // The failed send may leave the table open, and the next case refills it.
    if (plu.Table()) plu.Table()->Close();
  }
}

TEST_F(SL9000PluTest, AReceiveThatFailsHalfWayKeepsTheOldTable) {
  tEcrPrg& plu = Plu(kPluRoms[0]);
  SetRows(plu, {{{"PLU_Number", 5}, {"Name1", "OLD"}}});
  // 16 key digits and 154 zeros make a whole 170-byte record, so the first frame is good.
  const QByteArray record = QByteArray("0003000007000045") + QByteArray(154, '0');
  TWorkFile work;
  // The second frame holds only 100 of the 170 bytes. The good record before it must not reach the
  // table either.
  WriteWorkBlocks(work.File(), {TSL9000Sim::ReplyFrame(0, '3', "880", record, false),
                                TSL9000Sim::ReplyFrame(1, '3', "880", record.left(100), true)});
  plu.SetIntOpt(0, 0);
  EXPECT_THROW(plu.ReadRcvdFile(work.File()), ERecMismatch);
  EXPECT_EQ(Rows(plu, {"PLU_Number", "Name1"}), QStringList{"5|OLD"});
}

TEST_F(SL9000PluTest, TheChangeListSendsThePlusEditedSinceBothSendsOrOnSale) {
  const char* kChangeClasses[] = {"tEcrPrgTecSL9000PLUChange", "tEcrPrgTecSL9000PLUV23Change",
                                  "tEcrPrgTecSL9000PLUV28Change"};
  // The change list was sent an hour after the PLU table, so the later of the two times is the one
  // that decides.
  const QDateTime pluSent = kPluNow.addSecs(-7200);
  const QDateTime changeSent = kPluNow.addSecs(-3600);
  for (int i = 0; i < 3; ++i) {
    const TPluRom& rom = kPluRoms[i];
    SCOPED_TRACE(rom.model);
    tEcr& model = machines.Model(rom.model);
    tEcrPrg& plu = Plu(rom);
    tEcrPrg* changes = model.FindPrgByClass(QLatin1StringView(kChangeClasses[i]));
    tEcrPrg* sale = model.FindPrgByClass(QStringLiteral("tEcrPrgTecSL9000PLUSale"));
    ASSERT_TRUE(changes && sale);
    // PLU 4 is on sale at 0.75. Its own date lies before both sends, so the sale alone puts it on
    // the list.
    SetRows(*sale, {{{"List Num", 1}, {"List Begin Date", kPluNow}, {"List End Date", kPluNow},
                     {"List Items", QByteArray("1\n4\nPEARS\n$1.00\n$0.75")}}});
    // PLU 1 was edited after the PLU send but a minute before the change send, so it is left out.
    // PLU 2, edited at the very second of the change send, still goes. PLU 3 has no edit date and
    // stays out, and PLU 5 was edited ten minutes after the change send.
    SetRows(plu, {{{"PLU_Number", 1}, {"Unit_Price", 1.0}, {"DtModified", changeSent.addSecs(-60)}},
                  {{"PLU_Number", 2}, {"Unit_Price", 2.0}, {"DtModified", changeSent}},
                  {{"PLU_Number", 3}, {"Unit_Price", 3.0}},
                  {{"PLU_Number", 4}, {"Unit_Price", 4.0}, {"DtModified", pluSent.addSecs(-60)}},
                  {{"PLU_Number", 5}, {"Unit_Price", 5.0}, {"DtModified", changeSent.addSecs(600)}}});
    plu.SetLastSnt(EcrClock::FromQt(pluSent));
    changes->SetLastSnt(EcrClock::FromQt(changeSent));
    std::vector<QByteArray> prices;
    for (const QByteArray& block : Sent(*changes)) {
      ASSERT_EQ(block.size(), rom.recSize);
      // Bytes 4 to 9 hold the PLU number and bytes 148 to 153 the price in cents.
      prices.push_back(block.mid(4, 6) + "/" + block.mid(148, 6));
    }
    EXPECT_EQ(prices, (std::vector<QByteArray>{"000002/000200", "000004/000075", "000005/000500"}));
    // The change table keeps the regular price of 4 for PLU 4; the 0.75 appears only in the block
    // sent.
    EXPECT_EQ(Rows(*changes, {"PLU_Number", "Unit_Price"}), (QStringList{"2|2", "4|4", "5|5"}));
    // Nothing edited since and no list on: the send holds no block.
    SetRows(*sale, {});
    // The latest edit set above is 50 minutes before kPluNow, so with both sends moved to kPluNow
    // no row counts as edited since.
    plu.SetLastSnt(EcrClock::FromQt(kPluNow));
    changes->SetLastSnt(EcrClock::FromQt(kPluNow));
    EXPECT_TRUE(Sent(*changes).empty());
  }
}

TEST_F(SL9000PluTest, ANewTableHoldsTheFirstPluDatedByItsRom) {
  const QString now = kPluNow.toString(kStampFormat);
  // The zero point of the table's date-time count, which is what a date of 0 shows as.
  const QString dayZero = QStringLiteral("1899-12-30 00:00:00");
  // In the order of kPluRoms: the first two ROMs date the default PLU with the current time, the
  // third with the zero date.
  const QString stamps[] = {now, now, dayZero};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(kPluRoms[i].model);
    EXPECT_EQ(Rows(Plu(kPluRoms[i]), {"PLU_Number", "UPC_Number", "Dept_Number", "Name4", "DtAdded", "DtModified"}),
              QStringList{"1|1|1|PLU NO. 000001__________COMM. 04|" + stamps[i] + "|" + stamps[i]});
  }
}

}  // namespace
