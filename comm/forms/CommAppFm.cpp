/*
 * Puts a communication session on the screen. The session's logic calls TCommWindowForm, which
 * forwards to the window TfrmCommunicate; the window pulls the log from the logic and sends button
 * clicks back. View, window and logic refer to one another through guarded pointers where
 * lifetimes differ, so calls that arrive after one side has gone do nothing. The status lights
 * take bytes and line errors from the port's signals and read the line states on a timer, from the
 * moment Monitor is given a port.
 */
#include "comm/forms/CommAppFm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include "comm/HistoryUnit.h"
#include "comm/forms/ActnSelectU.h"
#include "framework/MachineUnit.h"
#include "framework/forms/EcrPrgSlctFmU.h"
#include "framework/forms/EcrRptSlctFmU.h"
#include "framework/forms/PrgSavProgressFm.h"
#include "platform/Messages.h"
#include "platform/forms/GuiMessages.h"
#include "platform/report/TextLinesReport.h"
#include "platform/report/forms/ReportPrinting.h"
#include "platform/serial/ComPort.h"

namespace {

// Indexed by TLight, so the order must follow that enum.
const char* const kLightNames[] = {"TXD", "RXD", "CTS", "DSR", "DCD", "ERROR"};
// Ticks of 100 ms a flashing light stays lit.
constexpr int kFlashTicks = 3;

// Guarded pointers, so a window that is gone reads as null here. CommunicateForms skips such
// entries.
QList<QPointer<TfrmCommunicate>>& OpenForms() {
  static QList<QPointer<TfrmCommunicate>> forms;
  return forms;
}

const QString kNoActivity = QStringLiteral("No Activity. Closing");

}  // namespace

// --- the status lights ---

TStatusLights::TStatusLights(QWidget* parent) : QWidget(parent), m_timer(new QTimer(this)) {
  setObjectName(QStringLiteral("ApdSLController1"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  for (int i = 0; i < kLights; ++i) {
    auto* cell = new QVBoxLayout;
    auto* lamp = new QLabel(this);
    // The lamp names count from 1 while TLight counts from 0: Txd is ApdStatusLight1 and Error is
    // ApdStatusLight6.
    lamp->setObjectName(QStringLiteral("ApdStatusLight") + QString::number(i + 1));
    lamp->setFixedSize(14, 14);
    lamp->setAlignment(Qt::AlignCenter);
    auto* label = new QLabel(QLatin1StringView(kLightNames[i]), this);
    label->setAlignment(Qt::AlignCenter);
    cell->addWidget(lamp, 0, Qt::AlignHCenter);
    cell->addWidget(label, 0, Qt::AlignHCenter);
    row->addLayout(cell);
    m_lamps[i] = lamp;
    SetLit(static_cast<TLight>(i), false);
  }
  m_timer->setInterval(100);
  connect(m_timer, &QTimer::timeout, this, &TStatusLights::Refresh);
}

void TStatusLights::Monitor(TComPort* port) {
  // Without this the former port would go on flashing the lamps, and watching the same port again
  // would connect its signals twice.
  if (m_port) disconnect(m_port, nullptr, this, nullptr);
  m_port = port;
  for (int i = 0; i < kLights; ++i) m_flash[i] = 0;
  if (!port) {
    m_timer->stop();
    for (int i = 0; i < kLights; ++i) SetLit(static_cast<TLight>(i), false);
    return;
  }
  // The lamp lights at once instead of at the next tick. Each further signal sets the count back
  // to 3, so steady traffic keeps it lit; after the last one, the third Refresh puts it out.
  connect(port, &TComPort::DataSent, this, [this] {
    m_flash[Txd] = kFlashTicks;
    SetLit(Txd, true);
  });
  connect(port, &TComPort::DataReceived, this, [this] {
    m_flash[Rxd] = kFlashTicks;
    SetLit(Rxd, true);
  });
  connect(port, &TComPort::LineError, this, [this] {
    // An error stays lit for 9 ticks, about 0.9 seconds, so that it is not missed as easily as a
    // flash of traffic.
    m_flash[Error] = kFlashTicks * 3;
    SetLit(Error, true);
  });
  m_timer->start();
  Refresh();
}

void TStatusLights::Refresh() {
  // A count goes 3, 2, 1, 0 and the lamp goes dark on the step to 0. Lamps already at 0 are
  // skipped, so they are not styled again at every tick.
  for (TLight light : {Txd, Rxd, Error})
    if (m_flash[light] > 0 && --m_flash[light] == 0) SetLit(light, false);
  // A port that was deleted reads as null and one that was closed as not open; both turn the three
  // line lamps dark without a call to Monitor.
  const bool open = m_port && m_port->IsOpen();
  SetLit(Cts, open && m_port->CTS());
  SetLit(Dsr, open && m_port->DSR());
  SetLit(Dcd, open && m_port->DCD());
}

bool TStatusLights::Lit(TLight light) const {
  return m_lit[light];
}

void TStatusLights::SetLit(TLight light, bool lit) {
  m_lit[light] = lit;
  // Only the lit colour differs for ERROR; unlit, every lamp is dark green.
  const char* on = light == Error ? "red" : "lime";
  m_lamps[light]->setStyleSheet(QStringLiteral("background-color: %1; border: 1px solid gray; border-radius: 7px;")
                                    .arg(QLatin1StringView(lit ? on : "darkgreen")));
}

// --- the window ---

TfrmCommunicate::TfrmCommunicate(TCommWindow& window)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinMaxButtonsHint),
      m_window(&window),
      m_progress(new QPlainTextEdit(this)),
      m_cancel(new QPushButton(QStringLiteral("Cancel"), this)),
      m_cancelAll(new QPushButton(QStringLiteral("Cancel All"), this)),
      m_print(new QPushButton(QStringLiteral("Print"), this)),
      m_lights(new TStatusLights(this)) {
  setObjectName(QStringLiteral("frmCommunicate"));
  setWindowTitle(window.Caption());
  m_progress->setObjectName(QStringLiteral("mmoProgress"));
  m_progress->setReadOnly(true);
  m_progress->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // A long line (a reason, a port's name) wraps rather than run off the edge.
  m_progress->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  m_progress->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  m_cancel->setObjectName(QStringLiteral("btnCancel"));
  m_cancelAll->setObjectName(QStringLiteral("btnCancelAll"));
  m_print->setObjectName(QStringLiteral("btPrint"));

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_progress, 1);
  layout->addWidget(m_lights);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(m_cancel);
  buttons->addWidget(m_cancelAll);
  buttons->addWidget(m_print);
  layout->addLayout(buttons);
  resize(316, 314);

  // The logic may be gone by the time a click arrives: the window then waits
  // to be deleted and does nothing.
  connect(m_cancel, &QPushButton::clicked, this, [this] {
    if (m_window) m_window->btnCancelClick();
  });
  connect(m_cancelAll, &QPushButton::clicked, this, [this] {
    if (m_window) m_window->btnCancelAllClick();
  });
  connect(m_print, &QPushButton::clicked, this, [this] {
    if (m_window) m_window->btPrintClick();
  });

  const tMachine* machine = window.Machine();
  // Without a machine or a queue list the index is -1, which Placement also accepts.
  const int queueIndex = machine && HistoryExists() ? History().QueueIndex(machine->CommPort()) : -1;
  const QScreen* screen = QGuiApplication::primaryScreen();
  move(Placement(queueIndex, screen ? screen->geometry().size() : QSize(1024, 768)));
  OpenForms().append(QPointer<TfrmCommunicate>(this));
  // Catches up with what the logic already holds. Later changes come through ButtonsEnabled and
  // LogChanged.
  SetButtons(window.ButtonsEnabled());
  ShowLog();
}

