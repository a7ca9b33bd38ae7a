/*
 * Adds to the barcode PLU grid what this model needs: a running "Number" for new and copied rows,
 * default values, a check of the whole table, and two text exports. New and copied rows both take
 * their number from NextNumber. The check and the listing export first post the row being edited,
 * then move the grid's own table cursor through the rows and finish with ShowWalkEnd.
 */
#include "models/tec1450_1650/program/forms/EcrPrgTecMa1650PluGrd.h"

#include <QLabel>
#include <QTableView>
#include <algorithm>
#include <cmath>
#include <set>

#include "framework/EcrPrg.h"
#include "framework/GlobalValues.h"
#include "platform/Ansi.h"
#include "platform/IniFile.h"
#include "platform/Messages.h"
#include "platform/SafeSave.h"
#include "platform/db/Table.h"
#include "tec/program/EcrPrgTecPluListing.h"

namespace {

const QString kPluCode = QStringLiteral("PLU Code");
const QString kNumber = QStringLiteral("Number");

// A number as the label program and the 1595 import read it: 1.5, 2, 123456.
QString GeneralNumber(double value) {
  // Whole values go through an integer, so they print without decimals or exponent; the bound
  // keeps the cast well inside the range of qlonglong.
  if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e15)
    return QString::number(static_cast<qlonglong>(value));
  return QString::number(value, 'g', 15);
}

// A stored 0 is not blank; null and empty text are.
bool Blank(const TField& field) {
  return field.IsNull() || field.AsString().isEmpty();
}

// The last line gets its line end too. The second argument is passed to the encoder with each
// line.
QByteArray Lines(const QStringList& lines, const QString& what) {
  QByteArray text;
  for (const QString& line : lines) text += Ansi::Encode(line, what) + "\r\n";
  return text;
}

}  // namespace

TfrmEcrPrgTecMa1650PluGrd::TfrmEcrPrgTecMa1650PluGrd(QWidget* parent)
    : TfrmEcrPrgTecBarcodePluGrd(TTecPluModel::Ma1650, kNumber, parent) {}

TfrmEcrPrgTecMa1650PluGrd::~TfrmEcrPrgTecMa1650PluGrd() = default;

int TfrmEcrPrgTecMa1650PluGrd::NextNumber(TTable& table) {
  // A second table object does the walk, so the caller's cursor and unfinished row are left alone.
  TTable other(*table.Database(), table.TableName());
  other.Open();
  int highest = 0;
  for (other.First(); !other.Eof(); other.Next()) {
    const TField& number = other.FieldByName(kNumber);
    if (!number.IsNull()) highest = std::max(highest, number.AsInteger());
  }
  // One above the highest number, so gaps are not filled: 1, 2 and 5 give 6, and an empty table
  // gives 1.
  return highest + 1;
}

void TfrmEcrPrgTecMa1650PluGrd::NewPluDefaults(TTable& table) {
  SetTecFamilyNewPlu(TTecPluModel::Ma1650, table);
  // Set after the family defaults, so this number is the one that stays.
  table.FieldByName(kNumber).SetAsInteger(NextNumber(table));
}

// The tests run from special to general, and the first match decides.
QVariant TfrmEcrPrgTecMa1650PluGrd::RegisterDefault(const QString& field, TTable& row, int record) const {
  if (field == kPluCode) return 1;
  if (field == QLatin1StringView("PLU Name")) {
    const TField& code = row.FieldByName(kPluCode);
    const double value = code.IsNull() ? 0 : code.AsFloat();
    // Code 12345 gives "PLU0000000012345", padded to 13 digits. A missing code or one not above 0
    // gives 13 zeros. The result is cut to the width of the field.
    const QString digits = value > 0 ? GeneralNumber(value) : QString();
    const QString name = QStringLiteral("PLU") + digits.rightJustified(13, u'0');
    return name.left(row.FieldByName(field).Size());
  }
  if (field == kNumber) return record;
  if (field == QLatin1StringView("Link-Dept")) return 1;
  // Must come before the test for logical fields, which answers false.
  if (field == QLatin1StringView("Price Status")) return true;
  // Fields starting with "Dt" stay without a value instead of falling through to 0.
  if (field.startsWith(QLatin1StringView("Dt"), Qt::CaseInsensitive)) return {};
  if (row.FieldByName(field).DataType() == TFieldType::Logical) return false;
  return 0;
}

