/*
 * Gives the Ma1535 program tables their common behaviour, driven by the description each class
 * returns from Ma1535Desc. A received block goes through UnpackBlock, which appends a row, has
 * ProcessRecord fill it and posts it; PackBlock sends rows the other way. The description also
 * settles what a table is offered for and which program follows it. The registration at the end
 * has to run before a follower can be found by its class name.
 */
#include "models/ma1535/program/EcrPrgTecMA1535Dm.h"

#include "framework/ObjPerst.h"
#include "platform/db/Table.h"
#include "tec/program/EcrPrgTecPluStamps.h"

TW_DEFINE_ABSTRACT_CLASS(tEcrPrgTecMA1535, tEcrPrgTecTable)
TW_DEFINE_CLASS(tEcrPrgTecMA1535Default, tEcrPrgTecMA1535)

TMa1535TableDesc Ma1535Identity(const QString& prgName, char tecPrgCode, uint8_t prgCode, int recSize,
                                tEcrPrgCapSet caps, const QString& mntForm, const QString& dtlForm,
                                const QString& qrForm) {
  // Fills the identity only: the table, the record, the number field and the follower are left for
  // the caller to add. The code passes through uchar because char may be signed, and a byte of 128
  // or more would otherwise be extended to a different value.
  TMa1535TableDesc d;
  d.prgName = prgName;
  // One byte, a control character as often as not; none for a table the
  // register does not exchange.
  d.tecPrgCode = tecPrgCode ? QString(QChar(static_cast<uchar>(tecPrgCode))) : QString();
  d.prgCode = prgCode;
  d.recSize = recSize;
  // One record each way, in step with GetMaxRecsInBlk and RecsInThisBlock.
  d.sendRecs = d.rcvdRecs = 1;
  d.caps = caps;
  d.mntForm = mntForm;
  d.dtlForm = dtlForm;
  d.qrForm = qrForm;
  return d;
}

// The description's capabilities count only once it has fields, so they can be written down before
// the table is laid out.
tEcrPrgCapSet tEcrPrgTecMA1535::GetPrgCapSet() const {
  const TMa1535TableDesc& desc = Ma1535Desc();
  return desc.table.fields.isEmpty() ? tEcrPrgCapSet{} : desc.caps;
}

const TClass* tEcrPrgTecMA1535::GetNextPrgClass() const {
  const QString& follower = Ma1535Desc().follower;
  if (follower.isEmpty()) return nullptr;
  // A follower that is named but not registered counts as no follower, and the operation simply
  // ends with this table. Other exceptions pass through.
  try {
    return FindStreamableClass(follower);
  } catch (const EClassNotRegistered&) {
    return nullptr;
  }
}

// Block 3 gives its row the number 3, when the description names a number field. The number is set
// before the record is read, so a record field of the same name would overwrite it.
void tEcrPrgTecMA1535::ProcessRecord(TTable& table, const TEcrBlock& block, int& pos, int16_t index) {
  const TMa1535TableDesc& desc = Ma1535Desc();
  if (!desc.numberField.isEmpty()) table.FieldByName(desc.numberField).SetAsInteger(BlockNo());
  // A block has no header, so reading starts at byte 0 whatever the caller passed. The fields are
  // then read in the order of the description, with pos handed from one to the next.
  pos = 0;
  for (const TTecRecordField& f : desc.record) ReadField(block, pos, f, table);
  ReadSpareBits(block, pos, table);
}

// When BeginPackBlock returns false nothing is packed, and the number and length stay as that call
// left them.
void tEcrPrgTecMA1535::PackBlock(TEcrBlock& buffer, int32_t& blockNo, int32_t& blockLen, TTable& table) {
  if (!BeginPackBlock(blockNo, blockLen, table)) return;
  PackRows(buffer, blockNo, blockLen, table, 0, 0);
}

// ProcessRecord is virtual, so a class that decodes its own record still gets its row appended and
// posted here.
void tEcrPrgTecMA1535::UnpackBlock(TTable& table, const TEcrBlock& block) {
  table.Append();
  try {
    int pos = 0;
    ProcessRecord(table, block, pos, 0);
    table.Post();
  } catch (...) {
    // Drops the half-filled row and takes the table out of its insert state before the error goes
    // on to the caller.
    table.Cancel();
    throw;
  }
}

// Built at the first call and kept, so the reference stays valid for callers that hold on to it.
const TMa1535TableDesc& tEcrPrgTecMA1535Default::TableDesc() {
  static const TMa1535TableDesc desc = [] {
    // This table does have fields, so GetPrgCapSet returns the set given here; it is the empty set
    // that keeps the program from being offered.
    TMa1535TableDesc d = Ma1535Identity(QStringLiteral("Opening Communications"), 'C', 0x43, 2, {});
    TTableDef table;
    for (const char* name : {"Year", "Month", "Day", "Hour", "Minute", "Second"})
      table.AddField(QLatin1StringView(name), TFieldType::Short);
    table.AddIndex(QString(), {QStringLiteral("Year")});
    d.table = table;
    return d;
  }();
  return desc;
}

