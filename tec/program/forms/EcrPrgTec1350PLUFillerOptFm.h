#pragma once

#include <QDialog>

class QPushButton;
class QRadioButton;
class QGroupBox;

// TEcrPrgTec1350PLUFillerOpt ("Fill blanks option"): whether "&Fill Blanks"
// of a PLU grid gives the blank fields the register's defaults (0) or the
// user's own (1). Only OK means a fill; closing it any other way does not.
class TEcrPrgTec1350PLUFillerOpt : public QDialog {
  Q_OBJECT

public:
  explicit TEcrPrgTec1350PLUFillerOpt(QWidget* parent = nullptr);

  QGroupBox* rgOpts() const { return m_box; }
  QRadioButton* Item(int index) const { return index == 0 ? m_register : m_user; }
  QPushButton* btnOK() const { return m_ok; }
  // The item chosen: 0 "Register Defaults", 1 "User Defined Defaults".
  int ItemIndex() const;

  // Shows the dialog: the item chosen with OK, or -1 for no fill.
  static int Ask(QWidget* parent = nullptr);

private:
  QGroupBox* m_box = nullptr;
  QRadioButton* m_register = nullptr;
  QRadioButton* m_user = nullptr;
  QPushButton* m_ok = nullptr;
};
