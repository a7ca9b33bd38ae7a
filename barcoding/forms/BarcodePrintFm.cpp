/*
 * Shows a list of product codes in an editable grid and sends the labels chosen from it to the
 * print dialog. The rows live in m_codes. A button or edit passes its command there through
 * Guarded, which turns exceptions into messages, and ShowRows then rebuilds the grid from Rows().
 * Rows are addressed by the Number kept in the first column's user data, because grid positions
 * change with sorting. m_filling marks changes made by the code itself, so that the change
 * handlers ignore them. Printing saves the program settings first, then lets PrintRun call
 * m_dialog with the labels.
 */
#include "barcoding/forms/BarcodePrintFm.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "barcoding/forms/BarcodePrintOptsFm.h"
#include "platform/Exception.h"
#include "platform/Messages.h"

namespace {

// The grid's columns: field, title, width in characters, read only.
struct TGridColumn {
  // The name TitleClick hands to SortBy and Search compares with SortField, so it must match what
  // m_codes uses.
  const char* field;
  const char* title;
  int width;
  bool readOnly;
};
// The order here must agree with the values array in ShowRows and with the two column constants
// below. The three class columns stay last, because a list that is not in V3 format shows just the
// first six.
const TGridColumn kGridColumns[] = {
    {"StrPLUCode", "PLUCode", 16, true}, {"Description", "Description", 31, true}, {"Price1", "Price", 10, true},
    {"Type", "Type", 14, false},         {"Count", "Count", 5, false},             {"Checkbit", "Checkbit", 3, true},
    {"Class1", "Class1", 16, true},      {"Class2", "Class2", 16, true},           {"Class3", "Class3", 16, true},
};
// Positions in kGridColumns, counted from 0; moving a column there means changing these too.
constexpr int kTypeColumn = 3;
constexpr int kCountColumn = 4;

// The position in this list is the type number passed to ChangeSelectedType, so the order must
// stay that of BarcodeTypeNames.
const char* const kChangeTypes[] = {"Code 39",  "EAN 13",      "EAN 8",             "UPC A",
                                    "UPC E",    "Code 128",    "MSI Plessey",       "Interleaved 2 of 5"};

// The object name lets a button be found by name. Auto-default is off so that Enter does not press
// the button when the form sits in a dialog.
QPushButton* FormButton(const char* name, const char* caption, QWidget* parent) {
  auto* button = new QPushButton(QLatin1StringView(caption), parent);
  button->setObjectName(QLatin1StringView(name));
  button->setAutoDefault(false);
  return button;
}

}  // namespace

// The position of a name is the type number: ShowRows selects by row.Type and gives the chosen
// index to SetRowType. For example, 4 is UPC E and 5 is Code 128.
QStringList BarcodeTypeNames() {
  return {"CODE 39", "EAN 13", "EAN 8", "UPC A", "UPC E", "Code 128", "MSI Plessey", "Interleaved 2 of 5"};
}

