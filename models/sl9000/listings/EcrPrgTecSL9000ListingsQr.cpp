/*
 * Builds the printed ingredient, nutrition and vendor listings of the scale as bands of labels and
 * field-bound texts. Each listing lays itself out once, in its constructor; while the report runs,
 * field-bound texts follow the current row, and a hook on the detail band handles what depends on
 * the row before. The nutrition listing is driven by a table of items that the block class turns
 * into controls, while the other two place their columns one by one. RegisterSL9000Listings makes
 * these, and the PLU listings that share the block class, known by name.
 */
#include "models/sl9000/listings/EcrPrgTecSL9000ListingsQr.h"

#include <algorithm>

#include "models/sl9000/listings/EcrPrgTecSL9000PLUQr.h"
#include "platform/report/Report.h"
#include "platform/report/ReportBand.h"
#include "platform/report/ReportControls.h"
#include "platform/report/ReportDataSet.h"

namespace {

constexpr double kTitleSize = 20;

// Callers pass the same left constant for a heading and for the value below it, which is what
// keeps a column aligned.
TReportLabel* Heading(TReportBand* band, const QString& name, double left, const QString& caption) {
  TReportLabel* label = band->AddLabel(name, left, 2, caption);
  label->Font().bold = true;
  return label;
}

}  // namespace

TFrmEcrPrgTecSL9000Qr::TFrmEcrPrgTecSL9000Qr(const QString& title)
    : TFrmEcrPrgTec1650Qr(title, kTitleSize, QStringLiteral("Page:")) {
  // The title control is looked up by name, so this has to follow the base constructor that makes
  // it.
  QuickRep().Control<TReportLabel>(QStringLiteral("qrTitle"))->Font().bold = false;
  PageHeaderBand1()->SetHeight(40);
}

QVariant TFrmEcrPrgTecSL9000Qr::RowValue(const QString& field) const {
  // The const_cast is there only to reach the report for reading. Without a data set the result is
  // an invalid QVariant, which the callers turn into an empty text, 0 or false.
  const TReportDataSet* row = const_cast<TFrmEcrPrgTecSL9000Qr*>(this)->QuickRep().DataSet();
  return row ? row->FieldValue(field) : QVariant();
}

// ---- blocks ----

TFrmEcrPrgTecSL9000BlockQr::TFrmEcrPrgTecSL9000BlockQr(const QString& title, double blockHeight,
                                                       const std::vector<TItem>& items)
    : TFrmEcrPrgTecSL9000Qr(title) {
  // The captions stand inside each block, so a row of column headings would have nothing to name.
  ColumnHeaderBand1()->SetEnabled(false);
  TReportBand* band = DetailBand1();
  band->SetHeight(blockHeight);
  band->Frame().top = true;
  const double width = QuickRep().Page().ContentRect().width();
  int n = 0;
  for (const TItem& item : items) {
    const double top = (item.line - 1) * kLineHeight + 1;
    // The running number keeps the caption and unit names apart even when two items share a
    // caption or a unit.
    const QString id = QString::number(++n);
    TReportLabel* caption = band->AddLabel(QStringLiteral("lblCaption") + id, item.left, top,
                                           QLatin1StringView(item.caption));
    caption->Font().bold = true;
    TReportTextControl* value = nullptr;
    QString name;
    // The name kept for Value() is the bare field or label name, without the "db" prefix of the
    // control. An item without a field needs its label set, as that is how its value is found and
    // filled later.
    if (item.field) {
      name = QLatin1StringView(item.field);
      value = band->AddDataText(QStringLiteral("db") + name, item.valueLeft, top, name);
    } else {
      name = QLatin1StringView(item.label);
      value = band->AddLabel(name, item.valueLeft, top, QString());
    }
    // The box reaches back to the caption's left and only its right edge matters: an item from 9.6
    // to 180 gets a width of 170.4. Caption and value share that space, so this suits short
    // figures, not long texts.
    if (item.valueEnd > 0) {
      value->SetLeft(item.left);
      value->SetWidth(item.valueEnd - item.left);
      value->SetAlignment(TTextAlign::Right);
    } else {
      // A text takes the room up to the next item of its line, printing
      // smaller when it is longer.
      double right = width - 6;
      // The whole list is searched, so items may be given in any order. Serving Size has its value
      // at 100 and the next item of its line starts at 380, so its text ends at 374 and gets a
      // room of 274.
      for (const TItem& other : items)
        if (other.line == item.line && other.left > item.valueLeft) right = std::min(right, other.left - 6);
      value->SetRoom(item.valueLeft, right - item.valueLeft, 6);
    }
    m_values.emplace_back(name, value);
    // The unit is placed from valueEnd, so an item with a unit must be a right-aligned one.
    if (item.unit)
      band->AddLabel(QStringLiteral("lblUnit") + id, item.valueEnd + 3, top, QLatin1StringView(item.unit));
  }
}

