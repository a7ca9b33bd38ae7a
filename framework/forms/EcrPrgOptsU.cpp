/*
 * Shows the programs of a model in a grid, one row each, and writes the ids edited there back to
 * them. m_buffers sits between the two: FormActivate loads it from the model, OvcTable1GetCellData
 * fills the grid from it, and CellChanged stores a typed id in both the buffer and the program.
 * Program rows count from 1 but buffers and grid rows from 0, hence the r - 1 where they meet. The
 * buffers must be loaded before code indexes them, which the constructor sees to.
 */
#include "framework/forms/EcrPrgOptsU.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include "framework/EcrFnct.h"
#include "framework/EcrPrg.h"
#include "framework/EcrUnit.h"
#include "platform/ShownDates.h"

namespace {

constexpr int kMaxCellText = 20;

// The id cells take at most twenty characters as they are typed.
class TPrgIdDelegate : public QStyledItemDelegate {
public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    if (auto* line = qobject_cast<QLineEdit*>(editor)) line->setMaxLength(kMaxCellText);
    return editor;
  }
};

}  // namespace

// The open editor is found as a line edit inside the viewport. Committing it changes the item, so
// CellChanged has run by the time this returns; closing without committing drops the typed text.
void TPrgIdGrid::StopEditing(bool save) {
  if (state() != QAbstractItemView::EditingState) return;
  for (QLineEdit* editor : viewport()->findChildren<QLineEdit*>()) {
    if (save) commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
  }
}

TfmEcrPrgOpts::TfmEcrPrgOpts(tEcr& model, const QString& defaultId, QWidget* parent)
    : QDialog(parent),
      m_model(model),
      m_defaultId(defaultId.left(255)),
      m_table(new TPrgIdGrid(this)),
      m_setPrgId(new QPushButton(QStringLiteral("&Set All Program ID's to Default"), this)),
      m_exit(new QPushButton(QStringLiteral("E&xit"), this)) {
  setObjectName(QStringLiteral("fmEcrPrgOpts"));
  setWindowTitle(QStringLiteral("Edit Ecr - Program ID's"));
  m_table->setObjectName(QStringLiteral("OvcTable1"));
  m_table->setColumnCount(4);
  m_table->setHorizontalHeaderLabels({QStringLiteral("Program Name"), QStringLiteral("Program ID"),
                                      QStringLiteral("Last Sent"), QStringLiteral("Last Saved")});
  const int widths[] = {144, 150, 220, 220};
  for (int c = 0; c < 4; ++c) m_table->setColumnWidth(c, widths[c]);
  m_table->verticalHeader()->setVisible(false);
  // The view does not take ownership of a delegate, so the table is made its parent and deletes
  // it.
  m_table->setItemDelegateForColumn(colPrgId, new TPrgIdDelegate(m_table));
  m_setPrgId->setObjectName(QStringLiteral("btnSetPrgId"));
  m_exit->setObjectName(QStringLiteral("btnExit"));
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(m_setPrgId);
  buttons->addStretch();
  buttons->addWidget(m_exit);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_table);
  layout->addLayout(buttons);
  resize(760, 420);
  connect(m_table, &QTableWidget::itemChanged, this, &TfmEcrPrgOpts::CellChanged);
  connect(m_setPrgId, &QPushButton::clicked, this, &TfmEcrPrgOpts::btnSetPrgIdClick);
  connect(m_exit, &QPushButton::clicked, this, &TfmEcrPrgOpts::btnExitClick);
  FormActivate();
}

QString TfmEcrPrgOpts::TransferText(double dateTime) {
  if (dateTime == 0) return QStringLiteral("Never");
  return ShownDateTime(EcrClock::ToQt(dateTime));
}

QString TfmEcrPrgOpts::EditBuffer(int row) const {
  return row >= 1 && row <= m_buffers.size() ? m_buffers.at(row - 1) : QString();
}

void TfmEcrPrgOpts::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormActivate();
}

void TfmEcrPrgOpts::FormActivate() {
  // Lets a dialog that was closed and is shown again save once more.
  m_closed = false;
  m_buffers.clear();
  // The largest model has about fifty tables; the grid takes however many there are.
  for (int r = 1; r <= m_model.PrgCount(); ++r) {
    const QString id = m_model.Prg(r)->GetPrgId();
    // A program without an id gets the default in its buffer only. FormClose writes every buffer
    // back, so closing stores that default even when no cell was touched.
    m_buffers << (id.isEmpty() ? m_defaultId : id).left(255);
  }
  OvcTable1GetCellData();
}

void TfmEcrPrgOpts::OvcTable1GetCellData() {
  // Putting items into the table raises itemChanged. Without this flag CellChanged would take the
  // fill for typing and write the buffers into the programs at once.
  m_filling = true;
  m_table->setRowCount(m_model.PrgCount());
  for (int r = 1; r <= m_model.PrgCount(); ++r) {
    const tEcrPrg& prg = *m_model.Prg(r);
    const QString texts[] = {prg.PrgName(), m_buffers.at(r - 1), TransferText(prg.LastSnt()),
                             TransferText(prg.LastSvd())};
    for (int c = 0; c < 4; ++c) {
      auto* item = new QTableWidgetItem(texts[c]);
      if (c != colPrgId) item->setFlags(item->flags() & ~Qt::ItemIsEditable);
      m_table->setItem(r - 1, c, item);
    }
  }
  m_filling = false;
}

void TfmEcrPrgOpts::CellChanged(QTableWidgetItem* item) {
  if (m_filling || !item || item->column() != colPrgId) return;
  const int r = item->row() + 1;
  if (r < 1 || r > m_buffers.size()) return;
  m_buffers[r - 1] = item->text().left(255);
  m_model.Prg(r)->SetPrgId(m_buffers.at(r - 1));
}

void TfmEcrPrgOpts::btnSetPrgIdClick() {
  // Typed text is dropped, because an editor left open could commit later and overwrite the
  // default set below.
  m_table->StopEditing(false);
  m_table->setUpdatesEnabled(false);
  for (int r = 1; r <= m_model.PrgCount(); ++r) {
    m_buffers[r - 1] = m_defaultId;
    m_model.Prg(r)->SetPrgId(m_defaultId);
  }
  OvcTable1GetCellData();
  m_table->setUpdatesEnabled(true);
}

void TfmEcrPrgOpts::FormClose() {
  // Closing the window can get here twice, from closeEvent and then from done when QDialog
  // rejects. Only the first pass writes.
  if (m_closed) return;
  m_closed = true;
  // This comes before the loop, so that an id still being typed reaches its buffer and is written
  // with the rest.
  m_table->StopEditing(true);
  for (int r = 1; r <= m_model.PrgCount() && r <= m_buffers.size(); ++r) m_model.Prg(r)->SetPrgId(m_buffers.at(r - 1));
}

void TfmEcrPrgOpts::closeEvent(QCloseEvent* event) {
  FormClose();
  QDialog::closeEvent(event);
}

// Escape also ends here through reject, so it keeps the ids just as Exit does.
void TfmEcrPrgOpts::done(int result) {
  FormClose();
  QDialog::done(result);
}
