/*
 * Edits a list of new PLU prices and, on OK, writes them into the PLU table. Two tables are in
 * play: the change list from tblToUse(), shown in the grid, and the PLU table, which fills the
 * code and name boxes and supplies the old price. The boxes are filled from parallel lists, so one
 * index means the same PLU in both, and m_choosing silences their signals while code sets them.
 * Add, Update and the deletes touch only the change list, at its cursor; btnOKClick then copies
 * the listed prices over in one transaction.
 */
#include "models/tec1350/forms/EcrPrgTec1350PLUPriceFM.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>

#include "framework/EcrPrg.h"
#include "framework/EcrUnit.h"
#include "framework/forms/EcrPrgMntGrdFm.h"
#include "platform/Messages.h"
#include "platform/db/Database.h"
#include "platform/db/Table.h"

namespace {

// Both the change list and the PLU table name their fields this way, so these two constants serve
// for either.
const QString kChangeCode1350 = QStringLiteral("Code");
const QString kChangePrice1350 = QStringLiteral("Price");
const QString kChangeRangeText1350 = QStringLiteral("Price must be between $0.00 and $9999.99.");
const QString kChangeListedText1350 = QStringLiteral("PLU Code already in list.");

// Both limits are included. Callers pass a price already rounded to cents: 9999.994 arrives as
// 9999.99 and passes, 9999.996 arrives as 10000 and is refused. A NaN fails both comparisons.
bool InChangeRange1350(double price) {
  return price >= 0 && price <= 9999.99;
}

}  // namespace

TfrmEcrPrgTec1350PLUPrice::TfrmEcrPrgTec1350PLUPrice(QWidget* parent) : TFrmEcrPrgMntCtrl(parent) {
  setWindowTitle(QStringLiteral("PLU Preset Price Change"));
  auto* top = new QHBoxLayout;
  auto* pick = new QFormLayout;
  m_code = new QComboBox(this);
  m_code->setObjectName(QStringLiteral("edtCode"));
  m_name = new QComboBox(this);
  m_name->setObjectName(QStringLiteral("edtName"));
  m_name->setMinimumContentsLength(12);
  pick->addRow(QStringLiteral("PLU Code"), m_code);
  pick->addRow(QStringLiteral("PLU Name"), m_name);
  top->addLayout(pick);
  auto* box = new QGroupBox(QStringLiteral("New Price/Preset/Qty"), this);
  box->setObjectName(QStringLiteral("pnlNew"));
  auto* prices = new QFormLayout(box);
  m_newPrice = new QLineEdit(box);
  m_newPrice->setObjectName(QStringLiteral("edtNewPrice"));
  // Eight characters are just enough for "$9999.99", the highest price allowed, with its sign.
  m_newPrice->setMaxLength(8);
  m_oldPrice = new QLineEdit(box);
  m_oldPrice->setObjectName(QStringLiteral("edtOldPrice"));
  m_oldPrice->setReadOnly(true);
  m_oldPrice->setFocusPolicy(Qt::NoFocus);
  prices->addRow(QStringLiteral("New Price"), m_newPrice);
  prices->addRow(QStringLiteral("Old Price"), m_oldPrice);
  top->addWidget(box);
  auto* buttons = new QVBoxLayout;
  auto button = [&](const char* name, const char* caption) {
    auto* b = new QPushButton(QLatin1StringView(caption), this);
    b->setObjectName(QLatin1StringView(name));
    // In a dialog, an auto-default button can be pressed by Enter in a text field, which would
    // change the list while a price is being typed.
    b->setAutoDefault(false);
    buttons->addWidget(b);
    return b;
  };
  m_add = button("btnAdd", "Add");
  m_update = button("btnUpdate", "Update");
  m_delete = button("btnDelete", "Delete");
  m_deleteAll = button("btnDeleteAll", "Delete All");
  top->addLayout(buttons);
  Body()->addLayout(top);
  m_grid = new QTableView(this);
  m_grid->setObjectName(QStringLiteral("grdPLUPrice"));
  m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  Body()->addWidget(m_grid, 1);
  auto* under = new QHBoxLayout;
  const struct {
    const char* step;
    const char* text;
    const char* hint;
  } navButtons[] = {{"First", "|<", "First record"},
                    {"Prior", "<", "Prior record"},
                    {"Next", ">", "Next record"},
                    {"Last", ">|", "Last record"}};
  for (const auto& n : navButtons) {
    auto* nav = new QToolButton(this);
    nav->setObjectName(QStringLiteral("navPLUPrice") + QLatin1StringView(n.step));
    nav->setText(QLatin1StringView(n.text));
    nav->setToolTip(QLatin1StringView(n.hint));
    under->addWidget(nav);
    // Taken before the button is appended, so it is the button's own position: 0 first, 1 prior, 2
    // next, 3 last, matching the cases in Navigate.
    const int step = static_cast<int>(m_nav.size());
    connect(nav, &QToolButton::clicked, this, [this, step] { Navigate(step); });
    m_nav << nav;
  }
  m_count = new QLabel(QStringLiteral("0"), this);
  m_count->setObjectName(QStringLiteral("lblRecordNum"));
  under->addWidget(m_count);
  under->addStretch();
  Body()->addLayout(under);

  // Setting an index from code emits this signal too. Without the guard, each box's handler would
  // set off the other's.
  connect(m_code, &QComboBox::currentIndexChanged, this, [this] {
    if (!m_choosing) onChange(false);
  });
  connect(m_name, &QComboBox::currentIndexChanged, this, [this] {
    if (!m_choosing) onChange(true);
  });
  connect(m_grid, &QTableView::clicked, this, [this](const QModelIndex& index) { grdPLUPriceCellClick(index.row()); });
  connect(m_add, &QPushButton::clicked, this, &TfrmEcrPrgTec1350PLUPrice::btnAddClick);
  connect(m_update, &QPushButton::clicked, this, &TfrmEcrPrgTec1350PLUPrice::btnUpdateClick);
  connect(m_delete, &QPushButton::clicked, this, &TfrmEcrPrgTec1350PLUPrice::btnDeleteClick);
  connect(m_deleteAll, &QPushButton::clicked, this, &TfrmEcrPrgTec1350PLUPrice::btnDeleteAllClick);
}

