/*
 * Builds the entry form for one combination offer from top to bottom, binding each input to a
 * table column by name as it is created. All the work is in the constructor; loading and storing
 * are left to the base form through BindField and the time pickers. The object names identify the
 * widgets, while the strings given to BindField must match the table's columns exactly.
 */
#include "models/fs2600/forms/EcrPrgTecFs2600ComboFM.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace {

// The limit counts characters and does not check that they are digits. QLineEdit applies it to
// text set by code as well as to typing, so a limit shorter than the column would show a stored
// text cut off.
QLineEdit* AddEdit(QWidget* form, const QString& name, int maxLength) {
  auto* edit = new QLineEdit(form);
  edit->setObjectName(name);
  edit->setMaxLength(maxLength);
  return edit;
}

// The items keep the order given, so an item's index is its place in the caller's list.
QComboBox* AddList(QWidget* form, const QString& name, const QStringList& items) {
  auto* list = new QComboBox(form);
  list->setObjectName(name);
  list->addItems(items);
  return list;
}

}  // namespace

TfrmEcrPrgTecFs2600Combo::TfrmEcrPrgTecFs2600Combo(QWidget* parent) : TfrmEcrPrgTecFs2600TimedDtl(parent) {
  setWindowTitle(QStringLiteral("Combo"));
  auto* plain = new QFormLayout;
  Body()->addLayout(plain);
  // One row per plain edit: object name, column, label and longest text. The column and the label
  // may differ, as with "Code" and "Combo Code", so a new label does not touch the binding.
  const struct {
    const char* name;
    const char* field;
    const char* label;
    int maxLength;
  } edits[] = {{"edtCode", "Code", "Combo Code", 2},
               {"edtName", "Name", "Name", 16},
               {"edtPriority", "Priority", "Priority", 2}};
  for (const auto& e : edits) {
    QLineEdit* edit = AddEdit(this, QLatin1StringView(e.name), e.maxLength);
    plain->addRow(new QLabel(QLatin1StringView(e.label), this), edit);
    BindField(edit, QLatin1StringView(e.field));
  }
  // The header's dtpStartTime and dtpEndTime look the pickers up as "Start Time" and "End Time";
  // those strings have to stay the same in both places.
  AddTimePicker(plain, QStringLiteral("StartTime"), QStringLiteral("Start Time"), QStringLiteral("Start Time"));
  AddTimePicker(plain, QStringLiteral("EndTime"), QStringLiteral("End Time"), QStringLiteral("End Time"));

  auto* days = new QHBoxLayout;
  // The English day name serves three times: as the caption, in the object name ("chkSunday") and
  // as the column. Changing the caption alone means separating it from the column first.
  for (const char* day : {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"}) {
    auto* box = new QCheckBox(QLatin1StringView(day), this);
    box->setObjectName(QStringLiteral("chk") + QLatin1StringView(day));
    days->addWidget(box);
    BindField(box, QLatin1StringView(day));
  }
  Body()->addLayout(days);

  auto* pricing = new QFormLayout;
  Body()->addLayout(pricing);
  QComboBox* status = AddList(this, QStringLiteral("cbxProcessStatus"),
                              {QStringLiteral("Fixed Price"), QStringLiteral("Free of Charge"),
                               QStringLiteral("%- Whole Group"), QStringLiteral("Whole Group Dollar Discount"),
                               QStringLiteral("%- Group Item"), QStringLiteral("Group Item Dollar Discount")});
  pricing->addRow(new QLabel(QStringLiteral("Process Status"), this), status);
  BindField(status, QStringLiteral("Process Status"));
  QLineEdit* value = AddEdit(this, QStringLiteral("edtProcessValue"), 6);
  pricing->addRow(new QLabel(QStringLiteral("Process Value"), this), value);
  BindField(value, QStringLiteral("Process Value"));
  QLineEdit* grouping = AddEdit(this, QStringLiteral("edtGrouping"), 1);
  pricing->addRow(new QLabel(QStringLiteral("Grouping Designation"), this), grouping);
  BindField(grouping, QStringLiteral("Grouping"));

  auto* items = new QGroupBox(QStringLiteral("Grouping Designation/Code"), this);
  items->setObjectName(QStringLiteral("Grouping Designation/Code"));
  auto* grid = new QGridLayout(items);
  // Items count from 1 in labels, object names and columns, but grid rows from 0: item 3 sits in
  // row 2 and binds "Classification3" and "Grouping Code3".
  for (int n = 1; n <= 6; ++n) {
    grid->addWidget(new QLabel(QStringLiteral("Item %1").arg(n), items), n - 1, 0);
    // Created with the form as parent, then moved under the group box when the grid takes it in.
    // Creating the kind and its code in turn makes Tab go along each row, since Qt's default tab
    // order follows creation.
    QComboBox* kind =
        AddList(this, QStringLiteral("cbxClassification%1").arg(n), {QStringLiteral("Dept"), QStringLiteral("PLU")});
    grid->addWidget(kind, n - 1, 1);
    BindField(kind, QStringLiteral("Classification%1").arg(n));
    QLineEdit* code = AddEdit(this, QStringLiteral("edtGroupingCode%1").arg(n), 6);
    grid->addWidget(code, n - 1, 2);
    BindField(code, QStringLiteral("Grouping Code%1").arg(n));
  }
  Body()->addWidget(items);
}
