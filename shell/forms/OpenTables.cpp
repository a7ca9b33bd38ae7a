/*
 * Builds a small notice window with two centred lines of text.
 */
#include "shell/forms/OpenTables.h"

#include <QLabel>
#include <QVBoxLayout>

#include "platform/Waits.h"

TfrmOpenTable::TfrmOpenTable(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmOpenTable"));
  setWindowTitle(QStringLiteral("Opening Tables"));
  auto* layout = new QVBoxLayout(this);
  for (const char* text : {"Opening Tables.", "Please Wait..."}) {
    auto* label = new QLabel(QLatin1StringView(text), this);
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
  }
}

void TfrmOpenTable::ShowNow() {
  show();
  // Handles the waiting paint events now; work that follows without an event loop would leave the
  // window blank.
  ProcessMessages();
}
