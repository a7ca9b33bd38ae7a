/*
 * Builds the editors of the common TEC tables: the constructors hand lists of field-bound controls
 * to AddTecControls, which names them and binds them to the form. Four forms also set entry ranges
 * and override OK: typed values go to the row, the ranges are checked, and the base class's OK
 * runs when both steps succeed. The ranges are attached to controls found by object name, so the
 * controls must exist first and the names must agree. RegisterTecEditorForms then ties class names
 * to classes.
 */
#include "tec/program/forms/EcrPrgTecEditorsFM.h"

#include <QCheckBox>
#include <QLineEdit>
#include <limits>

#include "platform/Messages.h"
#include "platform/db/Table.h"
#include "tec/program/forms/EcrPrgTecFieldControls.h"
#include "tec/program/forms/EcrPrgTecForms.h"

namespace {

// Stands for the open end of a one-sided range. The lower open end is written -kNoLimit, because
// numeric_limits<double>::min() is the smallest positive normal value, not the most negative one.
constexpr double kNoLimit = std::numeric_limits<double>::max();

// What the user typed reaches the row before the checks read it; a value the
// field cannot take is told and ends the OK.
bool StoreForChecks(TFrmEcrPrgMnt& form) {
  // Caught here so that a refused value ends in a message and a false return, on which the callers
  // leave OK before the range checks. An exception not derived from std::exception still passes
  // through.
  try {
    form.StoreControls();
    return true;
  } catch (const std::exception& e) {
    CurrentMessages().Show(TMsgKind::Error, QString::fromUtf8(e.what()));
    return false;
  }
}

template <class T>
T* Find(const QWidget* form, const char* name) {
  // The search covers nested children, so a control inside a group box is found too. It yields
  // null when no child has both this name and type T, for instance a check box asked for as a
  // QLineEdit.
  return form->findChild<T*>(QLatin1StringView(name));
}

}  // namespace

// --- single-form editors ---

TfrmEcrPrgTecDrwrWrn::TfrmEcrPrgTecDrwrWrn(QWidget* parent) : TFrmEcrPrgMntCtrl(parent) {
  setWindowTitle(QStringLiteral("Drawer Warning"));
  // The edit has no label of its own; the group box "Time" captions it. Its object name is HALO,
  // though the field bound to it is Time.
  AddTecControls(*this, Body(), {{"HALO", "Time", {}, 2, "Time"}});
}

TfrmEcrPrgTecNonTax::TfrmEcrPrgTecNonTax(QWidget* parent) : TFrmEcrPrgMntCtrl(parent) {
  // The four forms that pass false here are the ones that check their entries against ranges in
  // their own btnOKClick.
  SetCheckTypedValues(false);
  setWindowTitle(QStringLiteral("Non-Taxable Amount Limit"));
  // Five characters are just enough for 99.99, but they also let 100 or -1 through, so the range
  // below is still needed.
  AddTecControls(*this, Body(), {{"edtAmount", "Amount", "Non-Taxable Amount Limit", 5}});
  SetEntryRange(edtAmount(), 0, 99.99, QStringLiteral("Non-Taxable Limit Amount must be between $0.00 and $99.99"));
}

QLineEdit* TfrmEcrPrgTecNonTax::edtAmount() const {
  return Find<QLineEdit>(this, "edtAmount");
}

// m_accepted is cleared first so that an early return leaves the form not accepted. The store has
// to come before EntriesInRange, and a failed store skips the range check altogether.
void TfrmEcrPrgTecNonTax::btnOKClick(QAbstractButton* sender) {
  m_accepted = false;
  if (!StoreForChecks(*this) || !EntriesInRange()) return;
  TFrmEcrPrgMntCtrl::btnOKClick(sender);
}

// The order here is the order in which the constructor sets the ranges. Each control must match an
// object name given to AddTecControls there, or the lookup yields null; label begins the message,
// as in "Cash Tender must be positive."
const TfrmEcrPrgTecLimitFunc::TLimit TfrmEcrPrgTecLimitFunc::kLimits[12] = {
    {"AT/TL", "Cash Tender", "edtMedia1"},
    {"CHK TEND", "Check Tender", "edtMedia2"},
    {"CHG", "Charge Tender", "edtMedia3"},
    {"MISC TEND", "Miscellaneous Tender", "edtMedia4"},
    {"CPN", "Media-Coupon Tender", "edtMedia5"},
    {"CREDIT 1", "Credit 1 Tender", "edtMedia6"},
    {"CREDIT 2", "Credit 2 Tender", "edtMedia7"},
    {"CREDIT 3", "Credit 3 Tender", "edtMedia8"},
    {"CREDIT 4", "Credit 4 Tender", "edtMedia9"},
    {"FSTL TEND", "Food Stamp Tender", "edtMedia10"},
    {"HALO", "HALO", "HALO"},
    {"LALO", "LALO", "LALO"},
};

