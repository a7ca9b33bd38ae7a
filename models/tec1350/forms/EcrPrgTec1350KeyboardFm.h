#pragma once

#include <QList>

#include "framework/forms/EcrPrgMntCtrlFm.h"
#include "tec/program/EcrPrgTecKeyLayout.h"
#include "tec/program/forms/EcrPrgTecPep.h"

class QPushButton;
class QRadioButton;
class TTable;
class tEcrPrg;

// "Keyboard": the maintenance form of the 1350's keyboard and its PLU preset
// codes. "Flat" (112 cells, in "Key" order), "Raised" (66 cells, 11 of every
// 16 keyboard rows from row 2) and "PK-2" (the 130 keys of the optional PLU
// keyboard, preset rows 129 on) each turn the rows into a function-key list
// and a button list, run the key sheet editor on them and store the edited
// keys back into both tables before the run returns, so Cancel undoes
// nothing. A key whose code no offered key carries keeps its code.
class TfrmEcrPrgTec1350Keyboard : public TFrmEcrPrgMntCtrl {
  Q_OBJECT

public:
  static constexpr int kFlatCells = 112;
  static constexpr int kRaisedCells = 66;
  static constexpr int kPk2Cells = 130;
  static constexpr int kPk2FirstRow = 129;

  explicit TfrmEcrPrgTec1350Keyboard(QWidget* parent = nullptr);
  ~TfrmEcrPrgTec1350Keyboard() override;

  // "Size of Paper": 0 letter, 1 legal.
  QRadioButton* rgSize(int index) const { return m_size.at(index); }
  QPushButton* btnKeyboardFlat() const { return m_flat; }
  QPushButton* btnRaised() const { return m_raised; }
  QPushButton* btnPK2() const { return m_pk2; }
  TPEP& PEP1() { return m_pep; }

  void FormActivate() override;
  void btnKeyboardOrdClick();
  void btnRaisedClick();
  void btnPK2Click();
  void btnOKClick(QAbstractButton* sender) override;
  void btnCancelClick() override;

  // The keys the flat and raised keyboards offer (Pk2 false: the empty key,
  // departments, the register's functions and 9600 plus each PLU's code) or
  // the PK-2 keyboard's (the empty key and each PLU by its code), sorted.
  static void BuildFunctionKeys(TTable& plus, bool pk2, TFunctionKeyList& keys);
  // The keyboard row numbers the raised keyboard's cells stand on, in cell order.
  static const QList<int>& RaisedRows();

private:
  bool OpenTables();
  void CloseTables();
  void EditKeyboard(bool raised);
  bool LocatePreset(qint64 number);

  QList<QRadioButton*> m_size;
  QPushButton* m_flat = nullptr;
  QPushButton* m_raised = nullptr;
  QPushButton* m_pk2 = nullptr;
  TPEP m_pep;
  struct TOpened {
    tEcrPrg* prg = nullptr;
    TTable* table = nullptr;
    bool opened = false;
  };
  TOpened m_plu, m_preset, m_keyboard;
};
