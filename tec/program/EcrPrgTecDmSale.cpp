/*
 * Keeps time-bounded sale lists and works out from them the price a PLU is sent to the register
 * with. A list's items sit in one text blob; the lookups walk the rows active at the clock's time,
 * match on the shortest form of the PLU number and turn the price text into whole cents. The price
 * change list is refilled before a send: BuildChangeList notes the time, BuildPriceChangeList
 * fills the rows, and MarkSent later makes that noted time the last send. The lookups move the
 * sale table's own cursor, so a caller must not be in the middle of walking that table.
 */
#include "tec/program/EcrPrgTecDmSale.h"

#include <QLocale>
#include <cmath>

#include "framework/EcrUnit.h"
#include "platform/Ansi.h"
#include "platform/db/Database.h"
#include "platform/db/Table.h"

TW_DEFINE_CLASS(tEcrPrgTecPLUSale, tEcrPrgTecTable)
TW_DEFINE_CLASS(tEcrPrgTecPLUPrstPrc, tEcrPrgTecTable)

// --- the item lines ---

QStringList SaleItemLines(const QByteArray& blob) {
  if (blob.isNull()) return {QStringLiteral("0")};
  QString text = Ansi::Decode(blob);
  // Only one line end comes off, so an empty last field survives: an item without a sale price
  // still splits into its four lines.
  if (text.endsWith(QLatin1StringView("\r\n"))) text.chop(2);
  return text.split(QStringLiteral("\r\n"));
}

QList<TSaleItem> ReadSaleItems(const QByteArray& blob) {
  const QStringList lines = SaleItemLines(blob);
  bool ok = false;
  const int count = lines.value(0).trimmed().toInt(&ok);
  if (!ok) throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(lines.value(0)));
  QList<TSaleItem> items;
  for (int i = 0; i < count; ++i)
    items.append({lines.value(4 * i + 1), lines.value(4 * i + 2), lines.value(4 * i + 3), lines.value(4 * i + 4)});
  return items;
}

QByteArray WriteSaleItems(const QList<TSaleItem>& items) {
  // Two items make nine lines. The reader finds a field by its line number alone, so no field may
  // hold a CR LF of its own.
  QString text = QString::number(items.size()) + QStringLiteral("\r\n");
  for (const TSaleItem& item : items)
    for (const QString& line : {item.pluNumber, item.descriptor, item.regPrice, item.salePrice})
      text += line + QStringLiteral("\r\n");
  return Ansi::Encode(text, QStringLiteral("the sale list's items"));
}

// Codes made of digits alone are handled as text and keep every digit whatever their length; only
// other spellings pass through a floating-point number.
QString PluNumberText(const QString& code) {
  const QString trimmed = code.trimmed();
  bool digits = !trimmed.isEmpty();
  for (QChar c : trimmed) digits = digits && c.isDigit();
  if (digits) {
    // The last digit is never dropped, so "000" gives "0" and not an empty text.
    qsizetype first = 0;
    while (first < trimmed.size() - 1 && trimmed.at(first) == u'0') ++first;
    return trimmed.mid(first);
  }
  bool ok = false;
  // The C locale makes the point the decimal mark whatever the user's settings are. A fraction is
  // rounded, half away from zero: "12.5" gives "13".
  const double value = QLocale::c().toDouble(trimmed, &ok);
  if (!ok) return trimmed;
  return QString::number(static_cast<qlonglong>(std::llround(value)));
}

QString SaleCurrencyText(double amount) {
  const QLocale locale;
  QString symbol = locale.currencySymbol(QLocale::CurrencySymbol);
  if (symbol.isEmpty()) symbol = QStringLiteral("$");
  return locale.toCurrencyString(amount, symbol, 2);
}

