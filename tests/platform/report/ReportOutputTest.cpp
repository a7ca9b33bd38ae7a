/*
 * Checks the ways a laid-out report leaves the engine: as PDF, as plain text, through a QPrinter
 * and through a QPainter on an image. DepartmentReport builds the sample, Prepare or PrepareInto
 * lays it out, and the pages then go to the export or print calls. The PDFs are read back with
 * outside programs (pdftotext, pdfinfo, pdftoppm) and compared with texts, sizes and pixels worked
 * out by hand. Positions count 96 to the inch, so 8 units make one column of the text export.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <memory>

#include "platform/SafeSave.h"
#include "platform/report/MemoryDataSet.h"
#include "platform/report/Report.h"
#include "platform/report/ReportError.h"
#include "platform/report/ReportOutput.h"
#include "support/TempDir.h"

namespace {

// Two pages: a framed page header with the heading and page number, a
// column header, one line per department and a masked total.
std::unique_ptr<TReport> DepartmentReport(int rows) {
  // The row count decides the pages: Letter upright is 11 * 96 = 1056 high, and under the 60 of
  // the page header at most 49 lines of 20 fit, so 50 rows need a second page and 120 a third.
  // With 0 rows no page comes out at all, headers and summary included.
  auto report = std::make_unique<TReport>("QrEcrRptTecDept");
  report->SetTitle("Department Report");
  report->SetPrintDateTime(QDateTime(QDate(2024, 3, 7), QTime(9, 5)));
  auto set = std::make_unique<TMemoryDataSet>(
      QList<TReportField>{{"Code", TFieldKind::Integer}, {"GS Amt", TFieldKind::Currency}});
  // Row i holds i * 1.25, so n rows add up to 1.25 * n * (n + 1) / 2: 3.75 for 2 rows, 1,593.75
  // for 50.
  for (int i = 1; i <= rows; ++i) set->AppendRow({i, i * 1.25});
  // The report takes over the data set here, so the rows have to be in it before and set must not
  // be used after.
  report->SetDataSet(std::move(set));
  TReportBand* header = report->AddBand(TBandType::PageHeader, "TitleBand1", 60);
  header->Frame().SetAll(true);
  TReportLabel* heading = header->AddLabel("lblHeading", 244, 4, "Department Report");
  heading->Font().size = 18;
  header->AddSysData("qrPage", 600, 30, TSysDataKind::PageNumber, "Page: ");
  TReportBand* columns = report->AddBand(TBandType::ColumnHeader, "ColumnHeaderBand1", 20);
  columns->AddLabel("lblCode", 16, 2, "Code")->Font().underline = true;
  TReportLabel* amount = columns->AddLabel("lblAmount", 300, 2, "GS Amount");
  // 300 + 124 = 424 is the right edge shared by this heading, the amounts and the total; the text
  // test counts on it.
  amount->SetWidth(124);
  amount->SetAlignment(TTextAlign::Right);
  TReportBand* detail = report->AddBand(TBandType::Detail, "DetailBand1", 20);
  detail->AddDataText("qrCode", 16, 2, "Code");
  TReportDataText* value = detail->AddDataText("qrAmt", 300, 2, "GS Amt");
  value->SetWidth(124);
  value->SetAlignment(TTextAlign::Right);
  TReportBand* summary = report->AddBand(TBandType::Summary, "SummaryBand1", 24);
  summary->Frame().top = true;
  summary->AddLabel("lblTotal", 16, 4, "Total")->Font().bold = true;
  TReportExpr* total = summary->AddExpr("qrTotal", 300, 4, "SUM(thetable.GS Amt)", "$###,###,###.00");
  total->SetWidth(124);
  total->SetAlignment(TTextAlign::Right);
  return report;
}

// Returns the text of a PDF, with "-layout" keeping the columns apart and "-" sending it to
// standard output. A tool that does not start or takes over 30 seconds gives an empty string, so
// the checks on the text fail instead of hanging.
QString PdfText(const QString& path) {
  QProcess pdftotext;
  pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
  if (!pdftotext.waitForFinished(30000)) return {};
  return QString::fromUtf8(pdftotext.readAllStandardOutput());
}

bool HavePdfToText() {
  return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty();
}

TEST(ReportExport, PdfHoldsThePrintedTextsOfEveryPage) {
  if (!HavePdfToText()) GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
  TestTempDir dir;
  auto report = DepartmentReport(50);
  const TReportDocument doc = report->Prepare();
  ASSERT_EQ(doc.PageCount(), 2);
  ExportPdf(doc, dir.file("dept.pdf"));

  const QString text = PdfText(dir.file("dept.pdf"));
  EXPECT_EQ(text.count(u'\f'), 2) << "one form feed after each page";
  // "$62.50" is the last row, 50 * 1.25, so finding it shows that the lines ran on to the end of
  // the data.
  for (const char* expected : {"Department Report", "Page: 1", "Page: 2", "GS Amount", "$62.50", "Total", "$1,593.75"})
    EXPECT_TRUE(text.contains(QLatin1String(expected))) << expected << "\n" << text.toStdString();
  // A form feed ends each page, so two pages split into three parts, the last one empty.
  const QStringList pages = text.split(u'\f');
  EXPECT_TRUE(pages[0].contains("$1.25"));
  // The summary follows the last line, and that one no longer fits on the first page.
  EXPECT_FALSE(pages[0].contains("Total"));
  EXPECT_TRUE(pages[1].contains("Total"));
}

TEST(ReportExport, AStreamedPdfHoldsOnePageAtATimeAndTheSamePages) {
  // Page by page, each page alone, and the same pages as laid out whole.
  auto whole = DepartmentReport(120);
  const TReportDocument doc = whole->Prepare();
  ASSERT_GE(doc.PageCount(), 3);
  // A second report of the same rows is run page by page, so that its result owes nothing to the
  // first run.
  auto report = DepartmentReport(120);
  int handed = 0;
  const int pages = report->PrepareInto([&](const TReportDocument& onePage) {
    // ASSERT_EQ leaves only this lambda, not the test; the page then goes uncounted and the
    // comparison of handed below fails as well.
    ASSERT_EQ(onePage.PageCount(), 1);
    EXPECT_EQ(onePage.pages[0].number, handed + 1);
    // The expected page is wrapped in a document with the same setup and title, so the two dumps
    // can differ only in what was laid out. It is picked by handed, which therefore must not be
    // raised before this check.
    EXPECT_EQ(onePage.Dump(), [&] {
      TReportDocument single;
      single.setup = doc.setup;
      single.title = doc.title;
      single.pages.push_back(doc.pages[size_t(handed)]);
      return single.Dump();
    }());
    ++handed;
  });
  EXPECT_EQ(pages, doc.PageCount());
  EXPECT_EQ(handed, doc.PageCount());

  TestTempDir dir;
  // The temporary report lives until the end of the full expression, so it outlasts the streaming.
  EXPECT_EQ(StreamPdf(*DepartmentReport(120), dir.file("dept.pdf")), doc.PageCount());
  if (HavePdfToText()) {
    const QString text = PdfText(dir.file("dept.pdf"));
    EXPECT_EQ(text.count(u'\f'), doc.PageCount());
    EXPECT_TRUE(text.contains("$150.00")) << text.toStdString();
    EXPECT_TRUE(text.contains("Total"));
  }
  // A report that prints nothing leaves the file of that name as it was.
  SafeSave(dir.file("empty.pdf"), "before");
  EXPECT_EQ(StreamPdf(*DepartmentReport(0), dir.file("empty.pdf")), 0);
  QFile kept(dir.file("empty.pdf"));
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  EXPECT_EQ(kept.readAll(), "before");
  // No temporary file of the save may stay behind, hidden ones included.
  EXPECT_TRUE(QDir(dir.path()).entryList({"*.~*"}, QDir::Files | QDir::Hidden).isEmpty());
}

TEST(ReportExport, TextPutsEachLineInItsColumns) {
  auto report = DepartmentReport(2);
  const TReportDocument doc = report->Prepare();
  const QStringList lines = DocumentText(doc).split(u'\n');
  // 12 characters to the inch: x 16 is column 2, x 244 column 31 (rounded),
  // and right-aligned texts end at 424, column 53.
  ASSERT_GE(lines.size(), 6);
  EXPECT_EQ(lines[0], QString(31, u' ') + "Department Report");
  EXPECT_EQ(lines[1], QString(75, u' ') + "Page: 1");
  // The spaces fill what is left up to column 53: "GS Amount" takes 9 and "  Code" 6, which leaves
  // 38.
  EXPECT_EQ(lines[2], "  Code" + QString(53 - 9 - 6, u' ') + "GS Amount");
  EXPECT_EQ(lines[3], "  1" + QString(53 - 5 - 3, u' ') + "$1.25");
  EXPECT_EQ(lines[4], "  2" + QString(53 - 5 - 3, u' ') + "$2.50");
  EXPECT_EQ(lines[5], "  Total" + QString(53 - 5 - 7, u' ') + "$3.75");
}

TEST(ReportExport, FilesGoThroughSafeSaveAndByTheirSuffix) {
  TestTempDir dir;
  auto report = DepartmentReport(3);
  const TReportDocument doc = report->Prepare();

  ExportDocument(doc, dir.file("dept.txt"));
  QFile text(dir.file("dept.txt"));
  ASSERT_TRUE(text.open(QIODevice::ReadOnly));
  const QByteArray bytes = text.readAll();
  EXPECT_TRUE(bytes.contains("  Total")) << bytes.toStdString();
  EXPECT_TRUE(bytes.contains("\r\n")) << "the suite's text files end their lines with CR LF";

  // The suffix picks the format whatever its case, so ".PDF" must give a real PDF, known by its
  // first bytes.
  ExportDocument(doc, dir.file("dept.PDF"));
  QFile pdf(dir.file("dept.PDF"));
  ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
  EXPECT_TRUE(pdf.readAll().startsWith("%PDF"));

  // An unknown suffix is refused before a file of that name comes into being.
  EXPECT_THROW(ExportDocument(doc, dir.file("dept.doc")), EReportError);
  EXPECT_FALSE(QFile::exists(dir.file("dept.doc")));
  // A folder stands where the file should go: the write fails and loses nothing.
  ASSERT_TRUE(QDir(dir.path()).mkdir("taken.txt"));
  EXPECT_THROW(ExportDocument(doc, dir.file("taken.txt")), ESafeSaveError);
  EXPECT_TRUE(QFileInfo(dir.file("taken.txt")).isDir());
}

TEST(ReportPrint, PrintsEveryPageAndStopsWhenTold) {
  if (!HavePdfToText()) GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
  TestTempDir dir;
  auto report = DepartmentReport(50);
  const TReportDocument doc = report->Prepare();

  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(dir.file("printed.pdf"));
  QList<int> steps;
  // The callback is told the pages done and the total after each page, and its result says whether
  // to go on. The pairs are stored flat, so two pages give 1, 2 and then 2, 2.
  EXPECT_TRUE(PrintDocument(doc, printer, [&](int done, int total) {
    steps << done << total;
    return true;
  }));
  EXPECT_EQ(steps, (QList<int>{1, 2, 2, 2}));
  const QString text = PdfText(dir.file("printed.pdf"));
  EXPECT_TRUE(text.contains("Page: 2"));
  EXPECT_TRUE(text.contains("$1,593.75"));

  QPrinter stopped(QPrinter::HighResolution);
  stopped.setOutputFormat(QPrinter::PdfFormat);
  stopped.setOutputFileName(dir.file("stopped.pdf"));
  int pages = 0;
  // The first call raises pages to 1, and 1 < 1 is false, so printing ends after one page and
  // PrintDocument reports false.
  EXPECT_FALSE(PrintDocument(doc, stopped, [&](int, int) { return ++pages < 1; }));
  EXPECT_EQ(pages, 1);

  QPrinter range(QPrinter::HighResolution);
  range.setOutputFormat(QPrinter::PdfFormat);
  range.setOutputFileName(dir.file("range.pdf"));
  // Both the range mode and the numbers are set; pages count from 1, so 2 to 2 prints the second
  // page alone.
  range.setPrintRange(QPrinter::PageRange);
  range.setFromTo(2, 2);
  EXPECT_TRUE(PrintDocument(doc, range));
  const QString second = PdfText(dir.file("range.pdf"));
  EXPECT_TRUE(second.contains("Page: 2"));
  EXPECT_FALSE(second.contains("Page: 1"));
}

}  // namespace

TEST(ReportExport, APaperOfItsOwnSizeIsThePdfsPage) {
  TestTempDir dir;
  TReportDocument doc;
  doc.setup.SetCustomPaper(QSizeF(4.5, 6));
  EXPECT_EQ(doc.setup.PageSize(), QSizeF(4.5 * 96, 6 * 96));
  doc.setup.SetOrientation(TPageOrientation::Landscape);
  EXPECT_EQ(doc.setup.PageSize(), QSizeF(6 * 96, 4.5 * 96));
  // Back to upright before the export, or the PDF page would come out as 432 x 324.
  doc.setup.SetOrientation(TPageOrientation::Portrait);
  // One page without bands is enough, as only the paper size is looked at.
  doc.pages.push_back({1, {}});
  ExportPdf(doc, dir.file("label.pdf"));
  QProcess info;
  info.start("pdfinfo", {dir.file("label.pdf")});
  ASSERT_TRUE(info.waitForFinished(60000));
  // PDF points are 72 to the inch: 4.5 * 72 = 324 and 6 * 72 = 432.
  EXPECT_TRUE(info.readAllStandardOutput().contains("324 x 432 pts"));
  // A paper without width is refused with an exception.
  EXPECT_THROW(doc.setup.SetCustomPaper(QSizeF(0, 6)), EReportError);
  doc.setup.SetPaper(QPageSize::A4);
  EXPECT_FALSE(doc.setup.IsCustomPaper());
}

namespace {

// The page of a turned piece: a bar 50 long with a square mark 10 after its
// end, turned as one piece with its corner at (20, 20), and a turned text.
TReportDocument TurnedPiecePage(double angle) {
  TReportDocument doc;
  doc.setup.SetCustomPaper(QSizeF(4, 2));
  // Without margins the item positions are page positions, so the pixels can be checked against
  // the same numbers.
  doc.setup.SetMargins(0, 0, 0, 0);
  TReportItem bar;
  bar.kind = TReportItem::Kind::Rect;
  bar.pen = QColor();
  bar.brush = Qt::black;
  bar.box = QRectF(20, 20, 50, 10);
  TReportItem mark = bar;
  mark.box = QRectF(80, 20, 10, 10);
  std::vector<TReportItem> piece{bar, mark};
  // Bar and mark are turned in one call, so they keep their gap and share one corner. The text is
  // turned in a call of its own and keeps its corner at (150, 20).
  TurnItems(piece, angle);
  TReportItem text;
  text.text = QStringLiteral("TURNED TEXT");
  text.font.size = 12;
  text.box = QRectF(150, 20, 160, 24);
  std::vector<TReportItem> texts{text};
  TurnItems(texts, angle);
  piece.push_back(texts.front());
  doc.pages.push_back({1, {{QStringLiteral("Piece"), TBandType::Detail, 0, 192, piece}}});
  return doc;
}

QImage PaintedPage(const TReportDocument& doc) {
  QImage image(384, 192, QImage::Format_RGB32);
  // 3780 dots per metre are 96 to the inch, so the 4 by 2 inch page fills exactly 384 by 192
  // pixels.
  image.setDotsPerMeterX(3780);
  image.setDotsPerMeterY(3780);
  image.fill(Qt::white);
  QPainter painter(&image);
  RenderPage(painter, doc, 0);
  return image;
}

QImage RasteredPdf(const TReportDocument& doc, const QString& folder) {
  ExportPdf(doc, folder + "/turned.pdf");
  QProcess raster;
  // At 96 dots to the inch the raster has the same pixel positions as PaintedPage, and
  // "-singlefile" keeps a page number out of the file name.
  raster.start("pdftoppm", {"-r", "96", "-gray", "-png", "-singlefile", folder + "/turned.pdf", folder + "/turned"});
  // ASSERT_TRUE cannot be used in a function that returns a value; a missing raster gives a null
  // image, which the caller checks.
  EXPECT_TRUE(raster.waitForFinished(60000));
  return QImage(folder + "/turned.png");
}

bool Inked(const QImage& image, int x, int y) {
  // The threshold at half grey leaves out the pale pixels of smoothed edges.
  return qGray(image.pixel(x, y)) < 128;
}

// The bounds of the ink in a part of the page.
QRect InkIn(const QImage& image, const QRect& part) {
  // Starts as a null rectangle, which united ignores, and stays empty when no ink is found.
  QRect ink;
  for (int y = part.top(); y <= part.bottom(); ++y)
    for (int x = part.left(); x <= part.right(); ++x)
      if (Inked(image, x, y)) ink = ink.united(QRect(x, y, 1, 1));
  return ink;
}

}  // namespace

TEST(ReportTurn, TurnedItemsAreDrawnTurnedOnThePageAndInThePdf) {
  struct Case {
    double angle;
    QRect piece;  // where the bar and its mark lie turned
    QPoint mark;  // a point of the mark
    QPoint gap;   // a point between bar and mark
    bool tall;    // the text stands on end
  };
  // Unturned, the piece runs from x 20 to 90 with the gap at 70 to 80. At 270 it runs downwards,
  // so the gap lies at y 70 to 80 and the mark at 80 to 90. At 90 and 180 the mark comes first, at
  // 20 to 30, and the gap follows at 30 to 40.
  const Case cases[] = {
      {270, QRect(20, 20, 10, 70), QPoint(25, 85), QPoint(25, 75), true},
      {90, QRect(20, 20, 10, 70), QPoint(25, 25), QPoint(25, 35), true},
      {180, QRect(20, 20, 70, 10), QPoint(25, 25), QPoint(35, 25), false},
  };
  TestTempDir dir;
  for (const Case& c : cases) {
    const TReportDocument doc = TurnedPiecePage(c.angle);
    const std::vector<TReportItem>& items = doc.pages[0].bands[0].items;
    EXPECT_EQ(items[0].TurnedRect(items[0].box).united(items[1].TurnedRect(items[1].box)), QRectF(c.piece));
    EXPECT_TRUE(doc.Dump().contains(QStringLiteral("turned=%1 about").arg(c.angle))) << doc.Dump().toStdString();
    const QRectF textBounds = items[2].TurnedRect(items[2].box);
    EXPECT_EQ(textBounds.topLeft(), QPointF(150, 20)) << c.angle;
    // The painted page and the PDF go through the same checks, so both outputs must turn the same
    // way.
    for (const QImage& image : {PaintedPage(doc), RasteredPdf(doc, dir.path())}) {
      SCOPED_TRACE(c.angle);
      ASSERT_FALSE(image.isNull());
      const QRect piece = InkIn(image, QRect(0, 0, 140, 192));
      // Two pixels of slack in all allow for rounding at the edges.
      EXPECT_LE(std::abs(piece.left() - c.piece.left()) + std::abs(piece.top() - c.piece.top()), 2);
      EXPECT_LE(std::abs(piece.width() - c.piece.width()) + std::abs(piece.height() - c.piece.height()), 2)
          << piece.x() << "," << piece.y() << " " << piece.width() << "x" << piece.height();
      EXPECT_TRUE(Inked(image, c.mark.x(), c.mark.y()));
      EXPECT_FALSE(Inked(image, c.gap.x(), c.gap.y()));
      // The page is parted at x 140, between the piece and the text, so the ink of one is not
      // measured with the other.
      const QRect text = InkIn(image, QRect(141, 0, 243, 192));
      ASSERT_FALSE(text.isEmpty());
      EXPECT_TRUE(textBounds.adjusted(-1, -1, 1, 1).contains(QRectF(text)))
          << text.x() << "," << text.y() << " " << text.width() << "x" << text.height();
      EXPECT_EQ(text.height() > text.width(), c.tall) << text.width() << "x" << text.height();
    }
  }
  // An upright item is drawn where it stands.
  TReportItem upright;
  upright.box = QRectF(5, 6, 7, 8);
  EXPECT_EQ(upright.TurnedRect(upright.box), upright.box);
}
