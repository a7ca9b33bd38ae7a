// A nightly schedule killed in the middle of its run: the next start stores
// the read and reset the register had already made, exports it to the
// schedule's file as the run would have, and the next night runs whole.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "HistoryRecords.h"
#include "PolledDataTestSupport.h"
#include "comm/HistoryUnit.h"
#include "framework/ObjPerst.h"
#include "shell/PollExport.h"

namespace {

namespace sim = TecSimModels;

class NightRunTest : public PolledDataFixture {
protected:
  QStringList ExportedLines() {
    QFile file(dir.path() + "/Program/night.txt");
    if (!file.open(QIODevice::ReadOnly)) return {};
    QStringList lines = QString::fromLatin1(file.readAll()).split("\r\n", Qt::SkipEmptyParts);
    lines.sort();
    return lines;
  }
  QStringList LinesOf(const std::vector<int32_t>& polls) {
    QStringList lines;
    for (int32_t id : polls)
      lines << QString::fromLatin1(
                   PollExport::PollLines(Db(), PollExport::ReadPoll(Db(), id), PollExport::SettingsExportType()).text)
                   .split("\r\n", Qt::SkipEmptyParts);
    lines.sort();
    return lines;
  }
  std::vector<int32_t> PollIds() {
    std::vector<int32_t> ids;
    if (Db().FindTable(QStringLiteral("AllPolls")).isEmpty()) return ids;
    for (const QString& row : Rows(QStringLiteral("SELECT %1 FROM %2 ORDER BY %1").arg(Q("Poll Id"), Q("AllPolls"))))
      ids.push_back(row.toInt());
    return ids;
  }

  TTecSim second;
};

TEST_F(NightRunTest, AKillDuringTheRunLeavesAZTheNextStartStoresAndExportsOnce) {
  AddMachines({{"M1", 1, 1}});
  sim::Serve(second, TTecSimModel::Fs1450);
  ASSERT_EQ(Pollrun({"machine", "add", "M2", "--model", "Fs1450", "--port", second.DevicePath(), "--store", "1",
                     "--number", "2"}),
            0)
      << last.toStdString();
  for (const QString& m : {QStringLiteral("M1"), QStringLiteral("M2")})
    ASSERT_EQ(Pollrun({"script", "add", "Night " + m, "--machine", m, "--poll", "Financial", "--mode", "z", "--poll",
                       "Department", "--mode", "z", "--poll", "PLU", "--mode", "z"}),
              0)
        << last.toStdString();
  ASSERT_EQ(Pollrun({"schedule", "add", "Night", "--event", "23:00,M1,Night M1", "--event", "23:00,M2,Night M2",
                     "--auto-export", "night.txt", "--append", "0"}),
            0)
      << last.toStdString();
  ReleasePollRunUnits();

  // The run is killed once the register heard that its first reset was taken.
  QProcess child;
  StartChild(child, "TW_KILL_AT", "LastBlockAcknowledged", {"schedule", "run", "Night", "--mode", "1"});
  if (HasFatalFailure()) return;
  ASSERT_TRUE(child.waitForFinished(120000));
  ASSERT_EQ(child.exitStatus(), QProcess::CrashExit);
  EXPECT_TRUE(PollIds().empty());

  // The next start.
  QString out;
  ASSERT_EQ(Pollrun({"start"}, &out), 0) << last.toStdString();
  // The reset the register made, and the other line's answer when it was
  // on disk too at the kill.
  const std::vector<int32_t> recovered = PollIds();
  ASSERT_GE(recovered.size(), 1u) << out.toStdString();
  ASSERT_LE(recovered.size(), 2u) << out.toStdString();
  const QString file = dir.path() + "/Program/night.txt";
  for (int32_t id : recovered)
    EXPECT_TRUE(out.contains(QStringLiteral("stored as poll %1 (its reset not confirmed). It was exported to %2, as its "
                                            "read asked.")
                                 .arg(id)
                                 .arg(file)))
        << out.toStdString();
  EXPECT_EQ(ExportedLines(), LinesOf(recovered));
  ASSERT_TRUE(OpenObjectDatabase());
  bool noted = false;
  for (const auto& event : HistoryRecords())
    noted = noted || event->Notes.contains(QStringLiteral("It was exported to %1").arg(file));
  EXPECT_TRUE(noted) << "the history does not say that the recovered Z was exported";
  ReleasePollRunUnits();
  // A second start finds nothing left.
  ASSERT_EQ(Pollrun({"start"}, &out), 0) << last.toStdString();
  EXPECT_EQ(out, QString());
  EXPECT_EQ(ExportedLines(), LinesOf(recovered));

  // The next night runs whole: every event Successful, its file that night's polls, each once.
  ASSERT_EQ(Pollrun({"schedule", "run", "Night", "--mode", "1"}, &out), 0) << last.toStdString();
  const QStringList events = out.split(u'\n', Qt::SkipEmptyParts).filter(QStringLiteral("event: "));
  ASSERT_EQ(events.size(), 2) << out.toStdString();
  for (const QString& event : events) EXPECT_TRUE(event.endsWith("Successfull")) << out.toStdString();
  std::vector<int32_t> night = PollIds();
  night.erase(night.begin(), night.begin() + static_cast<std::ptrdiff_t>(recovered.size()));
  ASSERT_EQ(night.size(), 6u);
  EXPECT_EQ(ExportedLines(), LinesOf(night));
}

}  // namespace
