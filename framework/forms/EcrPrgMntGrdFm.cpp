/*
 * Shows a table as an editable grid with navigation, search, copy, print, detail form, export and
 * import. The table's cursor is the state that model and form share: the row being edited is read
 * from the live fields, other rows are fetched by number. Moves from the grid, the buttons and the
 * search go through LeaveRow first, which can refuse; only then does the cursor move, and SyncGrid
 * brings the selection to it. Table events reset the model, and a reset hides the private columns
 * again and syncs the selection. CreateMnt makes the model, so it has to run before the handlers
 * that use it.
 */
#include "framework/forms/EcrPrgMntGrdFm.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QHash>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "framework/EcrFnct.h"
#include "framework/EcrPrg.h"
#include "framework/GlobalValues.h"
#include "framework/forms/EcrPrgMntGrdQr.h"
#include "framework/forms/dlgExportMethod.h"
#include "platform/Messages.h"
#include "platform/Waits.h"
#include "platform/db/Database.h"
#include "platform/db/DbAliases.h"
#include "platform/db/DbErrors.h"
#include "platform/db/DbValue.h"
#include "platform/db/Table.h"

namespace {

bool IsNumberType(TFieldType type) {
  return type == TFieldType::Number || type == TFieldType::Money || type == TFieldType::Short ||
         type == TFieldType::Long || type == TFieldType::AutoInc;
}

// In these three states there is a row in the buffer that has to be posted or cancelled before the
// cursor may go elsewhere.
bool Editing(const TTable& table) {
  return table.State() == TDataSetState::Edit || table.State() == TDataSetState::Insert ||
         table.State() == TDataSetState::Append;
}

QString ErrorText(const std::exception& e) {
  return QStringLiteral("This program has generated an error - ") + QString::fromUtf8(e.what());
}

// Boolean columns pick "False" or "True".
// A masked column is typed into unseen.
class TBoolPickDelegate : public QStyledItemDelegate {
public:
  TBoolPickDelegate(TTable& table, const TEcrGridModel& model, QObject* parent)
      : QStyledItemDelegate(parent), m_table(table), m_model(model) {}
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    if (IsBool(index)) {
      auto* combo = new QComboBox(parent);
      combo->addItems({QStringLiteral("False"), QStringLiteral("True")});
      return combo;
    }
    // The stock factory picks an editor by the type of the edit value. The model hands numbers
    // over as text, so they get a line edit as well, and a masked column's line edit can be
    // switched to hidden typing.
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    if (auto* edit = qobject_cast<QLineEdit*>(editor); edit && m_model.IsMasked(index.column()))
      edit->setEchoMode(QLineEdit::Password);
    return editor;
  }
  void setEditorData(QWidget* editor, const QModelIndex& index) const override {
    if (auto* combo = qobject_cast<QComboBox*>(editor); combo && IsBool(index)) {
      combo->setCurrentText(index.data(Qt::DisplayRole).toString());
      return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
  }
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
    if (auto* combo = qobject_cast<QComboBox*>(editor); combo && IsBool(index)) {
      model->setData(index, combo->currentText());
      return;
    }
    QStyledItemDelegate::setModelData(editor, model, index);
  }

private:
  bool IsBool(const QModelIndex& index) const {
    return m_table.Active() && index.column() < m_table.FieldCount() &&
           m_table.Fields(index.column()).DataType() == TFieldType::Logical;
  }
  TTable& m_table;
  const TEcrGridModel& m_model;
};

// Both arrays are indexed by a button's place on the bar: 0 to 3 move, 4 inserts, 5 deletes, 6
// edits, 7 saves and 8 cancels. BuildForm loops over nine entries and connects by these numbers,
// so the arrays and the connections must change together.
const char* const kNavHints[] = {"First record  Ctrl F",     "Previous record  Ctrl P", "Next record  Ctrl N",
                                 "Last record  Ctrl L",      "Insert new record Ctrl I", "Delete current record  Ctrl D",
                                 "",                         "Save current record  Ctrl S", "Cancel changes  Ctrl C"};
const char* const kNavTexts[] = {"|<", "<", ">", ">|", "+", "-", "^", "\u2713", "x"};

}  // namespace

// --- the grid's model ---

TEcrGridModel::TEcrGridModel(TTable& table, QObject* parent) : QAbstractTableModel(parent), m_table(table) {
  // An event that can change the rows or their order resets the whole model, since row numbers
  // held by the view may no longer fit. A changed field repaints just its own cell.
  m_viewChanged = table.OnViewChanged.Connect([this](TTable&) { Reset(); });
  m_afterPost = table.AfterPost.Connect([this](TTable&) { Reset(); });
  m_afterDelete = table.AfterDelete.Connect([this](TTable&) { Reset(); });
  m_dataChanged = table.OnDataChanged.Connect([this](TTable&, int field) {
    const int row = CursorRow();
    if (field < 0 || row < 0) return;
    emit dataChanged(index(row, field), index(row, field));
  });
}

// The count goes back to -1, meaning unknown, between begin and end, so the view gets a fresh
// number when it asks after the reset. The form listens to modelReset, so calling this also syncs
// the selection.
void TEcrGridModel::Reset() {
  beginResetModel();
  m_storedRows = -1;
  endResetModel();
}

// Counts the records once and keeps the number until the next Reset, because a view asks for it
// very often. A row being inserted is not part of it: with 10 stored records and one pending,
// rowCount gives 11 and the new row is row 10.
int TEcrGridModel::StoredRows() const {
  if (!m_table.Active()) return 0;
  if (m_storedRows < 0) m_storedRows = m_table.RecordCount();
  return m_storedRows;
}

bool TEcrGridModel::Inserting() const {
  return m_table.Active() &&
         (m_table.State() == TDataSetState::Insert || m_table.State() == TDataSetState::Append);
}

// RecNo is used as a zero-based model row without adjustment. A pending new row sits just after
// the stored ones, wherever its key will sort it later, and -1 stands for a closed table.
int TEcrGridModel::CursorRow() const {
  if (!m_table.Active()) return -1;
  if (Inserting()) return StoredRows();
  return m_table.RecNo();
}

int TEcrGridModel::rowCount(const QModelIndex& parent) const {
  if (parent.isValid()) return 0;
  return StoredRows() + (Inserting() ? 1 : 0);
}

