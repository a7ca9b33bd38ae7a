/*
 * Shows one event as a form of read-only fields. The constructor builds one edit per label, then
 * Fill writes the texts by position, and only then are the fields widened to their contents and
 * the window centred. The edits are kept with their labels, so that Edit and Text can find a field
 * by the name the user sees. The values are copied into the widgets once; later changes of the
 * event do not show.
 */
#include "comm/forms/HistoryEventMaint.h"

#include <QFormLayout>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QLocale>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

#include "comm/CommBase.h"
#include "comm/HistoryUnit.h"
#include "comm/forms/HistoryMaint.h"
#include "framework/EcrFnct.h"
#include "platform/ShownDates.h"

namespace {

// Fill holds its texts in this same order and matches them by index, so a label added, removed or
// moved here needs the same change there.
const char* const kLabels[] = {"Event Id",    "Machine Id", "Type",      "Event Name",          "Successful",
                               "Reason",      "Date",       "Time",      "Started By Calendar", "Schedule Id",
                               "Script Id",   "ComPort",    "Mode",      "State",               "Initial Retry Count",
                               "Deferred Retry Count"};

}  // namespace

TfmHistoryEventMaint::TfmHistoryEventMaint(QWidget* owner, const tHistoryEvent& event) : QDialog(owner) {
  setObjectName(QStringLiteral("fmHistoryEventMaint"));
  setWindowTitle(EventNameText(event));
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  for (const char* label : kLabels) {
    auto* edit = new QLineEdit(this);
    edit->setReadOnly(true);
    // The object name is the label without its spaces: "Event Id" gives edEventId.
    edit->setObjectName(QStringLiteral("ed") + QString::fromLatin1(label).remove(QLatin1Char(' ')));
    form->addRow(QLatin1StringView(label), edit);
    m_edits.emplace_back(QLatin1StringView(label), edit);
  }
  m_notes = new QPlainTextEdit(this);
  m_notes->setObjectName(QStringLiteral("edNotes"));
  m_notes->setReadOnly(true);
  m_notes->setMaximumHeight(m_notes->fontMetrics().lineSpacing() * 5);
  form->addRow(QStringLiteral("Notes"), m_notes);
  m_log = new QPlainTextEdit(this);
  m_log->setObjectName(QStringLiteral("edLog"));
  m_log->setReadOnly(true);
  m_log->setLineWrapMode(QPlainTextEdit::NoWrap);
  m_log->setMinimumHeight(m_log->fontMetrics().lineSpacing() * 10);
  form->addRow(QStringLiteral("Session Log"), m_log);
  layout->addLayout(form);
  auto* close = new QPushButton(QStringLiteral("Close"), this);
  close->setObjectName(QStringLiteral("btnClose"));
  connect(close, &QPushButton::clicked, this, &TfmHistoryEventMaint::btnCloseClick);
  layout->addWidget(close, 0, Qt::AlignRight);
  // Comes after the title is set, because Fill reads the event's name from it, and before the
  // widths are measured from the texts.
  Fill(event);
  // Every field wide enough for what it shows (a long reason, a port's
  // name), as far as the screen allows.
  const QScreen* screen = QGuiApplication::primaryScreen();
  const int most = screen ? screen->availableGeometry().width() * 4 / 5 : 1000;
  int widest = 0;
  // All the edits get the width of the longest text plus 16 pixels of margin. With 1920 pixels
  // available the limit is 1920 * 4 / 5 = 1536, and a longer text has to be scrolled or read in
  // its tooltip.
  for (const auto& [name, edit] : m_edits) widest = std::max(widest, edit->fontMetrics().horizontalAdvance(edit->text()));
  for (const auto& [name, edit] : m_edits) edit->setMinimumWidth(std::min(widest + 16, most));
  // The window takes its final size first, since centring it uses width() and height().
  adjustSize();
  if (screen) {
    const QRect area = screen->geometry();
    move(area.center() - QPoint(width() / 2, height() / 2));
  }
}

// The label must match exactly, capitals and spaces included. "Notes" and "Session Log" give
// nullptr, as they are not among the single-line edits; use NotesText and LogText for them.
QLineEdit* TfmHistoryEventMaint::Edit(const QString& label) const {
  for (const auto& [name, edit] : m_edits)
    if (name == label) return edit;
  return nullptr;
}

QString TfmHistoryEventMaint::NotesText() const {
  return m_notes->toPlainText();
}

QString TfmHistoryEventMaint::LogText() const {
  return m_log->toPlainText();
}

// An unknown label and an empty field both give an empty text; Edit tells them apart.
QString TfmHistoryEventMaint::Text(const QString& label) const {
  const QLineEdit* edit = Edit(label);
  return edit ? edit->text() : QString();
}

void TfmHistoryEventMaint::Fill(const tHistoryEvent& e) {
  const QDateTime stamp = EcrClock::ToQt(e.DateTime);
  // One text per entry of kLabels, in that order. The retry counts are shown one higher than
  // stored, so the -1 that a user's retry sets reads as 0.
  const QString texts[] = {e.HisEvId,
                           e.MachineId,
                           EventTypeText(e),
                           windowTitle(),
                           tHistory::StatusText(e.Status),
                           e.Reason,
                           ShownDate(stamp.date()),
                           CommLogTime(stamp.time()),
                           e.StartedByCalendar ? QStringLiteral("True") : QStringLiteral("False"),
                           e.SchedId,
                           e.ScriptId,
                           e.ComPort,
                           e.Location,
                           tHistory::StatusText(e.State),
                           QString::number(e.InitRetryCount + 1),
                           QString::number(e.DefRetryCount + 1)};
  for (size_t i = 0; i < m_edits.size(); ++i) {
    m_edits[i].second->setText(texts[i]);
    m_edits[i].second->setToolTip(texts[i]);
  }
  m_notes->setPlainText(e.Notes);
  m_log->setPlainText(e.Log);
  // The end of the log tells what became of the event.
  m_log->moveCursor(QTextCursor::End);
  // Setting a text leaves the cursor at its end, which would show only the tail of a long reason.
  if (Edit(QStringLiteral("Reason"))) Edit(QStringLiteral("Reason"))->setCursorPosition(0);
}
