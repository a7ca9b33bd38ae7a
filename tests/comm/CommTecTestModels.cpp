/*
 * Implements a small register model whose tables and reports can be checked byte for byte. For a
 * send, FillRows puts rows in a table and PackBlock turns them into 47-byte records, with the
 * table's cursor carrying the position from call to call. For a receive, UnpackBlock turns a
 * program frame back into rows, while ProcessBlock keeps a report frame as hex that StoredFrames
 * decodes again. The models add their tables and reports in Create, and NewTecMachine puts a model
 * into a machine.
 */
#include "CommTecTestModels.h"

#include <QFile>

#include "framework/ObjPerst.h"
#include "platform/db/Table.h"
#include "tec/program/EcrPrgTecDefault.h"

TW_DEFINE_CLASS(tTecTestPrg, tEcrPrgTec)
TW_DEFINE_CLASS(tTecTestDept, tTecTestPrg)
TW_DEFINE_CLASS(tTecTestPLU, tTecTestPrg)
TW_DEFINE_CLASS_NAMED(tTecTestChange, tTecTestPrg, "tEcrPrgTecFs1450PLUChange")
TW_DEFINE_CLASS(tTecTestBadPack, tTecTestPrg)
TW_DEFINE_CLASS(tTecTestRpt, tEcrRptTec)
TW_DEFINE_CLASS(tTecTestCashier, tTecTestRpt)
TW_DEFINE_CLASS(tTecTestPLURpt, tTecTestRpt)
TW_DEFINE_CLASS(tTecTestLeaf, tEcrTec)
TW_DEFINE_CLASS(tTecTest1350Prg, tTecTestPrg)
TW_DEFINE_CLASS(tTecTest1350Leaf, tTecTestLeaf)

// --- program tables ---

TTableDef tTecTestPrg::GetTableDef() const {
  TTableDef def;
  def.AddField(QStringLiteral("Number"), TFieldType::Long)
      .AddField(QStringLiteral("Name"), TFieldType::Alpha, 20)
      .AddIndex(QString(), {QStringLiteral("Number")});
  return def;
}

// Bytes 0-3 are the number, 4-23 the name, 24 a DLE and 25-46 filler digits, matching Record() in
// CommTecLineTest.h. The number must fit four digits; a name longer than 20 is cut.
void tTecTestPrg::WriteRec(TEcrBlock& buffer, int pos, int number, const QString& name) {
  const QByteArray digits = QByteArray::number(number).rightJustified(4, '0');
  std::memcpy(buffer.data() + pos, digits.constData(), 4);
  QByteArray text = name.toLatin1().leftJustified(20, ' ', true);
  std::memcpy(buffer.data() + pos + 4, text.constData(), 20);
  // The rest of the record holds a DLE and filler, as register records may.
  buffer[pos + 24] = 0x10;
  for (int i = 25; i < kRecSize; ++i) buffer[pos + i] = static_cast<uint8_t>('0' + i % 10);
}

// Block number 0 rewinds the table; later calls go on from the cursor. Four rows at three a block
// give lengths 141, 47 and then 0, with the block number staying at 2.
void tTecTestPrg::PackBlock(TEcrBlock& buffer, int32_t& blockNo, int32_t& blockLen, TTable& table) {
  if (blockNo == 0) table.First();
  int n = 0;
  while (!table.Eof() && n < GetMaxRecsInBlk()) {
    WriteRec(buffer, n * kRecSize, table.FieldByName(QStringLiteral("Number")).AsInteger(),
             table.FieldByName(QStringLiteral("Name")).AsString());
    table.Next();
    ++n;
  }
  blockLen = n * kRecSize;
  if (n > 0) ++blockNo;
}

void tTecTestPrg::UnpackBlock(TTable& table, const TEcrBlock& block) {
  const int first = BlockNo() == 1 ? 29 : 23;
  // Records start at 29 in the first frame and at 23 in later ones, and three closing bytes follow
  // them. A first frame of 173 bytes gives (173 - 29 - 3) / 47 = 3 records.
  const int count = (BlockLen() - first - 3) / kRecSize;
  for (int i = 0; i < count; ++i) {
    const int pos = first + i * kRecSize;
    const QByteArray digits(reinterpret_cast<const char*>(block.data()) + pos, 4);
    const QByteArray text(reinterpret_cast<const char*>(block.data()) + pos + 4, 20);
    table.AppendRecord({digits.toInt(), QString::fromLatin1(text).trimmed()});
  }
}

void tTecTestPrg::FillRows(const QStringList& names) {
  TTable& table = OpenTable();
  // The database is fetched while the table is open; the table is then closed while EmptyTable
  // works on it by name.
  TDatabase& db = *table.Database();
  table.Close();
  db.EmptyTable(table.TableName());
  table.Open();
  for (int i = 0; i < names.size(); ++i) table.AppendRecord({i + 1, names.at(i)});
  table.Close();
}

QStringList tTecTestPrg::Names() {
  QStringList names;
  TTable& table = OpenTable();
  for (table.First(); !table.Eof(); table.Next()) names << table.FieldByName(QStringLiteral("Name")).AsString();
  table.Close();
  return names;
}

