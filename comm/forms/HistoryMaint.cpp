/*
 * Shows the events of one queue in a grid and acts on the selected ones. The queue's name decides
 * the mode: "History" lists finished events, whose ids come from the grid model, while any other
 * name is a port's queue, whose ids are kept in m_list in the order of the rows. Reload fills the
 * grid; QueueChanged defers a Refresh, which reloads and puts selection and scroll position back.
 * The buttons read an event again through ReloadRow before acting, because the queue may have
 * moved on since the grid was filled. Closing tells the queue list once.
 */
#include "comm/forms/HistoryMaint.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <set>

#include "comm/ActnUnit.h"
#include "comm/ComCtrlFmU.h"
#include "comm/CommBase.h"
#include "comm/forms/HistoryEventMaint.h"
#include "framework/EcrFnct.h"
#include "framework/EcrUnitDialogs.h"
#include "platform/Messages.h"
#include "platform/Waits.h"

namespace {

// Serves both as the name of the history's queue and as the Location of an event that has moved
// there.
const QString kHistory = QStringLiteral("History");

// The lowest byte is red, then green, then blue. 8388608 is 0x800000 and gives red 0, green 0,
// blue 128; read the other way round it would be a dark red.
QColor ColourOf(int rgb) {
  return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

// Title cells as they are; the marker column black on the selected rows;
// every other cell on its row's colour, black on white and white on any
// other, 2 pixels in.
class THistoryCellDelegate : public QStyledItemDelegate {
public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    painter->save();
    // The marker keeps the button colour on rows that are not selected. It is the only sign of the
    // selection, as the other cells are painted in their row's colour either way.
    if (index.column() == TfmHistoryMaint::colMarker) {
      const bool selected = option.state & QStyle::State_Selected;
      painter->fillRect(option.rect, selected ? QColor(Qt::black) : option.palette.color(QPalette::Button));
      painter->restore();
      return;
    }
    bool ok = false;
    // The colour is stored as a decimal number in the hidden column of the same row. A text that
    // is no number leaves the row white.
    const int rgb = index.siblingAtColumn(TfmHistoryMaint::colColor).data().toString().toInt(&ok);
    const QColor back = ok ? ColourOf(rgb) : QColor(Qt::white);
    painter->fillRect(option.rect, back);
    painter->setPen(back == QColor(Qt::white) ? Qt::black : Qt::white);
    painter->setFont(option.font);
    painter->drawText(option.rect.adjusted(2, 2, 0, 0), Qt::AlignLeft | Qt::AlignTop, index.data().toString());
    painter->restore();
  }
};

QPushButton* NewButton(QWidget* parent, const QString& name, const QString& text) {
  auto* button = new QPushButton(text, parent);
  // Button() finds the buttons by this name.
  button->setObjectName(name);
  return button;
}

// The legend: a disabled coloured edit per status with its label.
QWidget* NewLegend(QWidget* parent) {
  struct TEntry {
    const char* text;
    int rgb;
  };
  // Packed like the grid's colours: 128 is a dark red, 16777215 is white. The legend does not ask
  // the model, so a status colour changed there has to be changed here too.
  const TEntry entries[] = {{"Active", 128},          {"Pending", 8388608}, {"To Be Retried", 8421376},
                            {"User Cancelled", 32896}, {"Failed", 8421504}, {"Successful", 16777215},
                            {"Retry Success", 8388736}};
  auto* legend = new QWidget(parent);
  legend->setObjectName(QStringLiteral("pnlLegend"));
  auto* row = new QHBoxLayout(legend);
  row->setContentsMargins(0, 0, 0, 0);
  for (const TEntry& e : entries) {
    auto* swatch = new QLineEdit(legend);
    swatch->setEnabled(false);
    swatch->setFixedSize(16, 16);
    swatch->setStyleSheet(QStringLiteral("background-color: %1;").arg(ColourOf(e.rgb).name()));
    row->addWidget(swatch);
    row->addWidget(new QLabel(QLatin1StringView(e.text), legend));
  }
  row->addStretch();
  return legend;
}

}  // namespace

