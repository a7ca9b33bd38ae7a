// The Fs2600 clock, credit, customer and day-part readers, and the model's
// time-keeping answer over the daily clock table.

#include "Fs2600ReportTest.h"

namespace {

class EcrRptTecFs2600ClkTest : public Fs2600ReportTest {};

// An employee heading (details follow when Details) or a job line (the
// employee's last when Last): the code or job, the hours and the overtime.
QByteArray Heading(const char* code, const char* hours, const char* minutes, const char* otHours,
                   const char* otMinutes, bool details = true) {
  // Byte 1 is fe when detail records follow and 00 when the next record of kind 3 is another
  // heading. The code takes two bytes from byte 3; worked hours and overtime start at bytes 8 and
  // 13.
  return Rec('3', {{1, details ? "fe" : "00"}, {3, code}, {8, hours}, {10, minutes}, {13, otHours}, {15, otMinutes}});
}
// A job line shares kind 3 and the hour fields with a heading, so a reader can tell them apart
// only by what came before. The job is one byte at 4, and byte 1 stays 01 until the employee's
// last line clears it.
QByteArray JobLine(const char* job, const char* hours, const char* minutes, const char* otHours,
                   const char* otMinutes, bool last = true) {
  return Rec('3', {{1, last ? "00" : "01"}, {4, job}, {8, hours}, {10, minutes}, {13, otHours}, {15, otMinutes}});
}
// Byte 3 marks an edited punch, which the daily table shows as Status Yes. The date takes four
// bytes from byte 7 and the time two from byte 14.
QByteArray Punch(const char* job, const char* date, const char* time, bool edited = false) {
  return Rec('4', {{3, edited ? "01" : "00"}, {4, job}, {7, date}, {14, time}});
}

// Minutes are padded to two digits but not carried into the hours, so 1 and 75 give 1:75 hrs.
// Hours are neither padded nor cut, as 0 and 100 show.
TEST_F(EcrRptTecFs2600ClkTest, HoursAreKeptAsTexts) {
  struct TCase {
    int64_t hours, minutes;
    const char* text;
  } const cases[] = {{0, 0, "0:00 hrs"}, {100, 7, "100:07 hrs"}, {1, 75, "1:75 hrs"}, {8, 5, "8:05 hrs"},
                     {12, 30, "12:30 hrs"}};
  for (const TCase& c : cases)
    EXPECT_EQ(tEcrRptTecFs2600ClkDaily::HoursText(c.hours, c.minutes), QLatin1StringView(c.text)) << c.text;
}

TEST_F(EcrRptTecFs2600ClkTest, ADailyReportKeepsEachRecordWithItsKindAndTimeSlot) {
  // One employee in full: a heading, four punches with a job, one without job or date, the totals
  // record, then two job lines. The totals and job lines are of kind 3 like the heading, so their
  // order is what gives them their meaning.
  const QByteArray block2 = Heading("1234", "0008", "05", "0000", "30") + Punch("03", "20261217", "0800") +
                            Punch("03", "20261217", "1200", true) + Punch("04", "20261217", "1300") +
                            Punch("04", "20261217", "1400") + Punch("00", "00000000", "1700") +
                            Rec('3', {{3, "01"}, {9, "00"}, {10, "45"}, {14, "08"}, {15, "05"}}) +
                            JobLine("03", "0004", "00", "0000", "00", false) + JobLine("04", "0004", "05", "0000", "30");
  // Neither heading announces details, so the second record of kind 3 is read as employee 78 and
  // not as a totals record or job line.
  const QByteArray block3 = Heading("0077", "0000", "00", "0000", "00", false) + Rec('3', {{3, "0078"}}) + Rec('9');
  Read("tEcrRptTecFs2600ClkDaily", {Head(), Blk("    M", block2), Blk("    E", block3)});
  // Joins the expected cells the way Rows prints a row, with an empty text for a column that was
  // not set.
  const auto row = [](std::initializer_list<const char*> values) {
    QStringList v;
    for (const char* value : values) v << QLatin1StringView(value);
    return v.join(u'|');
  };
  // Numbers run on within a block and start fourteen higher in the next: 13 for block 2, 27 for
  // block 3. Data Type tells the rows apart: 0 a heading with details, 10 one without, 1 to 3 and
  // 104 the punches with a job, 4 the one without, 5 totals, 6 job lines, 7 the closing record.
  EXPECT_EQ(Rows("tEcrRptTecFs2600ClkDay", {"Number", "Code", "WrkHrs", "Overwrk", "Status", "JobCode", "Date", "Time",
                                            "BrkTimeTl", "WrkTl", "Data Type"}),
            (QStringList{row({"13", "1234", "8:05 hrs", "0:30 hrs", "", "", "", "", "", "", "0"}),
                         row({"14", "", "", "", "No", "3", "2026-12-17", "08:00:00", "", "", "1"}),
                         row({"15", "", "", "", "Yes", "3", "2026-12-17", "12:00:00", "", "", "2"}),
                         row({"16", "", "", "", "No", "4", "2026-12-17", "13:00:00", "", "", "3"}),
                         row({"17", "", "", "", "No", "4", "2026-12-17", "14:00:00", "", "", "104"}),
                         row({"18", "", "", "", "No", "", "", "17:00:00", "", "", "4"}),
                         row({"19", "", "", "", "Yes", "", "", "", "0:45 hrs", "8:05 hrs", "5"}),
                         row({"20", "", "4:00 hrs", "0:00 hrs", "", "3", "", "", "", "", "6"}),
                         row({"21", "", "4:05 hrs", "0:30 hrs", "", "4", "", "", "", "", "6"}),
                         row({"27", "77", "0:00 hrs", "0:00 hrs", "", "", "", "", "", "", "10"}),
                         row({"28", "78", "0:00 hrs", "0:00 hrs", "", "", "", "", "", "", "10"}),
                         row({"29", "", "", "", "", "", "", "", "", "", "7"})}));
}

// A fourth clock-in and on keep kinds of their own, so that none is taken
// for a clock-out, a totals row or a job row: the time-keeping lines of the
// poll are those of its job rows however many punches came before.
TEST_F(EcrRptTecFs2600ClkTest, ClockInsPastTheThirdSlotTakeKindsOfTheirOwn) {
  QByteArray records = Heading("1234", "0010", "00", "0000", "00");
  // Odd slots get 0800 and even ones 1921. No punch without a job follows, so the totals record
  // comes straight after the sixth clock-in and must still be read as totals.
  for (int slot = 1; slot <= 6; ++slot) records += Punch("03", "20261217", slot % 2 ? "0800" : "1921");
  records += Rec('3', {{9, "00"}, {10, "30"}, {14, "10"}, {15, "00"}}) + JobLine("03", "0010", "00", "0000", "00");
  Read("tEcrRptTecFs2600ClkDaily", {Head(), Blk("    E", records)});
  EXPECT_EQ(Rows("tEcrRptTecFs2600ClkDay", {"Data Type"}),
            (QStringList{"0", "1", "2", "3", "104", "105", "106", "5", "6"}));
  // ClockInSlot turns a kind back into its slot: 1 to 3 stand for themselves, and from the fourth
  // on the kind is 100 plus the slot, so 104 gives 4. Kinds that are no clock-in give 0, among
  // them 4, 5 and 6, which a plain count would have run into.
  for (const auto& [dataType, slot] : std::vector<std::pair<int, int>>{
           {1, 1}, {3, 3}, {104, 4}, {106, 6}, {0, 0}, {4, 0}, {5, 0}, {6, 0}, {7, 0}, {10, 0}})
    EXPECT_EQ(tEcrRptTecFs2600ClkDaily::ClockInSlot(dataType), slot) << dataType;
  QStringList lines;
  machine->GetEcr()->GetTKPoll(lines, 1);
  // The first text counts the pairs that follow, here 2, not the texts. A pair is a label of
  // employee and job and then the time.
  EXPECT_EQ(lines, (QStringList{"2", "1234, Job 3", "10:00", "1234, Job 3, OT", "00:00"}));
}

// The option turns from 0 to 2 on the flag N. A value of 1 set beforehand is kept, and the flag Y
// leaves 0 alone.
TEST_F(EcrRptTecFs2600ClkTest, ARefusalBecauseEmployeesAreStillInMarksTheOptionOnceAndStoresNothing) {
  struct TCase {
    int before;
    char flag;
    int after;
  } const cases[] = {{0, 'N', 2}, {1, 'N', 1}, {0, 'Y', 0}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.before);
    tEcrRpt& rpt = Report(QStringLiteral("tEcrRptTecFs2600ClkDaily"));
    // Set anew for each case, since the option stays on the report object between reads.
    rpt.SetIntOpt(RptOptNotCheckedOut, c.before);
    // The refusal is the whole answer, with no head block before it. Byte 15 lies in the block's
    // own header and carries the flag.
    QByteArray refusal = Blk("    E", {}, '0');
    refusal[15] = c.flag;
    Read("tEcrRptTecFs2600ClkDaily", {refusal});
    EXPECT_EQ(rpt.GetIntOpt(RptOptNotCheckedOut), c.after);
    EXPECT_EQ(Rows("tEcrRptTecFs2600ClkDay", {"Poll Id"}), QStringList{});
  }
}

