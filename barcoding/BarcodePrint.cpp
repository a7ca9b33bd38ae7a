/*
 * Keeps the codes to be printed in a scratch table, one TCodeRow each, and carries out the edits
 * on single rows, a selection or the whole table. Start comes first: it opens the database,
 * empties the table and fills it through Import; the destructor drops the table again. An edit of
 * a row reads it with Row or Rows, changes the copy and writes it back with Store. PLUCode is the
 * code as a number, StrPLUCode the same code padded for its barcode type, and Checkbit tells
 * whether the last digit is a valid check digit, so a change to the code or type must renew all
 * that depend on it.
 */
#include "barcoding/BarcodePrint.h"

#include <QSqlQuery>
#include <QVariant>

#include "platform/Exception.h"
#include "platform/IniFile.h"
#include "platform/Messages.h"
#include "platform/db/Database.h"

namespace {

const char kBarcodes[] = "Barcodes";
const char kSection[] = "Barcoding";

// The columns of the grid that a title click can sort by.
const char* const kSortable[] = {"Number", "PLUCode", "Description", "Price1",  "Type",   "strPLUCode",
                                 "Count",  "Desc8",   "Desc16",      "Checkbit", "Class1", "Class2", "Class3"};

// A character that is no digit weighs nothing in a check sum instead of stopping it.
int BarcodeDigit(QChar c) {
  return c.isDigit() ? c.digitValue() : 0;
}

// Weight 3 on the positions counted from the left that `tripled` names
// (0: 1st, 3rd ...; 1: 2nd, 4th ...), 1 on the others.
QString ModTenDigit(const QString& digits, int tripled) {
  // odd and even go by position counted from 1, so index 0 belongs to odd.
  int odd = 0;
  int even = 0;
  for (int i = 0; i < digits.size(); ++i) (i % 2 == 0 ? odd : even) += BarcodeDigit(digits[i]);
  const int total = tripled == 0 ? 3 * odd + even : 3 * even + odd;
  // The digit that lifts the total to a multiple of ten. For 03600029145 with the 1st, 3rd...
  // tripled: 3 * 14 + 16 = 58, so 2. The outer remainder turns a 10 into 0 when the total is
  // already such a multiple.
  return QString::number((10 - total % 10) % 10);
}

// Reads by position, so the indexes must follow the order of ColumnList; the class columns may be
// read only when the query selected them.
TCodeRow RowOf(const QSqlQuery& q, bool v3) {
  TCodeRow row;
  row.Number = q.value(0).toDouble();
  row.PLUCode = q.value(1).toDouble();
  row.Description = q.value(2).toString();
  row.Price1 = q.value(3).toDouble();
  row.Type = q.value(4).toInt();
  row.StrPLUCode = q.value(5).toString();
  row.Count = q.value(6).toInt();
  row.Desc8 = q.value(7).toString();
  row.Desc16 = q.value(8).toString();
  row.Checkbit = q.value(9).toString();
  if (v3) {
    row.Class1 = q.value(10).toString();
    row.Class2 = q.value(11).toString();
    row.Class3 = q.value(12).toString();
  }
  return row;
}

// The values in the order of ColumnList, with texts cut to the field sizes in BuildFieldDefs. A
// changed field size has to be changed here as well.
QVariantList ValuesOf(const TCodeRow& row, bool v3) {
  QVariantList values{row.Number,          row.PLUCode,  row.Description.left(32), row.Price1,
                      row.Type,            row.StrPLUCode.left(14), row.Count,     row.Desc8.left(8),
                      row.Desc16.left(20), row.Checkbit.left(3)};
  if (v3) values << row.Class1.left(16) << row.Class2.left(16) << row.Class3.left(16);
  return values;
}

// The one column order that reading, inserting and storing share. Store splits this text at comma
// and blank, so that separator must stay the same between all columns.
QString ColumnList(bool v3) {
  QString columns = QStringLiteral(
      "\"Number\", \"PLUCode\", \"Description\", \"Price1\", \"Type\", \"strPLUCode\", \"Count\", \"Desc8\", "
      "\"Desc16\", \"Checkbit\"");
  if (v3) columns += QStringLiteral(", \"Class1\", \"Class2\", \"Class3\"");
  return columns;
}

// Blanks around the number are allowed; an empty text leaves ok false.
int CountOf(const QString& text, bool* ok) {
  return text.trimmed().toInt(ok);
}

}  // namespace

