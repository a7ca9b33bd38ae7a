#pragma once

// The cashier printouts read back line by line with each value named by the
// column it stands in, so that a value under the wrong heading shows.

#include <cmath>

#include "TecPrintoutTest.h"
#include "platform/report/ReportFonts.h"

struct CashierColumns {
  double counter;
  double amount;
  double item;
};

// Every printed band but the page heading and the line that continues a
// cashier on a new page, as "Band: caption | C value |
// A value | I value" (the Counter, Amount and Item columns, an empty value
// left out), the cashier's heading line as "DetailBand1: code | upper |
// lower".
inline QStringList CashierLines(const TReportDocument& doc, const CashierColumns& at) {
  QStringList lines;
  static const QRegularExpression band(QStringLiteral("^\\s*band (\\S+) "));
  static const QRegularExpression text(QStringLiteral("^\\s*text (left|right)=([0-9.]+) .*\"(.*)\"$"));
  bool keep = false;
  for (const QString& row : doc.Dump().split(QLatin1Char('\n'))) {
    if (const auto m = band.match(row); m.hasMatch()) {
      keep = m.captured(1) != QLatin1StringView("TitleBand1") &&
             m.captured(1) != QLatin1StringView("ColumnHeaderBand1") &&
             m.captured(1) != QLatin1StringView("ContinuedBand");
      if (keep) lines << m.captured(1) + QStringLiteral(":");
      continue;
    }
    const auto t = text.match(row);
    if (!keep || !t.hasMatch() || t.captured(3).isEmpty()) continue;
    const double left = t.captured(2).toDouble();
    QString value = t.captured(3);
    if (!lines.last().startsWith(QLatin1StringView("DetailBand1")) && left != 16) {
      const char* column = left == at.counter ? "C " : left == at.amount ? "A " : left == at.item ? "I " : "? ";
      value = QLatin1StringView(column) + value;
    }
    lines.last() += (lines.last().endsWith(QLatin1Char(':')) ? QStringLiteral(" ") : QStringLiteral(" | ")) + value;
  }
  return lines;
}

// The first text printed at (left, top) of the page heading.
inline QString HeadingTextAt(const TReportDocument& doc, double left, double top) {
  const QString dump = doc.Dump();
  const QString at = QStringLiteral("text left=%1 top=%2 ").arg(left).arg(top);
  const qsizetype i = dump.indexOf(at);
  if (i < 0) return {};
  const qsizetype open = dump.indexOf(QLatin1Char('"'), i);
  return dump.mid(open + 1, dump.indexOf(QLatin1Char('\n'), open) - open - 2);
}

// The text that follows caption on its line of the first page's heading,
// with the left edge it prints from; nothing when there is none.
struct HeadingValue {
  QString text;
  double left = -1;
  double captionRight = -1;  // where the caption's ink ends
};
inline HeadingValue HeadingValueAfter(const TReportDocument& doc, const QString& caption) {
  HeadingValue found;
  if (doc.pages.empty()) return found;
  const TTextMeasurer measurer;
  for (const TPlacedBand& band : doc.pages[0].bands) {
    if (band.type != TBandType::PageHeader) continue;
    const TReportItem* label = nullptr;
    for (const TReportItem& item : band.items)
      if (item.kind == TReportItem::Kind::Text && item.text == caption) label = &item;
    if (!label) continue;
    found.captionRight = label->box.left() + measurer.TextWidth(label->font, label->text);
    for (const TReportItem& item : band.items)
      if (item.kind == TReportItem::Kind::Text && &item != label && std::abs(item.box.top() - label->box.top()) < 1 &&
          item.box.left() > label->box.left() && (found.left < 0 || item.box.left() < found.left)) {
        found.text = item.text;
        found.left = item.box.left();
      }
  }
  return found;
}

// The pages after the first that go on with a cashier's lines without a
// line that says whose they are ("Cashier 3 (continued)", the cashier whose
// heading line came last): "page 2: ..." for each, with what heads it.
inline QStringList UncontinuedPages(const TReportDocument& doc) {
  QStringList faults;
  QString cashier;
  for (const TReportPage& page : doc.pages) {
    bool first = true;
    for (const TPlacedBand& band : page.bands) {
      if (band.type == TBandType::PageHeader || band.type == TBandType::ColumnHeader) continue;
      QString text;
      for (const TReportItem& item : band.items)
        if (item.kind == TReportItem::Kind::Text && text.isEmpty()) text = item.text;
      if (first && page.number > 1 && band.name != QLatin1StringView("DetailBand1") &&
          text != QStringLiteral("Cashier %1 (continued)").arg(cashier))
        faults << QStringLiteral("page %1: %2 \"%3\"").arg(page.number).arg(band.name, text);
      if (band.name == QLatin1StringView("DetailBand1")) cashier = text;
      first = false;
    }
  }
  return faults;
}
