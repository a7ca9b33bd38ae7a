// A read and reset whose store fails, end to end through pollrun against the
// simulated register: the register is asked once, whatever the retries
// allow; on a data folder with little room left a Z is stored, or kept with
// the event failed and saying where, and nothing ends "Successful" without a
// poll; two programs polling into one folder store every reset once.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTextStream>
#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include "HistoryRecords.h"
#include "PollRunTestSupport.h"
#include "comm/CommTec.h"
#include "comm/KeptZReplay.h"
#include "comm/PollingSessionU.h"
#include "framework/EcrUnit.h"
#include "framework/GlobalValues.h"
#include "framework/MachineUnit.h"
#include "framework/ObjPerst.h"
#include "framework/TblScn.h"
#include "platform/IniFile.h"
#include "platform/Places.h"
#include "platform/Registry.h"
#include "platform/Waits.h"
#include "platform/db/Database.h"
#include "platform/db/DbSql.h"
#include "platform/db/Query.h"
#include "support/RootVariable.h"
#include "support/TempDir.h"
#include "tools/pollrun/PollRun.h"
#include "tools/tecsim/TecSim.h"
#include "tools/tecsim/TecSimModels.h"

namespace {

namespace sim = TecSimModels;

// One poll of AllPolls as stored.
struct TPoll {
  int32_t Id = 0;
  QString Type;
  int ZCounter = 0;
};

// The resets a simulated register has made so far.
int Resets(const TTecSim& simulated) {
  const std::vector<TTecSim::TAnswer> answers = simulated.Answers();
  return static_cast<int>(std::count_if(answers.begin(), answers.end(), [](const auto& a) { return a.Reset; }));
}

class PollRunStore : public ::testing::Test {
protected:
  PollRunStore() {
    RegisterPollRunClasses();
    TdmCommTec::SetTimeScale(0.1);
    sim::Serve(tecsim, TTecSimModel::Fs1450);
  }
  ~PollRunStore() override {
    ReleasePollRunUnits();
    m_root.reset();
    TdmCommTec::SetTimeScale(1);
    SetAliasFileName(QString());
  }

  // Everything the suite keeps goes under Root.
  void UseRoot(const QString& root) {
    m_rootPath = root;
    m_root = std::make_unique<TRootVariable>(root);
    TRegistry registry(TRegRoot::LocalMachine);
    if (registry.OpenKey(QStringLiteral("Software\\Borland\\Database Engine"), true))
      registry.WriteString(QStringLiteral("DLLPath"),
                           QFileInfo(QString::fromLocal8Bit(TW_COMM_TBLSCN_LIBRARY)).absolutePath());
  }

  int Pollrun(QStringList args, QString* output = nullptr) {
    return RunPollRunOn(m_rootPath, std::move(args), last, output);
  }

  void AddMachine(const QString& id, const TTecSim& on) {
    ASSERT_EQ(Pollrun({"machine", "add", id, "--model", "Fs1450", "--port", on.DevicePath(), "--baud", "9600"}), 0)
        << last.toStdString();
  }

  void SetRetries(int init, int deferred) {
    std::unique_ptr<TSettingsSection> history = OpenSettingsSection(QStringLiteral("History"));
    history->WriteInteger(QStringLiteral("InitRetry"), init);
    history->WriteInteger(QStringLiteral("DefRetry"), deferred);
    history->WriteInteger(QStringLiteral("WaitTime"), 0);
  }

  // Runs Body on the data folder's database, then lets go of everything.
  template <typename F>
  void WithData(F body) {
    ASSERT_TRUE(OpenObjectDatabase());
    body(EcrDatabase(GetAliasName()));
    ReleasePollRunUnits();
  }

  std::vector<TPoll> Polls(const QString& machineId) {
    std::vector<TPoll> polls;
    WithData([&](TDatabase& db) {
      const QString table = db.FindTable(QStringLiteral("AllPolls"));
      if (table.isEmpty()) return;
      TQuery query(db, QStringLiteral("SELECT %1, %2, %3 FROM %4 WHERE %5 = :Machine ORDER BY %1")
                           .arg(DbSql::Quote(QStringLiteral("Poll Id")), DbSql::Quote(QStringLiteral("Poll Type")),
                                DbSql::Quote(QStringLiteral("Z Counter")), DbSql::Quote(table),
                                DbSql::Quote(QStringLiteral("Machine Id"))));
      query.BindValue(QStringLiteral("Machine"), machineId);
      query.Open();
      for (; !query.Eof(); query.Next())
        polls.push_back({query.Fields(0).AsInteger(), query.Fields(1).AsString(),
                         static_cast<int>(query.Fields(2).AsInteger())});
    });
    return polls;
  }

