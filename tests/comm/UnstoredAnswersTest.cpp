// The answer of a read and reset is on disk and marked before its last block
// is acknowledged; a later read never writes over it, and the next start
// stores an ended program's marked answer once, leaving a running one's be.

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "CommTecLineTest.h"
#include "comm/KeptZReplay.h"
#include "comm/UnstoredAnswers.h"
#include "framework/PollExportSeam.h"
#include "framework/GlobalValues.h"
#include "platform/Places.h"
#include "platform/Waits.h"
#include "support/RootVariable.h"
#include "support/TempDir.h"

namespace {

// A program that held the lock of a work-file instance: it runs while held.
class TOtherProgram {
public:
  TOtherProgram(const QString& folder, int instance) {
    QDir().mkpath(folder);
    const QByteArray path = QFile::encodeName(QDir(folder).filePath(QStringLiteral("WORKFILE-%1.lock").arg(instance)));
    m_fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    EXPECT_GE(m_fd, 0);
    EXPECT_EQ(::flock(m_fd, LOCK_EX | LOCK_NB), 0);
  }
  ~TOtherProgram() { End(); }
  void End() {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
  }

private:
  int m_fd = -1;
};

class UnstoredAnswers : public TecLineTest {
protected:
  UnstoredAnswers() : TecLineTest(0.05) {
    StoreMachine();
  }
  ~UnstoredAnswers() override { SetLinkMomentHook(nullptr); }

  // A Z read whose program ends right after the register heard that its last
  // block was taken (the read stops there, as a killed one does).
  void ZEndedAfterTheLastAcknowledgement() {
    tTecTestRpt& rpt = Rpt("tTecTestRpt");
    rpt.SetIntOpt(TdmCommTec::RptOptMode, 1);
    rpt.SetIntOpt(TdmCommTec::RptOptTermMask, 2);
    SetLinkMomentHook([](const char* moment) {
      if (std::strcmp(moment, "LastBlockAcknowledged") == 0) throw std::runtime_error("ended here");
    });
    EXPECT_EQ(Run([&] { dm->ReadRpt(rpt); }), MpmFailed);
    SetLinkMomentHook(nullptr);
    rpt.SetIntOpt(TdmCommTec::RptOptMode, 0);
    const QDeadlineTimer deadline(20000);
    while (!(!sim.Answers().empty() && sim.Answers().back().Reset) && !deadline.hasExpired()) WaitWithMessages(5);
    ASSERT_TRUE(!sim.Answers().empty() && sim.Answers().back().Reset);
  }

