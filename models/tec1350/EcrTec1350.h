#pragma once

#include "tec/report/EcrTecUnit.h"

// The TEC 1350 register model: its own program tables, in its own character
// code and block framing, over the brand's link.
class tEcrTec1350 : public tEcrTec {
  TW_DECLARE_CLASS(tEcrTec1350)

public:
  explicit tEcrTec1350(TBare) : tEcrTec(TBare{}) {}

  // The model's programs and reports, in list order.
  static const TEcrModelLists& Lists();

  // Builds both lists.
  void Create(TComponent* owner) override;
  // "1350": the link speaks its frames and mode letters by this name.
  QString GetModelName() const override { return QStringLiteral("1350"); }
  // No sub-models and no ROM versions to choose.
  void GetModelClasses(TEcrClassList& list, int high) const override;
  void GetModel(tEcr*& ecr) override { ecr = this; }

  // The PLU table and the departments, as the query interface reads them.
  void GetPLUPrgFields(TEcrPLUPrgFields& f) const override;
  void GetGroupPrgFields(TEcrGroupPrgFields& f) const override;
};

// Registers the 1350 with its program tables and the brand's opening
// program; once. The program's start and the tools call it before any
// machine is read.
void RegisterTec1350();
