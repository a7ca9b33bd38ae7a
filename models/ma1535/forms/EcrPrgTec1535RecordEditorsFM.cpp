/*
 * Builds the one-record forms for cashiers, departments and PLUs, and a grid whose set of rows is
 * fixed. The record forms share a base that creates each control, files it under its field name
 * and ties it to the row. Entries and check boxes are bound to their fields, while lists are not:
 * their values are read when the controls load and written back on OK. A range looks its entry up
 * by field name, so the entry has to be added first. The grid hides its row commands and cancels a
 * new row that is started in spite of that.
 */
#include "models/ma1535/forms/EcrPrgTec1535RecordEditorsFM.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <limits>

#include "models/ma1535/forms/EcrPrgTecMa1535FillPLU.h"
#include "platform/db/Table.h"

namespace {

// Stands for "no limit" on one side of a range: a price may run from minus this value up to
// 999999.99, and a number that must not be negative from 0 up to this value.
constexpr double kMaRecordNoLimit = std::numeric_limits<double>::max();

// The name is the prefix and the field without its spaces: "edt" and "Comm Rate" give
// "edtCommRate".
QString MaControlName(const char* prefix, const char* field) {
  return QLatin1StringView(prefix) + QString(QLatin1StringView(field)).remove(u' ');
}

// The layout argument is pointed at the new box's own layout. Callers reuse one variable for
// several boxes, so the check boxes of a group must be added before the next group is made.
QGroupBox* MaRecordGroup(QWidget* parent, const char* caption, QVBoxLayout*& layout) {
  auto* box = new QGroupBox(QLatin1StringView(caption), parent);
  layout = new QVBoxLayout(box);
  return box;
}

}  // namespace

TFrmEcrPrgTec1535Record::TFrmEcrPrgTec1535Record(QWidget* parent) : TFrmEcrPrgMntCtrlDtl(parent) {
  // The form's own messages tell a value out of range.
  SetCheckTypedValues(false);
}

// The field name serves three ends: the control's object name, the bound field and the key under
// which Edit and AddRange find the entry.
QLineEdit* TFrmEcrPrgTec1535Record::AddEdit(QFormLayout* form, const char* caption, const char* field, int length) {
  auto* edit = new QLineEdit(this);
  edit->setObjectName(MaControlName("edt", field));
  edit->setMaxLength(length);
  form->addRow(QLatin1StringView(caption), edit);
  BindField(edit, QLatin1StringView(field));
  m_edits.insert(QLatin1StringView(field), edit);
  return edit;
}

QCheckBox* TFrmEcrPrgTec1535Record::AddCheck(QLayout* layout, QWidget* box, const char* caption, const char* field) {
  auto* check = new QCheckBox(QLatin1StringView(caption), box);
  check->setObjectName(MaControlName("chk", field));
  layout->addWidget(check);
  BindField(check, QLatin1StringView(field));
  m_checks.insert(QLatin1StringView(field), check);
  return check;
}

// The list is only filed under its field here, not bound to it, so ControlsLoaded and btnOKClick
// have to carry the value in and out. Its object name is given by the caller, not built from the
// field: the list of "Wt Code" is "cboGenWt".
QComboBox* TFrmEcrPrgTec1535Record::AddList(QFormLayout* form, const char* name, const char* caption,
                                            const QStringList& items, const char* field) {
  QComboBox* list = Ma1535ComboBox(this, QLatin1StringView(name), items);
  form->addRow(QLatin1StringView(caption), list);
  m_lists.insert(QLatin1StringView(field), list);
  return list;
}

// Sets each list to the item whose number is stored in the row. With no open table or no row the
// lists are left as they are.
void TFrmEcrPrgTec1535Record::ControlsLoaded() {
  TTable* table = tblToUse();
  if (table && table->Active() && !table->IsEmpty())
    for (auto it = m_lists.cbegin(); it != m_lists.cend(); ++it) {
      const TField& field = table->FieldByName(it.key());
      const int value = field.IsNull() ? -1 : field.AsInteger();
      // A null or a number outside the list selects nothing: with three items 0 to 2 are shown,
      // and a stored 3 gives -1. On OK that -1 keeps the stored value from being overwritten.
      it.value()->setCurrentIndex(value >= 0 && value < it.value()->count() ? value : -1);
    }
  TFrmEcrPrgMntCtrlDtl::ControlsLoaded();
}

