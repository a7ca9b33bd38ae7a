#pragma once

#include <QDialog>
#include <QStringList>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;

// TfmEcrRptSlct ("Report Selection"): the reports of a model; a click, a
// double click or Enter on the highlighted entry picks the report to poll.
class TfmEcrRptSlct : public QDialog {
  Q_OBJECT

public:
  explicit TfmEcrRptSlct(const QStringList& names, QWidget* parent = nullptr);

  // The name clicked; empty on Cancel.
  const QString& ChosenRpt() const { return m_chosen; }

  QListWidget* lbRptSlct() const { return m_list; }
  QPushButton* btnCancel() const { return m_cancel; }

  void lbRptSlctClick(QListWidgetItem* item);
  void btnCancelClick();

private:
  QString m_chosen;
  QListWidget* m_list;
  QLabel* m_label;
  QPushButton* m_cancel;
};