TfmHistoryMaint::TfmHistoryMaint(const QString& queueName, QWidget* parent)
    : QWidget(parent, Qt::Window),
      m_queueName(queueName),
      m_model(std::make_unique<THistoryGridModel>()),
      m_grid(new QTableView(this)) {
  setObjectName(QStringLiteral("fmHistoryMaint"));
  // Closing deletes the window, so it must be made with new, as the factory in InstallCommWindows
  // does.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(queueName);

  m_grid->setObjectName(QStringLiteral("grdHistory"));
  // The model belongs to this window and not to the grid; the destructor has to part the two.
  m_grid->setModel(m_model.get());
  m_grid->verticalHeader()->hide();
  // Every row is as high as the others: the grid never measures rows it does not show.
  m_grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
  m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_grid->horizontalHeader()->setSectionsMovable(true);
  m_grid->setItemDelegate(new THistoryCellDelegate(m_grid));
  m_grid->setColumnWidth(colMarker, 10);
  // Hidden from the user but still in the model, where the cell delegate reads the row's colour.
  m_grid->setColumnHidden(colColor, true);
  // The click has already made the row current, and the current row is what bntViewClick shows.
  connect(m_grid, &QTableView::doubleClicked, this, [this] { bntViewClick(); });

  m_pnlHistory = new QWidget(this);
  m_pnlHistory->setObjectName(QStringLiteral("pnlHistory"));
  auto* history = new QHBoxLayout(m_pnlHistory);
  QPushButton* retry = NewButton(m_pnlHistory, QStringLiteral("btnRetry"), QStringLiteral("Retry"));
  QPushButton* del = NewButton(m_pnlHistory, QStringLiteral("btnDelete"), QStringLiteral("Delete"));
  QPushButton* view = NewButton(m_pnlHistory, QStringLiteral("bntView"), QStringLiteral("Properties"));
  QPushButton* close = NewButton(m_pnlHistory, QStringLiteral("btnCancel"), QStringLiteral("Close"));
  for (QPushButton* b : {retry, del, view, close}) history->addWidget(b);
  connect(retry, &QPushButton::clicked, this, &TfmHistoryMaint::btnRetryClick);
  connect(del, &QPushButton::clicked, this, &TfmHistoryMaint::btnDeleteClick);
  connect(view, &QPushButton::clicked, this, &TfmHistoryMaint::bntViewClick);
  connect(close, &QPushButton::clicked, this, &TfmHistoryMaint::btnCancelClick);

  m_pnlComPort = new QWidget(this);
  m_pnlComPort->setObjectName(QStringLiteral("pnlComPort"));
  auto* port = new QHBoxLayout(m_pnlComPort);
  QPushButton* cancelEvent = NewButton(m_pnlComPort, QStringLiteral("btnCancelEvent"), QStringLiteral("Cancel Event"));
  QPushButton* cancelAll = NewButton(m_pnlComPort, QStringLiteral("btnCancelAll"), QStringLiteral("Cancel All"));
  QPushButton* portClose = NewButton(m_pnlComPort, QStringLiteral("btnPortClose"), QStringLiteral("Close"));
  QPushButton* portView = NewButton(m_pnlComPort, QStringLiteral("btnPortView"), QStringLiteral("Properties"));
  QPushButton* portRetry = NewButton(m_pnlComPort, QStringLiteral("btnPortRetry"), QStringLiteral("Retry"));
  QPushButton* portDelete = NewButton(m_pnlComPort, QStringLiteral("btnPortDelete"), QStringLiteral("Delete"));
  for (QPushButton* b : {cancelEvent, cancelAll, portClose, portView, portRetry, portDelete}) port->addWidget(b);
  connect(cancelEvent, &QPushButton::clicked, this, &TfmHistoryMaint::btnCancelEventClick);
  connect(cancelAll, &QPushButton::clicked, this, &TfmHistoryMaint::btnCancelAllClick);
  connect(portClose, &QPushButton::clicked, this, &TfmHistoryMaint::btnCancelClick);
  connect(portView, &QPushButton::clicked, this, &TfmHistoryMaint::bntViewClick);
  connect(portRetry, &QPushButton::clicked, this, &TfmHistoryMaint::btnRetryClick);
  connect(portDelete, &QPushButton::clicked, this, &TfmHistoryMaint::btnDeleteClick);

  auto* navigation = new QHBoxLayout;
  const struct {
    const char* name;
    const char* text;
    void (TfmHistoryMaint::*click)();
  } moves[] = {{"btnFirst", "|<", &TfmHistoryMaint::btnFirstClick},
               {"btnPrev", "<", &TfmHistoryMaint::btnPrevClick},
               {"btnNext", ">", &TfmHistoryMaint::btnNextClick},
               {"btnLast", ">|", &TfmHistoryMaint::btnLastClick}};
  for (const auto& m : moves) {
    QPushButton* b = NewButton(this, QLatin1StringView(m.name), QLatin1StringView(m.text));
    connect(b, &QPushButton::clicked, this, m.click);
    navigation->addWidget(b);
  }
  navigation->addStretch();

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_grid, 1);
  layout->addWidget(NewLegend(this));
  layout->addLayout(navigation);
  layout->addWidget(m_pnlHistory);
  layout->addWidget(m_pnlComPort);
  resize(793, 300);

  // Both panels are built in either mode and only the fitting one is shown, so Button() also finds
  // buttons of the hidden panel.
  m_pnlHistory->setVisible(HistoryMode());
  m_pnlComPort->setVisible(!HistoryMode());
  Place();
  Reload();
}

