/*
 * Defines the PLU tables of three record layouts, their change tables and the sale lists, and
 * converts PLU rows to and from the scale's records. The record size is the one switch between
 * layouts: it picks fields and forms when a description is built, and the extra bytes when a
 * record is written or read. A send first opens the sale lists, then refills the table if it is a
 * change table, and only then lets the base pack the rows through WriteRecord. WriteRecord looks
 * up each PLU in the active sale lists, which RebuildChangeList consults as well.
 */
#include <QRegularExpression>

#include "framework/EcrUnit.h"
#include "models/sl9000/EcrPrgTecSL9000Dm.h"
#include "platform/Clock.h"
#include "platform/db/Table.h"

namespace {

using enum tEcrPrgCaps;

// Ends with "Relish", four bytes at 166.
constexpr int kPluV10Size = 170;
// Adds three bytes of percent tare at 170 and the flag bytes 173 and 174.
constexpr int kPluV23Size = 175;
// Adds the discount type at 175, five bytes of discount at 176 and two of logo at 181.
constexpr int kPluV28Size = 183;
// Fills the gap the plain fields leave between "Flag", which ends at 147, and "Tare_Weight", which
// starts at 154.
constexpr int kPriceOffset = 148;
constexpr int kPriceWidth = 6;

// The plain fields of the 170-byte record every layout begins with; the
// price is written apart, as it may be a sale price.
const std::vector<TSL9000RecordField> kPluV10Record = {
    {"Dept_Number", 0, 4},
    {"PLU_Number", 4, 6},
    {"UPC_Number", 10, 6},
    {"Name1", 16, 32, TSL9000RecordField::Text},
    {"Name2", 48, 32, TSL9000RecordField::Text},
    {"Name3", 80, 32, TSL9000RecordField::Text},
    {"Name4", 112, 32, TSL9000RecordField::Text},
    {"Mode", 144, 2},
    {"Flag", 146, 2},
    {"Tare_Weight", 154, 6, TSL9000RecordField::Number, SL9000Codec::kWeight},
    {"Shelf", 160, 4},
    {"Pieces", 164, 2},
    {"Relish", 166, 4},
};

// The table of a layout of RecSize bytes, its stamps last.
TTableDef PluTable(int recSize) {
  // Layouts are compared with "at least", so the 183-byte one also gets the fields of the 175-byte
  // one.
  TTableDef d;
  d.AddField(QStringLiteral("PLU_Number"), TFieldType::Long);
  d.AddField(QStringLiteral("UPC_Number"), TFieldType::Long);
  d.AddField(QStringLiteral("Dept_Number"), TFieldType::Short);
  for (int i = 1; i <= 4; ++i) {
    d.AddField(QStringLiteral("Name%1").arg(i), TFieldType::Alpha, 32);
    d.AddField(QStringLiteral("Bold%1").arg(i), TFieldType::Logical);
  }
  for (const char* name : {"Mode", "Flag"}) d.AddField(QLatin1StringView(name), TFieldType::Short);
  d.AddField(QStringLiteral("Unit_Price"), TFieldType::Money);
  d.AddField(QStringLiteral("Tare_Weight"), TFieldType::Number);
  for (const char* name : {"Shelf", "Pieces", "Relish"}) d.AddField(QLatin1StringView(name), TFieldType::Short);
  if (recSize >= kPluV23Size) {
    d.AddField(QStringLiteral("Percent_Tare"), TFieldType::Number);
    d.AddField(QStringLiteral("Compulsory_Tare"), TFieldType::Logical);
    d.AddField(QStringLiteral("Safe_Handling"), TFieldType::Logical);
  }
  if (recSize >= kPluV28Size) {
    d.AddField(QStringLiteral("Discount_Type"), TFieldType::Short);
    d.AddField(QStringLiteral("Discount"), TFieldType::Number);
    d.AddField(QStringLiteral("Logo"), TFieldType::Short);
  }
  // The "Dt" prefix has a meaning: RebuildChangeList copies every field except those that start
  // with it. A data field named that way would be missing from the change rows.
  for (const char* name : {"DtModified", "DtDeleted", "DtAdded"}) d.AddField(QLatin1StringView(name), TFieldType::Timestamp);
  if (recSize >= kPluV23Size) d.AddField(QStringLiteral("DtLastSent"), TFieldType::Timestamp);
  d.AddIndex(QString(), {QStringLiteral("PLU_Number")});
  d.AddIndex(QStringLiteral("LinkDept"), {QStringLiteral("Dept_Number"), QStringLiteral("PLU_Number")}, false, true);
  d.AddIndex(QStringLiteral("UPCCode"), {QStringLiteral("UPC_Number")}, false, true);
  d.AddIndex(QStringLiteral("Name"), {QStringLiteral("Name1"), QStringLiteral("PLU_Number")}, false, true);
  return d;
}

// Shared by the PLU tables and their change tables, which makes a change table's fields equal to
// those of the PLU table of the same size. RebuildChangeList copies by name and needs that.
TSL9000TableDesc PluDesc(const char* name, int recSize, tEcrPrgCapSet caps) {
  TSL9000TableDesc d = SL9000TableNamed(name, "721", "880", recSize, 1, caps);
  d.table = PluTable(recSize);
  // The largest size is tested first, as 183 also passes the test for 175. A size of 175 gives the
  // grid "TfrmEcrPrgTecSL9000PluV23Grd"; 170 puts nothing in the name.
  const QString rom = recSize >= kPluV28Size ? QStringLiteral("V28") : recSize >= kPluV23Size ? QStringLiteral("V23") : QString();
  d.mntForm = QStringLiteral("TfrmEcrPrgTecSL9000Plu%1Grd").arg(rom);
  d.dtlForm = QStringLiteral("TfrmEcrPrgTecSL9000PLU%1").arg(rom);
  d.record = kPluV10Record;
  // The two flag bytes after it get no entry, since each packs several fields as bits.
  if (recSize >= kPluV23Size)
    d.record.push_back({"Percent_Tare", 170, 3, TSL9000RecordField::Number, SL9000Codec::kPercent});
  // "Discount" is left out on purpose: an entry has one fixed scale, while the discount's depends
  // on the row's "Discount_Type".
  if (recSize >= kPluV28Size) {
    d.record.push_back({"Discount_Type", 175, 1});
    d.record.push_back({"Logo", 181, 2});
  }
  return d;
}

// The receive capability is also how WriteSendFile tells a PLU table from a change table. Without
// it, the table would be emptied and refilled before each send.
const tEcrPrgCapSet kPluCaps = {EcrPrgSend, EcrPrgReceive, EcrPrgMaint};
const tEcrPrgCapSet kChangeCaps = {EcrPrgSend, EcrPrgNotSendAll};

// The bits of the two flag bytes of the later layouts.
struct TPluFlagBit {
  const char* field;
  int offset;
  // A mask, not a bit number, so it can be or-ed into the byte and tested directly.
  uint8_t bit;
};
// Writing and reading both go through this list, so the two directions agree. A row with "Bold1"
// and "Bold3" set gives byte 173 the value 0x05.
const TPluFlagBit kPluFlagBits[] = {{"Bold1", 173, 0x01},          {"Bold2", 173, 0x02},
                                    {"Bold3", 173, 0x04},          {"Bold4", 173, 0x08},
                                    {"Compulsory_Tare", 174, 0x01}, {"Safe_Handling", 174, 0x08}};

constexpr int kDiscountOffset = 176;
constexpr int kDiscountWidth = 5;

// Type 0 is an amount of money, any other type a percentage. Both directions must ask here, or a
// discount would come back in another scale than it was sent.
SL9000Codec::TScale DiscountScale(int type) {
  return type != 0 ? SL9000Codec::kPercent : SL9000Codec::kMoney;
}

}  // namespace

