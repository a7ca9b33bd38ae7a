#pragma once

#include "models/tec1450_1650/report/EcrTec1450.h"

// The Fs1450 register model.
class tEcrTecFs1450 : public tEcrTec1450 {
  TW_DECLARE_CLASS(tEcrTecFs1450)

public:
  explicit tEcrTecFs1450(TBare) : tEcrTec1450(TBare{}) {}

  // The model's programs and reports, in list order.
  static const TEcrModelLists& Lists();

  // Builds both lists.
  void Create(TComponent* owner) override;
  QString GetModelName() const override { return QStringLiteral("Fs1450"); }
  // A leaf: no classes below it.
  void GetModelClasses(TEcrClassList& list, int high) const override;
  // A leaf is the model chosen.
  void GetModel(tEcr*& ecr) override { ecr = this; }
  void GetPLUPrgFields(TEcrPLUPrgFields& f) const override;
  void GetGroupPrgFields(TEcrGroupPrgFields& f) const override;
};

// Registers tEcrTecFs1450 for streaming (the model record); once.
void RegisterEcrTecFs1450();
