/*
 * Turns laid-out pages into HTML, XLSX, RTF and SVG bytes and writes them to files. The first
 * three share ExportGrid, which reduces the pages to lines of cells in document-wide columns; each
 * builder then walks those lines in order. SVG skips the grid and paints every page through
 * RenderPage. The builders return their whole result in memory, and the Export functions pass it
 * to SafeSave, so an error while building comes before the target is touched. ExportByFormat picks
 * the Export function by suffix, and ExportFormats supplies the entries of a save dialog.
 */
#include "platform/report/ReportExport.h"

#include <xlsxwriter.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgGenerator>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <map>

#include "platform/SafeSave.h"
#include "platform/report/ReportError.h"
#include "platform/report/ReportOutput.h"

namespace {

// Texts whose places lie closer than one character of the plain-text export
// (twelve to the inch) stand in one column.
constexpr double kColumnSlack = 96.0 / 12;
// RTF measures in twips: 1440 to the inch, 15 to a layout unit.
constexpr double kTwips = 1440.0 / 96;

// The edge or centre that the alignment holds in place whatever the length of the text. A band has
// no left offset of its own, so these values compare directly across bands and pages.
double Anchor(const TReportItem& item) {
  switch (item.align) {
    case TTextAlign::Right:
      return item.box.right();
    case TTextAlign::Center:
      return item.box.center().x();
    case TTextAlign::Left:
      break;
  }
  return item.box.left();
}

// Indexes the per-alignment arrays in ExportGrid, whose kAligns table must keep the same order,
// and forms part of the format key in XlsxBytes.
int AlignIndex(TTextAlign align) {
  return align == TTextAlign::Left ? 0 : align == TTextAlign::Right ? 1 : 2;
}

// Both passes of ExportGrid must use this same test: columnOf relies on every item it is given
// having added its anchor in the first pass.
bool Printed(const TReportItem& item) {
  return item.kind == TReportItem::Kind::Text && !item.text.trimmed().isEmpty();
}

// The columns of one alignment: runs of places no wider than the slack.
struct TCluster {
  // The smallest place in the run; the slack is measured from here.
  double first = 0;
  // The largest place in the run so far.
  double last = 0;
  // Stays -1 until the clusters of all three alignments have been sorted together by position.
  int column = -1;
};

}  // namespace

