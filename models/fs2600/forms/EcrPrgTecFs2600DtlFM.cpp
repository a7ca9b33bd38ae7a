/*
 * Builds the Fs2600 detail forms from tables of controls: each row gives an object name, the bound
 * field, a label and, where needed, a length, a group and a check box flag. AddTecControls turns
 * the rows into controls, and AddNumbered calls it once per number for fields that differ only in
 * a trailing number. The forms do all this in their constructors and keep no state of their own.
 * RegisterFs2600DetailForms then ties each class to its name. Field strings must keep their exact
 * spelling, blanks included.
 */
#include "models/fs2600/forms/EcrPrgTecFs2600DtlFM.h"

#include <QByteArray>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>
#include <vector>

#include "tec/program/forms/EcrPrgTecFieldControls.h"
#include "tec/program/forms/EcrPrgTecForms.h"

namespace {

// Count numbered edits: "edt<Prefix>N" bound to "<Field>N", labelled "<Label>N", under Group.
void AddNumbered(TFrmEcrPrgMnt& form, QVBoxLayout* body, const char* prefix, const QString& field,
                 const QString& label, int count, int maxLength, const QString& group, bool checkBox = false) {
  // The controls keep pointers to their object names for as long as the program runs.
  static std::vector<std::unique_ptr<QByteArray>> names;
  // Numbers start at 1 and have no leading zero. With checkBox set, prefix "EatIn", field "EatIn "
  // and label "Tax/Vat ", a count of 4 gives "chkEatIn1" bound to "EatIn 1" and labelled "Tax/Vat
  // 1", up to "chkEatIn4". A count of 0 adds nothing.
  for (int n = 1; n <= count; ++n) {
    // Each name has its own heap object, which stays where it is when the vector grows, and
    // nothing is ever erased from the list. Passing a temporary's characters instead would leave
    // the control with a dangling pointer once the statement ended.
    names.push_back(
        std::make_unique<QByteArray>(QByteArray(checkBox ? "chk" : "edt") + prefix + QByteArray::number(n)));
    // names.back() is the name pushed just above, so the push has to come first.
    AddTecControls(form, body,
                   {{names.back()->constData(), field + QString::number(n), label + QString::number(n), maxLength, group,
                     checkBox}});
  }
}

}  // namespace

// The secret code's entry is looked up by object name and used at once, so the lookup must follow
// AddTecControls, and "edtSecretCode" must stay a QLineEdit spelled alike in both places.
TfrmEcrPrgTecFs2600Cashier::TfrmEcrPrgTecFs2600Cashier(QWidget* parent) : TFrmEcrPrgMntCtrlDtl(parent) {
  setWindowTitle(QStringLiteral("Cashier Name"));
  const QString status = QStringLiteral("Cashier Status");
  // Rows may stop early and leave the rest to the defaults, but a check box has to spell out
  // length and group to reach the final true.
  AddTecControls(*this, Body(),
                 {{"edtCode", "Code", "Cashier Code"},
                  {"edtName", "Name", "Cashier Name", 12},
                  {"edtCommission", "Commission", "Commission Rate"},
                  {"edtSecretCode", "Secret Code", "Secret Code"},
                  {"chkTraining", "Training", "Training Cashier", 0, status, true},
                  {"chkAll", "All", "All Cashier", 0, status, true},
                  {"chkServer", "Server", "Server", 0, status, true}});
  // One mask character per digit: the code is never shown in the clear.
  findChild<QLineEdit*>(QStringLiteral("edtSecretCode"))->setEchoMode(QLineEdit::Password);
}

TfrmEcrPrgTecFs2600Cstmr::TfrmEcrPrgTecFs2600Cstmr(QWidget* parent) : TFrmEcrPrgMntCtrlDtl(parent) {
  setWindowTitle(QStringLiteral("Customer"));
  AddTecControls(*this, Body(),
                 {{"edtCode", "Code", "Customer Code", 12},
                  {"edtName", "Name", "Name", 16},
                  {"edtAmountLimit", "Amount Limit", "Amount Limit", 8},
                  {"edtPriceLevel", "Price Level", "Price Level", 1}});
}

