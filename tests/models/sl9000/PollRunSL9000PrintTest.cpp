// The scale's reports read from the simulated scale over a pseudo-terminal
// and printed through pollrun's print to its text export, with Zero Skip on
// and off, and a consolidation of two reads and resets printed the same way.
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>

#include "PollRunTestSupport.h"
#include "tools/tecsim/TecSimSL9000.h"

namespace {

class PollRunSL9000PrintTest : public ::testing::Test, protected TPollRunFixture {
protected:
  PollRunSL9000PrintTest() : TPollRunFixture(TW_SL9000_TBLSCN_LIBRARY) {
    scale = std::make_unique<TSL9000Sim>(QStringLiteral("2.8"));
    EXPECT_EQ(Pollrun({"machine", "add", "T1", "--model", "SL9000", "--rom", "2.8", "--port", scale->DevicePath()}), 0)
        << last.toStdString();
  }

  int32_t Poll(const char* report, const char* mode) {
    QString out;
    EXPECT_EQ(Pollrun({"poll", "T1", report, "--mode", mode}, &out), 0) << last.toStdString();
    return PrintedPollId(out);
  }

  // The text export's lines whose first text is a figure or "Totals", each
  // as its texts joined by " | ".
  QStringList Lines(const QStringList& command) {
    const QString path = dir.path() + QStringLiteral("/printed.txt");
    QFile::remove(path);
    EXPECT_EQ(Pollrun(command + QStringList{"--text", path}), 0) << last.toStdString();
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    static const QRegularExpression gap(QStringLiteral("\\s{2,}"));
    static const QRegularExpression line(QStringLiteral("^([0-9]|Totals)"));
    QStringList lines;
    for (const QString& row : QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"))) {
      const QString cells = row.trimmed().split(gap, Qt::SkipEmptyParts).join(QStringLiteral(" | "));
      if (line.match(cells).hasMatch()) lines << cells;
    }
    return lines;
  }

  static QString Money(int64_t cents) {
    return QStringLiteral("$") + QLocale(QLocale::English).toString(static_cast<double>(cents) / 100, 'f', 2);
  }

  QTemporaryDir dir;
  std::unique_ptr<TSL9000Sim> scale;
};

TEST_F(PollRunSL9000PrintTest, EveryReportPrintsALineARowWithItsNamesAndTotals) {
  const struct {
    const char* name;
    QByteArray code;
  } kReports[] = {{"Hourly", "831"}, {"PLU", "812"}, {"PLU Mark Down", "813"}, {"PLU Rewrap", "814"}, {"Vendor", "832"}};
  for (const auto& report : kReports) {
    SCOPED_TRACE(report.name);
    const std::vector<TSL9000Sim::TRecord> records = TSL9000Sim::Records(report.code, "2.8", scale->Counter(report.code));
    const int32_t pollId = Poll(report.name, "x");
    ASSERT_GT(pollId, 0);
    // Every record of the scale holds figures: Zero Skip hides none.
    const QStringList on = Lines({"print", QString::number(pollId), "--zero-skip", "on"});
    EXPECT_EQ(Lines({"print", QString::number(pollId), "--zero-skip", "off"}), on);
    ASSERT_EQ(on.size(), static_cast<qsizetype>(records.size()) + 1) << on.join('\n').toStdString();
    int64_t amount = 0;
    for (const TSL9000Sim::TRecord& r : records) amount += r.Amount;
    EXPECT_TRUE(on.last().startsWith("Totals | ")) << on.last().toStdString();
    EXPECT_TRUE(on.last().endsWith(" | " + Money(amount))) << on.last().toStdString();
    if (report.code == "831") {
      EXPECT_TRUE(on[13].startsWith("13 | 01:00 pm - 01:59 pm | ")) << on[13].toStdString();
    } else if (report.code == "832") {
      EXPECT_TRUE(on[0].startsWith("1 | Vendor01 | ")) << on[0].toStdString();
    } else {
      // The scale's PLUs are not in the PC's table.
      EXPECT_TRUE(on[0].startsWith("5 | Undefined | ")) << on[0].toStdString();
    }
  }
}

// Two reads and resets of a report consolidate into a line an hour or a
// PLU, its figures summed.
TEST_F(PollRunSL9000PrintTest, AConsolidationOfHourlyAndPluReportsSumsEachLine) {
  const std::pair<const char*, QByteArray> kReports[] = {{"Hourly", "831"}, {"PLU", "812"}, {"PLU Rewrap", "814"}};
  for (const auto& [name, code] : kReports) {
    SCOPED_TRACE(name);
    const std::vector<TSL9000Sim::TRecord> a = TSL9000Sim::Records(code, "2.8", scale->Counter(code));
    const int32_t pollId = Poll(name, "z");
    const std::vector<TSL9000Sim::TRecord> b = TSL9000Sim::Records(code, "2.8", scale->Counter(code));
    ASSERT_GT(Poll(name, "z"), pollId);
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    const QStringList lines = Lines({"consolidate", QString::number(pollId), "--from", today, "--to", today});
    ASSERT_EQ(lines.size(), static_cast<qsizetype>(a.size()) + 1) << lines.join('\n').toStdString();
    int64_t amount = 0;
    for (size_t i = 0; i < a.size(); ++i) {
      amount += a[i].Amount + b[i].Amount;
      const QString line = lines[static_cast<qsizetype>(i)];
      EXPECT_TRUE(line.startsWith(QString::number(code == "831" ? a[i].Period : a[i].Plu) + " | ")) << line.toStdString();
      EXPECT_TRUE(line.endsWith(" | " + Money(a[i].Amount + b[i].Amount))) << line.toStdString();
    }
    EXPECT_TRUE(lines.last().endsWith(" | " + Money(amount))) << lines.last().toStdString();
  }
}

// Two reads and resets of the vendors consolidate into one line a vendor,
// its customers, counts and dollars summed, its number its own.
TEST_F(PollRunSL9000PrintTest, AConsolidationOfVendorReportsSumsEachVendorsFigures) {
  const int first = scale->Counter("832");
  std::vector<TSL9000Sim::TRecord> a = TSL9000Sim::Records("832", "2.8", first);
  const int32_t pollId = Poll("Vendor", "z");
  std::vector<TSL9000Sim::TRecord> b = TSL9000Sim::Records("832", "2.8", scale->Counter("832"));
  ASSERT_GT(Poll("Vendor", "z"), pollId);
  const QString today = QDate::currentDate().toString(Qt::ISODate);
  const QStringList lines = Lines({"consolidate", QString::number(pollId), "--from", today, "--to", today});
  ASSERT_EQ(lines.size(), static_cast<qsizetype>(a.size()) + 1) << lines.join('\n').toStdString();
  for (size_t i = 0; i < a.size(); ++i)
    EXPECT_EQ(lines[static_cast<qsizetype>(i)],
              QStringLiteral("%1 | Vendor%2 | %3 | %4 | %5")
                  .arg(a[i].Vendor)
                  .arg(a[i].Vendor, 2, 10, QLatin1Char('0'))
                  .arg(a[i].Customer + b[i].Customer)
                  .arg(a[i].Package + b[i].Package)
                  .arg(Money(a[i].Amount + b[i].Amount)));
}

}  // namespace
