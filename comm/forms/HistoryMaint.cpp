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
#include <QStyledItemDelegate>
#include <QTableWidget>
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
#include "platform/ShownDates.h"

namespace {

const QString kHistory = QStringLiteral("History");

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
    const auto* grid = static_cast<const QTableWidget*>(parent());
    painter->save();
    if (index.column() == TfmHistoryMaint::colMarker) {
      const bool selected = option.state & QStyle::State_Selected;
      painter->fillRect(option.rect, selected ? QColor(Qt::black) : option.palette.color(QPalette::Button));
      painter->restore();
      return;
    }
    bool ok = false;
    const QTableWidgetItem* colour = grid->item(index.row(), TfmHistoryMaint::colColor);
    const int rgb = colour ? colour->text().toInt(&ok) : 0;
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
  button->setObjectName(name);
  return button;
}

// The legend: a disabled coloured edit per status with its label.
QWidget* NewLegend(QWidget* parent) {
  struct TEntry {
    const char* text;
    int rgb;
  };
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

QString EventTypeText(const tHistoryEvent& event) {
  const tActn* action = event.Action();
  if (action && action->InheritsFrom(tActnRpt::StaticClass())) return QStringLiteral("Report");
  if (action && action->InheritsFrom(tActnPrgSnd::StaticClass())) return QStringLiteral("Program Send");
  return QStringLiteral("Program Receive");
}

QString EventNameText(const tHistoryEvent& event) {
  QString name;
  if (const tActn* action = event.Action()) action->Detail(name);
  return name;
}

QString UnreadableStatusText() {
  return QStringLiteral("Cannot be read");
}

int HistoryStatusColour(int32_t status) {
  switch (status) {
    case kHisActive:
      return 128;
    case kHisPending:
      return 8388608;
    case kHisRetry:
      return 8421376;
    case kHisUserCancel:
      return 32896;
    case kHisFailed:
      return 8421504;
    case kHisSuccessWithRetry:
      return 8388736;
    default:
      return 16777215;
  }
}

TfmHistoryMaint::TfmHistoryMaint(const QString& queueName, QWidget* parent)
    : QWidget(parent, Qt::Window), m_queueName(queueName), m_grid(new QTableWidget(this)) {
  setObjectName(QStringLiteral("fmHistoryMaint"));
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(queueName);

  m_grid->setObjectName(QStringLiteral("grdHistory"));
  m_grid->setColumnCount(colColor + 1);
  m_grid->verticalHeader()->hide();
  m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
  m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_grid->horizontalHeader()->setSectionsMovable(true);
  m_grid->setItemDelegate(new THistoryCellDelegate(m_grid));
  m_grid->setColumnWidth(colMarker, 10);
  m_grid->setHorizontalHeaderLabels({QString(), QStringLiteral("Id"), QStringLiteral("Machine Id"),
                                     QStringLiteral("Type"), QStringLiteral("Event Name"),
                                     QStringLiteral("Successful"), QStringLiteral("Date"), QStringLiteral("Time"),
                                     QStringLiteral("COLOR")});
  m_grid->setColumnHidden(colColor, true);
  connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this] { bntViewClick(); });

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

  m_pnlHistory->setVisible(HistoryMode());
  m_pnlComPort->setVisible(!HistoryMode());
  Place();
  Reload();
}

TfmHistoryMaint::~TfmHistoryMaint() {
  // A window deleted without closing still leaves the queue list.
  if (!m_closedOnce && HistoryExists()) History().QueueWindowClosed(m_queueName);
}

bool TfmHistoryMaint::HistoryMode() const {
  return m_queueName == kHistory;
}

void TfmHistoryMaint::ShowQueueWindow() {
  show();
  raise();
  activateWindow();
}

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
  for (int r = 0; r < m_grid->rowCount(); ++r) {
    const QTableWidgetItem* item = m_grid->item(r, column);
    texts << (item ? item->text() : QString());
  }
  return texts;
}

