/*
 * Shows the stored polls in a modal dialog where they can be sorted, selected, printed, previewed,
 * exported, consolidated and deleted. The form owns a TPollsGridModel; TPollGrid displays it
 * through TPollsWindow, a small model of just the rows in sight, so the view's own row numbers are
 * offsets from the top row. Clicks reach the form as poll row numbers and update both the
 * selection and the record of the shared table, from which preview and consolidation take their
 * poll. While m_own is set, the grid itself is moving the current cell or the scroll bar, and its
 * handlers must not take that for the user's doing.
 */
#include "shell/forms/AllPollsFrmU.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

#include "framework/GlobalValues.h"
#include "framework/PollExportSeam.h"
#include "platform/IniFile.h"
#include "platform/Messages.h"
#include "platform/ShownDates.h"
#include "platform/Waits.h"
#include "platform/db/Table.h"
#include "shell/AllPollsDmU.h"
#include "shell/AllPollsGrid.h"
#include "shell/forms/ConsolidateFM.h"
#include "shell/forms/StatusFM.h"

namespace {

// Least column widths in pixels, by position; the form's constructor only widens them. A column
// past the end of this list starts from 0.
const int kWidths[] = {53, 87, 116, 122, 119, 60, 68, 57, 75};

}  // namespace

// The rows of the polls that the grid has room for, from its top row on;
// the row numbers in the margin are those of the polls.
class TPollsWindow : public QAbstractTableModel {
public:
  explicit TPollsWindow(QObject* parent) : QAbstractTableModel(parent) {}

  // The old source's signals are cut first, so that its resets no longer reach this window. A null
  // source leaves a model without rows and columns.
  void SetSource(TPollsGridModel* source) {
    beginResetModel();
    if (m_source) disconnect(m_source, nullptr, this, nullptr);
    m_source = source;
    m_top = 0;
    if (m_source) {
      connect(m_source, &QAbstractItemModel::modelAboutToBeReset, this, [this] { beginResetModel(); });
      connect(m_source, &QAbstractItemModel::modelReset, this, [this] {
        // The list may have become shorter: with the top at 40 and 30 polls left, the top becomes
        // 29. An empty list gives 0.
        m_top = std::clamp(m_top, 0, std::max(0, SourceRows() - 1));
        endResetModel();
      });
      connect(m_source, &QAbstractItemModel::dataChanged, this,
              [this](const QModelIndex&, const QModelIndex&, const QList<int>& roles) {
                // The source's range counts poll rows, so instead of translating it the window
                // reports all of its own rows as changed. With no rows there is no valid index to
                // report.
                if (rowCount() > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), roles);
              });
    }
    endResetModel();
  }
  TPollsGridModel* Source() const { return m_source; }
  int SourceRows() const { return m_source ? m_source->rowCount() : 0; }
  int Top() const { return m_top; }
  // The window's place and size; the view reads it afresh.
  void Place(int top, int rows) {
    // An unchanged place must not reset the model, since a reset makes the view drop its current
    // cell and lay itself out again.
    if (top == m_top && rows == m_rows) return;
    beginResetModel();
    m_top = top;
    m_rows = rows;
    endResetModel();
  }

  int rowCount(const QModelIndex& parent = {}) const override {
    // Fewer rows than asked for remain near the end: with 100 polls, the top at 95 and room for
    // 11, the window has 5.
    return parent.isValid() ? 0 : std::clamp(SourceRows() - m_top, 0, m_rows);
  }
  int columnCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() || !m_source ? 0 : m_source->columnCount();
  }
  QVariant data(const QModelIndex& index, int role) const override {
    return index.isValid() && m_source ? m_source->data(m_source->index(m_top + index.row(), index.column()), role)
                                       : QVariant();
  }
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (!m_source) return {};
    return m_source->headerData(orientation == Qt::Vertical ? m_top + section : section, orientation, role);
  }

private:
  TPollsGridModel* m_source = nullptr;
  int m_top = 0;
  int m_rows = 1;
};

