#include "platform/SafeSave.h"

#include <fcntl.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>

namespace {

QString SaveErrorText(const QString& fileName, const QString& reason) {
  return QStringLiteral("Cannot save \"%1\": %2").arg(QDir::toNativeSeparators(fileName), reason);
}

// The rename is only durable once the folder's entry is on disk too.
void SyncFolder(const QString& folder) {
  const QByteArray path = QFile::encodeName(folder);
  const int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

TSafeSaveFile::TSafeSaveFile(const QString& fileName) : m_fileName(fileName), m_file(fileName) {
  if (fileName.isEmpty()) Fail(QStringLiteral("no file name given"));
  const QFileInfo info(fileName);
  if (info.isDir()) Fail(QStringLiteral("a folder of that name is in the way"));
  const QString folder = info.absolutePath();
  if (!QDir().mkpath(folder)) Fail(QStringLiteral("the folder \"%1\" cannot be created").arg(folder));
  // Writing straight into the target would defeat the purpose.
  m_file.setDirectWriteFallback(false);
  if (!m_file.open(QIODevice::WriteOnly)) Fail(m_file.errorString());
}

TSafeSaveFile::~TSafeSaveFile() {
  if (!m_done) m_file.cancelWriting();
}

void TSafeSaveFile::Write(const QByteArray& data) {
  if (m_file.write(data) != data.size()) Fail(m_file.errorString());
}

void TSafeSaveFile::Commit() {
  if (m_done) return;
  if (!m_file.flush()) Fail(m_file.errorString());
  if (::fsync(m_file.handle()) != 0) Fail(QStringLiteral("the data could not be flushed to disk"));
  if (!m_file.commit()) {
    m_done = true;  // commit() has already removed the temporary file
    throw ESafeSaveError(SaveErrorText(m_fileName, m_file.errorString()));
  }
  m_done = true;
  SyncFolder(QFileInfo(m_fileName).absolutePath());
}

void TSafeSaveFile::Fail(const QString& reason) {
  if (m_file.isOpen() && !m_done) m_file.cancelWriting();
  m_done = true;
  throw ESafeSaveError(SaveErrorText(m_fileName, reason));
}

void SafeSave(const QString& fileName, const QByteArray& data) {
  TSafeSaveFile file(fileName);
  file.Write(data);
  file.Commit();
}
