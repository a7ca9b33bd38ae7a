/*
 * Supplies a grid's rows from one of two sources: the stored "History" records, decoded a page at
 * a time, or a port's waiting events, turned into texts at once. ShowHistory and ShowQueue choose
 * the source and fix the row count inside a model reset. After that a cell request goes from data
 * through Text to Row, which calls ReadPage when the row's page is not kept. Page numbers count
 * back from the last row, so they hold only for the row count ShowHistory took; it has to run
 * again to show records added or removed since.
 */
#include "comm/HistoryGrid.h"

#include <QSqlQuery>
#include <algorithm>

#include "comm/ActnUnit.h"
#include "comm/CommBase.h"
#include "comm/HistoryUnit.h"
#include "framework/EcrFnct.h"
#include "framework/GlobalValues.h"
#include "framework/OdbBde.h"
#include "framework/OdbUnitFile.h"
#include "platform/db/Database.h"
#include "platform/db/DbSql.h"
#include "platform/ShownDates.h"

namespace {

constexpr int kPageRows = 100;
// Pages kept; a grid shows a page or two at a time.
constexpr int kKeptPages = 40;

const QString kIdColumn = QStringLiteral("HisEvId");
const QString kObjectColumn = QStringLiteral("Object");

// The object database's connection, where "History" is kept.
TDatabase* HistoryDatabase() {
  TObjectDatabase* db = ObjectDatabase();
  auto* driver = db ? dynamic_cast<TBdeOdbDriver*>(&db->Driver()) : nullptr;
  return driver ? driver->Connection() : nullptr;
}

// colMarker is not filled, so that column stays empty. Taking the array by reference fixes its
// size at compile time to the columns of TColumn.
void FillTexts(QString (&texts)[THistoryGridModel::colColor + 1], const tHistoryEvent& event) {
  const QDateTime stamp = EcrClock::ToQt(event.DateTime);
  texts[THistoryGridModel::colId] = event.HisEvId;
  texts[THistoryGridModel::colMachine] = event.MachineId;
  texts[THistoryGridModel::colType] = EventTypeText(event);
  texts[THistoryGridModel::colName] = EventNameText(event);
  texts[THistoryGridModel::colStatus] = tHistory::StatusText(event.Status);
  texts[THistoryGridModel::colDate] = ShownDate(stamp.date());
  texts[THistoryGridModel::colTime] = CommLogTime(stamp.time());
  texts[THistoryGridModel::colColor] = QString::number(HistoryStatusColour(event.Status));
}

}  // namespace

// An event without an action, or with one of another kind, falls through to "Program Receive".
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

// Red is the low byte: 128 is 0x000080, a dark red, and 8388608 is 0x800000, a dark blue. A status
// with no case of its own gets 16777215, 0xFFFFFF, which is white.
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

THistoryGridModel::THistoryGridModel(QObject* parent) : QAbstractTableModel(parent) {}

THistoryGridModel::~THistoryGridModel() = default;

void THistoryGridModel::ShowHistory() {
  beginResetModel();
  m_history = true;
  m_rows = 0;
  m_queueRows.clear();
  m_pages.clear();
  m_pageReads = 0;
  m_table.clear();
  try {
    OpenHistoryFile();
    if (TDatabase* db = HistoryDatabase()) {
      m_table = db->FindTable(QStringLiteral("History"));
      if (!m_table.isEmpty())
        m_rows = db->ScalarValue(QStringLiteral("SELECT count(*) FROM %1").arg(DbSql::Quote(m_table)), {},
                                 QStringLiteral("Reading the history"))
                     .toInt();
    }
  } catch (const std::exception&) {
    // Nothing can be listed; the window shows its empty row.
    m_rows = 0;
  }
  endResetModel();
}

// The events must not be null. Their texts are copied into the rows, so the model keeps no event
// after the call. A row's id comes from the event's own HisEvId.
void THistoryGridModel::ShowQueue(std::vector<std::pair<QString, std::unique_ptr<tHistoryEvent>>> events) {
  beginResetModel();
  m_history = false;
  m_pages.clear();
  m_queueRows.clear();
  for (const auto& [id, event] : events) {
    TRow row;
    FillTexts(row.texts, *event);
    m_queueRows.push_back(std::move(row));
  }
  m_rows = static_cast<int>(m_queueRows.size());
  endResetModel();
}

int THistoryGridModel::rowCount(const QModelIndex& parent) const {
  // With no event there is still one row to draw. Row gives null for it, because 0 is not below
  // m_rows, and its cells come out empty.
  return parent.isValid() ? 0 : std::max(1, m_rows);
}

int THistoryGridModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : colColor + 1;
}

