#pragma once

#include "tec/report/EcrTecUnit.h"

// The Fs2600 register model: the brand's largest, with programs and reports
// of its own besides the brand's shared tables.
class tEcrTecFs2600 : public tEcrTec {
  TW_DECLARE_CLASS(tEcrTecFs2600)

public:
  explicit tEcrTecFs2600(TBare) : tEcrTec(TBare{}) {}

  // The model's programs and reports, in list order.
  static const TEcrModelLists& Lists();

  // Builds both lists.
  void Create(TComponent* owner) override;
  QString GetModelName() const override { return QStringLiteral("Fs2600"); }
  // A leaf: no classes below it.
  void GetModelClasses(TEcrClassList& list, int high) const override;
  // A leaf is the model chosen.
  void GetModel(tEcr*& ecr) override { ecr = this; }
};

// Registers the Fs2600 with what it holds: the model class, its own program
// tables and reports, and the brand's shared ones its lists name. Once; the
// program's start and the tools call it before any machine is read.
void RegisterTecFs2600();
