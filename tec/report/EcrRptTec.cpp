/*
 * Turns the blocks of a received register report into table rows and keeps the matching poll row
 * up to date. ReadRptFile clears the state of the previous read; ProcessBlock then sends block 1
 * to ProcessHeader, which adds the poll and sets m_headerDone, and cuts later blocks into records
 * for ProcessRecord. Without that flag no record is stored, so the header has to come first. The
 * BCD and text readers share one bounds check. Separate from the reading are two registries, of
 * dialogs and printouts by name, and the registration of the report classes for streaming.
 */
#include "tec/report/EcrRptTec.h"

#include <QDateTime>
#include <limits>
#include <map>

#include "framework/EcrPrg.h"
#include "framework/EcrUnit.h"
#include "framework/EcrUnitDialogs.h"
#include "framework/GlobalValues.h"
#include "framework/MachineUnit.h"
#include "framework/ObjPerst.h"
#include "framework/PolledDataServices.h"
#include "platform/Ansi.h"
#include "platform/db/Database.h"
#include "platform/db/Table.h"
#include "tec/report/EcrRptTecCashier.h"
#include "tec/report/EcrRptTecDept.h"
#include "tec/report/EcrRptTecFinancial.h"
#include "tec/report/EcrRptTecGroup.h"
#include "tec/report/EcrRptTecMedia.h"
#include "tec/report/EcrRptTecPLU.h"
#include "tec/report/EcrRptTecQr.h"
#include "tec/report/EcrRptTecSalesPerson.h"
#include "tec/report/EcrTecUnit.h"

TW_DEFINE_CLASS(tEcrRptTec, tEcrRpt)

namespace {

constexpr uint64_t kMaxInt64 = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());

// Comparing len with the space left, instead of adding it to pos, cannot overflow. The limit is
// the buffer's size and not the bytes received, so a caller has to keep within BlockLen itself.
void CheckField(int pos, int len) {
  if (pos < 0 || pos >= kEcrBlockSize || len > kEcrBlockSize - pos) throw ERangeError();
}

QString BlockSizeMismatch(int64_t got, int64_t expecting) {
  return QStringLiteral("Block Size Mismatch, got: %1  expecting: %2").arg(got).arg(expecting);
}

const QString kAmount = QStringLiteral(" Amount");
const QString kCount = QStringLiteral(" Count");

// A function-local static exists from its first use, so registration works even from another
// unit's static initialiser.
std::map<QString, std::unique_ptr<TEcrOptionsDialogClass>>& OptionDialogs() {
  static std::map<QString, std::unique_ptr<TEcrOptionsDialogClass>> dialogs;
  return dialogs;
}

std::map<QString, std::unique_ptr<TEcrPrintoutClass>>& Printouts() {
  static std::map<QString, std::unique_ptr<TEcrPrintoutClass>> printouts;
  return printouts;
}

// The cashier reports carry their reset counter further from the end.
bool IsCashierClass(const QString& className) {
  return className == QLatin1StringView("tEcrRptTec1450Cashier") ||
         className == QLatin1StringView("tEcrRptTecMa1450Cashier") ||
         className == QLatin1StringView("tEcrRptTecMa1650Cashier") ||
         className == QLatin1StringView("tEcrRptTecCashier");
}

}  // namespace

// The first request for a name creates an entry without a factory, and later requests return the
// same object. A pointer taken before registration therefore stays valid and sees the factory once
// it is filled in.
const TEcrOptionsDialogClass* TecRptOptionsDialog(const QString& name) {
  std::unique_ptr<TEcrOptionsDialogClass>& entry = OptionDialogs()[name];
  if (!entry) entry = std::make_unique<TEcrOptionsDialogClass>(TEcrOptionsDialogClass{name, nullptr});
  return entry.get();
}

QString TecRptModelName(const tEcrRpt& rpt) {
  const auto* model = dynamic_cast<const tEcr*>(rpt.Owner());
  return model ? model->ModelName() : QString();
}

bool TecRptOn1450(const tEcrRpt& rpt) {
  const QString model = TecRptModelName(rpt);
  return model == QLatin1StringView("Fs1450") || model == QLatin1StringView("Ma1450");
}

void RegisterTecRptOptionsDialog(const QString& name,
                                 std::function<std::unique_ptr<TEcrOptionsDialog>(tEcrFnct& owner)> create) {
  // Called for its side effect: it makes sure the entry exists, so the next line does not
  // dereference a null pointer. Registering a name again replaces its factory.
  TecRptOptionsDialog(name);
  OptionDialogs()[name]->create = std::move(create);
}

