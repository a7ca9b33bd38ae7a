/*
 * Opens the log table once in the constructor and puts a model over it, which feeds both the grid
 * and the text box below. When the table can't be opened, m_table and m_model stay null, and the
 * methods that need them return early or yield nothing. The navigation buttons all go through
 * SelectRow, which moves the grid's current row and refreshes the text. LogLines supplies the text
 * for display, printing and export alike, so the three can't differ. The grid, the model and the
 * table depend on each other in that order, and the destructor takes them apart accordingly.
 */
#include "comm/forms/LogViewFm.h"

#include <QCloseEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

#include "comm/CommLog.h"
#include "framework/EcrFnct.h"
#include "framework/GlobalValues.h"
#include "platform/Messages.h"
#include "platform/SafeSave.h"
#include "platform/db/Table.h"
#include "platform/db/TableModel.h"
#include "platform/report/TextLinesReport.h"
#include "platform/report/forms/ReportPrinting.h"
#include "comm/forms/LogTableQr.h"

namespace {

const char* const kGridFields[] = {"ID",       "Result",    "MachineID", "StoreNumber", "MachineNumber",
                                   "CommType", "StartTime", "EndTime",   "Duration"};
// Minimum widths by position in the grid, not by field. Only the first six positions have one;
// later columns start from the header's own size.
const int kGridWidths[] = {48, 54, 82, 34, 41, 52};

// Ignores case, and returns -1 when the table has no such field, which callers must check before
// using it as a column.
int FieldIndex(TTable& table, const QString& name) {
  for (int i = 0; i < table.FieldCount(); ++i)
    if (table.Fields(i).FieldName().compare(name, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

// A cancelled dialog gives an empty string, which BtnExportClick takes as "don't export".
QString AskExportFile(QWidget* parent) {
  QFileDialog dialog(parent, QStringLiteral("Export Log"), TfrmViewComLog::ExportFolder());
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setDefaultSuffix(QStringLiteral("TXT"));
  dialog.selectFile(QStringLiteral("LogExp"));
  dialog.setNameFilter(QStringLiteral("Text files (*.txt);;All files (*)"));
  return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty() ? dialog.selectedFiles().first()
                                                                                 : QString();
}

}  // namespace

TfrmViewComLog::TfrmViewComLog(QWidget* parent)
    : QDialog(parent), m_grid(new QTableView(this)), m_memo(new QPlainTextEdit(this)), m_chooseFile(AskExportFile) {
  setObjectName(QStringLiteral("frmViewComLog"));
  setWindowTitle(QStringLiteral("View Comm Log"));
  m_grid->setObjectName(QStringLiteral("grdLog"));
  m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
  m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_memo->setObjectName(QStringLiteral("mmoLog"));
  m_memo->setReadOnly(true);
  m_memo->setLineWrapMode(QPlainTextEdit::NoWrap);
  m_memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  m_memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

  try {
    // Held in a local until Open succeeds, so a non-null m_table means that the table was opened.
    auto table = std::make_unique<TTable>(EcrDatabase(GetAliasName()), QLatin1StringView(kCommLogTable));
    table->Open();
    m_table = std::move(table);
  } catch (const std::exception&) {
    // No log yet, or none to read: the window shows nothing.
  }
  if (m_table) {
    m_model = std::make_unique<TTableModel>(*m_table);
    m_grid->setModel(m_model.get());
    QHeaderView* header = m_grid->horizontalHeader();
    // The grid's own order; what it does not list stays hidden.
    int visual = 0;
    // Each field found moves to the next free position; a missing one is skipped without using up
    // a position. Without "MachineID", for example, "StoreNumber" lands at position 2 and gets the
    // minimum 82 instead of 34.
    for (const char* name : kGridFields) {
      const int logical = FieldIndex(*m_table, QLatin1StringView(name));
      if (logical < 0) continue;
      header->moveSection(header->visualIndex(logical), visual);
      // No narrower than its heading, so every column says what it holds.
      const int least = header->sectionSizeHint(logical);
      if (visual < static_cast<int>(std::size(kGridWidths)))
        m_grid->setColumnWidth(logical, qMax(kGridWidths[visual], least));
      else
        m_grid->setColumnWidth(logical, qMax(header->sectionSize(logical), least));
      ++visual;
    }
    // The loop above filled positions 0 to visual - 1, so whatever now stands further right wasn't
    // listed. "LogEntry" is hidden this way, yet LogLines still reads it through the model.
    for (int c = 0; c < m_table->FieldCount(); ++c)
      if (header->visualIndex(c) >= visual) m_grid->setColumnHidden(c, true);
    // Must come after setModel, which gives the view a new selection model; a connection made
    // earlier would be to the old one.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { ShowCurrentLog(); });
    if (m_model->rowCount() > 0) SelectRow(0);
  }

  auto* navigator = new QHBoxLayout;
  const struct {
    const char* name;
    const char* text;
    void (TfrmViewComLog::*click)();
  } moves[] = {{"nbFirst", "|<", &TfrmViewComLog::First},
               {"nbPrior", "<", &TfrmViewComLog::Prior},
               {"nbNext", ">", &TfrmViewComLog::Next},
               {"nbLast", ">|", &TfrmViewComLog::Last}};
  for (const auto& m : moves) {
    auto* b = new QPushButton(QLatin1StringView(m.text), this);
    b->setObjectName(QLatin1StringView(m.name));
    connect(b, &QPushButton::clicked, this, m.click);
    navigator->addWidget(b);
  }
  navigator->addStretch();
  auto* printLog = new QPushButton(QStringLiteral("Print Log"), this);
  printLog->setObjectName(QStringLiteral("btnPrint"));
  auto* printTable = new QPushButton(QStringLiteral("Print Table"), this);
  printTable->setObjectName(QStringLiteral("btnPrintTable"));
  auto* exportLog = new QPushButton(QStringLiteral("Export Log"), this);
  exportLog->setObjectName(QStringLiteral("BtnExport"));
  connect(printLog, &QPushButton::clicked, this, &TfrmViewComLog::btnPrintClick);
  connect(printTable, &QPushButton::clicked, this, &TfrmViewComLog::btnPrintTableClick);
  connect(exportLog, &QPushButton::clicked, this, &TfrmViewComLog::BtnExportClick);
  for (QPushButton* b : {printLog, printTable, exportLog}) navigator->addWidget(b);

  auto* splitter = new QSplitter(Qt::Vertical, this);
  splitter->addWidget(m_grid);
  splitter->addWidget(m_memo);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(splitter, 1);
  layout->addLayout(navigator);
  resize(640, 480);
}

// The view lets go of the model before the model is freed, and the model goes before the table it
// refers to. The grid itself is a child widget and outlives both, as QWidget deletes its children
// later.
TfrmViewComLog::~TfrmViewComLog() {
  m_grid->setModel(nullptr);
  m_model.reset();
  m_table.reset();
}

QStringList TfrmViewComLog::GridColumns() const {
  QStringList names;
  if (!m_table) return names;
  const QHeaderView* header = m_grid->horizontalHeader();
  for (int visual = 0; visual < header->count(); ++visual) {
    const int logical = header->logicalIndex(visual);
    if (!m_grid->isColumnHidden(logical)) names << m_table->Fields(logical).FieldName();
  }
  return names;
}

int TfrmViewComLog::RowCount() const {
  return m_model ? m_model->rowCount() : 0;
}

// Gives -1 without a model and also when no row is current, since an invalid index has row -1.
int TfrmViewComLog::CurrentRow() const {
  return m_model ? m_grid->currentIndex().row() : -1;
}

// Rows out of range are ignored, so the navigation methods need no checks: Prior on row 0 asks for
// -1 and stays put, and Last on an empty table does the same. The text is refreshed here too,
// because currentRowChanged isn't emitted when the row is already current.
void TfrmViewComLog::SelectRow(int row) {
  if (!m_model || row < 0 || row >= m_model->rowCount()) return;
  m_grid->selectionModel()->setCurrentIndex(m_model->index(row, 0),
                                            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  ShowCurrentLog();
}

void TfrmViewComLog::First() {
  SelectRow(0);
}

void TfrmViewComLog::Prior() {
  SelectRow(CurrentRow() - 1);
}

void TfrmViewComLog::Next() {
  SelectRow(CurrentRow() + 1);
}

void TfrmViewComLog::Last() {
  SelectRow(RowCount() - 1);
}

QStringList TfrmViewComLog::LogLines() const {
  const int row = CurrentRow();
  if (!m_table || row < 0) return {};
  const int column = FieldIndex(*m_table, QStringLiteral("LogEntry"));
  if (column < 0) return {};
  QString text = m_model->data(m_model->index(row, column)).toString();
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  // Splitting an empty string would give one empty line rather than none.
  if (text.isEmpty()) return {};
  return text.split(QLatin1Char('\n'));
}

void TfrmViewComLog::ShowCurrentLog() {
  m_memo->setPlainText(LogLines().join(QLatin1Char('\n')));
}

void TfrmViewComLog::btnPrintClick() {
  TReportFont font;
  font.family = m_memo->font().family();
  // pointSizeF is -1 for a font sized in pixels; 9 points are used then.
  font.size = m_memo->font().pointSizeF() > 0 ? m_memo->font().pointSizeF() : 9;
  TTextLinesReport report(LogLines(), font, windowTitle());
  try {
    PrintReportOrOffer(report.Report(), this);
  } catch (const std::exception& e) {
    CurrentMessages().Error(QString::fromUtf8(e.what()));
  }
}

void TfrmViewComLog::btnPrintTableClick() {
  if (!m_table) return;
  // The printout works on the window's own table. The inner block ends it before the row that was
  // current is selected again.
  const int row = CurrentRow();
  {
    TQrLogTable printout(*m_table);
    printout.Preview(this);
  }
  SelectRow(row);
}

QString TfrmViewComLog::ExportFolder() {
  try {
    return DataExportFolder();
  } catch (const std::exception&) {
    // No data folder to offer: the dialog starts where it would.
    return QString();
  }
}

void TfrmViewComLog::BtnExportClick() {
  const QString path = m_chooseFile ? m_chooseFile(this) : QString();
  if (path.isEmpty()) return;
  QByteArray bytes;
  // Every line gets a line end, the last one included: "a" and "b" become "a\r\nb\r\n". A row
  // without log text produces an empty file.
  for (const QString& line : LogLines()) bytes += line.toLocal8Bit() + "\r\n";
  try {
    SafeSave(path, bytes);
  } catch (const ESafeSaveError&) {
    CurrentMessages().Error(QStringLiteral("File I/O error."));
  }
}

void TfrmViewComLog::closeEvent(QCloseEvent* event) {
  // Closes the table but keeps the object, since the model refers to it until the destructor runs.
  if (m_table) m_table->Close();
  QDialog::closeEvent(event);
}

void ShowCommLogWindow(QWidget* parent) {
  TfrmViewComLog window(parent);
  window.exec();
}
