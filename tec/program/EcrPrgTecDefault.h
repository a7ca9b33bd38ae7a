#pragma once

#include "tec/program/EcrPrgTecDm.h"

// The opening-communications programs: the TEC link proves the line at logon
// by receiving one of them. They have no capabilities, so the menus never
// offer them to send, save or edit.

// Every TEC model but the 1350: the register's date and time program ("P0",
// one record of 10 bytes), of which nothing is kept but one row.
class tEcrPrgTecDefault : public tEcrPrgTec {
  TW_DECLARE_CLASS(tEcrPrgTecDefault)

public:
  explicit tEcrPrgTecDefault(TBare) : tEcrPrgTec(TBare{}) {}

  QString GetPrgName() const override { return QStringLiteral("Opening Communications"); }
  QString GetTecPrgCode() const override { return QStringLiteral("P0"); }
  int16_t GetPrgRecSize() const override { return 10; }
  int16_t GetMaxRecsInBlk() const override { return 1; }
  tEcrPrgCapSet GetPrgCapSet() const override { return {}; }
  TTableDef GetTableDef() const override;
  // Never sent: nothing to write.
  void WriteRecord(TEcrBlock& block, TTable& table, int& pos, int rowIndex) override {}
  // "Number" 1; the record itself is not read.
  void ProcessRecord(TTable& table, const TEcrBlock& block, int& pos, int16_t index) override;
};

// The TEC 1350: its messages program ("#", records of 24 bytes, 7 to a
// block), whose blocks have a 25-byte front in every block.
class tEcrPrgTec1350Default : public tEcrPrgTec {
  TW_DECLARE_CLASS(tEcrPrgTec1350Default)

public:
  static constexpr int kRecOffset = 25;

  explicit tEcrPrgTec1350Default(TBare) : tEcrPrgTec(TBare{}) {}

  QString GetPrgName() const override { return QStringLiteral("Opening Communications"); }
  QString GetTecPrgCode() const override { return QStringLiteral("#"); }
  int16_t GetPrgRecSize() const override { return 24; }
  int16_t GetMaxRecsInBlk() const override { return 7; }
  tEcrPrgCapSet GetPrgCapSet() const override { return {}; }
  TTableDef GetTableDef() const override;
  void WriteRecord(TEcrBlock& block, TTable& table, int& pos, int rowIndex) override {}
  // "Number" by its place, "Message" the 24 characters as read.
  void ProcessRecord(TTable& table, const TEcrBlock& block, int& pos, int16_t index) override;
  // Records from offset 25 in every block, the first included.
  void UnpackBlock(TTable& table, const TEcrBlock& block) override;
};

// Registers both classes for streaming; does nothing the second time.
void RegisterEcrPrgTecDefault();