// Works in two passes. The first gathers the anchors of the whole document and groups them into
// columns; the second puts each text into a line by its height and into a column by its anchor.
// Columns therefore cannot be numbered until every page has been seen.
TExportGrid ExportGrid(const TReportDocument& doc) {
  std::vector<double> anchors[3];
  for (const TReportPage& page : doc.pages)
    for (const TPlacedBand& band : page.bands)
      for (const TReportItem& item : band.items)
        if (Printed(item)) anchors[AlignIndex(item.align)].push_back(Anchor(item));

  std::vector<TCluster> clusters[3];
  struct TRef {
    double anchor;
    int align;
    int cluster;
  };
  std::vector<TRef> refs;
  for (int a = 0; a < 3; ++a) {
    std::sort(anchors[a].begin(), anchors[a].end());
    for (double x : anchors[a]) {
      // The distance counts from the first place of the run, not the last, so a chain of small
      // steps cannot stretch a column. Places 10, 15 and 19 give two clusters: 15 is within 8 of
      // 10, but 19 is not. A distance of exactly 8 still joins.
      if (clusters[a].empty() || x > clusters[a].back().first + kColumnSlack) clusters[a].push_back({x, x});
      clusters[a].back().last = x;
    }
    for (int c = 0; c < int(clusters[a].size()); ++c) {
      const TCluster& cl = clusters[a][c];
      // Places 10 and 15 in one cluster give a column at 10 for left, 15 for right and 12.5 for
      // centred texts.
      const double at = a == 0 ? cl.first : a == 1 ? cl.last : (cl.first + cl.last) / 2;
      refs.push_back({at, a, c});
    }
  }
  // Clusters of different alignment stay separate columns even at the same place; the stable sort
  // then keeps them in the order left, right, centre.
  std::stable_sort(refs.begin(), refs.end(), [](const TRef& x, const TRef& y) { return x.anchor < y.anchor; });
  TExportGrid grid;
  for (const TRef& r : refs) {
    // The number is written back to the cluster, where columnOf looks it up.
    clusters[r.align][r.cluster].column = int(grid.columns.size());
    static const TTextAlign kAligns[] = {TTextAlign::Left, TTextAlign::Right, TTextAlign::Center};
    grid.columns.push_back({r.anchor, kAligns[r.align]});
  }
  auto columnOf = [&](const TReportItem& item) {
    const std::vector<TCluster>& cl = clusters[AlignIndex(item.align)];
    const double x = Anchor(item);
    // Finds the first cluster that starts beyond x and steps back one. With clusters starting at
    // 10 and 19, x = 15 stops at 19 and gives the one at 10. Stepping back cannot leave the list,
    // because x was among the anchors and so the first cluster starts at or before it.
    auto it = std::upper_bound(cl.begin(), cl.end(), x, [](double v, const TCluster& c) { return v < c.first; });
    return std::prev(it)->column;
  };

  for (int p = 0; p < doc.PageCount(); ++p) {
    std::map<qint64, std::map<int, TExportCell>> lines;  // by height on the page, then column
    for (const TPlacedBand& band : doc.pages[p].bands)
      for (const TReportItem& item : band.items) {
        if (!Printed(item)) continue;
        const int column = columnOf(item);
        // Heights are rounded to a whole layout unit, so tops of 9.6 and 10.4 share a line while
        // 10.4 and 10.6 do not. Texts of different bands at one height also share a line.
        auto& line = lines[std::llround(band.top + item.box.top())];
        // The first text in a cell sets its alignment and font; later ones are appended after a
        // space and take on that font.
        auto [cell, added] = line.try_emplace(column);
        // Line breaks and runs of spaces become single spaces, so that a text of several lines
        // fits one cell.
        const QString text = item.text.simplified();
        if (added) {
          cell->second = {column, text, item.align, item.font};
        } else {
          cell->second.text += u' ' + text;
        }
      }
    // The maps iterate in ascending order, which gives lines from top to bottom and cells from
    // left to right. HtmlBytes depends on both, and on the pages following one another.
    for (auto& [top, cells] : lines) {
      TExportLine line;
      line.page = p;
      for (auto& [column, cell] : cells) line.cells.push_back(std::move(cell));
      grid.lines.push_back(std::move(line));
    }
  }
  return grid;
}

