/*
 * Builds a small fixed-size window around one percentage bar and redraws it synchronously whenever
 * a new value is set. The work that reports progress runs in the same thread, so the bar moves
 * only because SetPercent paints it directly.
 */
#include "framework/forms/PrgSavProgressFm.h"

#include <QGuiApplication>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

TfmSaveProgress::TfmSaveProgress(QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::WindowTitleHint), m_meter(new QProgressBar(this)) {
  setObjectName(QStringLiteral("fmSaveProgress"));
  setWindowTitle(QStringLiteral("Save Progress"));
  setFixedSize(223, 76);
  m_meter->setObjectName(QStringLiteral("OvcMSaveProgress"));
  m_meter->setFixedSize(200, 24);
  m_meter->setRange(0, 100);
  m_meter->setValue(0);
  m_meter->setTextVisible(true);
  m_meter->setFormat(QStringLiteral("%p%"));
  m_meter->setStyleSheet(QStringLiteral("QProgressBar::chunk { background-color: lime; }"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_meter, 0, Qt::AlignCenter);
  // Centred by its own rectangle, so the fixed size has to be set first; without a primary screen
  // the default position stays.
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
}

void TfmSaveProgress::SetPercent(int percent) {
  // Out-of-range values are clamped, so 130 is stored and read back as 100, and -5 as 0.
  m_meter->setValue(qBound(0, percent, 100));
  if (isVisible()) repaint();
}

int TfmSaveProgress::Percent() const {
  return m_meter->value();
}