void RegisterEcrPrgTecMA1535Dm() {
  static bool registered = false;
  if (registered) return;
  // Set before the work begins, so a call that comes back here while registering returns at once.
  registered = true;
  RegisterEcrPrgTecDm();
  // Under the same guard as the classes, so the rule for the PLU table is added once.
  AddTecPluStampRule(QStringLiteral("tEcrPrgTecMa1535PLU"));
  // Every class is stored through the same pair of functions. The order does not follow descent:
  // this class derives from tEcrPrgTecMA1535StoreMsg, which comes much later. A new table class
  // needs a line of its own, or GetNextPrgClass will not find it as a follower.
  RegisterStreamableClass<tEcrPrgTecMA1535AdMsg>(ReadEcrPrg, WriteEcrPrg);
  RegisterStreamableClass<tEcrPrgTecMA1535AgeLimit>(ReadEcrPrg, WriteEcrPrg);
  RegisterStreamableClass<tEcrPrgTecMA1535Cashier>(ReadEcrPrg, WriteEcrPrg);
  RegisterStreamableClass<tEcrPrgTecMA1535ChgDiscPreset>(ReadEcrPrg, WriteEcrPrg);
  RegisterStreamableClass<tEcrPrgTecMA1535CouponStatus>(ReadEcrPrg, WriteEcrPrg);
  RegisterStreamableClass<tEcrPrgTecMA1535Default>(ReadEcrPrg, WriteEcrPrg);
  RegisterStreamableClass<tEcrPrgTecMA1535Dept>(ReadEcrPrg, WriteEcrPrg);
  RegisterStreamableClass<tEcrPrgTecMA1535DeptGrp>(ReadEcrPrg, WriteEcrPrg);
  RegisterStreamableClass<tEcrPrgTecMA1535DisplayMsg>(ReadEcrPrg, WriteEcrPrg);
  RegisterStreamableClass<tEcrPrgTecMA1535EFT>(ReadEcrPrg, WriteEcrPrg);
  RegisterStreamableClass<tEcrPrgTecMA1535EndorseMsg>(ReadEcrPrg, WriteEcrPrg);
  RegisterStreamableClass<tEcrPrgTecMa1535FCXChange>(ReadEcrPrg, WriteEcrPrg);
  RegisterStreamableClass<tEcrPrgTecMa1535FinRptItems>(ReadEcrPrg, WriteEcrPrg);
  RegisterStreamableClass<tEcrPrgTecMA1535GenWtUnit>(ReadEcrPrg, WriteEcrPrg);
  RegisterStreamableClass<tEcrPrgTecMa1535InStoreBarCode>(ReadEcrPrg, WriteEcrPrg);
  RegisterStreamableClass<tEcrPrgTecMA1535LineFeed>(ReadEcrPrg, WriteEcrPrg);
  RegisterStreamableClass<tEcrPrgTecMA1535LineItemMsg>(ReadEcrPrg, WriteEcrPrg);
  RegisterStreamableClass<tEcrPrgTecMa1535MediaTenderKey>(ReadEcrPrg, WriteEcrPrg);
  RegisterStreamableClass<tEcrPrgTecMa1535MediaTenderKey2>(ReadEcrPrg, WriteEcrPrg);
  RegisterStreamableClass<tEcrPrgTecMA1535MgrPassCode>(ReadEcrPrg, WriteEcrPrg);
  RegisterStreamableClass<tEcrPrgTecMA1535MiscOpts>(ReadEcrPrg, WriteEcrPrg);
  RegisterStreamableClass<tEcrPrgTecMa1535PercentPresetRate>(ReadEcrPrg, WriteEcrPrg);
  RegisterStreamableClass<tEcrPrgTecMa1535PLU>(ReadEcrPrg, WriteEcrPrg);
  // Derived from the PLU class but registered separately, as a class is found by its own name and
  // not by its parent's.
  RegisterStreamableClass<tEcrPrgTecMa1535PLUChange>(ReadEcrPrg, WriteEcrPrg);
  RegisterStreamableClass<tEcrPrgTecMA1535PLUCshrRpt>(ReadEcrPrg, WriteEcrPrg);
  RegisterStreamableClass<tEcrPrgTecMA1535PLUGrp>(ReadEcrPrg, WriteEcrPrg);
  RegisterStreamableClass<tEcrPrgTecMA1535PLULink>(ReadEcrPrg, WriteEcrPrg);
  RegisterStreamableClass<tEcrPrgTecMA1535PLUPreset>(ReadEcrPrg, WriteEcrPrg);
  RegisterStreamableClass<tEcrPrgTecMA1535PLUSale>(ReadEcrPrg, WriteEcrPrg);
  RegisterStreamableClass<tEcrPrgTecMa1535PLUStock>(ReadEcrPrg, WriteEcrPrg);
  RegisterStreamableClass<tEcrPrgTecMA1535RegNo>(ReadEcrPrg, WriteEcrPrg);
  RegisterStreamableClass<tEcrPrgTecMA1535ReportMsg>(ReadEcrPrg, WriteEcrPrg);
  RegisterStreamableClass<tEcrPrgTecMA1535RoundOpts>(ReadEcrPrg, WriteEcrPrg);
  RegisterStreamableClass<tEcrPrgTecMA1535RptOpt>(ReadEcrPrg, WriteEcrPrg);
  RegisterStreamableClass<tEcrPrgTecMA1535skfc>(ReadEcrPrg, WriteEcrPrg);
  RegisterStreamableClass<tEcrPrgTecMA1535StoreMsg>(ReadEcrPrg, WriteEcrPrg);
  // The option tables are listed one by one; their shared base tEcrPrgTecMA1535OptionTable is
  // abstract and has no entry.
  RegisterStreamableClass<tEcrPrgTecMA1535SysOpt>(ReadEcrPrg, WriteEcrPrg);
  RegisterStreamableClass<tEcrPrgTecMa1535TareTable>(ReadEcrPrg, WriteEcrPrg);
  RegisterStreamableClass<tEcrPrgTecMa1535TaxTable>(ReadEcrPrg, WriteEcrPrg);
}
