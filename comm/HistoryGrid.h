#pragma once

#include <QAbstractTableModel>
#include <QHash>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class tHistoryEvent;

// The texts of an event's kind and target as the history windows show them:
// "Report", "Program Send" or "Program Receive", and the report's or
// program's name.
QString EventTypeText(const tHistoryEvent& event);
QString EventNameText(const tHistoryEvent& event);
// A row's colour by the event's status, an RGB value with red in the low byte.
int HistoryStatusColour(int32_t status);
// The status text of a history record that cannot be read.
QString UnreadableStatusText();

// The rows of a queue's window. For the history they are the records of
// "History" in id order, read a page at a time as the grid asks for them
// from whichever end of the order is nearer, so that years of history open
// and move to their newest event as quickly as a day's; a record that cannot
// be read is a row of its id with the reason. For a port's queue they are its
// waiting events, given at once. With no event there is one empty row.
class THistoryGridModel : public QAbstractTableModel {
  Q_OBJECT

public:
  // The row marker, the seven texts, and the row's colour.
  enum TColumn { colMarker = 0, colId = 1, colMachine, colType, colName, colStatus, colDate, colTime, colColor };

  explicit THistoryGridModel(QObject* parent = nullptr);
  ~THistoryGridModel() override;

  // Lists "History": counts its records again and forgets the rows read.
  void ShowHistory();
  // Lists a port's waiting events: their pending ids and events, in order.
  void ShowQueue(std::vector<std::pair<QString, std::unique_ptr<tHistoryEvent>>> events);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

  // The rows that hold an event (0 when the one row is the empty one).
  int EventRows() const { return m_rows; }
  // A cell's text; empty outside the rows.
  QString Text(int row, int column) const;
  // The row's id: its history id, or a port's pending id; empty for none.
  QString IdAt(int row) const { return Text(row, colId); }
  // Why the row's history record cannot be read; empty when it can.
  QString ErrorAt(int row) const;
  // The row of an id, -1 when it is not listed.
  int RowOf(const QString& id) const;

  // Reads of "History" since the listing began, for the tests of the paging.
  int PageReads() const { return m_pageReads; }

private:
  struct TRow {
    QString texts[colColor + 1];
    QString error;
  };
  struct TPage {
    std::vector<TRow> rows;
  };
  const TRow* Row(int row) const;
  void ReadPage(int page) const;

  bool m_history = false;
  int m_rows = 0;
  // A port's rows, or the pages of "History" read so far.
  std::vector<TRow> m_queueRows;
  mutable QHash<int, TPage> m_pages;
  mutable int m_pageReads = 0;
  QString m_table;
};
