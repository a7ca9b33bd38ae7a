/*
 * Builds the 1350's PLU grid and the ways its rows get their values. A new row takes the
 * register's defaults through SetTec1350NewPlu and is blanked again if the user has turned those
 * off. Verify walks the table and stops at the first PLU that fails; Fill Blanks walks it and
 * posts the rows it completed, with values from the register's defaults or from the user's form.
 * Both walks move the cursor of the form's own table, so they post the pending row first and reset
 * the grid and the PLU shown afterwards.
 */
#include "models/tec1350/forms/EcrPrgTec1350PluGrd.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

#include "framework/EcrPrg.h"
#include "framework/GlobalValues.h"
#include "framework/forms/EcrPrgMntGrdFm.h"
#include "models/tec1350/forms/EcrPrgTec1350Forms.h"
#include "platform/IniFile.h"
#include "platform/Messages.h"
#include "platform/db/Table.h"
#include "tec/program/EcrPrgTecDmSale.h"
#include "tec/program/forms/EcrPrgTec1350PLUFillerOptFm.h"

namespace {

const QString kPluCodeField1350 = QStringLiteral("Code");
// The fields Verify and Fill Blanks look at, in their order.
const char* const kVerified1350[] = {"Link Dept", "Name", "Split Price", "Preset", "Price", "Split Price Qn"};
// Holds the same six fields as kVerified1350, so whatever Verify reports as blank is something
// Fill Blanks can fill. A field added here also needs a value in ValueFor and in registerDefault,
// and a new row will have it cleared when the register's defaults are off.
const char* const kFilled1350[] = {"Name", "Link Dept", "Split Price", "Preset", "Price", "Split Price Qn"};

// An empty text counts as blank just as a null does.
bool Blank1350(const TField& field) {
  return field.IsNull() || field.AsString().isEmpty();
}

}  // namespace

// The names are distinct for codes 0 to 9999. A longer code loses its tail to the cut: 12345 gives
// PLU1234, the same as 12340.
QString Tec1350PluDefaultName(qint64 code) {
  return (QStringLiteral("PLU") + QString::number(code).rightJustified(4, u'0')).left(7);
}

// Writes into the current record without posting it, so the table must already be inserting or
// editing. The code serves for the name only; the Code field itself is not set here.
void SetTec1350NewPlu(TTable& table, qint64 code) {
  table.FieldByName(QStringLiteral("Name")).SetAsString(Tec1350PluDefaultName(code));
  table.FieldByName(QStringLiteral("Link Dept")).SetAsInteger(1);
  table.FieldByName(QStringLiteral("Split Price")).SetAsBoolean(false);
  table.FieldByName(QStringLiteral("Preset")).SetAsBoolean(true);
  table.FieldByName(QStringLiteral("Price")).SetAsFloat(0);
  table.FieldByName(QStringLiteral("Split Price Qn")).SetAsInteger(0);
  // Clock() hands back the clock, and the second pair of parentheses reads it.
  table.FieldByName(QStringLiteral("DtAdded")).SetAsDateTime(tEcrPrgTecPLUPrstPrc::Clock()());
  // This date at midnight is day zero of the OLE date format: a set value, not a null.
  table.FieldByName(QStringLiteral("DtDeleted")).SetAsDateTime(QDateTime(QDate(1899, 12, 30), QTime(0, 0)));
}

// --- the user's defaults ---

TEcrPrgTec1350FillPLU::TEcrPrgTec1350FillPLU(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("User Defined Defaults"));
  auto* layout = new QVBoxLayout(this);
  m_addNum = new QCheckBox(QStringLiteral("Add Number to Name"), this);
  m_addNum->setObjectName(QStringLiteral("chkAddNum"));
  m_addNum->setChecked(true);
  layout->addWidget(m_addNum);
  auto* form = new QFormLayout;
  // Each call adds its row at once, so the order of the calls is the order on screen. The length
  // caps the characters only; nothing here checks that a number was typed.
  auto entry = [&](const char* name, const char* label, const char* text, int length) {
    auto* edit = new QLineEdit(QLatin1StringView(text), this);
    edit->setObjectName(QLatin1StringView(name));
    edit->setMaxLength(length);
    form->addRow(QLatin1StringView(label), edit);
    return edit;
  };
  m_name = entry("edtName", "Name", "PLU", 12);
  SetUpTec1350Text(m_name, 12);
  m_dept = entry("edtDept", "Link Dept", "1", 2);
  m_splitPrice = new QComboBox(this);
  m_splitPrice->setObjectName(QStringLiteral("cbSplitPrice"));
  // ValueFor takes index 1 as true, so False has to stay first.
  m_splitPrice->addItems({QStringLiteral("False"), QStringLiteral("True")});
  m_splitPrice->setCurrentIndex(0);
  form->addRow(QStringLiteral("Split Price"), m_splitPrice);
  m_price = entry("edtPrice", "Price", "0", 7);
  m_splitQty = entry("edtSplitPrice", "Split Price Qty", "0", 2);
  layout->addLayout(form);
  m_preset = new QCheckBox(QStringLiteral("Preset"), this);
  m_preset->setObjectName(QStringLiteral("chkPreset"));
  m_preset->setChecked(true);
  layout->addWidget(m_preset);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  m_ok = new QPushButton(QStringLiteral("&OK"), this);
  m_ok->setObjectName(QStringLiteral("btnOK"));
  auto* cancel = new QPushButton(QStringLiteral("C&ancel"), this);
  cancel->setObjectName(QStringLiteral("btnCancel"));
  buttons->addWidget(m_ok);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
  connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// The type of the answer matters as much as its value, because btnFillBlanksClick picks the setter
