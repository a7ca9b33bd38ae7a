/*
 * Shows one tax at a time out of an array that holds all of them. FormActivate unpacks the table's
 * row into m_taxes, ShowTax puts one entry into the controls, and the handlers carry edits back
 * through KeepRate and KeepCells. m_shown tells which entry the controls stand for, so cells have
 * to be kept before it changes; m_loading mutes the table, row and rate handlers while code fills
 * the controls. OK checks the shown tax and the total of rows, packs the breaks in use into the
 * Data fields one tax after another and then hands over to the base class.
 */
#include "models/tec1350/forms/EcrPrgTec1350TaxFM.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>
#include <cmath>

#include "framework/forms/KorvaneEdit.h"
#include "platform/Messages.h"
#include "platform/db/Table.h"

namespace {

// Written at OK to the Data fields behind the last packed break, so amounts of an earlier, longer
// table do not stay there.
constexpr double kUnusedBreak1350 = 655.35;

// A break is typed over a fixed "$", two digits, a point and two digits.
class T1350BreakDelegate : public QStyledItemDelegate {
public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override {
    // The mask caps a typed break at $99.99. Only the break column gets this delegate; the "Tax
    // Levied" cells have no edit flag.
    auto* edit = new QLineEdit(parent);
    edit->setInputMask(QStringLiteral("$99.99"));
    return edit;
  }
};

// Only "%1" is replaced: in "Tax %1 % Rate" the second percent sign has no digit after it and
// stays, so t = 2 gives "Tax 2 % Rate".
QString Tax1350Field(const char* pattern, int t) {
  return QString::fromLatin1(pattern).arg(t);
}

// The focus is moved with OtherFocusReason, which eventFilter does not count as the user leaving a
// grid, so a refusal does not set off another check.
void Tell1350Tax(QWidget* focus, const QString& message) {
  if (focus && focus->isVisible()) focus->setFocus(Qt::OtherFocusReason);
  CurrentMessages().Show(TMsgKind::Plain, message);
}

}  // namespace

QString TfrmEcrPrgTec1350Tax::AmountText(double amount) {
  // Rounded, not cut: 0.29 * 100 is slightly below 29 in binary and would otherwise show as
  // $00.28.
  const qint64 cents = std::llround(amount * 100.0);
  return QStringLiteral("$%1.%2").arg(cents / 100, 2, 10, QLatin1Char('0')).arg(cents % 100, 2, 10, QLatin1Char('0'));
}

// "$ 1.50" becomes "01.50" and reads as 1.5. An empty text or a bare "$" gives nothing, but a text
// of blanks alone reads as 0, which is why GridInOrder tests for that case itself.
std::optional<double> TfrmEcrPrgTec1350Tax::ReadAmount(const QString& text) {
  QString t = text;
  t.replace(u' ', u'0');
  if (t.startsWith(u'$')) t.remove(0, 1);
  bool ok = false;
  const double value = t.toDouble(&ok);
  if (!ok) return std::nullopt;
  return value;
}

QString TfrmEcrPrgTec1350Tax::LeviedText(int cents) {
  return QStringLiteral("$%1.%2").arg(cents / 100).arg(cents % 100, 2, 10, QLatin1Char('0'));
}

