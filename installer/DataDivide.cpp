/*
 * Divides one shared data folder into a folder per brand, plus one for the bookkeeping files, and
 * then does the same with the exports. BDE runs the steps in order: it finds the old folder by its
 * alias, offers backups, lets Sort carry the entries over by words in their names, and has
 * CheckAllPolls thin out the poll tables and drop brand folders with nothing of their own. An
 * entry is either a plain file or a table of the folder's database, and the helpers take both
 * through one flag. The base folder must be set before the other steps run, and the step number
 * ends up in the error message.
 */
#include "installer/DataDivide.h"

#include <dirent.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>

#include "framework/AllPolls.h"
#include "installer/InstallContainer.h"
#include "platform/Messages.h"
#include "platform/db/Database.h"
#include "platform/db/DbAliases.h"

namespace DataDivide {

// The system lists both dot entries even for an empty folder, so the test for emptiness in
// DivideRemoveIfEmpty depends on their removal.
QStringList WithoutDotEntries(const QStringList& listing) {
  QStringList names;
  for (const QString& name : listing)
    if (name != QLatin1StringView(".") && name != QLatin1StringView("..")) names << name;
  return names;
}

QStringList ListFolder(const QString& folder) {
  QStringList listing;
  DIR* dir = ::opendir(QFile::encodeName(folder).constData());
  // A folder that is missing or cannot be opened looks the same as an empty one, so a caller to
  // whom the difference matters has to test for the folder itself.
  if (!dir) return listing;
  while (const dirent* entry = ::readdir(dir)) listing << QFile::decodeName(entry->d_name);
  ::closedir(dir);
  return WithoutDotEntries(listing);
}

}  // namespace DataDivide

namespace {

TW_EXCEPTION_CLASS(EDivideStep, Exception)

const char kDivideDatabaseFile[] = "tables.sqlite";

// The folder word goes into the folder's name, the name word is looked for in upper-cased entry
// names, and the class word is matched with its case in the poll table.
struct TDivideBrand {
  const char* folderWord;
  const char* nameWord;
  const char* classWord;
};
// The order counts: Sort gives an entry to the first brand that matches and deletes a shared
// source at index 3, and CheckAllPolls falls back on index 3. The arrays there also have exactly
// four places.
const TDivideBrand kDivideBrands[] = {
    {"CRS", "CRS", "Crs"}, {"SHARP", "SHARP", "Sharp"}, {"SAMSUNG", "SAM", "Sam"}, {"TEC", "TEC", "Tec"}};
const char* const kDivideQbWords[] = {"QBACCOUNTS", "QBNAMES", "Q7_QB_README"};

// SQLite keeps up to three side files next to a database. List leaves them all out, since the
// tables are moved one by one and the files must not be moved under them.
bool DivideDatabaseFile(const QString& name) {
  const QString file = QLatin1StringView(kDivideDatabaseFile);
  return name == file || name == file + QStringLiteral("-wal") || name == file + QStringLiteral("-shm") ||
         name == file + QStringLiteral("-journal");
}

bool DivideHasDatabase(const QString& folder) {
  return QFileInfo(folder + u'/' + QLatin1StringView(kDivideDatabaseFile)).isFile();
}

// Undoes the ending that List puts on table names, so "ALLPOLLS.DB" becomes "ALLPOLLS". The match
// is case-sensitive.
QString DivideTableName(const QString& entryName) {
  return entryName.endsWith(QLatin1StringView(".DB")) ? entryName.chopped(3) : entryName;
}

void DivideMakeFolder(const QString& folder) {
  if (!QDir().mkpath(folder)) throw EDivideStep(QStringLiteral("Cannot create the folder %1").arg(folder));
}

bool DivideFolderHolds(const QString& folder, const QString& name, bool table) {
  if (!table) return QFileInfo(folder + u'/' + name).isFile();
  return DivideHasDatabase(folder) && TDatabase(folder).TableExists(DivideTableName(name));
}

// Copies one entry; a file or table of that name in Target is replaced.
void DivideCopy(const QString& source, const QString& name, bool table, const QString& target) {
  DivideMakeFolder(target);
  if (table) {
    TDatabase from(source);
    TDatabase to(target);
    const QString stored = from.RequireTable(DivideTableName(name));
    from.CopyTable(stored, to, stored, TDatabase::TCopyMode::Replace);
    return;
  }
  const QString to = target + u'/' + name;
  // The new copy is made beside the old one first, so a failing copy leaves the old.
  const QString partial = to + QStringLiteral(".divide-part");
  // QFile::copy does not overwrite, so a part left by an interrupted run would make the copy fail.
  QFile::remove(partial);
  // The steps depend on each other from left to right: the old file is removed only after the copy
  // has succeeded, and it has to go because QFile::rename does not replace an existing file
  // either.
  if (!QFile::copy(source + u'/' + name, partial) || (QFileInfo::exists(to) && !QFile::remove(to)) ||
      !QFile::rename(partial, to)) {
    QFile::remove(partial);
    throw EDivideStep(QStringLiteral("Cannot move file %1").arg(source + u'/' + name));
  }
}

void DivideRemove(const QString& folder, const QString& name, bool table) {
  if (table) {
    TDatabase(folder).DeleteTable(DivideTableName(name));
  } else if (!QFile::remove(folder + u'/' + name)) {
    throw EDivideStep(QStringLiteral("Cannot move file %1").arg(folder + u'/' + name));
  }
}

// Removes Folder when it holds nothing at all.
void DivideRemoveIfEmpty(const QString& folder) {
  if (QFileInfo(folder).isDir() && DataDivide::ListFolder(folder).isEmpty()) QDir().rmdir(folder);
}

// The database file counts as empty once its last table is gone.
void DivideRemoveEmptyDatabase(const QString& folder) {
  if (!DivideHasDatabase(folder)) return;
  bool empty = false;
  {
    // The block ends the database object before the files below are deleted.
    TDatabase db(folder);
    empty = db.TableNames().isEmpty();
  }
  if (!empty) return;
  for (const char* suffix : {"", "-wal", "-shm", "-journal"})
    QFile::remove(folder + u'/' + QLatin1StringView(kDivideDatabaseFile) + QLatin1StringView(suffix));
}

}  // namespace

