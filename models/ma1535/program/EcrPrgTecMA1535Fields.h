#pragma once

// What the descriptions of the Ma1535's tables share: the capability sets,
// the editors' names and short ways of writing a record's values.

#include "models/ma1535/program/EcrPrgTecMA1535Dm.h"

namespace Ma1535Fields {

using C = tEcrPrgCaps;
inline constexpr tEcrPrgCapSet kSRM{C::EcrPrgSend, C::EcrPrgReceive, C::EcrPrgMaint};
inline constexpr tEcrPrgCapSet kNone{};

inline const QString kNameGrid = QStringLiteral("TfrmEcrPrgTecMa1535DeptNameGrd");

inline TTecRecordField Bcd(const char* field, int offset, int width = 1, int scale = 1) {
  return {field, offset, width, TTecCodec::Bcd, scale};
}
inline TTecRecordField Text(const char* field, int offset, int width) { return {field, offset, width, TTecCodec::Text}; }
inline TTecRecordField Bit(const char* field, int offset, int bit) { return {field, offset, 1, TTecCodec::Bit, 1, bit}; }
inline TTecRecordField ClearBit(const char* field, int offset, int bit) {
  return {field, offset, 1, TTecCodec::ClearBit, 1, bit};
}
// The tens digit (High) or the units digit of a digit pair.
inline TTecRecordField Digit(const char* field, int offset, bool high) {
  return {field, offset, 1, TTecCodec::Digit, 1, high ? 4 : 0};
}
// Up to three flags in one digit of a pair: the first is its bit 0, the
// second bit 1, the third bit 2 (High: the tens digit). Null names are
// left out.
inline void AddFlags(std::vector<TTecRecordField>& record, int offset, bool high,
                     std::initializer_list<const char*> flags, bool inverted = false) {
  int bit = high ? 4 : 0;
  for (const char* flag : flags) {
    if (flag) record.push_back(inverted ? ClearBit(flag, offset, bit) : Bit(flag, offset, bit));
    ++bit;
  }
}

// A short integer field.
inline TFieldDef TecShort(const QString& name) { return {name, TFieldType::Short, 0, false}; }

// A description with its table, record and number field.
inline TMa1535TableDesc Described(TMa1535TableDesc d, const std::vector<TFieldDef>& fields,
                                  std::vector<TTecRecordField> record, const char* numberField) {
  d.table = TecTableDef(fields);
  d.record = std::move(record);
  if (numberField) d.numberField = QLatin1StringView(numberField);
  return d;
}

inline TMa1535TableDesc Followed(TMa1535TableDesc desc, const char* follower) {
  desc.follower = QLatin1StringView(follower);
  return desc;
}

}  // namespace Ma1535Fields