TfmHistoryMaint::~TfmHistoryMaint() {
  // A window deleted without closing still leaves the queue list.
  if (!m_closedOnce && HistoryExists()) History().QueueWindowClosed(m_queueName);
  // The model is destroyed with the members, before the base class deletes the grid; detaching it
  // keeps the grid from holding a deleted model.
  m_grid->setModel(nullptr);
}

bool TfmHistoryMaint::HistoryMode() const {
  return m_queueName == kHistory;
}

void TfmHistoryMaint::ShowQueueWindow() {
  show();
  raise();
  activateWindow();
}

// On a 1024 by 768 screen left is (1024 - 793) / 2 = 115 and top is 84, so the history stands at
// 115, 376. Ports with index 0, 1 and 2 stand at 115, 425, then 90, 400, then 65, 375, stepping up
// and left so that their titles stay visible. A port not in the list has index -1, whose remainder
// is -1, and takes the third place.
void TfmHistoryMaint::Place() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  const QSize size = screen ? screen->geometry().size() : QSize(1024, 768);
  const int left = (size.width() - 793) / 2;
  const int top = (size.height() - 600) / 2;
  if (HistoryMode()) {
    move(left, top + 292);
    return;
  }
  const int index = HistoryExists() ? History().QueueIndex(m_queueName) : -1;
  const int step = index % 3 == 0 ? 0 : index % 3 == 1 ? 25 : 50;
  move(left - step, top + 341 - step);
}

QPushButton* TfmHistoryMaint::Button(const QString& objectName) const {
  return findChild<QPushButton*>(objectName);
}

QStringList TfmHistoryMaint::ColumnTexts(int column) const {
  QStringList texts;
  for (int r = 0; r < m_model->rowCount(); ++r) texts << m_model->Text(r, column);
  return texts;
}

// Empty for the history, where Reload leaves m_list cleared.
QStringList TfmHistoryMaint::ListIds() const {
  QStringList ids;
  for (const QString& id : m_list) ids << id;
  return ids;
}

// Fills the grid from the stored events. The flag is up for as long as this runs, so that a
// Refresh coming in meanwhile waits instead of starting a second reload inside the first.
void TfmHistoryMaint::Reload() {
  m_reloading = true;
  // Lowers the flag on every way out, also if an exception other than those caught below leaves
  // the method.
  struct TDone {
    bool& flag;
    ~TDone() { flag = false; }
  } done{m_reloading};
  m_list.clear();
  try {
    if (HistoryMode()) {
      m_model->ShowHistory();
    } else {
      std::vector<std::pair<QString, std::unique_ptr<tHistoryEvent>>> list;
      History().GetQueueEvents(m_queueName, list);
      // The ids are taken before the list is moved into the model. ReloadRow looks them up by row
      // number, so this order must stay that of the grid's rows.
      for (const auto& entry : list) m_list.push_back(entry.first);
      m_model->ShowQueue(std::move(list));
    }
  } catch (const std::exception&) {
    // What could be listed stays listed.
  }
  FitColumns();
}

