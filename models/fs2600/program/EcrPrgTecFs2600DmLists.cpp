// The Fs2600's list tables (names, print items, options, kitchen printer
// messages, set menus, and the three kept on the PC only) and its PLU sale lists.
#include "models/fs2600/program/EcrPrgTecFs2600Dm.h"
#include "models/fs2600/program/EcrPrgTecFs2600Fields.h"

// Builds one constant table description per list class, telling the shared base code which columns
// the PC table has, how they lie in the register's record and which forms edit them. List fills in
// the sizes, row count and forms; NameList adds the single text column on top, and the remaining
// builders set their own columns and record. A record field finds its column by name, so a name in
// the record must match the one in the table exactly. Each description is a function-local static:
// it is built on the first TableDesc call and the same object is returned from then on.
TW_DEFINE_CLASS(tEcrPrgTecFs2600PLUGrp, tEcrPrgTecFs2600)
TW_DEFINE_CLASS(tEcrPrgTecFs2600PrtLineItem, tEcrPrgTecFs2600)
TW_DEFINE_CLASS(tEcrPrgTecFs2600ReadResetRpt, tEcrPrgTecFs2600)
TW_DEFINE_CLASS(tEcrPrgTecFs2600StrComMsg, tEcrPrgTecFs2600)
TW_DEFINE_CLASS(tEcrPrgTecFs2600RKP, tEcrPrgTecFs2600)
TW_DEFINE_CLASS(tEcrPrgTecFs2600RptPrtItem, tEcrPrgTecFs2600)
TW_DEFINE_CLASS(tEcrPrgTecFs2600SystemOpt, tEcrPrgTecFs2600)
TW_DEFINE_CLASS(tEcrPrgTecFs2600SetMenu, tEcrPrgTecFs2600)
TW_DEFINE_CLASS(tEcrPrgTecFs2600RcptPrtLogo, tEcrPrgTecFs2600)
TW_DEFINE_CLASS(tEcrPrgTecFs2600TendUp, tEcrPrgTecFs2600)
TW_DEFINE_CLASS(tEcrPrgTecFs2600PluStock, tEcrPrgTecFs2600)
TW_DEFINE_CLASS(tEcrPrgTecFs2600PLUSale, tEcrPrgTecTable)

using namespace Fs2600Fields;

namespace {

// Takes the transfer sizes through Fs2600Desc and adds what differs per list. The table and the
// record are left to the caller. sendRecs and rcvdRecs are both plain ints and can differ, 18 and
// 19 for the print line items, so swapping them would compile without a word.
TTecTableDesc List(const char* prgName, const char* code, int recSize, int sendRecs, int rcvdRecs, int rows,
                   const char* mntForm, const char* dtlForm, const char* qrForm) {
  TTecTableDesc s = Fs2600Desc(prgName, code, recSize, sendRecs, rcvdRecs);
  s.defaultRows = rows;
  // The form names come in as plain char strings so that callers can pass "" where a list has no
  // such form.
  s.mntForm = QString::fromLatin1(mntForm);
  s.dtlForm = QString::fromLatin1(dtlForm);
  s.qrForm = QString::fromLatin1(qrForm);
  return s;
}

// A list of one text per entry.
TTecTableDesc NameList(const char* prgName, const char* code, int width, const char* field, int sendRecs,
                       int rcvdRecs, int rows, const char* mntForm, const char* qrForm) {
  TTecTableDesc s = List(prgName, code, width, sendRecs, rcvdRecs, rows, mntForm, "", qrForm);
  // One width sizes the column, the record field and the record itself; for the PLU groups it is
  // 16 in all three places. Changing it for one of them alone would make the text and the record
  // disagree.
  s.table = TecTableDef({TecLong("Number"), TecAlpha(QLatin1StringView(field), width)});
  // Number gets no record field: the record carries only the text.
  s.record = {Text(field, 0, width)};
  return s;
}

constexpr const char* kGrid = "TFrmEcrPrgMntGrd";

}  // namespace

const TTecTableDesc& tEcrPrgTecFs2600PLUGrp::TableDesc() {
  static const TTecTableDesc desc =
      NameList("PLU Group Name", "Px", 16, "Name", 14, 14, 99, kGrid, "TFrmEcrPrgTecFs2600PLUGrpQr");
  return desc;
}

