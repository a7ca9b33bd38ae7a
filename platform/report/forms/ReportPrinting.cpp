/*
 * Takes reports from layout to the preview, a printer or a PDF file. A report is first prepared
 * into a document, and an empty one is turned away before a printer is sought; the printing routes
 * then differ in how they get a printer and in what happens without one, and meet in
 * PrintWithProgress. The default printer, the PDF file chooser and the export folder each come
 * from a replaceable function kept in a static, with a built-in fallback while none is set.
 * TWindowReportPresenter at the end offers the same routes with the active window as parent.
 */
#include "platform/report/forms/ReportPrinting.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <utility>

#include "platform/Messages.h"
#include "platform/Places.h"
#include "platform/SafeSave.h"
#include "platform/report/Report.h"
#include "platform/report/ReportError.h"
#include "platform/report/ReportOutput.h"
#include "platform/report/forms/ReportPreview.h"
#include "platform/report/forms/ReportProgress.h"

void PreviewReport(TReport& report, QWidget* parent) {
  // The preview keeps only a reference to the document. Declared first, doc is destroyed last, and
  // exec returns only once the window is closed.
  const TReportDocument doc = report.Prepare();
  TfrmReportPreview preview(doc, parent);
  preview.exec();
}

bool PrintReport(TReport& report, QWidget* parent) {
  const TReportDocument doc = report.Prepare();
  if (doc.IsEmpty()) return false;
  QPrinter printer(QPrinter::HighResolution);
  if (!AskPrinter(doc, printer, parent)) return false;
  return PrintWithProgress(doc, printer, parent);
}

namespace {

// Made on first use, so it can be set at any point of the program's start. The reference lets
// SetDefaultPrinterSource swap the function in place; an empty one means the fallback in
// DefaultPrinter.
TDefaultPrinterSource& PrinterSource() {
  static TDefaultPrinterSource source;
  return source;
}

bool PrintOnPrinter(const TReportDocument& doc, QPrinter& printer, QWidget* parent) {
  // Full page mode puts the origin at the corner of the paper instead of the printable area,
  // matching RenderPage, which measures from the paper's corner.
  printer.setFullPage(true);
  printer.setPageLayout(doc.setup.PageLayout());
  if (!doc.title.isEmpty()) printer.setDocName(doc.title);
  return PrintWithProgress(doc, printer, parent);
}

TPdfFileChooser& PdfChooser() {
  static TPdfFileChooser chooser;
  return chooser;
}

TExportFolderSource& ExportFolderSource() {
  static TExportFolderSource source;
  return source;
}

QString AskPdfFile(QWidget* parent, const QString& suggested) {
  // A chooser that is set replaces the dialog altogether and its answer is used as it stands. Only
  // a path from the dialog gets ".pdf" added, and only when it has no suffix. An empty path means
  // the user cancelled.
  if (PdfChooser()) return PdfChooser()(parent, suggested);
  QString path = QFileDialog::getSaveFileName(parent, QStringLiteral("Save as PDF"),
                                              QDir(ReportExportFolder()).filePath(suggested),
                                              QStringLiteral("PDF File (*.pdf)"));
  if (!path.isEmpty() && QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".pdf");
  return path;
}

// A name a file may take: the title without the characters file systems refuse.
QString PdfFileName(const QString& title) {
  // Each refused character becomes an underscore: " Sales 1/2: north " gives "Sales 1_2_
  // north.pdf". A blank title gives "Report.pdf".
  QString name = title.trimmed();
  for (QChar& c : name)
    if (QStringLiteral("/\\:*?\"<>|").contains(c)) c = u'_';
  return (name.isEmpty() ? QStringLiteral("Report") : name) + QStringLiteral(".pdf");
}

}  // namespace

// Hands back the source it replaces, so that a caller can put it back later.
TExportFolderSource SetReportExportFolderSource(TExportFolderSource source) {
  return std::exchange(ExportFolderSource(), std::move(source));
}

QString ReportExportFolder() {
  if (ExportFolderSource()) {
    const QString folder = ExportFolderSource()();
    // A source that answers an empty folder counts as having none, and the work folder is used.
    if (!folder.isEmpty()) return folder;
  }
  return Places::WorkFolder();
}

QString NoPrinterText(const QString& title) {
  const QString what = title.isEmpty() ? QStringLiteral("The report") : u'"' + title + u'"';
  return QStringLiteral("There is no printer set up on this computer, so %1 cannot be printed.\n"
                        "You can look at it in the preview, or save it as a PDF file to print later.")
      .arg(what);
}

// The order is fixed: PrintDocumentOrOffer takes answer 0 as the preview and 1 as the PDF file.
QStringList NoPrinterChoices() {
  return {QStringLiteral("Show the preview"), QStringLiteral("Save as a PDF file")};
}

TPdfFileChooser SetPdfFileChooser(TPdfFileChooser chooser) {
  return std::exchange(PdfChooser(), std::move(chooser));
}