QStringList TfmHistoryMaint::ListIds() const {
  QStringList ids;
  for (const QString& id : m_list) ids << id;
  return ids;
}

void TfmHistoryMaint::EmptyGrid() {
  m_grid->clearContents();
  m_grid->setRowCount(1);
  m_list.clear();
}

void TfmHistoryMaint::FillRow(int row, const tHistoryEvent& event) {
  const QDateTime stamp = EcrClock::ToQt(event.DateTime);
  const QString texts[] = {QString(),
                           event.HisEvId,
                           event.MachineId,
                           EventTypeText(event),
                           EventNameText(event),
                           tHistory::StatusText(event.Status),
                           ShownDate(stamp.date()),
                           CommLogTime(stamp.time()),
                           QString::number(HistoryStatusColour(event.Status))};
  for (int c = 0; c <= colColor; ++c) m_grid->setItem(row, c, new QTableWidgetItem(texts[c]));
}

void TfmHistoryMaint::FillUnreadableRow(int row, const tListedEvent& listed) {
  const QString texts[] = {QString(), listed.Id, QString(), QString(), QString(), UnreadableStatusText(),
                           QString(), QString(), QString::number(HistoryStatusColour(kHisFailed))};
  for (int c = 0; c <= colColor; ++c) m_grid->setItem(row, c, new QTableWidgetItem(texts[c]));
}

void TfmHistoryMaint::Reload(bool quiet) {
  m_reloading = true;
  struct TDone {
    bool& flag;
    ~TDone() { flag = false; }
  } done{m_reloading};
  struct TFit {
    TfmHistoryMaint& window;
    ~TFit() { window.FitColumns(); }
  } fit{*this};
  EmptyGrid();
  m_unreadable.clear();
  try {
    if (HistoryMode()) {
      std::vector<tListedEvent> events = LoadFinishedEvents();
      if (events.empty()) return;
      std::unique_ptr<TEcrProgressWindow> progress =
          quiet ? nullptr : CurrentEcrDialogs().ShowSaveProgress(nullptr);
      if (progress) progress->SetCaption(QStringLiteral("Getting History List"));
      m_grid->setRowCount(static_cast<int>(events.size()));
      for (size_t i = 0; i < events.size(); ++i) {
        if (events[i].Event) {
          FillRow(static_cast<int>(i), *events[i].Event);
        } else {
          FillUnreadableRow(static_cast<int>(i), events[i]);
          m_unreadable[events[i].Id] = events[i].Error;
        }
        if (progress) progress->SetPercent(static_cast<int>(100 * (i + 1) / events.size()));
        if (!quiet) ProcessMessages();
      }
      return;
    }
    std::vector<std::pair<QString, std::unique_ptr<tHistoryEvent>>> list;
    History().GetQueueEvents(m_queueName, list);
    if (list.empty()) return;
    m_grid->setRowCount(static_cast<int>(list.size()));
    for (size_t i = 0; i < list.size(); ++i) {
      m_list.push_back(list[i].first);
      FillRow(static_cast<int>(i), *list[i].second);
    }
  } catch (const std::exception&) {
    // What could be listed stays listed.
  }
}

void TfmHistoryMaint::FitColumns() {
  // Never narrower than the form's own widths, never so narrow that an id
  // or a date is cut.
  const int widths[] = {10, 41, 79, 88, 115, 65, 63, 65, 0};
  const QAbstractItemView* view = m_grid;
  for (int c = colId; c < colColor; ++c)
    m_grid->setColumnWidth(c, qMax(widths[c], qMax(view->sizeHintForColumn(c) + 4,
                                                    m_grid->horizontalHeader()->sectionSizeHint(c))));
}

void TfmHistoryMaint::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (m_shownOnce) return;
  m_shownOnce = true;
  // The history grows at its end: it opens on the latest events.
  if (HistoryMode() && m_grid->rowCount() > 0)
    m_grid->scrollToItem(m_grid->item(m_grid->rowCount() - 1, colId), QAbstractItemView::PositionAtBottom);
}