// Works on digits and whole numbers throughout, so no binary fraction creeps in. "$1,234.00" keeps
// "1,234.00"; two digits follow the last mark, so that is the point, and 1234 * 100 + 0 gives
// 123400.
std::optional<int64_t> ParseCurrencyCents(const QString& text, TCentsRule rule) {
  bool negative = false;
  QString kept;  // digits and the two marks
  // A minus or an opening parenthesis counts wherever it stands: "(1.99)" and "1.99-" both give
  // -199. Other characters, such as letters, blanks and symbols, fall away.
  for (QChar c : text) {
    if (c.isDigit())
      kept += QChar(u'0' + c.digitValue());
    else if (c == u'.' || c == u',')
      kept += c;
    else if (c == u'-' || c == u'(' || c == QChar(0x2212))
      negative = true;
  }
  while (!kept.isEmpty() && !kept.front().isDigit()) kept.remove(0, 1);
  while (!kept.isEmpty() && !kept.back().isDigit()) kept.chop(1);
  // Marks at either end are gone by now, so the point of a symbol such as "Fr." is not taken for a
  // decimal mark.
  if (kept.isEmpty()) return std::nullopt;
  // The last mark is the decimal point, unless three digits follow it and it
  // is no decimal point here (or stands more than once): then every mark
  // groups thousands.
  qsizetype point = -1;
  const qsizetype last = std::max(kept.lastIndexOf(u'.'), kept.lastIndexOf(u','));
  if (last >= 0) {
    const QChar mark = kept.at(last);
    const qsizetype tail = kept.size() - last - 1;
    // Where the point is the decimal mark, "1,234" is grouped and gives 123400, while "1.234" is 1
    // and a fraction, which gives 123. "1.234.567" has its mark twice and so is grouped.
    const bool once = kept.count(mark) == 1;
    const bool isPoint = mark == QLocale().decimalPoint().front();
    if (tail != 3 || (once && isPoint)) point = last;
  }
  QString whole = point < 0 ? kept : kept.left(point);
  QString fraction = point < 0 ? QString() : kept.mid(point + 1);
  whole.remove(u'.');
  whole.remove(u',');
  if (fraction.contains(u'.') || fraction.contains(u',')) return std::nullopt;
  // Fifteen digits times 100 stay below 10^17, well inside 64 bits.
  if (whole.size() > 15) return std::nullopt;
  int64_t cents = whole.isEmpty() ? 0 : whole.toLongLong() * 100;
  // Padding gives a short fraction its place value: "1,5" becomes 1 and "50", which is 150 cents.
  const QString two = (fraction + QStringLiteral("00")).left(2);
  cents += two.toInt();
  // A third decimal rounds half away from zero.
  if (rule == TCentsRule::Round && fraction.size() > 2 && fraction.at(2).digitValue() >= 5) cents += 1;
  // The sign comes last, so rounding moves a negative amount away from zero as well: -1.005 gives
  // -101 where the point is the decimal mark.
  return negative ? -cents : cents;
}

// --- the sale lists ---

const TTecTableDesc& tEcrPrgTecPLUSale::TableDesc() {
  static const TTecTableDesc desc = [] {
    TTecTableDesc s;
    s.prgName = "PLU Sale";
    s.caps = {tEcrPrgCaps::EcrPrgMaint};
    // TecTableDef indexes the first field, so "List Num" has to stay first: the lists' precedence
    // over one another follows its order.
    s.table = TecTableDef({TecLong("List Num"), TecAlpha("List Name", 20), {"List Begin Date", TFieldType::Timestamp, 0, false},
                           {"List End Date", TFieldType::Timestamp, 0, false}, {"List Items", TFieldType::Binary, 0, false}});
    s.mntForm = kGridEditor;
    s.dtlForm = "TfrmEcrPrgTecPLUSale";
    s.qrForm = "TFrmEcrPrgTecPLUSaleQr";
    return s;
  }();
  return desc;
}

bool tEcrPrgTecPLUSale::IsActive(TTable& listRow, const QDateTime& now) {
  TField& begin = listRow.FieldByName(QStringLiteral("List Begin Date"));
  TField& end = listRow.FieldByName(QStringLiteral("List End Date"));
  // A list that lacks either date is inactive, not open-ended.
  if (begin.IsNull() || end.IsNull()) return false;
  return begin.AsDateTime() <= now && now <= end.AsDateTime();
}

