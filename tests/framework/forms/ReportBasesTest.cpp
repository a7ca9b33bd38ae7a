#include <QDialog>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include "FormsTestSupport.h"
#include "support/RecordingHelp.h"
#include "framework/forms/EcrRptOptFrmU.h"
#include "framework/EcrRptQr.h"
#include "framework/forms/PrgSavProgressFm.h"
#include "framework/forms/WaitMessage.h"
#include "platform/db/Database.h"
#include "platform/db/Table.h"
#include "platform/db/TableDef.h"
#include "platform/report/MemoryDataSet.h"
#include "platform/report/ReportError.h"
#include "platform/report/forms/ReportPrinting.h"
#include "support/ReportFit.h"

namespace {

// An options dialog of one option, to see the base call its descendant.
class TfmCountOpt : public TfmEcrRptOpt {
public:
  using TfmEcrRptOpt::TfmEcrRptOpt;
  void LoadOptions() override { log << "load"; }
  void SaveOptions() override { log << "save"; }
  QStringList log;
};

class ReportBasesTest : public FormsTest {};

}  // namespace

TEST_F(ReportBasesTest, OptionsDialogLoadsWhenMadeAndSavesOnlyOnAccept) {
  auto rpt = NewComponent<tFormsRpt>(nullptr);
  auto accepted = TfmEcrRptOpt::Make<TfmCountOpt>(*rpt);
  EXPECT_EQ(accepted->windowTitle(), "Report Options");
  EXPECT_EQ(accepted->log, QStringList{"load"});
  WhenModal([](QWidget* form) { form->findChild<QPushButton*>("btnAccept")->click(); });
  EXPECT_TRUE(accepted->ShowModal());
  EXPECT_EQ(accepted->log, (QStringList{"load", "save"}));

  auto cancelled = TfmEcrRptOpt::Make<TfmCountOpt>(*rpt);
  WhenModal([](QWidget* form) { form->findChild<QPushButton*>("btnCancel")->click(); });
  EXPECT_FALSE(cancelled->ShowModal());
  EXPECT_EQ(cancelled->log, QStringList{"load"});
  EXPECT_EQ(cancelled->pnlFunctions()->height(), 81);
}

TEST_F(ReportBasesTest, TheOptionsDialogsHelpOpensItsTopic) {
  TRecordingHelp help;
  auto rpt = NewComponent<tFormsRpt>(nullptr);
  auto dialog = TfmEcrRptOpt::Make<TfmCountOpt>(*rpt);
  QTest::mouseClick(dialog->btnHelp(), Qt::LeftButton);
  EXPECT_EQ(help.Take(), QStringList{"Data__Report_Options"});
}

TEST_F(ReportBasesTest, ObjectsWithoutOptionsShowNoDialog) {
  auto rpt = NewComponent<tFormsRpt>(nullptr);
  EXPECT_EQ(rpt->GetOptFrmClass(), TfmEcrRptOptNone());
  EXPECT_TRUE(rpt->MntRptOpts());
  EXPECT_TRUE(messages.Shown().empty());
}

TEST_F(ReportBasesTest, SaveProgressAndWaitNotice) {
  TfmSaveProgress progress;
  EXPECT_EQ(progress.windowTitle(), "Save Progress");
  progress.SetPercent(40);
  EXPECT_EQ(progress.Percent(), 40);
  progress.SetPercent(140);
  EXPECT_EQ(progress.Percent(), 100);
  EXPECT_EQ(progress.OvcMSaveProgress()->text(), "100%");

  TfrmWaitMessage notice;
  EXPECT_EQ(notice.windowTitle(), "Database Message");
  EXPECT_EQ(notice.OpenMessage()->text(), "Opening Database... Please Wait");
  EXPECT_EQ(notice.size(), QSize(266, 81));
  std::unique_ptr<TEcrWaitWindow> shown = dialogs.ShowWaitMessage("Loading Scripts...");
  EXPECT_EQ(dynamic_cast<TfrmWaitMessage*>(shown.get())->OpenMessage()->text(), "Loading Scripts...");
}

