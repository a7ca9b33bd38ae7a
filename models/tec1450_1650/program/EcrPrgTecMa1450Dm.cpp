/*
 * Describes the Ma1450's program tables as data. Departments and PLUs spell out both their
 * database columns and the bytes those take in the register's record, while the change list,
 * preset keys and keyboard take their descriptions from shared builders. The classes get their
 * working methods from the tTec1450 templates named in the header, so what differs for this model
 * is mostly the tables below. Each description is built on the first call of its TableDesc() and
 * kept, so the references handed out stay valid. Columns and record fields are paired by name: a
 * rename must be made in both lists.
 */
#include "models/tec1450_1650/program/EcrPrgTecMa1450Dm.h"

// The second name is the nearest declared class above, not the template the header puts in
// between: the keyboard is built on tTec1450Keyboard but names tEcrPrgTecMa1450 here.
TW_DEFINE_ABSTRACT_CLASS(tEcrPrgTecMa1450, tEcrPrgTec1450)
TW_DEFINE_CLASS(tEcrPrgTecMa1450Dept, tEcrPrgTecMa1450)
TW_DEFINE_CLASS(tEcrPrgTecMa1450PLU, tEcrPrgTecMa1450)
TW_DEFINE_CLASS(tEcrPrgTecMa1450PLUChange, tEcrPrgTecMa1450PLU)
TW_DEFINE_CLASS(tEcrPrgTecMa1450PLUPreset, tEcrPrgTecMa1450)
TW_DEFINE_CLASS(tEcrPrgTecMa1450Sfkc, tEcrPrgTecMa1450)

namespace {

using F = TTecRecordField;
using C = TTecCodec;

const tEcrPrgCapSet kSendReceiveMaint{tEcrPrgCaps::EcrPrgSend, tEcrPrgCaps::EcrPrgReceive, tEcrPrgCaps::EcrPrgMaint};
// The preset keys and the keyboard share one form. TableDesc() reads this constant on its first
// call, so it must not be called from the static initialisers of another unit, whose order against
// this one is not fixed.
const QString kKeyboardForm = QStringLiteral("TfrmEcrPrgTecMa1450Keyboard");

}  // namespace

// Defined here and not in the header, because the preset class is declared there only after this
// base class.
const TClass* tEcrPrgTecMa1450::PresetKeyClass() {
  return tEcrPrgTecMa1450PLUPreset::StaticClass();
}

const TTecTableDesc& tEcrPrgTecMa1450Dept::TableDesc() {
  static const TTecTableDesc desc = [] {
    TTecTableDesc s = Tec1450Desc("Department", "P5", 32, 6, 7, kSendReceiveMaint);
    s.table = TecTableDef({TecLong("Number"), TecLong("Code"), TecLong("LinkMGP"), TecLong("LinkGP"),
                           TecAlpha("Name", 16), TecMoney("Unit Price"), TecLogical("Single"), TecLogical("Income"),
                           TecLogical("PosNeg"), TecLogical("Food Stamp"), TecLogical("Gasoline"),
                           TecLogical("Validation"), TecLogical("SI 1"), TecLogical("SI 2"), TecLogical("Price"),
                           TecLogical("Tax1"), TecLogical("Tax2"), TecLogical("Tax3"), TecLogical("Tax4"),
                           TecNumber("HALO"), TecNumber("LALO"), TecLong("Sub Link")});
    // Each entry gives name, byte offset, length and codec, then a scale and, for flags, the bit.
    // "Unit Price" has three BCD bytes, six digits, so with the scale of 100 a price of 12.34
    // travels as 1234 and 9999.99 is the highest. "HALO" and "LALO" have one byte each, so at most
    // 256 different amounts can be sent. "Number" has no entry and stays in the table.
    s.record = {F{"Code", 0, 1, C::Bcd},        F{"LinkMGP", 1, 1, C::Bcd},
                F{"LinkGP", 2, 1, C::Bcd},      F{"Name", 3, 16, C::Text},
                F{"Unit Price", 19, 3, C::Bcd, 100},
                F{"Single", 22, 1, C::Bit, 1, 0}, F{"Income", 22, 1, C::Bit, 1, 1},
                F{"PosNeg", 22, 1, C::Bit, 1, 2}, F{"Food Stamp", 22, 1, C::Bit, 1, 3},
                F{"Gasoline", 22, 1, C::Bit, 1, 5}, F{"Validation", 22, 1, C::Bit, 1, 6},
                F{"SI 1", 23, 1, C::Bit, 1, 0},   F{"SI 2", 23, 1, C::Bit, 1, 1},
                F{"Price", 24, 1, C::Bit, 1, 7},
                F{"Tax1", 25, 1, C::Bit, 1, 0},   F{"Tax2", 25, 1, C::Bit, 1, 1},
                F{"Tax3", 25, 1, C::Bit, 1, 2},   F{"Tax4", 25, 1, C::Bit, 1, 3},
                F{"HALO", 26, 1, C::ExpNum, 100}, F{"LALO", 27, 1, C::ExpNum, 100},
                F{"Sub Link", 31, 1, C::Bcd}};
    s.numbered = true;
    s.mntForm = kGridEditor;
    s.userKey = "Code";
    s.dtlForm = "TfrmEcrPrgTecMa1450Dept";
    s.qrForm = "TFrmEcrPrgTecMa1450DeptQr";
    return s;
  }();
  return desc;
}

