/*
 * Provides the common part of the descriptor editors: a list of names, an edit for the selected
 * text and a loop over the table's rows. Derived forms supply the names and the function that sets
 * each row.
 */
#include "tec/program/forms/EcrPrgTecDescriptorFM.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "platform/Messages.h"
#include "platform/db/Database.h"
#include "platform/db/Table.h"

TfrmEcrPrgTecDescriptorList::TfrmEcrPrgTecDescriptorList(const QString& caption, QWidget* parent)
    : TFrmEcrPrgMntCtrl(parent) {
  setWindowTitle(caption);
  m_list = new QListWidget(this);
  m_list->setObjectName(QStringLiteral("lbxSysDescriptor"));
  m_list->setSelectionMode(QAbstractItemView::SingleSelection);
  Body()->addWidget(m_list, 1);
  m_group = new QGroupBox(QStringLiteral("Edit Current Descriptor"), this);
  m_group->setObjectName(QStringLiteral("GroupBox1"));
  auto* layout = new QVBoxLayout(m_group);
  m_edit = new QLineEdit(m_group);
  m_edit->setObjectName(QStringLiteral("edtDescriptor"));
  // A descriptor holds at most 12 characters.
  m_edit->setMaxLength(12);
  layout->addWidget(m_edit);
  Body()->addWidget(m_group);
}

void TfrmEcrPrgTecDescriptorList::SetNames(const QStringList& names) {
  // Keeps selection handlers from running while the list is being refilled.
  const QSignalBlocker blocker(m_list);
  m_list->clear();
  m_list->addItems(names);
}

bool TfrmEcrPrgTecDescriptorList::WriteRows(const std::function<void(TTable&, int)>& write) {
  return WriteInOne([&write](TTable& table) {
    int row = 0;
    // Rows are counted from 0 in table order. Write must leave the cursor on its row, since Next
    // steps on from there.
    for (table.First(); !table.Eof(); table.Next()) write(table, row++);
  });
}
