/*
 * Describes the cashier and financial reports of the Fs1450 as data: the columns of their tables
 * and the total that each 16-byte entry of a register record fills. The reader templates do the
 * reading: their block steps ask Layout() for the description and store the entries by name. A
 * cashier's row is filled block by block, while the financial records are first joined in one area
 * and decoded at the last block. Entries carry no offsets, so their order in the lists is their
 * position in the data.
 */
#include "models/tec1450_1650/report/EcrRptTec1450.h"

#include "framework/ObjPerst.h"

// Both classes name tEcrRptTec as their parent here, although in C++ a reader template,
// TCashierReader or TFinancialReader, stands between them.
TW_DEFINE_CLASS(tEcrRptTec1450Cashier, tEcrRptTec)
TW_DEFINE_CLASS(tEcrRptTec1450Financial, tEcrRptTec)

using namespace EcrRptTecFamily;

// --- cashier ---

const TEcrOptionsDialogClass* tEcrRptTec1450Cashier::GetOptFrmClass() const {
  // The financial report below names the same dialog class, so a change to that dialog reaches
  // both reports.
  return TecRptOptionsDialog(QStringLiteral("TfmEcrRptOptTec1450"));
}

// ProcessRecord picks the entry list with Place(), which is (BlockNo - 1) % 7: block 2 gives 1 and
// opens the first cashier's row, block 8 gives 0 and posts it, block 9 gives 1 again for the next
// cashier.
const TCashierLayout& tEcrRptTec1450Cashier::Layout() const {
  // The readers ask for the layout again for each block and record, so it is built on the first
  // call and kept; the returned reference stays valid for every report object.
  static const TCashierLayout layout = [] {
    // None leaves a column out: GST has only an amount, EX CUS only a count.
    const TCol M = TCol::Money, N = TCol::Number, L = TCol::Long, _ = TCol::None;
    TCashierLayout l;
    // With this set GetPrgRecSize returns 192 for a cashier's seventh block and 224 for the
    // others, whatever length the block has. The entry lists below are cut to these sizes.
    l.fixedRecordSizes = true;
    // ProcessRecord looks these columns up by exactly these names. Poll Id and Number are set by
    // each block of a cashier, the code and the names only by its first.
    l.table.head = {{"Poll Id", TFieldType::Long},
                    {"Number", TFieldType::Long},
                    {"Code", TFieldType::Long},
                    {"Upper Name", TFieldType::Alpha},
                    {"Lower Name", TFieldType::Alpha}};
    // This is the order of the table's columns, which is not everywhere that of the record. A
    // total can move here without touching the entries, but its name must stay the same in both.
    l.table.totals = {
        {"GS", M, N},          {"Prct1", M, L},       {"Prct2", M, L},       {"NS", M, N},
        {"GST", M, _},         {"Tax01", M, _},       {"Tax02", M, _},       {"Tax03", M, _},
        {"Tax04", M, _},       {"Tax05", M, _},       {"NS tax", M, N},      {"Chg Tip", M, L},
        {"Hash", M, N},        {"Neg Hash", M, N},    {"ST01", M, L},        {"ST02", M, L},
        {"Vcpn", M, L},        {"DolDisc", M, L},     {"BR", M, L},          {"Media", M, L},
        {"Cash", M, L},        {"Check", M, L},       {"Chg", M, L},         {"Misc", M, L},
        {"CPN", M, L},         {"Credit01", M, L},    {"Credit02", M, L},    {"Credit03", M, L},
        {"Credit04", M, L},    {"FdStmp", M, L},      {"RA", M, L},          {"PO", M, L},
        {"Loan", M, _},        {"Pickup", M, L},      {"Cash Id", M, _},     {"Check Id", M, L},
        {"Chg Id", M, L},      {"Misc Id", M, L},     {"CPN Id", M, L},      {"Crdt Id01", M, L},
        {"Crdt Id02", M, L},   {"Crdt Id03", M, L},   {"Crdt Id04", M, L},   {"FdStmp Id", M, L},
        {"FdStmp Chg", M, L},  {"Tip Pd", M, L},      {"EatIn", M, N},       {"TakeOut", M, N},
        {"Corr", M, L},        {"Void", M, L},        {"Misc Vd", M, L},     {"All Vd", M, L},
        {"Prct Itm01", M, L},  {"Prct Itm02", M, L},  {"Scpn", M, L},        {"Rtn", M, L},
        {"DolDisc Itm", M, L}, {"Neg DP", M, N},      {"Neg Tax", M, _},     {"Neg Sales", M, L},
        {"Reg Minus", M, L},   {"GST Tl", M, _},      {"Trf", M, _},         {"Trf Neg", M, _},
        {"PB Tl", M, L},       {"GST Txbl", M, _},    {"TXBL01", M, _},      {"TXBL02", M, _},
        {"TXBL03", M, _},      {"TXBL04", M, _},      {"SI1", M, L},         {"SI2", M, L},
        {"EX CUS", _, L},      {"EX01", M, _},        {"EX02", M, _},        {"EX03", M, _},
        {"EX04", M, _},        {"Fs EX01", M, _},     {"Fs EX02", M, _},     {"Fs EX03", M, _},
        {"Fs EX04", M, _},     {"Gst Ex", M, _},      {"Cur01", M, L},       {"Cur02", M, L},
        {"Cur03", M, L},       {"Cur04", M, L},       {"Cur05", M, L},       {"SP Round", M, _},
        {"Combo", M, _},       {"NS Item/Cus", _, N}, {"NSwoTx/Cus", M, _},  {"NS TL", _, L},
        {"VL", _, L},          {"Tray", _, L},        {"Trf Tl", M, _},      {"Trf Gt", M, _},
        {"Trf Neg Gt", M, _},  {"PB RA", M, _},       {"PB RO", M, _},       {"Reset", _, L}};
    // Number is BlockNo - 1, written again by each block, so the posted row keeps that of the
    // cashier's last block: 7 for the first cashier, 14 for the second. That keeps the cashiers of
    // one poll apart.
    l.table.key = {"Poll Id", "Number"};
    // Full column names are needed here, with the " Amount" suffix that the totals leave out. One
    // pair is enough, as this total has no count column.
    l.table.formerNames = {{"NSwoTx/Cus Amount", "NS wo Tax/Cus Amount"}};
    // The first record starts with 32 bytes of code and names, which ProcessRecord skips before it
    // reads these: 32 + 12 * 16 = 224. The last number divides the count, so a GS count sent as
    // 1250 becomes 12.5.
    l.entries[1] = {{"GS", 'B', 100},  {"Prct1", 'B', 1}, {"Prct2", 'B', 1}, {"NS", 'B', 100},
                    {"GST", 'A', 1},   {"Tax01", 'A', 1}, {"Tax02", 'A', 1}, {"Tax03", 'A', 1},
                    {"Tax04", 'A', 1}, {"Tax05", 'A', 1}, {"NS tax", 'B', 100}, {"Chg Tip", 'B', 1}};
    // Fourteen entries of 16 bytes fill the 224 bytes, here and in blocks 3 to 6. One entry too
    // many would shift all that follow it and push the last past the record's end, where nothing
    // is stored.
    l.entries[2] = {{"Hash", 'B', 100}, {"Neg Hash", 'B', 100}, {"ST01", 'B', 1},  {"ST02", 'B', 1},
                    {"Vcpn", 'B', 1},   {"DolDisc", 'B', 1},    {"BR", 'B', 100},  {"Media", 'B', 1},
                    {"Cash", 'B', 1},   {"Check", 'B', 1},      {"Chg", 'B', 1},   {"Misc", 'B', 1},
                    {"CPN", 'B', 1},    {"Credit01", 'B', 1}};
    // An entry with only an amount still takes its full 16 bytes: Loan starts at byte 96 and
    // Pickup at 112.
    l.entries[3] = {{"Credit02", 'B', 1}, {"Credit03", 'B', 1}, {"Credit04", 'B', 1}, {"FdStmp", 'B', 1},
                    {"RA", 'B', 1},       {"PO", 'B', 1},       {"Loan", 'A', 1},     {"Pickup", 'B', 1},
                    {"Cash Id", 'A', 1},  {"Check Id", 'B', 1}, {"Chg Id", 'B', 1},   {"Misc Id", 'B', 1},
                    {"CPN Id", 'B', 1},   {"Crdt Id01", 'B', 1}};
    // The lists break where a record is full, not where a group of totals ends: Crdt Id01 closes
    // block 3 and Crdt Id02 opens this one.
    l.entries[4] = {{"Crdt Id02", 'B', 1}, {"Crdt Id03", 'B', 1},   {"Crdt Id04", 'B', 1},   {"FdStmp Id", 'B', 1},
                    {"FdStmp Chg", 'A', 1}, {"Tip Pd", 'B', 100},   {"EatIn", 'B', 100},     {"TakeOut", 'B', 1},
                    {"Corr", 'B', 1},      {"Void", 'B', 1},        {"Misc Vd", 'B', 1},     {"All Vd", 'B', 1},
                    {"Prct Itm01", 'B', 100}, {"Prct Itm02", 'B', 100}};
    // The record's order differs from the table's here: DolDisc Itm comes before Scpn and Rtn,
    // while its columns come after theirs. Sorting these to match the table would store amounts
    // under the wrong names.
    l.entries[5] = {{"DolDisc Itm", 'B', 1}, {"Scpn", 'B', 100},    {"Neg DP", 'B', 100},   {"Rtn", 'B', 100},
                    {"Neg Tax", 'A', 1},     {"Neg Sales", 'B', 1}, {"Reg Minus", 'B', 1},  {"Trf", 'A', 1},
                    {"Trf Neg", 'A', 1},     {"PB Tl", 'B', 1},     {"GST Txbl", 'A', 1},   {"TXBL01", 'A', 1},
                    {"TXBL02", 'A', 1},      {"TXBL03", 'A', 1}};
    // Gst Ex comes before EX01 in the record but after Fs EX04 in the table.
    l.entries[6] = {{"TXBL04", 'A', 1},  {"SI1", 'B', 1},     {"SI2", 'B', 1},     {"EX CUS", 'C', 1},
                    {"Gst Ex", 'A', 1},  {"EX01", 'A', 1},    {"EX02", 'A', 1},    {"EX03", 'A', 1},
                    {"EX04", 'A', 1},    {"Fs EX01", 'A', 1}, {"Fs EX02", 'A', 1}, {"Fs EX03", 'A', 1},
                    {"Fs EX04", 'A', 1}, {"Cur01", 'B', 1}};
    // The 16 bytes after "Reset" are not read.
    l.entries[0] = {{"Cur02", 'B', 1},    {"Cur03", 'B', 1},        {"Cur04", 'B', 1},       {"Cur05", 'B', 1},
                    {"SP Round", 'A', 1}, {"NS Item/Cus", 'C', 100}, {"NSwoTx/Cus", 'A', 1}, {"NS TL", 'C', 1},
                    {"VL", 'C', 1},       {"Tray", 'C', 1},         {"Reset", 'C', 1}};
    return l;
  }();
  return layout;
}

