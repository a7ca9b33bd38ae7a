#pragma once

#include "tec/report/EcrTecUnit.h"

// The SL9000 scale of the brand. The model level (tEcrTecSL9000) stands for
// the scale in the chooser and asks for its ROM version; a machine holds one
// of the three ROM classes, which differ only in their PLU table and its
// change list. All of them talk through the scale's own link
// (TdmCommTecSL9000) and share the field maps of the model level.
class tEcrTecSL9000 : public tEcrTec {
  TW_DECLARE_CLASS(tEcrTecSL9000)

public:
  explicit tEcrTecSL9000(TBare) : tEcrTec(TBare{}) {}

  QString GetModelName() const override { return QStringLiteral("SL9000"); }
  // The three ROM classes, then the empty entry.
  void GetModelClasses(TEcrClassList& list, int high) const override;
  const TClass* ComModToUse() const override;
  // The "ROM Version" choice.
  void GetModel(tEcr*& ecr) override { SelectModel(ecr, 2); }

  void GetPLUPrgFields(TEcrPLUPrgFields& f) const override;
  void GetPLURptFields(TEcrPLURptFields& f) const override;
  // No financial report: no class, no fields, and the one empty name.
  void GetFnclRptFields(TEcrFnclRptFields& f) const override;
  // The scale has no group program and no group report.
  void GetGroupPrgFields(TEcrGroupPrgFields& f) const override;
  void GetGroupRptFields(TEcrGroupRptFields& f) const override;

protected:
  // A group poll of the scale lists the rows of "Data Type" 1; with no group
  // report it answers the count "0".
  QVariant GroupPollDataType() const override { return 1; }
};

// The ROM versions: each a final choice, with its programs and reports.
class tEcrTecSL9000V10 : public tEcrTecSL9000 {
  TW_DECLARE_CLASS(tEcrTecSL9000V10)

public:
  explicit tEcrTecSL9000V10(TBare) : tEcrTecSL9000(TBare{}) {}
  static const TEcrModelLists& Lists();
  void Create(TComponent* owner) override;
  void GetModel(tEcr*& ecr) override { ecr = this; }
  QString GetRomName() const override { return QStringLiteral("1.0"); }
};

class tEcrTecSL9000V23 : public tEcrTecSL9000 {
  TW_DECLARE_CLASS(tEcrTecSL9000V23)

public:
  explicit tEcrTecSL9000V23(TBare) : tEcrTecSL9000(TBare{}) {}
  static const TEcrModelLists& Lists();
  void Create(TComponent* owner) override;
  void GetModel(tEcr*& ecr) override { ecr = this; }
  QString GetRomName() const override { return QStringLiteral("2.3"); }
};

class tEcrTecSL9000V28 : public tEcrTecSL9000 {
  TW_DECLARE_CLASS(tEcrTecSL9000V28)

public:
  explicit tEcrTecSL9000V28(TBare) : tEcrTecSL9000(TBare{}) {}
  static const TEcrModelLists& Lists();
  void Create(TComponent* owner) override;
  void GetModel(tEcr*& ecr) override { ecr = this; }
  QString GetRomName() const override { return QStringLiteral("2.8"); }
};

// Registers the scale with what it holds: the model classes, its program
// tables and reports, and its link. Once; the program's start and the tools
// call it before any machine is read.
void RegisterTecSL9000();
