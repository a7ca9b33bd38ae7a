/*
 * Drives the history and queue windows through their buttons and compares what the grid shows with
 * the records behind it. Tests put events in place by finishing them directly or by running them
 * through the fake link, then open a window by its queue name, select rows and click. A button
 * acts on the selected rows, so the selection comes before the click. Changes made outside a
 * window reach it through the event loop, so those checks pump until the expected rows appear.
 * Pending events and history records have separate id series, and several tests depend on that
 * difference.
 */
#include <QLineEdit>
#include <QHeaderView>
#include <QPushButton>
#include <QTest>
#include <QTableView>
#include <set>

#include "CommFormsTestSupport.h"
#include "comm/forms/HistoryEventMaint.h"
#include "support/WholeText.h"

namespace {

// Helpers for making finished events without a session and for finding and reading the windows.
// Window looks among the application's top-level widgets, so a test can also use it to prove that
// a window has closed.
class HistoryMaintTest : public CommFormsTest {
protected:
  // An event queued and finished with Status; its history id.
  QString Finish(const QString& machineId, const QString& scriptId, int32_t status) {
    std::unique_ptr<tHistoryEvent> event = LoadHistoryEvent(Queue(machineId, scriptId));
    event->Status = status;
    event->State = kHisPolling;
    // The event is still a pending one here; with this location UpdateEvent moves it out of the
    // queue into the history.
    event->Location = QStringLiteral("History");
    History().UpdateEvent(*event);
    // Read after the update, since the move gives the event an id of the history series; the id
    // Queue returned belongs to the pending series.
    return event->HisEvId;
  }
  // The open window of the queue, shown as the main window's menu shows it.
  static TfmHistoryMaint* Open(const QString& queue) {
    ShowHistoryMaint(queue);
    return Window(queue);
  }
  // Hidden windows are passed over: a closed window can remain among the top-level widgets until
  // its deferred delete has run.
  static TfmHistoryMaint* Window(const QString& queue) {
    for (QWidget* top : QApplication::topLevelWidgets())
      if (auto* window = qobject_cast<TfmHistoryMaint*>(top); window && window->isVisible() && window->QueueName() == queue)
        return window;
    return nullptr;
  }
  // Properties of the selected row: the texts of the event window.
  static QStringList ShownProperties(TfmHistoryMaint& window, const QStringList& labels) {
    QStringList texts;
    // The handler has to be in place before the click below, which does not return until the modal
    // window is accepted. The result starts with the window title, followed by one text per label
    // in the order asked; it stays empty if another kind of window came up.
    WhenModal([&](QWidget* modal) {
      auto* view = qobject_cast<TfmHistoryEventMaint*>(modal);
      if (view) {
        for (const QString& label : labels) texts << view->Text(label);
        texts.prepend(view->windowTitle());
      }
      // Accepted whatever window it is, or the click that opened it would go on waiting.
      static_cast<QDialog*>(modal)->accept();
    });
    window.bntViewClick();
    return texts;
  }
  static QStringList Ids(const std::vector<std::unique_ptr<tHistoryEvent>>& events) {
    QStringList ids;
    for (const auto& e : events) ids << e->HisEvId;
    return ids;
  }
};

const QString kCom1 = QStringLiteral("Direct to COM1");
const QString kCom2 = QStringLiteral("Direct to COM2");

TEST_F(HistoryMaintTest, AnEmptyHistoryShowsTheTitlesAndOneEmptyRowThatDeleteLeaves) {
  TfmHistoryMaint* window = Open(QStringLiteral("History"));
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->windowTitle(), "History");
  EXPECT_TRUE(window->pnlHistory()->isVisible());
  EXPECT_FALSE(window->pnlComPort()->isVisible());
  QStringList titles;
  for (int c = 1; c <= 7; ++c) titles << window->Model()->headerData(c, Qt::Horizontal).toString();
  EXPECT_EQ(titles, (QStringList{"Id", "Machine Id", "Type", "Event Name", "Successful", "Date", "Time"}));
  EXPECT_EQ(window->Model()->headerData(TfmHistoryMaint::colColor, Qt::Horizontal).toString(), "COLOR");
  // An empty history still has one row in the model, so a row count of 1 alone does not show that
  // there is an event; the later tests check the ids as well.
  EXPECT_EQ(window->Model()->rowCount(), 1);
  window->SelectRows({0});
  window->btnDeleteClick();
  EXPECT_EQ(window->Model()->rowCount(), 1);
  // One window per queue: the menu again brings the same one.
  EXPECT_EQ(Open(QStringLiteral("History")), window);
  // Each cast that succeeds adds 1, so hidden windows are counted too, unlike in Window.
  int windows = 0;
  for (QWidget* top : QApplication::topLevelWidgets()) windows += qobject_cast<TfmHistoryMaint*>(top) != nullptr;
  EXPECT_EQ(windows, 1);
  window->btnCancelClick();
  // Closing the window also takes its entry off the queue list, so a later Open starts with a new
  // window.
  EXPECT_EQ(History().QueueEntry(QStringLiteral("History")), nullptr);
}

