// The option tables of the Ma1650: age limits, barcode flags, comment
// messages, the negative card check file, the non-taxable limit, PLU unit
// prices and the RAM allocation.

#include "models/tec1450_1650/program/EcrPrgTec1650Common.h"
#include "models/tec1450_1650/program/EcrPrgTecMa1650Dm.h"
#include "platform/db/Table.h"

TW_DEFINE_CLASS(tEcrPrgTecMa1650AgeLimit, tEcrPrgTecMa1650)
TW_DEFINE_CLASS(tEcrPrgTecMa1650BarcdFlag, tEcrPrgTecMa1650)
TW_DEFINE_CLASS(tEcrPrgTecMa1650ComtMsg, tEcrPrgTecMa1650)
TW_DEFINE_CLASS(tEcrPrgTecMa1650NegCrdChk, tEcrPrgTecMa1650)
TW_DEFINE_CLASS(tEcrPrgTecMa1650NonTaxQty, tEcrPrgTecMa1650)
TW_DEFINE_CLASS(tEcrPrgTecMa1650PluUnitPrc, tEcrPrgTecMa1650)
TW_DEFINE_CLASS(tEcrPrgTecMa1650RamAlloc, tEcrPrgTecMa1650)

namespace {

// The record, after the values that must be there have been checked.
void WriteRequired(tEcrPrgTecTable& prg, TEcrBlock& block, TTable& table, int pos,
                   std::initializer_list<const char*> required) {
  // All required values are checked before the first field is written, so a missing one leaves the
  // block as it was. The position comes by value: fields go to their offsets from it, and the
  // caller's own position does not move.
  for (const char* name : required) Require1650Value(table, QLatin1StringView(name));
  for (const TTecRecordField& f : prg.Desc().record) prg.WriteField(block, pos, f, table);
}

}  // namespace

// --- age limits ---

const TTecTableDesc& tEcrPrgTecMa1650AgeLimit::TableDesc() {
  // Built on the first call and kept, so the reference stays valid for the whole run. The other
  // descriptions here are made the same way.
  static const TTecTableDesc desc = [] {
    TTecTableDesc s;
    s.prgName = "Age Limit";
    s.tecPrgCode = "p<";
    s.recSize = 1;
    s.sendRecs = s.rcvdRecs = 3;
    s.caps = kTec1650SendReceiveMaint;
    s.table = TecTableDef({TecLong("Number"), TecLong("Limit")});
    // One byte of two decimal digits: 18 goes out as hex 18, and 99 is the highest limit that
    // fits.
    s.record = {Tec1650Bcd("Limit", 0)};
    // Received rows are numbered from 1, as the default rows are.
    s.numbered = true;
    s.mntForm = "TfrmEcrPrgTecMa1650AgeLimit";
    return s;
  }();
  return desc;
}

void tEcrPrgTecMa1650AgeLimit::WriteRecord(TEcrBlock& block, TTable& table, int& pos, int) {
  WriteRequired(*this, block, table, pos, {"Limit"});
}

void tEcrPrgTecMa1650AgeLimit::FillDefaults(TTable& table) {
  // Cigarettes, then alcohol.
  Fill1650Defaults(table, 2, false);
  // The rows made above get their limits by key, not by cursor place; a number that is not found
  // is passed over. The cursor is put back on the first row at the end.
  for (const auto& [number, limit] : {std::pair{1, 18}, std::pair{2, 21}}) {
    if (!table.FindKey({number})) continue;
    table.Edit();
    table.FieldByName(QStringLiteral("Limit")).SetAsInteger(limit);
    table.Post();
  }
  table.First();
}

// --- barcode flags ---

const TTecTableDesc& tEcrPrgTecMa1650BarcdFlag::TableDesc() {
  static const TTecTableDesc desc = [] {
    TTecTableDesc s;
    s.prgName = "Barcode Flag";
    s.tecPrgCode = "QI";
    s.recSize = 1;
    s.sendRecs = s.rcvdRecs = 30;
    s.caps = kTec1650SendReceiveMaint;
    s.table = TecTableDef({TecLong("Number"), TecLong("Flag")});
    // The row number is not part of the record. It is not left to "numbered" either, since
    // ProcessRecord sets it itself, counting from 0.
    s.record = {Tec1650Bcd("Flag", 0)};
    s.mntForm = kGridEditor;
    // Form names must match the strings in RegisterTec1650ProgramForms letter for letter; this one
    // is spelled "Barcod", the listing "Barcd".
    s.dtlForm = "TfrmEcrPrgTecMa1650BarcodFlag";
    s.qrForm = "TFrmEcrPrgTecMa1650BarcdFlagQr";
    return s;
  }();
  return desc;
}

void tEcrPrgTecMa1650BarcdFlag::WriteRecord(TEcrBlock& block, TTable& table, int& pos, int) {
  WriteRequired(*this, block, table, pos, {"Flag"});
}

// The register numbers its barcode flags from 0.
void tEcrPrgTecMa1650BarcdFlag::ProcessRecord(TTable& table, const TEcrBlock& block, int& pos, int16_t index) {
  // Record number 1 is stored as flag 0, and number 30 as flag 29.
  table.FieldByName(QStringLiteral("Number")).SetAsInteger(RecordNumber(index) - 1);
  ReadField(block, pos, Desc().record.front(), table);
}

// --- comment messages ---

