#pragma once

#include <QDateTime>
#include <functional>

#include "tec/program/EcrPrgTecDmTable.h"

// The program tables common to several TEC register models. Each states its
// identity, table, record and default rows (TTecTableDesc); those whose
// record does not follow a plain layout say how they differ.

// --- cashiers, customers and texts ---
TW_TEC_TABLE_CLASS(tEcrPrgTecCashierName)
TW_TEC_TABLE_CLASS(tEcrPrgTecCrdtCrdName)
TW_TEC_TABLE_CLASS(tEcrPrgTecFinRptItem)
TW_TEC_TABLE_CLASS(tEcrPrgTecEndorsmt)
TW_TEC_TABLE_CLASS(tEcrPrgTecCstmrFile)

// --- names and messages ---
TW_TEC_TABLE_CLASS(tEcrPrgTecMajorGrp)
TW_TEC_TABLE_CLASS(tEcrPrgTecMinorGrp)
TW_TEC_TABLE_CLASS(tEcrPrgTecPLUGrp)
TW_TEC_TABLE_CLASS(tEcrPrgTecReadResetRpt)
TW_TEC_TABLE_CLASS(tEcrPrgTecStrComMsg)
TW_TEC_TABLE_CLASS(tEcrPrgTecSalesPerson)

// The print line item names: the editor follows the owning model.
class tEcrPrgTecPrtLineItem : public tEcrPrgTecTable {
  TW_DECLARE_CLASS(tEcrPrgTecPrtLineItem)

public:
  explicit tEcrPrgTecPrtLineItem(TBare) : tEcrPrgTecTable(TBare{}) {}
  static const TTecTableDesc& TableDesc();
  const TTecTableDesc& Desc() const override { return TableDesc(); }
  // "TfrmEcrPrgTecMa1650PrtLineItem", "...Ma1450...", "...Fs1650..." by the
  // model's name, "TfrmEcrPrgTecFs1450PrtLineItem" for any other.
  QString EditorName() const;
  const TEcrMaintenanceFormClass* GetMntFrmClass() const override;
};

// --- dates, times, hours and rounding ---

// The register's clock. A row whose "Computer" is 1 sends its stored time;
// any other sends the PC's clock of the moment the block is packed.
class tEcrPrgTecDateTime : public tEcrPrgTecTable {
  TW_DECLARE_CLASS(tEcrPrgTecDateTime)

public:
  explicit tEcrPrgTecDateTime(TBare) : tEcrPrgTecTable(TBare{}) {}
  static const TTecTableDesc& TableDesc();
  const TTecTableDesc& Desc() const override { return TableDesc(); }
  void WriteRecord(TEcrBlock& block, TTable& table, int& pos, int rowIndex) override;
  // "Computer" is left empty, so the next send takes the PC's clock.
  void ProcessRecord(TTable& table, const TEcrBlock& block, int& pos, int16_t index) override;
  void FillDefaults(TTable& table) override;
  // The clock the writer and the default row take; tests set it.
  static std::function<QDateTime()>& Clock();
};

// The hourly report ranges: a range that is not "Active" travels as FF FF.
class tEcrPrgTecHrRange : public tEcrPrgTecTable {
  TW_DECLARE_CLASS(tEcrPrgTecHrRange)

public:
  explicit tEcrPrgTecHrRange(TBare) : tEcrPrgTecTable(TBare{}) {}
  static const TTecTableDesc& TableDesc();
  const TTecTableDesc& Desc() const override { return TableDesc(); }
  void WriteRecord(TEcrBlock& block, TTable& table, int& pos, int rowIndex) override;
  void ProcessRecord(TTable& table, const TEcrBlock& block, int& pos, int16_t index) override;
};

TW_TEC_TABLE_CLASS(tEcrPrgTecDrwrWarng)
TW_TEC_TABLE_CLASS(tEcrPrgTecInlineTrans)
TW_TEC_TABLE_CLASS(tEcrPrgTecComboRpt)
TW_TEC_TABLE_CLASS(tEcrPrgTecFrCurRd1)
TW_TEC_TABLE_CLASS(tEcrPrgTecFrCurRd2)

// --- keys, limits and department price changes ---
TW_TEC_TABLE_CLASS(tEcrPrgTecFuncKey)
TW_TEC_TABLE_CLASS(tEcrPrgTecKeyStatus)
TW_TEC_TABLE_CLASS(tEcrPrgTecLimitFunc)

// Only sent: nothing is read from a record.
class tEcrPrgTecDptPrstPrc : public tEcrPrgTecTable {
  TW_DECLARE_CLASS(tEcrPrgTecDptPrstPrc)

public:
  explicit tEcrPrgTecDptPrstPrc(TBare) : tEcrPrgTecTable(TBare{}) {}
  static const TTecTableDesc& TableDesc();
  const TTecTableDesc& Desc() const override { return TableDesc(); }
  void ProcessRecord(TTable&, const TEcrBlock&, int&, int16_t) override {}
};

// --- amounts, codes and flags ---
TW_TEC_TABLE_CLASS(tEcrPrgTecLinkPLU)
TW_TEC_TABLE_CLASS(tEcrPrgTecMediaWarng)
TW_TEC_TABLE_CLASS(tEcrPrgTecNegAmtLimit)
TW_TEC_TABLE_CLASS(tEcrPrgTecNonTaxQty)
TW_TEC_TABLE_CLASS(tEcrPrgTecRptPrtItem)
TW_TEC_TABLE_CLASS(tEcrPrgTecSetMenu)
TW_TEC_TABLE_CLASS(tEcrPrgTecSlipPrt)
TW_TEC_TABLE_CLASS(tEcrPrgTecSystemOpt)
TW_TEC_TABLE_CLASS(tEcrPrgTecTareWght)
