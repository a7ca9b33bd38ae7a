/*
 * Describes five programming tables of the TEC Fs2600 register and converts their rows to and from
 * its byte blocks. Each TableDesc builds its description once: the database columns, the place of
 * fields in the record, and the names of the forms. The inherited WriteRecord and ProcessRecord
 * handle the listed fields; the combo and job classes extend both for times and coded texts, which
 * are not in that list. The shared base class adds packing, default rows, record numbering and the
 * time codec.
 */
#include "models/fs2600/program/EcrPrgTecFs2600Dm.h"

#include <algorithm>

#include "models/fs2600/program/EcrPrgTecFs2600Fields.h"
#include "platform/db/Database.h"
#include "platform/db/Table.h"

TW_DEFINE_ABSTRACT_CLASS(tEcrPrgTecFs2600, tEcrPrgTecTable)
TW_DEFINE_CLASS(tEcrPrgTecFs2600Dept, tEcrPrgTecFs2600)
TW_DEFINE_CLASS(tEcrPrgTecFs2600Combo, tEcrPrgTecFs2600)
TW_DEFINE_CLASS(tEcrPrgTecFs2600Menu, tEcrPrgTecFs2600)
TW_DEFINE_CLASS(tEcrPrgTecFs2600Emply, tEcrPrgTecFs2600)
TW_DEFINE_CLASS(tEcrPrgTecFs2600JobCdWrkTm, tEcrPrgTecFs2600)

using namespace Fs2600Fields;

// --- the shared packing, defaults and time codec ---

void tEcrPrgTecFs2600::PackBlock(TEcrBlock& buffer, int32_t& blockNo, int32_t& blockLen, TTable& table) {
  // When BeginPackBlock answers false, no rows are packed.
  if (BeginPackBlock(blockNo, blockLen, table)) PackRows(buffer, blockNo, blockLen, table, -1, 0);
}

// Appends rows that share the same default values: defaultRows = 99 gives Number 1 to 99. Rows
// already in the table are not removed first. One transaction spans the whole loop and is
// committed after the last Post; the cursor then goes to the first row.
void tEcrPrgTecFs2600::FillDefaults(TTable& table) {
  const TTecTableDesc& desc = Desc();
  TTransaction transaction(*table.Database());
  // May be null: a table without a Number column is filled as well, just without numbers.
  TField* number = table.FindField(QStringLiteral("Number"));
  for (int n = 1; n <= desc.defaultRows; ++n) {
    table.Append();
    if (number) number->SetAsInteger(n);
    for (const auto& [name, value] : desc.defaultValues) table.FieldByName(name).SetValue(value);
    table.Post();
  }
  transaction.Commit();
  table.First();
}

void tEcrPrgTecFs2600::BeforeReplay() {
  m_numberedBlock = 0;
  m_numberedBefore = 0;
  m_numberedInBlock = 0;
}

// Turns an index within the current block into a number that runs on across blocks. With indexes 0
// to 6 in block 1 the answers are 1 to 7; on entering block 2, those 7 move into m_numberedBefore,
// so index 0 gives 7 + 0 + 1 = 8. It has to be called for the highest index of a block, or the
// numbers after that block come out too low.
int32_t tEcrPrgTecFs2600::RecordNumber(int index) {
  const int32_t block = BlockNo();
  // A replay that starts again without BeforeReplay (a block counter gone back) starts the count again too.
  if (block < m_numberedBlock) BeforeReplay();
  if (block != m_numberedBlock) {
    m_numberedBefore += m_numberedInBlock;
    m_numberedBlock = block;
    m_numberedInBlock = 0;
  }
  // Taking the maximum keeps a repeated or out-of-order index from changing the size of the block.
  m_numberedInBlock = std::max(m_numberedInBlock, index + 1);
  return m_numberedBefore + index + 1;
}

// Hours and minutes take one byte each, so 14:30 puts 14 at position at and 30 in the next byte;
// seconds are dropped. An invalid time goes out as 00:00 and therefore comes back as midnight, not
// as an invalid time.
void tEcrPrgTecFs2600::WriteTime(tEcrPrgTec& prg, TEcrBlock& block, int at, QTime time) {
  if (!time.isValid()) time = QTime(0, 0);
  prg.BcdNumToBuf(block, at, 1, false, time.hour());
  prg.BcdNumToBuf(block, at + 1, 1, false, time.minute());
}

// Reads the two bytes WriteTime fills. Values outside 23:59, such as 24:00, raise EConvertError
// here instead of yielding an invalid QTime that would be stored unnoticed.
QTime tEcrPrgTecFs2600::ReadTime(tEcrPrgTec& prg, const TEcrBlock& block, int at) {
  const int64_t hour = prg.BcdNumFromBuf(block, at, 1, false);
  const int64_t minute = prg.BcdNumFromBuf(block, at + 1, 1, false);
  if (hour > 23 || minute > 59)
    throw EConvertError(QStringLiteral("%1:%2 at position %3 is not a valid time")
                            .arg(hour, 2, 10, QLatin1Char('0'))
                            .arg(minute, 2, 10, QLatin1Char('0'))
                            .arg(at));
  return QTime(static_cast<int>(hour), static_cast<int>(minute));
}

