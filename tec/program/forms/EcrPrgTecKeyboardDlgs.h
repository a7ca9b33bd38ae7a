#pragma once

#include <QColor>
#include <QDialog>
#include <QFont>
#include <functional>

#include "tec/program/EcrPrgTecKeyEdit.h"

class QComboBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class TPepBtn;

// The small dialogs of the key sheet editor.

// "Button Type": a key's legend, shape, function, colour, font and picture.
class TButtonType : public QDialog {
  Q_OBJECT

public:
  explicit TButtonType(QWidget* parent = nullptr);

  void LoadFunctions(const QStringList& titles);
  // The values the dialog opens with (a new key has no picture).
  void Start(const TButtonProps& values);
  // What the dialog holds now.
  TButtonProps Values() const;
  // Only the Cancel button cancels; closing by the title bar counts as OK.
  bool Cancelled() const { return m_cancelled; }
  bool Changed() const { return ButtonTypeChanged(m_opening, Values()); }

  QLineEdit* EditTitle = nullptr;
  QComboBox* BtnTypeCBox = nullptr;
  QComboBox* FunctCB = nullptr;
  QPushButton* btnColor = nullptr;
  QPushButton* btnFont = nullptr;
  QPushButton* btnIcon = nullptr;
  QPushButton* btnClear = nullptr;
  QPushButton* btnOK = nullptr;
  QPushButton* btnCancel = nullptr;
  TPepBtn* Preview = nullptr;

  // The colour, font and picture file choosers; tests give their own.
  std::function<bool(QColor&)> PickColor;
  std::function<bool(QFont&)> PickFont;
  std::function<QString()> PickPictureFile;
  static QString PictureFilter();

protected:
  void keyPressEvent(QKeyEvent* event) override;

private:
  void ShowPreview();
  void ColorClick();
  void FontClick();
  void IconClick();
  void ClearClick();

  TButtonProps m_opening;
  uint32_t m_color = 0;
  TKeyFont m_font;
  QByteArray m_picture;
  bool m_cancelled = false;
};

// The two column and row ranges of "Fill With Key" and "Multi Selelect".
class TKeyRangeDialog : public QDialog {
  Q_OBJECT

public:
  explicit TKeyRangeDialog(QWidget* parent = nullptr);
  // Every value back to 1, the columns and rows bounded by the grid's.
  void SetMaxima(int cols, int rows);
  TCellRange Range() const;

  QSpinBox* SpinEdit1 = nullptr;  // columns from
  QSpinBox* SpinEdit2 = nullptr;  // columns to
  QSpinBox* SpinEdit3 = nullptr;  // rows from
  QSpinBox* SpinEdit4 = nullptr;  // rows to

protected:
  QWidget* RangeBox(const QString& title);
};

class TKeyFillForm : public TKeyRangeDialog {
  Q_OBJECT

public:
  explicit TKeyFillForm(QWidget* parent = nullptr);
  QPushButton* btnOK = nullptr;
  QPushButton* btnCancel = nullptr;
};

class TMultiSel : public TKeyRangeDialog {
  Q_OBJECT

public:
  explicit TMultiSel(QWidget* parent = nullptr);
  TMultiAction Action() const { return m_action; }
  void ClearAction() { m_action = TMultiAction::None; }

  QPushButton* BtnCut = nullptr;
  QPushButton* BtnCopy = nullptr;
  QPushButton* BtnDelete = nullptr;
  QPushButton* BtnClose = nullptr;

private:
  TMultiAction m_action = TMultiAction::None;
};

// "Page Orientation".
class TPageSetup : public QDialog {
  Q_OBJECT

public:
  explicit TPageSetup(QWidget* parent = nullptr);
  bool OK() const { return m_ok; }
  QRadioButton* RBPortrait = nullptr;
  QRadioButton* RBLandscape = nullptr;
  QPushButton* btnOK = nullptr;
  QPushButton* btnCancel = nullptr;

private:
  bool m_ok = false;
};