const TSL9000TableDesc& tEcrPrgTecSL9000PLU::TableDesc() {
  static const TSL9000TableDesc d = PluDesc("PLU", kPluV10Size, kPluCaps);
  return d;
}

// Same codes and layout as the PLU table; the missing receive capability is what makes its send
// rebuild the rows first.
const TSL9000TableDesc& tEcrPrgTecSL9000PLUChange::TableDesc() {
  static const TSL9000TableDesc d = PluDesc("PLU Changes Only", kPluV10Size, kChangeCaps);
  return d;
}

const TSL9000TableDesc& tEcrPrgTecSL9000PLUV23::TableDesc() {
  static const TSL9000TableDesc d = PluDesc("PLU", kPluV23Size, kPluCaps);
  return d;
}

const TSL9000TableDesc& tEcrPrgTecSL9000PLUV23Change::TableDesc() {
  static const TSL9000TableDesc d = PluDesc("PLU Changes Only", kPluV23Size, kChangeCaps);
  return d;
}

const TSL9000TableDesc& tEcrPrgTecSL9000PLUV28::TableDesc() {
  static const TSL9000TableDesc d = PluDesc("PLU", kPluV28Size, kPluCaps);
  return d;
}

const TSL9000TableDesc& tEcrPrgTecSL9000PLUV28Change::TableDesc() {
  static const TSL9000TableDesc d = PluDesc("PLU Changes Only", kPluV28Size, kChangeCaps);
  return d;
}

