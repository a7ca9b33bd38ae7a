/*
 * Turns the reply frames of the scale's hourly, PLU, mark-down, re-wrap and vendor reports into
 * table rows. Each report supplies a TDesc with its codes, record size, dialog and printout, a
 * table definition and, unless it inherits one, a ProcessRecord. The shared ProcessBlock works out
 * how many records a frame holds, has ProcessHeader add the poll on block 1, then appends one row
 * per record. Rows are tied to the poll through PollId(), so block 1 has to be processed before
 * the others. RegisterEcrRptTecSL9000 has to run before the reports are streamed or their
 * printouts looked up.
 */
#include "models/sl9000/EcrRptTecSL9000.h"

#include <QDateTime>

#include "framework/EcrUnit.h"
#include "framework/ObjPerst.h"
#include "models/sl9000/EcrRptTecSL9000Qr.h"
#include "models/sl9000/EcrTecSL9000Codec.h"
#include "platform/db/Table.h"

// The second name repeats the C++ base class from the header, so the two have to change together.
TW_DEFINE_CLASS(tEcrRptTecSL9000, tEcrRptTec)
TW_DEFINE_CLASS(tEcrRptTecSL9000Hourly, tEcrRptTecSL9000)
TW_DEFINE_CLASS(tEcrRptTecSL9000PLU, tEcrRptTecSL9000)
TW_DEFINE_CLASS(tEcrRptTecSL9000MkDown, tEcrRptTecSL9000PLU)
TW_DEFINE_CLASS(tEcrRptTecSL9000Rewrap, tEcrRptTecSL9000PLU)
TW_DEFINE_CLASS(tEcrRptTecSL9000Vendor, tEcrRptTecSL9000)

namespace {

constexpr uint8_t kSL9000Em = 0x19;

// The scale's read-and-reset answers.
bool IsResetCode(int64_t code) {
  // These are the resetCode values of the five Desc() tables below, as numbers. A report with a
  // new reset code has to be added here too, or its poll is recorded as a plain read.
  return code == 912 || code == 913 || code == 914 || code == 931 || code == 932;
}

// The row layout shared by the PLU, mark-down and re-wrap reports, which differ only in the type
// of "Package": Number for PLU, Long for the other two. The index includes the department because
// one PLU number can occur in several departments of a poll.
TTableDef SL9000PluTableDef(TFieldType package) {
  TTableDef def;
  def.AddField(QStringLiteral("Poll Id"), TFieldType::Long);
  def.AddField(QStringLiteral("PLU_Number"), TFieldType::Long);
  def.AddField(QStringLiteral("Dept_Number"), TFieldType::Short);
  def.AddField(QStringLiteral("Package"), package);
  def.AddField(QStringLiteral("Weight"), TFieldType::Number);
  def.AddField(QStringLiteral("Amount"), TFieldType::Money);
  def.AddIndex(QStringLiteral(""), {QStringLiteral("Poll Id"), QStringLiteral("PLU_Number"), QStringLiteral("Dept_Number")});
  return def;
}

}  // namespace

const tEcrRptTecSL9000::TDesc& tEcrRptTecSL9000::Desc() const {
  // Zero record size and count: a concrete report has to override Desc(), since block processing
  // takes both figures from it.
  static const TDesc empty{"Undefined", "", "", 0, 0, "TfmEcrRptOptTecSL9000", "TQrEcrRptTecSL9000"};
  return empty;
}

QString tEcrRptTecSL9000::GetTecRptCode() const {
  // Any mode other than 0 asks for the reset code, so a new mode value would clear the scale's
  // figures unless this test changes.
  return QLatin1StringView(GetIntOpt(RptOptMode) == 0 ? Desc().readCode : Desc().resetCode);
}

const TEcrOptionsDialogClass* tEcrRptTecSL9000::GetOptFrmClass() const {
  return TecRptOptionsDialog(QLatin1StringView(Desc().optionsDialog));
}

const TEcrPrintoutClass* tEcrRptTecSL9000::GetQrClass() const {
  return TecRptPrintout(QLatin1StringView(Desc().printout));
}