void TfmHistoryMaint::FitColumns() {
  // Never narrower than the form's own widths, never so narrow that an id
  // or a date is cut. The texts are measured on the newest rows, where the
  // window opens: ids, dates and times have one width, and a grid of years
  // of history is not read through for it.
  const int widths[] = {10, 41, 79, 88, 115, 65, 63, 65, 0};
  constexpr int kMeasured = 50;
  const int rows = m_model->rowCount();
  const QFontMetrics metrics = m_grid->fontMetrics();
  // The marker and the colour column keep the widths set in the constructor. This runs at each
  // Reload, so a width the user has dragged is set back.
  for (int c = colId; c < colColor; ++c) {
    int widest = 0;
    // Of 1000 rows it measures 950 to 999; with fewer than 50 it starts at row 0.
    for (int r = std::max(0, rows - kMeasured); r < rows; ++r)
      widest = qMax(widest, metrics.horizontalAdvance(m_model->Text(r, c)));
    // The largest of three wins: the form's width, the text plus 8 pixels, and the header's own
    // need. With a form width of 79 and texts 90 wide the column gets 98, unless its header needs
    // more.
    m_grid->setColumnWidth(c, qMax(widths[c], qMax(widest + 8, m_grid->horizontalHeader()->sectionSizeHint(c))));
  }
}

void TfmHistoryMaint::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Later shows, such as after minimizing, keep the place the user scrolled to.
  if (m_shownOnce) return;
  m_shownOnce = true;
  // The history grows at its end: it opens on the latest events.
  if (HistoryMode() && m_model->rowCount() > 0) m_grid->scrollToBottom();
}

// Many changes in a row give a single Refresh, run when the event loop is reached again. The timer
// is bound to this window, so it does not fire once the window is deleted.
void TfmHistoryMaint::QueueChanged() {
  if (m_refreshDue) return;
  m_refreshDue = true;
  QTimer::singleShot(0, this, [this] { Refresh(); });
}

void TfmHistoryMaint::Refresh() {
  // Cleared before anything else, or the QueueChanged call below would take a refresh as already
  // due and the change would be lost.
  m_refreshDue = false;
  // A closed window can still get a refresh that was due before its deletion.
  if (m_closedOnce) return;
  // A change while the files are being read (a command's reload pumps
  // messages) is read once that reload is done.
  if (m_reloading) {
    QueueChanged();
    return;
  }
  QStringList selected;
  // Selection is remembered by id, since row numbers shift when events come and go. SelectedRows
  // falls back to the current row when none is selected; the isRowSelected test keeps that row
  // from becoming selected through a mere refresh.
  for (int row : SelectedRows())
    if (const QString id = m_model->IdAt(row); !id.isEmpty() && m_grid->selectionModel()->isRowSelected(row))
      selected << id;
  const QModelIndex current = m_grid->currentIndex();
  const QString currentId = current.isValid() ? m_model->IdAt(current.row()) : QString();
  // A window that shows the newest events goes on showing them as more come.
  const QScrollBar* bar = m_grid->verticalScrollBar();
  // Taken before the reload changes the bar's range. A list too short to scroll has value and
  // maximum both 0 and counts as at the end, so it follows new events once it outgrows the window.
  const bool atEnd = bar->value() >= bar->maximum();
  const int scrolled = bar->value();
  Reload();
  std::vector<int> rows;
  for (const QString& id : selected)
    if (const int row = m_model->RowOf(id); row >= 0) rows.push_back(row);
  std::sort(rows.begin(), rows.end());
  SelectRows(rows);
  // Done after SelectRows, which makes the first selected row the current one. NoUpdate moves the
  // current cell without touching the selection.
  const int currentRow = m_model->RowOf(currentId);
  if (currentRow >= 0)
    m_grid->selectionModel()->setCurrentIndex(m_model->index(currentRow, colId), QItemSelectionModel::NoUpdate);
  if (atEnd)
    m_grid->scrollToBottom();
  else
    m_grid->verticalScrollBar()->setValue(scrolled);
}

// Gives the rows in ascending order without repeats. With nothing selected the current row stands
// in, so the buttons work on the row the user is on; the result is empty only if there is no
// current row either.
std::vector<int> TfmHistoryMaint::SelectedRows() const {
  std::set<int> rows;
  for (const QModelIndex& index : m_grid->selectionModel()->selectedRows()) rows.insert(index.row());
  if (rows.empty() && m_grid->currentIndex().isValid()) rows.insert(m_grid->currentIndex().row());
  return {rows.begin(), rows.end()};
}