TEST_F(HistoryMaintTest, TheHistoryListsEveryFinishedEventInItsStatusColour) {
  AddMachine(QStringLiteral("A"));
  const QString ok = Finish(QStringLiteral("A"), QStringLiteral("one"), kHisSuccessful);
  const QString failed = Finish(QStringLiteral("A"), QStringLiteral("two"), kHisFailed);
  const QString retried = Finish(QStringLiteral("A"), QStringLiteral("three"), kHisSuccessWithRetry);
  const QString cancelled = Finish(QStringLiteral("A"), QStringLiteral("four"), kHisUserCancel);
  TfmHistoryMaint* window = Open(QStringLiteral("History"));
  ASSERT_NE(window, nullptr);
  // Rows stand in the order in which the events finished, which fixes the order of the lists
  // expected below.
  EXPECT_EQ(window->ColumnTexts(TfmHistoryMaint::colId), (QStringList{ok, failed, retried, cancelled}));
  EXPECT_EQ(window->ColumnTexts(TfmHistoryMaint::colMachine), QStringList(4, QStringLiteral("A")));
  EXPECT_EQ(window->ColumnTexts(TfmHistoryMaint::colType), QStringList(4, QStringLiteral("Program Send")));
  EXPECT_EQ(window->ColumnTexts(TfmHistoryMaint::colName), QStringList(4, QStringLiteral("Department")));
  EXPECT_EQ(window->ColumnTexts(TfmHistoryMaint::colStatus),
            (QStringList{"Successful", "Failed", "Success With Retry", "User Cancel"}));
  // The colour column holds the number as text; the table below asks HistoryStatusColour for the
  // same numbers directly, for example 8421504 for a failed event in both.
  EXPECT_EQ(window->ColumnTexts(TfmHistoryMaint::colColor), (QStringList{"16777215", "8421504", "8388736", "32896"}));

  // The colours of the queue's statuses too.
  struct TCase {
    int32_t status;
    int colour;
  };
  const TCase colours[] = {{kHisActive, 128},    {kHisPending, 8388608},      {kHisRetry, 8421376},
                           {kHisUserCancel, 32896}, {kHisFailed, 8421504},    {kHisSuccessWithRetry, 8388736},
                           {kHisSuccessful, 16777215}, {kHisPhoneBusy, 16777215}};
  for (const TCase& c : colours) EXPECT_EQ(HistoryStatusColour(c.status), c.colour) << c.status;

  // The navigation buttons move the current row.
  window->btnLastClick();
  EXPECT_EQ(window->grdHistory()->currentIndex().row(), 3);
  // Next on the last of the four rows, row 3, stays there instead of wrapping to row 0; Prev then
  // goes to row 2.
  window->btnNextClick();
  EXPECT_EQ(window->grdHistory()->currentIndex().row(), 3);
  window->btnPrevClick();
  EXPECT_EQ(window->grdHistory()->currentIndex().row(), 2);
  // The other end: Prev on row 0 stays on row 0.
  window->btnFirstClick();
  window->btnPrevClick();
  EXPECT_EQ(window->grdHistory()->currentIndex().row(), 0);

  window->SelectRows({1});
  const QStringList shown = ShownProperties(
      *window, {"Event Id", "Machine Id", "Type", "Event Name", "Successful", "Started By Calendar", "Schedule Id",
                "Script Id", "ComPort", "Mode", "State", "Initial Retry Count", "Deferred Retry Count"});
  // Thirteen labels give fourteen texts, because the window title comes first. Mode shows the
  // event's location, so a finished event reads "History" and a waiting one reads its port.
  EXPECT_EQ(shown, (QStringList{"Department", failed, "A", "Program Send", "Department", "Failed", "False", "Sched",
                                "two", kCom1, "History", "Polling", "0", "0"}));
}

