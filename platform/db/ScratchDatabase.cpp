#include "platform/db/ScratchDatabase.h"

#include <QDir>

#include "platform/db/DbErrors.h"
#include "platform/db/DbSql.h"

TScratchDatabase::TScratchDatabase() : m_dir(QDir::tempPath() + QStringLiteral("/tillward-scratch-XXXXXX")) {
  if (!m_dir.isValid())
    throw EDbError(QStringLiteral("Cannot make a temporary folder in %1: %2")
                       .arg(QDir::toNativeSeparators(QDir::tempPath()), m_dir.errorString()));
  m_db = std::make_unique<TDatabase>(m_dir.path());
  m_db->Exec(QStringLiteral("PRAGMA synchronous = OFF"), {}, QStringLiteral("Opening a scratch database"));
}

TScratchDatabase::~TScratchDatabase() {
  m_db.reset();
}

QString TScratchDatabase::CreateLike(TDatabase& source, const QString& sourceName, const QString& name) {
  TTableDef def = source.TableDefinition(source.RequireTable(sourceName));
  def.name = name;
  CreateTable(*m_db, def);
  return m_db->RequireTable(name);
}
