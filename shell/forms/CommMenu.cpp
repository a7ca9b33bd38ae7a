/*
 * Offers the communication operations of TdmEffector as a grid of buttons built from one table. A
 * click calls the table row's member function on the effector given to the constructor, which is
 * held by reference and must outlive the window. Key releases reach FormKeyUp both through the
 * filter on the buttons and through the window's own handler.
 */
#include "shell/forms/CommMenu.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QStyle>

#include "platform/forms/GuiMessages.h"
#include "shell/Effector.h"

TfrmCommMenu::TfrmCommMenu(TdmEffector& effector, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmCommMenu"));
  setWindowTitle(QStringLiteral("Communications Menu"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  // The polls it starts offer their next items by themselves, to the user
  // who started them here.
  MarkAsLauncher(*this);
  // One row makes one button: the name is what Button() looks up, and the letter after & is its
  // Alt shortcut. Those letters all differ, and X is left free for closing.
  const struct {
    const char* name;
    const char* caption;
    void (TdmEffector::*operation)();
    QStyle::StandardPixmap glyph;
  } buttons[] = {
      {"btnPrompted", "&Prompted", &TdmEffector::PromptedPoll, QStyle::SP_DriveNetIcon},
      {"btnScript", "S&cript", &TdmEffector::PollAScript, QStyle::SP_FileDialogListView},
      {"btnSchedule", "Sc&hedule", &TdmEffector::PollASchedule, QStyle::SP_FileDialogInfoView},
      {"btnSaveAPrg", "S&ave a Program", &TdmEffector::SaveAPrg, QStyle::SP_ArrowDown},
      {"BitBtnSavePrgs", "Sa&ve Programs", &TdmEffector::SaveSelectedPrgs, QStyle::SP_ArrowDown},
      {"BitBtnSaveAll", "Save A&ll Programs", &TdmEffector::SaveAllPrg, QStyle::SP_ArrowDown},
      {"btnSndAPrg", "S&end a Program", &TdmEffector::SendAPrg, QStyle::SP_ArrowUp},
      {"BitBtnSendPrgs", "Sen&d Programs", &TdmEffector::SendSelectedPrgs, QStyle::SP_ArrowUp},
      {"BitBtnSendAll", "Send All P&rograms", &TdmEffector::SendAllPrg, QStyle::SP_ArrowUp},
  };
  auto* grid = new QGridLayout(this);
  int i = 0;
  for (const auto& b : buttons) {
    auto* button = new QPushButton(style()->standardIcon(b.glyph), QLatin1StringView(b.caption), this);
    button->setObjectName(QLatin1StringView(b.name));
    // Otherwise Enter could press a button and start a transfer unasked.
    button->setAutoDefault(false);
    // The window stays open: another command can follow.
    connect(button, &QPushButton::clicked, this, [&effector, op = b.operation] { (effector.*op)(); });
    button->installEventFilter(this);
    // Three to a row: i = 5 lands in row 1, column 2.
    grid->addWidget(button, i / 3, i % 3);
    ++i;
  }
  // All of one size, 100 by 75 unless a caption needs more: a caption is
  // never cut.
  const QList<QPushButton*> all = findChildren<QPushButton*>();
  // expandedTo takes the larger width and height separately, so a hint of 130 by 30 gives 130 by
  // 75. The size is final only after the first loop, hence the second.
  QSize size(100, 75);
  for (const QPushButton* button : all) size = size.expandedTo(button->sizeHint());
  for (QPushButton* button : all) button->setFixedSize(size);
}

QPushButton* TfrmCommMenu::Button(const char* name) const {
  // Null when no button has that name.
  return findChild<QPushButton*>(QLatin1StringView(name));
}

bool TfrmCommMenu::FormKeyUp(QKeyEvent* event) {
  // Alt must still be down when X is released; other modifiers held as well do not matter.
  if (event->key() != Qt::Key_X || !(event->modifiers() & Qt::AltModifier)) return false;
  close();
  return true;
}

// The window sees the keys before its buttons do.
bool TfrmCommMenu::eventFilter(QObject* watched, QEvent* event) {
  // Returning true ends the event here, so the button does not handle the release too.
  if (event->type() == QEvent::KeyRelease && FormKeyUp(static_cast<QKeyEvent*>(event))) return true;
  return QDialog::eventFilter(watched, event);
}

void TfrmCommMenu::keyReleaseEvent(QKeyEvent* event) {
  if (!FormKeyUp(event)) QDialog::keyReleaseEvent(event);
}
