#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>

#include "ArchiveTestSupport.h"
#include "support/TempDir.h"

using namespace ArchiveTest;

namespace {

struct TRun {
  int code = -1;
  QString out;
  QString err;
};

TRun RunTillsetup(const QStringList& args) {
  QProcess process;
  process.start(QStringLiteral(TW_TILLSETUP), args);
  process.waitForFinished(600000);
  return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
          QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
}

// 500 files: empty ones, two of 20 MB (one that compresses, one that does not),
// names with spaces and letters beyond ASCII, folders a few deep.
void MakeTree(const QString& folder) {
  WriteFile(folder + "/big/noise.bin", Noise(20 << 20));
  WriteFile(folder + "/big/text.txt", QByteArray("a line of a shop's price list\n").repeated((20 << 20) / 30));
  for (int i = 0; i < 498; ++i) {
    const QString sub = QStringLiteral("/group %1/%2").arg(i % 7).arg(i % 3 == 0 ? QStringLiteral("Kassen-Übersicht") : "plain");
    const QString name = i % 5 == 0 ? QStringLiteral("Ärger ñ %1.dat").arg(i) : QStringLiteral("file %1.txt").arg(i);
    WriteFile(folder + sub + u'/' + name, i % 11 == 0 ? QByteArray() : Noise(i * 37 % 5000, i).toHex());
  }
}

}  // namespace

// The tree built into one archive comes back byte for byte: from the archive,
// from the archive standing behind a program in a self-extracting file, and
// from the volume set it is spread over.
TEST(TillsetupArchive, ATreeOf500FilesComesBackByteForByteEveryWay) {
  const TestTempDir dir;
  MakeTree(dir.file("tree"));
  const QMap<QString, QByteArray> tree = Tree(dir.file("tree"));
  ASSERT_EQ(tree.size(), 500);

  TRun run = RunTillsetup({"--build", dir.file("files.1"), dir.file("tree")});
  ASSERT_EQ(run.code, 0) << run.err.toStdString();
  run = RunTillsetup({"--list", dir.file("files.1")});
  EXPECT_EQ(run.out.count(u'\n'), 500);
  EXPECT_TRUE(run.out.contains(QStringLiteral("\tgroup 0/Kassen-Übersicht/Ärger ñ 0.dat\n")));

  run = RunTillsetup({"--extract", dir.file("files.1"), dir.file("plain")});
  ASSERT_EQ(run.code, 0) << run.err.toStdString();
  EXPECT_TRUE(Tree(dir.file("plain")) == tree);
  EXPECT_EQ(Modified(dir.file("plain/big/noise.bin")), Modified(dir.file("tree/big/noise.bin")));

  const QByteArray program = Noise(12345, 7);
  QByteArray self = program + ReadFile(dir.file("files.1"));
  WriteFile(dir.file("setup.exe"), self);
  self.clear();
  run = RunTillsetup({"--extract", dir.file("setup.exe"), dir.file("self"), "--offset", "12345"});
  ASSERT_EQ(run.code, 0) << run.err.toStdString();
  EXPECT_TRUE(Tree(dir.file("self")) == tree);

  run = RunTillsetup({"--span", dir.file("setup.exe"), dir.file("disks"), "--offset", "12345", "--volume-size", "1457664"});
  ASSERT_EQ(run.code, 0) << run.err.toStdString();
  const QStringList volumes = QDir(dir.file("disks")).entryList(QDir::Files);
  EXPECT_GE(volumes.size(), 15);
  for (const QString& volume : volumes) EXPECT_LE(QFileInfo(dir.file("disks/" + volume)).size(), 1457664) << volume.toStdString();
  run = RunTillsetup({"--extract", dir.file("disks/files.1"), dir.file("spanned")});
  ASSERT_EQ(run.code, 0) << run.err.toStdString();
  EXPECT_TRUE(Tree(dir.file("spanned")) == tree);

  // A volume missing from the set, or one cut short: refused with a message.
  QFile::rename(dir.file("disks/files.4"), dir.file("files.4"));
  run = RunTillsetup({"--extract", dir.file("disks/files.1"), dir.file("missing")});
  EXPECT_EQ(run.code, 1);
  EXPECT_TRUE(run.err.contains("Could not open the correct disk file 4")) << run.err.toStdString();
  QFile::rename(dir.file("files.4"), dir.file("disks/files.4"));
  QFile::resize(dir.file("disks/files.4"), 1000);
  run = RunTillsetup({"--extract", dir.file("disks/files.1"), dir.file("short")});
  EXPECT_EQ(run.code, 1);
  EXPECT_TRUE(run.err.contains("is damaged")) << run.err.toStdString();
}

// The unpacking killed at any moment leaves every file as it was or as the
// archive has it, never a part of one.
TEST(TillsetupArchive, AKilledExtractLeavesEveryFileOldOrNew) {
  const TestTempDir dir(TestTempDir::TKind::Memory);
  for (int i = 0; i < 40; ++i) {
    WriteFile(dir.file(QStringLiteral("new/f%1").arg(i)), Noise(300000, i));
    WriteFile(dir.file(QStringLiteral("out/f%1").arg(i)), QByteArray("old ").repeated(1000 + i));
  }
  const QMap<QString, QByteArray> fresh = Tree(dir.file("new"));
  const QMap<QString, QByteArray> old = Tree(dir.file("out"));
  ASSERT_EQ(RunTillsetup({"--build", dir.file("files.1"), dir.file("new"), "--level", "fastest"}).code, 0);

  for (int round = 0; round < 5; ++round) {
    QProcess process;
    process.start(QStringLiteral(TW_TILLSETUP), {"--extract", dir.file("files.1"), dir.file("out")});
    ASSERT_TRUE(process.waitForStarted());
    QElapsedTimer clock;
    clock.start();
    const qint64 after = QRandomGenerator::global()->bounded(5, 150);
    while (clock.elapsed() < after && process.state() == QProcess::Running) process.waitForFinished(5);
    process.kill();
    process.waitForFinished();
    for (auto it = old.cbegin(); it != old.cend(); ++it) {
      const QByteArray now = ReadFile(dir.file("out/" + it.key()));
      EXPECT_TRUE(now == it.value() || now == fresh.value(it.key())) << it.key().toStdString() << " after " << after;
    }
  }
  // What a killed run left beside its files goes with the next run.
  ASSERT_EQ(RunTillsetup({"--extract", dir.file("files.1"), dir.file("out")}).code, 0);
  EXPECT_TRUE(Tree(dir.file("out")) == fresh);
}

TEST(TillsetupArchive, AnswersHelpVersionAndRefusesWhatItDoesNotKnow) {
  TRun run = RunTillsetup({"--help"});
  EXPECT_EQ(run.code, 0);
  EXPECT_TRUE(run.out.contains("--extract"));
  EXPECT_EQ(run.err, "");
  run = RunTillsetup({"--version"});
  EXPECT_EQ(run.code, 0);
  EXPECT_TRUE(run.out.startsWith("Tillsetup "));
  run = RunTillsetup({"--unpack", "x"});
  EXPECT_EQ(run.code, 2);
  EXPECT_TRUE(run.err.contains("unknown option --unpack"));
}
