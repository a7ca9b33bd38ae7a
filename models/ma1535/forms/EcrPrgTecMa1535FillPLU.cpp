/*
 * Builds the dialog of PLU default values and turns its widgets into field values, next to the
 * drop-down lists that other Ma1535 forms share. The constructor gives the widgets their names,
 * and the range check and ValueFor reach the entries and boxes by those names alone. A renamed
 * widget therefore has to be renamed in the two tables below and in btnOKClick as well. The
 * drop-downs are kept as members and give their item number, not their text.
 */
#include "models/ma1535/forms/EcrPrgTecMa1535FillPLU.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/db/Table.h"
#include "tec/program/EcrPrgTecDmSale.h"

namespace {

// The PLU's flags and the box that gives each.
const std::pair<const char*, const char*> kMaFillFlags[] = {
    {"Tax1", "chkTax1"},       {"Tax2", "chkTax2"},        {"Tax3", "chkTax3"},   {"Tax4", "chkTax4"},
    {"Food Stamp", "chkFS"},   {"Negative", "chkNegative"}, {"HiCone", "chkHiCone"}, {"MandM", "chkMixMatch"},
    {"Scale", "chkScale"},     {"Manual Tare", "chkManTare"}, {"FS Print", "chkFSPrint"},
};

// The PLU's numbers and the entry that gives each.
const std::pair<const char*, const char*> kMaFillEntries[] = {
    {"Price1", "edtPrice1"},       {"Price2", "edtPrice2"},       {"Price3", "edtPrice3"},
    {"Group No", "edtGroup"},      {"Link Dept No", "edtDept"},   {"Link PLU1", "edtLink1"},
    {"Link PLU2", "edtLink2"},     {"Link PLU3", "edtLink3"},     {"Tare Table", "edtTare"},
};

}  // namespace

// The item number is the count of digits allowed: item 3 is "0 - 999". Inserting or reordering
// items would change the meaning of numbers already stored.
const QStringList& Ma1535HaloItems() {
  static const QStringList items = {"No Limit", "0 - 9",     "0 - 99",     "0 - 999",
                                    "0 - 9999", "0 - 99999", "0 - 999999", "0 - 9999999"};
  return items;
}

// From item 1 on, the lower bound is 1 followed by item number less one zeros: item 3 is "100 -
// 9999999". Item 0 sets no limit.
const QStringList& Ma1535LaloItems() {
  static const QStringList items = {"No Limit",        "1 - 9999999",      "10 - 9999999",
                                    "100 - 9999999",   "1000 - 9999999",   "10000 - 9999999",
                                    "100000 - 9999999", "1000000 - 9999999"};
  return items;
}

// Items 1 to 9 are whole pounds or kilograms, so number and weight agree; the half pound is item
// 10 and the quarter pound item 11. The empty text still takes up item 12.
const QStringList& Ma1535WeightItems() {
  static const QStringList items = {"---",          "1 LB / 1 Kg", "2 LB / 2 Kg",    "3 LB / 3 Kg",
                                    "4 LB / 4 Kg",  "5 LB / 5 Kg", "6 LB / 6 Kg",    "7 LB / 7 Kg",
                                    "8 LB / 8 Kg",  "9 LB / 9 Kg", "1/2 LB / 100 g", "1/4 LB / ---",
                                    ""};
  return items;
}

// The parent owns the box, as usual in Qt. With an empty list there is nothing to choose and the
// current index stays -1.
QComboBox* Ma1535ComboBox(QWidget* parent, const QString& name, const QStringList& items) {
  auto* box = new QComboBox(parent);
  box->setObjectName(name);
  box->addItems(items);
  box->setCurrentIndex(0);
  return box;
}

