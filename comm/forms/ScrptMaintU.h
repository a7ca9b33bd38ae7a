#pragma once

#include <QDialog>
#include <QStringList>
#include <memory>
#include <vector>

class QLineEdit;
class QListWidget;
class QPushButton;
class QToolButton;
class tActn;
class tEcr;
class tMachine;
class tScrpt;

// TfrmScrptMaint ("Script Maintenance"): one script's id and its actions in
// order. The list holds copies of the actions; the script takes them on Accept.
class TfrmScrptMaint : public QDialog {
  Q_OBJECT

public:
  TfrmScrptMaint(QWidget* owner, tScrpt& script, const tMachine& machine);
  ~TfrmScrptMaint() override;

  QLineEdit* edScrptId() const { return m_id; }
  QLineEdit* edEcrType() const { return m_ecrType; }
  QListWidget* lbActns() const { return m_list; }
  QPushButton* btnAdd() const { return m_add; }
  QPushButton* btnEdtActn() const { return m_editActn; }
  QPushButton* btnDel() const { return m_del; }
  QPushButton* btnAcpt() const { return m_accept; }
  QPushButton* btnCncl() const { return m_cancel; }
  QToolButton* UpButton() const { return m_up; }
  QToolButton* DownButton() const { return m_down; }
  // The entries' texts, in order.
  QStringList Entries() const;

  void btnAddClick();
  void btnEdtActnClick();
  void btnDelClick();
  // The arrows of UpDown1: Up exchanges the selected entry with the one above.
  void UpDown1Click(bool up);
  void btnAcptClick();
  void btnCnclClick();

private:
  void Insert(std::unique_ptr<tActn> action);
  bool ApplyEdit();

  tScrpt& m_script;
  const tMachine& m_machine;
  std::unique_ptr<tEcr> m_model;
  QStringList m_ids;
  std::vector<std::unique_ptr<tActn>> m_actions;
  QLineEdit* m_id;
  QLineEdit* m_ecrType;
  QListWidget* m_list;
  QToolButton* m_up;
  QToolButton* m_down;
  QPushButton* m_add;
  QPushButton* m_editActn;
  QPushButton* m_del;
  QPushButton* m_accept;
  QPushButton* m_help;
  QPushButton* m_cancel;
};