TBarcodePrintForm::TBarcodePrintForm(const QString& codesFolder, const QString& listFile, const QString& iniFile,
                                     QWidget* parent)
    : QWidget(parent), m_codes(std::make_unique<TBarcodePrint>(codesFolder)), m_iniFile(iniFile) {
  setObjectName(QStringLiteral("BarcodePrint"));
  setWindowTitle(QStringLiteral("Korvane Barcoding Module V3"));
  // The print step is held as a function that btnPrintClick calls from within PrintRun. It reports
  // true only if the dialog was accepted and also says it printed; closing it without printing
  // counts as no print.
  m_dialog = [](QWidget* parentWindow, const TBarcodePrint& codes, const std::vector<TCodeRow>& labels, int skip,
                const QString& labelSettings) {
    TfrmPrintOpts dialog(codes.CodesFolder(), labels, skip, codes.V3Format(), labelSettings, parentWindow);
    return dialog.exec() == QDialog::Accepted && dialog.Printed();
  };

  m_grid = new QTableWidget(this);
  m_grid->setObjectName(QStringLiteral("wwDBGrid1"));
  m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
  m_grid->horizontalHeader()->setSectionsClickable(true);
  m_grid->verticalHeader()->setVisible(false);
  m_corner = FormButton("wwDBGrid1IButton", "*", this);
  m_changeSelected = new QComboBox(this);
  m_changeSelected->setObjectName(QStringLiteral("cbChangeSelected"));
  for (const char* name : kChangeTypes) m_changeSelected->addItem(QLatin1StringView(name));
  m_search = new QLineEdit(this);
  m_search->setObjectName(QStringLiteral("wwIncrementalSearch1"));

  m_setAll = FormButton("btnMake1", "Set All", this);
  m_setSelected = FormButton("btnMakeAllNum", "Set Selected", this);
  m_clear = FormButton("btnClear", "Clear All", this);
  m_count = new QLineEdit(QStringLiteral("1"), this);
  m_count->setObjectName(QStringLiteral("edtMakeAllSel"));
  m_addAll = FormButton("btnAddCDToAll", "Add to All Items", this);
  m_addSelected = FormButton("btnAddDigit", "Add to Selected Items", this);
  m_remove = FormButton("btnRemoveDigit", "Remove From Selected Items", this);
  m_force = new QCheckBox(QStringLiteral("Force Add/Remove"), this);
  m_force->setObjectName(QStringLiteral("chkForceAR"));
  m_skip = new QLineEdit(QStringLiteral("0"), this);
  m_skip->setObjectName(QStringLiteral("edtSkipLabel"));
  m_defaults = new QCheckBox(QStringLiteral("Print Using Last Setup"), this);
  m_defaults->setObjectName(QStringLiteral("cbxDefaults"));
  m_characters = new QComboBox(this);
  m_characters->setObjectName(QStringLiteral("cbCharacters"));
  m_characters->addItems({QStringLiteral("8 Characters"), QStringLiteral("All Characters")});
  m_preset = new QLineEdit(this);
  m_preset->setObjectName(QStringLiteral("edtPreset"));
  m_dataPath = FormButton("btnDataPath", "..", this);
  m_print = FormButton("btnPrint", "Print Barcodes", this);
  m_version = new QLabel(this);
  m_version->setObjectName(QStringLiteral("lblVersion"));

  auto* top = new QHBoxLayout;
  top->addWidget(m_corner);
  top->addWidget(new QLabel(QStringLiteral("Change Selected Barcodes Type To :"), this));
  top->addWidget(m_changeSelected);
  top->addStretch();
  top->addWidget(new QLabel(QStringLiteral("Search"), this));
  top->addWidget(m_search);
  auto* counts = new QGroupBox(QStringLiteral("Counts"), this);
  auto* countsLayout = new QGridLayout(counts);
  countsLayout->addWidget(m_setAll, 0, 0);
  countsLayout->addWidget(m_setSelected, 0, 1);
  countsLayout->addWidget(m_clear, 0, 2);
  countsLayout->addWidget(new QLabel(QStringLiteral("Number to Print:"), counts), 1, 0);
  countsLayout->addWidget(m_count, 1, 1);
  auto* digits = new QGroupBox(QStringLiteral("Checkdigits"), this);
  auto* digitsLayout = new QGridLayout(digits);
  digitsLayout->addWidget(m_addAll, 0, 0);
  digitsLayout->addWidget(m_addSelected, 0, 1);
  digitsLayout->addWidget(m_remove, 1, 0);
  digitsLayout->addWidget(m_force, 1, 1);
  auto* options = new QGroupBox(QStringLiteral("Options"), this);
  auto* optionsLayout = new QGridLayout(options);
  optionsLayout->addWidget(new QLabel(QStringLiteral("Labels To Skip :"), options), 0, 0);
  optionsLayout->addWidget(m_skip, 0, 1);
  optionsLayout->addWidget(m_defaults, 1, 0, 1, 2);
  optionsLayout->addWidget(new QLabel(QStringLiteral("Description Length:"), options), 2, 0);
  optionsLayout->addWidget(m_characters, 2, 1);
  auto* groups = new QHBoxLayout;
  groups->addWidget(counts);
  groups->addWidget(digits);
  groups->addWidget(options);
  auto* preset = new QHBoxLayout;
  preset->addWidget(new QLabel(QStringLiteral("Label Settings File:"), this));
  preset->addWidget(m_preset, 1);
  preset->addWidget(m_dataPath);
  preset->addWidget(m_print);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(m_grid, 1);
  layout->addLayout(groups);
  layout->addLayout(preset);
  layout->addWidget(m_version);

  // Only the numeric edits take digits alone; the path edit takes any text.
  m_count->installEventFilter(this);
  m_skip->installEventFilter(this);

  // Works as a toggle: with any selection present it clears, otherwise it selects every row.
  connect(m_corner, &QPushButton::clicked, this, [this] {
    if (m_grid->selectionModel()->hasSelection())
      m_grid->clearSelection();
    else
      m_grid->selectAll();
  });
  // The activated signal comes from the user's choice alone, so putting the box back to its first
  // entry does not start another change. It also comes when the entry already shown is picked, so
  // Code 39 can still be chosen.
  connect(m_changeSelected, &QComboBox::activated, this, [this](int index) {
    Guarded([&] { m_codes->ChangeSelectedType(SelectedNumbers(), index); });
    m_changeSelected->setCurrentIndex(0);
    ShowRows();
  });
  connect(m_search, &QLineEdit::textEdited, this, &TBarcodePrintForm::Search);
  connect(m_setAll, &QPushButton::clicked, this, [this] {
    // The count goes over as typed text; if m_codes throws on it, Guarded shows the message and
    // the rows are simply shown again.
    Guarded([&] { m_codes->SetAll(m_count->text()); });
    ShowRows();
    // NoUpdate moves the current cell to the first count without touching the selected rows.
    if (m_grid->rowCount() > 0) m_grid->setCurrentCell(0, kCountColumn, QItemSelectionModel::NoUpdate);
  });
  connect(m_setSelected, &QPushButton::clicked, this, [this] {
    const QList<double> selected = SelectedNumbers();
    Guarded([&] { m_codes->SetSelected(selected, m_count->text()); });
    ShowRows();
  });
  connect(m_clear, &QPushButton::clicked, this, [this] {
    Guarded([&] { m_codes->ClearAll(); });
    ShowRows();
  });
  connect(m_addAll, &QPushButton::clicked, this, [this] {
    Guarded([&] { m_codes->AddCheckDigitToAll(m_force->isChecked()); });
    ShowRows();
  });
  connect(m_addSelected, &QPushButton::clicked, this, [this] {
    Guarded([&] { m_codes->AddCheckDigitToSelected(SelectedNumbers(), m_force->isChecked()); });
    ShowRows();
  });
  connect(m_remove, &QPushButton::clicked, this, [this] {
    Guarded([&] { m_codes->RemoveCheckDigit(SelectedNumbers(), m_force->isChecked()); });
    // Guarded returns even after a failure, so the selection is dropped either way, and another
    // press acts only on rows selected anew.
    m_grid->clearSelection();
    ShowRows();
  });
  connect(m_characters, &QComboBox::currentIndexChanged, this, [this](int index) {
    // Without this test the constructor's setCurrentIndex would call SetDescriptionLength before
    // Start has run.
    if (m_filling) return;
    Guarded([&] { m_codes->SetDescriptionLength(index == 1); });
    ShowRows();
  });
  connect(m_dataPath, &QPushButton::clicked, this, [this] {
    const QString chosen =
        QFileDialog::getOpenFileName(this, QString(), m_preset->text(), QStringLiteral("Ini File (*.ini)"));
    // A cancelled file dialog returns an empty string, and the path already entered is then kept.
    if (!chosen.isEmpty()) m_preset->setText(chosen);
  });
  connect(m_print, &QPushButton::clicked, this, &TBarcodePrintForm::btnPrintClick);
  connect(m_grid->horizontalHeader(), &QHeaderView::sectionClicked, this, &TBarcodePrintForm::TitleClick);
  connect(m_grid, &QTableWidget::cellChanged, this, &TBarcodePrintForm::CountEdited);

  // The start-up: the table of an earlier run goes, the settings and the list come in.
  const TProgramSettings settings = TProgramSettings::Read(m_iniFile);
  m_filling = true;
  // Any stored value other than 0 selects "All Characters". This must come before Start, which
  // takes the description length from this box.
  m_characters->setCurrentIndex(settings.Descriptions == 0 ? 0 : 1);
  m_filling = false;
  m_defaults->setChecked(settings.Defaults);
  m_preset->setText(settings.Preset);
  m_codes->Start(listFile, m_characters->currentIndex() == 1);
  m_version->setText(QStringLiteral("Korvane Barcoding Module Version ") + QApplication::applicationVersion());
  ShowRows();
  // Start collects the lines it could not use; they are reported one message each, after the grid
  // has been filled.
  for (const QString& skipped : m_codes->SkippedLines())
    CurrentMessages().Warning(QStringLiteral("This line of the barcode list is no code and was passed over:\r\n") +
                              skipped);
}