// Stops at the first problem and leaves the cursor there, so the grid shows the row concerned. The
// order of the tests decides which message appears when a row has several problems.
void TfrmEcrPrgTecMa1650PluGrd::btnVerifyClick() {
  TTable* table = tblToUse();
  if (!table || !table->Active() || !GridModel()->PostRow()) return;
  static const char* const kBlankFirst[] = {"PLU Name", "Link-Dept", "Preset Price"};
  static const char* const kBlankThen[] = {
      "Quantity Entry", "SI 1",         "SI 2",          "Food Stamp", "Scale Entry", "Hi Cone",     "Lock",
      "Delete",         "Price Print",  "Tare 3 Entry",  "Tax Symbol", "Canada Quantity", "Age Limit 1",
      "Age Limit 2",    "Price Status", "Tax 1",         "Tax 2",      "Tax 3",       "Tax 4",       "Unit Price",
      "Whole Pkg Qty",  "PLU Grp",      "Link-PLU",      "MandM",      "Tare No",     "Unit Weight Code"};
  // Also used for the final success message. The grid is brought up to date before the message
  // opens.
  auto stop = [this](const QString& text) {
    ShowWalkEnd();
    CurrentMessages().Show(TMsgKind::Plain, text);
  };
  auto blank = [&](const char* name) { return Blank(table->FieldByName(QLatin1StringView(name))); };
  table->First();
  while (!table->Eof()) {
    if (blank("Number")) return stop(QStringLiteral("Field Number is blank"));
    // Written as a negation so that a value that is not a number fails as well.
    if (!(table->FieldByName(kPluCode).AsFloat() > 0)) return stop(QStringLiteral("Field PLU Code must be greater than 0"));
    for (const char* name : kBlankFirst)
      if (blank(name)) return stop(QStringLiteral("Field %1 is blank").arg(QLatin1StringView(name)));
    if (table->FieldByName(QStringLiteral("Preset Price")).AsFloat() > 9999.99)
      return stop(QStringLiteral("Field Preset Price is too large."));
    for (const char* name : kBlankThen)
      if (blank(name)) return stop(QStringLiteral("Field %1 is blank").arg(QLatin1StringView(name)));
    const double code = table->FieldByName(kPluCode).AsFloat();
    table->Next();
    // After the last row 0 stands in for the next code; it cannot match, since the current code
    // has passed the test above 0.
    const double next = table->Eof() ? 0 : table->FieldByName(kPluCode).AsFloat();
    // Compares neighbours, so it relies on equal codes standing next to each other in the table's
    // order. The cursor is then on the second row of the pair.
    if (next == code)
      return stop(QStringLiteral("This file will not send correctly because There is a duplicate PLU/UPC.  "
                                 "Please remove/change duplicate before sending!"));
  }
  table->First();
  stop(QStringLiteral("PLU Table Verified"));
}

// Builds one line of 48 columns whose meaning lies in their position: 30 fields, two zeros, three
// "Dt" fields and 13 fixed values. The order must not be changed; note that "Age Limit 2" comes
// before "Age Limit 1".
QString TfrmEcrPrgTecMa1650PluGrd::Row1595(TTable& row) {
  static const char* const kFields[] = {
      "PLU Code",     "PLU Name",     "Link-Dept",  "Preset Price",    "Quantity Entry", "SI 1",         "SI 2",
      "Food Stamp",   "Scale Entry",  "Hi Cone",    "Lock",            "Delete",         "Price Print",  "Tare 3 Entry",
      "Tax Symbol",   "Canada Quantity", "Age Limit 2", "Age Limit 1", "Price Status",   "Tax 1",        "Tax 2",
      "Tax 3",        "Tax 4",        "Unit Price", "Whole Pkg Qty",   "PLU Grp",        "Link-PLU",     "MandM",
      "Tare No",      "Unit Weight Code"};
  QString line;
  auto add = [&](const char* name) {
    const TField& field = row.FieldByName(QLatin1StringView(name));
    // Prices go whole to the cent: the import takes them as they are written.
    if (field.DataType() == TFieldType::Money && !field.IsNull())
      line += QString::number(field.AsFloat(), 'f', 2);
    else
      line += field.AsString();
    line += u',';
  };
  for (const char* name : kFields) add(name);
  line += QStringLiteral("0,0,");
  for (const char* name : {"DtModified", "DtDeleted", "DtAdded"}) add(name);
  // Each added field brings its own comma, so this tail starts without one and ends the line
  // without one.
  line += QStringLiteral("0,0,0,False,False,0,,,,0,,,False");
  return line;
}

