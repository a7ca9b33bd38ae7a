/*
 * Implements small register models that create their own program and report tables, describe their
 * columns through field maps, and turn rows into fixed-size binary records and back. The
 * EncodeRecord functions write the offsets that UnpackBlock and ProcessBlock read, so both sides
 * of a layout must change together. The class lists, time-keeping field map, printout log and
 * print failure text are function-local statics shared by the whole process, so a change made to
 * one stays until it is undone.
 */
#include "EcrTestModels.h"

#include <QFile>
#include <QFileInfo>

#include "framework/MachineUnit.h"
#include "platform/db/Table.h"
#include "platform/report/ReportError.h"

TW_DEFINE_CLASS(tTestMaker, tEcr)
TW_DEFINE_CLASS(tTestLeaf, tTestMaker)
TW_DEFINE_CLASS(tTestRomModel, tTestMaker)
TW_DEFINE_CLASS(tTestRom10, tTestRomModel)
TW_DEFINE_CLASS(tTestRom23, tTestRomModel)
TW_DEFINE_CLASS(tTestTkModel, tTestLeaf)
TW_DEFINE_CLASS(tTestPrg, tEcrPrg)
TW_DEFINE_CLASS(tTestPrgB, tTestPrg)
TW_DEFINE_CLASS(tTestKeyPrg, tTestPrg)
TW_DEFINE_CLASS(tTestRpt, tEcrRpt)
TW_DEFINE_CLASS(tTestRptB, tTestRpt)
TW_DEFINE_CLASS(tTestTkRpt, tEcrRpt)

void tTestMaker::GetModelClasses(TEcrClassList& list, int high) const {
  WriteClassList(list, high, {tTestLeaf::StaticClass(), tTestRomModel::StaticClass()});
}

void tTestRomModel::GetModelClasses(TEcrClassList& list, int high) const {
  WriteClassList(list, high, {tTestRom23::StaticClass(), tTestRom10::StaticClass()});
}

// Handed out by mutable reference. The list is read only while a leaf is being created, so a
// change affects leaves created later and not those that already exist.
std::vector<const TClass*>& LeafProgramClasses() {
  static std::vector<const TClass*> classes{tTestPrg::StaticClass()};
  return classes;
}

std::vector<const TClass*>& LeafReportClasses() {
  static std::vector<const TClass*> classes{tTestRpt::StaticClass()};
  return classes;
}

void tTestLeaf::Create(TComponent* owner) {
  tTestMaker::Create(owner);
  for (const TClass* cls : LeafProgramClasses()) AddPrg(NewComponentOf<tEcrPrg>(cls, this));
  for (const TClass* cls : LeafReportClasses()) AddRpt(NewComponentOf<tEcrRpt>(cls, this));
}

// The column names here must match tTestPrg::GetTableDef. The code size of 6 fits the record,
// where 3 BCD bytes hold two digits each.
void tTestLeaf::GetPLUPrgFields(TEcrPLUPrgFields& f) const {
  tTestMaker::GetPLUPrgFields(f);
  f.prgClass = QStringLiteral("tTestPrg");
  f.codeField = QStringLiteral("Code");
  f.nameField = QStringLiteral("Name");
  f.priceFields = {QStringLiteral("Price")};
  f.codeSize = 6;
  f.scaleFlagType = QStringLiteral("Boolean");
}

void tTestLeaf::GetPLURptFields(TEcrPLURptFields& f) const {
  tTestMaker::GetPLURptFields(f);
  f.rptClass = QStringLiteral("tTestRpt");
  f.codeField = QStringLiteral("Code");
  f.amountField = QStringLiteral("Amount");
}

void tTestLeaf::GetGroupPrgFields(TEcrGroupPrgFields& f) const {
  tTestMaker::GetGroupPrgFields(f);
  // This assignment replaces the whole struct, so nothing the base call wrote survives, unlike the
  // member-by-member maps above.
  f = {QStringLiteral("tTestPrg"), QStringLiteral("Code"), QStringLiteral("Name")};
}

void tTestLeaf::GetGroupRptFields(TEcrGroupRptFields& f) const {
  tTestMaker::GetGroupRptFields(f);
  f = {QStringLiteral("tTestRpt"), QStringLiteral("Code"), QStringLiteral("Amount")};
}

void tTestLeaf::GetFnclRptFields(TEcrFnclRptFields& f) const {
  tTestMaker::GetFnclRptFields(f);
  f.rptClass = QStringLiteral("tTestRpt");
  f.paired = true;
  f.fieldNames = {"Code", "Amount", "7", "Net Sales", "9", "Tax"};
  f.fieldCount = 2;
}

// One map serves all instances: GetEmplRptFields copies it whole and GetEmplPrgFields takes its
// job fields, so setting it changes what both report on their next call.
TEcrEmplRptFields& tTestTkModel::TkFields() {
  static TEcrEmplRptFields fields;
  return fields;
}

