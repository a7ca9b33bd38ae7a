/*
 * Keeps a built-in catalogue of label stock as comma-separated text and offers it in two ways.
 * FindLabelStock parses the entries directly, and the stock it returns becomes a layout through
 * Definition. SeedLabelFormats writes the same entries once into the "LabelFormats" table of a
 * folder, from which LabelFormatNames and ReadLabelFormat answer; both find nothing until that
 * table exists. Each entry goes through TLabelStock::Parse, so the order of the fields in the text
 * is fixed there.
 */
#include "barcoding/LabelCatalogues.h"

#include <QLocale>
#include <QSqlQuery>
#include <QVariant>

#include "platform/db/Database.h"
#include "platform/db/TableDef.h"

namespace {

// The INSERT and SELECT texts below spell this name out themselves, so a new name has to go in
// there as well.
const char kLabelFormats[] = "LabelFormats";

// The maker's published measures of a choice of its stock.
const char* const kStdDotMatrix[] = {
    "Address,4145,3.5,0.94,4.5,6,0,0,0.5,0.5,0,0.06,1,1,0.5",
    "Address,4013,3.5,0.94,4,6,0,0,0.25,0.25,0,0.06,1,1,0.25",
    "Address,4144,2.5,0.94,5.5,6,0,0,0.25,0.25,0,0.06,1,2,0.25,2.94",
    "Name Badge,4150,4,1.44,4.5,6,0,0,0.25,0.25,0,0.06,1,1,0.25",
    "Shipping,4146,4,1.44,4.5,6,0,0,0.25,0.25,0,0.06,1,1,0.25",
    "Index Card,4160,5,3,5.5,3.5,0.25,0.25,0.25,0.25,0,0,1,1,0.25",
    "Post Card,4165,5.5,3.5,6,4,0.25,0.25,0.25,0.25,0,0,1,1,0.25",
    "Rotary Card,4168,4,2.17,4.5,2.5,0.17,0.16,0.25,0.25,0,0,1,1,0.25",
    "Diskette,4166,2.75,2.75,3.25,3,0.12,0.13,0.25,0.25,0,0,1,1,0.25",
};
const char* const kStdLaserJet[] = {
    "Address,5160,2.625,1,8.5,11,0.5,0.5,0.1875,0.1875,0,0,1,3,0.1875,2.9375,5.6875",
    "Address,5161,4,1,8.5,11,0.5,0.5,0.15625,0.15625,0,0,1,2,0.15625,4.34375",
    "Address,5162,4,1.33,8.5,11,0.83,0.83,0.15625,0.15625,0,0,1,2,0.15625,4.34375",
    "Shipping,5163,4,2,8.5,11,0.5,0.5,0.15625,0.15625,0,0,1,2,0.15625,4.34375",
    "Shipping,5164,4,3.33,8.5,11,0.5,0.5,0.15625,0.15625,0,0,1,2,0.15625,4.34375",
    "Return Address,5167,1.75,0.5,8.5,11,0.5,0.5,0.28125,0.28125,0,0,1,4,0.28125,2.34375,4.40625,6.46875",
    "Return Address,5267,1.75,0.5,8.5,11,0.5,0.5,0.28125,0.28125,0,0,1,4,0.28125,2.34375,4.40625,6.46875",
    "Address,8160,2.625,1,8.5,11,0.5,0.5,0.1875,0.1875,0,0,1,3,0.1875,2.9375,5.6875",
    "Business Card,5371,3.5,2,8.5,11,0.5,0.5,0.75,0.75,0,0,1,2,0.75,4.25",
    "Name Badge,5395,3.375,2.333,8.5,11,0.59,0.59,0.6875,0.6875,0,0,1,2,0.6875,4.4375",
    "Tent Card,5309,10,2.5,11,8.5,1.63,3,0.5,0.5,1,0,1,1,0.5",
    "Note Card,5315,5,3.5,11,8.5,0.5,0.5,0.25,0.25,1,0.5,1,2,0.25,5.75",
};
// Product codes here have a letter in front, so a product is text throughout and is never read as
// a number. L7551 has five columns, as many as the table can hold.
const char* const kA4A5LaserJet[] = {
    "Address,L7159,2.52,1.33,8.2708,11.6979,0.54,0.5,0.25,0.25,0,0,1,3,0.25,2.88,5.51",
    "Address,L7551,1.5,0.83,8.2708,11.6979,0.45,0.45,0.18,0.18,0,0,1,5,0.18,1.78,3.38,4.98,6.58",
    "Address,L7160,2.5,1.5,8.2708,11.6979,0.6,0.5,0.28,0.28,0,0,1,3,0.28,2.88,5.48",
    "Address,L7161,2.5,1.83,8.2708,11.6979,0.35,0.35,0.28,0.28,0,0,1,3,0.28,2.88,5.48",
    "Address,L7162,3.9,1.33,8.2708,11.6979,0.5,0.5,0.18,0.18,0,0,1,2,0.18,4.18",
    "Address,L7163,3.9,1.5,8.2708,11.6979,0.6,0.5,0.18,0.18,0,0,1,2,0.18,4.18",
    "Parcel,L7165,3.9,2.67,8.2708,11.6979,0.5,0.5,0.18,0.18,0,0,1,2,0.18,4.18",
    "Shipping,L7166,3.9,3.67,8.2708,11.6979,0.3,0.3,0.18,0.18,0,0,1,2,0.18,4.18",
    "Mini-Address,L7654,1.78,1,8.2708,11.6979,0.4,0.3,0.38,0.38,0,0,1,4,0.38,2.26,4.14,6.02",
    "Video Spine,L7674,5.75,0.67,8.2708,11.6979,0.5,0.5,1.26,1.26,0,0,1,1,1.26",
};
const char* const kUkDotMatrix[] = {
    "Address,AI5010,3.5,0.94,4,6,0,0,0.25,0.25,0,0.06,1,1,0.25",
    "Address,AI5020,3.5,1.44,4,6,0,0,0.25,0.25,0,0.06,1,1,0.25",
    "Name Badge,AI5030,3.5,1.44,4,6,0,0,0.25,0.25,0,0.06,1,1,0.25",
    "Diskette,AI5040,2.75,2.75,3.25,3,0.12,0.13,0.25,0.25,0,0,1,1,0.25",
    "Shipping,AI5050,4,2.94,4.5,3,0.03,0.03,0.25,0.25,0,0,1,1,0.25",
};
const char* const kFranceDotMatrix[] = {
    "Shipping,AF4010,4,2.94,4.5,3,0.03,0.03,0.25,0.25,0,0,1,1,0.25",
    "Address,AF4020,3.5,0.94,4,6,0,0,0.25,0.25,0,0.06,1,1,0.25",
    "Address,AF4030,3.5,1.44,4,6,0,0,0.25,0.25,0,0.06,1,1,0.25",
    "Diskette,AF4040,2.75,2.75,3.25,3,0.12,0.13,0.25,0.25,0,0,1,1,0.25",
};

// The array's length is deduced, so an entry added to a list above is picked up without a count to
// maintain. The texts are read as Latin-1.
template <std::size_t N>
QStringList EntriesOf(const char* const (&entries)[N]) {
  QStringList list;
  for (const char* entry : entries) list << QLatin1StringView(entry);
  return list;
}

// Reads in the C locale, so "3.5" means the same on a system that writes decimals with a comma.
// Empty text counts as an error too, and the message quotes the whole entry so that it can be
// found.
double EntryNumber(const QString& text, const QString& entry) {
  bool ok = false;
  const double value = QLocale::c().toDouble(text.trimmed(), &ok);
  if (!ok) throw ELabelEntryError(QStringLiteral("The label entry \"%1\" has \"%2\" where a number is due").arg(entry, text));
  return value;
}

// The order of the fields is a contract with SeedLabelFormats, whose INSERT names no columns: 3
// texts, 9 measures, the column count and 5 positions, 18 in all. Orientation and Units of an
// entry have no field here.
TTableDef LabelFormatsDef() {
  TTableDef def;
  def.name = kLabelFormats;
  def.AddField("LabelGroup", TFieldType::Alpha, 40)
      .AddField("LabelType", TFieldType::Alpha, 40)
      .AddField("Name", TFieldType::Alpha, 40);
  for (const char* field : {"Width", "Height", "PageWidth", "PageHeight", "MarginTop", "MarginBottom", "MarginLeft",
                            "MarginRight", "RowSpacing"})
    def.AddField(QLatin1StringView(field), TFieldType::Number);
  def.AddField("Columns", TFieldType::Long);
  for (int i = 1; i <= 5; ++i) def.AddField(QStringLiteral("ColumnPosition%1").arg(i), TFieldType::Number);
  return def;
}

}  // namespace

