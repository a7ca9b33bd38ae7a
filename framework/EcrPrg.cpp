#include "framework/EcrPrg.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <optional>
#include <utility>

#include "framework/EcrUnit.h"
#include "framework/GlobalValues.h"
#include "framework/TblScn.h"
#include "platform/Messages.h"
#include "platform/db/Database.h"
#include "platform/db/DbErrors.h"
#include "platform/db/DbSchema.h"
#include "platform/db/ScratchDatabase.h"
#include "platform/db/Table.h"

TW_DEFINE_CLASS(tEcrPrg, tEcrFnct)
TW_DEFINE_CLASS(tEcrPrgMaint, TComponent)

namespace {

// Tables open in editors, by folder and table name (lower case), with the
// number of editors on each.
QHash<QString, int>& EditedTables() {
  static QHash<QString, int> tables;
  return tables;
}

QString EditorKey(const tEcrPrg& prg) {
  return (prg.Database().Folder() + u'/' + prg.PrgTableName()).toLower();
}

}  // namespace

TEcrPrgEditorLock::TEcrPrgEditorLock(const tEcrPrg& prg) : m_key(EditorKey(prg)) {
  ++EditedTables()[m_key];
}

TEcrPrgEditorLock::~TEcrPrgEditorLock() {
  auto it = EditedTables().find(m_key);
  if (it != EditedTables().end() && --it.value() <= 0) EditedTables().erase(it);
}

bool tEcrPrg::InEditor() const {
  if (EditedTables().isEmpty()) return false;
  return EditedTables().contains(EditorKey(*this));
}

tEcrPrg::tEcrPrg(TBare) : tEcrFnct(TBare{}) {}

tEcrPrg::~tEcrPrg() {
  try {
    if (m_table) m_table->Close();
  } catch (const std::exception&) {
    // The table goes in any case.
  }
  m_table.reset();
}

void tEcrPrg::Create(TComponent* owner) {
  tEcrFnct::Create(owner);
}

void tEcrPrg::SetPrgId(const QString& id) {
  if (id != m_prgId) m_prgId = id;
}

QString tEcrPrg::GetPrgId() const {
  return m_prgId.isEmpty() ? kDefaultPrgId : m_prgId;
}

void tEcrPrg::CheckPrgId(const QString& id) {
  // The id is typed by the user and becomes part of a table (file) name.
  auto refuse = [&id](const QString& why) {
    throw EEcrPrgIdError(QStringLiteral("The program ID \"%1\" cannot be used: %2.").arg(id, why));
  };
  if (id.contains(u'/') || id.contains(u'\\') || id.contains(u':')) refuse(QStringLiteral("it holds a path separator"));
  if (id.contains(QLatin1StringView(".."))) refuse(QStringLiteral("it holds \"..\""));
  if (id.contains(u'"') || id.contains(u'\'') || id.contains(u'`')) refuse(QStringLiteral("it holds a quote"));
  for (QChar c : id)
    if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format)
      refuse(QStringLiteral("it holds a control character"));
}

QString tEcrPrg::PrgTableName() const {
  const QString id = GetPrgId();
  CheckPrgId(id);
  return id + u'.' + TableName();
}

tEcrPrgCapSet tEcrPrg::GetPrgCapSet() const {
  return {tEcrPrgCaps::EcrPrgSend, tEcrPrgCaps::EcrPrgReceive, tEcrPrgCaps::EcrPrgMaint};
}

QString tEcrPrg::GetDataBaseName() const {
  OpenProgDatabase();
  return GetProgDatabaseName();
}

void tEcrPrg::CreateTTable() {
  m_table = std::make_unique<TTable>(Database());
}

void tEcrPrg::CreatePrgTable(TTblScnRegistrar& registrar) {
  RegisterClassTable(registrar, GetTableDef(), PrgTableName());
}

void tEcrPrg::DefineTable(const QString& folder) {
  RunTblScnDefinition(
      TblScnStart(folder), [this](TTblScnRegistrar& registrar) { CreatePrgTable(registrar); }, TTblScnErrorMode::Raise);
}

