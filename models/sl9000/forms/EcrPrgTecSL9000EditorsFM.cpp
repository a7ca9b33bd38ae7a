/*
 * Holds the editors for the scale's clock and PLU count and the record forms for vendors and
 * nutrition. Most fields are bound to the table when the form is built, so the base classes carry
 * their values. The clock is the exception: it is loaded into date and time widgets on activation
 * and written back by hand on OK, because one widget stands for several fields. The nutrition form
 * is generated from a table of lines, and its lookups find the widgets again by what the
 * constructor stored on them.
 */
#include "models/sl9000/forms/EcrPrgTecSL9000EditorsFM.h"

#include <QButtonGroup>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTimeEdit>
#include <QVBoxLayout>

#include "models/sl9000/forms/EcrPrgTecSL9000ClockRpt.h"
#include "platform/Clock.h"
#include "platform/Messages.h"
#include "platform/db/Table.h"

namespace {

// The order must match the values array in btnOKClick, which pairs the two by index.
const char* const kClockFields[] = {"Year", "Month", "Day", "Hour", "Minute", "Second"};

// One entry of the nutrition form: its box, caption, bound field, longest input and the unit shown
// behind it. An empty unit gives no label.
struct TNutritionLine {
  const char* group;
  const char* caption;
  const char* field;
  int length;
  const char* unit;
};
// Lines of one group must stay next to each other, because the constructor opens a new box
// whenever the group changes.
const TNutritionLine kNutritionLines[] = {
    {"", "Dept Num", "Dept_Number", 4, ""},
    {"", "PLU Num", "PLU_Number", 6, ""},
    {"Servings", "Serving Size", "Serving_Size", 18, ""},
    {"Servings", "Servings Per Container", "Servings_Per_Container", 18, ""},
    {"Calories", "Calories", "Calories", 4, ""},
    {"Calories", "Calories from Fat", "Calories_From_Fat", 4, ""},
    {"Fats", "Total Fat", "Total_Fat", 5, "g"},
    {"Fats", "Saturated Fat", "Saturated_Fat", 5, "g"},
    {"Fats", "Cholesterol", "Cholesterol", 5, "mg"},
    {"Fats", "Sodium", "Sodium", 5, "mg"},
    {"Fats", "Total Carbohydrate", "Total_Carbohydrate", 5, "g"},
    {"Fats", "Dietary Fiber", "Dietary_Fiber", 5, "g"},
    {"Fats", "Sugars", "Sugars", 5, "g"},
    {"Fats", "Protein", "Protein", 5, "g"},
    {"Vitamins", "Vitamin A", "Vitamin_A", 3, "%"},
    {"Vitamins", "Vitamin C", "Vitamin_C", 3, "%"},
    {"Vitamins", "Calcium", "Calcium", 3, "%"},
    {"Vitamins", "Iron", "Iron", 3, "%"},
};

}  // namespace

// --- the clock ---

TfrmEcrPrgTecSL9000DateTime::TfrmEcrPrgTecSL9000DateTime(QWidget* parent) : TFrmEcrPrgMntCtrl(parent) {
  setWindowTitle(QStringLiteral("Date And Time"));
  auto* computer = new QGroupBox(QStringLiteral("Current Computer Time"), this);
  auto* computerForm = new QFormLayout(computer);
  m_compDate = new QDateEdit(computer);
  m_compDate->setObjectName(QStringLiteral("dtpCompDate"));
  m_compTime = new QTimeEdit(computer);
  m_compTime->setObjectName(QStringLiteral("dtpCompTime"));
  // The computer's time is there to be read, so both widgets are disabled and OK does not store
  // them.
  m_compDate->setEnabled(false);
  m_compTime->setEnabled(false);
  computerForm->addRow(QStringLiteral("Month/Day/Year"), m_compDate);
  computerForm->addRow(QStringLiteral("Time"), m_compTime);
  auto* scale = new QGroupBox(QStringLiteral("Register/User Modified Time"), this);
  auto* scaleForm = new QFormLayout(scale);
  m_regDate = new QDateEdit(scale);
  m_regDate->setObjectName(QStringLiteral("dtpRegDate"));
  m_regDate->setDisplayFormat(QStringLiteral("MM/dd/yyyy"));
  // The years the scale's two digits stand for.
  m_regDate->setDateRange(QDate(1971, 1, 1), QDate(2070, 12, 31));
  m_regTime = new QTimeEdit(scale);
  m_regTime->setObjectName(QStringLiteral("dtpRegTime"));
  m_regTime->setDisplayFormat(QStringLiteral("HH:mm:ss"));
  scaleForm->addRow(QStringLiteral("Month/Day/Year"), m_regDate);
  scaleForm->addRow(QStringLiteral("Time"), m_regTime);
  auto* send = new QGroupBox(QStringLiteral("Send To Register"), this);
  auto* sendLayout = new QVBoxLayout(send);
  // The button ids are the values stored in "Computer": 0 sends the computer's time, 1 the time
  // entered here.
  m_send = new QButtonGroup(this);
  const char* const items[] = {"Current Computer Time", "Register/User Modified Time"};
  for (int i = 0; i < 2; ++i) {
    auto* button = new QRadioButton(QLatin1StringView(items[i]), send);
    button->setObjectName(QStringLiteral("rgpSendTo%1").arg(i));
    m_send->addButton(button, i);
    sendLayout->addWidget(button);
  }
  Body()->addWidget(computer);
  Body()->addWidget(scale);
  Body()->addWidget(send);
}

