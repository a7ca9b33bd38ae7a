#pragma once

#include "models/tec1450_1650/report/EcrTec1450.h"

// The Ma1650 register model.
class tEcrTecMa1650 : public tEcrTec {
  TW_DECLARE_CLASS(tEcrTecMa1650)

public:
  explicit tEcrTecMa1650(TBare) : tEcrTec(TBare{}) {}

  // The model's programs and reports, in list order.
  static const TEcrModelLists& Lists();
  // The amount columns of its financial table, as its financial map names them.
  static const QStringList& FnclFieldNames();

  // Builds both lists.
  void Create(TComponent* owner) override;
  QString GetModelName() const override { return QStringLiteral("Ma1650"); }
  // A leaf: no classes below it.
  void GetModelClasses(TEcrClassList& list, int high) const override;
  // A leaf is the model chosen.
  void GetModel(tEcr*& ecr) override { ecr = this; }
  void GetPLUPrgFields(TEcrPLUPrgFields& f) const override;
  void GetPLURptFields(TEcrPLURptFields& f) const override;
  void GetFnclRptFields(TEcrFnclRptFields& f) const override;
  void GetGroupPrgFields(TEcrGroupPrgFields& f) const override;
};

// Registers tEcrTecMa1650 for streaming (the model record); once.
void RegisterEcrTecMa1650();
