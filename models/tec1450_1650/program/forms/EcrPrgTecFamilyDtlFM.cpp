/*
 * Builds the entry forms for one department and one PLU, with the fields chosen by the register
 * model, and moves values between their controls and the table's current row. Most controls are
 * bound to a field as they are created and kept in a map by field name, through which the range
 * checks find them afterwards. The PLU code and the unit weight list are not bound: the code entry
 * finds or appends a row, and the list is shown and stored by its own methods. OK on either form
 * clears the accepted flag, checks the entries, and only then passes control to the base form.
 */
#include "models/tec1450_1650/program/forms/EcrPrgTecFamilyDtlFM.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>
#include <algorithm>

#include "framework/forms/EcrPrgMntGrdFm.h"
#include "framework/forms/KorvaneEdit.h"
#include "models/tec1450_1650/program/forms/EcrPrgTec1650Forms.h"
#include "models/tec1450_1650/program/forms/EcrPrgTecFamilyPluGrd.h"
#include "platform/Messages.h"
#include "platform/db/Table.h"
#include "tec/program/EcrPrgTecDm.h"
#include "tec/program/forms/EcrPrgTecPluGrd.h"

namespace {

const QString kPluCode = QStringLiteral("PLU Code");
const QString kUnitWeight = QStringLiteral("Unit Weight Code");

// True while the row has a pending edit or is new; callers use it to choose between starting an
// edit and finishing one.
bool Editing(const TTable& table) {
  return table.State() == TDataSetState::Edit || table.State() == TDataSetState::Insert ||
         table.State() == TDataSetState::Append;
}

// One range check: the field name is the key under which the form keeps the edit, and the message
// is the text given for that range.
struct TCheck {
  const char* field;
  double low, high;
  const char* message;
};

}  // namespace

// --- departments ---