// ProcessHeader and the ProcessRecord methods read their numbers through this virtual, so one
// override changes the number coding for a whole report.
int64_t tEcrRptTecSL9000::BinNumFromBuf(const TEcrBlock& block, int pos, int width) {
  return SL9000Codec::NumFromBuf(block, pos, width);
}

void tEcrRptTecSL9000::SetPollId(TTable& table) {
  table.FieldByName(QStringLiteral("Poll Id")).SetAsInteger(PollId());
}

void tEcrRptTecSL9000::ProcessBlock(TTable& table, const TEcrBlock& block) {
  // With hourly records of 24 bytes, a full frame of eight is 215 bytes long without EM, giving an
  // area of 215 - 23 = 192. A last frame with three records is 96 bytes long with EM at byte 93,
  // giving 96 - 24 = 72. Leaving out the EM case would make the area one byte too long for whole
  // records.
  const int32_t length = BlockLen();
  const int recSize = GetPrgRecSize();
  const int maxRecs = GetMaxRecsInBlk();
  // Lengths are trusted only as far as the buffer reaches; a block shorter
  // than its frame counts as 9999 bytes of records.
  const int32_t area = length < 23 || length > kEcrBlockSize
                           ? 9999
                           : (block[static_cast<size_t>(length - 3)] == kSL9000Em ? length - 24 : length - 23);
  // The check comes before the poll is added: a damaged first block adds nothing.
  const int count = RecsInThisBlock(area - GetBlkExtraBytes() + kFrameBytes, recSize, maxRecs);
  if (BlockNo() == 1) ProcessHeader(table, block);
  for (int i = 0; i < count; ++i) {
    // The position is computed afresh for each record, so a ProcessRecord that moves pos, which it
    // gets by reference, can't shift the next one. With no record offset, hourly records start at
    // 21, 45, 69 and so on.
    int pos = kRecStart + GetRecOffset() + i * recSize;
    table.Append();
    try {
      ProcessRecord(table, block, pos, static_cast<int16_t>(i));
      table.Post();
    } catch (...) {
      // Drops only the half-filled row. Rows already posted from this block, and the poll added by
      // block 1, are not undone here before the error goes on to the caller.
      table.Cancel();
      throw;
    }
  }
}

void tEcrRptTecSL9000::ProcessHeader(TTable& table, const TEcrBlock& block) {
  // The poll has to be added first, because PollRow() is then edited as the row of this poll and
  // the records that follow take its id. The report table passed in is not touched.
  AddPoll();
  TTable& poll = PollRow();
  poll.Edit();
  try {
    poll.FieldByName(QStringLiteral("Poll Date")).SetAsDateTime(QDateTime::currentDateTime());
    // The poll is what the scale answered, not what was asked.
    const bool reset = IsResetCode(BinNumFromBuf(block, 15, 3));
    poll.FieldByName(QStringLiteral("Poll Type")).SetAsString(reset ? QStringLiteral("Z") : QStringLiteral("X"));
    poll.FieldByName(QStringLiteral("Polled Area"))
        .SetAsString(reset ? QStringLiteral("AREA 3") : QStringLiteral("AREA 1"));
    poll.Post();
  } catch (...) {
    poll.Cancel();
    throw;
  }
}

// --- hourly ---

const tEcrRptTecSL9000::TDesc& tEcrRptTecSL9000Hourly::Desc() const {
  static const TDesc desc{"Hourly", "831", "931", 24, 8, "TfmEcrRptOptTecSL9000", "TQrEcrRptTecSL9000Hourly"};
  return desc;
}

TTableDef tEcrRptTecSL9000Hourly::GetTableDef() const {
  TTableDef def;
  def.AddField(QStringLiteral("Poll Id"), TFieldType::Long);
  def.AddField(QStringLiteral("Period"), TFieldType::Short);
  def.AddField(QStringLiteral("Package"), TFieldType::Long);
  def.AddField(QStringLiteral("Weight"), TFieldType::Number);
  def.AddField(QStringLiteral("Amount"), TFieldType::Money);
  def.AddIndex(QStringLiteral(""), {QStringLiteral("Poll Id"), QStringLiteral("Period")});
  return def;
}

