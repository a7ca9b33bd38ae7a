#pragma once

#include "tec/report/EcrTecUnit.h"

// The TEC Ma1535 register model. It talks to its register through a link of
// its own (TdmCommTecMa1535: fixed-size binary packets with two check
// bytes, odd parity), exchanges its program tables one record a block and
// reads its reports as runs of 45-byte data parts.
class tEcrTecMA1535 : public tEcrTec {
  TW_DECLARE_CLASS(tEcrTecMA1535)

public:
  explicit tEcrTecMA1535(TBare) : tEcrTec(TBare{}) {}

  // The model's 37 programs and 12 reports, in list order.
  static const TEcrModelLists& Lists();

  // Builds both lists.
  void Create(TComponent* owner) override;
  QString GetModelName() const override { return QStringLiteral("Ma1535"); }
  // The Ma1535's own link module.
  const TClass* ComModToUse() const override;
  // A leaf: no classes below it, and no ROM to choose.
  void GetModelClasses(TEcrClassList& list, int high) const override;
  void GetModel(tEcr*& ecr) override { ecr = this; }

  // The field maps the polled-data browser, the exports, the query service
  // and the barcode hand-over read.
  void GetPLUPrgFields(TEcrPLUPrgFields& f) const override;
  void GetPLURptFields(TEcrPLURptFields& f) const override;
  // The financial report's table and, as its captions, the "Caption" of
  // every row of the model's financial report items table, in table order;
  // none while that table is not there.
  void GetFnclRptFields(TEcrFnclRptFields& f) const override;
  void GetGroupPrgFields(TEcrGroupPrgFields& f) const override;
  void GetGroupRptFields(TEcrGroupRptFields& f) const override;
};

// Registers the Ma1535 with what it holds: the model class, its program
// tables and reports, and its link module. Once; the program's start and the
// tools call it before any machine is read.
void RegisterTecMa1535();