TfrmEcrPrgTecFamilyDept::TfrmEcrPrgTecFamilyDept(TTecPluModel model, QWidget* parent)
    : TFrmEcrPrgMntCtrlDtl(parent), m_model(model) {
  setWindowTitle(QStringLiteral("Department"));
  // Creates an edit, binds it and files it under the unchanged field name. Only the object name
  // loses its blanks: "Unit Price" becomes "edtUnitPrice" but stays "Unit Price" as the key, so a
  // lookup must use the field's exact spelling.
  auto entry = [this](QFormLayout* form, const char* caption, const char* fieldName, int length) {
    auto* edit = new QLineEdit(this);
    const QString field = QLatin1StringView(fieldName);
    edit->setObjectName(QStringLiteral("edt") + QString(field).remove(u' '));
    edit->setMaxLength(length);
    form->addRow(QLatin1StringView(caption), edit);
    BindField(edit, field);
    m_edits.insert(field, edit);
  };
  // The box becomes the check box's parent and the layout places it, so the two must belong
  // together.
  auto flag = [this](QWidget* box, QLayout* layout, const char* caption, const char* fieldName) {
    auto* check = new QCheckBox(QLatin1StringView(caption), box);
    const QString field = QLatin1StringView(fieldName);
    check->setObjectName(QStringLiteral("chk") + QString(field).remove(u' '));
    layout->addWidget(check);
    BindField(check, field);
    m_checks.insert(field, check);
  };
  auto* top = new QHBoxLayout;
  auto* codes = new QFormLayout;
  entry(codes, model == TTecPluModel::Fs1450 ? "Deptartment Code" : "Department Code", "Code", 2);
  entry(codes, "Linked Major Group Code", "LinkMGP", 2);
  entry(codes, "Linked Minor Group Code", "LinkGP", 2);
  entry(codes, "Dept. Name", "Name", 16);
  // Only the Ma1450 form has this entry, so on the other models the map holds nothing under "Sub
  // Link".
  if (model == TTecPluModel::Ma1450) entry(codes, "Sub Link Dept. Code", "Sub Link", 2);
  entry(codes, "Unit Price", "Unit Price", 7);
  top->addLayout(codes);
  auto* tax = new QGroupBox(QStringLiteral("Tax Status"), this);
  auto* taxLayout = new QVBoxLayout(tax);
  for (const auto& [caption, field] : {std::pair{"Tax 1", "Tax1"}, {"Tax 2", "Tax2"}, {"Tax 3", "Tax3"}, {"Tax 4", "Tax4"}})
    flag(tax, taxLayout, caption, field);
  top->addWidget(tax);
  Body()->addLayout(top);
  auto* preset = new QHBoxLayout;
  flag(this, preset, "Preset Price", "Price");
  Body()->addLayout(preset);

  auto* statuses = new QHBoxLayout;
  auto* status1 = new QGroupBox(QStringLiteral("Status 1 Selections"), this);
  auto* status1Layout = new QVBoxLayout(status1);
  flag(status1, status1Layout, "Single-Item", "Single");
  flag(status1, status1Layout, "Other Income", "Income");
  flag(status1, status1Layout, "Negative", "PosNeg");
  flag(status1, status1Layout, "Validation Compulsory", "Validation");
  flag(status1, status1Layout, "Food Stamp", "Food Stamp");
  if (model == TTecPluModel::Fs1650) flag(status1, status1Layout, "Scale Entry", "Scale Entry");
  if (model == TTecPluModel::Ma1450) flag(status1, status1Layout, "For Gasoline Sales", "Gasoline");
  statuses->addWidget(status1);
  auto* status2 = new QGroupBox(QStringLiteral("Status 2 Selections"), this);
  auto* status2Layout = new QVBoxLayout(status2);
  flag(status2, status2Layout, "Net to SI 1", "SI 1");
  flag(status2, status2Layout, "Net to SI 2", "SI 2");
  if (model == TTecPluModel::Fs1650)
    for (const char* rkp : {"RKP 1", "RKP 2", "RKP 3", "RKP 4"}) flag(status2, status2Layout, rkp, rkp);
  statuses->addWidget(status2);
  Body()->addLayout(statuses);

  auto* limits = new QGroupBox(QStringLiteral("Amount Limits"), this);
  auto* limitsLayout = new QFormLayout(limits);
  entry(limitsLayout, "High Amount Limit (HALO)", "HALO", 8);
  entry(limitsLayout, "Low Amount Limit (LALO)", "LALO", 8);
  Body()->addWidget(limits);
  // This has to follow the last entry call, because the ranges are attached to the edits found in
  // m_edits.
  SetTecDeptRanges(*this, m_edits);
}

// Attaches the department ranges to any form whose edits are keyed by field name. A field without
// an edit gives a null pointer from the lookup, as "Sub Link" does outside the Ma1450, so
// SetEntryRange has to accept one.
void SetTecDeptRanges(TFrmEcrPrgMnt& form, const QHash<QString, QLineEdit*>& edits) {
  // An amount limit is what the register's amount-limit byte carries; a
  // limit the register sent (the Ma1650's own LALO of 900,000) comes back.
  const double limit = double(tEcrPrgTec::kMaxAmountLimit) / 100;
  // The message takes its bound from the same figure as the check, written with two decimals, so
  // the two cannot drift apart when the constant changes.
  const QString limitText = QString::number(limit, 'f', 2);
  const TCheck checks[] = {
      {"Code", 0, 99, "Code must be between 0 and 99"},
      {"LinkMGP", 0, 10, "Linked Major Group Code must be between 0 and 10"},
      {"LinkGP", 0, 30, "Linked Minor Group Code must be between 0 and 30"},
      {"Sub Link", 0, 99, "Sub Link Dept. Code must be between 0 and 99"},
      {"Unit Price", 0, 9999.99, "Preset Price must be between $0.00 and $9,999.99"},
  };
  for (const TCheck& c : checks)
    form.SetEntryRange(edits.value(QLatin1StringView(c.field)), c.low, c.high, QLatin1StringView(c.message));
  for (const char* field : {"HALO", "LALO"})
    form.SetEntryRange(edits.value(QLatin1StringView(field)), 0, limit,
                       QStringLiteral("%1 must be between 0 and %2").arg(QLatin1StringView(field), limitText));
}

