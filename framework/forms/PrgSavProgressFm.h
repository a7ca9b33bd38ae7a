#pragma once

#include <QWidget>

#include "framework/EcrUnitDialogs.h"

class QProgressBar;

// TfmSaveProgress ("Save Progress"): the meter shown while a work file of
// several blocks is replayed into a program table.
class TfmSaveProgress : public QWidget, public TEcrProgressWindow {
  Q_OBJECT

public:
  explicit TfmSaveProgress(QWidget* parent = nullptr);

  // Kept between 0 and 100; the window repaints at once, as the replay does
  // not return to the event loop between blocks.
  void SetPercent(int percent) override;
  void SetCaption(const QString& caption) override { setWindowTitle(caption); }
  int Percent() const;
  QProgressBar* OvcMSaveProgress() const { return m_meter; }

private:
  QProgressBar* m_meter;
};