QDateTime SaleStampAfter(const QDateTime& now) {
  // The seconds are dropped first: 10:07:42 gives 10:12:00. Adding seconds to the full stamp
  // carries past midnight into the next day.
  return QDateTime(now.date(), QTime(now.time().hour(), now.time().minute())).addSecs(5 * 60);
}

tEcrPrg* SaleListProgram(const tEcr& model) {
  // Programs are numbered from 1, and the first one that matches is taken.
  for (int i = 1; i <= model.PrgCount(); ++i)
    if (model.Prg(i)->InheritsFrom(tEcrPrgTecPLUSale::StaticClass())) return model.Prg(i);
  return nullptr;
}

namespace {

// Hands Take the PLU number and the sale price text of every item of the
// model's active lists, in list order, while it answers true.
void WalkActiveSaleItems(const tEcr& model, const QString& saleClass,
                         const std::function<bool(const QString&, const QString&)>& take) {
  tEcrPrg* sale = saleClass.isEmpty() ? SaleListProgram(model) : model.FindPrgByClass(saleClass);
  if (!sale) return;
  TTable& lists = sale->OpenTable();
  // Read once, so that all lists are judged against the same moment. It is the price change
  // program's clock, so setting that clock governs the price lookups too.
  const QDateTime now = tEcrPrgTecPLUPrstPrc::Clock()();
  for (lists.First(); !lists.Eof(); lists.Next()) {
    if (!tEcrPrgTecPLUSale::IsActive(lists, now)) continue;
    TField& items = lists.FieldByName(QStringLiteral("List Items"));
    // A null field becomes the single line "0" and so offers no item. The count in the first line
    // is not consulted; the lines themselves bound the walk.
    const QStringList lines = SaleItemLines(items.IsNull() ? QByteArray() : items.AsBytes());
    // An item cut short holds no price.
    for (qsizetype i = 1; i + 3 < lines.size(); i += 4)
      if (!take(lines.at(i), lines.at(i + 3))) return;
  }
}

int64_t SaleCents(const QString& priceText, TCentsRule rule) {
  const std::optional<int64_t> cents = ParseCurrencyCents(priceText, rule);
  if (!cents) throw EConvertError(QStringLiteral("'%1' is not a valid currency value").arg(priceText));
  return *cents;
}

}  // namespace

std::optional<int64_t> ActiveSalePriceCents(const tEcr& model, const QString& pluCode, TCentsRule rule,
                                            const QString& saleClass) {
  const QString number = PluNumberText(pluCode);
  std::optional<QString> found;
  WalkActiveSaleItems(model, saleClass, [&](const QString& plu, const QString& price) {
    if (plu == number) found = price;
    return !found;
  });
  if (!found) return std::nullopt;
  // Only the matching item's text is parsed, so an unreadable price of another PLU does not
  // disturb this lookup.
  return SaleCents(*found, rule);
}

TActiveSalePrices::TActiveSalePrices(const tEcr& model, TCentsRule rule, const QString& saleClass) : m_rule(rule) {
  WalkActiveSaleItems(model, saleClass, [this](const QString& plu, const QString& price) {
    // The first list to name a PLU wins, as in ActiveSalePriceCents. The price stays text here, so
    // an unreadable one raises only when that PLU is looked up.
    if (!m_prices.contains(plu)) m_prices.insert(plu, price);
    return true;
  });
}

std::optional<int64_t> TActiveSalePrices::Find(const QString& pluCode) const {
  const auto it = m_prices.constFind(PluNumberText(pluCode));
  if (it == m_prices.constEnd()) return std::nullopt;
  return SaleCents(it.value(), m_rule);
}

