/*
 * Edits the 1350's group names, clerk names, departments and PLUs. The name dialogs copy numbered
 * rows into plain edits and write them back at OK, while the department and PLU forms bind their
 * entries to fields of the current row. At OK those two first store the controls into the row,
 * then check it, and only then let the base form finish. The PLU form also uses its code entry to
 * move between rows, so that entry is kept apart from the bound ones and follows the table through
 * a hook.
 */
#include "models/tec1350/forms/EcrPrgTec1350DetailFM.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "framework/forms/EcrPrgMntGrdFm.h"
#include "framework/forms/KorvaneEdit.h"
#include "models/tec1350/forms/EcrPrgTec1350Forms.h"
#include "models/tec1350/forms/EcrPrgTec1350PluGrd.h"
#include "models/tec1350/forms/EcrPrgTec1350ValueFM.h"
#include "platform/Messages.h"
#include "platform/db/Database.h"
#include "platform/db/Table.h"
#include "tec/program/forms/EcrPrgTecPluGrd.h"

namespace {

// Creates the edit, adds it under its label and binds it to the field. The object name matters
// beyond display: Entry() finds the edit by it, and the range checks are attached through Entry().
QLineEdit* AddEntry1350(TFrmEcrPrgMnt& form, QFormLayout* layout, const char* name, const QString& label,
                        const QString& field, int length) {
  auto* edit = new QLineEdit(&form);
  edit->setObjectName(QLatin1StringView(name));
  edit->setMaxLength(length);
  layout->addRow(label, edit);
  form.BindField(edit, field);
  return edit;
}

// The check box counterpart of AddEntry1350; the layout may be of any kind because the caption
// sits on the box itself.
QCheckBox* AddCheck1350(TFrmEcrPrgMnt& form, QLayout* layout, const char* name, const QString& caption,
                        const QString& field) {
  auto* box = new QCheckBox(caption, &form);
  box->setObjectName(QLatin1StringView(name));
  layout->addWidget(box);
  form.BindField(box, field);
  return box;
}

// What the user typed reaches the row before the checks at OK read it.
bool StoreDetailForChecks(TFrmEcrPrgMnt& form) {
  // Storing can throw, for example on a text the field does not take. The message is shown here
  // and false returned, so the caller stops and the form stays open with what was typed.
  try {
    form.StoreControls();
    return true;
  } catch (const std::exception& e) {
    CurrentMessages().Show(TMsgKind::Error, QString::fromUtf8(e.what()));
    return false;
  }
}

}  // namespace

// --- group and clerk names ---

TfrmEcrPrgTec1350Names::TfrmEcrPrgTec1350Names(const QString& caption, int count, const QString& label,
                                               QWidget* parent)
    : TFrmEcrPrgMntCtrl(parent) {
  setWindowTitle(caption);
  auto* grid = new QGridLayout;
  // The edits are appended in row order, which edtName(n) relies on when it takes index n - 1. The
  // label's %1 becomes the row number, so "Cashier %1" gives "Cashier 3" in the third line.
  for (int n = 1; n <= count; ++n) {
    auto* edit = new QLineEdit(this);
    edit->setObjectName(QStringLiteral("edtName%1").arg(n));
    SetUpTec1350Text(edit, 8);
    grid->addWidget(new QLabel(label.arg(n), this), n - 1, 0);
    grid->addWidget(new QLabel(QStringLiteral("Name"), this), n - 1, 1);
    grid->addWidget(edit, n - 1, 2);
    m_edits << edit;
  }
  Body()->addLayout(grid);
}

// Looks each row up by its number instead of walking the table, so a gap in the numbers cannot
// shift a name to its neighbour's edit.
void TfrmEcrPrgTec1350Names::FormActivate() {
  TTable* table = tblToUse();
  if (!table || !table->Active()) return;
  for (int n = 1; n <= Count(); ++n) {
    // A name whose row the table lacks shows nothing and is written nowhere.
    const bool found = table->FindKey({n});
    edtName(n)->setText(found ? table->FieldByName(QStringLiteral("Name")).AsString() : QString());
    edtName(n)->setEnabled(found);
  }
  // The lookups moved the table's current row; this leaves it on the first one.
  table->First();
}

