#pragma once

#include "models/tec1450_1650/report/EcrTec1450.h"

// The Fs1650 register model.
class tEcrTecFs1650 : public tEcrTec {
  TW_DECLARE_CLASS(tEcrTecFs1650)

public:
  explicit tEcrTecFs1650(TBare) : tEcrTec(TBare{}) {}

  // The model's programs and reports, in list order.
  static const TEcrModelLists& Lists();

  // Builds both lists.
  void Create(TComponent* owner) override;
  QString GetModelName() const override { return QStringLiteral("Fs1650"); }
  // A leaf: no classes below it.
  void GetModelClasses(TEcrClassList& list, int high) const override;
  // A leaf is the model chosen.
  void GetModel(tEcr*& ecr) override { ecr = this; }
  void GetPLUPrgFields(TEcrPLUPrgFields& f) const override;
  void GetGroupPrgFields(TEcrGroupPrgFields& f) const override;
};

// Registers tEcrTecFs1650 for streaming (the model record); once.
void RegisterEcrTecFs1650();