int TEcrGridModel::columnCount(const QModelIndex& parent) const {
  if (parent.isValid() || !m_table.Active()) return 0;
  return m_table.FieldCount();
}

namespace {
// A function-local static is built at the first call, so a class can register its fields even
// while other static objects are still being set up.
QHash<QString, QStringList>& MaskedFieldsOf() {
  static QHash<QString, QStringList> fields;
  return fields;
}
}  // namespace

// Registering a class again replaces its list; the names are not merged. CreateMnt looks the list
// up once, so registration has to come before the form is set up.
void RegisterMaskedGridFields(const QString& prgClass, const QStringList& fields) {
  MaskedFieldsOf().insert(prgClass, fields);
}

QStringList MaskedGridFields(const QString& prgClass) {
  return MaskedFieldsOf().value(prgClass);
}

bool TEcrGridModel::IsMasked(int column) const {
  if (MaskedFields.isEmpty() || !m_table.Active() || column < 0 || column >= m_table.FieldCount()) return false;
  return MaskedFields.contains(m_table.Fields(column).FieldName(), Qt::CaseInsensitive);
}

QVariant TEcrGridModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole) || !m_table.Active()) return {};
  const int column = index.column();
  if (column >= m_table.FieldCount()) return {};
  // As many stars as the value has characters: "1234" shows as "****". The inner call asks for the
  // edit role, which is not masked, so it cannot call itself endlessly.
  if (role == Qt::DisplayRole && IsMasked(column)) return QString(data(index, Qt::EditRole).toString().size(), u'*');
  TField& field = m_table.Fields(column);
  QVariant value;
  // The row being typed is read from the field objects, which hold what has not been posted yet.
  // While inserting that is the row after the stored ones, while editing the cursor's row; in the
  // browse state no row counts as current.
  const bool current = Inserting() ? index.row() == StoredRows()
                                   : (m_table.State() == TDataSetState::Edit && index.row() == m_table.RecNo());
  if (current) {
    value = field.Value();
  } else {
    std::vector<QVariant> values;
    if (!m_table.PeekRow(index.row(), values) || column >= int(values.size())) return {};
    // A stored value that cannot be converted leaves its cell blank. The view calls this while
    // painting, and an exception must not travel through Qt's event handling.
    try {
      value = DbValue::AsVariant(field.DataType(), values[column], field.FieldName(), m_table.TableName());
    } catch (const std::exception&) {
      return {};
    }
  }
  // For editing, an empty value is still a string, so the delegate sees a text type and offers a
  // line edit.
  if (!value.isValid()) return role == Qt::EditRole ? QVariant(QString()) : QVariant();
  if (field.DataType() == TFieldType::Logical)
    return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
  if (field.DataType() == TFieldType::Binary || field.DataType() == TFieldType::Bytes)
    return role == Qt::DisplayRole ? QStringLiteral("(Blob)") : QVariant();
  // Numbers are edited as text: a spin box would drop what it cannot take
  // without a word and read a comma as a thousands mark.
  if (IsNumberType(field.DataType())) return CellText(field.DataType(), value);
  return value;
}

QString TEcrGridModel::CellText(const TField& field) {
  return field.IsNull() ? QString() : CellText(field.DataType(), field.Value());
}

// Money has two fixed decimals, so 12.5 becomes "12.50". Other numbers get the fewest digits that
// read back as the same value, so 0.1 stays "0.1". The decimal mark is a point in every locale,
// which SetCellText accepts in every locale too.
QString TEcrGridModel::CellText(TFieldType type, const QVariant& value) {
  if (!value.isValid() || value.isNull()) return {};
  switch (type) {
    case TFieldType::Money:
      return QString::number(value.toDouble(), 'f', 2);
    case TFieldType::Number:
      return QString::number(value.toDouble(), 'f', QLocale::FloatingPointShortest);
    case TFieldType::Short:
    case TFieldType::Long:
    case TFieldType::AutoInc:
      return QString::number(value.toLongLong());
    default:
      return value.toString();
  }
}

// Checks a number character by character before converting it, so a doubtful entry is refused with
// a reason, not rounded or read differently. Blank text clears the field, and other field types go
// to the shared text conversion. With a point as the locale's mark, "12.50" in a money field is
// stored as 12.5 while "12,50" is refused; with a comma as the mark both give 12.5.
void TEcrGridModel::SetCellText(TField& field, const QString& text, const QLocale& locale) {
  const TFieldType type = field.DataType();
  if (!IsNumberType(type)) {
    TableText().SetFieldText(field, text);
    return;
  }
  const QString t = text.trimmed();
  if (t.isEmpty()) {
    field.Clear();
    return;
  }
  const bool whole = type != TFieldType::Number && type != TFieldType::Money;
  const QString kind = whole                       ? QStringLiteral("integer value")
                       : type == TFieldType::Money ? QStringLiteral("money value")
                                                   : QStringLiteral("number");
  auto refuse = [&](const QString& why) {
    QString message = QStringLiteral("'%1' is not a valid %2 for \"%3\"").arg(t, kind, field.FieldName());
    if (!why.isEmpty()) message += QStringLiteral(": ") + why;
    throw EConvertError(message);
  };
  const bool commaDecimals = locale.decimalPoint() == QLatin1StringView(",");
  QString digits;
  int decimals = -1;  // the decimals that count (not trailing zeros); -1 before a mark
  // Zeros after the mark wait here and count only when another digit follows. "1.500" ends with
  // one decimal and passes for money; in "1.005" the two waiting zeros are added with the 5, which
  // makes three, and it is refused.
  int zeros = 0;
  for (qsizetype i = 0; i < t.size(); ++i) {
    const QChar c = t.at(i);
    // isDigit is also true for the digits of other scripts; the second test keeps to 0 to 9.
    if (c.isDigit() && c.unicode() < 128) {
      digits += c;
      if (decimals >= 0 && c == u'0') {
        ++zeros;
      } else if (decimals >= 0) {
        decimals += zeros + 1;
        zeros = 0;
      }
    } else if (i == 0 && (c == u'-' || c == u'+')) {
      digits += c;
    } else if (c == u'.' || c == u',') {
      if (whole) refuse(QStringLiteral("it takes whole numbers only"));
      // A comma is a decimal mark or an error, never a thousands mark. "1,234" is refused where
      // the mark is a point, and is 1.234 where it is a comma.
      if (c == u',' && !commaDecimals) refuse(QStringLiteral("the decimal mark is \".\""));
      // A second mark is refused, so "1.234,50" does not pass in any locale.
      if (decimals >= 0) refuse({});
      decimals = 0;
      digits += u'.';
    } else {
      refuse({});
    }
  }
  // Entries such as "-" or "." get through the loop without holding a single digit.
  if (!std::any_of(digits.cbegin(), digits.cend(), [](QChar c) { return c.isDigit(); })) refuse({});
  if (type == TFieldType::Money && decimals > 2) refuse(QStringLiteral("it takes at most two decimals"));
  if (whole) {
    bool ok = false;
    // Signs and digits were checked above, so what can still fail here is a number too large for
    // 64 bits.
    const qlonglong value = digits.toLongLong(&ok);
    if (!ok) refuse({});
    field.SetAsInteger(value);
    return;
  }
  bool ok = false;
  // The collected text has a point as its mark whatever the user typed, so it is read with the C
  // locale and not with the user's.
  const double value = QLocale::c().toDouble(digits, &ok);
  if (!ok || !std::isfinite(value)) refuse({});
  field.SetAsFloat(value);
}