// The base's OK runs only when the rows were written. On failure the early return leaves
// m_accepted false, as set at the start.
void TfrmEcrPrgTec1350Names::btnOKClick(QAbstractButton* sender) {
  m_accepted = false;
  if (!WriteNumberedRows(Count(), [this](TTable& table, int n) {
        table.FieldByName(QStringLiteral("Name")).SetAsString(edtName(n)->text());
      }))
    return;
  TFrmEcrPrgMntCtrl::btnOKClick(sender);
}

TfrmEcrPrgTec1350GP::TfrmEcrPrgTec1350GP(QWidget* parent)
    : TfrmEcrPrgTec1350Names(QStringLiteral("Group Table"), 15, QStringLiteral("Group Code %1"), parent) {}

TfrmEcrPrgTec1350Clerk::TfrmEcrPrgTec1350Clerk(QWidget* parent)
    : TfrmEcrPrgTec1350Names(QStringLiteral("Clerk Table"), 8, QStringLiteral("Cashier %1"), parent) {}

// --- departments ---

namespace {

// One range check of the department form: the object name of the entry, its lowest and highest
// value and the message for a value outside them.
struct TDpCheck {
  const char* entry;
  double low, high;
  const char* message;
};
// The order counts, since the constructor registers the checks from top to bottom. The highest
// group, 15, agrees with the number of rows in the group dialog.
const TDpCheck kDpChecks[] = {
    {"edtCode", 0, 40, "Code must be between 0 and 40"},
    {"edtPrice", 0, 9999.99, "Price must be between $0.00 and $9,999.99"},
    {"edtGP", 0, 15, "Group No. must be between 0 and 15"},
    {"edtProfitRate", 0, 99.99, "Gross Profit Rate must be between $0.00 and $99.99"},
};

}  // namespace

// Builds the entries, the flags and the capacity box, and attaches the range checks last, because
// they look the entries up by name and need them to exist.
TfrmEcrPrgTec1350DP::TfrmEcrPrgTec1350DP(QWidget* parent) : TFrmEcrPrgMntCtrlDtl(parent) {
  // The values are judged by Checks() at OK, with this form's own messages.
  SetCheckTypedValues(false);
  setWindowTitle(QStringLiteral("Department"));
  auto* top = new QHBoxLayout;
  auto* entries = new QFormLayout;
  AddEntry1350(*this, entries, "edtCode", QStringLiteral("Code"), QStringLiteral("Code"), 2);
  SetUpTec1350Text(AddEntry1350(*this, entries, "edtName", QStringLiteral("Name"), QStringLiteral("Name"), 8), 8);
  // Seven characters are just enough for the highest price, 9999.99, as the five of the profit
  // rate are for 99.99.
  AddEntry1350(*this, entries, "edtPrice", QStringLiteral("Price"), QStringLiteral("Price"), 7);
  AddEntry1350(*this, entries, "edtGP", QStringLiteral("Group No."), QStringLiteral("GP"), 2);
  AddEntry1350(*this, entries, "edtProfitRate", QStringLiteral("Gross Profit Rate"), QStringLiteral("Profit Rate"), 5);
  top->addLayout(entries);
  auto* flags = new QVBoxLayout;
  AddCheck1350(*this, flags, "chkOther", QStringLiteral("Preset"), QStringLiteral("Preset DP"));
  AddCheck1350(*this, flags, "chkSingle", QStringLiteral("Single Item"), QStringLiteral("Single Item"));
  AddCheck1350(*this, flags, "chkNegative", QStringLiteral("Negative"), QStringLiteral("Negative DP"));
  AddCheck1350(*this, flags, "chkFoodStamp", QStringLiteral("Food Stamp/GST"), QStringLiteral("Food Stampable/GST TXBL"));
  AddCheck1350(*this, flags, "DBCheckBox1", QStringLiteral("Other Income DP"), QStringLiteral("HASH DP"));
  for (int n = 1; n <= 3; ++n) {
    // The byte array is a named local so that the pointer taken from it on the next line stays
    // valid during the call.
    const QByteArray name = QStringLiteral("chkTax%1").arg(n).toLatin1();
    AddCheck1350(*this, flags, name.constData(), QStringLiteral("Taxable %1").arg(n), QStringLiteral("TXBL%1 DP").arg(n));
  }
  top->addLayout(flags);
  Body()->addLayout(top);

  auto* capacity = new QGroupBox(QStringLiteral("Listing Capacity"), this);
  capacity->setObjectName(QStringLiteral("grpListingCapacity"));
  auto* capacityForm = new QFormLayout(capacity);
  QLineEdit* lc = AddEntry1350(*this, capacityForm, "edtLC", QStringLiteral("Value"), QStringLiteral("LC"), 2);
  // This edit is bound to no field: its text is worked out from the capacity value, and it takes
  // neither typing nor focus.
  m_value = new QLineEdit(capacity);
  m_value->setObjectName(QStringLiteral("edtValue"));
  m_value->setReadOnly(true);
  m_value->setFocusPolicy(Qt::NoFocus);
  capacityForm->addRow(QStringLiteral("Amount"), m_value);
  for (const char* note : {"Value is a 2 digit number", "1st Digit - Top Digit Value", "2nd Digit - Number of Max Digits"})
    capacityForm->addRow(new QLabel(QLatin1StringView(note), capacity));
  Body()->addWidget(capacity);
  lc->installEventFilter(this);
  // textEdited is sent for the user's typing but not for setText, so loading a row does not mark
  // the value as typed. The event filter checks the value only when this mark is set.
  connect(lc, &QLineEdit::textEdited, lc, [lc] { lc->setProperty("capacityTyped", true); });
  for (const TDpCheck& c : kDpChecks) SetEntryRange(Entry(c.entry), c.low, c.high, QLatin1StringView(c.message));
}