TfrmEcrPrgTecFs2600Dept::TfrmEcrPrgTecFs2600Dept(QWidget* parent) : TFrmEcrPrgMntCtrlDtl(parent) {
  setWindowTitle(QStringLiteral("Department Table"));
  // One string per group keeps its spelling the same in all rows that belong to it.
  const QString link = QStringLiteral("Link Group");
  const QString limit = QStringLiteral("Amount Limit");
  const QString status = QStringLiteral("Status 1 Selection");
  AddTecControls(*this, Body(),
                 {{"edtDeptCode", "Dept Code", "Dept. Code", 0, QString(), false},
                  {"edtName", "Name", "Dept. Name", 16, QString(), false}});
  // The groups side by side, so the form is no taller than a desk.
  auto* columns = new QHBoxLayout;
  // addLayout hands ownership to the outer layout, so the row and both columns are attached before
  // any control goes into them.
  Body()->addLayout(columns);
  QVBoxLayout* sides[2] = {new QVBoxLayout, new QVBoxLayout};
  for (QVBoxLayout* side : sides) columns->addLayout(side);
  AddTecControls(*this, sides[0],
                 {{"edtLinkMGP", "Link MGP", "Major Group Code", 2, link, false},
                  {"edtLinkGP", "Link GP", "Minor Group Code", 2, link, false},
                  {"edtHALO", "HALO", "High Limit (HALO)", 7, limit, false},
                  {"edtLALO", "LALO", "Low Limit (LALO)", 7, limit, false},
                  {"chkDouble", "Double", "Double Receipt", 0, status, true},
                  {"chkIncome", "Income", "Other Income", 0, status, true},
                  {"chkNegative", "Negative", "Negative", 0, status, true}});
  // The two tax groups share their labels; only the group title and the names tell them apart.
  // "Tax/Vat 2" is "chkEatIn2" in one and "chkTakeOut2" in the other.
  AddNumbered(*this, sides[1], "EatIn", QStringLiteral("EatIn "), QStringLiteral("Tax/Vat "), 4, 0,
              QStringLiteral("EAT-IN"), true);
  AddNumbered(*this, sides[1], "TakeOut", QStringLiteral("TakeOut "), QStringLiteral("Tax/Vat "), 4, 0,
              QStringLiteral("TAKE-OUT"), true);
  // Added after the taxes but to the left column, so these boxes land below the status boxes
  // there.
  AddNumbered(*this, sides[0], "RKP", QStringLiteral("RKP "), QStringLiteral("RKP "), 4, 0,
              QStringLiteral("Output to RKP"), true);
  // The stretch must come last: it takes up the spare height at the bottom, so the shorter column
  // stays at the top instead of spreading out.
  for (QVBoxLayout* side : sides) side->addStretch();
}

TFrmEcrPrgTecFs2600DsplyUpRowFm::TFrmEcrPrgTecFs2600DsplyUpRowFm(QWidget* parent) : TFrmEcrPrgMntCtrlDtl(parent) {
  setWindowTitle(QStringLiteral("Display Name"));
  AddTecControls(*this, Body(), {{"edtNumber", "Number", "Number", 3}, {"edtMessage", "Message", "Message", 16}});
}

TfrmEcrPrgTecFs2600Emply::TfrmEcrPrgTecFs2600Emply(QWidget* parent) : TFrmEcrPrgMntCtrlDtl(parent) {
  setWindowTitle(QStringLiteral("Employee"));
  AddTecControls(*this, Body(),
                 {{"edtEmployeeCode", "Employee Code", "Employee Code", 4},
                  {"edtName", "Name", "Name", 12},
                  {"edtCashierCode", "Cashier Code", "Cashier Code", 1}});
  // The field stem has no trailing blank here, unlike "EatIn ": the fields are "Job Code1" to "Job
  // Code10", while the labels read "Job Code 1" to "Job Code 10".
  AddNumbered(*this, Body(), "JobCode", QStringLiteral("Job Code"), QStringLiteral("Job Code "), 10, 2, QString());
}

TfrmEcrPrgTecFs2600Menu::TfrmEcrPrgTecFs2600Menu(QWidget* parent) : TFrmEcrPrgMntCtrlDtl(parent) {
  setWindowTitle(QStringLiteral("Menu"));
  // An empty label stem leaves the bare numbers "1" to "20" as labels, with the group title to
  // explain them. The status box is added afterwards and so follows the codes.
  AddNumbered(*this, Body(), "PLUCode", QStringLiteral("PLU Code"), QString(), 20, 0, QStringLiteral("PLU Codes"));
  AddTecControls(*this, Body(), {{"chkStatus", "Status", "Prohibited ", 0, QString(), true}});
}

TfrmEcrPrgTecFs2600SetMenu::TfrmEcrPrgTecFs2600SetMenu(QWidget* parent) : TFrmEcrPrgMntCtrlDtl(parent) {
  setWindowTitle(QStringLiteral("Set Menu"));
  AddTecControls(*this, Body(),
                 {{"edtTableNo", "Table No", "Table Number"},
                  {"edtSubPLUs", "Sub PLUs", "Number of Sub PLUs"},
                  {"chkStatus", "Status", "Preset Menu", 0, QString(), true}});
  // The first seven object and field names equal those of the menu form, "edtPLUCode1" with "PLU
  // Code1" and so on. Each form holds its own controls, so they do not collide.
  AddNumbered(*this, Body(), "PLUCode", QStringLiteral("PLU Code"), QStringLiteral("PLU Code "), 7, 0, QString());
}

