#pragma once

#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <list>
#include <memory>
#include <unordered_map>

#include "platform/db/TableDef.h"

struct sqlite3_stmt;

// What a database closes when it goes: its cursors and queries, which then report the database
// as gone instead of touching a removed connection.
class TDbUser {
public:
  virtual void DatabaseClosing() = 0;

protected:
  ~TDbUser() = default;
};

// Whether the program may write a path (a data folder or its "tables.sqlite"). By default the
// system's own answer for this user (access(2)). Program-wide, like the alias file: tests, which
// run with rights that pass over permission bits, set their own. Returns the probe it replaces
// (an empty one stands for the default).
using TWritableProbe = std::function<bool(const QString& path)>;
TWritableProbe SetWritableProbe(TWritableProbe probe);
bool PathIsWritable(const QString& path);

// One database: a folder whose tables all live in its file "tables.sqlite". The file is kept in
// WAL mode with a busy timeout, so that two programs may read and write the same folder at once:
// a writer waits for the other's write to end instead of failing.
//
// A folder that exists but may not be written (or whose file may not be) is opened to be read
// only: everything can be read, and every write is refused with EDbReadOnly, whose message names
// the folder.
//
// Table names are taken as callers give them ("AllPolls.DB", "Machine"); a trailing ".db" is not
// part of the stored name, and names are matched without regard to case.
//
// A database outlives the cursors and queries made on it; closing it closes them.
class TDatabase {
public:
  // Opens the database of an alias (see DbAliases.h) or of a folder path; a folder path that
  // does not exist yet is created. EDbAliasNotFound for a name that is neither. A database that
  // need not survive a crash (Durable false: scratch work) is written without waiting for the
  // disk from its first write on.
  explicit TDatabase(const QString& aliasOrFolder, bool durable = true);
  // A database held in memory only, for the life of the object: nothing of it touches the
  // disk, and other databases of this process can attach it all the same (AttachDatabase).
  // It has no folder.
  static std::unique_ptr<TDatabase> InMemory();
  ~TDatabase();
  TDatabase(const TDatabase&) = delete;
  TDatabase& operator=(const TDatabase&) = delete;

  const QString& Folder() const { return m_folder; }
  // The folders of the databases open in this process now, a folder once
  // for every database open on it; those held in memory have none.
  static QStringList OpenFolders();
  // Opened to be read only (see above).
  bool ReadOnly() const { return m_readOnly; }
  // Whether commits wait for the disk (see TUnsyncedCommits); a durable
  // database's do unless told otherwise.
  void SetCommitsSynced(bool synced);
  // EDbReadOnly when the database is read only; every write of the engine asks first.
  void CheckWritable() const;
  // "The data folder <folder> is read-only; nothing can be changed there."
  QString ReadOnlyText() const;
  // The file, or for a database in memory the name other connections reach it by.
  QString FileName() const;

  // Tables.
  bool TableExists(const QString& name) const;
  // The stored name of the table called `name` (any case, with or without ".db"); empty when missing.
  QString FindTable(const QString& name) const;
  // The stored names of every table, sorted without regard to case.
  QStringList TableNames() const;
  // The definition the table was made with; EDbTableNotFound when missing.
  const TTableDef& TableDefinition(const QString& name);
  // Removes every row; the table and its definition stay.
  void EmptyTable(const QString& name);
  // EDbTableBusy when a cursor of this database has the table open.
  void DeleteTable(const QString& name);
  void RenameTable(const QString& name, const QString& newName);
  enum class TCopyMode { FailIfExists, Replace };
  // Copies definition and rows into `target` (which may be this database) under `targetName`;
  // Replace drops a table of that name first, FailIfExists raises EDbTableExists. When this
  // database is attached to `target`, SQLite copies the rows itself.
  void CopyTable(const QString& name, TDatabase& target, const QString& targetName,
                 TCopyMode mode = TCopyMode::FailIfExists);

  // How AppendRows numbers the rows it adds.
  enum class TRowIds { Keep, Fresh };
  // Adds every row of table `name` to `target`'s existing table `targetName` (which may be in this
  // database), into the columns the two share by name (any case). Keep gives each row its own row
  // id, and so its auto-increment number, in the target and raises the target's sequence to the
  // source's; Fresh lets the target number the rows. Joins the target's open transaction, if any.
  // Answers the number of rows added.
  int AppendRows(const QString& name, TDatabase& target, const QString& targetName, TRowIds rowIds);

  // Transactions. Nested calls make savepoints: an inner Rollback undoes the inner part only.
  // The outermost start takes the write lock at once (waiting out another program's write), so
  // a transaction never fails half way because someone else wrote meanwhile.
  // A deferred start takes each database's lock when it is first read or written: a
  // transaction that writes only here and reads an attached database takes no write lock there.
  void StartTransaction(bool deferred = false);
  void Commit();
  void Rollback();
  bool InTransaction() const { return m_transactionDepth > 0; }
  // A number of the outermost transaction, which the next one does not have.
  quint64 TransactionSerial() const { return m_transactionSerial; }
  int TransactionDepth() const { return m_transactionDepth; }

  // Makes `source`'s tables readable and writable on this connection, under an alias of their
  // own, so that SQLite copies rows between the two itself (AppendRows does when it finds the
  // source attached). Not inside a transaction; undone by DetachDatabase (see TDbAttachment).
  // Answers the alias.
  QString AttachDatabase(const TDatabase& source);
  void DetachDatabase(const TDatabase& source);
  // The alias under which `source` is attached here, or empty.
  QString AttachedAlias(const TDatabase& source) const;