// Never travels, hence no codes and a record size of 0. It is edited on the PC and read by
// FindSaleItem.
const TSL9000TableDesc& tEcrPrgTecSL9000PLUSale::TableDesc() {
  static const TSL9000TableDesc desc = [] {
    TSL9000TableDesc d = SL9000TableNamed("PLU Sale", "", "", 0, 0, {EcrPrgMaint});
    d.table.AddField(QStringLiteral("List Num"), TFieldType::Long);
    d.table.AddField(QStringLiteral("List Name"), TFieldType::Alpha, 20);
    d.table.AddField(QStringLiteral("List Begin Date"), TFieldType::Timestamp);
    d.table.AddField(QStringLiteral("List End Date"), TFieldType::Timestamp);
    // UTF-8 text, one value a line. A list with one item could read "1", "25", "Apples", "3.50",
    // "2.99": the count, then PLU 25 with its price and its sale price.
    d.table.AddField(QStringLiteral("List Items"), TFieldType::Binary);
    d.table.AddIndex(QString(), {QStringLiteral("List Num")});
    d.mntForm = QStringLiteral("TFrmEcrPrgMntGrd");
    d.dtlForm = QStringLiteral("TfrmEcrPrgTecSL9000PLUSale");
    return d;
  }();
  return desc;
}

// Works on the digits as text, since a binary fraction could round or land a cent off. ".5" has an
// empty whole part, taken as 0, and the fraction "5" padded to "50", so 50 cents.
int64_t tEcrPrgTecSL9000PLU::CentsCut(const QString& text) {
  const QString t = text.trimmed();
  // The first point splits the text; a second one ends up in the fraction and fails the digit
  // check, as in "1.2.3".
  const qsizetype point = t.indexOf(u'.');
  const QString whole = point < 0 ? t : t.left(point);
  const QString fraction = point < 0 ? QString() : t.mid(point + 1);
  auto digitsOnly = [](const QString& s) {
    for (QChar c : s)
      if (c < u'0' || c > u'9') return false;
    return true;
  };
  // An empty part passes digitsOnly, so a text with neither part, such as ".", needs its own test.
  // Twelve digits at most keep the whole part times 100 well inside 64 bits.
  if ((whole.isEmpty() && fraction.isEmpty()) || !digitsOnly(whole) || !digitsOnly(fraction) || whole.size() > 12)
    throw EConvertError(QStringLiteral("\"%1\" is not a valid currency value.").arg(text));
  const int64_t units = whole.isEmpty() ? 0 : whole.toLongLong();
  const int64_t cents = (fraction + QStringLiteral("00")).left(2).toLongLong();
  return units * 100 + cents;
}

TTable* tEcrPrgTecSL9000PLU::SaleLists() {
  if (!m_saleLooked) {
    // Set before the search, so a model without sale lists is searched once and not again for each
    // PLU.
    m_saleLooked = true;
    if (const auto* model = dynamic_cast<const tEcr*>(Owner()))
      m_saleProgram = model->FindPrgByClass(QStringLiteral("tEcrPrgTecSL9000PLUSale"));
  }
  if (!m_saleProgram) return nullptr;
  TTable* lists = m_saleProgram->Table();
  // An open table is used as it is, and its cursor is shared by every caller; FindSaleItem
  // therefore starts from the first row each time.
  if (!lists || !lists->Active()) lists = &m_saleProgram->OpenTable();
  return lists;
}

