/*
 * Builds the entry form for one PLU and carries values between its widgets and the table's current
 * row. The edits and check boxes are tied to their fields through BindField, but the code entry
 * and the unit weight list are not, so ShowCurrent fills these two by hand. The unit weight goes
 * back to the row through StoreUnitWeight, while a typed code is handed to TecGoToPlu. A hook on
 * the table's data changes keeps both in step with the row, and m_listening silences it while
 * edtPLUCodeExit is at work.
 */
#include "models/fs2600/forms/EcrPrgTecFs2600PLUFM.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>
#include <algorithm>
#include <limits>

#include "framework/forms/EcrPrgMntGrdFm.h"
#include "framework/forms/KorvaneEdit.h"
#include "models/fs2600/forms/EcrPrgTecFs2600FillPLU.h"
#include "models/fs2600/forms/EcrPrgTecFs2600PluGrd.h"
#include "models/tec1450_1650/program/forms/EcrPrgTecFamilyFillPLU.h"
#include "platform/Messages.h"
#include "platform/db/Table.h"
#include "tec/program/forms/EcrPrgTecPluGrd.h"

namespace {

const QString kPluCode = QStringLiteral("PLU Code");
const QString kUnitWeight = QStringLiteral("Unit Wght");

// The states in which the row already takes field values; StoreUnitWeight calls Edit() only
// outside them, so a row being inserted or appended stays in its state.
bool Editing(const TTable& table) {
  return table.State() == TDataSetState::Edit || table.State() == TDataSetState::Insert ||
         table.State() == TDataSetState::Append;
}

}  // namespace

// The name is both the object name and the key in m_edits, so it must be unique among the edits
// for Edit(name) to find the right one. The length limits the characters typed, not the value;
// number ranges are set at the end of the constructor.
QLineEdit* TfrmEcrPrgTecFs2600PLU::AddEdit(QFormLayout* form, const QString& name, const QString& caption,
                                           const QString& field, int length) {
  auto* edit = new QLineEdit(this);
  edit->setObjectName(name);
  edit->setMaxLength(length);
  form->addRow(caption, edit);
  BindField(edit, field);
  m_edits.insert(name, edit);
  return edit;
}

// Takes the base QLayout so that the price form and the vertical status and tax boxes can share
// it. The check box is registered in m_checks under its object name, as AddEdit does for edits.
QCheckBox* TfrmEcrPrgTecFs2600PLU::AddCheck(QLayout* layout, QWidget* box, const QString& name, const QString& caption,
                                            const QString& field) {
  auto* check = new QCheckBox(caption, box);
  check->setObjectName(name);
  layout->addWidget(check);
  BindField(check, field);
  m_checks.insert(name, check);
  return check;
}

