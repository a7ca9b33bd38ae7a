#pragma once

#include <QString>
#include <QList>
#include <QTemporaryDir>
#include <memory>

#include "platform/db/Database.h"
#include "platform/db/TableDef.h"

// A private database in a temporary folder of its own, for long work that must not hold the
// shared database's write lock while window messages run: rows are prepared here and swapped
// into the shared database with one short transaction (see TDatabase::AppendRows). Nothing in
// it has to survive a crash, so it is written without waiting for the disk; the folder goes
// with the object, and folders left by killed programs go with the next one made.
class TScratchDatabase {
public:
  // On the disk: the database lives in a temporary folder of its own (EDbError when none can be
  // made). In memory: nothing of it touches the disk; it has no folder.
  enum class TPlace { Disk, Memory };
  explicit TScratchDatabase(TPlace place = TPlace::Disk);
  ~TScratchDatabase();
  TScratchDatabase(const TScratchDatabase&) = delete;
  TScratchDatabase& operator=(const TScratchDatabase&) = delete;

  TDatabase& Db() { return *m_db; }
  // Makes the table `name` here with the definition of `source`'s table `sourceName` and
  // answers its stored name; EDbTableNotFound when the source table is missing. Rows that are
  // only staged here on their way into the source's table need not be kept in key order, nor
  // checked: that table's own keys check them as they are added (Keys::Leave; a third of the
  // cost of a staged row went to its key).
  enum class TKeys { Keep, Leave };
  QString CreateLike(TDatabase& source, const QString& sourceName, const QString& name, TKeys keys = TKeys::Keep);
  // The same for a scratch database kept from one use to the next: a table of that name made
  // here before with the very definition it would get now is emptied and used again, which
  // costs a fraction of making it; any other is made afresh.
  QString ReuseLike(TDatabase& source, const QString& sourceName, const QString& name, TKeys keys = TKeys::Keep);
  // Empties every table made here (what one use staged is not kept until the next).
  void EmptyTables();

private:
  TTableDef DefinitionLike(TDatabase& source, const QString& sourceName, const QString& name, TKeys keys) const;

  std::unique_ptr<QTemporaryDir> m_dir;
  std::unique_ptr<TDatabase> m_db;
  // A table made here: its stored name, the definition it was made with, and
  // whether it is known to be empty (handed out, it may not be).
  struct TMade {
    QString stored;
    TTableDef def;
    bool empty = false;
  };
  QList<TMade> m_made;
};