TLabelStock TLabelStock::Parse(const QString& entry) {
  const QStringList f = entry.split(u',');
  // Fields 0 to 13 are read by index below, so this has to come first; the column positions follow
  // from field 14.
  if (f.size() < 14) throw ELabelEntryError(QStringLiteral("The label entry \"%1\" has too few fields").arg(entry));
  TLabelStock s;
  s.Kind = f[0];
  s.Product = f[1];
  s.Width = EntryNumber(f[2], entry);
  s.Height = EntryNumber(f[3], entry);
  s.PaperWidth = EntryNumber(f[4], entry);
  s.PaperHeight = EntryNumber(f[5], entry);
  s.MarginTop = EntryNumber(f[6], entry);
  s.MarginBottom = EntryNumber(f[7], entry);
  s.MarginLeft = EntryNumber(f[8], entry);
  s.MarginRight = EntryNumber(f[9], entry);
  // Paper wider than it is high is 1 whatever the entry says: 4160 has 0 in this field, but its
  // paper is 5.5 by 3.5, so it gets 1. The field is read only for the other papers.
  s.Orientation = s.PaperWidth > s.PaperHeight ? 1 : int(EntryNumber(f[10], entry));
  s.RowSpacing = EntryNumber(f[11], entry);
  s.Units = int(EntryNumber(f[12], entry));
  s.Columns = int(EntryNumber(f[13], entry));
  // The entry must end exactly with its positions: 3 columns need 17 fields, and one more or one
  // fewer is refused. This also guarantees that the loop below stays inside the list.
  if (s.Columns < 0 || f.size() != 14 + s.Columns)
    throw ELabelEntryError(QStringLiteral("The label entry \"%1\" does not have its %2 column positions")
                               .arg(entry)
                               .arg(s.Columns));
  for (int i = 0; i < s.Columns; ++i) s.ColumnPositions.push_back(EntryNumber(f[14 + i], entry));
  return s;
}

