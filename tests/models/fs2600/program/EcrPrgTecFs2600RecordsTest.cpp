// The Fs2600 tables' records: what a row sends, byte for byte, and what a
// received record gives back.
#include "Fs2600PrgTest.h"

#include <set>

namespace {

class Fs2600Records : public Fs2600PrgTest {
protected:
  Fs2600Records() {
    MakeModel<tEcrPrgTecFs2600Dept, tEcrPrgTecFs2600Combo, tEcrPrgTecFs2600Menu, tEcrPrgTecFs2600Emply,
              tEcrPrgTecFs2600JobCdWrkTm, tEcrPrgTecFs2600CashierName, tEcrPrgTecFs2600DsplyUpRow,
              tEcrPrgTecFs2600FuncKey, tEcrPrgTecFs2600KeyStatus, tEcrPrgTecFs2600LimitFunc, tEcrPrgTecFs2600Cstmr,
              tEcrPrgTecFs2600CaTaxGrat, tEcrPrgTecFs2600DayPrt, tEcrPrgTecFs2600HrRange, tEcrPrgTecFs2600SystemOpt,
              tEcrPrgTecFs2600RKP, tEcrPrgTecFs2600SetMenu, tEcrPrgTecFs2600DrwrWarng, tEcrPrgTecFs2600MediaWarng,
              tEcrPrgTecFs2600PrtLineItem, tEcrPrgTecFs2600StrComMsg, tEcrPrgTecFs2600CrdtCrdName>();
  }
  // Looks a table up by its class name in the model the fixture holds at the moment. The name must
  // be one the model was made with: the result is dereferenced at once, and the cast is not
  // checked at run time.
  tEcrPrgTec& Table(const char* cls) { return *static_cast<tEcrPrgTec*>(model->FindPrgByClass(cls)); }
};

// One row to send and the stretch of its record to check. The offset lets a case look at a single
// field: a menu's twentieth PLU code starts at 1 + 19 * 3 = 58, after the status byte and nineteen
// codes of three bytes.
struct TSentCase {
  const char* cls;
  TValues values;
  int offset;
  const char* hex;  // the bytes from Offset on
};

// Some cases pin down the fallbacks for texts: an unknown or unset Process Status goes out as 05,
// an empty Unit Time as 04 and an empty job status as 03. Unit Time takes "No correction" in
// either spelling, while the job status "chief clerk" in small letters is not recognised and gives
// 03 as well. A day part that is not enabled sends FF FF whatever its time. Codes such as 12 go
// out as BCD, but Grouping and the function keys are binary bytes: 200 is C8 and 255 is FF.
const TSentCase kSent[] = {
    {"tEcrPrgTecFs2600Dept", {{"RKP 1", true}}, 22, "00 10 00 00 00"},
    {"tEcrPrgTecFs2600Dept", {{"RKP 4", true}}, 23, "80"},
    {"tEcrPrgTecFs2600Dept", {{"EatIn 2", true}, {"TakeOut 4", true}, {"Negative", true}}, 22, "04 00 00 02 08"},
    {"tEcrPrgTecFs2600Dept", {{"HALO", 500.0}, {"LALO", 0.0}}, 27, "45 00 00 00 00 00"},
    {"tEcrPrgTecFs2600Dept",
     {{"Dept Code", 12}, {"Link MGP", 3}, {"Link GP", 45}, {"Name", "MEAT"}},
     0,
     "12 03 45 4D 45 41 54 20 20 20 20 20 20 20 20 20 20 20 20 00 00 00 00"},
    {"tEcrPrgTecFs2600Combo", {{"Saturday", true}, {"Sunday", true}}, 18, "41"},
    {"tEcrPrgTecFs2600Combo", {{"Process Value", 12.5}}, 24, "00 12 50 00 00"},
    {"tEcrPrgTecFs2600Combo", {{"Process Status", "%- Whole Group"}}, 23, "02"},
    {"tEcrPrgTecFs2600Combo", {{"Process Status", "Whole Group Dollar Discount"}}, 23, "03"},
    {"tEcrPrgTecFs2600Combo", {{"Process Status", "Group Item Dollar Discount"}}, 23, "05"},
    {"tEcrPrgTecFs2600Combo", {{"Process Status", "fixed price"}}, 23, "05"},
    {"tEcrPrgTecFs2600Combo", {}, 19, "00 00 00 00 05"},
    {"tEcrPrgTecFs2600Combo",
     {{"Start Time", QTime(11, 30)}, {"End Time", QTime(14, 5)}, {"Grouping", 200}},
     19,
     "11 30 14 05 05 00 00 00 00 00 C8"},
    // Empty grouping codes go out as 0, the first two items as a department and a PLU.
    {"tEcrPrgTecFs2600Combo",
     {{"Classification1", "Dept"}, {"Grouping Code1", 12}, {"Classification2", "PLU"}, {"Grouping Code2", 123456},
      {"Classification3", "None"}},
     30,
     "01 00 00 12 02 12 34 56 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"},
    {"tEcrPrgTecFs2600Menu",
     {{"Status", true}},
     0,
     "02 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
     "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"},
    {"tEcrPrgTecFs2600Menu", {{"PLU Code20", 987654}}, 58, "98 76 54"},
    {"tEcrPrgTecFs2600Emply",
     {{"Employee Code", 1234}, {"Name", "ANNA"}, {"Cashier Code", 5}, {"Job Code1", 1}, {"Job Code2", 2}},
     0,
     "12 34 41 4E 4E 41 20 20 20 20 20 20 20 20 05 01 02 00 00 00 00 00 00 00 00"},
    {"tEcrPrgTecFs2600JobCdWrkTm",
     {{"Name1", "COOK"}, {"Status1", "Server"}, {"Status2", ""}, {"Status3", "chief clerk"}, {"Unit Time", "No correction"}},
     0,
     "43 4F 4F 4B 20 20 20 20 20 20 20 20 02 20 20 20 20 20 20 20 20 20 20 20 20 03 20 20 20 20 20 20 20 20 20 20 20 20 "
     "03"},
    {"tEcrPrgTecFs2600JobCdWrkTm", {{"Daily Time", 8}, {"Weekly", 40}, {"Unit Time", "15 minutes"}}, 130, "08 40 02"},
    {"tEcrPrgTecFs2600JobCdWrkTm", {{"Unit Time", "60 minutes"}}, 132, "04"},
    {"tEcrPrgTecFs2600JobCdWrkTm", {{"Unit Time", "No correction"}}, 132, "00"},
    {"tEcrPrgTecFs2600JobCdWrkTm", {{"Unit Time", "No Correction"}}, 132, "00"},
    {"tEcrPrgTecFs2600JobCdWrkTm", {{"Unit Time", ""}}, 132, "04"},
    {"tEcrPrgTecFs2600CashierName",
     {{"Code", 7}, {"Secret Code", 42}, {"Commission", 12.5}, {"Training", true}, {"Server", true}, {"Name", "BOB"}},
     0,
     "07 42 12 50 11 00 42 4F 42 20 20 20 20 20 20 20 20 20 00 00 00 00"},
    {"tEcrPrgTecFs2600CashierName", {{"All", true}}, 4, "02"},
    {"tEcrPrgTecFs2600DsplyUpRow", {{"Message", "A~B"}}, 0, "41 0E 42 20 20 20 20 20 20 20 20 20 20 20 20 20"},
    {"tEcrPrgTecFs2600FuncKey", {{"Key1", 255}, {"Key10", 7}}, 0, "FF 00 00 00 00 00 00 00 00 07"},
    {"tEcrPrgTecFs2600KeyStatus", {{"Bit1", true}, {"Bit8", true}}, 0, "81"},
    {"tEcrPrgTecFs2600LimitFunc",
     {},
     0,
     "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
     "00 00 00 00 00 00 00 00"},
    {"tEcrPrgTecFs2600LimitFunc", {{"CHK TEND", 1234.56}, {"CustLimit", 99.0}, {"HALO", 500.0}}, 4, "00 12 34 56"},
    {"tEcrPrgTecFs2600LimitFunc", {{"CustLimit", 99.0}, {"HALO", 500.0}, {"LALO", 0.5}}, 40, "00 00 99 00 45 42"},
    {"tEcrPrgTecFs2600Cstmr",
     {{"Code", 4711}, {"Name", "SMITH"}, {"Amount Limit", 1500.0}, {"Price Level", 3}},
     0,
     "00 00 00 00 47 11 53 4D 49 54 48 20 20 20 20 20 20 20 20 20 20 20 00 15 00 00 03 00 00 00 00 00 00 00 00 00 00 00 "
     "00 00 00 00"},
    {"tEcrPrgTecFs2600CaTaxGrat", {{"Canada Tax", 7.5}, {"Gratuity", 12.3456}}, 0, "07 50 12 34 56"},
    {"tEcrPrgTecFs2600DayPrt", {{"Enabled", false}, {"Time", QTime(17, 30)}}, 0, "FF FF"},
    {"tEcrPrgTecFs2600DayPrt", {{"Enabled", true}, {"Time", QTime(17, 30)}}, 0, "17 30"},
    // A range without a time is one the register holds without a time.
    {"tEcrPrgTecFs2600HrRange", {{"SunPrc", 1}, {"SatMenu", 9}}, 0, "FF FF 01 00 00 00 00 00 00 00 00 00 00 00 00 09"},
    {"tEcrPrgTecFs2600HrRange", {{"Time", QTime(8, 15)}, {"MonPrc", 2}, {"SunMenu", 3}}, 0,
     "08 15 00 02 00 00 00 00 00 03 00 00 00 00 00 00"},
    {"tEcrPrgTecFs2600SystemOpt", {{"Bit3", true}, {"Bit8", true}}, 0, "84"},
    {"tEcrPrgTecFs2600RKP", {{"RKP2", true}, {"Print Color", true}}, 40, "02 01"},
    {"tEcrPrgTecFs2600RKP", {{"Message 1", "GRILL"}}, 0, "47 52 49 4C 4C 20"},
    {"tEcrPrgTecFs2600SetMenu", {{"PLU Code3", 1234}}, 9, "00 12 34"},
    {"tEcrPrgTecFs2600SetMenu", {{"Table No", 12}, {"Status", true}, {"Sub PLUs", 7}}, 0, "12 02 07"},
    {"tEcrPrgTecFs2600DrwrWarng", {{"Time", 45}}, 0, "45"},
    {"tEcrPrgTecFs2600MediaWarng", {{"Amount", 250.75}}, 0, "00 02 50 75"},
};

TEST_F(Fs2600Records, ARowGoesOutInItsRegisterRecord) {
  for (const TSentCase& c : kSent) {
    SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.cls).arg(c.hex).toStdString());
    tEcrPrgTec& prg = Table(c.cls);
    // FirstRecord returns hex text with blanks. It is turned back into bytes so that the offset
    // counts bytes and not characters. A record that ends too early gives a shorter stretch and
    // fails the comparison.
    const QByteArray record = QByteArray::fromHex(FirstRecord(prg, c.values).replace(' ', ""));
    const QByteArray want = QByteArray::fromHex(c.hex);
    EXPECT_EQ(Spaced(record.mid(c.offset, want.size())), Spaced(want));
  }
}