std::optional<int64_t> TActiveSalePrices::Find(const TField& code) const {
  if (m_prices.isEmpty()) return std::nullopt;
  const TFieldType type = code.DataType();
  const bool numeric = type == TFieldType::Number || type == TFieldType::Money || type == TFieldType::Long ||
                       type == TFieldType::Short;
  if (numeric && !code.IsNull()) {
    // A whole number below 10^15 reads as its digits (PluNumberText keeps them).
    const double value = code.AsFloat();
    // Below this bound a double holds each whole number exactly, so its digits are already the
    // key: 123.0 looks up "123". Fractions, larger numbers and text codes take the general way
    // below.
    if (value == std::trunc(value) && std::fabs(value) < 1e15) {
      const auto it = m_prices.constFind(QString::number(static_cast<qlonglong>(value)));
      if (it == m_prices.constEnd()) return std::nullopt;
      return SaleCents(it.value(), m_rule);
    }
  }
  return Find(code.AsString());
}

bool ActiveSalePrice(const tEcr& model, const QString& pluCode, double& price) {
  const std::optional<int64_t> cents = ActiveSalePriceCents(model, pluCode);
  // The caller's price stays untouched when no active list holds the PLU.
  if (!cents) return false;
  price = static_cast<double>(*cents) / 100.0;
  return true;
}

// Puts the program's class name together from the family and the suffix: "tEcrTecMa1650" with
// "PLU" looks for "tEcrPrgTecMa1650PLU". The model's name has to match exactly, so a class derived
// from a known one falls to Fs1450.
tEcrPrg* FindModelPluProgram(const tEcr& model, const QString& suffix) {
  const QString cls = model.ClassName();
  QString family = QStringLiteral("Fs1450");
  for (const char* known : {"Ma1650", "Fs1650", "Ma1450"})
    if (cls == QStringLiteral("tEcrTec") + QLatin1StringView(known)) family = QLatin1StringView(known);
  return model.FindPrgByClass(QStringLiteral("tEcrPrgTec") + family + suffix);
}

// --- the price change list ---

std::function<QDateTime()>& tEcrPrgTecPLUPrstPrc::Clock() {
  static std::function<QDateTime()> clock = [] { return QDateTime::currentDateTime(); };
  return clock;
}

const TTecTableDesc& tEcrPrgTecPLUPrstPrc::TableDesc() {
  static const TTecTableDesc desc = [] {
    TTecTableDesc s;
    s.prgName = "PLU Price Change";
    s.tecPrgCode = "Pg";
    s.recSize = 12;
    s.sendRecs = s.rcvdRecs = 18;
    s.caps = {tEcrPrgCaps::EcrPrgSend, tEcrPrgCaps::EcrPrgNotSendAll};
    s.table = TecTableDef(
        {TecNumber("Code"), TecMoney("Preset Price"), TecLogical("Price Status"), TecLong("Whole Pkg Qty")});
    // The price takes three BCD bytes at scale 100: 1.99 goes out as 199, and 9999.99 is the most
    // that fits. The one-byte package quantity ends at 99.
    s.record = {TTecRecordField{"Code", 0, 7, TTecCodec::Bcd}, TTecRecordField{"Preset Price", 7, 3, TTecCodec::Bcd, 100},
                TTecRecordField{"Price Status", 10, 1, TTecCodec::Bit, 1, 7},
                TTecRecordField{"Whole Pkg Qty", 11, 1, TTecCodec::Bcd}};
    // Built from the PLU file for every send: nothing of a register's record to keep.
    s.registerBits = false;
    return s;
  }();
  return desc;
}

namespace {

// Whether a stamp is not earlier than a program's last send, to the millisecond.
bool NotEarlier(const QDateTime& stamp, double lastSent) {
  // Before the first send each row counts as changed, even one without a valid stamp; after it
  // such a row no longer does.
  if (lastSent <= 0) return true;
  return stamp.isValid() && stamp.toMSecsSinceEpoch() >= EcrClock::ToQt(lastSent).toMSecsSinceEpoch();
}

}  // namespace

