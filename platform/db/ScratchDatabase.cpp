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
  m_db.reset();
}

QString TScratchDatabase::CreateLike(TDatabase& source, const QString& sourceName, const QString& name, TKeys keys) {
  TTableDef def = source.TableDefinition(source.RequireTable(sourceName));
  def.name = name;
  if (keys == TKeys::Leave) def.indexes.clear();
  CreateTable(*m_db, def);
  return m_db->RequireTable(name);
}
