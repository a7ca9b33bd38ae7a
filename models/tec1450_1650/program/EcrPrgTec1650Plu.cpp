#include "models/tec1450_1650/program/EcrPrgTec1650Plu.h"

#include <cmath>
#include <optional>

#include "framework/EcrUnit.h"
#include "models/tec1450_1650/program/EcrPrgTec1650Common.h"
#include "platform/db/Database.h"
#include "platform/db/Table.h"
#include "tec/program/EcrPrgTecDmSale.h"

namespace {

const QString kPluCode = QStringLiteral("PLU Code");
const QString kPresetPrice = QStringLiteral("Preset Price");
const QString kDtModified = QStringLiteral("DtModified");

// An amount of the table in cents, exactly: 9999.99 is 999999.
int64_t CentsOf(TField& field) {
  const double value = field.AsFloat() * 100.0;
  if (!std::isfinite(value) || std::fabs(value) > 9.2e18)
    throw EConvertError(QStringLiteral("%1 is not a valid value for \"%2\"").arg(field.AsFloat()).arg(field.FieldName()));
  return std::llround(value);
}

// Whether a stamp is not earlier than a program's last send, to the millisecond.
bool NotEarlier(const QDateTime& stamp, double lastSent) {
  if (lastSent <= 0) return true;
  return stamp.isValid() && stamp.toMSecsSinceEpoch() >= EcrClock::ToQt(lastSent).toMSecsSinceEpoch();
}

// Whether a stamp is later than the PLU file's last receive: a row as the
// register sent it is in step with the register and no change.
bool AfterReceive(const QDateTime& stamp, double received) {
  if (received <= 0) return true;
  return stamp.isValid() && stamp.toMSecsSinceEpoch() > EcrClock::ToQt(received).toMSecsSinceEpoch();
}

QDateTime Now() {
  return tEcrPrgTecPLUPrstPrc::Clock()();
}

}  // namespace

QDateTime Tec1650SaleStamp(const QDateTime& now, bool toTheMinute) {
  if (!toTheMinute) return now.addSecs(5 * 60);
  const QDateTime minute(now.date(), QTime(now.time().hour(), now.time().minute()));
  return minute.addSecs(5 * 60);
}

std::vector<TTecRecordField> Tec1650TypedFields(const T1650PluLayout& layout) {
  std::vector<TTecRecordField> fields = layout.record;
  fields.push_back({"Preset Price", k1650PluPriceOffset, 3, TTecCodec::Bcd, 100});
  return fields;
}

QString Tec1650PluCodeText(TTable& table) {
  TField& code = table.FieldByName(kPluCode);
  return QString::number(static_cast<qlonglong>(std::llround(code.AsFloat())));
}

void Write1650PluRecord(tEcrPrgTecTable& prg, const T1650PluLayout& layout, TEcrBlock& block, TTable& table, int pos,
                        bool saleLookup, const TActiveSalePrices* prices) {
  for (const TTecRecordField& f : layout.record) prg.WriteField(block, pos, f, table);
  std::optional<int64_t> salePrice;
  if (saleLookup && prices)
    salePrice = prices->Find(Tec1650PluCodeText(table));
  else if (saleLookup)
    if (const auto* model = dynamic_cast<const tEcr*>(prg.Owner()))
      salePrice = ActiveSalePriceCents(*model, Tec1650PluCodeText(table), TCentsRule::Truncate);
  const int64_t cents = salePrice ? *salePrice : CentsOf(table.FieldByName(kPresetPrice));
  prg.CheckBcdValue(table, salePrice ? QStringLiteral("Sale Price") : kPresetPrice, cents, 3, 100);
  prg.BcdNumToBuf(block, pos + k1650PluPriceOffset, 3, false, cents);
  if (salePrice) {
    if (TField* modified = table.FindField(kDtModified)) {
      table.Edit();
      modified->SetAsDateTime(Tec1650SaleStamp(Now(), layout.stampToTheMinute));
      table.Post();
    }
  }
}

void Write1650PluSendFile(tEcrPrgTec& prg, std::unique_ptr<TActiveSalePrices>& prices, QFile& file, bool rewrite) {
  if (const auto* model = dynamic_cast<const tEcr*>(prg.Owner()))
    // A sale price finer than a cent goes out cut to the cent, as the
    // register's own price entry would take it.
    prices = std::make_unique<TActiveSalePrices>(*model, TCentsRule::Truncate);
  struct TDrop {
    std::unique_ptr<TActiveSalePrices>& prices;
    ~TDrop() { prices.reset(); }
  } drop{prices};
  prg.tEcrPrgTec::WriteSendFile(file, rewrite);
}

void Read1650PluRecord(tEcrPrgTecTable& prg, const T1650PluLayout& layout, const TEcrBlock& block, TTable& table,
                       int pos) {
  for (const TTecRecordField& f : layout.record) prg.ReadField(block, pos, f, table);
  const int64_t cents = prg.BcdNumFromBuf(block, pos + k1650PluPriceOffset, 3, false);
  table.FieldByName(kPresetPrice).SetAsFloat(static_cast<double>(cents) / 100.0);
  const QDateTime now = Now();
  table.FieldByName(kDtModified).SetAsDateTime(now);
  table.FieldByName(QStringLiteral("DtAdded")).SetAsDateTime(now);
  table.FieldByName(QStringLiteral("DtDeleted")).SetAsDateTime(QDateTime(QDate(1899, 12, 30), QTime(0, 0)));
}

