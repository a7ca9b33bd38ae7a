#pragma once

#include <QDialog>

// TfrmOpenTable ("Opening Tables"): "Opening Tables." and "Please Wait..."
// while the tables of the inventory update open; shown, painted and freed by
// its owner around the opening.
class TfrmOpenTable : public QDialog {
  Q_OBJECT

public:
  explicit TfrmOpenTable(QWidget* parent = nullptr);
  // Shows the notice and lets it paint.
  void ShowNow();
};
