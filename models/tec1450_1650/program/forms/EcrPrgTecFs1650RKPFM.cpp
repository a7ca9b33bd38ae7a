/*
 * Builds the four printer check boxes in one loop: the text "RKP 1" to "RKP 4" is both the caption
 * and the field the box is bound to, so changing a caption here would also change the binding.
 */
#include "models/tec1450_1650/program/forms/EcrPrgTecFs1650RKPFM.h"

#include <QCheckBox>
#include <QVBoxLayout>

TfrmEcrPrgTecFs1650RKP::TfrmEcrPrgTecFs1650RKP(QWidget* parent) : TFrmEcrPrgMntCtrlDtl(parent) {
  setWindowTitle(QStringLiteral("RKP Table"));
  for (int n = 1; n <= 4; ++n) {
    const QString name = QStringLiteral("RKP %1").arg(n);
    auto* check = new QCheckBox(name, this);
    check->setObjectName(QStringLiteral("chkRKP%1").arg(n));
    Body()->addWidget(check);
    BindField(check, name);
    m_printers << check;
  }
}

void TfrmEcrPrgTecFs1650RKP::CreateMnt(tEcrPrgMaint* dataSource, TTable& dataSet, tEcrPrg* prg) {
  TFrmEcrPrgMntCtrlDtl::CreateMnt(dataSource, dataSet, prg);
  // Set again after the base call, so this title is the one that stands.
  setWindowTitle(QStringLiteral("RKP Table"));
}
