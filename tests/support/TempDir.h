#pragma once

#include <QString>
#include <QTemporaryDir>

// A fresh folder per test; removed when the test ends.
class TestTempDir {
public:
  TestTempDir();
  QString path() const { return m_dir.path(); }
  QString file(const QString& name) const { return m_dir.filePath(name); }

private:
  QTemporaryDir m_dir;
};
