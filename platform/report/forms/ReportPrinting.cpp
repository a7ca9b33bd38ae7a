#include "platform/report/forms/ReportPrinting.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <utility>

#include "platform/report/Report.h"
#include "platform/report/ReportError.h"
#include "platform/report/ReportOutput.h"
#include "platform/report/forms/ReportPreview.h"
#include "platform/report/forms/ReportProgress.h"

void PreviewReport(TReport& report, QWidget* parent) {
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

TDefaultPrinterSource& PrinterSource() {
  static TDefaultPrinterSource source;
  return source;
}

}  // namespace

TDefaultPrinterSource SetDefaultPrinterSource(TDefaultPrinterSource source) {
  return std::exchange(PrinterSource(), std::move(source));
}

std::unique_ptr<QPrinter> DefaultPrinter() {
  if (PrinterSource()) return PrinterSource()();
  const QPrinterInfo info = QPrinterInfo::defaultPrinter();
  if (info.isNull()) return nullptr;
  return std::make_unique<QPrinter>(info, QPrinter::HighResolution);
}

bool PrintReportAtOnce(TReport& report, QWidget* parent) {
  const TReportDocument doc = report.Prepare();
  if (doc.IsEmpty()) return false;
  std::unique_ptr<QPrinter> printer = DefaultPrinter();
  if (!printer)
    throw EReportNoPrinter(QStringLiteral("No default printer is set up, so \"") + doc.title +
                           QStringLiteral("\" could not be printed"));
  printer->setFullPage(true);
  printer->setPageLayout(doc.setup.PageLayout());
  if (!doc.title.isEmpty()) printer->setDocName(doc.title);
  return PrintWithProgress(doc, *printer, parent);
}

bool PrintWithProgress(const TReportDocument& doc, QPrinter& printer, QWidget* parent) {
  if (doc.IsEmpty()) return false;
  TfrmReportProgress progress(doc.title, parent);
  progress.show();
  const bool done = PrintDocument(doc, printer, [&](int pages, int total) { return progress.Step(pages, total); });
  progress.close();
  return done;
}

bool AskPrinter(const TReportDocument& doc, QPrinter& printer, QWidget* parent) {
  printer.setFullPage(true);
  printer.setPageLayout(doc.setup.PageLayout());
  if (!doc.title.isEmpty()) printer.setDocName(doc.title);
  QPrintDialog dialog(&printer, parent);
  dialog.setMinMax(1, std::max(doc.PageCount(), 1));
  return dialog.exec() == QDialog::Accepted;
}