QVariant TEcrGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return {};
  if (orientation == Qt::Horizontal) {
    if (!m_table.Active() || section >= m_table.FieldCount()) return {};
    return m_table.Fields(section).FieldName();
  }
  // Rows are numbered from 1 for the user, though the model counts them from 0.
  return section + 1;
}

Qt::ItemFlags TEcrGridModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags f = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
  if (m_table.Active() && index.column() < m_table.FieldCount()) {
    // Binary data has no text to edit, and an AutoInc number is not for typing, so these columns
    // get no editor.
    const TFieldType type = m_table.Fields(index.column()).DataType();
    if (type != TFieldType::Binary && type != TFieldType::Bytes && type != TFieldType::AutoInc)
      f |= Qt::ItemIsEditable;
  }
  return f;
}

// True means that no row is left pending and the caller may go on. TakeTyped comes before the
// state is looked at, because it may have text to add to this row. The named database errors keep
// the row in edit for correction; the last handler cancels it.
bool TEcrGridModel::PostRow() {
  if (m_table.Active() && TakeTyped && !TakeTyped()) return false;
  if (!m_table.Active() || !Editing(m_table)) return true;
  try {
    // An edit that changed nothing is cancelled, so merely opening a row does not write it. A new
    // row is posted even when nothing was typed, and the table then decides whether it is
    // acceptable.
    if (m_table.Modified() || Inserting())
      m_table.Post();
    else
      m_table.Cancel();
    return true;
  } catch (const EDbKeyViolation& e) {
    // The typed row stays for the user to put right, or to cancel.
    const QString exists = KeyExistsText(m_table);
    m_lastError = exists.isEmpty() ? e.Message() : exists;
  } catch (const EDbFieldRequired& e) {
    m_lastError = e.Message();
  } catch (const EDbValueTooLong& e) {
    m_lastError = e.Message();
  } catch (const EDbConversionError& e) {
    m_lastError = e.Message();
  } catch (const std::exception& e) {
    // Not an error the user can put right in the row, so the typed values are dropped and the grid
    // is not held on a row that cannot be posted.
    m_lastError = QString::fromUtf8(e.what());
    m_table.Cancel();
    Reset();
    CurrentMessages().Show(TMsgKind::Error, m_lastError);
    return false;
  }
  CurrentMessages().Show(TMsgKind::Error, m_lastError);
  return false;
}

// The detail form is asked first, while the row is still pending; if it refuses, nothing is
// posted. PostRow alone is for saving without going away from the row.
bool TEcrGridModel::LeaveRow() {
  if (BeforeLeaveRow && m_table.Active() && !BeforeLeaveRow()) return false;
  return PostRow();
}

// Reads the key from the row still in the buffer, so it must run before that row is cancelled.
// With key fields A = 3 and B = 12 the text begins "A 3, B 12 exists already". Without a primary
// index that has fields the result is empty, and PostRow falls back to the exception's own
// message.
QString TEcrGridModel::KeyExistsText(TTable& table) {
  for (const TIndexDef& index : table.Indexes()) {
    if (!index.IsPrimary() || index.fields.isEmpty()) continue;
    QStringList key;
    for (const QString& name : index.fields) {
      const TField& field = table.FieldByName(name);
      key << field.FieldName() + u' ' + CellText(field);
    }
    return QStringLiteral("%1 exists already: change it, or cancel the row.").arg(key.join(QStringLiteral(", ")));
  }
  return {};
}

bool TEcrGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || role != Qt::EditRole || !m_table.Active()) return false;
  m_lastError.clear();
  try {
    // The pending new row is already in the buffer and has no record to move to. For another row
    // the present one must be left first; a refusal there drops the new entry before the cursor
    // has moved.
    const bool pendingRow = Inserting() && index.row() == StoredRows();
    if (!pendingRow) {
      if (index.row() != CursorRow()) {
        if (!LeaveRow()) return false;
        m_table.MoveTo(index.row());
      }
      // Only a browsing table is put into edit; a row already being edited keeps its earlier
      // entries.
      if (m_table.State() == TDataSetState::Browse) m_table.Edit();
    }
    TField& field = m_table.Fields(index.column());
    const QVariant before = field.Value();
    if (value.typeId() == QMetaType::QString)
      SetCellText(field, value.toString());
    else
      field.SetValue(value);
    if (CheckValue) {
      // A value the program's check refuses is taken out again, so the field holds what it had
      // before. The exception then goes on to the outer handler, which shows it.
      try {
        CheckValue(m_table, field.FieldName());
      } catch (...) {
        field.SetValue(before);
        throw;
      }
    }
    emit dataChanged(index, index);
    return true;
  } catch (const std::exception& e) {
    m_lastError = QString::fromUtf8(e.what());
    CurrentMessages().Show(TMsgKind::Error, m_lastError);
    return false;
  }
}

// --- the form ---