void TfrmEcrPrgTecFamilyDept::btnOKClick(QAbstractButton* sender) {
  // Cleared first, so that an entry out of range leaves the form not accepted, whatever an earlier
  // OK had set.
  m_accepted = false;
  if (!EntriesInRange()) return;
  TFrmEcrPrgMntCtrlDtl::btnOKClick(sender);
}

// --- PLUs ---

QLineEdit* TfrmEcrPrgTecFamilyPLU::AddEdit(QFormLayout* form, const char* caption, const char* fieldName, int length) {
  auto* edit = new QLineEdit(this);
  const QString field = QLatin1StringView(fieldName);
  // Blanks and hyphens are dropped from the object name only: "Link-Dept" gives "edtLinkDept",
  // while the binding and the map key keep "Link-Dept".
  edit->setObjectName(QStringLiteral("edt") + QString(field).remove(u' ').remove(u'-'));
  edit->setMaxLength(length);
  form->addRow(QLatin1StringView(caption), edit);
  BindField(edit, field);
  m_edits.insert(field, edit);
  return edit;
}

QCheckBox* TfrmEcrPrgTecFamilyPLU::AddCheck(QLayout* layout, QWidget* box, const char* caption, const char* fieldName) {
  auto* check = new QCheckBox(QLatin1StringView(caption), box);
  const QString field = QLatin1StringView(fieldName);
  // The same naming as in AddEdit, with "chk" in front: "Price Status" gives "chkPriceStatus".
  check->setObjectName(QStringLiteral("chk") + QString(field).remove(u' ').remove(u'-'));
  layout->addWidget(check);
  BindField(check, field);
  m_checks.insert(field, check);
  return check;
}

