#pragma once

#include <QDialog>

class QPushButton;
class TdmEffector;

// TfmSetup ("Setup Menu"): the buttons of the maintenance functions and the
// schedule calendar. For the calendar it loads the three calendar files of
// the data folder, runs the calendar window on them and saves them.
class TfmSetup : public QDialog {
  Q_OBJECT

public:
  // dataDir: the folder of the current data alias, ending in a separator.
  TfmSetup(TdmEffector& effector, QString dataDir, QWidget* parent = nullptr);

  QPushButton* Button(const char* name) const;
  void btnSchedClick();
  // The calendar flow; the Calendar button is off while it runs.
  void btnCalClick();

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;

private:
  bool FormKeyUp(QKeyEvent* event);

  TdmEffector& m_effector;
  QString m_dataDir;
};
