#pragma once

#include "models/fs2600/forms/EcrPrgTecFs2600PLUSaleFM.h"

// "PLU Sale": one Ma1535 sale list, its items picked from the Ma1535 PLU
// file at their first price. Prices are kept as "$" and the amount with a
// plain "." and no grouping ("$1000.00"), whatever the user's currency
// format, so that every reader of the list reads them back.
class TfrmEcrPrgTec1535PLUSale : public TfrmEcrPrgTecFs2600PLUSale {
  Q_OBJECT

public:
  explicit TfrmEcrPrgTec1535PLUSale(QWidget* parent = nullptr);

  QString CurrencyText(double amount) const override;

protected:
  tEcrPrg* FindPluProgram(const tEcr& model) const override;
  QString RegPriceField() const override { return QStringLiteral("Price1"); }
  bool ShowsPluColumn(const QString& name) const override;
  int DroppedSearchIndex(const tEcr*) const override { return -1; }
};