  QString NewestNotes() {
    QString notes;
    WithData([&](TDatabase&) {
      for (const auto& event : HistoryRecords()) notes = event->Notes;
    });
    return notes;
  }

  // The file a notice says the answer is kept in.
  static QString KeptIn(const QString& notes) {
    const QString marker = QStringLiteral("its data is kept in ");
    const qsizetype at = notes.indexOf(marker);
    return at < 0 ? QString() : notes.mid(at + marker.size()).section(QLatin1Char('\n'), 0, 0);
  }

  TestTempDir dir;
  TTecSim tecsim;
  QString last;
  QString m_rootPath;
  std::unique_ptr<TRootVariable> m_root;
  TShortSessionWaits m_waits;
};

// A Z whose poll cannot be stored, with retries to spare on the link, in the
// session and in the queue: the register resets once, the event fails with
// its answer kept, and the kept answer becomes the one poll.
TEST_F(PollRunStore, AZWhoseStoreFailsIsNeverReadAgain) {
  UseRoot(dir.path());
  AddMachine(QStringLiteral("T1"), tecsim);
  SetRetries(2, 2);
  ASSERT_EQ(Pollrun({"poll", "T1", "Financial", "--mode", "x"}), 0) << last.toStdString();
  WithData([](TDatabase& db) {
    db.Exec(QStringLiteral("CREATE TRIGGER \"full\" BEFORE INSERT ON %1 BEGIN SELECT RAISE(ABORT, 'database or disk "
                           "is full'); END")
                .arg(DbSql::Quote(db.FindTable(QStringLiteral("AllPolls")))),
            {}, QStringLiteral("test"));
  });
  QString out;
  EXPECT_EQ(Pollrun({"poll", "T1", "Financial", "--mode", "z"}, &out), 1) << last.toStdString();
  EXPECT_TRUE(out.contains(QStringLiteral("status: Failed"))) << out.toStdString();
  EXPECT_EQ(Resets(tecsim), 1);
  const QString notes = NewestNotes();
  EXPECT_TRUE(notes.contains(QStringLiteral("is not tried again"))) << notes.toStdString();
  const QString kept = KeptIn(notes);
  ASSERT_TRUE(QFileInfo::exists(kept)) << notes.toStdString();

  WithData([](TDatabase& db) { db.Exec(QStringLiteral("DROP TRIGGER \"full\""), {}, QStringLiteral("test")); });
  ASSERT_EQ(Pollrun({"replay", "T1", kept}, &out), 0) << last.toStdString();
  const std::vector<TPoll> polls = Polls(QStringLiteral("T1"));
  ASSERT_EQ(polls.size(), 2u);
  EXPECT_EQ(polls[1].Type, QStringLiteral("Z"));
  EXPECT_EQ(polls[1].Id, PrintedPollId(out));
}

// A tmpfs of its own: a disk whose free room the test sets.
class TSmallDisk {
public:
  TSmallDisk(const QString& path, int megabytes) : m_path(path) {
    QDir().mkpath(path);
    const QByteArray options = "size=" + QByteArray::number(megabytes) + "m";
    m_mounted = ::mount("tmpfs", QFile::encodeName(path).constData(), "tmpfs", 0, options.constData()) == 0;
    if (!m_mounted) m_error = QString::fromLocal8Bit(std::strerror(errno));
  }
  ~TSmallDisk() {
    if (m_mounted) ::umount2(QFile::encodeName(m_path).constData(), MNT_DETACH);
  }
  bool Mounted() const { return m_mounted; }
  const QString& Error() const { return m_error; }