// Works as TecRptOptionsDialog does: the entry is created on demand and its address never changes
// afterwards.
const TEcrPrintoutClass* TecRptPrintout(const QString& name) {
  std::unique_ptr<TEcrPrintoutClass>& entry = Printouts()[name];
  if (!entry) entry = std::make_unique<TEcrPrintoutClass>(TEcrPrintoutClass{name, nullptr});
  return entry.get();
}

void RegisterTecRptPrintout(const QString& name, std::function<std::unique_ptr<TEcrPrintout>(tEcrRpt& owner)> create) {
  TecRptPrintout(name);
  Printouts()[name]->create = std::move(create);
}

// Len is the whole frame. A length of 20 leaves an area of -13, which is refused here with that
// figure in the message; otherwise the base gets only the bytes between the frame parts.
uint16_t tEcrRptTec::RecsInThisBlock(int32_t len, int32_t recSize, int32_t maxRecs) {
  const int32_t area = len - kFrameBytes;
  if (area < 0) throw ERecMismatch(BlockSizeMismatch(area, int64_t{recSize} * maxRecs));
  return tEcrRpt::RecsInThisBlock(area, recSize, maxRecs);
}

// Signed bytes 12 34 5D (hex) give 12, then 1234, then 12345 from the last high nibble, and the D
// makes it -12345. Read as unsigned, 12 34 gives 1234. Nibbles above 9 are not refused: 1A counts
// as 10 + 10 = 20. A length of 0 gives 0.
int64_t tEcrRptTec::BcdNumFromBuf(const TEcrBlock& buf, int pos, uint8_t len, bool isSigned) {
  CheckField(pos, len);
  const uint8_t* b = buf.data() + pos;
  uint64_t value = 0;
  bool negative = false;
  for (int i = 0; i < len; ++i) {
    const uint8_t high = b[i] >> 4;
    const uint8_t low = b[i] & 0x0F;
    const bool signByte = isSigned && i == len - 1;
    const uint64_t factor = signByte ? 10 : 100;
    const uint64_t add = signByte ? high : high * 10u + low;
    // Tested by division before the multiplication, so value * factor + add can never pass the
    // largest signed 64-bit number.
    if (value > (kMaxInt64 - add) / factor)
      throw EConvertError(
          QStringLiteral("The %1-byte number at position %2 is too large to be read.").arg(len).arg(pos));
    value = value * factor + add;
    if (signByte) negative = low == 0x0D;
  }
  const auto result = static_cast<int64_t>(value);
  return negative ? -result : result;
}

QDate tEcrRptTec::DateFromBuf(const TEcrBlock& buf, int pos, uint8_t len, uint8_t format) {
  const int64_t n = BcdNumFromBuf(buf, pos, len, false);
  if (n == 0) return {};
  // TEC registers send the year as it stands; no century is added.
  const TDateDigits digits = SplitDate(n, format);
  return CheckedDate(digits.Year, digits);
}

bool tEcrRptTec::BoolFromBuf(const TEcrBlock& buf, int pos, uint8_t bit) {
  CheckField(pos, 1);
  // Only one byte is read, so bits 8 to 31 are false, while bit 33 wraps to 1 and reads that bit.
  const int shift = bit % 32;
  return shift < 8 && ((buf[static_cast<size_t>(pos)] >> shift) & 1);
}

void tEcrRptTec::StrFromBuf(const TEcrBlock& buf, int pos, uint8_t len, QString& s) {
  CheckField(pos, len);
  s = Ansi::Decode(QByteArrayView(buf.data() + pos, len));
}

const TEcrOptionsDialogClass* tEcrRptTec::GetOptFrmClass() const {
  return TecRptOptionsDialog(QStringLiteral("TfmEcrRptOpt"));
}

// An owner outside the tEcrTec family, or none at all, raises EInvalidCast before the static_cast
// below could misread it. A record size of 0 answers 0 instead of dividing by it.
int16_t tEcrRptTec::GetMaxRecsInBlk() const {
  const TComponent* owner = Owner();
  if (!owner || !owner->InheritsFrom(tEcrTec::StaticClass())) throw EInvalidCast();
  const int16_t recSize = GetPrgRecSize();
  return recSize == 0 ? 0 : static_cast<int16_t>(static_cast<const tEcrTec*>(owner)->BlkMaxBytes() / recSize);
}

