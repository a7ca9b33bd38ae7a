/*
 * Opens and keeps the two databases of the current data alias, picks the brand settings file and
 * computes UPC check digits. Both openers go through EnsureDataAlias, which finds or makes the
 * data folder and asks the user before lost data is replaced; an exception there or in opening is
 * shown, termination is requested and the opener answers false. The state lives in one
 * TGlobalValues without locking and is emptied by FinalizeGlobalValues when the application object
 * goes. A TSettingsSection gets its file chosen anew each time a section is opened.
 */
#include "framework/GlobalValues.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>

#include "framework/Odb.h"
#include "framework/OdbBde.h"
#include "platform/Exception.h"
#include "platform/Messages.h"
#include "platform/Places.h"
#include "platform/db/Database.h"
#include "platform/db/DbAliases.h"
#include "platform/db/DbSql.h"

namespace {

const char kEngineFolder[] = "C:\\Program Files\\Borland\\Common Files\\BDE";
const char kDefaultBarcodingPath[] = "C:\\Program Files\\KORVANE SYSTEMS\\Barcoding.exe";

// The values this unit owns for the run.
struct TGlobalValues {
  std::unique_ptr<TObjectDatabase> objectDatabase;
  int32_t openObjectFiles = 0;
  std::unique_ptr<TDatabase> progDatabase;
  TTerminateHandler terminate;
  // Not cleared by FinalizeGlobalValues, so opening again after it adds no second post routine.
  bool finalizerRegistered = false;
  // The data folders already checked in this run (EnsureDataAlias).
  QStringList checkedFolders;
};

// Built on the first call and kept until the process ends, which is later than the application
// object; the databases therefore need the post routine below to go in time.
TGlobalValues& Globals() {
  static TGlobalValues values;
  return values;
}

// The databases go while the application object still exists, as the
// program's units were finalised before the runtime went.
void RegisterFinalizer() {
  if (Globals().finalizerRegistered) return;
  Globals().finalizerRegistered = true;
  qAddPostRoutine(FinalizeGlobalValues);
}

// True only when open ran to its end. By default the report merely queues an exit, so control
// comes back here and the caller has to act on false. A user's refusal in EnsureDataAlias arrives
// here too, as EDataMissing.
template <class F>
bool OpenOrReport(F&& open) {
  try {
    open();
    return true;
  } catch (const Exception& e) {
    ReportCanNotFindDb(e.Message());
  } catch (const std::exception& e) {
    ReportCanNotFindDb(QString::fromUtf8(e.what()));
  }
  return false;
}

// The separator follows the folder's own style: a folder "C:\BDE" gets a backslash, while one with
// a slash anywhere, or with no separator at all, gets a slash.
QString JoinPath(const QString& folder, const QString& name) {
  if (folder.isEmpty() || folder.endsWith(u'/') || folder.endsWith(u'\\')) return folder + name;
  const QChar separator = folder.contains(u'\\') && !folder.contains(u'/') ? u'\\' : u'/';
  return folder + separator + name;
}

int LastSeparator(const QString& path) {
  return std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
}

// The extension is what follows the last full stop of the file's own name.
QString ChangeFileExt(const QString& path, const QString& extension) {
  const int dot = path.lastIndexOf(u'.');
  // A full stop inside a folder name is no extension: "C:\a.b\prog" has its last one at 4, before
  // the separator at 6, so the extension is appended.
  if (dot > LastSeparator(path)) return path.left(dot) + extension;
  return path + extension;
}

int DigitOf(QChar c) {
  if (c < u'0' || c > u'9') throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(c));
  return c.unicode() - u'0';
}

// The machines live in the object file "Machine" of the data folder: when it
// is missing while other object files or tables there hold rows, the
// machines were lost, not never made.
void ConfirmMachineTable(const QString& folder) {
  if (!QFileInfo::exists(folder + QStringLiteral("/tables.sqlite"))) return;
  TDatabase db(folder);
  if (db.TableExists(QStringLiteral("Machine"))) return;
  for (const QString& table : db.TableNames()) {
    // The inner LIMIT 1 ends the scan at the first row, so the count is 0 or 1 however large the
    // table is.
    if (db.ScalarValue(QStringLiteral("SELECT count(*) FROM (SELECT 1 FROM %1 LIMIT 1)").arg(DbSql::Quote(table)), {},
                       QStringLiteral("Looking for data"))
            .toLongLong() > 0) {
      ConfirmEmptyTable(QStringLiteral("Machine"), folder, QStringLiteral("the table %1").arg(table));
      return;
    }
  }
}

}  // namespace

void ReportCanNotFindDb(const QString& error) {
  CurrentMessages().Show(TMsgKind::Error, QStringLiteral("Got Error: ") + error +
                                              QStringLiteral(".   Can not find DB.  Program will terminate."));
  TerminateApplication();
}

