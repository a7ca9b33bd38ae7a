/*
 * Builds the dialog of fill values for one ROM, checks its numbers on OK and then answers, field
 * by field, what a PLU row gets. The ROM given to the constructor decides which controls exist:
 * V10 has the common set, V23 and V28 add the bold, percent tare and check box entries, and V28
 * alone has the logo and the discount. The range checks and ValueFor branch on the same m_rom, so
 * a control added for one ROM needs a matching guard in each of them. ValueFor reads the controls
 * themselves, so the dialog must still exist while rows are being filled.
 */
#include "models/sl9000/forms/EcrPrgTecSL9000FillPLU.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include "framework/forms/EcrPrgMntGrdFm.h"
#include "platform/db/Table.h"

TfrmEcrPrgTecSL9000FillPLU::TfrmEcrPrgTecSL9000FillPLU(TSL9000Rom rom, QWidget* parent)
    : TfrmEcrPrgTecFillPLUBase(parent), m_rom(rom) {
  setWindowTitle(QStringLiteral("User Defined Defaults"));
  auto* layout = new QVBoxLayout(this);
  auto* main = new QFormLayout;
  AddEdit(main, QStringLiteral("edtDept"), QStringLiteral("Dept. Number"), "1", 6);
  m_mode = new QComboBox(this);
  m_mode->setObjectName(QStringLiteral("cbxMode"));
  m_mode->addItems(SL9000PluCodes::ModeItems());
  main->addRow(QStringLiteral("Mode"), m_mode);
  AddEdit(main, QStringLiteral("edtPrice"), QStringLiteral("Unit Price"), "0", 7);
  m_flag = new QComboBox(this);
  m_flag->setObjectName(QStringLiteral("cbxFlag"));
  m_flag->addItems(SL9000PluCodes::FlagItems());
  main->addRow(QStringLiteral("per"), m_flag);
  layout->addLayout(main);

  auto* names = new QGroupBox(QStringLiteral("Commodity Names"), this);
  auto* namesGrid = new QGridLayout(names);
  auto* namesForm = new QFormLayout;
  namesGrid->addLayout(namesForm, 0, 0, 4, 1);
  auto* bolds = new QVBoxLayout;
  namesGrid->addLayout(bolds, 0, 1, 4, 1);
  for (int k = 1; k <= 4; ++k) {
    const char* initial = (k == 1 || rom != TSL9000Rom::V28) ? "PLU" : "";
    AddEdit(namesForm, QStringLiteral("edtName%1").arg(k), QStringLiteral("Line %1").arg(k), initial, 32);
    if (rom != TSL9000Rom::V10) AddCheck(bolds, names, QStringLiteral("chkBold%1").arg(k), QStringLiteral("Bold"));
  }
  layout->addWidget(names);

  auto* minor = new QFormLayout;
  AddEdit(minor, QStringLiteral("edtTare"), QStringLiteral("Tare Weight"), "0", 7);
  AddEdit(minor, QStringLiteral("edtShelf"), QStringLiteral("Shelf Life (days)"), "0", 4);
  AddEdit(minor, QStringLiteral("edtPieces"), QStringLiteral("Pieces"), "0", 2);
  AddEdit(minor, QStringLiteral("edtRelish"), QStringLiteral("Relish (days)"), "0", 4);
  if (rom != TSL9000Rom::V10) {
    AddEdit(minor, QStringLiteral("edtTarePercent"), QStringLiteral("Percent Tare (%)"), "0", 5);
    AddCheck(minor, this, QStringLiteral("chkTare"), QStringLiteral("Compulsory Tare"));
    AddCheck(minor, this, QStringLiteral("chkSafe"), QStringLiteral("Safe Handling"));
  }
  if (rom == TSL9000Rom::V28) {
    AddEdit(minor, QStringLiteral("edtLogo"), QStringLiteral("Logo"), "0", 2);
    AddEdit(minor, QStringLiteral("edtDiscount"), QStringLiteral("Discount"), "0", 6);
    m_discountType = new QComboBox(this);
    m_discountType->setObjectName(QStringLiteral("cbxDiscountType"));
    m_discountType->addItems(SL9000PluCodes::DiscountTypeItems());
    minor->addRow(QStringLiteral("Discount Type"), m_discountType);
  }
  layout->addLayout(minor);
  AddButtons(layout);
}