TfrmEcrPrgTec1350Tax::TfrmEcrPrgTec1350Tax(QWidget* parent) : TFrmEcrPrgMntCtrl(parent) {
  setWindowTitle(QStringLiteral("Tax Table"));
  auto* top = new QHBoxLayout;
  auto* pick = new QFormLayout;
  m_tax = new QComboBox(this);
  m_tax->setObjectName(QStringLiteral("cbxTaxTable"));
  m_tax->addItems({QStringLiteral("Table 1"), QStringLiteral("Table 2"), QStringLiteral("Table 3")});
  pick->addRow(QStringLiteral("Tax"), m_tax);
  top->addLayout(pick);
  auto* typeBox = new QGroupBox(QStringLiteral("Type of Tax"), this);
  typeBox->setObjectName(QStringLiteral("rgpTaxType"));
  auto* typeLayout = new QVBoxLayout(typeBox);
  m_type = new QButtonGroup(this);
  // The order must match TTaxType, because the index becomes the button's id and checkedId() is
  // compared with the enum. The doubled ampersand shows as a single one.
  const char* const types[] = {"% Rate Only", "A Break and % Rate", "Full Breaks (A && B)"};
  for (int i = 0; i < 3; ++i) {
    auto* radio = new QRadioButton(QLatin1StringView(types[i]), typeBox);
    radio->setObjectName(QStringLiteral("rgpTaxType%1").arg(i));
    m_type->addButton(radio, i);
    typeLayout->addWidget(radio);
  }
  m_type->button(0)->setChecked(true);
  top->addWidget(typeBox);
  auto* rateRow = new QHBoxLayout;
  m_lblPercent = new QLabel(QStringLiteral("Percentage Rate"), this);
  m_rate = new TKorvaneEdit(this);
  m_rate->setObjectName(QStringLiteral("edtPercentRate"));
  m_rate->SetDataType(TDataType::DTDouble);
  m_rate->SetEditMask(QStringLiteral("00.0000"));
  m_rate->SetRangeLow(QStringLiteral("0"));
  m_rate->SetRangeHigh(QStringLiteral("99.9999"));
  m_rate->SetMaxLength(8);
  m_lblPercentSign = new QLabel(QStringLiteral("%"), this);
  rateRow->addWidget(m_lblPercent);
  rateRow->addWidget(m_rate);
  rateRow->addWidget(m_lblPercentSign);
  top->addLayout(rateRow);
  Body()->addLayout(top);

  auto makeRows = [this](const char* name) {
    auto* box = new TKorvaneEdit(this);
    box->setObjectName(QLatin1StringView(name));
    box->SetDataType(TDataType::DTInteger);
    // These limits belong to the edit box; RowsIn clamps for itself, since it runs on every change
    // of the text, also on half-typed numbers.
    box->SetEditMask(QStringLiteral("00"));
    box->SetRangeLow(QStringLiteral("1"));
    box->SetRangeHigh(QStringLiteral("64"));
    return box;
  };
  auto makeGrid = [this](const char* name, const char* header) {
    auto* grid = new QTableWidget(1, 2, this);
    grid->setObjectName(QLatin1StringView(name));
    grid->setHorizontalHeaderLabels({QStringLiteral("Tax Levied"), QLatin1StringView(header)});
    grid->verticalHeader()->hide();
    // The view does not take ownership of a delegate, so the grid is made its parent.
    grid->setItemDelegateForColumn(1, new T1350BreakDelegate(grid));
    grid->setMinimumHeight(260);
    grid->installEventFilter(this);
    return grid;
  };
  auto* grids = new QHBoxLayout;
  auto* columnA = new QVBoxLayout;
  auto* rowsA = new QHBoxLayout;
  m_lblARows = new QLabel(QStringLiteral("Number of Rows"), this);
  m_rowsA = makeRows("edtNumARows");
  rowsA->addWidget(m_lblARows);
  rowsA->addWidget(m_rowsA);
  columnA->addLayout(rowsA);
  m_gridA = makeGrid("grdTableA", "A Break");
  columnA->addWidget(m_gridA);
  auto* columnB = new QVBoxLayout;
  auto* rowsB = new QHBoxLayout;
  m_lblBRows = new QLabel(QStringLiteral("Number of Rows"), this);
  m_rowsB = makeRows("edtNumBRows");
  rowsB->addWidget(m_lblBRows);
  rowsB->addWidget(m_rowsB);
  columnB->addLayout(rowsB);
  m_gridB = makeGrid("grdTableB", "B Break");
  columnB->addWidget(m_gridB);
  grids->addLayout(columnA);
  grids->addLayout(columnB);
  Body()->addLayout(grids, 1);

  // idClicked comes from clicks only, not from setChecked, so this handler needs no m_loading
  // test, unlike the ones below.
  connect(m_type, &QButtonGroup::idClicked, this, [this] { rgpTaxTypeClick(); });
  connect(m_tax, &QComboBox::currentIndexChanged, this, [this] {
    if (!m_loading) cbxTaxTableChange();
  });
  connect(m_rowsA, &QLineEdit::textChanged, this, [this] {
    if (!m_loading) ovcNumARowsChange();
  });
  connect(m_rowsB, &QLineEdit::textChanged, this, [this] {
    if (!m_loading) OvcNumBRowsChange();
  });
  connect(m_rate, &QLineEdit::textChanged, this, [this] {
    if (!m_loading) KeepRate();
  });
}

