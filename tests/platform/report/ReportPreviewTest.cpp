/*
 * Drives the preview window, the progress window and the offer of a PDF when there is no printer,
 * without anyone at the screen. Listing supplies a landscape report whose row count sets the
 * number of pages. Actions are found by object name and triggered, a timer closes the modal
 * preview, and the printer source, file chooser and messages are replaced by scripted ones. Window
 * state, return values and written files are then checked.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPrinter>
#include <QTimer>
#include <memory>

#include "platform/Messages.h"
#include "platform/report/MemoryDataSet.h"
#include "platform/report/Report.h"
#include "platform/report/forms/ReportPreview.h"
#include "platform/report/forms/ReportPrinting.h"
#include "platform/report/forms/ReportProgress.h"
#include "support/TempDir.h"

namespace {

// Landscape Letter is 816 high, so under the header of 40 at most 38 lines of 20 fit on a page,
// and 80 rows need at least three pages. With 0 rows there is no page.
std::unique_ptr<TReport> Listing(int rows) {
  auto report = std::make_unique<TReport>();
  report->SetTitle("Machine Listing");
  report->Page().SetOrientation(TPageOrientation::Landscape);
  QStringList ids;
  for (int i = 1; i <= rows; ++i) ids << QStringLiteral("Machine %1").arg(i);
  report->SetDataSet(TMemoryDataSet::FromList("MachineId", ids));
  TReportBand* header = report->AddBand(TBandType::PageHeader, "TitleBand1", 40);
  header->AddLabel("lblTitle", 400, 8, "Machine Listing");
  header->AddSysData("qrPage", 900, 8, TSysDataKind::PageNumber, "Page: ");
  report->AddBand(TBandType::Detail, "DetailBand1", 20)->AddDataText("qrId", 16, 2, "MachineId");
  return report;
}

// Finds an action by its object name, at any depth in the window. An unknown name gives null,
// which the callers do not check, so the names here have to match those in the window.
QAction* ActionOf(QWidget& window, const char* name) {
  return window.findChild<QAction*>(QLatin1String(name));
}

TEST(ReportPreview, PagesThroughZoomsAndExports) {
  TestTempDir dir;
  auto report = Listing(80);
  const TReportDocument doc = report->Prepare();
  ASSERT_EQ(doc.PageCount(), 3);

  TfrmReportPreview preview(doc);
  preview.show();
  EXPECT_EQ(preview.windowTitle(), "Print Preview - Machine Listing");
  EXPECT_EQ(preview.PageCaption(), "Page 1 of 3");
  EXPECT_FALSE(ActionOf(preview, "actPrior")->isEnabled());
  ActionOf(preview, "actNext")->trigger();
  EXPECT_EQ(preview.PageIndex(), 1);
  ActionOf(preview, "actLast")->trigger();
  EXPECT_EQ(preview.PageCaption(), "Page 3 of 3");
  EXPECT_FALSE(ActionOf(preview, "actNext")->isEnabled());
  // Called directly, because the disabled action would ignore trigger() and the limit in NextPage
  // itself would go untested.
  preview.NextPage();
  EXPECT_EQ(preview.PageIndex(), 2) << "paging stops at the last page";
  ActionOf(preview, "actFirst")->trigger();
  EXPECT_EQ(preview.PageIndex(), 0);

  // 11 * 96 = 1056 by 8.5 * 96 = 816; one step of zooming in makes the width 1056 * 1.25 = 1320.
  EXPECT_EQ(preview.ShownPage().size(), QSize(1056, 816)) << "landscape Letter at 100 %";
  ActionOf(preview, "actZoomIn")->trigger();
  EXPECT_DOUBLE_EQ(preview.Zoom(), 1.25);
  EXPECT_EQ(preview.ShownPage().width(), 1320);
  preview.SetZoom(100);
  // Zoom is held to a maximum of 8, whatever is asked for.
  EXPECT_DOUBLE_EQ(preview.Zoom(), 8);
  ActionOf(preview, "actFitPage")->trigger();
  EXPECT_LT(preview.Zoom(), 8);
  EXPECT_LE(preview.ShownPage().width(), preview.width());

  // The page shows ink where the texts are.
  preview.SetZoom(1);
  const QImage page = preview.ShownPage().toImage();
  bool ink = false;
  for (int y = 0; y < 80 && !ink; ++y)
    for (int x = 420; x < 520 && !ink; ++x) ink = page.pixelColor(x, y) != QColor(Qt::white);
  EXPECT_TRUE(ink);

  preview.ExportTo(dir.file("listing.pdf"));
  EXPECT_TRUE(QFile::exists(dir.file("listing.pdf")));
  ActionOf(preview, "actClose")->trigger();
  EXPECT_FALSE(preview.isVisible());
}

TEST(ReportPreview, EmptyReportShowsNoPage) {
  auto report = Listing(0);
  const TReportDocument doc = report->Prepare();
  TfrmReportPreview preview(doc);
  // No rows means no pages, so there is nothing to show and Print refuses with false.
  EXPECT_EQ(preview.PageCaption(), "No pages");
  EXPECT_TRUE(preview.ShownPage().isNull());
  EXPECT_FALSE(ActionOf(preview, "actPrint")->isEnabled());
  EXPECT_FALSE(preview.Print());
}

TEST(ReportPreview, PreviewReportWaitsUntilTheWindowIsClosed) {
  auto report = Listing(3);
  QString seen;
  // Queued before PreviewReport blocks, and run by the event loop of the modal window. It has to
  // close that window, or the call below would not return.
  QTimer::singleShot(0, [&] {
    auto* preview = qobject_cast<TfrmReportPreview*>(QApplication::activeModalWidget());
    ASSERT_NE(preview, nullptr);
    seen = preview->PageCaption();
    preview->close();
  });
  PreviewReport(*report);
  EXPECT_EQ(seen, "Page 1 of 1");
}

TEST(ReportProgressWindow, PrintsWithProgressAndCanBeCancelled) {
  TestTempDir dir;
  auto report = Listing(70);
  const TReportDocument doc = report->Prepare();
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(dir.file("printed.pdf"));
  EXPECT_TRUE(PrintWithProgress(doc, printer));
  EXPECT_TRUE(QFile::exists(dir.file("printed.pdf")));

  TfrmReportProgress progress("Machine Listing");
  progress.show();
  EXPECT_TRUE(progress.Step(1, 3));
  EXPECT_EQ(progress.StatusText(), "Printed page 1 of 3");
  // Clicking through the meta-object needs no knowledge of the button's class. The click only sets
  // the cancelled state; the next Step passes it on by returning false, which tells the caller to
  // stop.
  QMetaObject::invokeMethod(progress.findChild<QObject*>("btnCancel"), "click");
  EXPECT_FALSE(progress.Step(2, 3));
  EXPECT_TRUE(progress.Cancelled());
}

}  // namespace

TEST(ReportPrinting, WithoutAPrinterThePdfIsOfferedAndAFileThatCannotBeWrittenIsTold) {
  TestTempDir dir;
  ScriptedMessages messages;
  // Turns a failure reported by the message script into a failure of this test.
  messages.SetFailureHandler([](const QString& failure) { ADD_FAILURE() << failure.toStdString(); });
  // An empty pointer stands for a machine without a printer. The setters return what was installed
  // before, and the end of the test puts it back.
  const TDefaultPrinterSource oldPrinter = SetDefaultPrinterSource([] { return std::unique_ptr<QPrinter>(); });
  QString target = dir.path() + "/Machine Listing.pdf";
  // The chooser holds target by reference, so assigning to target below changes the file that the
  // next offer gets.
  const TPdfFileChooser oldChooser = SetPdfFileChooser([&target](QWidget*, const QString&) { return target; });
  auto report = Listing(3);

  messages.QueueChoice(1);
  // False although the PDF is written, because nothing was printed.
  EXPECT_FALSE(PrintReportOrOffer(*report));
  QFile pdf(target);
  ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
  EXPECT_TRUE(pdf.readAll().startsWith("%PDF"));
  // Two messages: the offer with its choices, then one more after the file was written.
  ASSERT_EQ(messages.Shown().size(), 2u);
  EXPECT_EQ(messages.Shown()[0].text, NoPrinterText("Machine Listing"));
  EXPECT_EQ(messages.Shown()[0].items, NoPrinterChoices());

  // A folder where the file should be: told, and nothing else happens.
  messages.Clear();
  target = dir.path();
  messages.QueueChoice(1);
  EXPECT_FALSE(PrintReportOrOffer(*report));
  ASSERT_EQ(messages.Shown().size(), 2u);
  // The offer comes first again, so the error is the second message.
  EXPECT_EQ(messages.Shown()[1].kind, TMsgKind::Error);
  EXPECT_TRUE(messages.Shown()[1].text.startsWith("The PDF file could not be written: "));

  // No file chosen: nothing written, nothing more said.
  messages.Clear();
  // An empty name is how the chooser says that no file was picked.
  target.clear();
  messages.QueueChoice(1);
  EXPECT_FALSE(PrintReportOrOffer(*report));
  EXPECT_EQ(messages.Shown().size(), 1u);

  // The chooser refers to the local target, so it must be taken out before the test ends.
  SetPdfFileChooser(oldChooser);
  SetDefaultPrinterSource(oldPrinter);
}