TPollGrid::TPollGrid(QWidget* parent) : QTableView(parent), m_window(std::make_unique<TPollsWindow>(nullptr)) {
  setObjectName(QStringLiteral("DBGrid1"));
  setSelectionMode(QAbstractItemView::NoSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Every row keeps this one height, because PageRows divides the viewport's height by it.
  verticalHeader()->setDefaultSectionSize(20);
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  // The bar's values then count rows and not pixels, which updateGeometries and scrollContentsBy
  // build on.
  setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
  setModel(m_window.get());
}

TPollGrid::~TPollGrid() {
  // The view lets go of the window model here, as the m_window member is destroyed before the
  // QTableView base.
  setModel(nullptr);
}

void TPollGrid::SetSource(TPollsGridModel* source) {
  m_window->SetSource(source);
  // A row number of the old source means nothing in the new one, so there is no current row until
  // one is set or clicked.
  m_current = -1;
  FitWindow();
}

int TPollGrid::TopRow() const {
  return m_window->Top();
}

int TPollGrid::SourceRows() const {
  return m_window->SourceRows();
}

int TPollGrid::PageRows() const {
  // Counts the rows that fit wholly: a viewport 215 high with rows of 20 gives 10. It is at least
  // 1, so that paging moves even in a tiny window.
  return std::max(1, viewport()->height() / std::max(1, verticalHeader()->defaultSectionSize()));
}

void TPollGrid::ScrollToRow(int top) {
  // The last page stays full: with 100 polls and 10 to a page the top is at most 90. A list
  // shorter than a page stays at 0.
  top = std::clamp(top, 0, std::max(0, SourceRows() - PageRows()));
  // A row more than fits wholly: the last one shows in part.
  m_window->Place(top, PageRows() + 1);
  // Placing the window may have reset the model, and the view then forgets its current cell. It is
  // set again from m_current, which counts over all polls and so survives the reset.
  ShowCurrent();
  updateGeometries();
  viewport()->update();
}

void TPollGrid::FitWindow() {
  // As many rows as there is room for now, the top row kept where it can be.
  ScrollToRow(TopRow());
}

// Scrolls no further than needed: with rows 0 to 9 in sight, row 12 moves the top to 3, which
// makes it the last whole row. The partly shown row below the page counts as out of sight.
void TPollGrid::BringIntoSight(int row) {
  if (row < 0) return;
  if (row < TopRow())
    ScrollToRow(row);
  else if (row >= TopRow() + PageRows())
    ScrollToRow(row - PageRows() + 1);
}

// Puts the view's current cell on the current poll, or on none when that poll is outside the
// window; m_current itself is kept. The flag stops currentChanged from writing the view's answer
// back, and the earlier flag value is restored because these guarded calls can nest.
void TPollGrid::ShowCurrent() {
  const int at = m_current - TopRow();
  const bool own = std::exchange(m_own, true);
  if (m_current >= 0 && at >= 0 && at < m_window->rowCount())
    selectionModel()->setCurrentIndex(m_window->index(at, m_currentColumn), QItemSelectionModel::NoUpdate);
  else
    selectionModel()->clearCurrentIndex();
  m_own = own;
}

void TPollGrid::SetCurrentRow(int row) {
  if (row < 0 || row >= SourceRows()) return;
  // Set before any scrolling, because ScrollToRow calls ShowCurrent. The call below is still
  // needed for a row already in sight, where nothing scrolls.
  m_current = row;
  BringIntoSight(row);
  ShowCurrent();
}

// The rectangle is empty for a row outside the window; the partly shown last row still has one.
QRect TPollGrid::RowRect(int row, int column) const {
  const int at = row - TopRow();
  if (at < 0 || at >= m_window->rowCount()) return {};
  return visualRect(m_window->index(at, column));
}

// Turns a cell the user picked into a poll row: cell 3 under a top of 40 is row 43. An invalid
// index is not recorded, so losing the view's cell does not lose the current poll.
void TPollGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  if (!m_own && current.isValid()) {
    m_current = TopRow() + current.row();
    m_currentColumn = current.column();
  }
  QTableView::currentChanged(current, previous);
}

