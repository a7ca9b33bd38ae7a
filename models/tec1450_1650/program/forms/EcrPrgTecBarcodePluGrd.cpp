/*
 * Writes selected PLUs, or the whole table when none is selected, to a text file and starts an
 * external label program on it. Grid clicks feed the selection: the event filter tracks the shift
 * key, and a click either sets the anchor key or extends the selection from that anchor. The
 * button then walks the chosen rows in grid order, takes a line for each from ListLine, and saves
 * the joined text before it looks for the program. Both jobs move the table's current row, so each
 * posts the pending row first and stops if that fails.
 */
#include "models/tec1450_1650/program/forms/EcrPrgTecBarcodePluGrd.h"

#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QProcess>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "framework/GlobalValues.h"
#include "platform/Ansi.h"
#include "platform/Messages.h"
#include "platform/Places.h"
#include "platform/SafeSave.h"
#include "platform/db/Table.h"

QString TecBarcodeNumber(const TField& field) {
  if (field.IsNull()) return {};
  const double value = field.AsFloat();
  // Whole values below 1e15 fit a qlonglong exactly and skip the fixed-point text, so 2.0 gives
  // "2".
  if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e15)
    return QString::number(static_cast<qlonglong>(value));
  // Money is held to the cent: 1.99, 2.5.
  QString text = QString::number(value, 'f', 6);
  while (text.endsWith(u'0')) text.chop(1);
  // Chopping zeros stops at the point, which goes last: 1.99 passes through "1.990000" to "1.99",
  // and 0.0000001 through "0.000000" and "0." to "0".
  if (text.endsWith(u'.')) text.chop(1);
  return text;
}

QString TecBarcodeName(QString name) {
  for (QChar& c : name)
    if (c == u',' || c == u'\r' || c == u'\n') c = u' ';
  return name;
}

TfrmEcrPrgTecBarcodePluGrd::TfrmEcrPrgTecBarcodePluGrd(TTecPluModel model, const QString& rangeField, QWidget* parent)
    : TfrmEcrPrgTecFamilyPluGrd(model, parent), m_rangeField(rangeField) {
  m_printBarcodes = new QPushButton(QStringLiteral("Print Barcodes"), this);
  m_printBarcodes->setObjectName(QStringLiteral("btnPrintBarcodes"));
  m_printBarcodes->setAutoDefault(false);
  auto* row = new QHBoxLayout;
  row->addStretch();
  row->addWidget(m_printBarcodes);
  // The button's row goes in at index 3 of the base form's layout, and only if that layout is a
  // QVBoxLayout.
  if (auto* box = qobject_cast<QVBoxLayout*>(layout())) box->insertLayout(3, row);
  connect(m_printBarcodes, &QPushButton::clicked, this, &TfrmEcrPrgTecBarcodePluGrd::btnPrintBarcodesClick);
  DBGrid1()->setSelectionBehavior(QAbstractItemView::SelectRows);
  DBGrid1()->setSelectionMode(QAbstractItemView::ExtendedSelection);
  DBGrid1()->installEventFilter(this);
  connect(DBGrid1(), &QTableView::clicked, this, [this](const QModelIndex& index) { DBGrid1CellClick(index.row()); });
}

TfrmEcrPrgTecBarcodePluGrd::~TfrmEcrPrgTecBarcodePluGrd() = default;

void TfrmEcrPrgTecBarcodePluGrd::FormActivate() {
  TfrmEcrPrgTecFamilyPluGrd::FormActivate();
  // Key 0 is the anchor until a click sets another, so a range never starts from a row clicked
  // before the form was activated again.
  m_anchor = 0;
}

bool TfrmEcrPrgTecBarcodePluGrd::eventFilter(QObject* watched, QEvent* event) {
  if (watched == DBGrid1() && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)) {
    const auto* key = static_cast<QKeyEvent*>(event);
    // The clicked signal carries only an index, so the shift state is kept here from the key
    // events the grid receives.
    if (event->type() == QEvent::KeyPress && (key->modifiers() & Qt::ShiftModifier)) m_shift = true;
    if (event->type() == QEvent::KeyRelease && !(key->modifiers() & Qt::ShiftModifier)) m_shift = false;
  }
  return TfrmEcrPrgTecFamilyPluGrd::eventFilter(watched, event);
}

