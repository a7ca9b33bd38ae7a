/*
 * Lists the polls still to be handed over and passes the chosen one, or all of them, to
 * TdmInvtUpdate. The constructor creates that module and opens its tables, the destructor closes
 * them, and the grid is reread after each hand-over. Steps that may fail run in GuardedStep, so
 * the window stays usable and shows the error.
 */
#include "shell/forms/SelectPoll.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <algorithm>

#include "framework/EcrFnct.h"
#include "framework/GlobalValues.h"
#include "platform/Messages.h"
#include "shell/InvtUpdate.h"
#include "shell/forms/OpenTables.h"

namespace {

// Reports an exception as a message and carries on after the step, so the refill that follows a
// hand-over runs even when it failed.
template <typename F>
void GuardedStep(F&& action) {
  try {
    action();
  } catch (const std::exception& e) {
    CurrentMessages().Error(QString::fromUtf8(e.what()));
  }
}

}  // namespace

TfrmSelectPoll::TfrmSelectPoll(const QString& fileName, QWidget* parent)
    : QDialog(parent),
      m_fileName(fileName),
      m_file(new QLabel(fileName, this)),
      m_grid(new QTableWidget(0, 4, this)),
      m_ok(new QPushButton(QStringLiteral("OK"), this)),
      m_all(new QPushButton(QStringLiteral("Update All"), this)),
      m_cancel(new QPushButton(QStringLiteral("Cancel"), this)) {
  setObjectName(QStringLiteral("frmSelectPoll"));
  setWindowTitle(QStringLiteral("Select Poll"));
  m_file->setObjectName(QStringLiteral("Label2"));
  m_grid->setObjectName(QStringLiteral("DBGrid1"));
  m_ok->setObjectName(QStringLiteral("btnOk"));
  m_all->setObjectName(QStringLiteral("Button1"));
  m_cancel->setObjectName(QStringLiteral("btnCancel"));
  for (QPushButton* b : {m_ok, m_all, m_cancel}) b->setAutoDefault(false);
  m_grid->setHorizontalHeaderLabels({"Machine Id", "Poll Date", "Store Number", "Machine Number"});
  m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
  m_grid->verticalHeader()->hide();
  m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  auto* layout = new QGridLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("To File:"), this), 0, 0);
  layout->addWidget(m_file, 0, 1, 1, 3);
  layout->addWidget(m_grid, 1, 0, 1, 4);
  layout->addWidget(m_ok, 2, 1);
  layout->addWidget(m_all, 2, 2);
  layout->addWidget(m_cancel, 2, 3);
  layout->setColumnStretch(1, 1);
  resize(560, 360);
  connect(m_ok, &QPushButton::clicked, this, &TfrmSelectPoll::btnOkClick);
  connect(m_all, &QPushButton::clicked, this, &TfrmSelectPoll::Button1Click);
  connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);

  // A failure here leaves m_module null or its tables closed. Fill checks for both and shows an
  // empty grid.
  GuardedStep([this] {
    m_module = std::make_unique<TdmInvtUpdate>(EcrDatabase(GetAliasName()));
    // The notice is local to this step, so it goes once the tables are open, and also when opening
    // them throws.
    TfrmOpenTable notice(this);
    notice.ShowNow();
    m_module->OpenInventoryTables();
  });
  Fill();
  if (m_grid->rowCount() > 0) m_grid->selectRow(0);
}

TfrmSelectPoll::~TfrmSelectPoll() {
  if (m_module) m_module->CloseInventoryTables();
}

void TfrmSelectPoll::Fill() {
  // Read before the rows are removed, as emptying the grid loses the current row.
  const int row = m_grid->currentRow();
  m_grid->setRowCount(0);
  if (!m_module || !m_module->TablesOpen()) return;
  GuardedStep([this] {
    const QList<TdmInvtUpdate::TUpdatable> polls = m_module->Updatable();
    m_grid->setRowCount(int(polls.size()));
    for (int r = 0; r < int(polls.size()); ++r) {
      const TdmInvtUpdate::TUpdatable& poll = polls[r];
      const QString texts[] = {poll.machineId, poll.pollDate.toString(QStringLiteral("MM/dd/yyyy hh:mm:ss")),
                               QString::number(poll.storeNumber), QString::number(poll.machineNumber)};
      for (int c = 0; c < 4; ++c) {
        auto* item = new QTableWidgetItem(texts[c]);
        // Each cell carries the poll id; btnOkClick reads it from column 0.
        item->setData(Qt::UserRole, poll.pollId);
        m_grid->setItem(r, c, item);
      }
    }
  });
  // The row is limited to what is left: with the last of five rows current (4) and four remaining,
  // row 3 is selected. Without a current row, -1 becomes 0.
  if (m_grid->rowCount() > 0) m_grid->selectRow(std::clamp(row, 0, m_grid->rowCount() - 1));
}

void TfrmSelectPoll::btnOkClick() {
  if (!m_module) return;
  const int row = m_grid->currentRow();
  const QTableWidgetItem* item = row >= 0 ? m_grid->item(row, 0) : nullptr;
  // With nothing listed the module says there is nothing left.
  const int32_t pollId = item ? item->data(Qt::UserRole).toInt() : 0;
  // Rows are listed but none is current, so there is no poll to hand over.
  if (!item && m_grid->rowCount() > 0) return;
  GuardedStep([&] { m_module->UpdateInventoryPoll(pollId, InventoryFilePath(m_fileName)); });
  Fill();
}

void TfrmSelectPoll::Button1Click() {
  if (!m_module) return;
  GuardedStep([&] {
    // An empty grid takes the same path as OK, with poll id 0.
    if (m_grid->rowCount() == 0)
      m_module->UpdateInventoryPoll(0, InventoryFilePath(m_fileName));
    else
      m_module->UpdateAll(InventoryFilePath(m_fileName));
  });
  // Polls handed over before a failure have to leave the list too, so it is reread in either case.
  Fill();
}
