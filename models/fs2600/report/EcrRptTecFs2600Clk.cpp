/*
 * Turns the blocks of the clock, credit, customer and day-part reports into table rows. Each
 * reader declares its columns in GetTableDef() and decodes one record at a time in
 * ProcessRecord(), where the record's first byte, a digit character, picks the columns to fill.
 * The clock readers walk their blocks with EachRecord(), one row a record; the customer and
 * day-part readers leave the rows to ProcessPairedRecords(), and the credit reader to its base
 * class. The clock readers also remember between records and blocks whether an employee is still
 * open, so records must be decoded in the order they arrive.
 */
#include "models/fs2600/report/EcrRptTecFs2600Clk.h"

#include "framework/EcrUnit.h"
#include "platform/db/Table.h"

TW_DEFINE_CLASS(tEcrRptTecFs2600ClkDaily, tEcrRptTecFs2600)
TW_DEFINE_CLASS(tEcrRptTecFs2600ClkPrdc, tEcrRptTecFs2600)
TW_DEFINE_CLASS(tEcrRptTecFs2600ClkWkly, tEcrRptTecFs2600ClkPrdc)
TW_DEFINE_CLASS(tEcrRptTecFs2600CrdtCard, tEcrRptTecFs2600)
TW_DEFINE_CLASS(tEcrRptTecFs2600Customer, tEcrRptTecFs2600)
TW_DEFINE_CLASS(tEcrRptTecFs2600DayPart, tEcrRptTecFs2600)

namespace {

// Gives a byte as a character for the tests against '3', '4' and the like. Where char is signed,
// 0xFE comes out as -2, so the tests for 0xFE below cast to uint8_t instead.
char Byte(const TEcrBlock& block, int pos) {
  return static_cast<char>(block[static_cast<size_t>(pos)]);
}

TField& Field(TTable& table, const char* name) {
  return table.FieldByName(QLatin1StringView(name));
}

// The hours of a heading or a job line: regular at +8 (hours) and +10
// (minutes), overtime at +13 and +15.
void ReadHours(tEcrRptTec& rpt, TTable& table, const TEcrBlock& block, int pos) {
  // Two BCD bytes of hours hold up to four digits, so a text as long as "9999:59 hrs" has 11
  // characters and fits the 12 of the column.
  Field(table, "WrkHrs")
      .SetAsString(tEcrRptTecFs2600ClkDaily::HoursText(rpt.BcdNumFromBuf(block, pos + 8, 2, false),
                                                       rpt.BcdNumFromBuf(block, pos + 10, 1, false)));
  Field(table, "Overwrk")
      .SetAsString(tEcrRptTecFs2600ClkDaily::HoursText(rpt.BcdNumFromBuf(block, pos + 13, 2, false),
                                                       rpt.BcdNumFromBuf(block, pos + 15, 1, false)));
}

// The block loop of the clock readers: every record a row.
template <class F>
void EachRecord(tEcrRptTecFs2600& rpt, TTable& table, int count, F decode) {
  for (int i = 0; i < count; ++i) {
    // pos is worked out anew for each record, so a decoder that moves it cannot shift the next
    // one; the third record starts 32 bytes after kRecStart.
    int pos = tEcrRptTec::kRecStart + 16 * i;
    table.Append();
    // A failed decode or post must not leave a half-filled row pending, so the row is cancelled
    // before the error goes on to the caller. Rows posted earlier from the same block are not
    // taken back here.
    try {
      decode(pos, i);
      table.Post();
    } catch (...) {
      table.Cancel();
      throw;
    }
  }
}

}  // namespace

// --- daily clock ---

QString tEcrRptTecFs2600ClkDaily::HoursText(int64_t hours, int64_t minutes) {
  // Only the minutes are padded: 8 and 5 give "8:05 hrs", 12 and 30 give "12:30 hrs". Minutes of
  // 60 or more are written as they come and not carried into the hours.
  return QString::number(hours) + (minutes < 10 ? QStringLiteral(":0") : QStringLiteral(":")) +
         QString::number(minutes) + QStringLiteral(" hrs");
}

const TEcrOptionsDialogClass* tEcrRptTecFs2600ClkDaily::GetOptFrmClass() const {
  return TecRptOptionsDialog(QStringLiteral("TfmEcrRptOptTecDailyMaster"));
}

