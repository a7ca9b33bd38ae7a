#pragma once

#include <QString>
#include <QWidget>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "comm/HistoryUnit.h"

class QPushButton;
class QTableWidget;
class QWidget;

// The texts of an event's kind and target as the history windows show them:
// "Report", "Program Send" or "Program Receive", and the report's or
// program's name.
QString EventTypeText(const tHistoryEvent& event);
QString EventNameText(const tHistoryEvent& event);
// A row's colour by the event's status, an RGB value with red in the low byte.
int HistoryStatusColour(int32_t status);

// The window of one queue: the finished events of "History" (queue name
// "History") or the waiting events of one port's queue. Both re-queue,
// cancel, delete and show events; every command reads its events again
// first, as the list may be older than the files. Pending and history ids
// are separate series: in a port's window the commands act on the row's
// pending event, never on a history record that happens to share its id.
class TfmHistoryMaint : public QWidget, public THistoryQueueWindow {
  Q_OBJECT

public:
  // Grid columns: the row marker, the seven texts, and the row's colour.
  enum TColumn { colMarker = 0, colId = 1, colMachine, colType, colName, colStatus, colDate, colTime, colColor };

  explicit TfmHistoryMaint(const QString& queueName, QWidget* parent = nullptr);
  ~TfmHistoryMaint() override;

  void ShowQueueWindow() override;
  // Reads the files again from the event loop, keeping the selected rows.
  void QueueChanged() override;

  const QString& QueueName() const { return m_queueName; }
  bool HistoryMode() const;
  QTableWidget* grdHistory() const { return m_grid; }
  QWidget* pnlHistory() const { return m_pnlHistory; }
  QWidget* pnlComPort() const { return m_pnlComPort; }
  QPushButton* Button(const QString& objectName) const;
  // The rows' texts of a column, top to bottom.
  QStringList ColumnTexts(int column) const;
  // Selects the rows (from 0, below the title row).
  void SelectRows(const std::vector<int>& rows);
  // The pending ids of a port's window, in grid order.
  QStringList ListIds() const;

  // Reads the queue or the history again. Quiet: no progress window and no
  // messages pumped (a refresh while the window is open).
  void Reload(bool quiet = false);
  // What QueueChanged runs: Reload, quiet, with the selection kept.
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
  void FillRow(int row, const tHistoryEvent& event);
  void FillUnreadableRow(int row, const tListedEvent& listed);
  void EmptyGrid();
  void RemoveRow(int row);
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
  QTableWidget* m_grid;
  QWidget* m_pnlHistory;
  QWidget* m_pnlComPort;
  // The history records that cannot be read, by id: why not.
  std::map<QString, QString> m_unreadable;
  bool m_closedOnce = false;
  bool m_refreshDue = false;
  bool m_reloading = false;
  bool m_shownOnce = false;
};

// The status text of a history record that cannot be read.
QString UnreadableStatusText();

