#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QString>

#include "platform/Exception.h"

// Raised when a file cannot be written in full; the file on disk is then the
// one that was there before (or still missing).
TW_EXCEPTION_CLASS(ESafeSaveError, Exception)

// Writes a file so that a crash, a full disk or a failed write leaves either
// the old file or the complete new one, never a mix: the bytes go to a
// temporary file beside the target ("<name>.~" and six letters or digits),
// which is flushed to disk and then renamed over the target. The target's
// folder is created when missing. Every settings, calendar, export and list
// file of the suite is written this way.
void SafeSave(const QString& fileName, const QByteArray& data);
// The same in the folder that FolderFd holds open (the file is named by the
// last part of FileName, the whole name only shows in messages): for a
// writer that checked that folder, and must not be sent elsewhere when a
// folder of the path is swapped for a link meanwhile.
void SafeSaveAt(int folderFd, const QString& fileName, const QByteArray& data);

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
  // The last-write time the file is to carry (an unpacked file keeps its source's); set on the
  // new file before it takes the old one's place.
  void SetModified(const QDateTime& when) { m_modified = when; }
  // The new file may be run: each class of user that may read it may run it.
  void SetExecutable() { m_executable = true; }
  // Commit does not wait for the disk: the caller writes a batch of files
  // and then flushes their file system once (FlushFileSystemOf). A crash of
  // the program still leaves the old file or the new one.
  void SetFlushLater() { m_flushLater = true; }
  // Starts the disk on what is written so far, without waiting for it: a
  // long file written for a later flush is then mostly on disk by the time
  // that flush comes.
  void StartWriteBack();
  // Makes the new contents the file's; raises ESafeSaveError (old file kept).
  void Commit();
  // Puts the new contents on disk under the temporary name and hands that
  // name over instead of taking the file's: the caller renames it, or
  // removes it. Raises ESafeSaveError (the temporary file removed).
  QString Stage();

private:
  [[noreturn]] void Fail(const QString& reason);
  void Discard();

  QString m_fileName;
  QString m_tempName;
  QFile m_file;
  QDateTime m_modified;
  bool m_executable = false;
  bool m_flushLater = false;
  qint64 m_writeBackFrom = 0;
  bool m_done = false;
};

// Several files of one folder saved as one set, so that a crash leaves all
// of them as they were or all of them new. The new files are first written
// beside their targets as temporary files, then a journal naming them is put
// in place by a safe save: that is the moment the set is saved. The files
// then take their names and the journal goes. A save cut short after its
// journal was in place is finished by the next CompleteSetSave, which a
// program runs at start and before it reads the set. Runs under the
// journal's TWriteLock; raises ESafeSaveError with the old set kept when the
// files cannot be written.
struct TSetFile {
  QString fileName;
  QByteArray data;
};
void SafeSaveSet(const QString& journal, const QList<TSetFile>& files);
// Finishes a set save that a crash cut short once its journal was in place,
// and removes the temporary files that killed saves left beside the set's
// files (and the journal). Takes the journal's TWriteLock when there is
// anything to do.
void CompleteSetSave(const QString& journal, const QStringList& fileNames);

// Puts on disk everything written to the file system that holds Path; false when it cannot.
bool FlushFileSystemOf(const QString& path);

// Removes the temporary files that writers killed part way through left
// beside the file. Only for a caller holding the file's TWriteLock: without
// it, another program's write in progress would lose its temporary file.
void RemoveLeftoverTemporaries(const QString& fileName);

// The write lock of a file that several programs read, change and write back
// (a settings file): an exclusive lock on "<name>.lock" beside it, held from
// before the file is read until after the new one is in place, so that no
// program's change is lost to another's. The kernel lets go of the lock when
// its holder ends, even when killed; the lock file is removed on release.
// Readers take no lock: every file they see is whole.
class TWriteLock {
public:
  static constexpr int kDefaultWaitMs = 10000;

  // Waits up to waitMs for a lock held elsewhere; raises ESafeSaveError when
  // it stays held or the lock file cannot be made. Creates the file's folder.
  explicit TWriteLock(const QString& fileName, int waitMs = kDefaultWaitMs);
  ~TWriteLock();
  TWriteLock(const TWriteLock&) = delete;
  TWriteLock& operator=(const TWriteLock&) = delete;

  static QString LockFileName(const QString& fileName);

private:
  QString m_lockName;
  int m_fd = -1;
};