// One whole record as the register sends it, and the fields to check in the row it makes. The
// record must have the table's full length; fields that are not listed are not looked at.
struct TReadCase {
  const char* cls;
  QByteArray record;
  TValues values;  // as the row's texts (AsString)
};

TEST_F(Fs2600Records, AReceivedRecordFillsItsRow) {
  const QByteArray spaces16(16, ' ');
  // The fallbacks work on this side too: pricing byte 09 reads as Group Item Dollar Discount, job
  // statuses 03 and 04 both as ECR is unavailable, unit time 07 as 60 minutes. Grouping type 03
  // reads as None, yet its code 1 is kept. In the department, 90 at byte 23 sets RKP 1 (10) and
  // RKP 4 (80). A set menu's Status is on with 02 and off with 01. The display row's literal is
  // split after its 0E because the B would otherwise be read as another hex digit.
  const TReadCase cases[] = {
      {"tEcrPrgTecFs2600Dept",
       QByteArray::fromHex("120345") + QByteArray("MEAT") + QByteArray(12, ' ') +
           QByteArray::fromHex("FFFFFF" "05" "90" "FF" "0A" "04" "45" "00" "FFFFFFFF"),
       {{"Dept Code", "12"}, {"Link GP", "45"}, {"Name", "MEAT            "}, {"Double", "True"}, {"Income", "False"},
        {"Negative", "True"}, {"RKP 1", "True"}, {"RKP 2", "False"}, {"RKP 4", "True"}, {"EatIn 2", "True"},
        {"EatIn 1", "False"}, {"TakeOut 3", "True"}, {"HALO", "500"}, {"LALO", "0"}}},
      {"tEcrPrgTecFs2600Combo",
       QByteArray::fromHex("0102") + spaces16 + QByteArray::fromHex("41" "1130" "2359" "02" "0012500000" "C8") +
           QByteArray::fromHex("01000012" "02123456" "03000001" "00000000" "00000000" "00000000"),
       {{"Code", "1"}, {"Sunday", "True"}, {"Monday", "False"}, {"Saturday", "True"}, {"Start Time", "11:30:00"},
        {"End Time", "23:59:00"}, {"Process Status", "%- Whole Group"}, {"Process Value", "12.5"}, {"Grouping", "200"},
        {"Classification1", "Dept"}, {"Grouping Code1", "12"}, {"Classification2", "PLU"},
        {"Grouping Code2", "123456"}, {"Classification3", "None"}, {"Grouping Code3", "1"}}},
      {"tEcrPrgTecFs2600Combo",
       QByteArray::fromHex("0102") + spaces16 + QByteArray::fromHex("00" "0000" "0000" "09") + QByteArray(30, '\0'),
       {{"Process Status", "Group Item Dollar Discount"}, {"Classification1", "None"}}},
      // The longest name of a pricing method is kept whole.
      {"tEcrPrgTecFs2600Combo",
       QByteArray::fromHex("0102") + spaces16 + QByteArray::fromHex("00" "0000" "0000" "03") + QByteArray(30, '\0'),
       {{"Process Status", "Whole Group Dollar Discount"}}},
      {"tEcrPrgTecFs2600JobCdWrkTm",
       [] {
         QByteArray r;
         // Ten jobs of 13 bytes, 12 of name and one of status, make 130 bytes. The status runs
         // through 0 to 4 twice, so known and unknown values both occur. Daily time, weekly time
         // and unit time complete the 133.
         for (int n = 0; n < 10; ++n) r += QByteArray("JOB ") + char('0' + n) + QByteArray(7, ' ') + char(n % 5);
         return r + QByteArray::fromHex("0840" "07");
       }(),
       {{"Name1", "JOB 0       "}, {"Status1", "Normal"}, {"Status2", "Chief Clerk"}, {"Status3", "Server"},
        {"Status4", "ECR is unavailable"}, {"Status5", "ECR is unavailable"}, {"Daily Time", "8"}, {"Weekly", "40"},
        {"Unit Time", "60 minutes"}}},
      {"tEcrPrgTecFs2600JobCdWrkTm", QByteArray(130, ' ') + QByteArray::fromHex("000000"), {{"Unit Time", "No Correction"}}},
      {"tEcrPrgTecFs2600CashierName",
       QByteArray::fromHex("0742125013FF") + QByteArray("BOB         ") + QByteArray::fromHex("FFFFFFFF"),
       {{"Code", "7"}, {"Secret Code", "42"}, {"Commission", "12.5"}, {"Training", "True"}, {"All", "True"},
        {"Server", "True"}, {"Name", "BOB         "}}},
      {"tEcrPrgTecFs2600DsplyUpRow", QByteArray("A\x0E" "B") + QByteArray(13, ' '), {{"Message", "A~B             "}}},
      {"tEcrPrgTecFs2600FuncKey", QByteArray::fromHex("FF00800102030405060A"),
       {{"Key1", "255"}, {"Key3", "128"}, {"Key10", "10"}}},
      {"tEcrPrgTecFs2600DayPrt", QByteArray::fromHex("FFFF"), {{"Enabled", "False"}, {"Time", "00:00:00"}}},
      {"tEcrPrgTecFs2600DayPrt", QByteArray::fromHex("1730"), {{"Enabled", "True"}, {"Time", "17:30:00"}}},
      // "No time" comes back as no time, so that a send returns it as it came.
      {"tEcrPrgTecFs2600HrRange", QByteArray::fromHex("FFFF" "01000000000000" "00000000000009"),
       {{"Time", ""}, {"SunPrc", "1"}, {"SatMenu", "9"}}},
      {"tEcrPrgTecFs2600HrRange", QByteArray::fromHex("0000" "00000000000000" "00000000000000"), {{"Time", "00:00:00"}}},
      {"tEcrPrgTecFs2600SetMenu", QByteArray::fromHex("120207" "000001" "000002" "000003" "000004" "000005" "000006" "000007"),
       {{"Table No", "12"}, {"Status", "True"}, {"Sub PLUs", "7"}, {"PLU Code1", "1"}, {"PLU Code7", "7"}}},
      {"tEcrPrgTecFs2600SetMenu", QByteArray::fromHex("120107") + QByteArray(21, '\0'), {{"Status", "False"}}},
  };
  for (const TReadCase& c : cases) {
    SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.cls, QString::fromLatin1(c.record.toHex())).toStdString());
    tEcrPrgTec& prg = Table(c.cls);
    // Guards the test's own data: a hex string with a byte too few would otherwise look like a
    // wrong receive.
    ASSERT_EQ(c.record.size(), prg.PrgRecSize());
    Receive(prg, {Received(true, c.record)});
    TTable& table = prg.OpenTable();
    // Several cases share a table, so a single row here also shows that a receive replaces what
    // the case before it left.
    ASSERT_EQ(table.RecordCount(), 1);
    table.First();
    for (const auto& [name, value] : c.values) EXPECT_EQ(table.FieldByName(name).AsString(), value.toString()) << name.toStdString();
  }
}

