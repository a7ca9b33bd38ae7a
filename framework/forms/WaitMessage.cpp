/*
 * Builds a small centred notice with one wrapped label and shows it without starting a modal loop.
 * ShowNow returns as soon as the notice has had its chance to paint, and the caller then goes on
 * with its work.
 */
#include "framework/forms/WaitMessage.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

TfrmWaitMessage::TfrmWaitMessage(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_message(new QLabel(QStringLiteral("Opening Database... Please Wait"), this)) {
  setObjectName(QStringLiteral("frmWaitMessage"));
  setWindowTitle(QStringLiteral("Database Message"));
  setFixedSize(266, 81);
  m_message->setObjectName(QStringLiteral("OpenMessage"));
  m_message->setAlignment(Qt::AlignCenter);
  m_message->setWordWrap(true);
  QFont font = m_message->font();
  font.setPointSize(12);
  m_message->setFont(font);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_message);
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
}

void TfrmWaitMessage::ShowNow() {
  show();
  repaint();
  // Lets pending window-system events through so the notice can appear. User input is held back,
  // not dropped, so a click cannot start something else in the middle of the caller's work.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}