TTableDef tEcrRptTecFs2600ClkDaily::GetTableDef() const {
  TTableDef def;
  def.AddField("Poll Id", TFieldType::Long)
      .AddField("Number", TFieldType::Long)
      .AddField("Code", TFieldType::Long)
      .AddField("WrkHrs", TFieldType::Alpha, 12)
      .AddField("Overwrk", TFieldType::Alpha, 12)
      .AddField("Status", TFieldType::Alpha, 3)
      .AddField("JobCode", TFieldType::Long)
      .AddField("Date", TFieldType::Date)
      .AddField("Time", TFieldType::Time)
      .AddField("BrkTimeTl", TFieldType::Alpha, 12)
      .AddField("WrkTl", TFieldType::Alpha, 12)
      .AddField("Data Type", TFieldType::Number)
      .AddIndex("", {"Poll Id", "Number"});
  return def;
}

void tEcrRptTecFs2600ClkDaily::ProcessBlock(TTable& table, const TEcrBlock& block) {
  // A byte 4 other than '1' means a refusal, which yields no rows. The length is tested before the
  // byte is read; a block of four bytes or fewer goes on to TakeDataBlock().
  if (BlockLen() > 4 && block[4] != '1') {
    // The option is moved to 2 only from 0, so a value it already has is kept.
    if (BlockLen() > 15 && block[15] == 'N' && GetIntOpt(RptOptNotCheckedOut) == 0)
      SetIntOpt(RptOptNotCheckedOut, 2);
    return;
  }
  if (!TakeDataBlock(table, block)) return;
  // An earlier poll may have ended in the middle of an employee. Without this reset the first
  // heading of the new poll would be read as a totals or job row.
  if (BlockNo() == 2) EmplDetail = false;
  const int count = RecordCount(16, GetMaxRecsInBlk());
  EachRecord(*this, table, count, [&](int& pos, int i) { ProcessRecord(table, block, pos, static_cast<int16_t>(i)); });
}

void tEcrRptTecFs2600ClkDaily::ProcessRecord(TTable& table, const TEcrBlock& block, int& pos, int16_t index) {
  Field(table, "Poll Id").SetAsInteger(PollId());
  // Steps of 14 a block keep the numbers rising and distinct, as a block has at most 13 records:
  // block 2 gives 13 to 25 and block 3 starts at 27.
  Field(table, "Number").SetAsInteger((BlockNo() - 1) * 14 + index - 1);
  const char kind = Byte(block, pos);
  const auto status = [&] {
    Field(table, "Status").SetAsString(BcdNumFromBuf(block, pos + 3, 1, false) != 0 ? QStringLiteral("Yes")
                                                                                    : QStringLiteral("No"));
  };
  const auto punch = [&] {
    status();
    // An invalid date leaves its column unset, while the time is written either way.
    const QDate date = DateFromBuf(block, pos + 7, 4, 0);
    if (date.isValid()) Field(table, "Date").SetAsDate(date);
    Field(table, "Time").SetAsTime(TimeFromBuf(block, pos + 14, 2));
  };
  // Kind '3' has three meanings: a heading while no employee is open, and a totals or job line
  // once one is. The open state therefore has to be tested before the byte at +4.
  if (kind == '3' && !EmplDetail) {
    // 0xFE says that detail records follow, so the employee is opened and the slots start again at
    // 1. Any other heading gets type 10 and leaves the state closed, so the next '3' is again a
    // heading.
    if (static_cast<uint8_t>(block[static_cast<size_t>(pos + 1)]) == 0xFE) {
      EmplDetail = true;
      TimeSlotNo = 1;
      Field(table, "Data Type").SetAsInteger(0);
    } else {
      Field(table, "Data Type").SetAsInteger(10);
    }
    Field(table, "Code").SetAsInteger(BcdNumFromBuf(block, pos + 3, 2, false));
    ReadHours(*this, table, block, pos);
  } else if (kind == '4' && Byte(block, pos + 4) == 0) {
    // Without a job code at +4 the punch is a clock-out, which does not move the time slot on.
    punch();
    Field(table, "Data Type").SetAsInteger(4);
  } else if (kind == '4') {
    punch();
    Field(table, "JobCode").SetAsInteger(BcdNumFromBuf(block, pos + 4, 1, false));
    // The slot moves on after use, so an employee's first clock-in is stored as 1 and the fourth
    // as 104.
    Field(table, "Data Type").SetAsInteger(ClockInDataType(TimeSlotNo));
    ++TimeSlotNo;
  } else if (kind != '3') {
    Field(table, "Data Type").SetAsInteger(7);
  } else if (Byte(block, pos + 4) == 0) {
    status();
    // Hours take one byte here, not two as in ReadHours(), so two digits are the limit.
    Field(table, "BrkTimeTl")
        .SetAsString(HoursText(BcdNumFromBuf(block, pos + 9, 1, false), BcdNumFromBuf(block, pos + 10, 1, false)));
    Field(table, "WrkTl")
        .SetAsString(HoursText(BcdNumFromBuf(block, pos + 14, 1, false), BcdNumFromBuf(block, pos + 15, 1, false)));
    Field(table, "Data Type").SetAsInteger(5);
  } else {
    Field(table, "JobCode").SetAsInteger(BcdNumFromBuf(block, pos + 4, 1, false));
    ReadHours(*this, table, block, pos);
    Field(table, "Data Type").SetAsInteger(6);
    // A zero at +1 marks the employee's last line. Were the state left open, the next employee's
    // heading would be taken for a job or totals row, depending on the low byte of its code.
    if (Byte(block, pos + 1) == 0) EmplDetail = false;
  }
}

