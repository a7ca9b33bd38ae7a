// Every editor each model of the family opens from Maintain (and the record
// editor and the key sheet it leads to) opens within a 1280 x 800 desk with
// every caption whole.

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTimer>
#include <ostream>

#include "PollRunTestSupport.h"
#include "framework/EcrPrg.h"
#include "framework/EcrUnit.h"
#include "framework/forms/EcrPrgMntCtrlFm.h"
#include "framework/forms/EcrPrgMntGrdFm.h"
#include "models/tec1450_1650/program/forms/EcrPrgTec1650Forms.h"
#include "models/tec1450_1650/program/forms/EcrPrgTecFamilyKeyboardFm.h"
#include "platform/Messages.h"
#include "support/FormFit.h"
#include "support/ModalDriver.h"
#include "tec/program/forms/EcrPrgTecKeyboardFm.h"
#include "tools/tecsim/TecSimModels.h"

namespace {

namespace sim = TecSimModels;

// Runs the test once for each simulated model: the fixture serves the model from the simulator and
// adds a machine for it, then the test walks that machine's programs and opens those that can be
// maintained. The handler given to WhenModal is set before Maintain, measures the form and
// whatever detail form or key sheet it leads to, then closes it so that the loop can go on. One
// counter is shared by these steps and shows at the end that forms really opened.
class FamilyFormsFit : public ::testing::TestWithParam<TTecSimModel>, protected TPollRunFixture {
protected:
  FamilyFormsFit() : TPollRunFixture(TW_TEC_TBLSCN_LIBRARY) {
    messages.SetFailureHandler([](const QString& failure) { ADD_FAILURE() << failure.toStdString(); });
    RegisterTec1650ProgramForms();
    sim::Serve(tecsim, GetParam());
    AddMachine(sim::ModelName(GetParam()), {"--baud", "9600", "--store", "3", "--number", "4"});
  }
  static void ExpectFits(QWidget* form) {
    const QStringList problems = FormFitProblems(form);
    EXPECT_TRUE(problems.isEmpty()) << form->metaObject()->className() << ": " << problems.join(u'\n').toStdString();
  }
  ScriptedMessages messages;
};

}  // namespace

TEST_P(FamilyFormsFit, EveryEditorOpensWithinTheDeskWithEveryCaptionWhole) {
  int forms = 0;
  WithModel([&](tEcr& model) {
    for (int i = 1; i <= model.PrgCount(); ++i) {
      tEcrPrg* prg = model.Prg(i);
      if (!prg->PrgCapSet().Contains(tEcrPrgCaps::EcrPrgMaint) || !prg->GetMntFrmClass()) continue;
      SCOPED_TRACE(prg->ClassName().toStdString());
      WhenModal([&](QWidget* w) {
        ++forms;
        ExpectFits(w);
        if (auto* grid = dynamic_cast<TFrmEcrPrgMntGrd*>(w); grid && grid->btnDetail()->isVisibleTo(grid)) {
          grid->btnDetail()->click();
          if (QWidget* detail = grid->DetailForm()) {
            ++forms;
            ExpectFits(detail);
            detail->hide();
          }
        }
        if (auto* keyboard = dynamic_cast<TfrmEcrPrgTecFamilyKeyboard*>(w)) {
          bool sheet = false;
          keyboard->PEP1().OnEditorCreated = [&](TKeyboard& editor) {
            // The zero timer puts the check off until the editor's own event loop runs, when it is
            // shown and laid out. The editor is the timer's context, so the call is dropped if the
            // editor goes first.
            QTimer::singleShot(0, &editor, [&] {
              sheet = true;
              ++forms;
              ExpectFits(&editor);
              editor.done(QDialog::Rejected);
            });
          };
          keyboard->Choice(keyboard->ChoiceCount() - 1)->click();
          EXPECT_TRUE(sheet) << "the key sheet opened";
        }
        // The order matters: a control form leaves through its own Cancel button, other dialogs
        // are rejected, and a plain widget can only be closed.
        if (auto* ctrl = dynamic_cast<TFrmEcrPrgMntCtrl*>(w))
          ctrl->btnCancel()->click();
        else if (auto* dialog = qobject_cast<QDialog*>(w))
          dialog->reject();
        else
          w->close();
      });
      prg->Maintain();
    }
  });
  // Without this count a model whose programs opened no form would pass unseen.
  EXPECT_GT(forms, 20);
}

std::string FitName(const ::testing::TestParamInfo<TTecSimModel>& info) {
  return sim::ModelName(info.param).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Models, FamilyFormsFit, ::testing::ValuesIn(sim::kAll), FitName);
