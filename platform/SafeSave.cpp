/*
 * Replaces files so that a reader finds either the old contents or the new ones: bytes go to a
 * temporary name in the target's folder, and a rename puts them in place. TSafeSaveFile does this
 * for one file and ends in Commit, or in Stage when the caller does the rename; SafeSaveAt takes
 * the same steps relative to an open folder descriptor. SafeSaveSet stages several files and then
 * saves a journal naming them, after which FinishSet renames them and can be run again after a
 * crash. SafeSaveSet and CompleteSetSave do their work under the journal's TWriteLock, which also
 * makes it right for them to sweep away leftover temporaries.
 */
#include "platform/SafeSave.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QThread>
#include <cerrno>

namespace {

// TempName builds names from this mark and length, and the leftover search recognises them by the
// same two, so both sides must change together.
constexpr char kTempMark[] = ".~";
constexpr int kTempLetters = 6;

QString SaveErrorText(const QString& fileName, const QString& reason) {
  return QStringLiteral("Cannot save \"%1\": %2").arg(QDir::toNativeSeparators(fileName), reason);
}

// Reads errno, so it must be called before another call can overwrite it.
QString LastError() {
  return qt_error_string(errno);
}

// The rename is only durable once the folder's entry is on disk too.
void SyncFolder(const QString& folder) {
  const QByteArray path = QFile::encodeName(folder);
  const int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // A folder that cannot be opened is passed over without an error: the renames have been made by
  // then, and only their durability is at stake.
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

QString TempName(const QString& fileName) {
  static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  QString name = fileName + QLatin1StringView(kTempMark);
  // sizeof counts the terminating zero, so the bound is 62 and the index runs from 0 to 61.
  for (int i = 0; i < kTempLetters; ++i)
    name += QLatin1Char(kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters - 1))]);
  return name;
}

void MakeFolder(const QString& fileName, const QString& folder) {
  if (!QDir().mkpath(folder))
    throw ESafeSaveError(SaveErrorText(fileName, QStringLiteral("the folder \"%1\" cannot be created").arg(folder)));
}

}  // namespace

TSafeSaveFile::TSafeSaveFile(const QString& fileName) : m_fileName(fileName) {
  // A constructor that throws gets no destructor call, so Fail does the cleaning up itself. While
  // m_tempName is empty there is nothing to unlink.
  if (fileName.isEmpty()) Fail(QStringLiteral("no file name given"));
  const QFileInfo info(fileName);
  if (info.isDir()) Fail(QStringLiteral("a folder of that name is in the way"));
  const QString folder = info.absolutePath();
  if (!QDir().mkpath(folder)) Fail(QStringLiteral("the folder \"%1\" cannot be created").arg(folder));

  // The new file keeps the permissions of the one it replaces.
  struct stat old {};
  const bool replaces = ::stat(QFile::encodeName(fileName).constData(), &old) == 0;
  int fd = -1;
  // O_EXCL refuses a name that is already there, so EEXIST just means drawing another one, up to
  // 100 times. Any other error would repeat and ends the loop.
  for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
    m_tempName = TempName(info.absoluteFilePath());
    fd = ::open(QFile::encodeName(m_tempName).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    // The reason is taken first, while errno still holds it. The name is then cleared because this
    // object created no such file: after EEXIST it belongs to someone else, and Discard would
    // unlink it.
    const QString reason = LastError();
    m_tempName.clear();
    Fail(reason);
  }
  // Unlike the mode given to open, fchmod is not cut down by the umask. The mask 07777 drops the
  // file type and keeps the permission bits.
  if (replaces) ::fchmod(fd, old.st_mode & 07777);
  // On success the QFile owns the descriptor and closes it; on failure it is still ours to close.
  if (!m_file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
    ::close(fd);
    Fail(m_file.errorString());
  }
}

TSafeSaveFile::~TSafeSaveFile() {
  if (!m_done) Discard();
}

void TSafeSaveFile::Discard() {
  m_file.close();
  if (!m_tempName.isEmpty()) ::unlink(QFile::encodeName(m_tempName).constData());
}

void TSafeSaveFile::Write(const QByteArray& data) {
  // QFile buffers, so a full disk may show only at the flush in Commit or Stage.
  if (m_file.write(data) != data.size()) Fail(m_file.errorString());
}

