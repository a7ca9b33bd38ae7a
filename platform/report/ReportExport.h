#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

#include "platform/report/ReportDocument.h"

// Exports of laid-out pages besides PDF and plain text: HTML, spreadsheet
// (XLSX), RTF and SVG page images. HTML, XLSX and RTF are line by line: the
// texts of a page that stand at one height make one printed line, and texts
// that stand at one place across the document (their left edge, right edge
// or centre, by their alignment) share one column.

// One text of a printed line, in the column its position gives.
struct TExportCell {
  int column = 0;
  QString text;
  TTextAlign align = TTextAlign::Left;
  TReportFont font;
};

struct TExportLine {
  int page = 0;  // from 0
  std::vector<TExportCell> cells;  // by column; one cell per column at most
};

struct TExportColumn {
  double anchor = 0;  // layout units from the left margin
  TTextAlign align = TTextAlign::Left;
};

// The printed lines of a document, top to bottom and page after page.
struct TExportGrid {
  std::vector<TExportColumn> columns;  // left to right
  std::vector<TExportLine> lines;
};
TExportGrid ExportGrid(const TReportDocument& doc);

// Whether text is a number as the printouts print one ("1,234", "12.00",
// "-3", "$1,234.50", "($5.00)", "-$5.00"), with its value and a spreadsheet
// number format that shows it the same way. Codes with leading zeros
// ("0012") stay texts, as do dates, times and anything else.
bool ExportNumber(const QString& text, double* value, QString* numberFormat = nullptr);

// The document as one HTML page: per page a table with one row per printed
// line (page breaks between the pages when printed from a browser).
QByteArray HtmlBytes(const TReportDocument& doc);
// The document as a workbook with one sheet: one row per printed line, one
// column per column of the grid, numbers as numbers.
QByteArray XlsxBytes(const TReportDocument& doc);
// The document as RTF: one paragraph per printed line with tab stops at the
// texts' places, a page break between pages, the report's paper and margins.
QByteArray RtfBytes(const TReportDocument& doc);
// One SVG image per page (an empty document gives one blank page).
std::vector<QByteArray> SvgPages(const TReportDocument& doc);

// Each writes through SafeSave (ESafeSaveError when the file cannot be written).
void ExportHtml(const TReportDocument& doc, const QString& path);
void ExportXlsx(const TReportDocument& doc, const QString& path);
void ExportRtf(const TReportDocument& doc, const QString& path);
// A one-page document goes to path; a longer one to "<name>-<page>.svg"
// beside it, one file per page. Answers the files written.
QStringList ExportSvg(const TReportDocument& doc, const QString& path);

// The formats a report can be exported as, for a save dialog's filter.
struct TExportFormat {
  QString name;    // "HTML File"
  QString suffix;  // "html", without the full stop
};
const std::vector<TExportFormat>& ExportFormats();
// "PDF File (*.pdf);;Text File (*.txt);;..."
QString ExportFilter();
// The suffix of the format a filter entry of ExportFilter() names; "pdf" for
// one that names none.
QString ExportFilterSuffix(const QString& filterEntry);

// Writes doc to path in Format, or when it is empty in the format of the
// path's suffix, when it is one of the formats of this unit (html, htm,
// xlsx, rtf, svg); false for any other.
bool ExportByFormat(const TReportDocument& doc, const QString& path, const QString& format = {});
