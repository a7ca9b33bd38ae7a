/*
 * Builds the dialog that supplies defaults for blank PLU fields, and answers which value a given
 * field gets. The constructor creates the controls the chosen register model has and files them by
 * name in the base class's two hashes. The OK check and ValueFor later look them up by the same
 * names and take a null pointer to mean that the model lacks the control. OK closes the form when
 * the listed numbers are in range and otherwise leaves it open at the first one refused. ValueFor
 * reads the controls as they stand at the call, so the form object has to outlive the filling.
 */
#include "models/tec1450_1650/program/forms/EcrPrgTecFamilyFillPLU.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "framework/forms/EcrPrgMntGrdFm.h"
#include "platform/Messages.h"
#include "platform/db/Table.h"

namespace {

// The flags of a PLU and the box that gives each.
struct TFlagSource {
  const char* field;
  const char* box;
};
// The left name is the table's field, the right one the name given to AddCheck in the constructor;
// both are matched as text, so a renamed box has to be renamed here too. The two age limits run
// against their numbers: the alcohol box fills "Age Limit 2" and the cigarette box "Age Limit 1".
constexpr TFlagSource kFlagSources[] = {
    {"Price Status", "chkPreset"},     {"SI 1", "chkSI1"},           {"SI 2", "chkSI2"},
    {"Food Stamp", "chkFS"},           {"Lock", "chkLock"},          {"Tax 1", "chkTax1"},
    {"Tax 2", "chkTax2"},              {"Tax 3", "chkTax3"},         {"Tax 4", "chkTax4"},
    {"Set Menu", "chkSetMenu"},        {"Hi Cone", "chkHiCone"},     {"Scale Entry", "chkScale"},
    {"Modifier PLU", "chkMod"},        {"Comp Mod Entry", "chkModEntry"}, {"Quantity Entry", "chkQtyEntry"},
    {"Delete", "chkDelete"},           {"Tare 3 Entry", "chkTare3"}, {"Tax Symbol", "chkTaxSymbol"},
    {"Canada Quantity", "chkCanada"},  {"Age Limit 2", "chkAlcohol"}, {"Age Limit 1", "chkCigarette"},
    {"Price Print", "chkPricePrint"},
};

// The numbers of a PLU and the entry that gives each.
struct TEntrySource {
  const char* field;
  const char* entry;
};
// "Tare No" stands here twice because its entry is called "Edit1" on the Fs1650 and "edtTare" on
// the Ma1650. No model has both, and ValueFor passes over the name that the form lacks.
constexpr TEntrySource kEntrySources[] = {
    {"Link-Dept", "edtDept"},        {"Preset Price", "edtPrice"},  {"Whole Pkg Qty", "edtWholeQTY"},
    {"PLU Grp", "edtGroup"},         {"Unit Price", "edtUnitPrice"}, {"Link-PLU", "edtLinkPLU"},
    {"MandM", "edtMixMatch"},        {"Tare No", "Edit1"},          {"Tare No", "edtTare"},
};

// An entry's number; false when it holds none.
bool NumberOf(const QLineEdit* entry, double& value) {
  // Plain notation with a decimal point is tried first and the user's own locale second, so where
  // the comma is the decimal sign both "1.5" and "1,5" give 1.5. An empty entry fails both
  // attempts and so counts as holding no number.
  const QString text = entry->text().trimmed();
  bool ok = false;
  value = QLocale::c().toDouble(text, &ok);
  if (!ok) value = QLocale().toDouble(text, &ok);
  return ok;
}

}  // namespace

// The switch has no default label, so the compiler can warn when a new model is not handled.
// Ma1650 leaves the switch and takes the return below it.
QString TecPluModelName(TTecPluModel model) {
  switch (model) {
    case TTecPluModel::Fs1450:
      return QStringLiteral("Fs1450");
    case TTecPluModel::Ma1450:
      return QStringLiteral("Ma1450");
    case TTecPluModel::Fs1650:
      return QStringLiteral("Fs1650");
    case TTecPluModel::Ma1650:
      break;
  }
  return QStringLiteral("Ma1650");
}

