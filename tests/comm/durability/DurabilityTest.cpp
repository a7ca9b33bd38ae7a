// The answer of a read and reset survives a power loss from the moment the
// register hears its last block was taken: every file written before that
// acknowledgement (the work file, the mark beside it, the database) is
// flushed to disk after its last write and before the acknowledgement goes,
// and so is the folder that names them. Watched through a shim over the
// calls that write and flush files; a binary of its own, so that the shim
// sits under no other test.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <cstdio>
#include <mutex>
#include <vector>

#include "PollRunTestSupport.h"
#include "comm/UnstoredAnswers.h"
#include "platform/Places.h"
#include "platform/serial/PortJournal.h"
#include "tools/tecsim/TecSimModels.h"

namespace {

struct TCall {
  char op;  // 'w' a write, 's' a flush to disk
  QByteArray path;
};

std::mutex g_mutex;
std::vector<TCall>* g_calls = nullptr;  // watched while set

QByteArray PathOf(int fd) {
  char link[64];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  char target[4096];
  const ssize_t n = ::readlink(link, target, sizeof target);
  return n > 0 ? QByteArray(target, static_cast<qsizetype>(n)) : QByteArray();
}

void Note(char op, int fd) {
  const std::lock_guard lock(g_mutex);
  if (g_calls) g_calls->push_back({op, PathOf(fd)});
}

template <typename F>
F Next(const char* name) {
  return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

}  // namespace

// The shim: each call is noted and passed on to the system's own.
extern "C" {
ssize_t write(int fd, const void* data, size_t size) {
  static const auto next = Next<ssize_t (*)(int, const void*, size_t)>("write");
  Note('w', fd);
  return next(fd, data, size);
}
ssize_t pwrite(int fd, const void* data, size_t size, off_t offset) {
  static const auto next = Next<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite");
  Note('w', fd);
  return next(fd, data, size, offset);
}
ssize_t pwrite64(int fd, const void* data, size_t size, off64_t offset) {
  static const auto next = Next<ssize_t (*)(int, const void*, size_t, off64_t)>("pwrite64");
  Note('w', fd);
  return next(fd, data, size, offset);
}
int fsync(int fd) {
  static const auto next = Next<int (*)(int)>("fsync");
  const int result = next(fd);
  if (result == 0) Note('s', fd);
  return result;
}
int fdatasync(int fd) {
  static const auto next = Next<int (*)(int)>("fdatasync");
  const int result = next(fd);
  if (result == 0) Note('s', fd);
  return result;
}
}

namespace {

namespace sim = TecSimModels;

std::vector<TCall> g_record;
size_t g_acknowledged = 0;  // the calls made until the last block was acknowledged

class DurabilityTest : public ::testing::Test, protected TPollRunFixture {
protected:
  DurabilityTest() : TPollRunFixture(TW_COMM_TBLSCN_LIBRARY) { sim::Serve(tecsim, TTecSimModel::Fs1450); }
  ~DurabilityTest() override {
    SetLinkMomentHook(nullptr);
    const std::lock_guard lock(g_mutex);
    g_calls = nullptr;
  }
};

TEST_F(DurabilityTest, EverythingAZWroteIsOnDiskBeforeItsLastBlockIsAcknowledged) {
  AddMachine(QStringLiteral("Fs1450"));
  ASSERT_EQ(Pollrun({"poll", "T1", "Financial", "--mode", "x"}), 0) << last.toStdString();
  {
    const std::lock_guard lock(g_mutex);
    g_record.clear();
    g_calls = &g_record;
  }
  SetLinkMomentHook([](const char* moment) {
    if (QByteArray(moment) != "LastBlockAcknowledged") return;
    const std::lock_guard lock(g_mutex);
    g_acknowledged = g_record.size();
  });
  ASSERT_EQ(Pollrun({"poll", "T1", "Financial", "--mode", "z"}), 0) << last.toStdString();
  std::vector<TCall> calls;
  {
    const std::lock_guard lock(g_mutex);
    g_calls = nullptr;
    calls.assign(g_record.begin(), g_record.begin() + static_cast<std::ptrdiff_t>(g_acknowledged));
  }
  ASSERT_FALSE(calls.empty());
  // The acknowledgement is the last write to the line before that moment.
  const QByteArray line = QFileInfo(tecsim.DevicePath()).canonicalFilePath().toLocal8Bit();
  qsizetype ack = -1;
  for (qsizetype i = 0; i < static_cast<qsizetype>(calls.size()); ++i)
    if (calls[i].op == 'w' && calls[i].path == line) ack = i;
  ASSERT_GE(ack, 0) << "no write to " << line.toStdString();

  const QByteArray root = QFileInfo(dir.path()).canonicalFilePath().toLocal8Bit() + '/';
  const QByteArray work = QFileInfo(Places::WorkFolder()).canonicalFilePath().toLocal8Bit();
  // What may stay unflushed: the port's own trace and log, and the
  // database's shared index, which holds nothing of the data.
  const auto journal = [](const QByteArray& path) {
    return path.endsWith(QByteArray("/") + TPortJournal::kTraceFileName) ||
           path.endsWith(QByteArray("/") + TPortJournal::kLogFileName) || path.endsWith("-shm");
  };
  QStringList unflushed, flushed;
  std::map<QByteArray, qsizetype> lastWrite;
  for (qsizetype i = 0; i < ack; ++i)
    if (calls[i].op == 'w' && calls[i].path.startsWith(root) && !journal(calls[i].path)) lastWrite[calls[i].path] = i;
  for (const auto& [path, at] : lastWrite) {
    bool synced = false;
    for (qsizetype i = at + 1; i < ack && !synced; ++i) synced = calls[i].op == 's' && calls[i].path == path;
    (synced ? flushed : unflushed) << QString::fromLocal8Bit(path);
  }
  EXPECT_TRUE(unflushed.isEmpty()) << unflushed.join('\n').toStdString();
  // Not vacuous: the work file, its mark and the database are among them.
  const auto any = [&flushed](const char* pattern) {
    return !flushed.filter(QRegularExpression(QLatin1StringView(pattern))).isEmpty();
  };
  EXPECT_TRUE(any("WORKFILE\\d+(-\\d+)?\\.ECR$")) << flushed.join('\n').toStdString();
  EXPECT_TRUE(any("WORKFILE\\d+(-\\d+)?\\.ECR\\.ini\\.~")) << flushed.join('\n').toStdString();
  EXPECT_TRUE(any("/tables\\.sqlite(-wal)?$")) << flushed.join('\n').toStdString();
  // The folder that names the work file and its mark is flushed after the mark.
  qsizetype mark = -1, folder = -1;
  for (qsizetype i = 0; i < ack; ++i) {
    if (calls[i].op != 's') continue;
    if (calls[i].path.contains(".ECR.ini.~")) mark = i;
    if (calls[i].path == work && mark >= 0) folder = i;
  }
  EXPECT_GT(folder, mark) << "the folder of work files is not flushed after the mark";
}

}  // namespace