void tEcrRptTecSL9000Hourly::ProcessRecord(TTable& table, const TEcrBlock& block, int& pos, int16_t index) {
  SetPollId(table);
  // The fields are 2 + 6 + 8 + 8 digits and fill the record size of 24 in Desc(). Weight comes in
  // thousandths and amount in hundredths: 00012345 is stored as 12.345 in the one and 123.45 in
  // the other.
  table.FieldByName(QStringLiteral("Period")).SetAsInteger(BinNumFromBuf(block, pos, 2));
  table.FieldByName(QStringLiteral("Package")).SetAsInteger(BinNumFromBuf(block, pos + 2, 6));
  table.FieldByName(QStringLiteral("Weight")).SetAsFloat(static_cast<double>(BinNumFromBuf(block, pos + 8, 8)) / 1000);
  table.FieldByName(QStringLiteral("Amount")).SetAsFloat(static_cast<double>(BinNumFromBuf(block, pos + 16, 8)) / 100);
}

// --- PLU, mark-down and re-wrap ---

const tEcrRptTecSL9000::TDesc& tEcrRptTecSL9000PLU::Desc() const {
  static const TDesc desc{"PLU", "812", "912", 32, 7, "TfmEcrRptOptTecSL9000PLU", "TQrEcrRptTecSL9000PLU"};
  return desc;
}

TTableDef tEcrRptTecSL9000PLU::GetTableDef() const {
  return SL9000PluTableDef(TFieldType::Number);
}

void tEcrRptTecSL9000PLU::ProcessRecord(TTable& table, const TEcrBlock& block, int& pos, int16_t index) {
  SetPollId(table);
  // The department comes first in the record although the table lists the PLU number first. The
  // widths 4 + 6 + 6 + 8 + 8 make up the 32 bytes that all three reports using this method give as
  // their record size.
  table.FieldByName(QStringLiteral("Dept_Number")).SetAsInteger(BinNumFromBuf(block, pos, 4));
  table.FieldByName(QStringLiteral("PLU_Number")).SetAsInteger(BinNumFromBuf(block, pos + 4, 6));
  table.FieldByName(QStringLiteral("Package")).SetAsInteger(BinNumFromBuf(block, pos + 10, 6));
  table.FieldByName(QStringLiteral("Weight")).SetAsFloat(static_cast<double>(BinNumFromBuf(block, pos + 16, 8)) / 1000);
  table.FieldByName(QStringLiteral("Amount")).SetAsFloat(static_cast<double>(BinNumFromBuf(block, pos + 24, 8)) / 100);
}

QString tEcrRptTecSL9000PLU::NamesClass() const {
  const TComponent* owner = Owner();
  // The class name is put in upper case before it is compared, so the names below have to be
  // written in capitals to match. A report without an owner has an empty model name and falls
  // through to the V28 table.
  const QString model = owner ? owner->ClassName().toUpper() : QString();
  if (model == QLatin1StringView("TECRTECSL9000V10")) return QStringLiteral("tEcrPrgTecSL9000PLU");
  if (model == QLatin1StringView("TECRTECSL9000V23")) return QStringLiteral("tEcrPrgTecSL9000PLUV23");
  return QStringLiteral("tEcrPrgTecSL9000PLUV28");
}

void tEcrRptTecSL9000PLU::Present(bool print, int32_t pollId) {
  // The table is chosen at the time of presenting, from the owner the report has then.
  PresentWithNames(print, pollId, NamesClass());
}

const tEcrRptTecSL9000::TDesc& tEcrRptTecSL9000MkDown::Desc() const {
  static const TDesc desc{"PLU Mark Down", "813", "913", 32, 7, "TfmEcrRptOptTecSL9000PLU",
                          "TQrEcrRptTecSL9000MarkDown"};
  return desc;
}

TTableDef tEcrRptTecSL9000MkDown::GetTableDef() const {
  return SL9000PluTableDef(TFieldType::Long);
}

const tEcrRptTecSL9000::TDesc& tEcrRptTecSL9000Rewrap::Desc() const {
  static const TDesc desc{"PLU Rewrap", "814", "914", 32, 7, "TfmEcrRptOptTecSL9000PLU", "TQrEcrRptTecSL9000Rewrap"};
  return desc;
}

TTableDef tEcrRptTecSL9000Rewrap::GetTableDef() const {
  return SL9000PluTableDef(TFieldType::Long);
}

