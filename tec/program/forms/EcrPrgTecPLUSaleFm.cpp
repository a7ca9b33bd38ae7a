/*
 * Runs the dialog for one sale list, with the PLU table in the left grid and the list's items in
 * the right. FormActivate loads dates and items from the current list row and binds the PLU table
 * the first time it finds one. SelectPlu keeps the table's record, the grid's current row and the
 * regular price in step. The add, remove and price buttons change the items grid, and btnOKClick
 * has StoreList write it to the list row. m_itemsKept protects stored items that could not be read
 * from being overwritten by the blank grid.
 */
#include "tec/program/forms/EcrPrgTecPLUSaleFm.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTimeEdit>
#include <cmath>

#include "framework/EcrPrg.h"
#include "framework/EcrUnit.h"
#include "framework/forms/EcrPrgMntGrdFm.h"
#include "platform/Messages.h"
#include "platform/db/Table.h"
#include "tec/program/EcrPrgTecDmSale.h"
#include "platform/ShownDates.h"

namespace {

// This is also the column order, 0 to 3, by which the handlers and StoreList address the cells; a
// change here has to be made there too.
const QStringList kItemTitles = {QStringLiteral("PLU Number"), QStringLiteral("Descriptor"), QStringLiteral("Reg Price"),
                                 QStringLiteral("Sale Price")};

QString Cell(const QTableWidget* grid, int row, int column) {
  // A cell that was never filled has no item object and reads as empty text, the same as a blanked
  // one.
  const QTableWidgetItem* item = grid->item(row, column);
  return item ? item->text() : QString();
}

void SetCell(QTableWidget* grid, int row, int column, const QString& text) {
  // The grid takes ownership of the new item and deletes the one it replaces.
  grid->setItem(row, column, new QTableWidgetItem(text));
}

}  // namespace

TfrmEcrPrgTecPLUSale::TfrmEcrPrgTecPLUSale(QWidget* parent) : TFrmEcrPrgMntCtrlDtl(parent) {
  setWindowTitle(QStringLiteral("PLU Sale List"));
  auto* dates = new QGridLayout;
  m_begin = new QDateEdit(this);
  m_beginTime = new QTimeEdit(this);
  m_end = new QDateEdit(this);
  m_endTime = new QTimeEdit(this);
  for (QDateEdit* d : {m_begin, m_end}) {
    d->setCalendarPopup(true);
    d->setDisplayFormat(kShownDateFormat);
  }
  dates->addWidget(new QLabel(QStringLiteral("Begin"), this), 0, 0);
  dates->addWidget(m_begin, 0, 1);
  dates->addWidget(m_beginTime, 0, 2);
  dates->addWidget(new QLabel(QStringLiteral("End"), this), 1, 0);
  dates->addWidget(m_end, 1, 1);
  dates->addWidget(m_endTime, 1, 2);
  Body()->addLayout(dates);

  auto* grids = new QHBoxLayout;
  auto* left = new QVBoxLayout;
  m_plu = new QTableView(this);
  m_plu->setObjectName(QStringLiteral("grdPLU"));
  m_plu->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_plu->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_plu->setSelectionMode(QAbstractItemView::SingleSelection);
  left->addWidget(m_plu, 1);
  auto* search = new QHBoxLayout;
  m_searchBy = new QComboBox(this);
  m_searchBy->setObjectName(QStringLiteral("rgpSearchBy"));
  m_searchValue = new QLineEdit(this);
  auto* findFirst = new QPushButton(QStringLiteral("Find First"), this);
  auto* findNext = new QPushButton(QStringLiteral("Find Next"), this);
  for (QWidget* w : std::initializer_list<QWidget*>{m_searchBy, m_searchValue, findFirst, findNext}) search->addWidget(w);
  left->addLayout(search);
  grids->addLayout(left, 1);

  auto* middle = new QVBoxLayout;
  m_regPrice = new QLineEdit(this);
  m_regPrice->setReadOnly(true);
  m_salePrice = new QLineEdit(this);
  auto* add = new QPushButton(QStringLiteral("---->"), this);
  auto* remove = new QPushButton(QStringLiteral("<----"), this);
  auto* priceChange = new QPushButton(QStringLiteral("Price Change"), this);
  priceChange->setToolTip(QStringLiteral("Edits the price of the item selected in the right grid"));
  middle->addWidget(new QLabel(QStringLiteral("Reg Price"), this));
  middle->addWidget(m_regPrice);
  middle->addWidget(new QLabel(QStringLiteral("Sale Price"), this));
  middle->addWidget(m_salePrice);
  for (QPushButton* b : {add, remove, priceChange}) {
    // In a dialog push buttons are auto-default, so Enter in the sale price field could otherwise
    // press one of these.
    b->setAutoDefault(false);
    middle->addWidget(b);
  }
  middle->addStretch();
  grids->addLayout(middle);

  // Starts with one blank row. The handlers keep at least one row, and an empty first cell is what
  // marks the list as empty.
  m_items = new QTableWidget(1, 4, this);
  m_items->setObjectName(QStringLiteral("grdItems"));
  m_items->setHorizontalHeaderLabels(kItemTitles);
  m_items->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_items->setSelectionMode(QAbstractItemView::SingleSelection);
  grids->addWidget(m_items, 1);
  Body()->addLayout(grids, 1);

  connect(add, &QPushButton::clicked, this, &TfrmEcrPrgTecPLUSale::btnAddClick);
  connect(remove, &QPushButton::clicked, this, &TfrmEcrPrgTecPLUSale::btnRemoveClick);
  connect(priceChange, &QPushButton::clicked, this, &TfrmEcrPrgTecPLUSale::btnPriceChangeClick);
  connect(findFirst, &QPushButton::clicked, this, &TfrmEcrPrgTecPLUSale::btnSearchClick);
  connect(findNext, &QPushButton::clicked, this, &TfrmEcrPrgTecPLUSale::btnSearchNextClick);
  // Clicking the row that is already current raises no currentChanged, so the click is handled as
  // well.
  connect(m_plu, &QTableView::clicked, this, [this](const QModelIndex& index) { SelectPlu(index.row()); });
}

