#pragma once

#include <QWidget>
#include <functional>
#include <memory>

#include "barcoding/BarcodePrint.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

// The main window "Barcode Printing": the codes of the list Tillward handed
// over, the commands that fix their counts, types and check digits, and
// "Print Barcodes", which opens the label template dialog.
class TBarcodePrintForm : public QWidget {
  Q_OBJECT
public:
  // The dialog the print run opens; tests give one of their own. It returns whether it printed.
  using TLabelDialogFactory = std::function<bool(QWidget* parent, const TBarcodePrint& codes,
                                                 const std::vector<TCodeRow>& labels, int labelsToSkip,
                                                 const QString& labelSettings)>;

  TBarcodePrintForm(const QString& codesFolder, const QString& listFile, const QString& iniFile,
                    QWidget* parent = nullptr);
  ~TBarcodePrintForm() override;

  void SetLabelDialog(TLabelDialogFactory factory) { m_dialog = std::move(factory); }
  TBarcodePrint& Codes() { return *m_codes; }

  QTableWidget* wwDBGrid1() const { return m_grid; }
  QPushButton* wwDBGrid1IButton() const { return m_corner; }
  QComboBox* cbChangeSelected() const { return m_changeSelected; }
  QLineEdit* wwIncrementalSearch1() const { return m_search; }
  QPushButton* btnMake1() const { return m_setAll; }
  QPushButton* btnMakeAllNum() const { return m_setSelected; }
  QPushButton* btnClear() const { return m_clear; }
  QLineEdit* edtMakeAllSel() const { return m_count; }
  QPushButton* btnAddCDToAll() const { return m_addAll; }
  QPushButton* btnAddDigit() const { return m_addSelected; }
  QPushButton* btnRemoveDigit() const { return m_remove; }
  QCheckBox* chkForceAR() const { return m_force; }
  QLineEdit* edtSkipLabel() const { return m_skip; }
  QCheckBox* cbxDefaults() const { return m_defaults; }
  QComboBox* cbCharacters() const { return m_characters; }
  QLineEdit* edtPreset() const { return m_preset; }
  QPushButton* btnPrint() const { return m_print; }
  QLabel* lblVersion() const { return m_version; }
  // The Type cell editor of a grid row.
  QComboBox* cbTypes(int row) const;

  // The numbers of the selected rows, in grid order.
  QList<double> SelectedNumbers() const;
  // Fills the grid from the table.
  void ShowRows();
  void SaveProgramSettings() const;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

private:
  void Guarded(const std::function<void()>& command);
  void btnPrintClick();
  void TitleClick(int column);
  void Search(const QString& text);
  void CountEdited(int row, int column);

  std::unique_ptr<TBarcodePrint> m_codes;
  QString m_iniFile;
  TLabelDialogFactory m_dialog;
  bool m_filling = false;
  QTableWidget* m_grid;
  QPushButton* m_corner;
  QComboBox* m_changeSelected;
  QLineEdit* m_search;
  QPushButton* m_setAll;
  QPushButton* m_setSelected;
  QPushButton* m_clear;
  QLineEdit* m_count;
  QPushButton* m_addAll;
  QPushButton* m_addSelected;
  QPushButton* m_remove;
  QCheckBox* m_force;
  QLineEdit* m_skip;
  QCheckBox* m_defaults;
  QComboBox* m_characters;
  QLineEdit* m_preset;
  QPushButton* m_dataPath;
  QPushButton* m_print;
  QLabel* m_version;
};

// The type names of the Type cell editor, "CODE 39" to "Interleaved 2 of 5".
QStringList BarcodeTypeNames();
