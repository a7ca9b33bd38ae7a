/*
 * Lets the user pick one or several program names from a sorted list. Both constructors share
 * Build and then set the selection mode; m_single decides which path ends the dialog. In single
 * choice lbPrgSlctClick stores the name and accepts, while in multiple choice AcceptClick gathers
 * the selected entries.
 */
#include "framework/forms/EcrPrgSlctFmU.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "framework/EcrUnit.h"
#include "framework/forms/ListChoice.h"

QStringList TfmEcrPrgSlct::ProgramNames(const tEcr& model, int mode) {
  return ProgramsForMode(model, mode, "TfmEcrPrgSlct");
}

QString TfmEcrPrgSlct::MultipleCaption(int mode) {
  switch (mode) {
    case 0:
      return QStringLiteral("Programs To Send");
    case 1:
      return QStringLiteral("Programs To Save");
    default:
      return QStringLiteral("Programs To Maintain");
  }
}

TfmEcrPrgSlct::TfmEcrPrgSlct(const QStringList& names, const QString& caption, QWidget* parent)
    : QDialog(parent), m_single(false) {
  // Build comes first because it creates the list, and because it sets a default title that the
  // caption then replaces.
  Build(names);
  setWindowTitle(caption);
  m_list->setSelectionMode(QAbstractItemView::MultiSelection);
  // Highlighted, not chosen: Enter accepts only what the user selected.
  if (m_list->count() > 0) m_list->setCurrentRow(0, QItemSelectionModel::NoUpdate);
  // Enter accepts what is selected; a double click adds its entry first.
  TListChoice::Install(
      m_list, [this](QListWidgetItem*) { AcceptClick(); },
      [this](QListWidgetItem* item) {
        // In multiple selection a click toggles its entry, so a double click could leave it
        // unselected. Selecting it outright makes sure AcceptClick collects it.
        item->setSelected(true);
        AcceptClick();
      });
}

TfmEcrPrgSlct::TfmEcrPrgSlct(const QStringList& names, QWidget* parent) : QDialog(parent), m_single(true) {
  Build(names);
  m_accept->setVisible(false);
  m_list->setSelectionMode(QAbstractItemView::SingleSelection);
  if (m_list->count() > 0) m_list->setCurrentRow(0);
  TListChoice::Install(m_list, [this](QListWidgetItem* item) { lbPrgSlctClick(item); });
}

void TfmEcrPrgSlct::Build(const QStringList& names) {
  setObjectName(QStringLiteral("fmEcrPrgSlct"));
  setWindowTitle(QStringLiteral("Program Selector"));
  resize(234, 336);
  m_list = new QListWidget(this);
  m_list->setObjectName(QStringLiteral("lbPrgSlct"));
  // Sorting makes the list order alphabetical whatever the order of the names, and AcceptClick
  // returns its result in that order, not in the order of selection.
  m_list->setSortingEnabled(true);
  m_list->setFixedHeight(251);
  m_list->addItems(names);
  m_label = new QLabel(QStringLiteral("Select a program or cancel"), this);
  m_label->setObjectName(QStringLiteral("lblPrgSlct"));
  m_accept = new QPushButton(QStringLiteral("Accept"), this);
  m_accept->setObjectName(QStringLiteral("Accept"));
  m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
  m_cancel->setObjectName(QStringLiteral("btnCancel"));
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(m_accept);
  buttons->addWidget(m_cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_list);
  layout->addWidget(m_label);
  layout->addLayout(buttons);
  connect(m_list, &QListWidget::itemClicked, this, &TfmEcrPrgSlct::lbPrgSlctClick);
  connect(m_accept, &QPushButton::clicked, this, &TfmEcrPrgSlct::AcceptClick);
  connect(m_cancel, &QPushButton::clicked, this, &TfmEcrPrgSlct::btnCancelClick);
}

void TfmEcrPrgSlct::lbPrgSlctClick(QListWidgetItem* item) {
  // The click signal is connected in both modes. In multiple choice a click only changes the
  // selection and must not close the dialog.
  if (!m_single || !item) return;
  m_chosen = item->text();
  accept();
}

void TfmEcrPrgSlct::AcceptClick() {
  // With an empty list Accept does nothing and the dialog stays open. With entries but none
  // selected it still accepts, so callers must expect an empty Result.
  if (m_list->count() == 0) return;
  m_result.clear();
  for (int i = 0; i < m_list->count(); ++i)
    if (m_list->item(i)->isSelected()) m_result << m_list->item(i)->text();
  accept();
}

void TfmEcrPrgSlct::btnCancelClick() {
  if (m_single) m_chosen.clear();
  reject();
}