TDataDivide::TDataDivide(TPlaces places) : m_places(std::move(places)) {}

QString TDataDivide::BrandFolder(const QString& base, const QString& folderWord) {
  return base + QStringLiteral("/Q7_") + folderWord + QStringLiteral("_DATA");
}

void TDataDivide::Progress(const QString& caption, int percent) {
  if (OnProgress) OnProgress(caption, percent);
}

QList<TDataDivide::TEntry> TDataDivide::List(const QString& folder, bool clearReadOnly) {
  QList<TEntry> entries;
  for (const QString& name : DataDivide::ListFolder(folder)) {
    const QFileInfo info(folder + u'/' + name);
    // Subfolders are skipped, so brand folders made inside the old data folder are not taken for
    // data when it is listed again.
    if (!info.isFile() || DivideDatabaseFile(name)) continue;
    // Moving a file ends with deleting it, so write permission is added beforehand. If that fails
    // the user is only warned, and the file is still listed.
    if (clearReadOnly && !info.isWritable() &&
        !QFile::setPermissions(info.filePath(), info.permissions() | QFile::WriteOwner | QFile::WriteUser))
      CurrentMessages().Warning(name + QStringLiteral(" is a read-only file and can not be moved.  ") +
                                QStringLiteral("This data divide may fail.  Contact ") + SupportAddress +
                                QStringLiteral(".  Click OK to continue."));
    entries.push_back({name, false});
  }
  if (DivideHasDatabase(folder))
    for (const QString& table : TDatabase(folder).TableNames()) entries.push_back({table + QStringLiteral(".DB"), true});
  return entries;
}

void TDataDivide::Backup(const QString& folder, TBackupKind kind, const QList<TEntry>& entries, int lowerLimit) {
  // Indexed by the kind's numeric value, so the names must stay in the order of that enum.
  const char* const kinds[] = {"Q7_DATA_BACKUP", "Q7_REPORT_BACKUP", "Q7_EXPORTS_BACKUP"};
  const QString target =
      m_base + QStringLiteral("/Q7_BACKUP/") + QLatin1StringView(kinds[static_cast<int>(kind)]);
  const auto n = static_cast<int>(entries.size());
  // Asks only when there are more entries than the limit. BDE passes its count of bookkeeping
  // files, so a folder with 3 entries that are all bookkeeping files brings no question.
  if (lowerLimit >= n || n == 0) return;
  if (!CurrentMessages().Confirm(QStringLiteral("Would you like to create a backup of the %1 data files contained in %2?")
                                     .arg(n)
                                     .arg(folder) +
                                 QStringLiteral("  The backup files will be stored in %1.").arg(target)))
    return;
  Progress(QStringLiteral("Creating Backup"), 0);
  DivideMakeFolder(target);
  for (int i = 0; i < n; ++i) {
    DivideCopy(folder, entries[i].name, entries[i].table, target);
    Progress(QStringLiteral("Creating Backup"), (i + 1) * 100 / n);
  }
}

