/*
 * Ties the event lines of a list widget to events the dialog owns: AddLine takes over an event and
 * gives back its line, and EventOf leads from a line to an event. The schedule is held by
 * reference, so it has to outlive the dialog.
 */
#pragma once

#include <QDialog>
#include <QStringList>
#include <map>
#include <memory>

class QCheckBox;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QRadioButton;
class QGroupBox;
class tSchedule;
class tSchEvent;

// TfmScheduleMaint ("Schedule Maintenance"): one schedule's id, export
// options and events. The lines hold copies of the events; the schedule
// takes them on Accept.
class TfmScheduleMaint : public QDialog {
  Q_OBJECT

public:
  TfmScheduleMaint(QWidget* owner, tSchedule& schedule, const QStringList& idsInUse);
  ~TfmScheduleMaint() override;

  QLineEdit* edSchId() const { return m_id; }
  QCheckBox* cbxAutoExport() const { return m_autoExport; }
  QCheckBox* cbxAutoReport() const { return m_autoReport; }
  QPushButton* btnBrowse() const { return m_browse; }
  QLineEdit* edtFileName() const { return m_fileName; }
  QGroupBox* rgpExportFile() const { return m_exportBox; }
  // The index goes into the array unchecked, so it has to be 0, 1 or 2.
  QRadioButton* ExportItem(int index) const { return m_exportItems[index]; }
  QListWidget* lbSchEvents() const { return m_list; }
  QStringList Lines() const;

  void cbxAutoExportClick();
  void edtFileNameExit();
  void btnAddEventClick();
  void btnEditEventClick();
  void btnDeleteEventClick();
  void btnAcceptClick();
  void btnCancelClick();

private:
  tSchEvent* EventOf(QListWidgetItem* item) const;
  QListWidgetItem* AddLine(std::unique_ptr<tSchEvent> event);
  int ExportIndex() const;

  tSchedule& m_schedule;
  QStringList m_ids;
  // Keyed by the address of the line, so an entry has to go when its line is deleted. The map owns
  // the events; the plain pointer from EventOf must not be deleted.
  std::map<QListWidgetItem*, std::unique_ptr<tSchEvent>> m_events;
  QLineEdit* m_id;
  QCheckBox* m_autoExport;
  QPushButton* m_browse;
  QLineEdit* m_fileName;
  QGroupBox* m_exportBox;
  QRadioButton* m_exportItems[3];
  QCheckBox* m_autoReport;
  QListWidget* m_list;
};