// --- financial ---

const TEcrOptionsDialogClass* tEcrRptTec1450Financial::GetOptFrmClass() const {
  return TecRptOptionsDialog(QStringLiteral("TfmEcrRptOptTec1450"));
}

// The items are walked once, at block 8, over the joined area. Those of a block that did not come
// are read from zero bytes, since block 1 clears the area.
const TFinancialLayout& tEcrRptTec1450Financial::Layout() const {
  static const TFinancialLayout layout = [] {
    const TCol M = TCol::Money, N = TCol::Number, L = TCol::Long, _ = TCol::None;
    TFinancialLayout l;
    // Besides fixing the sizes at 224 and 176, this makes ProcessBlock pass over its tests of the
    // block's fifth byte and of a reset that only clears.
    l.fixedRecordSizes = true;
    l.table.head = {{"Poll Id", TFieldType::Long}};
    // A total with both values takes two lines, amount first. Some names differ from the cashier
    // table's, such as PBtl for PB Tl, so items cannot be copied between the two layouts
    // unchecked.
    l.table.totals = {
      {"GT", M, _}, {"Net GT", M, _}, {"GS", M, _}, {"GS", _, N},
      {"Prct1", M, _}, {"Prct1", _, L}, {"Prct2", M, _}, {"Prct2", _, L},
      {"NS", M, _}, {"NS", _, N}, {"GST", M, _}, {"Tax01", M, _},
      {"Tax02", M, _}, {"Tax03", M, _}, {"Tax04", M, _}, {"Tax05", M, _},
      {"NS tax", M, _}, {"NS tax", _, N}, {"Chg Tip", M, _}, {"Chg Tip", _, L},
      {"Hash", M, _}, {"Hash", _, L}, {"Neg Hash", M, _}, {"Neg Hash", _, L},
      {"ST01", M, _}, {"ST01", _, L}, {"ST02", M, _}, {"ST02", _, L},
      {"Vcpn", M, _}, {"Vcpn", _, L}, {"DolDisc", M, _}, {"DolDisc", _, L},
      {"BR", M, _}, {"BR", _, N}, {"Media", M, _}, {"Media", _, L},
      {"Cash", M, _}, {"Cash", _, L}, {"Check", M, _}, {"Check", _, L},
      {"Chg", M, _}, {"Chg", _, L}, {"Misc", M, _}, {"Misc", _, L},
      {"CPN", M, _}, {"CPN", _, L}, {"Credit01", M, _}, {"Credit01", _, L},
      {"Credit02", M, _}, {"Credit02", _, L}, {"Credit03", M, _}, {"Credit03", _, L},
      {"Credit04", M, _}, {"Credit04", _, L}, {"FdStmp", M, _}, {"FdStmp", _, L},
      {"RA", M, _}, {"RA", _, L}, {"PO", M, _}, {"PO", _, L},
      {"Loan", M, _}, {"Pickup", M, _}, {"Pickup", _, L}, {"Cash Id", M, _},
      {"Check Id", M, _}, {"Check Id", _, L}, {"Chg Id", M, _}, {"Chg Id", _, L},
      {"Misc Id", M, _}, {"Misc Id", _, L}, {"CPN Id", M, _}, {"CPN Id", _, L},
      {"Crdt Id01", M, _}, {"Crdt Id01", _, L}, {"Crdt Id02", M, _}, {"Crdt Id02", _, L},
      {"Crdt Id03", M, _}, {"Crdt Id03", _, L}, {"Crdt Id04", M, _}, {"Crdt Id04", _, L},
      {"FdStmp Id", M, _}, {"FdStmp Id", _, L}, {"FdStmp Chg", M, _}, {"Tip Pd", M, _},
      {"Tip Pd", _, L}, {"EatIn", M, _}, {"EatIn", _, N}, {"TakeOut", M, _},
      {"TakeOut", _, N}, {"Corr", M, _}, {"Corr", _, L}, {"Void", M, _},
      {"Void", _, L}, {"Misc Vd", M, _}, {"Misc Vd", _, L}, {"All Vd", M, _},
      {"All Vd", _, L}, {"Prct Itm01", M, _}, {"Prct Itm01", _, L}, {"Prct Itm02", M, _},
      {"Prct Itm02", _, L}, {"DolDisc Itm", M, _}, {"DolDisc Itm", _, L}, {"Scpn", M, _},
      {"Scpn", _, N}, {"Neg DP", M, _}, {"Neg DP", _, L}, {"Rtn", M, _},
      {"Rtn", _, L}, {"Neg Tax", M, _}, {"Neg Sales", M, _}, {"Neg Sales", _, L},
      {"Reg Minus", M, _}, {"Reg Minus", _, L}, {"Trf", M, _}, {"Trf Neg", M, _},
      {"PBtl", M, _}, {"PBtl", _, L}, {"GST Txbl", M, _}, {"TXBL01", M, _},
      {"TXBL02", M, _}, {"TXBL03", M, _}, {"TXBL04", M, _}, {"SI1", M, _},
      {"SI1", _, L}, {"SI2", M, _}, {"SI2", _, L}, {"EX CUS", _, L},
      {"GST Ex", M, _}, {"EX01", M, _}, {"EX02", M, _}, {"EX03", M, _},
      {"EX04", M, _}, {"Fs EX01", M, _}, {"Fs EX02", M, _}, {"Fs EX03", M, _},
      {"Fs EX04", M, _}, {"Cur01", M, _}, {"Cur01", _, L}, {"Cur02", M, _},
      {"Cur02", _, L}, {"Cur03", M, _}, {"Cur03", _, L}, {"Cur04", M, _},
      {"Cur04", _, L}, {"Cur05", M, _}, {"Cur05", _, L}, {"SP Round", M, _},
      {"NS Item/Cus", _, N}, {"NSwoTx/Cus", M, _}, {"NS TL", _, L}, {"VL", _, L},
      {"Tray", _, L}, {"Reset", _, L}};
    // A poll gives one financial row, so its id is key enough.
    l.table.key = {"Poll Id"};
    l.table.formerNames = {{"NSwoTx/Cus Amount", "NS wo Tax/Cus Amount"}};
    // The 95 items take 95 * 16 = 1520 bytes, just the six records of 224 and the last of 176.
    // Each block therefore starts 14 items after the one before: Cur02, with 84 items ahead of it,
    // lies at byte 1344, where block 8 is copied. The 'G' items are decoded by ProcessRecord
    // itself, from nine bytes at offset 5 divided by 100, so 123456 becomes 1234.56.
    l.items = {
      {"GT", 'G', 1}, {"Net GT", 'G', 1}, {"GS", 'B', 100}, {"Prct1", 'B', 1},
      {"Prct2", 'B', 1}, {"NS", 'B', 100}, {"GST", 'A', 1}, {"Tax01", 'A', 1},
      {"Tax02", 'A', 1}, {"Tax03", 'A', 1}, {"Tax04", 'A', 1}, {"Tax05", 'A', 1},
      {"NS tax", 'B', 100}, {"Chg Tip", 'B', 1}, {"Hash", 'B', 100}, {"Neg Hash", 'B', 100},
      {"ST01", 'B', 1}, {"ST02", 'B', 1}, {"Vcpn", 'B', 1}, {"DolDisc", 'B', 1},
      {"BR", 'B', 100}, {"Media", 'B', 1}, {"Cash", 'B', 1}, {"Check", 'B', 1},
      {"Chg", 'B', 1}, {"Misc", 'B', 1}, {"CPN", 'B', 1}, {"Credit01", 'B', 1},
      {"Credit02", 'B', 1}, {"Credit03", 'B', 1}, {"Credit04", 'B', 1}, {"FdStmp", 'B', 1},
      {"RA", 'B', 1}, {"PO", 'B', 1}, {"Loan", 'A', 1}, {"Pickup", 'B', 1},
      {"Cash Id", 'A', 1}, {"Check Id", 'B', 1}, {"Chg Id", 'B', 1}, {"Misc Id", 'B', 1},
      {"CPN Id", 'B', 1}, {"Crdt Id01", 'B', 1}, {"Crdt Id02", 'B', 1}, {"Crdt Id03", 'B', 1},
      {"Crdt Id04", 'B', 1}, {"FdStmp Id", 'B', 1}, {"FdStmp Chg", 'A', 1}, {"Tip Pd", 'B', 1},
      {"EatIn", 'B', 100}, {"TakeOut", 'B', 100}, {"Corr", 'B', 1}, {"Void", 'B', 1},
      {"Misc Vd", 'B', 1}, {"All Vd", 'B', 1}, {"Prct Itm01", 'B', 1}, {"Prct Itm02", 'B', 1},
      {"DolDisc Itm", 'B', 1}, {"Scpn", 'B', 1}, {"Neg DP", 'B', 100}, {"Rtn", 'B', 100},
      {"Neg Tax", 'A', 1}, {"Neg Sales", 'B', 1}, {"Reg Minus", 'B', 1}, {"Trf", 'A', 1},
      {"Trf Neg", 'A', 1}, {"PBtl", 'B', 1}, {"GST Txbl", 'A', 1}, {"TXBL01", 'A', 1},
      {"TXBL02", 'A', 1}, {"TXBL03", 'A', 1}, {"TXBL04", 'A', 1}, {"SI1", 'B', 1},
      {"SI2", 'B', 1}, {"EX CUS", 'C', 1}, {"GST Ex", 'A', 1}, {"EX01", 'A', 1},
      {"EX02", 'A', 1}, {"EX03", 'A', 1}, {"EX04", 'A', 1}, {"Fs EX01", 'A', 1},
      {"Fs EX02", 'A', 1}, {"Fs EX03", 'A', 1}, {"Fs EX04", 'A', 1}, {"Cur01", 'B', 1},
      {"Cur02", 'B', 1}, {"Cur03", 'B', 1}, {"Cur04", 'B', 1}, {"Cur05", 'B', 1},
      {"SP Round", 'A', 1}, {"NS Item/Cus", 'C', 100}, {"NSwoTx/Cus", 'A', 1}, {"NS TL", 'C', 1},
      {"VL", 'C', 1}, {"Tray", 'C', 1}, {"Reset", 'C', 1}};
    return l;
  }();
  return layout;
}

// Both classes are read and written by the same pair of functions. The flag is set before the
// registrations, so a repeated call does nothing.
void RegisterEcrRptTec1450() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  RegisterStreamableClass<tEcrRptTec1450Cashier>(ReadEcrRpt, WriteEcrRpt);
  RegisterStreamableClass<tEcrRptTec1450Financial>(ReadEcrRpt, WriteEcrRpt);
}
