/*
 * Shows a line of status text above a progress bar that stays hidden until ShowProgress. The
 * caller drives both through SetStatus and Step.
 */
#include "shell/forms/StatusFM.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include "platform/Waits.h"

TfrmStatus::TfrmStatus(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmStatus"));
  setWindowTitle(QStringLiteral("Consolidation Status"));
  auto* layout = new QVBoxLayout(this);
  m_status = new QLabel(this);
  m_status->setObjectName(QStringLiteral("lblStatus"));
  QFont font = m_status->font();
  font.setPixelSize(16);
  m_status->setFont(font);
  m_progress = new QProgressBar(this);
  m_progress->setObjectName(QStringLiteral("brProgress"));
  m_progress->setRange(0, 100);
  m_progress->hide();
  layout->addWidget(m_status);
  layout->addWidget(m_progress);
  resize(360, 90);
}

void TfrmStatus::SetStatus(const QString& text) {
  m_status->setText(text);
  // Without this a caller busy in a long loop would not let the new text appear.
  ProcessMessages();
}

void TfrmStatus::ShowProgress() {
  m_progress->show();
}

void TfrmStatus::Step() {
  // Wraps at the end: 99 goes to 100, and 100 back to 0.
  m_progress->setValue(m_progress->value() >= m_progress->maximum() ? m_progress->minimum() : m_progress->value() + 1);
}
