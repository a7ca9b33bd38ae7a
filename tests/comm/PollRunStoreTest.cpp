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
#include <QRegularExpression>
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
  QStringList statusLine;
  const TSessionOutcomeListener before =
      SetSessionOutcomeListener([&statusLine](const QString& text) { statusLine << text; });
  // 3: the register has reset, and its answer is kept unstored.
  EXPECT_EQ(Pollrun({"poll", "T1", "Financial", "--mode", "z"}, &out), 3) << last.toStdString();
  SetSessionOutcomeListener(before);
  EXPECT_TRUE(out.contains(QStringLiteral("status: Failed"))) << out.toStdString();
  EXPECT_EQ(Resets(tecsim), 1);
  const QString notes = NewestNotes();
  EXPECT_TRUE(notes.contains(QStringLiteral("is not tried again"))) << notes.toStdString();
  const QString kept = KeptIn(notes);
  ASSERT_TRUE(QFileInfo::exists(kept)) << notes.toStdString();
  EXPECT_TRUE(out.contains(QStringLiteral("kept: ") + kept + u'\n')) << out.toStdString();
  // The main window's status line says so too.
  EXPECT_TRUE(statusLine.join('\n').contains(QStringLiteral("its data is kept in ") + kept))
      << statusLine.join('\n').toStdString();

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
// left, at several levels from none to enough: whatever the level, a reset is
// in one place only, a Z poll or an answer kept for it, and the run ends. The
// event never ends Successful without its poll, its log never says "Save
// Completed" without one, and no run ends saying its event is still Active.
// An answer kept is named where it cannot go unseen: pollrun's error output,
// a "kept:" line and its exit code 3, and the text log; the next start stores
// it, once, and the event it was read for is failed with why, and its notes
// say what became of the answer. A run told that it must end (a database
// that cannot be opened) ends, and answers 1.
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
  const auto zPolls = [this] {
    const std::vector<TPoll> polls = Polls(QStringLiteral("T1"));
    return static_cast<int>(std::count_if(polls.begin(), polls.end(), [](const TPoll& p) { return p.Type == "Z"; }));
  };
  const auto keptFiles = [this] {
    QStringList files;
    WithData([&](TDatabase&) { files = KeptZFiles(); });
    return files;
  };
  // The last level has room: its start stores what the others kept.
  const qint64 kLevels[] = {0, 48, 64, 80, 96, 128, 144, 152, 160, 176, 192, 2048};
  int keptRuns = 0, endedRuns = 0;
  for (const qint64 kb : kLevels) {
    SCOPED_TRACE(kb);
    const int zBefore = zPolls();
    const QStringList keptBefore = keptFiles();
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

    const int added = zPolls() - zBefore;
    const QStringList keptNow = keptFiles();
    QStringList keptHere = keptNow;
    for (const QString& file : keptBefore) keptHere.removeAll(file);
    QFile log(Places::CommErrorFile());
    const QString logText = log.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(log.readAll()) : QString();
    const QString context = out + QStringLiteral("\n--- log ---\n") + logText;
    const QString read = out.section(QStringLiteral("READ 0 z "), 1).section(QLatin1Char('\n'), 0, 0);
    const QStringList fields = read.split(QLatin1Char('|'));
    ASSERT_EQ(fields.size(), 3) << context.toStdString();
    const QString status = fields[0];
    const int exitCode = fields[2].toInt();

    EXPECT_NE(status, QStringLiteral("Active")) << context.toStdString();
    if (status == QLatin1StringView("Successful")) {
      EXPECT_GE(added, 1) << context.toStdString();
    }
    if (logText.contains(QStringLiteral("Save Completed"))) {
      EXPECT_GE(added, 1) << context.toStdString();
    }
    // A reset the register made is in one place only: a poll, or the answer kept for it.
    EXPECT_EQ(added + static_cast<int>(keptNow.size()) - static_cast<int>(keptBefore.size()), resets)
        << context.toStdString();
    for (const QString& file : keptHere) {
      EXPECT_TRUE(out.contains(QStringLiteral("kept: ") + file)) << context.toStdString();
      const QStringList told = out.split(QLatin1Char('\n')).filter(QRegularExpression(
          QStringLiteral("^pollrun: The register (has|may have) reset this report; its data is kept in ") +
          QRegularExpression::escape(file) + u'$'));
      EXPECT_EQ(told.size(), 1) << context.toStdString();
      EXPECT_TRUE(logText.contains(file)) << context.toStdString();
    }
    if (!keptHere.isEmpty()) {
      ++keptRuns;
      EXPECT_EQ(exitCode, 3) << context.toStdString();
    }
    if (out.contains(QStringLiteral("Program will terminate"))) {
      ++endedRuns;
      EXPECT_NE(exitCode, 0) << context.toStdString();
      EXPECT_TRUE(out.contains(QStringLiteral("pollrun: the run ended as it was told to"))) << context.toStdString();
    }
  }
  // The levels show both ends: a Z stored in what room there was, and one kept.
  EXPECT_GT(keptRuns, 0);
  // Every reset is a Z poll now, once, and nothing is left kept.
  EXPECT_TRUE(keptFiles().isEmpty()) << keptFiles().join(' ').toStdString();
  const std::vector<TPoll> polls = Polls(QStringLiteral("T1"));
  std::set<int> counters;
  for (const TPoll& p : polls) {
    if (p.Type == QLatin1StringView("Z")) {
      EXPECT_TRUE(counters.insert(p.ZCounter).second) << p.ZCounter;
    }
  }
  EXPECT_EQ(static_cast<int>(counters.size()), Resets(tecsim));
  // No event is left as running, and none failed without saying why.
  WithData([](TDatabase&) {
    for (const auto& event : HistoryRecords()) {
      SCOPED_TRACE(event->HisEvId.toStdString());
      EXPECT_FALSE(event->IsPendingStatus()) << tHistory::StatusText(event->Status).toStdString();
      if (event->Status == kHisFailed) {
        EXPECT_FALSE(event->Reason.isEmpty()) << event->Notes.toStdString();
      }
    }
    EXPECT_TRUE(PendingRecords().empty());
  });
  RecordProperty("runs that kept an answer", keptRuns);
  RecordProperty("runs told to end", endedRuns);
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
