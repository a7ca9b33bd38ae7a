#pragma once

#include <QWidget>
#include <memory>

class QLabel;
class QListWidget;
class QPushButton;
class TScheduleRun;

// TfmSchedule ("Schedule"): the window of one run. It shows the run's
// lines coloured by status and its count-down, and frees itself, and the
// run with its schedule, when it closes.
class TfmSchedule : public QWidget {
  Q_OBJECT

public:
  explicit TfmSchedule(std::unique_ptr<TScheduleRun> run);
  ~TfmSchedule() override;

  TScheduleRun& Run() const { return *m_run; }
  QListWidget* lbSchedule() const { return m_list; }
  QLabel* lbNextPollTime() const { return m_nextPoll; }
  QPushButton* btnPrint() const { return m_print; }
  QPushButton* btnCancel() const { return m_cancel; }

  // Shows what the run holds now.
  void Refresh();
  void btnPrintClick();

  // 0 black, 1 blue, 2 green, 3 maroon, 4 red.
  static QColor StatusColour(int status);

private:
  std::unique_ptr<TScheduleRun> m_run;
  QListWidget* m_list;
  QLabel* m_nextPoll;
  QPushButton* m_print;
  QPushButton* m_cancel;
};

// TfrmOvedueSched ("Schedule Overdue"): counts down 100 seconds and runs the
// schedule, started by the calendar, unless "Do Not Run" is pressed. It frees
// itself when it closes; closing it by its frame runs nothing.
class TOverduePrompt;
class TfrmOvedueSched : public QWidget {
  Q_OBJECT

public:
  explicit TfrmOvedueSched(std::unique_ptr<TOverduePrompt> prompt);
  ~TfrmOvedueSched() override;

  TOverduePrompt& Prompt() const { return *m_prompt; }
  QLabel* lblTimeLeft() const { return m_timeLeft; }
  QLabel* lblName() const { return m_name; }

  void TheTimerTimer();
  void btnYesClick();
  void btnNoClick();

protected:
  void closeEvent(QCloseEvent* event) override;

private:
  std::unique_ptr<TOverduePrompt> m_prompt;
  QLabel* m_timeLeft;
  QLabel* m_name;
  class QTimer* m_timer;
};

// Installs the schedule list, the editors, the run window and the overdue
// prompt in their seam.
void InstallScheduleForms();
void UninstallScheduleForms();