// The list is built at the first call and lives until the program ends, so the reference stays
// valid. The position is what a PLU stores: "Default" is 0, "9LB/9Kg" is 9, "1/2LB/100g" is 10 and
// "1/4LB/N/A" is 11. Moving an item would change the meaning of codes already stored.
const QStringList& TecUnitWeightItems() {
  static const QStringList items = {"Default", "1LB/1Kg", "2LB/2Kg", "3LB/3Kg", "4LB/4Kg",    "5LB/5Kg",
                                    "6LB/6Kg", "7LB/7Kg", "8LB/8Kg", "9LB/9Kg", "1/2LB/100g", "1/4LB/N/A"};
  return items;
}

// The name serves both as the Qt object name and as the key by which Edit finds the entry. It has
// to be unique within a form, since a second insert under it would replace the first pointer in
// the hash.
QLineEdit* TfrmEcrPrgTecFillPLUBase::AddEdit(QFormLayout* form, const QString& name, const QString& caption,
                                             const char* text, int length) {
  auto* edit = new QLineEdit(QLatin1StringView(text), this);
  edit->setObjectName(name);
  if (length > 0) edit->setMaxLength(length);
  form->addRow(caption, edit);
  m_edits.insert(name, edit);
  return edit;
}

// The layout places the check box while box becomes its parent widget. Taking a plain QLayout lets
// the same method serve the form layout of the upper panels and the vertical layouts inside the
// group boxes.
QCheckBox* TfrmEcrPrgTecFillPLUBase::AddCheck(QLayout* layout, QWidget* box, const QString& name,
                                              const QString& caption) {
  auto* check = new QCheckBox(caption, box);
  check->setObjectName(name);
  layout->addWidget(check);
  m_checks.insert(name, check);
  return check;
}

void TfrmEcrPrgTecFillPLUBase::AddUnitWeight(QFormLayout* form, const QString& name) {
  // Until this runs m_unitWeight stays null, and ValueFor reads that null as a model without unit
  // weights.
  m_unitWeight = new QComboBox(this);
  m_unitWeight->setObjectName(name);
  m_unitWeight->addItems(TecUnitWeightItems());
  m_unitWeight->setCurrentIndex(0);
  form->addRow(QStringLiteral("Unit Weight Code"), m_unitWeight);
}