void tEcrRptTec::ReadRptFile(QFile& file) {
  // Cleared before the base starts reading: a flag left over from the last read would let records
  // through before this read has added its poll. The item names are kept, since they do not depend
  // on the read.
  m_readNotes.clear();
  m_headerDone = false;
  tEcrRpt::ReadRptFile(file);
}

void tEcrRptTec::ProcessBlock(TTable& table, const TEcrBlock& block) {
  const int32_t length = BlockLen();
  const int recSize = GetPrgRecSize();
  // Only the bytes received count: a block too short to say it holds data holds none.
  if (length <= 4 || block[4] != '1') return;
  // A reset that only clears data stores nothing, not even a poll row, because this return comes
  // before the header is handled.
  if (GetIntOpt(RptOptMode) == 1 && GetIntOpt(RptOptZReport) == 1) return;
  if (length < kFrameBytes || length > kEcrBlockSize)
    throw ERecMismatch(BlockSizeMismatch(length - kFrameBytes, int64_t{recSize} * GetMaxRecsInBlk()));
  BlockMark = QString(QLatin1Char(static_cast<char>(block[12])));
  // The header step runs before the records, so a last block first updates the reset counter and
  // then still has its own records stored below.
  if (BlockNo() == 1 || (BlockMark == QLatin1StringView("E") && HeaderOnLastBlock())) ProcessHeader(table, block);
  // Records of a read whose header was not taken belong to no poll of this
  // read; stored, they would join another poll's rows.
  if (BlockNo() <= 1 || !m_headerDone) return;
  const int maxRecs = GetMaxRecsInBlk();
  // The extra bytes a report class declares are taken off here; RecsInThisBlock itself takes off
  // the frame.
  const int count = RecsInThisBlock(length - GetBlkExtraBytes(), recSize, maxRecs);
  const int first = kRecStart + GetRecOffset();
  // The records must end before the three closing bytes. Three records of 40 bytes from position
  // 30 end at 150, so the block needs at least 153 bytes, which is the 33 frame bytes plus 120.
  if (first + count * recSize > length - 3)
    throw ERecMismatch(BlockSizeMismatch(length - kFrameBytes, int64_t{recSize} * maxRecs));
  for (int i = 0; i < count; ++i) {
    // The start is worked out afresh from the index, so a reader that moves pos cannot shift the
    // record after it.
    int pos = first + i * recSize;
    table.Append();
    try {
      // SkipRecord only ever sets the flag, so it is cleared for each record; otherwise one
      // skipped record would drop all that follow in the block.
      m_skipRecord = false;
      ProcessRecord(table, block, pos, static_cast<int16_t>(i));
      if (m_skipRecord)
        table.Cancel();
      else
        table.Post();
    } catch (...) {
      // The half-filled row is given up before the error goes on, so the table is not left in an
      // insert. Rows already posted from this block are not undone here.
      table.Cancel();
      throw;
    }
  }
}

// Block 1 creates and fills the poll row. A later call changes only its Z Counter, and does
// nothing when this read added no poll or the row can no longer be found.
void tEcrRptTec::ProcessHeader(TTable& table, const TEcrBlock& block) {
  if (BlockNo() == 1) {
    AddPoll();
    m_headerDone = true;
    FillPollRow(PollRow(), block);
    return;
  }
  // The last block: the poll's row is found by its id, in case the cursor
  // was moved since the header.
  if (!m_headerDone) return;
  TTable& allPolls = PollRow();
  if (!allPolls.Locate(QStringLiteral("Poll Id"), PollId())) return;
  // The two counter bytes lie a fixed distance from the end: in a block of 200 bytes at 190, or at
  // 174 for the cashier classes. The class name must match exactly, so a class derived from one of
  // those four uses 10. ProcessBlock has refused blocks under 33 bytes, so the position cannot be
  // negative.
  const int at = BlockLen() - (IsCashierClass(ClassName()) ? 26 : 10);
  allPolls.Edit();
  try {
    allPolls.FieldByName(QStringLiteral("Z Counter")).SetAsInteger(BcdNumFromBuf(block, at, 2, false));
    allPolls.Post();
  } catch (...) {
    allPolls.Cancel();
    throw;
  }
}

