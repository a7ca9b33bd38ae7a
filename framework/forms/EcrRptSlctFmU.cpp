/*
 * Lets the user pick one report name from a sorted list. A click and the handler installed through
 * TListChoice both lead to lbRptSlctClick, which stores the name before accepting, so the name is
 * there once exec returns.
 */
#include "framework/forms/EcrRptSlctFmU.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "framework/forms/ListChoice.h"

TfmEcrRptSlct::TfmEcrRptSlct(const QStringList& names, QWidget* parent)
    : QDialog(parent),
      m_list(new QListWidget(this)),
      m_label(new QLabel(QStringLiteral("Select a report  or cancel"), this)),
      m_cancel(new QPushButton(QStringLiteral("Cancel"), this)) {
  setObjectName(QStringLiteral("fmEcrRptSlct"));
  setWindowTitle(QStringLiteral("Report Selection"));
  resize(280, 329);
  m_list->setObjectName(QStringLiteral("lbRptSlct"));
  m_list->setSortingEnabled(true);
  m_list->addItems(names);
  if (m_list->count() > 0) m_list->setCurrentRow(0);
  m_label->setObjectName(QStringLiteral("lblRptSlct"));
  m_cancel->setObjectName(QStringLiteral("btnCancel"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_list);
  layout->addWidget(m_label);
  layout->addWidget(m_cancel);
  connect(m_list, &QListWidget::itemClicked, this, &TfmEcrRptSlct::lbRptSlctClick);
  TListChoice::Install(m_list, [this](QListWidgetItem* item) { lbRptSlctClick(item); });
  connect(m_cancel, &QPushButton::clicked, this, &TfmEcrRptSlct::btnCancelClick);
}

void TfmEcrRptSlct::lbRptSlctClick(QListWidgetItem* item) {
  // Without an entry there is nothing to choose, and the dialog stays open.
  if (!item) return;
  m_chosen = item->text();
  accept();
}

void TfmEcrRptSlct::btnCancelClick() {
  // Closing the window or pressing Escape does not pass through here, but the name is empty then
  // too, since it is set only just before accepting.
  m_chosen.clear();
  reject();
}
