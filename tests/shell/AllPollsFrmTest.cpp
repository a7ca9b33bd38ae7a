// Data > Polled Data on a folder of polls read from the simulated register,
// offscreen: the clicked poll printed and previewed, Shift ranges both ways,
// sorting by a column's index, three polls deleted with their rows, a poll
// whose machine was deleted printed, and a consolidation from the window.
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>

#include "support/ModalDriver.h"
#include "support/WholeText.h"
#include "PolledDataTestSupport.h"
#include "framework/AllPolls.h"
#include "framework/MachineUnit.h"
#include "framework/ObjPerst.h"
#include "framework/PolledDataServices.h"
#include "platform/db/Table.h"
#include "platform/report/ReportPresenter.h"
#include "shell/AllPollsGrid.h"
#include "shell/Effector.h"
#include "shell/PollExport.h"
#include "shell/forms/AllPollsFrmU.h"
#include "shell/forms/CommSetupFm.h"
#include "shell/forms/ConsolidateFM.h"

namespace {

// Every print and preview, with the poll the shared cursor stood on.
class TRecordingPresenter : public TReportPresenter {
public:
  // One entry for each call, such as "print 7" or "preview 7"; the tests compare the whole list,
  // so order and repeats count too.
  QStringList calls;
  bool Print(TReport&) override { return Record("print"); }
  // Recorded under the same word as Print, so the tests can't tell the two ways of printing apart.
  bool PrintAtOnce(TReport&) override { return Record("print"); }
  void Preview(TReport&) override { Record("preview"); }

private:
  // Reads the poll id from the shared table at the moment of the call, which shows whether the
  // window had moved the cursor to the right poll first. Without a data module the id is 0. The
  // result is true, so the caller sees a print that succeeded.
  bool Record(const char* what) {
    TTable* polls = dmAllPolls() ? dmAllPolls()->tblAllPolls() : nullptr;
    calls << QStringLiteral("%1 %2").arg(QLatin1StringView(what)).arg(polls ? polls->FieldByName("Poll Id").AsInteger() : 0);
    return true;
  }
};

class AllPollsFrmTest : public PolledDataFixture {
protected:
  // The effector keeps a pointer to a member of this fixture, so the destructor takes it back
  // before that member is destroyed.
  AllPollsFrmTest() { TdmEffector::SetWindows(&windows); }
  ~AllPollsFrmTest() override { TdmEffector::SetWindows(nullptr); }

  // Five polls of two machines, in turn: T1 and T2 Financial, T1 and T2
  // Department, T1 PLU.
  void ReadPolls() {
    AddMachines({{"T1", 1, 1}, {"T2", 1, 2}});
    // The order fixes what the tests mean by ids: 0 is T1 Financial, 1 T2 Financial, 2 T1
    // Department, 3 T2 Department, 4 T1 PLU. Changing it breaks the expected orders below.
    for (const auto& [machine, report] : {std::pair{"T1", "Financial"}, {"T2", "Financial"}, {"T1", "Department"},
                                          {"T2", "Department"}, {"T1", "PLU"}}) {
      const int32_t id = Poll(machine, report);
      ASSERT_GT(id, 0) << last.toStdString();
      ids.push_back(id);
    }
    ReleasePollRunUnits();
  }

  // Opens Data > Polled Data and runs Drive on the window.
  void WithBrowser(const std::function<void(TfrmAllPolls&)>& drive) {
    // Set only when the right window came up and was driven. Without it a browser that never
    // opened would leave every check in drive unrun and the test green.
    bool ran = false;
    WhenModal([&](QWidget* window) {
      auto* form = qobject_cast<TfrmAllPolls*>(window);
      if (form) {
        drive(*form);
        ran = true;
      }
      // Closed whatever happened above, so that DoReports can return. A failed ASSERT in drive
      // leaves only drive, and a window of another class is closed undriven.
      window->close();
    });
    effector.DoReports();
    EXPECT_TRUE(ran) << "no browser opened";
  }

  // The row counts over all polls, not over the rows in sight. A row scrolled away has no valid
  // rectangle, and the click is then reported as a failure instead of landing elsewhere.
  static void Click(TfrmAllPolls& form, int row, Qt::KeyboardModifiers modifiers = {}) {
    TPollGrid* grid = form.DBGrid1();
    const QRect rect = grid->RowRect(row);
    ASSERT_TRUE(rect.isValid()) << "row " << row << " is out of sight";
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, modifiers, rect.center());
  }