// Works on the row that AddPoll has just made current. The fields are posted together or, on an
// exception, cancelled together before the error is passed on.
void tEcrRptTec::FillPollRow(TTable& allPolls, const TEcrBlock& block) {
  const int32_t length = BlockLen();
  allPolls.Edit();
  try {
    auto field = [&allPolls](const char* name) -> TField& { return allPolls.FieldByName(QLatin1StringView(name)); };
    field("Poll Date").SetAsDateTime(QDateTime::currentDateTime());

    // The year is four BCD digits in two bytes: 20 24 (hex) reads as 2024.
    int64_t year = BcdNumFromBuf(block, 20, 2, false);
    int64_t month = BcdNumFromBuf(block, 22, 1, false);
    int64_t day = BcdNumFromBuf(block, 23, 1, false);
    // Values out of range become 1, so month 13 turns into January. A day such as 31 April passes
    // these tests and is caught by isValid below.
    if (year < 1) year = 1;
    if (month == 0 || month > 12) month = 1;
    if (day == 0 || day > 31) day = 1;
    // Unchecked nibbles can push the year past four digits: FF FF (hex) reads as 165 * 100 + 165 =
    // 16665. Such a year gives an invalid date and takes the same path as a day that does not
    // exist.
    const QDate ecrDate =
        year <= 9999 ? QDate(static_cast<int>(year), static_cast<int>(month), static_cast<int>(day)) : QDate();
    if (ecrDate.isValid()) {
      field("Ecr Date").SetAsDateTime(QDateTime(ecrDate, QTime(0, 0)));
    } else {
      // A register clock set to a day that does not exist costs the date, not the poll.
      field("Ecr Date").Clear();
      AddReadNote(QStringLiteral("The register date %1-%2-%3 does not exist; the poll is kept without its date.")
                      .arg(year, 4, 10, QLatin1Char('0'))
                      .arg(month, 2, 10, QLatin1Char('0'))
                      .arg(day, 2, 10, QLatin1Char('0')));
    }

    // The mode letter the register echoed outranks the option the user chose: R and X mean a read,
    // V and Z a reset. The option decides only when the letter is none of these.
    const char echo = static_cast<char>(block[9]);
    const bool reset = GetIntOpt(RptOptMode) != 0;
    const QString pollType = echo == 'R' || echo == 'X'   ? QStringLiteral("X")
                             : echo == 'V' || echo == 'Z' ? QStringLiteral("Z")
                             : reset                      ? QStringLiteral("Z")
                                                          : QStringLiteral("X");
    field("Poll Type").SetAsString(pollType);
    // The same letter picks the area. Without a known letter, a consolidated report is told apart
    // by its area option, and any other report repeats the poll type here.
    QString area;
    if (echo == 'R' || echo == 'V')
      area = QStringLiteral("AREA 2");
    else if (echo == 'X' || echo == 'Z')
      area = QStringLiteral("AREA 1");
    else if (GetIntOpt(RptOptTermMask) & 1)
      area = GetIntOpt(RptOptArea) == 0 ? QStringLiteral("AREA 3") : QStringLiteral("AREA 4");
    else
      area = pollType;

    // Not const, because TerminalNames may replace it with a number from the terminal table. "Misc
    // Info 3" is therefore written only after that call.
    int64_t miscInfo3 = BcdNumFromBuf(block, 27, 3, false);
    const QString ecrClass = field("EcrClass").AsString();
    // Stays null for other register classes, which TerminalNames allows for. A table that cannot
    // be read leaves a note only for in-line registers, the ones whose names need it.
    std::unique_ptr<TTable> terminals;
    if (ecrClass.contains(QLatin1StringView("1650")) || ecrClass.contains(QLatin1StringView("2600")))
      terminals = OpenTerminalTable(GetIntOpt(RptOptRegType) != 0);
    const QString names = TerminalNames(miscInfo3, terminals.get());
    terminals.reset();

    field("Misc Info 3").SetAsInteger(miscInfo3);
    field("Polled Area").SetAsString(area);
    // A first value, taken from the end of block 1; a last block that goes through ProcessHeader
    // overwrites it.
    field("Z Counter").SetAsInteger(BcdNumFromBuf(block, length - 10, 2, false));
    field("Misc Info 1").SetAsInteger(BcdNumFromBuf(block, 12, 2, false));
    field("Misc Info 2").SetAsInteger(block[14]);
    field("Misc Data 1").SetAsString(Ansi::Decode(QByteArrayView(block.data() + 16, 24)));
    // The names are spread over two columns of 32 characters, and anything beyond 64 is dropped.
    field("Misc Data 2").SetAsString(names.left(32));
    field("Misc Data 3").SetAsString(names.mid(32, 32));
    allPolls.Post();
  } catch (...) {
    allPolls.Cancel();
    throw;
  }
}

