// pollrun print and consolidate end to end with a Ma1535: every report the
// model offers read twice from the simulated Ma1535 on a pty, each poll
// printed through its own printout into a text file, and the two reads
// consolidated into one poll that prints with its first and last store
// (all but the in-drawer report, which is never consolidated).
#include <gtest/gtest.h>

#include <QFile>

#include "PollRunTestSupport.h"
#include "tools/tecsim/TecSimMa1535.h"
#include "tools/tecsim/TecSimMa1535Reports.h"

namespace {

namespace ma = TecSimMa1535;

// The heading each report's printout gives its poll.
const std::map<QString, const char*>& Headings() {
  static const std::map<QString, const char*> headings = {
      {"Financial", "Financial"},
      {"Financial (Accumulative)", "Financial (Accumulative)"},
      {"Cashier", "Cashier Report"},
      {"Cashier (Accumulative)", "Cashier Report"},
      {"Department", "Department"},
      {"Dept. (Accumulative)", "Dept. (Accumulative)"},
      {"PLU", "PLU Report"},
      {"PLU (Accumulative)", "PLU Report"},
      {"PLU By Group", "PLU By Group"},
      {"PLU Clerk Sales", "PLU Clerk Sales Report"},
      {"Hourly Report", "Hourly Report"},
      {"In-drawer report", "In-Drawer Report"},
  };
  return headings;
}

// The columns of an exported row (after its poll) that hold codes, by report.
const std::map<QString, std::vector<int>> kCodeColumns = {
    {"Department", {1, 7}},         // "Dept Number", "Group"
    {"PLU Clerk Sales", {1, 2, 3}},  // "Clerk Id", "PLU Id", "PLU Code"
};

QString ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The rows of a poll export of type 0, each split at its commas, without
// the lines that mark a consolidation.
std::vector<QStringList> ExportedRows(const QString& path) {
  std::vector<QStringList> rows;
  for (const QString& line : ReadAll(path).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
    const QString trimmed = line.trimmed();
    if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char('!'))) continue;
    rows.push_back(QString(trimmed).remove(QLatin1Char('"')).split(QLatin1Char(',')));
  }
  return rows;
}

class PollRunMa1535PrintTest : public ::testing::Test, protected TPollRunFixture {
protected:
  PollRunMa1535PrintTest() : TPollRunFixture(TW_COMM_TBLSCN_LIBRARY) {
    register1535.ServeMa1535();
    register1535.SetRegisterNumber(4);
    register1535.SetAckWaitMs(300);
    TPollRunFixture::AddMachine("Ma1535", {"--baud", "9600", "--store", "3", "--number", "4"},
                                register1535.DevicePath());
  }

  QString Text(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll()).simplified();
  }

  TTecSimMa1535 register1535;
};

TEST_F(PollRunMa1535PrintTest, EveryReportPrintsAndConsolidates) {
  for (const char* table : {"Cashier", "Department", "Department Group Name"}) {
    QString out;
    ASSERT_EQ(Pollrun({"receive", "T1", table}, &out), 0) << last.toStdString();
  }
  const QString today = QDate::currentDate().toString(Qt::ISODate);
  ASSERT_EQ(ma::Reports().size(), Headings().size());
  for (const ma::TReport& report : ma::Reports()) {
    SCOPED_TRACE(report.Name.toStdString());
    const char* heading = Headings().at(report.Name);
    int32_t pollId = 0;
    for (int read = 0; read < 2; ++read) {
      QString out;
      ASSERT_EQ(Pollrun({"poll", "T1", report.Name, "--mode", "z"}, &out), 0) << last.toStdString();
      pollId = PrintedPollId(out);
      ASSERT_GT(pollId, 0) << out.toStdString();
    }
    for (const char* zeroSkip : {"on", "off"}) {
      const QString path = dir.file(QStringLiteral("%1-%2.txt").arg(pollId).arg(QLatin1StringView(zeroSkip)));
      QString out;
      ASSERT_EQ(Pollrun({"print", QString::number(pollId), "--zero-skip", zeroSkip, "--text", path}, &out), 0)
          << last.toStdString();
      EXPECT_TRUE(out.startsWith(QStringLiteral("status: Printed\n"))) << out.toStdString();
      const QString text = Text(path);
      EXPECT_TRUE(text.contains(QLatin1StringView(heading))) << text.toStdString();
      EXPECT_TRUE(text.contains(QStringLiteral("Machine ID:"))) << text.toStdString();
    }

    const QString consolidated = dir.file(QStringLiteral("%1-consolidated.txt").arg(pollId));
    QString out;
    // The drawer's totals are the register's at the moment: they add up to nothing.
    if (report.Name == QLatin1StringView("In-drawer report")) {
      EXPECT_EQ(Pollrun({"consolidate", QString::number(pollId), "--from", today, "--to", today, "--type", "Z",
                         "--text", consolidated},
                        &out),
                1);
      EXPECT_TRUE(out.contains(QStringLiteral("status: This report cannot be consolidated"))) << out.toStdString();
      continue;
    }
    const QString exported = dir.file(QStringLiteral("%1-consolidated.csv").arg(pollId));
    ASSERT_EQ(Pollrun({"consolidate", QString::number(pollId), "--from", today, "--to", today, "--type", "Z", "--text",
                       consolidated, "--export", exported, "--type", "0"},
                      &out),
              0)
        << last.toStdString() << out.toStdString();
    // The codes a row is known by are the same in the sum of two reads: the
    // totals add up, the numbers of departments, groups, clerks and PLUs do not.
    if (const auto codes = kCodeColumns.find(report.Name); codes != kCodeColumns.end()) {
      const QString single = dir.file(QStringLiteral("%1.csv").arg(pollId));
      ASSERT_EQ(Pollrun({"export", QString::number(pollId), "--type", "0", "--file", single}), 0) << last.toStdString();
      const std::vector<QStringList> one = ExportedRows(single), sum = ExportedRows(exported);
      ASSERT_EQ(sum.size(), one.size()) << ReadAll(exported).toStdString();
      ASSERT_FALSE(one.empty());
      for (size_t r = 0; r < one.size(); ++r)
        for (const int column : codes->second)
          EXPECT_EQ(sum[r].value(column), one[r].value(column)) << "row " << r << " column " << column << "\n"
                                                                << ReadAll(exported).toStdString();
    }
    EXPECT_TRUE(out.contains(QStringLiteral("status: Consolidated"))) << out.toStdString();
    const QString text = Text(consolidated);
    for (const char* label : {"First Store:", "Last Store:", "First Machine:", "Last Machine:", "First Date:", "Last Date:"})
      EXPECT_TRUE(text.contains(QLatin1StringView(label))) << label << "\n" << text.toStdString();
    EXPECT_TRUE(text.contains(QLatin1StringView(heading))) << text.toStdString();
  }
}

}  // namespace