void tTestTkModel::GetEmplPrgFields(TEcrEmplPrgFields& f) const {
  tTestLeaf::GetEmplPrgFields(f);
  f.prgClass = QStringLiteral("tTestPrg");
  f.codeField = QStringLiteral("Code");
  f.nameField = QStringLiteral("Name");
  f.jobFields = TkFields().jobFields;
}

// --- tTestPrg ---

TTableDef tTestPrg::GetTableDef() const {
  TTableDef def;
  def.AddField(QStringLiteral("Code"), TFieldType::Long)
      .AddField(QStringLiteral("Name"), TFieldType::Alpha, 16)
      .AddField(QStringLiteral("Price"), TFieldType::Money)
      .AddIndex(QStringLiteral(""), {QStringLiteral("Code")});
  return def;
}

void tTestPrg::FillDefaults(TTable& table) {
  ++fillDefaultsCalls;
  table.AppendRecord({1, QStringLiteral("Default"), 0.0});
}

// Offsets within a record are 0 for the code, 3 for the name and 19 for the price. The second
// record of a block starts at 24, so its name is at 27 and its price at 43. Being static, the
// function needs a codec object of its own for the conversions.
void tTestPrg::EncodeRecord(TEcrBlock& block, int pos, int code, const QString& name, int64_t cents) {
  tEcrFnct codec{TBare{}};
  codec.BcdNumToBuf(block, pos, 3, false, code);
  codec.StrToBuf(block, pos + 3, 16, name);
  codec.BcdNumToBuf(block, pos + 19, 5, true, cents);
}

void tTestPrg::WriteSendFile(QFile& file, bool rewrite) {
  // Must be set before the base call, so that the first PackBlock of this write can recognise a
  // partly filled block.
  m_firstPack = true;
  tEcrPrg::WriteSendFile(file, rewrite);
}

// Fills one block per call from the table's current row onward. Seven rows starting from an empty
// block give lengths 72, 72 and 24, then 0. If the first call gets a block of 48 bytes, one record
// is added at 48 and the length becomes 72; a block already at 72 takes none and keeps its length.
void tTestPrg::PackBlock(TEcrBlock& buffer, int32_t& blockNo, int32_t& blockLen, TTable& table) {
  int pos = 0;
  // The flag is needed because on later calls blockLen may still hold the length of the block just
  // packed, which must not be taken for data to continue.
  if (m_firstPack && blockLen > 0) {
    // The work file's last block is in the buffer: records go on after it
    // while it has room, and it is written again in its place either way.
    pos = blockLen;
  } else if (table.Eof()) {
    // With no rows left, the length becomes zero and blockNo stays as it was.
    blockLen = 0;
    m_firstPack = false;
    return;
  }
  m_firstPack = false;
  while (!table.Eof() && pos + kRecSize <= kRecSize * GetMaxRecsInBlk()) {
    // Rounding matters because a price such as 0.29 times 100 falls just below 29 in floating
    // point, and truncation would lose a cent.
    EncodeRecord(buffer, pos, table.FieldByName("Code").AsInteger(), table.FieldByName("Name").AsString(),
                 std::llround(table.FieldByName("Price").AsFloat() * 100));
    pos += kRecSize;
    table.Next();
  }
  ++blockNo;
  blockLen = pos;
}

void tTestPrg::UnpackBlock(TTable& table, const TEcrBlock& block) {
  // The count comes from the received length, so a short last block yields fewer rows.
  const int count = RecsInThisBlock(BlockLen(), kRecSize, GetMaxRecsInBlk());
  for (int i = 0; i < count; ++i) {
    const int pos = i * kRecSize;
    QString name;
    StrFromBuf(block, pos + 3, 16, name);
    table.AppendRecord(
        {static_cast<int>(BcdNumFromBuf(block, pos, 3, false)), name, BcdNumFromBuf(block, pos + 19, 5, true) / 100.0});
  }
}

void tTestKeyPrg::UnpackBlock(TTable& table, const TEcrBlock& block) {
  const int count = RecsInThisBlock(BlockLen(), kRecSize, GetMaxRecsInBlk());
  for (int i = 0; i < count; ++i) {
    const int pos = i * kRecSize;
    const int code = static_cast<int>(BcdNumFromBuf(block, pos, 3, false));
    const double price = BcdNumFromBuf(block, pos + 19, 5, true) / 100.0;
    // Locate also moves to the row it finds, which Edit then changes. If a code comes twice in a
    // block, the second record updates the row the first one added.
    if (table.Locate("Code", code)) {
      table.Edit();
      table.FieldByName("Price").SetAsFloat(price);
      table.Post();
    } else {
      QString name;
      StrFromBuf(block, pos + 3, 16, name);
      table.AppendRecord({code, name, price});
    }
  }
}

// --- tTestRpt ---

