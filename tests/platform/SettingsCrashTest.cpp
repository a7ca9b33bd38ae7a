// A program killed at any moment while it rewrites settings files leaves each
// file as it was before that rewrite or as it is after it.

#include <gtest/gtest.h>
#include <signal.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QThread>
#include <optional>

#include "platform/IniFile.h"
#include "support/TempDir.h"

namespace {

// Every line around the counter must keep its bytes through every rewrite:
// ANSI bytes, UTF-8 bytes in an ANSI file, a comment, no ending on the last line.
const QByteArray kHead = "; kept byte for byte\r\n[Store]\r\nName=Caf\xE9-\x80\r\nRaw=\xC3\xA9\r\n\r\n[State]\r\n";
const QByteArray kTail = "\r\n\r\n[After]\r\nLast=1";

QByteArray FileWith(int counter) {
  return kHead + "Counter=" + QByteArray::number(counter) + kTail;
}

// The counter of a file that is one of the files a writer can leave; none otherwise.
std::optional<int> CounterOf(const QByteArray& bytes) {
  if (!bytes.startsWith(kHead) || !bytes.endsWith(kTail)) return std::nullopt;
  static const QRegularExpression kLine(QStringLiteral("^Counter=(-?[0-9]+)$"));
  const auto m = kLine.match(QString::fromLatin1(bytes.mid(kHead.size(), bytes.size() - kHead.size() - kTail.size())));
  if (!m.hasMatch()) return std::nullopt;
  return m.captured(1).toInt();
}

QByteArray Bytes(const QString& fileName) {
  QFile file(fileName);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Each kill starts a program anew, so the count is what makes this test take a few seconds.
constexpr int kKills = 32;

TEST(SettingsCrash, AWriterKilledAtAnyMomentLeavesEveryFileOldOrNew) {
  const TestTempDir dir(TestTempDir::TKind::Memory);
  const QString folder = dir.file("BDE");
  ASSERT_TRUE(QDir().mkpath(folder));
  const QStringList files = {folder + "/ipte634.cgr", folder + "/serial.ini"};
  for (const QString& name : files) {
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(FileWith(0));
  }

  const quint32 seed = QRandomGenerator::global()->generate();
  SCOPED_TRACE(testing::Message() << "kill moments from seed " << seed);
  QRandomGenerator random(seed);
  std::vector<int> last(files.size(), 0);
  int leftBehind = 0;
  for (int kill = 0; kill < kKills; ++kill) {
    QProcess child;
    child.start(QStringLiteral(TW_SETTINGS_CHILD), QStringList{"count"} + files);
    ASSERT_TRUE(child.waitForStarted());
    ASSERT_TRUE(child.waitForReadyRead(30000)) << child.readAllStandardError().toStdString();
    QThread::usleep(random.bounded(15000));
    ::kill(static_cast<pid_t>(child.processId()), SIGKILL);
    ASSERT_TRUE(child.waitForFinished(30000));

    for (qsizetype i = 0; i < files.size(); ++i) {
      const QByteArray bytes = Bytes(files[i]);
      const std::optional<int> counter = CounterOf(bytes);
      ASSERT_TRUE(counter.has_value()) << "after kill " << kill << ", " << files[i].toStdString() << " holds:\n"
                                       << bytes.toStdString();
      EXPECT_GE(*counter, last[i]) << "a change was undone in " << files[i].toStdString();
      last[i] = *counter;
    }
    leftBehind += QDir(folder).entryList(QDir::Files | QDir::Hidden).size() > files.size();
  }
  // Every program wrote a round before it was killed.
  for (int counter : last) EXPECT_GE(counter, kKills);
  RecordProperty("kills that left a temporary or lock file", leftBehind);

  // The next write clears whatever the killed writers left beside the files.
  for (qsizetype i = 0; i < files.size(); ++i) {
    TIniFile(files[i]).WriteInteger("State", "Counter", last[i] + 1);
    EXPECT_EQ(Bytes(files[i]), FileWith(last[i] + 1));
  }
  EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name), QStringList({"ipte634.cgr", "serial.ini"}));
}

}  // namespace
