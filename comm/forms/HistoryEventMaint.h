#pragma once

#include <QDialog>
#include <QString>
#include <vector>

class QLineEdit;
class QPlainTextEdit;
class tHistoryEvent;

// Every field of one event in read-only edits: "Event Id", "Machine Id",
// "Type", "Event Name", "Successful", "Reason" (why it failed), "Date",
// "Time", "Started By Calendar", "Schedule Id", "Script Id", "ComPort",
// "Mode", "State", "Initial Retry Count", "Deferred Retry Count", and below
// them the event's "Notes" and the "Session Log" of the sessions that ran
// it; centred on the screen.
class TfmHistoryEventMaint : public QDialog {
  Q_OBJECT

public:
  // The event is not owned; it must outlive the window.
  TfmHistoryEventMaint(QWidget* owner, const tHistoryEvent& event);

  // The edit under that label, or nullptr.
  QLineEdit* Edit(const QString& label) const;
  QString Text(const QString& label) const;
  // The event's notes, one a line.
  QString NotesText() const;
  // The logs of the sessions that ran the event.
  QString LogText() const;

  void btnCloseClick() { accept(); }

private:
  void Fill(const tHistoryEvent& event);

  std::vector<std::pair<QString, QLineEdit*>> m_edits;
  QPlainTextEdit* m_notes = nullptr;
  QPlainTextEdit* m_log = nullptr;
};
