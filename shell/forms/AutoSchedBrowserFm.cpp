/*
 * Shows one automatic set at a time out of a list of set lines that it shares by reference with
 * the options form and the owner of both. ShowSet is the centre: opening, paging, New, Edit and
 * Delete all end in it, and it fills the fields and switches the buttons from the current number
 * and the count. Sets are numbered from 1 on screen and 0 means none, so line n - 1 holds set n.
 * New and Edit let the options form append the line, after which the count is read again.
 * SetSchedules has to run before the dialog opens, because members are looked up in that list.
 */
#include "shell/forms/AutoSchedBrowserFm.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/Help.h"
#include "platform/Clock.h"
#include "platform/Messages.h"
#include "shell/CalendarRoutines.h"
#include "shell/CommServices.h"
#include "shell/forms/AutoScheduleFm.h"
#include "shell/forms/QVListBox.h"

// Both references are kept, not copied, so they must outlive the dialog. setLines has to be the
// very list setForm appends to, or new and edited sets would not turn up here.
TAutoBrowser::TAutoBrowser(QStringList& setLines, TfrmAutoSchedule& setForm, QWidget* parent)
    : QDialog(parent), m_setLines(setLines), m_setForm(setForm) {
  setObjectName(QStringLiteral("AutoBrowser"));
  setWindowTitle(QStringLiteral("Auto scheduled sets browser"));
  auto* layout = new QVBoxLayout(this);
  auto* instruct =
      new QLabel(QStringLiteral("Use the arrow keys to move between the sets, New to create a new set"), this);
  instruct->setObjectName(QStringLiteral("lblInstruct"));
  layout->addWidget(instruct);
  m_edtCurrentSet = new QLineEdit(this);
  m_edtCurrentSet->setObjectName(QStringLiteral("edtCurrentSet"));
  m_edtCurrentSet->setReadOnly(true);
  layout->addWidget(m_edtCurrentSet);
  auto* lists = new QHBoxLayout;
  layout->addLayout(lists);
  m_inSet = new TQVListBox(this);
  m_inSet->setObjectName(QStringLiteral("lstSchedulesInSet"));
  lists->addWidget(m_inSet);
  m_all = new TQVListBox(this);
  m_all->setObjectName(QStringLiteral("lstAllSchedules"));
  lists->addWidget(m_all);
  m_description = new QPlainTextEdit(this);
  m_description->setObjectName(QStringLiteral("mmoDescription"));
  m_description->setReadOnly(true);
  layout->addWidget(m_description);
  auto* buttons = new QHBoxLayout;
  layout->addLayout(buttons);
  // The handler is a generic parameter because the buttons pass either a member function or, for
  // Help, a lambda.
  const auto button = [this, buttons](const char* name, const QString& caption, auto handler) {
    auto* b = new QPushButton(caption, this);
    b->setObjectName(QLatin1StringView(name));
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, this, handler);
    buttons->addWidget(b);
    return b;
  };
  m_prev = button("btnPrev", QStringLiteral("<"), &TAutoBrowser::btnPrevClick);
  m_next = button("btnNext", QStringLiteral(">"), &TAutoBrowser::btnNextClick);
  button("btnNew", QStringLiteral("New"), &TAutoBrowser::btnNewClick);
  button("btnEdit", QStringLiteral("Edit"), &TAutoBrowser::btnEditClick);
  m_delete = button("btnDelete", QStringLiteral("Delete"), &TAutoBrowser::btnDeleteClick);
  button("btnHelp", QStringLiteral("Help"), [] { ShowHelpTopic(QLatin1StringView(HelpTopic::kAutoSchedSet)); });
  button("btnClose", QStringLiteral("Close"), &QDialog::accept);
}

void TAutoBrowser::SetSchedules(const QStringList& schedules) {
  m_schedules = schedules;
  m_all->clear();
  m_all->addItems(schedules);
}

void TAutoBrowser::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormActivate();
}

