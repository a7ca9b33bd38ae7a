// The Ma1535's report and system options, and the option chain.

#include "models/ma1535/program/EcrPrgTecMA1535Dm.h"
#include "models/ma1535/program/EcrPrgTecMA1535Fields.h"
#include "platform/db/Table.h"

using namespace Ma1535Fields;

namespace {

using TOptionBlocks = std::vector<std::vector<TTecRecordField>>;

// A block of two digits of switches: Tens and Units name each digit's bit 0
// to 2 (null for a bit no switch holds), each digit kept inverted or not.
std::vector<TTecRecordField> SwitchBlock(std::initializer_list<const char*> tens, bool tensInverted,
                                         std::initializer_list<const char*> units, bool unitsInverted) {
  // Both digits lie in byte 0, so a block of switches is one byte: the tens digit takes bits 4 to
  // 6, the units digit bits 0 to 2. A list shorter than three leaves its remaining bits to other
  // fields or to WriteOwn.
  std::vector<TTecRecordField> record;
  AddFlags(record, 0, true, tens, tensInverted);
  AddFlags(record, 0, false, units, unitsInverted);
  return record;
}

// The columns come from the same blocks that are sent and read, so a switch added to a block gets
// its column without a second list. The key is first, then one logical per name in order of first
// mention; own adds switches that no block lists.
std::vector<TFieldDef> OptionFields(const char* key, const TOptionBlocks& blocks,
                                    std::initializer_list<const char*> own = {}) {
  std::vector<TFieldDef> fields{TecShort(QLatin1StringView(key))};
  // A name already present is skipped, the key included. The report options need this: VOIDPrnt
  // stands twice in their first block but may have one column only.
  const auto add = [&fields](const char* name) {
    for (const TFieldDef& f : fields)
      if (f.name == QLatin1StringView(name)) return;
    fields.push_back(TecLogical(QLatin1StringView(name)));
  };
  for (const auto& block : blocks)
    for (const TTecRecordField& f : block) add(f.field);
  for (const char* name : own) add(name);
  return fields;
}

// The "all time" foreign currency switches of the first digit of system
// block 6, by the digit the register keeps: SBTL, change, rate.
constexpr bool kAllTimeSwitches[8][3] = {{true, true, true},  {false, true, false}, {true, false, true},
                                         {false, false, false}, {true, true, false},  {false, true, false},
                                         {true, false, false},  {false, false, false}};
// The order matches the columns of kAllTimeSwitches, as ReadOwn uses one index for both.
const char* const kAllTimeFields[3] = {"ForCurrSBTLAllPrnt", "ForCurrChgAllPrnt", "ForCurrRateAllPrnt"};

}  // namespace

// --- the option table base ---

void tEcrPrgTecMA1535OptionTable::PackBlock(TEcrBlock& buffer, int32_t& blockNo, int32_t& blockLen, TTable& table) {
  // Block number 0 starts a new send. The options are one row spread over several blocks, so the
  // row is found once here and m_sendBlock, not the table's cursor, moves on from call to call.
  if (blockNo == 0) {
    table.First();
    m_sendBlock = 0;
  }
  // A length of 0 tells the caller that nothing is left. An empty table ends here at the first
  // call, a filled one after its last block.
  if (table.Eof() || m_sendBlock >= static_cast<int32_t>(Blocks().size())) {
    blockLen = 0;
    return;
  }
  try {
    int pos = 0;
    // WriteOwn adds its bits with OR, so bits left from the previous block would otherwise go out
    // with this one.
    buffer[0] = 0;
    WriteRecord(buffer, table, pos, m_sendBlock);
    blockLen = GetPrgRecSize();
    // Both counters move only after the block is complete; a value that fails to pack leaves them
    // where they were.
    ++m_sendBlock;
    ++blockNo;
  } catch (const std::exception& e) {
    blockLen = 0;
    throw TecPackError(e);
  }
}

// The row index is the block's place in Blocks() counted from 0, while WriteOwn and ReadOwn count
// from 1 like the register's blocks. WriteOwn runs last, on top of the listed fields.
void tEcrPrgTecMA1535OptionTable::WriteRecord(TEcrBlock& block, TTable& table, int& pos, int rowIndex) {
  for (const TTecRecordField& f : Blocks().at(static_cast<size_t>(rowIndex))) WriteField(block, pos, f, table);
  WriteOwn(block, table, rowIndex + 1);
}