TfrmEcrPrgTecPLUSale::~TfrmEcrPrgTecPLUSale() {
  // m_pluModel is a member and is destroyed before the base class deletes the child widgets, so
  // the view has to let go of the model first.
  m_plu->setModel(nullptr);
}

void TfrmEcrPrgTecPLUSale::FormActivate() {
  TFrmEcrPrgMntCtrlDtl::FormActivate();
  TTable* table = tblToUse();
  if (!table || !table->Active()) return;
  const QDateTime begin = table->FieldByName(QStringLiteral("List Begin Date")).AsDateTime();
  const QDateTime end = table->FieldByName(QStringLiteral("List End Date")).AsDateTime();
  m_begin->setDate(begin.date());
  m_beginTime->setTime(begin.time());
  m_end->setDate(end.date());
  m_endTime->setTime(end.time());

  TField& itemsField = table->FieldByName(QStringLiteral("List Items"));
  QList<TSaleItem> items;
  // Reset on every activation, since the flag belongs to the list row being loaded and not to the
  // form.
  m_itemsKept = false;
  try {
    // A null field reads as an empty byte array, as for a list that has no items yet.
    items = ReadSaleItems(itemsField.IsNull() ? QByteArray() : itemsField.AsBytes());
  } catch (const std::exception& e) {
    // What cannot be read may still be worth something to whoever wrote it:
    // it is replaced only by items the user gives.
    m_itemsKept = true;
    CurrentMessages().Show(TMsgKind::Error, QStringLiteral("The items of this sale list cannot be read (%1). The list "
                                                           "shows no items; the stored ones are kept unless you "
                                                           "change the items.")
                                                .arg(QString::fromUtf8(e.what())));
  }
  // setRowCount leaves the cells of the remaining rows alone, so without this an empty list would
  // still show the first item of the list loaded before.
  m_items->clearContents();
  m_items->setRowCount(items.isEmpty() ? 1 : int(items.size()));
  for (int r = 0; r < items.size(); ++r) {
    const TSaleItem& item = items.at(r);
    const QString cells[] = {item.pluNumber, item.descriptor, item.regPrice, item.salePrice};
    for (int c = 0; c < 4; ++c) SetCell(m_items, r, c, cells[c]);
  }

  const auto* model = Prg() ? dynamic_cast<const tEcr*>(Prg()->Owner()) : nullptr;
  tEcrPrg* plu = model ? FindPluProgram(*model) : nullptr;
  // Binding happens once; later activations reuse the table and its model and reload only the
  // dates, the items and the regular price.
  if (plu && !m_pluTable) {
    m_pluTable = &plu->OpenTable();
    m_pluModel = std::make_unique<TEcrGridModel>(*m_pluTable);
    // The view gets a new selection model here, so the connection below has to come after it.
    m_plu->setModel(m_pluModel.get());
    // The grid's current row is the PLU, however the user got there (mouse or keys).
    connect(m_plu->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& current) {
      // SelectPlu moves the table before it sets the grid's current index. The signal this raises
      // then finds the row equal to RecNo and stops here instead of calling SelectPlu again.
      if (current.isValid() && m_pluTable && m_pluTable->Active() && current.row() != m_pluTable->RecNo())
        SelectPlu(current.row());
    });
    for (int c = 0; c < m_pluTable->FieldCount(); ++c)
      m_plu->setColumnHidden(c, !ShowsPluColumn(m_pluTable->Fields(c).FieldName()));
  }
  if (m_pluTable && m_pluTable->Active() && !m_pluTable->IsEmpty()) {
    ShowRegPrice();
    if (m_searchBy->count() == 0) {
      for (const TIndexDef& index : m_pluTable->Indexes()) m_searchBy->addItem(index.fields.join(u';'));
      m_searchBy->setCurrentIndex(0);
      // The position counts in the table's index order, so the entry is removed after all have
      // been added. With indexes A, B and C, a drop of 2 leaves A and B; with only two indexes
      // nothing is removed.
      const int drop = DroppedSearchIndex(model);
      if (drop >= 0 && drop < m_searchBy->count()) m_searchBy->removeItem(drop);
    }
  }
}

