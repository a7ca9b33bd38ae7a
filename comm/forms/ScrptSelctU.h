#pragma once

#include <QDialog>
#include <QStringList>
#include <memory>

class QListWidget;
class QPushButton;
class tEcr;
class tMachine;
class tScrpt;
class EScrptDamaged;

// TfmScrptSelct ("Script List"): the scripts of a model, to choose one or to
// add, edit, duplicate, delete and list them.
class TfmScrptSelct : public QDialog {
  Q_OBJECT

public:
  // In maintenance mode Select is disabled and a double click edits.
  TfmScrptSelct(QWidget* owner, const tMachine& machine, const tEcr* model, bool maintenance);
  ~TfmScrptSelct() override;

  std::unique_ptr<tScrpt> TakeChosen();
  QStringList ScriptIds() const;
  QString Highlighted() const;

  QListWidget* ScrptList() const { return m_list; }
  QPushButton* btnSelect() const { return m_select; }
  QPushButton* btnEdit() const { return m_edit; }
  QPushButton* btnListing() const { return m_listing; }
  QPushButton* btnDup() const { return m_dup; }
  QPushButton* btnAddScrpt() const { return m_add; }
  QPushButton* btnDeleteScrpt() const { return m_delete; }

  void btnSelectClick();
  void btnEditClick();
  void btnDupClick();
  void btnAddScrptClick();
  void btnDeleteScrptClick();
  void btnListingClick();
  void Button1Click();
  // Opens the editor on Script and stores it as a new script when accepted.
  void AddScrpt(tScrpt& script);

private:
  template <class F>
  void Guarded(F&& action);
  void OfferDelete(const EScrptDamaged& damage);
  void Fill(const QStringList& ids, const QString& current);

  const tMachine& m_machine;
  const tEcr* m_model;
  std::unique_ptr<tScrpt> m_chosen;
  QListWidget* m_list;
  QPushButton* m_select;
  QPushButton* m_edit;
  QPushButton* m_listing;
  QPushButton* m_dup;
  QPushButton* m_add;
  QPushButton* m_delete;
  QPushButton* m_help;
  QPushButton* m_cancel;
};

// Installs the script list and the script editor in their seam.
void InstallScrptForms();
void UninstallScrptForms();