TfrmEcrPrgTecFamilyPLU::TfrmEcrPrgTecFamilyPLU(TTecPluModel model, QWidget* parent)
    : TFrmEcrPrgMntCtrlDtl(parent), m_model(model) {
  setWindowTitle(QStringLiteral("PLU Table"));
  // These flags choose the fields below: ma covers both Ma models, while ma1650 and fs1650 each
  // stand for one. A field added for a model must exist in that model's table, since the control
  // is bound to it by name.
  const bool ma1650 = model == TTecPluModel::Ma1650;
  const bool ma = model == TTecPluModel::Ma1450 || ma1650;
  const bool fs1650 = model == TTecPluModel::Fs1650;
  auto* top = new QHBoxLayout;
  m_entries = new QFormLayout;
  // The code entry is deliberately left out of BindField: typing in it looks for another row and
  // must not overwrite the code of the current one.
  m_code = new TKorvaneEdit(this);
  m_code->setObjectName(ma1650 ? QStringLiteral("edtPLUCode") : QStringLiteral("edtPluCode"));
  SetUpTecPluCodeEntry(m_code);
  m_entries->addRow(QStringLiteral("PLU Code"), m_code);
  AddEdit(m_entries, "PLU Name", "PLU Name", 16);
  // With two decimals, six characters hold at most 999.99 and seven hold 9999.99.
  AddEdit(m_entries, "Preset Price", "Preset Price", fs1650 ? 6 : 7);
  AddCheck(m_entries, this, "Preset", "Price Status");
  if (ma1650) AddEdit(m_entries, "Number", "Number", 7);
  AddEdit(m_entries, "Linked Dept. Code", "Link-Dept", 2);
  AddEdit(m_entries, "Whole Package Qty", "Whole Pkg Qty", 2);
  AddEdit(m_entries, "PLU Group No.", "PLU Grp", 2);
  if (ma) {
    AddEdit(m_entries, ma1650 ? "Link-PLU" : "Link-PLU No.", "Link-PLU", 2);
    AddEdit(m_entries, "M and M Table No.", "MandM", 3);
    AddEdit(m_entries, ma1650 ? "Unit Price of Indiv Split Pkgs" : "Unit Price of Indiv Split Packages", "Unit Price", 7);
  }
  if (fs1650 || ma1650) AddEdit(m_entries, "Tare No.", "Tare No", 1);
  if (fs1650 || ma1650) {
    // The list is not bound either; ShowUnitWeight and StoreUnitWeight carry its value. On models
    // without it m_unitWeight stays null, which both methods check.
    m_unitWeight = new QComboBox(this);
    m_unitWeight->setObjectName(QStringLiteral("edtUnitWeightCode"));
    m_unitWeight->addItems(TecUnitWeightItems());
    m_entries->addRow(QStringLiteral("Unit Weight Code"), m_unitWeight);
  }
  top->addLayout(m_entries);
  auto* tax = new QGroupBox(QStringLiteral("Tax Status"), this);
  auto* taxLayout = new QVBoxLayout(tax);
  for (const char* t : {"Tax 1", "Tax 2", "Tax 3", "Tax 4"}) AddCheck(taxLayout, tax, t, t);
  top->addWidget(tax);
  auto* status = new QGroupBox(ma1650 ? QStringLiteral("Status 1 Selections") : QStringLiteral("Status Selections"), this);
  m_statusBox = status;
  m_status = new QVBoxLayout(status);
  AddCheck(m_status, status, "Net to S.I. 1", "SI 1");
  AddCheck(m_status, status, "Net to S.I. 2", "SI 2");
  AddCheck(m_status, status, "Food Stamp", "Food Stamp");
  AddCheck(m_status, status, "Lock", "Lock");
  if (model == TTecPluModel::Fs1450 || fs1650) AddCheck(m_status, status, "Set Menu ", "Set Menu");
  if (ma) AddCheck(m_status, status, "HI-CONE", "Hi Cone");
  if (fs1650) {
    AddCheck(m_status, status, "Scale Entry Compulsory", "Scale Entry");
    AddCheck(m_status, status, "Modifier PLU", "Modifier PLU");
    AddCheck(m_status, status, "Compulsory Modifier Entry", "Comp Mod Entry");
  }
  if (ma1650) {
    AddCheck(m_status, status, "Delete PLU", "Delete");
    AddCheck(m_status, status, "Scale Entry Compulsory", "Scale Entry");
    AddCheck(m_status, status, "Quantity Entry Compulsory", "Quantity Entry");
  }
  top->addWidget(status);
  if (ma1650) {
    auto* status2 = new QGroupBox(QStringLiteral("Status 2 Selections"), this);
    auto* status2Layout = new QVBoxLayout(status2);
    AddCheck(status2Layout, status2, "Tare 3 Entry Compulsory", "Tare 3 Entry");
    AddCheck(status2Layout, status2, "Canada Non-taxable Quantity", "Canada Quantity");
    AddCheck(status2Layout, status2, "Tax Symbol \"F\" Print", "Tax Symbol");
    AddCheck(status2Layout, status2, "Cigarette Age Limit Check Required", "Age Limit 1");
    AddCheck(status2Layout, status2, "Price Print", "Price Print");
    AddCheck(status2Layout, status2, "Alcohol Age Limit Check Required", "Age Limit 2");
    top->addWidget(status2);
  }
  Body()->addLayout(top);
  // SetRanges looks the edits up by field name, so it runs after all of them have been added.
  SetRanges();
  // Enter and leaving the entry both lead to edtPluCodeExit. After the first has handled a code,
  // ShowCurrentCode has set the text anew, which clears Qt's modified mark, so the second does no
  // further search.
  connect(m_code, &QLineEdit::returnPressed, this, &TfrmEcrPrgTecFamilyPLU::edtPluCodeExit);
  connect(m_code, &TKorvaneEdit::Exited, this, &TfrmEcrPrgTecFamilyPLU::edtPluCodeExit);
}