TFrmEcrPrgMntGrd::TFrmEcrPrgMntGrd(QWidget* parent) : TFrmEcrPrgMnt(parent) {
  BuildForm();
  // Both functions are members that can be replaced. ImportClick takes an empty file name as a
  // cancelled choice, and PrintClick shows whatever exception the listing throws.
  ChooseImportFile = [this] {
    return QFileDialog::getOpenFileName(this, QStringLiteral("Select Import File"), ExportFolder());
  };
  ShowListing = [this](TFrmEcrPrgMntGrdQr& listing) {
    listing.Preview(this);
    ProcessMessages();
  };
}

TFrmEcrPrgMntGrd::~TFrmEcrPrgMntGrd() {
  // The detail form is also a Qt child of this one. Freeing it here takes it off the list of
  // children before the base destructor deletes those. The grid, itself a child, outlives the
  // model, so it has to let go of the model now.
  if (m_detailForm) m_detailForm->hide();
  m_detailForm.reset();
  m_grid->setModel(nullptr);
}

// An exact comparison, case included. Programs that match get the options dialog for export and
// import; the others export at once and import after a yes or no.
bool TFrmEcrPrgMntGrd::IsPluProgram(const QString& prgName) {
  return prgName == QLatin1StringView("Dynamic UPC") || prgName == QLatin1StringView("UPC/EAN") ||
         prgName == QLatin1StringView("PLU/UPC") || prgName == QLatin1StringView("PLU");
}

void TFrmEcrPrgMntGrd::BuildForm() {
  resize(760, 520);
  auto* layout = new QVBoxLayout(this);
  auto* top = new QWidget(this);
  top->setObjectName(QStringLiteral("PnlCtrl"));
  auto* topLayout = new QHBoxLayout(top);
  m_count = new QLabel(QStringLiteral("0"), top);
  QFont big = m_count->font();
  big.setPointSize(big.pointSize() + 6);
  big.setBold(true);
  m_count->setFont(big);
  topLayout->addWidget(m_count);
  for (int i = 0; i < 9; ++i) {
    auto* b = new QToolButton(top);
    b->setText(QString::fromUtf8(kNavTexts[i]));
    b->setToolTip(QLatin1StringView(kNavHints[i]));
    topLayout->addWidget(b);
    m_nav << b;
  }
  connect(m_nav[0], &QToolButton::clicked, this, [this] { Navigate(0); });
  connect(m_nav[1], &QToolButton::clicked, this, [this] { Navigate(1); });
  connect(m_nav[2], &QToolButton::clicked, this, [this] { Navigate(2); });
  connect(m_nav[3], &QToolButton::clicked, this, [this] { Navigate(3); });
  connect(m_nav[4], &QToolButton::clicked, this, &TFrmEcrPrgMntGrd::InsertClick);
  // For the button a setting decides whether to ask; the Delete shortcut goes through DeleteClick,
  // which always asks.
  connect(m_nav[5], &QToolButton::clicked, this, [this] { DeleteRow(m_navigatorAsksDelete); });
  connect(m_nav[6], &QToolButton::clicked, this, [this] {
    if (tblToUse() && tblToUse()->Active() && !tblToUse()->IsEmpty() && !Editing(*tblToUse())) tblToUse()->Edit();
  });
  connect(m_nav[7], &QToolButton::clicked, this, &TFrmEcrPrgMntGrd::SaveClick);
  connect(m_nav[8], &QToolButton::clicked, this, &TFrmEcrPrgMntGrd::CancelClick);
  m_copy = new QPushButton(QStringLiteral("Cop&y"), top);
  m_print = new QPushButton(QStringLiteral("P&rint"), top);
  m_detail = new QPushButton(QStringLiteral("&Detail"), top);
  m_export = new QPushButton(QStringLiteral("&Export"), top);
  m_import = new QPushButton(QStringLiteral("&Import"), top);
  for (QPushButton* b : {m_copy, m_print, m_detail, m_export, m_import}) {
    b->setAutoDefault(false);
    topLayout->addWidget(b);
  }
  topLayout->addStretch();
  connect(m_copy, &QPushButton::clicked, this, &TFrmEcrPrgMntGrd::CopyClick);
  connect(m_print, &QPushButton::clicked, this, &TFrmEcrPrgMntGrd::PrintClick);
  connect(m_detail, &QPushButton::clicked, this, &TFrmEcrPrgMntGrd::DetailClick);
  connect(m_export, &QPushButton::clicked, this, &TFrmEcrPrgMntGrd::ExportClick);
  connect(m_import, &QPushButton::clicked, this, &TFrmEcrPrgMntGrd::ImportClick);
  layout->addWidget(top);

  m_grid = new QTableView(this);
  m_grid->setObjectName(QStringLiteral("DBGrid1"));
  m_grid->setSelectionBehavior(QAbstractItemView::SelectItems);
  m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
  m_grid->horizontalHeader()->setSectionsClickable(true);
  connect(m_grid->horizontalHeader(), &QHeaderView::sectionClicked, this, &TFrmEcrPrgMntGrd::TitleClick);
  layout->addWidget(m_grid, 1);

  auto* bottom = new QHBoxLayout;
  m_searchBy = new QGroupBox(QStringLiteral("Search By"), this);
  m_searchBy->setObjectName(QStringLiteral("rgpSearchBy"));
  // A layout made with the box as its parent installs itself there. It stays empty until
  // FormActivate adds the radio buttons.
  new QHBoxLayout(m_searchBy);
  m_searchGroup = new QButtonGroup(this);
  bottom->addWidget(m_searchBy, 1);
  bottom->addWidget(new QLabel(QStringLiteral("Value"), this));
  m_searchValue = new QLineEdit(this);
  m_searchValue->setObjectName(QStringLiteral("edtSearchValue"));
  bottom->addWidget(m_searchValue);
  m_search = new QPushButton(QStringLiteral("&Search"), this);
  m_search->setAutoDefault(false);
  bottom->addWidget(m_search);
  connect(m_search, &QPushButton::clicked, this, &TFrmEcrPrgMntGrd::SearchClick);
  connect(m_searchValue, &QLineEdit::returnPressed, this, &TFrmEcrPrgMntGrd::SearchClick);
  layout->addLayout(bottom);

  struct TShortCut {
    const char* name;
    const char* keys;
    std::function<void()> action;
  };
  // Edit presses the button itself, so the button's own conditions hold and nothing happens while
  // it is disabled. The other entries call the handlers directly.
  const TShortCut shortCuts[] = {
      {"Copy", "Alt+Y", [this] { CopyClick(); }},
      {"Detail", "Alt+D", [this] { DetailClick(); }},
      {"Export", "Alt+E", [this] { ExportClick(); }},
      {"Import", "Alt+I", [this] { ImportClick(); }},
      {"Print", "Alt+R", [this] { PrintClick(); }},
      {"Edit", "Ctrl+E", [this] { m_nav[6]->click(); }},
      {"Cancel", "Ctrl+C", [this] { CancelClick(); }},
      {"Delete", "Ctrl+D", [this] { DeleteClick(); }},
      {"First", "Ctrl+F", [this] { Navigate(0); }},
      {"Insert", "Ctrl+I", [this] { InsertClick(); }},
      {"Last", "Ctrl+L", [this] { Navigate(3); }},
      {"Next", "Ctrl+N", [this] { Navigate(2); }},
      {"Previous", "Ctrl+P", [this] { Navigate(1); }},
      {"Save", "Ctrl+S", [this] { SaveClick(); }},
  };
  for (const TShortCut& s : shortCuts) {
    auto* action = new QAction(QLatin1StringView(s.name), this);
    action->setObjectName(QLatin1StringView(s.name));
    action->setShortcut(QKeySequence(QLatin1StringView(s.keys)));
    action->setShortcutContext(Qt::WindowShortcut);
    // The connection keeps its own copy of the function, so the local table may go out of scope.
    connect(action, &QAction::triggered, this, s.action);
    addAction(action);
    m_shortCuts << action;
  }
}