TfrmEcrPrgTecMa1535FillPLU::TfrmEcrPrgTecMa1535FillPLU(QWidget* parent) : TfrmEcrPrgTecFillPLUBase(parent) {
  setWindowTitle(QStringLiteral("User Defined Defaults"));
  auto* layout = new QVBoxLayout(this);
  auto* panels = new QHBoxLayout;
  auto* first = new QFormLayout;
  AddEdit(first, "edtDescriptor", "Descriptor", "PLU", 16);
  AddCheck(first, this, "chkAddNum", "Add Number to Descriptor")->setChecked(true);
  AddEdit(first, "edtDept", "Linked Dept. Code", "1", 2);
  AddEdit(first, "edtGroup", "PLU Group No.", "0", 2);
  // Makes edtLink1 to edtLink3, the names kMaFillEntries looks up for "Link PLU1" to "Link PLU3".
  for (int n = 1; n <= 3; ++n)
    AddEdit(first, QStringLiteral("edtLink%1").arg(n), QStringLiteral("Link PLU %1").arg(n), "0", 2);
  panels->addLayout(first);
  auto* second = new QFormLayout;
  AddEdit(second, "edtPrice1", "Price 1", "0", 0);
  AddEdit(second, "edtPrice2", "Price 2", "0", 9);
  AddEdit(second, "edtPrice3", "Price 3", "0", 9);
  AddEdit(second, "edtTare", "Tare Table", "0", 1);
  m_genWt = Ma1535ComboBox(this, QStringLiteral("cboGenWt"), Ma1535WeightItems());
  second->addRow(QStringLiteral("Weight Code"), m_genWt);
  m_lalo = Ma1535ComboBox(this, QStringLiteral("cboLalo"), Ma1535LaloItems());
  second->addRow(QStringLiteral("Lalo"), m_lalo);
  m_halo = Ma1535ComboBox(this, QStringLiteral("cboHalo"), Ma1535HaloItems());
  second->addRow(QStringLiteral("Halo"), m_halo);
  panels->addLayout(second);
  layout->addLayout(panels);

  auto* groups = new QHBoxLayout;
  auto* tax = new QGroupBox(QStringLiteral("Tax Status"), this);
  auto* taxLayout = new QVBoxLayout(tax);
  // Makes chkTax1 to chkTax4, which kMaFillFlags ties to the fields "Tax1" to "Tax4".
  for (int n = 1; n <= 4; ++n)
    AddCheck(taxLayout, tax, QStringLiteral("chkTax%1").arg(n), QStringLiteral("Tax %1").arg(n));
  AddCheck(taxLayout, tax, "chkFS", "Food Stamp");
  groups->addWidget(tax);
  auto* status = new QGroupBox(QStringLiteral("Status Selections"), this);
  auto* statusLayout = new QVBoxLayout(status);
  AddCheck(statusLayout, status, "chkNegative", "Negative");
  AddCheck(statusLayout, status, "chkHiCone", "HI-CONE");
  AddCheck(statusLayout, status, "chkMixMatch", "Mix and Match Table");
  AddCheck(statusLayout, status, "chkScale", "Scale Status");
  AddCheck(statusLayout, status, "chkManTare", "Manual Tare");
  AddCheck(statusLayout, status, "chkFSPrint", "Food Stamp Print");
  groups->addWidget(status);
  layout->addLayout(groups);
  AddButtons(layout);
}

// Each line gives an entry, its lowest and highest value and the message for a value outside them.
// The messages spell the limits out as text, so a changed limit, kPriceLimit included, needs its
// message changed too.
void TfrmEcrPrgTecMa1535FillPLU::btnOKClick() {
  AcceptInRange({
      {"edtPrice1", 0, kPriceLimit, "Price 1 must be between $0.00 and $9,999.99"},
      {"edtPrice2", 0, kPriceLimit, "Price 2 must be between $0.00 and $9,999.99"},
      {"edtPrice3", 0, kPriceLimit, "Price 3 must be between $0.00 and $9,999.99"},
      {"edtDept", 1, 60, "Linked Dept. Code must be between 1 and 60"},
      {"edtGroup", 0, 99, "PLU Group No. must be between 0 and 99"},
  });
}

// Tries the name first, then the three drop-downs, the flags and the entries. The result's type
// follows the group: an item number, a bool for a flag, and the typed text for an entry, so
// "Price1" comes back as a string and not as a number.
QVariant TfrmEcrPrgTecMa1535FillPLU::ValueFor(const QString& field, TTable& row) const {
  if (field == QLatin1StringView("PLU Name")) return NameFor(QStringLiteral("edtDescriptor"), row);
  // A drop-down with nothing chosen has index -1; it counts as item 0, "No Limit" here and for
  // Lalo, "---" for the weight.
  if (field == QLatin1StringView("Halo")) return std::max(0, m_halo->currentIndex());
  if (field == QLatin1StringView("Lalo")) return std::max(0, m_lalo->currentIndex());
  if (field == QLatin1StringView("Wt Code")) return std::max(0, m_genWt->currentIndex());
  for (const auto& [name, box] : kMaFillFlags)
    if (field == QLatin1StringView(name)) return Check(QLatin1StringView(box))->isChecked();
  for (const auto& [name, entry] : kMaFillEntries)
    if (field == QLatin1StringView(name)) return Edit(QLatin1StringView(entry))->text();
  return {};
}