// Searches nested boxes too, so it also finds the capacity entry in its group box. An unknown name
// gives null.
QLineEdit* TfrmEcrPrgTec1350DP::Entry(const char* name) const {
  return findChild<QLineEdit*>(QLatin1StringView(name));
}

// A newly loaded row needs its amount worked out again. It is done silently, so merely looking at
// a row raises no message and moves no focus.
void TfrmEcrPrgTec1350DP::ControlsLoaded() {
  TFrmEcrPrgMntCtrlDtl::ControlsLoaded();
  edtLCExit(false);
}

// Turns the typed value into an amount. An empty text counts as 0, and a text that is no number,
// such as "2x", gives no amount. Without an amount the box shows zero dollars and the result is
// false.
bool TfrmEcrPrgTec1350DP::edtLCExit(bool tell) {
  QLineEdit* lc = Entry("edtLC");
  const QString text = lc->text().trimmed();
  bool ok = text.isEmpty();
  const int value = ok ? 0 : text.toInt(&ok);
  const std::optional<qint64> cents = ok ? Tec1350ListingCapacity(value) : std::nullopt;
  m_value->setText(Tec1350DollarText(cents.value_or(0)));
  if (cents) return true;
  if (tell) {
    // Chooses between the two messages: a refused 58 has two digits, so the second digit is named
    // as the cause, while a refused 5 or "2x" gets the general message.
    const bool twoDigits = ok && value >= 10 && value <= 99;
    if (lc->isVisible()) lc->setFocus(Qt::OtherFocusReason);
    CurrentMessages().Show(TMsgKind::Plain, twoDigits ? QStringLiteral("Second digit of Value must be between 1 and 7")
                                                      : QStringLiteral("Value must be 0 or two digits"));
  }
  return false;
}

// The base handles the event first and its result is returned unchanged; the check only listens
// and never swallows the event.
bool TfrmEcrPrgTec1350DP::eventFilter(QObject* watched, QEvent* event) {
  const bool result = TFrmEcrPrgMntCtrlDtl::eventFilter(watched, event);
  if (watched == Entry("edtLC") && event->type() == QEvent::FocusOut) {
    const auto reason = static_cast<QFocusEvent*>(event)->reason();
    auto* lc = static_cast<QLineEdit*>(watched);
    // Switching to another window or opening a popup is not leaving the entry, and a message box
    // would itself cause such a change. The typed mark is cleared only after a value passes, so a
    // refused one is checked again the next time the entry is left.
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && lc->property("capacityTyped").toBool() &&
        edtLCExit())
      lc->setProperty("capacityTyped", false);
  }
  return result;
}