void TPollGrid::scrollTo(const QModelIndex& index, ScrollHint hint) {
  if (!index.isValid()) return;
  // Worked out before the scroll: BringIntoSight may move the window and reset the model, after
  // which the index passed in no longer fits. A new one is made below from the poll row.
  const int row = TopRow() + index.row();
  BringIntoSight(row);
  // The columns scroll as the view scrolls them; the rows are the window's.
  const QModelIndex shown = m_window->index(row - TopRow(), index.column());
  const int top = TopRow();
  const bool own = std::exchange(m_own, true);
  QTableView::scrollTo(shown, hint);
  // The view reckons in the window's few rows and may have moved the bar to suit; the bar goes
  // back to the poll row at the top, with the flag keeping scrollContentsBy from scrolling on it.
  verticalScrollBar()->setValue(top);
  m_own = own;
}

void TPollGrid::updateGeometries() {
  // The view sets the bar for the rows it holds first; the bar stands for
  // every poll, a row a step.
  const bool own = std::exchange(m_own, true);
  QTableView::updateGeometries();
  QScrollBar* bar = verticalScrollBar();
  const int page = PageRows();
  // For 100 polls and a page of 10 the bar runs from 0 to 90, the same limit as in ScrollToRow, so
  // a bar value can be used as a top row unchanged.
  bar->setRange(0, std::max(0, SourceRows() - page));
  bar->setPageStep(page);
  bar->setSingleStep(1);
  bar->setValue(TopRow());
  m_own = own;
}

// The vertical distance tells only that the bar moved; the new top row is read from the bar's
// value. The sideways part goes to the view with a vertical distance of 0, so that it shifts no
// rows.
void TPollGrid::scrollContentsBy(int dx, int dy) {
  // The rows in sight change, not the pixels.
  if (dy != 0 && !m_own) ScrollToRow(verticalScrollBar()->value());
  if (dx != 0) QTableView::scrollContentsBy(dx, 0);
}

void TPollGrid::resizeEvent(QResizeEvent* event) {
  QTableView::resizeEvent(event);
  // A new height changes PageRows, and with it the size of the window and the range of the bar.
  FitWindow();
}

void TPollGrid::mousePressEvent(QMouseEvent* event) {
  QTableView::mousePressEvent(event);
  const QModelIndex index = indexAt(event->position().toPoint());
  if (event->button() == Qt::LeftButton && index.isValid())
    emit CellClicked(TopRow() + index.row(), event->modifiers());
}

void TPollGrid::mouseDoubleClickEvent(QMouseEvent* event) {
  const QModelIndex index = indexAt(event->position().toPoint());
  if (event->button() != Qt::LeftButton || !index.isValid()) return;
  // The double click's row is the clicked one, whatever click came before it.
  const int row = TopRow() + index.row();
  // The click goes out first: the form's handler for it moves the shared table to this poll, and
  // the preview started by the second signal reads the poll from there.
  emit CellClicked(row, event->modifiers());
  emit RowDoubleClicked(row);
}

void TPollGrid::keyPressEvent(QKeyEvent* event) {
  if (event->modifiers().testFlag(Qt::ShiftModifier) || event->key() == Qt::Key_Shift) m_shift = true;
  // The moves between rows are over every poll, not over the rows in sight.
  const bool control = event->modifiers().testFlag(Qt::ControlModifier);
  // Here -1 stands for a key left to the view, such as Home without Ctrl. Up from row 0 and Page
  // Up from row 9 with a page of 10 also come to -1, so the test below exempts these two keys and
  // the clamp takes them to row 0.
  int to = -1;
  switch (event->key()) {
    case Qt::Key_Up:
      to = m_current - 1;
      break;
    case Qt::Key_Down:
      to = m_current + 1;
      break;
    case Qt::Key_PageUp:
      to = m_current - PageRows();
      break;
    case Qt::Key_PageDown:
      to = m_current + PageRows();
      break;
    case Qt::Key_Home:
      if (control) to = 0;
      break;
    case Qt::Key_End:
      if (control) to = SourceRows() - 1;
      break;
    default:
      break;
  }
  if (to == -1 && !(event->key() == Qt::Key_Up || event->key() == Qt::Key_PageUp)) {
    QTableView::keyPressEvent(event);
    return;
  }
  if (SourceRows() > 0) SetCurrentRow(std::clamp(to, 0, SourceRows() - 1));
  event->accept();
}

