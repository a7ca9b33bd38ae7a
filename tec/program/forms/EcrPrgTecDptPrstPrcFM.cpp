/*
 * Keeps a list of new department prices and presets and, on OK, copies them into the department
 * table. Two linked boxes choose a department by code or name; ShowDept then shows its present
 * price beside the one in the list. Add, Update and the delete buttons change only the list,
 * through its current row. The list's cursor is shared by the grid, the navigation buttons and the
 * edits, so lookups that should not move it restore it with a bookmark. FormActivate must fill the
 * code and name lists before a department can be selected.
 */
#include "tec/program/forms/EcrPrgTecDptPrstPrcFM.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <cmath>

#include "framework/EcrPrg.h"
#include "framework/EcrUnit.h"
#include "framework/forms/EcrPrgMntGrdFm.h"
#include "platform/Messages.h"
#include "platform/db/Table.h"

namespace {

// Add and Update both give this answer when the chosen code belongs to another row.
const QString kListed = QStringLiteral("Dept Code already in list.");
const QString kPriceRange = QStringLiteral("Price must be between $0.00 and $9999.99.");

void Tell(const QString& text) {
  CurrentMessages().Show(TMsgKind::Plain, text);
}

}  // namespace

TfrmEcrPrgTecDptPrstPrc::TfrmEcrPrgTecDptPrstPrc(QWidget* parent) : TFrmEcrPrgMntCtrl(parent) {
  setWindowTitle(QStringLiteral("Dept Preset Price Change"));
  auto* choose = new QFormLayout;
  m_code = new QComboBox(this);
  m_code->setObjectName(QStringLiteral("edtCode"));
  m_name = new QComboBox(this);
  m_name->setObjectName(QStringLiteral("edtName"));
  choose->addRow(new QLabel(QStringLiteral("Dept Code"), this), m_code);
  choose->addRow(new QLabel(QStringLiteral("Dept Name"), this), m_name);
  Body()->addLayout(choose);

  auto* prices = new QHBoxLayout;
  auto* oldBox = new QGroupBox(QStringLiteral("Old Price/Preset"), this);
  oldBox->setObjectName(QStringLiteral("pnlOld"));
  auto* oldLayout = new QHBoxLayout(oldBox);
  m_oldPrice = new QLineEdit(oldBox);
  m_oldPrice->setObjectName(QStringLiteral("edtOldPrice"));
  m_oldPrice->setReadOnly(true);
  m_oldPreset = new QCheckBox(QStringLiteral("Preset"), oldBox);
  m_oldPreset->setObjectName(QStringLiteral("chkOldPreset"));
  m_oldPreset->setEnabled(false);
  oldLayout->addWidget(m_oldPrice);
  oldLayout->addWidget(m_oldPreset);
  auto* newBox = new QGroupBox(QStringLiteral("New Price/Preset"), this);
  newBox->setObjectName(QStringLiteral("pnlNew"));
  auto* newLayout = new QHBoxLayout(newBox);
  m_newPrice = new QLineEdit(newBox);
  m_newPrice->setObjectName(QStringLiteral("edtNewPrice"));
  // Eight characters are just enough for the highest price as shown, "$9999.99".
  m_newPrice->setMaxLength(8);
  // Told as the price is left, as Add and Update tell it.
  SetEntryRange(m_newPrice, 0, 9999.99, kPriceRange);
  m_newPreset = new QCheckBox(QStringLiteral("Preset"), newBox);
  m_newPreset->setObjectName(QStringLiteral("chkNewPreset"));
  newLayout->addWidget(m_newPrice);
  newLayout->addWidget(m_newPreset);
  prices->addWidget(oldBox);
  prices->addWidget(newBox);
  Body()->addLayout(prices);

  auto* buttons = new QHBoxLayout;
  // Holds the address of each member pointer, so that the loop below can create the button and
  // store it in the form.
  const struct {
    QPushButton** button;
    const char* name;
    const char* caption;
  } listButtons[] = {{&m_add, "btnAdd", "Add"},
                     {&m_update, "btnUpdate", "Update"},
                     {&m_delete, "btnDelete", "Delete"},
                     {&m_deleteAll, "btnDeleteAll", "Delete All"}};
  // Auto-default is off so that Enter typed in a dialog's field does not press one of these
  // buttons.
  for (const auto& b : listButtons) {
    *b.button = new QPushButton(QLatin1StringView(b.caption), this);
    (*b.button)->setObjectName(QLatin1StringView(b.name));
    (*b.button)->setAutoDefault(false);
    buttons->addWidget(*b.button);
  }
  buttons->addStretch();
  // This order must match the steps array below, which is paired with m_nav by position.
  for (const char* step : {"First", "Prior", "Next", "Last"}) {
    auto* nav = new QToolButton(this);
    nav->setText(QLatin1StringView(step));
    nav->setObjectName(QStringLiteral("navPLUPrice") + QLatin1StringView(step));
    buttons->addWidget(nav);
    m_nav << nav;
  }
  m_recordNum = new QLabel(QStringLiteral("99"), this);
  m_recordNum->setObjectName(QStringLiteral("lblRecordNum"));
  buttons->addWidget(m_recordNum);
  Body()->addLayout(buttons);

  m_grid = new QTableView(this);
  m_grid->setObjectName(QStringLiteral("grdDeptPrice"));
  m_grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
  m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  Body()->addWidget(m_grid, 1);

  // Both boxes report to onChange and pass themselves, so it knows which one has to follow the
  // other.
  connect(m_code, &QComboBox::currentIndexChanged, this, [this] { onChange(m_code); });
  connect(m_name, &QComboBox::currentIndexChanged, this, [this] { onChange(m_name); });
  connect(m_grid, &QTableView::clicked, this, [this](const QModelIndex& index) { grdDeptPriceCellClick(index.row()); });
  connect(m_add, &QPushButton::clicked, this, &TfrmEcrPrgTecDptPrstPrc::btnAddClick);
  connect(m_update, &QPushButton::clicked, this, &TfrmEcrPrgTecDptPrstPrc::btnUpdateClick);
  connect(m_delete, &QPushButton::clicked, this, &TfrmEcrPrgTecDptPrstPrc::btnDeleteClick);
  connect(m_deleteAll, &QPushButton::clicked, this, &TfrmEcrPrgTecDptPrstPrc::btnDeleteAllClick);
  const std::function<void(TTable&)> steps[] = {[](TTable& t) { t.First(); }, [](TTable& t) { t.Prior(); },
                                                [](TTable& t) { t.Next(); }, [](TTable& t) { t.Last(); }};
  for (int i = 0; i < 4; ++i)
    connect(m_nav.at(i), &QToolButton::clicked, this, [this, step = steps[i]] {
      if (!tblToUse() || !tblToUse()->Active()) return;
      step(*tblToUse());
      // Moving the list's row also brings the boxes and prices to that row's department.
      if (!tblToUse()->IsEmpty()) SelectCode(tblToUse()->FieldByName(QStringLiteral("Code")).AsString());
    });
}