TLabelDefinition TLabelStock::Definition() const {
  TLabelDefinition def;
  def.LabelType = Kind;
  def.Name = Product;
  def.Width = Width;
  def.Height = Height;
  def.PageWidth = PaperWidth;
  def.PageHeight = PaperHeight;
  def.MarginTop = MarginTop;
  def.MarginBottom = MarginBottom;
  def.MarginLeft = MarginLeft;
  def.MarginRight = MarginRight;
  def.RowSpacing = RowSpacing;
  // Set to 1 rather than copied from the stock's own Units; Orientation is not handed on either.
  def.Units = 1;
  def.Columns = Columns;
  // Bounded by both sides, since the definition's array has a fixed size while the stock's list
  // grows with the entry.
  for (std::size_t i = 0; i < ColumnPositions.size() && i < def.ColumnPositions.size(); ++i)
    def.ColumnPositions[i] = ColumnPositions[i];
  return def;
}

const std::vector<TLabelSet>& LabelSets() {
  // Built on the first call and kept until the program ends, so the pointers FindLabelSet returns
  // stay valid. The order here is also the order in which the table is filled. Two sets share the
  // title "Avery Standard", so lookups go by Group.
  static const std::vector<TLabelSet> sets = {
      {QStringLiteral("Avery Standard"), QStringLiteral("AveryStdDotMatrix"), true, EntriesOf(kStdDotMatrix)},
      {QStringLiteral("Avery Standard"), QStringLiteral("AveryStdLaserJet"), false, EntriesOf(kStdLaserJet)},
      {QStringLiteral("Avery A4 and A5 sizes"), QStringLiteral("AveryA4A5Sizes"), false, EntriesOf(kA4A5LaserJet)},
      {QStringLiteral("Avery International (UK)"), QStringLiteral("AveryIntlUK"), true, EntriesOf(kUkDotMatrix)},
      {QStringLiteral("Avery International (France)"), QStringLiteral("AveryIntlFrance"), true,
       EntriesOf(kFranceDotMatrix)},
  };
  return sets;
}

const TLabelSet* FindLabelSet(const QString& group) {
  for (const TLabelSet& set : LabelSets())
    if (set.Group.compare(group, Qt::CaseInsensitive) == 0) return &set;
  return nullptr;
}

// An unknown group and an unknown product end in the same exception. Entries are parsed one after
// another until the product matches, so a malformed entry ahead of it throws as well. Case is
// ignored for both names, but blanks around the name are ignored only for the product.
TLabelStock FindLabelStock(const QString& group, const QString& product) {
  if (const TLabelSet* set = FindLabelSet(group))
    for (const QString& entry : set->Entries) {
      TLabelStock stock = TLabelStock::Parse(entry);
      if (stock.Product.trimmed().compare(product.trimmed(), Qt::CaseInsensitive) == 0) return stock;
    }
  throw ELabelEntryError(QStringLiteral("There is no label %1 in %2").arg(product, group));
}