const TTecTableDesc& tEcrPrgTecMa1650ComtMsg::TableDesc() {
  static const TTecTableDesc desc = [] {
    TTecTableDesc s;
    s.prgName = "Comment Message";
    s.tecPrgCode = "Py";
    s.recSize = 24;
    s.sendRecs = s.rcvdRecs = 9;
    s.caps = kTec1650SendReceiveMaint;
    s.table = TecTableDef({TecLong("Number"), TecAlpha("Message", 24)});
    // The width 24 stands in three places that must agree: the record size, the column and this
    // field. A full block carries 9 x 24 = 216 bytes. The class overrides no record method, so
    // this description alone sets how messages are packed and read.
    s.record = {TTecRecordField{"Message", 0, 24, TTecCodec::Text}};
    s.numbered = true;
    s.mntForm = kGridEditor;
    s.qrForm = "TFrmEcrPrgTecMa1650ComtMsgQr";
    return s;
  }();
  return desc;
}

// --- negative card check ---

const TTecTableDesc& tEcrPrgTecMa1650NegCrdChk::TableDesc() {
  static const TTecTableDesc desc = [] {
    TTecTableDesc s;
    s.prgName = "Negative Card Check";
    s.tecPrgCode = "PY";
    s.recSize = 11;
    s.sendRecs = s.rcvdRecs = 20;
    s.caps = {};
    s.table = TecTableDef({TecNumber("Card No"), TecLong("Error Status")});
    // Ten bytes hold up to 20 digits of the card number, and the status takes the eleventh byte,
    // at offset 10. Twenty records fill 220 bytes.
    s.record = {Tec1650Bcd("Card No", 0, 10), Tec1650Bcd("Error Status", 10)};
    s.mntForm = kGridEditor;
    s.dtlForm = "TfrmEcrPrgTecMa1650NegCardChk";
    s.qrForm = "TFrmEcrPrgTecMa1650NegCrdChkQr";
    return s;
  }();
  return desc;
}

void tEcrPrgTecMa1650NegCrdChk::WriteRecord(TEcrBlock& block, TTable& table, int& pos, int) {
  // Both columns must hold a value, as the record has no way to leave one out.
  WriteRequired(*this, block, table, pos, {"Card No", "Error Status"});
}

// --- non-taxable limit ---

const TTecTableDesc& tEcrPrgTecMa1650NonTaxQty::TableDesc() {
  static const TTecTableDesc desc = [] {
    TTecTableDesc s;
    s.prgName = "Non-Taxable Amount Limit";
    s.tecPrgCode = "PN";
    s.recSize = 3;
    s.sendRecs = s.rcvdRecs = 1;
    s.caps = kTec1650SendReceiveMaint;
    s.table = TecTableDef({TecMoney("Amount"), TecLong("Qty")});
    // The amount is sent in hundredths in two bytes: 12.34 becomes the digits 1234, and 99.99 is
    // the most four digits can hold. The quantity follows in the third byte, up to 99.
    s.record = {Tec1650Bcd("Amount", 0, 2, 100), Tec1650Bcd("Qty", 2)};
    s.defaultRows = 1;
    s.mntForm = "TfrmEcrPrgTecMa1650NonTax";
    return s;
  }();
  return desc;
}

void tEcrPrgTecMa1650NonTaxQty::WriteRecord(TEcrBlock& block, TTable& table, int& pos, int) {
  // Only the quantity is checked beforehand; the amount goes straight to the field writer.
  WriteRequired(*this, block, table, pos, {"Qty"});
}

// --- PLU unit prices ---

// The writer puts eight unsigned digits into the four bytes; they are read
// back the same way, so a received table sends what it got.
const TTecTableDesc& tEcrPrgTecMa1650PluUnitPrc::TableDesc() {
  static const TTecTableDesc desc = [] {
    TTecTableDesc s;
    s.prgName = "PLU Unit Price";
    s.tecPrgCode = "p;";
    s.recSize = 4;
    // The block sizes differ by direction: 54 x 4 = 216 bytes are sent, while a received block
    // holds up to 57 x 4 = 228. Using one count for both would misplace the records of every block
    // after the first.
    s.sendRecs = 54;
    s.rcvdRecs = 57;
    s.caps = {};
    s.table = TecTableDef({TecNumber("Number"), TecLong("Amount")});
    // No scale is given, so "Amount" is the whole number as the register has it; eight digits,
    // 99999999 at most, fit the long column.
    s.record = {Tec1650Bcd("Amount", 0, 4)};
    s.numbered = true;
    s.mntForm = kGridEditor;
    return s;
  }();
  return desc;
}

void tEcrPrgTecMa1650PluUnitPrc::WriteRecord(TEcrBlock& block, TTable& table, int& pos, int) {
  WriteRequired(*this, block, table, pos, {"Amount"});
}

// --- RAM allocation ---

const TTecTableDesc& tEcrPrgTecMa1650RamAlloc::TableDesc() {
  static const TTecTableDesc desc = [] {
    TTecTableDesc s;
    s.prgName = "Ram Allocation";
    // The record list stays empty, so neither column is tied to any of the 73 bytes; the size is
    // still needed for the length of the record.
    s.tecPrgCode = "!J";
    s.recSize = 73;
    s.sendRecs = s.rcvdRecs = 1;
    s.caps = {};
    s.table = TecTableDef({TecLong("Number"), TecAlpha("Message", 16)});
    s.mntForm = kGridEditor;
    return s;
  }();
  return desc;
}