void TPollGrid::keyReleaseEvent(QKeyEvent* event) {
  // The release of Shift itself clears the flag whatever modifiers the event still reports.
  if (!event->modifiers().testFlag(Qt::ShiftModifier) || event->key() == Qt::Key_Shift) m_shift = false;
  QTableView::keyReleaseEvent(event);
}

TfrmAllPolls::TfrmAllPolls(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmAllPolls"));
  setWindowTitle(QStringLiteral("All Polls"));
  auto* layout = new QVBoxLayout(this);
  auto* bar = new QHBoxLayout;
  auto button = [this, bar](const char* name, const char* caption) {
    auto* b = new QPushButton(QString::fromUtf8(caption), this);
    b->setObjectName(QLatin1StringView(name));
    // Otherwise Enter in the dialog would press one of these buttons, as QDialog does with
    // auto-default ones.
    b->setAutoDefault(false);
    bar->addWidget(b);
    return b;
  };
  m_first = button("btnFirst", "|<");
  m_prior = button("btnPrior", "<");
  m_next = button("btnNext", ">");
  m_last = button("btnLast", ">|");
  m_delete = button("btnDelete", "Delete");
  m_zeroSkip = new QCheckBox(QStringLiteral("Zero Skip"), this);
  m_zeroSkip->setObjectName(QStringLiteral("cbxZeroSkip"));
  bar->addWidget(m_zeroSkip);
  m_print = button("btnPrint", "&Print");
  m_preview = button("BtnPreview", "Pre&view");
  m_export = button("btnExport", "&Export");
  m_cons = button("btnCons", "&Consolidate");
  layout->addLayout(bar);
  m_grid = new TPollGrid(this);
  layout->addWidget(m_grid);
  resize(900, 500);

  // Opening.
  m_zeroSkip->setChecked(OpenSettingsSection(QStringLiteral("Reports"))->ReadBool(QStringLiteral("Zero Skip"), true));
  const bool hideParts =
      OpenSettingsSection(QStringLiteral("Reporting"))->ReadBool(QStringLiteral("CRS3000Fncl"), false);
  TTable& shared = SharedAllPolls();
  // A consolidation that was killed left its temporary poll: it is no poll of a register.
  try {
    // Done before the model is made, so that a removed leftover is not listed. A failure is shown
    // and the window opens all the same.
    RemoveConsolidationLeftovers(*shared.Database());
  } catch (const std::exception& e) {
    CurrentMessages().Error(QString::fromUtf8(e.what()));
  }
  m_model = std::make_unique<TPollsGridModel>(*shared.Database(), shared.StoredName());
  if (hideParts) m_model->SetHideFinancialParts(true);
  m_grid->SetSource(m_model.get());
  // Each column at least as wide as its title and what it holds: a date
  // with its time, the longest counter, the rows shown now.
  const QFontMetrics cells = m_grid->fontMetrics();
  const QFontMetrics titles = m_grid->horizontalHeader()->fontMetrics();
  const int margin = 2 * (m_grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_grid) + 1) + 4;
  const int titleMargin = 2 * m_grid->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, m_grid) + 16;
  const int widestStamp = cells.horizontalAdvance(ShownDateTime(QDateTime(QDate(2028, 12, 28), QTime(20, 58, 58))));
  for (int i = 0; i < m_model->columnCount(); ++i) {
    const QString title = m_model->headerData(i, Qt::Horizontal).toString();
    int width = i < int(std::size(kWidths)) ? kWidths[i] : 0;
    width = std::max(width, titles.horizontalAdvance(title) + titleMargin);
    // This measures only rows the grid holds now, so date columns and the counter are also given
    // room for a long sample value: a wide date and time, and the largest 32-bit number.
    m_grid->resizeColumnToContents(i);
    width = std::max(width, m_grid->columnWidth(i) + 4);
    if (title.endsWith(QLatin1StringView("Date"))) width = std::max(width, widestStamp + margin);
    if (title == QLatin1StringView("Z Counter")) width = std::max(width, cells.horizontalAdvance(QStringLiteral("2147483647")) + margin);
    m_grid->setColumnWidth(i, width);
  }
  // Opens on the last poll. With no polls the row is -1, which GoToRow ignores.
  GoToRow(m_model->rowCount() - 1);

  connect(m_grid, &TPollGrid::CellClicked, this, &TfrmAllPolls::DBGrid1CellClick);
  connect(m_grid, &TPollGrid::RowDoubleClicked, this, [this](int) {
    if (!m_previewing) BtnPreviewClick();
  });
  connect(m_grid->horizontalHeader(), &QHeaderView::sectionClicked, this, &TfrmAllPolls::DBGrid1TitleClick);
  connect(m_zeroSkip, &QCheckBox::clicked, this, &TfrmAllPolls::cbxZeroSkipClick);
  connect(m_print, &QPushButton::clicked, this, &TfrmAllPolls::btnPrintClick);
  connect(m_preview, &QPushButton::clicked, this, [this] {
    if (!m_previewing) BtnPreviewClick();
  });
  connect(m_export, &QPushButton::clicked, this, &TfrmAllPolls::btnExportClick);
  connect(m_cons, &QPushButton::clicked, this, &TfrmAllPolls::btnConsClick);
  connect(m_delete, &QPushButton::clicked, this, &TfrmAllPolls::DeleteClick);
  connect(m_first, &QPushButton::clicked, this, [this] { GoToRow(0); });
  connect(m_last, &QPushButton::clicked, this, [this] { GoToRow(m_model->rowCount() - 1); });
  connect(m_prior, &QPushButton::clicked, this, [this] { GoToRow(std::max(0, m_grid->CurrentRow() - 1)); });
  connect(m_next, &QPushButton::clicked, this, [this] {
    GoToRow(std::min(m_model->rowCount() - 1, m_grid->CurrentRow() + 1));
  });
}