// Keys that are absent get 1, false and the path of the settings file itself as the preset.
TProgramSettings TProgramSettings::Read(const QString& iniFile) {
  const TIniFile ini(iniFile);
  TProgramSettings settings;
  settings.Descriptions = ini.ReadInteger(kSection, QStringLiteral("Descriptions"), 1);
  settings.Defaults = ini.ReadBool(kSection, QStringLiteral("Defaults"), false);
  settings.Preset = ini.ReadString(kSection, QStringLiteral("Preset"), iniFile);
  return settings;
}

void TProgramSettings::Write(const QString& iniFile) const {
  TIniFile ini(iniFile);
  ini.WriteInteger(kSection, QStringLiteral("Descriptions"), Descriptions);
  ini.WriteBool(kSection, QStringLiteral("Defaults"), Defaults);
  ini.WriteString(kSection, QStringLiteral("Preset"), Preset);
}

// Serves UPC A and EAN 8 alike: their bodies of 11 and 7 digits both begin with a tripled
// position.
QString TBarcodePrint::UpcCheckDigit(const QString& digits) {
  return ModTenDigit(digits, 0);
}

// The 12 digit body starts with weight 1: 400638133393 gives 3 * 23 + 20 = 89, so the check digit
// is 1.
QString TBarcodePrint::Ean13CheckDigit(const QString& digits) {
  return ModTenDigit(digits, 1);
}

// Writes the six digits of a UPC E code out as the 11 digits of the UPC A code it stands for,
// without check digit. The sixth digit tells where the zeros were left out: 123451 ends in 1 and
// becomes 01210000345. Shorter input is filled with zeros on the left; digits after the sixth are
// not used.
QString TBarcodePrint::UpcEExpansion(const QString& digits) {
  QString d = digits;
  while (d.size() < 6) d.prepend(u'0');
  const QString d1 = d.mid(0, 1), d2 = d.mid(1, 1), d3 = d.mid(2, 1), d4 = d.mid(3, 1), d5 = d.mid(4, 1),
                d6 = d.mid(5, 1);
  const int last = BarcodeDigit(d[5]);
  if (last <= 2) return u'0' + d1 + d2 + d6 + QStringLiteral("0000") + d3 + d4 + d5;
  if (last == 3) return u'0' + d1 + d2 + d3 + QStringLiteral("00000") + d4 + d5;
  if (last == 4) return u'0' + d1 + d2 + d3 + d4 + QStringLiteral("00000") + d5;
  return u'0' + d1 + d2 + d3 + d4 + d5 + QStringLiteral("0000") + d6;
}

// A UPC E code carries the check digit of its long form: 123451 expands to 01210000345, whose sum
// 3 * 10 + 6 = 36 gives 4.
QString TBarcodePrint::UpcECheckDigit(const QString& digits) {
  return UpcCheckDigit(UpcEExpansion(digits));
}

// Fifteen significant digits write a 13 digit code in full; the default precision of six would
// turn it into exponent form.
QString TBarcodePrint::NumberText(double number) {
  return QString::number(number, 'g', 15);
}

// The length with the check digit counted in. 0 stands for a type without a fixed length, which
// the other methods take as no padding and no check digit.
int TBarcodePrint::FullLength(int type) {
  switch (type) {
    case btEan13:
      return 13;
    case btEan8:
      return 8;
    case btUpcA:
      return 12;
    case btUpcE:
      return 7;
    default:
      return 0;
  }
}