// by it. The two yes/no fields therefore return a bool and the others the text as typed.
QVariant TEcrPrgTec1350FillPLU::ValueFor(const QString& field, TTable& row) const {
  if (field == QLatin1StringView("Name")) {
    QString name = m_name->text();
    // The code is added without zeros: PLU and code 5 give PLU5, where the register's default is
    // PLU0005.
    if (m_addNum->isChecked()) name += QString::number(row.FieldByName(kPluCodeField1350).AsLargeInt());
    // The cut comes after the number is added, so a name that already has 12 characters, such as
    // ORANGE JUICE, shows no digit of it.
    return name.left(12);
  }
  if (field == QLatin1StringView("Link Dept")) return m_dept->text();
  if (field == QLatin1StringView("Split Price")) return m_splitPrice->currentIndex() == 1;
  if (field == QLatin1StringView("Preset")) return m_preset->isChecked();
  if (field == QLatin1StringView("Price")) return m_price->text();
  if (field == QLatin1StringView("Split Price Qn")) return m_splitQty->text();
  return {};
}

// --- the grid ---

TfrmEcrPrgTec1350PluGrd::TfrmEcrPrgTec1350PluGrd(QWidget* parent)
    : TfrmEcrPrgTecPluGrd(kPluCodeField1350, QStringLiteral("Name"), parent) {
  setWindowTitle(QStringLiteral("PLU"));
  lblPLUNum()->setText(QStringLiteral("Code"));
  lblDesc()->setText(QStringLiteral("Name"));
  // The grid is where a PLU is reached and changed: the two show it only.
  edtPLU()->SetEditMask(QStringLiteral("0000"));
  edtPLU()->setEnabled(false);
  edtDescriptor()->setEnabled(false);
  auto* row = new QHBoxLayout;
  m_verify = new QPushButton(QStringLiteral("&Verify"), this);
  m_verify->setObjectName(QStringLiteral("btnVerify"));
  // Qt makes a button in a dialog auto-default, which would let the Enter key press it.
  m_verify->setAutoDefault(false);
  auto* lblVerify = new QLabel(QStringLiteral("This button checks for incorrect PLU Fields"), this);
  lblVerify->setObjectName(QStringLiteral("lblVerify"));
  m_fill = new QPushButton(QStringLiteral("&Fill Blanks"), this);
  m_fill->setObjectName(QStringLiteral("btnFillBlanks"));
  m_fill->setAutoDefault(false);
  auto* lblFill = new QLabel(QStringLiteral("This button fills in blank PLU Fields with default values"), this);
  lblFill->setObjectName(QStringLiteral("lblFillBlanks"));
  row->addWidget(m_verify);
  row->addWidget(lblVerify);
  row->addWidget(m_fill);
  row->addWidget(lblFill, 1);
  if (auto* box = qobject_cast<QVBoxLayout*>(layout())) box->addLayout(row);
  connect(m_verify, &QPushButton::clicked, this, &TfrmEcrPrgTec1350PluGrd::btnVerifyClick);
  connect(m_fill, &QPushButton::clicked, this, &TfrmEcrPrgTec1350PluGrd::btnFillBlanksClick);
  // btnFillBlanksClick calls both functions without testing them, so a replacement must be
  // callable too.
  AskFillOption = [this] { return TEcrPrgTec1350PLUFillerOpt::Ask(this); };
  AskUserDefaults = [this]() -> std::shared_ptr<TEcrPrgTec1350FillPLU> {
    auto form = std::make_shared<TEcrPrgTec1350FillPLU>(this);
    // An empty pointer tells the caller that the user cancelled. An accepted form is handed back
    // still alive, since its edits are read for every row of the fill.
    if (form->exec() != QDialog::Accepted) return {};
    return form;
  };
}

TTecPluListingShape TfrmEcrPrgTec1350PluGrd::ListingShape() const {
  TTecPluListingShape shape;
  shape.price = QStringLiteral("Price");
  shape.dept = QStringLiteral("Link Dept");
  shape.code = kPluCodeField1350;
  shape.name = QStringLiteral("Name");
  return shape;
}