// Reads positions that count in steps of two from 32 for pool entry 1. With 5 entries before it, a
// tax of 4 A breaks has start 42 and end 48: (48 - 42 + 2) / 2 = 4 breaks, the first at (42 - 30)
// / 2 = 6, and its B breaks follow from entry 10.
void TfrmEcrPrgTec1350Tax::FormActivate() {
  TTable* table = tblToUse();
  if (!table || !table->Active() || table->IsEmpty()) return;
  table->First();
  std::array<double, kPool + 1> pool{};
  for (int k = 1; k <= kPool; ++k) pool[static_cast<size_t>(k)] = table->FieldByName(QStringLiteral("Data%1").arg(k)).AsFloat();
  // A position outside 1 to 64 reads as 0 instead of running past the array.
  auto poolAt = [&](int k) { return k >= 1 && k <= kPool ? pool[static_cast<size_t>(k)] : 0.0; };
  for (int t = 1; t <= kTaxes; ++t) {
    TTax& tax = m_taxes[static_cast<size_t>(t - 1)];
    // Clears what an earlier activation left, including breaks beyond the new counts.
    tax = TTax{};
    tax.rate = table->FieldByName(Tax1350Field("Tax %1 % Rate", t)).AsFloat();
    const int end = table->FieldByName(Tax1350Field("Tax %1A End", t)).AsInteger();
    // Tax 1 starts at the head of the pool; OK writes a start field only for the later taxes.
    const int start = t == 1 ? 32 : table->FieldByName(Tax1350Field("Tax %1A Start", t)).AsInteger();
    const bool hasA = table->FieldByName(Tax1350Field("Tax %1A", t)).AsBoolean();
    // An end of 0 stands for no A breaks, as OK writes it.
    tax.countA = end != 0 ? std::clamp((end - start + 2) / 2, 0, kPool) : 0;
    const int first = (start - 30) / 2;
    if (hasA)
      for (int i = 1; i <= tax.countA; ++i) tax.a[static_cast<size_t>(i)] = poolAt(first + i - 1);
    tax.countB = std::clamp(table->FieldByName(Tax1350Field("Tax %1B Increase", t)).AsInteger(), 0, kPool);
    const int e = (end - 30) / 2;
    for (int i = 1; i <= tax.countB; ++i) tax.b[static_cast<size_t>(i)] = poolAt(e + i);
    // The type is derived from the counts: B breaks make it FullBreaks, A breaks alone ABreaks,
    // neither RateOnly.
    tax.type = tax.countB > 0 ? FullBreaks : tax.countA > 0 ? ABreaks : RateOnly;
    tax.rowsA = std::max(1, tax.countA);
    tax.rowsB = std::max(1, tax.countB);
  }
  // Muted, because cbxTaxTableChange would first keep the old grid's cells in the freshly read
  // taxes. ShowTax is called directly, as the box does not signal when it already stands at 0.
  m_loading = true;
  m_tax->setCurrentIndex(0);
  m_loading = false;
  ShowTax(0);
}

void TfrmEcrPrgTec1350Tax::ShowTax(int t) {
  m_shown = t;
  TTax& tax = m_taxes[static_cast<size_t>(t)];
  // Without the flag, a new row count would run the handlers, and KeepCells would store the
  // previous tax's cells in this one.
  m_loading = true;
  m_type->button(tax.type)->setChecked(true);
  m_rate->SetAsFloat(tax.rate);
  m_rowsA->SetAsInteger(tax.rowsA);
  m_rowsB->SetAsInteger(tax.rowsB);
  m_loading = false;
  // The row boxes are filled by now; SetRows needs that, since SetTaxLevied numbers the B rows
  // from the A box.
  SetRows(m_gridA, tax.rowsA, true);
  SetRows(m_gridB, tax.rowsB, false);
  ApplyVisibility();
}

// Hides controls without clearing them, so a switch of type and back finds the same breaks and
// rate.
void TfrmEcrPrgTec1350Tax::ApplyVisibility() {
  const int type = m_type->checkedId();
  const bool rate = type != FullBreaks;
  const bool a = type != RateOnly;
  const bool b = type == FullBreaks;
  for (QWidget* w : std::initializer_list<QWidget*>{m_lblPercent, m_rate, m_lblPercentSign}) w->setVisible(rate);
  for (QWidget* w : std::initializer_list<QWidget*>{m_lblARows, m_rowsA, m_gridA}) w->setVisible(a);
  for (QWidget* w : std::initializer_list<QWidget*>{m_lblBRows, m_rowsB, m_gridB}) w->setVisible(b);
}