// Returns false only when the user declines to replace an existing entry; the source then stays. A
// failing copy throws instead. The answer for all is handed back through yesToAll and holds for
// the rest of the caller's run.
bool TDataDivide::MovingFiles(const QString& folderWord, const TEntry& entry, bool& yesToAll, bool deleteSource,
                              const QString& source) {
  const bool fromExports = source == m_places.exportFolder;
  const QString brand = BrandFolder(m_base, folderWord);
  const QString target = fromExports ? brand + QStringLiteral("/Program Exports") : brand;
  const QString programData = target + QStringLiteral("/Program Data");
  // Both places are searched, because an entry with ECRPRG in its name goes into Program Data
  // while others go into the folder itself.
  if (!yesToAll && (DivideFolderHolds(target, entry.name, entry.table) ||
                    DivideFolderHolds(programData, entry.name, entry.table))) {
    const TMsgButton answer = CurrentMessages().Ask(
        TMsgKind::Confirmation,
        target + QStringLiteral(" already contains a file named: ") + entry.name + QStringLiteral(".") +
            QStringLiteral("  Are you sure you want to replace the file?"),
        TMsgButton::Yes | TMsgButton::No | TMsgButton::YesToAll);
    if (answer == TMsgButton::YesToAll) yesToAll = true;
    if (answer != TMsgButton::Yes && answer != TMsgButton::YesToAll) return false;
  }
  const bool program = entry.name.toUpper().contains(QLatin1StringView("ECRPRG"));
  DivideCopy(source, entry.name, entry.table, program && !fromExports ? programData : target);
  // Comes after the copy, which throws when it fails, so the source is not deleted without a copy
  // in the target.
  if (deleteSource) DivideRemove(source, entry.name, entry.table);
  return true;
}

void TDataDivide::Sort(const QString& source, const QList<TEntry>& entries, bool& allPollsFound) {
  const bool exports = source == m_places.exportFolder;
  const QString caption = exports ? QStringLiteral("Moving Export Files") : QStringLiteral("Reading Database Progress");
  bool yesToAll = false;
  const auto n = static_cast<int>(entries.size());
  for (int i = 0; i < n; ++i) {
    const TEntry& entry = entries[i];
    const QString upper = entry.name.toUpper();
    // The first brand in the table wins: a name with both CRS and TEC in it goes to the CRS folder
    // alone.
    const TDivideBrand* own = nullptr;
    for (const TDivideBrand& brand : kDivideBrands)
      if (!own && upper.contains(QLatin1StringView(brand.nameWord))) own = &brand;
    bool qb = false;
    for (const char* word : kDivideQbWords) qb |= !exports && upper.contains(QLatin1StringView(word));
    if (own) {
      MovingFiles(QLatin1StringView(own->folderWord), entry, yesToAll, true, source);
    } else if (qb) {
      MovingFiles(QStringLiteral("QB"), entry, yesToAll, true, source);
    } else {
      // Tells CheckAllPolls that this run came across the poll table; without it no rows are
      // deleted there.
      if (upper.contains(QLatin1StringView("ALLPOLLS"))) allPollsFound = true;
      bool all = true;
      for (const TDivideBrand& brand : kDivideBrands) {
        const bool last = &brand == &kDivideBrands[3];
        // The call stands before "&& all", so each brand gets its turn even after a refusal. The
        // source is deleted only on the last turn and only if the three before were accepted; a
        // refusal on the last turn returns before the deletion.
        all = MovingFiles(QLatin1StringView(brand.folderWord), entry, yesToAll, last && all, source) && all;
      }
    }
    Progress(caption, (i + 1) * 100 / n);
  }
}

