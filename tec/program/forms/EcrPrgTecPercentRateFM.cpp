/*
 * Builds a tabbed form of rate and tax edits bound to the fields of one row, and a grid whose
 * cells are copied to and from the row by hand. FormActivate fills the grid and keeps the texts it
 * loaded in m_loaded. On OK the bound edits are stored first, then StoreGrid writes the cells
 * whose text differs from m_loaded, and the base class's OK runs last. A failure in either step
 * shows a message and returns before the base class is reached.
 */
#include "tec/program/forms/EcrPrgTecPercentRateFM.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <vector>

#include "framework/EcrPrg.h"
#include "framework/forms/EcrPrgMntGrdFm.h"
#include "platform/Exception.h"
#include "platform/Messages.h"
#include "platform/db/Table.h"
#include "tec/program/forms/EcrPrgTecFieldControls.h"

namespace {

QString AmountField(int n) {
  return QStringLiteral("Amount%1").arg(n);
}

QVBoxLayout* Page(QTabWidget* pages, const QString& title) {
  auto* page = new QWidget(pages);
  auto* layout = new QVBoxLayout(page);
  pages->addTab(page, title);
  return layout;
}

}  // namespace

TfrmEcrPrgTecPercentRate::TfrmEcrPrgTecPercentRate(QWidget* parent)
    : TfrmEcrPrgTecPercentRate(QStringLiteral("Rate/Tax Table"),
                               {{"edtPosPrctRate", "PosPrct", "+ % Rate", 6}, {"edtNegPrctRate", "NegPrct", "- % Rate", 6}},
                               true, parent) {}

// The order in which pages are added fixes their tab indexes: percent 0, SI 1, exchange 2, tax 3.
// StoreGrid jumps to the tax page by that index.
TfrmEcrPrgTecPercentRate::TfrmEcrPrgTecPercentRate(const QString& caption, const std::vector<TTecControl>& percent,
                                                   bool gst, QWidget* parent)
    : TFrmEcrPrgMntCtrl(parent) {
  setWindowTitle(caption);
  m_pages = new QTabWidget(this);
  m_pages->setObjectName(QStringLiteral("TabbedNotebook1"));
  Body()->addWidget(m_pages, 1);

  QVBoxLayout* percentPage = Page(m_pages, QStringLiteral("Percent Rate Table"));
  for (const TTecControl& control : percent) AddTecControls(*this, percentPage, {control});
  AddTecControls(*this, Page(m_pages, QStringLiteral("SI Rate Table")),
                 {{"edtSI1", "SI 1", "SI 1 Rate", 6}, {"edtSI2", "SI 2", "SI 2 Rate", 6}});
  QVBoxLayout* exchange = Page(m_pages, QStringLiteral("Exchange Rate Table"));
  for (int n = 1; n <= 5; ++n) {
    // constData() points into this array, so it has to stay alive until AddTecControls returns.
    const QByteArray name = QStringLiteral("edtExchange%1").arg(n).toLatin1();
    AddTecControls(*this, exchange,
                   {{name.constData(), QStringLiteral("Exchange%1").arg(n), QStringLiteral("Exchange Rate %1").arg(n), 11}});
  }

  auto* taxPage = new QWidget(m_pages);
  auto* taxLayout = new QHBoxLayout(taxPage);
  m_pages->addTab(taxPage, QStringLiteral("Tax Table"));
  auto* breaks = new QGroupBox(QStringLiteral("Break Amounts"), taxPage);
  auto* breaksLayout = new QVBoxLayout(breaks);
  m_grid = new QTableWidget(kAmounts, 1, breaks);
  m_grid->setObjectName(QStringLiteral("StringGrid1"));
  m_grid->setHorizontalHeaderLabels({QStringLiteral("Amount")});
  QStringList rows;
  for (int n = 1; n <= kAmounts; ++n) rows << QString::number(n);
  m_grid->setVerticalHeaderLabels(rows);
  // A new QTableWidget has no items, and SetCell skips a cell without one, so each cell gets its
  // item here.
  for (int n = 1; n <= kAmounts; ++n) m_grid->setItem(n - 1, 0, new QTableWidgetItem);
  breaksLayout->addWidget(m_grid);
  taxLayout->addWidget(breaks);
  // The four tax tables two by two, so the page is no taller than two of them.
  auto* tables = new QWidget(taxPage);
  auto* columns = new QHBoxLayout(tables);
  columns->setContentsMargins(0, 0, 0, 0);
  QVBoxLayout* halves[2] = {new QVBoxLayout, new QVBoxLayout};
  for (QVBoxLayout* half : halves) columns->addLayout(half);
  taxLayout->addWidget(tables, 1);
  for (int t = 1; t <= 4; ++t) {
    // Tables 1 and 2 give index 0, tables 3 and 4 give index 1, so they stand in two columns of
    // two.
    QVBoxLayout* tablesLayout = halves[(t - 1) / 2];
    const QString group = QStringLiteral("Tax Table %1").arg(t);
    const struct {
      const char* prefix;
      const char* label;
      int maxLength;
    } edits[] = {{"Acntr", "A Break Counter", 0},     {"Bcntr", "B Break Counter", 0},
                 {"DollAmt", "Cyclic $ Amount", 0},   {"CentAmt", "Cyclic  Cent Amount", 0},
                 {"Aamt", "A Break Amount", 0},       {"Prct", "Percent Rate", 7}};
    for (const auto& e : edits) {
      // Prefix and table number make both names: "Acntr" in table 2 gives the edit "edtAcntr2"
      // bound to the field "Acntr2".
      const QByteArray name = QStringLiteral("edt%1%2").arg(QLatin1StringView(e.prefix)).arg(t).toLatin1();
      AddTecControls(*this, tablesLayout,
                     {{name.constData(), QStringLiteral("%1%2").arg(QLatin1StringView(e.prefix)).arg(t),
                       QLatin1StringView(e.label), e.maxLength, group}});
    }
  }
  for (QVBoxLayout* half : halves) half->addStretch();
  // The optional page comes last, so leaving it out moves no other tab.
  if (gst) AddTecControls(*this, Page(m_pages, QStringLiteral("GST Table")), {{"edtGST", "GST Rate", "GST Rate", 5}});
}