// Gives -1 for text that is no number, such as an empty box while the user retypes it, so callers
// can tell that from a typed 0. Numbers are clamped: 70 gives 64.
int TfrmEcrPrgTec1350Tax::RowsIn(TKorvaneEdit* box) const {
  bool ok = false;
  const int rows = box->text().trimmed().toInt(&ok);
  return ok ? std::clamp(rows, 0, kPool) : -1;
}

void TfrmEcrPrgTec1350Tax::KeepRate() {
  bool ok = false;
  const double rate = QLocale::c().toDouble(m_rate->text().trimmed(), &ok);
  // A rate that does not read leaves the last good one in place.
  if (ok) m_taxes[static_cast<size_t>(m_shown)].rate = rate;
}

// Grid row r belongs to breaks[r + 1]. A cell that does not read leaves the stored amount
// untouched, and entries beyond the grid's rows keep theirs.
void TfrmEcrPrgTec1350Tax::KeepCells(QTableWidget* grid, bool isA) {
  TTax& tax = m_taxes[static_cast<size_t>(m_shown)];
  auto& breaks = isA ? tax.a : tax.b;
  for (int r = 0; r < grid->rowCount() && r < kPool; ++r) {
    const QTableWidgetItem* item = grid->item(r, 1);
    const std::optional<double> amount = item ? ReadAmount(item->text()) : std::nullopt;
    if (amount) breaks[static_cast<size_t>(r + 1)] = *amount;
  }
}

// Rebuilds the grid from the shown tax's array, so callers keep the cells first or edits are lost.
// At least one row remains: rows = 0 still gives one row and a count of 1.
void TfrmEcrPrgTec1350Tax::SetRows(QTableWidget* grid, int rows, bool isA) {
  TTax& tax = m_taxes[static_cast<size_t>(m_shown)];
  const int shown = std::max(1, rows);
  grid->setRowCount(shown);
  const auto& breaks = isA ? tax.a : tax.b;
  for (int r = 0; r < shown; ++r) {
    auto* levied = new QTableWidgetItem;
    // Enabled only: the cell can be neither edited nor selected.
    levied->setFlags(Qt::ItemIsEnabled);
    // The table widget owns its items and deletes the one it replaces.
    grid->setItem(r, 0, levied);
    grid->setItem(r, 1, new QTableWidgetItem(AmountText(breaks[static_cast<size_t>(r + 1)])));
  }
  (isA ? tax.countA : tax.countB) = shown;
  SetTaxLevied();
}

void TfrmEcrPrgTec1350Tax::SetTaxLevied() {
  for (int r = 0; r < m_gridA->rowCount(); ++r)
    if (QTableWidgetItem* item = m_gridA->item(r, 0)) item->setText(LeviedText(r));
  const int aRows = std::max(0, RowsIn(m_rowsA));
  for (int j = 0; j < m_gridB->rowCount(); ++j)
    if (QTableWidgetItem* item = m_gridB->item(j, 0)) item->setText(LeviedText(aRows + j));
}

// Runs on each keystroke. Typing 12 passes through 1, which cuts the grid to one row, but the
// other amounts stay in the tax's array and come back with the second digit.
void TfrmEcrPrgTec1350Tax::ovcNumARowsChange() {
  const int rows = RowsIn(m_rowsA);
  if (rows < 0) return;
  // What is typed in the grid outlives a change of its size.
  KeepCells(m_gridA, true);
  m_taxes[static_cast<size_t>(m_shown)].rowsA = rows;
  SetRows(m_gridA, rows, true);
}

void TfrmEcrPrgTec1350Tax::OvcNumBRowsChange() {
  const int rows = RowsIn(m_rowsB);
  if (rows < 0) return;
  KeepCells(m_gridB, false);
  m_taxes[static_cast<size_t>(m_shown)].rowsB = rows;
  SetRows(m_gridB, rows, false);
}