void BuildPriceChangeList(tEcrPrg& list, tEcrPrg* plu, const std::vector<const tEcrPrg*>& sentSince,
                          const TPriceChangeFields& fields, const QDateTime& started) {
  TTable& own = list.OpenTable();
  own.Close();
  list.Database().EmptyTable(list.PrgTableName());
  own.Open();
  const auto* model = dynamic_cast<const tEcr*>(list.Owner());
  if (!plu || !model) {
    own.First();
    return;
  }
  tEcrPrg* sale = SaleListProgram(*model);
  TTable& plus = plu->OpenTable();
  // A destructor does the closing, so the tables are closed as well when an unreadable sale price
  // ends the build with an exception.
  struct TCloseTables {
    TTable& plus;
    tEcrPrg* sale;
    ~TCloseTables() {
      plus.Close();
      if (sale && sale->Table()) sale->Table()->Close();
    }
  } closeTables{plus, sale};
  // A sale price holds a little past the send, so the PLU is sent again
  // once its list has ended.
  const QDateTime saleStamp = SaleStampAfter(started);
  for (plus.First(); !plus.Eof(); plus.Next()) {
    const QString code = plus.FieldByName(fields.pluCode).AsString();
    const std::optional<int64_t> salePrice = ActiveSalePriceCents(*model, code);
    if (!salePrice) {
      TField* modified = plus.FindField(QStringLiteral("DtModified"));
      const QDateTime stamp = modified ? modified->AsDateTime() : QDateTime();
      // The stamp has to reach the latest of these sends, since a change made before any one of
      // them is taken as already delivered. Null entries in sentSince are passed over.
      bool changed = NotEarlier(stamp, list.LastSnt()) && NotEarlier(stamp, plu->LastSnt());
      for (const tEcrPrg* other : sentSince) changed = changed && (!other || NotEarlier(stamp, other->LastSnt()));
      if (!changed) continue;
    }
    own.Append();
    own.FieldByName(fields.listCode).SetAsFloat(QLocale::c().toDouble(PluNumberText(code)));
    if (salePrice)
      own.FieldByName(fields.listPrice).SetAsFloat(static_cast<double>(*salePrice) / 100.0);
    else
      own.FieldByName(fields.listPrice).SetValue(plus.FieldByName(fields.pluPrice).Value());
    // A name the PLU table lacks is skipped, and the list's field keeps what Append gave it.
    for (const QString& name : fields.copied)
      if (TField* f = plus.FindField(name)) own.FieldByName(name).SetValue(f->Value());
    own.Post();
    if (salePrice) {
      // With a build begun at 10:07:42 the stamp is 10:12:00, while MarkSent sets the last send to
      // 10:07:42. The next build after the list has ended thus finds the PLU changed and sends its
      // own price.
      if (TField* modified = plus.FindField(QStringLiteral("DtModified"))) {
        plus.Edit();
        modified->SetAsDateTime(saleStamp);
        plus.Post();
      }
    }
  }
  own.Close();
  own.Open();
  own.First();
}

void tEcrPrgTecPLUPrstPrc::BuildChangeList() {
  // Taken before any row is read; MarkSent must later use this time and not the end of the send,
  // or changes made in between would be missed.
  const QDateTime started = Clock()();
  m_builtAt = EcrClock::FromQt(started);
  const auto* model = dynamic_cast<const tEcr*>(Owner());
  tEcrPrg* plu = model ? FindModelPluProgram(*model) : nullptr;
  const tEcrPrg* changes = model ? FindModelPluProgram(*model, QStringLiteral("PLUChange")) : nullptr;
  BuildPriceChangeList(*this, plu, {changes},
                       {QStringLiteral("PLU Code"), QStringLiteral("Preset Price"), QStringLiteral("Code"),
                        QStringLiteral("Preset Price"), {QStringLiteral("Price Status"), QStringLiteral("Whole Pkg Qty")}},
                       started);
}

void tEcrPrgTecPLUPrstPrc::MarkSent() {
  // The noted time is used up here, so marking again without a new build falls back on the present
  // time.
  SetLastSnt(m_builtAt > 0 ? m_builtAt : EcrClock::Now());
  m_builtAt = 0;
}
