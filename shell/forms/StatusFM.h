#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;

// "Consolidation Status": the step a consolidation is at, and from the
// writing of its rows on a bar that steps once per row, round and round.
class TfrmStatus : public QDialog {
  Q_OBJECT

public:
  explicit TfrmStatus(QWidget* parent = nullptr);

  QLabel* lblStatus() const { return m_status; }
  QProgressBar* brProgress() const { return m_progress; }
  // Shows the text and lets the window repaint.
  void SetStatus(const QString& text);
  void ShowProgress();
  void Step();

private:
  QLabel* m_status;
  QProgressBar* m_progress;
};