void tEcrPrgTecSL9000PLU::WriteSendFile(QFile& file, bool rewrite) {
  SaleLists();
  // Must come before the base call, which packs whatever rows the table then holds.
  if (!GetPrgCapSet().Contains(EcrPrgReceive)) RebuildChangeList();
  tEcrPrgTecSL9000::WriteSendFile(file, rewrite);
}

// Goes through the active lists in row order and offers each matching item to the callback. A
// refusal does not end the search, so an incomplete item in one list does not hide a complete one
// in a later list.
bool tEcrPrgTecSL9000PLU::FindSaleItem(int64_t plu, const QDateTime& now,
                                       const std::function<bool(const QStringList&, qsizetype)>& takes) {
  TTable* saleLists = SaleLists();
  if (!saleLists) return false;
  TTable& lists = *saleLists;
  // Numbers are compared as text, so an item's PLU number has to be written without leading zeros.
  const QString wanted = QString::number(plu);
  for (lists.First(); !lists.Eof(); lists.Next()) {
    const QDateTime begin = lists.FieldByName(QStringLiteral("List Begin Date")).AsDateTime();
    const QDateTime end = lists.FieldByName(QStringLiteral("List End Date")).AsDateTime();
    // Both ends belong to the period, down to the time of day: an end of 10 May 00:00 no longer
    // covers 10 May 08:00. A list that lacks either date is never active.
    if (!begin.isValid() || !end.isValid() || begin > now || end < now) continue;
    QStringList lines = QString::fromUtf8(lists.FieldByName(QStringLiteral("List Items")).AsBytes())
                            .split(QRegularExpression(QStringLiteral("\r?\n")));
    if (lines.size() == 1 && lines.first().isEmpty()) lines = {QStringLiteral("0")};
    for (qsizetype k = 1; k < lines.size(); k += 4)
      if (lines.at(k).trimmed() == wanted && takes(lines, k)) return true;
  }
  return false;
}

// Takes an item even without a sale-price line. Such a PLU enters the change list but is sent at
// its own unit price, as SalePriceCents gives -1 for it.
bool tEcrPrgTecSL9000PLU::OnSale(int64_t plu, const QDateTime& now) {
  return FindSaleItem(plu, now, [](const QStringList&, qsizetype) { return true; });
}

// CentsCut never returns a negative amount, so -1 can stand for "no sale price" while 0 remains a
// real price.
int64_t tEcrPrgTecSL9000PLU::SalePriceCents(int64_t plu, const QDateTime& now) {
  int64_t cents = -1;
  // An item cut short has no sale price.
  FindSaleItem(plu, now, [&cents](const QStringList& lines, qsizetype k) {
    if (k + 3 >= lines.size()) return false;
    // The sale price is the list's currency text: its sign stands before or
    // after the amount, as the locale that wrote it puts it.
    QString price = lines.at(k + 3).trimmed();
    // Strips whatever is neither digit nor point from both ends: "$ 2.99" and "2.99 kr" both leave
    // "2.99". Characters inside the amount stay, and CentsCut throws on them.
    auto sign = [](QChar c) { return !c.isDigit() && c != u'.'; };
    while (!price.isEmpty() && sign(price.front())) price.remove(0, 1);
    while (!price.isEmpty() && sign(price.back())) price.chop(1);
    cents = CentsCut(price);
    return true;
  });
  return cents;
}

