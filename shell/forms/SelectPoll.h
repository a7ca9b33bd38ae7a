#pragma once

#include <QDialog>
#include <memory>

class QLabel;
class QPushButton;
class QTableWidget;
class TdmInvtUpdate;

// TfrmSelectPoll ("Select Poll"): the polls not yet handed over to the
// inventory file, read-only; OK hands over the poll of the current row,
// "Update All" every listed poll until one cannot be. The tables of the
// update are open while the list is (with the "Opening Tables" notice while
// they open).
class TfrmSelectPoll : public QDialog {
  Q_OBJECT

public:
  // FileName: the inventory file, as the settings name it.
  TfrmSelectPoll(const QString& fileName, QWidget* parent = nullptr);
  ~TfrmSelectPoll() override;

  QLabel* Label2() const { return m_file; }
  QTableWidget* DBGrid1() const { return m_grid; }
  QPushButton* btnOk() const { return m_ok; }
  QPushButton* Button1() const { return m_all; }
  QPushButton* btnCancel() const { return m_cancel; }

  void btnOkClick();
  void Button1Click();

private:
  // The list read again; the current row kept where it was, as far as it goes.
  void Fill();

  QString m_fileName;
  std::unique_ptr<TdmInvtUpdate> m_module;
  QLabel* m_file;
  QTableWidget* m_grid;
  QPushButton* m_ok;
  QPushButton* m_all;
  QPushButton* m_cancel;
};