void tTecTestChange::PackBlock(TEcrBlock& buffer, int32_t& blockNo, int32_t& blockLen, TTable& table) {
  blockLen = 0;
  if (blockNo > 0) return;
  // Option 6 counts from the end: with three rows, 3, 2 and 1 pick rows 1, 2 and 3. A 0 runs past
  // the end and a 4 falls below row 1, and both leave length 0.
  const int row = table.RecordCount() - GetIntOpt(6) + 1;
  if (row < 1) return;
  table.First();
  for (int i = 1; i < row && !table.Eof(); ++i) table.Next();
  if (table.Eof()) return;
  WriteRec(buffer, 0, table.FieldByName(QStringLiteral("Number")).AsInteger(),
           table.FieldByName(QStringLiteral("Name")).AsString());
  blockLen = kRecSize;
  ++blockNo;
}

void tTecTestBadPack::WriteSendFile(QFile& file, bool rewrite) {
  // The base class writes first, so the failure comes after the send file has been written.
  tTecTestPrg::WriteSendFile(file, rewrite);
  throw EConvertError(QStringLiteral("Got Exception Converting Data, Aborting"));
}

// --- reports ---

TTableDef tTecTestRpt::GetTableDef() const {
  TTableDef def;
  def.AddField(QStringLiteral("Poll Id"), TFieldType::Long)
      .AddField(QStringLiteral("Block"), TFieldType::Long)
      .AddField(QStringLiteral("Frame"), TFieldType::Memo)
      .AddIndex(QString(), {QStringLiteral("Poll Id"), QStringLiteral("Block")});
  return def;
}

bool& tTecTestRpt::FailZ() {
  // One flag serves the whole process, so a test that sets it must see it cleared again.
  static bool fail = false;
  return fail;
}

void tTecTestRpt::ProcessBlock(TTable& table, const TEcrBlock& block) {
  // The poll's row as the TEC readers fill it (its area and "Z Counter" among the rest).
  if (BlockNo() == 1) ProcessHeader(table, block);
  // ProcessHeader has already run for block 1 here, so a simulated failure comes after it but
  // before the frame is stored.
  if (FailZ() && GetIntOpt(TdmCommTec::RptOptMode) == 1)
    throw ERecMismatch(QStringLiteral("Block Size Mismatch, got: 1  expecting: 2"));
  const QByteArray frame(reinterpret_cast<const char*>(block.data()), BlockLen());
  table.AppendRecord({PollId(), BlockNo(), QString::fromLatin1(frame.toHex())});
}

std::vector<QByteArray> tTecTestRpt::StoredFrames(int32_t pollId) {
  std::unique_ptr<TTable> table;
  OpenRptTable(table);
  std::vector<QByteArray> frames;
  for (table->First(); !table->Eof(); table->Next())
    if (table->FieldByName(QStringLiteral("Poll Id")).AsInteger() == pollId)
      frames.push_back(QByteArray::fromHex(table->FieldByName(QStringLiteral("Frame")).AsString().toLatin1()));
  return frames;
}

// --- the model ---

void tTecTestLeaf::Create(TComponent* owner) {
  tEcrTec::Create(owner);
  // Tables already present are kept, so none is added twice. Order matters: the format tests take
  // Prg(1) as the department table.
  if (PrgCount() == 0) {
    AddPrg(NewComponent<tTecTestDept>(this));
    AddPrg(NewComponent<tTecTestPLU>(this));
    AddPrg(NewComponent<tTecTestChange>(this));
    AddPrg(NewComponent<tTecTestBadPack>(this));
  }
  if (RptCount() == 0) {
    AddRpt(NewComponent<tTecTestRpt>(this));
    AddRpt(NewComponent<tTecTestCashier>(this));
    AddRpt(NewComponent<tTecTestPLURpt>(this));
  }
}

void tTecTest1350Leaf::Create(TComponent* owner) {
  // Calls tEcrTec::Create directly: tTecTestLeaf::Create would add its own four tables, and the
  // count check would then keep the 1350 table out.
  tEcrTec::Create(owner);
  if (PrgCount() == 0) AddPrg(NewComponent<tTecTest1350Prg>(this));
  if (RptCount() == 0) AddRpt(NewComponent<tTecTestRpt>(this));
}

void RegisterTecTestModels() {
  static bool done = false;
  // Fixtures call this for each test, so repeated calls must do nothing.
  if (done) return;
  RegisterEcrUnit();
  RegisterEcrTecUnit();
  RegisterEcrPrgTecDm();
  RegisterEcrPrgTecDefault();
  RegisterEcrRptTec();
  RegisterCommTec();
  RegisterStreamableClass<tTecTestLeaf>(ReadEcr, WriteEcr);
  RegisterStreamableClass<tTecTestDept>(ReadEcrPrg, WriteEcrPrg);
  RegisterStreamableClass<tTecTestPLU>(ReadEcrPrg, WriteEcrPrg);
  RegisterStreamableClass<tTecTestChange>(ReadEcrPrg, WriteEcrPrg);
  RegisterStreamableClass<tTecTestBadPack>(ReadEcrPrg, WriteEcrPrg);
  RegisterStreamableClass<tTecTestRpt>(ReadEcrRpt, WriteEcrRpt);
  RegisterStreamableClass<tTecTestCashier>(ReadEcrRpt, WriteEcrRpt);
  RegisterStreamableClass<tTecTestPLURpt>(ReadEcrRpt, WriteEcrRpt);
  done = true;
}

std::unique_ptr<tMachine> NewTecMachine(const QString& id) {
  auto machine = NewComponent<tMachine>(nullptr);
  machine->SetMachineId(id);
  machine->SetStoreNumber(1);
  machine->SetMachineNumber(1);
  machine->SetBaudRate(9600);
  machine->SetEcr(NewComponent<tTecTestLeaf>(nullptr));
  return machine;
}
