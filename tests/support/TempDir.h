#pragma once

#include <QString>
#include <QTemporaryDir>

// A fresh folder per test; removed when the test ends.
class TestTempDir {
public:
  // Where the folder lives.
  enum class TKind {
    Disk,
    // In memory when the machine offers it (/dev/shm), else on disk: for tests
    // that kill writers, which loses nothing the kernel holds, so that they
    // wait on the writers rather than on the disk.
    Memory,
  };
  explicit TestTempDir(TKind kind = TKind::Disk);
  QString path() const { return m_dir.path(); }
  QString file(const QString& name) const { return m_dir.filePath(name); }

private:
  QTemporaryDir m_dir;
};