// The grid lets go of the model before the model is destroyed. The department table is closed only
// if this form opened it, because otherwise someone else still relies on it being open.
TfrmEcrPrgTecDptPrstPrc::~TfrmEcrPrgTecDptPrstPrc() {
  m_grid->setModel(nullptr);
  m_model.reset();
  if (m_openedDept && m_dept && m_dept->Active()) m_dept->Close();
}

// The grid model needs the data set, so it is made and attached here and not in the constructor.
void TfrmEcrPrgTecDptPrstPrc::CreateMnt(tEcrPrgMaint* dataSource, TTable& dataSet, tEcrPrg* prg) {
  TFrmEcrPrgMntCtrl::CreateMnt(dataSource, dataSet, prg);
  m_model = std::make_unique<TEcrGridModel>(dataSet);
  // A price typed into the list is refused there when the register could not take it.
  if (prg) m_model->CheckValue = [prg](TTable& table, const QString& fieldName) { prg->CheckFieldValue(table, fieldName); };
  m_grid->setModel(m_model.get());
}

// "Ma1450" gives "tEcrPrgTecMa1450Dept". Other names, an empty one included, fall back to the
// Fs1450 class.
QString TfrmEcrPrgTecDptPrstPrc::DeptClassOf(const QString& modelName) {
  for (const char* known : {"Ma1650", "Ma1450", "Fs1650"})
    if (modelName == QLatin1StringView(known)) return QStringLiteral("tEcrPrgTec%1Dept").arg(modelName);
  return QStringLiteral("tEcrPrgTecFs1450Dept");
}