TEST_F(HistoryMaintTest, TheHistoryOpensOnItsNewestRowsWithEveryIdAndDateWhole) {
  AddMachine(QStringLiteral("A"));
  QStringList ids;
  for (int i = 0; i < 30; ++i) ids << Finish(QStringLiteral("A"), QStringLiteral("s%1").arg(i), kHisSuccessful);
  TfmHistoryMaint* window = Open(QStringLiteral("History"));
  ASSERT_NE(window, nullptr);
  // Column widths and cell rectangles are measured below, so the window must be laid out on the
  // screen first.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  QTableView* grid = window->grdHistory();
  const THistoryGridModel& model = *window->Model();
  ASSERT_EQ(model.rowCount(), 30);
  EXPECT_EQ(window->ColumnTexts(TfmHistoryMaint::colId), ids);
  // visualRect answers in viewport coordinates, so both cells can be compared with this rectangle.
  // The last row must lie wholly inside and the first wholly outside, which also requires that 30
  // rows do not fit.
  const QRect viewport = grid->viewport()->rect();
  EXPECT_TRUE(viewport.contains(grid->visualRect(model.index(29, TfmHistoryMaint::colId))));
  EXPECT_FALSE(viewport.intersects(grid->visualRect(model.index(0, TfmHistoryMaint::colId))));
  for (int column : {int(TfmHistoryMaint::colId), int(TfmHistoryMaint::colDate), int(TfmHistoryMaint::colTime)}) {
    const QFontMetrics metrics = grid->fontMetrics();
    // Starts from the title, in the header's own font, so a column whose texts are all shorter
    // than its title is still held to the title's width.
    int widest = grid->horizontalHeader()->fontMetrics().horizontalAdvance(
        model.headerData(column, Qt::Horizontal).toString());
    for (const QString& text : window->ColumnTexts(column)) widest = qMax(widest, metrics.horizontalAdvance(text));
    // The cells are drawn 2 pixels in.
    EXPECT_LE(widest + 2, grid->columnWidth(column)) << column;
  }
  window->btnCancelClick();
}

// Years of nights: the window reads the rows it shows, not the history, and
// an event that ends while it is open shows at its end with its next refresh.
TEST_F(HistoryMaintTest, ALongHistoryOpensOnItsNewestRowsReadingOnlyThePagesShownAndFollowsNewEvents) {
  AddMachine(QStringLiteral("A"));
  // A real finished event serves as the template: the loop changes its id and status and inserts
  // it again.
  std::unique_ptr<tHistoryEvent> event =
      LoadFinishedEvent(Finish(QStringLiteral("A"), QStringLiteral("night"), kHisSuccessful));
  ASSERT_NE(event, nullptr);
  // The first history id is 0: ids 0 to 999, row for row.
  constexpr int kEvents = 1000;
  {
    const TActnListingScope listing;
    TOdbDriver& driver = ObjectDatabase()->Driver();
    // One transaction round all 999 inserts, so they are committed together and not one by one.
    driver.StartTransaction();
    // Starts at 1 because the template already holds id 0; ids 1 to 999 bring the total to 1000.
    for (int n = 1; n < kEvents; ++n) {
      event->HisEvId = EventIdOf(n);
      // Ids 100, 200 and so on to 900 fail. Row 900, which is kEvents - 100, is the one whose
      // status is checked below.
      event->Status = n % 100 == 0 ? kHisFailed : kHisSuccessful;
      HistoryFile()->SetObject(event.get());
      HistoryFile()->Insert();
    }
    // The file was given a plain pointer to an event this test owns, so it is cleared before the
    // event is destroyed.
    HistoryFile()->SetObject(nullptr);
    driver.Commit();
  }
  TfmHistoryMaint* window = Open(QStringLiteral("History"));
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  const THistoryGridModel& model = *window->Model();
  ASSERT_EQ(model.rowCount(), kEvents);
  // True when the whole id cell of the row lies in the visible part of the grid; a row cut off at
  // the edge does not count.
  const auto shown = [&](int row) {
    return window->grdHistory()->viewport()->rect().contains(
        window->grdHistory()->visualRect(model.index(row, TfmHistoryMaint::colId)));
  };
  EXPECT_TRUE(shown(kEvents - 1));
  EXPECT_EQ(model.IdAt(kEvents - 1), EventIdOf(kEvents - 1));
  EXPECT_EQ(model.Text(kEvents - 100, TfmHistoryMaint::colStatus), "Failed");
  // At most two page reads for a thousand rows: reading the whole history on opening would break
  // this bound.
  EXPECT_LE(model.PageReads(), 2);
  window->btnFirstClick();
  EXPECT_EQ(model.IdAt(0), EventIdOf(0));
  EXPECT_EQ(window->grdHistory()->currentIndex().row(), 0);
  // Back to the end before the new event arrives, since the check after it expects the new last
  // row in view.
  window->btnLastClick();

  const QString newest = Finish(QStringLiteral("A"), QStringLiteral("tonight"), kHisSuccessful);
  // The window is not told directly; its own refresh has to run in the event loop before row 1000
  // exists.
  ASSERT_TRUE(PumpUntil([&] { return model.rowCount() == kEvents + 1; }));
  EXPECT_EQ(model.IdAt(kEvents), newest);
  EXPECT_TRUE(shown(kEvents));
  EXPECT_LE(model.PageReads(), 2);
  window->btnCancelClick();
}