// --- the printout base over real tables ---

namespace {

class PrintoutTest : public FormsTest {
protected:
  PrintoutTest() : db(dir.path() + "/data") {
    TTableDef polls;
    polls.name = "AllPolls";
    polls.AddField("Poll Id", TFieldType::Long)
        .AddField("Machine Id", TFieldType::Alpha, 24)
        .AddField("Store Number", TFieldType::Long)
        .AddField("Z Counter", TFieldType::Long)
        .AddField("Misc Info 3", TFieldType::Long)
        .AddField("Misc Data 2", TFieldType::Alpha, 32)
        .AddField("Misc Data 3", TFieldType::Alpha, 32)
        .AddIndex("", {"Poll Id"});
    CreateTable(db, polls);
    TTableDef rows;
    rows.name = "FormsReport";
    rows.AddField("Poll Id", TFieldType::Long)
        .AddField("Code", TFieldType::Long)
        .AddField("Group", TFieldType::Alpha, 8)
        .AddField("Amount", TFieldType::Money)
        .AddIndex("", {"Poll Id", "Code"});
    CreateTable(db, rows);
    allPolls.Open();
    allPolls.AppendRecord({1, "Front", 3, 17, 5, "Till Two", "Shift B"});
    allPolls.AppendRecord({2, "", 1, 9, -1, "", ""});
    fill.Open();
    fill.AppendRecord({1, 1, "A", 1.5});
    fill.AppendRecord({1, 2, "A", 0.0});
    fill.AppendRecord({1, 3, "B", 1000.25});
    fill.AppendRecord({2, 1, "A", 7.0});
  }

  // A printout of one poll, linked as the report links it.
  std::unique_ptr<TQrEcrRpt> PrintoutOf(int pollId) {
    auto qr = std::make_unique<TQrEcrRpt>();
    qr->Report().SetTitle("Forms Report");
    qr->Report().SetPrintDateTime(QDateTime(QDate(2024, 3, 7), QTime(13, 5)));
    qr->SetAllPollsTable(&allPolls);
    EXPECT_TRUE(allPolls.FindKey({pollId}));
    qr->TheTable() = std::make_unique<TTable>(db, "FormsReport");
    qr->TheTable()->Open();
    qr->TheTable()->SetMasterLink(&allPolls, "Poll Id");
    return qr;
  }

  TDatabase db;
  TTable allPolls{db, "AllPolls"};
  TTable fill{db, "FormsReport"};
  TWindowReportPresenter windows;
  TScopedReportPresenter installWindows{windows};
};

}  // namespace

TEST_F(PrintoutTest, HeadingShowsThePollAndRelabelsAConsolidatedOne) {
  std::unique_ptr<TQrEcrRpt> single = PrintoutOf(1);
  TReportDocument doc = single->Prepare();
  ASSERT_EQ(doc.PageCount(), 1);
  QStringList texts = doc.Texts();
  for (const char* t : {"Forms Report", "Date Printed:", "Page:", "Machine ID:", "Front", "Store Number:", "3",
                        "Z Counter:", "17", "Polled Date:", "Totalizer:"})
    EXPECT_TRUE(texts.contains(QLatin1StringView(t))) << t;
  EXPECT_FALSE(texts.contains("First Store:"));
  EXPECT_TRUE(doc.Dump().contains("text left=362 top=78 \"17\"")) << doc.Dump().toStdString();

  std::unique_ptr<TQrEcrRpt> consolidated = PrintoutOf(2);
  doc = consolidated->Prepare();
  texts = doc.Texts();
  for (const char* t :
       {"First Store:", "Last Store:", "First Machine:", "Last Machine:", "First Date:", "Last Date:", "Type:"})
    EXPECT_TRUE(texts.contains(QLatin1StringView(t))) << t;
  for (const char* t : {"Machine ID:", "Store Number:", "Machine Number:", "Z Counter:", "Polled Date:", "ECR Date:"})
    EXPECT_FALSE(texts.contains(QLatin1StringView(t))) << t;
  EXPECT_TRUE(doc.Dump().contains("text left=370 top=78 \"9\"")) << doc.Dump().toStdString();
}

