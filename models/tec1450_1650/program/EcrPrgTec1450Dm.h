#pragma once

#include <QDateTime>
#include <QFile>
#include <array>
#include <functional>
#include <memory>
#include <optional>

#include "platform/db/Table.h"
#include "tec/program/EcrPrgTecDmTable.h"
#include "tec/program/EcrPrgTecKeyShape.h"

class TActiveSalePrices;

// A change list that cannot be built: the send fails and nothing is marked sent.
TW_EXCEPTION_CLASS(EEcrPrgChangeListError, Exception)

// What the program tables of the Fs1450 and the Ma1450 share: the PLU writer
// that sends an active sale price in place of the preset price, the
// one-record change list, the keyboard packer and its in-place receive, the
// preset keys and the default key layout. The model bases
// (tEcrPrgTecFs1450, tEcrPrgTecMa1450) derive from tEcrPrgTec1450 and the
// tables of each model are thin: a description and one of the shapes below.

// The keyboard positions the register's key table has, on each level.
inline constexpr int kTec1450KeyPositions = 255;
// The codes a keyboard send carries: 213 in the first block, 42 in the second.
inline constexpr int kTec1450KeyCodesFirstBlock = 213;
inline constexpr int kTec1450KeyCodesSecondBlock = 42;

// The layout cell of key position P (1 to 255) on the key sheet and the shape
// of the key that starts there, the same on every level.
int Tec1450KeyCell(int position);
TTecKeyShape Tec1450KeyShape(int position);
// The shape a received code gives its position: the register fixes it for
// some positions, nothing for the others.
std::optional<TTecKeyShape> Tec1450ReceivedKeyShape(int position);

class tEcrPrgTec1450 : public tEcrPrgTecTable {
  TW_DECLARE_CLASS(tEcrPrgTec1450)

public:
  explicit tEcrPrgTec1450(TBare);
  ~tEcrPrgTec1450() override;

  // The clock of the PLU writers, the change list and the sale lookups (the
  // sale lists' own clock); tests set it there.
  static QDateTime Now();

protected:
  // --- PLU tables ---

  // The PLU record of the current row; with Sale the price is the PLU's
  // active sale price where it has one (any fraction of a cent dropped), and
  // the row's "DtModified" is then stamped five minutes past the minute.
  void WritePluRecord(TEcrBlock& block, TTable& table, int pos, bool sale);
  // A received PLU record: the record's values, added and modified now, not deleted.
  void ReadPluRecord(TTable& table, const TEcrBlock& block, int& pos, int16_t index);
  // The sale price of a PLU in cents from the model's active sale lists.
  std::optional<int64_t> SalePrice(const QString& pluCode);
  // The send file of a PLU table, its sale prices read once for the send.
  void WritePluSendFile(QFile& file, bool rewrite);

  // --- change lists ---

  // One record a send file: the row (row count - option 6) from the first,
  // none once option 6 is 0.
  void PackChange(TEcrBlock& buffer, int32_t& blockNo, int32_t& blockLen, TTable& table);
  // Refills the change table from the model's PLU program of class PluClass:
  // the PLUs changed since both programs were last sent, and every PLU on an
  // active sale list at its sale price. EEcrPrgChangeListError when the
  // model has no PLU program.
  void BuildPluChangeList(const QString& pluClass);
  // LastSnt := the time the list was built, once every row of it has gone.
  void MarkChangesSent();

  // --- keyboards and preset keys ---

  // Positions 1 to 255 of the key table, one code a position.
  void PackKeyboard(TEcrBlock& buffer, int32_t& blockNo, int32_t& blockLen, TTable& table);
  // Every received code into its position on each of Levels levels.
  void UnpackKeyboard(TTable& table, const TEcrBlock& block, int levels);
  // The codes a keyboard send carries (what the register is told).
  int32_t KeyboardCodesSent();
  // Received preset-key records into the rows their place names.
  void UnpackPresetKeys(TTable& table, const TEcrBlock& block);
  // Default rows: Levels x 255 keys, or Rows preset keys.
  void FillKeyboard(TTable& table, int levels);
  void FillPresetKeys(TTable& table, int rows);
  // A receive that updates the stored rows instead of replacing them.
  void ReceiveInPlace(QFile& file) { ReplayRcvdFile(file, tEcrRcvdMode::InPlace); }

private:
  std::unique_ptr<TActiveSalePrices> m_prices;  // while a PLU send file is written
  tEcrPrg* m_plu = nullptr;   // the change list's PLU program, once found
  double m_builtAt = 0;       // when the change list was last built
  int32_t m_position = 0;     // the running key position of a receive
  // When the PLUs being received came, and the stamps of the block being
  // read in the stored forms of "DtModified", "DtAdded" and "DtDeleted".
  QDateTime m_receivedAt;
  std::array<QVariant, 3> m_receivedStamps;
};