void TfrmEcrPrgTecSL9000FillPLU::btnOKClick() {
  // The order of this list is the order of the checks, so it decides which message the user sees
  // first when several numbers are wrong.
  std::vector<TTecEntryRange> ranges = {
      {QStringLiteral("edtDept"), 0, 999999, QStringLiteral("Dept Number must be between 0 and 999999")},
      {QStringLiteral("edtPrice"), 0, 9999.99, QStringLiteral("Unit Price must be between $0.00 and $9,999.99")}};
  if (m_rom == TSL9000Rom::V23)
    ranges.push_back({QStringLiteral("edtTarePercent"), 0, 99.9, QStringLiteral("Percent Tare must be between 0.0% and 99.9%")});
  ranges.push_back({QStringLiteral("edtTare"), 0, 999.999, QStringLiteral("Tare Weight must be between 0.000 and 999.999")});
  if (m_rom == TSL9000Rom::V28) {
    // List position 1 is the percentage. Any other position is checked as an amount, so 150 passes
    // as an amount and is refused as a percentage.
    if (m_discountType->currentIndex() == 1)
      ranges.push_back({QStringLiteral("edtDiscount"), 0, 99.9,
                        QStringLiteral("Discount must be between 0.0% and 99.9% when type Percent selected")});
    else
      ranges.push_back({QStringLiteral("edtDiscount"), 0, 999.99,
                        QStringLiteral("Discount must be between 0.00 and 999.99 when type Amount selected")});
    ranges.push_back({QStringLiteral("edtLogo"), 0, 26, QStringLiteral("Logo must be between 0 and 26")});
  }
  // The department and the logo are whole numbers: a fraction is refused as a value out of range.
  for (const char* whole : {"edtDept", "edtLogo"})
    if (QLineEdit* entry = Edit(QLatin1StringView(whole)); entry && entry->text().contains(u'.'))
      for (TTecEntryRange& r : ranges)
        if (r.entry == QLatin1StringView(whole)) r.high = -1;
  AcceptInRange(ranges);
}

// Entries are handed over as the text typed, lists as numbers and check boxes as booleans; turning
// them into the field's type is left to whoever stores the value.
QVariant TfrmEcrPrgTecSL9000FillPLU::ValueFor(const QString& field, TTable& row) const {
  auto text = [this](const char* entry) { return QVariant(Edit(QLatin1StringView(entry))->text()); };
  if (field == QLatin1StringView("Dept_Number")) return text("edtDept");
  // The length test admits one character after "Name", as in "Name1", so that a longer field name
  // starting the same way is not taken for a name line.
  if (field.startsWith(QLatin1StringView("Name")) && field.size() == 5) {
    const TField& plu = row.FieldByName(QStringLiteral("PLU_Number"));
    // The row's own PLU number is added to the typed text: with "PLU" in the entry, a row whose
    // number shows as 12 gets "PLU12". A row with no number yet gets the text alone.
    return Edit(QStringLiteral("edt") + field)->text() + (plu.IsNull() ? QString() : TEcrGridModel::CellText(plu));
  }
  if (field.startsWith(QLatin1StringView("Bold")) && field.size() == 5) {
    if (m_rom == TSL9000Rom::V10) return field == QLatin1StringView("Bold1");
    return Check(QStringLiteral("chk") + field)->isChecked();
  }
  // A list with nothing chosen is at -1, which is raised to 0, the first item.
  if (field == QLatin1StringView("Mode")) return std::max(0, m_mode->currentIndex());
  if (field == QLatin1StringView("Flag")) return SL9000PluCodes::FlagCode(m_flag->currentIndex());
  if (field == QLatin1StringView("Unit_Price")) return text("edtPrice");
  if (field == QLatin1StringView("Tare_Weight")) return text("edtTare");
  if (field == QLatin1StringView("Shelf")) return text("edtShelf");
  if (field == QLatin1StringView("Pieces")) return text("edtPieces");
  if (field == QLatin1StringView("Relish")) return text("edtRelish");
  // This return has to stay above the fields below it: their controls are not created for V10, and
  // reading them would go through a null pointer. The V28 test further down protects
  // m_discountType in the same way.
  if (m_rom == TSL9000Rom::V10) return {};
  if (field == QLatin1StringView("Percent_Tare")) return text("edtTarePercent");
  if (field == QLatin1StringView("Compulsory_Tare")) return Check(QStringLiteral("chkTare"))->isChecked();
  if (field == QLatin1StringView("Safe_Handling")) return Check(QStringLiteral("chkSafe"))->isChecked();
  if (m_rom != TSL9000Rom::V28) return {};
  if (field == QLatin1StringView("Discount_Type")) return std::max(0, m_discountType->currentIndex());
  if (field == QLatin1StringView("Discount")) return text("edtDiscount");
  if (field == QLatin1StringView("Logo")) return text("edtLogo");
  return {};
}
