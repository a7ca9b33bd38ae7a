#pragma once

#include "tec/report/EcrTecUnit.h"

// The TEC 1350 register model: its own program tables and report readers,
// in its own character code and block framing, over the brand's link.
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

  // The PLU table, the PLU, financial and department reports and the
  // departments, as the query interface and the exports read them.
  void GetPLUPrgFields(TEcrPLUPrgFields& f) const override;
  void GetPLURptFields(TEcrPLURptFields& f) const override;
  // The report's one wide row: its 71 amount fields.
  void GetFnclRptFields(TEcrFnclRptFields& f) const override;
  void GetGroupPrgFields(TEcrGroupPrgFields& f) const override;
  void GetGroupRptFields(TEcrGroupRptFields& f) const override;

protected:
  // A group poll lists the department totals ("Data Type" "1").
  QVariant GroupPollDataType() const override;
};

// Registers the 1350 with its program tables, its report readers and the
// brand's opening program; once. The program's start and the tools call it before any
// machine is read.
void RegisterTec1350();