void TSafeSaveFile::Commit() {
  if (m_done) return;
  if (!m_file.flush() || m_file.error() != QFileDevice::NoError) Fail(m_file.errorString());
  // Set after the flush, since a later write would move the time again.
  if (m_modified.isValid()) {
    const qint64 ms = m_modified.toMSecsSinceEpoch();
    // Rounds down for times before 1970 too, because the nanoseconds must not be negative. For
    // -1500 ms, (1500 + 999) / 1000 is 2, so seconds is -2 and the rest is -1500 + 2000 = 500 ms.
    const qint64 seconds = ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
    // The first entry is the access time, which UTIME_OMIT leaves alone.
    const timespec times[2] = {{0, UTIME_OMIT},
                               {static_cast<time_t>(seconds), static_cast<long>(ms - seconds * 1000) * 1000000}};
    if (::futimens(m_file.handle(), times) != 0) Fail(QStringLiteral("its last-write time cannot be set"));
  }
  if (m_executable) {
    struct stat info {};
    // Shifting the read bits right by two gives the matching execute bits: mode 0640 has read bits
    // 0440, which become 0110, so the file ends up 0750.
    if (::fstat(m_file.handle(), &info) != 0 ||
        ::fchmod(m_file.handle(), (info.st_mode & 07777) | ((info.st_mode & 0444) >> 2)) != 0)
      Fail(QStringLiteral("it cannot be made a program"));
  }
  // The data must be on disk before the rename, or a crash of the system could leave the target's
  // name on incomplete contents. Time and mode are set earlier so that this flush covers them.
  if (!m_flushLater && ::fsync(m_file.handle()) != 0) Fail(QStringLiteral("the data could not be flushed to disk"));
  m_file.close();
  if (::rename(QFile::encodeName(m_tempName).constData(), QFile::encodeName(m_fileName).constData()) != 0)
    Fail(LastError());
  // The temporary name is gone after the rename, so the destructor has nothing left to discard.
  m_done = true;
  if (!m_flushLater) SyncFolder(QFileInfo(m_fileName).absolutePath());
}

void TSafeSaveFile::StartWriteBack() {
  // Qt's buffer has to reach the kernel first, as sync_file_range sees only what is there.
  if (m_done || !m_file.flush()) return;
  // Each call covers just the stretch since the last one: after calls at 1 MB and 3 MB, the second
  // starts bytes 1 MB to 3 MB. An empty stretch must be skipped, because a length of 0 means "to
  // the end of the file" to sync_file_range.
  const qint64 end = m_file.pos();
  // A failed write shows in Commit.
  if (end > m_writeBackFrom)
    ::sync_file_range(m_file.handle(), m_writeBackFrom, end - m_writeBackFrom, SYNC_FILE_RANGE_WRITE);
  m_writeBackFrom = end;
}

bool FlushFileSystemOf(const QString& path) {
  // Any file or folder that can be opened will do, since syncfs takes the file system from the
  // descriptor.
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool flushed = ::syncfs(fd) == 0;
  ::close(fd);
  return flushed;
}

QString TSafeSaveFile::Stage() {
  if (m_done) Fail(QStringLiteral("the file was written already"));
  if (!m_file.flush() || m_file.error() != QFileDevice::NoError) Fail(m_file.errorString());
  if (::fsync(m_file.handle()) != 0) Fail(QStringLiteral("the data could not be flushed to disk"));
  m_file.close();
  // From here the temporary file belongs to the caller, and the destructor leaves it alone.
  m_done = true;
  return m_tempName;
}

void TSafeSaveFile::Fail(const QString& reason) {
  // A file already staged is not discarded, so a second Stage fails without deleting what the
  // first handed over. Setting m_done afterwards keeps the destructor from discarding twice.
  if (!m_done) Discard();
  m_done = true;
  throw ESafeSaveError(SaveErrorText(m_fileName, reason));
}

void SafeSave(const QString& fileName, const QByteArray& data) {
  TSafeSaveFile file(fileName);
  file.Write(data);
  file.Commit();
}