  static std::vector<int32_t> Selected(TfrmAllPolls& form) { return form.Model()->SelectedInOrder(); }
  // The ids of all rows from top to bottom, in the order the grid has at the moment.
  static std::vector<int32_t> Order(TfrmAllPolls& form) {
    return form.Model()->PollIdsBetween(0, form.Model()->rowCount() - 1);
  }

  qint64 RowsOf(const QString& report, int32_t pollId) {
    // A table name can't be bound as a parameter, so it is quoted into the statement; the poll id
    // is bound.
    return Db().ScalarValue(QStringLiteral("SELECT count(*) FROM %1 WHERE %2 = ?").arg(Q(Db().FindTable(report)), Q("Poll Id")),
                            {pollId}, "count")
        .toLongLong();
  }

  TShellFormWindows windows;
  TdmEffector effector;
  TRecordingPresenter presenter;
  // Declared after presenter, which it refers to, and therefore destroyed before it.
  TScopedReportPresenter installPresenter{presenter};
  std::vector<int32_t> ids;
};

TEST_F(AllPollsFrmTest, PrintsAndPreviewsTheClickedPollSelectsShiftRangesBothWaysAndSortsByIndex) {
  ReadPolls();
  WithBrowser([this](TfrmAllPolls& form) {
    ASSERT_EQ(form.Model()->rowCount(), 5);
    // The browser opens on the last poll: row 4 of rows 0 to 4.
    EXPECT_EQ(form.DBGrid1()->CurrentRow(), 4);
    EXPECT_EQ(form.windowTitle(), "All Polls");

    // Print with nothing selected prints nothing.
    form.btnPrint()->click();
    EXPECT_TRUE(presenter.calls.isEmpty());

    Click(form, 1);
    EXPECT_EQ(form.CurrentPollId(), ids[1]);
    form.btnPrint()->click();
    form.BtnPreview()->click();
    // The double click alone must move to row 2 before it previews, as no single click went there;
    // hence ids[2] in the third entry.
    QTest::mouseDClick(form.DBGrid1()->viewport(), Qt::LeftButton, {},
                       form.DBGrid1()->RowRect(2).center());
    EXPECT_EQ(presenter.calls, (QStringList{QStringLiteral("print %1").arg(ids[1]), QStringLiteral("preview %1").arg(ids[1]),
                                            QStringLiteral("preview %1").arg(ids[2])}));

    // Shift from lower to higher, and from higher to lower: the same rows.
    Click(form, 1);
    Click(form, 3, Qt::ShiftModifier);
    EXPECT_EQ(Selected(form), (std::vector<int32_t>{ids[1], ids[2], ids[3]}));
    Click(form, 3);
    EXPECT_EQ(Selected(form), (std::vector<int32_t>{ids[3]}));
    // The plain click on row 3 set the start of the range, so Shift on row 1 takes rows 3 back to
    // 1. The selection is still listed from the top down.
    Click(form, 1, Qt::ShiftModifier);
    EXPECT_EQ(Selected(form), (std::vector<int32_t>{ids[1], ids[2], ids[3]}));
    // Emptied so that the next comparison sees only the prints of the range.
    presenter.calls.clear();
    form.btnPrint()->click();
    EXPECT_EQ(presenter.calls, (QStringList{QStringLiteral("print %1").arg(ids[1]), QStringLiteral("print %1").arg(ids[2]),
                                            QStringLiteral("print %1").arg(ids[3])}));

    // "Machine Id" orders by machine and poll date; "Z Counter" has no index.
    QHeaderView* header = form.DBGrid1()->horizontalHeader();
    // The column is looked up by name, so the test holds if the columns are rearranged. The click
    // lands 5 pixels inside its header section.
    const int machineColumn = int(PollGridColumns().indexOf("Machine Id"));
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(machineColumn) + 5, header->height() / 2));
    // T1's polls 0, 2 and 4 come first, then T2's 1 and 3, each machine's in the order they were
    // read.
    const std::vector<int32_t> byMachine{ids[0], ids[2], ids[4], ids[1], ids[3]};
    EXPECT_EQ(Order(form), byMachine);
    EXPECT_EQ(SharedAllPolls().IndexName(), "Machine Id");
    form.DBGrid1TitleClick(int(PollGridColumns().indexOf("Z Counter")));
    EXPECT_EQ(Order(form), byMachine);
    // A Shift range runs in the grid's order.
    Click(form, 0);
    Click(form, 2, Qt::ShiftModifier);
    // Rows 0 to 2 now hold polls 0, 2 and 4; a range taken by poll id would have brought in poll 1
    // as well.
    EXPECT_EQ(Selected(form), (std::vector<int32_t>{ids[0], ids[2], ids[4]}));
    form.DBGrid1TitleClick(int(PollGridColumns().indexOf("Report Name")));
    // Department (2, 3), Financial (0, 1), PLU (4): by name, with equal names in poll order.
    EXPECT_EQ(Order(form), (std::vector<int32_t>{ids[2], ids[3], ids[0], ids[1], ids[4]}));
    form.DBGrid1TitleClick(int(PollGridColumns().indexOf("Poll Id")));
    EXPECT_EQ(Order(form), (std::vector<int32_t>{ids[0], ids[1], ids[2], ids[3], ids[4]}));
  });
  EXPECT_TRUE(messages.Texts().isEmpty()) << messages.Texts().join(" / ").toStdString();
}