void TfrmEcrPrgTecFillPLUBase::AddButtons(QBoxLayout* layout) {
  auto* buttons = new QHBoxLayout;
  m_ok = new QPushButton(QStringLiteral("&OK"), this);
  m_ok->setObjectName(QStringLiteral("btnOK"));
  m_cancel = new QPushButton(QStringLiteral("C&ancel"), this);
  m_cancel->setObjectName(QStringLiteral("btnCancel"));
  buttons->addStretch();
  buttons->addWidget(m_ok);
  buttons->addWidget(m_cancel);
  layout->addLayout(buttons);
  // OK goes through the virtual btnOKClick, so the derived form decides whether the dialog closes;
  // Cancel rejects at once, without looking at the entries.
  connect(m_ok, &QPushButton::clicked, this, [this] { btnOKClick(); });
  connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Entries are checked in the order of the list, which therefore decides the message shown when
// several are wrong. Both limits belong to the range: 9999.99 passes a price check and 10000 does
// not.
void TfrmEcrPrgTecFillPLUBase::AcceptInRange(const std::vector<TTecEntryRange>& ranges) {
  for (const TTecEntryRange& c : ranges) {
    QLineEdit* entry = Edit(c.entry);
    // An entry the model lacks is skipped, which lets one list of ranges serve several models.
    if (!entry) continue;
    double value = 0;
    if (NumberOf(entry, value) && value >= c.low && value <= c.high) continue;
    CurrentMessages().Show(TMsgKind::Plain, c.message);
    entry->setFocus();
    return;
  }
  // Reached when no entry was refused; the return in the loop leaves the dialog open.
  accept();
}

QString TfrmEcrPrgTecFillPLUBase::NameFor(const QString& entry, TTable& row) const {
  // The form must have both the named entry and "chkAddNum", as neither pointer is tested. The
  // code follows the text without a space: "PLU" and code 12 give "PLU12". A row whose code is
  // still null gets the bare text.
  QString name = Edit(entry)->text();
  const TField& code = row.FieldByName(QStringLiteral("PLU Code"));
  if (Check(QStringLiteral("chkAddNum"))->isChecked() && !code.IsNull()) name += TEcrGridModel::CellText(code);
  return name;
}

// The model is turned into four flags, and the conditions below decide which controls exist.
// Controls shared by several models keep one name, so the tables at the top and btnOKClick need no
// model checks of their own. The order of the calls is the order on the screen.
TfrmEcrPrgTecFamilyFillPLU::TfrmEcrPrgTecFamilyFillPLU(TTecPluModel model, QWidget* parent)
    : TfrmEcrPrgTecFillPLUBase(parent), m_model(model) {
  const bool fs1450 = model == TTecPluModel::Fs1450;
  const bool ma1450 = model == TTecPluModel::Ma1450;
  const bool fs1650 = model == TTecPluModel::Fs1650;
  const bool ma1650 = model == TTecPluModel::Ma1650;
  setWindowTitle(QStringLiteral("User Defined Defaults"));
  auto* layout = new QVBoxLayout(this);
  auto* panels = new QHBoxLayout;
  auto* first = new QFormLayout;
  AddEdit(first, "edtDescriptor", "Descriptor", "PLU", 16);
  auto* addNum = AddCheck(first, this, "chkAddNum", "Add Number to Descriptor");
  addNum->setChecked(true);
  // Seven characters are just enough for the highest price that OK accepts, "9999.99".
  AddEdit(first, "edtPrice", "Preset Price", "0", 7);
  AddCheck(first, this, "chkPreset", "Preset");
  panels->addLayout(first);
  auto* second = new QFormLayout;
  AddEdit(second, "edtDept", "Linked Dept. Code", "1", 2);
  AddEdit(second, "edtWholeQTY", "Whole Package Qty", "0", 2);
  AddEdit(second, "edtGroup", "PLU Group No.", "0", 2);
  if (ma1450 || ma1650) {
    AddEdit(second, "edtLinkPLU", "Link-PLU No.", "0", 2);
    AddEdit(second, "edtMixMatch", "M and M Table No.", "0", 3);
    AddEdit(second, "edtUnitPrice", "Unit Price", "0", 7);
  }
  // These two tare entries differ in name and in length, two characters on the Fs1650 and one on
  // the Ma1650.
  if (fs1650) AddEdit(second, "Edit1", "Tare No.", "0", 2);
  if (ma1650) AddEdit(second, "edtTare", "Tare No.", "0", 1);
  if (fs1650 || ma1650)
    AddUnitWeight(second, fs1650 ? QStringLiteral("cbUnitWeight") : QStringLiteral("cbUnitWeightCode"));
  if (ma1650) AddEdit(second, "edtDollar", "Dollar Disc/Extra Charge Code", "0", 1);
  panels->addLayout(second);
  layout->addLayout(panels);

  auto* groups = new QHBoxLayout;
  auto* tax = new QGroupBox(QStringLiteral("Tax Status"), this);
  auto* taxLayout = new QVBoxLayout(tax);
  AddCheck(taxLayout, tax, "chkTax1", "Tax 1");
  AddCheck(taxLayout, tax, "chkTax2", "Tax 2");
  AddCheck(taxLayout, tax, "chkTax3", "Tax 3");
  AddCheck(taxLayout, tax, "chkTax4", "Tax 4");
  groups->addWidget(tax);
  auto* status =
      new QGroupBox(ma1650 ? QStringLiteral(" Status 1 Selections ") : QStringLiteral("Status Selections"), this);
  auto* statusLayout = new QVBoxLayout(status);
  AddCheck(statusLayout, status, "chkSI1", "Net to S.I. 1");
  AddCheck(statusLayout, status, "chkSI2", "Net to S.I. 2");
  AddCheck(statusLayout, status, "chkFS", "Food Stamp");
  AddCheck(statusLayout, status, "chkLock", "Lock");
  if (fs1450 || fs1650) AddCheck(statusLayout, status, "chkSetMenu", "Set Menu");
  if (ma1450 || ma1650) AddCheck(statusLayout, status, "chkHiCone", "HI-CONE");
  if (ma1650) AddCheck(statusLayout, status, "chkQtyEntry", "Quantity Entry Compulsory");
  if (fs1650 || ma1650) AddCheck(statusLayout, status, "chkScale", "Scale Entry Compulsory");
  if (fs1650) {
    AddCheck(statusLayout, status, "chkMod", "Modifier PLU");
    AddCheck(statusLayout, status, "chkModEntry", "Compulsory Modifier Entry");
  }
  if (ma1650) AddCheck(statusLayout, status, "chkDelete", "Delete PLU");
  groups->addWidget(status);
  if (ma1650) {
    auto* status2 = new QGroupBox(QStringLiteral(" Status 2 Selections "), this);
    auto* status2Layout = new QVBoxLayout(status2);
    AddCheck(status2Layout, status2, "chkTare3", "Tare 3 Entry Compulsory");
    AddCheck(status2Layout, status2, "chkTaxSymbol", "Tax Symbol \"F\" Print");
    AddCheck(status2Layout, status2, "chkCanada", "Canada Non-Taxable Quantity");
    AddCheck(status2Layout, status2, "chkAlcohol", "Alcohol Age Limit Check Req.");
    AddCheck(status2Layout, status2, "chkCigarette", "Cigarette Age Limit Check Req.");
    AddCheck(status2Layout, status2, "chkPricePrint", "Price Print");
    groups->addWidget(status2);
  }
  layout->addLayout(groups);
  AddButtons(layout);
}

// One list covers the four models: the Fs1450, for example, has no "edtUnitPrice" or
// "edtMixMatch", and AcceptInRange passes over both. The department starts at 1, so 0 is refused
// there, while the other entries accept 0.
void TfrmEcrPrgTecFamilyFillPLU::btnOKClick() {
  AcceptInRange({
      {"edtPrice", 0, 9999.99, "Preset Price must be between $0.00 and $9,999.99"},
      {"edtUnitPrice", 0, 9999.99, "Unit Price must be between $0.00 and $9,999.99"},
      {"edtDept", 1, 60, "Linked Dept. Code must be between 1 and 60"},
      {"edtWholeQTY", 0, 99, "Whole Package Qty must be between 0 and 99"},
      {"edtGroup", 0, 99, "PLU Group No. must be between 0 and 99"},
      {"edtMixMatch", 0, 255, "M and M Table No. must be between 0 and 255"},
  });
}

// Tries the specially handled fields first, then the flag table, then the entry table, by the
// exact field name. It does not test whether the field is blank; that is left to the caller. The
// row is read for its PLU code when the name is made.
QVariant TfrmEcrPrgTecFamilyFillPLU::ValueFor(const QString& field, TTable& row, int record) const {
  if (field == QLatin1StringView("PLU Name")) return NameFor(QStringLiteral("edtDescriptor"), row);
  // The form has no entry for it: the row's place, as the register's fill gives.
  if (field == QLatin1StringView("Number")) return m_model == TTecPluModel::Ma1650 ? QVariant(record) : QVariant();
  // A list with nothing chosen has index -1, which is raised to 0, the "Default" item.
  if (field == QLatin1StringView("Unit Weight Code"))
    return m_unitWeight ? QVariant(std::max(0, m_unitWeight->currentIndex())) : QVariant();
  // A flag has one box, so the search ends at the first match, even when the model lacks the box
  // and the answer is an invalid QVariant.
  for (const TFlagSource& f : kFlagSources)
    if (field == QLatin1StringView(f.field)) {
      const QCheckBox* box = Check(QLatin1StringView(f.box));
      return box ? QVariant(box->isChecked()) : QVariant();
    }
  // Unlike the flags, a match whose entry is missing lets the search go on, which is how "Tare No"
  // gets from "Edit1" to "edtTare". The value is returned as the text typed, not as a number.
  for (const TEntrySource& e : kEntrySources)
    if (field == QLatin1StringView(e.field))
      if (const QLineEdit* entry = Edit(QLatin1StringView(e.entry))) return entry->text();
  return {};
}
