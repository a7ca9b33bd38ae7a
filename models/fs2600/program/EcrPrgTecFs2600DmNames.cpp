// The Fs2600's name and message tables: the cashiers, and the nine lists of
// one text per numbered entry.
#include "models/fs2600/program/EcrPrgTecFs2600Dm.h"
#include "models/fs2600/program/EcrPrgTecFs2600Fields.h"

// Describes the cashier table and the plain text lists to the shared base code, as constant data
// with no transfer logic of its own. TextList turns a code, a width and the form names into a
// complete description, while the cashiers lay out a record of mixed numbers, flags and text. Each
// TableDesc builds its description once, on the first call, and hands out the same object
// afterwards. Columns and record fields are tied together by name, so both spellings must change
// together.
TW_DEFINE_CLASS(tEcrPrgTecFs2600CashierName, tEcrPrgTecFs2600)
TW_DEFINE_CLASS(tEcrPrgTecFs2600CrdtCrdName, tEcrPrgTecFs2600)
TW_DEFINE_CLASS(tEcrPrgTecFs2600DsplyMsg, tEcrPrgTecFs2600)
TW_DEFINE_CLASS(tEcrPrgTecFs2600DsplyUpRow, tEcrPrgTecFs2600)
TW_DEFINE_CLASS(tEcrPrgTecFs2600ErrorMsg, tEcrPrgTecFs2600)
TW_DEFINE_CLASS(tEcrPrgTecFs2600FinRptItem, tEcrPrgTecFs2600)
TW_DEFINE_CLASS(tEcrPrgTecFs2600GuideMsg, tEcrPrgTecFs2600)
TW_DEFINE_CLASS(tEcrPrgTecFs2600InvComMsg, tEcrPrgTecFs2600)
TW_DEFINE_CLASS(tEcrPrgTecFs2600MajorGrp, tEcrPrgTecFs2600)
TW_DEFINE_CLASS(tEcrPrgTecFs2600MinorGrp, tEcrPrgTecFs2600)

using namespace Fs2600Fields;

namespace {

// A list of one text per entry: the record is the text, as wide as the record.
TTecTableDesc TextList(const char* prgName, const char* code, int width, const char* field, int sendRecs, int rcvdRecs,
                       int rows, const char* mntForm, const char* dtlForm, const char* qrForm) {
  // Width is used three times, for the record, the column and the text field, which keeps them
  // equal. The send and receive counts stay separate since some lists differ, such as 18 and 19
  // for the minor groups.
  TTecTableDesc s = Fs2600Desc(prgName, code, width, sendRecs, rcvdRecs);
  s.table = TecTableDef({TecLong("Number"), TecAlpha(QLatin1StringView(field), width)});
  // The entry's Number is not part of the record, so a text can't be matched to its row by the
  // record's content alone.
  s.record = {Text(field, 0, width)};
  s.defaultRows = rows;
  s.mntForm = QString::fromLatin1(mntForm);
  s.dtlForm = QString::fromLatin1(dtlForm);
  s.qrForm = QString::fromLatin1(qrForm);
  return s;
}

constexpr const char* kGrid = "TFrmEcrPrgMntGrd";

}  // namespace

const TTecTableDesc& tEcrPrgTecFs2600CashierName::TableDesc() {
  static const TTecTableDesc desc = [] {
    // Passes false where the text lists keep the default: the cashier's Code is a field of the
    // record itself and the table has no Number column.
    TTecTableDesc s = Fs2600Desc("Cashier Name", "PD", 22, 10, 10, false);
    s.table = TecTableDef({TecLong("Code"), TecLong("Secret Code"), TecNumber("Commission"), TecLogical("Training"),
                           TecLogical("All"), TecLogical("Server"), TecAlpha("Name", 12)});
    // The three flags share byte 4, at bits 0, 1 and 4. Commission is two BCD bytes in hundredths,
    // so 12.50 becomes 1250 and 99.99 is the most that fits. The name ends at byte 17 of the 22;
    // byte 5 and the last four bytes have no column.
    s.record = {Bcd("Code", 0),        Bcd("Secret Code", 1), Bcd("Commission", 2, 2, 100), Bit("Training", 4, 0),
                Bit("All", 4, 1),      Bit("Server", 4, 4),   Text("Name", 6, 12)};
    s.mntForm = kGridEditor;
    s.dtlForm = "TfrmEcrPrgTecFs2600Cashier";
    s.qrForm = "TFrmEcrPrgTecFs2600CashierNameQr";
    return s;
  }();
  return desc;
}