void TfrmEcrPrgTecFamilyPLU::CreateMnt(tEcrPrgMaint* dataSource, TTable& dataSet, tEcrPrg* prg) {
  TFrmEcrPrgMntCtrlDtl::CreateMnt(dataSource, dataSet, prg);
  setWindowTitle(QStringLiteral("PLU Table"));
  // Another row shows its code and unit weight; a value typed into this
  // row leaves the list as the user set it.
  m_dataChanged = dataSet.OnDataChanged.Connect([this](TTable& table, int field) {
    // While edtPluCodeExit posts, locates and appends, the notices are ignored; otherwise they
    // would replace the typed code before it has been used.
    if (!m_listening) return;
    ShowCurrentCode();
    if (field < 0 || field != table.FieldByName(kPluCode).Index()) ShowUnitWeight();
  });
  // The handler reports only later changes, so the row that is already current is shown here.
  ShowCurrentCode();
  ShowUnitWeight();
}

void TfrmEcrPrgTecFamilyPLU::FormActivate() {
  TFrmEcrPrgMntCtrlDtl::FormActivate();
  ShowCurrentCode();
  ShowUnitWeight();
}

// Remembers the text it shows, so that edtPluCodeExit can put it back. An inactive table or a null
// code gives an empty entry. Setting the text also clears the modified mark on which
// edtPluCodeExit relies.
void TfrmEcrPrgTecFamilyPLU::ShowCurrentCode() {
  TTable* table = tblToUse();
  const TField* code = table && table->Active() ? table->FindField(kPluCode) : nullptr;
  m_shownCode = code && !code->IsNull() ? TEcrGridModel::CellText(*code) : QString();
  m_code->setText(m_shownCode);
}

void TfrmEcrPrgTecFamilyPLU::ShowUnitWeight() {
  if (!m_unitWeight || !tblToUse() || !tblToUse()->Active()) return;
  const TField& field = tblToUse()->FieldByName(kUnitWeight);
  const int code = field.IsNull() ? 0 : field.AsInteger();
  // The code is the item's position in the list. Null and anything outside 0 to 11 show the first
  // item, so a stored 12 appears as item 0.
  m_unitWeight->setCurrentIndex(code >= 0 && code <= 11 ? code : 0);
}

// Puts the list's position into the current row, starting an edit if none is pending. With no item
// chosen the index is -1 and 0 is stored.
void TfrmEcrPrgTecFamilyPLU::StoreUnitWeight() {
  TTable* table = tblToUse();
  if (!m_unitWeight || !table || !table->Active()) return;
  if (!Editing(*table)) table->Edit();
  table->FieldByName(kUnitWeight).SetAsInteger(std::max(0, m_unitWeight->currentIndex()));
}

void TfrmEcrPrgTecFamilyPLU::tblToUseNewRecord(TTable& table) {
  TFrmEcrPrgMntCtrlDtl::tblToUseNewRecord(table);
  // Passes on a name made from the typed code, "PLU# 123" for 123. During the append in
  // edtPluCodeExit the entry still holds that code, because the change handler is muted.
  SetTecFamilyNewPlu(m_model, table, QStringLiteral("PLU# ") + m_code->text().trimmed());
}

