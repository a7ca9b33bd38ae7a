/*
 * Describes eight numbered percent rate controls and passes them, with the form's title, to the
 * shared percent rate form, which does the rest.
 */
#include "models/fs2600/forms/EcrPrgTecFs2600PercentRateFM.h"

#include <QByteArray>

namespace {

std::vector<TTecControl> PercentRates() {
  // The controls keep pointers to their object names.
  static const std::vector<QByteArray> names = [] {
    // Built once, on the first call, and kept until the program ends, so the pointers taken from
    // it outlast the form.
    std::vector<QByteArray> n;
    for (int i = 1; i <= 8; ++i) n.push_back(QByteArrayLiteral("edtPrctRate") + QByteArray::number(i));
    return n;
  }();
  std::vector<TTecControl> controls;
  // Number 3 gives edtPrctRate3, "Prct 3" and "% Rate 3". In "% Rate %1" arg() replaces just the
  // %1, as the first percent sign has no digit after it.
  for (int i = 1; i <= 8; ++i)
    controls.push_back({names[static_cast<size_t>(i - 1)].constData(), QStringLiteral("Prct %1").arg(i),
                        QStringLiteral("% Rate %1").arg(i), 6, QString(), false});
  return controls;
}

}  // namespace

TfrmEcrPrgTecFs2600PercentRate::TfrmEcrPrgTecFs2600PercentRate(QWidget* parent)
    : TfrmEcrPrgTecPercentRate(QStringLiteral("Percent/SI/Exchange Rate & Tax Table"), PercentRates(), false,
                               parent) {}