// The grid is a child widget and outlives the members, so it must let go of the model before
// m_model is destroyed. The PLU table is closed only if this form opened it.
TfrmEcrPrgTec1350PLUPrice::~TfrmEcrPrgTec1350PLUPrice() {
  m_grid->setModel(nullptr);
  if (m_opened && m_plus && m_plus->Active()) m_plus->Close();
}

// Prints up to 15 significant digits without trailing zeros, so 2.5 gives "$2.5" and a stored zero
// gives "$0"; "$0.00" appears only when there is no price at all.
QString TfrmEcrPrgTec1350PLUPrice::PriceText(std::optional<double> price) {
  if (!price) return QStringLiteral("$0.00");
  return u'$' + QString::number(*price, 'g', 15);
}

// May run again on the same form: the PLU table and the grid model are set up once, while the
// boxes are refilled on each run.
void TfrmEcrPrgTec1350PLUPrice::FormActivate() {
  TTable* table = tblToUse();
  if (!table || !table->Active()) return;
  // If the owner is not a tEcr the cast gives null, no PLU table is opened, and the boxes offer
  // only code 0.
  const auto* model = Prg() ? dynamic_cast<const tEcr*>(Prg()->Owner()) : nullptr;
  tEcrPrg* plu = model ? model->FindPrgByClass(QStringLiteral("tEcrPrgTec1350PLU")) : nullptr;
  if (plu && !m_plus) {
    // Has to be read before OpenTable, after which the table's earlier state can no longer be
    // told.
    m_opened = !(plu->Table() && plu->Table()->Active());
    m_plus = &plu->OpenTable();
  }
  // Index 0 is a placeholder with code 0 and an empty name, used when no PLU matches. The loop
  // below appends to both lists together, which keeps their indexes in step.
  m_codes = {QStringLiteral("0")};
  m_names = {QString()};
  if (m_plus && m_plus->Active()) {
    for (m_plus->First(); !m_plus->Eof(); m_plus->Next()) {
      m_codes << QString::number(m_plus->FieldByName(kChangeCode1350).AsLargeInt());
      m_names << m_plus->FieldByName(QStringLiteral("Name")).AsString();
    }
    m_plus->First();
  }
  // Clearing and filling would otherwise run onChange while the two boxes hold different lists.
  m_choosing = true;
  m_code->clear();
  m_code->addItems(m_codes);
  m_name->clear();
  m_name->addItems(m_names);
  m_choosing = false;
  if (!m_model) {
    m_model = std::make_unique<TEcrGridModel>(*table);
    m_grid->setModel(m_model.get());
  }
  table->First();
  const qint64 first = table->IsEmpty() ? 0 : table->FieldByName(kChangeCode1350).AsLargeInt();
  SelectCode(first);
  // Read back rather than taken from first, because SelectCode falls back to code 0 when the PLU
  // table does not have the listed code.
  const qint64 code = SelectedCode();
  m_oldPrice->setText(PriceText(PluPrice(code)));
  m_newPrice->setText(PriceText(ListedPrice(code)));
  ShowCount();
}

