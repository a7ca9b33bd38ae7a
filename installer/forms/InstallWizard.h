#pragma once

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <functional>

class TInstall;
class TFileContainer;
class TNetInstallLocation;

// The pages shown before the files are copied, in the order of the suite's
// script: the product's own pre-install page, the data divide, Welcome, the
// licence, the readme, the install type, the file groups and the destination
// folder. "Next >" on the data divide's page divides the shared data folder
// of an earlier edition (TDataDivide) before it moves on. "< Previous" is hidden on the first page; "Next >" on the last
// starts the install; Cancel ends it. What the user chose is handed to the
// driver by Apply.
class TInstallWizard : public QDialog {
  Q_OBJECT
public:
  explicit TInstallWizard(TInstall& install, QWidget* parent = nullptr);

  // The pages the user walks before the copy.
  int PageCount() const { return m_lastChoice + 1; }
  int CurrentPage() const { return m_pages->currentIndex(); }
  QString PageCaption(int index) const { return m_captions.value(index); }
  QString CurrentCaption() const { return PageCaption(CurrentPage()); }

  QPushButton* BackBtn() const { return m_backBtn; }
  QPushButton* ProceedBtn() const { return m_proceedBtn; }
  QPushButton* CancelBtn() const { return m_cancelBtn; }
  QLineEdit* edtDestination() const { return m_destination; }
  QCheckBox* GroupBox(int index) const { return m_groupBoxes.value(index); }
  int GroupBoxCount() const { return static_cast<int>(m_groupBoxes.size()); }
  QCheckBox* chkAgree() const { return m_agree; }
  // The data divide's progress, shown while it runs on its page.
  QProgressBar* prgDivide() const { return m_divideProgress; }

  // The destination folder and the file groups the user left in.
  void Apply();

  // The copy: Run installs while the copy page shows the file being written
  // and the progress (Cancel stops the archive), then the page of a good or
  // a bad install says how it ended, with "Finish". True for a good install.
  // The caller shows the wizard until Finish is chosen.
  bool Copy(const std::function<void()>& run);
  QProgressBar* prgCopy() const { return m_copyProgress; }
  QLabel* lblCopy() const { return m_copyFile; }
  QLabel* lblGood() const { return m_goodText; }
  QLabel* lblBad() const { return m_badText; }
  static constexpr const char* kCopyCaption = "Copying Files";
  static constexpr const char* kGoodCaption = "Installation Complete";
  static constexpr const char* kBadCaption = "Installation Incomplete";

  static constexpr const char* kCaptions[] = {"Q Seven Install", "Q Seven Data Divide", "Welcome",
                                              "License Agreement", "Readme", "Installation Type",
                                              "Select Components", "Destination Folder"};

private:
  void Show(int index);
  void Next();
  QWidget* AddPage(const QString& caption, QWidget* content);
  int CurrentPageCount() const { return m_pages->count(); }
  void ShowEndPage(const QString& caption);

  TInstall& m_install;
  QStackedWidget* m_pages;
  QStringList m_captions;
  QPushButton* m_backBtn;
  QPushButton* m_proceedBtn;
  QPushButton* m_cancelBtn;
  QLineEdit* m_destination = nullptr;
  QCheckBox* m_agree = nullptr;
  QList<QCheckBox*> m_groupBoxes;
  QList<TFileContainer*> m_groups;
  QLabel* m_divideCaption = nullptr;
  QProgressBar* m_divideProgress = nullptr;
  bool m_divided = false;
  int m_lastChoice = 0;
  QLabel* m_copyFile = nullptr;
  QProgressBar* m_copyProgress = nullptr;
  QLabel* m_goodText = nullptr;
  QLabel* m_badText = nullptr;
  bool m_copying = false;
  // The servers the copy may download from; Cancel stops their downloads too.
  QList<TNetInstallLocation*> m_locations;
};
