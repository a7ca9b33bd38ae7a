/*
 * Offers default values for PLU fields, checks them on OK and hands them out field by field. The
 * constructor creates the controls with their starting values, btnOKClick passes the permitted
 * ranges to AcceptInRange, and ValueFor translates a field name into the content of its control.
 * Object names are the link between these steps: the constructor, kFlags, kEntries and the range
 * list must all use the same spelling. A new field therefore needs a control, a row in one of the
 * two tables and, if it is limited, a range.
 */
#include "models/fs2600/forms/EcrPrgTecFs2600FillPLU.h"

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
const std::pair<const char*, const char*> kFlags[] = {
    {"SI 1", "chkSI1"},
    {"SI 2", "chkSI2"},
    {"Mod Entry", "chkModifierEntry"},
    {"Stock", "chkStock"},
    {"Modifier", "chkModifier"},
    {"Lock", "chkLock"},
    {"Scale Entry", "chkScaleComp"},
    {"Manual Tare", "chkManComp"},
    {"Prt Canada", "chkCanada"},
    {"Combo", "chkComboFlag"},
    {"Code Shift", "chkCodeShift"},
    {"Preset 1", "chkPreset1"},
    {"Preset 2", "chkPreset2"},
    {"Preset 3", "chkPreset3"},
    {"Preset 4", "chkPreset4"},
    {"Preset 5", "chkPreset5"},
    {"Status 1 Tax 1", "chkIn1"},
    {"Status 1 Tax 2", "chkIn2"},
    {"Status 1 Tax 3", "chkIn3"},
    {"Status 1 Tax 4", "chkIn4"},
    {"Status 2 Tax 1", "chkOut1"},
    {"Status 2 Tax 2", "chkOut2"},
    {"Status 2 Tax 3", "chkOut3"},
    {"Status 2 Tax 4", "chkOut4"},
};

// The numbers of a PLU and the entry that gives each.
const std::pair<const char*, const char*> kEntries[] = {
    {"Link Dept", "edtDept"},      {"Price 1", "edtPrice1"},    {"Price 2", "edtPrice2"},
    {"Price 3", "edtPrice3"},      {"Price 4", "edtPrice4"},    {"Price 5", "edtPrice5"},
    {"Menu Table1", "edtLink1"},   {"Menu Table2", "edtLink2"}, {"Menu Table3", "edtLink3"},
    {"Menu Table4", "edtLink4"},   {"Menu Table5", "edtLink5"}, {"PLU Group", "edtGroup"},
    {"Set Menu", "edtSetMenu"},    {"Tare", "edtTare"},         {"Stock Qty", "edtStock"},
    {"Min. Stock", "edtMinStock"},
};

}  // namespace

// The first five names are parameters because forms may name those entries differently; the link
// and price names are built in here. The result has 15 ranges: five named ones, five links and
// five prices. Both bounds are part of the permitted range, as the messages word it.
std::vector<TTecEntryRange> Fs2600PluRanges(const QString& dept, const QString& group, const QString& setMenu,
                                            const QString& stock, const QString& minStock) {
  // The two-digit entries' upper bounds are their length.
  const double big = 1e15;
  // In this dialog the department and group entries hold two characters, so 99 is the largest
  // whole number that fits and the huge bound never decides. The set menu entry also holds two,
  // which would let 51 to 99 through, hence its explicit 50. Seven characters of stock could be
  // 9999999, hence 9999.99.
  std::vector<TTecEntryRange> ranges = {
      {dept, 1, big, "Linked Dept. Code must be between 1 and 99"},
      {group, 0, big, "PLU Group must be between 0 and 99"},
      {setMenu, 0, 50, "Set Menu Number must be between 0 and 50"},
      {stock, 0, 9999.99, "Stock Qty must be between 0.00 and 9999.99"},
      {minStock, 0, 9999.99, "Minimum Stock must be between 0.00 and 9999.99"},
  };
  // The message carries the same number as the entry, so a refused "edtLink3" is reported as "Menu
  // Table 3".
  for (int n = 1; n <= 5; ++n)
    ranges.push_back(
        {QStringLiteral("edtLink%1").arg(n), 0, big, QStringLiteral("Menu Table %1 must be between 0 and 99").arg(n)});
  for (int n = 1; n <= 5; ++n)
    ranges.push_back({QStringLiteral("edtPrice%1").arg(n), 0, 9999.99,
                      QStringLiteral("Price %1 must be between $0.00 and $9,999.99").arg(n)});
  return ranges;
}