bool PrintReportOrOffer(TReport& report, QWidget* parent) {
  return PrintDocumentOrOffer(report.Prepare(), parent);
}

bool PrintDocumentOrOffer(const TReportDocument& doc, QWidget* parent) {
  return PrintDocumentOrOffer(doc, TPrintChoices(), parent);
}

bool PrintDocumentOrOffer(const TReportDocument& doc, const TPrintChoices& choices, QWidget* parent) {
  if (doc.IsEmpty()) return false;
  // A named printer is asked for by name, otherwise the default one is taken. Null from either
  // leads to the offer below.
  std::unique_ptr<QPrinter> printer =
      choices.printer.isEmpty() ? DefaultPrinter() : CurrentPrinters().Make(choices.printer);
  if (printer) {
    // The choices go on first; PrintOnPrinter sets the report's page layout after them.
    ApplyPrintChoices(choices, *printer);
    return PrintOnPrinter(doc, *printer, parent);
  }
  const int choice =
      CurrentMessages().Choose(QStringLiteral("No Printer"), NoPrinterText(doc.title), NoPrinterChoices(), 0);
  if (choice == 0) {
    TfrmReportPreview preview(doc, parent);
    preview.exec();
  } else if (choice == 1) {
    const QString path = AskPdfFile(parent, PdfFileName(doc.title));
    // Cancelling the file dialog ends the offer without a message.
    if (path.isEmpty()) return false;
    try {
      ExportPdf(doc, path);
    } catch (const ESafeSaveError& e) {
      CurrentMessages().Error(QStringLiteral("The PDF file could not be written: ") + e.Message());
      return false;
    }
    CurrentMessages().Information(QStringLiteral("Saved as ") + QDir::toNativeSeparators(path));
  }
  // The preview and the saved file both answer false too: true comes only from a finished print.
  return false;
}

TDefaultPrinterSource SetDefaultPrinterSource(TDefaultPrinterSource source) {
  return std::exchange(PrinterSource(), std::move(source));
}

std::unique_ptr<QPrinter> DefaultPrinter() {
  // A source that is set has the last word. If it returns null there is no printer, and the
  // system's printers are not tried.
  if (PrinterSource()) return PrinterSource()();
  return CurrentPrinters().Make(QString());
}

bool PrintReportAtOnce(TReport& report, QWidget* parent) {
  const TReportDocument doc = report.Prepare();
  // Checked before the printer is sought, so an empty report returns false even on a computer with
  // no printer, where any other report raises EReportNoPrinter.
  if (doc.IsEmpty()) return false;
  std::unique_ptr<QPrinter> printer = DefaultPrinter();
  if (!printer)
    throw EReportNoPrinter(QStringLiteral("No default printer is set up, so \"") + doc.title +
                           QStringLiteral("\" could not be printed"));
  return PrintOnPrinter(doc, *printer, parent);
}

bool PrintWithProgress(const TReportDocument& doc, QPrinter& printer, QWidget* parent) {
  if (doc.IsEmpty()) return false;
  TfrmReportProgress progress(doc.title, parent);
  progress.show();
  // Step's answer goes straight back to PrintDocument, where false stops the print and makes the
  // result false. If PrintDocument throws, the progress window goes away as the stack unwinds.
  const bool done = PrintDocument(doc, printer, [&](int pages, int total) { return progress.Step(pages, total); });
  progress.close();
  return done;
}

bool AskPrinter(const TReportDocument& doc, QPrinter& printer, QWidget* parent) {
  // Set before the dialog is made, so that it opens with the report's paper and orientation.
  printer.setFullPage(true);
  printer.setPageLayout(doc.setup.PageLayout());
  if (!doc.title.isEmpty()) printer.setDocName(doc.title);
  QPrintDialog dialog(&printer, parent);
  // Limits the page range that can be chosen: 5 pages allow 1 to 5. An empty document still gets 1
  // to 1, as the upper limit must not fall below the lower.
  dialog.setMinMax(1, std::max(doc.PageCount(), 1));
  // Printed to a PDF file, the report goes where its exports go, not to the
  // home folder the toolkit's dialog starts in.
  if (printer.outputFileName().isEmpty())
    if (auto* file = dialog.findChild<QLineEdit*>(QStringLiteral("filename")))
      file->setText(QDir(ReportExportFolder()).filePath(PdfFileName(doc.title)));
  return dialog.exec() == QDialog::Accepted;
}

// With no active window the parent is null, and the dialogs open as windows of their own.
bool TWindowReportPresenter::Print(TReport& report) { return PrintReport(report, QApplication::activeWindow()); }

bool TWindowReportPresenter::PrintAtOnce(TReport& report) {
  return PrintReportAtOnce(report, QApplication::activeWindow());
}

void TWindowReportPresenter::Preview(TReport& report) { PreviewReport(report, QApplication::activeWindow()); }