TfrmEcrPrgTecLimitFunc::TfrmEcrPrgTecLimitFunc(QWidget* parent) : TFrmEcrPrgMntCtrl(parent) {
  SetCheckTypedValues(false);
  setWindowTitle(QStringLiteral("Amount Limit Setting For Function Keys"));
  const QString media = QStringLiteral("Media Keys");
  const QString common = QStringLiteral("Common Limit for all Departments");
  // Nine characters hold the highest limit, 999999.99, exactly. The two heading strings sort the
  // edits into two group boxes.
  AddTecControls(*this, Body(),
                 {{"edtMedia1", "AT/TL", "AT/TL", 9, media},
                  {"edtMedia2", "CHK TEND", "CHK TEND", 9, media},
                  {"edtMedia3", "CHG", "CHG", 9, media},
                  {"edtMedia4", "MISC TEND", "MISC TEND", 9, media},
                  {"edtMedia5", "CPN", "CPN", 9, media},
                  {"edtMedia6", "CREDIT 1", "CREDIT 1", 9, media},
                  {"edtMedia7", "CREDIT 2", "CREDIT 2", 9, media},
                  {"edtMedia8", "CREDIT 3", "CREDIT 3", 9, media},
                  {"edtMedia9", "CREDIT 4", "CREDIT 4", 9, media},
                  {"edtMedia10", "FSTL TEND", "FSTL TEND", 9, media},
                  {"HALO", "HALO", "Common High Limit (HALO)", 9, common},
                  {"LALO", "LALO", "Common Low Limit (LALO)", 9, common}});
  for (const TLimit& limit : kLimits) {
    auto* entry = Find<QLineEdit>(this, limit.control);
    const QString label = QLatin1StringView(limit.label);
    // Two one-sided ranges per entry give each side its own message: 1000000 breaks this one,
    // while -5 passes it and breaks the next.
    SetEntryRange(entry, -kNoLimit, 999999.99, label + QStringLiteral(" must be $999,999.99 or less."));
    SetEntryRange(entry, 0, kNoLimit, label + QStringLiteral(" must be positive."));
  }
}

void TfrmEcrPrgTecLimitFunc::btnOKClick(QAbstractButton* sender) {
  m_accepted = false;
  if (!StoreForChecks(*this) || !EntriesInRange()) return;
  TFrmEcrPrgMntCtrl::btnOKClick(sender);
}

TfrmEcrPrgTecSlipPrint::TfrmEcrPrgTecSlipPrint(QWidget* parent) : TFrmEcrPrgMntCtrl(parent) {
  setWindowTitle(QStringLiteral("Slip Print Line Number Table"));
  AddTecControls(*this, Body(),
                 {{"edtFeedLines", "Feed Lines", "Number of  Feed Lines", 2},
                  {"edtMaxPrint", "Max Print", "Max. Print Line Numbers", 2}});
}

TfrmEcrPrgTecTareWght::TfrmEcrPrgTecTareWght(QWidget* parent) : TFrmEcrPrgMntCtrl(parent) {
  setWindowTitle(QStringLiteral("Tare-Unit Weight "));
  AddTecControls(*this, Body(),
                 {{"edtWeight1", "Weight 1", "Weight 1", 3},
                  {"edtWeight2", "Weight 2", "Weight 2", 3},
                  {"edtWeight3", "Weight 3", "Weight 3", 3},
                  {"edtWeight4", "Weight 4", "Weight 4", 3},
                  {"edtWeight5", "Weight 5", "Weight 5", 3},
                  {"edtWeight6", "Weight 6", "Weight 6", 3},
                  {"edtWeight7", "Weight 7", "Weight 7", 3},
                  {"edtWeight8", "Weight 8", "Weight 8", 3},
                  {"edtWeight9", "Weight 9", "Weight 9", 3},
                  {"edtCode", "Code", "General Unit Weight Code", 2}});
}

// --- detail forms ---

TfrmEcrPrgTecCashier::TfrmEcrPrgTecCashier(QWidget* parent) : TFrmEcrPrgMntCtrlDtl(parent) {
  SetCheckTypedValues(false);
  setWindowTitle(QStringLiteral("Cashier Table"));
  // The last value makes Status Code a check box captioned Training Cashier; the length of 0 has
  // no effect on it.
  AddTecControls(*this, Body(),
                 {{"edtCashierCode", "Cashier Code", "Cashier Code", 2},
                  {"chkStatusCode", "Status Code", "Training Cashier", 0, {}, true},
                  {"edtCashierName", "Cashier Name", "Cashier Name", 12}});
  // The range needs the edit to exist, so this comes after AddTecControls. Two characters already
  // stop 100, but not -1.
  SetEntryRange(edtCashierCode(), 0, 99, QStringLiteral("Cashier Code must be between 0 and 99"));
}

