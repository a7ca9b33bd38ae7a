#pragma once

#include <QString>
#include <QStringList>
#include <vector>

#include "barcoding/LabelDefinition.h"
#include "platform/Exception.h"

// A catalogue entry that does not read as the entry format.
TW_EXCEPTION_CLASS(ELabelEntryError, Exception)

// The label stock the program carries: five sets of ready-made labels, each
// entry one text of comma-separated fields in inches with "." as the decimal
// separator whatever the system's setting:
//   kind, product, label width, label height, paper width, paper height,
//   top, bottom, left and right margins, orientation (0 portrait, 1
//   landscape), row spacing, units (1 inches), column count n, n column positions.
struct TLabelStock {
  QString Kind;
  QString Product;
  double Width = 0, Height = 0, PaperWidth = 0, PaperHeight = 0;
  double MarginTop = 0, MarginBottom = 0, MarginLeft = 0, MarginRight = 0;
  int Orientation = 0;  // 1 whenever the paper is wider than high
  double RowSpacing = 0;
  int Units = 1;
  int Columns = 0;
  std::vector<double> ColumnPositions;

  static TLabelStock Parse(const QString& entry);
  TLabelDefinition Definition() const;
};

struct TLabelSet {
  QString SetName;
  QString Group;  // the "LabelGroup" of its rows in "LabelFormats"
  bool DotMatrix = false;
  QStringList Entries;
  int Count() const { return int(Entries.size()); }
};

// The five sets, in the order they are registered: "Avery Standard" dot
// matrix and laser, then "Avery A4 and A5 sizes", "Avery International (UK)"
// and "Avery International (France)".
const std::vector<TLabelSet>& LabelSets();
// The set of a "LabelGroup"; nullptr when there is none.
const TLabelSet* FindLabelSet(const QString& group);
// The entry of a set whose product is `product` (any case); ELabelEntryError when missing.
TLabelStock FindLabelStock(const QString& group, const QString& product);

// Gives the folder a catalogue table "LabelFormats" when it has none, one
// row per entry of every set; a table there already is left as it is.
void SeedLabelFormats(const QString& folder);
// A row of "LabelFormats" by group, kind and product (any case) as the
// template dialog reads it; false when there is none.
bool ReadLabelFormat(const QString& folder, const QString& group, const QString& kind, const QString& product,
                     TLabelDefinition& def);
// The list entries of a group: "product  -  kind", in table order.
QStringList LabelFormatNames(const QString& folder, const QString& group);