QString GetAliasName() {
  return QStringLiteral("Q7_TEC_DATA");
}

QString GetProgDatabaseName() {
  return QStringLiteral("ProgDatabase");
}

QString DataExportFolder() {
  EnsureDataAlias();
  const QString data = GetAliasPath(GetAliasName());
  const QString exports = data + QStringLiteral("/Program Exports");
  return QDir().mkpath(exports) ? exports : data;
}

namespace {

void MakeDataFolder(const QString& folder) {
  const QString progData = folder + QStringLiteral("/Program Data");
  if (!QDir().mkpath(progData))
    throw EPlaceError(QStringLiteral("Cannot create the folder \"%1\"").arg(QDir::toNativeSeparators(progData)));
}

// A database file that exists but holds nothing, not even in its write-ahead
// log: whatever it held is gone. (The engine writes a new file's first page
// when it opens it.)
bool EmptiedDatabaseFile(const QString& file) {
  const QFileInfo info(file);
  if (!info.isFile() || info.size() > 0) return false;
  const QFileInfo wal(file + QStringLiteral("-wal"));
  return !wal.exists() || wal.size() == 0;
}

// Returns when the folder may be used and throws EDataMissing when the user declines. The emptied
// files have to be dealt with before ConfirmMachineTable, which opens tables.sqlite: opening
// writes a first page, and the file would no longer look emptied.
void CheckDataFolder(const QString& alias, const QString& folder) {
  const QString shown = QDir::toNativeSeparators(folder);
  if (!QFileInfo::exists(folder)) {
    if (!CurrentMessages().Confirm(
            QStringLiteral("The data folder \"%1\" of the database alias \"%2\" is missing. If it is on a drive "
                           "or network share that is not there now, answer No and connect it first.\n\n"
                           "Start a new, empty data folder there?")
                .arg(shown, alias)))
      throw EDataMissing(QStringLiteral("The data folder \"%1\" of the database alias \"%2\" is missing")
                             .arg(shown, alias));
    MakeDataFolder(folder);
    return;
  }
  for (const QString& file :
       {folder + QStringLiteral("/tables.sqlite"), folder + QStringLiteral("/Program Data/tables.sqlite")}) {
    if (!EmptiedDatabaseFile(file)) continue;
    const QString name = QDir::toNativeSeparators(file);
    if (!CurrentMessages().Confirm(
            QStringLiteral("The database file \"%1\" is empty: the tables it held are lost. Put it back from a "
                           "backup first if you have one.\n\nStart it again with no tables?")
                .arg(name)))
      throw EDataMissing(QStringLiteral("The database file \"%1\" is empty").arg(name));
    // The empty extension removes the database file itself. The log and shared-memory files go
    // with it, so that the new database does not start beside leftovers of the old one.
    for (const char* extension : {"", "-wal", "-shm"}) QFile::remove(file + QLatin1String(extension));
  }
  ConfirmMachineTable(folder);
}

}  // namespace

void EnsureDataAlias() {
  if (AliasFileName().isEmpty()) SetAliasFileName(Places::Root() + QStringLiteral("/Aliases.ini"));
  TDbAliases aliases(AliasFileName());
  const QString alias = GetAliasName();
  if (!aliases.Contains(alias)) {
    // The very first run: there is nothing to lose yet.
    const QString folder = Places::Root() + u'/' + alias;
    // The folder comes first: if it cannot be made, the exception leaves the alias unwritten, and
    // the next call is a first run again instead of a question about a missing folder.
    MakeDataFolder(folder);
    aliases.SetPath(alias, folder);
    Globals().checkedFolders << QDir::cleanPath(GetAliasPath(alias));
    return;
  }
  const QString folder = QDir::cleanPath(GetAliasPath(alias));
  if (Globals().checkedFolders.contains(folder)) return;
  CheckDataFolder(alias, folder);
  // Entered only after the check has passed; after a refusal the next call asks again.
  Globals().checkedFolders << folder;
}

void ConfirmEmptyTable(const QString& table, const QString& folder, const QString& remains) {
  const QString shown = QDir::toNativeSeparators(folder);
  if (CurrentMessages().Confirm(QStringLiteral("The table %1 is missing from the data folder \"%2\", which still "
                                               "holds %3: its data may be lost. Put it back from a backup first if "
                                               "you have one.\n\nStart a new, empty %1?")
                                    .arg(table, shown, remains)))
    return;
  throw EDataMissing(QStringLiteral("The table %1 is missing from the data folder \"%2\"").arg(table, shown));
}

TObjectDatabase* ObjectDatabase() {
  return Globals().objectDatabase.get();
}