TfrmCommunicate::~TfrmCommunicate() {
  // The window's own entry can still be matched here, because guarded pointers are cleared in the
  // base class destructors, which run after this body. The second call sweeps out entries that are
  // already null.
  OpenForms().removeAll(QPointer<TfrmCommunicate>(this));
  OpenForms().removeAll(QPointer<TfrmCommunicate>());
}

QPoint TfrmCommunicate::Placement(int queueIndex, const QSize& screen) {
  const int middle = (screen.width() - 324) / 2;
  // C's remainder keeps the sign, so no queue (-1) stands in the middle.
  const int remainder = queueIndex % 3;
  // On a 1024 by 768 screen the middle is (1024 - 324) / 2 = 350, so indexes 0, 1 and 2 stand at
  // 116, 584 and 350, all at height 84. Index 3 falls on the place of index 0 again.
  const int left = remainder == 0 ? middle - 234 : remainder == 1 ? middle + 234 : middle;
  return {left, (screen.height() - 600) / 2};
}

// Replaces the whole text at each change and scrolls to the newest line, so a reader who had
// scrolled up is taken back to the end.
void TfrmCommunicate::ShowLog() {
  if (!m_window) return;
  const QStringList lines = m_window->ShownLines();
  m_progress->setPlainText(lines.join(QLatin1Char('\n')));
  m_progress->verticalScrollBar()->setValue(m_progress->verticalScrollBar()->maximum());
}

// Print is left out on purpose of the switch: the log can still be printed when there is nothing
// more to cancel.
void TfrmCommunicate::SetButtons(bool enabled) {
  m_cancel->setEnabled(enabled);
  m_cancelAll->setEnabled(enabled);
}