void TFrmEcrPrgTec1535Record::AddRange(const char* field, double low, double high, const char* message) {
  // A field without an entry would hand over a null pointer here, so AddEdit must have run for it.
  SetEntryRange(m_edits.value(QLatin1StringView(field)), low, high, QLatin1StringView(message));
}

// Runs the checks, writes the lists, and goes on to the inherited OK only if every entry passed.
void TFrmEcrPrgTec1535Record::btnOKClick(QAbstractButton* sender) {
  // Cleared first, so that a refused OK does not keep the acceptance of an earlier one.
  m_accepted = false;
  const bool passed = EveryEntryInRange();
  // The lists' choices reach the row whatever the checks gave; Cancel still
  // gives them up with the rest. A stored value that is none of a list's
  // items stays as it is until the user picks one.
  TTable* table = tblToUse();
  if (table && table->Active() && table->State() != TDataSetState::Browse)
    for (auto it = m_lists.cbegin(); it != m_lists.cend(); ++it)
      if (it.value()->currentIndex() >= 0) table->FieldByName(it.key()).SetAsInteger(it.value()->currentIndex());
  if (passed) TFrmEcrPrgMntCtrlDtl::btnOKClick(sender);
}

// --- the cashier ---

TfrmEcrPrgTec1535Cashier::TfrmEcrPrgTec1535Cashier(QWidget* parent) : TFrmEcrPrgTec1535Record(parent) {
  setWindowTitle(QStringLiteral("Cashier Table"));
  auto* top = new QHBoxLayout;
  auto* form = new QFormLayout;
  AddEdit(form, "Cashier Number", "Cashier Num", 2);
  AddEdit(form, "Cashier Name", "Cashier Name", 18);
  AddEdit(form, "Cashier Code", "Cashier Code", 3);
  AddEdit(form, "Halo/Lalo", "HaloLalo", 2);
  // Five characters are just enough for the highest rate, 99.99.
  AddEdit(form, "Commission Rate", "Comm Rate", 5);
  // The order of the items is the stored code: 0 for sale items, 1 for a supervisor, 2 for
  // training. Putting an item in between would change the meaning of the rows already stored.
  AddList(form, "cboStatus", "Cashier Status",
          {"Cashier for Sale Items", "Supervisor", "Cashier for Training Entries"}, "Cashier Status");
  AddList(form, "cboFactor", "Commission Factor", {"Fixed", "Calculated"}, "Comm Factor");
  top->addLayout(form);
  QVBoxLayout* prohib = nullptr;
  QGroupBox* box = MaRecordGroup(this, " Prohibitions ", prohib);
  AddCheck(prohib, box, "Prohib. of Returns and Bottle Rtn", "ProhibRtn");
  AddCheck(prohib, box, "Prohib. of Discount and Charge", "ProhibDiscChg");
  AddCheck(prohib, box, "Prohib. of Neg PLU/Dept Entry.", "ProhibNegPLUDept");
  AddCheck(prohib, box, "Prohib. of Tax Ex, VCpn and SCpn", "ProhibTxExVCpSCp");
  AddCheck(prohib, box, "Prohib. of Less Than Zero Totals", "ProhibLThanZero");
  AddCheck(prohib, box, "Prohib. Paid Out", "ProhibPaidOut");
  top->addWidget(box);
  Body()->addLayout(top);
  AddRange("Comm Rate", 0, 99.99, "Commission Rate must be between 00.00 and 99.99");
  // The entry's three characters keep the code below 1000.
  AddRange("Cashier Code", 0, kMaRecordNoLimit, "Cashier Code must be between 0 and 999");
  AddRange("HaloLalo", 0, 77, "HALO/LALO must be between 0 and 77");
}

// --- the department ---

