/*
 * Describes register programs as data: each TableDesc builds, on first use, one shared description
 * holding the program code, record layout, table fields and editor. The rates and tax program
 * splits one row over two record shapes, rates in the first block and tax amounts after it, so it
 * overrides packing, unpacking and the block record size together. The message tables differ only
 * in the values they pass to MessageTable, and share a PackBlock that sets their rows per block.
 */
#include "tec/program/EcrPrgTecDmRates.h"

#include <memory>

#include "framework/ObjPerst.h"
#include "platform/db/Table.h"

TW_DEFINE_CLASS(tEcrPrgTecPercentRate, tEcrPrgTecTable)
TW_DEFINE_CLASS(tEcrPrgTecTermConct, tEcrPrgTecTable)
TW_DEFINE_ABSTRACT_CLASS(tEcrPrgTec1650, tEcrPrgTecTable)
TW_DEFINE_CLASS(tEcrPrgTec1650DsplyMsg, tEcrPrgTec1650)
TW_DEFINE_CLASS(tEcrPrgTec1650DsplyUpRow, tEcrPrgTec1650)
TW_DEFINE_CLASS(tEcrPrgTec1650ErrorMsg, tEcrPrgTec1650)

namespace {

using F = TTecRecordField;
using C = TTecCodec;

const tEcrPrgCapSet kSendReceiveMaint{tEcrPrgCaps::EcrPrgSend, tEcrPrgCaps::EcrPrgReceive, tEcrPrgCaps::EcrPrgMaint};

}  // namespace

// --- rates and tax ---

const TTecTableDesc& tEcrPrgTecPercentRate::TableDesc() {
  static const TTecTableDesc desc = [] {
    TTecTableDesc s;
    s.prgName = "Percent/SI/Exchange Rate & Tax Table";
    s.tecPrgCode = "QX";
    // The size of one two-byte entry in the tax blocks, not of the rates record, whose size
    // GetBlockRecSize gives for block 0.
    s.recSize = 2;
    s.sendRecs = s.rcvdRecs = kTaxRecords;
    s.caps = kSendReceiveMaint;
    std::vector<TFieldDef> fields{TecNumber("PosPrct"), TecNumber("NegPrct"), TecNumber("SI 1"), TecNumber("SI 2")};
    s.record = {F{"PosPrct", 0, 3, C::Bcd, 10000}, F{"NegPrct", 3, 3, C::Bcd, 10000}, F{"SI 1", 6, 3, C::Bcd, 10000},
                F{"SI 2", 9, 3, C::Bcd, 10000}};
    for (int n = 1; n <= 5; ++n) {
      const QString name = QStringLiteral("Exchange%1").arg(n);
      fields.push_back(TecNumber(name));
      // Five fields of 5 bytes from offset 12: Exchange5 starts at 32 and ends just before the
      // counters at 37.
      s.record.push_back(F{TecFieldName(name), 12 + 5 * (n - 1), 5, C::Bcd, 1000000});
    }
    for (int n = 1; n <= 4; ++n) {
      // Each of the four groups takes 11 bytes, so the second starts at 48 and the last one's
      // Prct4 fills bytes 78 to 80. A change to one width shifts everything behind it.
      const int at = 11 * (n - 1);
      const QString names[] = {QStringLiteral("Acntr%1").arg(n), QStringLiteral("Bcntr%1").arg(n),
                               QStringLiteral("DollAmt%1").arg(n), QStringLiteral("CentAmt%1").arg(n),
                               QStringLiteral("Aamt%1").arg(n), QStringLiteral("Prct%1").arg(n)};
      for (int i = 0; i < 5; ++i) fields.push_back(TecLong(names[i]));
      fields.push_back(TecNumber(names[5]));
      // The counters go out as binary bytes and come back read as BCD.
      s.record.push_back(F{TecFieldName(names[0]), 37 + at, 1, C::ByteOutBcdIn});
      s.record.push_back(F{TecFieldName(names[1]), 38 + at, 1, C::ByteOutBcdIn});
      s.record.push_back(F{TecFieldName(names[2]), 39 + at, 2, C::Bcd});
      s.record.push_back(F{TecFieldName(names[3]), 41 + at, 2, C::Bcd});
      s.record.push_back(F{TecFieldName(names[4]), 43 + at, 2, C::Bcd});
      s.record.push_back(F{TecFieldName(names[5]), 45 + at, 3, C::Bcd, 10000});
    }
    // These amounts and the GST Rate are columns of the same table but are left out of the record
    // here, because they travel in the later blocks laid out by TaxRecord.
    for (int n = 1; n <= 99; ++n) fields.push_back(TecMoney(QStringLiteral("Amount%1").arg(n)));
    fields.push_back(TecNumber("GST Rate"));
    s.table = TecTableDef(fields);
    s.defaultRows = 1;
    s.mntForm = "TfrmEcrPrgTecPercentRate";
    return s;
  }();
  return desc;
}

std::vector<TTecRecordField> tEcrPrgTecPercentRate::TypedFields() const {
  // Copied, since the shared description must keep the rates fields alone; the tax fields are
  // added to the copy.
  std::vector<TTecRecordField> fields = Desc().record;
  fields.insert(fields.end(), TaxRecord().begin(), TaxRecord().end());
  return fields;
}

