/*
 * Fills, checks and exports the rows of the Ma1535 PLU grid. New rows and blank fields get their
 * values from shared defaults: the name is built from the code, the stamps come from the clock,
 * and other fields get 0 or false. Verify posts the pending edit, then walks the table from its
 * first row and stops at the first fault, so the order of its tests decides which message the user
 * sees. The barcode line picks its form from the number of digits in the code.
 */
#include "models/ma1535/forms/EcrPrgTec1535PluGrd.h"

#include <QDialog>
#include <QPushButton>
#include <memory>

#include "framework/GlobalValues.h"
#include "models/ma1535/forms/EcrPrgTecMa1535FillPLU.h"
#include "platform/Messages.h"
#include "platform/db/Table.h"
#include "tec/program/EcrPrgTecDmSale.h"

namespace {

const QString kMaPluCode = QStringLiteral("PLU Code");

// The fields Verify finds blank, in its order.
const char* const kMaVerified[] = {"Price1",      "Price2",    "Price3",       "Tax1",   "Tax2",      "Tax3",
                                   "Tax4",        "Food Stamp", "Group No",    "Link Dept No", "Negative", "HiCone",
                                   "MandM",       "Scale",     "Manual Tare",  "FS Print", "Halo",    "Lalo",
                                   "Link PLU1",   "Link PLU2", "Link PLU3",    "Tare Table", "Wt Code"};

// Filled with 0 by the register's defaults; the other blank fields but the
// name and the stamps are flags, filled with false.
const char* const kMaZeroed[] = {"Price1",    "Price2",    "Price3",    "Group No",   "Link Dept No", "Halo",
                                 "Lalo",      "Link PLU1", "Link PLU2", "Link PLU3",  "Tare Table",   "Wt Code"};

// An empty text counts as blank as well as a null; a stored 0 or false does not.
bool MaBlank(const TField& field) {
  return field.IsNull() || field.AsString().isEmpty();
}

bool MaIsStamp(const QString& name) {
  return name == QLatin1StringView("DtModified") || name == QLatin1StringView("DtAdded") ||
         name == QLatin1StringView("DtDeleted");
}

}  // namespace

TfrmEcrPrgTec1535PluGrd::TfrmEcrPrgTec1535PluGrd(QWidget* parent)
    : TfrmEcrPrgTecBarcodePluGrd(TTecPluModel::Ma1650, kMaPluCode, parent) {
  btnVerify()->setText(QStringLiteral("Verify"));
  btnFill()->setText(QStringLiteral("Fill Blanks"));
  btnFill()->setObjectName(QStringLiteral("btnFillBlanks"));
  lblDesc()->setText(QStringLiteral("Descriptor"));
}

QString TfrmEcrPrgTec1535PluGrd::DefaultName(const TField& code) {
  // Code 42 gives "PLU00042" and a null code "PLU00000". Padding does not shorten a longer code,
  // so the cut to eight characters does: 123456 gives "PLU12345".
  const QString digits = code.IsNull() ? QString() : TecBarcodeNumber(code);
  return (QStringLiteral("PLU") + digits.rightJustified(5, u'0')).left(8);
}

void TfrmEcrPrgTec1535PluGrd::NewPluDefaults(TTable& table) {
  table.FieldByName(QStringLiteral("DtAdded")).SetAsDateTime(tEcrPrgTecPLUPrstPrc::Clock()());
  table.FieldByName(QStringLiteral("PLU Name")).SetAsString(DefaultName(table.FieldByName(kMaPluCode)));
  table.FieldByName(QStringLiteral("Tax1")).SetAsBoolean(true);
  table.FieldByName(QStringLiteral("Link Dept No")).SetAsInteger(0);
}