TEST_F(HistoryMaintTest, PropertiesShowTheNotesOfTheEventAndTheReasonWhole) {
  AddMachine(QStringLiteral("A"));
  std::unique_ptr<tHistoryEvent> event =
      LoadFinishedEvent(Finish(QStringLiteral("A"), QStringLiteral("one"), kHisFailed));
  // A long reason with a path that has no spaces, to test that the properties window shows such a
  // text without cutting it off.
  event->Reason = QStringLiteral("The register did not answer on serial port /dev/serial/by-id/usb-FTDI_FT232R_USB_UART "
                                 "(COM1)");
  event->AddNote(QStringLiteral("first"));
  event->AddNote(QStringLiteral("second"));
  // The same note a second time: of first, second, first the window must show first and second,
  // each once and in the order they were first added.
  event->AddNote(QStringLiteral("first"));
  // Read back from "History": rewritten there, not moved again.
  event->InHistory = true;
  History().UpdateEvent(*event);
  TfmHistoryMaint* window = Open(QStringLiteral("History"));
  ASSERT_NE(window, nullptr);
  window->SelectRows({0});
  QString notes;
  bool whole = false;
  // The checks must run while the window is open, so the results are carried out through the
  // captured variables and examined after the click returns.
  WhenModal([&](QWidget* modal) {
    if (auto* view = qobject_cast<TfmHistoryEventMaint*>(modal)) notes = view->NotesText();
    whole = AllWhole(*modal);
    EXPECT_TRUE(AllWhole(*modal));
    static_cast<QDialog*>(modal)->accept();
  });
  window->bntViewClick();
  EXPECT_EQ(notes, "first\nsecond");
  EXPECT_TRUE(whole);
}

TEST_F(HistoryMaintTest, ARecordThatCannotBeReadIsListedUnderItsIdBetweenTheOthersAndCanBeDeleted) {
  AddMachine(QStringLiteral("A"));
  const QString one = Finish(QStringLiteral("A"), QStringLiteral("one"), kHisSuccessful);
  const QString broken = Finish(QStringLiteral("A"), QStringLiteral("two"), kHisFailed);
  const QString three = Finish(QStringLiteral("A"), QStringLiteral("three"), kHisSuccessful);
  // Damaged before the window opens, and in the middle of three, so that the rows on both sides
  // show whether reading goes on past it.
  DamageEventRecord(QStringLiteral("History"), broken, "not an event");
  TfmHistoryMaint* window = Open(QStringLiteral("History"));
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->ColumnTexts(TfmHistoryMaint::colId), (QStringList{one, broken, three}));
  // The broken record keeps its place by id; its status says that it cannot be read, and the
  // fields that would come from the record, such as the machine, stay empty.
  EXPECT_EQ(window->ColumnTexts(TfmHistoryMaint::colStatus), (QStringList{"Successful", "Cannot be read", "Successful"}));
  EXPECT_EQ(window->ColumnTexts(TfmHistoryMaint::colMachine), (QStringList{"A", "", "A"}));

  // Its properties say why; Retry has nothing to queue.
  window->SelectRows({1});
  // Nothing can be shown for this row, so the click ends in a message and needs no WhenModal
  // handler.
  window->bntViewClick();
  ASSERT_EQ(messages.Texts().size(), 1);
  EXPECT_TRUE(messages.Texts()[0].startsWith("The stored record of the event " + broken + " cannot be read ("))
      << messages.Texts()[0].toStdString();
  window->SelectRows({1});
  window->btnRetryClick();
  EXPECT_TRUE(History().PendingIds().isEmpty());
  // Asks for the window again after Retry, which closes it when events are queued; the old pointer
  // is not relied on.
  window = Open(QStringLiteral("History"));
  ASSERT_NE(window, nullptr);
  window->SelectRows({1});
  // Deleting works from the id alone, so the row can go although its record cannot be read.
  window->btnDeleteClick();
  EXPECT_EQ(window->ColumnTexts(TfmHistoryMaint::colId), (QStringList{one, three}));
  EXPECT_EQ(Ids(HistoryRecords()), (QStringList{one, three}));
}