void SeedLabelFormats(const QString& folder) {
  TDatabase db(folder);
  // An existing table is left as it is, so a change to the entries above does not reach a folder
  // that was seeded before.
  if (db.TableExists(kLabelFormats)) return;
  // Creation and filling belong to one transaction, because the mere existence of the table counts
  // as seeded: a half-filled one would never be completed.
  TTransaction transaction(db);
  CreateTable(db, LabelFormatsDef());
  for (const TLabelSet& set : LabelSets())
    for (const QString& entry : set.Entries) {
      const TLabelStock s = TLabelStock::Parse(entry);
      // The table has five position fields; wider stock is left out here but can still be found
      // through FindLabelStock.
      if (s.Columns > 5) continue;
      QVariantList values{set.Group,     s.Kind,         s.Product,      s.Width,       s.Height,
                          s.PaperWidth,  s.PaperHeight,  s.MarginTop,    s.MarginBottom, s.MarginLeft,
                          s.MarginRight, s.RowSpacing,   s.Columns};
      // Adds five values for every label, NULL where there is no position: 5160 gives 0.1875,
      // 2.9375, 5.6875, NULL, NULL. A label with a single column gets five NULLs, although its
      // entry does name a position.
      for (int i = 0; i < 5; ++i)
        values << (i < int(s.ColumnPositions.size()) && s.Columns > 1 ? QVariant(s.ColumnPositions[i])
                                                                      : QVariant(QMetaType(QMetaType::Double)));
      // One mark per value, so 13 values and 5 positions make 18 marks, matching the fields of
      // LabelFormatsDef.
      QString marks = QStringLiteral("?");
      for (int i = 1; i < values.size(); ++i) marks += QStringLiteral(", ?");
      db.Exec(QStringLiteral("INSERT INTO \"LabelFormats\" VALUES (%1)").arg(marks), values,
              QStringLiteral("Filling the label catalogue"), kLabelFormats);
    }
  transaction.Commit();
}

// False means the table or the row is not there, and def is then untouched. On success Units keeps
// what the caller had in it, and Name takes the product as the caller wrote it, which may differ
// in case from the stored one.
bool ReadLabelFormat(const QString& folder, const QString& group, const QString& kind, const QString& product,
                     TLabelDefinition& def) {
  TDatabase db(folder);
  if (!db.TableExists(kLabelFormats)) return false;
  QSqlQuery q = db.Exec(
      QStringLiteral("SELECT \"LabelType\", \"Width\", \"Height\", \"PageWidth\", \"PageHeight\", \"MarginTop\", "
                     "\"MarginBottom\", \"MarginLeft\", \"MarginRight\", \"RowSpacing\", \"Columns\", "
                     "\"ColumnPosition1\", \"ColumnPosition2\", \"ColumnPosition3\", \"ColumnPosition4\", "
                     "\"ColumnPosition5\" FROM \"LabelFormats\" WHERE lower(\"LabelGroup\") = lower(?) AND "
                     "lower(\"LabelType\") = lower(?) AND lower(\"Name\") = lower(?)"),
      {group, kind, product}, QStringLiteral("Reading the label catalogue"));
  if (!q.next()) return false;
  def.LabelType = q.value(0).toString();
  def.Name = product;
  // The pointers stand in the order of columns 1 to 9 of the SELECT; a column added or moved there
  // must be moved here too, along with the indexes 10 and 11 below.
  double* fields[] = {&def.Width,      &def.Height,      &def.PageWidth,   &def.PageHeight, &def.MarginTop,
                      &def.MarginBottom, &def.MarginLeft, &def.MarginRight, &def.RowSpacing};
  for (int i = 0; i < 9; ++i) *fields[i] = q.value(1 + i).toDouble();
  def.Columns = q.value(10).toInt();
  // Clears positions left from an earlier label, so a NULL position reads as 0.
  def.ColumnPositions.fill(0);
  for (int i = 0; i < 5; ++i)
    if (!q.value(11 + i).isNull()) def.ColumnPositions[i] = q.value(11 + i).toDouble();
  return true;
}

// Gives lines such as "5160  -  Address" in the order the rows were inserted, which is catalogue
// order. The group is compared exactly here, while ReadLabelFormat ignores case, so it has to be
// spelled as in LabelSets. Without the table the list is empty.
QStringList LabelFormatNames(const QString& folder, const QString& group) {
  TDatabase db(folder);
  QStringList names;
  if (!db.TableExists(kLabelFormats)) return names;
  QSqlQuery q = db.Exec(QStringLiteral("SELECT \"Name\", \"LabelType\" FROM \"LabelFormats\" WHERE "
                                       "\"LabelGroup\" = ? ORDER BY rowid"),
                        {group}, QStringLiteral("Reading the label catalogue"));
  while (q.next()) names << q.value(0).toString() + QStringLiteral("  -  ") + q.value(1).toString();
  return names;
}
