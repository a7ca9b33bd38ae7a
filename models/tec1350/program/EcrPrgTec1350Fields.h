#pragma once

#include <QString>
#include <QVariant>
#include <utility>
#include <vector>

#include "tec/program/EcrPrgTecDmTable.h"

// What the 1350 tables' descriptions share.
namespace Tec1350Fields {

using TecFields::Bcd;
using TecFields::Bit;
using TecFields::kSendReceiveMaint;
using TecFields::Text;

// A table's identity: sent, received and maintained, the register's one-byte
// program code, "Number" set by the record number rule when Numbered.
inline TTecTableDesc Tec1350Desc(const char* prgName, uint8_t code, int recSize, int sendRecs, int rcvdRecs,
                                 bool numbered) {
  TTecTableDesc s;
  s.prgName = QString::fromLatin1(prgName);
  s.tecPrgCode = QString(QChar(code));
  s.recSize = recSize;
  s.sendRecs = sendRecs;
  s.rcvdRecs = rcvdRecs;
  s.caps = kSendReceiveMaint;
  s.numbered = numbered;
  return s;
}

// The fields of a table keyed by "Number" with one more.
inline TTableDef NumberedTable(const TFieldDef& field) {
  return TecTableDef({TecLong("Number"), field});
}

// The fields of a key's look in the keyboard editor, which the keyboard and
// the preset codes keep.
inline std::vector<TFieldDef> KeyLookFields() {
  return {TecLong("BtnType"),         TecAlpha("Title", 50),    TecLong("Color"),
          TecAlpha("FontName", 50),   TecLong("FontColor"),     TecLong("FontSize"),
          TecLogical("FontBold"),     TecLogical("FontItalic"), TecLogical("FontUnderline"),
          TecLogical("FontStrikeOut"), {"Picture", TFieldType::Binary, 0, false}};
}

// A new key's look: white, Arial 8, and code 0.
inline std::vector<std::pair<QString, QVariant>> KeyLookDefaults() {
  return {{QStringLiteral("Code"), 0},
          {QStringLiteral("Color"), 16777215},
          {QStringLiteral("FontSize"), 8},
          {QStringLiteral("FontName"), QStringLiteral("Arial")}};
}

}  // namespace Tec1350Fields