// Looks the PLU up and puts the cursor back afterwards. An empty result means no open table, a
// code of 0 or less, or no such PLU; a price of zero is still a result.
std::optional<double> TfrmEcrPrgTec1350PLUPrice::PluPrice(qint64 code) {
  if (!m_plus || !m_plus->Active() || code <= 0) return std::nullopt;
  const TBookmark at = m_plus->GetBookmark();
  std::optional<double> price;
  if (m_plus->Locate(kChangeCode1350, QVariant(code))) price = m_plus->FieldByName(kChangePrice1350).AsFloat();
  m_plus->GotoBookmark(at);
  return price;
}

// Also serves as the test for whether a code is listed: Add and Update check that a value is
// present, so a listed price of 0 counts. Restoring the cursor matters, because it marks the row
// that Update and Delete work on.
std::optional<double> TfrmEcrPrgTec1350PLUPrice::ListedPrice(qint64 code) {
  TTable* table = tblToUse();
  if (!table || !table->Active()) return std::nullopt;
  const TBookmark at = table->GetBookmark();
  std::optional<double> price;
  if (table->Locate(kChangeCode1350, QVariant(code))) price = table->FieldByName(kChangePrice1350).AsFloat();
  table->GotoBookmark(at);
  return price;
}

qint64 TfrmEcrPrgTec1350PLUPrice::SelectedCode() const {
  return m_code->currentText().toLongLong();
}

// An unknown code gives index -1, which is raised to the placeholder at 0. The price fields are
// not refreshed here, so callers do that themselves, mostly through onChange.
void TfrmEcrPrgTec1350PLUPrice::SelectCode(qint64 code) {
  const int index = std::max<int>(0, static_cast<int>(m_codes.indexOf(QString::number(code))));
  m_choosing = true;
  m_code->setCurrentIndex(index);
  m_name->setCurrentIndex(index);
  m_choosing = false;
}

// Brings the other box to the same index, then refills both prices. New Price shows the listed
// price if there is one, otherwise the present one: a PLU at 2.5 listed at 3 shows "$2.5" as old
// and "$3" as new, an unlisted one shows "$2.5" twice.
void TfrmEcrPrgTec1350PLUPrice::onChange(bool fromName) {
  m_choosing = true;
  if (fromName)
    m_code->setCurrentIndex(m_name->currentIndex());
  else
    m_name->setCurrentIndex(std::max(0, m_code->currentIndex()));
  m_choosing = false;
  const qint64 code = SelectedCode();
  const std::optional<double> present = PluPrice(code);
  m_oldPrice->setText(PriceText(present));
  const std::optional<double> listed = ListedPrice(code);
  m_newPrice->setText(PriceText(listed ? listed : present));
}

void TfrmEcrPrgTec1350PLUPrice::grdPLUPriceCellClick(int row) {
  TTable* table = tblToUse();
  if (!table || !table->Active() || row < 0 || row >= table->RecordCount()) return;
  table->MoveTo(row);
  const qint64 code = table->FieldByName(kChangeCode1350).AsLargeInt();
  // Clicking the row of the PLU already chosen must not run onChange, which would overwrite a
  // price being typed. The cursor has moved by then either way.
  if (QString::number(code) == m_code->currentText()) return;
  SelectCode(code);
  onChange(false);
}

