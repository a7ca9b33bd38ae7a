#pragma once

#include "models/tec1450_1650/program/EcrPrgTec1450Dm.h"

// The program tables of the Fs1450 register alone: departments, PLUs, the
// PLU change list, the PLU preset keys and the three-level keyboard.

// The model base of the Fs1450 tables; never made by itself.
class tEcrPrgTecFs1450 : public tEcrPrgTec1450 {
  TW_DECLARE_CLASS(tEcrPrgTecFs1450)

public:
  static constexpr int kKeyboardLevels = 3;
  static constexpr int kPresetKeys = 592;
  static const TClass* PresetKeyClass();

  explicit tEcrPrgTecFs1450(TBare) : tEcrPrgTec1450(TBare{}) {}
};

// Declares a table class of the 1450 family whose description its source file defines.
#define TW_TEC1450_TABLE_CLASS(Cls, Parent)                            \
  class Cls : public Parent {                                          \
    TW_DECLARE_CLASS(Cls)                                              \
                                                                       \
  public:                                                              \
    explicit Cls(TBare) : Parent(TBare{}) {}                           \
    static const TTecTableDesc& TableDesc();                           \
    const TTecTableDesc& Desc() const override { return TableDesc(); } \
  };

TW_TEC1450_TABLE_CLASS(tEcrPrgTecFs1450Dept, tTec1450Dept<tEcrPrgTecFs1450>)
TW_TEC1450_TABLE_CLASS(tEcrPrgTecFs1450PLU, tTec1450Plu<tEcrPrgTecFs1450>)
TW_TEC1450_TABLE_CLASS(tEcrPrgTecFs1450PLUChange, tTec1450PluChange<tEcrPrgTecFs1450PLU>)
TW_TEC1450_TABLE_CLASS(tEcrPrgTecFs1450PLUPreset, tTec1450PresetKeys<tEcrPrgTecFs1450>)
TW_TEC1450_TABLE_CLASS(tEcrPrgTecFs1450Sfkc, tTec1450Keyboard<tEcrPrgTecFs1450>)

// The five table classes, for the model to make one of each.
const std::vector<const TClass*>& EcrPrgTecFs1450Classes();