// --- periodic clock ---

const TEcrOptionsDialogClass* tEcrRptTecFs2600ClkPrdc::GetOptFrmClass() const {
  return TecRptOptionsDialog(QStringLiteral("TfmEcrRptOptTecGTMaster"));
}

TTableDef tEcrRptTecFs2600ClkPrdc::GetTableDef() const {
  TTableDef def;
  def.AddField("Poll Id", TFieldType::Long)
      .AddField("Number", TFieldType::Long)
      .AddField("Code", TFieldType::Long)
      .AddField("WrkHrs", TFieldType::Alpha, 12)
      .AddField("Overwrk", TFieldType::Alpha, 12)
      .AddField("JobCode", TFieldType::Long)
      .AddField("Data Type", TFieldType::Number)
      .AddIndex("", {"Poll Id", "Number"});
  return def;
}

void tEcrRptTecFs2600ClkPrdc::ProcessBlock(TTable& table, const TEcrBlock& block) {
  if (!TakeDataBlock(table, block)) return;
  // Same reason as in the daily reader: an employee left open by an earlier poll would turn the
  // first heading into a job row.
  if (BlockNo() == 2) EmplDetail = false;
  const int count = RecordCount(16, GetMaxRecsInBlk());
  EachRecord(*this, table, count, [&](int& pos, int i) { ProcessRecord(table, block, pos, static_cast<int16_t>(i)); });
}

void tEcrRptTecFs2600ClkPrdc::ProcessRecord(TTable& table, const TEcrBlock& block, int& pos, int16_t index) {
  Field(table, "Poll Id").SetAsInteger(PollId());
  Field(table, "Number").SetAsInteger((BlockNo() - 1) * 14 + index - 1);
  const char kind = Byte(block, pos);
  if (kind == '3' && !EmplDetail) {
    // Both sorts of heading get type 0 here, unlike in the daily reader; 0xFE decides only whether
    // the next '3' is a job line.
    if (static_cast<uint8_t>(block[static_cast<size_t>(pos + 1)]) == 0xFE) EmplDetail = true;
    Field(table, "Code").SetAsInteger(BcdNumFromBuf(block, pos + 3, 2, false));
    ReadHours(*this, table, block, pos);
    Field(table, "Data Type").SetAsInteger(0);
  } else if (kind != '3') {
    // Records of other kinds keep their place in the numbering but none of their contents.
    Field(table, "Data Type").SetAsInteger(2);
  } else {
    Field(table, "JobCode").SetAsInteger(BcdNumFromBuf(block, pos + 4, 1, false));
    ReadHours(*this, table, block, pos);
    Field(table, "Data Type").SetAsInteger(1);
    if (Byte(block, pos + 1) == 0) EmplDetail = false;
  }
}

// --- credit ---

const TEcrOptionsDialogClass* tEcrRptTecFs2600CrdtCard::GetOptFrmClass() const {
  return TecRptOptionsDialog(QStringLiteral("TfmEcrRptOptTec"));
}