// Fills with zeros on the left, leaving reserve places free for digits still to come: 1234 as EAN
// 8 becomes 00001234, and with reserve 1 it becomes 0001234. A longer code is not cut.
QString TBarcodePrint::PadCode(int type, int reserve, double number) {
  QString text = NumberText(number);
  const int full = FullLength(type);
  while (full > 0 && text.size() + reserve < full) text.prepend(u'0');
  return text;
}

// Works out the check digit from all digits but the last and compares it with that last one. Types
// without a fixed length give "N/A", which AddCheckDigit and RemoveCheckDigit skip unless forced.
QString TBarcodePrint::CheckBitText(const QString& code, int type) {
  if (FullLength(type) == 0) return QStringLiteral("N/A");
  if (code.isEmpty()) return QStringLiteral("No");
  const QString body = code.chopped(1);
  QString digit;
  if (type == btEan13)
    digit = Ean13CheckDigit(body);
  else if (type == btUpcE)
    digit = UpcECheckDigit(body);
  else
    digit = UpcCheckDigit(body);
  return digit == code.right(1) ? QStringLiteral("Yes") : QStringLiteral("No");
}

// Guesses the type from the number of digits. Lengths short of the full one are taken too, as
// PadCode fills them up: nine digits count as UPC A and get three zeros in front.
int TBarcodePrint::TypeForLength(int length) {
  if (length >= 5 && length <= 7) return btUpcE;
  if (length == 8) return btEan8;
  if (length >= 9 && length <= 12) return btUpcA;
  if (length == 13) return btEan13;
  return btCode39;
}

// The class fields go last, so the first ten columns stand at the same positions in both forms of
// the table.
TVelFieldDefs TBarcodePrint::BuildFieldDefs(bool v3) {
  TVelFieldDefs list;
  AddFieldDef(QStringLiteral("Number"), TFieldType::Number, list);
  AddFieldDef(QStringLiteral("PLUCode"), TFieldType::Number, list);
  AddFieldDef(QStringLiteral("Description"), TFieldType::Alpha, list, false, 32);
  AddFieldDef(QStringLiteral("Price1"), TFieldType::Money, list);
  AddFieldDef(QStringLiteral("Type"), TFieldType::Long, list);
  AddFieldDef(QStringLiteral("strPLUCode"), TFieldType::Alpha, list, false, 14);
  AddFieldDef(QStringLiteral("Count"), TFieldType::Long, list);
  AddFieldDef(QStringLiteral("Desc8"), TFieldType::Alpha, list, false, 8);
  AddFieldDef(QStringLiteral("Desc16"), TFieldType::Alpha, list, false, 20);
  AddFieldDef(QStringLiteral("Checkbit"), TFieldType::Alpha, list, false, 3);
  if (v3) {
    AddFieldDef(QStringLiteral("Class1"), TFieldType::Alpha, list, false, 16);
    AddFieldDef(QStringLiteral("Class2"), TFieldType::Alpha, list, false, 16);
    AddFieldDef(QStringLiteral("Class3"), TFieldType::Alpha, list, false, 16);
  }
  return list;
}

// Only notes the folder. There is no connection until CheckStructure opens one, so the methods
// that use the table need Start before them.
TBarcodePrint::TBarcodePrint(QString codesFolder) : m_folder(std::move(codesFolder)) {}

TBarcodePrint::~TBarcodePrint() {
  // An exception must not leave a destructor, hence the catch of everything around the clean-up.
  try {
    // The connection can be missing when Start never ran or CheckStructure failed halfway.
    if (!m_db) m_db = std::make_unique<TDatabase>(m_folder);
    if (m_db->TableExists(kBarcodes)) m_db->DeleteTable(kBarcodes);
  } catch (...) {
    // A scratch table left behind is emptied at the next start.
  }
}

// The sort index is named after its field, with "_Desc" added for descending order; taking off
// those five characters gives the field back.
QString TBarcodePrint::SortField() const {
  return m_sortIndex.endsWith(QLatin1StringView("_Desc")) ? m_sortIndex.chopped(5) : m_sortIndex;
}