// The steps stop at the first failure, so the user gets one message at a time. The capacity is
// checked again because OK can be reached without the event filter having accepted the value.
bool TfrmEcrPrgTec1350DP::Checks() {
  return StoreDetailForChecks(*this) && EntriesInRange() && edtLCExit();
}

void TfrmEcrPrgTec1350DP::btnOKClick(QAbstractButton* sender) {
  m_accepted = false;
  if (!Checks()) return;
  TFrmEcrPrgMntCtrlDtl::btnOKClick(sender);
}

// --- PLUs ---

namespace {

const QString kCode1350 = QStringLiteral("Code");

}  // namespace

TfrmEcrPrgTec1350PLU::TfrmEcrPrgTec1350PLU(QWidget* parent) : TFrmEcrPrgMntCtrlDtl(parent) {
  SetCheckTypedValues(false);
  setWindowTitle(QStringLiteral("PLU Table"));
  auto* entries = new QFormLayout;
  // The code is not bound like the other entries: typing in it asks for another PLU and must not
  // overwrite the key of the row being shown.
  m_code = new TKorvaneEdit(this);
  m_code->setObjectName(QStringLiteral("edtPLUCode"));
  m_code->SetDataType(TDataType::DTInteger);
  m_code->SetEditMask(QStringLiteral("0000"));
  m_code->SetRangeLow(QStringLiteral("0"));
  m_code->SetRangeHigh(QStringLiteral("9999"));
  m_code->SetMaxLength(5);
  entries->addRow(QStringLiteral("Code"), m_code);
  SetUpTec1350Text(AddEntry1350(*this, entries, "edtName", QStringLiteral("Name"), QStringLiteral("Name"), 12), 12);
  AddEntry1350(*this, entries, "edtLinkDept", QStringLiteral("Link Dept"), QStringLiteral("Link Dept"), 2);
  AddEntry1350(*this, entries, "edtPrice", QStringLiteral("Price"), QStringLiteral("Price"), 7);
  Body()->addLayout(entries);
  auto* flags = new QFormLayout;
  m_preset = new QCheckBox(QStringLiteral("Preset"), this);
  m_preset->setObjectName(QStringLiteral("chkPreset"));
  BindField(m_preset, QStringLiteral("Preset"));
  flags->addRow(m_preset);
  m_splitPrice = new QComboBox(this);
  m_splitPrice->setObjectName(QStringLiteral("cbSplitPrice"));
  // The order fixes the meaning of the index: 0 is False and 1 is True, as btnOKClick sets it.
  m_splitPrice->addItems({QStringLiteral("False"), QStringLiteral("True")});
  BindField(m_splitPrice, QStringLiteral("Split Price"), true);
  flags->addRow(QStringLiteral("Split Price"), m_splitPrice);
  AddEntry1350(*this, flags, "edtSplitPrice", QStringLiteral("Split Price Qty"), QStringLiteral("Split Price Qn"), 2);
  Body()->addLayout(flags);
  SetEntryRange(Entry("edtLinkDept"), 1, 40, QStringLiteral("Link Dept must be between 1 and 40"));
  SetEntryRange(Entry("edtPrice"), 0, 9999.99, QStringLiteral("Price must be between $0.00 and $9,999.99"));
  SetEntryRange(Entry("edtSplitPrice"), 0, 99, QStringLiteral("Whole Pkg Qty must be between 0 and 99"));
  // Enter and leaving the entry both go to the typed code. Enter also moves the focus on, which
  // may call the handler a second time; by then the code is no longer marked as modified, so that
  // call does nothing more.
  connect(m_code, &QLineEdit::returnPressed, this, &TfrmEcrPrgTec1350PLU::edtPLUCodeExit);
  connect(m_code, &TKorvaneEdit::Exited, this, &TfrmEcrPrgTec1350PLU::edtPLUCodeExit);
}

QLineEdit* TfrmEcrPrgTec1350PLU::Entry(const char* name) const {
  return findChild<QLineEdit*>(QLatin1StringView(name));
}