void TfrmEcrPrgTec1350Tax::rgpTaxTypeClick() {
  // checkedId() is -1 when no button is checked; that is stored as RateOnly.
  m_taxes[static_cast<size_t>(m_shown)].type = std::max(0, m_type->checkedId());
  ApplyVisibility();
}

// Refuses the first row that is blank or unreadable or lies below the row above it, and sends the
// focus to the row count. Equal neighbours pass: 0.10, 0.10, 0.25 is accepted, 0.25 followed by
// 0.10 is not.
bool TfrmEcrPrgTec1350Tax::GridInOrder(QTableWidget* grid, bool isA) {
  std::optional<double> above;
  for (int r = 0; r < grid->rowCount(); ++r) {
    const QTableWidgetItem* item = grid->item(r, 1);
    const QString text = item ? item->text() : QString();
    const std::optional<double> amount = ReadAmount(text);
    if (text.trimmed().isEmpty() || text.trimmed() == QLatin1StringView("$") || !amount) {
      Tell1350Tax(isA ? m_rowsA : m_rowsB, QStringLiteral("You must fill in every row or decrease the number of rows."));
      return false;
    }
    if (above && *amount < *above) {
      Tell1350Tax(isA ? m_rowsA : m_rowsB, isA ? QStringLiteral("Table A Break entries must be in increasing order")
                                               : QStringLiteral("Table B Break entries must be in increasing order."));
      return false;
    }
    above = amount;
  }
  // Stored only after every row has passed, so the count and the array agree with the grid when OK
  // packs them.
  KeepCells(grid, isA);
  TTax& tax = m_taxes[static_cast<size_t>(m_shown)];
  (isA ? tax.countA : tax.countB) = grid->rowCount();
  return true;
}

// Compares the last A break with the first B break: if A ends at 1.10, B may start at 1.10 but not
// at 1.09. Without a positive count in both boxes there is nothing to compare and it holds.
bool TfrmEcrPrgTec1350Tax::JunctionHolds() {
  const int aRows = RowsIn(m_rowsA);
  const int bRows = RowsIn(m_rowsB);
  if (aRows <= 0 || bRows <= 0) return true;
  // The comparison reads the arrays, not the grids, so the cells have to be stored first.
  KeepCells(m_gridA, true);
  KeepCells(m_gridB, false);
  const TTax& tax = m_taxes[static_cast<size_t>(m_shown)];
  if (tax.a[static_cast<size_t>(aRows)] <= tax.b[1]) return true;
  Tell1350Tax(m_rowsB, QStringLiteral(
                           "The first value in Table B Break must be greater than or equal to the last value in Table A Break."));
  return false;
}

bool TfrmEcrPrgTec1350Tax::grdTableAExit() {
  return GridInOrder(m_gridA, true);
}

bool TfrmEcrPrgTec1350Tax::grdTableBExit() {
  return GridInOrder(m_gridB, false) && JunctionHolds();
}

bool TfrmEcrPrgTec1350Tax::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusOut && (watched == m_gridA || watched == m_gridB)) {
    auto* grid = static_cast<QTableWidget*>(watched);
    // Moving into the grid's own cell editor does not leave it, nor does a
    // check of the form's own putting the focus back where it belongs.
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    const bool user = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
                      reason == Qt::MouseFocusReason || reason == Qt::ShortcutFocusReason;
    // Qt has already switched the focus widget when FocusOut arrives, so this is where the focus
    // is going.
    QWidget* to = QApplication::focusWidget();
    // Checks run only when the focus moves to another control of this form. The result is not
    // used: the check tells what is wrong, and the event goes on to the base class either way.
    if (user && to && !grid->isAncestorOf(to) && to != grid && isAncestorOf(to)) {
      if (grid == m_gridA)
        grdTableAExit();
      else
        grdTableBExit();
    }
  }
  return TFrmEcrPrgMntCtrl::eventFilter(watched, event);
}

void TfrmEcrPrgTec1350Tax::cbxTaxTableChange() {
  const int chosen = m_tax->currentIndex();
  if (chosen == m_shown || chosen < 0) return;
  // Stored before ShowTax moves m_shown; afterwards the same cells would land in the newly chosen
  // tax.
  KeepRate();
  KeepCells(m_gridA, true);
  KeepCells(m_gridB, false);
  // A full break table whose B cycle starts below its A breaks cannot be left.
  if (m_type->checkedId() == FullBreaks && !JunctionHolds()) {
    // Puts the box back on the tax still shown, without a nested call of this handler.
    m_loading = true;
    m_tax->setCurrentIndex(m_shown);
    m_loading = false;
    return;
  }
  ShowTax(chosen);
}

