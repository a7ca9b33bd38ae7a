#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include "platform/Exception.h"

// A text holds a character that Windows code page 1252 has no byte for.
TW_EXCEPTION_CLASS(EAnsiError, EConvertError)

// The suite's single-byte "ANSI" text: Windows code page 1252, as the
// Windows-era program stored every text of its records, settings files and
// register fields. It is Latin-1 except for 0x80 to 0x9F, which hold "€",
// the curly quotes, dashes and the like.
//
// The five bytes the code page leaves undefined (0x81, 0x8D, 0x8F, 0x90,
// 0x9D) read as the control characters of the same number and write back as
// those bytes, as Windows converts them, so every stored byte reads back
// unchanged.
namespace Ansi {

QString Decode(QByteArrayView bytes);

// Raises EAnsiError naming the first character the code page cannot hold;
// nothing is ever replaced. `where` names the place the text was meant for
// ("the settings file \"...\""), for the message.
QByteArray Encode(QStringView text, const QString& where = QString());

bool CanEncode(QStringView text);

}  // namespace Ansi