// --- departments ---

const TTecTableDesc& tEcrPrgTecFs2600Dept::TableDesc() {
  // The lambda runs on the first call; later calls return the same constant object.
  static const TTecTableDesc desc = [] {
    TTecTableDesc s = Fs2600Desc("Department Table", "P5", 33, 7, 7);
    s.table = TecTableDef(
        std::vector<TFieldDef>{TecLong("Number"), TecLong("Dept Code"), TecLong("Link MGP"), TecLong("Link GP"),
                               TecAlpha("Name", 16), TecLogical("Double"), TecLogical("Income"), TecLogical("Negative")} +
        TecNumberedFields("RKP ", 4, TFieldType::Logical) + TecNumberedFields("EatIn ", 4, TFieldType::Logical) +
        TecNumberedFields("TakeOut ", 4, TFieldType::Logical) +
        std::vector<TFieldDef>{TecMoney("HALO"), TecMoney("LALO")});
    // Offsets count from the start of the record; Name takes bytes 3 to 18. Number has no entry,
    // so this list does not carry it in the record.
    s.record = {Bcd("Dept Code", 0), Bcd("Link MGP", 1), Bcd("Link GP", 2), Text("Name", 3, 16),
                Bit("Double", 22, 0), Bit("Income", 22, 1), Bit("Negative", 22, 2)};
    // The three flag sets share their n but not their byte: RKP 1 to 4 are bits 4 to 7 of byte 23,
    // EatIn bits 0 to 3 of byte 25, TakeOut bits 0 to 3 of byte 26. The names have to match the
    // numbered columns defined above.
    for (int n = 1; n <= 4; ++n) {
      s.record.push_back(Bit(TecFieldName(QStringLiteral("RKP %1").arg(n)), 23, n + 3));
      s.record.push_back(Bit(TecFieldName(QStringLiteral("EatIn %1").arg(n)), 25, n - 1));
      s.record.push_back(Bit(TecFieldName(QStringLiteral("TakeOut %1").arg(n)), 26, n - 1));
    }
    s.record.push_back({"HALO", 27, 1, TTecCodec::ExpNum, 100});
    s.record.push_back({"LALO", 28, 1, TTecCodec::ExpNum, 100});
    s.defaultRows = 99;
    s.defaultValues = {{QStringLiteral("Dept Code"), 0}};
    s.userKey = QStringLiteral("Dept Code");
    s.mntForm = kGridEditor;
    s.dtlForm = "TfrmEcrPrgTecFs2600Dept";
    s.qrForm = "TFrmEcrPrgTecFs2600DeptTblQr";
    return s;
  }();
  return desc;
}

// --- combos ---

namespace {

// The position in this list is the code in the record, from 0 for "Fixed Price" to 5 for "Group
// Item Dollar Discount". Reordering it would change the meaning of stored bytes.
const char* const kProcessStatus[] = {"Fixed Price", "Free of Charge", "%- Whole Group", "Whole Group Dollar Discount",
                                      "%- Group Item", "Group Item Dollar Discount"};

}  // namespace

