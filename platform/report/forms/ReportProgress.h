#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

// The small window shown while a report prints: which page is going to the
// printer, how far it is, and a Cancel button. Callers show it without
// waiting and call Step after each page.
class TfrmReportProgress : public QDialog {
  Q_OBJECT

public:
  explicit TfrmReportProgress(const QString& title, QWidget* parent = nullptr);

  // Shows the pages done and lets the window paint; false once Cancel was pressed.
  bool Step(int done, int total);
  bool Cancelled() const { return m_cancelled; }
  QString StatusText() const;

private:
  QLabel* m_status;
  QProgressBar* m_bar;
  QPushButton* m_cancel;
  bool m_cancelled = false;
};