// The windows follow the files while they are open: a session's store, a
// new event, a cancel from elsewhere; the rows selected stay selected.
TEST_F(HistoryMaintTest, OpenWindowsShowWhatChangesInTheFilesAndKeepTheSelection) {
  AddMachine(QStringLiteral("A"));
  const QString one = Finish(QStringLiteral("A"), QStringLiteral("one"), kHisSuccessful);
  const QString two = Finish(QStringLiteral("A"), QStringLiteral("two"), kHisFailed);
  const QString waiting = Queue(QStringLiteral("A"), QStringLiteral("waiting"));
  TfmHistoryMaint* history = Open(QStringLiteral("History"));
  TfmHistoryMaint* port = Open(kCom1);
  ASSERT_NE(history, nullptr);
  ASSERT_NE(port, nullptr);
  EXPECT_EQ(port->ListIds(), QStringList{waiting});
  // Row 1 is the failed event two; the selection has to survive the refreshes that follow.
  history->SelectRows({1});

  const QString later = Queue(QStringLiteral("A"), QStringLiteral("later"));
  ASSERT_TRUE(PumpUntil([&] { return port->ListIds().size() == 2; }));
  EXPECT_EQ(port->ListIds(), (QStringList{waiting, later}));

  // Run both: the port's window empties, the history window grows.
  History().StartNextPending(kCom1);
  ASSERT_TRUE(RunQueue());
  // Two events finished beforehand and two run now make four rows; mid(2) below picks out the two
  // new ones.
  ASSERT_TRUE(PumpUntil([&] { return history->ColumnTexts(TfmHistoryMaint::colId).size() == 4; }));
  EXPECT_EQ(history->ColumnTexts(TfmHistoryMaint::colStatus).mid(2), (QStringList{"Successful", "Successful"}));
  ASSERT_TRUE(PumpUntil([&] { return port->ListIds().isEmpty(); }));
  // selectedIndexes gives one index for each selected cell, so a set reduces them to row numbers.
  std::set<int> selected;
  for (const QModelIndex& index : history->grdHistory()->selectionModel()->selectedIndexes())
    selected.insert(index.row());
  EXPECT_EQ(selected, std::set<int>{1});
  // The row number alone would not do: the row must also still hold the same event.
  EXPECT_EQ(history->ColumnTexts(TfmHistoryMaint::colId).value(1), two);
  Q_UNUSED(one);
}

TEST_F(HistoryMaintTest, RetryQueuesFinishedEventsAgainAndStartsTheirPortsThenTheWindowCloses) {
  AddMachine(QStringLiteral("A"), kCom1);
  AddMachine(QStringLiteral("B"), kCom2);
  Finish(QStringLiteral("A"), QStringLiteral("first"), kHisFailed);
  Finish(QStringLiteral("B"), QStringLiteral("second"), kHisUserCancel);
  TfmHistoryMaint* window = Open(QStringLiteral("History"));
  ASSERT_NE(window, nullptr);
  window->SelectRows({0, 1});
  window->btnRetryClick();
  // Retry closes the window itself, so the window pointer is not used after this.
  EXPECT_EQ(Window(QStringLiteral("History")), nullptr);
  ASSERT_TRUE(RunQueue());
  EXPECT_EQ(FakeScript().Count(QStringLiteral("SendPrg")), 2);
  const auto history = HistoryRecords();
  // Two records, not four: the finished events were taken out of the history when they were queued
  // again, and came back once each.
  ASSERT_EQ(history.size(), 2u);
  for (const auto& event : history) {
    // A retried event loses the script and schedule ids it was queued with, so Finished("first")
    // would no longer find it.
    EXPECT_EQ(event->ScriptId, "User Retry");
    EXPECT_EQ(event->SchedId, "User");
    EXPECT_EQ(event->Status, kHisSuccessful);
  }
  // The two ports run side by side, so either event may finish first. If record 0 is on COM1,
  // record 1 must be on COM2; otherwise record 0 itself must be.
  EXPECT_EQ(history[0]->ComPort == kCom1 ? history[1]->ComPort : history[0]->ComPort, kCom2);
}