TBarcodePrintForm::~TBarcodePrintForm() = default;

// Runs a command and shows its exception as a message, so that none travels back into Qt's event
// handling. Callers carry on afterwards and usually refill the grid, which then shows what m_codes
// really holds.
void TBarcodePrintForm::Guarded(const std::function<void()>& command) {
  try {
    command();
  } catch (const Exception& e) {
    CurrentMessages().Error(e.Message());
  } catch (const std::exception& e) {
    CurrentMessages().Error(QString::fromUtf8(e.what()));
  }
}

// Gives null when the row has no type box. ShowRows replaces these boxes, so a pointer must not be
// kept across a refill.
QComboBox* TBarcodePrintForm::cbTypes(int row) const {
  return qobject_cast<QComboBox*>(m_grid->cellWidget(row, kTypeColumn));
}

// The selection model does not promise grid order, so the rows are sorted first: selecting row 5
// and then row 2 gives the Number of row 2 before that of row 5.
QList<double> TBarcodePrintForm::SelectedNumbers() const {
  QList<int> rows;
  for (const QModelIndex& index : m_grid->selectionModel()->selectedRows()) rows << index.row();
  std::sort(rows.begin(), rows.end());
  QList<double> numbers;
  for (int row : rows) numbers << m_grid->item(row, 0)->data(Qt::UserRole).toDouble();
  return numbers;
}