const TTecTableDesc& tEcrPrgTecFs2600Combo::TableDesc() {
  static const TTecTableDesc desc = [] {
    TTecTableDesc s = Fs2600Desc("Combo", "pC", 54, 4, 4);
    std::vector<TFieldDef> fields{TecLong("Number"), TecLong("Code"), TecLong("Priority"), TecAlpha("Name", 16)};
    s.record = {Bcd("Code", 0), Bcd("Priority", 1), Text("Name", 2, 16)};
    // Sunday is bit 0 and Saturday bit 6 of byte 18, so the order of these names is part of the
    // record layout.
    const char* const days[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
    for (int d = 0; d < 7; ++d) {
      fields.push_back(TecLogical(QLatin1StringView(days[d])));
      s.record.push_back(Bit(days[d], 18, d));
    }
    // The two times and Process Status get no entry in s.record: bytes 19 to 23 are left to
    // WriteRecord and ProcessRecord below.
    fields.insert(fields.end(), {{"Start Time", TFieldType::Time, 0, false},
                                 {"End Time", TFieldType::Time, 0, false},
                                 // As wide as the longest pricing method's name, so
                                 // that every method the register holds can be stored.
                                 TecAlpha("Process Status", 27),
                                 TecNumber("Process Value"),
                                 TecLong("Grouping")});
    s.record.push_back(Bcd("Process Value", 24, 5, 1000000));
    // One byte both ways: every byte the register holds comes back as it went.
    s.record.push_back({"Grouping", 29, 1, TTecCodec::Byte});
    // Each of the six pairs takes four bytes: a kind byte, handled in WriteRecord and
    // ProcessRecord, then a three-byte code. For n = 6 the kind is byte 50 and the code bytes 51
    // to 53.
    for (int n = 1; n <= 6; ++n) {
      fields.push_back(TecAlpha(QStringLiteral("Classification%1").arg(n), 10));
      fields.push_back(TecLong(QStringLiteral("Grouping Code%1").arg(n)));
      s.record.push_back(Bcd(TecFieldName(QStringLiteral("Grouping Code%1").arg(n)), 31 + 4 * (n - 1), 3));
    }
    s.table = TecTableDef(fields);
    s.defaultRows = 99;
    s.defaultValues = {{QStringLiteral("Code"), 0}};
    s.mntForm = kGridEditor;
    s.dtlForm = "TfrmEcrPrgTecFs2600Combo";
    s.qrForm = "TFrmEcrPrgTecFs2600ComboQr";
    return s;
  }();
  return desc;
}

// Lets the base class write the listed fields, then fills the gaps between them. The offsets added
// here count from the start of the record, so they hold only if the base call leaves pos there.
void tEcrPrgTecFs2600Combo::WriteRecord(TEcrBlock& block, TTable& table, int& pos, int rowIndex) {
  tEcrPrgTecTable::WriteRecord(block, table, pos, rowIndex);
  WriteTime(*this, block, pos + 19, table.FieldByName(QStringLiteral("Start Time")).AsTime());
  WriteTime(*this, block, pos + 21, table.FieldByName(QStringLiteral("End Time")).AsTime());
  block[static_cast<size_t>(pos + 23)] =
      static_cast<uint8_t>(TextCode(table.FieldByName(QStringLiteral("Process Status")).AsString(), kProcessStatus, 5));
  for (int n = 1; n <= 6; ++n) {
    const QString kind = table.FieldByName(QStringLiteral("Classification%1").arg(n)).AsString();
    // Text other than "Dept" or "PLU", including an empty one, is written as 0.
    block[static_cast<size_t>(pos + 30 + 4 * (n - 1))] =
        kind == QLatin1StringView("Dept") ? 1 : kind == QLatin1StringView("PLU") ? 2 : 0;
  }
}

// The counterpart of WriteRecord, so the offsets in the two must change together. A bad time makes
// ReadTime throw, which ends the method before the status and the classifications are set.
void tEcrPrgTecFs2600Combo::ProcessRecord(TTable& table, const TEcrBlock& block, int& pos, int16_t index) {
  tEcrPrgTecTable::ProcessRecord(table, block, pos, index);
  table.FieldByName(QStringLiteral("Start Time")).SetAsTime(ReadTime(*this, block, pos + 19));
  table.FieldByName(QStringLiteral("End Time")).SetAsTime(ReadTime(*this, block, pos + 21));
  table.FieldByName(QStringLiteral("Process Status"))
      .SetAsString(CodeText(block[static_cast<size_t>(pos + 23)], kProcessStatus, 5));
  for (int n = 1; n <= 6; ++n) {
    // A byte other than 1 or 2 reads as "None" and would go back to the register as 0.
    const uint8_t kind = block[static_cast<size_t>(pos + 30 + 4 * (n - 1))];
    table.FieldByName(QStringLiteral("Classification%1").arg(n))
        .SetAsString(kind == 1 ? QStringLiteral("Dept") : kind == 2 ? QStringLiteral("PLU") : QStringLiteral("None"));
  }
}

// --- menus ---

const TTecTableDesc& tEcrPrgTecFs2600Menu::TableDesc() {
  static const TTecTableDesc desc = [] {
    TTecTableDesc s = Fs2600Desc("Menu", "pJ", 61, 3, 3);
    s.table = TecTableDef(std::vector<TFieldDef>{TecLong("Number"), TecLogical("Status")} +
                          TecNumberedFields("PLU Code", 20, TFieldType::Long));
    s.record = {Bit("Status", 0, 1)};
    // Twenty three-byte codes follow the status byte: code 1 takes bytes 1 to 3, code 20 bytes 58
    // to 60.
    for (int n = 1; n <= 20; ++n) s.record.push_back(Bcd(TecFieldName(QStringLiteral("PLU Code%1").arg(n)), 1 + 3 * (n - 1), 3));
    s.defaultRows = 99;
    s.mntForm = kGridEditor;
    s.dtlForm = "TfrmEcrPrgTecFs2600Menu";
    s.qrForm = "TFrmEcrPrgTecFs2600MenuQr";
    return s;
  }();
  return desc;
}

// --- employees ---

const TTecTableDesc& tEcrPrgTecFs2600Emply::TableDesc() {
  static const TTecTableDesc desc = [] {
    TTecTableDesc s = Fs2600Desc("Employee", "pD", 25, 9, 9, false);
    s.table = TecTableDef(std::vector<TFieldDef>{TecLong("Employee Code"), TecAlpha("Name", 12), TecLong("Cashier Code")} +
                          TecNumberedFields("Job Code", 10, TFieldType::Long));
    // The code takes bytes 0 and 1, the name bytes 2 to 13 and the cashier code byte 14. The ten
    // job codes follow without a gap, one byte each, in bytes 15 to 24.
    s.record = {Bcd("Employee Code", 0, 2), Text("Name", 2, 12), Bcd("Cashier Code", 14)};
    for (int n = 1; n <= 10; ++n) s.record.push_back(Bcd(TecFieldName(QStringLiteral("Job Code%1").arg(n)), 14 + n));
    s.mntForm = kGridEditor;
    s.dtlForm = "TfrmEcrPrgTecFs2600Emply";
    s.qrForm = "TFrmEcrPrgTecFs2600EmplyQr";
    return s;
  }();
  return desc;
}

// --- jobs and working time ---

namespace {

// As with the combo's list, the position is the code stored in the record. The calls below pass
// the highest index, 3 here and 4 for kUnitTime, not the number of entries.
const char* const kJobStatus[] = {"Normal", "Chief Clerk", "Server", "ECR is unavailable"};
const char* const kUnitTime[] = {"No Correction", "5 minutes", "15 minutes", "30 minutes", "60 minutes"};

}  // namespace

const TTecTableDesc& tEcrPrgTecFs2600JobCdWrkTm::TableDesc() {
  static const TTecTableDesc desc = [] {
    TTecTableDesc s = Fs2600Desc("Job Code & Working Time", "pE", 133, 2, 2, false);
    std::vector<TFieldDef> fields;
    // One table row holds all ten jobs. A job takes 13 bytes, 12 of name and one of status, so job
    // 10 has its name in bytes 117 to 128. The status byte gets no entry here because it holds a
    // code where the column holds text.
    for (int n = 1; n <= 10; ++n) {
      fields.push_back(TecAlpha(QStringLiteral("Name%1").arg(n), 12));
      fields.push_back(TecAlpha(QStringLiteral("Status%1").arg(n), 20));
      s.record.push_back(Text(TecFieldName(QStringLiteral("Name%1").arg(n)), 13 * (n - 1), 12));
    }
    fields.insert(fields.end(), {TecLong("Daily Time"), TecLong("Weekly"), TecAlpha("Unit Time", 20)});
    s.record.push_back(Bcd("Daily Time", 130));
    s.record.push_back(Bcd("Weekly", 131));
    s.table = TecTableDef(fields);
    s.mntForm = "TfrmEcrPrgTecFs2600JobCdWrkTm";
    return s;
  }();
  return desc;
}

// Adds the coded texts after the base class has written the names and times: the status is the
// 13th byte of its job, at offset 12 for job 1 and 129 for job 10, and the unit is byte 132.
void tEcrPrgTecFs2600JobCdWrkTm::WriteRecord(TEcrBlock& block, TTable& table, int& pos, int rowIndex) {
  tEcrPrgTecTable::WriteRecord(block, table, pos, rowIndex);
  for (int n = 1; n <= 10; ++n)
    block[static_cast<size_t>(pos + 13 * (n - 1) + 12)] =
        static_cast<uint8_t>(TextCode(table.FieldByName(QStringLiteral("Status%1").arg(n)).AsString(), kJobStatus, 3));
  QString unit = table.FieldByName(QStringLiteral("Unit Time")).AsString();
  // The list spells this entry with a capital C, so the other spelling is brought into line before
  // the lookup.
  if (unit == QLatin1StringView("No correction")) unit = QStringLiteral("No Correction");
  block[static_cast<size_t>(pos + 132)] = static_cast<uint8_t>(TextCode(unit, kUnitTime, 4));
}

// Reads back the bytes WriteRecord adds, at the same offsets. Unit Time comes back in the list's
// spelling, so a row that held "No correction" returns as "No Correction".
void tEcrPrgTecFs2600JobCdWrkTm::ProcessRecord(TTable& table, const TEcrBlock& block, int& pos, int16_t index) {
  tEcrPrgTecTable::ProcessRecord(table, block, pos, index);
  for (int n = 1; n <= 10; ++n)
    table.FieldByName(QStringLiteral("Status%1").arg(n))
        .SetAsString(CodeText(block[static_cast<size_t>(pos + 13 * (n - 1) + 12)], kJobStatus, 3));
  table.FieldByName(QStringLiteral("Unit Time")).SetAsString(CodeText(block[static_cast<size_t>(pos + 132)], kUnitTime, 4));
}