TEST_F(HistoryMaintTest, DeleteRemovesTheSelectedRecordsAndKeepsOneRowAtLeast) {
  AddMachine(QStringLiteral("A"));
  const QString a = Finish(QStringLiteral("A"), QStringLiteral("a"), kHisSuccessful);
  const QString b = Finish(QStringLiteral("A"), QStringLiteral("b"), kHisSuccessful);
  const QString c = Finish(QStringLiteral("A"), QStringLiteral("c"), kHisFailed);
  TfmHistoryMaint* window = Open(QStringLiteral("History"));
  ASSERT_NE(window, nullptr);
  // Rows 0 and 2 with one left between them: removing row 0 must not shift the second deletion on
  // to another event.
  window->SelectRows({0, 2});
  window->btnDeleteClick();
  EXPECT_EQ(window->ColumnTexts(TfmHistoryMaint::colId), QStringList{b});
  EXPECT_EQ(Ids(HistoryRecords()), QStringList{b});
  window->SelectRows({0});
  window->btnDeleteClick();
  // The one row left is the empty one, as the blank id and the empty record list below confirm.
  EXPECT_EQ(window->Model()->rowCount(), 1);
  EXPECT_EQ(window->ColumnTexts(TfmHistoryMaint::colId), QStringList{QString()});
  EXPECT_TRUE(HistoryRecords().empty());
  Q_UNUSED(a);
  Q_UNUSED(c);
}

// Pending and history ids are separate series: the port's window acts on
// its rows' pending events, never on the history record of the same id.
TEST_F(HistoryMaintTest, AQueueWindowActsOnItsRowsPendingEventsNotOnHistoryRecordsOfTheSameId) {
  AddMachine(QStringLiteral("A"));
  AddMachine(QStringLiteral("B"));
  int outcome = 0;
  const QString waiting =
      Queue(QStringLiteral("A"), QStringLiteral("waiting"), 0, [&outcome](void*, int32_t result) { outcome = result; });
  // Two finished events are needed to reach the waiting event's number: the first takes history id
  // 0, the second the id that equals the pending one.
  Finish(QStringLiteral("B"), QStringLiteral("old one"), kHisSuccessful);
  const QString twin = Finish(QStringLiteral("B"), QStringLiteral("old two"), kHisFailed);
  // The rest of the test proves nothing unless the two ids are equal, so it stops here if they
  // differ.
  ASSERT_EQ(waiting, twin);

  TfmHistoryMaint* window = Open(kCom1);
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->pnlComPort()->isVisible());
  EXPECT_FALSE(window->pnlHistory()->isVisible());
  EXPECT_EQ(window->ListIds(), QStringList{waiting});
  EXPECT_EQ(window->ColumnTexts(TfmHistoryMaint::colMachine), QStringList{"A"});
  EXPECT_EQ(window->ColumnTexts(TfmHistoryMaint::colStatus), QStringList{"Pending"});
  EXPECT_EQ(window->ColumnTexts(TfmHistoryMaint::colColor), QStringList{"8388608"});

  window->SelectRows({0});
  EXPECT_EQ(ShownProperties(*window, {"Machine Id", "Script Id", "Mode"}),
            (QStringList{"Department", "A", "waiting", kCom1}));

  // The waiting event must be cancelled first; the finished twin stays put.
  window->Button(QStringLiteral("btnPortRetry"))->click();
  EXPECT_EQ(messages.Texts(), QStringList{"Event " + waiting + " must be canceled first"});
  EXPECT_NE(Window(kCom1), nullptr);
  // After the refusal both sides are untouched: one pending event and the two history records.
  EXPECT_EQ(PendingRecords().size(), 1u);
  EXPECT_EQ(HistoryRecords().size(), 2u);

  window->SelectRows({0});
  // Unlike Retry, Delete accepts a waiting event. It leaves the queue without a history record, so
  // the count stays at two, and its callback still receives kEventFailed.
  window->Button(QStringLiteral("btnPortDelete"))->click();
  EXPECT_TRUE(PendingRecords().empty());
  EXPECT_EQ(History().PendingIds(), QStringList{});
  EXPECT_EQ(HistoryRecords().size(), 2u);
  EXPECT_TRUE(LoadFinishedEvent(twin) != nullptr);
  EXPECT_EQ(outcome, kEventFailed);
  EXPECT_EQ(window->Model()->rowCount(), 1);
}