// Fills the grid anew from m_codes. m_filling stays set throughout, since each setItem raises
// cellChanged and would otherwise reach CountEdited as if the user had typed.
void TBarcodePrintForm::ShowRows() {
  m_filling = true;
  const std::vector<TCodeRow> rows = m_codes->Rows();
  const int columns = m_codes->V3Format() ? 9 : 6;
  m_grid->setColumnCount(columns);
  QStringList titles;
  for (int c = 0; c < columns; ++c) titles << QLatin1StringView(kGridColumns[c].title);
  m_grid->setHorizontalHeaderLabels(titles);
  m_grid->setRowCount(int(rows.size()));
  const QFontMetrics metrics(m_grid->font());
  // Widths are measured in the digit 0 with two to spare, so the 16 characters of PLUCode get room
  // for 18.
  for (int c = 0; c < columns; ++c)
    m_grid->setColumnWidth(c, metrics.horizontalAdvance(QLatin1Char('0')) * (kGridColumns[c].width + 2));
  for (int r = 0; r < int(rows.size()); ++r) {
    const TCodeRow& row = rows[r];
    // One text per entry of kGridColumns, in the same order. The type's text is empty because a
    // combo box covers that cell.
    const QString values[] = {row.StrPLUCode, row.Description, QString::number(row.Price1, 'f', 2), QString(),
                              QString::number(row.Count), row.Checkbit, row.Class1, row.Class2, row.Class3};
    for (int c = 0; c < columns; ++c) {
      auto* item = new QTableWidgetItem(values[c]);
      // The type cell is locked although its column is not marked read only, since its combo box
      // does the editing. That leaves the count as the one cell to type in.
      if (kGridColumns[c].readOnly || c == kTypeColumn) item->setFlags(item->flags() & ~Qt::ItemIsEditable);
      // The row's key for SelectedNumbers and CountEdited, which must not rely on the grid
      // position.
      if (c == 0) item->setData(Qt::UserRole, row.Number);
      m_grid->setItem(r, c, item);
    }
    auto* types = new QComboBox(m_grid);
    types->setObjectName(QStringLiteral("cbTypes"));
    types->addItems(BarcodeTypeNames());
    types->setCurrentIndex(row.Type);
    // Copied for the handler below, because row refers into a local vector that is gone when the
    // user picks a type.
    const double number = row.Number;
    connect(types, &QComboBox::activated, this, [this, number](int type) {
      Guarded([&] { m_codes->SetRowType(number, type); });
      // The grid is filled again once the editor's signal has returned.
      QMetaObject::invokeMethod(this, &TBarcodePrintForm::ShowRows, Qt::QueuedConnection);
    });
    // The grid takes ownership and discards the box that was in this cell. A refill run directly
    // from a box's own signal would therefore remove the sender, which is why the handler queues
    // it.
    m_grid->setCellWidget(r, kTypeColumn, types);
  }
  m_filling = false;
}

// Stores a count typed into the grid. Spaces around the number are ignored, so " 12 " gives 12,
// while an empty text or "1.5" brings the error message and the refill restores the stored count.
void TBarcodePrintForm::CountEdited(int row, int column) {
  if (m_filling || column != kCountColumn) return;
  const double number = m_grid->item(row, 0)->data(Qt::UserRole).toDouble();
  bool ok = false;
  const int count = m_grid->item(row, column)->text().trimmed().toInt(&ok);
  if (!ok) {
    CurrentMessages().Error(
        QStringLiteral("'%1' is not a valid integer value").arg(m_grid->item(row, column)->text()));
  } else {
    Guarded([&] { m_codes->SetCount(number, count); });
  }
  // Queued, because the signal arrives while the grid is still finishing the edit of the very item
  // that the refill replaces.
  QMetaObject::invokeMethod(this, &TBarcodePrintForm::ShowRows, Qt::QueuedConnection);
}

