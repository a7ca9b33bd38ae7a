#pragma once

#include <QString>
#include <iterator>

#include "tec/program/EcrPrgTecDmTable.h"

// What the Fs2600 tables' descriptions share.
namespace Fs2600Fields {

using TecFields::Bcd;
using TecFields::Bit;
using TecFields::kSendReceiveMaint;
using TecFields::Text;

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
