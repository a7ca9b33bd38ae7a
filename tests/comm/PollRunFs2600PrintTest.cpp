// pollrun print end to end with an Fs2600: reports read from the simulated
// Fs2600, then printed through the model's own printouts into PDF files,
// whose text holds each line with its values as stored.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include "PollRunTestSupport.h"
#include "comm/CommTec.h"
#include "framework/EcrRpt.h"
#include "framework/EcrUnit.h"
#include "framework/GlobalValues.h"
#include "framework/MachineUnit.h"
#include "framework/ObjPerst.h"
#include "framework/TblScn.h"
#include "platform/Registry.h"
#include "platform/db/Database.h"
#include "platform/db/Table.h"
#include "platform/report/CursorDataSet.h"
#include "support/RootVariable.h"
#include "support/TempDir.h"
#include "tools/tecsim/TecSim.h"
#include "tools/tecsim/TecSimFs2600Reports.h"

namespace {

QString PdfText(const QString& path) {
  QProcess pdftotext;
  pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
  if (!pdftotext.waitForFinished(60000)) return {};
  return QString::fromUtf8(pdftotext.readAllStandardOutput());
}

using TStoredRow = std::map<QString, QString>;

// A line of a printout: its caption and the columns whose values it shows,
// left to right, for the rows whose "Data Type" is Kind when Kind is given
// and that Takes takes when it is given. A line with no caption starts with
// its first value; with Within the caption may follow a text of its own (a
// name looked up).
struct TPrintedLine {
  const char* Caption;
  std::vector<const char*> Columns;
  const char* Kind = nullptr;
  bool (*Takes)(const TStoredRow& row) = nullptr;
  bool Within = false;
};

// The combo detail prints a line per odd-numbered row, the combo's sales.
bool OddNumber(const TStoredRow& row) { return row.at(QStringLiteral("Number")).toInt() % 2 != 0; }

struct TPrintedReport {
  const char* Name;
  const char* Heading;
  std::vector<TPrintedLine> Lines;
};

// Lines from the head, the middle and the end of each list, with counts in
// each of the columns a printout puts them in.
const std::vector<TPrintedReport>& PrintedReports() {
  static const std::vector<TPrintedReport> reports = {
      {"Financial",
       "Financial Report",
       {{"GT", {"GT Amount"}},
        {"NET GT", {"Net GT Amount"}},
        {"GS", {"GS Amount", "GS Count"}},
        {"%I (%+)", {"Prct1 Count", "Prct1 Amount"}},
        {"TAX 1", {"Tax01 Amount"}},
        {"CASH TL", {"Cash Count", "Cash Amount"}},
        {"CASH ID", {"Cash Id Amount"}},
        {"CUR1", {"Cur01 Count", "Cur01 Amount"}},
        {"NS ITEM/CUS", {"NS Item/Cus Count"}},
        {"TAKE OUT", {"TakeOut Amount", "TakeOut Count"}}}},
      {"Cashier",
       "Cashier Report",
       {{"GS", {"GS Amount", "GS Count"}},
        {"%II (%+)", {"Prct2 Count", "Prct2 Amount"}},
        {"TAX 2", {"Tax02 Amount"}},
        {"MEDIA TL", {"Media Count", "Media Amount"}},
        {"CREDIT5 ID", {"Crdt Id05 Count", "Crdt Id05 Amount"}},
        {"GUEST", {"Guest Count"}},
        {"TAKE OUT", {"TakeOut Amount", "TakeOut Count"}},
        {"CLK CHG", {"Clk Chg Count", "Clk Chg Amount"}}}},
      {"Media",
       "Media Sales Report",
       {{"MEDIA TL", {"Media Count", "Media Amount"}},
        {"CASH TL", {"Cash Count", "Cash Amount"}},
        {"CASH ID", {"Cash Id Amount"}},
        {"CREDIT5 ID", {"Crdt Id05 Count", "Crdt Id05 Amount"}},
        {"CUR5", {"Cur05 Count", "Cur05 Amount"}}}},
      {"All Media Sales", "All Media Sales Report", {{"Media Amount", {"Media Amount", "Media Count"}}}},
      {"Emp Clock In/Out Daily",
       "Emp Clock In/Out Daily",
       {{"Employee Code", {"Code", "WrkHrs", "Overwrk"}, "0"},
        {"Total Break", {"BrkTimeTl", "WrkTl", "Status"}, "5"},
        {"Time By Job Code", {"JobCode", "WrkHrs", "Overwrk"}, "6"}}},
      {"Emp Clock In/Out Monthly",
       "Emp Clock In/Out Monthly",
       {{"Employee Code", {"Code", "WrkHrs", "Overwrk"}, "0"}, {"Job Code", {"JobCode", "WrkHrs", "Overwrk"}, "1"}}},
      {"Emp Clock In/Out Weekly",
       "Emp Clock In/Out Weekly",
       {{"Employee Code", {"Code", "WrkHrs", "Overwrk"}, "0"}, {"Job Code", {"JobCode", "WrkHrs", "Overwrk"}, "1"}}},
      {"PLU",
       "PLU Report",
       {{"PLU Code", {"Code", "LinkDp"}, nullptr, nullptr, true},
        {"Price Level 1", {"GS Amt1", "GS Item1"}},
        {"Price Level 2", {"GS Amt2", "GS Item2"}},
        {"Price Level 3", {"GS Amt3", "GS Item3"}},
        {"Price Level 4", {"GS Amt4", "GS Item4"}},
        {"Price Level 5", {"GS Amt5", "GS Item5"}}}},
      {"PLU By Dept",
       "PLU Report",
       {{"Dept:", {"Department"}},
        {"PLU Code", {"Code", "LinkDp"}, nullptr, nullptr, true},
        {"Price Level 1", {"GS Amt1", "GS Item1"}},
        {"Price Level 3", {"GS Amt3", "GS Item3"}}}},
      {"PLU Group",
       "PLU Group Report",
       {{nullptr, {"Code", "GS Amount", "GS Count"}, "0"}, {"Totals", {"Grp Tl Amount", "Grp Tl Count"}, "1"}}},
      {"Customer", "Customer Report", {{nullptr, {"Code", "GS Amt", "Counter"}}}},
      {"Day Part", "Day Part Report", {{nullptr, {"Hour", "CodeNumber", "GS Amount", "GS Count"}}}},
      {"Combo Detail", "Combo Detail Report",
       {{nullptr, {"Code", "Detail Amount", "Detail Count"}, nullptr, OddNumber}}},
  };
  return reports;
}

class PollRunFs2600PrintTest : public ::testing::Test, protected TPollRunFixture {
protected:
  PollRunFs2600PrintTest() : TPollRunFixture(TW_COMM_TBLSCN_LIBRARY) { TecSimFs2600::Serve(tecsim); }

