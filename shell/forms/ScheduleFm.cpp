/*
 * Puts the schedule windows behind the TScheduleWindows interface and implements two of them, the
 * window of a run and the overdue prompt. InstallScheduleForms registers one shared object, whose
 * methods run the list and the editors as modal dialogs and open the other two as windows that own
 * what they show and delete themselves on close. A run reports through OnChanged and its window
 * redraws from it; the prompt is driven by a one-second timer until it is answered or its count
 * ends.
 */
#include "shell/forms/ScheduleFm.h"

#include <QCloseEvent>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/Messages.h"
#include "platform/forms/GuiMessages.h"
#include "platform/report/ReportPresenter.h"
#include "platform/report/TextLinesReport.h"
#include "shell/ScheduleRun.h"
#include "shell/ScheduleUnit.h"
#include "shell/forms/SchedEventMaintU.h"
#include "shell/forms/ScheduleMaintU.h"
#include "shell/forms/ScheduletSelctU.h"

namespace {

class TScheduleForms : public TScheduleWindows {
public:
  // The dialog lives on the stack, so the chosen schedule is taken out of it before it goes. Null
  // means the list was not accepted.
  std::unique_ptr<tSchedule> SelectSchedule(int mode) override {
    TfmSchedSelct list(nullptr, mode);
    if (list.exec() != QDialog::Accepted) return nullptr;
    return list.TakeChosen();
  }
  bool MaintainSchedule(tSchedule& schedule, const QStringList& ids) override {
    TfmScheduleMaint editor(nullptr, schedule, ids);
    return editor.exec() == QDialog::Accepted;
  }
  bool MaintainSchEvent(tSchEvent& event) override {
    TfmSchedEventMaint editor(nullptr, event);
    return editor.exec() == QDialog::Accepted;
  }
  // The window takes over the run, so the returned pointer is good only until that window closes
  // and is deleted.
  TScheduleRun* ShowRun(std::unique_ptr<TScheduleRun> run) override {
    auto* window = new TfmSchedule(std::move(run));
    ShowByItself(*window);
    return &window->Run();
  }
  void ShowOverdue(std::unique_ptr<TOverduePrompt> prompt) override {
    auto* window = new TfrmOvedueSched(std::move(prompt));
    ShowByItself(*window);
  }
};

// Built at the first call and kept until the program ends, because SetScheduleWindows is given a
// plain pointer to it.
TScheduleForms& Forms() {
  static TScheduleForms forms;
  return forms;
}

}  // namespace

TfmSchedule::TfmSchedule(std::unique_ptr<TScheduleRun> run)
    : QWidget(nullptr),
      m_run(std::move(run)),
      m_list(new QListWidget(this)),
      m_nextPoll(new QLabel(this)),
      m_print(new QPushButton(QStringLiteral("&Print"), this)),
      m_cancel(new QPushButton(QStringLiteral("&Cancel"), this)) {
  setObjectName(QStringLiteral("fmSchedule"));
  setWindowTitle(QStringLiteral("Schedule"));
  setAttribute(Qt::WA_DeleteOnClose);
  // A run the calendar starts comes up by itself: whoever is typing
  // elsewhere keeps the keyboard.
  setAttribute(Qt::WA_ShowWithoutActivating);
  m_list->setObjectName(QStringLiteral("lbSchedule"));
  m_list->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  // A line's reason can be long: it wraps under the line instead of running
  // off the window's edge.
  m_list->setWordWrap(true);
  m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  m_nextPoll->setObjectName(QStringLiteral("lbNextPollTime"));
  m_print->setObjectName(QStringLiteral("btnPrint"));
  m_cancel->setObjectName(QStringLiteral("btnCancel"));
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(new QLabel(QStringLiteral("Next Poll in: "), this));
  bottom->addWidget(m_nextPoll, 1);
  bottom->addWidget(m_print);
  bottom->addWidget(m_cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_list, 1);
  layout->addLayout(bottom);
  // Wide enough for every line as it starts, and for the buttons.
  int widest = 0;
  // Each line is measured with the in-process status after it, so that there is room for that text
  // later. If the widest comes to 600 pixels the window is 648 wide; 400 would give 448, so 560 is
  // used.
  for (int i = 0; i < m_run->LineCount(); ++i)
    widest = std::max(widest, m_list->fontMetrics().horizontalAdvance(
                                  m_run->LineText(i) + QStringLiteral("  ") + SchEventStatusText(kSchInProcess)));
  resize(std::max(560, widest + 48), 320);
  connect(m_print, &QPushButton::clicked, this, &TfmSchedule::btnPrintClick);
  connect(m_cancel, &QPushButton::clicked, this, &QWidget::close);
  // The callback holds this window's address, so the destructor clears it. Refresh is then called
  // by hand to fill the list before the first change is reported.
  m_run->OnChanged = [this] { Refresh(); };
  Refresh();
}

TfmSchedule::~TfmSchedule() {
  // The run goes with the window: a result that comes later reaches nothing.
  m_run->OnChanged = {};
}

QColor TfmSchedule::StatusColour(int status) {
  switch (status) {
    case kSchInProcess:
      return QColor(0, 0, 255);
    case kSchSuccessful:
      return QColor(0, 0x80, 0);
    case kSchPartial:
      return QColor(0x80, 0, 0);
    case kSchFailed:
      return QColor(255, 0, 0);
    default:
      return QColor(0, 0, 0);
  }
}