void tEcrPrgTecMA1535OptionTable::UnpackBlock(TTable& table, const TEcrBlock& block) {
  const int32_t n = BlockNo();
  const auto count = static_cast<int32_t>(Blocks().size());
  // A block number outside the list is ignored and leaves the table untouched.
  if (n < 1 || n > count) return;
  // The row stays open for input across calls: block 1 appends it, the blocks after it fill in
  // their switches, and the last one posts it. Until then nothing is stored.
  if (n == 1) {
    table.Append();
  } else if (table.State() != TDataSetState::Insert && table.State() != TDataSetState::Append) {
    return;  // the row's first block never came
  }
  try {
    int pos = 0;
    ProcessRecord(table, block, pos, static_cast<int16_t>(n));
    if (n == count) table.Post();
  } catch (...) {
    // Drops the half-filled row. The table is then no longer inserting, so the remaining blocks of
    // this row are passed over until a block 1 comes again.
    table.Cancel();
    throw;
  }
}

void tEcrPrgTecMA1535OptionTable::ProcessRecord(TTable& table, const TEcrBlock& block, int& pos, int16_t index) {
  // There is a single option row, so its key is fixed at 1 and set just once, with the block that
  // appends the row.
  if (index == 1) table.FieldByName(Ma1535Desc().numberField).SetAsInteger(1);
  for (const TTecRecordField& f : Blocks().at(static_cast<size_t>(index - 1))) ReadField(block, pos, f, table);
  ReadOwn(block, table, index);
}

// --- report print options ---

namespace {

// Built at the first call and kept. TableDesc takes its columns from this list and Blocks() hands
// it to the sending and reading code, so the order here is the order of the blocks.
const TOptionBlocks& RptOptBlocks() {
  static const TOptionBlocks blocks = [] {
    // Bit 2 of block 1's second digit says VOIDPrnt again, inverted; the
    // first digit's is the one read.
    std::vector<TTecRecordField> first{ClearBit("VOIDPrnt", 0, 2)};
    // These follow the duplicate on purpose: ProcessRecord takes the fields in list order, so the
    // first digit's VOIDPrnt is set last and stands.
    for (const TTecRecordField& f :
         SwitchBlock({"GTPrnt", "RTNPrnt", "VOIDPrnt"}, true, {"ReadResetCtPrnt", "TaxRatePrnt"}, true))
      first.push_back(f);
    return TOptionBlocks{
        first,
        SwitchBlock({"NoSaleCtPrnt", "DailyFinCtPrnt", "CKeyCtPrnt"}, true,
                    {"DeptPLURatioPrnt", "ZeroDeptPLUPrnt", "ZeroNonDeptPLU"}, true),
        SwitchBlock({"NotStockQTYPrnt"}, false, {}, false),
    };
  }();
  return blocks;
}

}  // namespace

const std::vector<std::vector<TTecRecordField>>& tEcrPrgTecMA1535RptOpt::Blocks() const { return RptOptBlocks(); }

const TMa1535TableDesc& tEcrPrgTecMA1535RptOpt::TableDesc() {
  static const TMa1535TableDesc desc = [] {
    TMa1535TableDesc d = Ma1535Identity(QStringLiteral("Report Print Options"), 0x11, 17, 1, kSRM,
                                        QStringLiteral("TFrmEcrPrgTec1535RptOptDM"));
    d.table = TecTableDef(OptionFields("Line Number", RptOptBlocks()));
    d.numberField = QStringLiteral("Line Number");
    return d;
  }();
  return desc;
}

// Every bit of the report blocks is listed in RptOptBlocks, so there is nothing to add or read
// here.
void tEcrPrgTecMA1535RptOpt::WriteOwn(TEcrBlock&, TTable&, int) {}
void tEcrPrgTecMA1535RptOpt::ReadOwn(const TEcrBlock&, TTable&, int) {}

// --- system options ---

