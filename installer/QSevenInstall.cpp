/*
 * Repairs the database aliases and data folders of an installation and then moves its settings.
 * The repair finds two aliases by parts of their names, sweeps away empty leftover folders, points
 * the aliases at folders that exist or are created, and takes readme files along. The alias file
 * is the shared state: the sweep spares any folder an alias in it names. A failed repair is
 * reported to the user and does not keep the settings from being moved.
 */
#include "installer/QSevenInstall.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/Exception.h"
#include "platform/Messages.h"
#include "platform/db/DbAliases.h"

namespace QSevenInstall {

namespace {

TW_EXCEPTION_CLASS(EModifyAliases, Exception)

const char* const kOldBrandFolders[] = {"Q7_CRS_DATA", "Q7_SHARP_DATA", "Q7_SAMSUNG_DATA", "Q7_TEC_DATA"};

// Case is ignored, so "/data/Q7/" and "/DATA/q7" count as one folder; on a case-sensitive disk the
// sweep therefore errs towards keeping a folder.
bool SamePath(const QString& a, const QString& b) {
  return QDir::cleanPath(a).compare(QDir::cleanPath(b), Qt::CaseInsensitive) == 0;
}

QStringList AliasedFolders(const TDbAliases& aliases) {
  QStringList folders;
  for (const QString& name : aliases.Names()) folders << QDir::cleanPath(aliases.Path(name));
  return folders;
}

// Removes Folder when it holds nothing and no alias names it.
void RemoveUnusedFolder(const QString& folder, const QStringList& aliased) {
  if (folder.isEmpty() || !QFileInfo(folder).isDir()) return;
  for (const QString& used : aliased)
    if (SamePath(used, folder)) return;
  // rmdir succeeds only on an empty folder, and its result is ignored, so a folder with data
  // simply stays.
  QDir().rmdir(folder);
}

QString FirstExisting(const QStringList& candidates) {
  for (const QString& folder : candidates)
    if (!folder.isEmpty() && QFileInfo(folder).isDir()) return QDir::cleanPath(folder);
  return QString();
}

void PointAlias(TDbAliases& aliases, const QString& alias, const QString& folder) {
  if (!QDir().mkpath(folder)) throw EModifyAliases(QStringLiteral("Cannot create the folder %1").arg(folder));
  if (!SamePath(aliases.Path(alias), folder)) aliases.SetPath(alias, folder);
}

// Moves the readme file Name of From into To; a copy already there is kept.
void MoveReadme(const QString& from, const QString& to, const QString& name) {
  const QString source = from + u'/' + name, target = to + u'/' + name;
  // Without the SamePath test the readme would be found at its own target, and the remove below
  // would delete the only copy.
  if (!QFileInfo(source).isFile() || SamePath(from, to)) return;
  if (!QFileInfo::exists(target) && !QFile::copy(source, target))
    throw EModifyAliases(QStringLiteral("Cannot move %1 to %2").arg(source, to));
  QFile::remove(source);
}

void RepairAliases(const TPlaces& places, const QString& supportAddress) {
  TDbAliases aliases(places.aliasFile);
  QString oldAlias, tecAlias;
  for (const QString& name : aliases.Names()) {
    const QString upper = name.toUpper();
    if (upper.contains(QLatin1StringView("Q SEVEN DATA"))) oldAlias = name;
    if (upper.contains(QStringLiteral("Q7_") + QStringLiteral("TEC") + QStringLiteral("_DATA"))) tecAlias = name;
  }
  if (oldAlias.isEmpty()) {
    CurrentMessages().Error(QStringLiteral("Alias does not exist.  The software did not install properly.  Please contact ") +
                            supportAddress + u'.');
    return;
  }
  const QString p = QDir::cleanPath(aliases.Path(oldAlias));
  // Has to run before the folder searches: it takes away empty, unaliased TEC folders under the
  // main folder and p, so FirstExisting does not settle on one of them. The folder p is still
  // named by its alias and survives.
  DeleteIcon(places, p);
  const QString main = QDir::cleanPath(places.mainFolder);
  const QString qbDefault = main + QStringLiteral("/Q7_QB_DATA");
  const QString tecDefault = main + QStringLiteral("/Q7_TEC_DATA");
  const bool inQb = p.contains(QLatin1StringView("Q7_QB_DATA"));

  // An alias already in an existing QB folder is left alone. Otherwise the folder below p wins
  // over the default one, and p itself, created if need be, is the last choice.
  if (!inQb || !QFileInfo(p).isDir()) {
    const QString below = p + QStringLiteral("/Q7_QB_DATA");
    QString folder = FirstExisting({below, qbDefault});
    if (folder.isEmpty()) folder = p;
    PointAlias(aliases, oldAlias, folder);
    if (SamePath(folder, below)) MoveReadme(qbDefault, folder, QStringLiteral("Q7_QB_readme.txt"));
  }
  // The list is read again because PointAlias may have moved the alias; an older list could let
  // the folder now in use be removed if empty.
  RemoveUnusedFolder(qbDefault, AliasedFolders(aliases));
  RemoveUnusedFolder(p + QStringLiteral("/Q7_QB_DATA"), AliasedFolders(aliases));

  const QString current = tecAlias.isEmpty() ? QString() : QDir::cleanPath(aliases.Path(tecAlias));
  // The user placed the TEC data elsewhere: it stays there.
  if (!current.isEmpty() && QFileInfo(current).isDir() && !SamePath(current, tecDefault)) return;
  if (tecAlias.isEmpty()) tecAlias = QStringLiteral("Q7_TEC_DATA");
  // "/Q7_QB_DATA" is 11 characters long, so "/srv/Q7_QB_DATA" becomes "/srv/Q7_TEC_DATA", the
  // folder next to it.
  const QString beside = inQb ? p.chopped(11) + QStringLiteral("/Q7_TEC_DATA") : QString();
  QString folder = FirstExisting({p + QStringLiteral("/Q7_TEC_DATA"), tecDefault, beside});
  if (folder.isEmpty()) folder = current.isEmpty() ? tecDefault : current;
  PointAlias(aliases, tecAlias, folder);
  for (const QString& oldTec : {tecDefault, p + QStringLiteral("/Q7_TEC_DATA")}) {
    if (SamePath(oldTec, folder) || !QFileInfo(oldTec + QStringLiteral("/Q7_readme.txt")).isFile()) continue;
    MoveReadme(oldTec, folder, QStringLiteral("Q7_readme.txt"));
    // The readme has to be gone first, since rmdir fails while anything is left in the folder.
    if (!QDir().rmdir(oldTec))
      CurrentMessages().Warning(QDir::toNativeSeparators(oldTec) +
                                QStringLiteral(" contains data and cannot be removed.  Press OK to finish the install."));
  }
}

}  // namespace

void DeleteIcon(const TPlaces& places, const QString& old) {
  // The desktop shortcuts of earlier editions were the other system's; none were made here.
  const QStringList aliased = AliasedFolders(TDbAliases(places.aliasFile));
  for (const QString& base : {QDir::cleanPath(places.mainFolder), QDir::cleanPath(old)}) {
    // An empty base would turn the names below into paths at the root, such as "/TextBkup", and
    // "." would mean the working directory.
    if (base.isEmpty() || base == QLatin1StringView(".")) continue;
    // Inner folders go first, since a brand folder can be removed only once its "Program Exports"
    // is gone.
    for (const char* brand : kOldBrandFolders)
      RemoveUnusedFolder(base + u'/' + QLatin1StringView(brand) + QStringLiteral("/Program Exports"), aliased);
    for (const char* brand : kOldBrandFolders) RemoveUnusedFolder(base + u'/' + QLatin1StringView(brand), aliased);
    RemoveUnusedFolder(base + QStringLiteral("/TextBkup"), aliased);
    RemoveUnusedFolder(base + QStringLiteral("/Backup"), aliased);
  }
  if (!old.isEmpty()) RemoveUnusedFolder(QDir::cleanPath(old), aliased);
  RemoveUnusedFolder(places.exportFolder, aliased);
}

void ChangeBDE(const TPlaces& places, const QString& supportAddress) {
  try {
    // Only the alias repair is guarded; an exception from MoveInfo below goes on to the caller.
    RepairAliases(places, supportAddress);
  } catch (const Exception& e) {
    qWarning("The aliases could not be repaired: %s", qPrintable(e.Message()));
    CurrentMessages().Error(QStringLiteral("An error occurred during the modify BDE procedure.  Please contact ") +
                            supportAddress + u'.');
  }
  SettingsMigration::TTarget settings = places.settings;
  if (!settings.aliasFolder) {
    const QString aliasFile = places.aliasFile;
    // The folder of the last alias whose name holds the brand's.
    settings.aliasFolder = [aliasFile](const QString& alias) {
      // The file is read anew on each call, so the lookup sees the aliases as repaired above; an
      // empty result means no name matched.
      const TDbAliases aliases(aliasFile);
      QString folder;
      for (const QString& name : aliases.Names())
        if (name.toUpper().contains(alias.toUpper())) folder = aliases.Path(name);
      return folder;
    };
  }
  SettingsMigration::MoveInfo(settings);
}

}  // namespace QSevenInstall