// Tries the plain pattern, then the bracketed one, and builds value and format from the captured
// parts. "$1,234.50" gives 1234.5 with "$#,##0.00;($#,##0.00)", and "-$5.00" gives -5 with
// "$#,##0.00;-$#,##0.00". When the answer is false, neither output is written.
bool ExportNumber(const QString& text, double* value, QString* numberFormat) {
  // The whole part may be left out before decimals: a mask of "#" prints
  // none for a value under one ("$.25").
  static const QRegularExpression kNumber(
      QStringLiteral("^(-)?(\\$)?(\\d{1,3}(?:,\\d{3})+|\\d+)?(?:\\.(\\d+))?$"));
  // Brackets stand for the minus sign, so "(-5)" does not match and stays a text.
  static const QRegularExpression kBracketed(
      QStringLiteral("^\\((\\$)?(\\d{1,3}(?:,\\d{3})+|\\d+)?(?:\\.(\\d+))?\\)$"));
  const QString t = text.trimmed();
  bool minus = false;
  bool brackets = false;
  bool dollar = false;
  QString whole;
  QString decimals;
  if (const QRegularExpressionMatch m = kNumber.match(t); m.hasMatch()) {
    minus = m.capturedLength(1) > 0;
    dollar = m.capturedLength(2) > 0;
    whole = m.captured(3);
    decimals = m.captured(4);
  } else if (const QRegularExpressionMatch b = kBracketed.match(t); b.hasMatch()) {
    brackets = true;
    dollar = b.capturedLength(1) > 0;
    whole = b.captured(2);
    decimals = b.captured(3);
  } else {
    return false;
  }
  // Every part of the patterns is optional, so an empty text, "-", "$" and "()" match as well and
  // are turned away here.
  if (whole.isEmpty() && decimals.isEmpty()) return false;
  // Must be read before the commas are removed, since it decides whether the number format groups
  // thousands.
  const bool grouped = whole.contains(u',');
  const bool noWhole = whole.isEmpty();
  whole.remove(u',');
  // A code keeps its leading zeros; more digits than a double holds exactly
  // would change the number.
  if (whole.size() > 1 && whole.front() == u'0') return false;
  if (whole.size() + decimals.size() > 15) return false;
  bool ok = false;
  double number = (decimals.isEmpty() ? whole : (noWhole ? QStringLiteral("0") : whole) + u'.' + decimals).toDouble(&ok);
  if (!ok) return false;
  if (minus || brackets) number = -number;
  if (value) *value = number;
  if (numberFormat) {
    QString base = (grouped || dollar) ? QStringLiteral("#,##0") : QStringLiteral("0");
    // "#" shows no digit for a whole part of zero, where "0" would show one: "$.25" gets
    // "$#,###.00" and keeps its look.
    if (noWhole) base = dollar ? QStringLiteral("#,###") : QStringLiteral("#");
    if (!decimals.isEmpty()) base += u'.' + QString(decimals.size(), u'0');
    if (dollar) base = u'$' + base;
    // The part after the semicolon formats negative values. A positive dollar amount doesn't show
    // how its negatives look, so it gets brackets; a plain number needs no second part, as the
    // spreadsheet adds the minus itself.
    if (brackets || (dollar && !minus))
      *numberFormat = base + QStringLiteral(";(") + base + u')';
    else if (dollar)
      *numberFormat = base + QStringLiteral(";-") + base;
    else
      *numberFormat = base;
  }
  return true;
}

// ---- HTML ----

namespace {

QString AlignWord(TTextAlign align) {
  switch (align) {
    case TTextAlign::Right:
      return QStringLiteral("right");
    case TTextAlign::Center:
      return QStringLiteral("center");
    case TTextAlign::Left:
      break;
  }
  return QStringLiteral("left");
}

QString StyledHtml(const TExportCell& cell) {
  // Escaping comes before the tags are added, or the tags themselves would be escaped.
  QString html = cell.text.toHtmlEscaped();
  if (cell.font.underline) html = QStringLiteral("<u>") + html + QStringLiteral("</u>");
  if (cell.font.italic) html = QStringLiteral("<i>") + html + QStringLiteral("</i>");
  if (cell.font.bold) html = QStringLiteral("<b>") + html + QStringLiteral("</b>");
  return html;
}

}  // namespace

QByteArray HtmlBytes(const TReportDocument& doc) {
  const TExportGrid grid = ExportGrid(doc);
  QString out;
  out += QStringLiteral(
             "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>%1</title>\n<style>\n"
             "body { font-family: Arial, \"Liberation Sans\", sans-serif; font-size: 10pt; }\n"
             "table.page { border-collapse: collapse; margin-bottom: 2em; }\n"
             "table.page td { padding: 0 0.6em; white-space: nowrap; }\n"
             "table.break { page-break-after: always; }\n"
             "</style>\n</head>\n<body>\n")
             .arg(doc.title.toHtmlEscaped());
  // Every page's table has the document's columns, so a column of figures
  // stands in one place from page to page.
  QString colgroup = QStringLiteral("<colgroup>");
  for (const TExportColumn& column : grid.columns)
    colgroup += QStringLiteral("<col style=\"text-align: %1\">").arg(AlignWord(column.align));
  colgroup += QStringLiteral("</colgroup>\n");
  // Runs on through all pages without a reset, which works because the lines are ordered by page.
  // A page without printed text gets an empty table, so the table ids still count the pages.
  size_t next = 0;
  for (int p = 0; p < doc.PageCount(); ++p) {
    // The last table gets no break class, which avoids a blank sheet at the end of the printout.
    out += QStringLiteral("<table class=\"page%1\" id=\"page%2\">\n")
               .arg(p + 1 < doc.PageCount() ? QStringLiteral(" break") : QString())
               .arg(p + 1);
    out += colgroup;
    for (; next < grid.lines.size() && grid.lines[next].page == p; ++next) {
      out += QStringLiteral("<tr>");
      int column = 0;
      for (const TExportCell& cell : grid.lines[next].cells) {
        // Fills the columns this line skips: after a cell in column 0, one in column 4 needs three
        // empty cells before it. The cells must come in ascending column order.
        for (; column < cell.column; ++column) out += QStringLiteral("<td></td>");
        // Both arguments are filled in one pass, so a "%1" in the cell's text is not taken for a
        // placeholder.
        out += QStringLiteral("<td style=\"text-align: %1\">%2</td>").arg(AlignWord(cell.align), StyledHtml(cell));
        ++column;
      }
      out += QStringLiteral("</tr>\n");
    }
    out += QStringLiteral("</table>\n");
  }
  out += QStringLiteral("</body>\n</html>\n");
  return out.toUtf8();
}