QLineEdit* TfrmEcrPrgTecCashier::edtCashierCode() const {
  return Find<QLineEdit>(this, "edtCashierCode");
}
QCheckBox* TfrmEcrPrgTecCashier::chkStatusCode() const {
  return Find<QCheckBox>(this, "chkStatusCode");
}
QLineEdit* TfrmEcrPrgTecCashier::edtCashierName() const {
  return Find<QLineEdit>(this, "edtCashierName");
}

void TfrmEcrPrgTecCashier::btnOKClick(QAbstractButton* sender) {
  m_accepted = false;
  if (!StoreForChecks(*this) || !EntriesInRange()) return;
  TFrmEcrPrgMntCtrlDtl::btnOKClick(sender);
}

TfrmEcrPrgTecCstmrFile::TfrmEcrPrgTecCstmrFile(QWidget* parent) : TFrmEcrPrgMntCtrlDtl(parent) {
  SetCheckTypedValues(false);
  setWindowTitle(QStringLiteral("Customer File"));
  // Twelve characters fit the longest code, 999999999999, and the longest amount, -99999999.99
  // with its sign and point.
  AddTecControls(*this, Body(),
                 {{"edtCode", "Code", "Code", 12}, {"edtAmount", "Amount", "Amount", 12}, {"edtName", "Name", "Name", 16}});
  // What the register's record holds: a code of 12 digits, an amount of 10 digits and its sign.
  SetEntryRange(edtCode(), 0, 999999999999.0, QStringLiteral("Code must be between 0 and 999999999999"));
  // Without a sign the edit has room for 100000000.00, so its length alone would not keep the
  // amount within ten digits.
  SetEntryRange(edtAmount(), -99999999.99, 99999999.99,
                QStringLiteral("Amount must be between -$99,999,999.99 and $99,999,999.99"));
}

QLineEdit* TfrmEcrPrgTecCstmrFile::edtCode() const {
  return Find<QLineEdit>(this, "edtCode");
}
QLineEdit* TfrmEcrPrgTecCstmrFile::edtAmount() const {
  return Find<QLineEdit>(this, "edtAmount");
}
QLineEdit* TfrmEcrPrgTecCstmrFile::edtName() const {
  return Find<QLineEdit>(this, "edtName");
}

void TfrmEcrPrgTecCstmrFile::btnOKClick(QAbstractButton* sender) {
  m_accepted = false;
  if (!StoreForChecks(*this) || !EntriesInRange()) return;
  TFrmEcrPrgMntCtrlDtl::btnOKClick(sender);
}

// The number appears in the title alone; both tables get the same fields and controls. The derived
// classes pass 1 and 2.
TfrmEcrPrgTecFrCurRd::TfrmEcrPrgTecFrCurRd(int which, QWidget* parent) : TFrmEcrPrgMntCtrlDtl(parent) {
  setWindowTitle(QStringLiteral("Foreign Currency Rounding Table %1").arg(which));
  AddTecControls(*this, Body(), {{"edtNumber", "Number", "Number (1-5)", 1}});
  const QString maxHeading = QStringLiteral("Max. Value of the Digit Subject to Rounding ");
  const QString roundHeading = QStringLiteral("Post Rounding Value (00-09)");
  // Each pass adds one edit to each of two groups: for n = 3, edtMax3 on field "Max 3" and
  // edtRoundingValue3 on "Rounding Value 3". The headings must be the same in all passes, since
  // AddTecControls finds an existing group by that text.
  for (int n = 1; n <= 10; ++n) {
    // TTecControl holds a bare pointer to the name, so these arrays must last until the calls
    // below return.
    const QByteArray maxName = QStringLiteral("edtMax%1").arg(n).toLatin1();
    const QByteArray roundName = QStringLiteral("edtRoundingValue%1").arg(n).toLatin1();
    // The names live in the controls; the texts are copied there.
    AddTecControls(*this, Body(), {{maxName.constData(), QStringLiteral("Max %1").arg(n), QString::number(n), 1, maxHeading}});
    AddTecControls(*this, Body(),
                   {{roundName.constData(), QStringLiteral("Rounding Value %1").arg(n), QString::number(n), 2, roundHeading}});
  }
}

