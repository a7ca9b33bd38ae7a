// Two programs changing one settings file at the same time.

#include <gtest/gtest.h>

#include <QProcess>
#include <memory>

#include "platform/IniFile.h"
#include "support/TempDir.h"

namespace {

// Two child processes each write 60 keys under their own prefix into one file. A writer that saved
// an outdated copy of the whole file would erase keys of the other, which the reading below shows
// as lost.
TEST(SettingsShared, TwoProgramsWritingDifferentKeysOfOneFileLoseNone) {
  const TestTempDir dir(TestTempDir::TKind::Memory);
  const QString file = dir.file("ipte634.cgr");
  constexpr int kKeys = 60;
  const QStringList prefixes = {"First", "Second"};
  std::vector<std::unique_ptr<QProcess>> children;
  for (const QString& prefix : prefixes) {
    auto& child = children.emplace_back(std::make_unique<QProcess>());
    child->start(QStringLiteral(TW_SETTINGS_CHILD), {"keys", file, prefix, QString::number(kKeys)});
    ASSERT_TRUE(child->waitForStarted());
  }
  // Both start writing together once both are running.
  for (auto& child : children)
    ASSERT_TRUE(child->waitForReadyRead(30000)) << child->readAllStandardError().toStdString();
  // Each child has already reported on its output and now waits for this line, so that start-up
  // time does not keep their writes apart.
  for (auto& child : children) {
    child->write("go\n");
    ASSERT_TRUE(child->waitForBytesWritten(30000));
  }
  for (auto& child : children) {
    ASSERT_TRUE(child->waitForFinished(60000));
    EXPECT_EQ(child->exitCode(), 0) << child->readAllStandardError().toStdString();
  }

  const TIniFile ini(file);
  QStringList lost;
  for (const QString& prefix : prefixes)
    for (int i = 1; i <= kKeys; ++i) {
      const QString key = prefix + QString::number(i);
      // Each key is expected to hold its own name, so a missing key and a mixed-up value both
      // count as lost.
      if (ini.ReadString("Keys", key, QString()) != key) lost << key;
    }
  EXPECT_TRUE(lost.isEmpty()) << lost.size() << " keys lost: " << lost.join(' ').toStdString();
  // 2 * 60 = 120 keys: none doubled and no stranger added.
  EXPECT_EQ(ini.ReadSection("Keys").size(), 2 * kKeys);
}

}  // namespace
