/*
 * Describes the five program tables of the Fs1450 as data: table columns, the byte layout of a
 * register record, block sizes and editor forms. Each TableDesc builds its description on the
 * first call and returns that same object from then on; the virtual Desc hands it to the code
 * shared by the 1450 family. The change list derives its description from the PLU one, while the
 * preset keys and the keyboard take theirs from shared builders.
 */
#include "models/tec1450_1650/program/EcrPrgTecFs1450Dm.h"

// The parent named here skips the template that lies between in C++: tEcrPrgTecFs1450Dept derives
// through tTec1450Dept, yet names the model base.
TW_DEFINE_ABSTRACT_CLASS(tEcrPrgTecFs1450, tEcrPrgTec1450)
TW_DEFINE_CLASS(tEcrPrgTecFs1450Dept, tEcrPrgTecFs1450)
TW_DEFINE_CLASS(tEcrPrgTecFs1450PLU, tEcrPrgTecFs1450)
TW_DEFINE_CLASS(tEcrPrgTecFs1450PLUChange, tEcrPrgTecFs1450PLU)
TW_DEFINE_CLASS(tEcrPrgTecFs1450PLUPreset, tEcrPrgTecFs1450)
TW_DEFINE_CLASS(tEcrPrgTecFs1450Sfkc, tEcrPrgTecFs1450)

namespace {

using F = TTecRecordField;
using C = TTecCodec;

const tEcrPrgCapSet kSendReceiveMaint{tEcrPrgCaps::EcrPrgSend, tEcrPrgCaps::EcrPrgReceive, tEcrPrgCaps::EcrPrgMaint};
const QString kKeyboardForm = QStringLiteral("TfrmEcrPrgTecFs1450Keyboard");

}  // namespace

const TClass* tEcrPrgTecFs1450::PresetKeyClass() {
  return tEcrPrgTecFs1450PLUPreset::StaticClass();
}

const TTecTableDesc& tEcrPrgTecFs1450Dept::TableDesc() {
  static const TTecTableDesc desc = [] {
    TTecTableDesc s = Tec1450Desc("Department", "P5", 32, 6, 7, kSendReceiveMaint);
    // "Number" is a column only: no record entry carries it, and the department's own number
    // travels as "Code" in byte 0.
    s.table = TecTableDef({TecLong("Number"), TecLong("Code"), TecLong("LinkMGP"), TecLong("LinkGP"),
                           TecAlpha("Name", 16), TecMoney("Unit Price"), TecLogical("Single"), TecLogical("Income"),
                           TecLogical("PosNeg"), TecLogical("Food Stamp"), TecLogical("Validation"),
                           TecLogical("SI 1"), TecLogical("SI 2"), TecLogical("Price"), TecLogical("Tax1"),
                           TecLogical("Tax2"), TecLogical("Tax3"), TecLogical("Tax4"), TecNumber("HALO"),
                           TecNumber("LALO")});
    // An entry gives field, byte offset, width, coding, scale and, for a flag, its bit. Three BCD
    // bytes hold six digits, so at scale 100 a unit price of 12.34 travels as 001234 and 9999.99
    // is the highest that fits.
    s.record = {F{"Code", 0, 1, C::Bcd},        F{"LinkMGP", 1, 1, C::Bcd},
                F{"LinkGP", 2, 1, C::Bcd},      F{"Name", 3, 16, C::Text},
                F{"Unit Price", 19, 3, C::Bcd, 100},
                F{"Single", 22, 1, C::Bit, 1, 0}, F{"Income", 22, 1, C::Bit, 1, 1},
                F{"PosNeg", 22, 1, C::Bit, 1, 2}, F{"Food Stamp", 22, 1, C::Bit, 1, 3},
                F{"Validation", 22, 1, C::Bit, 1, 6},
                F{"SI 1", 23, 1, C::Bit, 1, 0},   F{"SI 2", 23, 1, C::Bit, 1, 1},
                F{"Price", 24, 1, C::Bit, 1, 7},
                F{"Tax1", 25, 1, C::Bit, 1, 0},   F{"Tax2", 25, 1, C::Bit, 1, 1},
                F{"Tax3", 25, 1, C::Bit, 1, 2},   F{"Tax4", 25, 1, C::Bit, 1, 3},
                F{"HALO", 26, 1, C::ExpNum, 100}, F{"LALO", 27, 1, C::ExpNum, 100}};
    s.numbered = true;
    s.mntForm = kGridEditor;
    s.userKey = "Code";
    s.dtlForm = "TfrmEcrPrgTecFs1450Dept";
    s.qrForm = "TFrmEcrPrgTecFs1450DeptQr";
    return s;
  }();
  return desc;
}

