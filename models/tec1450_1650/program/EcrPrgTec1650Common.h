#pragma once

#include <QString>
#include <QVariant>
#include <exception>
#include <functional>
#include <utility>
#include <vector>

#include "tec/program/EcrPrgTecDm.h"
#include "tec/program/EcrPrgTecDmTable.h"

class TTable;

// Helpers of the Fs1650 and Ma1650 program tables.

// Record values by their coding: one bit, and unsigned BCD (Scale 100 for money).
inline TTecRecordField Tec1650Bit(const char* field, int offset, int bit) {
  return {field, offset, 1, TTecCodec::Bit, 1, bit};
}
inline TTecRecordField Tec1650Bcd(const char* field, int offset, int width = 1, int scale = 1) {
  return {field, offset, width, TTecCodec::Bcd, scale};
}
inline const tEcrPrgCapSet kTec1650SendReceiveMaint{tEcrPrgCaps::EcrPrgSend, tEcrPrgCaps::EcrPrgReceive,
                                                    tEcrPrgCaps::EcrPrgMaint};

// The error a 1650 table's own block packer ends a send with: TecPackError,
// or the cause itself when it already is a pack error.
EEcrPrgPackError Tec1650PackError(const std::exception& cause);

// Appends Rows default rows in one transaction: "Number" 1 to Rows (and
// "Code" the same when NumberedCodes), every other field at its type's zero,
// then Values. Leaves the table on its first row.
void Fill1650Defaults(TTable& table, int rows, bool numberedCodes,
                      const std::vector<std::pair<QString, QVariant>>& values = {});

// A value that must be there to be sent: an empty one does not convert.
void Require1650Value(TTable& table, const QString& fieldName);

// The fields of a keyboard or preset row from "Code" on: the code, then the
// look of the key on the drawn keyboard, which the register does not hold.
std::vector<TFieldDef> Tec1650KeyFields(TFieldType codeType);
// The values every default keyboard and preset row has: a white key with
// its legend in Arial 8.
const std::vector<std::pair<QString, QVariant>>& Tec1650KeyDefaults();

// The records of the received block the program is unpacking (its BlockNo
// and BlockLen), for the tables that apply a block to their rows in place:
// their number, and in First the offset of the first. -1 for a block that
// is not a data block. ERecMismatch, before anything is read, for a length
// that is not a whole number of records or holds too many.
int Tec1650RecordsInBlock(tEcrPrgTec& prg, int& first);

// Applies one received preset block to the existing rows: record by record
// the row whose "Number" is the running Counter (1 at block 1, counting on
// across the blocks) is updated by ProcessRecord; a counter without a row is
// skipped. No row is added, and "Number" is never changed.
void Unpack1650Preset(tEcrPrgTec& prg, TTable& table, const TEcrBlock& block, int32_t& counter);

// The PLU preset codes of a 1650 model, under the model's group of tables:
// a received block updates the stored rows (Unpack1650Preset), a record
// gives "Code" alone, and the received file is replayed into the rows in
// place. The model's class states the description and the default rows.
template <class Group>
class T1650PresetTable : public Group {
public:
  using Group::Group;
  void UnpackBlock(TTable& table, const TEcrBlock& block) override { Unpack1650Preset(*this, table, block, m_counter); }
  void ProcessRecord(TTable& table, const TEcrBlock& block, int& pos, int16_t) override {
    this->ReadField(block, pos, this->Desc().record.front(), table);
  }
  void ReadRcvdFile(QFile& file) override { this->ReplayRcvdFile(file, Group::tEcrRcvdMode::InPlace); }

private:
  int32_t m_counter = 1;
};

// Appends Rows keyboard or preset rows, "Number" 1 to Rows, with the key
// defaults and what Extra adds to row N; the other fields stay empty.
void Fill1650KeyRows(TTable& table, int rows, const std::function<void(TTable&, int)>& extra = {});
// Sets "Code" of the row numbered Number to Code when it differs, emptying
// its "Title": the legend of the old function no longer fits. No row, no change.
void Update1650KeyCode(TTable& table, int number, int code);

// One flag of a department record: its field, byte and bit.
struct T1650DeptFlag {
  const char* field;
  int offset;
  int bit;
};
// The department table of one model ("P5", 32 bytes, 6 a block sent and 7
// received): "Number", the codes, name and unit price, then Flags in table
// order, the two amount limits and, with SubLink, "Sub Link" at byte 31.
TTecTableDesc Tec1650DeptDesc(const std::vector<T1650DeptFlag>& flags, bool subLink, const QString& dtlForm,
                              const QString& qrForm);

// The keyboard ("PA", one byte a key position, 214 a block sent and 229
// received) with "Key" after "Number" when WithKey, edited in MntForm.
TTecTableDesc Tec1650KeyboardDesc(bool withKey, const QString& mntForm);
// The PLU preset codes ("PH", 7 bytes, 31 a block sent and 33 received),
// travelling only after the keyboard. "Code" is a number, which holds a
// 14-digit PLU code exactly.
TTecTableDesc Tec1650PresetDesc(const QString& mntForm);
