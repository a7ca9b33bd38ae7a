/*
 * Adapts the family's PLU grid to this register: its button texts, the values of a new PLU, the
 * check for blank fields and the defaults that fill them. A default comes either from the
 * register's rules in RegisterDefault or from a dialog through AskUserDefaults. CheckedFields
 * gives the check its fields, and DefaultName serves both new rows and the filling of blanks.
 */
#include "models/fs2600/forms/EcrPrgTecFs2600PluGrd.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <memory>

#include "framework/forms/KorvaneEdit.h"
#include "models/fs2600/forms/EcrPrgTecFs2600FillPLU.h"
#include "platform/Messages.h"
#include "platform/db/Table.h"
#include "tec/program/EcrPrgTecDmSale.h"

namespace {

const QString kPluCode = QStringLiteral("PLU Code");

// Nothing is trimmed, so text made of spaces doesn't count as blank.
bool Blank(const TField& field) {
  return field.IsNull() || field.AsString().isEmpty();
}

}  // namespace

// The order matters: when a row has several blanks, Verify names the one that comes first here.
const QStringList& TfrmEcrPrgTecFs2600PluGrd::CheckedFields() {
  static const QStringList fields = {
      "PLU Name",       "Link Dept",      "Price 1",        "Price 2",        "Price 3",        "Price 4",
      "Price 5",        "Menu Table1",    "Menu Table2",    "Menu Table3",    "Menu Table4",    "Menu Table5",
      "SI 1",           "SI 2",           "Mod Entry",      "Stock",          "Modifier",       "Lock",
      "Scale Entry",    "Manual Tare",    "Prt Canada",     "Combo",          "Code Shift",     "Preset 1",
      "Preset 2",       "Preset 3",       "Preset 4",       "Preset 5",       "Status 1 Tax 1", "Status 1 Tax 2",
      "Status 1 Tax 3", "Status 1 Tax 4", "Status 2 Tax 1", "Status 2 Tax 2", "Status 2 Tax 3", "Status 2 Tax 4",
      "PLU Group",      "Set Menu",       "Tare",           "Unit Wght",      "Stock Qty",      "Min. Stock"};
  return fields;
}

QString TfrmEcrPrgTecFs2600PluGrd::DefaultName(const TField& code) {
  // A null code counts as 0 and gives PLU00000.
  const QString digits = code.IsNull() ? QStringLiteral("0") : TEcrGridModel::CellText(code);
  return (QStringLiteral("PLU") + digits.rightJustified(5, u'0')).left(8);
}

void SetFs2600NewPlu(TTable& table) {
  // The time comes from the callable that Clock() returns, hence the two pairs of brackets.
  table.FieldByName(QStringLiteral("DtAdded")).SetAsDateTime(tEcrPrgTecPLUPrstPrc::Clock()());
  table.FieldByName(QStringLiteral("Link Dept")).SetAsInteger(1);
  table.FieldByName(QStringLiteral("Preset 1")).SetAsBoolean(true);
  // A fixed date at midnight, so the field holds a value and isn't null.
  table.FieldByName(QStringLiteral("DtDeleted")).SetAsDateTime(QDateTime(QDate(1899, 12, 30), QTime(0, 0)));
  // The name is made from the code, so "PLU Code" must be in the row before this function is
  // called.
  table.FieldByName(QStringLiteral("PLU Name"))
      .SetAsString(TfrmEcrPrgTecFs2600PluGrd::DefaultName(table.FieldByName(kPluCode)));
}

// The family grid as the Ma1650 has it: the code is reached through the grid
// and the search, never typed above it.
TfrmEcrPrgTecFs2600PluGrd::TfrmEcrPrgTecFs2600PluGrd(QWidget* parent)
    : TfrmEcrPrgTecFamilyPluGrd(TTecPluModel::Ma1650, parent) {
  btnInvtExp()->setText(QStringLiteral("Listing Export"));
  lblVerify()->setText(QStringLiteral("This button checks for incorrect PLU Fields"));
  lblFill()->setText(QStringLiteral("This button fills in blank PLU Fields with default values"));
  btnFill()->setObjectName(QStringLiteral("btnFillBlanks"));
}

void TfrmEcrPrgTecFs2600PluGrd::NewPluDefaults(TTable& table) {
  SetFs2600NewPlu(table);
}

QVariant TfrmEcrPrgTecFs2600PluGrd::RegisterDefault(const QString& field, TTable& row, int record) const {
  // The name depends on the row's code and the department is 1, the same values SetFs2600NewPlu
  // gives. Other fields take the family's default.
  if (field == QLatin1StringView("PLU Name")) return DefaultName(row.FieldByName(kPluCode));
  if (field == QLatin1StringView("Link Dept")) return 1;
  return TfrmEcrPrgTecFamilyPluGrd::RegisterDefault(field, row, record);
}

void TfrmEcrPrgTecFs2600PluGrd::btnVerifyClick() {
  TTable* table = tblToUse();
  // The row being edited is posted first, so the walk checks what the user has typed. If it can't
  // be posted, the check ends here without a verdict.
  if (!table || !table->Active() || !GridModel()->PostRow()) return;
  for (table->First(); !table->Eof(); table->Next()) {
    QString failure;
    // A code below 1 is reported before any blank field of the same row.
    if (table->FieldByName(kPluCode).AsInteger() < 1) {
      failure = QStringLiteral("Field PLU Code must be greater than 0");
    } else {
      for (const QString& name : CheckedFields())
        if (Blank(table->FieldByName(name))) {
          failure = QStringLiteral("Field %1 is blank").arg(name);
          break;
        }
    }
    if (failure.isEmpty()) continue;
    // The table still stands on the failing row when the walk's end is shown, and the message
    // comes after that.
    ShowWalkEnd();
    CurrentMessages().Show(TMsgKind::Plain, failure);
    return;
  }
  // Reached when no row failed, which includes a table without rows. The walk ended past the last
  // row, so the table goes back to the first.
  table->First();
  ShowWalkEnd();
  CurrentMessages().Show(TMsgKind::Plain, QStringLiteral("PLU Table Verified"));
}

TfrmEcrPrgTecFamilyPluGrd::TFillValue TfrmEcrPrgTecFs2600PluGrd::AskUserDefaults() {
  auto form = std::make_shared<TfrmEcrPrgTecFs2600FillPLU>(this);
  // Cancelling the dialog returns an empty TFillValue.
  if (form->exec() != QDialog::Accepted) return {};
  // The function returned holds a share of the dialog, because the values are read from its
  // controls after exec() has ended. The record number isn't needed.
  return [form](const QString& field, TTable& row, int) { return form->ValueFor(field, row); };
}

TTecPluListingShape TfrmEcrPrgTecFs2600PluGrd::ListingShape() const {
  return {QStringLiteral("Price 1"), QStringLiteral("Link Dept")};
}
