#pragma once

#include <QString>
#include <QStringList>
#include <vector>

#include "tec/report/EcrTecUnit.h"

// The shared base of the Fs1450 and the Ma1450. It is never stored and never
// offered to the chooser: machines always carry one of the two leaves. It
// gives the Fs1450 financial field map, which the Ma1450 replaces.
class tEcrTec1450 : public tEcrTec {
  TW_DECLARE_CLASS(tEcrTec1450)

public:
  explicit tEcrTec1450(TBare) : tEcrTec(TBare{}) {}

  QString GetModelName() const override { return QStringLiteral("1450"); }
  // No classes below this level.
  void GetModelClasses(TEcrClassList& list, int high) const override;
  // The ROM-version step; with no classes below it there is nothing to choose.
  void GetModel(tEcr*& ecr) override { SelectModel(ecr, 2); }
  void GetFnclRptFields(TEcrFnclRptFields& f) const override;

  // The 89 amount columns of the Fs1450 financial table, ordered by name
  // without regard to case.
  static const QStringList& FnclFieldNames();
};

// What every leaf of the family answers the same way.
namespace EcrTecFamily {
// The PLU map of a model: its PLU program class, "PLU Code", "PLU Name",
// "Preset Price", the integer Info, the two stamp fields, "Link-Dept", and the
// scale-entry field with its type (both empty for a model without scale entry).
void PLUPrgFields(TEcrPLUPrgFields& f, const char* prgClass, int info, const char* modifiedField,
                  const char* addedField, bool scaleEntry);
void GroupPrgFields(TEcrGroupPrgFields& f, const char* prgClass);
}  // namespace EcrTecFamily

// Registers the Fs1450, Ma1450, Fs1650 and Ma1650 with what they hold: the
// model classes, the family's report classes and their financial printouts,
// the generic TEC reports and the TEC program tables the lists name. Once; the program's start and the
// tools call it before any machine is read.
void RegisterTec1450Family();
