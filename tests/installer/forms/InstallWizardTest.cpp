/*
 * Drives the suite's install wizard through real mouse clicks and key presses and checks what the
 * user sees against what reaches the install driver. Each test gets a fresh temporary folder, a
 * script built into it and a visible wizard over the script's install. The page tests click
 * forward and read captions, while the copy tests hand Copy a callable that plays the installer's
 * part. From inside that callable they report progress, press Cancel or throw, and afterwards they
 * check which closing page the wizard chose.
 */
#include <gtest/gtest.h>

#include <QTest>

#include "installer/Install.h"
#include "installer/InstallFile.h"
#include "installer/InstallScript.h"
#include "installer/NetInstallLocation.h"
#include "platform/Messages.h"
#include "platform/db/DbAliases.h"
#include "../ArchiveTestSupport.h"
#include "installer/SuiteInstall.h"
#include "installer/forms/InstallWizard.h"
#include "support/RootVariable.h"
#include "support/TempDir.h"

namespace {

class InstallWizardTest : public ::testing::Test {
protected:
  InstallWizardTest() { wizard.show(); }
  void Next() { QTest::mouseClick(wizard.ProceedBtn(), Qt::LeftButton); }

  // The order of these members matters: the root needs the folder's path, the script is filled
  // under that root, and the wizard needs the finished install. They are destroyed in reverse, so
  // the wizard goes before the script.
  TestTempDir dir;
  TRootVariable root{dir.path()};
  TInstallScript script;
  TInstall& install = MakeSuiteScript(script, {});
  TInstallWizard wizard{install};
};

TEST_F(InstallWizardTest, WalksThePagesInTheScriptsOrder) {
  EXPECT_TRUE(wizard.BackBtn()->isHidden());  // the first page has no "< Previous"
  QStringList seen;
  // The limit of 20 steps makes a page that refuses to advance fail the comparison below instead
  // of hanging the test.
  for (int step = 0; step < 20 && wizard.isVisible(); ++step) {
    seen << wizard.CurrentCaption();
    if (wizard.CurrentCaption() == "License Agreement") {
      EXPECT_FALSE(wizard.ProceedBtn()->isEnabled());  // not without agreeing
      QTest::mouseClick(wizard.chkAgree(), Qt::LeftButton);
    }
    if (wizard.CurrentPage() > 0) EXPECT_FALSE(wizard.BackBtn()->isHidden()) << seen.last().toStdString();
    // Leaves before clicking, because the forward button on this page accepts and closes the
    // wizard, and the test still has to go back from here.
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
    // Without this tick the forward button stays disabled, the click does nothing and the loop
    // never ends.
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
  // Selecting all and deleting empties the edit as a user would, so the button's state follows
  // from typing and not from a direct setText.
  QTest::keyClick(wizard.edtDestination(), Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(wizard.edtDestination(), Qt::Key_Delete);
  EXPECT_FALSE(wizard.ProceedBtn()->isEnabled());  // no folder, no install
  QTest::keyClicks(wizard.edtDestination(), dir.file("Shop"));
  Next();
  EXPECT_EQ(wizard.result(), QDialog::Accepted);
  EXPECT_EQ(install.GetDestDir(), dir.file("Shop"));
  // Box 1 stands for FileGroup2. FileGroup is checked as well, to show that unticking one box
  // leaves another group alone.
  EXPECT_FALSE(script.Find("FileGroup2")->Include);
  EXPECT_TRUE(script.Find("FileGroup")->Include);
}

TEST_F(InstallWizardTest, NextOnTheDividePageDividesTheOldSharedFolder) {
  ScriptedMessages messages;
  // The answer is queued before the clicks, since the question comes up while a click is being
  // handled.
  messages.QueueAnswer(TMsgButton::No);  // no backup
  const QString old = dir.file("Q Seven Data");
  ArchiveTest::WriteFile(old + "/TEC labels.txt", "tec");
  QDir().mkpath(install.GetDestDir());
  TDbAliases(script.AliasFile()).SetPath("Q Seven Data", old);
  Next();
  ASSERT_EQ(wizard.CurrentCaption(), "Q Seven Data Divide");
  Next();
  EXPECT_EQ(wizard.CurrentCaption(), "Welcome");
  // The file must be in the new folder and gone from the old one, so a plain copy would not pass.
  EXPECT_TRUE(QFile::exists(install.GetDestDir() + "/Q7_TEC_DATA/TEC labels.txt"));
  EXPECT_FALSE(QFile::exists(old + "/TEC labels.txt"));
  EXPECT_TRUE(wizard.prgDivide()->isHidden());
}

TEST_F(InstallWizardTest, TheCopyShowsItsProgressAndEndsOnTheGoodInstallPage) {
  auto* tillward = dynamic_cast<TCustomInstallFile*>(script.Find("TillwardFile"));
  ASSERT_NE(tillward, nullptr);
  auto* group = dynamic_cast<TFileContainer*>(script.Find("FileGroup"));
  // Starts at -1, a value the bar is not expected to show, so a callable that never ran cannot
  // pass for progress.
  int seen = -1;
  const bool good = wizard.Copy([&] {
    EXPECT_EQ(wizard.CurrentCaption(), "Copying Files");
    EXPECT_TRUE(wizard.BackBtn()->isHidden());
    // Reports 40 out of 100, which the bar shows as 40.
    group->OnStatus(*tillward, 100, 40);
    seen = wizard.prgCopy()->value();
  });
  EXPECT_TRUE(good);
  EXPECT_EQ(seen, 40);
  EXPECT_EQ(wizard.CurrentCaption(), "Installation Complete");
  EXPECT_TRUE(wizard.lblGood()->text().startsWith("Q Seven 6.0 has been installed into ")) << wizard.lblGood()->text().toStdString();
  EXPECT_TRUE(wizard.CancelBtn()->isHidden());
  EXPECT_EQ(wizard.ProceedBtn()->text(), "Finish");
  Next();
  EXPECT_EQ(wizard.result(), QDialog::Accepted);
}

TEST_F(InstallWizardTest, AFailedOrCancelledCopyEndsOnTheBadInstallPage) {
  // Copy catches the exception itself, returns false and puts the exception's text into the
  // sentence on the closing page.
  EXPECT_FALSE(wizard.Copy([] { throw IEInstall("Cannot write the file /full/disk"); }));
  EXPECT_EQ(wizard.CurrentCaption(), "Installation Incomplete");
  EXPECT_EQ(wizard.lblBad()->text(),
            "Q Seven was not installed: Cannot write the file /full/disk. Choose Finish to end the install.");

  auto* tillward = dynamic_cast<TCustomInstallFile*>(script.Find("TillwardFile"));
  auto* group = dynamic_cast<TFileContainer*>(script.Find("FileGroup"));
  // The same wizard copies a second time after its failure. Cancel raises the archive's Abort
  // flag, and the copy counts as failed although the status reported next is 10 of 10.
  EXPECT_FALSE(wizard.Copy([&] {
    QTest::mouseClick(wizard.CancelBtn(), Qt::LeftButton);
    group->OnStatus(*tillward, 10, 10);
  }));
  EXPECT_TRUE(script.SharedArchive().Abort);
  EXPECT_TRUE(wizard.isVisible());  // Cancel stopped the copy, not the window
  EXPECT_TRUE(wizard.lblBad()->text().contains("Installation aborted by the user"));
}

TEST_F(InstallWizardTest, ADownloadShowsOnTheCopyPageAndCancelStopsIt) {
  TNetInstallLocation location;
  install.NetLocation = &location;
  bool stopped = false;
  EXPECT_FALSE(wizard.Copy([&] {
    location.OnDataReceived("Labels.1", 8192, 30000, 40000);
    EXPECT_EQ(wizard.lblCopy()->text(), "Downloading Labels.1");
    // 30000 of 40000 bytes is 75 percent.
    EXPECT_EQ(wizard.prgCopy()->value(), 75);
    QTest::mouseClick(wizard.CancelBtn(), Qt::LeftButton);
    // The flag has to be read inside the callable, because it is down again by the time Copy
    // returns.
    stopped = location.Abort;
    throw EAIUserAbort();  // as the download ends once it sees the flag
  }));
  EXPECT_TRUE(stopped);
  EXPECT_FALSE(location.Abort);  // a later run starts afresh
  // The handler is attached only for the length of the copy, so a later download does not call
  // into this wizard.
  EXPECT_FALSE(location.OnDataReceived);
  EXPECT_TRUE(wizard.lblBad()->text().contains("Installation aborted by the user"));
}

TEST_F(InstallWizardTest, CancelEndsTheInstall) {
  Next();
  Next();
  // With no copy running, Cancel rejects the dialog and closes it, unlike Cancel during a copy.
  QTest::mouseClick(wizard.CancelBtn(), Qt::LeftButton);
  EXPECT_EQ(wizard.result(), QDialog::Rejected);
  EXPECT_FALSE(wizard.isVisible());
}

}  // namespace