void tEcrRptTecFs2600CrdtCard::SetSQLGroupList() {
  // The three lists belong together: each selected column is either grouped here or summed in
  // SetSQLSumFieldsList(), so a new column has to go into the field list and one of the other two.
  tEcrRpt::SetSQLGroupList(QStringList{"Number", "Code", "Data Type"});
}

void tEcrRptTecFs2600CrdtCard::SetSQLFieldsList() {
  tEcrRpt::SetSQLFieldsList(QStringList{"Number", "Code", "GS Amt", "GS Ctr", "Reset Cnt", "Reg No", "Data Type"});
}

void tEcrRptTecFs2600CrdtCard::SetSQLSumFieldsList() {
  tEcrRpt::SetSQLSumFieldsList(QStringList{"GS Amt", "GS Ctr", "Reset Cnt", "Reg No"});
}

TTableDef tEcrRptTecFs2600CrdtCard::GetTableDef() const {
  TTableDef def;
  def.AddField("Poll Id", TFieldType::Long)
      .AddField("Number", TFieldType::Long)
      .AddField("Code", TFieldType::Number)
      .AddField("GS Amt", TFieldType::Money)
      .AddField("GS Ctr", TFieldType::Long)
      .AddField("Reset Cnt", TFieldType::Long)
      .AddField("Reg No", TFieldType::Long)
      .AddField("Data Type", TFieldType::Long)
      .AddIndex("", {"Poll Id", "Number", "Code"});
  return def;
}

void tEcrRptTecFs2600CrdtCard::ProcessRecord(TTable& table, const TEcrBlock& block, int& pos, int16_t index) {
  Field(table, "Poll Id").SetAsInteger(PollId());
  // The step is the block's own capacity, not a fixed 14, so the numbers stay distinct if
  // RecordsOfBlock() gives another size.
  Field(table, "Number").SetAsInteger(GetMaxRecsInBlk() * (BlockNo() - 1) + index - 1);
  if (Byte(block, pos) == '6') {
    Field(table, "Reset Cnt").SetAsInteger(BcdNumFromBuf(block, pos + 9, 2, true));
    Field(table, "Reg No").SetAsInteger(BcdNumFromBuf(block, pos + 13, 3, true));
    Field(table, "Data Type").SetAsInteger(0);
    // Leaving here keeps the reset record's bytes from being read as a card's code and sales;
    // every other kind is decoded as a card line below.
    return;
  }
  Field(table, "Code").SetAsInteger(BcdNumFromBuf(block, pos + 4, 1, false));
  // The amount comes in hundredths: 12345 is stored as 123.45.
  Field(table, "GS Amt").SetAsFloat(static_cast<double>(BcdNumFromBuf(block, pos + 6, 5, true)) / 100);
  Field(table, "GS Ctr").SetAsInteger(BcdNumFromBuf(block, pos + 12, 4, true));
  Field(table, "Data Type").SetAsInteger(1);
}

// --- customer ---

const TEcrOptionsDialogClass* tEcrRptTecFs2600Customer::GetOptFrmClass() const {
  return TecRptOptionsDialog(QStringLiteral("TfmEcrRptOptTecCustomer"));
}

TTableDef tEcrRptTecFs2600Customer::GetTableDef() const {
  TTableDef def;
  def.AddField("Poll Id", TFieldType::Long)
      .AddField("Number", TFieldType::Long)
      .AddField("Code", TFieldType::Number)
      .AddField("GS Amt", TFieldType::Money)
      .AddField("Counter", TFieldType::Number)
      .AddField("Data Type", TFieldType::Number)
      .AddIndex("", {"Poll Id", "Number", "Code"});
  return def;
}

void tEcrRptTecFs2600Customer::ProcessBlock(TTable& table, const TEcrBlock& block) {
  // The pairing decides where a row starts and ends; ProcessRecord() below only fills columns of
  // the current row and neither appends nor posts.
  ProcessPairedRecords(table, block, {"Number", "Code", "GS Amt", "Counter", "Data Type"});
}

