// pollrun print end to end: reports of each register model of the 1450/1650
// family read from the simulated register, then printed through their own
// printouts into files, whose text holds each line as stored.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <ostream>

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
#include "platform/db/DbSql.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/report/CursorDataSet.h"
#include "support/RootVariable.h"
#include "support/TempDir.h"
#include "support/ZipReader.h"
#include "tools/tecsim/TecSim.h"
#include "tools/tecsim/TecSimModels.h"

namespace {

namespace sim = TecSimModels;

QString PdfText(const QString& path) {
  QProcess pdftotext;
  pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
  if (!pdftotext.waitForFinished(60000)) return {};
  return QString::fromUtf8(pdftotext.readAllStandardOutput());
}

QString FileText(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// A line of a printout: its caption (or the column whose value begins it)
// and the column whose value it shows, for the rows where that column holds
// a value (and, when Kind is given, whose "Data Type" is Kind).
struct TPrintedLine {
  const char* Caption;
  const char* Column;
  const char* CaptionColumn = nullptr;
  const char* Kind = nullptr;
};

struct TPrintedReport {
  const char* Name;
  const char* Heading;
  std::vector<TPrintedLine> Lines;
};

std::vector<TPrintedReport> PrintedReports() {
  return {{"Financial", "Financial Report", {{"GS", "GS Amount"}, {"GS", "GS Count"}, {"%I (%+)", "Prct1 Amount"},
                                             {"%I (%+)", "Prct1 Count"}}},
          {"Cashier", "Cashier Report", {{"GS", "GS Amount"}, {"GS", "GS Count"}, {"%I (%+)", "Prct1 Amount"}}},
          {"Media", "Media Sales Report", {{"MEDIA TL", "Media Amount"}, {"CASH ID", "Cash Id Amount"},
                                           {"CUR 5", "Cur05 Amount"}, {"CUR 5", "Cur05 Count"}}},
          {"Department", "Department Report", {{nullptr, "GS Amount", "Code", "0"}, {nullptr, "GS Count", "Code", "0"}}},
          {"PLU", "PLU Report", {{nullptr, "GS Amt", "Code"}, {nullptr, "GS Item", "Code"}}},
          {"PLU By Dept.", "PLU by Dept Report", {{nullptr, "GS Amt", "Code"}, {nullptr, "GS Item", "Code"}}}};
}

class PollRunPrintTest : public ::testing::TestWithParam<TTecSimModel>, protected TPollRunFixture {
protected:
  PollRunPrintTest() : TPollRunFixture(TW_COMM_TBLSCN_LIBRARY) { sim::Serve(tecsim, GetParam()); }

  void AddMachine() { TPollRunFixture::AddMachine(sim::ModelName(GetParam())); }

  // Reads the report in X; its "Poll Id", or -1.
  int32_t Poll(const QString& report, const QStringList& options = {}) {
    QString out;
    Pollrun(QStringList{"poll", "T1", report} + options, &out);
    return PrintedPollId(out);
  }
};

// The PDF's line that starts with Caption holds Value.
::testing::AssertionResult LineHolds(const QString& text, const QString& caption, const QString& value) {
  for (const QString& line : text.split(QLatin1Char('\n'))) {
    const QString simple = line.simplified();
    if (simple.startsWith(caption + QLatin1Char(' ')) && simple.contains(QLatin1Char(' ') + value))
      return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "no line \"" << caption.toStdString() << " ... " << value.toStdString()
                                       << "\" in\n"
                                       << text.toStdString();
}

TEST_P(PollRunPrintTest, EachReportReadPrintsItsLinesAsStored) {
  if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
    GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
  AddMachine();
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
    for (const TPrintedLine& line : report.Lines) {
      columns << QLatin1StringView(line.Column);
      if (line.Kind) columns << QStringLiteral("Data Type");
      if (line.CaptionColumn) columns << QLatin1StringView(line.CaptionColumn);
    }
    const auto rows = StoredTexts(QLatin1StringView(report.Name), pollId, columns);
    ASSERT_FALSE(rows.empty());
    int checked = 0;
    for (const auto& row : rows)
      for (const TPrintedLine& line : report.Lines) {
        const QString value = row.at(QLatin1StringView(line.Column));
        if (value.isEmpty() || (line.Kind && row.at("Data Type") != QLatin1StringView(line.Kind))) continue;
        const QString caption =
            line.CaptionColumn ? row.at(QLatin1StringView(line.CaptionColumn)) : QString::fromLatin1(line.Caption);
        EXPECT_TRUE(LineHolds(text, caption, value));
        ++checked;
      }
    EXPECT_GT(checked, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Models, PollRunPrintTest, ::testing::ValuesIn(TecSimModels::kAll));

// One model is enough for what does not depend on the model.
class PollRunPrintCommandTest : public PollRunPrintTest {};

TEST_P(PollRunPrintCommandTest, EveryFormatHoldsThePrintedLinesAndErrorsSayWhy) {
  AddMachine();
  const int32_t pollId = Poll(QStringLiteral("Media"));
  ASSERT_GT(pollId, 0) << last.toStdString();
  const auto rows = StoredTexts(QStringLiteral("Media"), pollId, {"Media Amount"});
  ASSERT_EQ(rows.size(), 1u);
  const QString amount = rows[0].at("Media Amount");

  const QString text = dir.file("media.txt");
  ASSERT_EQ(Pollrun({"print", QString::number(pollId), "--text", text}), 0) << last.toStdString();
  EXPECT_TRUE(LineHolds(FileText(text), "MEDIA TL", amount));
  const QString html = dir.file("media.html");
  ASSERT_EQ(Pollrun({"print", QString::number(pollId), "--html", html}), 0) << last.toStdString();
  EXPECT_TRUE(FileText(html).contains("MEDIA TL")) << FileText(html).toStdString();
  EXPECT_TRUE(FileText(html).contains(amount));
  const QString xlsx = dir.file("media.xlsx");
  ASSERT_EQ(Pollrun({"print", QString::number(pollId), "--xlsx", xlsx}), 0) << last.toStdString();
  QFile book(xlsx);
  ASSERT_TRUE(book.open(QIODevice::ReadOnly));
  const TZipReader zip(book.readAll());
  ASSERT_TRUE(zip.IsValid());
  EXPECT_TRUE(zip.Member(QStringLiteral("xl/sharedStrings.xml")).contains("MEDIA TL"));

  struct {
    QStringList args;
    int result;
    const char* says;
  } const cases[] = {
      {{"print", "999", "--pdf", dir.file("none.pdf")}, 1, "status: There is no poll 999"},
      {{"print", QString::number(pollId), "--zero-skip", "maybe", "--pdf", dir.file("x.pdf")}, 2, "on or off"},
      {{"print", QString::number(pollId)}, 2, "FILE is needed"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.join(' ').toStdString());
    EXPECT_EQ(Pollrun(c.args), c.result);
    EXPECT_TRUE(last.contains(QLatin1StringView(c.says))) << last.toStdString();
  }
  EXPECT_FALSE(QFileInfo::exists(dir.file("none.pdf")));
  // The option gives the format, whatever the file is called.
  ASSERT_EQ(Pollrun({"print", QString::number(pollId), "--pdf", dir.file("media.out")}), 0) << last.toStdString();
  EXPECT_TRUE(FileText(dir.file("media.out")).startsWith("%PDF"));
  ASSERT_EQ(Pollrun({"print", QString::number(pollId), "--text", dir.file("media.pdf")}), 0) << last.toStdString();
  EXPECT_TRUE(LineHolds(FileText(dir.file("media.pdf")), "MEDIA TL", amount));
}

// An automatic print that finds no printer fails the event and says why;
// the poll it read is kept whole.
TEST_P(PollRunPrintCommandTest, AnAutomaticPrintWithNoPrinterWritesAPdfAndTheReadIsGood) {
  AddMachine();
  QString out;
  EXPECT_EQ(Pollrun({"poll", "T1", "Media", "--auto-report"}, &out), 0) << last.toStdString();
  EXPECT_TRUE(out.contains("status: Successful")) << out.toStdString();
  const int32_t pollId = PrintedPollId(out);
  ASSERT_GT(pollId, 0) << out.toStdString();
  // The printout went into the data's export folder, and the notes say so.
  const QString pdf = QDir(DataExportFolder()).filePath(QStringLiteral("T1 Media poll %1.pdf").arg(pollId));
  EXPECT_TRUE(out.contains(QStringLiteral("note: Poll %1 of Media is stored; there is no printer, so its printout "
                                          "was written to %2")
                               .arg(pollId)
                               .arg(QDir::toNativeSeparators(pdf))))
      << out.toStdString();
  QFile file(pdf);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << pdf.toStdString();
  EXPECT_TRUE(file.read(5) == "%PDF-");
  // Not tried again: that would read the register again and store the
  // same totals twice.
  EXPECT_EQ(tecsim.Answers().size(), 1u) << last.toStdString();
  EXPECT_EQ(StoredTexts(QStringLiteral("Media"), pollId, {"Media Amount"}).size(), 1u);
  // And it prints from the stored poll.
  EXPECT_EQ(Pollrun({"print", QString::number(pollId), "--text", dir.file("again.txt")}), 0) << last.toStdString();
}

INSTANTIATE_TEST_SUITE_P(OneModel, PollRunPrintCommandTest, ::testing::Values(TTecSimModel::Fs1450));

}  // namespace