tEcrPrg* TfrmEcrPrgTecPLUSale::FindPluProgram(const tEcr& model) const {
  return FindModelPluProgram(model);
}

int TfrmEcrPrgTecPLUSale::DroppedSearchIndex(const tEcr* model) const {
  // A null model also gives 2, the same as any model of another class.
  return model && model->ClassName() == QLatin1StringView("tEcrTecMa1650") ? 0 : 2;
}

bool TfrmEcrPrgTecPLUSale::ShowsPluColumn(const QString& name) const {
  // The three names come from virtual methods, so a derived form that changes them gets the
  // matching columns without overriding this one.
  return name == CodeField() || name == NameField() ||
         name == RegPriceField();
}

QString TfrmEcrPrgTecPLUSale::CurrencyText(double amount) const {
  return SaleCurrencyText(amount);
}

void TfrmEcrPrgTecPLUSale::SearchValueBlank() {
  CurrentMessages().Show(TMsgKind::Plain, QStringLiteral("Searching value is blank"));
}

void TfrmEcrPrgTecPLUSale::SelectPlu(int row) {
  // Rows count from 0, so RecordCount() itself is already out of range. A bad row leaves the
  // current PLU as it was.
  if (!m_pluTable || !m_pluTable->Active() || row < 0 || row >= m_pluTable->RecordCount()) return;
  m_pluTable->MoveTo(row);
  if (m_pluModel) m_plu->setCurrentIndex(m_pluModel->index(row, 0));
  ShowRegPrice();
}

void TfrmEcrPrgTecPLUSale::ShowRegPrice() {
  if (!m_pluTable || !m_pluTable->Active() || m_pluTable->IsEmpty()) {
    m_regPrice->clear();
    return;
  }
  m_regPrice->setText(CurrencyText(m_pluTable->FieldByName(RegPriceField()).AsFloat()));
}