// ---- XLSX ----

namespace {

QString SheetName(const QString& title) {
  QString name = title;
  static const QRegularExpression kForbidden(QStringLiteral("[\\[\\]:*?/\\\\]"));
  name.remove(kForbidden);
  name = name.trimmed();
  while (name.startsWith(u'\'')) name.remove(0, 1);
  while (name.endsWith(u'\'')) name.chop(1);
  // Trimmed again because the cut can leave a space at the end.
  name = name.left(31).trimmed();
  return name.isEmpty() ? QStringLiteral("Report") : name;
}

[[noreturn]] void XlsxFail(const char* what, lxw_error error) {
  throw EReportError(QStringLiteral("The spreadsheet could not be written (%1: %2)")
                         .arg(QLatin1StringView(what), QString::fromUtf8(lxw_strerror(error))));
}

// Closes the workbook however the export ends.
struct TWorkbook {
  // Owned here until Close gives it up; null means there is nothing left to close.
  lxw_workbook* book = nullptr;
  ~TWorkbook() {
    if (book) workbook_close(book);
  }
  // The pointer is cleared before the call because workbook_close frees the workbook; the
  // destructor would otherwise close it a second time when the caller throws on the error.
  lxw_error Close() {
    lxw_workbook* b = book;
    book = nullptr;
    return workbook_close(b);
  }
};

}  // namespace