// The list holds up to 99 rows on the two 1650 models and 60 on the rest.
int TfrmEcrPrgTecDptPrstPrc::ListLimitOf(const QString& modelName) {
  return modelName == QLatin1StringView("Ma1650") || modelName == QLatin1StringView("Fs1650") ? 99 : 60;
}

// Puts "$" before the text without reformatting it; an empty amount shows as "$0.00". NewPrice
// takes the "$" off again.
QString TfrmEcrPrgTecDptPrstPrc::PriceText(const QString& amount) {
  return amount.isEmpty() ? QStringLiteral("$0.00") : QStringLiteral("$") + amount;
}

QString TfrmEcrPrgTecDptPrstPrc::ModelName() const {
  const auto* model = Prg() ? dynamic_cast<const tEcr*>(Prg()->Owner()) : nullptr;
  return model ? model->ModelName() : QString();
}

// Finds the department program through the register that owns this one and opens its table when
// first needed. The pointer is reused while the table stays active. Gives nullptr when there is no
// register or no such program, so callers must check.
TTable* TfrmEcrPrgTecDptPrstPrc::DeptTable() {
  if (m_dept && m_dept->Active()) return m_dept;
  auto* model = Prg() ? dynamic_cast<tEcr*>(Prg()->Owner()) : nullptr;
  tEcrPrg* dept = model ? model->FindPrgByClass(DeptClassOf(model->ModelName())) : nullptr;
  if (!dept) return nullptr;
  // Must be read before OpenTable, or the destructor could not tell whether the table was already
  // open.
  const bool wasOpen = dept->Table() && dept->Table()->Active();
  m_dept = &dept->OpenTable();
  m_openedDept = !wasOpen;
  return m_dept;
}

void TfrmEcrPrgTecDptPrstPrc::FormActivate() {
  TTable* list = tblToUse();
  if (!list || !list->Active()) return;
  // Item 0 is code "0" with an empty name and stands for no department found. m_codes, m_names and
  // both boxes share the same positions, so entries must be added to both lists together.
  m_codes = QStringList{QStringLiteral("0")};
  m_names = QStringList{QString()};
  if (TTable* dept = DeptTable()) {
    // The loop runs to the end of a table this form does not own, so its current row is put back
    // afterwards.
    const TBookmark at = dept->GetBookmark();
    for (dept->First(); !dept->Eof(); dept->Next()) {
      m_codes << dept->FieldByName(QStringLiteral("Code")).AsString();
      m_names << dept->FieldByName(QStringLiteral("Name")).AsString();
    }
    dept->GotoBookmark(at);
  }
  // Clearing and filling the boxes changes their index. The flag stops onChange from reacting
  // while only one of them is filled.
  m_syncing = true;
  m_code->clear();
  m_code->addItems(m_codes);
  m_name->clear();
  m_name->addItems(m_names);
  m_syncing = false;
  list->First();
  SelectCode(list->IsEmpty() ? QString() : list->FieldByName(QStringLiteral("Code")).AsString());
  ShowCount();
}

// Sets both boxes together and refreshes the prices once. An empty or unknown code gives indexOf
// -1, which becomes item 0.
void TfrmEcrPrgTecDptPrstPrc::SelectCode(const QString& code) {
  const int at = std::max<int>(0, static_cast<int>(m_codes.indexOf(code)));
  m_syncing = true;
  m_code->setCurrentIndex(at);
  m_name->setCurrentIndex(at);
  m_syncing = false;
  ShowDept();
}

// Brings the other box into line with the one the user changed. m_syncing stops that second change
// from coming back here.
void TfrmEcrPrgTecDptPrstPrc::onChange(QComboBox* changed) {
  if (m_syncing) return;
  m_syncing = true;
  // A name is followed by its position, not its text, since two departments may have the same
  // name.
  if (changed == m_name)
    m_code->setCurrentIndex(m_name->currentIndex());
  else
    m_name->setCurrentIndex(std::max<int>(0, static_cast<int>(m_codes.indexOf(m_code->currentText()))));
  m_syncing = false;
  ShowDept();
}

