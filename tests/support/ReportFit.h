#pragma once

#include <QImage>
#include <QPainter>
#include <QRectF>
#include <QStringList>
#include <algorithm>
#include <cmath>

#include "platform/report/ReportDocument.h"
#include "platform/report/ReportFonts.h"
#include "platform/report/ReportOutput.h"

// Whether a laid-out listing or printout fits its page: within each band no
// two texts of one line print over each other or nearer than a space apart
// ("Register #:371311" reads as one word), none prints below the band, and
// nothing prints past the page's printable width.

// The part of its box a text inks: as wide as the text, placed by its
// alignment, and cut at the box when the text is cut; for a turned text, the
// bounds of that part turned.
inline QRectF InkedRect(const TReportItem& item, const TTextMeasurer& measurer) {
  const double width = measurer.TextWidth(item.font, item.text);
  double left = item.box.left();
  if (item.align == TTextAlign::Right) left = item.box.right() - width;
  if (item.align == TTextAlign::Center) left = item.box.center().x() - width / 2;
  QRectF inked(left, item.box.top(), width, item.box.height());
  if (item.clip) inked = inked.intersected(item.box);
  return item.TurnedRect(inked);
}

// The texts of a band that overlap or touch ("DetailBand1: \"10:35:28 AM\"
// over \"12/17/2026\""), each text below its band, each item past the
// printable width, and each page whose painted pixels reach past it. Empty
// when everything fits.
inline QStringList ReportFitProblems(const TReportDocument& doc) {
  constexpr double kSlack = 0.5;
  // Less than a blank of 10 points (3.7 units) apart.
  constexpr double kMinGap = 3;
  const TTextMeasurer measurer;
  const double printable = doc.setup.ContentRect().width();
  QStringList problems;
  for (const TReportPage& page : doc.pages) {
    for (const TPlacedBand& band : page.bands) {
      std::vector<std::pair<QRectF, QString>> texts;
      for (const TReportItem& item : band.items) {
        QRectF inked = item.TurnedRect(item.box.normalized());
        if (item.kind == TReportItem::Kind::Text) {
          if (item.text.isEmpty()) continue;
          inked = InkedRect(item, measurer);
          texts.emplace_back(inked, item.text);
        }
        if (item.kind == TReportItem::Kind::Text && inked.bottom() > band.height + kSlack)
          problems << QStringLiteral("page %1 %2: \"%3\" reaches %4 below the band's top, past its height %5")
                          .arg(page.number)
                          .arg(band.name, item.text)
                          .arg(inked.bottom())
                          .arg(band.height);
        if (inked.left() < -kSlack || inked.right() > printable + kSlack)
          problems << QStringLiteral("page %1 %2: \"%3\" runs from %4 to %5, past the printable width %6")
                          .arg(page.number)
                          .arg(band.name, item.text)
                          .arg(inked.left())
                          .arg(inked.right())
                          .arg(printable);
      }
      for (std::size_t i = 0; i < texts.size(); ++i)
        for (std::size_t j = i + 1; j < texts.size(); ++j) {
          const QRectF& a = texts[i].first;
          const QRectF& b = texts[j].first;
          const double across = std::min(a.bottom(), b.bottom()) - std::max(a.top(), b.top());
          const double apart = std::max(a.left(), b.left()) - std::min(a.right(), b.right());
          if (across <= kSlack || apart >= kMinGap) continue;
          // Two texts that meet exactly are one word printed in two parts
          // (the halves of a cashier's name).
          if (std::abs(apart) < 0.01) continue;
          problems << QStringLiteral("page %1 %2: \"%3\" %4 \"%5\"")
                          .arg(page.number)
                          .arg(band.name, texts[i].second, apart < -kSlack ? QStringLiteral("over") : QStringLiteral("touches"),
                               texts[j].second);
        }
    }
  }
  // The pages as painted: no ink right of the printable width.
  for (int p = 0; p < doc.PageCount(); ++p) {
    const QSizeF size = doc.setup.PageSize();
    QImage image(int(std::ceil(size.width())), int(std::ceil(size.height())), QImage::Format_RGB32);
    image.setDotsPerMeterX(3780);
    image.setDotsPerMeterY(3780);
    image.fill(Qt::white);
    {
      QPainter painter(&image);
      RenderPage(painter, doc, p);
    }
    const int firstOutside = int(std::ceil(doc.setup.ContentRect().right())) + 1;
    bool inked = false;
    for (int y = 0; y < image.height() && !inked; ++y)
      for (int x = std::max(firstOutside, 0); x < image.width() && !inked; ++x)
        inked = image.pixel(x, y) != qRgb(255, 255, 255);
    if (inked) problems << QStringLiteral("page %1 is painted past its printable width").arg(p + 1);
  }
  return problems;
}

// The texts of the document that are cut at their box.
inline QStringList CutTexts(const TReportDocument& doc) {
  const TTextMeasurer measurer;
  QStringList cut;
  for (const TReportPage& page : doc.pages)
    for (const TPlacedBand& band : page.bands)
      for (const TReportItem& item : band.items)
        if (item.kind == TReportItem::Kind::Text && item.clip &&
            measurer.TextWidth(item.font, item.text) > item.box.width() + 0.5)
          cut << item.text;
  return cut;
}

// The column headings that do not stand over their figures: a heading over a
// column of right-aligned figures ends where they end.
inline QStringList MisplacedHeadings(const TReportDocument& doc) {
  constexpr double kSlack = 2;
  const TTextMeasurer measurer;
  QStringList problems;
  for (const TReportPage& page : doc.pages) {
    std::vector<const TReportItem*> headings;
    std::vector<const TReportItem*> figures;
    for (const TPlacedBand& band : page.bands)
      for (const TReportItem& item : band.items) {
        if (item.kind != TReportItem::Kind::Text || item.text.trimmed().isEmpty()) continue;
        if (band.type == TBandType::ColumnHeader)
          headings.push_back(&item);
        else if (band.type != TBandType::PageHeader && band.type != TBandType::Title)
          figures.push_back(&item);
      }
    for (const TReportItem* heading : headings) {
      const QRectF over = InkedRect(*heading, measurer);
      std::vector<double> rights;
      bool allRight = true;
      for (const TReportItem* figure : figures) {
        const QRectF inked = InkedRect(*figure, measurer);
        if (inked.right() < over.left() || inked.left() > over.right()) continue;
        if (figure->align != TTextAlign::Right) allRight = false;
        rights.push_back(inked.right());
      }
      if (rights.empty() || !allRight) continue;
      const auto [low, high] = std::minmax_element(rights.begin(), rights.end());
      if (*high - *low > kSlack) continue;  // no one column under it
      if (std::abs(over.right() - *high) > kSlack)
        problems << QStringLiteral("page %1: the heading \"%2\" ends at %3, its figures at %4")
                        .arg(page.number)
                        .arg(heading->text)
                        .arg(over.right())
                        .arg(*high);
    }
  }
  problems.removeDuplicates();
  return problems;
}