// The order of the locals matters: the workbook is declared after the folder and the path buffers,
// so on an exception it is closed while they still exist.
QByteArray XlsxBytes(const TReportDocument& doc) {
  const TExportGrid grid = ExportGrid(doc);
  // libxlsxwriter writes to a file of its own; it goes through a private
  // folder so that the target is written in one safe step.
  QTemporaryDir dir;
  if (!dir.isValid()) throw EReportError(QStringLiteral("The spreadsheet could not be written (no work folder)"));
  const QByteArray bookPath = QFile::encodeName(dir.filePath(QStringLiteral("book.xlsx")));
  // The options hold a bare pointer into this buffer, so it needs a name and must not be changed
  // while they are in use.
  QByteArray tmpdir = QFile::encodeName(dir.path());
  lxw_workbook_options options{};
  options.tmpdir = tmpdir.data();
  TWorkbook workbook;
  workbook.book = workbook_new_opt(bookPath.constData(), &options);
  // This call and workbook_add_worksheet report failure as a null pointer without a code, so the
  // code for the message is chosen here.
  if (!workbook.book) XlsxFail("workbook", LXW_ERROR_MEMORY_MALLOC_FAILED);
  const QByteArray sheetName = SheetName(doc.title).toUtf8();
  lxw_worksheet* sheet = workbook_add_worksheet(workbook.book, sheetName.constData());
  if (!sheet) XlsxFail("sheet", LXW_ERROR_SHEETNAME_ALREADY_USED);

  // One format per distinct look, shared by all cells that have it; the workbook owns the formats,
  // the map just refers to them.
  std::map<QString, lxw_format*> formats;
  auto formatOf = [&](const TExportCell& cell, const QString& numberFormat) {
    // A bold, right-aligned number shown as "0.00" has the key "1001|0.00". Any further property
    // set on a format must also enter the key, or cells that differ in it would share one format.
    const QString key = QStringLiteral("%1%2%3%4|%5")
                            .arg(int(cell.font.bold))
                            .arg(int(cell.font.italic))
                            .arg(int(cell.font.underline))
                            .arg(AlignIndex(cell.align))
                            .arg(numberFormat);
    auto [it, added] = formats.try_emplace(key, nullptr);
    if (added) {
      lxw_format* f = workbook_add_format(workbook.book);
      if (cell.font.bold) format_set_bold(f);
      if (cell.font.italic) format_set_italic(f);
      if (cell.font.underline) format_set_underline(f, LXW_UNDERLINE_SINGLE);
      if (cell.align == TTextAlign::Right) format_set_align(f, LXW_ALIGN_RIGHT);
      if (cell.align == TTextAlign::Center) format_set_align(f, LXW_ALIGN_CENTER);
      // Text cells pass an empty number format and keep the default one.
      if (!numberFormat.isEmpty()) format_set_num_format(f, numberFormat.toUtf8().constData());
      it->second = f;
    }
    return it->second;
  };

  // Widths count characters, starting at 4. With the two added below and the cap of 80, a longest
  // text of 10 characters gives 12, and one of 100 gives 80.
  std::vector<int> widths(grid.columns.size(), 4);
  for (const TExportLine& line : grid.lines)
    for (const TExportCell& cell : line.cells)
      widths[cell.column] = std::max(widths[cell.column], int(cell.text.size()));
  for (int c = 0; c < int(widths.size()); ++c)
    if (lxw_error e = worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), std::min(widths[c] + 2, 80), nullptr))
      XlsxFail("column", e);

  // The row is the index of the line over the whole document, so pages follow each other without a
  // gap.
  for (int row = 0; row < int(grid.lines.size()); ++row)
    for (const TExportCell& cell : grid.lines[row].cells) {
      double number = 0;
      QString numberFormat;
      lxw_error e;
      if (ExportNumber(cell.text, &number, &numberFormat))
        e = worksheet_write_number(sheet, lxw_row_t(row), lxw_col_t(cell.column), number,
                                   formatOf(cell, numberFormat));
      else
        e = worksheet_write_string(sheet, lxw_row_t(row), lxw_col_t(cell.column), cell.text.toUtf8().constData(),
                                   formatOf(cell, QString()));
      // The library refuses, for example, rows beyond the end of the sheet and texts over 32,767
      // characters. The exception drops the whole export, and TWorkbook closes the book on the way
      // out.
      if (e) XlsxFail("cell", e);
    }
  // The library assembles the file when it closes the book, so this must come before reading it
  // back. Closing explicitly also brings out the error, which the destructor would drop.
  if (lxw_error e = workbook.Close()) XlsxFail("workbook", e);

  QFile file(QFile::decodeName(bookPath));
  if (!file.open(QIODevice::ReadOnly))
    throw EReportError(QStringLiteral("The spreadsheet could not be written (%1)").arg(file.errorString()));
  // The content is read into memory here because the folder and the file in it go away on return.
  return file.readAll();
}

// ---- RTF ----

namespace {

QByteArray RtfText(const QString& text) {
  QByteArray out;
  for (const QChar ch : text) {
    const char16_t u = ch.unicode();
    if (u == u'\\' || u == u'{' || u == u'}') {
      out += '\\';
      out += char(u);
    } else if (u >= 0x20 && u < 0x80) {
      out += char(u);
    } else if (u == u'\t') {
      // Cell texts hold no tabs, as ExportGrid has simplified them, but a document title may. The
      // space ends the control word and is not printed.
      out += "\\tab ";
    } else {
      // Signed 16-bit as RTF wants, with "?" for readers without Unicode.
      out += "\\u" + QByteArray::number(int(int16_t(u))) + '?';
    }
  }
  return out;
}

// Rounds to whole twips, as RTF takes no fractions: 96 units give 1440 and 740 give 11100.
QByteArray Twips(double layoutUnits) {
  return QByteArray::number(std::lround(layoutUnits * kTwips));
}

}  // namespace