// Works in three steps: collect the rows from the PLU table, empty the change table, write the
// collected rows. With no model or no PLU table, nothing is collected and the change table ends up
// empty.
void tEcrPrgTecSL9000PLU::RebuildChangeList() {
  const auto* model = dynamic_cast<const tEcr*>(Owner());
  const QString modelClass = model ? model->ClassName().toUpper() : QString();
  // The model's class decides which PLU table is the source; a class that is neither of the two
  // named here falls to the 2.8 table. Upper case on both sides makes the spelling's case
  // irrelevant.
  const QString sourceClass = modelClass == QStringLiteral("TECRTECSL9000V10")   ? QStringLiteral("tEcrPrgTecSL9000PLU")
                              : modelClass == QStringLiteral("TECRTECSL9000V23") ? QStringLiteral("tEcrPrgTecSL9000PLUV23")
                                                                                  : QStringLiteral("tEcrPrgTecSL9000PLUV28");
  tEcrPrg* source = model ? model->FindPrgByClass(sourceClass) : nullptr;
  // The fields a change row copies: every one but the stamps.
  QStringList copied;
  for (const TFieldDef& f : Desc().table.fields)
    if (!f.name.startsWith(QStringLiteral("Dt"))) copied << f.name;
  // The PLUs are read whole before the change table is written, so that no
  // cursor stays open on the one while the other changes.
  std::vector<QVariantList> rows;
  if (source) {
    const QDateTime now = ClockNow();
    // The later of the two sends counts. After a full send on Monday and a change send on
    // Wednesday, a PLU modified on Tuesday is left out, as the scale already has it.
    const double since = std::max(LastSnt(), source->LastSnt());
    TTable& plus = source->OpenTable();
    for (plus.First(); !plus.Eof(); plus.Next()) {
      const TField& modified = plus.FieldByName(QStringLiteral("DtModified"));
      const bool changed = !modified.IsNull() && EcrClock::FromQt(modified.AsDateTime()) >= since;
      // The sale lists are searched only for PLUs that are not already in by date. A PLU without a
      // modification stamp can get in by a sale alone.
      if (!changed && !OnSale(plus.FieldByName(QStringLiteral("PLU_Number")).AsLargeInt(), now)) continue;
      QVariantList values;
      for (const QString& name : copied) values << plus.FieldByName(name).StoredValue();
      rows.push_back(values);
    }
    plus.Close();
  }
  TTable& changes = OpenTable();
  // Done even when nothing was collected; otherwise the rows of the previous send would go out
  // again.
  while (!changes.IsEmpty()) {
    changes.First();
    changes.Delete();
  }
  for (const QVariantList& values : rows) {
    changes.Append();
    // The values were gathered in the order of "copied", so one index serves both. The stamps of
    // the new row are not set.
    for (qsizetype i = 0; i < copied.size(); ++i) changes.FieldByName(copied.at(i)).SetValue(values.at(i));
    changes.Post();
  }
  changes.Close();
}

// The base writes the plain fields first and leaves pos at the start of the record, which the
// offsets below count from. Price, flags and discount are then added in their own places.
void tEcrPrgTecSL9000PLU::WriteRecord(TEcrBlock& block, TTable& table, int& pos, int rowIndex) {
  tEcrPrgTecSL9000::WriteRecord(block, table, pos, rowIndex);
  const int recSize = GetPrgRecSize();
  int64_t sale = -1;
  try {
    sale = SalePriceCents(table.FieldByName(QStringLiteral("PLU_Number")).AsLargeInt(), ClockNow());
    // A sale price of 0 counts as a price, so the test is not "greater than 0". The sale amount is
    // already in cents and is written as a plain number, while the unit price still has to be
    // scaled.
    if (sale >= 0)
      SL9000Codec::NumToBuf(block, pos + kPriceOffset, kPriceWidth, sale);
    else
      SL9000Codec::ScaledToBuf(block, pos + kPriceOffset, kPriceWidth, SL9000Codec::kMoney,
                               table.FieldByName(QStringLiteral("Unit_Price")).AsFloat());
  } catch (const EConvertError& e) {
    // Also reports a malformed sale price, under the field whose place it would have taken.
    throw EConvertError(FieldErrorText(table, QStringLiteral("Unit_Price"), e.Message()));
  }
  if (recSize >= kPluV23Size) {
    // Cleared first, because the loop only sets bits and would keep any left in the block.
    block[static_cast<size_t>(pos + 173)] = 0;
    block[static_cast<size_t>(pos + 174)] = 0;
    for (const TPluFlagBit& b : kPluFlagBits)
      if (table.FieldByName(QLatin1StringView(b.field)).AsBoolean()) block[static_cast<size_t>(pos + b.offset)] |= b.bit;
  }
  if (recSize >= kPluV28Size) {
    try {
      const int type = table.FieldByName(QStringLiteral("Discount_Type")).AsInteger();
      SL9000Codec::ScaledToBuf(block, pos + kDiscountOffset, kDiscountWidth, DiscountScale(type),
                               table.FieldByName(QStringLiteral("Discount")).AsFloat());
    } catch (const EConvertError& e) {
      throw EConvertError(FieldErrorText(table, QStringLiteral("Discount"), e.Message()));
    }
  }
  // Left until the whole record is written, so a row that fails to pack keeps its old stamp.
  if (sale >= 0) {
    // Sent at its sale price: the PLU goes into the next change list.
    table.Edit();
    // The lead covers the time the send itself takes. For a PLU table row packed at 10:00 and a
    // send stamped at 10:02, the row's 10:05 still passes the "at or after" test in
    // RebuildChangeList.
    table.FieldByName(QStringLiteral("DtModified")).SetAsDateTime(ClockNow().addSecs(5 * 60));
    table.Post();
  }
}

