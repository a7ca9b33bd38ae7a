/*
 * Makes the test folder under a parent chosen by kind, falling back to the temp path when /dev/shm
 * is no writable folder.
 */
#include "support/TempDir.h"

#include <QDir>
#include <QFileInfo>

namespace {

QString Parent(TestTempDir::TKind kind) {
  const QFileInfo memory(QStringLiteral("/dev/shm"));
  if (kind == TestTempDir::TKind::Memory && memory.isDir() && memory.isWritable()) return memory.filePath();
  return QDir::tempPath();
}

}  // namespace

TestTempDir::TestTempDir(TKind kind) : m_dir(Parent(kind) + "/tw-test-XXXXXX") {}