std::unique_ptr<TTable> tEcrRptTec::OpenTerminalTable(bool needed) {
  const tMachine* machine = Machine();
  QString programId = machine ? machine->ProgramID() : QString();
  // A report in no machine, or a machine with no program set, looks in the default set.
  if (programId.isEmpty()) programId = tEcrPrg::kDefaultPrgId;
  const QString wanted = programId + QStringLiteral(".tEcrPrgTecTermConct");
  // A poll of a stand-alone register, or of a machine whose program set has
  // no terminal table, is kept with no terminal names.
  try {
    tEcrPrg::CheckPrgId(programId);
    TDatabase& db = EcrDatabase(GetProgDatabaseName());
    const QString name = db.FindTable(wanted);
    if (!name.isEmpty()) {
      auto table = std::make_unique<TTable>(db, name);
      table->Open();
      // Looked up only so that a table lacking either column fails here, inside the try, and not
      // later in TerminalNames.
      table->FieldByName(QStringLiteral("Register No"));
      table->FieldByName(QStringLiteral("Number"));
      return table;
    }
  } catch (const std::exception&) {
  }
  // Reached both when no table was found and when opening it failed; the two cases end the same
  // way for the caller.
  if (needed)
    AddReadNote(QStringLiteral("The terminal connection table \"%1\" cannot be read; the poll is kept without "
                               "terminal names.")
                    .arg(wanted));
  return nullptr;
}

QString tEcrRptTec::TerminalNames(int64_t& miscInfo3, TTable* terminals) {
  if (GetIntOpt(RptOptRegType) == 0) return QStringLiteral("Stand Alone Register");
  // With no single register number to go by, or in a PLU report, the names come from the terminals
  // selected in the options. The first row's register number then stands in for miscInfo3, if
  // there is a table with rows.
  if (miscInfo3 == 0 || ClassName().contains(QLatin1StringView("PLU"))) {
    if (terminals) {
      terminals->First();
      if (!terminals->Eof()) miscInfo3 = terminals->FieldByName(QStringLiteral("Register No")).AsLargeInt();
    }
    const int32_t mask = GetIntOpt(RptOptTermMask);
    // A mask of 18 has bits 1 and 4 set and gives "Master   4   ", trailing blanks included.
    QString names;
    if (mask & (1 << 1)) names += QStringLiteral("Master   ");
    if (mask & (1 << 2)) names += QStringLiteral("Backup Master   ");
    for (int bit = 3; bit <= 16; ++bit)
      if (mask & (1 << bit)) names += QString::number(bit) + QStringLiteral("   ");
    return names;
  }
  if (!terminals) return {};
  // A register number missing from the table falls back to the first row, so the name is then that
  // row's position. Only an empty table gives no name.
  if (!terminals->Locate(QStringLiteral("Register No"), QVariant::fromValue<qlonglong>(miscInfo3))) terminals->First();
  if (terminals->Eof()) return {};
  const int64_t number = terminals->FieldByName(QStringLiteral("Number")).AsLargeInt();
  return number == 1   ? QStringLiteral("Master")
         : number == 2 ? QStringLiteral("Backup Master")
                       : QString::number(number);
}

namespace {

// A quotient of a whole number: into a whole-number column it is rounded on
// the whole numbers themselves, halves to the even neighbour, so that no
// binary fraction tips a half either way.
void StoreQuotient(TField& field, int64_t value, int divisor) {
  const TFieldType type = field.DataType();
  if (divisor > 1 && (type == TFieldType::Long || type == TFieldType::Short)) {
    // Division truncates towards zero and the remainder keeps the sign, so each direction has its
    // own test. With divisor 100, 250 gives 2 and a twice of 100, a tie on an even number, and
    // stays 2; 350 becomes 4, -350 becomes -4, and 251 becomes 3.
    int64_t q = value / divisor;
    const int64_t twice = 2 * (value % divisor);
    if (twice > divisor || (twice == divisor && q % 2 != 0)) ++q;
    if (twice < -divisor || (twice == -divisor && q % 2 != 0)) --q;
    field.SetAsInteger(q);
    return;
  }
  // Other column types keep the fraction; a divisor of 1 also ends here, whatever the column.
  field.SetAsFloat(static_cast<double>(value) / divisor);
}

}  // namespace

