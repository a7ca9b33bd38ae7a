/*
 * Adapts the inherited sale form to the Ma1535: it picks the PLU program by class name and filters
 * the PLU columns on offer.
 */
#include "models/ma1535/forms/EcrPrgTec1535PLUSaleFM.h"

#include "framework/EcrUnit.h"

TfrmEcrPrgTec1535PLUSale::TfrmEcrPrgTec1535PLUSale(QWidget* parent) : TfrmEcrPrgTecFs2600PLUSale(parent) {}

QString TfrmEcrPrgTec1535PLUSale::CurrencyText(double amount) const {
  // The number is written the same in any locale: 2.5 gives "$2.50".
  return QStringLiteral("$") + QString::number(amount, 'f', 2);
}

tEcrPrg* TfrmEcrPrgTec1535PLUSale::FindPluProgram(const tEcr& model) const {
  return model.FindPrgByClass(QStringLiteral("tEcrPrgTecMa1535PLU"));
}

bool TfrmEcrPrgTec1535PLUSale::ShowsPluColumn(const QString& name) const {
  // The stamps and the place in the file are the PC's own.
  return !name.startsWith(QLatin1StringView("Dt")) && name != QLatin1StringView("Number");
}