TfrmEcrPrgTec1535Department::TfrmEcrPrgTec1535Department(QWidget* parent) : TFrmEcrPrgTec1535Record(parent) {
  setWindowTitle(QStringLiteral("Department"));
  auto* top = new QHBoxLayout;
  auto* form = new QFormLayout;
  AddEdit(form, "Department Number", "Dept Number", 2);
  AddEdit(form, "Department Name", "Dept Name", 18);
  // Nine characters hold the highest price, 999999.99.
  AddEdit(form, "Price 1", "Price1", 9);
  AddEdit(form, "Halo", "Halo", 1);
  AddEdit(form, "Lalo", "Lalo", 1);
  AddEdit(form, "Zero Price Code", "Zero Price Code", 1);
  AddEdit(form, "Age Restriction", "Age Restr", 1);
  AddEdit(form, "Group Number", "Group No", 1);
  top->addLayout(form);
  auto* groups = new QVBoxLayout;
  QVBoxLayout* layout = nullptr;
  // From here on "layout" means the layout of the group made last.
  QGroupBox* status1 = MaRecordGroup(this, " Status 1 ", layout);
  AddCheck(layout, status1, "Single", "Single");
  AddCheck(layout, status1, "Hash", "Hash");
  // Some captions differ from their fields: "Negative" is kept in "Sign", "Manual Tare" in
  // "Tare2", "Gasoline" in "Gas" and "Food Stamp" in "FS". Edit, Check and AddRange go by the
  // field name.
  AddCheck(layout, status1, "Negative", "Sign");
  groups->addWidget(status1);
  QGroupBox* status2 = MaRecordGroup(this, " Status 2 ", layout);
  AddCheck(layout, status2, "FS Print", "FS Print");
  AddCheck(layout, status2, "Store Coupon", "Store Coupon");
  AddCheck(layout, status2, "Scale", "Scale");
  AddCheck(layout, status2, "Manual Tare", "Tare2");
  AddCheck(layout, status2, "Gasoline", "Gas");
  groups->addWidget(status2);
  QGroupBox* tax = MaRecordGroup(this, " Tax Status", layout);
  AddCheck(layout, tax, "Food Stamp", "FS");
  // The fourth character of the field name is the tax number, so "Tax3" gets the caption "Tax 3".
  // The converted caption lives until the call returns, and the check box has made its own text
  // from it by then.
  for (const char* t : {"Tax1", "Tax2", "Tax3", "Tax4"})
    AddCheck(layout, tax, QStringLiteral("Tax %1").arg(QChar(t[3])).toLatin1().constData(), t);
  groups->addWidget(tax);
  top->addLayout(groups);
  Body()->addLayout(top);
  AddRange("Halo", 0, 7, "Halo digit must be between 0 and 7");
  AddRange("Price1", -kMaRecordNoLimit, 999999.99, "Price 1 must be less than 999999.99");
  AddRange("Lalo", 0, 7, "Lalo digit must be between 0 and 7");
  AddRange("Age Restr", 0, 4, "Age restriction digit must be between 0 and 4");
}

void TfrmEcrPrgTec1535Department::FormActivate() {
  TFrmEcrPrgTec1535Record::FormActivate();
  // The focus is set after the inherited activation, so that this choice is the last one made.
  Edit(QStringLiteral("Dept Name"))->setFocus();
}

// --- the PLU ---