// Amounts count from 1 and grid rows from 0, hence n - 1. A cell without an item reads as empty.
QString TfrmEcrPrgTecPercentRate::Cell(int n) const {
  const QTableWidgetItem* item = m_grid->item(n - 1, 0);
  return item ? item->text() : QString();
}

void TfrmEcrPrgTecPercentRate::SetCell(int n, const QString& text) {
  if (QTableWidgetItem* item = m_grid->item(n - 1, 0)) item->setText(text);
}

void TfrmEcrPrgTecPercentRate::FormActivate() {
  TFrmEcrPrgMntCtrl::FormActivate();
  TTable* table = tblToUse();
  m_loaded.clear();
  // Without an active table that has a row, the cells and m_loaded are filled with empty texts.
  const bool row = table && table->Active() && !table->IsEmpty();
  for (int n = 1; n <= kAmounts; ++n) {
    const QString text = row ? TEcrGridModel::CellText(table->FieldByName(AmountField(n))) : QString();
    m_loaded << text;
    SetCell(n, text);
  }
}

// Needs a table with a current row, which btnOKClick checks before it calls this.
bool TfrmEcrPrgTecPercentRate::StoreGrid() {
  TTable& table = *tblToUse();
  std::vector<std::pair<TField*, QVariant>> before;
  for (int n = 1; n <= kAmounts; ++n) {
    const QString text = Cell(n).trimmed();
    // Blanks around the text do not count as a change. A cell with no entry in m_loaded counts as
    // changed, which covers a call before FormActivate has run.
    if (n <= m_loaded.size() && text == m_loaded.at(n - 1).trimmed()) continue;
    TField& field = table.FieldByName(AmountField(n));
    // The old value is saved before the write, so the rollback also restores the cell that fails.
    before.emplace_back(&field, field.Value());
    try {
      TEcrGridModel::SetCellText(field, text.isEmpty() ? QStringLiteral("0") : text);
      // The check is given just the table and the field name, so the new value must already be in
      // the field.
      if (Prg()) Prg()->CheckFieldValue(table, field.FieldName());
    } catch (const std::exception& e) {
      // Nothing of the grid is kept unless every cell passes.
      for (auto it = before.rbegin(); it != before.rend(); ++it) it->first->SetValue(it->second);
      const auto* own = dynamic_cast<const Exception*>(&e);
      CurrentMessages().Show(TMsgKind::Error, own ? own->Message() : QString::fromUtf8(e.what()));
      // Index 3 is the tax page; it must be in front before the failing cell can take the focus.
      m_pages->setCurrentIndex(3);
      m_grid->setFocus();
      m_grid->setCurrentCell(n - 1, 0);
      return false;
    }
  }
  return true;
}

// m_accepted is cleared first, so an early return leaves the form not accepted. When there is no
// row, both store steps are skipped and the base class's OK still runs.
void TfrmEcrPrgTecPercentRate::btnOKClick(QAbstractButton* sender) {
  m_accepted = false;
  TTable* table = tblToUse();
  if (table && table->Active() && !table->IsEmpty()) {
    try {
      StoreControls();
    } catch (const std::exception& e) {
      CurrentMessages().Show(TMsgKind::Error, QString::fromUtf8(e.what()));
      return;
    }
    // The bound edits are already in the row at this point; StoreGrid takes back only the amounts
    // it changed itself.
    if (!StoreGrid()) return;
  }
  TFrmEcrPrgMntCtrl::btnOKClick(sender);
}