TEST_F(Fs2600Records, ATimeTheDayDoesNotHaveStopsTheReceive) {
  for (const char* cls : {"tEcrPrgTecFs2600DayPrt", "tEcrPrgTecFs2600HrRange", "tEcrPrgTecFs2600Combo"}) {
    SCOPED_TRACE(cls);
    tEcrPrgTec& prg = Table(cls);
    // A combo's start time follows 2 bytes of code, 16 of name and 1 of weekdays, hence 19. The
    // other two records open with their time.
    const int at = QByteArray(cls).endsWith("Combo") ? 19 : 0;
    // Hour 24 and minute 60 are each one past the last valid value. FF FF is not among them,
    // because day parts and hour ranges take it as no time. The rest of the record stays zero, and
    // 00 00 is a valid midnight.
    for (const char* time : {"2400", "1260"}) {
      QByteArray record(prg.PrgRecSize(), '\0');
      record.replace(at, 2, QByteArray::fromHex(time));
      EXPECT_THROW(Receive(prg, {Received(true, record)}), EConvertError) << time;
    }
  }
}

TEST_F(Fs2600Records, FunctionKeysCarryOneByteAndAKeyAbove255IsRefused) {
  tEcrPrgTec& keys = Table("tEcrPrgTecFs2600FuncKey");
  // Fourteen characters of spaced hex are five bytes, so this covers Key1 to Key5. 256 is the
  // first value that needs a second byte; cut to one byte it would go out as 00, a different key
  // code, so the send has to fail instead.
  EXPECT_EQ(FirstRecord(keys, {{"Key2", 0}, {"Key5", 255}}).left(14), "00 00 00 00 FF");
  EXPECT_THROW(FirstRecord(keys, {{"Key2", 256}}), EEcrPrgPackError);
}