void Register1650PluTable(TTblScnRegistrar& registrar, const TTableDef& def, const QList<int>& indexIds,
                          const QString& tableName) {
  RegisterTableDefinition(registrar, def, tableName + QStringLiteral(".DB"), indexIds);
}

// The list holds the PLUs edited since both programs were last sent, and
// the PLUs of every sale list that began or ended since then: those of a
// begun list at its sale price, which holds as long as the list runs. Both
// ends of every comparison count. The PLU rows of begun and ended lists are
// stamped modified now.
double Build1650ChangeList(tEcrPrgTec& change, const T1650ChangeDesc& desc) {
  const QDateTime now = Now();
  TTable& own = change.OpenTable();
  own.Close();
  change.Database().EmptyTable(change.PrgTableName());
  own.Open();
  const auto* model = dynamic_cast<const tEcr*>(change.Owner());
  tEcrPrg* plu = model ? model->FindPrgByClass(desc.pluClass) : nullptr;
  if (!plu)
    throw EEcrPrgPackError(
        QStringLiteral("The list of PLU changes cannot be built: the register model has no PLU program."));
  tEcrPrg* sale = model->FindPrgByClass(QStringLiteral("tEcrPrgTecPLUSale"));
  const double changeSent = change.LastSnt();
  const double pluSent = plu->LastSnt();
  const double pluReceived = plu->LastSvd();

  // The item lines (four an item) of the lists that began and of those that ended.
  QStringList begun;
  QStringList ended;
  if (sale) {
    TTable& lists = sale->OpenTable();
    for (lists.First(); !lists.Eof(); lists.Next()) {
      TField& beginField = lists.FieldByName(QStringLiteral("List Begin Date"));
      TField& endField = lists.FieldByName(QStringLiteral("List End Date"));
      if (beginField.IsNull() || endField.IsNull()) continue;
      const QDateTime begin = beginField.AsDateTime();
      const QDateTime end = endField.AsDateTime();
      const bool hasBegun = begin <= now && end >= now && NotEarlier(begin, changeSent) && NotEarlier(begin, pluSent);
      const bool hasEnded = !hasBegun && NotEarlier(end, changeSent) && NotEarlier(end, pluSent) && end <= now;
      if (!hasBegun && !hasEnded) continue;
      TField& items = lists.FieldByName(QStringLiteral("List Items"));
      const QStringList lines = SaleItemLines(items.IsNull() ? QByteArray() : items.AsBytes()).mid(1);
      (hasBegun ? begun : ended) << lines;
    }
  }

  TTable& plus = plu->OpenTable();
  struct TCloseAll {
    TTable& plus;
    tEcrPrg* sale;
    ~TCloseAll() {
      plus.Close();
      if (sale && sale->Table()) sale->Table()->Close();
    }
  } closeAll{plus, sale};
  for (plus.First(); !plus.Eof(); plus.Next()) {
    const QString code = Tec1650PluCodeText(plus);
    std::optional<int64_t> salePrice;
    bool stamp = false;
    // Only whole items count: one cut short at the end of a list is no match.
    for (qsizetype i = 0; i + 3 < begun.size(); i += 4) {
      if (begun.at(i) != code) continue;
      salePrice = ParseCurrencyCents(begun.at(i + 3), TCentsRule::Truncate);
      if (!salePrice) throw EConvertError(QStringLiteral("'%1' is not a valid currency value").arg(begun.at(i + 3)));
      stamp = true;
      break;
    }
    for (qsizetype i = 0; i + 3 < ended.size() && !stamp; i += 4) stamp = ended.at(i) == code;
    TField& modified = plus.FieldByName(kDtModified);
    if (stamp) {
      plus.Edit();
      modified.SetAsDateTime(now);
      plus.Post();
    }
    const QDateTime stamped = modified.IsNull() ? QDateTime() : modified.AsDateTime();
    if (!NotEarlier(stamped, changeSent) || !NotEarlier(stamped, pluSent) || !AfterReceive(stamped, pluReceived))
      continue;
    own.Append();
    for (const QString& name : desc.copied) own.FieldByName(name).SetValue(plus.FieldByName(name).Value());
    if (salePrice) own.FieldByName(kPresetPrice).SetAsFloat(static_cast<double>(*salePrice) / 100.0);
    own.Post();
  }
  own.Close();
  own.Open();
  own.First();
  return EcrClock::FromQt(now.addMSecs(1));
}

void Pack1650ChangeBlock(tEcrPrgTec& change, TEcrBlock& buffer, int32_t& blockNo, int32_t& blockLen, TTable& table) {
  if (blockNo < change.GetFirstDataBlk() - 1) {
    ++blockNo;
    return;
  }
  if (blockNo == 0) {
    // Option 6 counts the rows still to go: the first send takes the first row.
    table.First();
    const int skip = table.RecordCount() - change.GetIntOpt(6);
    for (int i = 0; i < skip && !table.Eof(); ++i) table.Next();
  }
  if (table.Eof() || blockNo > 0) {
    blockLen = 0;
    return;
  }
  try {
    TecSending = true;
    blockLen = change.GetRecOffset();
    int pos = blockLen;
    change.WriteRecord(buffer, table, pos, -1);
    ++blockNo;
    blockLen += change.GetPrgRecSize();
  } catch (const std::exception& e) {
    blockLen = 0;
    throw Tec1650PackError(e);
  }
}