void TDataDivide::CheckAllPolls(bool allPollsFound) {
  bool keeps[4] = {};
  for (int b = 0; b < 4; ++b) {
    const TDivideBrand& brand = kDivideBrands[b];
    const QString folder = BrandFolder(m_base, QLatin1StringView(brand.folderWord));
    if (DivideHasDatabase(folder)) {
      try {
        TDatabase db(folder);
        const QString table = db.FindTable(QLatin1StringView(kAllPollsTable));
        if (!table.isEmpty()) {
          // The class word is matched with its case: "Tec" must not match the "tEc" of "tEcr".
          TTransaction transaction(db);
          QSqlQuery rows = db.Exec(QStringLiteral("SELECT rowid, \"EcrClass\" FROM \"%1\"").arg(table), {},
                                   QStringLiteral("read the polls"), table);
          // Rows of other brands are only noted while the query runs and deleted after it is
          // finished, so the table does not change under an open SELECT.
          QVariantList others;
          while (rows.next()) {
            if (rows.value(1).toString().contains(QLatin1StringView(brand.classWord)))
              keeps[b] = true;
            else
              others << rows.value(0);
          }
          rows.finish();
          // Only a poll table the divide has just copied holds other brands' polls.
          if (!allPollsFound) others.clear();
          for (const QVariant& row : others)
            db.Exec(QStringLiteral("DELETE FROM \"%1\" WHERE rowid = ?").arg(table), {row},
                    QStringLiteral("remove a poll of another brand"), table);
          transaction.Commit();
          db.TableChanged(table);
        }
      } catch (const Exception& e) {
        // The user sees the message only for the last brand; faults in the others go to the log.
        // In either case the loop goes on with the next folder.
        if (b == 3)
          CurrentMessages().Error(QStringLiteral("ALLPOLL.DB is corrupt.  Please report this error to ") + SupportAddress);
        else
          qWarning("The poll table of %s could not be divided: %s", qPrintable(folder), qPrintable(e.Message()));
        keeps[b] = true;  // a table that could not be divided is not thrown away
      }
    }
  }
  // A brand folder has its own when a file of it names the brand, or when its poll table kept rows.
  bool own[4] = {};
  bool any = false;
  for (int b = 0; b < 4; ++b) {
    const TDivideBrand& brand = kDivideBrands[b];
    const QString folder = BrandFolder(m_base, QLatin1StringView(brand.folderWord));
    own[b] = keeps[b];
    for (const QString& place : {folder, folder + QStringLiteral("/Program Data")})
      for (const TEntry& entry : List(place, false))
        own[b] |= entry.name.toUpper().contains(QLatin1StringView(brand.nameWord));
    any |= own[b];
  }
  // Shared entries were copied to all four folders and their source deleted. If no brand had
  // anything of its own, the loop below would remove every copy, so the TEC folder is kept.
  if (!any) own[3] = true;
  for (int b = 0; b < 4; ++b) {
    const QString folder = BrandFolder(m_base, QLatin1StringView(kDivideBrands[b].folderWord));
    // Program Data comes first, because the brand folder can be removed only once that subfolder
    // is gone.
    for (const QString& place : {folder + QStringLiteral("/Program Data"), folder}) {
      if (!own[b])
        for (const TEntry& entry : List(place, false)) DivideRemove(place, entry.name, entry.table);
      // Done for kept folders too: one that has its own data still loses a database without tables
      // and an empty Program Data.
      DivideRemoveEmptyDatabase(place);
      DivideRemoveIfEmpty(place);
    }
  }
}

void TDataDivide::MoveExportFiles() {
  const QString exports = m_places.exportFolder;
  if (!exports.isEmpty() && QFileInfo(exports).isDir()) {
    const QList<TEntry> entries = List(exports, true);
    Backup(exports, TBackupKind::Exports, entries, 0);
    Progress(QStringLiteral("Moving Export Files"), 0);
    // Also brings back brand folders that CheckAllPolls removed, since shared exports go to all
    // four. The loops at the end take away what stayed empty, the subfolder before its parent.
    for (const TDivideBrand& brand : kDivideBrands)
      DivideMakeFolder(BrandFolder(m_base, QLatin1StringView(brand.folderWord)) + QStringLiteral("/Program Exports"));
    bool unused = false;
    Sort(exports, entries, unused);
  }
  for (const TDivideBrand& brand : kDivideBrands)
    DivideRemoveIfEmpty(BrandFolder(m_base, QLatin1StringView(brand.folderWord)) + QStringLiteral("/Program Exports"));
  for (const TDivideBrand& brand : kDivideBrands) DivideRemoveIfEmpty(BrandFolder(m_base, QLatin1StringView(brand.folderWord)));
}

