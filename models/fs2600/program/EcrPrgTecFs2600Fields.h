#pragma once

#include <QString>
#include <iterator>

#include "tec/program/EcrPrgTecDmTable.h"

// What the Fs2600 tables' descriptions share.
namespace Fs2600Fields {

inline const tEcrPrgCapSet kSendReceiveMaint{tEcrPrgCaps::EcrPrgSend, tEcrPrgCaps::EcrPrgReceive,
                                             tEcrPrgCaps::EcrPrgMaint};

// Record values by their coding: unsigned BCD (Scale 100 for money), one
// bit, register text.
inline TTecRecordField Bcd(const char* field, int offset, int width = 1, int scale = 1) {
  return {field, offset, width, TTecCodec::Bcd, scale};
}
inline TTecRecordField Bit(const char* field, int offset, int bit) {
  return {field, offset, 1, TTecCodec::Bit, 1, bit};
}
inline TTecRecordField Text(const char* field, int offset, int width) {
  return {field, offset, width, TTecCodec::Text};
}

// A table's identity: sent, received and maintained, "Number" set by the
// record number rule when Numbered.
inline TTecTableDesc Fs2600Desc(const char* prgName, const char* code, int recSize, int sendRecs, int rcvdRecs,
                                bool numbered = true) {
  TTecTableDesc s;
  s.prgName = QString::fromLatin1(prgName);
  s.tecPrgCode = QString::fromLatin1(code);
  s.recSize = recSize;
  s.sendRecs = sendRecs;
  s.rcvdRecs = rcvdRecs;
  s.caps = kSendReceiveMaint;
  s.numbered = numbered;
  return s;
}

// The code of a text among Texts (case-sensitive, in order); Other for any
// other text. And back: the text of a code, Texts[Other] for any code past it.
template <size_t N>
int TextCode(const QString& text, const char* const (&texts)[N], int other) {
  for (int i = 0; i < other && i < static_cast<int>(N); ++i)
    if (text == QLatin1StringView(texts[i])) return i;
  return other;
}
template <size_t N>
QString CodeText(int code, const char* const (&texts)[N], int other) {
  return QString::fromLatin1(texts[code >= 0 && code < other ? code : other]);
}

}  // namespace Fs2600Fields
