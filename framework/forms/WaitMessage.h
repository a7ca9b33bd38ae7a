#pragma once

#include <QDialog>

#include "framework/EcrUnitDialogs.h"

class QLabel;

// TfrmWaitMessage ("Database Message"): a notice that stays up while start-up
// or a table creation works. Callers put their text into OpenMessage, show it
// without waiting and free it when done.
class TfrmWaitMessage : public QDialog, public TEcrWaitWindow {
  Q_OBJECT

public:
  explicit TfrmWaitMessage(QWidget* parent = nullptr);

  QLabel* OpenMessage() const { return m_message; }
  // Shows the notice without waiting and lets it paint before the work starts.
  void ShowNow();

private:
  QLabel* m_message;
};