// A department's number counts the register's blocks as they came: a short
// first block or a full one, the numbers run on without a gap.
TEST_F(Fs2600Records, ReceivedDepartmentsAreNumberedOnFromTheFirstBlockWhateverItHeld) {
  tEcrPrgTec& dept = Table("tEcrPrgTecFs2600Dept");
  // Each record is 33 bytes, three of codes and 30 blanks. All are alike, so nothing but the order
  // of arrival can give the rows their numbers.
  auto records = [](int count) {
    QByteArray r;
    for (int i = 0; i < count; ++i) r += QByteArray::fromHex("010203") + QByteArray(30, ' ');
    return r;
  };
  Receive(dept, {Received(true, records(6)), Received(false, records(7)), Received(false, records(2))});
  QStringList numbers;
  for (int n = 1; n <= 15; ++n) numbers << QString::number(n);
  EXPECT_EQ(Rows(dept, {"Number"}), numbers);
  // The first block now holds 7 records where it held 6 before. Had the second block been numbered
  // on from a fixed 6, its record would get 7 a second time instead of 8. The rows numbered 9 to
  // 15 from the first receive must be gone.
  Receive(dept, {Received(true, records(7)), Received(false, records(1))});
  EXPECT_EQ(Rows(dept, {"Number"}), numbers.mid(0, 8));
}

