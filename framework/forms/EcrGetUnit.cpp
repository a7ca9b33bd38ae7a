#include "framework/forms/EcrGetUnit.h"

#include <QListWidget>
#include <QVBoxLayout>

#include "framework/forms/ListChoice.h"

namespace {
constexpr int kIndexRole = Qt::UserRole + 1;
}

TfmEcrGet::TfmEcrGet(const QString& level, QWidget* parent) : QDialog(parent), m_list(new QListWidget(this)) {
  setObjectName(QStringLiteral("fmEcrGet"));
  setWindowTitle(QStringLiteral("Select ") + level);
  m_list->setObjectName(QStringLiteral("lbMfgGet"));
  m_list->setSortingEnabled(true);
  m_list->setUniformItemSizes(true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(m_list);
  m_list->setFixedHeight(kItemHeight * 12);
  connect(m_list, &QListWidget::itemClicked, this, &TfmEcrGet::lbMfgGetClick);
  TListChoice::Install(m_list, [this](QListWidgetItem* item) { lbMfgGetClick(item); });
}

void TfmEcrGet::AddItem(const QString& text, int index) {
  auto* item = new QListWidgetItem(text);
  item->setData(kIndexRole, index);
  item->setSizeHint(QSize(0, kItemHeight + 4));
  m_list->addItem(item);
}

void TfmEcrGet::lbMfgGetClick(QListWidgetItem* item) {
  if (!item) return;
  m_chosen = item->data(kIndexRole).toInt();
  accept();
}

void TfmEcrGet::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormShow();
}

void TfmEcrGet::FormShow() {
  const int rowHeight = kItemHeight + 4;
  // A short list shrinks to its entries and one blank line.
  if (m_list->count() * rowHeight < m_list->height()) m_list->setFixedHeight(m_list->count() * rowHeight + rowHeight);
  // Enter takes the highlighted entry: the list starts on its first, so a
  // hurried Enter never picks an entry the user did not see.
  if (m_list->count() > 0 && !m_list->currentItem()) m_list->setCurrentRow(0);
}