void TBarcodePrint::CheckStructure() {
  // The check works on its own connection; ours is opened again afterwards so
  // that it sees the new structure.
  m_db.reset();
  TVelIndexDefs indexes;
  AddIndexDef(QString(), QStringLiteral("Number"), indexes);
  const QString field = SortField();
  // The name differs from the field exactly when the order is descending, which is what the last
  // argument passes on.
  AddIndexDef(m_sortIndex, field, indexes, m_sortIndex != field);
  CheckTable(m_folder, BuildFieldDefs(m_v3), indexes, kBarcodes);
  m_db = std::make_unique<TDatabase>(m_folder);
}

void TBarcodePrint::SortBy(const QString& field) {
  bool known = false;
  for (const char* name : kSortable) known = known || field == QLatin1StringView(name);
  // The name is later put into the text of a query, so names outside the list are refused. The
  // class columns exist only in a V3 table.
  if (!known || (!m_v3 && field.startsWith(QLatin1StringView("Class")))) return;
  // A second click on the same title turns the order round, and a third turns it back, since the
  // stored name with "_Desc" no longer equals the field.
  m_sortIndex = m_sortIndex == field ? field + QStringLiteral("_Desc") : field;
  CheckStructure();
}

// Begins a new list. The sort goes back to strPLUCode, a column both forms of the table have; a
// sort by a class column kept from an earlier V3 list would name a field that is not defined now.
void TBarcodePrint::Start(const QString& listFile, bool allCharacters) {
  m_v3 = false;
  m_skipped.clear();
  m_sortIndex = QStringLiteral("strPLUCode");
  CheckStructure();
  m_db->EmptyTable(kBarcodes);
  // Import may find a V3 list and check the structure again, so the connection can be a new one
  // afterwards.
  Import(listFile, allCharacters);
}

// All rows in the current sort order. Number settles ties, so rows with equal values keep a fixed
// order between calls.
std::vector<TCodeRow> TBarcodePrint::Rows() const {
  const QString field = SortField();
  const QString order = m_sortIndex == field ? QStringLiteral("ASC") : QStringLiteral("DESC");
  QSqlQuery q = m_db->Exec(QStringLiteral("SELECT %1 FROM \"Barcodes\" ORDER BY \"%2\" %3, \"Number\"")
                               .arg(ColumnList(m_v3), field, order),
                           {}, QStringLiteral("Reading the codes"));
  std::vector<TCodeRow> rows;
  while (q.next()) rows.push_back(RowOf(q, m_v3));
  return rows;
}

// A number without a row is an error here, so the edits that begin with this call never work on an
// empty row.
TCodeRow TBarcodePrint::Row(double number) const {
  QSqlQuery q = m_db->Exec(QStringLiteral("SELECT %1 FROM \"Barcodes\" WHERE \"Number\" = ?").arg(ColumnList(m_v3)),
                           {number}, QStringLiteral("Reading a code"));
  if (!q.next()) throw Exception(QStringLiteral("No code numbered %1").arg(NumberText(number)));
  return RowOf(q, m_v3);
}

void TBarcodePrint::Insert(const TCodeRow& row) {
  QString marks = QStringLiteral("?");
  // One mark for each name in ColumnList: ten, or thirteen with the class columns.
  for (int i = 1; i < (m_v3 ? 13 : 10); ++i) marks += QStringLiteral(", ?");
  m_db->Exec(QStringLiteral("INSERT INTO \"Barcodes\" (%1) VALUES (%2)").arg(ColumnList(m_v3), marks),
             ValuesOf(row, m_v3), QStringLiteral("Adding a code"), kBarcodes);
}