  // Reads the report in X; its "Poll Id", or -1.
  int32_t Poll(const QString& report) {
    QStringList args{"poll", "T1", report, "--mode", "x"};
    for (const TecSimFs2600::TReport& r : TecSimFs2600::Reports())
      if (r.Name == report && r.Periodic) args << "--option" << "1=1";
    QString out;
    Pollrun(args, &out);
    return PrintedPollId(out);
  }
};

// A line of the PDF that starts with Caption (or holds it after a text of
// its own, with within) and holds Values in order after it.
::testing::AssertionResult LineHolds(const QString& text, const QString& caption, const QStringList& values,
                                     bool within = false) {
  for (const QString& line : text.split(QLatin1Char('\n'))) {
    // A leading blank lets a caption "within" stand first as well.
    const QString simple = (within ? QStringLiteral(" ") : QString()) + line.simplified();
    qsizetype at = 0;
    if (within) {
      at = simple.indexOf(QLatin1Char(' ') + caption + QLatin1Char(' '));
      if (at < 0) continue;
      at += 1;
    } else if (!simple.startsWith(caption + QLatin1Char(' '))) {
      continue;
    }
    at += caption.size();
    bool all = true;
    for (const QString& value : values) {
      at = simple.indexOf(QLatin1Char(' ') + value, at);
      if (at < 0) {
        all = false;
        break;
      }
      at += value.size() + 1;
    }
    if (all) return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "no line \"" << caption.toStdString() << " "
                                       << values.join(' ').toStdString() << "\" in\n"
                                       << text.toStdString();
}

TEST_F(PollRunFs2600PrintTest, EachReportReadPrintsItsLinesAsStored) {
  if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
    GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
  ASSERT_EQ(Pollrun({"machine", "add", "T1", "--model", "Fs2600", "--port", tecsim.DevicePath(), "--baud", "9600",
                     "--store", "3", "--number", "4"}),
            0)
      << last.toStdString();
  for (const TPrintedReport& report : PrintedReports()) {
    SCOPED_TRACE(report.Name);
    const int32_t pollId = Poll(QLatin1StringView(report.Name));
    ASSERT_GT(pollId, 0) << last.toStdString();
    const QString pdf = dir.file(QStringLiteral("%1.pdf").arg(pollId));
    QString out;
    ASSERT_EQ(Pollrun({"print", QString::number(pollId), "--zero-skip", "off", "--pdf", pdf}, &out), 0)
        << last.toStdString();
    EXPECT_TRUE(out.startsWith(QStringLiteral("status: Printed\n"))) << out.toStdString();
    const QString text = PdfText(pdf);
    EXPECT_TRUE(text.contains(QLatin1StringView(report.Heading))) << text.toStdString();
    QStringList columns;
    for (const TPrintedLine& line : report.Lines)
      for (const char* column : line.Columns) columns << QLatin1StringView(column);
    columns << QStringLiteral("Data Type") << QStringLiteral("Number");
    const auto rows = StoredTexts(QLatin1StringView(report.Name), pollId, columns);
    ASSERT_FALSE(rows.empty());
    int checked = 0;
    for (const auto& row : rows)
      for (const TPrintedLine& line : report.Lines) {
        if (line.Kind && row.at("Data Type") != QLatin1StringView(line.Kind)) continue;
        if (line.Takes && !line.Takes(row)) continue;
        QStringList values;
        for (const char* column : line.Columns) values << row.at(QLatin1StringView(column));
        values.removeAll(QString());
        if (values.isEmpty()) continue;
        const QString caption = line.Caption ? QString::fromLatin1(line.Caption) : values.takeFirst();
        EXPECT_TRUE(LineHolds(text, caption, values, line.Within));
        ++checked;
      }
    EXPECT_GE(checked, static_cast<int>(report.Lines.size())) << text.toStdString();
  }
}

}  // namespace