bool OpenObjectDatabase() {
  if (Globals().objectDatabase) return true;
  RegisterOdbLibrary();
  RegisterBdeOdbDriver();
  return OpenOrReport([] {
    EnsureDataAlias();
    // Built in a local and stored only after Open has succeeded, so a throwing Open frees it and
    // ObjectDatabase stays null.
    auto database = std::make_unique<TObjectDatabase>(TBdeOdbDriver::DriverClass(), GetAliasName());
    database->Open(QString(), QString(), QString());
    Globals().objectDatabase = std::move(database);
    RegisterFinalizer();
  });
}

void CloseObjectDatabase() {
  if (Globals().openObjectFiles > 0 || !Globals().objectDatabase) return;
  // Taken out of the shared state before closing: ObjectDatabase already answers null while Close
  // runs, and if Close throws, the object is still freed and not kept.
  std::unique_ptr<TObjectDatabase> database = std::move(Globals().objectDatabase);
  database->Close();
}

int32_t OpenObjectFileCount() {
  return Globals().openObjectFiles;
}

void AddOpenObjectFile() {
  ++Globals().openObjectFiles;
}

void ReleaseOpenObjectFile() {
  // The floor matters when FinalizeGlobalValues has set the count to 0 while some releases are
  // still to come: a negative count would let a later CloseObjectDatabase go through with a file
  // open.
  if (Globals().openObjectFiles > 0) --Globals().openObjectFiles;
}

TDatabase* ProgDatabase() {
  return Globals().progDatabase.get();
}

bool OpenProgDatabase() {
  if (Globals().progDatabase) return true;
  return OpenOrReport([] {
    EnsureDataAlias();
    const QString folder = GetAliasPath(GetAliasName()) + QStringLiteral("/Program Data");
    Globals().progDatabase = std::make_unique<TDatabase>(folder);
    RegisterFinalizer();
  });
}

void FinalizeGlobalValues() {
  TGlobalValues& values = Globals();
  // With the list cleared, the next opening checks the data folder afresh. The terminate handler
  // is left in place.
  values.checkedFolders.clear();
  values.progDatabase.reset();
  values.objectDatabase.reset();
  values.openObjectFiles = 0;
}

TTerminateHandler SetTerminateHandler(TTerminateHandler handler) {
  return std::exchange(Globals().terminate, std::move(handler));
}

void TerminateApplication() {
  if (Globals().terminate) {
    Globals().terminate();
    return;
  }
  // Queued, so that a request made before the event loop runs still ends it.
  if (QCoreApplication* app = QCoreApplication::instance())
    QMetaObject::invokeMethod(
        app, [] { QCoreApplication::exit(1); }, Qt::QueuedConnection);
}

// --- the brand settings file ---

QString BrandSettingsFile(const QString& alias, bool engineFolderExists, const QString& engineFolder,
                          const QString& programFile) {
  struct TBrand {
    const char* alias;
    const char* stem;
  };
  static const TBrand kBrands[] = {
      {"Q7_CRS_DATA", "ipcr"},
      {"Q7_SAMSUNG_DATA", "ipsa"},
      {"Q7_SHARP_DATA", "ipsh"},
      {"Q7_TEC_DATA", "ipte"},
  };
  for (const TBrand& brand : kBrands) {
    if (alias != QLatin1String(brand.alias)) continue;
    const QString stem = QLatin1String(brand.stem);
    if (engineFolderExists) return JoinPath(engineFolder, stem + QStringLiteral("634.cgr"));
    // Keeps the separator: in "C:\App\T.exe" the last one is at 6, left(7) is "C:\App\" and the
    // alias Q7_TEC_DATA gives "C:\App\ipte636.cgr".
    return programFile.left(LastSeparator(programFile) + 1) + stem + QStringLiteral("636.cgr");
  }
  return ChangeFileExt(programFile, QStringLiteral(".cgr"));
}

QString BrandSettingsFileName() {
  // Asked on every access: the engine may be installed or removed while the program runs.
  const QString engineFolder = Places::LocalPath(QLatin1String(kEngineFolder));
  return BrandSettingsFile(GetAliasName(), QFileInfo(engineFolder).isDir(), engineFolder, Places::ProgramFile());
}

bool PrepareEngineFolder() {
  const QString engineFolder = Places::LocalPath(QLatin1String(kEngineFolder));
  if (QFileInfo(engineFolder).isDir()) return true;
  const QString beside = BrandSettingsFile(GetAliasName(), false, engineFolder, Places::ProgramFile());
  // Making the folder now would switch BrandSettingsFileName to the engine's folder and leave
  // these settings unread.
  if (QFileInfo::exists(beside)) return false;
  Places::MakeEngineFolder();
  return true;
}

