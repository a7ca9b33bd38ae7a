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
    ASSERT_EQ(Pollrun({"consolidate", QString::number(pollId), "--from", today, "--to", today, "--type", "Z", "--text",
                       consolidated},
                      &out),
              0)
        << last.toStdString() << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("status: Consolidated"))) << out.toStdString();
    const QString text = Text(consolidated);
    for (const char* label : {"First Store:", "Last Store:", "First Machine:", "Last Machine:", "First Date:", "Last Date:"})
      EXPECT_TRUE(text.contains(QLatin1StringView(label))) << label << "\n" << text.toStdString();
    EXPECT_TRUE(text.contains(QLatin1StringView(heading))) << text.toStdString();
  }
}

}  // namespace