// However long the poll's values, each caption of the heading and its value
// stay apart and the value stops short of the next text: it prints smaller,
// or cut, instead. The title is Arial 18 points on a page of 10 mm margins.
TEST_F(PrintoutTest, HeadingKeepsEveryCaptionAndValueApart) {
  allPolls.AppendRecord({3, QString(24, u'W'), -999999999, -999999999, -999999999, QString(32, u'W'), QString(32, u'W')});
  std::unique_ptr<TQrEcrRpt> qr = PrintoutOf(3);
  qr->TitleBand1()->AddDataText("tMiscData2", 128, 98, "Misc Data 2");
  qr->TitleBand1()->AddDataText("tMiscData3", 362, 98, "Misc Data 3");
  qr->TitleBand1()->SetHeight(119);
  qr->Report().SetTitle("Emp Clock In/Out Monthly");
  qr->Report().SetPrintDateTime(QDateTime(QDate(2026, 12, 28), QTime(22, 58, 58)));
  fill.AppendRecord({3, 1, "A", 1.5});
  const TReportDocument doc = qr->Prepare();
  EXPECT_EQ(ReportFitProblems(doc), QStringList()) << doc.Dump().toStdString();
  EXPECT_TRUE(doc.Dump().contains("size=18 \"Emp Clock In/Out Monthly\"")) << doc.Dump().toStdString();
  EXPECT_DOUBLE_EQ(doc.setup.LeftMargin(), 10);
  EXPECT_DOUBLE_EQ(doc.setup.TopMargin(), 10);
  // Values that fit stay where the layout puts them.
  EXPECT_TRUE(doc.Dump().contains("text left=362 top=78 \"-999999999\"")) << doc.Dump().toStdString();
}

TEST_F(PrintoutTest, APollWithoutRowsPrintsNothing) {
  allPolls.AppendRecord({3, "Empty", 1, 1, 0, "", ""});
  EXPECT_TRUE(PrintoutOf(3)->Prepare().IsEmpty());
}

// A descendant as the brand printouts build them: detail with a child chain,
// a group on "Group" with a subtotal, a suppressed band, and a masked sum.
TEST_F(PrintoutTest, DescendantBandsOverTheReportTable) {
  std::unique_ptr<TQrEcrRpt> qr = PrintoutOf(1);
  TReport& r = qr->Report();
  qr->ColumnHeaderBand1()->AddLabel("hCode", 16, 2, "Code");
  qr->DetailBand1()->AddDataText("dCode", 16, 2, "Code");
  qr->DetailBand1()->AddDataText("dAmount", 200, 2, "Amount");
  // Zero lines are suppressed; their child still decides for itself.
  qr->DetailBand1()->SetBeforePrint(
      [](TReportBand& band, bool& print) { print = band.Report().DataSet()->FieldValue("Amount").toDouble() != 0; });
  TReportBand* child = r.AddChildBand(qr->DetailBand1(), "ChildBand1", 16);
  TReportLabel* note = child->AddLabel("cNote", 40, 2, QString());
  child->SetBeforePrint(
      [note](TReportBand& band, bool&) { note->SetCaption("code " + band.Report().DataSet()->FieldText("Code")); });
  TReportBand* header = r.AddGroupHeader("GroupHeader1", "TheTable.Group", 16);
  header->AddDataText("gGroup", 16, 2, "Group");
  TReportBand* footer = r.AddGroupFooter(header, "GroupFooter1", 16);
  TReportExpr* subtotal = footer->AddExpr("gSum", 200, 2, "SUM(TheTable.Amount)", "#,##0.00");
  subtotal->SetResetAfterPrint(true);
  TReportBand* summary = r.AddBand(TBandType::Summary, "SummaryBand1", 20);
  summary->AddExpr("sSum", 200, 2, "SUM(TheTable.Amount)", "$#,##0.00");

  const TReportDocument doc = qr->Prepare();
  ASSERT_EQ(doc.PageCount(), 1);
  EXPECT_EQ(doc.BandNames(0),
            (QStringList{"TitleBand1", "ColumnHeaderBand1", "GroupHeader1", "DetailBand1", "ChildBand1", "ChildBand1",
                         "GroupFooter1", "GroupHeader1", "DetailBand1", "ChildBand1", "GroupFooter1", "SummaryBand1"}));
  const QStringList texts = doc.Texts();
  EXPECT_TRUE(texts.contains("code 2"));  // the child of the suppressed line
  EXPECT_TRUE(texts.contains("1.50"));
  EXPECT_TRUE(texts.contains("1,000.25"));
  EXPECT_TRUE(texts.contains("$1,001.75"));
}