  static std::vector<QByteArray> Frames(const QString& file) {
    QFile in(file);
    EXPECT_TRUE(in.open(QIODevice::ReadOnly)) << file.toStdString();
    const int32_t count = EcrWorkFile::ReadInt32(in);
    std::vector<QByteArray> frames;
    TEcrBlock block{};
    while (const int32_t length = EcrWorkFile::ReadBlock(in, block))
      frames.emplace_back(reinterpret_cast<const char*>(block.data()), length);
    EXPECT_EQ(count, static_cast<int32_t>(frames.size()));
    return frames;
  }
};

TEST_F(UnstoredAnswers, TheAnswerIsOnDiskAndMarkedWhenTheLastBlockIsAcknowledged) {
  ZEndedAfterTheLastAcknowledgement();
  const QString work = dm->WorkFilePath();
  ASSERT_TRUE(AnswerMarked(work));
  EXPECT_EQ(Frames(work), sim.Answers().back().Frames);
  TKeptZNote note;
  ASSERT_TRUE(ReadKeptZNote(work, &note));
  EXPECT_EQ(note.MachineId, machine->MachineId());
  EXPECT_EQ(note.ReportClass, QStringLiteral("tTecTestRpt"));
  EXPECT_EQ(note.IntOpts[TdmCommTec::RptOptMode], 1);
}

TEST_F(UnstoredAnswers, TheNextReadOnTheSameWorkFileKeepsAnUnstoredAnswerApart) {
  ZEndedAfterTheLastAcknowledgement();
  const std::vector<QByteArray> first = sim.Answers().back().Frames;
  NewModule();
  ASSERT_EQ(Run([&] { dm->ReadRpt(Rpt("tTecTestRpt")); }), MpmSuccessfull) << MemoText().toStdString();
  const QString marker = QStringLiteral("its data is kept in ");
  QString kept;
  for (const QString& notice : dm->TakeNotices())
    if (notice.contains(marker)) kept = notice.mid(notice.indexOf(marker) + marker.size());
  ASSERT_FALSE(kept.isEmpty()) << MemoText().toStdString();
  EXPECT_EQ(Frames(kept), first);
  EXPECT_FALSE(AnswerMarked(dm->WorkFilePath()));
  EXPECT_EQ(KeptZFiles(), QStringList({kept}));
  const TKeptZReplay replay = ReplayKeptZ(machine->MachineId(), kept);
  EXPECT_TRUE(replay.Stored) << replay.Message.toStdString();
}

TEST_F(UnstoredAnswers, TheNextStartStoresAnEndedProgramsAnswerOnceAndLeavesARunningOnesAlone) {
  ZEndedAfterTheLastAcknowledgement();
  // The same answer as another program's, of instance 5.
  const QString work = dm->WorkFilePath();
  const QString other = QDir(Places::WorkFolder()).filePath(QStringLiteral("TillwardWORKFILE3-5.ECR"));
  ASSERT_TRUE(QFile::rename(work, other));
  ASSERT_TRUE(QFile::rename(KeptZNotePath(work), KeptZNotePath(other)));
  const std::vector<QByteArray> frames = sim.Answers().back().Frames;

  TOtherProgram running(Places::WorkFolder(), 5);
  EXPECT_TRUE(RecoverUnstoredAnswers().empty());
  EXPECT_TRUE(AnswerMarked(other));

  running.End();
  const std::vector<TRecoveredAnswer> recovered = RecoverUnstoredAnswers();
  ASSERT_EQ(recovered.size(), 1u);
  EXPECT_TRUE(recovered[0].Stored) << recovered[0].Message.toStdString();
  EXPECT_GT(recovered[0].PollId, 0);
  EXPECT_TRUE(recovered[0].Message.contains(QStringLiteral("stored as poll %1").arg(recovered[0].PollId)));
  EXPECT_EQ(Rpt("tTecTestRpt").StoredFrames(recovered[0].PollId), frames);
  EXPECT_FALSE(QFile::exists(other));
  EXPECT_FALSE(QFile::exists(KeptZNotePath(other)));
  EXPECT_TRUE(RecoverUnstoredAnswers().empty());
}

TEST_F(UnstoredAnswers, AnAnswerWhosePollWasStoredBeforeTheEndOnlyLosesItsMark) {
  tTecTestRpt& rpt = Rpt("tTecTestRpt");
  rpt.SetIntOpt(TdmCommTec::RptOptMode, 1);
  rpt.SetIntOpt(TdmCommTec::RptOptTermMask, 2);
  ASSERT_EQ(Run([&] { dm->ReadRpt(rpt); }), MpmSuccessfull) << MemoText().toStdString();
  const int32_t pollId = rpt.PollId();
  EXPECT_FALSE(AnswerMarked(dm->WorkFilePath()));
  // A program ended after the poll's write and before its mark went.
  WriteKeptZNote(dm->WorkFilePath(), rpt, machine->MachineId());
  const QString work = dm->WorkFilePath();
  const QString other = QDir(Places::WorkFolder()).filePath(QStringLiteral("TillwardWORKFILE3-6.ECR"));
  ASSERT_TRUE(QFile::rename(work, other));
  ASSERT_TRUE(QFile::rename(KeptZNotePath(work), KeptZNotePath(other)));
  const std::vector<TRecoveredAnswer> recovered = RecoverUnstoredAnswers();
  ASSERT_EQ(recovered.size(), 1u);
  EXPECT_FALSE(recovered[0].Stored);
  EXPECT_TRUE(recovered[0].StoredBefore) << recovered[0].Message.toStdString();
  EXPECT_EQ(recovered[0].PollId, pollId);
  EXPECT_FALSE(AnswerMarked(other));
}

// The exports the next start runs, as the exporter sees them.
struct TExports {
  TExports() {
    before = SetPollExporter([this](const TPollExportRequest& request) {
      for (int32_t id : request.pollIds) done << QStringLiteral("%1 to %2").arg(id).arg(request.fileName);
    });
  }
  ~TExports() { SetPollExporter(before); }
  QStringList done;
  TPollExporter before;
};

// A Z recovered at the next start is exported as its read asked, once; a
// note that does not say what its read asked is told as not exported.
TEST_F(UnstoredAnswers, TheNextStartExportsARecoveredZAsItsReadAskedOrSaysItCannotKnow) {
  TExports exports;
  tTecTestRpt& rpt = Rpt("tTecTestRpt");
  rpt.AutoExport = true;
  rpt.FileName = QStringLiteral("night.txt");
  ZEndedAfterTheLastAcknowledgement();
  std::vector<TRecoveredAnswer> recovered = RecoverUnstoredAnswers();
  ASSERT_EQ(recovered.size(), 1u);
  ASSERT_TRUE(recovered[0].Stored) << recovered[0].Message.toStdString();
  EXPECT_TRUE(recovered[0].Exported);
  EXPECT_EQ(exports.done, QStringList{QStringLiteral("%1 to night.txt").arg(recovered[0].PollId)});
  EXPECT_TRUE(recovered[0].Message.endsWith(QStringLiteral(" It was exported to night.txt, as its read asked.")))
      << recovered[0].Message.toStdString();
  EXPECT_TRUE(RecoverUnstoredAnswers().empty());

  // The note of an older build says nothing of an export.
  exports.done.clear();
  NewModule();
  ZEndedAfterTheLastAcknowledgement();
  const QString note = KeptZNotePath(dm->WorkFilePath());
  QFile file(note);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  QStringList lines = QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"));
  file.close();
  lines.erase(std::remove_if(lines.begin(), lines.end(), [](const QString& l) { return l.startsWith("Auto Export="); }),
              lines.end());
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(lines.join(QStringLiteral("\r\n")).toUtf8());
  file.close();
  recovered = RecoverUnstoredAnswers();
  ASSERT_EQ(recovered.size(), 1u);
  EXPECT_TRUE(recovered[0].Stored);
  EXPECT_FALSE(recovered[0].Exported);
  EXPECT_TRUE(exports.done.isEmpty());
  EXPECT_TRUE(recovered[0].Message.endsWith(
      QStringLiteral(" Whether its read asked for an automatic export is not known: it was not exported.")))
      << recovered[0].Message.toStdString();
}

// An answer whose poll was stored before the end is exported at the next
// start only when its note does not say that the export was done.
TEST_F(UnstoredAnswers, AnAnswerStoredBeforeTheEndIsExportedOnlyWhenItsExportWasNotDone) {
  tTecTestRpt& rpt = Rpt("tTecTestRpt");
  rpt.SetIntOpt(TdmCommTec::RptOptMode, 1);
  rpt.SetIntOpt(TdmCommTec::RptOptTermMask, 2);
  rpt.AutoExport = true;
  rpt.FileName = QStringLiteral("night.txt");
  for (bool exported : {false, true}) {
    SCOPED_TRACE(exported);
    TExports exports;
    NewModule();
    ASSERT_EQ(Run([&] { dm->ReadRpt(rpt); }), MpmSuccessfull) << MemoText().toStdString();
    // A program ended after the poll's write, before (or after) its export.
    WriteKeptZNote(dm->WorkFilePath(), rpt, machine->MachineId(), {}, exported);
    const std::vector<TRecoveredAnswer> recovered = RecoverUnstoredAnswers();
    ASSERT_EQ(recovered.size(), 1u);
    EXPECT_TRUE(recovered[0].StoredBefore);
    EXPECT_EQ(exports.done, exported ? QStringList() : QStringList{QStringLiteral("%1 to night.txt").arg(rpt.PollId())});
  }
}

// A program killed while it wrote the note of an answer leaves the note's
// temporary file: the next start removes it, unless a running program's.
TEST_F(UnstoredAnswers, TheNextStartRemovesTheTemporaryNotesKilledWritesLeft) {
  const QDir work(Places::WorkFolder());
  const QString own = QFileInfo(dm->WorkFilePath()).fileName();
  struct {
    QString name;
    bool removed;
  } const cases[] = {
      {own + QStringLiteral(".ini.~Ab12Cd"), true},
      {QStringLiteral("TillwardWORKFILE3-5.ECR.ini.~x9Y8z7"), true},
      {QStringLiteral("TillwardWORKFILE2-4-Z-20261217-101010.ECR.ini.~Qw3Er4"), true},
      {QStringLiteral("TillwardWORKFILE3-6.ECR.ini.~Zx5Cv6"), false},          // a running program's
      {QStringLiteral("TillwardWORKFILE3-6-Z-20261217-101010-1.ECR.ini.~Tt1Tt1"), false},
      {QStringLiteral("Notes.ECR.ini.~Ab12Cd"), false},                       // no work file's
      {QStringLiteral("TillwardWORKFILE3-5.ECR.ini.~long-name"), false},      // no temporary's name
  };
  for (const auto& c : cases) {
    QFile file(work.filePath(c.name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << c.name.toStdString();
    file.write("[Half a note");
  }
  TOtherProgram running(Places::WorkFolder(), 6);
  EXPECT_TRUE(RecoverUnstoredAnswers().empty());
  for (const auto& c : cases) EXPECT_EQ(QFile::exists(work.filePath(c.name)), !c.removed) << c.name.toStdString();
}

TEST_F(UnstoredAnswers, TwoProgramsOnOnePlacesRootNeverShareAWorkFile) {
  TestTempDir root;
  TRootVariable place(root.path());
  TOtherProgram first(Places::WorkFolder(), 1);
  const QString mine = TdmCommBase::WorkFileName(1);
  EXPECT_EQ(WorkFileInstance(), 2);
  EXPECT_TRUE(mine.endsWith(QStringLiteral("WORKFILE1-2.ECR"))) << mine.toStdString();
  EXPECT_NE(mine, TdmCommBase::WorkFileName(2));
}

}  // namespace