const TTecTableDesc& tEcrPrgTecMa1450PLU::TableDesc() {
  static const TTecTableDesc desc = [] {
    TTecTableDesc s = Tec1450Desc("PLU", "P7", 47, 4, 5, kSendReceiveMaint);
    s.table = TecTableDef({TecNumber("PLU Code"), TecAlpha("PLU Name", 16), TecLong("Link-Dept"),
                           TecMoney("Preset Price"), TecLogical("SI 1"), TecLogical("SI 2"), TecLogical("Food Stamp"),
                           TecLogical("Hi Cone"), TecLogical("Lock"), TecLogical("Price Status"),
                           TecLogical("Tax 1"), TecLogical("Tax 2"), TecLogical("Tax 3"), TecLogical("Tax 4"),
                           TecMoney("Unit Price"), TecLong("Whole Pkg Qty"), TecLong("PLU Grp"), TecLong("Link-PLU"),
                           TecLong("MandM"), {"DtModified", TFieldType::Timestamp, 0, false},
                           {"DtDeleted", TFieldType::Timestamp, 0, false}, {"DtAdded", TFieldType::Timestamp, 0, false}});
    // The name passed here has no hyphen, unlike the column "Link-Dept"; the two spellings are not
    // interchangeable.
    AddTec1450PluIndexes(s.table, QStringLiteral("LinkDept"));
    // Seven BCD bytes give "PLU Code" 14 digits, which is why its column is a TecNumber and not a
    // TecLong. The fields end at byte 36 of the 47, and the three Dt stamps are table columns
    // only, never part of the record.
    s.record = {F{"PLU Code", 0, 7, C::Bcd},       F{"PLU Name", 7, 16, C::Text},
                F{"Link-Dept", 23, 1, C::Bcd},     F{"Preset Price", 24, 3, C::Bcd, 100},
                F{"SI 1", 27, 1, C::Bit, 1, 1},    F{"SI 2", 27, 1, C::Bit, 1, 2},
                F{"Food Stamp", 27, 1, C::Bit, 1, 3}, F{"Hi Cone", 27, 1, C::Bit, 1, 5},
                F{"Lock", 27, 1, C::Bit, 1, 6},    F{"Price Status", 28, 1, C::Bit, 1, 7},
                F{"Tax 1", 29, 1, C::Bit, 1, 0},   F{"Tax 2", 29, 1, C::Bit, 1, 1},
                F{"Tax 3", 29, 1, C::Bit, 1, 2},   F{"Tax 4", 29, 1, C::Bit, 1, 3},
                F{"Unit Price", 30, 3, C::Bcd, 100}, F{"Whole Pkg Qty", 33, 1, C::Bcd},
                F{"PLU Grp", 34, 1, C::Bcd},       F{"Link-PLU", 35, 1, C::Bcd},
                F{"MandM", 36, 1, C::Byte}};
    s.mntForm = "TfrmEcrPrgTecMa1450PluGrd";
    s.dtlForm = "TfrmEcrPrgTecMa1450PLU";
    s.qrForm = "TFrmEcrPrgTecMa1450PLUQr";
    return s;
  }();
  return desc;
}

const TTecTableDesc& tEcrPrgTecMa1450PLUChange::TableDesc() {
  // Derived from the PLU description instead of being listed again, so the two cannot drift apart
  // when a PLU column is changed.
  static const TTecTableDesc desc = TecPluChangeDesc(tEcrPrgTecMa1450PLU::TableDesc());
  return desc;
}

const TTecTableDesc& tEcrPrgTecMa1450PLUPreset::TableDesc() {
  static const TTecTableDesc desc = Tec1450PresetKeyDesc(kKeyboardForm);
  return desc;
}

const TTecTableDesc& tEcrPrgTecMa1450Sfkc::TableDesc() {
  static const TTecTableDesc desc = Tec1450KeyboardDesc(kKeyboardForm);
  return desc;
}

const std::vector<const TClass*>& EcrPrgTecMa1450Classes() {
  // The abstract model base is left out, since no object can be made of it.
  static const std::vector<const TClass*> classes = {
      tEcrPrgTecMa1450Dept::StaticClass(), tEcrPrgTecMa1450PLU::StaticClass(),
      tEcrPrgTecMa1450PLUChange::StaticClass(), tEcrPrgTecMa1450PLUPreset::StaticClass(),
      tEcrPrgTecMa1450Sfkc::StaticClass()};
  return classes;
}