// The reference points into a vector that may move when it grows, so it holds only until the next
// call with a new name.
const tEcrRptTec::TItemNames& tEcrRptTec::ItemNames(const QString& name) {
  for (const TItemNames& c : m_itemNames)
    if (c.name == name) return c;
  m_itemNames.push_back({name, name + kAmount, name + kCount});
  return m_itemNames.back();
}

void tEcrRptTec::AmtCntFromBuf(TTable& table, const TEcrBlock& block, int& pos, const QString& name, uint8_t flags,
                               int cntLen, int amtLen, int cntDiv, int amtDiv) {
  const TItemNames& columns = ItemNames(name);
  // Steps over the lead. From pos 30 with 5 amount bytes and 3 count bytes, the amount is read at
  // 35, the count at 40, and pos ends at 43. Without amount bytes the count is read at 35 and pos
  // ends at 38.
  pos += 5;
  if (!(flags & (kItemNoAmountColumn | kItemNoAmountBytes)))
    StoreQuotient(table.FieldByName(columns.amount), BcdNumFromBuf(block, pos, static_cast<uint8_t>(amtLen), true),
                  amtDiv);
  // Only a missing-bytes flag stops the advance. When just the column is left out, the bytes are
  // still passed over, or the count would be read from the amount.
  if (!(flags & kItemNoAmountBytes)) pos += amtLen;
  if (!(flags & (kItemNoCountColumn | kItemNoCountBytes)))
    StoreQuotient(table.FieldByName(columns.count), BcdNumFromBuf(block, pos, static_cast<uint8_t>(cntLen), true),
                  cntDiv);
  if (!(flags & kItemNoCountBytes)) pos += cntLen;
}

void RegisterEcrRptTec() {
  static bool registered = false;
  if (registered) return;
  RegisterEcrTecUnit();
  // The base itself is never stored: a stored report is always one of these.
  RegisterStreamableClass<tEcrRptTecAllMedia>(ReadEcrRpt, WriteEcrRpt);
  RegisterStreamableClass<tEcrRptTecCashier>(ReadEcrRpt, WriteEcrRpt);
  RegisterStreamableClass<tEcrRptTecFS1650Cashier>(ReadEcrRpt, WriteEcrRpt);
  RegisterStreamableClass<tEcrRptTecCrdtCard>(ReadEcrRpt, WriteEcrRpt);
  RegisterStreamableClass<tEcrRptTecCustomer>(ReadEcrRpt, WriteEcrRpt);
  RegisterStreamableClass<tEcrRptTecDept>(ReadEcrRpt, WriteEcrRpt);
  RegisterStreamableClass<tEcrRptTecFinancial>(ReadEcrRpt, WriteEcrRpt);
  RegisterStreamableClass<tEcrRptTecGroup>(ReadEcrRpt, WriteEcrRpt);
  RegisterStreamableClass<tEcrRptTecHourly>(ReadEcrRpt, WriteEcrRpt);
  RegisterStreamableClass<tEcrRptTecMedia>(ReadEcrRpt, WriteEcrRpt);
  RegisterStreamableClass<tEcrRptTecPLU>(ReadEcrRpt, WriteEcrRpt);
  RegisterStreamableClass<tEcrRptTecPLUByDept>(ReadEcrRpt, WriteEcrRpt);
  RegisterStreamableClass<tEcrRptTecPluGrp>(ReadEcrRpt, WriteEcrRpt);
  RegisterStreamableClass<tEcrRptTecSalesPerson>(ReadEcrRpt, WriteEcrRpt);
  // Set last, so a registration that throws part way is tried again by the next call.
  registered = true;
}

// The lambda holds namesClass by reference, so it may run only while this call lasts. It leaves
// tblDesc untouched when the printout is of another type or no names table is found.
void tEcrRptTec::PresentWithNames(bool print, int32_t pollId, const QString& namesClass) {
  PresentWith(print, pollId, [this, &namesClass](TEcrPrintout& printout) {
    auto* qr = dynamic_cast<TQrEcrRptTec*>(&printout);
    TTable* names = qr ? OwnProgramTable(*this, namesClass) : nullptr;
    if (!names) return;
    // A cursor of its own: the lookups leave the program's table where it is.
    qr->tblDesc() = std::make_unique<TTable>(*names->Database(), names->TableName());
    qr->tblDesc()->Open();
  });
}
