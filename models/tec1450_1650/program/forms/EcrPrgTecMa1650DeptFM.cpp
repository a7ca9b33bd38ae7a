/*
 * Builds the department editor from caption and field pairs. Two local helpers create the text
 * entries and check boxes, bind them to their fields and file them by field name in m_edits and
 * m_checks, where Edit and Check look them up. The value ranges are set last, since they are
 * applied to the entries collected in m_edits. On OK the ranges are tested before the base form
 * gets to store anything.
 */
#include "models/tec1450_1650/program/forms/EcrPrgTecMa1650DeptFM.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include "models/tec1450_1650/program/forms/EcrPrgTecFamilyDtlFM.h"

namespace {

struct TEntry {
  const char* caption;
  const char* field;
  // Counts characters, not digits, so a decimal point uses one of them.
  int maxLength;
};

struct TFlag {
  const char* caption;
  const char* field;
};

}  // namespace

TfrmEcrPrgTecMa1650Dept::TfrmEcrPrgTecMa1650Dept(QWidget* parent) : TFrmEcrPrgMntCtrlDtl(parent) {
  setWindowTitle(QStringLiteral("Department"));
  // The field name serves as binding, as lookup key and, without its spaces, as object name: "Unit
  // Price" becomes edtUnitPrice.
  auto entry = [this](QFormLayout* form, const TEntry& e) {
    auto* edit = new QLineEdit(this);
    const QString field = QLatin1StringView(e.field);
    edit->setObjectName(QStringLiteral("edt") + QString(field).remove(u' '));
    edit->setMaxLength(e.maxLength);
    form->addRow(QLatin1StringView(e.caption), edit);
    BindField(edit, field);
    m_edits.insert(field, edit);
  };
  // Does the same for check boxes: "Food Stamp" becomes chkFoodStamp. The layout is passed in, so
  // the caller decides whether the boxes stand in a column or a row.
  auto flags = [this](QWidget* box, QLayout* layout, std::initializer_list<TFlag> list) {
    for (const TFlag& f : list) {
      auto* check = new QCheckBox(QLatin1StringView(f.caption), box);
      const QString field = QLatin1StringView(f.field);
      check->setObjectName(QStringLiteral("chk") + QString(field).remove(u' '));
      layout->addWidget(check);
      BindField(check, field);
      m_checks.insert(field, check);
    }
  };

  auto* top = new QHBoxLayout;
  auto* codes = new QFormLayout;
  // The second text is the table's field name and must match it exactly, spaces included: "Sub
  // Link" has one, "LinkMGP" has none.
  for (const TEntry& e : {TEntry{"Department Code", "Code", 2}, TEntry{"Dept. Name", "Name", 16},
                          TEntry{"Linked Major Group Code", "LinkMGP", 2}, TEntry{"Linked Minor Group Code", "LinkGP", 2},
                          TEntry{"Sub Link Dept. Code", "Sub Link", 2}})
    entry(codes, e);
  top->addLayout(codes);
  auto* tax = new QGroupBox(QStringLiteral("Tax Status"), this);
  auto* taxLayout = new QVBoxLayout(tax);
  flags(tax, taxLayout, {{"Tax 1", "Tax1"}, {"Tax 2", "Tax2"}, {"Tax 3", "Tax3"}, {"Tax 4", "Tax4"}});
  top->addWidget(tax);
  Body()->addLayout(top);

  auto* price = new QFormLayout;
  entry(price, {"Unit Price", "Unit Price", 7});
  auto* preset = new QHBoxLayout;
  // The field "Price" is the preset flag; the amount itself is in "Unit Price".
  flags(this, preset, {{"Preset Price", "Price"}});
  price->addRow(preset);
  Body()->addLayout(price);

  auto* statuses = new QHBoxLayout;
  auto* status1 = new QGroupBox(QStringLiteral("Status 1 Selections"), this);
  auto* status1Layout = new QVBoxLayout(status1);
  // Captions and fields differ here: the box "Negative" sets the field "PosNeg".
  flags(status1, status1Layout,
        {{"Single-Item", "Single"},
         {"Other Income", "Income"},
         {"Negative", "PosNeg"},
         {"Food Stamp", "Food Stamp"},
         {"Scale Entry", "Scale Entry"},
         {"For Gasoline Sales", "Gasoline"},
         {"Validation Compulsory", "Validation"}});
  statuses->addWidget(status1);
  auto* status2 = new QGroupBox(QStringLiteral("Status 2 Selections"), this);
  auto* status2Layout = new QVBoxLayout(status2);
  // "Age 2" is the cigarette check and "Age 1" the alcohol check. Swapping them would attach the
  // wrong check to a department.
  flags(status2, status2Layout,
        {{"Net to SI 1", "SI 1"},
         {"Net to SI 2", "SI 2"},
         {"Tare 3 Entry Compulsory", "Tare 3"},
         {"Print Tax Symbol \"F\"", "Tax Symbol"},
         {"Canada Non-Taxable Quantity", "Canada"},
         {"Cigarette Age Limit Check Required", "Age 2"},
         {"Alcohol Age Limit Check Required", "Age 1"}});
  statuses->addWidget(status2);
  Body()->addLayout(statuses);

  auto* limits = new QGroupBox(QStringLiteral("Amount Limits"), this);
  auto* limitsLayout = new QFormLayout(limits);
  entry(limitsLayout, {"High Amount Limit (HALO)", "HALO", 8});
  entry(limitsLayout, {"Low Amount Limit (LALO)", "LALO", 8});
  Body()->addWidget(limits);
  // The 2-character boxes keep the codes below 100.
  SetTecDeptRanges(*this, m_edits);
}

void TfrmEcrPrgTecMa1650Dept::btnOKClick(QAbstractButton* sender) {
  // Cleared before the range test, so a refused OK cannot leave an acceptance from an earlier
  // click standing.
  m_accepted = false;
  if (!EntriesInRange()) return;
  TFrmEcrPrgMntCtrlDtl::btnOKClick(sender);
}