  // --- For the engine's own classes (cursors, queries, table definitions). ---

  QSqlDatabase Connection() const { return m_connection; }
  // Runs one statement with bound values; EDbSqlError (or a key/width error) on failure.
  // `what` names the operation in the message.
  QSqlQuery Exec(const QString& sql, const QVariantList& values, const QString& what, const QString& table = {},
                 const TTableDef* def = nullptr);
  // The value of the first column of the first row of a query; an invalid QVariant when no row.
  QVariant ScalarValue(const QString& sql, const QVariantList& values, const QString& what);
  // Native statements that cursors let go, kept prepared on this connection for the next cursor
  // that runs the same SQL: a printout opens its tables anew on every run. Take answers nullptr
  // when none is kept; Keep resets the statement and owns it from then on.
  sqlite3_stmt* TakeStatement(const QString& sql);
  void KeepStatement(const QString& sql, sqlite3_stmt* statement);

  // Change stamps: cursors keep what they read until these move. A table's stamp moves with every
  // write made through this database on it; the global stamp with writes whose table is not
  // known (free SQL) and rollbacks; the data version with commits of any other connection.
  struct TTableState {
    quint64 changes = 0;
    int openCursors = 0;
  };
  TTableState& TableState(const QString& storedName);
  void TableChanged(const QString& storedName) { ++TableState(storedName).changes; }
  quint64 GlobalStamp() const { return m_globalStamp; }
  void AnythingChanged();
  qint64 DataVersion();
  // A number that moves with every change of the file's tables or indexes, whoever makes it.
  qint64 SchemaVersion();
  // Forgets cached definitions after a schema change.
  void SchemaChanged();
  // The stored name; EDbTableNotFound when missing.
  QString RequireTable(const QString& name) const;
  void CheckNotOpen(const QString& storedName, const QString& what) const;

  void Attach(TDbUser* user) { m_users.push_back(user); }
  void Detach(TDbUser* user) { m_users.removeOne(user); }

private:
  struct TMemory {};
  explicit TDatabase(TMemory);
  void OpenConnection();
  QSqlQuery SetWalMode();
  // DbSql::Raise, but a write refused because the database is read only names the folder.
  [[noreturn]] void RaiseFor(const QSqlError& error, const QString& what, const QString& table,
                             const TTableDef* def) const;
  void CloseConnection();
  // A statement whose rows are read at once and let go (ScalarValue, FindTable), kept prepared
  // for the next call: SQLite would parse it anew each time. Raises with `what` when it cannot
  // be prepared.
  QSqlQuery& Kept(const QString& sql, const QString& what) const;

  QString m_folder;
  QString m_memoryName;  // set for a database in memory
  bool m_durable = true;
  bool m_readOnly = false;
  QString m_connectionName;
  QSqlDatabase m_connection;
  int m_transactionDepth = 0;
  quint64 m_transactionSerial = 0;
  QHash<const TDatabase*, QString> m_attached;
  quint64 m_globalStamp = 0;
  std::unique_ptr<QSqlQuery> m_dataVersionQuery;
  mutable std::unordered_map<QString, std::unique_ptr<QSqlQuery>> m_kept;  // by SQL text
  std::list<std::pair<QString, sqlite3_stmt*>> m_spare;                     // the newest first
  std::unordered_map<QString, TTableState> m_tables;  // by lower-case stored name; references stay valid
  QHash<QString, TTableDef> m_defs;                   // by lower-case stored name
  qint64 m_defsVersion = -1;                          // the data version the definitions were read at
  QList<TDbUser*> m_users;
};

// A transaction scope: started on construction, rolled back on destruction unless committed.
class TTransaction {
public:
  explicit TTransaction(TDatabase& db, bool deferred = false);
  ~TTransaction();
  TTransaction(const TTransaction&) = delete;
  TTransaction& operator=(const TTransaction&) = delete;
  void Commit();

private:
  TDatabase& m_db;
  bool m_open = true;
};

// While it lives, the database's commits do not wait for the disk. For a
// write that a commit of the same database that does wait always follows
// (that wait puts the earlier one on disk as well), and whose loss in a crash
// before then loses nothing anyone was given. The database stays whole either
// way. Inside a transaction it changes nothing: the outer commit waits.
class TUnsyncedCommits {
public:
  explicit TUnsyncedCommits(TDatabase& db) : m_db(db) { m_db.SetCommitsSynced(false); }
  ~TUnsyncedCommits();
  TUnsyncedCommits(const TUnsyncedCommits&) = delete;
  TUnsyncedCommits& operator=(const TUnsyncedCommits&) = delete;

private:
  TDatabase& m_db;
};

// `source` attached to `target` for the life of the scope.
class TDbAttachment {
public:
  TDbAttachment(TDatabase& target, const TDatabase& source) : m_target(target), m_source(source) {
    m_alias = m_target.AttachDatabase(m_source);
  }
  ~TDbAttachment();
  TDbAttachment(const TDbAttachment&) = delete;
  TDbAttachment& operator=(const TDbAttachment&) = delete;
  const QString& Alias() const { return m_alias; }

private:
  TDatabase& m_target;
  const TDatabase& m_source;
  QString m_alias;
};
