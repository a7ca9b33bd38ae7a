#pragma once

#include <QString>
#include <QStringList>

class TTable;

// The ROM versions of the scale whose PLU windows differ.
enum class TSL9000Rom { V10, V23, V28 };

// The coded fields of a scale's PLU as its windows list them: "Mode" is the
// item of the mode list; "Flag" holds a two-digit code, its first digit the
// unit, its second 1 for the "(Open)" items; "Discount_Type" is the item of
// its list.
namespace SL9000PluCodes {

const QStringList& ModeItems();
const QStringList& FlagItems();
const QStringList& DiscountTypeItems();
// The code of flag item Item (0 to 9); 10 for any other.
int FlagCode(int item);
// The item of a stored code; 0 for a code no item has (0 included).
int FlagItem(int code);

// "PLU NO. 000012__________COMM. 0k": name line K of the PLU of Plu, six
// digits with leading zeros (a number beyond them as it stands); PLU 0 gives
// the name of the scale's first PLU, 000001.
QString DefaultName(qint64 plu, int line);

}  // namespace SL9000PluCodes
