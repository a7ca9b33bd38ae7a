/*
 * Translates between list positions and stored codes for the PLU windows, and builds default name
 * lines. The item lists are built once and shared by reference; mode and discount type need no
 * table because their position is the code.
 */
#include "models/sl9000/forms/EcrPrgTecSL9000PluCodes.h"

namespace SL9000PluCodes {

namespace {
// Must stay in the order of FlagItems: item 3, "1 Kg (Kg base)", is 50 and item 4, "100 g (100g
// base)", is 30. Items 5 to 9 are the codes of 0 to 4 plus 1.
constexpr int kFlagCodes[10] = {10, 20, 40, 50, 30, 11, 21, 41, 51, 31};
}  // namespace

const QStringList& ModeItems() {
  static const QStringList items = {QStringLiteral("Weight"), QStringLiteral("By Amount"), QStringLiteral("Fix Price")};
  return items;
}

const QStringList& FlagItems() {
  static const QStringList items = {
      QStringLiteral("1 Lb or 1 Kg or 100 g"),        QStringLiteral("1/2 Lb"),
      QStringLiteral("1/4 Lb"),                       QStringLiteral("1 Kg (Kg base)"),
      QStringLiteral("100 g (100g base)"),            QStringLiteral("1 Lb or 1 Kg or 100 g (Open)"),
      QStringLiteral("1/2 Lb (Open)"),                QStringLiteral("1/4 Lb (Open)"),
      QStringLiteral("1 Kg (Kg base) (Open)"),        QStringLiteral("100 g (100g base) (Open)")};
  return items;
}

const QStringList& DiscountTypeItems() {
  static const QStringList items = {QStringLiteral("Amount"), QStringLiteral("Discount")};
  return items;
}

int FlagCode(int item) {
  return item >= 0 && item < 10 ? kFlagCodes[item] : kFlagCodes[0];
}

// Code 41 gives item 7, and FlagCode(7) gives 41 back. An unknown code such as 0 shows as item 0,
// which FlagCode turns into 10.
int FlagItem(int code) {
  for (int i = 0; i < 10; ++i)
    if (kFlagCodes[i] == code) return i;
  return 0;
}

QString DefaultName(qint64 plu, int line) {
  const QString digits =
      plu == 0 ? QStringLiteral("000001")
               : (plu > 0 && plu <= 999999 ? QString::number(plu).rightJustified(6, u'0') : QString::number(plu));
  return QStringLiteral("PLU NO. %1__________COMM. 0%2").arg(digits).arg(line);
}

}  // namespace SL9000PluCodes