  // Fills the disk up to Free bytes left free.
  void LeaveFree(qint64 free) {
    Empty();
    const qint64 size = FreeBytes() - free;
    if (size <= 0) return;
    const QByteArray name = QFile::encodeName(Filler());
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(::posix_fallocate(fd, 0, size), 0);
    ::close(fd);
  }
  void Empty() { QFile::remove(Filler()); }
  qint64 FreeBytes() const {
    struct statvfs fs {};
    if (::statvfs(QFile::encodeName(m_path).constData(), &fs) != 0) return 0;
    return static_cast<qint64>(fs.f_bavail) * static_cast<qint64>(fs.f_frsize);
  }

private:
  QString Filler() const { return m_path + QStringLiteral("/filler"); }
  QString m_path;
  bool m_mounted = false;
  QString m_error;
};

class PollRunFullDisk : public PollRunStore {
protected:
  PollRunFullDisk() : disk(dir.path() + QStringLiteral("/disk"), 24) {}
  TSmallDisk disk;
};

// A Z read on a data folder (and folder of work files) with little room
// left, at several levels from none to enough: whatever the level, the reset
// is stored once, as the read's poll or from the answer kept for it; the
// event never ends Successful without its poll, its log never says "Save
// Completed" without one, and the run ends.
TEST_F(PollRunFullDisk, AZOnANearlyFullDiskIsStoredOrKeptNeverLost) {
  if (!disk.Mounted())
    GTEST_SKIP() << "no tmpfs could be mounted for the full disk (" << disk.Error().toStdString()
                 << "); the test needs to run as root";
  const QString root = dir.path() + QStringLiteral("/disk/root");
  UseRoot(root);
  AddMachine(QStringLiteral("T1"), tecsim);
  SetRetries(2, 2);
  // The tables are made, with room to spare.
  ASSERT_EQ(Pollrun({"poll", "T1", "Financial", "--mode", "x"}), 0) << last.toStdString();
  ReleasePollRunUnits();
  const qint64 kLevels[] = {0, 128, 144, 152, 160, 192, 2048};
  int stored = 0, kept = 0;
  for (const qint64 kb : kLevels) {
    SCOPED_TRACE(kb);
    const std::vector<TPoll> before = Polls(QStringLiteral("T1"));
    const QStringList keptBefore = [&] {
      QStringList files;
      WithData([&](TDatabase&) { files = KeptZFiles(); });
      return files;
    }();
    const int resetsBefore = Resets(tecsim);
    QFile::remove(Places::CommErrorFile());
    disk.LeaveFree(kb * 1024);
    QProcess run;
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(QString::fromLocal8Bit(TW_COMM_POLLRUN_HELPER), {root, "T1", "Financial", "1", "z"});
    ASSERT_TRUE(run.waitForStarted(10000));
    const bool ended = run.waitForFinished(120000);
    if (!ended) run.kill();
    run.waitForFinished(10000);
    disk.Empty();
    const QString out = QString::fromLocal8Bit(run.readAll());
    EXPECT_TRUE(ended) << "the run did not end\n" << out.right(4000).toStdString();
    const int resets = Resets(tecsim) - resetsBefore;
    EXPECT_LE(resets, 1) << out.toStdString();

    const std::vector<TPoll> after = Polls(QStringLiteral("T1"));
    std::vector<TPoll> added;
    for (const TPoll& p : after)
      if (std::none_of(before.begin(), before.end(), [&](const TPoll& b) { return b.Id == p.Id; })) added.push_back(p);
    QStringList keptNow;
    WithData([&](TDatabase&) { keptNow = KeptZFiles(); });
    for (const QString& file : keptBefore) keptNow.removeAll(file);
    QFile log(Places::CommErrorFile());
    const QString logText = log.open(QIODevice::ReadOnly) ? QString::fromLatin1(log.readAll()) : QString();
    const QString context = out + QStringLiteral("\n--- log ---\n") + logText;

    if (out.contains(QStringLiteral(" Successful|"))) {
      EXPECT_EQ(added.size(), 1u) << context.toStdString();
    }
    if (logText.contains(QStringLiteral("Save Completed"))) {
      EXPECT_EQ(added.size(), 1u) << context.toStdString();
    }
    // A reset the register made is in one place only: the poll, or the kept answer.
    EXPECT_EQ(static_cast<int>(added.size() + keptNow.size()), resets) << context.toStdString();
    for (const QString& file : keptNow) {
      QString replayed;
      EXPECT_EQ(Pollrun({"replay", "T1", file}, &replayed), 0) << last.toStdString() << context.toStdString();
      ++kept;
    }
    stored += static_cast<int>(added.size());
  }
  // The levels show both ends: a Z stored in what room there was, and one kept.
  EXPECT_GT(stored, 0);
  EXPECT_GT(kept, 0);
  const std::vector<TPoll> polls = Polls(QStringLiteral("T1"));
  std::set<int> counters;
  for (const TPoll& p : polls) {
    if (p.Type == QLatin1StringView("Z")) {
      EXPECT_TRUE(counters.insert(p.ZCounter).second) << p.ZCounter;
    }
  }
  EXPECT_EQ(static_cast<int>(counters.size()), Resets(tecsim));
}

// Two programs on one root (its data folder, work files and logs) polling
// two registers at once, X and Z by
// turns: every read ends Successful with its own poll, every reset is stored
// once, and nothing is kept aside.
TEST_F(PollRunStore, TwoProgramsPollingIntoOneFolderStoreEveryReadOnce) {
  constexpr int kReads = 50;
  // In memory where the machine offers it: the test waits on the programs, not on the disk.
  const TestTempDir shared(TestTempDir::TKind::Memory);
  const QString root = shared.path() + QStringLiteral("/root");
  UseRoot(root);
  TTecSim other;
  sim::Serve(other, TTecSimModel::Fs1450);
  AddMachine(QStringLiteral("T1"), tecsim);
  AddMachine(QStringLiteral("T2"), other);
  SetRetries(0, 0);
  ReleasePollRunUnits();
  struct TProgram {
    QString machine;
    QString root;
    TTecSim* simulated;
    std::unique_ptr<QProcess> process = std::make_unique<QProcess>();
  };
  // One root: the programs' work files, logs and settings lie side by side.
  TProgram programs[] = {{QStringLiteral("T1"), root, &tecsim}, {QStringLiteral("T2"), root, &other}};
  for (TProgram& p : programs) {
    p.process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.process->start(QString::fromLocal8Bit(TW_COMM_POLLRUN_HELPER),
                     {p.root, p.machine, QStringLiteral("Financial"), QString::number(kReads), QStringLiteral("xz"),
                      QStringLiteral("queued")});
    ASSERT_TRUE(p.process->waitForStarted(10000));
  }
  for (TProgram& p : programs) {
    SCOPED_TRACE(p.machine.toStdString());
    ASSERT_TRUE(p.process->state() == QProcess::NotRunning || p.process->waitForFinished(240000));
    EXPECT_EQ(p.process->exitCode(), 0);
    const QStringList lines = QString::fromLocal8Bit(p.process->readAllStandardOutput()).split(
        QLatin1Char('\n'), Qt::SkipEmptyParts);
    EXPECT_EQ(lines.size(), kReads) << lines.join('\n').toStdString();
    int successful = 0;
    for (const QString& line : lines) {
      EXPECT_TRUE(line.startsWith(QStringLiteral("EVENT ")) && line.endsWith(QStringLiteral(" Successful")))
          << line.toStdString();
      if (line.endsWith(QStringLiteral(" Successful"))) ++successful;
    }
    const std::vector<TPoll> polls = Polls(p.machine);
    // Every read Successful has its poll, and no poll is there twice.
    EXPECT_EQ(static_cast<int>(polls.size()), successful);
    std::set<int> counters;
    int xs = 0;
    for (const TPoll& poll : polls) {
      if (poll.Type == QLatin1StringView("Z")) {
        EXPECT_TRUE(counters.insert(poll.ZCounter).second) << poll.ZCounter;
      } else {
        ++xs;
      }
    }
    EXPECT_EQ(xs, kReads / 2);
    EXPECT_EQ(static_cast<int>(counters.size()), kReads / 2);
    EXPECT_EQ(Resets(*p.simulated), kReads / 2);
  }
  const QStringList keptFiles = QDir(root + QStringLiteral("/Work")).entryList({QStringLiteral("*-Z-*.ECR")});
  EXPECT_TRUE(keptFiles.isEmpty()) << keptFiles.join(' ').toStdString();
}

}  // namespace