void TfmHistoryMaint::SelectRows(const std::vector<int>& rows) {
  m_grid->clearSelection();
  // The range reaches over the hidden colour column too, because Qt's selectedRows() lists only
  // rows that are selected in all their columns. Rows that do not exist are skipped.
  QItemSelection selection;
  for (int r : rows)
    if (r >= 0 && r < m_model->rowCount()) selection.select(m_model->index(r, 0), m_model->index(r, colColor));
  m_grid->selectionModel()->select(selection, QItemSelectionModel::Select);
  if (!rows.empty())
    m_grid->selectionModel()->setCurrentIndex(m_model->index(rows.front(), colId), QItemSelectionModel::NoUpdate);
}

// Makes this the one selected row and scrolls to it. A row outside the grid is ignored, which
// covers First and Last on an empty grid, where Last asks for row -1.
void TfmHistoryMaint::SelectRow(int row) {
  if (row < 0 || row >= m_model->rowCount()) return;
  m_grid->selectionModel()->setCurrentIndex(m_model->index(row, colId),
                                            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  m_grid->scrollTo(m_model->index(row, colId));
}

// Loads the event from storage, so the caller sees its present status and not the one drawn in the
// grid. The caller owns the result and must expect nullptr, for instance for a row without an id
// or beyond m_list.
std::unique_ptr<tHistoryEvent> TfmHistoryMaint::ReloadRow(int row) const {
  if (HistoryMode()) {
    const QString id = m_model->IdAt(row);
    if (id.isEmpty()) return nullptr;
    return LoadFinishedEvent(id);
  }
  if (row < 0 || row >= static_cast<int>(m_list.size())) return nullptr;
  return LoadHistoryEvent(m_list[static_cast<size_t>(row)]);
}

// Puts finished events back in the queue of their port as if newly made by the user. Events still
// active, pending or waiting for a retry are refused with a message, and the rest of the selection
// goes on.
void TfmHistoryMaint::btnRetryClick() {
  QStringList ports;
  for (int row : SelectedRows()) {
    std::unique_ptr<tHistoryEvent> event = ReloadRow(row);
    if (!event) continue;
    if (event->Status == kHisActive || event->Status == kHisPending || event->Status == kHisRetry) {
      CurrentMessages().Show(TMsgKind::Plain,
                             QStringLiteral("Event ") + event->HisEvId + QStringLiteral(" must be canceled first"));
      continue;
    }
    // Only a finished event gets here, so only from the history.
    event->InitRetryCount = event->DefRetryCount = -1;
    event->Reason.clear();
    event->RetryTime = 0;
    event->Status = event->State = kHisPending;
    event->DateTime = EcrClock::Now();
    // The Location names the queue the event stands in: back to its port here, to kHistory in
    // CancelEvents.
    event->Location = event->ComPort;
    event->StartedByCalendar = false;
    event->ScriptId = QStringLiteral("User Retry");
    event->SchedId = QStringLiteral("User");
    event->InHistory = false;
    History().RequeueEvent(*event);
    if (!ports.contains(event->ComPort)) ports << event->ComPort;
  }
  // Ports are started after all the events are queued, and each just once, however many of the
  // events belong to it.
  for (const QString& port : ports) History().StartNextPending(port);
  if (HistoryMode())
    close();
  else
    Reload();
}

// Cancels by status. A waiting event is marked and moved to the history here; an active one is
// left to its session, which is asked to stop and settles the event itself. Events with any other
// status are passed over.
void TfmHistoryMaint::CancelEvents(const std::vector<int>& rows) {
  if (HistoryMode()) return;
  for (int row : rows) {
    std::unique_ptr<tHistoryEvent> event = ReloadRow(row);
    if (!event) continue;
    if (event->Status == kHisPending || event->Status == kHisRetry) {
      event->Status = kHisUserCancel;
      event->Location = kHistory;
      // Stored before anyone is notified, so that a listener who reads the event finds it
      // cancelled.
      History().UpdateEvent(*event);
      event->Notify(kEventFailed);
    } else if (event->Status == kHisActive) {
      // The request goes by machine id, not by event.
      ComCtrl().CancelSessionsOf(event->MachineId);
    }
  }
  Reload();
}

void TfmHistoryMaint::btnCancelEventClick() {
  CancelEvents(SelectedRows());
}

// Takes the rows from m_list and not from the selection, so it covers the port's whole queue as
// last loaded.
void TfmHistoryMaint::btnCancelAllClick() {
  std::vector<int> rows;
  for (int r = 0; r < static_cast<int>(m_list.size()); ++r) rows.push_back(r);
  CancelEvents(rows);
}

void TfmHistoryMaint::btnDeleteClick() {
  if (m_model->EventRows() == 0) return;
  std::vector<int> rows = SelectedRows();
  if (rows.empty()) return;
  // The rows' ids first: the grid reads the files again as they change.
  QStringList ids;
  // Port rows get an empty placeholder to keep ids[i] in step with rows[i]; their events are found
  // through m_list instead.
  for (int row : rows) ids << (HistoryMode() ? m_model->IdAt(row) : QString());
  // There may be no progress window, hence the tests before each use.
  std::unique_ptr<TEcrProgressWindow> progress = CurrentEcrDialogs().ShowSaveProgress(nullptr);
  if (progress) progress->SetCaption(QStringLiteral("Deleting Entries"));
  int done = 0;
  // Runs from the bottom up, so that a row that disappears does not shift the numbers of those
  // still to be handled.
  for (qsizetype i = rows.size() - 1; i >= 0; --i) {
    if (HistoryMode()) {
      if (!ids[i].isEmpty()) History().DeleteHistoryEvent(ids[i]);
    } else if (std::unique_ptr<tHistoryEvent> event = ReloadRow(rows[static_cast<size_t>(i)])) {
      if (event->Status == kHisActive) {
        // Its session still stores it; the session's window cancels it.
        CurrentMessages().Show(TMsgKind::Plain,
                               QStringLiteral("Event ") + event->HisEvId + QStringLiteral(" must be canceled first"));
      } else {
        History().RemovePending(*event);
        // Whoever queued it waits for its end.
        event->Notify(kEventFailed);
      }
    }
    // A row whose event went meanwhile (run, cancelled, deleted) only leaves the grid.
    ++done;
    // Counts handled rows, also those refused or already gone, so it ends at 100: three rows give
    // 33, 66 and 100.
    if (progress) progress->SetPercent(100 * done / static_cast<int>(rows.size()));
  }
  m_grid->clearSelection();
  Reload();
}

// Shows the current row alone, however many are selected.
void TfmHistoryMaint::bntViewClick() {
  if (!m_grid->currentIndex().isValid()) return;
  const int row = m_grid->currentIndex().row();
  if (HistoryMode()) {
    // A record in the history that cannot be read is explained with its reason, instead of the
    // click seeming to do nothing.
    if (const QString why = m_model->ErrorAt(row); !why.isEmpty()) {
      CurrentMessages().Show(TMsgKind::Error, QStringLiteral("The stored record of the event %1 cannot be read (%2).")
                                                  .arg(m_model->IdAt(row), why));
      return;
    }
  }
  std::unique_ptr<tHistoryEvent> event = ReloadRow(row);
  if (!event) return;
  // The dialog refers to the event without owning it; exec() returns only when it is closed, so
  // the local event lives long enough.
  TfmHistoryEventMaint view(this, *event);
  view.exec();
}

void TfmHistoryMaint::btnFirstClick() {
  SelectRow(0);
}

void TfmHistoryMaint::btnPrevClick() {
  const int row = m_grid->currentIndex().isValid() ? m_grid->currentIndex().row() : -1;
  if (row > 0) SelectRow(row - 1);
}

void TfmHistoryMaint::btnNextClick() {
  // Without a current row this is -1, so Next goes to row 0 while Prev does nothing. On an empty
  // grid -1 < -1 is false and Next does nothing either.
  const int row = m_grid->currentIndex().isValid() ? m_grid->currentIndex().row() : -1;
  if (row < m_model->rowCount() - 1) SelectRow(row + 1);
}

void TfmHistoryMaint::btnLastClick() {
  SelectRow(m_model->rowCount() - 1);
}

void TfmHistoryMaint::btnCancelClick() {
  close();
}

// Leaves the queue list here and not in the destructor, as the deletion follows later. The flag
// keeps the destructor from reporting the window twice and stops a refresh still due. With m_list
// empty, ReloadRow finds no more port events.
void TfmHistoryMaint::closeEvent(QCloseEvent* event) {
  if (!m_closedOnce && HistoryExists()) History().QueueWindowClosed(m_queueName);
  m_closedOnce = true;
  m_list.clear();
  event->accept();
}