TEST_F(EcrRptTecFs2600ClkTest, APeriodicReportIsHeadingsAndJobLines) {
  // The job line marked as not the last keeps the reader on job lines for the second one. After
  // that last line the record of kind 7 and the next heading are taken as such.
  const QByteArray block = Heading("0012", "0040", "00", "0002", "00") + JobLine("01", "0030", "00", "0000", "00", false) +
                           JobLine("02", "0010", "00", "0002", "00") + Rec('7') + Heading("0013", "0001", "00", "0000", "00");
  for (const char* cls : {"tEcrRptTecFs2600ClkPrdc", "tEcrRptTecFs2600ClkWkly"}) {
    SCOPED_TRACE(cls);
    Read(QLatin1StringView(cls), {Head(), Blk("    E", block)});
    // The kinds here are not those of the daily table: 0 is a heading, 1 a job line and 2 the row
    // of the kind 7 record, which has nothing but its number and kind.
    EXPECT_EQ(Rows(QLatin1StringView(cls), {"Number", "Code", "WrkHrs", "Overwrk", "JobCode", "Data Type"}),
              (QStringList{"13|12|40:00 hrs|2:00 hrs||0", "14||30:00 hrs|0:00 hrs|1|1", "15||10:00 hrs|2:00 hrs|2|1",
                           "16|||||2", "17|13|1:00 hrs|0:00 hrs||0"}));
  }
}

