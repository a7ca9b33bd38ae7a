/*
 * Copies table definitions from a source database into a database of its own, on disk or in
 * memory, and hands the tables out again between uses. Both creating calls start from
 * DefinitionLike, and CreateLike records what it built in m_made. ReuseLike compares a new request
 * with that record to choose between emptying and remaking, and EmptyTables marks the entries it
 * has cleared so that the next reuse can skip the DELETE.
 */
#include "platform/db/ScratchDatabase.h"

#include <QCoreApplication>
#include <QDir>
#include <cerrno>
#include <csignal>
#include <sys/types.h>

#include "platform/db/DbErrors.h"
#include "platform/db/DbSql.h"

namespace {

const QString kPrefix = QStringLiteral("tillward-scratch-");

// The scratch folders of programs that were killed before they could remove
// theirs (the process number is part of the name) go with the next one made.
void RemoveOrphans() {
  const QDir temp(QDir::tempPath());
  for (const QString& name : temp.entryList({kPrefix + u'*'}, QDir::Dirs | QDir::NoDotAndDotDot)) {
    bool ok = false;
    const qint64 pid = name.mid(kPrefix.size()).section(u'-', 0, 0).toLongLong(&ok);
    if (!ok || pid <= 0 || pid == QCoreApplication::applicationPid()) continue;
    // Signal 0 sends nothing and only tests for the process; EPERM means that it exists under
    // another user. Either way the folder may be in use and stays.
    if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM) continue;
    QDir(temp.filePath(name)).removeRecursively();
  }
}

QString ScratchTemplate() {
  RemoveOrphans();
  return QDir::tempPath() + u'/' + kPrefix + QString::number(QCoreApplication::applicationPid()) +
         QStringLiteral("-XXXXXX");
}

}  // namespace

TScratchDatabase::TScratchDatabase(TPlace place) {
  if (place == TPlace::Memory) {
    m_db = TDatabase::InMemory();
    return;
  }
  m_dir = std::make_unique<QTemporaryDir>(ScratchTemplate());
  if (!m_dir->isValid())
    throw EDbError(QStringLiteral("Cannot make a temporary folder in %1: %2")
                       .arg(QDir::toNativeSeparators(QDir::tempPath()), m_dir->errorString()));
  m_db = std::make_unique<TDatabase>(m_dir->path(), false);
}

TScratchDatabase::~TScratchDatabase() {
  // The database is closed before m_dir removes the folder its files lie in.
  m_db.reset();
}

TTableDef TScratchDatabase::DefinitionLike(TDatabase& source, const QString& sourceName, const QString& name,
                                           TKeys keys) const {
  TTableDef def = source.TableDefinition(source.RequireTable(sourceName));
  def.name = name;
  if (keys == TKeys::Leave) def.indexes.clear();
  return def;
}

QString TScratchDatabase::CreateLike(TDatabase& source, const QString& sourceName, const QString& name, TKeys keys) {
  const TTableDef def = DefinitionLike(source, sourceName, name, keys);
  CreateTable(*m_db, def);
  const QString stored = m_db->RequireTable(name);
  m_made.append({stored, def, false});
  return stored;
}

QString TScratchDatabase::ReuseLike(TDatabase& source, const QString& sourceName, const QString& name, TKeys keys) {
  const TTableDef def = DefinitionLike(source, sourceName, name, keys);
  for (qsizetype i = 0; i < m_made.size(); ++i) {
    TMade& made = m_made[i];
    if (made.def.name.compare(name, Qt::CaseInsensitive) != 0) continue;
    // When the source's fields or indexes have changed since, or the other TKeys is asked for, the
    // old table no longer fits and is dropped below.
    if (made.def.fields == def.fields && made.def.indexes == def.indexes) {
      if (!made.empty)
        m_db->ScalarValue(QStringLiteral("DELETE FROM %1").arg(DbSql::Quote(made.stored)), {},
                          QStringLiteral("Emptying \"%1\"").arg(made.stored));
      // The caller will fill the table, so it counts as not empty from here on; left true, the
      // next reuse would hand out the old rows.
      made.empty = false;
      return made.stored;
    }
    // The name is copied first because removeAt destroys the entry that made refers to.
    const QString stored = made.stored;
    m_made.removeAt(i);
    m_db->DeleteTable(stored);
    break;
  }
  return CreateLike(source, sourceName, name, keys);
}

void TScratchDatabase::EmptyTables() {
  for (TMade& made : m_made) {
    if (made.empty) continue;
    // Kept prepared: a scratch database kept from one use to the next is emptied after each.
    m_db->ScalarValue(QStringLiteral("DELETE FROM %1").arg(DbSql::Quote(made.stored)), {},
                      QStringLiteral("Emptying \"%1\"").arg(made.stored));
    made.empty = true;
  }
}
