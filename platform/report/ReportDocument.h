#pragma once

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QTransform>
#include <vector>

#include "platform/report/PageSetup.h"
#include "platform/report/ReportFonts.h"

// The laid-out pages of one run of a report: what the preview shows, the
// printer prints and the exports write. Positions are layout units (1/96
// inch): a band's top counts from the top margin, an item's box from its
// band's top-left corner.

enum class TBandType { Title, PageHeader, ColumnHeader, Detail, GroupHeader, GroupFooter, Summary, PageFooter, Child };
enum class TTextAlign { Left, Right, Center };

QString BandTypeName(TBandType type);

struct TReportItem {
  enum class Kind { Text, Line, Rect, Ellipse };
  Kind kind = Kind::Text;
  // Text: the box the text is aligned in. Rect, Ellipse: the shape's bounds.
  // Line: from box.topLeft() to box.bottomRight().
  QRectF box;
  QString text;
  TTextAlign align = TTextAlign::Left;
  TReportFont font;
  bool clip = false;  // text cut at its box
  double penWidth = 1;
  QColor pen = Qt::black;
  QColor brush;  // invalid: not filled
  // A turned item: drawn turned by `angle` degrees counter-clockwise about
  // `pivot` (in the coordinates of box); 0 draws it upright.
  double angle = 0;
  QPointF pivot;

  bool Turned() const { return angle != 0; }
  // What the turn does to a point or rectangle of the item's coordinates.
  QTransform Turn() const;
  // The bounding rectangle of r once turned; r itself for an upright item.
  QRectF TurnedRect(const QRectF& r) const;
  void Translate(double dx, double dy) {
    box.translate(dx, dy);
    pivot += QPointF(dx, dy);
  }
};

// Turns the items as one piece by `angle` degrees counter-clockwise about
// the top-left corner of their bounds (of the bounds and `corner`, when
// given), then moves them so that the turned piece's bounding rectangle
// starts at that corner: a barcode or a text turned to 270 degrees runs
// down the label from where it stood.
void TurnItems(std::vector<TReportItem>& items, double angle);
void TurnItems(std::vector<TReportItem>& items, double angle, const QPointF& corner);

struct TPlacedBand {
  QString name;
  TBandType type = TBandType::Detail;
  double top = 0;
  double height = 0;
  std::vector<TReportItem> items;
};

struct TReportPage {
  int number = 0;
  std::vector<TPlacedBand> bands;
};

class TReportDocument {
public:
  TReportPageSetup setup;
  QString title;
  std::vector<TReportPage> pages;

  int PageCount() const { return int(pages.size()); }
  bool IsEmpty() const { return pages.empty(); }

  // Every printed text in print order, of one page (pageIndex from 0) or of all.
  QStringList Texts(int pageIndex = -1) const;
  // The bands of one page as "name" in print order.
  QStringList BandNames(int pageIndex) const;

  // A readable listing of every page, band and item, for tests to assert on:
  //   page 1
  //     band DetailBand1 detail top=120 height=27
  //       text left=16 top=8 "GT"
  //       text right=420 top=8 bold "$1,234.50"
  //       line 0,0 740,0 width=1
  // A left-aligned text gives its left edge, a right-aligned one its right
  // edge and a centred one its centre; style words (bold, italic, underline,
  // size=N when not 10) come before the text.
  QString Dump() const;
};
