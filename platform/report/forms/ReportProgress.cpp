/*
 * Builds a modeless progress window that the printing code drives: Step moves the bar, runs
 * pending events and answers whether printing may go on.
 */
#include "platform/report/forms/ReportProgress.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

TfrmReportProgress::TfrmReportProgress(const QString& title, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmReportProgress"));
  setWindowTitle(title.isEmpty() ? QStringLiteral("Printing") : QStringLiteral("Printing - ") + title);
  setModal(false);
  m_status = new QLabel(QStringLiteral("Printing..."), this);
  m_status->setObjectName(QStringLiteral("lblStatus"));
  m_bar = new QProgressBar(this);
  m_bar->setObjectName(QStringLiteral("barProgress"));
  m_bar->setRange(0, 1);
  m_bar->setValue(0);
  m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
  m_cancel->setObjectName(QStringLiteral("btnCancel"));
  connect(m_cancel, &QPushButton::clicked, this, [this] {
    // Stops nothing by itself: the flag makes the next Step return false, and the window stays
    // open until its caller closes it.
    m_cancelled = true;
    m_status->setText(QStringLiteral("Cancelling..."));
  });
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_status);
  layout->addWidget(m_bar);
  layout->addWidget(m_cancel, 0, Qt::AlignHCenter);
  resize(300, 110);
}

bool TfrmReportProgress::Step(int done, int total) {
  // A range of 0 to 0 would turn the bar into a busy indicator, so a total of 0 counts as 1.
  m_bar->setRange(0, std::max(total, 1));
  m_bar->setValue(done);
  m_status->setText(QStringLiteral("Printed page %1 of %2").arg(done).arg(total));
  // A click on Cancel is delivered here, before m_cancelled is read.
  QCoreApplication::processEvents();
  return !m_cancelled;
}

QString TfrmReportProgress::StatusText() const {
  return m_status->text();
}