// Runs at each showing, so the browser opens at set 1 whatever was shown last, or at 0 when there
// are no lines.
void TAutoBrowser::FormActivate() {
  m_count = static_cast<int>(m_setLines.size());
  ShowSet(m_count > 0 ? 1 : 0);
}

// Takes n from 1 to the count, or 0 for an empty list, which leaves both fields blank. With three
// sets, n = 1 enables Next only, n = 2 both arrows and n = 3 Prev only.
void TAutoBrowser::ShowSet(int n) {
  m_current = n;
  m_edtCurrentSet->setText(QStringLiteral("Set %1 of %2").arg(n).arg(m_count));
  m_inSet->clear();
  m_description->clear();
  if (n >= 1 && n <= m_setLines.size()) {
    const QString& line = m_setLines[n - 1];
    // AutoSetMembers gives positions in m_schedules, so the ids shown are spelled as in the
    // schedule list.
    for (const int k : AutoSetMembers(m_setLines, n - 1, m_schedules)) m_inSet->addItem(m_schedules[k]);
    try {
      m_description->setPlainText(DescribeAutoSet(line).join(u'\n'));
    } catch (const ECalendarLineError& e) {
      m_description->setPlainText(QStringLiteral("This set cannot be read: %1.").arg(e.Message()));
    }
  }
  m_next->setEnabled(n < m_count);
  m_prev->setEnabled(n > 1);
  m_delete->setEnabled(m_count > 0);
}

void TAutoBrowser::btnPrevClick() {
  if (m_current > 1) ShowSet(m_current - 1);
}

void TAutoBrowser::btnNextClick() {
  if (m_current < m_count) ShowSet(m_current + 1);
}

// After a cancel the count is unchanged, so the last set is shown in either case.
void TAutoBrowser::btnNewClick() {
  m_setForm.Prepare(m_schedules, TAutoSetChoice{{}, ClockToday(), ClockToday()});
  m_setForm.exec();
  m_count = static_cast<int>(m_setLines.size());
  ShowSet(m_count);
}

void TAutoBrowser::btnEditClick() {
  if (m_current < 1) {
    CurrentMessages().Error(QStringLiteral("No sets available!"));
    return;
  }
  const int at = m_current - 1;
  // A copy, since the line is about to be taken out of the list and may have to go back.
  const QString old = m_setLines[at];
  TAutoSetChoice choice;
  try {
    // The line is read before anything is removed, so one that cannot be read stays in the list
    // untouched.
    choice = AutoSetChoiceOfLine(old, m_schedules);
  } catch (const ECalendarLineError& e) {
    CurrentMessages().Error(QStringLiteral("This set cannot be read: %1.").arg(e.Message()));
    return;
  }
  m_setForm.Prepare(m_schedules, choice);
  // OK in the form appends a line and does not replace one, so the old line goes first. Editing
  // set 1 of 3 leaves two lines, the new one becomes set 3, and ShowSet(3) follows it. A cancel
  // puts the old line back at its place, and m_count, not touched meanwhile, is still right.
  m_setLines.removeAt(at);
  if (m_setForm.exec() == QDialog::Accepted) {
    m_count = static_cast<int>(m_setLines.size());
    ShowSet(m_count);
  } else {
    m_setLines.insert(at, old);
    ShowSet(m_current);
  }
}

void TAutoBrowser::btnDeleteClick() {
  if (m_current <= 0) return;
  if (CurrentMessages().Ask(TMsgKind::Confirmation,
                            QStringLiteral("Are you sure you want to delete this AutoSchedSets set?"),
                            TMsgButton::Yes | TMsgButton::No) != TMsgButton::Yes)
    return;
  m_setLines.removeAt(m_current - 1);
  m_count = static_cast<int>(m_setLines.size());
  int n = m_current;
  // The number stays, so the following set moves into view; only when the end was deleted does it
  // step back. Deleting 3 of 3 shows set 2, deleting 1 of 3 shows the former set 2 as set 1, and
  // deleting the only set gives 0.
  if (m_count == 0 || m_count < n) n = m_count;
  ShowSet(n);
}
