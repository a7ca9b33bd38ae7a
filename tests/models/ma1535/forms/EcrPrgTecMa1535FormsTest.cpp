// Every Ma1535 table the user may edit opens in Maintain: in its own editor
// where one is made, in the common grid until then, captioned with its name.

#include <map>

#include <QDialog>
#include <QPushButton>

#include "Ma1535Test.h"
#include "framework/forms/EcrPrgMntCtrlFm.h"
#include "models/ma1535/forms/EcrPrgTecMa1535Forms.h"
#include "support/ModalDriver.h"

namespace {

// The tables with an editor of their own, and its class.
const std::map<QString, QString> kOwnEditors = {
    {"tEcrPrgTecMa1535PLU", "TfrmEcrPrgTec1535PluGrd"},
    {"tEcrPrgTecMA1535RptOpt", "TFrmEcrPrgTec1535RptOptDM"},
    {"tEcrPrgTecMA1535SysOpt", "TFrmEcrPrgTec1535SysOptDM"},
    {"tEcrPrgTecMa1535PercentPresetRate", "TFrmEcrPrgTec1535PercentPresetFM"},
    {"tEcrPrgTecMa1535InStoreBarCode", "TFrmEcrPrgTec1535BarCode"},
    {"tEcrPrgTecMa1535TareTable", "TFrmEcrPrgTec1535TareTable"},
    {"tEcrPrgTecMA1535AgeLimit", "TFrmEcrPrg1535AgeLimitFM"},
    {"tEcrPrgTecMA1535ChgDiscPreset", "TFrmEcrPrgTec1535ChgDiscPreset"},
    {"tEcrPrgTecMA1535CouponStatus", "TFrmEcrPrgTec1535CouponStatus"},
    {"tEcrPrgTecMa1535MediaTenderKey2", "TFrmEcrPrgTec1535MediaKey2"},
    {"tEcrPrgTecMa1535FCXChange", "TFrmEcrPrgTec1535FCXChange"},
    {"tEcrPrgTecMA1535EFT", "TFrmEcrPrgTec1535EFT"},
};

class EcrPrgTecMa1535Forms : public Ma1535Test {};

// Each table with the maintenance capability is opened, the class of the form that appears is
// noted, and the form is left without OK. A table missing from kOwnEditors must show the common
// grid.
TEST_F(EcrPrgTecMa1535Forms, EveryTableOfferedForEditingOpensInMaintain) {
  RegisterMa1535ProgramForms();
  int opened = 0;
  // The model numbers its tables from 1, so the count itself is the last valid index.
  for (int i = 1; i <= Model().PrgCount(); ++i) {
    tEcrPrg* prg = Model().Prg(i);
    if (!prg->PrgCapSet().Contains(tEcrPrgCaps::EcrPrgMaint)) continue;
    SCOPED_TRACE(prg->ClassName().toStdString());
    QString shown;
    // The handler fills shown while Maintain runs, so it is set up before the call and its result
    // is compared after it. Should no form appear, shown stays empty and the comparison fails.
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
    const auto own = kOwnEditors.find(prg->ClassName());
    EXPECT_EQ(shown, own == kOwnEditors.end() ? QStringLiteral("TFrmEcrPrgMntGrd") : own->second);
    ++opened;
  }
  // The loop skips tables without the capability in silence, so the fixed count is what notices a
  // table that has lost it or a new one that has gained it.
  EXPECT_EQ(opened, 30);
  EXPECT_TRUE(messages.Texts().isEmpty()) << messages.Texts().join('\n').toStdString();
}

}  // namespace
