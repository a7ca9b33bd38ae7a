#pragma once

#include <QDialog>
#include <functional>

class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class TKorvaneEdit;

// TfrmFiles ("Preferences"): how poll exports are named, the queue's retry
// rules, the calendar switch, the TEC import and listing options and where
// Barcoding lies, from the brand settings file; the modem list; and the
// emptying of "History" and "Pending". OK writes the "General" settings
// always, those of the other pages only when that page is the one shown.
class TfrmFiles : public QDialog {
  Q_OBJECT

public:
  enum TPage { pgGeneral, pgTecOptions, pgBarcoding };

  explicit TfrmFiles(QWidget* parent = nullptr);

  QTabWidget* Notebook() const { return m_notebook; }
  QButtonGroup* rgpExportType() const { return m_exportType; }
  QCheckBox* cbxAppendComm() const { return m_appendComm; }
  TKorvaneEdit* edtInitRetry() const { return m_initRetry; }
  TKorvaneEdit* edtDefRetry() const { return m_defRetry; }
  TKorvaneEdit* edtTime() const { return m_time; }
  QCheckBox* cbxCal() const { return m_cal; }
  QPushButton* btnModemSetup() const { return m_modemSetup; }
  QCheckBox* cbTecCsv() const { return m_tecCsv; }
  QCheckBox* cbTecFields() const { return m_tecFields; }
  QCheckBox* chkTecHead() const { return m_tecHead; }
  QCheckBox* chkDefault2() const { return m_default2; }
  QButtonGroup* grpTecExpOpt() const { return m_tecExpOpt; }
  QCheckBox* chkPLUExport() const { return m_pluExport; }
  QPushButton* btnClearTec() const { return m_clearTec; }
  QRadioButton* cbDefaultLocation() const { return m_defaultLocation; }
  QRadioButton* cbCustomLocation() const { return m_customLocation; }
  QLineEdit* edtBarcodeLocation() const { return m_barcodeLocation; }
  QPushButton* btnBrowseDataPath() const { return m_browse; }
  QPushButton* btnOK() const { return m_ok; }
  QPushButton* Button1() const { return m_cancel; }

  void FormCreate();
  void btnOKClick();
  void Button1Click();
  void btnModemSetupClick();
  void btnClearTecClick();
  void btnBrowseDataPathClick();
  void cbDefaultLocationClick();
  void cbCustomLocationClick();
  void cbTecCsvClick();

  // Where the browse button finds the file (a file dialog unless set); an
  // empty answer is a cancel. Returns the one it replaces.
  using TFileChooser = std::function<QString(QWidget* parent)>;
  static TFileChooser SetFileChooser(TFileChooser chooser);

private:
  QTabWidget* m_notebook;
  QButtonGroup* m_exportType;
  QCheckBox* m_appendComm;
  TKorvaneEdit* m_initRetry;
  TKorvaneEdit* m_defRetry;
  TKorvaneEdit* m_time;
  QCheckBox* m_cal;
  QPushButton* m_modemSetup;
  QCheckBox* m_tecCsv;
  QCheckBox* m_tecFields;
  QCheckBox* m_tecHead;
  QCheckBox* m_default2;
  QButtonGroup* m_tecExpOpt;
  QCheckBox* m_pluExport;
  QPushButton* m_clearTec;
  QRadioButton* m_defaultLocation;
  QRadioButton* m_customLocation;
  QLineEdit* m_barcodeLocation;
  QPushButton* m_browse;
  QPushButton* m_ok;
  QPushButton* m_cancel;
};

// TdmEffector::DoFileNames in the program: the preferences, modally.
void ShowPreferences(QWidget* parent);
