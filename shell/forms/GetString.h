#pragma once

#include <QDialog>

class QLineEdit;

// TGetString ("Edit"): asks for a line of text; the edit field has the focus
// whenever the window is activated.
class TGetString : public QDialog {
  Q_OBJECT

public:
  explicit TGetString(QWidget* parent = nullptr);
  QLineEdit* Edit1() const { return m_edit; }

protected:
  bool event(QEvent* event) override;

private:
  QLineEdit* m_edit;
};