// Reads the old values from the department table. The new ones come from the list if the
// department is there, and otherwise start out equal to the old. Any price typed but not yet added
// or updated is overwritten.
void TfrmEcrPrgTecDptPrstPrc::ShowDept() {
  const QString code = m_code->currentText();
  QString oldPrice;
  bool oldPreset = false;
  TTable* dept = DeptTable();
  if (dept && !code.isEmpty()) {
    const TBookmark at = dept->GetBookmark();
    // A code without a department, such as the "0" of item 0 when no department has it, leaves the
    // price at "$0.00" and the preset unchecked.
    if (dept->Locate(QStringLiteral("Code"), QVariant(code.toLongLong()))) {
      oldPrice = dept->FieldByName(QStringLiteral("Unit Price")).AsString();
      oldPreset = dept->FieldByName(QStringLiteral("Price")).AsBoolean();
    }
    dept->GotoBookmark(at);
  }
  m_oldPrice->setText(PriceText(oldPrice));
  m_oldPreset->setChecked(oldPreset);
  // A department at 1.00 with a list row at 1.25 shows "$1.00" as old and "$1.25" as new; without
  // the row both show "$1.00".
  QString newPrice = oldPrice;
  bool newPreset = oldPreset;
  TTable* list = tblToUse();
  if (list && list->Active() && !code.isEmpty()) {
    // Looking the department up must not lose the list's current row.
    const TBookmark at = list->GetBookmark();
    if (list->FindKey({code})) {
      newPrice = list->FieldByName(QStringLiteral("Unit Price")).AsString();
      newPreset = list->FieldByName(QStringLiteral("Price")).AsBoolean();
    }
    list->GotoBookmark(at);
  }
  m_newPrice->setText(PriceText(newPrice));
  m_newPreset->setChecked(newPreset);
}

void TfrmEcrPrgTecDptPrstPrc::ShowCount() {
  m_recordNum->setText(QString::number(tblToUse() ? tblToUse()->RecordCount() : 0));
}

// Makes the clicked row the current one and shows its department. Row counts from 0, and clicks
// outside the list are ignored.
void TfrmEcrPrgTecDptPrstPrc::grdDeptPriceCellClick(int row) {
  TTable* list = tblToUse();
  if (!list || !m_model || row < 0 || row >= list->RecordCount()) return;
  // A price being typed on the row stays there: only a click on another row moves, posting it first.
  if (row != m_model->CursorRow()) {
    // If the row being left cannot be posted, the cursor stays on it.
    if (!m_model->LeaveRow()) return;
    list->MoveTo(row);
  }
  const QString code = list->FieldByName(QStringLiteral("Code")).AsString();
  // Selecting again would refill the new price and lose what was typed there, so a click on the
  // department already shown changes nothing.
  if (code != m_code->currentText()) SelectCode(code);
}

// Reads the new price and gives false, after the message, when it is not a number or is out of
// range. The test is made on rounded cents: 9999.994 becomes 999999 and passes, 9999.996 becomes
// 1000000 and is refused. The price handed back is not itself rounded.
bool TfrmEcrPrgTecDptPrstPrc::NewPrice(double& price) {
  QString text = m_newPrice->text().trimmed();
  // The price as this form shows it, "$" in front, is the same amount.
  if (text.startsWith(u'$')) text = text.mid(1).trimmed();
  bool ok = false;
  price = text.toDouble(&ok);
  // An empty field, or "$" alone, counts as a price of 0.
  if (text.isEmpty()) price = 0, ok = true;
  // In cents, as the register holds it.
  if (ok && std::round(price * 100) >= 0 && std::round(price * 100) <= 999999) return true;
  Tell(kPriceRange);
  m_newPrice->setFocus();
  return false;
}

// Writes the code, new price and preset into the current row, or into the row just appended.
// Callers must have checked that the list is open and the code is not in another row.
bool TfrmEcrPrgTecDptPrstPrc::WriteRow(const QString& code) {
  double price = 0;
  if (!NewPrice(price)) return false;
  TTable& list = *tblToUse();
  try {
    // After Append the table is already inserting, so only an existing row needs Edit.
    if (list.State() == TDataSetState::Browse) list.Edit();
    list.FieldByName(QStringLiteral("Code")).SetAsString(code);
    list.FieldByName(QStringLiteral("Unit Price")).SetAsFloat(price);
    list.FieldByName(QStringLiteral("Price")).SetAsBoolean(m_newPreset->isChecked());
    list.Post();
  } catch (const std::exception& e) {
    // Cancel gives up the changes, and for Add it drops the appended row as well.
    if (list.State() != TDataSetState::Browse) list.Cancel();
    CurrentMessages().Show(TMsgKind::Error, QString::fromUtf8(e.what()));
    return false;
  }
  return true;
}