// A byte of flags goes back as the register sent it, whatever it holds: the
// flags a table names, and the bits it names none for (a set menu's 0x03).
TEST_F(Fs2600Records, EveryStatusByteGoesBackAsTheRegisterSentIt) {
  // The fixture's model has no tEcrPrgTecFs2600RptPrtItem and no PLU table, so this test makes a
  // model of its own. The sale table comes with the PLU table but is not walked through below.
  MakeModel<tEcrPrgTecFs2600Dept, tEcrPrgTecFs2600Combo, tEcrPrgTecFs2600Menu, tEcrPrgTecFs2600CashierName,
            tEcrPrgTecFs2600KeyStatus, tEcrPrgTecFs2600SystemOpt, tEcrPrgTecFs2600RKP, tEcrPrgTecFs2600RptPrtItem,
            tEcrPrgTecFs2600SetMenu, tEcrPrgTecFs2600PLU, tEcrPrgTecFs2600PLUSale>();
  for (const char* cls : {"tEcrPrgTecFs2600Dept", "tEcrPrgTecFs2600Combo", "tEcrPrgTecFs2600Menu",
                          "tEcrPrgTecFs2600CashierName", "tEcrPrgTecFs2600KeyStatus", "tEcrPrgTecFs2600SystemOpt",
                          "tEcrPrgTecFs2600RKP", "tEcrPrgTecFs2600RptPrtItem", "tEcrPrgTecFs2600SetMenu",
                          "tEcrPrgTecFs2600PLU"}) {
    SCOPED_TRACE(cls);
    auto& prg = static_cast<tEcrPrgTecTable&>(Table(cls));
    const TTecTableDesc& desc = prg.Desc();
    // A record of zeros, its texts blank and its signed numbers plus, is one every table takes.
    QByteArray base(desc.recSize, '\0');
    // Several flags can share a byte. A set keeps each offset once, so that the byte runs through
    // its 256 values a single time.
    std::set<int> flags;
    for (const TTecRecordField& f : desc.record) {
      if (f.codec == TTecCodec::Bit) flags.insert(f.offset);
      if (f.codec == TTecCodec::Text) base.replace(f.offset, f.width, QByteArray(f.width, ' '));
      // The low half of a signed number's last byte holds the sign, and 0C there makes the number
      // plus zero.
      if (f.codec == TTecCodec::SignedBcd) base[f.offset + f.width - 1] = 0x0C;
    }
    // Without this a table with no flags would pass, as the loop below would have nothing to
    // check.
    ASSERT_FALSE(flags.empty());
    TTable& table = prg.OpenTable();
    for (const int at : flags) {
      int changed = 0;
      for (int value = 0; value <= 0xFF; ++value) {
        QByteArray record = base;
        record[at] = static_cast<char>(value);
        TEcrBlock in{};
        // The record is placed at byte 29 and pos names the same place, so the two must change
        // together. Writing starts at 0, which is why the comparison reads out from its front.
        std::copy(record.begin(), record.end(), in.begin() + 29);
        int pos = 29;
        // The row is filled and written out again while it is still unposted, then cancelled. The
        // 256 rounds for each byte therefore add no rows to the table.
        table.Append();
        prg.ProcessRecord(table, in, pos, 0);
        TEcrBlock out{};
        int to = 0;
        prg.WriteRecord(out, table, to, 0);
        table.Cancel();
        const QByteArray sent(reinterpret_cast<const char*>(out.data()), desc.recSize);
        // Each mismatch is counted but just the first three are printed, so one lost bit does not
        // fill the output with a report for half of all values.
        if (sent != record && ++changed <= 3)
          ADD_FAILURE() << "byte " << at << " as " << value << ": " << Spaced(record).constData() << " goes back as "
                        << Spaced(sent).constData();
      }
      EXPECT_EQ(changed, 0) << "byte " << at;
    }
  }
}

