#pragma once

#include <QDate>
#include <QString>
#include <array>

#include "barcoding/BarcodePrint.h"

// The placement of a label's items for one barcode type: the edits of that
// type's tab in the template dialog, as typed (the system's decimal
// separator). Positions are from the label's top-left corner, in the
// definition's unit; "Font" fields are point sizes; BarWidth is the narrowest bar.
struct TLabelTab {
  QString DescTop, DescLeft, DescFont;
  QString PriceTop, PriceLeft, PriceFont;
  QString BarTop, BarLeft, BarWidth;
  QString DateTop, DateLeft, DateFont;
  QString MiscTop, MiscLeft, MiscFont;
  std::array<QString, 3> ClassTop, ClassLeft, ClassFont;
  bool ManHeight = false;
  QString BarHeight;

  // The tab as a missing label settings file leaves it.
  static TLabelTab Defaults(int type);
};

// What prints on every label: the check boxes and texts of the dialog.
struct TLabelOptions {
  bool PrintDesc = true;
  bool PrintPrice = true;
  bool PrintBarcodes = true;
  bool PrintDate = false;
  bool PrintMisc = false;
  std::array<bool, 3> PrintClass{false, false, false};
  bool PrintHumanReadable = true;
  QString MiscText;
  QDate Date;
  bool Portrait = true;  // the custom area's orientation
};

// The tab's texts read as numbers: where each item of a label stands.
struct TLabelPlacement {
  double DescTop = 0, DescLeft = 0;
  int DescFont = 8;
  double PriceTop = 0, PriceLeft = 0;
  int PriceFont = 8;
  double BarTop = 0, BarLeft = 0, BarWidth = 0.0075;
  double BarHeight = 0;  // 0: the symbology's own height for the bar width
  double DateTop = 0, DateLeft = 0;
  int DateFont = 8;
  double MiscTop = 0, MiscLeft = 0;
  int MiscFont = 8;
  std::array<double, 3> ClassTop{}, ClassLeft{};
  std::array<int, 3> ClassFont{8, 8, 8};
};

// The zint symbology, the caption of the tab and the warning "Auto Size" gives
// when a label is too small for the type.
int LabelSymbology(int type);
QString LabelTabCaption(int type);
QString LabelFitWarning(int type);

// "Auto Size Label" for one type on a label W wide and H high (left L, top T):
// works the tab's values out of the label's size. Returns the type's warning
// when the barcode does not fit (the barcode's values then stay as they
// were; the texts are still placed), else an empty text. miscWidth is the
// width the misc text takes in the unit.
QString AutoSizeLabel(int type, TLabelTab& tab, const TLabelOptions& options, double W, double H, double L, double T,
                      double miscWidth);
inline const char kNoLandscapeAutoSize[] = "Sorry, Auto Size doesn't support Landscaped labels!";

// The tab carried into the items; EConvertError naming the text that is no number.
TLabelPlacement PlaceLabel(const TLabelTab& tab);