QAction* TFrmEcrPrgMntGrd::ShortCut(const QString& name) const {
  for (QAction* a : m_shortCuts)
    if (a->objectName() == name) return a;
  return nullptr;
}

void TFrmEcrPrgMntGrd::CreateMnt(tEcrPrgMaint* dataSource, TTable& dataSet, tEcrPrg* prg) {
  TFrmEcrPrgMnt::CreateMnt(dataSource, dataSet, prg);
  // The grid's columns: one per field, in field order.
  m_model = std::make_unique<TEcrGridModel>(dataSet);
  // The lambda holds the bare pointer, so prg has to live at least as long as the model.
  if (prg) m_model->CheckValue = [prg](TTable& table, const QString& fieldName) { prg->CheckFieldValue(table, fieldName); };
  if (prg) m_model->MaskedFields = MaskedGridFields(prg->ClassName());
  m_model->BeforeLeaveRow = [this] { return !m_detailForm || m_detailForm->MayLeaveRow(); };
  // A name typed above the grid belongs to the row it was typed on.
  m_model->TakeTyped = [this] { return TakeTypedText(); };
  m_grid->setModel(m_model.get());
  // The view does not own its delegate; having the grid as parent is what frees it.
  m_grid->setItemDelegate(new TBoolPickDelegate(dataSet, *m_model, m_grid));
  // The selection model exists only once setModel has run. Setting a model again would bring a new
  // one, and this connection would be lost with the old.
  connect(m_grid->selectionModel(), &QItemSelectionModel::currentChanged, this,
          &TFrmEcrPrgMntGrd::CurrentRowChanged);
  // The register's own bits are no column of the grid.
  const QStringList hidden = prg ? prg->GetHiddenFields() : QStringList();
  // Columns can be matched with names only while the table is open, and a reset on a closed table
  // leaves the view without columns. So the hiding is repeated after each reset, before the
  // selection is synced.
  auto hide = [this, &dataSet, hidden] {
    if (!dataSet.Active()) return;
    for (int c = 0; c < dataSet.FieldCount(); ++c)
      m_grid->setColumnHidden(c, hidden.contains(dataSet.Fields(c).FieldName(), Qt::CaseInsensitive));
  };
  hide();
  connect(m_model.get(), &QAbstractItemModel::modelReset, this, [this, hide] {
    hide();
    SyncGrid();
  });
}

// The position also serves as index into m_searchItems, because FormActivate fills both in the
// same loop. It is -1 when no button is checked.
int TFrmEcrPrgMntGrd::SearchByIndex() const {
  const QList<QAbstractButton*> buttons = m_searchGroup->buttons();
  for (int i = 0; i < buttons.size(); ++i)
    if (buttons[i]->isChecked()) return i;
  return -1;
}

void TFrmEcrPrgMntGrd::SetSearchByIndex(int index) {
  const QList<QAbstractButton*> buttons = m_searchGroup->buttons();
  if (index >= 0 && index < buttons.size()) buttons[index]->setChecked(true);
}

void TFrmEcrPrgMntGrd::FormActivate() {
  TFrmEcrPrgMnt::FormActivate();
  TTable* table = tblToUse();
  if (!table || !table->Active()) return;
  // Built at the first activation with an open table, one choice for each index. The fields of an
  // index are joined with ";", which SearchClick splits again, and the first index is preselected.
  if (m_searchItems.isEmpty()) {
    table->Refresh();
    for (const TIndexDef& index : table->Indexes()) {
      m_searchItems << index.fields.join(u';');
      auto* radio = new QRadioButton(index.fields.join(u';'), m_searchBy);
      m_searchGroup->addButton(radio);
      m_searchBy->layout()->addWidget(radio);
    }
    SetSearchByIndex(0);
  }
  UpdateCount();
  m_detail->setVisible(Prg() && Prg()->GetDtlFrmClass());
  // Activation comes again, after an import for example, but the count needs connecting only once.
  if (!m_activated) {
    m_activated = true;
    m_countAfterPost = table->AfterPost.Connect([this](TTable&) { UpdateCount(); });
    m_countAfterDelete = table->AfterDelete.Connect([this](TTable&) { UpdateCount(); });
  }
  m_model->Reset();
}

void TFrmEcrPrgMntGrd::tblToUseNewRecord(TTable& table) {
  TFrmEcrPrgMnt::tblToUseNewRecord(table);
}

void TFrmEcrPrgMntGrd::UpdateCount() {
  TTable* table = tblToUse();
  m_count->setText(QString::number(table && table->Active() ? table->RecordCount() : 0));
}