// Three rows are stacked from top to bottom: the entries with links and prices, the status and tax
// groups, and the buttons.
TfrmEcrPrgTecFs2600FillPLU::TfrmEcrPrgTecFs2600FillPLU(QWidget* parent) : TfrmEcrPrgTecFillPLUBase(parent) {
  setWindowTitle(QStringLiteral("User Defined Defaults"));
  auto* layout = new QVBoxLayout(this);
  auto* panels = new QHBoxLayout;
  auto* first = new QFormLayout;
  AddEdit(first, "edtPLUName", "PLU Name", "PLU", 16);
  // This box has no row in kFlags, so ValueFor never returns its state as a field's value.
  AddCheck(first, this, "chkAddNum", "Add Number to PLU Name");
  // Starts at 1 because the range for the department begins there; the "0" of the other numbers
  // would be refused.
  AddEdit(first, "edtDept", "Linked Dept. Code", "1", 2);
  AddEdit(first, "edtGroup", "PLU Group", "0", 2);
  AddEdit(first, "edtSetMenu", "Set Menu Number", "0", 2);
  AddEdit(first, "edtStock", "Stock Qty", "0", 7);
  AddEdit(first, "edtMinStock", "Minimum Stock", "0", 7);
  AddEdit(first, "edtTare", "Tare", "0", 1);
  AddUnitWeight(first, QStringLiteral("cbUnitWeightCode"));
  panels->addLayout(first);

  auto* links = new QGroupBox(QStringLiteral("Menu Table Links"), this);
  auto* linkForm = new QFormLayout(links);
  auto* prices = new QGroupBox(QStringLiteral("Preset Prices"), this);
  auto* priceForm = new QFormLayout(prices);
  // The price column alternates "Price 1", "Preset 1", "Price 2" and so on. Although they sit
  // together, the price is read through kEntries as text and the preset through kFlags as a flag.
  for (int n = 1; n <= 5; ++n) {
    AddEdit(linkForm, QStringLiteral("edtLink%1").arg(n), QStringLiteral("Menu Table %1").arg(n), "0", 2);
    AddEdit(priceForm, QStringLiteral("edtPrice%1").arg(n), QStringLiteral("Price %1").arg(n), "0", 0);
    AddCheck(priceForm, prices, QStringLiteral("chkPreset%1").arg(n), QStringLiteral("Preset %1").arg(n));
  }
  panels->addWidget(links);
  panels->addWidget(prices);
  layout->addLayout(panels);

  auto* groups = new QHBoxLayout;
  auto* status1 = new QGroupBox(QStringLiteral("Status 1"), this);
  auto* status1Layout = new QVBoxLayout(status1);
  AddCheck(status1Layout, status1, "chkStock", "Stock");
  AddCheck(status1Layout, status1, "chkSI1", "Net to S.I 1");
  AddCheck(status1Layout, status1, "chkSI2", "Net to S.I. 2");
  AddCheck(status1Layout, status1, "chkModifierEntry", "Modifier Entry");
  AddCheck(status1Layout, status1, "chkModifier", "Modifier");
  AddCheck(status1Layout, status1, "chkLock", "Lock");
  groups->addWidget(status1);
  auto* status2 = new QGroupBox(QStringLiteral("Status 2"), this);
  auto* status2Layout = new QVBoxLayout(status2);
  AddCheck(status2Layout, status2, "chkScaleComp", "Scale Entry Compulsory");
  AddCheck(status2Layout, status2, "chkManComp", "Manual Tare Entry Compulsory");
  AddCheck(status2Layout, status2, "chkCanada", "Print Canade Tax Symbol");
  AddCheck(status2Layout, status2, "chkComboFlag", "Combo Exemption Flag");
  AddCheck(status2Layout, status2, "chkCodeShift", "Code Shift");
  groups->addWidget(status2);
  auto* tax = new QGroupBox(QStringLiteral("Tax Status"), this);
  auto* taxLayout = new QHBoxLayout(tax);
  auto* eatIn = new QGroupBox(QStringLiteral("EAT IN"), tax);
  auto* eatInLayout = new QVBoxLayout(eatIn);
  auto* takeOut = new QGroupBox(QStringLiteral("TAKE OUT"), tax);
  auto* takeOutLayout = new QVBoxLayout(takeOut);
  // The fields name these taxes by status number: "chkIn3" gives "Status 1 Tax 3" and "chkOut3"
  // gives "Status 2 Tax 3". The group boxes titled "Status 1" and "Status 2" above hold other
  // flags.
  for (int n = 1; n <= 4; ++n) {
    AddCheck(eatInLayout, eatIn, QStringLiteral("chkIn%1").arg(n), QStringLiteral("Tax %1").arg(n));
    AddCheck(takeOutLayout, takeOut, QStringLiteral("chkOut%1").arg(n), QStringLiteral("Tax %1").arg(n));
  }
  taxLayout->addWidget(eatIn);
  taxLayout->addWidget(takeOut);
  groups->addWidget(tax);
  layout->addLayout(groups);

  AddButtons(layout);
}

// The five names are those the constructor gives its entries; a renamed entry has to be changed
// here too.
void TfrmEcrPrgTecFs2600FillPLU::btnOKClick() {
  AcceptInRange(Fs2600PluRanges("edtDept", "edtGroup", "edtSetMenu", "edtStock", "edtMinStock"));
}

// Names are compared exactly, case and blanks included. The name and the unit weight are handled
// first because neither is a plain copy of one control listed in the tables.
QVariant TfrmEcrPrgTecFs2600FillPLU::ValueFor(const QString& field, TTable& row) const {
  if (field == QLatin1StringView("PLU Name")) return NameFor(QStringLiteral("edtPLUName"), row);
  // A combo box with nothing selected reports index -1; max turns that into 0, the first choice.
  if (field == QLatin1StringView("Unit Wght")) return std::max(0, m_unitWeight->currentIndex());
  for (const auto& [name, box] : kFlags)
    if (field == QLatin1StringView(name)) return Check(QLatin1StringView(box))->isChecked();
  // The text is returned as typed, without conversion to a number, so an emptied entry gives an
  // empty string.
  for (const auto& [name, entry] : kEntries)
    if (field == QLatin1StringView(name)) return Edit(QLatin1StringView(entry))->text();
  // An invalid QVariant, unlike an unchecked flag or an empty text, tells the caller that the
  // field is not covered here.
  return {};
}
