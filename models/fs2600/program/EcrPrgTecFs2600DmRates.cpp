// The Fs2600's rates and tax tables, one row in two blocks of their own shapes.
#include "models/fs2600/program/EcrPrgTecFs2600Dm.h"
#include "models/fs2600/program/EcrPrgTecFs2600Fields.h"
#include "platform/db/Table.h"

// Moves a single row of rates, tax tables and tax break amounts to and from the register as two
// blocks of different layout. The rates record is part of the table description, the amounts
// record is kept beside it, and both refer to columns of the same table. Packing and unpacking
// pass the same record and sizes to shared helpers, so the two directions can't drift apart.
TW_DEFINE_CLASS(tEcrPrgTecFs2600PercentRate, tEcrPrgTecTable)

using namespace Fs2600Fields;

const TTecTableDesc& tEcrPrgTecFs2600PercentRate::TableDesc() {
  static const TTecTableDesc desc = [] {
    TTecTableDesc s = Fs2600Desc("Percent/SI/Exchange Rate & Tax Table", "QX", 2, 100, 100, false);
    std::vector<TFieldDef> fields;
    for (int n = 1; n <= 8; ++n) {
      const QString name = QStringLiteral("Prct %1").arg(n);
      fields.push_back(TecNumber(name));
      // Three BCD bytes with four decimals: 8.25 is sent as 082500, and 99.9999 is the limit. The
      // blank in "Prct 1" matters, as "Prct1" further down is a different column, the rate of a
      // tax table.
      s.record.push_back(Bcd(TecFieldName(name), 3 * (n - 1), 3, 10000));
    }
    fields.insert(fields.end(), {TecNumber("SI 1"), TecNumber("SI 2")});
    s.record.push_back(Bcd("SI 1", 24, 3, 10000));
    s.record.push_back(Bcd("SI 2", 27, 3, 10000));
    for (int n = 1; n <= 5; ++n) {
      const QString name = QStringLiteral("Exchange%1").arg(n);
      fields.push_back(TecNumber(name));
      // Five bytes with six decimals, so a rate of 1.25 becomes 0001250000. The five rates fill
      // bytes 30 to 54.
      s.record.push_back(Bcd(TecFieldName(name), 30 + 5 * (n - 1), 5, 1000000));
    }
    for (int n = 1; n <= 4; ++n) {
      // Each tax table takes 11 bytes, starting at 55, 66, 77 and 88, which ends the rates record
      // at byte 98.
      const int at = 55 + 11 * (n - 1);
      const QString names[] = {QStringLiteral("Acntr%1").arg(n),   QStringLiteral("Bcntr%1").arg(n),
                               QStringLiteral("DollAmt%1").arg(n), QStringLiteral("CentAmt%1").arg(n),
                               QStringLiteral("Aamt%1").arg(n),    QStringLiteral("Prct%1").arg(n)};
      for (int i = 0; i < 5; ++i) fields.push_back(TecLong(names[i]));
      fields.push_back(TecNumber(names[5]));
      // The register reads its break counters as two BCD digits, and sends them so.
      s.record.push_back(Bcd(TecFieldName(names[0]), at, 1));
      s.record.push_back(Bcd(TecFieldName(names[1]), at + 1, 1));
      s.record.push_back(Bcd(TecFieldName(names[2]), at + 2, 2));
      s.record.push_back(Bcd(TecFieldName(names[3]), at + 4, 2));
      s.record.push_back(Bcd(TecFieldName(names[4]), at + 6, 2));
      s.record.push_back(Bcd(TecFieldName(names[5]), at + 8, 3, 10000));
    }
    // These columns belong to the table but not to its described record; AmountsRecord places them
    // in the second block.
    for (int n = 1; n <= 99; ++n) fields.push_back(TecMoney(QStringLiteral("Amount%1").arg(n)));
    s.table = TecTableDef(fields);
    s.defaultRows = 1;
    s.mntForm = "TfrmEcrPrgTecFs2600PercentRate";
    s.qrForm = "TFrmEcrPrgTecFs2600PercentRateQr";
    return s;
  }();
  return desc;
}

// The layout of the second block: two BCD bytes per amount in cents, so at most 99.99. Amount1 is
// at byte 0 and Amount99 at 196, for 198 bytes in total.
const std::vector<TTecRecordField>& tEcrPrgTecFs2600PercentRate::AmountsRecord() {
  static const std::vector<TTecRecordField> record = [] {
    std::vector<TTecRecordField> r;
    for (int n = 1; n <= 99; ++n) r.push_back(Bcd(TecFieldName(QStringLiteral("Amount%1").arg(n)), 2 * (n - 1), 2, 100));
    return r;
  }();
  return record;
}

// The index counts from 0, and any index other than 0 gets the size of the amounts.
int16_t tEcrPrgTecFs2600PercentRate::GetBlockRecSize(int32_t blockIndex) const {
  // Each block is one record: the rates, then the 99 break amounts.
  return blockIndex == 0 ? kRatesRecSize : kAmountsRecSize;
}

void tEcrPrgTecFs2600PercentRate::PackBlock(TEcrBlock& buffer, int32_t& blockNo, int32_t& blockLen,
                                            TTable& table) {
  PackTwoShapeBlock(buffer, blockNo, blockLen, table, AmountsRecord(), kRatesRecSize, kAmountsRecSize);
}

void tEcrPrgTecFs2600PercentRate::UnpackBlock(TTable& table, const TEcrBlock& block) {
  // Must name the same record and sizes as PackBlock, or received amounts would be read from the
  // wrong bytes.
  UnpackTwoShapeBlock(table, block, AmountsRecord(), kRatesRecSize, kAmountsRecSize);
}
