#pragma once

#include <QDialog>

#include "shell/Effector.h"

class QPushButton;
class TKorvaneEdit;

// TfmCommSetup ("Communications Setup"): the three retry values of the
// event queue for the running program, recorded in "History.txt" for the
// installer. Shown without waiting; it frees itself when it closes.
class TfmCommSetup : public QDialog {
  Q_OBJECT

public:
  explicit TfmCommSetup(QWidget* parent = nullptr);
  ~TfmCommSetup() override;

  TKorvaneEdit* edtInitRetry() const { return m_initRetry; }
  TKorvaneEdit* edtDefRetry() const { return m_defRetry; }
  TKorvaneEdit* edtTime() const { return m_time; }
  QPushButton* btnModemSetup() const { return m_modemSetup; }
  QPushButton* btnAccept() const { return m_accept; }
  QPushButton* btnCancel() const { return m_cancel; }

  void FormCreate();
  // Writes "History.txt" and gives the queue the three values; a file that
  // cannot be written raises, and the queue and the window stay as they were.
  void btnAcceptClick();
  void btnCancelClick();
  void btnModemSetupClick();

private:
  TKorvaneEdit* m_initRetry;
  TKorvaneEdit* m_defRetry;
  TKorvaneEdit* m_time;
  QPushButton* m_modemSetup;
  QPushButton* m_accept;
  QPushButton* m_cancel;
};

// The open set-up form, or nullptr.
TfmCommSetup* fmCommSetup();

// The dispatcher's windows in the program.
class TShellFormWindows : public TEffectorWindows {
public:
  void ShowCommSetup() override;
  void ShowCommLog() override;
  void ShowPreferences() override;
  void ShowPolledData() override;
  void ShowExports() override;
};