const std::vector<TTecRecordField>& tEcrPrgTecPercentRate::TaxRecord() {
  static const std::vector<TTecRecordField> record = [] {
    std::vector<TTecRecordField> r;
    // Offsets count from the start of the tax data, not from the end of the rates: Amount1 is at
    // 0, Amount99 at 196, and the GST Rate takes the last pair at 198, making 200 bytes.
    for (int n = 1; n <= 99; ++n) r.push_back(F{TecFieldName(QStringLiteral("Amount%1").arg(n)), 2 * (n - 1), 2, C::Bcd, 100});
    r.push_back(F{"GST Rate", 198, 2, C::Bcd, 100});
    return r;
  }();
  return record;
}

int16_t tEcrPrgTecPercentRate::GetBlockRecSize(int32_t blockIndex) const {
  // The link divides the block's length by this, so the 200 bytes of the tax layout are announced
  // as 100 records, while the rates count as a single one.
  return blockIndex == 0 ? kRatesRecSize : 2;
}

void tEcrPrgTecPercentRate::PackBlock(TEcrBlock& buffer, int32_t& blockNo, int32_t& blockLen, TTable& table) {
  // UnpackBlock must be given the same layout and the same two sizes, or a received program lands
  // in other fields than it was sent from.
  PackTwoShapeBlock(buffer, blockNo, blockLen, table, TaxRecord(), kRatesRecSize, kTaxRecSize);
}

void tEcrPrgTecPercentRate::UnpackBlock(TTable& table, const TEcrBlock& block) {
  UnpackTwoShapeBlock(table, block, TaxRecord(), kRatesRecSize, kTaxRecSize);
}

// --- terminal connection ---

const TTecTableDesc& tEcrPrgTecTermConct::TableDesc() {
  static const TTecTableDesc desc = [] {
    TTecTableDesc s;
    s.prgName = "Terminal Connection";
    s.tecPrgCode = "QS";
    s.recSize = 4;
    // By the rule of tEcrPrgTec::PackBlock, one record less in the first block, a maximum of 17
    // puts 16 rows there, as many as the table starts with.
    s.sendRecs = s.rcvdRecs = 17;
    s.caps = kSendReceiveMaint;
    s.table = TecTableDef({TecLong("Number"), TecLong("InLine Add"), TecLong("Register No")});
    // The two fields fill the 4-byte record completely; "Number" is a column of the table but has
    // no bytes in the record.
    s.record = {F{"InLine Add", 0, 1, C::Bcd}, F{"Register No", 1, 3, C::Bcd}};
    s.numbered = true;
    s.defaultRows = 16;
    s.mntForm = "TfrmEcrPrgTecTermConct";
    return s;
  }();
  return desc;
}

// --- the 1650 message tables ---

void tEcrPrgTec1650::PackBlock(TEcrBlock& buffer, int32_t& blockNo, int32_t& blockLen, TTable& table) {
  // Every block holds one row less than the maximum, not just the first. With a maximum of 14, 100
  // rows go out as seven blocks of 13 and one of 9.
  if (BeginPackBlock(blockNo, blockLen, table)) PackRows(buffer, blockNo, blockLen, table, -1, -1);
}

namespace {

// The record is nothing but the text, so the record size, the field length and the width of the
// "Message" column must all stay 16.
TTecTableDesc MessageTable(const QString& prgName, const QString& code, int recs, int rows, const QString& mnt,
                           const QString& qr) {
  TTecTableDesc s;
  s.prgName = prgName;
  s.tecPrgCode = code;
  s.recSize = 16;
  s.sendRecs = s.rcvdRecs = recs;
  s.caps = kSendReceiveMaint;
  s.table = TecTableDef({TecLong("Number"), TecAlpha("Message", 16)});
  s.record = {F{"Message", 0, 16, C::Text}};
  s.numbered = true;
  s.defaultRows = rows;
  s.mntForm = mnt;
  s.qrForm = qr;
  return s;
}

}  // namespace

const TTecTableDesc& tEcrPrgTec1650DsplyMsg::TableDesc() {
  // A maximum of 5 less one leaves 4 rows to a block, so the 4 default rows fit a single block.
  static const TTecTableDesc desc =
      MessageTable("Display Message", "Pz", 5, 4, kGridEditor, "TFrmEcrPrgTec1650DsplyMsgQr");
  return desc;
}

const TTecTableDesc& tEcrPrgTec1650DsplyUpRow::TableDesc() {
  // Uses a maintenance form of its own, where the other two message tables share the grid editor.
  static const TTecTableDesc desc = MessageTable("Display Upper Row Message", "Pn", 14, 100,
                                                 "TfrmEcrPrgTec1650DsplyUpRow", "TFrmEcrPrgTec1650DsplyUpRowQr");
  return desc;
}

const TTecTableDesc& tEcrPrgTec1650ErrorMsg::TableDesc() {
  static const TTecTableDesc desc =
      MessageTable("Error Message", "PG", 14, 50, kGridEditor, "TFrmEcrPrgTec1650ErrorMsgQr");
  return desc;
}

void RegisterEcrPrgTec1650Dm() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  // Only the concrete classes are registered; their common base is abstract, so no object of it
  // can be streamed.
  RegisterStreamableClass<tEcrPrgTec1650DsplyMsg>(ReadEcrPrg, WriteEcrPrg);
  RegisterStreamableClass<tEcrPrgTec1650DsplyUpRow>(ReadEcrPrg, WriteEcrPrg);
  RegisterStreamableClass<tEcrPrgTec1650ErrorMsg>(ReadEcrPrg, WriteEcrPrg);
}