// The 12 appears twice with different meanings: first the width of a name, then the number of
// default rows.
const TTecTableDesc& tEcrPrgTecFs2600CrdtCrdName::TableDesc() {
  static const TTecTableDesc desc = TextList("Credit Card Name", "Pq", 12, "Name", 13, 13, 12, kGrid, "",
                                             "TFrmEcrPrgTecFs2600CrdtCrdNameQr");
  return desc;
}

const TTecTableDesc& tEcrPrgTecFs2600DsplyMsg::TableDesc() {
  static const TTecTableDesc desc =
      TextList("Display Message", "Pz", 16, "Message", 5, 5, 4, kGrid, "", "TFrmEcrPrgTecFsDsplyMsgQr");
  return desc;
}

// The one text list here with a detail form besides its grid; it is also the longest, with 500
// rows.
const TTecTableDesc& tEcrPrgTecFs2600DsplyUpRow::TableDesc() {
  static const TTecTableDesc desc = TextList("Display Name", "Pn", 16, "Message", 14, 14, 500, kGrid,
                                             "TFrmEcrPrgTecFs2600DsplyUpRowFm", "TFrmEcrPrgTecFs2600DsplyUpRowQr");
  return desc;
}

const TTecTableDesc& tEcrPrgTecFs2600ErrorMsg::TableDesc() {
  static const TTecTableDesc desc =
      TextList("Error Message", "PG", 16, "Message", 14, 14, 150, kGrid, "", "TFrmEcrPrgTecFs2600ErrorMsgQr");
  return desc;
}

// Has a maintenance form of its own in place of the common grid, and passes "" for the detail and
// query forms.
const TTecTableDesc& tEcrPrgTecFs2600FinRptItem::TableDesc() {
  static const TTecTableDesc desc =
      TextList("Financial Report Item", "PJ", 12, "Name", 18, 19, 130, "TfrmEcrPrgTecFs2600FinRptItem", "", "");
  return desc;
}

const TTecTableDesc& tEcrPrgTecFs2600GuideMsg::TableDesc() {
  static const TTecTableDesc desc =
      TextList("Guidance Message", "PK", 36, "Message", 6, 6, 100, kGrid, "", "TFrmEcrPrgTecFs2600GuideMsgQr");
  return desc;
}

// Three lines of 40 characters.
const TTecTableDesc& tEcrPrgTecFs2600InvComMsg::TableDesc() {
  static const TTecTableDesc desc = TextList("Invoice Commercial Msg", "QB", 40, "Message", 4, 4, 3, kGrid, "",
                                             "TFrmEcrPrgTecFs2600InvComMsgQr");
  return desc;
}

const TTecTableDesc& tEcrPrgTecFs2600MajorGrp::TableDesc() {
  static const TTecTableDesc desc =
      TextList("Major Group Name", "P3", 12, "Name", 11, 11, 10, kGrid, "", "TFrmEcrPrgTecFs2600MajorGrpQr");
  return desc;
}

const TTecTableDesc& tEcrPrgTecFs2600MinorGrp::TableDesc() {
  static const TTecTableDesc desc =
      TextList("Minor Group Name", "P4", 12, "Name", 18, 19, 30, kGrid, "", "TFrmEcrPrgTecFs2600MinorGrpQr");
  return desc;
}
