// Every Ma1535 table the user may edit opens in Maintain: in its own editor
// where one is made, in the common grid until then, captioned with its name.

#include <QDialog>
#include <QPushButton>

#include "Ma1535Test.h"
#include "framework/forms/EcrPrgMntCtrlFm.h"
#include "models/ma1535/forms/EcrPrgTecMa1535Forms.h"
#include "support/ModalDriver.h"

namespace {

class EcrPrgTecMa1535Forms : public Ma1535Test {};

TEST_F(EcrPrgTecMa1535Forms, EveryTableOfferedForEditingOpensInMaintain) {
  RegisterMa1535ProgramForms();
  int opened = 0;
  for (int i = 1; i <= Model().PrgCount(); ++i) {
    tEcrPrg* prg = Model().Prg(i);
    if (!prg->PrgCapSet().Contains(tEcrPrgCaps::EcrPrgMaint)) continue;
    SCOPED_TRACE(prg->ClassName().toStdString());
    QString shown;
    WhenModal([&](QWidget* w) {
      shown = QLatin1StringView(w->metaObject()->className());
      EXPECT_EQ(w->windowTitle(), prg->PrgName());
      if (auto* ctrl = dynamic_cast<TFrmEcrPrgMntCtrl*>(w))
        ctrl->btnCancel()->click();
      else if (auto* dialog = qobject_cast<QDialog*>(w))
        dialog->reject();
      else
        w->close();
    });
    prg->Maintain();
    EXPECT_EQ(shown, QStringLiteral("TFrmEcrPrgMntGrd"));
    ++opened;
  }
  EXPECT_EQ(opened, 30);
  EXPECT_TRUE(messages.Texts().isEmpty()) << messages.Texts().join('\n').toStdString();
}

}  // namespace
