#pragma once

#include <QAbstractTableModel>
#include <QHash>
#include <QSet>
#include <QStringList>
#include <QVariant>
#include <cstdint>
#include <vector>

class TDatabase;

// The rows of AllPolls.DB as the browser's grid shows them: in the order of
// one of the table's indexes, optionally without the parts of another
// brand's multi-part financial report. Only the rows the grid asks for are
// read, a page at a time, from whichever end of the order is nearer, so a
// data folder of years of polls opens and moves to its last row as quickly
// as one of a few.
class TPollsGridModel : public QAbstractTableModel {
  Q_OBJECT

public:
  TPollsGridModel(TDatabase& db, const QString& pollsTable, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

  const QStringList& Columns() const { return m_columns; }
  // Orders the rows by these fields (an index's), "Poll Id" deciding ties.
  void SetOrder(const QStringList& fields, const QList<bool>& caseInsensitive = {});
  const QStringList& Order() const { return m_order; }
  // Hides the parts of multi-part financial reports and polls named "Sales".
  void SetHideFinancialParts(bool hide);
  // Reads the rows again (after a delete, or a poll stored meanwhile).
  void Reload();

  // "Poll Id" of a row (from 0); 0 when there is none.
  int32_t PollIdAt(int row) const;
  // The row of a poll in the present order, -1 when not shown.
  int RowOf(int32_t pollId) const;
  // The "Poll Id" of rows First to Last (both included), in order.
  std::vector<int32_t> PollIdsBetween(int first, int last) const;

  // The selected polls, marked in the grid.
  const QSet<int32_t>& Selected() const { return m_selected; }
  // In the order of the selection list (by "Poll Id").
  std::vector<int32_t> SelectedInOrder() const;
  void SetSelected(const QSet<int32_t>& selected);

  // Reads of the database since creation, for the tests of the paging.
  int PageReads() const { return m_pageReads; }

private:
  struct TPage {
    std::vector<std::vector<QVariant>> rows;
  };
  QString Where() const;
  QString OrderBy(bool descending) const;
  void Count();
  const std::vector<QVariant>* Row(int row) const;

  TDatabase& m_db;
  QString m_table;
  QStringList m_columns;
  QStringList m_order;
  QList<bool> m_orderCaseInsensitive;
  bool m_hideParts = false;
  int m_rows = 0;
  mutable QHash<int, TPage> m_pages;
  mutable int m_pageReads = 0;
  QSet<int32_t> m_selected;
};