bool TfrmEcrPrgTecPLUSale::ReadSalePrice(double& price) {
  bool ok = false;
  // The user's locale comes first, so "1,25" is 1.25 where the comma is the decimal sign. Text it
  // refuses is tried again by the C locale, with its decimal point.
  price = QLocale().toDouble(m_salePrice->text().trimmed(), &ok);
  if (!ok) price = QLocale::c().toDouble(m_salePrice->text().trimmed(), &ok);
  if (!ok) {
    CurrentMessages().Show(TMsgKind::Plain, QStringLiteral("You have not entered a valid sale price."));
    return false;
  }
  // Keeps four decimals: 1.23456 becomes 12345.6, is rounded to 12346 and ends as 1.2346.
  price = std::round(price * 10000.0) / 10000.0;
  // The callers copy this text, not the number, into the grid, so the field must hold the
  // formatted price before they go on.
  m_salePrice->setText(CurrencyText(price));
  return true;
}

void TfrmEcrPrgTecPLUSale::btnAddClick() {
  if (!m_pluTable || !m_pluTable->Active() || m_pluTable->IsEmpty()) return;
  // Column 0 is filled with this same form of the number, which is what lets the duplicate check
  // below compare plain text.
  const QString number = PluNumberText(m_pluTable->FieldByName(CodeField()).AsString());
  for (int r = 0; r < m_items->rowCount(); ++r) {
    if (Cell(m_items, r, 0) == number) {
      CurrentMessages().Show(TMsgKind::Plain, QStringLiteral("This PLU is already in the sale list."));
      return;
    }
  }
  double price = 0;
  if (!ReadSalePrice(price)) return;
  // A blank first row is reused: the count stays 1 and the item goes to row 0. With three items
  // the count becomes 4 and the new one goes to row 3.
  if (!Cell(m_items, 0, 0).isEmpty()) m_items->setRowCount(m_items->rowCount() + 1);
  const int row = m_items->rowCount() - 1;
  SetCell(m_items, row, 0, number);
  SetCell(m_items, row, 1, m_pluTable->FieldByName(NameField()).AsString());
  SetCell(m_items, row, 2, CurrencyText(m_pluTable->FieldByName(RegPriceField()).AsFloat()));
  SetCell(m_items, row, 3, m_salePrice->text());
  m_salePrice->clear();
  // The user has now given an item, so StoreList may replace stored items that could not be read.
  m_itemsKept = false;
  // The PLU counts as changed for the change lists from now on.
  if (TField* modified = m_pluTable->FindField(QStringLiteral("DtModified"))) {
    try {
      m_pluTable->Edit();
      modified->SetAsDateTime(tEcrPrgTecPLUPrstPrc::Clock()());
      m_pluTable->Post();
    } catch (const std::exception& e) {
      // A failed Edit or Post may leave the record open; cancelling returns the table to browsing,
      // so that moving to another PLU does not carry the failed change along.
      if (m_pluTable->State() != TDataSetState::Browse) m_pluTable->Cancel();
      CurrentMessages().Show(TMsgKind::Error, QString::fromUtf8(e.what()));
    }
  }
}

void TfrmEcrPrgTecPLUSale::btnRemoveClick() {
  const int row = m_items->currentRow();
  if (row < 0) return;
  if (m_items->rowCount() > 1) {
    m_items->removeRow(row);
    return;
  }
  // The last row is blanked rather than removed, because the other methods read row 0 to see
  // whether the list is empty.
  for (int c = 0; c < 4; ++c) SetCell(m_items, 0, c, QString());
}

void TfrmEcrPrgTecPLUSale::btnPriceChangeClick() {
  double price = 0;
  if (!ReadSalePrice(price)) return;
  const int row = m_items->currentRow();
  // Needs a current row that holds a PLU number; the blank row of an empty list does not count.
  if (row >= 0 && !Cell(m_items, row, 0).isEmpty()) {
    SetCell(m_items, row, 3, m_salePrice->text());
    m_salePrice->clear();
    return;
  }
  CurrentMessages().Show(TMsgKind::Plain, QStringLiteral("There are no PLUs in your sale to edit"));
  // ReadSalePrice has put currency text in the field. The plain number goes back so that the user
  // can select an item and press the button again without retyping the price.
  m_salePrice->setText(GeneralNumberText(price));
}