// The tests run from the special to the general: name, stamps, the zeroed fields by name, then
// flags by their type. A field that matches none of them gets an empty value.
QVariant TfrmEcrPrgTec1535PluGrd::RegisterDefault(const QString& field, TTable& row, int) const {
  if (field == QLatin1StringView("PLU Name")) return DefaultName(row.FieldByName(kMaPluCode));
  if (MaIsStamp(field)) return BlankStampDefault(field);
  for (const char* name : kMaZeroed)
    if (field == QLatin1StringView(name)) return 0;
  if (row.FieldByName(field).DataType() == TFieldType::Logical) return false;
  return {};
}

QVariant TfrmEcrPrgTec1535PluGrd::BlankStampDefault(const QString&) const {
  return tEcrPrgTecPLUPrstPrc::Clock()();
}

TfrmEcrPrgTecFamilyPluGrd::TFillValue TfrmEcrPrgTec1535PluGrd::AskUserDefaults() {
  // The returned function holds the form through the shared pointer, so the user's values can
  // still be read for each row after this method has returned. A cancelled dialog gives an empty
  // function.
  auto form = std::make_shared<TfrmEcrPrgTecMa1535FillPLU>(this);
  if (form->exec() != QDialog::Accepted) return {};
  return [form](const QString& field, TTable& row, int) { return form->ValueFor(field, row); };
}

void TfrmEcrPrgTec1535PluGrd::btnVerifyClick() {
  TTable* table = tblToUse();
  // The row being edited is posted first so that the walk reads it too; if it is refused, nothing
  // is verified.
  if (!table || !table->Active() || !GridModel()->PostRow()) return;
  // Every outcome ends here, with the table still on the row where the walk stopped.
  const auto stop = [this](const QString& text) {
    ShowWalkEnd();
    CurrentMessages().Show(TMsgKind::Plain, text);
  };
  table->First();
  while (!table->Eof()) {
    const TField& code = table->FieldByName(kMaPluCode);
    if (code.IsNull() || !(code.AsFloat() > 0)) return stop(QStringLiteral("Field PLU Code must be greater than 0"));
    for (const char* name : kMaVerified)
      if (MaBlank(table->FieldByName(QLatin1StringView(name))))
        return stop(QStringLiteral("Field %1 is blank").arg(QLatin1StringView(name)));
    // The code is copied before the move, because the field reads whichever row is current. Only
    // neighbours are compared: of the codes 5, 7, 7 the walk stops on the second 7.
    const double previous = code.AsFloat();
    table->Next();
    if (!table->Eof() && table->FieldByName(kMaPluCode).AsFloat() == previous)
      return stop(QStringLiteral("This file will not send correctly because There is a duplicate PLU/UPC.  "
                                 "Please remove/change duplicate before sending!"));
  }
  // The walk has run off the end, so it goes back to the first row before the success message.
  table->First();
  stop(QStringLiteral("PLU Table Verified"));
}

QString TfrmEcrPrgTec1535PluGrd::BarcodeLine(TTable& row) {
  const QString code = TecBarcodeNumber(row.FieldByName(kMaPluCode));
  const QString name = TecBarcodeName(row.FieldByName(QStringLiteral("PLU Name")).AsString());
  const QString price = TecBarcodeNumber(row.FieldByName(QStringLiteral("Price1")));
  if (code.size() >= 4 && code.size() <= 7)
    return code + UpcECheckDigit(code) + u',' + name + u',' + price + QStringLiteral(",4");
  // The padding serves the check digit alone: 123 is checked as 00000000123 but written as 123 and
  // its digit. From 12 digits on, the code is written as it stands.
  const QString field = code.size() >= 12 ? code : code + UpcCheckDigit(code.rightJustified(11, u'0'));
  return field + u',' + name + u',' + price;
}

TTecPluListingShape TfrmEcrPrgTec1535PluGrd::ListingShape() const {
  TTecPluListingShape shape{QStringLiteral("Price1"), QStringLiteral("Link Dept No")};
  shape.headers = QStringList{R"("Auto Num","PLU Code","PLU Name","Price 1")", R"("PLU Code","PLU Name","Price 1")",
                              R"("PLU Code","PLU Name","Price 1","Link Dept No")"};
  return shape;
}
