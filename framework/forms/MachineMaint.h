#pragma once

#include <QDialog>
#include <QStringList>

#include "platform/Messages.h"

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QTimeEdit;
class tMachine;

// TfmMachineMaint ("Machine Maintenance"): the editor of one machine, new or
// stored. It works on the caller's machine object: a Save that passes the
// checks writes every field into it and closes with OK; Cancel leaves the
// fields alone and gives the model's programs back their ids.
class TfmMachineMaint : public QDialog {
  Q_OBJECT

public:
  static const QStringList& BaudRates();
  static const QStringList& SwitchTypes();

  // A machine without a model first has the user choose one; EUserAbort when
  // none is chosen. MachineIds: every stored id, for the duplicate check.
  TfmMachineMaint(tMachine& machine, bool newMachine, const QStringList& machineIds, QWidget* parent = nullptr);

  tMachine& Machine() const { return m_machine; }

  // The fields, by their labels.
  QLineEdit* edMachineId() const { return m_machineId; }
  QLineEdit* edAddress() const { return m_address; }
  QLineEdit* edCity() const { return m_city; }
  QLineEdit* edState() const { return m_state; }
  QLineEdit* edZip() const { return m_zip; }
  QLineEdit* edPhone() const { return m_phone; }
  QLineEdit* edFax() const { return m_fax; }
  QLineEdit* edContact1() const { return m_contact1; }
  QLineEdit* edContact2() const { return m_contact2; }
  QLineEdit* edManufacturer() const { return m_mfg; }
  QLineEdit* edModel() const { return m_model; }
  QLineEdit* edRomVersion() const { return m_rom; }
  QLineEdit* edProgramId() const { return m_programId; }
  QLineEdit* edMachineNumber() const { return m_machineNumber; }
  QLineEdit* edStoreNumber() const { return m_storeNumber; }
  QLineEdit* edCommPort() const { return m_commPort; }
  QComboBox* cbBaudRate() const { return m_baudRate; }
  QLineEdit* edDialStr() const { return m_dialStr; }
  QComboBox* cbSwitchType() const { return m_switchType; }
  QLineEdit* edSwitchNumber() const { return m_switchNumber; }
  QLineEdit* edCurrency() const { return m_currency; }
  QLineEdit* edTimeZone() const { return m_timeZone; }
  QPushButton* btnSave() const { return m_save; }
  QPushButton* btnCancel() const { return m_cancel; }
  QPushButton* btnEditEcr() const { return m_editEcr; }
  QPushButton* btnHelp() const { return m_help; }
  QPushButton* btnPrint() const { return m_print; }
  QPushButton* btnViewResultsLog() const { return m_viewResultsLog; }
  QPushButton* btnDetailLog() const { return m_detailLog; }
  // The Historical Information rows: 0 Last Poll, 1 Last Save, 2 Last Send.
  enum THistoryRow { LastPoll, LastSave, LastSend };
  QDateEdit* HistoryDate(THistoryRow row) const { return m_historyDates[row]; }
  QTimeEdit* HistoryTime(THistoryRow row) const { return m_historyTimes[row]; }
  // The latest of the model's reads (Last Poll), saves and sends, as the
  // records keep them; 0 for never.
  static double LastStamp(const tMachine& machine, THistoryRow row);

  void SaveClick();
  void CancelClick();
  void EditEcrClick();
  void CommPortClick();
  void PrintClick();

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void reject() override;

private:
  void BuildForm();
  void LoadFields();
  void ShowStamp(THistoryRow row, double stamp);
  void ProgramIdChanged(const QString& text);
  // Restores the program ids recorded when the form opened.
  void RestoreProgramIds();
  // The failed check's message, shown, and the field focused: false.
  bool Refuse(TMsgKind kind, const QString& text, QWidget* focus);

  tMachine& m_machine;
  bool m_newMachine;
  QStringList m_machineIds;
  QStringList m_savedPrgIds;  // 0: ProgramID, i: program i's id
  bool m_loading = false;
  bool m_finished = false;

  QLineEdit* m_machineId = nullptr;
  QLineEdit* m_address = nullptr;
  QLineEdit* m_city = nullptr;
  QLineEdit* m_state = nullptr;
  QLineEdit* m_zip = nullptr;
  QLineEdit* m_phone = nullptr;
  QLineEdit* m_fax = nullptr;
  QLineEdit* m_contact1 = nullptr;
  QLineEdit* m_contact2 = nullptr;
  QLineEdit* m_mfg = nullptr;
  QLineEdit* m_model = nullptr;
  QLineEdit* m_rom = nullptr;
  QLineEdit* m_programId = nullptr;
  QLineEdit* m_machineNumber = nullptr;
  QLineEdit* m_storeNumber = nullptr;
  QLineEdit* m_commPort = nullptr;
  QComboBox* m_baudRate = nullptr;
  QLineEdit* m_dialStr = nullptr;
  QComboBox* m_switchType = nullptr;
  QLineEdit* m_switchNumber = nullptr;
  QLineEdit* m_currency = nullptr;
  QLineEdit* m_timeZone = nullptr;
  QPushButton* m_save = nullptr;
  QPushButton* m_cancel = nullptr;
  QPushButton* m_editEcr = nullptr;
  QPushButton* m_help = nullptr;
  QPushButton* m_print = nullptr;
  QPushButton* m_viewResultsLog = nullptr;
  QPushButton* m_detailLog = nullptr;
  QDateEdit* m_historyDates[3] = {};
  QTimeEdit* m_historyTimes[3] = {};
};
