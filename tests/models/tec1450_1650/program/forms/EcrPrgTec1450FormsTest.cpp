// The editors of the Fs1450 and Ma1450 tables until their own forms come:
// each table opens the grid editor, with no detail form, offscreen.

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "TecTest.h"
#include "support/ModalDriver.h"
#include "framework/forms/EcrPrgMntGrdFm.h"
#include "models/tec1450_1650/program/EcrPrgTec1450Registry.h"
#include "models/tec1450_1650/program/EcrPrgTecFs1450Dm.h"
#include "models/tec1450_1650/program/EcrPrgTecMa1450Dm.h"
#include "tec/program/forms/EcrPrgTecForms.h"

namespace {

class EcrPrgTec1450Forms : public TecTest {
protected:
  EcrPrgTec1450Forms() {
    RegisterEcrPrgTec1450();
    RegisterTecProgramForms();
  }
};

}  // namespace

TEST_F(EcrPrgTec1450Forms, EveryTableOpensTheGridEditorWithoutADetailForm) {
  tTecTestModel::PrgMakers() = {MakerOf<tEcrPrgTecFs1450Dept>(), MakerOf<tEcrPrgTecFs1450PLU>(),
                                MakerOf<tEcrPrgTecFs1450Sfkc>(), MakerOf<tEcrPrgTecMa1450Dept>(),
                                MakerOf<tEcrPrgTecMa1450PLU>(), MakerOf<tEcrPrgTecMa1450Sfkc>()};
  auto model = NewComponent<tTecTestModel>(nullptr);
  const char* const counts[] = {"99", "0", "765", "99", "0", "255"};
  for (int i = 1; i <= model->PrgCount(); ++i) {
    tEcrPrg& prg = *model->Prg(i);
    bool opened = false;
    WhenModal([&](QWidget* w) {
      auto* grid = qobject_cast<TFrmEcrPrgMntGrd*>(w);
      ASSERT_NE(grid, nullptr);
      opened = true;
      EXPECT_EQ(grid->windowTitle(), prg.PrgName());
      EXPECT_EQ(grid->lblCount()->text(), counts[i - 1]) << prg.ClassName().toStdString();
      EXPECT_FALSE(grid->btnDetail()->isVisible());
      grid->close();
    });
    prg.Maintain();
    EXPECT_TRUE(opened) << prg.ClassName().toStdString();
  }
}
