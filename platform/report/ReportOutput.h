#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

#include "platform/report/ReportDocument.h"

class QPainter;
class QPrinter;
class TReport;

// Output of laid-out pages: painting, PDF and plain text files, printing.

// Paints page pageIndex with the paper's top-left corner at the painter's
// origin. Layout units become device pixels by the device's resolution.
void RenderPage(QPainter& painter, const TReportDocument& doc, int pageIndex);

// The document as PDF, one page per page, with the report's title as the
// document title. An empty document gives one blank page.
QByteArray PdfBytes(const TReportDocument& doc);
void ExportPdf(const TReportDocument& doc, const QString& path);
// Lays report out into a PDF file a page at a time, so that a long report
// never holds more than one laid-out page: each page is drawn as soon as it
// is laid out. A report that prints no page writes no file (an earlier file
// of that name stays). Written through a safe save. Answers the pages.
int StreamPdf(TReport& report, const QString& path);

// The document as plain text: each page's texts placed on lines and columns
// (twelve characters to the inch, one line per distinct text position from
// the top), pages separated by a form feed.
QString DocumentText(const TReportDocument& doc);
void ExportText(const TReportDocument& doc, const QString& path);

// Writes the document to path by its suffix: ".pdf", ".txt", or one of the
// formats of ReportExport.h (".html", ".xlsx", ".rtf", ".svg"); EReportError
// for another suffix. Files are written through SafeSave: one
// that cannot be written raises ESafeSaveError and leaves any earlier file of
// that name as it was.
void ExportDocument(const TReportDocument& doc, const QString& path);
// The same in Format ("pdf", "txt", "html", "htm", "xlsx", "rtf", "svg"),
// whatever the suffix of Path.
void ExportDocument(const TReportDocument& doc, const QString& path, const QString& format);

// Called after each printed page with the pages done and the page count;
// returning false stops the print.
using TPrintProgress = std::function<bool(int done, int total)>;

// Prints the pages on printer (those of the page range chosen in the print
// dialog, else all); the printer takes the report's paper and orientation. Returns false when progress stopped it;
// EReportError when the printer cannot be started.
bool PrintDocument(const TReportDocument& doc, QPrinter& printer, const TPrintProgress& progress = {});
