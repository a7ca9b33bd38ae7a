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

  // The field maps the query interface reads.
  void GetPLUPrgFields(TEcrPLUPrgFields& f) const override;
  void GetPLURptFields(TEcrPLURptFields& f) const override;
  void GetFnclRptFields(TEcrFnclRptFields& f) const override;
  void GetGroupPrgFields(TEcrGroupPrgFields& f) const override;
  void GetGroupRptFields(TEcrGroupRptFields& f) const override;
  void GetEmplPrgFields(TEcrEmplPrgFields& f) const override;
  void GetEmplRptFields(TEcrEmplRptFields& f) const override;
  // The time-keeping lines of one daily clock poll: per hours-by-job row a
  // line of employee and job and a line of time, the hours in chunks of at
  // most 23 (the first with the minutes), then the same for the overtime;
  // the pair count first. A poll that is not stored gives "0" alone.
  // EConvertError for an hours text that is not "H:MM hrs".
  void GetTKPoll(QStringList& list, int32_t pollId) const override;
};

// Registers the Fs2600 with what it holds: the model class, its own program
// tables and reports, and the brand's shared ones its lists name. Once; the
// program's start and the tools call it before any machine is read.
void RegisterTecFs2600();