// Selects the cell at the table's cursor. A negative column keeps the present one, and without a
// current cell, whose column is -1, it becomes 0. While m_syncing is set, CurrentRowChanged
// ignores the change, which would otherwise look like a move by the user.
void TFrmEcrPrgMntGrd::SyncGrid(int column) {
  if (!m_model || m_syncing) return;
  const int row = m_model->CursorRow();
  if (row < 0 || row >= m_model->rowCount()) return;
  m_syncing = true;
  const int col = column >= 0 ? column : std::max(0, m_grid->currentIndex().column());
  m_grid->setCurrentIndex(m_model->index(row, col));
  m_syncing = false;
}

void TFrmEcrPrgMntGrd::CurrentRowChanged(const QModelIndex& current, const QModelIndex& previous) {
  if (m_syncing || !current.isValid() || !tblToUse() || !tblToUse()->Active()) return;
  if (previous.isValid() && current.row() == previous.row()) return;
  TTable& table = *tblToUse();
  // The selection has only caught up with the cursor, so there is no row to leave.
  if (current.row() == m_model->CursorRow()) return;
  // Copied before LeaveRow, because a post resets the model and the indexes passed in are no
  // longer valid after that.
  const int row = current.row();
  const int column = current.column();
  if (!m_model->LeaveRow()) {
    // Refused: the selection goes back to the row the cursor still stands on, but in the column
    // the user went to.
    SyncGrid(column);
    return;
  }
  // Counted again, since leaving may have changed the number of records and the wanted row may no
  // longer exist.
  if (row < table.RecordCount()) table.MoveTo(row);
  SyncGrid(column);
}

// Steps 0, 1 and 2 go to the first, previous and next record, any other to the last. When the row
// may not be left, cursor and selection stay where they are.
void TFrmEcrPrgMntGrd::Navigate(int step) {
  TTable* table = tblToUse();
  if (!table || !table->Active()) return;
  if (!m_model->LeaveRow()) return;
  switch (step) {
    case 0: table->First(); break;
    case 1: table->Prior(); break;
    case 2: table->Next(); break;
    default: table->Last(); break;
  }
  SyncGrid();
}

void TFrmEcrPrgMntGrd::InsertClick() {
  TTable* table = tblToUse();
  if (!table || !table->Active()) return;
  if (!m_model->LeaveRow()) return;
  table->Append();
  // rowCount includes the new row only once the table is inserting, so the reset has to follow
  // Append and come before SyncGrid, which needs the row to exist.
  m_model->Reset();
  // A new row starts at the grid's first column.
  SyncGrid(0);
}

// Saving an edited row stays on it, so the detail form is not asked. A new row counts as left when
// it is posted, and there the detail form may refuse.
bool TFrmEcrPrgMntGrd::PostShownRow() {
  return m_model->Inserting() ? m_model->LeaveRow() : m_model->PostRow();
}

void TFrmEcrPrgMntGrd::SaveClick() {
  if (!tblToUse() || !tblToUse()->Active()) return;
  PostShownRow();
  UpdateCount();
}

void TFrmEcrPrgMntGrd::CancelClick() {
  if (!tblToUse() || !tblToUse()->Active()) return;
  CancelPending();
  m_model->Reset();
}

void TFrmEcrPrgMntGrd::DeleteClick() {
  DeleteRow(true);
}

void TFrmEcrPrgMntGrd::DeleteRow(bool ask) {
  TTable* table = tblToUse();
  if (!table || !table->Active()) return;
  if (ask && CurrentMessages().Ask(TMsgKind::Confirmation, QStringLiteral("Delete Current Record?"),
                                   TMsgButton::Ok | TMsgButton::Cancel) != TMsgButton::Ok)
    return;
  try {
    // A row that was never posted has no record to delete, so cancelling it is enough. An edit in
    // progress is cancelled first, so its typed values play no part in the deletion.
    if (m_model->Inserting())
      table->Cancel();
    else if (!table->IsEmpty()) {
      if (table->State() == TDataSetState::Edit) table->Cancel();
      table->Delete();
    }
  } catch (const EAbort&) {
    // Given up by the user on the way: the row stays.
  } catch (const std::exception& e) {
    CurrentMessages().Show(TMsgKind::Error, ErrorText(e));
  }
  // Done after a failure too, because a cancel may already have changed what the grid should show.
  m_model->Reset();
  UpdateCount();
}

void TFrmEcrPrgMntGrd::SearchClick() {
  TTable* table = tblToUse();
  const QString value = m_searchValue->text();
  if (!table || !table->Active() || value.isEmpty()) return;
  const int chosen = SearchByIndex();
  if (chosen < 0 || chosen >= m_searchItems.size()) return;
  if (!m_model->LeaveRow()) return;
  const QStringList fields = m_searchItems.at(chosen).split(u';');
  try {
    // The value is matched against the entry's first field.
    table->Locate(fields.first(), value, TLocateOptions{true, true});
  } catch (const std::exception&) {
    // A value the field cannot hold matches nothing.
  }
  // A search without a match gives no message; the selection simply follows the cursor.
  SyncGrid();
}

// Orders the table by the first index that begins with the clicked column; a column that leads no
// index does nothing. The pending row is posted before the order changes, and if that is refused
// the old order stays.
void TFrmEcrPrgMntGrd::TitleClick(int column) {
  TTable* table = tblToUse();
  if (!table || !table->Active() || column < 0 || column >= table->FieldCount()) return;
  const QString fieldName = table->Fields(column).FieldName();
  for (const TIndexDef& index : table->Indexes()) {
    if (index.fields.isEmpty() || index.fields.first() != fieldName) continue;
    if (!PostShownRow()) return;
    table->SetIndexName(index.name);
    m_model->Reset();
    return;
  }
}

