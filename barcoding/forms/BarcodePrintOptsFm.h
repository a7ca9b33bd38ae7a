#pragma once

#include <QDialog>
#include <array>
#include <vector>

#include "barcoding/BarcodePrint.h"
#include "barcoding/LabelDefinition.h"
#include "barcoding/LabelSettings.h"
#include "platform/report/Printers.h"
#include "platform/report/ReportDocument.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTabWidget;

// "Label Templates": the label stock (a label of the catalogue "LabelFormats"
// or a custom geometry), which texts each label carries and where every item
// sits for each barcode type, a preview of the first sheet, and "Print
// Barcodes". Every choice is kept in the label settings file.
class TfrmPrintOpts : public QDialog {
  Q_OBJECT
public:
  // The tab edits of one type, in the order of a tab's rows.
  enum TTabField {
    tfDescTop, tfDescLeft, tfDescFont, tfPriceTop, tfPriceLeft, tfPriceFont, tfBarTop, tfBarLeft, tfBarWidth,
    tfDateTop, tfDateLeft, tfDateFont, tfMiscTop, tfMiscLeft, tfMiscFont,
    tfClass1Top, tfClass1Left, tfClass1Font, tfClass2Top, tfClass2Left, tfClass2Font,
    tfClass3Top, tfClass3Left, tfClass3Font, tfBarHeight, tfFieldCount
  };

  TfrmPrintOpts(const QString& codesFolder, std::vector<TCodeRow> labels, int labelsToSkip, bool v3Format,
                const QString& labelSettingsPath, QWidget* parent = nullptr);

  bool Printed() const { return m_printed; }
  // "Print Using Last Setup": the dialog prints by itself once it is shown.
  bool PrintAtOnce() const { return m_printAtOnce; }
  const TLabelDefinition& LabelDef() const { return m_def; }
  // The sheets as they print: every label, all types together.
  TReportDocument PrintDocument() const;
  // The sheet the preview shows: the labels of the active tab's type.
  const TReportDocument& PreviewDocument() const { return m_preview; }
  int ActiveType() const;

  QRadioButton* rbDefaultLabels() const { return m_defaultLabels; }
  QRadioButton* rbCustomLabels() const { return m_customLabels; }
  QRadioButton* rbDotMatrix() const { return m_dotMatrix; }
  QRadioButton* rbLaserJet() const { return m_laserJet; }
  QComboBox* cbxLabelProducts() const { return m_products; }
  QListWidget* lbxLabels() const { return m_labels; }
  QComboBox* cbxPrinterList() const { return m_printers; }
  QComboBox* cbxPaperTrays() const { return m_trays; }
  QComboBox* cbxOrientation() const { return m_printerOrientation; }
  QComboBox* cbxDuplex() const { return m_duplex; }
  // The printer, tray and sides the print goes to.
  TPrintChoices PrintChoices() const;
  QComboBox* cbUnits() const { return m_units; }
  QComboBox* cbOrientation() const { return m_orientation; }
  QLineEdit* CustomEdit(const char* name) const;
  QCheckBox* PrintCheck(const char* name) const;
  QLineEdit* edtMiscText() const { return m_miscText; }
  QTabWidget* PageControl1() const { return m_pages; }
  QLineEdit* TabEdit(int type, TTabField field) const { return m_tabEdits[type][field]; }
  QCheckBox* ManHeight(int type) const { return m_manHeight[type]; }
  QLabel* lblType() const { return m_lblType; }
  QLabel* lblHeight() const { return m_lblHeight; }
  QLabel* lblWidth() const { return m_lblWidth; }
  QLabel* lblPageSize() const { return m_lblPageSize; }
  QLabel* Preview() const { return m_previewPane; }
  QLineEdit* edtZoom() const { return m_zoom; }
  QPushButton* btnGetDefaults() const { return m_autoSize; }
  QPushButton* btnAutoSizeAll() const { return m_autoSizeAll; }
  QPushButton* btnAttrUpdate() const { return m_update; }
  QPushButton* btnSaveSettings() const { return m_save; }
  QPushButton* btnOK() const { return m_ok; }
  QPushButton* btnCancel() const { return m_cancel; }

  // The type whose tab a page index shows.
  static int TabType(int index);

private:
  void BuildControls();
  QWidget* BuildTab(int type);
  void LoadLabelSettings();
  TLabelSettings CurrentSettings() const;
  void FillLabelProducts();
  void ProductChange();
  bool SelectLabelFormat();
  bool ReadCustomAreaEdits();
  void RefreshPreview();
  void UpdateViewer();
  void Render();
  void AutoSizeClick();
  void AutoSizeAllClick();
  void ManHeightClick(bool checked);
  void LabelOptionsClick();
  void PrinterKindClick();
  void FillPaperTrays();
  void OkClick();
  void SaveSettingsClick();
  TLabelTab TabFromEdits(int type) const;
  void EditsFromTab(int type, const TLabelTab& tab);
  TLabelOptions Options() const;
  TCustomArea CustomAreaFromEdits() const;
  QString ProductGroup() const;

  QString m_folder;
  std::vector<TCodeRow> m_rows;
  int m_skip;
  bool m_v3;
  QString m_settingsFile;
  TLabelDefinition m_def;
  TReportDocument m_preview;
  bool m_loading = true;
  bool m_printed = false;
  bool m_printAtOnce = false;
  QString m_paperName = QStringLiteral("Custom");

  QRadioButton* m_defaultLabels;
  QRadioButton* m_customLabels;
  QRadioButton* m_dotMatrix;
  QRadioButton* m_laserJet;
  QComboBox* m_printers;
  QComboBox* m_trays;
  QList<TPaperTray> m_trayList;
  QComboBox* m_printerOrientation;
  QComboBox* m_duplex;
  QComboBox* m_products;
  QListWidget* m_labels;
  QLabel* m_lblType;
  QLabel* m_lblHeight;
  QLabel* m_lblWidth;
  QLabel* m_lblPageSize;
  QLineEdit* m_zoom;
  QPushButton* m_updateZoom;
  QWidget* m_custom;
  QComboBox* m_units;
  QComboBox* m_orientation;
  std::vector<QLineEdit*> m_customEdits;
  std::vector<QCheckBox*> m_printChecks;
  QDateEdit* m_date;
  QLineEdit* m_miscText;
  QTabWidget* m_pages;
  std::array<std::array<QLineEdit*, tfFieldCount>, kBarcodeTypeCount> m_tabEdits{};
  std::array<QCheckBox*, kBarcodeTypeCount> m_manHeight{};
  QLabel* m_previewPane;
  QPushButton* m_autoSize;
  QPushButton* m_autoSizeAll;
  QPushButton* m_update;
  QPushButton* m_save;
  QPushButton* m_ok;
  QPushButton* m_cancel;
};
