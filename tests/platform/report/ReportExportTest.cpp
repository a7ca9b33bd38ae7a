// The exports besides PDF and text: HTML, spreadsheet, RTF and SVG pages,
// each read back the way the programs people open them with would.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPrinter>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QTextDocument>
#include <QXmlStreamReader>
#include <map>
#include <memory>

#include "platform/report/MemoryDataSet.h"
#include "platform/report/Report.h"
#include "platform/report/ReportError.h"
#include "platform/report/ReportExport.h"
#include "platform/report/ReportOutput.h"
#include "platform/report/forms/ReportPrinting.h"
#include "platform/report/forms/ReportPreview.h"
#include "support/ModalDriver.h"
#include "support/TempDir.h"
#include "support/XlsxSheet.h"
#include "support/ZipReader.h"

namespace {

// One sample row that feeds every document exported here. DeptReport turns the rows into a report,
// Prepare lays it out into pages, and the tests hand that document to the exporters. HtmlRows,
// RtfParagraphs and SvgTexts then turn the exported bytes back into plain texts, which are
// compared with what TextLines or the document itself holds. The values are doubles with at most
// two decimals, so the printed form loses nothing and can be read back to the same number.
struct TDeptRow {
  int code;
  const char* name;
  double amount;
  double items;
};
// The names carry characters that markup must escape (&, <, >, quotes) and one outside ASCII; the
// amounts cover a thousands group, a negative, a fraction and zero. Changing an amount changes the
// total of 1229.75 that the spreadsheet test expects.
const TDeptRow kDeptRows[] = {
    {1, "Bread & Milk", 1234.5, 12}, {2, "<Deli>", -5, 1}, {3, "Caf\u00e9 \"Lot\"", 0.25, 2.5}, {4, "Z", 0, 0},
};

// A department listing: a heading with the page number, a column header, one
// line per department (code, name, amount in the currency form, items with
// two decimals) and a masked total.
std::unique_ptr<TReport> DeptReport(int repeat = 1) {
  auto report = std::make_unique<TReport>("QrEcrRptTecDept");
  report->SetTitle("Department Report");
  report->SetPrintDateTime(QDateTime(QDate(2024, 3, 7), QTime(9, 5)));
  auto set = std::make_unique<TMemoryDataSet>(QList<TReportField>{{"Code", TFieldKind::Integer},
                                                                  {"Name", TFieldKind::Text},
                                                                  {"GS Amt", TFieldKind::Currency},
                                                                  {"GS Item", TFieldKind::Float}});
  // Each repeat raises the codes by 10, so they stay distinct: 1 to 4, then 11 to 14, and 291 to
  // 294 for the last of 30.
  for (int r = 0; r < repeat; ++r)
    for (const TDeptRow& row : kDeptRows)
      set->AppendRow({row.code + 10 * r, QString::fromUtf8(row.name), row.amount, row.items});
  report->SetDataSet(std::move(set));
  TReportBand* header = report->AddBand(TBandType::PageHeader, "TitleBand1", 40);
  header->AddLabel("lblHeading", 244, 4, "Department Report")->Font().bold = true;
  header->AddSysData("qrPage", 600, 4, TSysDataKind::PageNumber, "Page: ");
  TReportBand* columns = report->AddBand(TBandType::ColumnHeader, "ColumnHeaderBand1", 20);
  columns->AddLabel("lblCode", 16, 2, "Code")->Font().underline = true;
  TReportLabel* amount = columns->AddLabel("lblAmount", 300, 2, "GS Amount");
  // Left 300 and width 124 match the amounts in the detail band and the total, so all three end at
  // 424 and fall into one export column.
  amount->SetWidth(124);
  amount->SetAlignment(TTextAlign::Right);
  TReportBand* detail = report->AddBand(TBandType::Detail, "DetailBand1", 20);
  detail->AddDataText("qrCode", 16, 2, "Code");
  detail->AddDataText("qrName", 60, 2, "Name");
  // Only the first entry names std::tuple; the braces of the second are converted to the type
  // deduced from it, so both need the same element types.
  for (auto [name, field, left, mask] : {std::tuple{"qrAmt", "GS Amt", 300, ""}, {"qrItem", "GS Item", 400, "0.00"}}) {
    TReportDataText* value = detail->AddDataText(name, left, 2, field);
    value->SetWidth(124);
    value->SetAlignment(TTextAlign::Right);
    // The empty mask gives the amount no form of its own, so it prints in the form of its Currency
    // field, as in "$1,234.50".
    value->SetMask(mask);
  }
  TReportBand* summary = report->AddBand(TBandType::Summary, "SummaryBand1", 24);
  summary->AddLabel("lblTotal", 16, 4, "Total")->Font().bold = true;
  TReportExpr* total = summary->AddExpr("qrTotal", 300, 4, "SUM(thetable.GS Amt)", "$###,###,###.00");
  total->SetWidth(124);
  total->SetAlignment(TTextAlign::Right);
  return report;
}

// The plain-text export's lines of every page, blanks collapsed: what each
// line-by-line export must hold, line for line.
std::vector<QStringList> TextLines(const TReportDocument& doc) {
  std::vector<QStringList> pages;
  // Form feeds separate the pages in the text export, so each piece becomes one entry, and
  // comparing whole results also compares the page count.
  for (const QString& page : DocumentText(doc).split(u'\f')) {
    QStringList lines;
    for (const QString& line : page.split(u'\n'))
      if (!line.trimmed().isEmpty()) lines << line.simplified();
    pages.push_back(lines);
  }
  return pages;
}

// A printed text with what ExportNumber must make of it. Where number is false, value and format
// are placeholders that the test doesn't compare.
struct NumberCase {
  const char* text;
  bool number;
  double value;
  const char* format;
};
// The expected format mirrors the printed text: "1,234" has a group and no decimals, hence
// "#,##0". How a negative is written decides the second section: "($5.00)" asks for brackets,
// "-$5.00" for a minus. A positive dollar amount gets the bracketed section too.
const NumberCase kNumbers[] = {
    {"12", true, 12, "0"},
    {"1,234", true, 1234, "#,##0"},
    {"12.00", true, 12, "0.00"},
    {"-3", true, -3, "0"},
    {"-0.5", true, -0.5, "0.0"},
    {"$1,234.50", true, 1234.5, "$#,##0.00;($#,##0.00)"},
    {"($5.00)", true, -5, "$#,##0.00;($#,##0.00)"},
    {"-$5.00", true, -5, "$#,##0.00;-$#,##0.00"},
    {"(12)", true, -12, "0;(0)"},
    {"$0.25", true, 0.25, "$#,##0.00;($#,##0.00)"},
    {"0", true, 0, "0"},
    {"0.75", true, 0.75, "0.00"},
    // A mask with no figure before the point prints none under a dollar.
    {"$.00", true, 0, "$#,###.00;($#,###.00)"},
    {"-$.25", true, -0.25, "$#,###.00;-$#,###.00"},
    {"($.25)", true, -0.25, "$#,###.00;($#,###.00)"},
    {".5", true, 0.5, "#.0"},
    {".", false, 0, ""},
    {"$.", false, 0, ""},
    {"0012", false, 0, ""},      // a code keeps its leading zeros
    {"1,23", false, 0, ""},      // not a thousands group
    {"3/7/2024", false, 0, ""},  // a date
    {"9:05", false, 0, ""},
    {"12 items", false, 0, ""},
    {"1234567890123456", false, 0, ""},  // more digits than a double keeps
    {"", false, 0, ""},
    {"$", false, 0, ""},
};

TEST(ReportExportNumbers, PrintedNumbersBecomeNumbersWithTheirForm) {
  for (const NumberCase& c : kNumbers) {
    // 99 is no expected value in the table, so a call that returns true without setting the value
    // fails the comparison below.
    double value = 99;
    QString format;
    EXPECT_EQ(ExportNumber(QString::fromUtf8(c.text), &value, &format), c.number) << c.text;
    if (!c.number) continue;
    EXPECT_DOUBLE_EQ(value, c.value) << c.text;
    EXPECT_EQ(format, QString::fromUtf8(c.format)) << c.text;
  }
}

TEST(ReportExportGrid, TextsThatStandInOnePlaceShareAColumn) {
  auto report = DeptReport();
  const TExportGrid grid = ExportGrid(report->Prepare());
  // Code and Total start at 16, the names at 60, the heading at 244 and the
  // page number at 600; the amounts end at 424 and the items at 524.
  ASSERT_EQ(grid.lines.size(), 1 + 1 + 4 + 1u);
  QList<double> anchors;
  // Columns are expected in ascending order of anchor, and a cell's column number is an index into
  // this list.
  for (const TExportColumn& c : grid.columns) anchors << c.anchor;
  EXPECT_EQ(anchors, (QList<double>{16, 60, 244, 424, 524, 600}));
  const TExportLine& bread = grid.lines[2];
  ASSERT_EQ(bread.cells.size(), 4u);
  EXPECT_EQ(bread.cells[0].text, "1");
  // The third cell lies in column 3, not 2: cells holds just the texts present on the line, and
  // column 2 (anchor 244) is used by the heading alone.
  EXPECT_EQ(bread.cells[2].column, 3);
  EXPECT_EQ(bread.cells[2].text, "$1,234.50");
  EXPECT_EQ(bread.cells[2].align, TTextAlign::Right);
  EXPECT_EQ(grid.lines.back().cells[0].column, 0) << "Total stands under Code";
  EXPECT_TRUE(grid.lines.back().cells[0].font.bold);
}

// ---- XLSX ----

TEST(ReportExportXlsx, ReadsBackOneRowPerPrintedLineWithItsNumbers) {
  auto report = DeptReport();
  const TReportDocument doc = report->Prepare();
  const TSheet sheet = ReadSheet(XlsxBytes(doc));

  // This must hold before the fixed row numbers below are used, hence an ASSERT.
  ASSERT_EQ(sheet.size(), TextLines(doc)[0].size()) << "one row per printed line";
  // Rows and columns count from 0, and the columns are those of the grid: 0 code, 1 name, 2
  // heading, 3 amount, 4 items, 5 page number.
  EXPECT_EQ(sheet.at(0).at(2).text, "Department Report");
  EXPECT_EQ(sheet.at(0).at(5).text, "Page: 1");
  EXPECT_EQ(sheet.at(1).at(3).text, "GS Amount");
  for (int i = 0; i < 4; ++i) {
    const auto& row = sheet.at(2 + i);
    const TDeptRow& d = kDeptRows[i];
    ASSERT_TRUE(row.at(0).number) << i;
    EXPECT_DOUBLE_EQ(row.at(0).value, d.code);
    EXPECT_FALSE(row.at(1).number);
    EXPECT_EQ(row.at(1).text, QString::fromUtf8(d.name));
    ASSERT_TRUE(row.at(3).number) << "the currency form is a number: " << i;
    EXPECT_DOUBLE_EQ(row.at(3).value, d.amount);
    ASSERT_TRUE(row.at(4).number) << i;
    EXPECT_DOUBLE_EQ(row.at(4).value, d.items);
  }
  EXPECT_EQ(sheet.at(6).at(0).text, "Total");
  ASSERT_TRUE(sheet.at(6).at(3).number);
  // 1234.5 - 5 + 0.25 + 0 = 1229.75.
  EXPECT_DOUBLE_EQ(sheet.at(6).at(3).value, 1229.75);

  // The number formats keep the printed form.
  const QByteArray styles = TZipReader(XlsxBytes(doc)).Member("xl/styles.xml");
  // Both "$1,234.50" and "($5.00)" lead to this format in kNumbers, so positive and bracketed
  // amounts can share it.
  EXPECT_TRUE(styles.contains("formatCode=\"$#,##0.00;($#,##0.00)\"")) << styles.toStdString();
  EXPECT_TRUE(styles.contains("formatCode=\"0.00\"")) << styles.toStdString();
}

TEST(ReportExportXlsx, EveryPageFollowsOnTheOneSheet) {
  auto report = DeptReport(30);
  // The paper has to be set before Prepare, which lays out the pages. 120 detail bands of 20 units
  // need 2400 units, while an A5 page is 794 high, so the report must run over several pages.
  report->Page().SetPaper(QPageSize::A5);
  const TReportDocument doc = report->Prepare();
  ASSERT_GE(doc.PageCount(), 2);
  const TSheet sheet = ReadSheet(XlsxBytes(doc));
  size_t lines = 0;
  for (const QStringList& page : TextLines(doc)) lines += page.size();
  // The sum includes header lines printed again on later pages; the sheet has to keep those too.
  EXPECT_EQ(sheet.size(), lines);
  EXPECT_EQ(sheet.rbegin()->second.at(0).text, "Total");
}

// ---- HTML and RTF ----

// The rows of the HTML's tables, each as its cells' texts joined by a blank.
std::vector<QStringList> HtmlRows(const QByteArray& html) {
  std::vector<QStringList> pages;
  // A table spans several lines, so the dot must match line breaks here. The row and cell patterns
  // lack that option and find only elements written on one line. The lazy groups stop at the first
  // closing tag, so nested tables would be cut short.
  static const QRegularExpression kTable(QStringLiteral("<table[^>]*>(.*?)</table>"),
                                         QRegularExpression::DotMatchesEverythingOption);
  static const QRegularExpression kRow(QStringLiteral("<tr>(.*?)</tr>"));
  static const QRegularExpression kCell(QStringLiteral("<td[^>]*>(.*?)</td>"));
  for (const auto& table : kTable.globalMatch(QString::fromUtf8(html))) {
    QStringList rows;
    for (const auto& row : kRow.globalMatch(table.captured(1))) {
      QStringList cells;
      for (const auto& cell : kCell.globalMatch(row.captured(1))) {
        // Letting a text document parse the cell decodes entities and drops tags: "&lt;Deli&gt;"
        // becomes "<Deli>" and "<b>Total</b>" becomes "Total".
        QTextDocument text;
        text.setHtml(cell.captured(1));
        // Empty cells only fill unused columns; joining them would add blanks that the lines from
        // TextLines don't have.
        if (!text.toPlainText().isEmpty()) cells << text.toPlainText();
      }
      rows << cells.join(u' ');
    }
    pages.push_back(rows);
  }
  return pages;
}

// The paragraphs of our RTF as plain text: control words dropped, tabs as blanks.
std::vector<QStringList> RtfParagraphs(const QByteArray& rtf) {
  QString s = QString::fromLatin1(rtf);
  // Starts with one page, since a page break stands between pages and not before the first.
  std::vector<QStringList> pages(1);
  // Matches the font table and the info group, with one level of nested groups. Left in, font
  // names and the document title would be read as printed text.
  static const QRegularExpression kInfo(QStringLiteral("\\{\\\\(fonttbl|info)(\\{[^}]*\\}|[^{}])*\\}"));
  s.remove(kInfo);
  // The lookahead keeps \pard, which resets paragraph settings, from counting as a paragraph end.
  static const QRegularExpression kPar(QStringLiteral("\\\\par(?![a-z])"));
  for (const QString& paragraph : s.split(kPar)) {
    QString p = paragraph;
    // The break comes ahead of the paragraph's text, so that text already belongs to the new page.
    if (p.contains(QStringLiteral("\\page"))) pages.emplace_back();
    p.replace(QStringLiteral("\\tab "), QStringLiteral(" "));
    // RTF writes a character as a signed 16-bit number followed by a substitute, here "?".
    static const QRegularExpression kUnicode(QStringLiteral("\\\\u(-?\\d+)\\?"));
    QString out;
    for (int i = 0; i < p.size();) {
      // Escaped characters must be tried before control words: the control word branch would drop
      // the backslash of "\{" and the brace would then vanish as a group mark.
      if (p[i] == u'\\' && i + 1 < p.size() && QStringLiteral("\\{}").contains(p[i + 1])) {
        out += p[i + 1];
        i += 2;
      } else if (const auto u = kUnicode.match(p, i, QRegularExpression::NormalMatch,
                                               QRegularExpression::AnchorAtOffsetMatchOption);
                 u.hasMatch()) {
        // The cast wraps negative numbers into the upper half of the range: 233 gives é, and -3
        // gives 65533. Were this branch placed after the control words, the "?" would stay behind
        // as text.
        out += QChar(char16_t(u.captured(1).toInt()));
        i += int(u.capturedLength());
      } else if (p[i] == u'\\') {
        int j = i + 1;
        while (j < p.size() && (p[j].isLetter() || p[j].isDigit() || p[j] == u'-')) ++j;
        // A single blank after a control word ends it and isn't text, so "\b Total" yields
        // "Total"; a second blank would be kept.
        if (j < p.size() && p[j] == u' ') ++j;
        i = j;
      } else {
        if (p[i] != u'{' && p[i] != u'}') out += p[i];
        ++i;
      }
    }
    if (!out.trimmed().isEmpty()) pages.back() << out.simplified();
  }
  return pages;
}

TEST(ReportExportHtmlRtf, HoldEveryPrintedLineOfEveryPage) {
  auto report = DeptReport(30);
  report->Page().SetPaper(QPageSize::A5);
  const TReportDocument doc = report->Prepare();
  ASSERT_GE(doc.PageCount(), 2);
  const std::vector<QStringList> lines = TextLines(doc);

  const QByteArray html = HtmlBytes(doc);
  EXPECT_TRUE(html.contains("<title>Department Report</title>"));
  EXPECT_TRUE(html.contains("&lt;Deli&gt;")) << "texts are escaped";
  EXPECT_TRUE(html.contains("<b>Total</b>"));
  EXPECT_EQ(HtmlRows(html), lines);

  const QByteArray rtf = RtfBytes(doc);
  EXPECT_TRUE(rtf.startsWith("{\\rtf1"));
  // In twips, 1440 to the inch: 148 mm is 8390.6 and 210 mm is 11905.5, both rounded up.
  EXPECT_TRUE(rtf.contains("\\paperw8391\\paperh11906")) << "A5, 148 by 210 mm";
  // One unit is 1/96 inch, or 15 twips, and 424 * 15 = 6360.
  EXPECT_TRUE(rtf.contains("\\tqr\\tx6360")) << "a right-aligned stop where the amounts end (424 units)";
  EXPECT_EQ(RtfParagraphs(rtf), lines);
}

// ---- SVG ----

QStringList SvgTexts(const QByteArray& svg) {
  QStringList texts;
  QXmlStreamReader xml(svg);
  while (!xml.atEnd()) {
    xml.readNext();
    // Child elements are included because a text may be split into spans; by default the reader
    // would report an error on them.
    if (xml.isStartElement() && xml.name() == u"text") texts << xml.readElementText(QXmlStreamReader::IncludeChildElements);
  }
  // The loop also ends at the first syntax error, so without this check broken XML would merely
  // look like a shorter list.
  EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
  return texts;
}

TEST(ReportExportSvg, EveryPageIsAnImageThatHoldsItsTexts) {
  TestTempDir dir;
  auto report = DeptReport(30);
  report->Page().SetPaper(QPageSize::A5);
  const TReportDocument doc = report->Prepare();
  ASSERT_GE(doc.PageCount(), 2);
  const std::vector<QByteArray> pages = SvgPages(doc);
  ASSERT_EQ(int(pages.size()), doc.PageCount());
  for (int i = 0; i < doc.PageCount(); ++i) {
    QSvgRenderer renderer(pages[i]);
    EXPECT_TRUE(renderer.isValid()) << i;
    // 148 mm at 96 to the inch is 559.4 and 210 mm is 793.7, rounded to whole units.
    EXPECT_EQ(renderer.viewBoxF(), QRectF(0, 0, 559, 794)) << "A5 at 96 to the inch";
    QStringList expected = doc.Texts(i);
    QStringList found = SvgTexts(pages[i]);
    // Sorting both lists leaves the drawing order open, but a text that is missing or drawn twice
    // still shows.
    expected.sort();
    found.sort();
    EXPECT_EQ(found, expected) << i;
  }

  // One name goes in and the names written come back. With several pages the page number is added
  // before the suffix, and no file gets the plain name; a single page keeps the name as given.
  const QStringList files = ExportSvg(doc, dir.file("dept.svg"));
  ASSERT_EQ(files.size(), doc.PageCount());
  EXPECT_EQ(files[1], dir.file("dept-2.svg"));
  EXPECT_FALSE(QFile::exists(dir.file("dept.svg")));
  for (const QString& f : files) EXPECT_TRUE(QSvgRenderer(f).isValid()) << f.toStdString();

  auto one = DeptReport();
  EXPECT_EQ(ExportSvg(one->Prepare(), dir.file("one.svg")), QStringList{dir.file("one.svg")});
  EXPECT_TRUE(QSvgRenderer(dir.file("one.svg")).isValid());
}

// ---- by suffix, and from the preview ----

TEST(ReportExportFiles, EachSuffixWritesItsFormat) {
  TestTempDir dir;
  auto report = DeptReport();
  const TReportDocument doc = report->Prepare();
  struct Case {
    const char* name;
    QByteArray start;
  };
  // "d.HTM" covers both the short suffix and capitals. "PK" is the start of any ZIP archive, which
  // is what a workbook is. "d.svg" exists under that very name only because this document has one
  // page.
  for (const Case& c : {Case{"d.html", "<!DOCTYPE html>"}, Case{"d.HTM", "<!DOCTYPE html>"}, Case{"d.xlsx", "PK"},
                        Case{"d.rtf", "{\\rtf1"}, Case{"d.svg", "<?xml"}}) {
    ExportDocument(doc, dir.file(c.name));
    QFile f(dir.file(c.name));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << c.name;
    EXPECT_TRUE(f.readAll().startsWith(c.start)) << c.name;
  }
  EXPECT_THROW(ExportDocument(doc, dir.file("d.wmf")), EReportError);
}

// The print dialog's file for printing to PDF lies in the folder the
// program names for exports, under the report's title.
TEST(ReportExportFiles, ThePrintDialogsPdfFileIsInTheExportFolder) {
  TestTempDir dir;
  auto report = DeptReport();
  const TReportDocument doc = report->Prepare();
  const QString exports = dir.file("Program Exports");
  ASSERT_TRUE(QDir().mkpath(exports));
  // The source is shared by the whole program and the lambda refers to a local variable, so the
  // old source must be put back before the test returns.
  const TExportFolderSource oldSource = SetReportExportFolderSource([&] { return exports; });
  QString file;
  // Has to be set up before AskPrinter, which doesn't return until its dialog is closed. If the
  // dialog has no field called "filename", file stays empty and the last comparison fails.
  WhenModal([&](QWidget* modal) {
    if (auto* edit = modal->findChild<QLineEdit*>("filename")) file = edit->text();
    static_cast<QDialog*>(modal)->reject();
  });
  QPrinter printer(QPrinter::HighResolution);
  // An EXPECT, so that a failure still reaches the line that restores the folder source. Rejecting
  // the dialog is what makes AskPrinter return false.
  EXPECT_FALSE(AskPrinter(doc, printer));
  SetReportExportFolderSource(oldSource);
  EXPECT_EQ(file.toStdString(), QDir(exports).filePath("Department Report.pdf").toStdString());
}

TEST(ReportExportFiles, PreviewOffersEveryFormatAndWritesTheChosenOne) {
  TestTempDir dir;
  auto report = DeptReport();
  const TReportDocument doc = report->Prepare();
  TfrmReportPreview preview(doc);
  preview.show();
  // The dialog starts in the folder the program names for exports.
  const QString exports = dir.file("Program Exports");
  ASSERT_TRUE(QDir().mkpath(exports));
  const TExportFolderSource oldSource = SetReportExportFolderSource([&] { return exports; });
  QStringList offered;
  QString startFolder;
  WhenModal([&](QWidget* modal) {
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    ASSERT_NE(dialog, nullptr);
    offered = dialog->nameFilters();
    startFolder = dialog->directory().absolutePath();
    dialog->selectNameFilter("Excel Workbook (*.xlsx)");
    // The name has no suffix, so the chosen filter alone decides the format.
    dialog->selectFile(dir.file("chosen"));
    // QFileDialog declares accept as protected; called through QDialog it is public and, being
    // virtual, still runs the file dialog's own version.
    static_cast<QDialog*>(dialog)->accept();
  });
  // Blocks until the handler above has closed the dialog, so offered and startFolder are filled in
  // afterwards.
  preview.Export();
  SetReportExportFolderSource(oldSource);
  // Canonical paths are compared because the temporary folder may be reached through a symbolic
  // link.
  EXPECT_EQ(QFileInfo(startFolder).canonicalFilePath(), QFileInfo(exports).canonicalFilePath());
  EXPECT_EQ(offered, (QStringList{"PDF File (*.pdf)", "Text File (*.txt)", "HTML File (*.html)",
                                  "Excel Workbook (*.xlsx)", "Rich Text File (*.rtf)", "SVG Page Images (*.svg)"}));
  // The dialog may add the filter's suffix itself; either way a workbook is written.
  const QString written = QFile::exists(dir.file("chosen.xlsx")) ? dir.file("chosen.xlsx") : QString();
  ASSERT_FALSE(written.isEmpty()) << QDir(dir.path()).entryList().join(", ").toStdString();
  QFile f(written);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // A ZIP signature alone wouldn't tell a workbook from another archive; this member does.
  EXPECT_TRUE(TZipReader(f.readAll()).Has("xl/workbook.xml"));
}

}  // namespace