// A null key counts as 0, the same value as the starting anchor; other keys are rounded to the
// nearest whole number.
qint64 TfrmEcrPrgTecBarcodePluGrd::KeyOf(TTable& table) const {
  const TField& key = table.FieldByName(m_rangeField);
  return key.IsNull() ? 0 : static_cast<qint64>(std::llround(key.AsFloat()));
}

void TfrmEcrPrgTecBarcodePluGrd::DBGrid1CellClick(int row) {
  TTable* table = tblToUse();
  if (!table || !table->Active() || row < 0) return;
  QItemSelectionModel* selection = DBGrid1()->selectionModel();
  if (!GridModel()->PostRow()) return;
  if (row >= table->RecordCount()) return;
  table->MoveTo(row);
  const qint64 clicked = KeyOf(*table);
  // A plain click, or a shift click with nothing selected, only sets the anchor.
  if (!m_shift || selection->selectedRows().isEmpty()) {
    m_anchor = clicked;
    return;
  }
  const qint64 low = std::min(m_anchor, clicked);
  const qint64 high = std::max(m_anchor, clicked);
  // The first row at or above the lower key, in the grid's order.
  table->First();
  while (!table->Eof() && KeyOf(*table) != low) table->Next();
  // No row has exactly the lower key, so nothing is added to the selection; the clicked row
  // becomes current again and its key starts the next range.
  if (table->Eof()) {
    table->MoveTo(row);
    m_anchor = clicked;
    return;
  }
  // Rows are added in the grid's order up to the first one with the higher key. With anchor 5 and
  // a click on 9, the walk selects from 5 to 9 and leaves 9 as the anchor, so a shift click on 3
  // then covers 3 to 9. If the higher key does not follow, the walk runs to the last row.
  while (!table->Eof()) {
    selection->select(GridModel()->index(table->RecNo(), 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    if (KeyOf(*table) == high) break;
    if (!table->Next()) break;
  }
  if (table->Eof()) table->Last();
  m_anchor = KeyOf(*table);
  ShowCurrentPlu();
}

QString TfrmEcrPrgTecBarcodePluGrd::NotInstalledText(const QString& program, const QString& listFile) {
  return QStringLiteral("Barcoding is not installed yet: %1 was not found. The barcode list was written to %2.")
      .arg(program, listFile);
}

void TfrmEcrPrgTecBarcodePluGrd::btnPrintBarcodesClick() {
  TTable* table = tblToUse();
  if (!table || !table->Active() || !GridModel()->PostRow()) return;
  const QString program = GetBarcodingPath();
  const QString listFile = Places::BarcodeListFile(program);
  QModelIndexList selected = DBGrid1()->selectionModel()->selectedRows();
  // The selection model gives no promise of row order, so the rows are sorted to list them as the
  // grid shows them.
  std::sort(selected.begin(), selected.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
  // The text is built completely before the save, so an error in a line or its encoding leaves
  // without writing the list.
  QByteArray text;
  try {
    const auto add = [&] { text += Ansi::Encode(ListLine(*table), QStringLiteral("the barcode list")) + "\r\n"; };
    if (selected.isEmpty()) {
      for (table->First(); !table->Eof(); table->Next()) add();
      table->First();
    } else {
      for (const QModelIndex& index : selected) {
        table->MoveTo(index.row());
        add();
      }
    }
    SafeSave(listFile, text);
  } catch (const std::exception& e) {
    ShowWalkEnd();
    CurrentMessages().Show(TMsgKind::Error, QString::fromUtf8(e.what()));
    return;
  }
  ShowWalkEnd();
  const QString local = Places::LocalPath(program);
  // The list is already saved at this point, which is why the warning can name it.
  if (!QFileInfo(local).isFile()) {
    CurrentMessages().Show(TMsgKind::Warning, NotInstalledText(program, listFile));
    return;
  }
  // The label program runs on its own; nothing waits for it.
  if (!QProcess::startDetached(local, {listFile}))
    CurrentMessages().Show(TMsgKind::Error, QStringLiteral("%1 could not be started.").arg(program));
}