// Cancels the session's visible program, report and action selectors and answers whether it found
// one, or a save in progress. Other windows of the session are left open and do not count.
bool TfrmCommunicate::CloseOpenChoosers() {
  if (!m_window) return false;
  bool found = false;
  for (QObject* own : m_window->OwnWindows()) {
    auto* widget = qobject_cast<QWidget*>(own);
    if (!widget || !widget->isVisible()) continue;
    if (auto* prgs = qobject_cast<TfmEcrPrgSlct*>(widget)) {
      // Logged before the selector is cancelled, so the reason stands ahead of anything the
      // cancelling adds to the log.
      m_window->AddStatusLine(kNoActivity, true);
      prgs->btnCancelClick();
      found = true;
    } else if (auto* rpts = qobject_cast<TfmEcrRptSlct*>(widget)) {
      m_window->AddStatusLine(kNoActivity, true);
      rpts->btnCancelClick();
      found = true;
    } else if (auto* actions = qobject_cast<TfmActnSelect*>(widget)) {
      m_window->AddStatusLine(kNoActivity, true);
      actions->reject();
      found = true;
    }
  }
  // A save in progress anywhere in the program is work going on.
  for (QWidget* top : QApplication::topLevelWidgets())
    if (qobject_cast<TfmSaveProgress*>(top) && top->isVisible()) found = true;
  return found;
}

void TfrmCommunicate::BringToFront() {
  if (!m_window) return;
  // A minimized window has to be restored first, or activating it would not bring it into view.
  if (isMinimized()) showNormal();
  ActivateByItself(*this);
  // Only what this session opened: a window of the user or of another
  // session in front is none of this session's business.
  for (QObject* own : m_window->OwnWindows()) {
    auto* widget = qobject_cast<QWidget*>(own);
    if (!widget || widget == this || !widget->isVisible()) continue;
    // Rejecting ends a dialog's exec() with the result Rejected, so the code waiting on it goes on
    // as after a Cancel by the user.
    if (auto* dialog = qobject_cast<QDialog*>(widget))
      dialog->reject();
    else
      widget->close();
  }
}

void TfrmCommunicate::Print(const QStringList& lines) {
  TReportFont font;
  const QFont shown = m_progress->font();
  font.family = shown.family();
  // Qt gives a point size of -1 for a font set in pixels; the report then uses 9 points.
  font.size = shown.pointSizeF() > 0 ? shown.pointSizeF() : 9;
  TTextLinesReport report(lines, font, windowTitle());
  // A failure of the report is shown to the user here and does not reach the session that asked
  // for the printout.
  try {
    PrintReportOrOffer(report.Report(), this);
  } catch (const std::exception& e) {
    CurrentMessages().Error(QString::fromUtf8(e.what()));
  }
}

// This also turns down close requests from the keyboard or the system. The view is not hindered by
// it, since hide() and deleteLater() send no close event.
void TfrmCommunicate::closeEvent(QCloseEvent* event) {
  // The window has no close button; it closes with its session.
  event->ignore();
}

// The plain pointers are good only until a window is deleted, so use the list at once. A window
// that is hidden and waiting for its deletion is still in it.
QList<TfrmCommunicate*> CommunicateForms() {
  QList<TfrmCommunicate*> forms;
  for (const QPointer<TfrmCommunicate>& form : OpenForms())
    if (form) forms << form.data();
  return forms;
}

// --- the view ---

TCommWindowForm::TCommWindowForm(TCommWindow& window) : m_form(new TfrmCommunicate(window)) {}

TCommWindowForm::~TCommWindowForm() {
  if (!m_form) return;
  // Stops the timer and the port's signals first, because the window lives on until the event loop
  // deletes it.
  m_form->Lights()->Monitor(nullptr);
  m_form->hide();
  // Not at once: a selector of the session may still be running above it.
  m_form->deleteLater();
}

void TCommWindowForm::ShowWindow() {
  if (m_form) ShowByItself(*m_form);
}

void TCommWindowForm::TakeFocus() {
  // The keyboard focus is set only if the activation succeeded.
  if (m_form && ActivateByItself(*m_form)) m_form->setFocus();
}

void TCommWindowForm::ButtonsEnabled(bool enabled) {
  if (m_form) m_form->SetButtons(enabled);
}

void TCommWindowForm::LogChanged() {
  if (m_form) m_form->ShowLog();
}

bool TCommWindowForm::CloseOpenChoosers(TCommWindow&) {
  return m_form && m_form->CloseOpenChoosers();
}

void TCommWindowForm::BringToFront() {
  if (m_form) m_form->BringToFront();
}

void TCommWindowForm::Print(const QStringList& lines) {
  if (m_form) m_form->Print(lines);
}

void TCommWindowForm::MonitorLine(TComPort* port) {
  if (m_form) m_form->Lights()->Monitor(port);
}

void TCommWindowForm::LineErrorShown() {
  // Reads the lines now rather than at the next tick. It is the timer's own step, so it also takes
  // one tick off any lamp that is flashing.
  if (m_form) m_form->Lights()->Refresh();
}