// Turns a two-digit year into a full one within 1971 to 2070, the range of the date widget: 71
// gives 1971, 99 gives 1999, 0 gives 2000 and 70 gives 2070. A year of 100 or more is taken as
// already full, which lets the four-digit years that OK writes come back unchanged.
int TfrmEcrPrgTecSL9000DateTime::FullYear(int stored) {
  if (stored >= 100) return stored;
  return stored >= 71 ? 1900 + stored : 2000 + stored;
}

// Shows the computer's time even without a row, then loads the stored clock if there is one.
void TfrmEcrPrgTecSL9000DateTime::FormActivate() {
  // The row is put into edit only by OK.
  const QDateTime now = ClockNow();
  m_compDate->setDate(now.date());
  m_compTime->setTime(now.time());
  TTable* table = tblToUse();
  if (!table || !table->Active() || table->IsEmpty()) return;
  auto value = [table](const char* field) { return table->FieldByName(QLatin1StringView(field)).AsInteger(); };
  const QDate date(FullYear(value("Year")), value("Month"), value("Day"));
  const QTime time(value("Hour"), value("Minute"), value("Second"));
  // A stored clock that is no real date or time is reported with its raw numbers, and the scale's
  // widgets and the send choice stay as they were.
  if (!date.isValid() || !time.isValid()) {
    CurrentMessages().Show(TMsgKind::Error, QStringLiteral("The stored date and time %1/%2/%3 %4:%5:%6 is not a valid date.")
                                                .arg(value("Month")).arg(value("Day")).arg(value("Year"))
                                                .arg(value("Hour")).arg(value("Minute")).arg(value("Second")));
    return;
  }
  m_regDate->setDate(date);
  m_regTime->setTime(time);
  // Any value other than 0 selects the second button.
  m_send->button(value("Computer") != 0 ? 1 : 0)->setChecked(true);
}

// Writes the widgets into the row and then lets the base finish the OK.
void TfrmEcrPrgTecSL9000DateTime::btnOKClick(QAbstractButton* sender) {
  TTable* table = tblToUse();
  if (table && table->Active()) {
    try {
      // An empty table gets its one row here. A row that is already being edited or inserted is
      // left in that state.
      if (table->IsEmpty())
        table->Append();
      else if (table->State() == TDataSetState::Browse)
        table->Edit();
      const QDate date = m_regDate->date();
      const QTime time = m_regTime->time();
      // The year goes in with four digits, as the widget holds it.
      const int values[] = {date.year(), date.month(), date.day(), time.hour(), time.minute(), time.second()};
      for (int i = 0; i < 6; ++i) table->FieldByName(QLatin1StringView(kClockFields[i])).SetAsInteger(values[i]);
      // checkedId is -1 while no button is chosen, as with a new table, and is stored as 0, the
      // computer's time.
      table->FieldByName(QStringLiteral("Computer")).SetAsInteger(std::max(0, m_send->checkedId()));
    } catch (const std::exception& e) {
      CurrentMessages().Show(TMsgKind::Error, QString::fromUtf8(e.what()));
      // Leaves before the base's OK runs, so a failed write is not followed by the normal end of
      // the form.
      return;
    }
  }
  TFrmEcrPrgMntCtrl::btnOKClick(sender);
}

void TfrmEcrPrgTecSL9000DateTime::btnPrintClick() {
  TTable* table = tblToUse();
  if (!table || !table->Active() || table->IsEmpty()) return;
  // Building the printout throws when the stored clock is invalid, so the constructor has to be
  // inside the try as well.
  try {
    TrptEcrPrgTecSL9000DateTime printout(*table);
    printout.Preview(this);
  } catch (const std::exception& e) {
    CurrentMessages().Show(TMsgKind::Error, QString::fromUtf8(e.what()));
  }
}

// --- the PLU count ---

TfrmEcrPrgTecSL9000NumOfPLU::TfrmEcrPrgTecSL9000NumOfPLU(QWidget* parent) : TFrmEcrPrgMntCtrl(parent) {
  setWindowTitle(QStringLiteral("Number Of PLU"));
  auto* form = new QFormLayout;
  // Each entry gives the widget's object name, its caption and the field it is bound to. The
  // counts are read-only, as they are what the scale reported.
  for (const auto& [name, caption, field] :
       {std::tuple{"edtExisting", "Number of PLUs in the Scale", "NumOfPLUExisting"},
        std::tuple{"edtLeft", "Number of PLU spots Available", "NumOfPLULeft"}}) {
    auto* edit = new QLineEdit(this);
    edit->setObjectName(QLatin1StringView(name));
    edit->setReadOnly(true);
    form->addRow(QLatin1StringView(caption), edit);
    BindField(edit, QLatin1StringView(field));
  }
  Body()->addLayout(form);
}