// The blocks are given in records, not bytes, so a case does not depend on its table's record
// size.
struct TBlocksCase {
  const char* cls;
  std::vector<int> records;  // per send block
};

TEST_F(Fs2600Records, ANewTableGoesOutInItsBlocks) {
  // Builds a first block, a run of equal full blocks and a remainder: {6}, 7, 13, {2} gives 6,
  // then thirteen times 7, then 2. An empty tail stands for a table whose last block is full.
  auto repeat = [](std::vector<int> head, int value, int times, std::vector<int> tail) {
    head.insert(head.end(), static_cast<size_t>(times), value);
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
  };
  // The sums are the row counts of new tables: departments 6 + 13 * 7 + 2 = 99, menus 2 + 32 * 3 +
  // 1 = 99, combos 3 + 24 * 4 = 99, hour ranges 13 + 2 * 14 + 7 = 48. In each of the longer sends
  // the first block holds one record less than the full ones.
  const TBlocksCase cases[] = {
      {"tEcrPrgTecFs2600Dept", repeat({6}, 7, 13, {2})},
      {"tEcrPrgTecFs2600Menu", repeat({2}, 3, 32, {1})},
      // Empty grouping codes go out as 0: a new combo table can be sent.
      {"tEcrPrgTecFs2600Combo", repeat({3}, 4, 24, {})},
      {"tEcrPrgTecFs2600DsplyUpRow", repeat({13}, 14, 34, {11})},
      {"tEcrPrgTecFs2600PrtLineItem", repeat({17}, 18, 7, {7})},
      {"tEcrPrgTecFs2600StrComMsg", {5, 4}},
      {"tEcrPrgTecFs2600KeyStatus", {100}},
      {"tEcrPrgTecFs2600CrdtCrdName", {12}},
      {"tEcrPrgTecFs2600LimitFunc", {1}},
      // Ranges without a time go out as such.
      {"tEcrPrgTecFs2600HrRange", repeat({13}, 14, 2, {7})},
  };
  for (const TBlocksCase& c : cases) {
    SCOPED_TRACE(c.cls);
    tEcrPrgTec& prg = Table(c.cls);
    std::vector<int> lengths;
    // Turns records into bytes: a department record has 33, so its blocks are 198, then 231 each,
    // and 66 at the end.
    for (int r : c.records) lengths.push_back(r * prg.PrgRecSize());
    EXPECT_EQ(SendLengths(prg), lengths);
  }
}

}  // namespace