TFrmEcrPrgTecMediaWarngFm::TFrmEcrPrgTecMediaWarngFm(QWidget* parent) : TFrmEcrPrgMntCtrlDtl(parent) {
  setWindowTitle(QStringLiteral("FrmEcrPrgTecMediaWarngFm"));
  AddTecControls(*this, Body(), {{"edtNumber", "Number", "Number (1-10)", 2}, {"edtAmount", "Amount", "Amount", 9}});
}

TfrmEcrPrgTecNegAmtLimit::TfrmEcrPrgTecNegAmtLimit(QWidget* parent) : TFrmEcrPrgMntCtrlDtl(parent) {
  setWindowTitle(QStringLiteral("Negative Amount Key Limit Amount"));
  AddTecControls(*this, Body(),
                 {{"edtNumber", "Number", "Number ", 9}, {"edtNegativeAmt", "Negative Amt", "Negative Amount", 7}});
}

TfrmEcrPrgTecSalesperson::TfrmEcrPrgTecSalesperson(QWidget* parent) : TFrmEcrPrgMntCtrlDtl(parent) {
  setWindowTitle(QStringLiteral("Salesperson"));
  // No length is given, so maxLength stays 0 and AddTecControls sets no limit on either edit.
  AddTecControls(*this, Body(), {{"edtCode", "Code", "Code"}, {"edtName", "Name", "Name"}});
}

TfrmEcrPrgTecSetMenu::TfrmEcrPrgTecSetMenu(QWidget* parent) : TFrmEcrPrgMntCtrlDtl(parent) {
  setWindowTitle(QStringLiteral("Set Menu"));
  // The field names have no space before the digit while the labels do; the second text of each
  // entry is the one that binds.
  AddTecControls(*this, Body(),
                 {{"edtPLUCode1", "PLU Code1", "PLU Code 1"},
                  {"edtPLUCode2", "PLU Code2", "PLU Code 2"},
                  {"edtPLUCode3", "PLU Code3", "PLU Code 3"},
                  {"edtPLUCode4", "PLU Code4", "PLU Code 4"},
                  {"edtPLUCode5", "PLU Code5", "PLU Code 5"},
                  {"edtPLUCode6", "PLU Code6", "PLU Code 6"},
                  {"edtPLUCode7", "PLU Code7", "PLU Code 7"},
                  {"edtPLUCode8", "PLU Code8", "PLU Code 8"}});
}

// The first five are single-row editors and the other eight detail forms, hence the two
// registering calls. TfrmEcrPrgTecFrCurRd itself is left out because its constructor needs a table
// number, which its two derived classes supply.
void RegisterTecEditorForms() {
  RegisterTecEditor<TfrmEcrPrgTecDrwrWrn>(QStringLiteral("TfrmEcrPrgTecDrwrWrn"));
  RegisterTecEditor<TfrmEcrPrgTecNonTax>(QStringLiteral("TfrmEcrPrgTecNonTax"));
  RegisterTecEditor<TfrmEcrPrgTecLimitFunc>(QStringLiteral("TfrmEcrPrgTecLimitFunc"));
  RegisterTecEditor<TfrmEcrPrgTecSlipPrint>(QStringLiteral("TfrmEcrPrgTecSlipPrint"));
  RegisterTecEditor<TfrmEcrPrgTecTareWght>(QStringLiteral("TfrmEcrPrgTecTareWght"));
  RegisterTecDetailForm<TfrmEcrPrgTecCashier>(QStringLiteral("TfrmEcrPrgTecCashier"));
  RegisterTecDetailForm<TfrmEcrPrgTecCstmrFile>(QStringLiteral("TfrmEcrPrgTecCstmrFile"));
  RegisterTecDetailForm<TfrmEcrPrgTecFrCurRd1>(QStringLiteral("TfrmEcrPrgTecFrCurRd1"));
  RegisterTecDetailForm<TfrmEcrPrgTecFrCurRd2>(QStringLiteral("TfrmEcrPrgTecFrCurRd2"));
  RegisterTecDetailForm<TFrmEcrPrgTecMediaWarngFm>(QStringLiteral("TFrmEcrPrgTecMediaWarngFm"));
  RegisterTecDetailForm<TfrmEcrPrgTecNegAmtLimit>(QStringLiteral("TfrmEcrPrgTecNegAmtLimit"));
  RegisterTecDetailForm<TfrmEcrPrgTecSalesperson>(QStringLiteral("TfrmEcrPrgTecSalesperson"));
  RegisterTecDetailForm<TfrmEcrPrgTecSetMenu>(QStringLiteral("TfrmEcrPrgTecSetMenu"));
}