void TfmHistoryMaint::QueueChanged() {
  if (m_refreshDue) return;
  m_refreshDue = true;
  QTimer::singleShot(0, this, [this] { Refresh(); });
}

void TfmHistoryMaint::Refresh() {
  m_refreshDue = false;
  if (m_closedOnce) return;
  // A change while the files are being read (a command's reload pumps
  // messages) is read once that reload is done.
  if (m_reloading) {
    QueueChanged();
    return;
  }
  QStringList selected;
  for (const QModelIndex& index : m_grid->selectionModel()->selectedIndexes())
    if (const QTableWidgetItem* id = m_grid->item(index.row(), colId); id && !id->text().isEmpty())
      selected << id->text();
  const QTableWidgetItem* current = m_grid->currentRow() >= 0 ? m_grid->item(m_grid->currentRow(), colId) : nullptr;
  const QString currentId = current ? current->text() : QString();
  Reload(true);
  const QStringList ids = ColumnTexts(colId);
  std::vector<int> rows;
  for (int r = 0; r < ids.size(); ++r)
    if (!ids[r].isEmpty() && selected.contains(ids[r])) rows.push_back(r);
  SelectRows(rows);
  const int currentRow = currentId.isEmpty() ? -1 : static_cast<int>(ids.indexOf(currentId));
  if (currentRow >= 0) m_grid->setCurrentCell(currentRow, colId, QItemSelectionModel::NoUpdate);
}

std::vector<int> TfmHistoryMaint::SelectedRows() const {
  std::set<int> rows;
  for (const QModelIndex& index : m_grid->selectionModel()->selectedIndexes()) rows.insert(index.row());
  if (rows.empty() && m_grid->currentRow() >= 0) rows.insert(m_grid->currentRow());
  return {rows.begin(), rows.end()};
}

void TfmHistoryMaint::SelectRows(const std::vector<int>& rows) {
  m_grid->clearSelection();
  QItemSelection selection;
  for (int r : rows)
    if (r >= 0 && r < m_grid->rowCount())
      selection.select(m_grid->model()->index(r, 0), m_grid->model()->index(r, colColor));
  m_grid->selectionModel()->select(selection, QItemSelectionModel::Select);
  if (!rows.empty()) m_grid->setCurrentCell(rows.front(), colId, QItemSelectionModel::NoUpdate);
}

void TfmHistoryMaint::SelectRow(int row) {
  if (row < 0 || row >= m_grid->rowCount()) return;
  m_grid->setCurrentCell(row, colId, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

std::unique_ptr<tHistoryEvent> TfmHistoryMaint::ReloadRow(int row) const {
  if (HistoryMode()) {
    const QTableWidgetItem* id = m_grid->item(row, colId);
    if (!id || id->text().isEmpty()) return nullptr;
    return LoadFinishedEvent(id->text());
  }
  if (row < 0 || row >= static_cast<int>(m_list.size())) return nullptr;
  return LoadHistoryEvent(m_list[static_cast<size_t>(row)]);
}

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
    event->Location = event->ComPort;
    event->StartedByCalendar = false;
    event->ScriptId = QStringLiteral("User Retry");
    event->SchedId = QStringLiteral("User");
    event->InHistory = false;
    History().RequeueEvent(*event);
    if (!ports.contains(event->ComPort)) ports << event->ComPort;
  }
  for (const QString& port : ports) History().StartNextPending(port);
  if (HistoryMode())
    close();
  else
    Reload();
}

void TfmHistoryMaint::CancelEvents(const std::vector<int>& rows) {
  if (HistoryMode()) return;
  for (int row : rows) {
    std::unique_ptr<tHistoryEvent> event = ReloadRow(row);
    if (!event) continue;
    if (event->Status == kHisPending || event->Status == kHisRetry) {
      event->Status = kHisUserCancel;
      event->Location = kHistory;
      History().UpdateEvent(*event);
      event->Notify(kEventFailed);
    } else if (event->Status == kHisActive) {
      ComCtrl().CancelSessionsOf(event->MachineId);
    }
  }
  Reload();
}

