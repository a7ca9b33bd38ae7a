/*
 * Builds the setup menu from a table of buttons and starts the maintenance function behind each.
 * Most buttons call the effector directly; Schedules and Calendar go through methods that keep
 * their button disabled meanwhile. Alt+X closes the menu, whether the key release reaches a button
 * or the form itself.
 */
#include "shell/forms/SetupMenuFm.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QPushButton>

#include "shell/CalendarPlan.h"
#include "shell/CalendarSchedules.h"
#include "shell/Effector.h"
#include "shell/forms/CalendarFm.h"

namespace {

// The button is on again when the guard goes, also after a failure.
class TDisabledWhile {
public:
  explicit TDisabledWhile(QPushButton* button) : m_button(button) { m_button->setEnabled(false); }
  ~TDisabledWhile() { m_button->setEnabled(true); }
  TDisabledWhile(const TDisabledWhile&) = delete;
  TDisabledWhile& operator=(const TDisabledWhile&) = delete;

private:
  QPushButton* m_button;
};

}  // namespace

TfmSetup::TfmSetup(TdmEffector& effector, QString dataDir, QWidget* parent)
    : QDialog(parent), m_effector(effector), m_dataDir(std::move(dataDir)) {
  setObjectName(QStringLiteral("fmSetup"));
  setWindowTitle(QStringLiteral("Setup Menu"));
  // A row sets either handler or operation and leaves the other null; the connect below relies on
  // that. The names matter too, since Button() finds the buttons by them.
  const struct {
    const char* name;
    const char* caption;
    void (TfmSetup::*handler)();
    void (*operation)(TdmEffector&);
  } buttons[] = {
      {"btnMachMaint", "&Machines", nullptr, [](TdmEffector& e) { e.DoMachineMaint(); }},
      {"BtnScrpt", "Sc&ripts", nullptr, [](TdmEffector& e) { e.ScriptMaint(); }},
      {"btnSched", "&Schedules", &TfmSetup::btnSchedClick, nullptr},
      {"btnExprts", "&Exports", nullptr, [](TdmEffector& e) { e.DoExports(); }},
      {"btnFlNames", "&Preferences", nullptr, [](TdmEffector& e) { e.DoFileNames(); }},
      {"btnCal", "&Calendar", &TfmSetup::btnCalClick, nullptr},
  };
  auto* grid = new QGridLayout(this);
  int i = 0;
  for (const auto& b : buttons) {
    auto* button = new QPushButton(QLatin1StringView(b.caption), this);
    button->setObjectName(QLatin1StringView(b.name));
    button->setAutoDefault(false);
    button->setMinimumSize(100, 40);
    if (b.handler)
      connect(button, &QPushButton::clicked, this, b.handler);
    else
      connect(button, &QPushButton::clicked, this, [this, op = b.operation] { op(m_effector); });
    // Key releases go to the button that has the focus, so the form has to watch each one to catch
    // Alt+X.
    button->installEventFilter(this);
    grid->addWidget(button, i / 2, i % 2);
    ++i;
  }
}

// Gives null for a name that is not in the table. TDisabledWhile uses the pointer unchecked, so
// the names passed to it have to match.
QPushButton* TfmSetup::Button(const char* name) const {
  return findChild<QPushButton*>(QLatin1StringView(name));
}

void TfmSetup::btnSchedClick() {
  const TDisabledWhile off(Button("btnSched"));
  m_effector.DoSchedMaint();
}

void TfmSetup::btnCalClick() {
  const TDisabledWhile off(Button("btnCal"));
  QStringList schedules = CurrentCalendarSchedules().ListSchedules();
  TCalendarFileSet files = LoadCalendarFiles(m_dataDir);
  // Done before the window opens, so the calendar starts without set lines whose schedules are
  // gone.
  DropSetLinesWithoutSchedules(files.setLines, schedules);
  {
    TfrmCalendar calendar(this);
    // Leaving here skips the save, so the pruning above is not written either. The inner block
    // ends the window before the files are saved.
    if (!calendar.Execute(files.calendarLines, schedules, files.colorLines, files.setLines)) return;
  }
  SaveCalendarFiles(m_dataDir, files);
}

bool TfmSetup::FormKeyUp(QKeyEvent* event) {
  // Alt is tested as one bit among the modifiers, so Alt+Shift+X closes the menu as well.
  if (event->key() != Qt::Key_X || !(event->modifiers() & Qt::AltModifier)) return false;
  close();
  return true;
}

// The form sees the keys before its buttons do.
bool TfmSetup::eventFilter(QObject* watched, QEvent* event) {
  // True ends the handling here; the button does not get the release that closed the form.
  if (event->type() == QEvent::KeyRelease && FormKeyUp(static_cast<QKeyEvent*>(event))) return true;
  return QDialog::eventFilter(watched, event);
}

void TfmSetup::keyReleaseEvent(QKeyEvent* event) {
  if (!FormKeyUp(event)) QDialog::keyReleaseEvent(event);
}