// Searches in item order and returns the first match, so a name should occur once in a block. An
// unknown name gives null.
TReportTextControl* TFrmEcrPrgTecSL9000BlockQr::Value(const QString& name) const {
  for (const auto& [n, value] : m_values)
    if (n == name) return value;
  return nullptr;
}

// Gives null both for an unknown name and for a value that is not a TReportLabel.
TReportLabel* TFrmEcrPrgTecSL9000BlockQr::Label(const QString& name) const {
  return dynamic_cast<TReportLabel*>(Value(name));
}

// ---- ingredient ----

TFrmEcrPrgTecSL9000IngredientQr::TFrmEcrPrgTecSL9000IngredientQr() : TFrmEcrPrgTecSL9000Qr(QStringLiteral("Ingredient")) {
  constexpr double kPlu = 100, kLine = 185, kIngredient = 225;
  TReportBand* header = ColumnHeaderBand1();
  Heading(header, QStringLiteral("lblDeptNumber"), kColumn1, QStringLiteral("Dept Number"));
  Heading(header, QStringLiteral("lblPluNumber"), kPlu, QStringLiteral("PLU Number"));
  Heading(header, QStringLiteral("lblLine"), kLine, QStringLiteral("Line"));
  Heading(header, QStringLiteral("lblIngredient"), kIngredient, QStringLiteral("Ingredient"));
  TReportBand* band = DetailBand1();
  // Department and PLU are plain labels rather than field-bound texts, because whether they print
  // depends on the previous row.
  m_dept = band->AddLabel(QStringLiteral("qrDeptNumber"), kColumn1, 2, QString());
  m_plu = band->AddLabel(QStringLiteral("qrPluNumber"), kPlu, 2, QString());
  band->AddDataText(QStringLiteral("qrLineNumber"), kLine, 2, QStringLiteral("Line_Number"));
  m_ingredient = band->AddDataText(QStringLiteral("qrIngredient"), kIngredient, 2, QStringLiteral("Ingredient"));
  // A line of the widest capitals prints a little smaller rather than past the margin.
  const double width = QuickRep().Page().ContentRect().width();
  m_ingredient->SetRoom(kIngredient, width - 6 - kIngredient, 6);
  // Each run starts with no previous row. Otherwise a second run could open with the PLU the first
  // one ended on and leave its numbers out.
  QuickRep().SetBeforePrint([this](TReport&, bool&) {
    m_lastDept = QVariant();
    m_lastPlu = QVariant();
  });
  band->SetBeforePrint([this](TReportBand&, bool&) { DetailBand1BeforePrint(); });
}

void TFrmEcrPrgTecSL9000IngredientQr::DetailBand1BeforePrint() {
  const QVariant dept = RowValue(QStringLiteral("Dept_Number"));
  const QVariant plu = RowValue(QStringLiteral("PLU_Number"));
  // An invalid m_lastDept marks the first row. Both numbers are compared, so PLU 5 of department 1
  // followed by PLU 5 of department 2 prints its numbers again. Only the row just before counts,
  // so the lines of a PLU must come together.
  const bool samePlu = m_lastDept.isValid() && dept == m_lastDept && plu == m_lastPlu;
  m_dept->SetCaption(samePlu ? QString() : dept.toString());
  m_plu->SetCaption(samePlu ? QString() : plu.toString());
  m_lastDept = dept;
  m_lastPlu = plu;
  // Set on each row, both ways, since the control is reused and would otherwise stay bold after a
  // bold line.
  m_ingredient->Font().bold = RowValue(QStringLiteral("Bold")).toInt() == 1;
}

