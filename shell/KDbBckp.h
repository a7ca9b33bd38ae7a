#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include <QDate>
#include <QHash>
#include <QVariant>

#include "platform/db/TableDef.h"

#include "platform/Exception.h"

class TDatabase;
class TField;
class TTable;

// A companion file that holds fewer bytes than a line's blob count asks for.
TW_EXCEPTION_CLASS(EKDbBckpReadError, Exception)

// TKDBBackup: copies one table into a comma-separated text file and reads such
// a file back. One line per row, the field values in field order; blob fields
// (binary, memo, bytes) write their byte count in the line and their bytes to
// a companion file of the same folder and base with ".mem", one blob after the
// other.
//
// A value holding a comma, a double quote or a line break is written in double
// quotes with its quotes doubled, and an empty text as `""`, so that it reads
// back apart from a field with no value (written as nothing); everything else
// is written as it stands, so files of earlier editions and files without
// quotes read as they always have, but for an empty text field, which now
// reads as no value.
//
// An import reads the whole file before it changes anything: a line with
// fewer values than the table (or the file's header) has fields is refused
// with its number, as a file cut short; an import that would leave the table
// empty asks first, and is refused where nobody answers.
//
// An import is one unit: the table shows the old rows or all the new ones,
// never a part. Messages about the import are shown after the rows are stored
// (or given up), never while the table is being written.
class TKDBBackup {
public:
  TKDBBackup();
  ~TKDBBackup();
  TKDBBackup(const TKDBBackup&) = delete;
  TKDBBackup& operator=(const TKDBBackup&) = delete;

  // The texts the user is shown.
  static const QString& FileNotFoundText();
  static const QString& DuplicateKeyText();
  static const QString& ImportErrorText();
  // "3 rows imported from <file>." after an import that stored its rows.
  static QString ImportedText(int rows, const QString& fileName);
  // The question before a file without rows empties a table that has some.
  static QString EmptyingText(const QString& tableName, const QString& fileName);
  // The failure of an import that names where it failed: ImportErrorText(),
  // then "Line 7 of <file>: " and the reason.
  static QString LineErrorText(int line, const QString& fileName, const QString& reason);

  const QString& DatabaseName() const { return m_databaseName; }
  // Also sets WorkDir to the database's folder followed by "/TextBkup".
  void SetDatabaseName(const QString& value);
  const QString& WorkDir() const { return m_workDir; }
  void SetWorkDir(const QString& value) { m_workDir = value; }
  bool EmptyTables() const { return m_emptyTables; }
  void SetEmptyTables(bool value) { m_emptyTables = value; }
  bool ExportChanges() const { return m_exportChanges; }
  void SetExportChanges(bool value) { m_exportChanges = value; }
  double DateLastSent() const { return m_dateLastSent; }
  void SetDateLastSent(double value) { m_dateLastSent = value; }
  bool Update() const { return m_update; }
  void SetUpdate(bool value) { m_update = value; }

  // "<WorkDir>/<FileBase>.txt" and the companion "<WorkDir>/<FileBase>.mem".
  QString TextFileName(const QString& fileBase) const;
  QString MemFileName(const QString& fileBase) const;

  // Writes the table into "<WorkDir>/<FileBase>.txt" (and ".mem"). With
  // EmptyTables false the rows are added after those of an existing text
  // file, and their blob bytes after those of its companion.
  void ExportTable(const QString& tableName, const QString& fileBase);
  // Reads "<WorkDir>/<FileBase>.txt" (and ".mem") into the table. The user
  // is told of a missing file, of keys that exist already (once), of any
  // other failure with the line it happened on, which leaves the table as it
  // was, and of how many rows an import that succeeded brought in.
  // Returns that number, or -1 when nothing was stored.
  int ImportTable(const QString& tableName, const QString& fileBase);
  // Reads FileName, whose first line names the fields ("Code","Name",...);
  // blob bytes come from the file of the same folder and base name with
  // ".mem". A line that cannot be read gives the whole import up and is
  // named to the user, as are the rows brought in by one that succeeded. A
  // file that cannot be read is passed on. Returns the rows brought in, or -1.
  int ImportFieldsFile(const QString& tableName, const QString& fileName);

  // Called after each line was put into the table, inside the import's unit
  // of work: it must not show anything or let window messages run.
  std::function<void(int line)> AfterLine;

  // --- The line format, shared with the editors' CSV import. ---

  // The value as it goes into a line: quoted when it holds a comma, a double
  // quote or a line break.
  static QString QuoteValue(const QString& value);
  struct TItem {
    QString text;
    bool quoted = false;
    int line = 1;  // the line of the text the value starts on, from 1
  };
  // The lines of a text: split at commas, a value that starts with a double
  // quote read to its closing quote (a doubled quote inside stands for one,
  // commas and line breaks inside belong to it) when that quote ends the
  // value; otherwise the value is taken as written. Lines end at CR LF, LF or
  // CR; a last empty line is dropped.
  static QList<QList<TItem>> ParseText(const QString& text);
  // The text of a file: UTF-8, or Windows-1252 when it is not valid UTF-8
  // (files of earlier editions).
  static QString DecodeText(const QByteArray& bytes);

  // The text of a field's value as a line holds it, and the reverse (an empty
  // text sets null). EConvertError, or the engine's error, when it does not fit.
  static QString FieldText(const TField& field);
  // The same for a stored value of a field of Type (what a query reads).
  static QString StoredText(TFieldType type, const QVariant& stored);
  // A date as a line holds it (the short date form).
  static QString DateText(const QDate& date);
  static void SetFieldText(TField& field, const QString& text);
  // The same for a value of a line, which was quoted there or not: an empty
  // text sets an empty text only when it was quoted (a line's `""`), and
  // null otherwise. The two-argument form takes an empty text typed into a
  // text field as an empty text.
  static void SetFieldText(TField& field, const QString& text, bool quoted);
  static bool IsBlobField(const TField& field);

  // The stored rows of a table whose stamps its own rule keeps (a PLU
  // table's "DtModified"), read before an import writes the table: a row the
  // import brings in with the values of its stored row (stamps aside) keeps
  // that row's stamps, so an import counts as changed only what its file
  // changes. Tables without such a rule or without a key are not read.
  class TStoredStamps {
  public:
    // Reads every row of a cursor on the stored table.
    void Read(TTable& table);
    // Before the current row is posted: the stored stamps when nothing else differs.
    void KeepIfUnchanged(TTable& table) const;

  private:
    QString KeyOf(TTable& table) const;
    QStringList m_key;
    QList<int> m_own;
    QHash<QString, QList<QVariant>> m_rows;  // by key: each field's text, or a blob's value
  };

private:
  struct TCompanion;
  // Applies one line's items to the current row of the table.
  void ApplyItems(TTable& table, const QList<TItem>& items, const QList<int>& targets, TCompanion& companion);
  QString ExportLine(TTable& table, bool layout1595, QByteArray& blobs);
  TTable& OpenOn(const QString& tableName);
  // Whether an import may leave the table empty: yes for a table with no
  // rows, else the user's answer (no, where nobody answers).
  bool MayEmpty(const QString& tableName, const QString& fileName);

  QString m_databaseName;
  QString m_workDir;
  bool m_emptyTables = true;
  bool m_exportChanges = false;
  double m_dateLastSent = 0;
  bool m_update = false;
  std::unique_ptr<TTable> m_table;
};