void TBarcodePrintForm::TitleClick(int column) {
  if (column < 0 || column >= int(std::size(kGridColumns))) return;
  QString field = QLatin1StringView(kGridColumns[column].field);
  // The sort field is spelled with a small first letter here. Search needs no case for it, as the
  // code is what it compares by default.
  if (field == QLatin1StringView("StrPLUCode")) field = QStringLiteral("strPLUCode");
  Guarded([&] { m_codes->SortBy(field); });
  ShowRows();
}

// Moves to the first row whose sorted field begins with the text, ignoring case. It relies on
// Rows() having the order the grid shows, which holds because ShowRows follows each sort. When no
// row matches, or the text is empty, the current cell stays.
void TBarcodePrintForm::Search(const QString& text) {
  if (text.isEmpty()) return;
  const std::vector<TCodeRow> rows = m_codes->Rows();
  const QString field = m_codes->SortField();
  for (int r = 0; r < int(rows.size()); ++r) {
    const TCodeRow& row = rows[r];
    QString value = row.StrPLUCode;
    if (field == QLatin1StringView("Description")) value = row.Description;
    if (field == QLatin1StringView("Checkbit")) value = row.Checkbit;
    if (field == QLatin1StringView("Price1")) value = QString::number(row.Price1, 'f', 2);
    if (field == QLatin1StringView("Count")) value = QString::number(row.Count);
    // The type is matched by its number and not by its name: typing 5 finds the first Code 128
    // row.
    if (field == QLatin1StringView("Type")) value = QString::number(row.Type);
    if (value.startsWith(text, Qt::CaseInsensitive)) {
      m_grid->setCurrentCell(r, 0, QItemSelectionModel::NoUpdate);
      m_grid->scrollToItem(m_grid->item(r, 0));
      return;
    }
  }
}

bool TBarcodePrintForm::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    const QString text = key->text();
    // Backspace (character 8) and keys without text, such as the arrows, pass through unchanged. A
    // point also passes, so btnPrintClick still has to check the number.
    if (text.size() == 1 && text[0].unicode() >= 32 && !text[0].isDigit() && text[0] != u'.') {
      // A key that is no digit types a 0, as the numeric edits always have.
      QKeyEvent zero(QEvent::KeyPress, Qt::Key_0, key->modifiers(), QStringLiteral("0"));
      // The new event comes through this filter again, but 0 is a digit and goes on to the edit,
      // so there is no endless loop. Returning true then swallows the original key: typing "a"
      // after "1" gives "10".
      QApplication::sendEvent(watched, &zero);
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

// Collects the settings from the controls and writes them. A failed write is shown and not thrown,
// so printing or closing goes on.
void TBarcodePrintForm::SaveProgramSettings() const {
  TProgramSettings settings;
  settings.Descriptions = m_characters->currentIndex();
  settings.Defaults = m_defaults->isChecked();
  settings.Preset = m_preset->text();
  try {
    settings.Write(m_iniFile);
  } catch (const Exception& e) {
    CurrentMessages().Error(e.Message());
  }
}

void TBarcodePrintForm::btnPrintClick() {
  SaveProgramSettings();
  bool ok = false;
  // An empty text or one like "1.5" stops the run here, before PrintRun is called; the settings
  // have been saved by then.
  const int skip = m_skip->text().trimmed().toInt(&ok);
  if (!ok) {
    CurrentMessages().Error(QStringLiteral("'%1' is not a valid integer value").arg(m_skip->text()));
    return;
  }
  const QString labelSettings = m_preset->text();
  // Stays false when PrintRun throws, so the number of labels to skip is kept for another try.
  bool ran = false;
  Guarded([&] {
    ran = m_codes->PrintRun(skip, [&](const std::vector<TCodeRow>& labels, int labelsToSkip) {
      return m_dialog(this, *m_codes, labels, labelsToSkip, labelSettings);
    });
  });
  // After a completed run the skip goes back to 0, so that the next run does not leave the same
  // places blank again.
  if (ran) m_skip->setText(QStringLiteral("0"));
  ShowRows();
}

void TBarcodePrintForm::closeEvent(QCloseEvent* event) {
  SaveProgramSettings();
  QWidget::closeEvent(event);
}
