#pragma once

#include <QByteArray>
#include <QSaveFile>
#include <QString>

#include "platform/Exception.h"

// Raised when a file cannot be written in full; the file on disk is then the
// one that was there before (or still missing).
TW_EXCEPTION_CLASS(ESafeSaveError, Exception)

// Writes a file so that a crash, a full disk or a failed write leaves either
// the old file or the complete new one, never a mix: the bytes go to a
// temporary file beside the target, which is flushed to disk and then renamed
// over the target. The target's folder is created when missing. Every
// settings, calendar, export and list file of the suite is written this way.
void SafeSave(const QString& fileName, const QByteArray& data);

// The same for files written bit by bit (exports, long lists): write
// through Write() or Device(), then Commit(). Destroying the object without
// a successful Commit() discards what was written and keeps the old file.
class TSafeSaveFile {
public:
  // Opens the temporary file; raises ESafeSaveError when it cannot be made.
  explicit TSafeSaveFile(const QString& fileName);
  ~TSafeSaveFile();
  TSafeSaveFile(const TSafeSaveFile&) = delete;
  TSafeSaveFile& operator=(const TSafeSaveFile&) = delete;

  const QString& FileName() const { return m_fileName; }
  void Write(const QByteArray& data);
  // For QTextStream and the like. A failed write through it surfaces in Commit().
  QIODevice* Device() { return &m_file; }
  // Makes the new contents the file's; raises ESafeSaveError (old file kept).
  void Commit();

private:
  [[noreturn]] void Fail(const QString& reason);

  QString m_fileName;
  QSaveFile m_file;
  bool m_done = false;
};