// Writes all columns of the row back, not just changed ones, so the row should come fresh from Row
// or Rows.
void TBarcodePrint::Store(const TCodeRow& row) {
  QVariantList values = ValuesOf(row, m_v3);
  // Number goes in twice: first as a column value, then at the end for the WHERE mark. As both are
  // the same, a row cannot be renumbered this way.
  values << row.Number;
  QString sets;
  const QStringList columns = ColumnList(m_v3).split(QStringLiteral(", "));
  for (const QString& column : columns) sets += (sets.isEmpty() ? QString() : QStringLiteral(", ")) + column + " = ?";
  m_db->Exec(QStringLiteral("UPDATE \"Barcodes\" SET %1 WHERE \"Number\" = ?").arg(sets), values,
             QStringLiteral("Storing a code"), kBarcodes);
}

// Takes away the row with this number and every row numbered above it.
void TBarcodePrint::DeleteFrom(double firstNumber) {
  m_db->Exec(QStringLiteral("DELETE FROM \"Barcodes\" WHERE \"Number\" >= ?"), {firstNumber},
             QStringLiteral("Removing the copies"), kBarcodes);
}

void TBarcodePrint::SetCount(double number, int count) {
  TCodeRow row = Row(number);
  row.Count = count;
  Store(row);
}

bool TBarcodePrint::SetAll(const QString& countText) {
  bool ok = false;
  const int count = CountOf(countText, &ok);
  // -1 is refused with the same warning as a text that is no number, and no row is changed.
  if (!ok || count == -1) {
    CurrentMessages().Warning(QStringLiteral("Invalid string entered!"));
    return false;
  }
  TTransaction transaction(*m_db);
  m_db->Exec(QStringLiteral("UPDATE \"Barcodes\" SET \"Count\" = ?"), {count}, QStringLiteral("Setting the counts"),
             kBarcodes);
  transaction.Commit();
  return true;
}

// Unlike SetAll, a text that is no number throws here. It is converted before the loop, so a bad
// one leaves every row as it was.
void TBarcodePrint::SetSelected(const QList<double>& numbers, const QString& countText) {
  if (numbers.isEmpty()) {
    CurrentMessages().Error(
        QStringLiteral("No items selected.  You must select items before \r\nsetting counts."));
    return;
  }
  bool ok = false;
  const int count = CountOf(countText, &ok);
  if (!ok) throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(countText));
  for (double number : numbers) SetCount(number, count);
}

void TBarcodePrint::ClearAll() {
  m_db->Exec(QStringLiteral("UPDATE \"Barcodes\" SET \"Count\" = 0"), {}, QStringLiteral("Clearing the counts"),
             kBarcodes);
}

// Copies the stored long or short text over Description. Desc8 and Desc16 stay untouched, so the
// choice can be switched back and forth, but any other text in Description is replaced.
void TBarcodePrint::SetDescriptionLength(bool allCharacters) {
  m_db->Exec(allCharacters ? QStringLiteral("UPDATE \"Barcodes\" SET \"Description\" = \"Desc16\"")
                           : QStringLiteral("UPDATE \"Barcodes\" SET \"Description\" = \"Desc8\""),
             {}, QStringLiteral("Changing the descriptions"), kBarcodes);
}

void TBarcodePrint::SetRowType(double number, int type) {
  TCodeRow row = Row(number);
  row.Type = type;
  // Starts again from the number, so zeros added for the former type do not remain.
  QString text = NumberText(row.PLUCode);
  const int full = FullLength(type);
  while (full > 0 && text.size() < full) text.prepend(u'0');
  // Interleaved 2 of 5 encodes digits in pairs, so an odd count gets a zero in front: 12345
  // becomes 012345.
  if (type == btInterleaved && text.size() % 2 == 1) text.prepend(u'0');
  row.StrPLUCode = text;
  row.Checkbit = CheckBitText(row.StrPLUCode, type);
  Store(row);
}