TfrmAllPolls::~TfrmAllPolls() {
  // The model is a member and is destroyed before the child widgets, so the grid must drop it
  // first.
  m_grid->SetSource(nullptr);
}

void TfrmAllPolls::closeEvent(QCloseEvent* event) {
  // Takes back the index that a title click may have set, as other code uses the same table.
  if (TTable* shared = dmAllPolls() ? dmAllPolls()->tblAllPolls() : nullptr; shared && shared->Active())
    shared->SetIndexName(QString());
  QDialog::closeEvent(event);
}

void TfrmAllPolls::GoToRow(int row) {
  if (row < 0 || row >= m_model->rowCount()) return;
  m_grid->SetCurrentRow(row);
}

// Reads the record the shared table stands on, not the grid's current row. The result is 0 for a
// closed or empty table or a null id, and callers take 0 for no poll.
int32_t TfrmAllPolls::CurrentPollId() const {
  TTable* shared = dmAllPolls() ? dmAllPolls()->tblAllPolls() : nullptr;
  if (!shared || !shared->Active() || (shared->Eof() && shared->Bof())) return 0;
  const TField& field = shared->FieldByName(QStringLiteral("Poll Id"));
  return field.IsNull() ? 0 : field.AsInteger();
}

void TfrmAllPolls::MoveShared(int32_t pollId) {
  TTable& shared = SharedAllPolls();
  // The search is by poll id, so an index chosen by a title click is set aside for it and put back
  // afterwards; otherwise the id would be looked up in that index's field.
  const QString saved = shared.IndexName();
  shared.SetIndexName(QString());
  shared.FindKey({pollId});
  shared.SetIndexName(saved);
}

