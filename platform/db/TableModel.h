#pragma once

#include <QAbstractTableModel>
#include <QVariant>
#include <vector>

#include "platform/db/DbHooks.h"

class TTable;

// An item model over a cursor for the data-aware grids: one row per row the cursor walks, one
// column per field, headers named after the fields. Reading a cell does not move the cursor;
// editing one moves the cursor to its row, edits, posts, and on failure cancels and answers
// false with the reason in LastError(). The model follows the cursor's changes through its
// hooks. The cursor must outlive the model.
class TTableModel : public QAbstractTableModel {
  Q_OBJECT

public:
  explicit TTableModel(TTable& table, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

  const QString& LastError() const { return m_lastError; }

private:
  void Reset();
  void RowChanged();

  TTable& m_table;
  int m_rows = 0;
  int m_columns = 0;
  mutable int m_cachedRow = -1;
  mutable std::vector<QVariant> m_cachedValues;
  QString m_lastError;
  bool m_editing = false;
  THookConnection m_viewChanged, m_afterPost, m_dataChanged;
};