// --- time keeping ---

TEST_F(EcrRptTecFs2600ClkTest, TheTimeKeepingLinesSplitTheHoursIntoChunksOfTwentyThree) {
  // The first chunk takes the minutes, so 30:15 becomes 23:15 and 07:00. An exact multiple of 23
  // still ends with a chunk of 00:00, as 23:10 and 46:00 show. Overtime follows as one line of its
  // own, even when it is zero.
  struct TCase {
    const char* hours;
    const char* minutes;
    const char* otHours;
    const char* otMinutes;
    QStringList lines;
  } const cases[] = {
      {"0030", "15", "0002", "05", {"3", "1234, Job 3", "23:15", "1234, Job 3", "07:00", "1234, Job 3, OT", "02:05"}},
      {"0023", "10", "0000", "00", {"3", "1234, Job 3", "23:10", "1234, Job 3", "00:00", "1234, Job 3, OT", "00:00"}},
      {"0046", "00", "0000", "00",
       {"4", "1234, Job 3", "23:00", "1234, Job 3", "23:00", "1234, Job 3", "00:00", "1234, Job 3, OT", "00:00"}},
      {"0000", "45", "0000", "00", {"2", "1234, Job 3", "00:45", "1234, Job 3, OT", "00:00"}},
  };
  int32_t poll = 0;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.hours);
    // The heading says one hour while the job line differs from case to case, which proves that
    // the lines come from the job rows.
    const QByteArray records = Heading("1234", "0001", "00", "0000", "00") + Punch("03", "20261217", "0800") +
                               JobLine("03", c.hours, c.minutes, c.otHours, c.otMinutes);
    Read("tEcrRptTecFs2600ClkDaily", {Head(), Blk("    E", records)});
    // Each read stores a new poll, numbered from 1, and the lines asked for are those of that poll
    // alone.
    ++poll;
    QStringList lines;
    machine->GetEcr()->GetTKPoll(lines, poll);
    EXPECT_EQ(lines, c.lines);
  }
  // A poll that was never stored gives a count of zero and no pairs.
  QStringList none;
  machine->GetEcr()->GetTKPoll(none, 99);
  EXPECT_EQ(none, QStringList{"0"});
}