void TfrmAllPolls::DBGrid1CellClick(int row, Qt::KeyboardModifiers modifiers) {
  const int32_t pollId = m_model->PollIdAt(row);
  if (pollId == 0) return;
  MoveShared(pollId);
  // A plain click selects one poll, Ctrl adds or removes it, and Shift selects from the anchor to
  // the clicked row. With nothing selected, Shift has no range to extend and the click counts as
  // one without it.
  const bool shift = modifiers.testFlag(Qt::ShiftModifier) || m_grid->ShiftFlag();
  QSet<int32_t> selected = m_model->Selected();
  if (!shift || selected.isEmpty()) {
    if (modifiers.testFlag(Qt::ControlModifier)) {
      if (!selected.remove(pollId)) selected.insert(pollId);
    } else {
      selected = {pollId};
    }
    m_anchor = pollId;
  } else {
    int from = m_model->RowOf(m_anchor);
    // The anchor's poll may have left the list; the range is then the clicked row alone.
    if (from < 0) from = row;
    const int first = std::min(from, row), last = std::max(from, row);
    selected.clear();
    for (const int32_t id : m_model->PollIdsBetween(first, last)) selected.insert(id);
    // The anchor moves to the lower end of the range. After a click on row 3 and a Shift click on
    // row 7 it is at 7, so a Shift click on row 5 then selects rows 5 to 7.
    m_anchor = m_model->PollIdAt(last);
  }
  m_model->SetSelected(selected);
}

// Sorts by the first index that fits the column; a column without one keeps the order as it is.
void TfrmAllPolls::DBGrid1TitleClick(int column) {
  if (column < 0 || column >= m_model->Columns().size()) return;
  const QString field = m_model->Columns()[column];
  TTable& shared = SharedAllPolls();
  shared.Refresh();
  // The composite keys of "Poll Id" and "Machine Id" lead with them.
  const bool leading = field == QLatin1StringView("Poll Id") || field == QLatin1StringView("Machine Id");
  for (const TIndexDef& index : shared.Indexes()) {
    const bool fits = leading ? !index.fields.isEmpty() && index.fields.first().compare(field, Qt::CaseInsensitive) == 0
                              : index.fields.size() == 1 && index.fields.first().compare(field, Qt::CaseInsensitive) == 0;
    if (!fits) continue;
    // Taken before the new order, as row numbers change with it; the same poll is then found again
    // and stays current.
    const int32_t current = m_model->PollIdAt(m_grid->CurrentRow());
    shared.SetIndexName(index.name);
    QList<bool> nocase;
    for (int i = 0; i < index.fields.size(); ++i) nocase << index.caseInsensitive;
    m_model->SetOrder(index.fields, nocase);
    GoToRow(current ? m_model->RowOf(current) : 0);
    return;
  }
}

void TfrmAllPolls::cbxZeroSkipClick() {
  OpenSettingsSection(QStringLiteral("Reports"))->WriteBool(QStringLiteral("Zero Skip"), m_zeroSkip->isChecked());
}

void TfrmAllPolls::DoAReport(bool print) {
  const int32_t pollId = CurrentPollId();
  if (pollId == 0) return;
  PresentPoll(pollId, print, m_zeroSkip->isChecked());
}

// Each selected poll is made the shared table's record first, because DoAReport prints the poll
// found there. With no selection nothing is printed.
void TfrmAllPolls::btnPrintClick() {
  for (const int32_t pollId : m_model->SelectedInOrder()) {
    MoveShared(pollId);
    DoAReport(true);
  }
}

void TfrmAllPolls::BtnPreviewClick() {
  // Waiting events are handled before the poll is read, so a click still in the queue can move the
  // shared table first.
  ProcessMessages();
  const int32_t pollId = CurrentPollId();
  if (pollId == 0) return;
  if (const std::optional<TPollHeader> poll = ReadPollHeader(*SharedAllPolls().Database(), pollId)) {
    if (poll->ecrClass.contains(QLatin1StringView("Sharp"), Qt::CaseInsensitive) &&
        (poll->rptClass.contains(QLatin1StringView("DepartmentTransZ"), Qt::CaseInsensitive) ||
         poll->rptClass.contains(QLatin1StringView("DeptTransZ"), Qt::CaseInsensitive))) {
      CurrentMessages().Show(TMsgKind::Plain, QStringLiteral("Not a valid report."));
      return;
    }
  }
  // A second click or double click while the preview runs starts nothing.
  m_previewing = true;
  // The destructor clears the flag on leaving, also when the report throws; otherwise no preview
  // could start again in this window.
  struct TBack {
    bool& flag;
    ~TBack() { flag = false; }
  } back{m_previewing};
  DoAReport(false);
}