void TfrmEcrPrgTecSL9000NumOfPLU::btnPrintClick() {
  TTable* table = tblToUse();
  if (!table || !table->Active() || table->IsEmpty()) return;
  TrptEcrPrgTecSL9000NumOfPLU printout(*table);
  printout.Preview(this);
}

// --- vendors ---

TfrmEcrPrgTecSL9000Vendor::TfrmEcrPrgTecSL9000Vendor(QWidget* parent) : TFrmEcrPrgMntCtrlDtl(parent) {
  setWindowTitle(QStringLiteral("Vendor"));
  SetCheckTypedValues(false);
  auto* form = new QFormLayout;
  m_number = new QLineEdit(this);
  m_number->setObjectName(QStringLiteral("edtVendorNumber"));
  m_number->setMaxLength(2);
  m_name = new QLineEdit(this);
  m_name->setObjectName(QStringLiteral("edtVendorName"));
  m_name->setMaxLength(12);
  form->addRow(QStringLiteral("Vendor Number"), m_number);
  form->addRow(QStringLiteral("Vendor Name"), m_name);
  Body()->addLayout(form);
  BindField(m_number, QStringLiteral("Vendor_Number"));
  BindField(m_name, QStringLiteral("Vendor_Name"));
  // Two characters would allow numbers up to 99, so the range is needed on top of the length
  // limit.
  SetEntryRange(m_number, 0, 39, QStringLiteral("Vendor Number must be between 0 and 39"));
}

void TfrmEcrPrgTecSL9000Vendor::btnOKClick(QAbstractButton* sender) {
  // Cleared first, so that a refused entry does not leave the form marked as accepted.
  m_accepted = false;
  if (!EntriesInRange()) return;
  TFrmEcrPrgMntCtrlDtl::btnOKClick(sender);
}

// --- nutrition ---

TfrmEcrPrgTecSL9000Nutrition::TfrmEcrPrgTecSL9000Nutrition(QWidget* parent) : TFrmEcrPrgMntCtrlDtl(parent) {
  setWindowTitle(QStringLiteral("Nutrition"));
  // A value that no line uses as its group. The first group is the empty text, so starting with an
  // empty one would skip the branch that creates the form layout and leave it null.
  QString group = QStringLiteral("-");
  QFormLayout* form = nullptr;
  for (const TNutritionLine& line : kNutritionLines) {
    if (group != QLatin1StringView(line.group)) {
      group = QLatin1StringView(line.group);
      form = new QFormLayout;
      // The empty group, with the department and PLU numbers, stands directly on the form without
      // a box.
      if (group.isEmpty()) {
        Body()->addLayout(form);
      } else {
        auto* box = new QGroupBox(group, this);
        box->setLayout(form);
        Body()->addWidget(box);
      }
    }
    auto* edit = new QLineEdit(this);
    // The name is the field without its underscores: "Total_Fat" gives "edtTotalFat", and its unit
    // label becomes "lblUnitTotalFat".
    edit->setObjectName(QStringLiteral("edt") + QLatin1StringView(line.field).toString().remove(u'_'));
    edit->setMaxLength(line.length);
    // Keeps the exact field name for EditOf, since the object name has lost its underscores.
    edit->setProperty("field", QLatin1StringView(line.field).toString());
    auto* row = new QHBoxLayout;
    row->addWidget(edit);
    if (*line.unit) {
      auto* unit = new QLabel(QLatin1StringView(line.unit), this);
      unit->setObjectName(QStringLiteral("lblUnit") + edit->objectName().mid(3));
      row->addWidget(unit);
    }
    form->addRow(QLatin1StringView(line.caption), row);
    BindField(edit, QLatin1StringView(line.field));
  }
}

// Searches nested widgets too, which is needed because most of the edits sit inside group boxes.
// Returns null for a field the form does not show.
QLineEdit* TfrmEcrPrgTecSL9000Nutrition::EditOf(const QString& field) const {
  for (QLineEdit* edit : findChildren<QLineEdit*>())
    if (edit->property("field").toString() == field) return edit;
  return nullptr;
}

QString TfrmEcrPrgTecSL9000Nutrition::UnitOf(const QString& field) const {
  const QLineEdit* edit = EditOf(field);
  // Rebuilds the label's name as the constructor made it, dropping the three letters "edt". An
  // unknown field and a field without a unit both give an empty text.
  const auto* unit = edit ? findChild<QLabel*>(QStringLiteral("lblUnit") + edit->objectName().mid(3)) : nullptr;
  return unit ? unit->text() : QString();
}