TfrmEcrPrgTecFs2600PLU::TfrmEcrPrgTecFs2600PLU(QWidget* parent) : TFrmEcrPrgMntCtrlDtl(parent) {
  // OK tells the PLU's own messages.
  SetCheckTypedValues(false);
  auto* top = new QHBoxLayout;
  auto* entries = new QFormLayout;
  m_code = new TKorvaneEdit(this);
  m_code->setObjectName(QStringLiteral("edtPLUCode"));
  // The table keeps the code in a long integer field.
  SetUpTecPluCodeEntry(m_code, std::numeric_limits<int32_t>::max());
  entries->addRow(QStringLiteral("PLU Code"), m_code);
  AddEdit(entries, "edtPluName", "PLU Name", "PLU Name", 16);
  AddEdit(entries, "edtLinkDpt", "Linked Dept. Code", "Link Dept", 2);
  AddEdit(entries, "edtPLUGroup", "PLU Group", "PLU Group", 2);
  AddEdit(entries, "edtSetMenu", "Set Menu Number", "Set Menu", 2);
  AddEdit(entries, "edtStockQty", "Stock Qty", "Stock Qty", 7);
  AddEdit(entries, "edtMinStock", "Minimum Stock", "Min. Stock", 7);
  AddEdit(entries, "edtTare", "Tare", "Tare", 1);
  m_unitWeight = new QComboBox(this);
  m_unitWeight->setObjectName(QStringLiteral("edtUnitWeightCode"));
  m_unitWeight->addItems(TecUnitWeightItems());
  entries->addRow(QStringLiteral("Unit Weight Code"), m_unitWeight);
  top->addLayout(entries);

  auto* links = new QGroupBox(QStringLiteral("Menu Table Links"), this);
  auto* linkForm = new QFormLayout(links);
  auto* prices = new QGroupBox(QStringLiteral("Preset Prices"), this);
  auto* priceForm = new QFormLayout(prices);
  // The field names differ in spacing: for n = 3 the link is "Menu Table3" without a space, while
  // the price and its preset are "Price 3" and "Preset 3".
  for (int n = 1; n <= 5; ++n) {
    AddEdit(linkForm, QStringLiteral("edtLink%1").arg(n), QStringLiteral("Menu Table %1").arg(n),
            QStringLiteral("Menu Table%1").arg(n), 2);
    AddEdit(priceForm, QStringLiteral("edtPrice%1").arg(n), QStringLiteral("Price %1").arg(n),
            QStringLiteral("Price %1").arg(n), 7);
    AddCheck(priceForm, prices, QStringLiteral("chkPreset%1").arg(n), QStringLiteral("Preset %1").arg(n),
             QStringLiteral("Preset %1").arg(n));
  }
  top->addWidget(links);
  top->addWidget(prices);
  Body()->addLayout(top);

  auto* groups = new QHBoxLayout;
  auto* status1 = new QGroupBox(QStringLiteral("Status 1"), this);
  auto* status1Layout = new QVBoxLayout(status1);
  AddCheck(status1Layout, status1, "chkStock", "Stock", "Stock");
  AddCheck(status1Layout, status1, "chkSI1", "Net to S.I. 1", "SI 1");
  AddCheck(status1Layout, status1, "chkSI2", "Net to S.I. 2", "SI 2");
  AddCheck(status1Layout, status1, "chkEntry", "Modifier Entry", "Mod Entry");
  AddCheck(status1Layout, status1, "chkModifier", "Modifier", "Modifier");
  AddCheck(status1Layout, status1, "chkLock", "Lock", "Lock");
  groups->addWidget(status1);
  auto* status2 = new QGroupBox(QStringLiteral("Status 2"), this);
  auto* status2Layout = new QVBoxLayout(status2);
  AddCheck(status2Layout, status2, "chkScale", "Scale Entry Complusory", "Scale Entry");
  AddCheck(status2Layout, status2, "chkManual", "Manual Tare Entry Compulsory", "Manual Tare");
  AddCheck(status2Layout, status2, "chkCaTax", "Print Canada Tax Symbol", "Prt Canada");
  AddCheck(status2Layout, status2, "chkCombo", "Combo Exemption Flag", "Combo");
  AddCheck(status2Layout, status2, "chkCodeShift", "Code Shift", "Code Shift");
  groups->addWidget(status2);
  auto* tax = new QGroupBox(QStringLiteral("Tax Status"), this);
  auto* taxLayout = new QHBoxLayout(tax);
  auto* eatIn = new QGroupBox(QStringLiteral("EAT IN"), tax);
  auto* eatInLayout = new QVBoxLayout(eatIn);
  auto* takeOut = new QGroupBox(QStringLiteral("TAKE OUT"), tax);
  auto* takeOutLayout = new QVBoxLayout(takeOut);
  // Eat in uses the "Status 1" tax fields and take out the "Status 2" ones, so chkOut3 is bound to
  // "Status 2 Tax 3".
  for (int n = 1; n <= 4; ++n) {
    AddCheck(eatInLayout, eatIn, QStringLiteral("chkIn%1").arg(n), QStringLiteral("Tax %1").arg(n),
             QStringLiteral("Status 1 Tax %1").arg(n));
    AddCheck(takeOutLayout, takeOut, QStringLiteral("chkOut%1").arg(n), QStringLiteral("Tax %1").arg(n),
             QStringLiteral("Status 2 Tax %1").arg(n));
  }
  taxLayout->addWidget(eatIn);
  taxLayout->addWidget(takeOut);
  groups->addWidget(tax);
  Body()->addLayout(groups);
  // Must follow the AddEdit calls: Edit() looks the entries up by name and gives null for one not
  // made yet.
  for (const TTecEntryRange& c :
       Fs2600PluRanges("edtLinkDpt", "edtPLUGroup", "edtSetMenu", "edtStockQty", "edtMinStock"))
    SetEntryRange(Edit(c.entry), c.low, c.high, c.message);
  // Enter can lead to both signals, as the handler moves the focus on to the name. The second call
  // finds the text unmodified and does no second move.
  connect(m_code, &QLineEdit::returnPressed, this, &TfrmEcrPrgTecFs2600PLU::edtPLUCodeExit);
  connect(m_code, &TKorvaneEdit::Exited, this, &TfrmEcrPrgTecFs2600PLU::edtPLUCodeExit);
}