void TfrmEcrPrgTec1350Tax::btnOKClick(QAbstractButton* sender) {
  // Cleared first, so each early return below leaves the form not accepted.
  m_accepted = false;
  KeepRate();
  switch (m_type->checkedId()) {
    case FullBreaks:
      if (!JunctionHolds() || !GridInOrder(m_gridA, true) || !GridInOrder(m_gridB, false)) return;
      break;
    case ABreaks:
      if (!GridInOrder(m_gridA, true)) return;
      break;
    default:
      break;
  }
  // What each tax puts into the pool.
  auto usedA = [this](int t) { return m_taxes[static_cast<size_t>(t)].type == RateOnly ? 0 : m_taxes[static_cast<size_t>(t)].countA; };
  auto usedB = [this](int t) { return m_taxes[static_cast<size_t>(t)].type == FullBreaks ? m_taxes[static_cast<size_t>(t)].countB : 0; };
  int total = 0;
  for (int t = 0; t < kTaxes; ++t) total += usedA(t) + usedB(t);
  // The pool holds 64 entries: 30 + 20 + 14 rows fit, one more is refused.
  if (total >= 65) {
    CurrentMessages().Show(TMsgKind::Plain, QStringLiteral("The total number of Rows (A & B) for all three tax tables "
                                                           "must be below 65.  Please Re-Number the Rows."));
    return;
  }
  TTable* table = tblToUse();
  if (table && table->Active() && !table->IsEmpty()) {
    try {
      if (table->State() == TDataSetState::Browse) table->Edit();
      std::vector<double> pool;
      for (int t = 0; t < kTaxes; ++t) {
        const TTax& tax = m_taxes[static_cast<size_t>(t)];
        const int n = t + 1;
        // Entries taken by the taxes before this one. With before = 5 and a = 4, start is 32 + 10
        // = 42 and end is 30 + 18 = 48, which FormActivate turns back into entries 6 to 9.
        const int before = static_cast<int>(pool.size());
        const int a = usedA(t);
        const int b = usedB(t);
        table->FieldByName(Tax1350Field("Tax %1 % Rate", n)).SetAsFloat(tax.type == FullBreaks ? 0 : tax.rate);
        table->FieldByName(Tax1350Field("Tax %1B Increase", n)).SetAsInteger(b);
        if (n > 1) table->FieldByName(Tax1350Field("Tax %1A Start", n)).SetAsInteger(a > 0 ? 32 + 2 * before : 0);
        table->FieldByName(Tax1350Field("Tax %1A End", n)).SetAsInteger(a > 0 ? 30 + 2 * (before + a) : 0);
        // The cycle is the distance from the last A break to the last B break: A ending at 1.10
        // and B at 2.10 give 1.00.
        table->FieldByName(Tax1350Field("Tax %1B Cycle", n))
            .SetAsFloat(b > 0 ? tax.b[static_cast<size_t>(b)] - tax.a[static_cast<size_t>(a)] : 0);
        table->FieldByName(Tax1350Field("Tax %1A", n)).SetAsBoolean(a > 0);
        // A before B, since FormActivate looks for the B breaks right behind the A end.
        for (int i = 1; i <= a; ++i) pool.push_back(tax.a[static_cast<size_t>(i)]);
        for (int i = 1; i <= b; ++i) pool.push_back(tax.b[static_cast<size_t>(i)]);
      }
      // All 64 fields are written, so nothing of the former layout survives.
      for (int k = 1; k <= kPool; ++k)
        table->FieldByName(QStringLiteral("Data%1").arg(k))
            .SetAsFloat(k <= static_cast<int>(pool.size()) ? pool[static_cast<size_t>(k - 1)] : kUnusedBreak1350);
    } catch (const std::exception& e) {
      // A failed write drops the pending changes and returns before the base class accepts the
      // form.
      CancelPending();
      CurrentMessages().Show(TMsgKind::Error, QString::fromUtf8(e.what()));
      return;
    }
  }
  TFrmEcrPrgMntCtrl::btnOKClick(sender);
}