void TfrmEcrPrgTecDptPrstPrc::btnAddClick() {
  TTable* list = tblToUse();
  if (!list || !list->Active()) return;
  const QString code = m_code->currentText();
  // FindKey may move the cursor, so the row is remembered for a new code or a failed add.
  const TBookmark at = list->GetBookmark();
  if (list->FindKey({code})) {
    Tell(kListed);
    return;
  }
  list->GotoBookmark(at);
  const int limit = ListLimitOf(ModelName());
  // Counted before the row is added: with a limit of 60, the 60th row is accepted and the 61st
  // refused.
  if (list->RecordCount() >= limit) {
    Tell(QStringLiteral("Only allowed to have up to %1 records.").arg(limit));
    return;
  }
  double price = 0;
  // The price is tested before Append, so a bad one never opens a new row. WriteRow reads it again
  // for writing.
  if (!NewPrice(price)) return;
  list->Append();
  if (!WriteRow(code)) list->GotoBookmark(at);
  ShowCount();
  ShowDept();
}

// Overwrites the current row, its code included, so choosing another department first turns the
// row into that department's.
void TfrmEcrPrgTecDptPrstPrc::btnUpdateClick() {
  TTable* list = tblToUse();
  if (!list || !list->Active() || list->IsEmpty()) return;
  const QString code = m_code->currentText();
  const TBookmark at = list->GetBookmark();
  // An unchanged code needs no search, as it would only find the row itself. A different one must
  // not be in the list yet.
  if (code != list->FieldByName(QStringLiteral("Code")).AsString()) {
    const bool listed = list->FindKey({code});
    // The search may have moved the cursor; without this step WriteRow would change the wrong row.
    list->GotoBookmark(at);
    if (listed) {
      Tell(kListed);
      return;
    }
  }
  WriteRow(code);
  ShowDept();
}

void TfrmEcrPrgTecDptPrstPrc::btnDeleteClick() {
  TTable* list = tblToUse();
  if (!list || !list->Active() || list->IsEmpty() || list->Eof()) return;
  list->Delete();
  ShowCount();
  // After the delete, the boxes follow the row that is now current, or go to item 0 when the list
  // is empty.
  SelectCode(list->IsEmpty() ? QString() : list->FieldByName(QStringLiteral("Code")).AsString());
}

void TfrmEcrPrgTecDptPrstPrc::btnDeleteAllClick() {
  TTable* list = tblToUse();
  if (!list || !list->Active()) return;
  list->First();
  while (!list->IsEmpty()) list->Delete();
  ShowCount();
  // No code selects item 0, so the prices of the last deleted row do not stay on show.
  SelectCode(QString());
}

// Copies the list into the departments row by row and then hands over to the inherited handler.
// m_accepted is cleared first, so a grid price that cannot be posted ends the method with the form
// not accepted.
void TfrmEcrPrgTecDptPrstPrc::btnOKClick(QAbstractButton* sender) {
  m_accepted = false;
  // A price typed into the list's grid is the list's before it goes to the departments.
  if (m_model && !m_model->PostRow()) return;
  TTable* list = tblToUse();
  TTable* dept = DeptTable();
  if (list && list->Active() && dept) {
    for (list->First(); !list->Eof(); list->Next()) {
      const QString code = list->FieldByName(QStringLiteral("Code")).AsString();
      // Locate also makes the found department the current row, which the Edit below relies on. A
      // code without a department is reported and skipped, and the other rows are still copied.
      if (!dept->Locate(QStringLiteral("Code"), QVariant(code.toLongLong()))) {
        Tell(QStringLiteral("Invalid Dept Code - ") + code);
        continue;
      }
      try {
        dept->Edit();
        dept->FieldByName(QStringLiteral("Unit Price")).SetValue(list->FieldByName(QStringLiteral("Unit Price")).Value());
        dept->FieldByName(QStringLiteral("Price")).SetAsBoolean(list->FieldByName(QStringLiteral("Price")).AsBoolean());
        dept->Post();
      } catch (const std::exception& e) {
        // Only this department's change is cancelled. After the message the loop goes on with the
        // next row, and departments already posted keep their new price.
        if (dept->State() != TDataSetState::Browse) dept->Cancel();
        CurrentMessages().Show(TMsgKind::Error, QString::fromUtf8(e.what()));
      }
    }
  }
  TFrmEcrPrgMntCtrl::btnOKClick(sender);
}
