#include "support/TempDir.h"

#include <QDir>

TestTempDir::TestTempDir() : m_dir(QDir::tempPath() + "/tw-test-XXXXXX") {}