TSettingsSection::TSettingsSection(QString fileName, QString section)
    : m_file(std::move(fileName)), m_section(std::move(section)) {}

// This and the calls below pass the current section each time, so SetSection redirects the ones
// that follow it.
QString TSettingsSection::ReadString(const QString& key, const QString& defaultValue) const {
  return m_file.ReadString(m_section, key, defaultValue);
}
int TSettingsSection::ReadInteger(const QString& key, int defaultValue) const {
  return m_file.ReadInteger(m_section, key, defaultValue);
}
bool TSettingsSection::ReadBool(const QString& key, bool defaultValue) const {
  return m_file.ReadBool(m_section, key, defaultValue);
}
double TSettingsSection::ReadFloat(const QString& key, double defaultValue) const {
  return m_file.ReadFloat(m_section, key, defaultValue);
}
void TSettingsSection::WriteString(const QString& key, const QString& value) {
  m_file.WriteString(m_section, key, value);
}
void TSettingsSection::WriteInteger(const QString& key, int value) {
  m_file.WriteInteger(m_section, key, value);
}
void TSettingsSection::WriteBool(const QString& key, bool value) {
  m_file.WriteBool(m_section, key, value);
}
void TSettingsSection::WriteFloat(const QString& key, double value) {
  m_file.WriteFloat(m_section, key, value);
}
bool TSettingsSection::ValueExists(const QString& key) const {
  return m_file.ValueExists(m_section, key);
}
void TSettingsSection::DeleteKey(const QString& key) {
  m_file.DeleteKey(m_section, key);
}

// The file is chosen here and stays with the object, even if the engine's folder appears later. A
// name of blanks alone is refused, but any other is passed on untrimmed.
std::unique_ptr<TSettingsSection> OpenSettingsSection(const QString& section) {
  if (section.trimmed().isEmpty()) throw EIniFileError(QStringLiteral("A settings section needs a name."));
  // Nothing is written here: the section comes with its first key, so that
  // reading a setting works on a file that cannot be written.
  return std::make_unique<TSettingsSection>(BrandSettingsFileName(), section);
}

void OpenSettingsSection(std::unique_ptr<TSettingsSection>& ini, const QString& section) {
  // The new object is made first, so an exception leaves ini as it was; on success the old object
  // is freed, and references into it end.
  ini = OpenSettingsSection(section);
}

QString DefaultBarcodingPath() {
  return QLatin1String(kDefaultBarcodingPath);
}

QString GetBarcodingPath() {
  return OpenSettingsSection(QStringLiteral("Barcoding"))
      ->ReadString(QStringLiteral("Barcoding"), QLatin1String(kDefaultBarcodingPath));
}

// --- UPC check digits ---

QString UpcCheckDigit(const QString& code) {
  QString padded = code;
  if (padded.size() < 11) padded.prepend(QString(11 - padded.size(), u'0'));
  int64_t odd = 0;
  int64_t even = 0;
  for (qsizetype i = 0; i < padded.size(); ++i) (i % 2 == 0 ? odd : even) += DigitOf(padded[i]);
  // For "03600029145" odd is 0+6+0+2+1+5 = 14 and even is 3+0+0+9+4 = 16; 3*14+16 = 58 leaves 8,
  // and the check digit is 2. A rest of 0 needs its own case, or the result would be 10.
  const int64_t rest = (3 * odd + even) % 10;
  return QString::number(rest == 0 ? 0 : 10 - rest);
}

QString UpcEToUpcA(const QString& code) {
  QString padded = code;
  if (padded.size() < 6) padded.prepend(QString(6 - padded.size(), u'0'));
  const QString d = padded.left(6);
  const QChar d6 = d[5];
  const QString zero = QStringLiteral("0");
  // The sixth digit tells where the zeros go back in, and each case yields 11 characters: "123450"
  // becomes "01200000345", "123453" becomes "01230000045", "123454" becomes "01234000005" and
  // "123456" becomes "01234500006".
  if (d6 == u'0' || d6 == u'1' || d6 == u'2') return zero + d.mid(0, 2) + d6 + QStringLiteral("0000") + d.mid(2, 3);
  if (d6 == u'3') return zero + d.mid(0, 3) + QStringLiteral("00000") + d.mid(3, 2);
  if (d6 == u'4') return zero + d.mid(0, 4) + QStringLiteral("00000") + d.mid(4, 1);
  // Taken for 5 to 9, and also for a character that is no digit, which is copied through;
  // UpcECheckDigit then fails on it in DigitOf.
  return zero + d.mid(0, 5) + QStringLiteral("0000") + d6;
}

QString UpcECheckDigit(const QString& code) {
  return UpcCheckDigit(UpcEToUpcA(code));
}
