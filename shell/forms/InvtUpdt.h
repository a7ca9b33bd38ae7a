#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

// TfrmInvtUpdt ("Q Seven Interface To Q Six Inventory"): hands the PLU sales
// of polls to the inventory program of the older edition. It shows the
// inventory file, opens the poll list ("Select Poll") and the file name
// dialog ("Change File"). Shown without waiting; it frees itself when it closes.
class TfrmInvtUpdt : public QDialog {
  Q_OBJECT

public:
  explicit TfrmInvtUpdt(QWidget* parent = nullptr);
  ~TfrmInvtUpdt() override;

  QLineEdit* edtOutFile() const { return m_outFile; }
  QPushButton* btnOutput() const { return m_output; }
  QPushButton* Button1() const { return m_change; }

  // The file name of the settings, asked once with the file name dialog when
  // there is none; false when there is still none (the window then closes).
  bool FormShow();
  void btnOutputClick();
  void Button1Click();

private:
  QLineEdit* m_outFile;
  QPushButton* m_output;
  QPushButton* m_change;
};

// The open window, or nullptr.
TfrmInvtUpdt* frmInvtUpdt();
// Setup > Exports: the window, shown without waiting (raised when open).
void ShowInventoryUpdate(QWidget* parent);