void TFrmEcrPrgMntGrd::CopyClick() {
  TTable* table = tblToUse();
  if (!table || !table->Active() || table->IsEmpty()) return;
  if (!m_model->LeaveRow()) return;
  // Taken before Append, after which the fields belong to the new row. Blob fields give an empty
  // text, and empty texts and AutoInc fields are skipped below, so the new row keeps its own
  // values there.
  QStringList texts;
  for (int i = 0; i < table->FieldCount(); ++i)
    texts << (TableText().IsBlobField(table->Fields(i)) ? QString() : TableText().FieldText(table->Fields(i)));
  table->Append();
  try {
    for (int i = 0; i < table->FieldCount(); ++i)
      if (!texts.at(i).isEmpty() && table->Fields(i).DataType() != TFieldType::AutoInc)
        TableText().SetFieldText(table->Fields(i), texts.at(i));
  } catch (const std::exception& e) {
    CurrentMessages().Show(TMsgKind::Error, ErrorText(e));
  }
  m_model->Reset();
  SyncGrid(0);
  m_grid->setFocus();
  // The copy is not posted here: it stays pending with its first cell open, so that the user can
  // change what has to differ from the original.
  m_grid->edit(m_grid->currentIndex());
}

void TFrmEcrPrgMntGrd::DetailClick() {
  // The program's own detail class goes before the one this form names; with neither there is
  // nothing to open.
  const TEcrFormClass* cls = Prg() ? Prg()->GetDtlFrmClass() : nullptr;
  if (!cls) cls = DetailFrmClass();
  if (!cls || !tblToUse()) return;
  if (!m_detailForm) {
    m_detailForm = CreateDetailForm(cls);
    if (!m_detailForm) return;
    // Reparenting sets the window flags anew, so the present ones are passed on, with Qt::Window
    // to keep it a window of its own.
    m_detailForm->setParent(this, m_detailForm->windowFlags() | Qt::Window);
    m_detailForm->setModal(false);
    m_detailForm->CreateMnt(dtsToUse(), *tblToUse(), Prg());
  }
  m_detailForm->show();
  m_detailForm->raise();
}

// The order counts: the detail form closes first and may refuse, then an open cell editor is
// written to the row, and only then does ConfirmClose judge the row with everything typed in it.
bool TFrmEcrPrgMntGrd::MayClose() {
  if (m_detailForm && m_detailForm->isVisible() && !m_detailForm->close()) return false;
  // What is typed into a cell reaches the row first.
  if (QWidget* editor = m_grid->indexWidget(m_grid->currentIndex())) {
    if (auto* delegate = m_grid->itemDelegateForIndex(m_grid->currentIndex()))
      delegate->setModelData(editor, m_model.get(), m_grid->currentIndex());
  }
  return ConfirmClose();
}

void TFrmEcrPrgMntGrd::closeEvent(QCloseEvent* event) {
  // The dialog's close goes through reject, which asks.
  TFrmEcrPrgMnt::closeEvent(event);
}

// Escape in a dialog arrives here as well, so that way out asks the same questions.
void TFrmEcrPrgMntGrd::reject() {
  if (!MayClose()) return;
  TFrmEcrPrgMnt::reject();
}

void TFrmEcrPrgMntGrd::PrintClick() {
  const TEcrFormClass* cls = Prg() ? Prg()->GetQrClass() : nullptr;
  std::unique_ptr<TFrmEcrPrgMntGrdQr> listing = CreateListing(cls);
  // A program without a listing of its own is printed by the base form.
  if (!listing) {
    btnPrintClick();
    return;
  }
  // The listing is given the table itself, so the typed row has to be posted to appear in it.
  if (!PostShownRow()) return;
  listing->SetTable(tblToUse());
  if (Prg() && listing->QuickRep().Title().isEmpty()) listing->SetTitle(Prg()->PrgName());
  try {
    ShowListing(*listing);
  } catch (const std::exception& e) {
    CurrentMessages().Show(TMsgKind::Error, ErrorText(e));
  }
}

TTableTextTransfer& TFrmEcrPrgMntGrd::TableExport() {
  if (!m_tableExport) m_tableExport = TableText().NewTransfer();
  return *m_tableExport;
}

QString TFrmEcrPrgMntGrd::ExportFolder() const {
  return GetAliasPath(GetAliasName()) + QStringLiteral("/Program Exports");
}

void TFrmEcrPrgMntGrd::ExportClick() {
  TTable* table = tblToUse();
  if (!table || !table->Active()) return;
  try {
    TableExport().SetDatabaseName(GetProgDatabaseName());
    TableExport().SetWorkDir(ExportFolder());
    if (!PostShownRow()) return;
    if (Prg() && IsPluProgram(Prg()->PrgName())) {
      TdlgExport dialog(this);
      // Cancelling the dialog ends the export, though the shown row has been posted by then.
      if (dialog.exec() != QDialog::Accepted) return;
      TableExport().SetEmptyTables(dialog.rbOverwrite()->isChecked());
      TableExport().SetExportChanges(dialog.cbExportChanges()->isChecked());
      TableExport().SetDateLastSent(Prg()->LastSnt());
    }
    // The place is marked after the post and taken up again once the export is through.
    const TBookmark here = table->GetBookmark();
    TableExport().ExportTable(table->TableName(), table->TableName());
    CurrentMessages().Show(TMsgKind::Plain, QStringLiteral("Data exported to ") + TableExport().TextFileName(table->TableName()));
    table->GotoBookmark(here);
  } catch (const std::exception& e) {
    CurrentMessages().Show(TMsgKind::Error, ErrorText(e));
  }
  // A refused post or a cancelled dialog has returned already. All other outcomes, a failed export
  // included, put the current row back into edit.
  if (table->Active() && table->State() == TDataSetState::Browse && !table->IsEmpty()) table->Edit();
  m_model->Reset();
}