// Hands out the program's table open and on its first row. The first call of
// a run has the table-definition library define the table (creating it, or
// bringing a stored one in line with the class); a table that was missing is
// filled with the class's default rows. A stored table that cannot be opened
// is never replaced: the engine's error reaches the caller.
TTable& tEcrPrg::OpenTable() {
  const QString tableName = PrgTableName();
  if (m_table && m_table->TableName() == tableName) {
    m_table->Open();
    m_table->First();
    return *m_table;
  }
  TDatabase& db = Database();
  const QString folder = db.Folder();
  if (folder.isEmpty() || !QDir().mkpath(folder)) throw EDbError(QStringLiteral("Unable to create directory"));
  const bool existed = db.TableExists(tableName);
  DefineTable(folder);
  // The library works on its own connection: what this one knew of the tables is stale.
  db.SchemaChanged();

  // The program id changed since the table object was made: the same object
  // moves to the new set's table, so a reference handed out earlier never
  // writes into the old set.
  if (m_table)
    m_table->Close();
  else
    CreateTTable();
  TTable& table = *m_table;
  table.SetTableName(tableName);
  try {
    table.Open();
  } catch (const std::exception&) {
    if (existed || db.TableExists(tableName)) throw;
    OpenFailed(table);
    TTableDef def = GetTableDef();
    def.name = tableName;
    // The engine records the primary index's name, which must be empty rather than null.
    for (TIndexDef& index : def.indexes)
      if (index.name.isNull()) index.name = QStringLiteral("");
    CreateTable(db, def);
    table.Open();
    FillDefaults(table);
    table.First();
    return table;
  }
  if (!existed) FillDefaults(table);
  table.First();
  return table;
}

void tEcrPrg::Maintain() {
  TTable& table = OpenTable();
  struct TCloseTable {
    TTable& table;
    ~TCloseTable() { table.Close(); }
  } closeTable{table};
  // The source of the last maintenance is kept; an earlier one goes.
  delete std::exchange(m_maint, nullptr);
  m_maint = new tEcrPrgMaint(TBare{});
  const TEcrPrgEditorLock editing(*this);
  m_maint->Create(this, GetMntFrmClass(), table, *this);
}

bool tEcrPrg::MntPrgOpts() {
  const TEcrOptionsDialogClass* dialogClass = GetOptFrmClass();
  if (!dialogClass || dialogClass == TfmEcrRptOptNone() || !dialogClass->create) return true;
  std::unique_ptr<TEcrOptionsDialog> dialog = dialogClass->create(*this);
  dialog->SetCaption(PrgName());
  return dialog->ShowModal();
}

void tEcrPrg::WriteSendFile(QFile& file, bool rewrite) {
  auto buffer = std::make_unique<TEcrBlock>();
  buffer->fill(0);
  int32_t previousCount = 0;
  if (rewrite) {
    if (!file.resize(0) || !file.seek(0)) throw EEcrWorkFileError(QStringLiteral("The work file cannot be written."));
    m_blockNo = 0;
    EcrWorkFile::WriteInt32(file, m_blockNo);
    m_blockLen = 0;
  } else {
    // The first block packed may extend the file's last one, so that one is
    // read into the buffer and written again in its place.
    file.seek(0);
    const int32_t count = EcrWorkFile::ReadInt32(file);
    qint64 lastStart = file.pos();
    m_blockLen = 0;
    m_blockNo = 0;
    for (int32_t i = 0; i < count; ++i) {
      lastStart = file.pos();
      if (file.atEnd()) throw EEcrWorkFileError(QStringLiteral("The work file holds fewer blocks than it counts."));
      m_blockLen = EcrWorkFile::ReadBlock(file, *buffer);
    }
    if (count > 0) {
      file.seek(lastStart);
      previousCount = count;
      m_blockNo = count - 1;
    }
  }
  // An editor's cursor is left where the user has it: the send reads the
  // stored rows through a cursor of its own.
  std::unique_ptr<TTable> ownCursor;
  if (InEditor()) {
    ownCursor = std::make_unique<TTable>(Database(), PrgTableName());
    ownCursor->Open();
  }
  TTable& table = ownCursor ? *ownCursor : OpenTable();
  const qint64 firstWrite = file.pos();
  bool wrote = false;
  do {
    PackBlock(*buffer, m_blockNo, m_blockLen, table);
    if (m_blockLen > 0) {
      EcrWorkFile::WriteBlock(file, *buffer, m_blockLen);
      buffer->fill(0);
      wrote = true;
    }
  } while (m_blockLen > 0);
  // What followed the rewritten last block would otherwise trail the new ones.
  if (wrote && file.pos() > firstWrite) file.resize(file.pos());
  const qint64 end = file.pos();
  file.seek(0);
  EcrWorkFile::WriteInt32(file, std::max(m_blockNo, previousCount));
  file.seek(wrote ? end : file.size());
  SetLastSnt(EcrClock::Now());
  table.Close();
  AfterWriteSendFile(file);
}