void TBarcodePrint::ChangeSelectedType(const QList<double>& numbers, int type) {
  if (numbers.isEmpty()) {
    CurrentMessages().Error(
        QStringLiteral("No items selected.  You must select items before \r\nchanging the type."));
    return;
  }
  // A type outside the known ones is ignored without a message, before any row is read.
  if (type < 0 || type >= kBarcodeTypeCount) return;
  // The whole selection goes in one transaction; an exception from Row or Store leaves the loop
  // before the Commit is reached.
  TTransaction transaction(*m_db);
  for (double number : numbers) {
    TCodeRow row = Row(number);
    row.Type = type;
    row.StrPLUCode = FullLength(type) > 0 ? PadCode(type, 0, row.PLUCode) : NumberText(row.PLUCode);
    row.Checkbit = CheckBitText(row.StrPLUCode, type);
    Store(row);
  }
  transaction.Commit();
}

// Changes only the row passed in and returns whether it did; the callers store it. Without force,
// rows marked "Yes" or "N/A" are left alone.
bool TBarcodePrint::AddCheckDigit(TCodeRow& row, bool force) const {
  if (!force && row.Checkbit != QLatin1StringView("No")) return false;
  const int full = FullLength(row.Type);
  if (full == 0) return false;
  // A code that already has every digit of its type keeps them: another
  // digit would make a code the type cannot hold.
  const QString old = NumberText(row.PLUCode);
  if (old.size() >= full) return false;
  // One place is kept free for the new digit. UPC A with PLUCode 3600029145 gives the body
  // 03600029145.
  const QString body = PadCode(row.Type, 1, row.PLUCode);
  QString digit;
  if (row.Type == btEan13)
    digit = Ean13CheckDigit(body);
  else if (row.Type == btUpcE)
    digit = UpcECheckDigit(body);
  else
    digit = UpcCheckDigit(body);
  // The digit is joined to the unpadded number and the padding is made afresh: 3600029145 and 2
  // give 36000291452, stored as the text 036000291452.
  row.PLUCode = (old + digit).toDouble();
  row.StrPLUCode = PadCode(row.Type, 0, row.PLUCode);
  row.Checkbit = QStringLiteral("Yes");
  return true;
}

void TBarcodePrint::AddCheckDigitToAll(bool force) {
  TTransaction transaction(*m_db);
  // Rows returns a finished copy of the table, so storing rows inside the loop cannot disturb the
  // reading.
  for (TCodeRow row : Rows())
    if (AddCheckDigit(row, force)) Store(row);
  transaction.Commit();
}

void TBarcodePrint::AddCheckDigitToSelected(const QList<double>& numbers, bool force) {
  if (numbers.isEmpty()) {
    CurrentMessages().Error(
        QStringLiteral("No items selected.  You must select items before \r\nadding check digits."));
    return;
  }
  TTransaction transaction(*m_db);
  for (double number : numbers) {
    TCodeRow row = Row(number);
    if (AddCheckDigit(row, force)) Store(row);
  }
  transaction.Commit();
}

void TBarcodePrint::RemoveCheckDigit(const QList<double>& numbers, bool force) {
  if (numbers.isEmpty()) {
    CurrentMessages().Error(
        QStringLiteral("No items selected.  You must select items before \r\nremoving check digits."));
    return;
  }
  TTransaction transaction(*m_db);
  for (double number : numbers) {
    TCodeRow row = Row(number);
    if (!force && row.Checkbit != QLatin1StringView("Yes")) continue;
    // force lifts the test of the check mark but not this one: types without a fixed length have
    // no digit to remove, and an empty text has none to cut.
    if (FullLength(row.Type) == 0 || row.StrPLUCode.isEmpty()) continue;
    // The last digit goes and a zero comes in front, so the text keeps its full length:
    // 036000291452 becomes 003600029145, and PLUCode becomes 3600029145.
    row.StrPLUCode = u'0' + row.StrPLUCode.chopped(1);
    row.PLUCode = row.StrPLUCode.toDouble();
    row.Checkbit = QStringLiteral("No");
    Store(row);
  }
  transaction.Commit();
}