void tEcrRptTecFs2600Customer::ProcessRecord(TTable& table, const TEcrBlock& block, int& pos, int16_t index) {
  Field(table, "Poll Id").SetAsInteger(PollId());
  const char kind = Byte(block, pos);
  if (kind == '4') {
    // Both records of a pair write the number and the type, and the later one wins: a pair at
    // index 0 and 1 of block 2 writes 13, then 14, and ends with type 1.
    Field(table, "Number").SetAsInteger(14 * (BlockNo() - 1) + index - 1);
    // Six BCD bytes give up to 12 digits, too many for a 32-bit integer but still exact in a
    // double.
    Field(table, "Code").SetAsFloat(static_cast<double>(BcdNumFromBuf(block, pos + 10, 6, false)));
    Field(table, "Data Type").SetAsInteger(0);
  } else if (kind == '1') {
    Field(table, "Number").SetAsInteger(14 * (BlockNo() - 1) + index - 1);
    Field(table, "GS Amt").SetAsFloat(static_cast<double>(BcdNumFromBuf(block, pos + 5, 6, true)) / 100);
    Field(table, "Counter").SetAsFloat(static_cast<double>(BcdNumFromBuf(block, pos + 11, 5, true)));
    Field(table, "Data Type").SetAsInteger(1);
  }
}

// --- day part ---

int16_t tEcrRptTecFs2600DayPart::GetPrgRecSize() const {
  // Asking for the record size also sets the field lengths that ProcessRecord() passes on, hence
  // the cast in a const method. The size must be asked for before the first record is decoded.
  auto* self = const_cast<tEcrRptTecFs2600DayPart*>(this);
  self->CntLen = 5;
  self->AmtLen = 6;
  return KindIs('D', 'S') ? 25 : 16;
}

int16_t tEcrRptTecFs2600DayPart::GetMaxRecsInBlk() const {
  // Uses the same test as GetPrgRecSize(): the 25-byte record comes one to a block. Change the two
  // together.
  return KindIs('D', 'S') ? 1 : RecordsOfBlock();
}

const TEcrOptionsDialogClass* tEcrRptTecFs2600DayPart::GetOptFrmClass() const {
  return TecRptOptionsDialog(QStringLiteral("TfmEcrRptOptTecDaily"));
}

TTableDef tEcrRptTecFs2600DayPart::GetTableDef() const {
  TTableDef def;
  def.AddField("Poll Id", TFieldType::Long)
      .AddField("Number", TFieldType::Long)
      .AddField("CodeNumber", TFieldType::Long)
      .AddField("Hour", TFieldType::Time)
      .AddField("Code", TFieldType::Long)
      .AddField("GS Amount", TFieldType::Money)
      .AddField("GS Count", TFieldType::Number)
      .AddField("Reset Count", TFieldType::Long)
      .AddField("Reset Amount", TFieldType::Long)
      .AddIndex("", {"Poll Id", "Number", "CodeNumber", "Hour"});
  return def;
}

void tEcrRptTecFs2600DayPart::ProcessBlock(TTable& table, const TEcrBlock& block) {
  // Only the first pair of the first data block goes into the row of zeros;
  // every later pair is a row of its own.
  ProcessPairedRecords(table, block, {"Number", "Hour", "Code", "GS Amount", "GS Count", "Reset Count", "Reset Amount"},
                       "The first row of the day-part poll %1 is missing.");
}

void tEcrRptTecFs2600DayPart::ProcessRecord(TTable& table, const TEcrBlock& block, int& pos, int16_t index) {
  Field(table, "Poll Id").SetAsInteger(PollId());
  const char kind = Byte(block, pos);
  // Leaves before the number is written, so a record of another kind cannot change the place of
  // the row being filled.
  if (kind != '6' && kind != '4' && kind != '1') return;
  Field(table, "Number").SetAsInteger((BlockNo() - 1) * 14 + index - 1);
  // A copy is handed to AmtCntFromBuf(), so the caller's pos stays as it was.
  int at = pos;
  if (kind == '6') {
    AmtCntFromBuf(table, block, at, QStringLiteral("Reset"), 0, CntLen, AmtLen, 1, 100);
  } else if (kind == '4') {
    Field(table, "Hour").SetAsTime(TimeFromBuf(block, pos + 3, 2));
    Field(table, "CodeNumber").SetAsInteger(BcdNumFromBuf(block, pos + 15, 1, false));
  } else {
    AmtCntFromBuf(table, block, at, QStringLiteral("GS"), 0, CntLen, AmtLen, 100, 100);
  }
}
