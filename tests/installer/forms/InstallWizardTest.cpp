#include <gtest/gtest.h>

#include <QTest>

#include "installer/InstallScript.h"
#include "installer/SuiteInstall.h"
#include "installer/forms/InstallWizard.h"
#include "support/RootVariable.h"
#include "support/TempDir.h"

namespace {

class InstallWizardTest : public ::testing::Test {
protected:
  InstallWizardTest() { wizard.show(); }
  void Next() { QTest::mouseClick(wizard.ProceedBtn(), Qt::LeftButton); }

  TestTempDir dir;
  TRootVariable root{dir.path()};
  TInstallScript script;
  TInstall& install = MakeSuiteScript(script, {});
  TInstallWizard wizard{install};
};

TEST_F(InstallWizardTest, WalksThePagesInTheScriptsOrder) {
  EXPECT_TRUE(wizard.BackBtn()->isHidden());  // the first page has no "< Previous"
  QStringList seen;
  for (int step = 0; step < 20 && wizard.isVisible(); ++step) {
    seen << wizard.CurrentCaption();
    if (wizard.CurrentCaption() == "License Agreement") {
      EXPECT_FALSE(wizard.ProceedBtn()->isEnabled());  // not without agreeing
      QTest::mouseClick(wizard.chkAgree(), Qt::LeftButton);
    }
    if (wizard.CurrentPage() > 0) EXPECT_FALSE(wizard.BackBtn()->isHidden()) << seen.last().toStdString();
    if (wizard.CurrentCaption() == "Destination Folder") break;
    Next();
  }
  QStringList expected;
  for (const char* caption : TInstallWizard::kCaptions) expected << caption;
  EXPECT_EQ(seen, expected);
  // Back and forth keeps the page order.
  QTest::mouseClick(wizard.BackBtn(), Qt::LeftButton);
  EXPECT_EQ(wizard.CurrentCaption(), "Select Components");
  Next();
  EXPECT_EQ(wizard.CurrentCaption(), "Destination Folder");
}

TEST_F(InstallWizardTest, TheFolderTypedAndTheGroupsLeftOutReachTheDriver) {
  while (wizard.CurrentCaption() != "Select Components") {
    if (wizard.CurrentCaption() == "License Agreement") QTest::mouseClick(wizard.chkAgree(), Qt::LeftButton);
    Next();
  }
  ASSERT_GT(wizard.GroupBoxCount(), 2);
  QCheckBox* tec = wizard.GroupBox(1);  // the TEC data folder
  ASSERT_EQ(tec->text(), "TEC Alias");
  tec->setFocus();
  QTest::keyClick(tec, Qt::Key_Space);
  EXPECT_FALSE(tec->isChecked());
  Next();
  EXPECT_EQ(wizard.edtDestination()->text(), install.GetDestDir());
  wizard.edtDestination()->setFocus();
  QTest::keyClick(wizard.edtDestination(), Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(wizard.edtDestination(), Qt::Key_Delete);
  EXPECT_FALSE(wizard.ProceedBtn()->isEnabled());  // no folder, no install
  QTest::keyClicks(wizard.edtDestination(), dir.file("Shop"));
  Next();
  EXPECT_EQ(wizard.result(), QDialog::Accepted);
  EXPECT_EQ(install.GetDestDir(), dir.file("Shop"));
  EXPECT_FALSE(script.Find("FileGroup2")->Include);
  EXPECT_TRUE(script.Find("FileGroup")->Include);
}

TEST_F(InstallWizardTest, CancelEndsTheInstall) {
  Next();
  Next();
  QTest::mouseClick(wizard.CancelBtn(), Qt::LeftButton);
  EXPECT_EQ(wizard.result(), QDialog::Rejected);
  EXPECT_FALSE(wizard.isVisible());
}

}  // namespace