// --- the shapes of the tables; Base is the model base or the model's PLU table ---

// The department table: its TTecTableDesc does everything, the defaults number the codes.
template <class Base>
class tTec1450Dept : public Base {
public:
  explicit tTec1450Dept(TBare) : Base(TBare{}) {}
  void FillDefaults(TTable& table) override;
};

// The PLU table.
template <class Base>
class tTec1450Plu : public Base {
public:
  explicit tTec1450Plu(TBare) : Base(TBare{}) {}
  void WriteRecord(TEcrBlock& block, TTable& table, int& pos, int) override {
    this->WritePluRecord(block, table, pos, true);
  }
  void ProcessRecord(TTable& table, const TEcrBlock& block, int& pos, int16_t index) override {
    this->ReadPluRecord(table, block, pos, index);
  }
  void WriteSendFile(QFile& file, bool rewrite) override { this->WritePluSendFile(file, rewrite); }
};

// The "PLU Changes Only" table of a model whose PLU table is Base.
template <class Base>
class tTec1450PluChange : public Base, public tTecChangeList {
public:
  explicit tTec1450PluChange(TBare) : Base(TBare{}) {}
  void PackBlock(TEcrBlock& buffer, int32_t& blockNo, int32_t& blockLen, TTable& table) override {
    this->PackChange(buffer, blockNo, blockLen, table);
  }
  // The row's own price: the build has put any sale price there.
  void WriteRecord(TEcrBlock& block, TTable& table, int& pos, int) override {
    this->WritePluRecord(block, table, pos, false);
  }
  void WriteSendFile(QFile& file, bool rewrite) override { this->tEcrPrgTec::WriteSendFile(file, rewrite); }
  int32_t GetRecCount() override { return 1; }
  void MarkSent() override { this->MarkChangesSent(); }
  void BuildChangeList() override { this->BuildPluChangeList(Base::StaticClass()->Name()); }
};

// The keyboard: Base names the levels (kKeyboardLevels) and the preset-key
// class that follows it (PresetKeyClass).
template <class Base>
class tTec1450Keyboard : public Base {
public:
  explicit tTec1450Keyboard(TBare) : Base(TBare{}) {}
  void PackBlock(TEcrBlock& buffer, int32_t& blockNo, int32_t& blockLen, TTable& table) override {
    this->PackKeyboard(buffer, blockNo, blockLen, table);
  }
  void UnpackBlock(TTable& table, const TEcrBlock& block) override {
    this->UnpackKeyboard(table, block, Base::kKeyboardLevels);
  }
  void ReadRcvdFile(QFile& file) override { this->ReceiveInPlace(file); }
  void FillDefaults(TTable& table) override { this->FillKeyboard(table, Base::kKeyboardLevels); }
  const TClass* GetNextPrgClass() const override { return Base::PresetKeyClass(); }
  void WriteRecord(TEcrBlock&, TTable&, int&, int) override {}
  void ProcessRecord(TTable&, const TEcrBlock&, int&, int16_t) override {}
  int32_t GetRecCount() override { return this->KeyboardCodesSent(); }
};

// The preset keys of the PK-2 keyboard: Base names their count (kPresetKeys).
template <class Base>
class tTec1450PresetKeys : public Base {
public:
  explicit tTec1450PresetKeys(TBare) : Base(TBare{}) {}
  void UnpackBlock(TTable& table, const TEcrBlock& block) override { this->UnpackPresetKeys(table, block); }
  void ReadRcvdFile(QFile& file) override { this->ReceiveInPlace(file); }
  void FillDefaults(TTable& table) override { this->FillPresetKeys(table, Base::kPresetKeys); }
};

// --- the descriptions the model units build their tables from ---

// The identity both models give a table.
TTecTableDesc Tec1450Desc(const QString& prgName, const QString& code, int recSize, int sendRecs, int rcvdRecs,
                          tEcrPrgCapSet caps);
// The keyboard and the preset-key descriptions, with the model's keyboard form.
TTecTableDesc Tec1450KeyboardDesc(const QString& form);
TTecTableDesc Tec1450PresetKeyDesc(const QString& form);
// The PLU table's indexes after its fields: "Name", and the department one.
void AddTec1450PluIndexes(TTableDef& def, const QString& deptIndexName);

// Rows 1 to Count of a new table: "Number" n, with Zeros every other field
// at its type's zero (else empty), then Fill sets what differs. One transaction.
void FillTec1450Rows(TTable& table, int count, bool zeros, const std::function<void(TTable&, int)>& fill);

template <class Base>
void tTec1450Dept<Base>::FillDefaults(TTable& table) {
  FillTec1450Rows(table, 99, true, [](TTable& row, int n) { row.FieldByName(QStringLiteral("Code")).SetAsInteger(n); });
}
