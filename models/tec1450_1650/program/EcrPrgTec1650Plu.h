#pragma once

#include <QDateTime>
#include <QStringList>
#include <memory>
#include <vector>

#include "tec/program/EcrPrgTecDmTable.h"

class tEcr;
class TActiveSalePrices;

// What the PLU tables of the Fs1650 and the Ma1650 share: the 47-byte
// register record, written with the active sale price and read back, the
// stamp of a PLU sent at its sale price, and the change list of PLUs changed
// since the last send.

inline constexpr int k1650PluRecSize = 47;
// The price: three BCD bytes of cents.
inline constexpr int k1650PluPriceOffset = 24;

// One model's PLU record: every value but the price, and how a PLU sent at
// its sale price is stamped.
struct T1650PluLayout {
  std::vector<TTecRecordField> record;
  // The Fs1650 stamps to the minute, the Ma1650 to the second.
  bool stampToTheMinute = false;
};

// The values of a PLU record an editor checks as they are typed: the
// layout's and the price.
std::vector<TTecRecordField> Tec1650TypedFields(const T1650PluLayout& layout);

// The stamp of a PLU that went out at its sale price: five minutes on, so
// that a change list built just after the send still takes it. To the
// minute: 23:57:40 gives 00:02:00 of the next day; else 10:55:30 gives
// 11:00:30.
QDateTime Tec1650SaleStamp(const QDateTime& now, bool toTheMinute);

// The PLU code of the current row as the sale lists write it ("4011").
QString Tec1650PluCodeText(TTable& table);

// Writes the current row as one record at Pos. With SaleLookup a PLU on an
// active sale list of the owning model goes with the list's sale price and
// its row is stamped; otherwise with its "Preset Price". The sale prices are
// Prices when given (read once for a send), else the model's lists as they
// stand. Any value that does not convert raises, so the packer ends the send.
void Write1650PluRecord(tEcrPrgTecTable& prg, const T1650PluLayout& layout, TEcrBlock& block, TTable& table, int pos,
                        bool saleLookup, const TActiveSalePrices* prices = nullptr);
// The send file of a PLU table: the model's active sale prices are read into
// Prices before the pack starts and dropped after it. The pack holds the
// table's database, so the sale table is read (and defined, on its first
// use) before it.
void Write1650PluSendFile(tEcrPrgTec& prg, std::unique_ptr<TActiveSalePrices>& prices, QFile& file, bool rewrite);
// Fills the new row from the record at Pos: the values, "Preset Price" from
// the cents, "DtModified" and "DtAdded" now, "DtDeleted" the zero date.
void Read1650PluRecord(tEcrPrgTecTable& prg, const T1650PluLayout& layout, const TEcrBlock& block, TTable& table,
                       int pos);

// The table definition of a PLU table with its named indexes under the
// numbers they have always had.
void Register1650PluTable(TTblScnRegistrar& registrar, const TTableDef& def, const QList<int>& indexIds,
                          const QString& tableName);

// The change list of one model.
struct T1650ChangeDesc {
  QString pluClass;      // the class of the model's PLU program
  QStringList copied;    // the fields a change row takes from the PLU row
};

// Rebuilds the change table of Change from the model's PLU table and sale
// lists (see the source) and answers the time the list counts from: a
// millisecond after the stamps it gave, so the PLUs it stamped are not taken
// again by the next list. A model without the PLU program raises
// EEcrPrgPackError; a sale price that is no amount raises EConvertError.
double Build1650ChangeList(tEcrPrgTec& change, const T1650ChangeDesc& desc);

// One change row per send: the row at position (row count - option 6).
void Pack1650ChangeBlock(tEcrPrgTec& change, TEcrBlock& buffer, int32_t& blockNo, int32_t& blockLen, TTable& table);
