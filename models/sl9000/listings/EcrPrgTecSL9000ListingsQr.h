#pragma once

#include <QString>
#include <vector>

#include "models/tec1450_1650/program/forms/EcrPrgTec1650Qr.h"
#include "tec/program/EcrPrgTecDmTable.h"

class TReportLabel;
class TReportTextControl;

// The listings of the scale's program tables. Letter, 12.7 mm margins; the
// page header holds the print date and time at the left, the title in 20
// points in the middle and "Page:" with the page number at the right.
class TFrmEcrPrgTecSL9000Qr : public TFrmEcrPrgTec1650Qr {
public:
  explicit TFrmEcrPrgTecSL9000Qr(const QString& title);

  // The listed row's field, as the listing's own cursor stands.
  QVariant RowValue(const QString& field) const;

  // The places blocks put their items at, from the band's left edge: about
  // 0.1, 1.75, 3.5 and 5.7 inches.
  static constexpr double kColumn1 = 9.6;
  static constexpr double kColumn2 = 168;
  static constexpr double kColumn3 = 336;
  static constexpr double kColumn4 = 547;
};

// A listing of one block a row: items of a caption (10 point bold) and a
// value on lines 16 units apart, a rule along each block's top.
class TFrmEcrPrgTecSL9000BlockQr : public TFrmEcrPrgTecSL9000Qr {
public:
  // One item: its caption at Left, and the value of Field (a label the
  // listing fills when Field is null) from ValueLeft, or right-aligned to
  // end at ValueEnd when that is given; then Unit, when there is one.
  struct TItem {
    int line;
    double left;
    const char* caption;
    const char* field;
    double valueLeft = 0;
    double valueEnd = 0;
    const char* unit = nullptr;
    // The label's name, for an item whose value is a label.
    const char* label = nullptr;
  };

  TFrmEcrPrgTecSL9000BlockQr(const QString& title, double blockHeight, const std::vector<TItem>& items);

  // The value of the item whose label or field has this name.
  TReportTextControl* Value(const QString& name) const;
  TReportLabel* Label(const QString& name) const;

  static constexpr double kLineHeight = 16;

private:
  std::vector<std::pair<QString, TReportTextControl*>> m_values;
};

// The ingredient lines under "Dept Number", "PLU Number", "Line" and
// "Ingredient"; department and PLU print on the first line of each PLU only,
// a bold line's text in bold.
class TFrmEcrPrgTecSL9000IngredientQr : public TFrmEcrPrgTecSL9000Qr {
public:
  TFrmEcrPrgTecSL9000IngredientQr();

private:
  void DetailBand1BeforePrint();

  TReportLabel* m_dept;
  TReportLabel* m_plu;
  TReportTextControl* m_ingredient;
  QVariant m_lastDept;
  QVariant m_lastPlu;
};

// A PLU's nutrition facts, a block a PLU, each amount with its unit.
class TFrmEcrPrgTecSL9000NutritionQr : public TFrmEcrPrgTecSL9000BlockQr {
public:
  TFrmEcrPrgTecSL9000NutritionQr();
};

class TFrmEcrPrgTecSL9000VendorQr : public TFrmEcrPrgTecSL9000Qr {
public:
  TFrmEcrPrgTecSL9000VendorQr();
};

// Makes listing class T known under Name, for the tables that name it.
template <class T>
void RegisterSL9000Listing(const QString& name) {
  RegisterListingClass(name, [] { return std::make_unique<T>(); });
  AddTecFormClass(name);
}

// Makes the scale's listings known under their class names.
void RegisterSL9000Listings();
