#pragma once

#include <QList>
#include <QString>

#include "framework/forms/EcrPrgMntCtrlFm.h"
#include "tec/program/EcrPrgTecKeyLayout.h"
#include "tec/program/forms/EcrPrgTecPep.h"

class QPushButton;
class QRadioButton;
class TTable;
class tEcrPrg;

enum class TTecFamilyKeyboardModel { Fs1450, Ma1450, Fs1650, Ma1650 };

// "Keyboard": the maintenance form of a family model's keyboard table and
// its PLU preset table. The user picks a level (or the keyboard type) and
// the paper; the rows become a function-key list and a button list, the
// key sheet editor edits them, and the edited keys are stored back into
// both tables before the editor's run returns, so Cancel undoes nothing.
// "PK-2" does the same for the optional preset keyboard in the upper preset
// rows.
class TfrmEcrPrgTecFamilyKeyboard : public TFrmEcrPrgMntCtrl {
  Q_OBJECT

public:
  explicit TfrmEcrPrgTecFamilyKeyboard(TTecFamilyKeyboardModel model, QWidget* parent = nullptr);
  ~TfrmEcrPrgTecFamilyKeyboard() override;

  TTecFamilyKeyboardModel Model() const { return m_model; }
  // "Size of Paper": 0 letter, 1 ledger.
  QRadioButton* rgSize(int index) const { return m_size.at(index); }
  // The level buttons (Level 1 to 3) or the type buttons (Ordinary, Flat).
  QPushButton* Choice(int index) const { return m_choices.at(index); }
  int ChoiceCount() const { return static_cast<int>(m_choices.size()); }
  QPushButton* btnPK2() const { return m_pk2; }
  TPEP& PEP1() { return m_pep; }

  void FormActivate() override;
  // Edits the keyboard the button names.
  void btnKeyboardClick(QPushButton* sender);
  void btnPK2Click();
  void btnOKClick(QAbstractButton* sender) override;
  void btnCancelClick() override;

  // The function keys of the main keyboard (Pk2 false: departments, the
  // model's own functions and 9600 plus each PLU) or of the PK-2 keyboard
  // (a PLU by its own number), sorted, the empty key among them.
  static void BuildFunctionKeys(TTecFamilyKeyboardModel model, TTable& plus, bool pk2, TFunctionKeyList& keys);
  // The number a PLU key carries, less 9600: the Ma1650 numbers its PLUs
  // by their place in the PLU file, the others by their code.
  static int64_t PluKeyNumber(TTecFamilyKeyboardModel model, TTable& plus);
  static QString PluTitle(TTable& plus);

  // A legend the user cleared on purpose, as the tables keep it.
  static QString BlankLegend() { return QString(QChar(1)); }
  // A key's face from a keyboard or preset row; FuncIndex is the caller's.
  static TButtonProps ButtonOf(TTable& row, const TFunctionKeyList& keys, int funcIndex);
  // A key's face into the row being edited ("Title" to "Picture").
  static void StoreFace(TTable& row, const TButtonProps& button);

private:
  bool OpenTables();
  void CloseTables();
  void EditKeyboard(int choice);
  // The preset row of a keyboard row's position, current on success.
  bool LocatePreset(int64_t number);
  int64_t PluCodeOfKey(int64_t keyNumber);
  int64_t KeyNumberOfPluCode(int64_t pluCode);

  TTecFamilyKeyboardModel m_model;
  QList<QRadioButton*> m_size;
  QList<QPushButton*> m_choices;
  QPushButton* m_pk2 = nullptr;
  TPEP m_pep;
  struct TOpened {
    tEcrPrg* prg = nullptr;
    TTable* table = nullptr;
    bool opened = false;
  };
  TOpened m_plu, m_preset, m_keyboard;
};

class TfrmEcrPrgTecFs1450Keyboard : public TfrmEcrPrgTecFamilyKeyboard {
  Q_OBJECT
public:
  explicit TfrmEcrPrgTecFs1450Keyboard(QWidget* parent = nullptr)
      : TfrmEcrPrgTecFamilyKeyboard(TTecFamilyKeyboardModel::Fs1450, parent) {}
};

class TfrmEcrPrgTecMa1450Keyboard : public TfrmEcrPrgTecFamilyKeyboard {
  Q_OBJECT
public:
  explicit TfrmEcrPrgTecMa1450Keyboard(QWidget* parent = nullptr)
      : TfrmEcrPrgTecFamilyKeyboard(TTecFamilyKeyboardModel::Ma1450, parent) {}
};

class TfrmEcrPrgTecFs1650Keyboard : public TfrmEcrPrgTecFamilyKeyboard {
  Q_OBJECT
public:
  explicit TfrmEcrPrgTecFs1650Keyboard(QWidget* parent = nullptr)
      : TfrmEcrPrgTecFamilyKeyboard(TTecFamilyKeyboardModel::Fs1650, parent) {}
};

class TfrmEcrPrgTecMa1650Keyboard : public TfrmEcrPrgTecFamilyKeyboard {
  Q_OBJECT
public:
  explicit TfrmEcrPrgTecMa1650Keyboard(QWidget* parent = nullptr)
      : TfrmEcrPrgTecFamilyKeyboard(TTecFamilyKeyboardModel::Ma1650, parent) {}
};

// Makes the four keyboard forms known under their names.
void RegisterTecFamilyKeyboardForms();