void TFrmEcrPrgMntGrd::ImportClick() {
  TTable* table = tblToUse();
  if (!table) return;
  std::unique_ptr<TSettingsSection> options = OpenSettingsSection(QStringLiteral("ImportOptions"));
  const bool csv = options->ReadBool(QStringLiteral("CSV"), false);
  const bool fields = options->ReadBool(QStringLiteral("Fields"), false);
  // The transfer object is shared with ExportClick, which may have set this otherwise. Emptying
  // first holds unless the dialog below chooses differently.
  TableExport().SetEmptyTables(true);
  QString partialFile;
  bool overwrite = true;
  bool update = false;
  if (!(Prg() && IsPluProgram(Prg()->PrgName()))) {
    if (CurrentMessages().Ask(TMsgKind::Confirmation, QStringLiteral("Are you sure you want to Import from file?"),
                              TMsgButton::Yes | TMsgButton::No) != TMsgButton::Yes)
      return;
  } else {
    TdlgExport dialog(this);
    dialog.RelabelForImport(!csv && !fields);
    if (dialog.exec() != QDialog::Accepted) return;
    overwrite = dialog.rbOverwrite()->isChecked();
    update = dialog.rbAppendUpdate()->isChecked();
    // For CSV the choices go to ImportCsv as arguments, so the transfer object is set up only for
    // the other format.
    if (!csv) {
      TableExport().SetEmptyTables(overwrite);
      TableExport().SetExportChanges(dialog.cbExportChanges()->isChecked());
      TableExport().SetUpdate(update);
    }
    if (dialog.cbExportChanges()->isChecked()) {
      partialFile = ChooseImportFile();
      if (partialFile.isEmpty()) return;
    }
  }
  if (csv) {
    ImportCsv(overwrite, update, fields);
    ReopenAfterImport();
    return;
  }
  try {
    TableExport().SetDatabaseName(GetProgDatabaseName());
    TableExport().SetWorkDir(ExportFolder());
    if (table->Active()) {
      // A row that cannot be posted ends the import while the table is still open and unchanged.
      if (!m_model->PostRow()) return;
      table->Close();
    }
    // With the table closed the model reports no rows or columns, and the view has to drop the
    // ones it shows before the import starts.
    m_model->Reset();
    if (!partialFile.isEmpty())
      TableExport().ImportFieldsFile(table->TableName(), partialFile);
    else
      TableExport().ImportTable(table->TableName(), table->TableName());
  } catch (const std::exception& e) {
    CurrentMessages().Show(TMsgKind::Error, ErrorText(e));
  }
  ReopenAfterImport();
}

// Called after success and failure alike. A table that cannot be opened gives a message, and
// FormActivate then returns early on the closed table.
void TFrmEcrPrgMntGrd::ReopenAfterImport() {
  TTable* table = tblToUse();
  try {
    if (!table->Active()) table->Open();
  } catch (const std::exception& e) {
    CurrentMessages().Show(TMsgKind::Error, ErrorText(e));
  }
  m_model->Reset();
  FormActivate();
}

// Reads and parses the whole file before touching the table, then applies it in one transaction.
// With overwrite the table is emptied and each row appended. Otherwise the first value is looked
// up as key: an unknown key is appended, a known one is edited if update is set, and else the row
// is skipped and not counted.
void TFrmEcrPrgMntGrd::ImportCsv(bool overwrite, bool update, bool) {
  TTable& table = *tblToUse();
  const QString fileName = ExportFolder() + u'/' + table.TableName() + QStringLiteral(".csv");
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) {
    CurrentMessages().Show(TMsgKind::Plain, TableText().FileNotFoundText());
    return;
  }
  const auto lines = TableText().ParseText(TableText().DecodeText(file.readAll()));
  file.close();
  if (table.Active() && !m_model->PostRow()) return;
  TDatabase& db = *table.Database();
  // The line being read, for the message when it fails; 0 past the last.
  int line = 0;
  int imported = 0;
  try {
    // The file's rows all arrive or none do.
    TTransaction transaction(db);
    const std::unique_ptr<TTableTextStamps> stamps = TableText().NewStoredStamps();
    {
      // Read before the emptying below, when the old rows are still there. The inner block ends
      // this second table object before the table is emptied.
      TTable stored(db, table.TableName());
      stored.Open();
      stamps->Read(stored);
    }
    if (overwrite) {
      table.Close();
      db.EmptyTable(table.TableName());
    }
    if (!table.Active()) table.Open();
    for (const auto& items : lines) {
      // Each pass leaves its row pending and the next one posts it. The line number still belongs
      // to the earlier row at this point, so a failed post is reported against the right line.
      if (Editing(table)) table.Post();
      // A single empty item without quotes is a blank line; a quoted empty one is a real row with
      // an empty value.
      if (items.isEmpty() || (items.size() == 1 && items.first().text.isEmpty() && !items.first().quoted)) continue;
      line = items.first().line;
      // Only real quotes are taken off: the reader has done that for a
      // quoted value, and an unquoted one is the value as written, whether
      // or not the file says its fields are quoted.
      QStringList values;
      for (const auto& item : items) values << item.text;
      if (overwrite) {
        table.Append();
      } else if (!table.FindKey({values.first()})) {
        table.Append();
      } else if (update) {
        table.Edit();
      } else {
        continue;
      }
      ++imported;
      // Values go to columns by position. Three values for five columns set the first three and
      // leave the rest alone; surplus values are ignored.
      for (qsizetype i = 0; i < values.size() && i < table.FieldCount(); ++i) {
        TField& field = table.Fields(static_cast<int>(i));
        // The field keeps its value, but its place in the file is still used up, so later values
        // stay in line with their columns.
        if (table.KeptByRule(field.FieldName())) continue;
        try {
          TableText().SetFieldText(field, values.at(i));
        } catch (const std::exception& e) {
          // Adds the field's name; the outer handler adds line and file.
          throw EConvertError(QStringLiteral("field \"%1\": %2").arg(field.FieldName(), QString::fromUtf8(e.what())));
        }
      }
      // Runs with the row's fields set but the row not yet posted.
      stamps->KeepIfUnchanged(table);
    }
    // The last row has no next pass to post it.
    if (Editing(table)) table.Post();
    // Past this point a failure, of the commit for instance, belongs to no line and gets the
    // general message.
    line = 0;
    transaction.Commit();
  } catch (const std::exception& e) {
    // Unwinding has already ended the transaction without a commit. Closing the table makes
    // ReopenAfterImport open it afresh, so the grid does not go on showing rows of the failed
    // import.
    if (table.Active() && Editing(table)) table.Cancel();
    table.Close();
    m_model->Reset();
    if (line > 0)
      CurrentMessages().Show(TMsgKind::Error, TableText().LineErrorText(line, fileName, QString::fromUtf8(e.what())));
    else
      CurrentMessages().Show(TMsgKind::Error, ErrorText(e));
    return;
  }
  CurrentMessages().Show(TMsgKind::Information, TableText().ImportedText(imported, fileName));
}
