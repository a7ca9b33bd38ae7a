#pragma once

#include "models/tec1450_1650/report/EcrTec1450.h"

// The Ma1450 register model.
class tEcrTecMa1450 : public tEcrTec1450 {
  TW_DECLARE_CLASS(tEcrTecMa1450)

public:
  explicit tEcrTecMa1450(TBare) : tEcrTec1450(TBare{}) {}

  // The model's programs and reports, in list order.
  static const TEcrModelLists& Lists();
  // The amount columns of its financial table, as its financial map names them.
  static const QStringList& FnclFieldNames();

  // Builds both lists.
  void Create(TComponent* owner) override;
  QString GetModelName() const override { return QStringLiteral("Ma1450"); }
  // A leaf: no classes below it.
  void GetModelClasses(TEcrClassList& list, int high) const override;
  // A leaf is the model chosen.
  void GetModel(tEcr*& ecr) override { ecr = this; }
  void GetPLUPrgFields(TEcrPLUPrgFields& f) const override;
  void GetFnclRptFields(TEcrFnclRptFields& f) const override;
  void GetGroupPrgFields(TEcrGroupPrgFields& f) const override;
};

// Registers tEcrTecMa1450 for streaming (the model record); once.
void RegisterEcrTecMa1450();