const TTecTableDesc& tEcrPrgTecFs2600PrtLineItem::TableDesc() {
  static const TTecTableDesc desc = NameList("Print Line Item Name", "PI", 12, "Name", 18, 19, 150,
                                             "TfrmEcrPrgTecFs2600PrtLineItem", "TFrmEcrPrgTecFs2600PrtLineItemQr");
  return desc;
}

const TTecTableDesc& tEcrPrgTecFs2600ReadResetRpt::TableDesc() {
  static const TTecTableDesc desc =
      NameList("Read Reset Report", "Q6", 12, "Name", 18, 19, 120, kGrid, "TFrmEcrPrgTecFs2600ReadResetRptQr");
  return desc;
}

// The one name list here whose receive count, 5, is below its send count, 6.
const TTecTableDesc& tEcrPrgTecFs2600StrComMsg::TableDesc() {
  static const TTecTableDesc desc =
      NameList("Store/Commercial Message", "PF", 40, "Message", 6, 5, 9, "TfrmEcrPrgTecFs2600StrComMsg", "");
  return desc;
}

const TTecTableDesc& tEcrPrgTecFs2600RKP::TableDesc() {
  static const TTecTableDesc desc = [] {
    TTecTableDesc s = List("RKP Message", "p:", 42, 5, 5, 20, kGrid, "TfrmEcrPrgTecFs2600RKP", "TFrmEcrPrgTecFs2600RKPQr");
    s.table = TecTableDef({TecLong("Number"), TecAlpha("Message 1", 20), TecAlpha("Message 2", 20), TecLogical("RKP1"),
                           TecLogical("RKP2"), TecLogical("RKP3"), TecLogical("RKP4"), TecLogical("Print Color")});
    // The two texts fill bytes 0 to 39, and the flags share the last two bytes of the 42. A
    // message for printers RKP1 and RKP3 sets bits 0 and 2 of byte 40, while Print Color stands
    // alone in byte 41.
    s.record = {Text("Message 1", 0, 20), Text("Message 2", 20, 20), Bit("RKP1", 40, 0),       Bit("RKP2", 40, 1),
                Bit("RKP3", 40, 2),       Bit("RKP4", 40, 3),        Bit("Print Color", 41, 0)};
    return s;
  }();
  return desc;
}

const TTecTableDesc& tEcrPrgTecFs2600RptPrtItem::TableDesc() {
  static const TTecTableDesc desc = [] {
    // One byte per item, of which only bit 0 has a column. Both transfer counts are one above the
    // 130 default rows, just as the system options have 51 for 50.
    TTecTableDesc s = List("Report Print Item", "Pw", 1, 131, 131, 130, kGrid, "", "TFrmEcrPrgTecFs2600RptPrtItemQr");
    s.table = TecTableDef({TecLong("Number"), TecLogical("Status")});
    s.record = {Bit("Status", 0, 0)};
    return s;
  }();
  return desc;
}

const TTecTableDesc& tEcrPrgTecFs2600SystemOpt::TableDesc() {
  static const TTecTableDesc desc = [] {
    TTecTableDesc s = List("System Option", "PB", 1, 51, 51, 50, kGrid, "", "TFrmEcrPrgTec2600SysOptionsQr");
    // The vector type is spelled out because a bare brace list cannot be an operand of +.
    s.table = TecTableDef(std::vector<TFieldDef>{TecLong("Number")} + TecNumberedFields("Bit", 8, TFieldType::Logical));
    for (int n = 1; n <= 8; ++n) {
      // Columns count from 1 and bits from 0, so Bit1 is bit 0 and Bit8 is bit 7 of the single
      // byte. The same name goes into the record and the defaults, which start each option as off.
      const char* name = TecFieldName(QStringLiteral("Bit%1").arg(n));
      s.record.push_back(Bit(name, 0, n - 1));
      s.defaultValues.emplace_back(QString::fromLatin1(name), false);
    }
    return s;
  }();
  return desc;
}

