/*
 * Checks that a save replaces a file whole or leaves the old one untouched. The tests save through
 * SafeSave, TSafeSaveFile or SafeSaveAt, then read the target back and list its folder, so a stray
 * temporary file fails them as surely as wrong bytes. Failures are provoked by a lowered file size
 * limit, by targets that cannot be files, and by dropping a file object without Commit.
 */
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTextStream>
#include <csignal>

#include "platform/SafeSave.h"
#include "support/TempDir.h"

namespace {

// A file that cannot be opened reads as empty, so only a comparison with non-empty text also
// proves that the file exists.
QByteArray Bytes(const QString& fileName) {
  QFile file(fileName);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Hidden entries are listed too, so a leftover whose name starts with a dot is still counted.
QStringList Entries(const QString& folder) {
  return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
}

// Makes every write past `bytes` fail with "file too large", as a full disk
// would, even for root (file permissions do not stop root).
class TFileSizeLimit {
public:
  explicit TFileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &m_old);
    // The default action of SIGXFSZ ends the process; with the signal ignored, the write returns
    // an error that the saving code can report.
    m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = m_old;
    // Only the soft limit is lowered. The hard limit stays, so the destructor may raise the soft
    // one again without special rights.
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~TFileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &m_old);
    std::signal(SIGXFSZ, m_oldHandler);
  }

private:
  rlimit m_old{};
  void (*m_oldHandler)(int);
};

TEST(SafeSave, WritesTheBytesAndCreatesTheFolder) {
  TestTempDir dir;
  const QString path = dir.file("Program Exports/AllPolls.txt");
  SafeSave(path, "one\r\n");
  EXPECT_EQ(Bytes(path), "one\r\n");
  SafeSave(path, "two\r\n");
  EXPECT_EQ(Bytes(path), "two\r\n");
  EXPECT_EQ(Entries(dir.file("Program Exports")), QStringList({"AllPolls.txt"})) << "no temporary file left";
}

TEST(SafeSave, AWriteThatFailsPartWayLeavesTheOldFile) {
  TestTempDir dir;
  const QString path = dir.file("calendar.txt");
  SafeSave(path, "old contents\r\n");
  {
    TFileSizeLimit limit(1024);
    // 65536 bytes against a limit of 1024: the write can begin but cannot finish.
    EXPECT_THROW(SafeSave(path, QByteArray(64 * 1024, 'x')), ESafeSaveError);
  }
  EXPECT_EQ(Bytes(path), "old contents\r\n");
  EXPECT_EQ(Entries(dir.path()), QStringList({"calendar.txt"}));
}

TEST(SafeSave, FailuresNameTheFile) {
  TestTempDir dir;
  ASSERT_TRUE(QDir().mkpath(dir.file("taken")));
  SafeSave(dir.file("plain"), "x");
  const QString kTargets[] = {
      dir.file("taken"),            // a folder is in the way
      dir.file("plain/below.txt"),  // the folder would have to be a file
      QString(),
  };
  for (const QString& target : kTargets) {
    try {
      SafeSave(target, "data");
      ADD_FAILURE() << "no error for " << target.toStdString();
    } catch (const ESafeSaveError& e) {
      EXPECT_TRUE(e.Message().startsWith("Cannot save \"" + QDir::toNativeSeparators(target) + "\": "))
          << e.Message().toStdString();
    }
  }
  EXPECT_EQ(Bytes(dir.file("plain")), "x");
}

TEST(SafeSave, AFileNotCommittedKeepsTheOldOne) {
  TestTempDir dir;
  const QString path = dir.file("Barcoding.txt");
  SafeSave(path, "old");
  {
    // Leaving the block without Commit must drop the half-written text.
    TSafeSaveFile file(path);
    file.Write("half of the new");
  }
  EXPECT_EQ(Bytes(path), "old");
  {
    TSafeSaveFile file(path);
    QTextStream out(file.Device());
    out << "line 1\r\n"
        << "line 2\r\n";
    // QTextStream keeps text in its own buffer; without the flush, Commit could come before the
    // lines reach the device.
    out.flush();
    file.Commit();
  }
  EXPECT_EQ(Bytes(path), "line 1\r\nline 2\r\n");
  EXPECT_EQ(Entries(dir.path()), QStringList({"Barcoding.txt"}));
}

// In the folder held open: a folder of the path swapped for a link after it
// was opened sends the file nowhere else; a write that fails part way keeps
// the old file there too.
TEST(SafeSave, AtAFolderHeldOpenWritesThereAlone) {
  TestTempDir dir;
  ASSERT_TRUE(QDir().mkpath(dir.file("answers")));
  ASSERT_TRUE(QDir().mkpath(dir.file("elsewhere")));
  SafeSave(dir.file("answers/answer.txt"), "old");
  // The descriptor stands for the folder itself, not its name, so it still leads there after the
  // rename below.
  const int folder = ::open(QFile::encodeName(dir.file("answers")).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(folder, 0);
  ASSERT_TRUE(QDir(dir.path()).rename("answers", "moved"));
  // From here the path "answers" leads to "elsewhere", while the descriptor leads to "moved".
  ASSERT_TRUE(QFile::link(dir.file("elsewhere"), dir.file("answers")));
  {
    TFileSizeLimit limit(1024);
    EXPECT_THROW(SafeSaveAt(folder, dir.file("answers/answer.txt"), QByteArray(64 * 1024, 'x')), ESafeSaveError);
  }
  EXPECT_EQ(Bytes(dir.file("moved/answer.txt")), "old");
  SafeSaveAt(folder, dir.file("answers/answer.txt"), "new\r\n");
  ::close(folder);
  EXPECT_EQ(Bytes(dir.file("moved/answer.txt")), "new\r\n");
  EXPECT_EQ(Entries(dir.file("moved")), QStringList({"answer.txt"}));
  EXPECT_EQ(Entries(dir.file("elsewhere")), QStringList());
}

}  // namespace