namespace {

const TOptionBlocks& SysOptBlocks() {
  // The place in this list is the block number, counted from 1. WriteOwn and ReadOwn name blocks 4
  // and 6 by number, so a block inserted ahead of them would shift their bits to the wrong
  // switches.
  static const TOptionBlocks blocks{
      SwitchBlock({"IndTaxAmtPrnt", "AmtwTaxPrnt", "TaxSymbolPrnt"}, true, {"PLUCodePrnt", "DatePrnt", "TimePrnt"},
                  true),
      SwitchBlock({"RegNoPrnt", "ConsecNoPrnt", "STPrnt"}, true, {"ItemCtPrnt", "LogoMsgPrnt", "CashierNamePrnt"},
                  true),
      SwitchBlock({"ZRptCtReset", "GTZRptCtReset", "GTReset"}, false,
                  {"ConsecNoReset", "ZeroAmtProhib", "CashierUnavail"}, false),
      // Bit 0 of the first digit goes out clear, bit 2 of the second set (WriteOwn).
      SwitchBlock({nullptr, "PostIssueOK", "ChkDgtValid"}, true, {"TwelweHour", "CshrEnterEach"}, false),
      SwitchBlock({"PriceShift", "KeyInTone", "CshrInteruptOK"}, false, {"MoneyDeclComp", "NoCorrOvrRegAmt", "MonthAlpha"},
                  false),
      // The first digit holds the "all time" switches (WriteOwn, ReadOwn).
      SwitchBlock({}, false, {"ForCurrSBTLPrnt", "ForCurrChgPrnt", "ForCurrRatePrnt"}, true),
      SwitchBlock({"TaxAftrPayPrnt", "VATTtlPrnt", "TaxRatePrnt"}, false,
                  {"LogoHeadPrnt", "PrctAftrSBTLOnce", "ZeroSkipPLUtoPC"}, false),
      SwitchBlock({"NonAddEntryOnce", "NoSaleAftrNonAddOK", "DrawerCloseComp"}, false,
                  {"DecPtInCtAndPrct", "AmtDivSymbol", "NetTtlPrnt"}, true),
      [] {
        // Built by hand because SwitchBlock inverts a digit as a whole, while the units digit here
        // mixes one inverted switch, DateAndRegNoPrnt, with two plain ones.
        std::vector<TTecRecordField> b =
            SwitchBlock({"USEndorsFRChkComp", "CodeNoEntryComp", "USEndorsFRChk"}, false, {}, false);
        b.push_back(ClearBit("DateAndRegNoPrnt", 0, 0));
        b.push_back(Bit("PwrOnOffPrnt", 0, 1));
        b.push_back(Bit("CKeyCountPrnt", 0, 2));
        return b;
      }(),
      SwitchBlock({"ChkNoUSEndPrnt", "DtTmUSEndPrnt", "SaleTtlUSEndPrnt"}, true,
                  {"TwoLnPrntInFrance", "NoRegMinusMode", "CanadianBal"}, false),
      SwitchBlock({"EURounding"}, false, {"NoCshrLogRcpt", "SlipPrntInst", "InitCtIsRptOutput"}, false),
      SwitchBlock({"BdayComp", "WtEntryOnScaleOK", "RetAndVoidScaleOK"}, true,
                  {"UnitWtForScale", "FractRndAtHiCone", "OpenDrawerCshrLog"}, false),
  };
  return blocks;
}

}  // namespace

const std::vector<std::vector<TTecRecordField>>& tEcrPrgTecMA1535SysOpt::Blocks() const { return SysOptBlocks(); }

const TMa1535TableDesc& tEcrPrgTecMA1535SysOpt::TableDesc() {
  static const TMa1535TableDesc desc = [] {
    TMa1535TableDesc d = Ma1535Identity(QStringLiteral("System Options"), 0x18, 24, 1, kSRM,
                                        QStringLiteral("TFrmEcrPrgTec1535SysOptDM"));
    // The all-time switches are in no block's field list, since their digit is a code and not
    // three separate bits; they have to be named here to get columns.
    std::vector<TFieldDef> fields = OptionFields("System Number", SysOptBlocks(),
                                                 {kAllTimeFields[0], kAllTimeFields[1], kAllTimeFields[2]});
    d.table = TecTableDef(fields);
    d.numberField = QStringLiteral("System Number");
    return d;
  }();
  return desc;
}

