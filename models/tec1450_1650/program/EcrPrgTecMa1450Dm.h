#pragma once

#include "models/tec1450_1650/program/EcrPrgTecFs1450Dm.h"

// The program tables of the Ma1450 register alone. They follow the Fs1450
// tables; the department adds a gasoline flag and a sub-link department, the
// PLU the HI-CONE flag, a unit price, a link PLU and a mix-and-match table,
// and the keyboard has one level.

// The model base of the Ma1450 tables; never made by itself.
class tEcrPrgTecMa1450 : public tEcrPrgTec1450 {
  TW_DECLARE_CLASS(tEcrPrgTecMa1450)

public:
  static constexpr int kKeyboardLevels = 1;
  static constexpr int kPresetKeys = 284;
  static const TClass* PresetKeyClass();

  explicit tEcrPrgTecMa1450(TBare) : tEcrPrgTec1450(TBare{}) {}
};

TW_TEC1450_TABLE_CLASS(tEcrPrgTecMa1450Dept, tTec1450Dept<tEcrPrgTecMa1450>)
TW_TEC1450_TABLE_CLASS(tEcrPrgTecMa1450PLU, tTec1450Plu<tEcrPrgTecMa1450>)
TW_TEC1450_TABLE_CLASS(tEcrPrgTecMa1450PLUChange, tTec1450PluChange<tEcrPrgTecMa1450PLU>)
TW_TEC1450_TABLE_CLASS(tEcrPrgTecMa1450PLUPreset, tTec1450PresetKeys<tEcrPrgTecMa1450>)
TW_TEC1450_TABLE_CLASS(tEcrPrgTecMa1450Sfkc, tTec1450Keyboard<tEcrPrgTecMa1450>)

// The five table classes, for the model to make one of each.
const std::vector<const TClass*>& EcrPrgTecMa1450Classes();