void TfrmAllPolls::DeleteClick() {
  const std::vector<int32_t> selected = m_model->SelectedInOrder();
  std::vector<int32_t> targets = selected;
  // With fewer than two polls selected the grid's current row is deleted, even if the one selected
  // poll is another.
  if (targets.size() < 2) {
    const int32_t current = m_model->PollIdAt(m_grid->CurrentRow());
    if (current == 0) return;
    targets = {current};
  }
  TDatabase& db = *SharedAllPolls().Database();
  for (const int32_t id : targets) {
    const std::optional<TPollHeader> poll = ReadPollHeader(db, id);
    // One such part among the targets stops the whole deletion, before the question and before
    // anything is removed.
    if (poll && IsFinancialPart(poll->rptClass)) {
      CurrentMessages().Show(TMsgKind::Plain, QLatin1StringView(kPartDeleteText));
      return;
    }
  }
  if (CurrentMessages().Ask(TMsgKind::Confirmation, QStringLiteral("Confirm Delete"),
                            TMsgButton::Ok | TMsgButton::Cancel) != TMsgButton::Ok)
    return;
  // The last to the second first, then the first.
  std::vector<int32_t> order(targets.rbegin(), targets.rend() - 1);
  // Targets 4, 7, 9 give 9, 7 above and 4 here. For a single target the list above is empty and
  // this line supplies it.
  order.push_back(targets.front());
  const int row = m_grid->CurrentRow();
  DeletePolls(order);
  m_model->SetSelected({});
  m_model->Reload();
  // The current row keeps its number where it can: from row 9 of 10, with 3 polls deleted, it
  // becomes row 6, the new last one.
  GoToRow(std::min(row, m_model->rowCount() - 1));
}

void TfrmAllPolls::btnExportClick() {
  TPollExportRequest request;
  request.sender = TPollExportSender::ExportButton;
  const std::vector<int32_t> selected = m_model->SelectedInOrder();
  // A selection counts from two polls up; below that the shared table's record is exported.
  if (selected.size() >= 2)
    request.pollIds = selected;
  else if (const int32_t current = CurrentPollId())
    request.pollIds = {current};
  if (request.pollIds.empty()) return;
  ExportPolls(request);
}

void TfrmAllPolls::btnConsClick() {
  // The selection only has to exist; the poll consolidated is the shared table's record.
  if (m_model->Selected().isEmpty()) {
    CurrentMessages().Show(TMsgKind::Plain, QLatin1StringView(kNoReportsSelected));
    return;
  }
  const int32_t pollId = CurrentPollId();
  const std::optional<TPollHeader> poll = pollId ? ReadPollHeader(*SharedAllPolls().Database(), pollId) : std::nullopt;
  if (!poll) return;
  if (!CanConsolidate(*poll)) {
    CurrentMessages().Show(TMsgKind::Plain, QLatin1StringView(kCannotConsolidate));
    return;
  }
  TConsolidateRanges ranges;
  {
    TfrmConsolidate dialog(this);
    if (dialog.exec() != QDialog::Accepted) return;
    ranges = dialog.Ranges();
  }
  TfrmStatus status(this);
  status.show();
  ZeroSkip = m_zeroSkip->isChecked();
  TConsolidateSteps steps;
  // These callbacks hold the status window by reference, so they may run only while this method
  // does.
  steps.status = [&status](const QString& text) { status.SetStatus(text); };
  steps.showProgress = [&status] { status.ShowProgress(); };
  steps.progressStep = [&status] { status.Step(); };
  ConsolidatePoll(*poll, ranges, steps);
  status.close();
  m_model->Reload();
}

// Returns once the window is closed; the form, its grid and its model end with this scope.
void ShowPolledDataWindow(QWidget* parent) {
  TfrmAllPolls form(parent);
  form.exec();
}
