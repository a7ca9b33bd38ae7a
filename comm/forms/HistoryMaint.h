#pragma once

#include <QString>
#include <QWidget>
#include <memory>
#include <vector>

#include "comm/HistoryGrid.h"
#include "comm/HistoryUnit.h"

class QPushButton;
class QTableView;
class QWidget;

// The window of one queue: the finished events of "History" (queue name
// "History") or the waiting events of one port's queue. Both re-queue,
// cancel, delete and show events; every command reads its events again
// first, as the list may be older than the files. Pending and history ids
// are separate series: in a port's window the commands act on the row's
// pending event, never on a history record that happens to share its id.
// The grid reads the rows it shows (see THistoryGridModel).
class TfmHistoryMaint : public QWidget, public THistoryQueueWindow {
  Q_OBJECT

public:
  // Grid columns: the row marker, the seven texts, and the row's colour.
  enum TColumn {
    colMarker = THistoryGridModel::colMarker,
    colId = THistoryGridModel::colId,
    colMachine = THistoryGridModel::colMachine,
    colType = THistoryGridModel::colType,
    colName = THistoryGridModel::colName,
    colStatus = THistoryGridModel::colStatus,
    colDate = THistoryGridModel::colDate,
    colTime = THistoryGridModel::colTime,
    colColor = THistoryGridModel::colColor
  };

  explicit TfmHistoryMaint(const QString& queueName, QWidget* parent = nullptr);
  ~TfmHistoryMaint() override;

  void ShowQueueWindow() override;
  // Reads the files again from the event loop, keeping the selected rows.
  void QueueChanged() override;

  const QString& QueueName() const { return m_queueName; }
  bool HistoryMode() const;
  QTableView* grdHistory() const { return m_grid; }
  THistoryGridModel* Model() const { return m_model.get(); }
  QWidget* pnlHistory() const { return m_pnlHistory; }
  QWidget* pnlComPort() const { return m_pnlComPort; }
  QPushButton* Button(const QString& objectName) const;
  // The rows' texts of a column, top to bottom (every row read).
  QStringList ColumnTexts(int column) const;
  // Selects the rows (from 0, below the title row).
  void SelectRows(const std::vector<int>& rows);
  // The pending ids of a port's window, in grid order.
  QStringList ListIds() const;

  // Reads the queue or the history again.
  void Reload();
  // What QueueChanged runs: Reload with the selection kept, and the newest
  // rows in sight when they were before.
  void Refresh();

  void btnRetryClick();
  void btnCancelEventClick();
  void btnCancelAllClick();
  void btnDeleteClick();
  void bntViewClick();
  void btnFirstClick();
  void btnPrevClick();
  void btnNextClick();
  void btnLastClick();
  void btnCancelClick();

protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;

private:
  std::vector<int> SelectedRows() const;
  void SelectRow(int row);
  void CancelEvents(const std::vector<int>& rows);
  void Place();
  // Widens the text columns to their titles and contents.
  void FitColumns();
  // The row's event as stored now: its pending record in a port's window,
  // its history record in the history window; nullptr when it is gone.
  std::unique_ptr<tHistoryEvent> ReloadRow(int row) const;

  QString m_queueName;
  // A port's window: the pending ids of its rows.
  std::vector<QString> m_list;
  std::unique_ptr<THistoryGridModel> m_model;
  QTableView* m_grid;
  QWidget* m_pnlHistory;
  QWidget* m_pnlComPort;
  bool m_closedOnce = false;
  bool m_refreshDue = false;
  bool m_reloading = false;
  bool m_shownOnce = false;
};