TEST_F(HistoryMaintTest, CancelEventMovesWaitingEventsToTheHistoryAndReadsThemAgainFirst) {
  AddMachine(QStringLiteral("A"));
  std::vector<int> outcomes;
  // Each event reports its end through this callback, so the length of the list tells how many
  // events have been ended.
  auto note = [&outcomes](void*, int32_t result) { outcomes.push_back(result); };
  const QString first = Queue(QStringLiteral("A"), QStringLiteral("first"), 0, note);
  const QString second = Queue(QStringLiteral("A"), QStringLiteral("second"), 0, note);
  const QString third = Queue(QStringLiteral("A"), QStringLiteral("third"), 0, note);
  TfmHistoryMaint* window = Open(kCom1);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->ListIds(), (QStringList{first, second, third}));

  // Gone from the queue behind the window's back: its row is skipped.
  std::unique_ptr<tHistoryEvent> gone = LoadHistoryEvent(first);
  // Removing the event directly does not call its callback; that is why the list below holds a
  // single result after two rows were cancelled.
  History().RemovePending(*gone);
  window->SelectRows({0, 1});
  // The row of first no longer has an event and is passed over; second is cancelled, and the list
  // is then read again, leaving third.
  window->btnCancelEventClick();
  EXPECT_EQ(outcomes, std::vector<int>{kEventFailed});
  EXPECT_EQ(Finished(QStringLiteral("second"))->Status, kHisUserCancel);
  EXPECT_EQ(window->ListIds(), QStringList{third});

  // Needs no selection: it takes what is still waiting, here third, which adds the second result.
  window->btnCancelAllClick();
  EXPECT_EQ(outcomes, (std::vector<int>{kEventFailed, kEventFailed}));
  EXPECT_EQ(Finished(QStringLiteral("third"))->Status, kHisUserCancel);
  EXPECT_TRUE(PendingRecords().empty());
  EXPECT_TRUE(window->ListIds().isEmpty());
}

TEST_F(HistoryMaintTest, CancelEventOnARunningEventPressesCancelInItsSessionWindow) {
  AddMachine(QStringLiteral("A"));
  // The link gives no answer, so the event stays active for as long as the test needs it.
  FakeScript().actions = {TFakeOutcome::Silent};
  Queue(QStringLiteral("A"), QStringLiteral("running"));
  History().StartNextPending(kCom1);
  // Waits until the send has really begun; before that the event might still be waiting, and
  // cancelling it would take the other path.
  ASSERT_TRUE(PumpUntil([] { return FakeScript().Count(QStringLiteral("SendPrg")) == 1; }));
  TfmHistoryMaint* window = Open(kCom1);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->ColumnTexts(TfmHistoryMaint::colStatus), QStringList{"Active"});
  EXPECT_EQ(window->ColumnTexts(TfmHistoryMaint::colColor), QStringList{"128"});
  window->SelectRows({0});
  // Delete refuses a running event, though it takes a waiting one; the row stays and a message
  // names its id.
  window->Button(QStringLiteral("btnPortDelete"))->click();
  EXPECT_EQ(messages.Texts().last(), "Event " + window->ListIds().value(0) + " must be canceled first");
  window->SelectRows({0});
  window->btnCancelEventClick();
  // For a running event the click only passes the cancel on to the session; the queue must run
  // before the event ends and has its final status.
  ASSERT_TRUE(RunQueue());
  EXPECT_EQ(Finished(QStringLiteral("running"))->Status, kHisUserCancel);
  QFile text(Places::CommErrorFile());
  ASSERT_TRUE(text.open(QIODevice::ReadOnly));
  // This line in the log shows that the event was ended by its session and not simply moved to the
  // history as a waiting event is.
  EXPECT_TRUE(QString::fromLocal8Bit(text.readAll()).contains(QStringLiteral(" Cancelling Department")));
}

}  // namespace
