/*
 * Builds the descriptions of four program tables, each created once on the first call of its
 * TableDesc and then shared by reference. The base class reads them through Desc(): the fields and
 * indexes make the table, the record entries say where a value travels, and the default row fills
 * a new table. Default values are matched to fields by position, so they must stay in the order of
 * the AddField calls. The speed keys alone have no record entries; their WriteRecord derives the
 * bytes from one column.
 */
#include "models/sl9000/EcrPrgTecSL9000Dm.h"
#include "platform/db/Table.h"

// The label and keyboard tables of the scale: ingredient lines, nutrition
// panels, speed keys and vendor names.

namespace {

using enum tEcrPrgCaps;
using TSL9000Kind = TSL9000RecordField::TKind;

// The 140 keys that are sent plus the twenty entries of kFunctionKeys. A larger number would make
// the default row read past the end of that array.
constexpr int kSpeedKeyRows = 160;
// Used for three things that must agree: how many numbers SpeedKeyNumbers collects, the last row
// before the function keys, and the rows a send takes.
constexpr int kSpeedKeysSent = 140;

// The key numbers of the twenty fixed function keys (rows 141 to 160) and
// their titles.
struct TSL9000FunctionKey {
  // Goes into the "Key" column of the function key's row, and is the number SpeedKeyNumbers leaves
  // out.
  int key;
  const char* title;
};
// The position decides the row: entry 0 becomes row 141 and entry 19 row 160. The second ten
// repeat the titles of the first ten, with key numbers 80 higher.
const TSL9000FunctionKey kFunctionKeys[] = {
    {10, "1/2"},     {20, "1/4"},   {30, "PRESET COUNT"},  {40, "GRADE LINE"}, {50, "LOGO"},
    {60, "GROUP #"}, {70, "ST"},    {78, "ZERO"},          {79, "TEST"},       {80, "FEED"},
    {90, "1/2"},     {100, "1/4"},  {110, "PRESET COUNT"}, {120, "GRADE LINE"}, {130, "LOGO"},
    {140, "GROUP #"}, {150, "ST"},  {158, "ZERO"},         {159, "TEST"},      {160, "FEED"}};

// The key number of each speed key, rows 1 to 140: the numbers 1 to 157
// without those of the function keys.
const std::vector<int>& SpeedKeyNumbers() {
  static const std::vector<int> keys = [] {
    std::vector<int> k;
    // The loop ends on the count, not on the key number. Seventeen function keys lie below 157, so
    // the 140th number collected is 157; row 9 gets key 9, and row 10 gets key 11 because 10 is
    // skipped.
    for (int key = 1; static_cast<int>(k.size()) < kSpeedKeysSent; ++key) {
      bool fixed = false;
      for (const TSL9000FunctionKey& f : kFunctionKeys) fixed = fixed || f.key == key;
      if (!fixed) k.push_back(key);
    }
    return k;
  }();
  return keys;
}

}  // namespace

// One ingredient line to a row and one record to a block. The 69 bytes are 14 of numbers, 54 of
// text and 1 for "Bold".
const TSL9000TableDesc& tEcrPrgTecSL9000Ingredient::TableDesc() {
  static const TSL9000TableDesc desc = [] {
    TSL9000TableDesc d =
        SL9000TableNamed("Ingredient", "731", "883", 69, 1, {EcrPrgSend, EcrPrgReceive, EcrPrgMaint});
    d.table.AddField(QStringLiteral("Dept_Number"), TFieldType::Short);
    d.table.AddField(QStringLiteral("PLU_Number"), TFieldType::Long);
    d.table.AddField(QStringLiteral("Line_Number"), TFieldType::Short);
    d.table.AddField(QStringLiteral("Total_Number"), TFieldType::Short);
    d.table.AddField(QStringLiteral("Ingredient"), TFieldType::Alpha, 54);
    d.table.AddField(QStringLiteral("Bold"), TFieldType::Short);
    // The lines of one PLU stand together, in the order of their line numbers.
    d.table.AddIndex(QString(), {QStringLiteral("Dept_Number"), QStringLiteral("PLU_Number"), QStringLiteral("Line_Number")});
    d.record = {{"Dept_Number", 0, 4},
                {"PLU_Number", 4, 6},
                {"Total_Number", 10, 2, TSL9000Kind::Number, SL9000Codec::kWhole, true},
                {"Line_Number", 12, 2, TSL9000Kind::Number, SL9000Codec::kWhole, true},
                {"Ingredient", 14, 54, TSL9000Kind::Text},
                {"Bold", 68, 1}};
    d.defaultRows = 1;
    d.defaultRow = [](int) -> QVariantList {
      return {1, 1, 1, 1, QStringLiteral("PLU NO. 000001___________________Ingredient Line No.01"), 0};
    };
    d.mntForm = QStringLiteral("TFrmEcrPrgMntGrd");
    d.dtlForm = QStringLiteral("TfrmEcrPrgTecSL9000Ingredient");
    return d;
  }();
  return desc;
}