TEST_F(EcrRptTecFs2600ClkTest, JobHoursFollowTheLastHeadingThatAnnouncedDetails) {
  Read("tEcrRptTecFs2600ClkDaily", {Head(), Blk("    E", Heading("0005", "0001", "00", "0000", "00", false) +
                                                              Rec('3', {{1, "fe"}, {3, "0006"}}) +
                                                              JobLine("02", "0001", "30", "0000", "00"))});
  // The first heading announces nothing, so the next "3" is a heading too, of employee 6.
  QStringList lines;
  // The hours belong to employee 6. Taking the first heading as the owner would have put them
  // under employee 5.
  machine->GetEcr()->GetTKPoll(lines, 1);
  EXPECT_EQ(lines, (QStringList{"2", "6, Job 2", "01:30", "6, Job 2, OT", "00:00"}));
}

TEST_F(EcrRptTecFs2600ClkTest, TheEmployeeFieldMapsNameTheDailyClockTable) {
  TEcrEmplRptFields rpt;
  machine->GetEcr()->GetEmplRptFields(rpt);
  EXPECT_EQ(rpt.rptClass, QStringLiteral("tEcrRptTecFs2600ClkDaily"));
  EXPECT_TRUE(rpt.perJob);
  EXPECT_EQ(rpt.jobFields, QStringList{"JobCode"});
  EXPECT_EQ(rpt.workedHoursField, QStringLiteral("WrkHrs"));
  EXPECT_EQ(rpt.overtimeHoursField, QStringLiteral("Overwrk"));
  // WrkHrs and Overwrk hold hours and minutes, such as 8:05 hrs, not hundredths of an hour.
  EXPECT_FALSE(rpt.hundredths);
  TEcrEmplPrgFields prg;
  machine->GetEcr()->GetEmplPrgFields(prg);
  EXPECT_EQ(prg.prgClass, QStringLiteral("tEcrPrgTecFs2600Emply"));
  // The size is asserted first because back() on an empty list is undefined.
  ASSERT_EQ(prg.jobFields.size(), 10);
  EXPECT_EQ(prg.jobFields.back(), QStringLiteral("Job Code10"));
  TEcrPLUPrgFields plu;
  machine->GetEcr()->GetPLUPrgFields(plu);
  EXPECT_EQ(plu.prgClass, QStringLiteral("tEcrPrgTecFs2600PLU"));
  EXPECT_EQ(plu.priceFields.size(), 5);
  EXPECT_EQ(plu.codeSize, 6);
  EXPECT_EQ(plu.scaleFlagType, QStringLiteral("Boolean"));
  TEcrPLUPrgFields upc;
  // The UPC map leaves its class empty but still gives a code size and a scale type, so those two
  // values do not show that a table exists.
  machine->GetEcr()->GetUPCPrgFields(upc);
  EXPECT_TRUE(upc.prgClass.isEmpty());
  EXPECT_EQ(upc.codeSize, 13);
  EXPECT_EQ(upc.scaleFlagType, QStringLiteral("Integer"));
  TEcrPLURptFields pluRpt;
  machine->GetEcr()->GetPLURptFields(pluRpt);
  // The PLU report has an amount and an item column per level; the map names those of the first
  // level.
  EXPECT_EQ(pluRpt.amountField, QStringLiteral("GS Amt1"));
  EXPECT_EQ(pluRpt.countField, QStringLiteral("GS Item1"));
  TEcrGroupRptFields group;
  machine->GetEcr()->GetGroupRptFields(group);
  EXPECT_EQ(group.rptClass, QStringLiteral("tEcrRptTecFs2600Dept"));
  EXPECT_EQ(group.amountField, QStringLiteral("GS Amount"));
}

// --- credit, customer, day part ---