// Strips a leading dollar sign and the commas, so "$1,234.50" is read as 1234.5. The user's locale
// is tried only when the C locale cannot read the text. On failure the user has already been told,
// and callers just stop.
std::optional<double> TfrmEcrPrgTec1350PLUPrice::TypedPrice() {
  QString text = m_newPrice->text().trimmed();
  if (text.startsWith(u'$')) text.remove(0, 1);
  text.remove(u',');
  bool ok = false;
  double price = QLocale::c().toDouble(text, &ok);
  if (!ok) price = QLocale().toDouble(text, &ok);
  if (!ok) {
    m_newPrice->setFocus(Qt::OtherFocusReason);
    CurrentMessages().Show(TMsgKind::Error, QStringLiteral("'%1' is not a valid price").arg(m_newPrice->text()));
    return std::nullopt;
  }
  // Rounds to whole cents, so 1.239 becomes 1.24 before callers check the range.
  return std::round(price * 100.0) / 100.0;
}

void TfrmEcrPrgTec1350PLUPrice::ShowCount() {
  TTable* table = tblToUse();
  m_count->setText(QString::number(table && table->Active() ? table->RecordCount() : 0));
}

// Run after each change made directly on the table, so that the grid and the count show its
// present rows.
void TfrmEcrPrgTec1350PLUPrice::Refresh() {
  if (m_model) m_model->Reset();
  ShowCount();
}

// Moves the change list's cursor only, as the grid's row does: the chosen
// PLU stays, so Update then gives the row reached the code and price shown.
void TfrmEcrPrgTec1350PLUPrice::Navigate(int step) {
  TTable* table = tblToUse();
  if (!table || !table->Active()) return;
  // If the model refuses to leave the row, the cursor stays where it is.
  if (m_model && !m_model->LeaveRow()) return;
  switch (step) {
    case 0: table->First(); break;
    case 1: table->Prior(); break;
    case 2: table->Next(); break;
    default: table->Last(); break;
  }
  // Setting the current index does not emit clicked, so grdPLUPriceCellClick does not run and the
  // chosen PLU stays. With no rows the range check lets nothing through.
  if (m_model) {
    const int row = m_model->CursorRow();
    if (row >= 0 && row < m_model->rowCount()) m_grid->setCurrentIndex(m_model->index(row, 0));
  }
}

void TfrmEcrPrgTec1350PLUPrice::btnAddClick() {
  TTable* table = tblToUse();
  if (!table || !table->Active()) return;
  const qint64 code = SelectedCode();
  // A listed code is refused before the price is even read; its price is changed through Update.
  if (ListedPrice(code)) {
    CurrentMessages().Show(TMsgKind::Plain, kChangeListedText1350);
    return;
  }
  const std::optional<double> price = TypedPrice();
  if (!price) return;
  // A price out of range is refused before it is stored, not stored and taken back.
  if (!InChangeRange1350(*price)) {
    m_newPrice->setFocus(Qt::OtherFocusReason);
    CurrentMessages().Show(TMsgKind::Plain, kChangeRangeText1350);
    return;
  }
  try {
    table->Append();
    table->FieldByName(kChangeCode1350).SetAsInteger(static_cast<int32_t>(code));
    table->FieldByName(kChangePrice1350).SetAsFloat(*price);
    table->Post();
  } catch (const std::exception& e) {
    // A failure after Append can leave the new row pending; cancelling drops it and returns the
    // table to browsing.
    if (table->State() != TDataSetState::Browse) table->Cancel();
    CurrentMessages().Show(TMsgKind::Error, QString::fromUtf8(e.what()));
  }
  Refresh();
}

