// The 1350's tax table: one record of the three taxes and their brackets.

#include <algorithm>
#include <vector>

#include "models/tec1350/program/EcrPrgTec1350Dm.h"
#include "models/tec1350/program/EcrPrgTec1350Fields.h"
#include "platform/db/Table.h"

TW_DEFINE_CLASS(tEcrPrgTec1350Tax, tEcrPrgTec1350)

using namespace Tec1350Fields;

namespace {

// A tax's part of the record: where its flag and its start or end byte lie,
// and its cycle, increase and rate.
struct TTaxPart {
  int tax;
  const char* flag;
  int flagAt;
  const char* value;  // the start or end byte's field
  int valueAt;
};

// The record's bytes in order: taxes 2A and 3A with their starts, tax 1A with
// its end, then per tax the end (1A's again) after the flag of 2A or 3A.
const TTaxPart kFlagBytes[] = {
    {2, "Tax 2A", 0, "Tax 2A Start", 1},  {3, "Tax 3A", 2, "Tax 3A Start", 3}, {1, "Tax 1A", 4, "Tax 1A End", 5},
    {2, "Tax 2A", 13, "Tax 2A End", 14}, {3, "Tax 3A", 22, "Tax 3A End", 23},
};

// The flag bytes read back: the second flag byte of taxes 2 and 3 is not.
constexpr int kReadFlags = 3;

constexpr uint8_t kFlagOn = 0x24;
constexpr int kBracketsAt = 32;

const std::vector<TTecRecordField>& RateFields() {
  static const std::vector<TTecRecordField> fields = {
      Bcd("Tax 1B Cycle", 6, 2, 100),  Bcd("Tax 1B Increase", 8, 2), Bcd("Tax 1 % Rate", 10, 3, 10000),
      Bcd("Tax 2B Cycle", 15, 2, 100), Bcd("Tax 2B Increase", 17, 2), Bcd("Tax 2 % Rate", 19, 3, 10000),
      Bcd("Tax 3B Cycle", 24, 2, 100), Bcd("Tax 3B Increase", 26, 2), Bcd("Tax 3 % Rate", 28, 3, 10000),
  };
  return fields;
}

const TTecRecordField& BracketField(int k) {
  static const std::vector<TTecRecordField> fields = [] {
    std::vector<TTecRecordField> f;
    for (int n = 1; n <= tEcrPrgTec1350Tax::kBrackets; ++n)
      f.push_back(Bcd(TecFieldName(QStringLiteral("Data%1").arg(n)), kBracketsAt + 2 * (n - 1), 2, 100));
    return f;
  }();
  return fields[static_cast<size_t>(k - 1)];
}

void CheckRecord(int pos, int size) {
  if (pos < 0 || size > kEcrBlockSize - pos) throw ERangeError();
}

}  // namespace

const TTecTableDesc& tEcrPrgTec1350Tax::TableDesc() {
  static const TTecTableDesc desc = [] {
    TTecTableDesc s = Tec1350Desc("Tax Table", 0x85, 160, 1, 1, false);
    std::vector<TFieldDef> fields{TecLong("Tax 2A Start"), TecLogical("Tax 2A"), TecLong("Tax 3A Start"),
                                  TecLogical("Tax 3A"), TecLong("Tax 1A End"), TecLogical("Tax 1A")};
    for (int t = 1; t <= 3; ++t) {
      if (t > 1) fields.push_back(TecLong(QStringLiteral("Tax %1A End").arg(t)));
      fields.push_back(TecMoney(QStringLiteral("Tax %1B Cycle").arg(t)));
      fields.push_back(TecLong(QStringLiteral("Tax %1B Increase").arg(t)));
      fields.push_back(TecNumber(QStringLiteral("Tax %1 % Rate").arg(t)));
    }
    s.table = TecTableDef(fields + TecNumberedFields("Data", kBrackets, TFieldType::Number));
    s.defaultRows = 1;
    for (int k = 1; k <= kBrackets; ++k) s.defaultValues.emplace_back(QStringLiteral("Data%1").arg(k), 255);
    s.mntForm = "TfrmEcrPrgTec1350Tax";
    s.qrForm = "TFrmEcrPrgTec1350TaxQr";
    return s;
  }();
  return desc;
}

int64_t tEcrPrgTec1350Tax::BracketLimit(TTable& table, int tax) {
  const int64_t end = table.FieldByName(QStringLiteral("Tax %1A End").arg(tax)).AsLargeInt();
  const int64_t increase = table.FieldByName(QStringLiteral("Tax %1B Increase").arg(tax)).AsLargeInt();
  return (end - 30) / 2 + increase;
}

void tEcrPrgTec1350Tax::WriteRecord(TEcrBlock& block, TTable& table, int& pos, int) {
  CheckRecord(pos, GetPrgRecSize());
  uint8_t* record = block.data() + pos;
  for (const TTaxPart& part : kFlagBytes) {
    const bool on = table.FieldByName(QLatin1StringView(part.flag)).AsBoolean();
    record[part.flagAt] = on ? kFlagOn : 0x00;
    // A start or end beyond a byte goes as its low 8 bits.
    record[part.valueAt] = on ? static_cast<uint8_t>(table.FieldByName(QLatin1StringView(part.value)).AsLargeInt()) : 0;
  }
  for (const TTecRecordField& f : RateFields()) WriteField(block, pos, f, table);
  record[31] = 0x00;
  int64_t reach = BracketLimit(table, 1);
  for (int t = 2; t <= 3; ++t) reach = std::max(reach, BracketLimit(table, t));
  for (int k = 1; k <= kBrackets; ++k) {
    if (k > reach) {
      record[kBracketsAt + 2 * (k - 1)] = 0xFF;
      record[kBracketsAt + 2 * (k - 1) + 1] = 0xFF;
    } else {
      WriteField(block, pos, BracketField(k), table);
    }
  }
}

void tEcrPrgTec1350Tax::ProcessRecord(TTable& table, const TEcrBlock& block, int& pos, int16_t) {
  CheckRecord(pos, GetPrgRecSize());
  const uint8_t* record = block.data() + pos;
  for (int i = 0; i < kReadFlags; ++i)
    table.FieldByName(QLatin1StringView(kFlagBytes[i].flag)).SetAsBoolean(record[kFlagBytes[i].flagAt] == kFlagOn);
  for (const TTaxPart& part : kFlagBytes) table.FieldByName(QLatin1StringView(part.value)).SetAsInteger(record[part.valueAt]);
  for (const TTecRecordField& f : RateFields()) ReadField(block, pos, f, table);
  for (int k = 1; k <= kBrackets; ++k) ReadField(block, pos, BracketField(k), table);
}

std::vector<TTecRecordField> tEcrPrgTec1350Tax::TypedFields() const {
  return RateFields();
}
