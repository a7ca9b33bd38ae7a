#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <memory>

#include "platform/Exception.h"

class TField;
class TTable;

// The table text export and import as the program editors reach them: one
// table written into a comma-separated text file of the export folder and
// read back, and the line format that the editors' own CSV import and their
// cells share with those files. The shell's table backup provides them and
// installs itself here (InstallTableTextServices), so that the editors need
// nothing of the shell.

// Raised by TableText() when nothing is installed.
TW_EXCEPTION_CLASS(ETableTextUnavailable, Exception)

// One value of a line as read: its text, whether it was quoted, and the line
// of the file it starts on (from 1).
struct TTableTextItem {
  QString text;
  bool quoted = false;
  int line = 1;
};

// One export or import and its settings.
class TTableTextTransfer {
public:
  virtual ~TTableTextTransfer() = default;

  virtual void SetDatabaseName(const QString& value) = 0;
  virtual void SetWorkDir(const QString& value) = 0;
  virtual void SetEmptyTables(bool value) = 0;
  virtual void SetExportChanges(bool value) = 0;
  virtual void SetDateLastSent(double value) = 0;
  virtual void SetUpdate(bool value) = 0;
  // "<work folder>/<FileBase>.txt".
  virtual QString TextFileName(const QString& fileBase) const = 0;
  virtual void ExportTable(const QString& tableName, const QString& fileBase) = 0;
  // The rows brought in, or -1 when nothing was stored; the user has been told.
  virtual int ImportTable(const QString& tableName, const QString& fileBase) = 0;
  virtual int ImportFieldsFile(const QString& tableName, const QString& fileName) = 0;
};

// The stamps of a table's stored rows, read before an import: a row that the
// import brings in with the values of its stored row (stamps aside) keeps that
// row's stamps, so an import counts as changed only what its file changes.
class TTableTextStamps {
public:
  virtual ~TTableTextStamps() = default;

  // Reads every row of a cursor on the stored table.
  virtual void Read(TTable& table) = 0;
  // Before the current row is posted: the stored stamps when nothing else differs.
  virtual void KeepIfUnchanged(TTable& table) const = 0;
};

// The line format and the texts the user is shown about it.
class TTableTextFormat {
public:
  virtual ~TTableTextFormat() = default;

  virtual std::unique_ptr<TTableTextTransfer> NewTransfer() const = 0;
  virtual std::unique_ptr<TTableTextStamps> NewStoredStamps() const = 0;
  // The text of a field's value as a line holds it, and the reverse (an empty
  // text sets null); the engine's error when it does not fit.
  virtual QString FieldText(const TField& field) const = 0;
  virtual void SetFieldText(TField& field, const QString& text) const = 0;
  virtual bool IsBlobField(const TField& field) const = 0;
  // The lines of a text, split into their values.
  virtual QList<QList<TTableTextItem>> ParseText(const QString& text) const = 0;
  // The text of a file's bytes, of this edition or an earlier one.
  virtual QString DecodeText(const QByteArray& bytes) const = 0;
  virtual QString FileNotFoundText() const = 0;
  virtual QString ImportedText(int rows, const QString& fileName) const = 0;
  virtual QString LineErrorText(int line, const QString& fileName, const QString& reason) const = 0;
};

// The installed format; ETableTextUnavailable when there is none.
const TTableTextFormat& TableText();
// Installs Format (not owned; nullptr for none) and returns the one it replaces.
const TTableTextFormat* SetTableTextFormat(const TTableTextFormat* format);
