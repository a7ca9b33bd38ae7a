#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>

#include "framework/EcrUnitDialogs.h"
#include "framework/GlobalValues.h"
#include "framework/MachineUnit.h"
#include "framework/forms/EcrFormDialogs.h"
#include "platform/Messages.h"
#include "platform/forms/GuiMessages.h"
#include "platform/serial/ComPorts.h"
#include "tec/program/EcrPrgTecDmRates.h"
#include "tec/program/EcrPrgTecDmRegistry.h"
#include "tec/program/forms/EcrPrgTecForms.h"
#include "tec/report/EcrRptTec.h"
#include "tec/report/forms/EcrRptOptTec.h"

namespace {

// Until the main window is built: a window whose menu reaches the machine list.
class TfmTemporaryMain : public QMainWindow {
public:
  TfmTemporaryMain() {
    setWindowTitle(QStringLiteral("Tillward"));
    QMenu* setup = menuBar()->addMenu(QStringLiteral("&Setup"));
    setup->addAction(QStringLiteral("&Machines..."), this, &TfmTemporaryMain::Machines);
    setup->addSeparator();
    setup->addAction(QStringLiteral("E&xit"), this, &QWidget::close);
    auto* notice = new QLabel(QStringLiteral("Setup > Machines keeps the machine list.\n"
                                             "Polling and programming come with later releases."),
                              this);
    notice->setAlignment(Qt::AlignCenter);
    setCentralWidget(notice);
    resize(640, 400);
  }

private:
  void Machines() {
    try {
      SelectMachine(true);
    } catch (const std::exception& e) {
      CurrentMessages().Error(QString::fromUtf8(e.what()));
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Tillward"));
  GuiMessages messages;
  TScopedMessages installMessages(messages);
  TEcrFormDialogs dialogs;
  TScopedEcrDialogs installDialogs(dialogs);
  try {
    PrepareEngineFolder();
  } catch (const Exception& e) {
    CurrentMessages().Error(e.Message());
  }
  TComPorts::InstallDefaultResolver();
  RegisterMachineUnit();
  RegisterEcrPrgTecCommon();
  RegisterEcrPrgTec1650Dm();
  RegisterTecProgramForms();
  RegisterEcrRptTec();
  RegisterTecReportDialogs();

  int result = 0;
  {
    TfmTemporaryMain window;
    window.show();
    result = app.exec();
  }
  FinalizeMachineUnit();
  return result;
}