namespace {

// For the target a.ini, "a.ini.~Ab3dE9" matches and "a.ini.~Ab3" does not. The letters cannot
// include a slash, so a journal line cannot lead out of the folder.
bool IsTemporaryOf(const QString& name, const QString& target) {
  static const QRegularExpression letters(QStringLiteral("^[A-Za-z0-9]{%1}$").arg(kTempLetters));
  const QString start = target + QLatin1StringView(kTempMark);
  return name.startsWith(start) && letters.match(name.mid(start.size())).hasMatch();
}

// The journal's lines: a file of the set and the temporary file that holds
// its new contents, both names within the folder.
QList<std::pair<QString, QString>> ReadJournal(const QString& journal) {
  QList<std::pair<QString, QString>> moves;
  QFile file(journal);
  if (!file.open(QIODevice::ReadOnly)) return moves;
  for (const QByteArray& line : file.readAll().split('\n')) {
    const QList<QByteArray> names = line.trimmed().split('\t');
    // Also drops the empty piece that split leaves after the last line break.
    if (names.size() != 2) continue;
    const QString target = QFile::decodeName(names[0]);
    const QString temporary = QFile::decodeName(names[1]);
    // Only a temporary file of that very file, beside it, is ever moved.
    if (target.contains(u'/') || !IsTemporaryOf(temporary, target)) continue;
    moves.append({target, temporary});
  }
  return moves;
}

// Moves every temporary file still there to its name, then lets the journal go.
void FinishSet(const QString& journal) {
  const QDir folder = QFileInfo(journal).absoluteDir();
  for (const auto& [target, temporary] : ReadJournal(journal)) {
    const QByteArray from = QFile::encodeName(folder.filePath(temporary));
    // A temporary that is gone was renamed by an earlier run that was cut short. Skipping it is
    // what lets this function be repeated.
    if (::access(from.constData(), F_OK) != 0) continue;
    // An error here leaves the journal in place, so a later call can go on with the remaining
    // files.
    if (::rename(from.constData(), QFile::encodeName(folder.filePath(target)).constData()) != 0)
      throw ESafeSaveError(SaveErrorText(folder.filePath(target), LastError()));
  }
  // The renames must be on disk before the journal goes; otherwise a crash could keep its removal
  // but lose a rename, with nothing left to finish the set. The second sync makes the removal
  // itself durable.
  SyncFolder(folder.absolutePath());
  ::unlink(QFile::encodeName(journal).constData());
  SyncFolder(folder.absolutePath());
}

}  // namespace

void SafeSaveSet(const QString& journal, const QList<TSetFile>& files) {
  const TWriteLock lock(journal);
  // An earlier save cut short is finished first: its journal is replaced below.
  if (QFileInfo::exists(journal)) FinishSet(journal);
  // Staged files are no longer cleaned up by their TSafeSaveFile, so their names are collected for
  // the handler below.
  QStringList staged;
  try {
    QByteArray lines;
    for (const TSetFile& file : files) {
      // The journal holds bare names that are looked up in its own folder, so a file elsewhere
      // could not be finished.
      if (QFileInfo(file.fileName).absolutePath() != QFileInfo(journal).absolutePath())
        throw ESafeSaveError(SaveErrorText(file.fileName, QStringLiteral("it is not in the folder of its set")));
      // Must come before this file's own temporary is made, which the sweep would otherwise
      // delete.
      RemoveLeftoverTemporaries(file.fileName);
      TSafeSaveFile out(file.fileName);
      out.Write(file.data);
      staged << out.Stage();
      lines += QFile::encodeName(QFileInfo(file.fileName).fileName()) + '\t' +
               QFile::encodeName(QFileInfo(staged.last()).fileName()) + '\n';
    }
    RemoveLeftoverTemporaries(journal);
    SafeSave(journal, lines);
  } catch (...) {
    for (const QString& name : staged) ::unlink(QFile::encodeName(name).constData());
    throw;
  }
  // Outside the try on purpose: once the journal names the temporaries, an error must not delete
  // them, since they are the only copy of the new contents.
  FinishSet(journal);
}

void CompleteSetSave(const QString& journal, const QStringList& fileNames) {
  const QStringList names = QStringList(fileNames) << journal;
  // Looks without the lock, so that the usual case with nothing left behind makes no lock file.
  // What it finds may change before the lock is taken, so the journal is looked for again under
  // it.
  const auto leftovers = [&] {
    // A killed writer's lock file goes too, with the lock taken below.
    if (QFileInfo::exists(journal) || QFileInfo::exists(TWriteLock::LockFileName(journal))) return true;
    for (const QString& name : names) {
      const QFileInfo info(name);
      const QStringList found = info.absoluteDir().entryList({info.fileName() + QLatin1StringView(kTempMark) + u'*'},
                                                             QDir::Files | QDir::Hidden | QDir::System);
      for (const QString& entry : found)
        if (IsTemporaryOf(entry, info.fileName())) return true;
    }
    return false;
  };
  if (!leftovers()) return;
  const TWriteLock lock(journal);
  // The journal comes first: the sweep below would delete the very temporaries it still has to
  // move.
  if (QFileInfo::exists(journal)) FinishSet(journal);
  for (const QString& name : names) RemoveLeftoverTemporaries(name);
}