TfrmEcrPrgTec1535PLU::TfrmEcrPrgTec1535PLU(QWidget* parent) : TFrmEcrPrgTec1535Record(parent) {
  setWindowTitle(QStringLiteral("PLU"));
  auto* top = new QHBoxLayout;
  auto* form = new QFormLayout;
  AddEdit(form, "PLU Number", "PLU Code", 14);
  AddEdit(form, "PLU Name", "PLU Name", 18);
  AddEdit(form, "Price 1", "Price1", 9);
  AddEdit(form, "Price 2", "Price2", 9);
  AddEdit(form, "Price 3", "Price3", 9);
  AddEdit(form, "Group Number", "Group No", 2);
  AddEdit(form, "Link Dept Num", "Link Dept No", 2);
  AddEdit(form, "Link PLU 1", "Link PLU1", 2);
  AddEdit(form, "Link PLU 2", "Link PLU2", 2);
  AddEdit(form, "Link PLU 3", "Link PLU3", 2);
  AddEdit(form, "Tare Table", "Tare Table", 1);
  // Halo and Lalo are lists here, unlike in the department form, so their items limit the value
  // and they need no range.
  AddList(form, "cboHalo", "Halo", Ma1535HaloItems(), "Halo");
  AddList(form, "cboLalo", "Lalo", Ma1535LaloItems(), "Lalo");
  // The item's place is the weight code: "---" is 0, the whole weights are 1 to 9, the half is 10,
  // the quarter is 11 and the empty item is 12. Without the last one a stored 12 would show as no
  // choice.
  QStringList weights = {QStringLiteral("---")};
  for (int n = 1; n <= 9; ++n) weights << QStringLiteral("%1 LB / %1 Kg").arg(n);
  weights << QStringLiteral("1/2 LB / 100 g") << QStringLiteral("1/4 LB / ---") << QString();
  AddList(form, "cboGenWt", "Weight Code", weights, "Wt Code");
  top->addLayout(form);
  auto* groups = new QVBoxLayout;
  QVBoxLayout* layout = nullptr;
  QGroupBox* status = MaRecordGroup(this, " Status Code ", layout);
  AddCheck(layout, status, "Negative", "Negative");
  AddCheck(layout, status, "HI-CONE Status", "HiCone");
  AddCheck(layout, status, "Mix and Match Table", "MandM");
  groups->addWidget(status);
  QGroupBox* scale = MaRecordGroup(this, " Scale Status ", layout);
  AddCheck(layout, scale, "Manual Tare", "Manual Tare");
  AddCheck(layout, scale, "Food Stamp Symbol Print", "FS Print");
  AddCheck(layout, scale, "Scale Status", "Scale");
  groups->addWidget(scale);
  QGroupBox* tax = MaRecordGroup(this, " Tax Number ", layout);
  for (const char* t : {"Tax1", "Tax2", "Tax3", "Tax4"})
    AddCheck(layout, tax, QStringLiteral("Tax %1").arg(QChar(t[3])).toLatin1().constData(), t);
  AddCheck(layout, tax, "Food Stamp", "Food Stamp");
  groups->addWidget(tax);
  top->addLayout(groups);
  Body()->addLayout(top);
  AddRange("PLU Code", 0, kMaRecordNoLimit, "PLU Code must be positive");
  AddRange("Group No", 0, kMaRecordNoLimit, "Group Number must be positive");
  AddRange("Link Dept No", 0, kMaRecordNoLimit, "Link Department Number must be positive");
  AddRange("Price1", -kMaRecordNoLimit, 999999.99, "Price 1 must be less than 999999.99");
  AddRange("Price2", -kMaRecordNoLimit, 999999.99, "Price 2 must be less than 999999.99");
  AddRange("Price3", -kMaRecordNoLimit, 999999.99, "Price 3 must be less than 999999.99");
  // The entry takes two characters, so 51 to 99 can be typed and are left for the range to refuse.
  AddRange("Link PLU1", 0, 50, "Link PLU1 must be between 0 and 50");
  AddRange("Link PLU2", 0, 50, "Link PLU2 must be between 0 and 50");
  AddRange("Link PLU3", 0, 50, "Link PLU3 must be between 0 and 50");
  AddRange("Tare Table", 0, kMaRecordNoLimit, "Tare Table Number must be positive");
}

// --- the fixed-row grid ---

TfrmEcrPrgTecMa1535DeptNameGrd::TfrmEcrPrgTecMa1535DeptNameGrd(QWidget* parent) : TFrmEcrPrgMntGrd(parent) {
  // Hiding a button does not stop its keyboard shortcut, so the matching actions are switched off
  // below as well.
  NavButton(4)->hide();
  NavButton(5)->hide();
  btnCopy()->hide();
  btnImport()->hide();
  for (const char* name : {"Insert", "Delete", "Copy", "Import"})
    if (QAction* action = ShortCut(QLatin1StringView(name))) action->setEnabled(false);
}

void TfrmEcrPrgTecMa1535DeptNameGrd::CreateMnt(tEcrPrgMaint* dataSource, TTable& dataSet, tEcrPrg* prg) {
  // The inherited set-up comes first; the hook is then connected to this data set and its
  // connection kept in m_newRow.
  TFrmEcrPrgMntGrd::CreateMnt(dataSource, dataSet, prg);
  // A row started anyhow (a move below the last row) is given up at once.
  m_newRow = dataSet.OnNewRecord.Connect([this](TTable&) {
    // The cancelling waits for the event loop, because the table is still in the middle of
    // starting the row when the hook is called. With the form as the timer's context nothing runs
    // once the form is gone.
    QTimer::singleShot(0, this, [this] {
      TTable* table = tblToUse();
      if (!table || !table->Active()) return;
      // By the time the timer fires the row may already have been posted or given up, and then
      // there is nothing to cancel.
      if (table->State() != TDataSetState::Insert && table->State() != TDataSetState::Append) return;
      CancelPending();
      // After the cancel the table goes to its first row and the model is reset, so that the grid
      // no longer shows the row given up.
      table->First();
      if (GridModel()) GridModel()->Reset();
    });
  });
}

void TfrmEcrPrgTecMa1535DeptNameGrd::FormActivate() {
  TFrmEcrPrgMntGrd::FormActivate();
  // The first column holds the row's number, which must stay as it is.
  if (GridModel()) GridModel()->SetReadOnlyColumn(0);
  btnDetail()->hide();
}