// Moves the form to the row of the typed code: it finishes the pending row, then edits the row
// found or appends a new one, and finally reloads the controls. An emptied entry still finishes
// the pending row but moves nowhere, and the current row's code comes back.
void TfrmEcrPrgTecFamilyPLU::edtPluCodeExit() {
  // Only text typed by the user counts as a new code; without that, leaving the entry just
  // restores the code last shown.
  if (!m_code->isModified()) {
    if (m_code->text() != m_shownCode) m_code->setText(m_shownCode);
    return;
  }
  TTable* table = tblToUse();
  if (!table || !table->Active()) return;
  const QString entered = m_code->text().trimmed();
  m_listening = false;
  try {
    // The old row is settled before the move. The bound controls are stored first, then a row with
    // a code above 0 is posted, and one with a null or zero code is cancelled instead of being
    // saved without a key.
    if (Editing(*table)) {
      StoreControls();
      if (table->FieldByName(kPluCode).AsFloat() > 0)
        table->Post();
      else
        table->Cancel();
    }
    if (!entered.isEmpty()) {
      if (!table->IndexName().isEmpty()) table->SetIndexName(QString());
      // A known code opens its row for editing. An unknown one starts a new row, which gets the
      // code through SetCellText after the defaults from tblToUseNewRecord.
      if (table->Locate(kPluCode, entered)) {
        table->Edit();
      } else {
        table->Append();
        TEcrGridModel::SetCellText(table->FieldByName(kPluCode), entered);
      }
    }
  } catch (const std::exception& e) {
    // Any failure in posting, locating or appending is shown and then falls through, so the lines
    // below run in that case too.
    CurrentMessages().Show(TMsgKind::Error, QString::fromUtf8(e.what()));
  }
  // Listening must resume on every path past this point, or later row changes would no longer
  // reach the code and the unit weight. What was ignored meanwhile is made up by the three calls
  // that follow.
  m_listening = true;
  LoadControls();
  ShowCurrentCode();
  ShowUnitWeight();
  if (QLineEdit* name = Edit(QStringLiteral("PLU Name"))) name->setFocus();
}

void TfrmEcrPrgTecFamilyPLU::SetRanges() {
  // The linked department may go up to 60 on the two 1450 models and up to 99 on the others; bound
  // and message switch together. The lower bound is 1, so 0 is outside the range.
  const bool sixty = m_model == TTecPluModel::Fs1450 || m_model == TTecPluModel::Ma1450;
  const TCheck checks[] = {
      {"Preset Price", 0, 9999.99, "Preset Price must be between $0.00 and $9,999.99"},
      {"Link-Dept", 1, sixty ? 60.0 : 99.0,
       sixty ? "Linked Dept. Code must be between 1 and 60" : "Linked Dept. Code must be between 1 and 99"},
      {"Unit Price", 0, 9999.99, "Unit Price of Indiv Split Packages must be between $0.00 and $9,999.99"},
      {"Whole Pkg Qty", 0, 99, "Whole Package Qty must be between 0 and 99"},
      {"PLU Grp", 0, 99, "PLU Group No. must be between 0 and 99"},
      {"Link-PLU", 0, 99, "Link-PLU No. must be between 0 and 99"},
      {"MandM", 0, 255, "M and M Table No. must be between 0 and 255"},
  };
  // The whole table is applied on every model, although "Unit Price", "Link-PLU" and "MandM" have
  // an edit only on the Ma models.
  for (const TCheck& c : checks)
    SetEntryRange(Edit(QLatin1StringView(c.field)), c.low, c.high, QLatin1StringView(c.message));
}

// Checks the code entry here, because it is not among the bound edits, and leaves the rest to
// EntriesInRange. An empty code counts as 0 and passes; a negative one such as -5 brings the
// message, returns the focus to the entry and stops before the other ranges are looked at.
bool TfrmEcrPrgTecFamilyPLU::CheckFields() {
  // Every code the record holds is taken, the register's own 7-digit codes on the Ma1450 too.
  double code = 0;
  const QString codeText = m_code->text().trimmed();
  if (!codeText.isEmpty()) code = codeText.toDouble();
  if (code < 0) {
    CurrentMessages().Show(TMsgKind::Plain, QStringLiteral("PLU Code must be between 0 and 99999999999999"));
    m_code->setFocus();
    return false;
  }
  return EntriesInRange();
}

void TfrmEcrPrgTecFamilyPLU::btnOKClick(QAbstractButton* sender) {
  m_accepted = false;
  const bool passed = CheckFields();
  // The unit weight has to be in the row before the base form handles OK, since no binding stores
  // it. It is written even when the check has failed; only the base call depends on the result.
  StoreUnitWeight();
  if (passed) TFrmEcrPrgMntCtrlDtl::btnOKClick(sender);
}