// Files still here were not carried into the new layout (a replace declined,
// no backup wanted): they stay, and the folder goes only once it is empty.
void TDataDivide::CleanUp(const QString& folder) {
  if (folder.isEmpty() || !QFileInfo(folder).isDir()) return;
  DivideRemoveEmptyDatabase(folder);
  DivideRemoveIfEmpty(folder);
}

// Returns false when there is no old alias or the data was divided before. It returns true once a
// divide was attempted, even if that stopped with an error, which has been reported by then.
bool TDataDivide::BDE() {
  m_step = 1;
  m_base.clear();
  const TDbAliases aliases(m_places.aliasFile);
  QString oldAlias;
  bool brandAlias = false;
  for (const QString& name : aliases.Names()) {
    const QString upper = name.toUpper();
    if (upper.contains(QLatin1StringView("Q SEVEN DATA"))) oldAlias = name;
    for (const TDivideBrand& brand : kDivideBrands)
      brandAlias |= upper.contains(QStringLiteral("Q7_%1_DATA").arg(QLatin1StringView(brand.folderWord)));
  }
  if (oldAlias.isEmpty()) return false;
  const QString drive = QDir::currentPath();
  try {
    m_step = 2;
    m_old = QDir::cleanPath(aliases.Path(oldAlias));
    // The old alias names the bookkeeping folder of the new layout: an earlier run divided the data.
    if (m_old.contains(QLatin1StringView("Q7_QB_DATA"))) return false;
    m_step = 3;
    // The new folders go below the main folder only if no brand alias exists yet and the main
    // folder is there; otherwise they are made inside the old data folder.
    m_base = !brandAlias && QFileInfo(m_places.mainFolder).isDir() ? QDir::cleanPath(m_places.mainFolder) : m_old;
    m_step = 4;
    const QList<TEntry> entries = List(m_old, true);
    int qbFiles = 0;
    for (const TEntry& entry : entries)
      for (const char* word : kDivideQbWords) qbFiles += entry.name.toUpper().contains(QLatin1StringView(word)) ? 1 : 0;
    m_step = 5;
    Backup(m_old, TBackupKind::Data, entries, qbFiles);
    // Step 6 raised the old engine's tables to its newest level: one file holds every table here.
    m_step = 7;
    const QString reports = m_old + QStringLiteral("/Backup");
    if (QFileInfo(reports).isDir()) {
      const QList<TEntry> reportEntries = List(reports, true);
      m_step = 9;
      Backup(reports, TBackupKind::Report, reportEntries, 0);
    }
    m_step = 10;
    Progress(QStringLiteral("Reading Database Progress"), 0);
    // The QB folder is not in the brand table, so the later removal of empty folders passes it by
    // and it stays even with nothing in it.
    for (const char* word : {"CRS", "SHARP", "SAMSUNG", "TEC", "QB"}) DivideMakeFolder(BrandFolder(m_base, QLatin1StringView(word)));
    m_step = 12;
    bool allPolls = false;
    // Lists the folder afresh; write permission was already dealt with in the first listing, so no
    // second warning appears.
    Sort(m_old, List(m_old, false), allPolls);
    DivideRemoveEmptyDatabase(m_old);
    m_step = 13;
    CheckAllPolls(allPolls);
    m_step = 14;
    MoveExportFiles();
    m_step = 15;
    CleanUp(m_places.exportFolder);
    m_step = 16;
    // Report files were only offered for backup, not moved, so this folder disappears only if it
    // was empty anyway.
    CleanUp(reports);
    m_step = 17;
    CleanUp(m_old + QStringLiteral("/TextBkup"));
    m_step = 18;
  } catch (const Exception& e) {
    qWarning("The data divide stopped at step %d: %s", m_step, qPrintable(e.Message()));
    CurrentMessages().Error(QStringLiteral("The divide routine encountered an error copying the files.  Please contact ") +
                            SupportAddress + QStringLiteral(".  With ERROR CODE: %1 on drive %2").arg(m_step).arg(drive) +
                            QStringLiteral(".  Click OK to continue with the install."));
  }
  return true;
}