TTableDef tTestRpt::GetTableDef() const {
  TTableDef def;
  def.AddField(QStringLiteral("Poll Id"), TFieldType::Long)
      .AddField(QStringLiteral("Code"), TFieldType::Long)
      .AddField(QStringLiteral("Amount"), TFieldType::Number)
      .AddIndex(QStringLiteral(""), {QStringLiteral("Poll Id"), QStringLiteral("Code")});
  return def;
}

void tTestRpt::EncodeRecord(TEcrBlock& block, int pos, int code, int64_t cents) {
  tEcrFnct codec{TBare{}};
  // Two BCD bytes limit the code to four digits, up to 9999.
  codec.BcdNumToBuf(block, pos, 2, false, code);
  codec.BcdNumToBuf(block, pos + 2, 6, true, cents);
}

void tTestRpt::ProcessBlock(TTable& table, const TEcrBlock& block) {
  if (BlockNo() == 1) {
    // As the register's readers do: the header fills the poll's row further.
    AddPoll();
    // AddPoll has to come first, since the row edited here is the one it adds; the rows of later
    // blocks carry that poll's id.
    TTable& poll = PollRow();
    poll.Edit();
    poll.FieldByName("Z Counter").SetAsInteger(BlockLen());
    poll.Post();
    return;
  }
  const int count = RecsInThisBlock(BlockLen(), kRecSize, 10);
  for (int i = 0; i < count; ++i) {
    const int pos = i * kRecSize;
    table.AppendRecord({PollId(), static_cast<int>(BcdNumFromBuf(block, pos, 2, false)),
                        BcdNumFromBuf(block, pos + 2, 6, true) / 100.0});
  }
}

QStringList& tTestRpt::PrintoutLog() {
  static QStringList log;
  return log;
}

QString& tTestRpt::PrintAtOnceFailure() {
  static QString failure;
  return failure;
}

namespace {

class TTestPrintout : public TEcrPrintout {
public:
  void Print() override { Log(QStringLiteral("print")); }
  void PrintAtOnce() override {
    // Thrown before logging, so a failed print leaves no entry in the log.
    if (!tTestRpt::PrintAtOnceFailure().isEmpty()) throw EReportNoPrinter(tTestRpt::PrintAtOnceFailure());
    Log(QStringLiteral("print at once"));
  }
  void Preview() override { Log(QStringLiteral("preview")); }
  void SaveAsPdf(const QString& path) override {
    Log(QStringLiteral("pdf ") + QFileInfo(path).fileName());
    QFile file(path);
    // Only a PDF header line is written, enough for a file to exist but not a readable document.
    if (file.open(QIODevice::WriteOnly)) file.write("%PDF-1.4\n");
  }

private:
  // Walks the whole table and leaves it at the end. Rows with codes 1 and 5 log "preview 1,5"; an
  // empty table logs the action and a trailing space.
  void Log(const QString& what) {
    QStringList codes;
    TTable& table = *TheTable();
    for (table.First(); !table.Eof(); table.Next()) codes << table.FieldByName("Code").AsString();
    tTestRpt::PrintoutLog() << what + u' ' + codes.join(u',');
  }
};

}  // namespace

const TEcrPrintoutClass* tTestRpt::GetQrClass() const {
  // Static because the caller gets a pointer to it; the factory makes a new printout each time it
  // is called.
  static const TEcrPrintoutClass printout{QStringLiteral("TQrTestRpt"),
                                          [](tEcrRpt&) { return std::make_unique<TTestPrintout>(); }};
  return &printout;
}

void RegisterTestModels() {
  // Set only after the last registration, so a call cut short by an exception is repeated in full
  // next time. A new class needs a line here with the reader and writer of its family.
  static bool registered = false;
  if (registered) return;
  RegisterMachineUnit();
  RegisterStreamableClass<tTestMaker>(ReadEcr, WriteEcr);
  RegisterStreamableClass<tTestLeaf>(ReadEcr, WriteEcr);
  RegisterStreamableClass<tTestRomModel>(ReadEcr, WriteEcr);
  RegisterStreamableClass<tTestRom10>(ReadEcr, WriteEcr);
  RegisterStreamableClass<tTestRom23>(ReadEcr, WriteEcr);
  RegisterStreamableClass<tTestTkModel>(ReadEcr, WriteEcr);
  RegisterStreamableClass<tTestPrg>(ReadEcrPrg, WriteEcrPrg);
  RegisterStreamableClass<tTestPrgB>(ReadEcrPrg, WriteEcrPrg);
  RegisterStreamableClass<tTestKeyPrg>(ReadEcrPrg, WriteEcrPrg);
  RegisterStreamableClass<tTestRpt>(ReadEcrRpt, WriteEcrRpt);
  RegisterStreamableClass<tTestRptB>(ReadEcrRpt, WriteEcrRpt);
  RegisterStreamableClass<tTestTkRpt>(ReadEcrRpt, WriteEcrRpt);
  registered = true;
}
