// Data > Polled Data over a poll of every report of a Ma1535, read from the
// simulated Ma1535 on a pty: Print with every poll selected lays each one
// out through its own printout, with Zero Skip as its box says.
#include <QCheckBox>
#include <QPushButton>
#include <QTest>

#include "support/ModalDriver.h"
#include "PolledDataTestSupport.h"
#include "platform/report/Report.h"
#include "platform/report/ReportOutput.h"
#include "platform/report/ReportPresenter.h"
#include "shell/AllPollsGrid.h"
#include "shell/Effector.h"
#include "shell/forms/AllPollsFrmU.h"
#include "shell/forms/CommSetupFm.h"
#include "tools/tecsim/TecSimMa1535.h"
#include "tools/tecsim/TecSimMa1535Reports.h"

namespace {

// The text of every printout laid out.
class TLayingPresenter : public TReportPresenter {
public:
  QStringList texts;
  // Print, PrintAtOnce and Preview all end in Lay, so a printout is caught whichever of them the
  // form calls.
  bool Print(TReport& report) override { return Lay(report); }
  bool PrintAtOnce(TReport& report) override { return Lay(report); }
  void Preview(TReport& report) override { Lay(report); }

private:
  // Prepare builds the document, and simplified() folds each run of white space into one space, so
  // column heads set apart by tabs or line breaks can be looked for as one phrase, such as
  // "Department Name Total Quantity". The true result tells the caller that the printing went
  // through.
  bool Lay(TReport& report) {
    texts << DocumentText(report.Prepare()).simplified();
    return true;
  }
};

class AllPollsMa1535Test : public PolledDataFixture {
protected:
  // The effector is handed a plain pointer to a member, so the destructor takes it back before the
  // members are destroyed.
  AllPollsMa1535Test() { TdmEffector::SetWindows(&windows); }
  ~AllPollsMa1535Test() override { TdmEffector::SetWindows(nullptr); }

  TShellFormWindows windows;
  TdmEffector effector;
  TLayingPresenter presenter;
  // Declared after presenter and so destroyed before it: the installation ends while the presenter
  // still exists.
  TScopedReportPresenter installPresenter{presenter};
  TTecSimMa1535 register1535;
};

TEST_F(AllPollsMa1535Test, PrintPrintsEveryReportOfTheModel) {
  register1535.ServeMa1535();
  register1535.SetRegisterNumber(4);
  register1535.SetAckWaitMs(300);
  // The machine is added under number 4, the number the simulated register was given above.
  ASSERT_EQ(Pollrun({"machine", "add", "M1", "--model", "Ma1535", "--port", register1535.DevicePath(), "--baud", "9600",
                     "--store", "3", "--number", "4"}),
            0)
      << last.toStdString();
  for (const TecSimMa1535::TReport& report : TecSimMa1535::Reports()) ASSERT_GT(Poll("M1", report.Name), 0) << last.toStdString();
  ReleasePollRunUnits();

  bool ran = false;
  // Set before DoReports, which does not return until the modal window is closed. The flag ran is
  // raised only after the Print click, so a form that does not appear fails the test.
  WhenModal([&](QWidget* window) {
    if (auto* form = qobject_cast<TfrmAllPolls*>(window)) {
      const int rows = form->Model()->rowCount();
      ASSERT_EQ(rows, static_cast<int>(TecSimMa1535::Reports().size()));
      TPollGrid* grid = form->DBGrid1();
      // A click on the first row and a Shift-click on the last select the whole range between
      // them.
      QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->RowRect(0).center());
      QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ShiftModifier, grid->RowRect(rows - 1).center());
      // Clicked only when checked, so the printouts are laid out with Zero Skip off whatever state
      // the form opened in.
      if (form->cbxZeroSkip()->isChecked()) form->cbxZeroSkip()->click();
      form->btnPrint()->click();
      ran = true;
    }
    window->close();
  });
  effector.DoReports();
  ASSERT_TRUE(ran) << "no browser opened";
  const QString all = presenter.texts.join(QLatin1Char('\n'));
  // One text for each report: a report left out or printed twice changes the count.
  EXPECT_EQ(presenter.texts.size(), static_cast<qsizetype>(TecSimMa1535::Reports().size())) << all.toStdString();
  for (const char* heading : {"Financial", "Cashier Report", "Department Name Total Quantity", "PLU Report",
                              "PLU By Group", "PLU Clerk Sales Report", "Hourly Report", "In-Drawer Report",
                              "CASH DIF", "23:00 - 23:59", "CREDIT-5 ID", "Grand Total", "Totals:"})
    EXPECT_TRUE(all.contains(QLatin1StringView(heading))) << heading;
  EXPECT_TRUE(messages.Texts().isEmpty()) << messages.Texts().join('\n').toStdString();
}

}  // namespace
