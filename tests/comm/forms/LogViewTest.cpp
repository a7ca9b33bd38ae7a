/*
 * Drives the comm log window TfrmViewComLog and its table printout TQrLogTable offline, against
 * log rows written through AppendCommLogRow and CompleteCommLogRow. The rows go in before the
 * window is constructed; the tests then call the window's click handlers and read the outcome from
 * its accessors, the fixture's recorded messages, or files in the fixture's directory. A click
 * that opens a dialog does not return until the dialog is answered, so each answer (WhenModal, a
 * queued choice or a replaced file chooser) has to be in place before the click. The printout is
 * also prepared directly from the window's table, so that its texts and bands can be checked
 * without rendering.
 */
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "CommFormsTestSupport.h"
#include "comm/CommLog.h"
#include "comm/forms/LogTableQr.h"
#include "comm/forms/LogViewFm.h"
#include "framework/GlobalValues.h"
#include "platform/db/DbAliases.h"
#include "platform/db/Table.h"
#include "platform/report/ReportOutput.h"
#include "platform/report/forms/ReportPreview.h"
#include "platform/report/forms/ReportPrinting.h"
#include "support/ReportFit.h"

namespace {

class LogViewTest : public CommFormsTest {
protected:
  // Two sessions' rows, as the session windows leave them.
  static void TwoRows() {
    // The handle is local, so it is released on return, before a test opens the window on the same
    // log.
    std::unique_ptr<TTable> table = OpenCommLogTable();
    const QDateTime start(QDate(2024, 5, 6), QTime(10, 0, 0));
    const int first = AppendCommLogRow(*table, start, 7, 3, QStringLiteral("Till A"), QString());
    // The end is 3.725 seconds after the start. The printout test expects "0:00:04" for this row,
    // so the fraction has to round up and not be dropped.
    CompleteCommLogRow(*table, first, start.addMSecs(3725),
                       {QStringLiteral("10:00:00 Initiating Communications"), QStringLiteral("10:00:04 Terminating Communications")},
                       QStringLiteral("Successful"));
    // Runs from 10:01:00 to 10:01:05. Its five seconds, single log line and other result keep it
    // distinguishable from the first row in every check.
    const int second = AppendCommLogRow(*table, start.addSecs(60), 8, 4, QStringLiteral("Till B"), QString());
    CompleteCommLogRow(*table, second, start.addSecs(65), {QStringLiteral("10:01:00 Logon Failed")},
                       QStringLiteral("Failed"));
  }
};

TEST_F(LogViewTest, TheGridListsTheRowsAndTheMemoTheCurrentRowsLog) {
  TwoRows();
  TfrmViewComLog window;
  EXPECT_EQ(window.windowTitle(), "View Comm Log");
  EXPECT_EQ(window.GridColumns(), (QStringList{"ID", "Result", "MachineID", "StoreNumber", "MachineNumber", "CommType",
                                               "StartTime", "EndTime", "Duration"}));
  ASSERT_EQ(window.RowCount(), 2);
  // No navigation has happened yet, so this also fixes that the window opens on the first row.
  EXPECT_EQ(window.mmoLog()->toPlainText(),
            "10:00:00 Initiating Communications\n10:00:04 Terminating Communications");
  window.Next();
  EXPECT_EQ(window.LogLines(), QStringList{"10:01:00 Logon Failed"});
  // Already on the last row: another step must stay there, neither wrapping round nor emptying the
  // memo.
  window.Next();
  EXPECT_EQ(window.LogLines(), QStringList{"10:01:00 Logon Failed"});
  window.First();
  EXPECT_EQ(window.LogLines().size(), 2);
}

TEST_F(LogViewTest, PrintLogPrintsTheCurrentLogAndPrintTableTheWholeTable) {
  TwoRows();
  TfrmViewComLog window;
  // Moves off the row the window opens on; otherwise a print of the first row could not be told
  // from a print of the current one.
  window.Last();
  window.btnPrintClick();
  ASSERT_GT(QFileInfo(PdfPath()).size(), 0);
  // The text check needs the pdftotext tool; without it only the file size above is verified.
  if (HavePdfToText()) {
    EXPECT_TRUE(PdfText(PdfPath()).contains("10:01:00 Logon Failed"));
  }

  QString caption;
  // Registered before the click because the preview is modal. Closing it lets btnPrintTableClick
  // return, and the caption stays empty if some other dialog appears, which fails the check below.
  WhenModal([&caption](QWidget* modal) {
    if (auto* preview = qobject_cast<TfrmReportPreview*>(modal)) caption = preview->PageCaption();
    modal->close();
  });
  window.btnPrintTableClick();
  EXPECT_EQ(caption, "Page 1 of 1");
  // The current row stays where it was.
  EXPECT_EQ(window.LogLines(), QStringList{"10:01:00 Logon Failed"});

  // Built on the window's own table, so the window has to outlive the printout.
  TQrLogTable printout(*window.tblLog());
  TReportDocument doc = printout.Prepare();
  EXPECT_EQ(doc.setup.Orientation(), TPageOrientation::Portrait);
  const QStringList texts = doc.Texts();
  // The paper has its own headings: the grid's "StoreNumber" is "Store #" here, and "ID" is
  // "Number".
  for (const char* heading : {"Number", "Result", "Machine ID", "Store #", "Machine #", "Comm Type", "Start Time",
                              "End Time", "Duration"})
    EXPECT_TRUE(texts.contains(QLatin1StringView(heading))) << heading;
  for (const char* value : {"Till A", "Till B", "Successful", "Failed", "0:00:04", "0:00:05"})
    EXPECT_TRUE(texts.contains(QLatin1StringView(value))) << value;
  // DetailBand1 repeats once per log row, so two rows give two of them below the title and the
  // column headings.
  EXPECT_EQ(doc.BandNames(0),
            (QStringList{"TitleBand1", "ColumnHeaderBand1", "DetailBand1", "DetailBand1"}));
  const QString pdf = dir.path() + QStringLiteral("/table.pdf");
  ExportPdf(doc, pdf);
  if (HavePdfToText()) {
    EXPECT_TRUE(PdfText(pdf).contains("Till B"));
  }
}

TEST_F(LogViewTest, PrintLogWithoutAPrinterSaysSoAndOffersThePreviewOrAPdf) {
  TwoRows();
  TfrmViewComLog window;
  // A source that yields a null printer makes the window see a computer without one.
  SetDefaultPrinterSource([] { return std::unique_ptr<QPrinter>(); });
  const QString pdf = dir.path() + QStringLiteral("/saved log.pdf");
  QString suggested;
  const TPdfFileChooser oldChooser = SetPdfFileChooser([&](QWidget*, const QString& name) {
    suggested = name;
    return pdf;
  });

  // Choices are indexes into the items offered: 1 is "Save as a PDF file", 0 the preview, and -1
  // declines both.
  messages.QueueChoice(1);
  window.btnPrintClick();
  // The question and then the confirmation of the save. It is an ASSERT because both entries are
  // indexed below.
  ASSERT_EQ(messages.Shown().size(), 2u);
  const TShownMessage& asked = messages.Shown()[0];
  EXPECT_EQ(asked.prompt, TShownMessage::TPrompt::Choose);
  EXPECT_EQ(asked.text, "There is no printer set up on this computer, so \"View Comm Log\" cannot be printed.\n"
                        "You can look at it in the preview, or save it as a PDF file to print later.");
  EXPECT_EQ(asked.items, (QStringList{"Show the preview", "Save as a PDF file"}));
  EXPECT_EQ(suggested, "View Comm Log.pdf");
  EXPECT_EQ(messages.Shown()[1].text, "Saved as " + QDir::toNativeSeparators(pdf));
  EXPECT_GT(QFileInfo(pdf).size(), 0);
  // The chosen file is the only output; the path that ordinary printing writes to in this fixture
  // stays untouched.
  EXPECT_FALSE(QFileInfo::exists(PdfPath()));

  // The preview instead, and nothing at all when the user declines both.
  messages.Clear();
  messages.QueueChoice(0);
  QString caption;
  WhenModal([&caption](QWidget* modal) {
    if (auto* preview = qobject_cast<TfrmReportPreview*>(modal)) caption = preview->PageCaption();
    modal->close();
  });
  window.btnPrintClick();
  EXPECT_EQ(caption, "Page 1 of 1");
  messages.QueueChoice(-1);
  window.btnPrintClick();
  // Counted since the Clear above: one question for each of the two clicks, with no further
  // message from the preview or from declining.
  EXPECT_EQ(messages.Shown().size(), 2u);
  for (const QString& text : messages.Texts()) EXPECT_FALSE(text.contains("error")) << text.toStdString();
  // The replaced chooser refers to this test's local variables, so it must not stay installed
  // after they are gone.
  SetPdfFileChooser(oldChooser);
}

TEST_F(LogViewTest, TheTablePrintoutFitsItsPageWithLongValues) {
  {
    // The inner block closes the table before the window opens it. Two-digit months, days and
    // hours make the dates as long as they get.
    std::unique_ptr<TTable> table = OpenCommLogTable();
    const QDateTime start(QDate(2026, 12, 17), QTime(10, 35, 28));
    const int id = AppendCommLogRow(*table, start, 9999, 9999,
                                    QStringLiteral("WWWWWWWWWWWWWWWWWWWWWWWWWWWWWW"),
                                    QStringLiteral("Send Selected Progs"));
    // From 10:35:28 to 22:58:48 is 12:23:20, the duration looked for below; the end prints as
    // 10:58:48 PM.
    CompleteCommLogRow(*table, id, QDateTime(QDate(2026, 12, 17), QTime(22, 58, 48)), {QStringLiteral("x")},
                       QStringLiteral("TAPI CLOSED"));
  }
  TfrmViewComLog window;
  TQrLogTable printout(*window.tblLog());
  // A fixed print time keeps the layout independent of the clock and gives this text its full
  // length too.
  printout.Report().SetPrintDateTime(QDateTime(QDate(2026, 12, 17), QTime(23, 59, 58)));
  const TReportDocument doc = printout.Prepare();
  const QStringList problems = ReportFitProblems(doc);
  EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
  // Times, kinds and results print whole; an id too wide for its column is
  // cut at the column's edge.
  const QStringList texts = doc.Texts();
  for (const char* whole : {"12/17/2026 10:35:28 AM", "12/17/2026 10:58:48 PM", "Send Selected Progs", "TAPI CLOSED",
                             "12:23:20", "9999"})
    EXPECT_TRUE(texts.contains(QLatin1StringView(whole))) << whole;
  // An exact comparison: the id is cut, and nothing else on the page may be.
  EXPECT_EQ(CutTexts(doc), QStringList{"WWWWWWWWWWWWWWWWWWWWWWWWWWWWWW"});
}

TEST_F(LogViewTest, ExportWritesTheCurrentLogAndTellsAFileError) {
  TwoRows();
  TfrmViewComLog window;
  const QString target = dir.path() + QStringLiteral("/LogExp.TXT");
  QString chosen = target;
  // The lambda holds a reference, so assigning to chosen later changes what the next export is
  // given.
  window.SetFileChooser([&chosen](QWidget*) { return chosen; });
  window.BtnExportClick();
  QFile file(target);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // The file is opened without text mode, so the raw bytes are compared: every line ends in CR LF,
  // the last one included.
  EXPECT_EQ(file.readAll(), "10:00:00 Initiating Communications\r\n10:00:04 Terminating Communications\r\n");
  file.close();

  // Rewritten, not added to.
  window.Next();
  window.BtnExportClick();
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), "10:01:00 Logon Failed\r\n");
  file.close();

  // Nothing chosen, nothing written; a file that cannot be written is told.
  chosen.clear();
  window.BtnExportClick();
  // The target already exists as a plain file, so a path beneath it cannot be created, whatever
  // rights the user running the test has.
  chosen = target + QStringLiteral("/inside a file/LogExp.TXT");
  window.BtnExportClick();
  // One message from two clicks: the empty choice before it must have passed silently.
  ASSERT_EQ(messages.Shown().size(), 1u);
  EXPECT_EQ(messages.Shown()[0].kind, TMsgKind::Error);
  EXPECT_EQ(messages.Shown()[0].text, "File I/O error.");
}

