// Every table of the model opens the editor it names, captioned with its
// program name, within a 1280 x 800 desk with every caption whole, and the
// detail form and listing it names are there to open (the detail form fits too).

#include <QDialog>
#include <QPushButton>

#include "Fs2600FormsTest.h"
#include "framework/forms/EcrPrgFrmUnit.h"
#include "framework/forms/EcrPrgMntGrdQr.h"
#include "support/FormFit.h"
#include "tec/program/EcrPrgTecDmTable.h"

TEST_F(Fs2600Forms, EveryTableOpensTheEditorItNamesAndHasItsDetailFormAndListing) {
  int editors = 0;
  WithModel([&](tEcr& model) {
    for (int i = 1; i <= model.PrgCount(); ++i) {
      auto* prg = dynamic_cast<tEcrPrgTecTable*>(model.Prg(i));
      if (!prg) continue;
      const TTecTableDesc& desc = prg->Desc();
      SCOPED_TRACE(prg->ClassName().toStdString());
      if (!desc.dtlForm.isEmpty()) {
        std::unique_ptr<TFrmEcrPrgMnt> detail = CreateDetailForm(prg->GetDtlFrmClass());
        ASSERT_TRUE(detail) << desc.dtlForm.toStdString();
        detail->CreateMnt(nullptr, prg->OpenTable(), prg);
        detail->show();
        const QStringList problems = FormFitProblems(detail.get());
        EXPECT_TRUE(problems.isEmpty()) << desc.dtlForm.toStdString() << ": " << problems.join(u'\n').toStdString();
        detail->hide();
      }
      if (!desc.qrForm.isEmpty()) EXPECT_TRUE(CreateListing(prg->GetQrClass())) << desc.qrForm.toStdString();
      if (desc.mntForm.isEmpty()) continue;
      ++editors;
      QString opened;
      WhenModal([&](QWidget* w) {
        opened = QLatin1StringView(w->metaObject()->className());
        EXPECT_EQ(w->windowTitle(), prg->PrgName());
        const QStringList problems = FormFitProblems(w);
        EXPECT_TRUE(problems.isEmpty()) << opened.toStdString() << ": " << problems.join(u'\n').toStdString();
        if (auto* ctrl = dynamic_cast<TFrmEcrPrgMntCtrl*>(w))
          ctrl->btnCancel()->click();
        else if (auto* dialog = qobject_cast<QDialog*>(w))
          dialog->reject();
        else
          w->close();
      });
      prg->Maintain();
      EXPECT_EQ(opened, desc.mntForm);
    }
  });
  EXPECT_GT(editors, 40);
  EXPECT_TRUE(messages.Texts().isEmpty()) << messages.Texts().join('\n').toStdString();
}