// Fills the mutable page cache from within const calls. With 250 rows, page 0 covers rows 150 to
// 249 and page 2 covers only 0 to 49, since first is held at 0.
void THistoryGridModel::ReadPage(int page) const {
  // All pages go at once, so a TRow pointer from Row must not be kept across a call that may read
  // another page.
  if (m_pages.size() >= kKeptPages) m_pages.clear();
  TPage read;
  // Pages are counted from the newest row, where the window opens.
  const int last = m_rows - 1 - page * kPageRows;
  const int first = std::max(0, last - kPageRows + 1);
  TDatabase* db = HistoryDatabase();
  if (db && !m_table.isEmpty() && last >= first) {
    // From the nearer end: an offset costs the rows it passes over.
    const bool fromEnd = first > m_rows - 1 - last;
    const QString direction = fromEnd ? QStringLiteral(" DESC") : QString();
    try {
      // The rowid settles ties between equal ids, so both directions give exact mirror images and
      // neighbouring pages neither repeat nor skip a row.
      QSqlQuery query = db->Exec(QStringLiteral("SELECT %1, %2 FROM %3 ORDER BY %1%4, rowid%4 LIMIT ? OFFSET ?")
                                     .arg(DbSql::Quote(kIdColumn), DbSql::Quote(kObjectColumn),
                                          DbSql::Quote(m_table), direction),
                                 {last - first + 1, fromEnd ? m_rows - 1 - last : first},
                                 QStringLiteral("Reading the history"));
      ++m_pageReads;
      // A row shows its action's kind and target, never its machine.
      const TActnListingScope listing;
      while (query.next()) {
        TRow row;
        row.texts[colId] = query.value(0).toString();
        // Caught for each record, so one that does not decode costs its own row and not the rest
        // of the page.
        try {
          const std::unique_ptr<tHistoryEvent> event =
              DecodeStoredObject<tHistoryEvent>(query.value(1).toByteArray());
          FillTexts(row.texts, *event);
          // The key column names the row, whatever the record says.
          row.texts[colId] = query.value(0).toString();
        } catch (const std::exception& e) {
          row.error = QString::fromUtf8(e.what());
          row.texts[colStatus] = UnreadableStatusText();
          row.texts[colColor] = QString::number(HistoryStatusColour(kHisFailed));
        }
        read.rows.push_back(std::move(row));
      }
    } catch (const std::exception&) {
      // What could be read stays; the rest of the page shows empty.
    }
    // Kept pages run in ascending id order whichever way they were read; Row's index arithmetic
    // depends on that.
    if (fromEnd) std::reverse(read.rows.begin(), read.rows.end());
  }
  // Stored even when the read failed and the page is empty, so that painting each of its cells
  // does not repeat the query.
  m_pages.insert(page, std::move(read));
}

const THistoryGridModel::TRow* THistoryGridModel::Row(int row) const {
  if (row < 0 || row >= m_rows) return nullptr;
  if (!m_history) return &m_queueRows[static_cast<size_t>(row)];
  // With 250 rows, row 49 gives (249 - 49) / 100 = page 2, whose first row is 0, so it is entry
  // 49. Row 150 gives page 0, whose first row is 150, so it is entry 0.
  const int page = (m_rows - 1 - row) / kPageRows;
  if (!m_pages.contains(page)) ReadPage(page);
  const TPage& read = m_pages[page];
  const int first = std::max(0, m_rows - (page + 1) * kPageRows);
  const int at = row - first;
  return at < static_cast<int>(read.rows.size()) ? &read.rows[static_cast<size_t>(at)] : nullptr;
}

QString THistoryGridModel::Text(int row, int column) const {
  const TRow* values = Row(row);
  return values && column >= 0 && column <= colColor ? values->texts[column] : QString();
}

QString THistoryGridModel::ErrorAt(int row) const {
  const TRow* values = Row(row);
  return values ? values->error : QString();
}

int THistoryGridModel::RowOf(const QString& id) const {
  if (id.isEmpty()) return -1;
  if (!m_history) {
    for (int r = 0; r < m_rows; ++r)
      if (m_queueRows[static_cast<size_t>(r)].texts[colId] == id) return r;
    return -1;
  }
  TDatabase* db = HistoryDatabase();
  if (!db || m_table.isEmpty()) return -1;
  try {
    const QVariant before = db->ScalarValue(
        QStringLiteral("SELECT count(*) FROM %1 WHERE %2 < ?").arg(DbSql::Quote(m_table), DbSql::Quote(kIdColumn)),
        {id}, QStringLiteral("Reading the history"));
    const int row = before.toInt();
    // The number of smaller ids is the row where the id would stand, and an absent id lands on its
    // successor. With 000001 and 000003 stored, 000002 gives row 1, which holds 000003, so the
    // answer is -1.
    return IdAt(row) == id ? row : -1;
  } catch (const std::exception&) {
    return -1;
  }
}

QVariant THistoryGridModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || role != Qt::DisplayRole) return {};
  return Text(index.row(), index.column());
}

QVariant THistoryGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return {};
  if (orientation == Qt::Vertical) return section + 1;
  // The titles follow the order of TColumn; a column added there needs its title at the same place
  // here.
  static const char* const kTitles[] = {"", "Id", "Machine Id", "Type", "Event Name", "Successful", "Date", "Time",
                                        "COLOR"};
  return section >= 0 && section <= colColor ? QVariant(QLatin1StringView(kTitles[section])) : QVariant();
}