TEST_F(LogViewTest, EveryHeadingAndCaptionIsWholeAndTheExportStartsInTheExportFolder) {
  TwoRows();
  TfrmViewComLog window;
  window.show();
  // Column and button sizes are only measured once the window is really on screen and laid out.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  const QHeaderView* header = window.grdLog()->horizontalHeader();
  for (int c = 0; c < header->count(); ++c) {
    if (window.grdLog()->isColumnHidden(c)) continue;
    const QString title = window.grdLog()->model()->headerData(c, Qt::Horizontal).toString();
    EXPECT_LE(header->fontMetrics().horizontalAdvance(title), header->sectionSize(c)) << title.toStdString();
    // The size hint also counts the header's margins, so this is stricter than the bare text width
    // above.
    EXPECT_GE(header->sectionSize(c), header->sectionSizeHint(c)) << title.toStdString();
  }
  QStringList captions;
  // Buttons with captions of two characters or fewer are passed over, which leaves the three named
  // below.
  for (const QPushButton* b : window.findChildren<QPushButton*>())
    if (b->text().size() > 2) {
      captions << b->text();
      EXPECT_LE(b->fontMetrics().horizontalAdvance(b->text()), b->width()) << b->text().toStdString();
    }
  EXPECT_EQ(captions, (QStringList{"Print Log", "Print Table", "Export Log"}));

  // The save dialog the window asks with opens in the data folder's exports.
  QString shown;
  // No file chooser is set here, so the click opens the window's real save dialog. Rejecting it
  // ends the export without a file.
  WhenModal([&shown](QWidget* modal) {
    if (auto* dialog = qobject_cast<QFileDialog*>(modal)) shown = dialog->directory().absolutePath();
    static_cast<QDialog*>(modal)->reject();
  });
  window.BtnExportClick();
  const QString exports = GetAliasPath(GetAliasName()) + QStringLiteral("/Program Exports");
  EXPECT_EQ(shown, QDir(exports).absolutePath());
  // The folder must exist even though the dialog was rejected, so it is made before anything is
  // chosen.
  EXPECT_TRUE(QFileInfo(exports).isDir());
}

TEST_F(LogViewTest, WithoutATableTheWindowShowsNothing) {
  // TwoRows is not called, so there is no log table to open and tblLog stays null; each action
  // below has to cope with that.
  TfrmViewComLog window;
  EXPECT_EQ(window.tblLog(), nullptr);
  EXPECT_EQ(window.RowCount(), 0);
  EXPECT_TRUE(window.GridColumns().isEmpty());
  // Should the export ask for a file after all, this answers with nothing, so that no real dialog
  // blocks the test.
  window.SetFileChooser([](QWidget*) { return QString(); });
  window.BtnExportClick();
  window.btnPrintTableClick();
  EXPECT_TRUE(messages.Shown().empty());
}

}  // namespace