void tEcrPrgTecMA1535SysOpt::WriteOwn(TEcrBlock& block, TTable& table, int blockNo) {
  if (blockNo == 4) block[0] |= 0x04;
  if (blockNo != 6) return;
  // The digit starts at 7, all off, and each switch that is on lowers it: SBTL by 1, change by 2,
  // rate by 4. With SBTL and change on and rate off it is 7 - 1 - 2 = 4.
  const auto on = [&table](int i) { return table.FieldByName(QLatin1StringView(kAllTimeFields[i])).AsBoolean(); };
  // The rate prints all the time only with the change.
  const int digit = 7 - (on(0) ? 1 : 0) - (on(1) ? 2 : 0) - (on(1) && on(2) ? 4 : 0);
  // Moves the digit into the tens place, 4 becoming 0x40. The units digit already holds the three
  // switches of SysOptBlocks and is kept by the OR.
  block[0] = static_cast<uint8_t>(block[0] | digit << 4);
}

void tEcrPrgTecMA1535SysOpt::ReadOwn(const TEcrBlock& block, TTable& table, int blockNo) {
  if (blockNo != 6) return;
  // Only the tens digit is decoded here, as ReadField has taken the units. A byte of 0x40 gives 4,
  // which the table turns into SBTL on, change on, rate off.
  const int digit = block[0] >> 4;
  // A digit of 8 or 9 is none the register makes: the switches stay as they are.
  if (digit > 7) return;
  for (int i = 0; i < 3; ++i)
    table.FieldByName(QLatin1StringView(kAllTimeFields[i])).SetAsBoolean(kAllTimeSwitches[digit][i]);
}

// --- the option chain ---

namespace {

// Lays out a table of one value: the whole record is a single BCD number from offset 0, two
// decimal digits a byte, so a record of 2 bytes holds up to 9999.
TMa1535TableDesc ChainTable(const char* name, char code, uint8_t prgCode, int recSize, tEcrPrgCapSet caps,
                            const QString& form, const char* value, const char* follower) {
  TMa1535TableDesc d = Described(Ma1535Identity(QLatin1StringView(name), code, prgCode, recSize, caps, form),
                                 {TecShort(QStringLiteral("Line Number")), TecShort(QLatin1StringView(value))},
                                 {Bcd(value, 0, recSize)}, "Line Number");
  // The follower is given by class name and links this table to the next; null marks the end of
  // the chain.
  return follower ? Followed(d, follower) : d;
}

}  // namespace

// Each class gets its own description, built on first use. The follower is plain text that the
// compiler can't check, so a renamed class must be renamed in the chain as well.
#define TW_MA1535_CHAIN(Cls, ...)                                        \
  const TMa1535TableDesc& Cls::TableDesc() {                             \
    static const TMa1535TableDesc desc = ChainTable(__VA_ARGS__);        \
    return desc;                                                         \
  }

// The chain runs in the order of these entries, from the miscellaneous options to the manager pass
// code. Only the first has the kSRM capabilities and a form of its own; the rest have kNone and
// the grid editor. Moving or removing an entry means changing the follower of the one before it.
TW_MA1535_CHAIN(tEcrPrgTecMA1535MiscOpts, "Miscellaneous Options", 'T', 84, 1, kSRM,
                QStringLiteral("TFrmEcrPrgTecMa1535MiscOpt"), "FoodStamp", "tEcrPrgTecMA1535RoundOpts")
TW_MA1535_CHAIN(tEcrPrgTecMA1535RoundOpts, "Rounding Options", 'G', 71, 1, kNone, kGridEditor, "RoundOpt",
                "tEcrPrgTecMA1535RegNo")
TW_MA1535_CHAIN(tEcrPrgTecMA1535RegNo, "Register Number", 'C', 67, 2, kNone, kGridEditor, "RegNo",
                "tEcrPrgTecMA1535LineFeed")
TW_MA1535_CHAIN(tEcrPrgTecMA1535LineFeed, "Line Feed Number", 'F', 70, 1, kNone, kGridEditor, "Line Feed No",
                "tEcrPrgTecMA1535GenWtUnit")
TW_MA1535_CHAIN(tEcrPrgTecMA1535GenWtUnit, "General Unit Weight", 'W', 87, 1, kNone, kGridEditor, "UnitWt",
                "tEcrPrgTecMA1535MgrPassCode")
TW_MA1535_CHAIN(tEcrPrgTecMA1535MgrPassCode, "Manager Pass Code", '9', 57, 2, kNone, kGridEditor, "PassCode", nullptr)