void tEcrPrg::ReadRcvdFile(QFile& file) {
  ReplayRcvdFile(file, tEcrRcvdMode::Replace);
}

void tEcrPrg::ReplayRcvdFile(QFile& file, tEcrRcvdMode mode) {
  if (InEditor())
    throw EEcrPrgInEditor(QStringLiteral("The program \"%1\" is open in an editor; close the editor and receive it again.")
                              .arg(PrgName()));
  file.seek(0);
  const int32_t count = EcrWorkFile::ReadInt32(file);
  TTable& table = OpenTable();
  m_blockNo = 0;
  BeforeReplay();
  TDatabase& db = *table.Database();
  const QString stored = table.StoredName();
  table.Close();

  TScratchDatabase scratch(TScratchDatabase::TPlace::Memory);
  const QString copyName = scratch.CreateLike(db, stored, stored);
  if (mode == tEcrRcvdMode::InPlace)
    db.AppendRows(stored, scratch.Db(), copyName, TDatabase::TRowIds::Keep);
  else
    // Numbers the table handed out before stay handed out.
    DbSchema::RaiseSequence(scratch.Db(), copyName, DbSchema::Sequence(db, stored));
  {
    // The copy is this replay's alone, so its rows go in one transaction
    // while messages run: no other connection ever waits for it.
    TTransaction rows(scratch.Db());
    TTable copy(scratch.Db(), copyName);
    copy.Open();
    std::unique_ptr<TEcrProgressWindow> progress;
    if (count > 1) progress = CurrentEcrDialogs().ShowSaveProgress(this);
    // Every block is in the work file already: messages run between the
    // blocks, but nothing waits for the line any more.
    ReplayBlocks(
        file, count, progress.get(), [this, &copy](const TEcrBlock& block) { UnpackBlock(copy, block); }, false);
    copy.Close();
    rows.Commit();
  }

  // An editor opened while the blocks were read keeps its rows too.
  if (InEditor())
    throw EEcrPrgInEditor(QStringLiteral("The program \"%1\" is open in an editor; close the editor and receive it again.")
                              .arg(PrgName()));
  // The one short write: the stored rows replaced by the received ones,
  // copied by the database engine itself.
  std::optional<TDbAttachment> attached;
  if (!db.InTransaction()) attached.emplace(db, scratch.Db());
  TTransaction swap(db);
  const QString target = db.RequireTable(stored);
  db.EmptyTable(target);
  scratch.Db().AppendRows(copyName, db, target, TDatabase::TRowIds::Keep);
  swap.Commit();
  SetLastSvd(EcrClock::Now());
  AfterReadRcvdFile(file);
}

void tEcrPrgMaint::Create(TComponent* owner, const TEcrMaintenanceFormClass* formClass, TTable& dataSet, tEcrPrg& prg) {
  TComponent::Create(owner);
  m_dataSet = &dataSet;
  m_prg = &prg;
  m_enabled = true;
  m_autoEdit = true;
  if (formClass && formClass->create) {
    std::unique_ptr<TEcrMaintenanceForm> form = formClass->create(*this, dataSet, prg);
    form->SetCaption(prg.PrgName());
    form->ShowModal();
  } else {
    CurrentMessages().Show(TMsgKind::Plain, QStringLiteral("Not Implemented"));
  }
}

void WriteEcrPrg(const tEcrPrg& prg, TObjectWriter& writer) {
  writer.WriteString(prg.GetPrgId());
  writer.WriteFloat(prg.m_lastMod);
  writer.WriteFloat(prg.m_lastSvd);
  writer.WriteFloat(prg.m_lastSnt);
  prg.WriteOptions(writer);
}

void ReadEcrPrg(tEcrPrg& prg, TObjectReader& reader) {
  CreateInCurrentModel(prg);
  // Stored as it stands: an id that cannot name a table is refused when a
  // table is opened, and the record keeps it until the user changes it.
  prg.SetPrgId(reader.ReadString());
  prg.m_lastMod = reader.ReadFloat();
  prg.m_lastSvd = reader.ReadFloat();
  prg.m_lastSnt = reader.ReadFloat();
  prg.ReadOptions(reader);
}