// Rows are made once and then rewritten in place, so row i stays line i of the run.
void TfmSchedule::Refresh() {
  const int count = m_run->LineCount();
  while (m_list->count() < count) m_list->addItem(QString());
  const int selected = m_run->SelectedLine();
  for (int i = 0; i < count; ++i) {
    QListWidgetItem* item = m_list->item(i);
    QString text = m_run->LineText(i);
    const QString reason = m_run->LineReason(i);
    // The reason starts on a row of its own, and each break inside it is indented too: a reason of
    // two lines gives two rows, both set in by four spaces.
    if (!reason.isEmpty()) text += QStringLiteral("\n    ") + QString(reason).replace(u'\n', QStringLiteral("\n    "));
    item->setText(text);
    item->setToolTip(reason);
    item->setForeground(StatusColour(m_run->LineStatus(i)));
    // White is set explicitly so that a row loses its yellow once the run is no longer held or
    // another line is selected.
    item->setBackground(i == selected && m_run->Held() ? QColor(Qt::yellow) : QColor(Qt::white));
  }
  m_nextPoll->setText(m_run->CountDown());
}

void TfmSchedule::btnPrintClick() {
  QStringList lines;
  for (int i = 0; i < m_run->LineCount(); ++i) {
    lines << m_run->LineText(i);
    for (const QString& reason : m_run->LineReason(i).split(u'\n', Qt::SkipEmptyParts))
      lines << QStringLiteral("    ") + reason;
  }
  TReportFont font;
  // The list's fixed-width family is reused so that text lined up with spaces stays lined up on
  // paper.
  font.family = m_list->font().family();
  TTextLinesReport printout(lines, font, windowTitle());
  try {
    CurrentReportPresenter().PrintAtOnce(printout.Report());
  } catch (const std::exception& e) {
    CurrentMessages().Error(QString::fromUtf8(e.what()));
  }
}

// --- the overdue prompt ---

TfrmOvedueSched::TfrmOvedueSched(std::unique_ptr<TOverduePrompt> prompt)
    : QWidget(nullptr),
      m_prompt(std::move(prompt)),
      m_timeLeft(new QLabel(QStringLiteral("000"), this)),
      m_name(new QLabel(this)),
      m_timer(new QTimer(this)) {
  setObjectName(QStringLiteral("frmOvedueSched"));
  setWindowTitle(QStringLiteral("Schedule Overdue"));
  setAttribute(Qt::WA_DeleteOnClose);
  // It comes up by itself: whoever is typing elsewhere keeps the keyboard.
  setAttribute(Qt::WA_ShowWithoutActivating);
  m_timeLeft->setObjectName(QStringLiteral("lblTimeLeft"));
  m_name->setObjectName(QStringLiteral("lblName"));
  m_name->setText(m_prompt->ScheduleId());
  QFont bold = m_name->font();
  bold.setBold(true);
  m_name->setFont(bold);
  m_name->setAlignment(Qt::AlignCenter);
  auto* yes = new QPushButton(QStringLiteral("Run"), this);
  yes->setObjectName(QStringLiteral("btnYes"));
  auto* no = new QPushButton(QStringLiteral("Do Not Run"), this);
  no->setObjectName(QStringLiteral("btnNo"));
  auto* time = new QHBoxLayout;
  time->addWidget(new QLabel(QStringLiteral("Time Remaining:"), this));
  time->addWidget(m_timeLeft);
  time->addStretch();
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(yes);
  buttons->addWidget(no);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(time);
  layout->addWidget(
      new QLabel(QStringLiteral("This schedule (or part of this schedule) was not run at it's scheduled time."), this));
  layout->addWidget(m_name);
  layout->addWidget(new QLabel(QStringLiteral("This schedule will automatically run unless 'Do Not Run' is pressed."),
                               this));
  layout->addLayout(buttons);
  connect(yes, &QPushButton::clicked, this, &TfrmOvedueSched::btnYesClick);
  connect(no, &QPushButton::clicked, this, &TfrmOvedueSched::btnNoClick);
  connect(m_timer, &QTimer::timeout, this, &TfrmOvedueSched::TheTimerTimer);
  m_timer->start(1000);
}

// Defaulted here because the header only declares TOverduePrompt, and unique_ptr needs the full
// type to delete it.
TfrmOvedueSched::~TfrmOvedueSched() = default;

// Tick moves the count on and tells whether it continues. The label is updated before that answer
// is used, so it also shows the last value before the window closes.
void TfrmOvedueSched::TheTimerTimer() {
  const bool counting = m_prompt->Tick();
  m_timeLeft->setText(QString::number(m_prompt->Remaining()));
  if (counting) return;
  m_timer->stop();
  close();
}

// The timer stops first, so that no tick can end the count while Run is at work. A close() from
// code is not spontaneous, so closeEvent does not refuse the run.
void TfrmOvedueSched::btnYesClick() {
  m_timer->stop();
  m_prompt->Run();
  close();
}

// Refuse is called here because closeEvent does so only for a close that comes from the window
// system.
void TfrmOvedueSched::btnNoClick() {
  m_timer->stop();
  m_prompt->Refuse();
  close();
}

void TfrmOvedueSched::closeEvent(QCloseEvent* event) {
  m_timer->stop();
  // Closed by its frame, the user chose not to run it; closed with the
  // program, it is offered again at the next start.
  if (event->spontaneous()) m_prompt->Refuse();
  QWidget::closeEvent(event);
}

void InstallScheduleForms() {
  SetScheduleWindows(&Forms());
}

// Only the pointer is withdrawn; the shared object stays and can be installed again.
void UninstallScheduleForms() {
  SetScheduleWindows(nullptr);
}