// Rewrites the cursor's row with the chosen code and the typed price, so it can also turn the row
// over to another PLU.
void TfrmEcrPrgTec1350PLUPrice::btnUpdateClick() {
  TTable* table = tblToUse();
  if (!table || !table->Active() || table->IsEmpty()) return;
  const TBookmark row = table->GetBookmark();
  const qint64 old = table->FieldByName(kChangeCode1350).AsLargeInt();
  const qint64 code = SelectedCode();
  // An unchanged code is exempt, since the lookup would find the very row being updated.
  if (code != old && ListedPrice(code)) {
    CurrentMessages().Show(TMsgKind::Plain, kChangeListedText1350);
    return;
  }
  const std::optional<double> price = TypedPrice();
  if (!price) return;
  if (!InChangeRange1350(*price)) {
    CurrentMessages().Show(TMsgKind::Plain, kChangeRangeText1350);
    return;
  }
  try {
    // Returns to the row bookmarked on entry, so the edit lands there whatever the lookup did to
    // the cursor in between.
    table->GotoBookmark(row);
    table->Edit();
    table->FieldByName(kChangeCode1350).SetAsInteger(static_cast<int32_t>(code));
    table->FieldByName(kChangePrice1350).SetAsFloat(*price);
    table->Post();
  } catch (const std::exception& e) {
    if (table->State() != TDataSetState::Browse) table->Cancel();
    CurrentMessages().Show(TMsgKind::Error, QString::fromUtf8(e.what()));
  }
  Refresh();
}

void TfrmEcrPrgTec1350PLUPrice::btnDeleteClick() {
  TTable* table = tblToUse();
  if (!table || !table->Active() || table->IsEmpty() || table->Eof()) return;
  table->Delete();
  Refresh();
  // The choice follows the row the cursor stands on after the delete, or the placeholder once the
  // list is empty; onChange then refills the prices.
  SelectCode(table->IsEmpty() ? 0 : table->FieldByName(kChangeCode1350).AsLargeInt());
  onChange(false);
}

void TfrmEcrPrgTec1350PLUPrice::btnDeleteAllClick() {
  TTable* table = tblToUse();
  if (!table || !table->Active()) return;
  try {
    TTransaction transaction(*table->Database());
    // The loop needs no step of its own, as each Delete removes the current row. Commit is reached
    // only when all of them have gone.
    for (table->First(); !table->IsEmpty();) table->Delete();
    transaction.Commit();
  } catch (const std::exception& e) {
    CurrentMessages().Show(TMsgKind::Error, QString::fromUtf8(e.what()));
  }
  Refresh();
  // Runs after a failure as well, so the choice returns to the placeholder in either case.
  SelectCode(0);
  onChange(false);
}

// Copies the listed prices into their PLUs and then lets the base class finish. m_accepted is
// cleared first, and both early returns skip the base call, so a refused row or a failed write
// does not go on to acceptance.
void TfrmEcrPrgTec1350PLUPrice::btnOKClick(QAbstractButton* sender) {
  m_accepted = false;
  TTable* table = tblToUse();
  if (table && table->Active() && m_plus && m_plus->Active()) {
    // A row still being edited in the grid has to be posted first, or the copy would miss its new
    // values.
    if (m_model && !m_model->PostRow()) return;
    QStringList invalid;
    try {
      TTransaction transaction(*m_plus->Database());
      for (table->First(); !table->Eof(); table->Next()) {
        const qint64 code = table->FieldByName(kChangeCode1350).AsLargeInt();
        // Such codes are set aside without stopping the rest. With 0, 5 and 7 listed and only PLUs
        // 5 and 6 in the table, 5 gets its price, while 0 and 7 are reported afterwards.
        if (code <= 0 || !m_plus->Locate(kChangeCode1350, QVariant(code))) {
          invalid << QString::number(code);
          continue;
        }
        // The post stamps "DtModified": the PLU goes out with the next price change list.
        m_plus->Edit();
        m_plus->FieldByName(kChangePrice1350).SetAsFloat(table->FieldByName(kChangePrice1350).AsFloat());
        m_plus->Post();
      }
      transaction.Commit();
    } catch (const std::exception& e) {
      // Ends an edit that failed halfway. Commit was not reached, and the change list itself has
      // not been altered by the loop.
      if (m_plus->State() != TDataSetState::Browse) m_plus->Cancel();
      CurrentMessages().Show(TMsgKind::Error, QString::fromUtf8(e.what()));
      return;
    }
    // Told after the prices are stored: no message box runs inside the write.
    for (const QString& code : invalid) CurrentMessages().Show(TMsgKind::Plain, QStringLiteral("Invalid PLU Code - ") + code);
  }
  // Also reached when some codes were reported as invalid, and when either table is not open, in
  // which case no price was copied.
  TFrmEcrPrgMntCtrl::btnOKClick(sender);
}