TEST_F(EcrRptTecFs2600ClkTest, CreditNumbersFollowTheBlocksOwnRecordCount) {
  std::vector<QByteArray> records;
  QByteArray block;
  // Thirteen sales and the reset record make fourteen records of 16 bytes, a full block of 224. In
  // packed fields the last half byte is the sign: 000001250C is +1250 cents, stored as 12.5, and
  // 0000004C is 4.
  for (int i = 0; i < 13; ++i) block += Rec('1', {{4, "02"}, {6, "000001250C"}, {12, "0000004C"}});
  block += Rec('6', {{9, "012C"}, {13, "00003C"}});
  Read("tEcrRptTecFs2600CrdtCard", {Head(), Blk("    E", block)});
  const QStringList rows =
      Rows("tEcrRptTecFs2600Credit", {"Number", "Code", "GS Amt", "GS Ctr", "Reset Cnt", "Reg No", "Data Type"});
  ASSERT_EQ(rows.size(), 14);
  EXPECT_EQ(rows.front(), QStringLiteral("13|2|12.5|4|||1"));
  // The reset record is the fourteenth of its block and so gets 13 + 13 = 26. It fills the reset
  // count and the register number, and leaves code and sales empty.
  EXPECT_EQ(rows.back(), QStringLiteral("26||||12|3|0"));
}

TEST_F(EcrRptTecFs2600ClkTest, ACustomerIsOneRowOfItsCodeAndItsSalesAfterARowOfZeros) {
  const QByteArray code = Rec('4', {{10, "123456789012"}});
  const QByteArray sales = Rec('1', {{5, "00000001250C"}, {11, "000000003C"}});
  // The code and the sales come as two records but are stored in one row, numbered by the place of
  // the code record: 14 and then 16. The row of zeros in front is there although no record stands
  // for it.
  Read("tEcrRptTecFs2600Customer", {Head(), Blk("    E", code + sales + code + sales)});
  EXPECT_EQ(Rows("tEcrRptTecFs2600Cstmr", {"Number", "Code", "GS Amt", "Counter", "Data Type"}),
            (QStringList{"0|0|0|0|0", "14|123456789012|12.5|3|1", "16|123456789012|12.5|3|1"}));
}

TEST_F(EcrRptTecFs2600ClkTest, EveryDayPartOfTheFirstDataBlockAfterTheFirstIsARowOfItsOwn) {
  // A day part is a heading record with its hour and number, then a sales record. The count is in
  // hundredths, so 000000150C is 1.5.
  const auto part = [](const char* hour, const char* number, const char* cents) {
    return Rec('4', {{3, hour}, {15, number}}) + Rec('1', {{5, cents}, {11, "000000150C"}});
  };
  const QByteArray reset = Rec('6', {{5, "00000012350C"}, {11, "000000007C"}});
  Read("tEcrRptTecFs2600DayPart",
       {Head(), Blk("    M", part("1100", "01", "00000001000C") + part("1400", "02", "00000002000C")),
        Blk("    E", part("1700", "03", "00000003000C") + reset)});
  // In the first row the columns that the records do not fill are zero; in the later rows they are
  // empty. The reset amount is kept in whole units, so 123.50 is stored as 124.
  EXPECT_EQ(Rows("tEcrRptTecFs2600DayPart",
                 {"Number", "CodeNumber", "Hour", "Code", "GS Amount", "GS Count", "Reset Count", "Reset Amount"}),
            (QStringList{"14|1|11:00:00|0|10|1.5|0|0", "16|2|14:00:00||20|1.5||", "28|3|17:00:00||30|1.5||",
                         "29||||||7|124"}));
}

TEST_F(EcrRptTecFs2600ClkTest, ADayPartBlockOfKindDsIsOneRecordOfTwentyFiveBytes) {
  // The usual 16-byte record is lengthened by nine zero bytes to the 25 that this kind of block
  // uses.
  const QByteArray record = Rec('4', {{3, "0930"}, {15, "05"}}) + QByteArray(9, '\0');
  Read("tEcrRptTecFs2600DayPart", {Head(), Blk("D   S", record)});
  // The reader takes its record size from the block it has just read, so the sizes are checked
  // after the read and before the next one.
  auto& rpt = static_cast<tEcrRptTecFs2600DayPart&>(Report(QStringLiteral("tEcrRptTecFs2600DayPart")));
  EXPECT_EQ(rpt.GetPrgRecSize(), 25);
  EXPECT_EQ(rpt.GetMaxRecsInBlk(), 1);
  // Fifty bytes would be two records, and a block of this kind may hold one.
  EXPECT_THROW(Read("tEcrRptTecFs2600DayPart", {Head(), Blk("D   S", record + record)}), ERecMismatch);
}

}  // namespace