// The hook is connected after the base has taken over the table. It keeps the code entry in step
// when the current row changes by other means than typing a code.
void TfrmEcrPrgTec1350PLU::CreateMnt(tEcrPrgMaint* dataSource, TTable& dataSet, tEcrPrg* prg) {
  TFrmEcrPrgMntCtrlDtl::CreateMnt(dataSource, dataSet, prg);
  m_dataChanged = dataSet.OnDataChanged.Connect([this](TTable&, int) {
    if (m_listening) ShowCurrentCode();
  });
  ShowCurrentCode();
}

void TfrmEcrPrgTec1350PLU::FormActivate() {
  TFrmEcrPrgMntCtrlDtl::FormActivate();
  ShowCurrentCode();
}

// Shows the current row's code, or nothing when it is null, and remembers the text as the one to
// fall back to. Clearing the modified mark tells edtPLUCodeExit that this text was not typed.
void TfrmEcrPrgTec1350PLU::ShowCurrentCode() {
  TTable* table = tblToUse();
  if (!table || !table->Active()) return;
  const TField& code = table->FieldByName(kCode1350);
  m_shownCode = code.IsNull() ? QString() : TEcrGridModel::CellText(code);
  m_code->setText(m_shownCode);
  m_code->setModified(false);
}

// Runs when a row is started, after the base's own settings. The code comes from m_typedCode,
// which edtPLUCodeExit fills beforehand; if nothing was ever typed, it is 0.
void TfrmEcrPrgTec1350PLU::tblToUseNewRecord(TTable& table) {
  TFrmEcrPrgMntCtrlDtl::tblToUseNewRecord(table);
  const int code = m_typedCode.toInt();
  table.FieldByName(kCode1350).SetAsInteger(code);
  SetTec1350NewPlu(table, code);
}

// Goes to the typed PLU or starts it. An untouched entry only gets its shown text back, so passing
// through it with Tab neither moves the table nor creates a row.
void TfrmEcrPrgTec1350PLU::edtPLUCodeExit() {
  if (!m_code->isModified()) {
    if (m_code->text() != m_shownCode) m_code->setText(m_shownCode);
    return;
  }
  TTable* table = tblToUse();
  if (!table || !table->Active()) return;
  // While the table moves, the hook must not replace the typed code by that of a row passed on the
  // way.
  m_listening = false;
  // Must be set before the move, since starting a new row reads it.
  m_typedCode = m_code->text().trimmed();
  try {
    TecGoToPlu(*table, m_typedCode, [this] { StoreControls(); }, kCode1350);
  } catch (const std::exception& e) {
    CurrentMessages().Show(TMsgKind::Error, QString::fromUtf8(e.what()));
  }
  m_listening = true;
  // Reached after a failure as well, so the form shows the row the table really stands on, whether
  // or not the move succeeded.
  LoadControls();
  ShowCurrentCode();
  if (QLineEdit* name = Entry("edtName")) name->setFocus();
}

// The code is checked by itself because it is not among the entries given a range in the
// constructor.
bool TfrmEcrPrgTec1350PLU::Checks() {
  const QString codeText = m_code->text().trimmed();
  if (!codeText.isEmpty() && codeText.toDouble() < 0) {
    if (m_code->isVisible()) m_code->setFocus(Qt::OtherFocusReason);
    CurrentMessages().Show(TMsgKind::Plain, QStringLiteral("PLU Code must be between 0 and 9999"));
    return false;
  }
  return StoreDetailForChecks(*this) && EntriesInRange();
}

void TfrmEcrPrgTec1350PLU::btnOKClick(QAbstractButton* sender) {
  m_accepted = false;
  if (!Checks()) return;
  // Checks() has already stored the entries, so the quantity read from the row is the typed one: 3
  // selects True and 0 selects False.
  TTable* table = tblToUse();
  // A split price is one sold by a quantity; the list shows it, and the post stores it from there.
  if (table && table->Active())
    m_splitPrice->setCurrentIndex(table->FieldByName(QStringLiteral("Split Price Qn")).AsInteger() > 0 ? 1 : 0);
  TFrmEcrPrgMntCtrlDtl::btnOKClick(sender);
}