// One panel for each department and PLU. The first 46 bytes are the key and the two serving texts;
// the amounts follow at fixed offsets with reserved gaps between them.
const TSL9000TableDesc& tEcrPrgTecSL9000Nutrition::TableDesc() {
  static const TSL9000TableDesc desc = [] {
    TSL9000TableDesc d =
        SL9000TableNamed("Nutrition", "734", "885", 153, 1, {EcrPrgSend, EcrPrgReceive, EcrPrgMaint});
    d.table.AddField(QStringLiteral("Dept_Number"), TFieldType::Short);
    d.table.AddField(QStringLiteral("PLU_Number"), TFieldType::Long);
    d.table.AddField(QStringLiteral("Serving_Size"), TFieldType::Alpha, 18);
    d.table.AddField(QStringLiteral("Servings_Per_Container"), TFieldType::Alpha, 18);
    d.record = {{"Dept_Number", 0, 4},
                {"PLU_Number", 4, 6},
                {"Serving_Size", 10, 18, TSL9000Kind::Text},
                {"Servings_Per_Container", 28, 18, TSL9000Kind::Text}};
    // The field name must be a literal, as the record entry keeps the pointer and outlives this
    // local array.
    struct TAmount {
      const char* field;
      int offset, width;
      TFieldType type;
    };
    // Bytes 54 to 57, 98 to 122 and 135 to 152 are reserved: the packer's
    // cleared buffer leaves them 0x00.
    const TAmount kAmounts[] = {
        {"Calories", 46, 4, TFieldType::Short},        {"Calories_From_Fat", 50, 4, TFieldType::Short},
        {"Total_Fat", 58, 5, TFieldType::Long},        {"Saturated_Fat", 63, 5, TFieldType::Long},
        {"Cholesterol", 68, 5, TFieldType::Long},      {"Sodium", 73, 5, TFieldType::Long},
        {"Total_Carbohydrate", 78, 5, TFieldType::Long}, {"Dietary_Fiber", 83, 5, TFieldType::Long},
        {"Sugars", 88, 5, TFieldType::Long},           {"Protein", 93, 5, TFieldType::Long},
        {"Vitamin_A", 123, 3, TFieldType::Short},      {"Vitamin_C", 126, 3, TFieldType::Short},
        {"Calcium", 129, 3, TFieldType::Short},        {"Iron", 132, 3, TFieldType::Short}};
    // One list feeds both the table and the record, so a column cannot be added without its place
    // in the record. "Sodium", for example, becomes a Long column and bytes 73 to 77.
    for (const TAmount& a : kAmounts) {
      d.table.AddField(QLatin1StringView(a.field), a.type);
      d.record.push_back({a.field, a.offset, a.width});
    }
    d.table.AddIndex(QString(), {QStringLiteral("Dept_Number"), QStringLiteral("PLU_Number")});
    d.defaultRows = 1;
    d.defaultRow = [](int) -> QVariantList {
      QVariantList row = {1, 1, QString(QLatin1StringView("")), QString(QLatin1StringView(""))};
      // One zero for each entry of kAmounts, after the four values above; a longer list needs a
      // higher count here.
      for (int i = 0; i < 14; ++i) row << 0;
      return row;
    };
    d.mntForm = QStringLiteral("TFrmEcrPrgMntGrd");
    d.dtlForm = QStringLiteral("TfrmEcrPrgTecSL9000Nutrition");
    return d;
  }();
  return desc;
}