// ---- nutrition ----

namespace {

using TItem = TFrmEcrPrgTecSL9000BlockQr::TItem;

// The nutrition block's columns, each as wide as its longest caption, its
// value and its unit need.
constexpr double kN1 = 9.6, kN2 = 210, kN3 = 380, kN4 = 540;

// An amount, right-aligned at End before its unit.
TItem Amount(int line, double column, double end, const char* caption, const char* field, const char* unit) {
  // valueLeft stays 0 because a given valueEnd decides the place alone.
  return {line, column, caption, field, 0, end, unit};
}

// A function-local static is built on first use, so the list is ready when the constructor below
// hands it to its base.
const std::vector<TItem>& NutritionItems() {
  static const std::vector<TItem> items = {
      {1, kN1, "Dept Number", "Dept_Number", 0, 180},
      {1, kN2, "PLU Number", "PLU_Number", 0, 345},
      {2, kN1, "Serving Size", "Serving_Size", 100},
      {2, kN3, "Servings Per Container", "Servings_Per_Container", 537},
      {3, kN1, "Calories", "Calories", 0, 180},
      {3, kN3, "Calories from Fat", "Calories_From_Fat", 0, 545},
      Amount(4, kN1, 180, "Total Fat", "Total_Fat", "g"),
      Amount(4, kN2, 345, "Saturated Fat", "Saturated_Fat", "g"),
      // The scale keeps cholesterol and sodium in milligrams.
      Amount(4, kN3, 505, "Cholesterol", "Cholesterol", "mg"),
      Amount(4, kN4, 650, "Sodium", "Sodium", "mg"),
      Amount(5, kN1, 180, "Total Carbohydrate", "Total_Carbohydrate", "g"),
      Amount(5, kN2, 345, "Dietary Fiber", "Dietary_Fiber", "g"),
      Amount(5, kN3, 505, "Sugars", "Sugars", "g"),
      Amount(5, kN4, 650, "Protein", "Protein", "g"),
      Amount(6, kN1, 180, "Vitamin A", "Vitamin_A", "%"),
      Amount(6, kN2, 345, "Vitamin C", "Vitamin_C", "%"),
      Amount(6, kN3, 505, "Calcium", "Calcium", "%"),
      Amount(6, kN4, 650, "Iron", "Iron", "%"),
  };
  return items;
}

}  // namespace

// Six lines of 16 and 4 more make a block of 100; the sixth line starts at 81. An item on a
// seventh line would need a greater height.
TFrmEcrPrgTecSL9000NutritionQr::TFrmEcrPrgTecSL9000NutritionQr()
    : TFrmEcrPrgTecSL9000BlockQr(QStringLiteral("Nutrition"), 6 * kLineHeight + 4, NutritionItems()) {}

// ---- vendor ----

TFrmEcrPrgTecSL9000VendorQr::TFrmEcrPrgTecSL9000VendorQr() : TFrmEcrPrgTecSL9000Qr(QStringLiteral("Vendor")) {
  constexpr double kName = 140;
  Heading(ColumnHeaderBand1(), QStringLiteral("lblVendorNumber"), kColumn1, QStringLiteral("Vendor Number"));
  Heading(ColumnHeaderBand1(), QStringLiteral("lblVendorName"), kName, QStringLiteral("Vendor Name"));
  DetailBand1()->AddDataText(QStringLiteral("qrVendorNumber"), kColumn1, 2, QStringLiteral("Vendor_Number"));
  DetailBand1()->AddDataText(QStringLiteral("qrVendorName"), kName, 2, QStringLiteral("Vendor_Name"));
}

void RegisterSL9000Listings() {
  RegisterSL9000Listing<TFrmEcrPrgTecSL9000IngredientQr>(QStringLiteral("TFrmEcrPrgTecSL9000IngredientQr"));
  RegisterSL9000Listing<TFrmEcrPrgTecSL9000NutritionQr>(QStringLiteral("TFrmEcrPrgTecSL9000NutritionQr"));
  RegisterSL9000Listing<TFrmEcrPrgTecSL9000VendorQr>(QStringLiteral("TFrmEcrPrgTecSL9000VendorQr"));
  RegisterSL9000PLUListings();
}