// The grid holds the rows it has room for; its scroll bar, its keys and its
// row numbers go over every poll.
TEST_F(AllPollsFrmTest, TheGridHoldsOnlyTheRowsInSightAndMovesOverEveryPoll) {
  OpenAllPollsTable(GetAliasName());
  TTable& polls = *dmAllPolls()->tblAllPolls();
  const int kPolls = 250;
  // The records are appended straight to the table, without report rows, each dated one second
  // after the one before.
  for (int i = 0; i < kPolls; ++i) {
    const int32_t id = ReservePollId(Db());
    polls.AppendRecord({id, "tEcrRptTecDept", "Department", "tEcrTecFs1450",
                        QDateTime(QDate(2026, 1, 1), QTime(1, 0)).addSecs(i)});
    ids.push_back(id);
  }
  WithBrowser([this, kPolls](TfrmAllPolls& form) {
    // The page size and the rows in sight depend on the window's real size, so the checks wait
    // until it is shown.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    TPollGrid& grid = *form.DBGrid1();
    ASSERT_EQ(form.Model()->rowCount(), kPolls);
    // The grid's own model is not the form's: form.Model() counts all 250 polls, while this one
    // holds just the rows being displayed.
    EXPECT_LT(grid.model()->rowCount(), 60);
    EXPECT_EQ(grid.CurrentRow(), kPolls - 1);
    EXPECT_TRUE(grid.viewport()->rect().contains(grid.RowRect(kPolls - 1)));
    QScrollBar* bar = grid.verticalScrollBar();
    const int page = bar->pageStep();
    ASSERT_GT(page, 1);
    // The bar's value is the top row. With a page of 20, for example, it ends at 230, where rows
    // 230 to 249 fill the page.
    EXPECT_EQ(bar->maximum(), kPolls - page);
    EXPECT_EQ(bar->value(), kPolls - page);

    grid.setFocus();
    QTest::keyClick(&grid, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(grid.CurrentRow(), 0);
    EXPECT_EQ(bar->value(), 0);
    QTest::keyClick(&grid, Qt::Key_PageDown);
    QTest::keyClick(&grid, Qt::Key_Down);
    // Page Down goes from row 0 to row page, and Down one further: row 21 for a page of 20.
    EXPECT_EQ(grid.CurrentRow(), page + 1);
    EXPECT_TRUE(grid.viewport()->rect().contains(grid.RowRect(page + 1)));
    QTest::keyClick(&grid, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(grid.CurrentRow(), kPolls - 1);

    // The bar moved by hand: the rows in sight follow, numbered as the polls.
    bar->setValue(100);
    EXPECT_EQ(grid.TopRow(), 100);
    // Section 0 is the first row in sight. Rows count from 0 and their numbers from 1, so top row
    // 100 is labelled 101.
    EXPECT_EQ(grid.model()->headerData(0, Qt::Vertical).toInt(), 101);
    EXPECT_FALSE(grid.RowRect(kPolls - 1).isValid());
    Click(form, 100);
    EXPECT_EQ(form.CurrentPollId(), ids[100]);
    EXPECT_EQ(grid.CurrentRow(), 100);
    form.btnNext()->click();
    EXPECT_EQ(grid.CurrentRow(), 101);
    form.btnFirst()->click();
    EXPECT_EQ(grid.TopRow(), 0);
  });
}

TEST_F(AllPollsFrmTest, DeletesThreePollsWithTheirRowsAndPrintsAPollWhoseMachineWasDeleted) {
  ReadPolls();
  ASSERT_TRUE(OpenObjectDatabase());
  OpenMachineFile();
  DeleteMachine("T2");
  ASSERT_FALSE(GetMachine("T2"));
  // Makes sure there are rows to lose, so that the zero count after the deletion means something.
  ASSERT_GT(RowsOf("tEcrRptTecPLU", ids[4]), 0);
  WithBrowser([this](TfrmAllPolls& form) {
    // T2's financial poll, its machine gone.
    Click(form, 1);
    form.btnPrint()->click();
    form.BtnPreview()->click();
    EXPECT_EQ(presenter.calls, (QStringList{QStringLiteral("print %1").arg(ids[1]), QStringLiteral("preview %1").arg(ids[1])}));

    Click(form, 0);
    Click(form, 2, Qt::ControlModifier);
    Click(form, 4, Qt::ControlModifier);
    ASSERT_EQ(Selected(form), (std::vector<int32_t>{ids[0], ids[2], ids[4]}));
    // Cancel deletes nothing.
    messages.QueueAnswer(TMsgButton::Cancel);
    form.btnDelete()->click();
    EXPECT_EQ(form.Model()->rowCount(), 5);
    messages.QueueAnswer(TMsgButton::Ok);
    form.btnDelete()->click();
    EXPECT_EQ(Order(form), (std::vector<int32_t>{ids[1], ids[3]}));
    EXPECT_TRUE(Selected(form).empty());
  });
  // One question for each click on Delete, not one for each of the three polls.
  EXPECT_EQ(messages.Texts(), (QStringList{"Confirm Delete", "Confirm Delete"}));
  EXPECT_EQ(RowsOf("tEcrRptTec1450Financial", ids[0]), 0);
  EXPECT_EQ(RowsOf("tEcrRptTecDept", ids[2]), 0);
  EXPECT_EQ(RowsOf("tEcrRptTecPLU", ids[4]), 0);
  // Poll 3 shares its table with the deleted poll 2, so this shows that rows go by poll id and the
  // rest of the table stays.
  EXPECT_GT(RowsOf("tEcrRptTecDept", ids[3]), 0);
}

TEST_F(AllPollsFrmTest, ConsolidatesTheClickedPollFromTheWindowAndLeavesNoTrace) {
  ReadPolls();
  const qint64 polls = Count("AllPolls");
  const qint64 rows = Count("tEcrRptTecDept");
  WithBrowser([this](TfrmAllPolls& form) {
    // Nothing clicked yet.
    form.btnCons()->click();
    // value(0) gives an empty text when no message came, so the check fails without reading past
    // the list.
    EXPECT_EQ(messages.Texts().value(0), QLatin1StringView(kNoReportsSelected));
    Click(form, 2);
    int step = 0;
    std::function<void(QWidget*)> answer = [&](QWidget* w) {
      auto* dialog = qobject_cast<TfrmConsolidate*>(w);
      ASSERT_NE(dialog, nullptr);
      EXPECT_EQ(dialog->windowTitle(), "Consolidation Ranges");
      // The reset reads to start with; these polls are reads.
      EXPECT_EQ(dialog->cbxType()->currentText(), "Z");
      dialog->cbxType()->setCurrentText("ALL");
      // First store 5 above last store 3 is an empty range, which OK must refuse with a message.
      dialog->edtFirstStore()->setText("5");
      dialog->edtLastStore()->setText("3");
      dialog->edtFirstMachine()->setText("1");
      dialog->edtLastMachine()->setText("2");
      dialog->btnOK()->click();
      // The dialog stays.
      EXPECT_TRUE(dialog->isVisible());
      // The same store at both ends is a valid range.
      dialog->edtFirstStore()->setText("1");
      dialog->edtLastStore()->setText("1");
      dialog->btnOK()->click();
      // Reached only if no ASSERT above left the handler, so step is 1 only after the dialog was
      // driven to its end.
      ++step;
    };
    WhenModal(answer, &form);
    form.btnCons()->click();
    EXPECT_EQ(step, 1);
  });
  ASSERT_EQ(presenter.calls.size(), 1);
  EXPECT_TRUE(presenter.calls[0].startsWith("preview ")) << presenter.calls[0].toStdString();
  // The id follows the 8 characters of "preview ". It lies above the last poll's, so the preview
  // showed a new, consolidated poll and not one of the five.
  EXPECT_GT(presenter.calls[0].mid(8).toInt(), ids.back());
  EXPECT_EQ(messages.Texts(), (QStringList{QLatin1StringView(kNoReportsSelected),
                                           "Options Not OK\n\nThe Last Store (3) is below the First Store (5)."}));
  // The consolidated poll existed for the preview; equal counts show that its record and its
  // department rows are gone again.
  EXPECT_EQ(Count("AllPolls"), polls);
  EXPECT_EQ(Count("tEcrRptTecDept"), rows);
}

// The browser opens at a size that shows its columns, dates and counters
// whole, and the consolidation dialog its caption and fields.
TEST_F(AllPollsFrmTest, TheBrowserAndTheConsolidationDialogShowTheirTextsWhole) {
  ReadPolls();
  WithBrowser([](TfrmAllPolls& form) {
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_TRUE(AllWhole(form));
    // Its dates in the form every window shows them in.
    const QRegularExpression shown(QStringLiteral("^\\d{1,2}/\\d{1,2}/\\d{4} \\d\\d:\\d\\d:\\d\\d$"));
    // Only columns whose title ends in "Date" are checked, and an empty cell is passed over. A
    // text such as 1/5/2026 01:00:00 fits the pattern.
    for (int column = 0; column < form.Model()->columnCount(); ++column)
      if (form.Model()->headerData(column, Qt::Horizontal).toString().endsWith("Date")) {
        const QString text = form.Model()->index(0, column).data().toString();
        if (!text.isEmpty()) EXPECT_TRUE(shown.match(text).hasMatch()) << text.toStdString();
      }
    Click(form, 0);
    bool seen = false;
    WhenModal(
        [&seen](QWidget* w) {
          seen = true;
          EXPECT_TRUE(AllWhole(*w));
          // Closed without OK, so nothing is consolidated and the click on the button can return.
          w->close();
        },
        &form);
    form.btnCons()->click();
    EXPECT_TRUE(seen);
  });
}

TEST_F(AllPollsFrmTest, ExportAppendsTheSelectedPollsToTheFileAskedForAndSaysWhere) {
  ReadPolls();
  PollExport::InstallPollExportServices();
  const QString file = dir.path() + "/browser-export.txt";
  std::vector<int32_t> chosen;
  WithBrowser([&](TfrmAllPolls& form) {
    auto* button = form.findChild<QPushButton*>("btnExport");
    ASSERT_TRUE(button);
    // Cancel at the file's name writes nothing and says nothing.
    Click(form, 0);
    messages.QueueTextCancel();
    button->click();
    EXPECT_FALSE(QFileInfo::exists(file));
    // Two polls selected: both, in the order of the selection.
    Click(form, 1, Qt::ShiftModifier);
    // Copied out because the window is closed by the time the file is checked.
    chosen = Selected(form);
    messages.QueueText(file);
    button->click();
  });
  // The first "File name:" belongs to the cancelled export, which adds no message of its own.
  EXPECT_EQ(messages.Texts(), (QStringList{"File name:", "File name:", "Data exported to " + file}));
  QFile exported(file);
  ASSERT_TRUE(exported.open(QIODevice::ReadOnly));
  // Each line ends in a carriage return and line feed; skipping empty parts keeps the last line
  // end from counting as a further line.
  const QStringList lines = QString::fromLatin1(exported.readAll()).split("\r\n", Qt::SkipEmptyParts);
  // Type 0: a line for each report row of both polls.
  ASSERT_EQ(chosen.size(), 2u);
  qint64 rows = 0;
  // Each poll's table name comes from its own record, so the sum stays right when the two polls
  // are of different reports.
  for (const int32_t id : chosen) rows += RowsOf(PollExport::ReadPoll(Db(), id).tableName, id);
  EXPECT_EQ(lines.size(), rows);
}

}  // namespace
