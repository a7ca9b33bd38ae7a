#pragma once

#include <functional>

#include "framework/forms/EcrPrgMntGrdFm.h"
#include "tec/program/EcrPrgTecPluListing.h"

class QLabel;
class QLineEdit;
class QPushButton;
class TKorvaneEdit;

// The jump to a PLU by its code, for every PLU editor with a code entry:
// the row being edited (Store puts the form's controls into it first) is
// posted when its "PLU Code" is above 0 and given up otherwise; then, on
// the primary index, the PLU Entered is put into edit, or a new row with
// that code is appended. An empty Entered only leaves the row. CodeField
// names the code where a model's table calls it otherwise.
void TecGoToPlu(TTable& table, const QString& entered, const std::function<void()>& store,
                const QString& codeField = QStringLiteral("PLU Code"));

// Makes Entry a PLU code entry: it takes, and shows whole, every code up to
// Highest, whole numbers only: by default every code the register keeps in
// its 7 BCD bytes, or what a table's field holds when that is less. What it
// shows is the program's until the user types into it (its modified flag):
// leaving it untouched goes nowhere.
void SetUpTecPluCodeEntry(TKorvaneEdit* entry, qint64 highest = 99999999999999);

// TfrmEcrPrgTecPluGrd: the grid editor of a TEC PLU table, the base of the
// models' PLU grids. Beside the grid it has the PLU number entry, which goes
// to the PLU typed or starts it, the current PLU's descriptor, and the
// "&Listing Export" of the PLU list in the layout the "TecExport" settings
// choose.
//
// The "DtAdded" and "DtModified" stamps the change lists go by are not this
// window's: the PLU table keeps them itself for every cursor that writes it
// (EcrPrgTecPluStamps.h), so nothing here outlives the window.
class TfrmEcrPrgTecPluGrd : public TFrmEcrPrgMntGrd {
  Q_OBJECT

public:
  explicit TfrmEcrPrgTecPluGrd(QWidget* parent = nullptr);
  // A model whose PLU table names the code and the name otherwise.
  TfrmEcrPrgTecPluGrd(const QString& codeField, const QString& nameField, QWidget* parent);
  ~TfrmEcrPrgTecPluGrd() override;

  void CreateMnt(tEcrPrgMaint* dataSource, TTable& dataSet, tEcrPrg* prg) override;
  void FormActivate() override;

  QPushButton* btnInvtExp() const { return m_invtExp; }
  QLabel* lblPLUNum() const { return m_lblPlu; }
  TKorvaneEdit* edtPLU() const { return m_plu; }
  QLabel* lblDesc() const { return m_lblDesc; }
  QLineEdit* edtDescriptor() const { return m_descriptor; }

  // The PLU number entry, when the user typed into it since it was last set:
  // the row being edited is posted when its "PLU Code" is above 0 and given
  // up otherwise; then the PLU typed is put into edit, or a new row with
  // that code is started.
  void edtPLUExit();
  virtual void btnInvtExpClick();

  // The save dialog of the listing export ("Text File|*.txt|All Files|*.*");
  // empty when none was chosen. Tests replace it.
  std::function<QString()> ChooseListingFile;

protected:
  // The entry and the bound controls show the current row.
  void ShowCurrentPlu();
  // The fields and manner of the listing export.
  virtual TTecPluListingShape ListingShape() const { return {}; }

private:

  QPushButton* m_invtExp = nullptr;
  QLabel* m_lblPlu = nullptr;
  TKorvaneEdit* m_plu = nullptr;
  QLabel* m_lblDesc = nullptr;
  QLineEdit* m_descriptor = nullptr;
  THookConnection m_dataChanged;
  QString m_codeField = QStringLiteral("PLU Code");
  QString m_shownPlu;  // the code the entry was last set to
  bool m_listening = true;
};
