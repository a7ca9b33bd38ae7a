#pragma once

#include <QDialog>
#include <QString>
#include <functional>
#include <memory>

class QPlainTextEdit;
class QPushButton;
class QTableView;
class TTable;
class TTableModel;

// "View Comm Log": the rows of "CommLog.DB" in a grid, the log of the
// current row below, the log printed or exported, the table printed.
class TfrmViewComLog : public QDialog {
  Q_OBJECT

public:
  // Asks for the file an export goes to; empty for none. The window's own
  // asks with the save dialog ("LogExp", extension "TXT").
  using TFileChooser = std::function<QString(QWidget* parent)>;

  explicit TfrmViewComLog(QWidget* parent = nullptr);
  ~TfrmViewComLog() override;

  // Nullptr when the table could not be opened (the window then shows nothing).
  TTable* tblLog() const { return m_table.get(); }
  QTableView* grdLog() const { return m_grid; }
  QPlainTextEdit* mmoLog() const { return m_memo; }
  // The grid's columns, left to right, by field name.
  QStringList GridColumns() const;
  int RowCount() const;
  // Makes row (from 0) the current one.
  void SelectRow(int row);
  // The log lines of the current row.
  QStringList LogLines() const;

  void SetFileChooser(TFileChooser chooser) { m_chooseFile = std::move(chooser); }
  // The folder the export's save dialog starts in.
  static QString ExportFolder();

  void btnPrintClick();
  void btnPrintTableClick();
  void BtnExportClick();
  void First();
  void Prior();
  void Next();
  void Last();

protected:
  void closeEvent(QCloseEvent* event) override;

private:
  void ShowCurrentLog();
  int CurrentRow() const;

  std::unique_ptr<TTable> m_table;
  std::unique_ptr<TTableModel> m_model;
  QTableView* m_grid;
  QPlainTextEdit* m_memo;
  TFileChooser m_chooseFile;
};

// Opens "View Comm Log" and returns when it is closed.
void ShowCommLogWindow(QWidget* parent = nullptr);
