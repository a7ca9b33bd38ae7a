/*
 * Serves a cursor's rows to Qt views from two cached counts and one cached row of values. The
 * cursor's hooks lead either to Reset, which rereads both counts, or to RowChanged, which
 * announces the current row alone; both forget the cached row, so the next data() call fetches it
 * anew. setData goes the other way, through the cursor's own move, edit and post.
 */
#include "platform/db/TableModel.h"

#include "platform/ShownDates.h"
#include "platform/db/DbErrors.h"
#include "platform/db/DbValue.h"
#include "platform/db/Table.h"

TTableModel::TTableModel(TTable& table, QObject* parent) : QAbstractTableModel(parent), m_table(table) {
  m_viewChanged = m_table.OnViewChanged.Connect([this](TTable&) { Reset(); });
  m_afterPost = m_table.AfterPost.Connect([this](TTable&) { RowChanged(); });
  // A field of -1 announces the row as a whole, as a search does when it lands; only a change to
  // one field needs a repaint here.
  m_dataChanged = m_table.OnDataChanged.Connect([this](TTable&, int field) {
    if (field >= 0) RowChanged();
  });
  Reset();
}

void TTableModel::Reset() {
  beginResetModel();
  m_cachedRow = -1;
  m_rows = m_table.Active() ? m_table.RecordCount() : 0;
  m_columns = m_table.Active() ? m_table.FieldCount() : 0;
  endResetModel();
}

void TTableModel::RowChanged() {
  m_cachedRow = -1;
  if (!m_table.Active()) return;
  // dataChanged cannot tell a view that rows came or went, so a different count takes a full
  // reset.
  if (m_table.RecordCount() != m_rows) {
    Reset();
    return;
  }
  const int row = m_table.RecNo();
  if (row >= 0) emit dataChanged(index(row, 0), index(row, m_columns - 1));
}

int TTableModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : m_rows;
}

int TTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : m_columns;
}

QVariant TTableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || !m_table.Active() || index.column() >= m_columns) return {};
  if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
  // Views ask cell by cell; with the row kept, painting 20 columns of it costs one PeekRow instead
  // of 20.
  if (m_cachedRow != index.row()) {
    if (!m_table.PeekRow(index.row(), m_cachedValues)) return {};
    m_cachedRow = index.row();
  }
  const TFieldDef& def = m_table.Definition().fields[index.column()];
  const QVariant& stored = m_cachedValues[index.column()];
  if (role == Qt::DisplayRole) {
    if (!stored.isValid()) return QVariant();
    // Dates show in the one form every window shows them in.
    if (def.type == TFieldType::Date || def.type == TFieldType::Timestamp) {
      const QDateTime stamp = DbValue::ParseTimestamp(stored.toString());
      if (stamp.isValid())
        return def.type == TFieldType::Date ? ShownDate(stamp.date()) : ShownDateTime(stamp);
    }
    return QVariant(DbValue::AsString(def.type, stored));
  }
  // A stored value that does not convert to its field's type goes to the editor as it is stored.
  try {
    return DbValue::AsVariant(def.type, stored, def.name, m_table.OwnerName());
  } catch (const EDbError&) {
    return stored;
  }
}

QVariant TTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return {};
  if (orientation == Qt::Vertical) return section + 1;
  if (section < 0 || section >= m_columns) return {};
  return m_table.Definition().fields[section].name;
}

Qt::ItemFlags TTableModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  if (index.column() < m_columns && m_table.Definition().fields[index.column()].type != TFieldType::AutoInc)
    flags |= Qt::ItemIsEditable;
  return flags;
}

bool TTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  // m_editing turns away a second setData started from a hook while the first is still posting.
  if (role != Qt::EditRole || !index.isValid() || !m_table.Active() || m_editing) return false;
  m_editing = true;
  m_lastError.clear();
  bool done = false;
  try {
    m_table.MoveTo(index.row());
    m_table.Edit();
    m_table.Fields(index.column()).SetValue(value);
    m_table.Post();
    done = true;
  } catch (const Exception& e) {
    m_lastError = e.Message();
    // Cancel may throw as well; the message already kept is the one that tells why the edit
    // failed.
    try {
      m_table.Cancel();
    } catch (const Exception&) {
    }
  }
  m_editing = false;
  m_cachedRow = -1;
  // A post can change other fields too, for instance through a table rule, so the whole row is
  // announced.
  if (done) emit dataChanged(index.siblingAtColumn(0), index.siblingAtColumn(m_columns - 1));
  return done;
}