void TfmHistoryMaint::btnCancelEventClick() {
  CancelEvents(SelectedRows());
}

void TfmHistoryMaint::btnCancelAllClick() {
  std::vector<int> rows;
  for (int r = 0; r < static_cast<int>(m_list.size()); ++r) rows.push_back(r);
  CancelEvents(rows);
}

void TfmHistoryMaint::RemoveRow(int row) {
  if (!HistoryMode() && row < static_cast<int>(m_list.size())) m_list.erase(m_list.begin() + row);
  if (m_grid->rowCount() > 1) {
    m_grid->removeRow(row);
    return;
  }
  for (int c = 0; c <= colColor; ++c) m_grid->setItem(row, c, new QTableWidgetItem(QString()));
}

void TfmHistoryMaint::btnDeleteClick() {
  const QTableWidgetItem* first = m_grid->item(0, colId);
  if (m_grid->rowCount() == 1 && (!first || first->text().isEmpty())) return;
  std::vector<int> rows = SelectedRows();
  if (rows.empty()) return;
  std::unique_ptr<TEcrProgressWindow> progress = CurrentEcrDialogs().ShowSaveProgress(nullptr);
  if (progress) progress->SetCaption(QStringLiteral("Deleting Entries"));
  int done = 0;
  for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
    const int row = *it;
    if (HistoryMode()) {
      const QTableWidgetItem* id = m_grid->item(row, colId);
      if (id && !id->text().isEmpty()) History().DeleteHistoryEvent(id->text());
      RemoveRow(row);
    } else if (std::unique_ptr<tHistoryEvent> event = ReloadRow(row)) {
      if (event->Status == kHisActive) {
        // Its session still stores it; the session's window cancels it.
        CurrentMessages().Show(TMsgKind::Plain,
                               QStringLiteral("Event ") + event->HisEvId + QStringLiteral(" must be canceled first"));
      } else {
        History().RemovePending(*event);
        // Whoever queued it waits for its end.
        event->Notify(kEventFailed);
        RemoveRow(row);
      }
    } else {
      // Gone meanwhile (run, cancelled, deleted): only the row goes.
      RemoveRow(row);
    }
    ++done;
    if (progress) progress->SetPercent(100 * done / static_cast<int>(rows.size()));
  }
}

void TfmHistoryMaint::bntViewClick() {
  const int row = m_grid->currentRow();
  if (row < 0) return;
  if (HistoryMode()) {
    const QTableWidgetItem* id = m_grid->item(row, colId);
    const auto damaged = id ? m_unreadable.find(id->text()) : m_unreadable.end();
    if (damaged != m_unreadable.end()) {
      CurrentMessages().Show(TMsgKind::Error, QStringLiteral("The stored record of the event %1 cannot be read (%2).")
                                                  .arg(damaged->first, damaged->second));
      return;
    }
  }
  std::unique_ptr<tHistoryEvent> event = ReloadRow(row);
  if (!event) return;
  TfmHistoryEventMaint view(this, *event);
  view.exec();
}

void TfmHistoryMaint::btnFirstClick() {
  SelectRow(0);
}

void TfmHistoryMaint::btnPrevClick() {
  if (m_grid->currentRow() > 0) SelectRow(m_grid->currentRow() - 1);
}

void TfmHistoryMaint::btnNextClick() {
  if (m_grid->currentRow() < m_grid->rowCount() - 1) SelectRow(m_grid->currentRow() + 1);
}

void TfmHistoryMaint::btnLastClick() {
  SelectRow(m_grid->rowCount() - 1);
}

void TfmHistoryMaint::btnCancelClick() {
  close();
}

void TfmHistoryMaint::closeEvent(QCloseEvent* event) {
  if (!m_closedOnce && HistoryExists()) History().QueueWindowClosed(m_queueName);
  m_closedOnce = true;
  m_list.clear();
  event->accept();
}
