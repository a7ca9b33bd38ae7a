#pragma once

#include <QDialog>

class QPushButton;
class TdmEffector;

// TfrmCommMenu ("Communications Menu"): nine buttons for the communication
// commands of the dispatcher. The window stays open after each command and
// closes on Alt+X.
class TfrmCommMenu : public QDialog {
  Q_OBJECT

public:
  explicit TfrmCommMenu(TdmEffector& effector, QWidget* parent = nullptr);

  QPushButton* Button(const char* name) const;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;

private:
  // Alt+X released: the window closes. True when it did.
  bool FormKeyUp(QKeyEvent* event);
};