void TfrmEcrPrgTecPLUSale::btnSearchClick() {
  if (!m_pluTable || !m_pluTable->Active() || m_searchBy->currentText().isEmpty()) return;
  // An index over several fields is shown as "A;B", and the search uses its first field, here "A".
  const QString field = m_searchBy->currentText().section(u';', 0, 0);
  bool found = false;
  try {
    found = m_pluTable->Locate(field, m_searchValue->text(), TLocateOptions{true, true});
  } catch (const std::exception&) {
    // A value that cannot be searched for in this field ends in the same message as one that is
    // not there.
    found = false;
  }
  if (!found) {
    CurrentMessages().Ask(TMsgKind::Information, QStringLiteral("Item not found"), TMsgButton::Ok);
    return;
  }
  // Locate has already moved the table; this brings the grid's current row and the regular price
  // to the same record.
  SelectPlu(m_pluTable->RecNo());
}

void TfrmEcrPrgTecPLUSale::btnSearchNextClick() {
  const QString value = m_searchValue->text();
  if (value.isEmpty()) {
    SearchValueBlank();
    return;
  }
  if (!m_pluTable || !m_pluTable->Active() || m_searchBy->currentText().isEmpty()) return;
  const QString field = m_searchBy->currentText().section(u';', 0, 0);
  const int count = m_pluTable->RecordCount();
  // Starts with the record after the current one and stops at the end without wrapping round to
  // the first. The count limits the loop to one step per record.
  for (int step = 0; step < count; ++step) {
    if (!m_pluTable->Next()) break;
    // Matches anywhere in the field and ignores case, so "ola" finds "COLA".
    if (m_pluTable->FieldByName(field).AsString().toUpper().contains(value.toUpper())) {
      SelectPlu(m_pluTable->RecNo());
      return;
    }
  }
  CurrentMessages().Ask(TMsgKind::Information, QStringLiteral("Item not found"), TMsgButton::Ok);
}

void TfrmEcrPrgTecPLUSale::StoreList() {
  TTable* table = tblToUse();
  if (!table || !table->Active()) return;
  // A row already being inserted or edited is written to directly. When browsing, it must be
  // opened for editing first, which an empty table has no row for.
  if (table->State() == TDataSetState::Browse) {
    if (table->IsEmpty()) return;
    table->Edit();
  }
  // Leaves the stored bytes untouched when they could not be read and no item has been added
  // since; the dates below are stored either way.
  if (!m_itemsKept) {
    QList<TSaleItem> items;
    // An empty first cell means no items, so an empty list is written rather than one blank item.
    if (!Cell(m_items, 0, 0).isEmpty())
      for (int r = 0; r < m_items->rowCount(); ++r)
        items.append({Cell(m_items, r, 0), Cell(m_items, r, 1), Cell(m_items, r, 2), Cell(m_items, r, 3)});
    table->FieldByName(QStringLiteral("List Items")).SetAsBytes(WriteSaleItems(items));
  }
  // Joins the date and time that FormActivate split over two editors. The row is not posted here.
  table->FieldByName(QStringLiteral("List Begin Date")).SetAsDateTime(QDateTime(m_begin->date(), m_beginTime->time()));
  table->FieldByName(QStringLiteral("List End Date")).SetAsDateTime(QDateTime(m_end->date(), m_endTime->time()));
}

void TfrmEcrPrgTecPLUSale::btnOKClick(QAbstractButton* sender) {
  try {
    // The list row has to be complete before the base class handles the button. If storing throws,
    // the message is shown and the base handling is skipped, so a partly written row is not passed
    // on.
    StoreList();
  } catch (const std::exception& e) {
    CurrentMessages().Show(TMsgKind::Error, QString::fromUtf8(e.what()));
    return;
  }
  TFrmEcrPrgMntCtrlDtl::btnOKClick(sender);
}