TfrmEcrPrgTecFs2600RKP::TfrmEcrPrgTecFs2600RKP(QWidget* parent) : TFrmEcrPrgMntCtrlDtl(parent) {
  setWindowTitle(QStringLiteral("RKP Message"));
  // The printer fields are "RKP1" to "RKP4" without a blank, whereas the department form binds
  // "RKP 1" to "RKP 4". The object names are the same in both, so they are no guide to the field.
  AddTecControls(*this, Body(),
                 {{"edtMessage1", "Message 1", "First Line", 20},
                  {"edtMessage2", "Message 2", "Second Line", 20},
                  {"chkPrintColor", "Print Color", "Print in Red", 0, QString(), true},
                  {"chkRKP1", "RKP1", "RKP 1", 0, QStringLiteral("RKP Output No."), true},
                  {"chkRKP2", "RKP2", "RKP 2", 0, QStringLiteral("RKP Output No."), true},
                  {"chkRKP3", "RKP3", "RKP 3", 0, QStringLiteral("RKP Output No."), true},
                  {"chkRKP4", "RKP4", "RKP 4", 0, QStringLiteral("RKP Output No."), true}});
}

TfrmEcrPrgTecFs2600LimitFunc::TfrmEcrPrgTecFs2600LimitFunc(QWidget* parent) : TFrmEcrPrgMntCtrl(parent) {
  setWindowTitle(QStringLiteral("Amount Limit for Customer Table "));
  const QString media = QStringLiteral("Media Keys");
  const QString depts = QStringLiteral("Common Limit for all Departments");
  // Field names such as "AT/TL" and "CHK TEND" keep their slash and blanks, while the object names
  // drop them: "edtATTL", "edtCHKTEND".
  AddTecControls(*this, Body(),
                 {{"edtATTL", "AT/TL", "Cash Tender", 0, media, false},
                  {"edtCHKTEND", "CHK TEND", "Check Tender", 0, media, false},
                  {"edtCHG", "CHG", "Charge Tender", 0, media, false},
                  {"edtMISCTEND", "MISC TEND", "Miscellanous Tender", 0, media, false},
                  {"edtCPN", "CPN", "Media-Coupon Tender", 0, media, false},
                  {"edtCREDIT1", "CREDIT 1", "Credit 1 Tender", 0, media, false},
                  {"edtCREDIT2", "CREDIT 2", "Credit 2 Tender", 0, media, false},
                  {"edtCREDIT3", "CREDIT 3", "Credit 3 Tender", 0, media, false},
                  {"edtCREDIT4", "CREDIT 4", "Credit 4 Tender", 0, media, false},
                  {"edtFSTLTEND", "FSTL TEND", "Food Stamp Tender", 0, media, false},
                  {"edtHALO", "HALO", "Common High Limit (HALO)", 0, depts, false},
                  {"edtLALO", "LALO", "Common Low Limit (LALO)", 0, depts, false},
                  {"edtCustLimit", "CustLimit", "Charge Posting Limit Amount", 0,
                   QStringLiteral("Common Limit for all Customers"), false}});
}

// The limit form is the one class here built directly on TFrmEcrPrgMntCtrl, and it goes through
// RegisterTecEditor; the others derive from TFrmEcrPrgMntCtrlDtl and go through
// RegisterTecDetailForm. A new form needs the call that fits its base.
void RegisterFs2600DetailForms() {
  RegisterTecDetailForm<TfrmEcrPrgTecFs2600Cashier>(QStringLiteral("TfrmEcrPrgTecFs2600Cashier"));
  RegisterTecEditor<TfrmEcrPrgTecFs2600LimitFunc>(QStringLiteral("TfrmEcrPrgTecFs2600LimitFunc"));
  RegisterTecDetailForm<TfrmEcrPrgTecFs2600Dept>(QStringLiteral("TfrmEcrPrgTecFs2600Dept"));
  RegisterTecDetailForm<TfrmEcrPrgTecFs2600Cstmr>(QStringLiteral("TfrmEcrPrgTecFs2600Cstmr"));
  // This class starts with "TFrm", not "Tfrm" like its neighbours. The compiler checks the
  // template argument but not the string, so both need the same care.
  RegisterTecDetailForm<TFrmEcrPrgTecFs2600DsplyUpRowFm>(QStringLiteral("TFrmEcrPrgTecFs2600DsplyUpRowFm"));
  RegisterTecDetailForm<TfrmEcrPrgTecFs2600Emply>(QStringLiteral("TfrmEcrPrgTecFs2600Emply"));
  RegisterTecDetailForm<TfrmEcrPrgTecFs2600Menu>(QStringLiteral("TfrmEcrPrgTecFs2600Menu"));
  RegisterTecDetailForm<TfrmEcrPrgTecFs2600SetMenu>(QStringLiteral("TfrmEcrPrgTecFs2600SetMenu"));
  RegisterTecDetailForm<TfrmEcrPrgTecFs2600RKP>(QStringLiteral("TfrmEcrPrgTecFs2600RKP"));
}
