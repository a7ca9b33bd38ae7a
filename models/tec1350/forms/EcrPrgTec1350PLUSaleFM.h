#pragma once

#include "tec/program/forms/EcrPrgTecPLUSaleFm.h"

// "PLU Sale": one sale list of the 1350, its items picked from the 1350's
// PLU table by "Code" or "Name". Adding a PLU stamps it as changed, so the
// next price change list carries it.
class TfrmEcrPrgTec1350PLUSale : public TfrmEcrPrgTecPLUSale {
  Q_OBJECT

public:
  explicit TfrmEcrPrgTec1350PLUSale(QWidget* parent = nullptr);

protected:
  tEcrPrg* FindPluProgram(const tEcr& model) const override;
  QString RegPriceField() const override { return QStringLiteral("Price"); }
  QString CodeField() const override { return QStringLiteral("Code"); }
  QString NameField() const override { return QStringLiteral("Name"); }
  // The index on the linked department.
  int DroppedSearchIndex(const tEcr*) const override { return 1; }
};