QByteArray RtfBytes(const TReportDocument& doc) {
  const TExportGrid grid = ExportGrid(doc);
  const QRectF content = doc.setup.ContentRect();
  QByteArray out;
  out += "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n";
  out += "{\\fonttbl{\\f0\\fswiss Arial;}}\n";
  if (!doc.title.isEmpty()) out += "{\\info{\\title " + RtfText(doc.title) + "}}\n";
  out += "\\paperw" + Twips(doc.setup.PageWidth()) + "\\paperh" + Twips(doc.setup.PageHeight());
  out += "\\margl" + Twips(content.left()) + "\\margt" + Twips(content.top());
  // RTF wants the margin's width, not the place of the content's edge, so the edge is taken from
  // the paper size; the bottom margin works the same way.
  out += "\\margr" + Twips(doc.setup.PageWidth() - content.right());
  out += "\\margb" + Twips(doc.setup.PageHeight() - content.bottom());
  if (doc.setup.Orientation() == TPageOrientation::Landscape) out += "\\landscape";
  out += "\n";
  int page = 0;
  for (const TExportLine& line : grid.lines) {
    if (line.page != page) {
      out += "\\page\n";
      page = line.page;
    }
    // Resets paragraph and character settings; without it the tab stops of the line before would
    // carry over.
    out += "\\pard\\plain\\f0";
    // Every text but one at the left margin goes to a tab stop of its own.
    for (const TExportCell& cell : line.cells) {
      const TExportColumn& column = grid.columns[cell.column];
      // The second loop skips the tab for the same cells. The two conditions must stay alike, or
      // stops and tabs no longer pair up and the texts after them move to wrong places.
      if (cell.align == TTextAlign::Left && column.anchor < kColumnSlack) continue;
      if (cell.align == TTextAlign::Right) out += "\\tqr";
      if (cell.align == TTextAlign::Center) out += "\\tqc";
      // A place at or left of the margin is raised to one unit, 15 twips, so that the stop lies to
      // the right of where the line starts.
      out += "\\tx" + Twips(std::max(column.anchor, 1.0));
    }
    out += ' ';
    for (const TExportCell& cell : line.cells) {
      const TExportColumn& column = grid.columns[cell.column];
      if (!(cell.align == TTextAlign::Left && column.anchor < kColumnSlack)) out += "\\tab ";
      // RTF gives font sizes in half points, so size 10 is written as 20. The braces confine size
      // and style to this one text.
      out += "{\\fs" + QByteArray::number(std::lround(cell.font.size * 2));
      if (cell.font.bold) out += "\\b";
      if (cell.font.italic) out += "\\i";
      if (cell.font.underline) out += "\\ul";
      out += ' ' + RtfText(cell.text) + '}';
    }
    out += "\\par\n";
  }
  out += "}\n";
  return out;
}

// ---- SVG ----

std::vector<QByteArray> SvgPages(const TReportDocument& doc) {
  // Rounded to whole pixels; Letter paper, 8.5 by 11 inches, gives 816 by 1056.
  const QSize size(int(std::lround(doc.setup.PageWidth())), int(std::lround(doc.setup.PageHeight())));
  std::vector<QByteArray> pages;
  // An empty document still runs the loop once, so the result has at least one page and RenderPage
  // gets index 0 with no pages behind it.
  for (int i = 0; i < std::max(doc.PageCount(), 1); ++i) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
      // Painter and generator live in this inner block so that the SVG is finished before its
      // bytes are moved out. The painter is declared second and so goes first, also when
      // RenderPage throws.
      QSvgGenerator generator;
      generator.setOutputDevice(&buffer);
      // One SVG pixel is one layout unit.
      generator.setResolution(96);
      generator.setSize(size);
      generator.setViewBox(QRect(QPoint(0, 0), size));
      generator.setTitle(doc.title);
      generator.setDescription(QStringLiteral("Page %1").arg(i + 1));
      QPainter painter;
      if (!painter.begin(&generator)) throw EReportError(QStringLiteral("The SVG page could not be started"));
      // An SVG has no background of its own; without this the page would be transparent.
      painter.fillRect(QRect(QPoint(0, 0), size), Qt::white);
      RenderPage(painter, doc, i);
      painter.end();
    }
    pages.push_back(std::move(bytes));
  }
  return pages;
}