// Only "Code" reaches the scale; title, colours, font and picture stay on the PC. With 35 records
// of 6 bytes to a block, the 140 rows sent fill exactly four blocks.
const TSL9000TableDesc& tEcrPrgTecSL9000SpeedKey::TableDesc() {
  static const TSL9000TableDesc desc = [] {
    TSL9000TableDesc d = SL9000TableNamed("Speed Key", "780", "780", 6, 35, {EcrPrgSend, EcrPrgMaint});
    for (const char* name : {"Number", "Key", "Code", "BtnType"}) d.table.AddField(QLatin1StringView(name), TFieldType::Long);
    d.table.AddField(QStringLiteral("Title"), TFieldType::Alpha, 50);
    d.table.AddField(QStringLiteral("Color"), TFieldType::Long);
    d.table.AddField(QStringLiteral("FontName"), TFieldType::Alpha, 50);
    for (const char* name : {"FontColor", "FontSize"}) d.table.AddField(QLatin1StringView(name), TFieldType::Long);
    for (const char* name : {"FontBold", "FontItalic", "FontUnderline", "FontStrikeOut"})
      d.table.AddField(QLatin1StringView(name), TFieldType::Logical);
    d.table.AddField(QStringLiteral("Picture"), TFieldType::Binary);
    d.table.AddIndex(QString(), {QStringLiteral("Number")});
    d.table.AddIndex(QStringLiteral("Key"), {QStringLiteral("Key")}, true, true);
    d.defaultRows = kSpeedKeyRows;
    // Rows 1 to 140 take their key from SpeedKeyNumbers and start with code 0 and no title. Rows
    // 141 to 160 take key and title from kFunctionKeys, row 141 from entry 0, and start with code
    // 1.
    d.defaultRow = [](int n) -> QVariantList {
      const bool function = n > kSpeedKeysSent;
      const int key = function ? kFunctionKeys[n - kSpeedKeysSent - 1].key : SpeedKeyNumbers().at(n - 1);
      const QString title = function ? QLatin1StringView(kFunctionKeys[n - kSpeedKeysSent - 1].title) : QLatin1StringView("");
      return {n, key, function ? 1 : 0, 0, title, 0xFFFFFF, QStringLiteral("Arial"), 0, 8, false, false, false, false, QVariant()};
    };
    d.sentRows = kSpeedKeysSent;
    d.mntForm = QStringLiteral("TfrmEcrPrgTecSL9000SpeedKey");
    return d;
  }();
  return desc;
}

// The range of the code picks the letter and the base to subtract: 105 gives "D00005", 512 gives
// "V00012", 1025 gives "000025", and 42, in no range, gives six zeros.
QByteArray tEcrPrgTecSL9000SpeedKey::KeyRecord(int64_t code) {
  if (code >= 100 && code <= 199) return "D" + QByteArray::number(code - 100).rightJustified(5, '0');
  if (code >= 500 && code <= 539) return "V" + QByteArray::number(code - 500).rightJustified(5, '0');
  if (code >= 1000 && code - 1000 <= 999999) return QByteArray::number(code - 1000).rightJustified(6, '0');
  // Reached from code 1001000 on, a PLU of seven digits. Padding does not shorten, so its record
  // would be seven bytes long and run into the next key's.
  if (code >= 1000) throw EConvertError(QStringLiteral("The PLU key %1 does not fit a field of 6 digits.").arg(code - 1000));
  return QByteArray(6, '0');
}

void tEcrPrgTecSL9000SpeedKey::WriteRecord(TEcrBlock& block, TTable& table, int& pos, int rowIndex) {
  QByteArray record;
  try {
    record = KeyRecord(table.FieldByName(QStringLiteral("Code")).AsLargeInt());
  } catch (const EConvertError& e) {
    // KeyRecord knows just the code; the text is built anew here so that the message also names
    // the table and the row.
    throw EConvertError(FieldErrorText(table, QStringLiteral("Code"), e.Message()));
  }
  for (int i = 0; i < record.size(); ++i) block.at(static_cast<size_t>(pos + i)) = static_cast<uint8_t>(record.at(i));
}

// Fourteen bytes a record, ten records a block, so the forty default vendors fill four blocks.
const TSL9000TableDesc& tEcrPrgTecSL9000Vendor::TableDesc() {
  static const TSL9000TableDesc desc = [] {
    TSL9000TableDesc d = SL9000TableNamed("Vendor", "786", "786", 14, 10, {EcrPrgSend, EcrPrgMaint});
    d.table.AddField(QStringLiteral("Vendor_Number"), TFieldType::Short);
    d.table.AddField(QStringLiteral("Vendor_Name"), TFieldType::Alpha, 12);
    d.table.AddIndex(QString(), {QStringLiteral("Vendor_Number")});
    d.record = {{"Vendor_Number", 0, 2}, {"Vendor_Name", 2, 12, TSL9000Kind::Text}};
    d.defaultRows = 40;
    d.defaultRow = [](int n) -> QVariantList {
      // Vendors count from 0 while rows count from 1: row 1 is vendor 0, "Vendor00", and row 40 is
      // vendor 39, "Vendor39". That is the range the speed key codes 500 to 539 address.
      return {n - 1, QStringLiteral("Vendor%1").arg(n - 1, 2, 10, QLatin1Char('0'))};
    };
    d.mntForm = QStringLiteral("TFrmEcrPrgMntGrd");
    d.dtlForm = QStringLiteral("TfrmEcrPrgTecSL9000Vendor");
    return d;
  }();
  return desc;
}