// The base must run first: it stores "Discount_Type" in the row, and the scale of the discount is
// chosen from that value further down.
void tEcrPrgTecSL9000PLU::ProcessRecord(TTable& table, const TEcrBlock& block, int& pos, int16_t index) {
  tEcrPrgTecSL9000::ProcessRecord(table, block, pos, index);
  const int recSize = GetPrgRecSize();
  table.FieldByName(QStringLiteral("Unit_Price"))
      .SetAsFloat(SL9000Codec::ScaledFromBuf(block, pos + kPriceOffset, kPriceWidth, SL9000Codec::kMoney));
  if (recSize >= kPluV23Size)
    for (const TPluFlagBit& b : kPluFlagBits)
      table.FieldByName(QLatin1StringView(b.field)).SetAsBoolean((block[static_cast<size_t>(pos + b.offset)] & b.bit) != 0);
  if (recSize >= kPluV28Size) {
    const int type = table.FieldByName(QStringLiteral("Discount_Type")).AsInteger();
    table.FieldByName(QStringLiteral("Discount"))
        .SetAsFloat(SL9000Codec::ScaledFromBuf(block, pos + kDiscountOffset, kDiscountWidth, DiscountScale(type)));
  }
  // One reading of the clock for both stamps, so they are equal on a received row. The PLU then
  // counts as modified after any earlier send.
  const QDateTime now = ClockNow();
  table.FieldByName(QStringLiteral("DtAdded")).SetAsDateTime(now);
  table.FieldByName(QStringLiteral("DtModified")).SetAsDateTime(now);
}

// Writes its single row by field name, since the fields depend on the layout and a positional list
// would need one version for each.
void tEcrPrgTecSL9000PLU::FillDefaults(TTable& table) {
  const int recSize = GetPrgRecSize();
  table.Append();
  for (const char* name : {"PLU_Number", "UPC_Number", "Dept_Number"}) table.FieldByName(QLatin1StringView(name)).SetAsInteger(1);
  for (int i = 1; i <= 4; ++i) {
    table.FieldByName(QStringLiteral("Name%1").arg(i)).SetAsString(QStringLiteral("PLU NO. 000001__________COMM. 0%1").arg(i));
    table.FieldByName(QStringLiteral("Bold%1").arg(i)).SetAsBoolean(false);
  }
  for (const char* name : {"Mode", "Flag", "Shelf", "Pieces", "Relish"}) table.FieldByName(QLatin1StringView(name)).SetAsInteger(0);
  for (const char* name : {"Unit_Price", "Tare_Weight"}) table.FieldByName(QLatin1StringView(name)).SetAsFloat(0);
  if (recSize >= kPluV23Size) {
    table.FieldByName(QStringLiteral("Percent_Tare")).SetAsFloat(0);
    table.FieldByName(QStringLiteral("Compulsory_Tare")).SetAsBoolean(false);
    table.FieldByName(QStringLiteral("Safe_Handling")).SetAsBoolean(false);
  }
  // The 2.8 layout's first PLU is dated day zero, the others now.
  QDateTime stamp = ClockNow();
  if (recSize >= kPluV28Size) {
    table.FieldByName(QStringLiteral("Discount_Type")).SetAsInteger(0);
    table.FieldByName(QStringLiteral("Discount")).SetAsFloat(0);
    table.FieldByName(QStringLiteral("Logo")).SetAsInteger(0);
    // Lies before any real send, so once a send is stamped this row is not listed as changed until
    // it is edited or on sale.
    stamp = QDateTime(QDate(1899, 12, 30), QTime(0, 0));
  }
  table.FieldByName(QStringLiteral("DtAdded")).SetAsDateTime(stamp);
  table.FieldByName(QStringLiteral("DtModified")).SetAsDateTime(stamp);
  table.Post();
  // Leaves the cursor on the new row.
  table.First();
}