void ExportHtml(const TReportDocument& doc, const QString& path) {
  SafeSave(path, HtmlBytes(doc));
}

void ExportXlsx(const TReportDocument& doc, const QString& path) {
  SafeSave(path, XlsxBytes(doc));
}

void ExportRtf(const TReportDocument& doc, const QString& path) {
  SafeSave(path, RtfBytes(doc));
}

// All pages are rendered before the first file is written. Should a later save throw, the files
// already written stay.
QStringList ExportSvg(const TReportDocument& doc, const QString& path) {
  const std::vector<QByteArray> pages = SvgPages(doc);
  QStringList written;
  if (pages.size() == 1) {
    SafeSave(path, pages.front());
    return {path};
  }
  const QFileInfo info(path);
  // Only the last suffix is split off: a two-page document sent to "may.report.svg" gives
  // "may.report-1.svg" and "may.report-2.svg", and nothing is written to the given path itself.
  const QString stem = info.dir().filePath(info.completeBaseName());
  const QString suffix = info.suffix().isEmpty() ? QStringLiteral("svg") : info.suffix();
  for (size_t i = 0; i < pages.size(); ++i) {
    const QString name = QStringLiteral("%1-%2.%3").arg(stem).arg(i + 1).arg(suffix);
    SafeSave(name, pages[i]);
    written << name;
  }
  return written;
}

// Built on the first call and kept, so the reference stays valid. The list also names pdf and txt,
// which ExportByFormat does not write; a caller offering these entries has to handle those two
// itself.
const std::vector<TExportFormat>& ExportFormats() {
  static const std::vector<TExportFormat> kFormats = {
      {QStringLiteral("PDF File"), QStringLiteral("pdf")},
      {QStringLiteral("Text File"), QStringLiteral("txt")},
      {QStringLiteral("HTML File"), QStringLiteral("html")},
      {QStringLiteral("Excel Workbook"), QStringLiteral("xlsx")},
      {QStringLiteral("Rich Text File"), QStringLiteral("rtf")},
      {QStringLiteral("SVG Page Images"), QStringLiteral("svg")},
  };
  return kFormats;
}

QString ExportFilter() {
  QStringList entries;
  for (const TExportFormat& f : ExportFormats()) entries << QStringLiteral("%1 (*.%2)").arg(f.name, f.suffix);
  return entries.join(QStringLiteral(";;"));
}

// Matches the name together with the " (" that ExportFilter puts after it, so a name cannot match
// a longer one that begins with it. The two functions must keep the same entry shape.
QString ExportFilterSuffix(const QString& filterEntry) {
  for (const TExportFormat& f : ExportFormats())
    if (filterEntry.startsWith(f.name + QStringLiteral(" ("))) return f.suffix;
  return QStringLiteral("pdf");
}

// A given format wins over the path's suffix, and the path is used as it stands: "rtf" with a path
// ending in ".doc" writes RTF there. Case doesn't matter. False means that nothing was written; a
// failed export throws instead.
bool ExportByFormat(const TReportDocument& doc, const QString& path, const QString& format) {
  const QString suffix = (format.isEmpty() ? QFileInfo(path).suffix() : format).toLower();
  if (suffix == QLatin1String("html") || suffix == QLatin1String("htm"))
    ExportHtml(doc, path);
  else if (suffix == QLatin1String("xlsx"))
    ExportXlsx(doc, path);
  else if (suffix == QLatin1String("rtf"))
    ExportRtf(doc, path);
  else if (suffix == QLatin1String("svg"))
    ExportSvg(doc, path);
  else
    return false;
  return true;
}