// --- vendor ---

const tEcrRptTecSL9000::TDesc& tEcrRptTecSL9000Vendor::Desc() const {
  // The 10 records per block are also written out in ProcessRecord, which numbers the rows; the
  // two have to stay equal.
  static const TDesc desc{"Vendor", "832", "932", 22, 10, "TfmEcrRptOptTecSL9000", "TQrEcrRptTecSL9000Vendor"};
  return desc;
}

TTableDef tEcrRptTecSL9000Vendor::GetTableDef() const {
  TTableDef def;
  def.AddField(QStringLiteral("Poll Id"), TFieldType::Long);
  def.AddField(QStringLiteral("Count"), TFieldType::Long);
  def.AddField(QStringLiteral("Vendor_Number"), TFieldType::Short);
  def.AddField(QStringLiteral("Customer"), TFieldType::Long);
  def.AddField(QStringLiteral("Package"), TFieldType::Number);
  def.AddField(QStringLiteral("Amount"), TFieldType::Money);
  def.AddIndex(QStringLiteral(""), {QStringLiteral("Poll Id"), QStringLiteral("Count")});
  return def;
}

void tEcrRptTecSL9000Vendor::ProcessRecord(TTable& table, const TEcrBlock& block, int& pos, int16_t index) {
  SetPollId(table);
  // The fifth record of block 3 has index 4 and gets 2 x 10 + 4 + 1 = 25. Numbers stay distinct
  // across blocks because index stays below 10. The product is formed in 64 bits.
  table.FieldByName(QStringLiteral("Count")).SetAsInteger(int64_t{BlockNo() - 1} * 10 + index + 1);
  table.FieldByName(QStringLiteral("Vendor_Number")).SetAsInteger(BinNumFromBuf(block, pos, 2));
  table.FieldByName(QStringLiteral("Customer")).SetAsInteger(BinNumFromBuf(block, pos + 2, 6));
  table.FieldByName(QStringLiteral("Package")).SetAsInteger(BinNumFromBuf(block, pos + 8, 6));
  table.FieldByName(QStringLiteral("Amount")).SetAsFloat(static_cast<double>(BinNumFromBuf(block, pos + 14, 8)) / 100);
}

void tEcrRptTecSL9000Vendor::Present(bool print, int32_t pollId) {
  PresentWithNames(print, pollId, QStringLiteral("tEcrPrgTecSL9000Vendor"));
}

void tEcrRptTecSL9000Vendor::SetSQLGroupList() {
  // Calls the base class's overload that takes a list; these three overrides only supply the
  // names.
  tEcrRpt::SetSQLGroupList(QStringList{QStringLiteral("Vendor_Number")});
}

void tEcrRptTecSL9000Vendor::SetSQLFieldsList() {
  tEcrRpt::SetSQLFieldsList(QStringList{QStringLiteral("Count"), QStringLiteral("Vendor_Number"),
                                        QStringLiteral("Customer"), QStringLiteral("Package"),
                                        QStringLiteral("Amount")});
}

void tEcrRptTecSL9000Vendor::SetSQLSumFieldsList() {
  // "Count" is left out because adding up row numbers would mean nothing.
  tEcrRpt::SetSQLSumFieldsList(
      QStringList{QStringLiteral("Customer"), QStringLiteral("Package"), QStringLiteral("Amount")});
}

void RegisterEcrRptTecSL9000() {
  static bool registered = false;
  if (registered) return;
  // Set before the calls below, so a nested or repeated call returns at once.
  registered = true;
  RegisterEcrRptTec();
  RegisterStreamableClass<tEcrRptTecSL9000Hourly>(ReadEcrRpt, WriteEcrRpt);
  RegisterStreamableClass<tEcrRptTecSL9000MkDown>(ReadEcrRpt, WriteEcrRpt);
  RegisterStreamableClass<tEcrRptTecSL9000PLU>(ReadEcrRpt, WriteEcrRpt);
  RegisterStreamableClass<tEcrRptTecSL9000Rewrap>(ReadEcrRpt, WriteEcrRpt);
  RegisterStreamableClass<tEcrRptTecSL9000Vendor>(ReadEcrRpt, WriteEcrRpt);
  RegisterTecSL9000Printouts();
}