const TTecTableDesc& tEcrPrgTecFs2600SetMenu::TableDesc() {
  static const TTecTableDesc desc = [] {
    TTecTableDesc s =
        List("Set Menu", "Q9", 24, 9, 9, 99, kGrid, "TfrmEcrPrgTecFs2600SetMenu", "TFrmEcrPrgTecFs2600SetMenuQr");
    s.table = TecTableDef(std::vector<TFieldDef>{TecLong("Number"), TecLong("Table No"), TecLogical("Status"),
                                                 TecLong("Sub PLUs")} +
                          TecNumberedFields("PLU Code", 7, TFieldType::Long));
    // "Status" is read from the bit it is written to, so a set menu comes
    // back from the register as it went.
    s.record = {Bcd("Table No", 0), Bit("Status", 1, 1), Bcd("Sub PLUs", 2)};
    // Three bytes per code, starting at 3 * n: PLU Code1 lies at 3 to 5 and PLU Code7 at 21 to 23,
    // which ends the 24-byte record. Six BCD digits fit, so 999999 is the highest code a set menu
    // can carry, although the PLU file itself has seven bytes for its codes.
    for (int n = 1; n <= 7; ++n) s.record.push_back(Bcd(TecFieldName(QStringLiteral("PLU Code%1").arg(n)), 3 * n, 3));
    return s;
  }();
  return desc;
}

const TTecTableDesc& tEcrPrgTecFs2600RcptPrtLogo::TableDesc() {
  static const TTecTableDesc desc = [] {
    // The count of 12096 is the 504 rows times their 24 bytes.
    TTecTableDesc s = List("Reciept Printer Logo", "QH", 24, 12096, 12096, 504, kGrid, "", "TFrmEcrPrgTecFs2600RptPrtItemQr");
    // Has to come after List, whose result would otherwise bring its own capabilities along.
    s.caps = {};
    s.table = TecTableDef({TecLong("Number"), TecAlpha("Logo", 24)});
    s.record = {Text("Logo", 0, 24)};
    return s;
  }();
  return desc;
}

const TTecTableDesc& tEcrPrgTecFs2600TendUp::TableDesc() {
  static const TTecTableDesc desc = [] {
    TTecTableDesc s = List("Tender Up", "pF", 4, 40, 40, 10, kGrid, "", "");
    s.caps = {};
    s.table = TecTableDef({TecLong("Number"), TecMoney("Price")});
    // In cents both ways, as every other amount of the register.
    s.record = {Bcd("Price", 0, 4, 100)};
    return s;
  }();
  return desc;
}

const TTecTableDesc& tEcrPrgTecFs2600PluStock::TableDesc() {
  static const TTecTableDesc desc = [] {
    TTecTableDesc s = List("PLU Stock", "", 12, 18, 18, 0, kGrid, "TfrmEcrPrgTecFs2600PLUStock",
                           "TFrmEcrPrgTecFs2600PLUStockQr");
    s.caps = {};
    // Rows are identified by their Code column, so there is no Number and no default rows are
    // asked for.
    s.numbered = false;
    s.table = TecTableDef({TecLong("Code"), TecLong("Stock"), TecLogical("Status")});
    // Seven bytes of code, four of stock and one of flags make up the 12. Status is bit 1 of the
    // last byte, not bit 0.
    s.record = {Bcd("Code", 0, 7), Bcd("Stock", 7, 4), Bit("Status", 11, 1)};
    return s;
  }();
  return desc;
}

// Starts from an empty description instead of List, with no program code and no record, because a
// sale list reaches the register only through the prices that the PLU program puts in its own
// records. That program looks this class up by its name as a string, so renaming it would silently
// switch sale prices off.
const TTecTableDesc& tEcrPrgTecFs2600PLUSale::TableDesc() {
  static const TTecTableDesc desc = [] {
    TTecTableDesc s;
    s.prgName = "PLU Sale";
    s.caps = {tEcrPrgCaps::EcrPrgMaint};
    // List Items packs a whole list into one binary column; tEcrPrgTecFs2600PLU::SalePriceCents
    // reads it back as lines of text.
    s.table = TecTableDef({TecLong("List Num"), TecAlpha("List Name", 20), {"List Begin Date", TFieldType::Timestamp, 0, false},
                           {"List End Date", TFieldType::Timestamp, 0, false}, {"List Items", TFieldType::Binary, 0, false}});
    s.mntForm = kGridEditor;
    s.dtlForm = "TfrmEcrPrgTecFs2600PLUSale";
    s.qrForm = "TFrmEcrPrgTec2600PLUSaleQr";
    return s;
  }();
  return desc;
}
