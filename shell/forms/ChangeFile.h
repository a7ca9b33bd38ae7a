#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

// TfrmChangeFile ("Change File Name", no close box): the inventory file the
// update writes. OK stores the name in the settings ("Q7InvtUpdate", "File
// Name"); an empty name says "Please enter a File Name" and the dialog stays.
class TfrmChangeFile : public QDialog {
  Q_OBJECT

public:
  explicit TfrmChangeFile(QWidget* parent = nullptr);

  QLineEdit* edtOutFile() const { return m_outFile; }
  QPushButton* btnBrowse() const { return m_browse; }
  QPushButton* btnOK() const { return m_ok; }
  QPushButton* btnCancel() const { return m_cancel; }

  // The save dialog of inventory files fills the field.
  void btnBrowseClick();
  void btnOKClick();

private:
  QLineEdit* m_outFile;
  QPushButton* m_browse;
  QPushButton* m_ok;
  QPushButton* m_cancel;
};