const TTecTableDesc& tEcrPrgTecFs1450PLU::TableDesc() {
  static const TTecTableDesc desc = [] {
    // Four 47-byte records make 188 data bytes in a sent block, five make 235 in a received one.
    TTecTableDesc s = Tec1450Desc("PLU", "P7", 47, 4, 5, kSendReceiveMaint);
    // "PLU Code" is not a TecLong because its seven BCD bytes hold 14 digits, more than 32 bits
    // can take.
    s.table = TecTableDef({TecNumber("PLU Code"), TecAlpha("PLU Name", 16), TecLong("Link-Dept"),
                           TecMoney("Preset Price"), TecLogical("SI 1"), TecLogical("SI 2"), TecLogical("Food Stamp"),
                           TecLogical("Lock"), TecLogical("Set Menu"), TecLogical("Price Status"),
                           TecLogical("Tax 1"), TecLogical("Tax 2"), TecLogical("Tax 3"), TecLogical("Tax 4"),
                           TecLong("Whole Pkg Qty"), TecLong("PLU Grp"), {"DtModified", TFieldType::Timestamp, 0, false},
                           {"DtDeleted", TFieldType::Timestamp, 0, false}, {"DtAdded", TFieldType::Timestamp, 0, false}});
    AddTec1450PluIndexes(s.table, QStringLiteral("Link-Dept"));
    // The three timestamp columns have no entry, so they are no part of the register's record.
    // One-byte BCD values such as "Link-Dept" end at 99.
    s.record = {F{"PLU Code", 0, 7, C::Bcd},       F{"PLU Name", 7, 16, C::Text},
                F{"Link-Dept", 23, 1, C::Bcd},     F{"Preset Price", 24, 3, C::Bcd, 100},
                F{"SI 1", 27, 1, C::Bit, 1, 1},    F{"SI 2", 27, 1, C::Bit, 1, 2},
                F{"Food Stamp", 27, 1, C::Bit, 1, 3}, F{"Lock", 27, 1, C::Bit, 1, 6},
                F{"Set Menu", 27, 1, C::Bit, 1, 7}, F{"Price Status", 28, 1, C::Bit, 1, 7},
                F{"Tax 1", 29, 1, C::Bit, 1, 0},   F{"Tax 2", 29, 1, C::Bit, 1, 1},
                F{"Tax 3", 29, 1, C::Bit, 1, 2},   F{"Tax 4", 29, 1, C::Bit, 1, 3},
                F{"Whole Pkg Qty", 33, 1, C::Bcd}, F{"PLU Grp", 34, 1, C::Bcd}};
    s.mntForm = "TfrmEcrPrgTecFs1450PluGrd";
    s.dtlForm = "TfrmEcrPrgTecFs1450PLU";
    s.qrForm = "TFrmEcrPrgTecFs1450PLUQr";
    return s;
  }();
  return desc;
}

const TTecTableDesc& tEcrPrgTecFs1450PLUChange::TableDesc() {
  // Built from the PLU description, so a change to the PLU columns or record has to suit the
  // change list too.
  static const TTecTableDesc desc = TecPluChangeDesc(tEcrPrgTecFs1450PLU::TableDesc());
  return desc;
}

const TTecTableDesc& tEcrPrgTecFs1450PLUPreset::TableDesc() {
  static const TTecTableDesc desc = Tec1450PresetKeyDesc(kKeyboardForm);
  return desc;
}

const TTecTableDesc& tEcrPrgTecFs1450Sfkc::TableDesc() {
  static const TTecTableDesc desc = Tec1450KeyboardDesc(kKeyboardForm);
  return desc;
}

// The abstract model base is left out because the model makes an object of each class listed; a
// new table class needs an entry here.
const std::vector<const TClass*>& EcrPrgTecFs1450Classes() {
  static const std::vector<const TClass*> classes = {
      tEcrPrgTecFs1450Dept::StaticClass(), tEcrPrgTecFs1450PLU::StaticClass(),
      tEcrPrgTecFs1450PLUChange::StaticClass(), tEcrPrgTecFs1450PLUPreset::StaticClass(),
      tEcrPrgTecFs1450Sfkc::StaticClass()};
  return classes;
}