void TfrmEcrPrgTecMa1650PluGrd::btnInvtExpClick() {
  std::unique_ptr<TSettingsSection> settings = OpenSettingsSection(QStringLiteral("TecExport"));
  // Without this setting the ordinary listing of the base grid is made instead.
  if (!settings->ReadBool(QStringLiteral("PLU Export"), false)) return TfrmEcrPrgTecPluGrd::btnInvtExpClick();
  TTable* table = tblToUse();
  if (!table || !table->Active()) return;
  const QString fileName = ChooseListingFile();
  if (fileName.isEmpty()) return;
  const int layout = settings->ReadInteger(QStringLiteral("ListingIndex"), 0);
  const bool headers = settings->ReadBool(QStringLiteral("Headers"), true);
  try {
    if (!GridModel()->PostRow()) return;
    // The header of the layout chosen: its first line, over no rows.
    QByteArray text;
    // Layouts 0 to 2 get a header if "Headers" is on; layout 3 gets its first line in either case.
    if (layout >= 0 && layout <= 3 && (headers || layout == 3)) {
      TTecPluListingShape shape;
      if (Prg()) shape.hidden = Prg()->GetHiddenFields();
      const QByteArray listing = TecPluListingText(*table, layout, true, shape);
      text = listing.left(listing.indexOf("\r\n") + 2);
    }
    QStringList rows;
    for (table->First(); !table->Eof(); table->Next()) rows << Row1595(*table);
    table->First();
    // All rows are built and encoded before SafeSave is called, so an error in one of them leaves
    // the chosen file untouched.
    SafeSave(fileName, text + Lines(rows, QStringLiteral("the PLU listing")));
  } catch (const std::exception& e) {
    CurrentMessages().Show(TMsgKind::Error, QString::fromUtf8(e.what()));
  }
  ShowWalkEnd();
}

void TfrmEcrPrgTecMa1650PluGrd::CopyClick() {
  TTable* table = tblToUse();
  // Noted before the base call, because the copy itself may add a row to an empty table.
  const bool had = table && table->Active() && !table->IsEmpty();
  TfrmEcrPrgTecFamilyPluGrd::CopyClick();
  // Unless the base call has left a new row open, there is nothing to number.
  if (!had || (table->State() != TDataSetState::Append && table->State() != TDataSetState::Insert)) return;
  // The copy needs its own number, as the PLUs are keyed by it. The value is set in the table
  // directly, so the grid model is reset to pick it up.
  table->FieldByName(kNumber).SetAsInteger(NextNumber(*table));
  GridModel()->Reset();
  DBGrid1()->edit(DBGrid1()->currentIndex());
}

QString TfrmEcrPrgTecMa1650PluGrd::BarcodeLine(TTable& row) {
  const QString code = GeneralNumber(row.FieldByName(kPluCode).AsFloat());
  const QString name = TecBarcodeName(row.FieldByName(QStringLiteral("PLU Name")).AsString());
  const QString price = GeneralNumber(row.FieldByName(QStringLiteral("Preset Price")).AsFloat());
  // The length is counted without leading zeros. A code of 4 to 7 digits, such as 12345, gets a
  // check digit appended and a fourth column "4"; 12345678 is written as it is, with three
  // columns.
  if (code.size() >= 4 && code.size() <= 7)
    return code + UpcECheckDigit(code) + u',' + name + u',' + price + QStringLiteral(",4");
  return code + u',' + name + u',' + price;
}