void TfrmEcrPrgTecFs2600PLU::CreateMnt(tEcrPrgMaint* dataSource, TTable& dataSet, tEcrPrg* prg) {
  TFrmEcrPrgMntCtrlDtl::CreateMnt(dataSource, dataSet, prg);
  // Another row shows its code and unit weight; a value typed into this row
  // leaves the list as the user set it.
  m_dataChanged = dataSet.OnDataChanged.Connect([this](TTable& table, int field) {
    // During a move a row event must not put the stored unit weight back over the user's choice
    // before StoreUnitWeight has read it.
    if (!m_listening) return;
    ShowCurrentCode();
    // The chosen unit weight is not in the row until StoreUnitWeight runs, so reloading the list
    // on a change of some other field, such as the name, would lose the choice.
    if (field < 0 || field == table.FieldByName(kUnitWeight).Index()) ShowUnitWeight();
  });
  ShowCurrent();
}

void TfrmEcrPrgTecFs2600PLU::FormActivate() {
  TFrmEcrPrgMntCtrlDtl::FormActivate();
  ShowCurrent();
}

void TfrmEcrPrgTecFs2600PLU::ShowCurrent() {
  ShowCurrentCode();
  ShowUnitWeight();
}

// Keeps the text it shows in m_shownCode, which edtPLUCodeExit puts back when the user typed
// nothing. setText also clears the entry's modified flag, so a code shown from the row is not
// taken for a typed one.
void TfrmEcrPrgTecFs2600PLU::ShowCurrentCode() {
  TTable* table = tblToUse();
  if (!table || !table->Active()) return;
  const TField& code = table->FieldByName(kPluCode);
  m_shownCode = code.IsNull() ? QString() : TEcrGridModel::CellText(code);
  m_code->setText(m_shownCode);
}

void TfrmEcrPrgTecFs2600PLU::ShowUnitWeight() {
  TTable* table = tblToUse();
  if (!table || !table->Active()) return;
  const TField& weight = table->FieldByName(kUnitWeight);
  const int index = weight.IsNull() ? 0 : weight.AsInteger();
  // The list position is the stored number itself, 0 to 11. Null, or a number outside that range
  // such as 12, shows the first item.
  m_unitWeight->setCurrentIndex(index >= 0 && index <= 11 ? index : 0);
}

void TfrmEcrPrgTecFs2600PLU::StoreUnitWeight() {
  TTable* table = tblToUse();
  if (!table || !table->Active()) return;
  if (!Editing(*table)) table->Edit();
  // currentIndex is -1 when nothing is selected, which is stored as 0. The row is left in its
  // editing state; posting it is up to the caller.
  table->FieldByName(kUnitWeight).SetAsInteger(std::max(0, m_unitWeight->currentIndex()));
}

void TfrmEcrPrgTecFs2600PLU::tblToUseNewRecord(TTable& table) {
  TFrmEcrPrgMntCtrlDtl::tblToUseNewRecord(table);
  // Runs after the inherited handler, so the values set here are the ones that remain where both
  // set a field.
  SetFs2600NewPlu(table);
}

// Acts only on text the user changed. The callback given to TecGoToPlu writes the bound controls
// and the unit weight to whichever row is current when it is called.
void TfrmEcrPrgTecFs2600PLU::edtPLUCodeExit() {
  if (!m_code->isModified()) {
    if (m_code->text() != m_shownCode) m_code->setText(m_shownCode);
    return;
  }
  TTable* table = tblToUse();
  if (!table || !table->Active()) return;
  m_listening = false;
  try {
    TecGoToPlu(*table, m_code->text().trimmed(), [this] {
      StoreControls();
      StoreUnitWeight();
    });
  } catch (const std::exception& e) {
    // The error is shown here and not passed on, so the lines below still run and turn the hook on
    // again.
    CurrentMessages().Show(TMsgKind::Error, QString::fromUtf8(e.what()));
  }
  m_listening = true;
  // The hook was silent during the move, so the controls are reloaded by hand. After a failure
  // this also replaces the typed code with that of the row the table stands on.
  LoadControls();
  ShowCurrent();
  if (QLineEdit* name = Edit(QStringLiteral("edtPluName"))) name->setFocus();
}

bool TfrmEcrPrgTecFs2600PLU::CheckFields() {
  const QString codeText = m_code->text().trimmed();
  if (!codeText.isEmpty() && codeText.toDouble() < 0) {
    CurrentMessages().Show(TMsgKind::Plain, QStringLiteral("PLU Code must be between 0 and 2147483647"));
    m_code->setFocus();
    return false;
  }
  return EntriesInRange();
}

void TfrmEcrPrgTecFs2600PLU::btnOKClick(QAbstractButton* sender) {
  // Cleared before the check, so a refused entry cannot leave an acceptance from an earlier click
  // standing; the inherited OK handling runs only after a pass.
  m_accepted = false;
  const bool passed = CheckFields();
  StoreUnitWeight();
  if (passed) TFrmEcrPrgMntCtrlDtl::btnOKClick(sender);
}