void SafeSaveAt(int folderFd, const QString& fileName, const QByteArray& data) {
  const QString name = QFileInfo(fileName).fileName();
  const QByteArray target = QFile::encodeName(name);
  const auto fail = [&fileName](const QString& reason) {
    throw ESafeSaveError(SaveErrorText(fileName, reason));
  };
  if (name.isEmpty()) fail(QStringLiteral("no file name given"));
  struct stat old {};
  // Only a regular file passes on its mode; a link is not followed and counts as nothing to copy
  // from.
  const bool replaces = ::fstatat(folderFd, target.constData(), &old, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(old.st_mode);
  QByteArray temp;
  int fd = -1;
  for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
    temp = QFile::encodeName(TempName(name));
    fd = ::openat(folderFd, temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) fail(LastError());
  if (replaces) ::fchmod(fd, old.st_mode & 07777);
  // Errors are collected here instead of thrown, because the descriptor must be closed and the
  // temporary file unlinked first.
  QString reason;
  for (qsizetype done = 0; reason.isEmpty() && done < data.size();) {
    // A write may take only part of the data, so the loop goes on from what is done; an
    // interrupted call is simply repeated.
    const ssize_t n = ::write(fd, data.constData() + done, static_cast<size_t>(data.size() - done));
    if (n > 0) done += n;
    else if (n < 0 && errno != EINTR) reason = LastError();
  }
  if (reason.isEmpty() && ::fsync(fd) != 0) reason = QStringLiteral("the data could not be flushed to disk");
  ::close(fd);
  // Reached with no reason set only after a full write and a flush, so an incomplete file never
  // takes the target's name.
  if (reason.isEmpty() && ::renameat(folderFd, temp.constData(), folderFd, target.constData()) != 0)
    reason = LastError();
  if (!reason.isEmpty()) {
    ::unlinkat(folderFd, temp.constData(), 0);
    fail(reason);
  }
  ::fsync(folderFd);
}

void RemoveLeftoverTemporaries(const QString& fileName) {
  const QFileInfo info(fileName);
  // The file name is escaped because a dot in it would otherwise match any character.
  const QRegularExpression pattern(
      QStringLiteral("^%1%2[A-Za-z0-9]{%3}$")
          .arg(QRegularExpression::escape(info.fileName()), QRegularExpression::escape(QLatin1StringView(kTempMark)))
          .arg(kTempLetters));
  const QDir folder = info.absoluteDir();
  const QStringList candidates = folder.entryList({info.fileName() + QLatin1StringView(kTempMark) + u'*'},
                                                  QDir::Files | QDir::Hidden | QDir::System);
  // The wildcard also finds names such as "a.ini.~notes"; only the exact pattern is removed.
  for (const QString& name : candidates)
    if (pattern.match(name).hasMatch()) QFile::remove(folder.filePath(name));
}

TWriteLock::TWriteLock(const QString& fileName, int waitMs) : m_lockName(LockFileName(fileName)) {
  MakeFolder(fileName, QFileInfo(m_lockName).absolutePath());
  const QByteArray path = QFile::encodeName(m_lockName);
  const QDeadlineTimer deadline(waitMs);
  for (;;) {
    // Opened anew on each round, as the file may have been removed while waiting. O_CLOEXEC keeps
    // a program started from here from inheriting the descriptor and with it the lock.
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0)
      throw ESafeSaveError(SaveErrorText(
          fileName, QStringLiteral("its lock file \"%1\" cannot be made: %2").arg(m_lockName, LastError())));
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      // The last holder removes the lock file as it lets go; a lock taken on
      // the file it removed guards nothing, so the lock must be on the file
      // that is there now.
      struct stat held {
      }, now{};
      if (::fstat(fd, &held) == 0 && ::stat(path.constData(), &now) == 0 && held.st_dev == now.st_dev &&
          held.st_ino == now.st_ino) {
        m_fd = fd;
        return;
      }
      ::close(fd);
      // Goes round without a pause or a deadline check: the lock was free, and the next open finds
      // or makes the present file.
      continue;
    }
    // Saved at once, because close may change errno.
    const int error = errno;
    ::close(fd);
    if (error != EWOULDBLOCK && error != EINTR)
      throw ESafeSaveError(SaveErrorText(
          fileName,
          QStringLiteral("its lock file \"%1\" cannot be locked: %2").arg(m_lockName, qt_error_string(error))));
    // Checked after an attempt, so a wait of 0 still tries once.
    if (deadline.hasExpired())
      throw ESafeSaveError(SaveErrorText(
          fileName, QStringLiteral("another program is changing it and keeps its lock file \"%1\"").arg(m_lockName)));
    // Pauses 2 to 9 ms at random, so that several waiting programs do not retry in step.
    QThread::msleep(2 + QRandomGenerator::global()->bounded(8));
  }
}

// The name goes while the lock is still held. Closing first would let another program lock this
// file and then have its name removed, so that a third could lock a new file at the same time.
TWriteLock::~TWriteLock() {
  if (m_fd < 0) return;
  ::unlink(QFile::encodeName(m_lockName).constData());
  ::close(m_fd);
}

// The absolute name gives relative and full spellings one lock file, and lets the destructor find
// it even if the current folder has changed.
QString TWriteLock::LockFileName(const QString& fileName) {
  return QFileInfo(fileName).absoluteFilePath() + QStringLiteral(".lock");
}