// The TEC printouts head their page with more of the poll's row than the
// base shows.
TEST_F(PrintoutTest, TitleBandBindsAnyFieldOfThePollRow) {
  std::unique_ptr<TQrEcrRpt> qr = PrintoutOf(1);
  qr->TitleBand1()->AddDataText("tMiscData2", 16, 98, "Misc Data 2");
  qr->TitleBand1()->AddDataText("tMiscData3", 128, 98, "Misc Data 3");
  qr->TitleBand1()->AddDataText("tMiscInfo3", 280, 98, "Misc Info 3");
  TReportBand* child = qr->Report().AddChildBand(qr->TitleBand1(), "TitleChild", 16);
  child->AddDataText("cMiscData2", 16, 2, "Misc Data 2");
  // A detail field of the same kind still reads the report table.
  qr->DetailBand1()->AddDataText("dGroup", 16, 2, "Group");
  const TReportDocument doc = qr->Prepare();
  const QStringList texts = doc.Texts();
  EXPECT_EQ(texts.count("Till Two"), 2) << doc.Dump().toStdString();
  EXPECT_TRUE(texts.contains("Shift B"));
  EXPECT_TRUE(doc.Dump().contains("text left=280 top=98 \"5\"")) << doc.Dump().toStdString();
  EXPECT_EQ(texts.count("A"), 2);
  EXPECT_EQ(texts.count("B"), 1);
}

namespace {

// Closes every modal window that opens while it lives and keeps their titles:
// a print dialog in front of an unattended print is a failure, not a hang.
class TModalCatcher {
public:
  TModalCatcher() {
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
      if (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
        seen << modal->windowTitle();
        modal->reject();
      }
    });
    m_timer.start(5);
  }
  QStringList seen;

private:
  QTimer m_timer;
};

}  // namespace

TEST_F(PrintoutTest, AnAutomaticPrintGoesToTheDefaultPrinterWithoutADialog) {
  const QString pdf = dir.path() + "/printed.pdf";
  const TDefaultPrinterSource old = SetDefaultPrinterSource([pdf] {
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(pdf);
    return printer;
  });
  TModalCatcher dialogs;
  PrintoutOf(1)->PrintAtOnce();
  EXPECT_EQ(dialogs.seen, QStringList{});
  EXPECT_GT(QFileInfo(pdf).size(), 0);

  // Without a printer the print fails with a clear error and asks nothing.
  SetDefaultPrinterSource([] { return std::unique_ptr<QPrinter>(); });
  try {
    PrintoutOf(1)->PrintAtOnce();
    ADD_FAILURE() << "printed without a printer";
  } catch (const EReportNoPrinter& e) {
    EXPECT_EQ(e.Message(), "No default printer is set up, so \"Forms Report\" could not be printed");
  }
  EXPECT_EQ(dialogs.seen, QStringList{});
  SetDefaultPrinterSource(old);
}