// The base goes first, because the name is made from whatever code the row holds by then. A null
// code counts as 0 and gives PLU0000.
void TfrmEcrPrgTec1350PluGrd::tblToUseNewRecord(TTable& table) {
  TfrmEcrPrgTecPluGrd::tblToUseNewRecord(table);
  const TField& code = table.FieldByName(kPluCodeField1350);
  SetTec1350NewPlu(table, code.IsNull() ? 0 : code.AsLargeInt());
  // Without the register's defaults a new PLU starts blank but for its code and stamps.
  if (OpenSettingsSection(QStringLiteral("TECExport"))->ReadBool(QStringLiteral("Default"), true)) return;
  for (const char* name : kFilled1350) table.FieldByName(QLatin1StringView(name)).Clear();
}

void TfrmEcrPrgTec1350PluGrd::btnVerifyClick() {
  TTable* table = tblToUse();
  // PostRow is tried last, on an open table only. If the row being edited cannot be posted, the
  // check ends before the cursor leaves it.
  if (!table || !table->Active() || !GridModel()->PostRow()) return;
  for (table->First(); !table->Eof(); table->Next()) {
    QString failure;
    if (table->FieldByName(kPluCodeField1350).AsLargeInt() <= 0) failure = QStringLiteral("Field Code must be greater than 0");
    // The first failure is kept: a PLU with code 0 and a blank name is reported for its code.
    for (const char* name : kVerified1350)
      if (failure.isEmpty() && Blank1350(table->FieldByName(QLatin1StringView(name))))
        failure = QStringLiteral("Field %1 is blank").arg(QLatin1StringView(name));
    if (failure.isEmpty()) continue;
    // The grid stays on the PLU at fault.
    GridModel()->Reset();
    ShowCurrentPlu();
    CurrentMessages().Show(TMsgKind::Plain, failure);
    return;
  }
  // The walk ended past the last row, so the cursor goes back to the first before the grid is
  // reset.
  table->First();
  GridModel()->Reset();
  ShowCurrentPlu();
  CurrentMessages().Show(TMsgKind::Plain, QStringLiteral("PLU Table Verified"));
}

void TfrmEcrPrgTec1350PluGrd::btnFillBlanksClick() {
  TTable* table = tblToUse();
  if (!table || !table->Active() || !GridModel()->PostRow()) return;
  // A negative answer fills nothing, 1 asks for the user's own values, and any other leaves user
  // empty, which selects the register's defaults below.
  const int option = AskFillOption();
  if (option < 0) return;
  std::shared_ptr<TEcrPrgTec1350FillPLU> user;
  if (option == 1) {
    user = AskUserDefaults();
    if (!user) return;
  }
  // Reads the code from the row at hand, as the name differs for each PLU. The final 0 serves
  // Price and Split Price Qn.
  auto registerDefault = [](const QString& field, TTable& row) -> QVariant {
    if (field == QLatin1StringView("Name")) return Tec1350PluDefaultName(row.FieldByName(kPluCodeField1350).AsLargeInt());
    if (field == QLatin1StringView("Link Dept")) return 1;
    if (field == QLatin1StringView("Split Price")) return false;
    if (field == QLatin1StringView("Preset")) return true;
    return 0;
  };
  try {
    for (table->First(); !table->Eof(); table->Next()) {
      table->Edit();
      bool filled = false;
      for (const char* name : kFilled1350) {
        TField& field = table->FieldByName(QLatin1StringView(name));
        // A field that has a value is left as it is, even if it differs from the default.
        if (!Blank1350(field)) continue;
        const QVariant value = user ? user->ValueFor(field.FieldName(), *table) : registerDefault(field.FieldName(), *table);
        // The register's Link Dept of 1 is an int and ends in SetAsFloat, while the user's "1" is
        // a text and goes through SetCellText.
        if (value.typeId() == QMetaType::Bool)
          field.SetAsBoolean(value.toBool());
        else if (value.typeId() == QMetaType::QString)
          TEcrGridModel::SetCellText(field, value.toString());
        else
          field.SetAsFloat(value.toDouble());
        filled = true;
      }
      // Every row was put into edit mode above, but a post stamps the PLU as changed. Cancelling a
      // row with no blanks keeps it out of the next price change list.
      if (filled)
        table->Post();
      else
        table->Cancel();
    }
  } catch (const std::exception& e) {
    // The walk stops at the row that failed; rows posted before it are not rolled back here.
    GridModel()->Reset();
    ShowCurrentPlu();
    CurrentMessages().Show(TMsgKind::Error, QString::fromUtf8(e.what()));
    return;
  }
  table->First();
  GridModel()->Reset();
  ShowCurrentPlu();
  CurrentMessages().Show(TMsgKind::Plain, QStringLiteral("Blank Fields Filled In"));
}
