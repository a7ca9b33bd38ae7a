/*
 * Lets the user pick a label format or type in a custom one, place the texts and bars for each
 * barcode type, preview the result and print it. Measurements take one path: a chosen format is
 * copied into the custom edits, the edits are parsed into m_def, and m_def goes with the tab edits
 * and check boxes into BuildLabelSheets for both preview and print. Settings are loaded into the
 * same controls on opening and collected from them on saving. While m_loading is set, the handlers
 * that test it skip their rendering, so controls can be filled in bulk.
 */
#include "barcoding/forms/BarcodePrintOptsFm.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "barcoding/LabelCatalogues.h"
#include "barcoding/LabelSheet.h"
#include "platform/Exception.h"
#include "platform/Messages.h"
#include "platform/report/ReportFonts.h"
#include "platform/report/ReportOutput.h"
#include "platform/report/forms/ReportPrinting.h"

namespace {

// The tabs in the order of the page control, by barcode type.
const int kTabTypes[kBarcodeTypeCount] = {btUpcA, btUpcE, btEan13, btEan8, btCode39, btCode128, btMsi, btInterleaved};

// The order is a contract: m_customEdits is filled in this order and later addressed by position.
// CustomAreaFromEdits, LoadLabelSettings and SelectLabelFormat each list the same fields in the
// same sequence, so a new entry must go into all of them at the same place.
const char* const kCustomNames[] = {"edtPageWidth", "edtPageHeight", "edtWidth",      "edtHeight",
                                    "edtNumColumns", "edtMargeTop",  "edtMargeBottom", "edtMargeLeft",
                                    "edtMargeRight", "edtRowSpacing", "edtColumnPos"};
// Paired by index with kCustomNames; the loop in BuildControls runs over the names and reads the
// caption at the same index, so both arrays need the same length.
const char* const kCustomCaptions[] = {"Page Width:",    "Page Height:",   "Width:",        "Height:",
                                       "# Columns:",     "Margin Top:",    "Margin Bottom:", "Margin Left:",
                                       "Margin Right:",  "Row Spacing:",   "Column Positions:"};
// Listed in the order of the pc constants below and of the flags array in LoadLabelSettings,
// because the check boxes are reached by index in m_printChecks.
const char* const kPrintNames[] = {"cbxPrintDesc",   "cbxPrintPrice",  "cbxPrintBarcodes", "cbxPrintDate",
                                   "cbxPrintMisc",   "cbxPrintClass1", "cbxPrintClass2",   "cbxPrintClass3",
                                   "cbxPrintHumanReadable"};
const char* const kPrintCaptions[] = {"Print Description", "Print Price",   "Print Barcode", "Print Date",
                                      "Print Misc Text",   "Print Class 1", "Print Class 2", "Print Class 3",
                                      "Print Human Readable"};
// Indexes into m_printChecks. The three class entries must stay next to each other: Options()
// computes pcClass1 + i, and the constructor loops from pcClass1 to pcClass3.
enum { pcDesc, pcPrice, pcBarcodes, pcDate, pcMisc, pcClass1, pcClass2, pcClass3, pcHuman };

// A tab's rows: caption and the control name of each row after the type's prefix.
const char* const kRowCaptions[] = {"Description:", "Price:", "Barcode:", "Date:", "Misc Text:",
                                    "Class 1:",     "Class 2:", "Class 3:"};
// Middle part of the edits' object names: "edt", the type's prefix, this name, then "Top", "Left"
// and "Font". Row 2, "Bar", ends in "Width" instead of "Font".
const char* const kRowNames[] = {"Desc", "Price", "Bar", "Date", "Misc", "Class1", "Class2", "Class3"};

// The products of a printer kind and the catalogue group of each.
struct TProduct {
  // The text shown in the product box.
  const char* name;
  // The key handed to LabelFormatNames and ReadLabelFormat to find the product's label formats.
  const char* group;
};
// The position in the table is the position in the combo box, and that index is also what the
// settings store. Reordering the entries would make a saved choice point to another product.
const TProduct kDotMatrixProducts[] = {{"Avery International (UK)", "AveryIntlUK"},
                                       {"Avery International (France)", "AveryIntlFrance"},
                                       {"Avery Standard", "AveryStdDotMatrix"}};
const TProduct kLaserProducts[] = {{"Avery A4 and A5 Sizes", "AveryA4A5Sizes"}, {"Avery Standard", "AveryStdLaserJet"}};

// Buttons in a QDialog are auto-default unless told otherwise, so Enter in one of the many line
// edits could click one. Switching it off here keeps Enter from printing or closing the dialog by
// accident.
QPushButton* OptsButton(const char* name, const char* caption, QWidget* parent) {
  auto* button = new QPushButton(QLatin1StringView(caption), parent);
  button->setObjectName(QLatin1StringView(name));
  button->setAutoDefault(false);
  return button;
}

// Shows an exception as an error message and returns, so the caller decides whether to go on or
// stop.
void Tell(const Exception& e) {
  CurrentMessages().Error(e.Message());
}

}  // namespace

// Maps a page index to its barcode type, for example 0 to btUpcA and 4 to btCode39. An index out
// of range, such as the -1 a tab widget reports without a current page, falls back to btUpcE.
int TfrmPrintOpts::TabType(int index) {
  return index >= 0 && index < kBarcodeTypeCount ? kTabTypes[index] : btUpcE;
}

// The order of the steps matters: the controls must exist before the tabs are hidden and the
// settings loaded, and the class fields are switched off only after loading, which would otherwise
// tick their boxes again.
TfrmPrintOpts::TfrmPrintOpts(const QString& codesFolder, std::vector<TCodeRow> labels, int labelsToSkip,
                             bool v3Format, const QString& labelSettingsPath, QWidget* parent)
    : QDialog(parent),
      m_folder(codesFolder),
      m_rows(std::move(labels)),
      m_skip(labelsToSkip),
      m_v3(v3Format),
      m_settingsFile(TLabelSettings::FileFor(labelSettingsPath)) {
  setObjectName(QStringLiteral("frmPrintOpts"));
  setWindowTitle(QStringLiteral("Label Templates"));
  try {
    // Comes before LoadLabelSettings, which lists label formats from the same folder. A failure is
    // reported, but the dialog still opens.
    SeedLabelFormats(m_folder);
  } catch (const Exception& e) {
    Tell(e);
  }
  BuildControls();
  // Only the tabs of the types that print.
  for (int index = 0; index < kBarcodeTypeCount; ++index) {
    bool present = false;
    for (const TCodeRow& row : m_rows) present = present || row.Type == kTabTypes[index];
    // A hidden tab keeps its edits, and they are still loaded and saved with the others, so
    // settings for types absent from this run are not lost.
    m_pages->setTabVisible(index, present);
  }
  LoadLabelSettings();
  // Without the V3 format the class texts are neither printed nor editable. The boxes are cleared
  // as well as disabled because Options() reads only their checked state.
  if (!m_v3) {
    for (int c = pcClass1; c <= pcClass3; ++c) {
      m_printChecks[c]->setChecked(false);
      m_printChecks[c]->setEnabled(false);
    }
    // Relies on the nine class fields, top, left and font for each of three classes, being
    // consecutive in the tf numbering.
    for (int type = 0; type < kBarcodeTypeCount; ++type)
      for (int f = tfClass1Top; f <= tfClass3Font; ++f) m_tabEdits[type][f]->setEnabled(false);
  }
  // The form opens on "UPC E Codes"; when that one is hidden, on the first that shows.
  int active = 1;
  if (!m_pages->isTabVisible(active))
    for (int index = 0; index < kBarcodeTypeCount; ++index)
      if (m_pages->isTabVisible(index)) {
        // Takes the first visible page in tab order. If no label has a type with a tab, nothing is
        // found and active stays 1.
        active = index;
        break;
      }
  m_pages->setCurrentIndex(active);
  // Cleared only after the last tab change made by code, so the single RefreshPreview below draws
  // the opening preview. From here on, changing the row or tab renders by itself.
  m_loading = false;
  RefreshPreview();
  // The last setup prints a moment after the dialog shows, as if Print Barcodes were clicked.
  if (m_printAtOnce) QTimer::singleShot(200, this, [this] { m_ok->click(); });
}

// Builds the widgets first and connects the signals last, so filling the boxes here calls no
// handler. Each widget gets a parent or is placed in a layout under this dialog, so Qt deletes it
// with the dialog and the member pointers own nothing.
void TfrmPrintOpts::BuildControls() {
  auto* options = new QGroupBox(QStringLiteral("Label Options"), this);
  m_defaultLabels = new QRadioButton(QStringLiteral("Default Labels"), options);
  m_defaultLabels->setObjectName(QStringLiteral("rgpTypeDefault"));
  m_customLabels = new QRadioButton(QStringLiteral("Custom Labels"), options);
  m_customLabels->setObjectName(QStringLiteral("rgpTypeCustom"));
  auto* optionsLayout = new QVBoxLayout(options);
  optionsLayout->addWidget(m_defaultLabels);
  optionsLayout->addWidget(m_customLabels);

  auto* printer = new QGroupBox(QStringLiteral("Printer Information"), this);
  m_dotMatrix = new QRadioButton(QStringLiteral("Dot matrix"), printer);
  m_dotMatrix->setObjectName(QStringLiteral("rbDotMatrix"));
  m_laserJet = new QRadioButton(QStringLiteral("Laser and Ink Jet"), printer);
  m_laserJet->setObjectName(QStringLiteral("rbLaserJet"));
  m_laserJet->setChecked(true);
  m_printers = new QComboBox(printer);
  m_printers->setObjectName(QStringLiteral("cbxPrinterList"));
  // Adding items to an empty combo box selects the first one, so there is already a current
  // printer, if any exists, when FillPaperTrays asks for its trays.
  m_printers->addItems(CurrentPrinters().Names());
  m_trays = new QComboBox(printer);
  m_trays->setObjectName(QStringLiteral("cbxPaperTrays"));
  // Called directly because the printer box is not connected yet; it needs both m_printers and
  // m_trays to exist.
  FillPaperTrays();
  m_printerOrientation = new QComboBox(printer);
  m_printerOrientation->setObjectName(QStringLiteral("cbxOrientation"));
  m_printerOrientation->addItems({QStringLiteral("Horizontal"), QStringLiteral("Vertical")});
  m_duplex = new QComboBox(printer);
  m_duplex->setObjectName(QStringLiteral("cbxDuplex"));
  m_duplex->addItems({QStringLiteral("None"), QStringLiteral("Horizontal"), QStringLiteral("Vertical")});
  auto* printerLayout = new QFormLayout(printer);
  printerLayout->addRow(m_dotMatrix, m_laserJet);
  printerLayout->addRow(QStringLiteral("Printer"), m_printers);
  printerLayout->addRow(QStringLiteral("Paper Tray"), m_trays);
  printerLayout->addRow(QStringLiteral("Orientation"), m_printerOrientation);
  printerLayout->addRow(QStringLiteral("Duplex"), m_duplex);

  auto* products = new QGroupBox(QStringLiteral("Products"), this);
  m_products = new QComboBox(products);
  m_products->setObjectName(QStringLiteral("cbxLabelProducts"));
  m_labels = new QListWidget(products);
  m_labels->setObjectName(QStringLiteral("lbxLabels"));
  auto* productsLayout = new QVBoxLayout(products);
  productsLayout->addWidget(m_products);
  productsLayout->addWidget(m_labels);

  auto* info = new QGroupBox(QStringLiteral("Label Information"), this);
  m_lblType = new QLabel(info);
  m_lblType->setObjectName(QStringLiteral("lblType"));
  m_lblHeight = new QLabel(info);
  m_lblHeight->setObjectName(QStringLiteral("lblHeight"));
  m_lblWidth = new QLabel(info);
  m_lblWidth->setObjectName(QStringLiteral("lblWidth"));
  m_lblPageSize = new QLabel(info);
  m_lblPageSize->setObjectName(QStringLiteral("lblPageSize"));
  m_zoom = new QLineEdit(QStringLiteral("100"), info);
  m_zoom->setObjectName(QStringLiteral("edtZoom"));
  m_updateZoom = OptsButton("btnUpdateZoom", "Update Zoom", info);
  auto* infoLayout = new QFormLayout(info);
  infoLayout->addRow(QStringLiteral("Type:"), m_lblType);
  infoLayout->addRow(QStringLiteral("Height:"), m_lblHeight);
  infoLayout->addRow(QStringLiteral("Width:"), m_lblWidth);
  infoLayout->addRow(QStringLiteral("Paper:"), m_lblPageSize);
  infoLayout->addRow(QStringLiteral("Zoom:"), m_zoom);
  infoLayout->addRow(m_updateZoom);

  auto* custom = new QGroupBox(QStringLiteral("Custom Labels :"), this);
  m_custom = custom;
  m_units = new QComboBox(custom);
  m_units->setObjectName(QStringLiteral("cbUnits"));
  m_units->addItems({QStringLiteral("Inches"), QStringLiteral("Millimeters")});
  m_orientation = new QComboBox(custom);
  m_orientation->setObjectName(QStringLiteral("cbOrientation"));
  m_orientation->addItems({QStringLiteral("Portrait"), QStringLiteral("Landscape")});
  auto* customLayout = new QFormLayout(custom);
  customLayout->addRow(QStringLiteral("Units:"), m_units);
  customLayout->addRow(QStringLiteral("Orientation:"), m_orientation);
  // The push order fixes the indexes used elsewhere: 0 to 3 are page and label size, 4 the column
  // count, 5 to 9 the margins and row spacing, 10 the column positions.
  for (std::size_t i = 0; i < std::size(kCustomNames); ++i) {
    auto* edit = new QLineEdit(QStringLiteral("0"), custom);
    edit->setObjectName(QLatin1StringView(kCustomNames[i]));
    customLayout->addRow(QLatin1StringView(kCustomCaptions[i]), edit);
    m_customEdits.push_back(edit);
  }

  auto* barcodes = new QGroupBox(QStringLiteral("Custom Barcodes"), this);
  m_pages = new QTabWidget(barcodes);
  m_pages->setObjectName(QStringLiteral("PageControl1"));
  // Pages are added in kTabTypes order, so a page index converts to a type through TabType. The
  // arrays m_tabEdits and m_manHeight are indexed by type, not by page.
  for (int index = 0; index < kBarcodeTypeCount; ++index)
    m_pages->addTab(BuildTab(kTabTypes[index]), LabelTabCaption(kTabTypes[index]));
  auto* checks = new QGridLayout;
  for (std::size_t i = 0; i < std::size(kPrintNames); ++i) {
    auto* check = new QCheckBox(QLatin1StringView(kPrintCaptions[i]), barcodes);
    check->setObjectName(QLatin1StringView(kPrintNames[i]));
    check->setChecked(true);
    // Three boxes to a row: index 7, class 3, lands in row 2, column 1.
    checks->addWidget(check, int(i) / 3, int(i) % 3);
    m_printChecks.push_back(check);
  }
  // Starts at today each time the dialog opens; LoadLabelSettings does not touch it.
  m_date = new QDateEdit(QDate::currentDate(), barcodes);
  m_date->setObjectName(QStringLiteral("cbDate"));
  m_miscText = new QLineEdit(barcodes);
  m_miscText->setObjectName(QStringLiteral("edtMiscText"));
  m_autoSize = OptsButton("btnGetDefaults", "Auto Size Label", barcodes);
  m_autoSizeAll = OptsButton("btnAutoSizeAll", "Auto Size All Labels", barcodes);
  m_update = OptsButton("btnAttrUpdate", "Update Viewer", barcodes);
  m_save = OptsButton("btnSaveSettings", "Save Settings", barcodes);
  auto* barcodesLayout = new QVBoxLayout(barcodes);
  barcodesLayout->addWidget(m_pages);
  barcodesLayout->addLayout(checks);
  auto* texts = new QFormLayout;
  texts->addRow(QStringLiteral("Date to Print:"), m_date);
  texts->addRow(QStringLiteral("Misc Text:"), m_miscText);
  barcodesLayout->addLayout(texts);
  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {m_autoSize, m_autoSizeAll, m_update, m_save}) buttons->addWidget(b);
  barcodesLayout->addLayout(buttons);

  m_previewPane = new QLabel(this);
  m_previewPane->setObjectName(QStringLiteral("ppViewer1"));
  auto* scroll = new QScrollArea(this);
  scroll->setWidget(m_previewPane);
  // Render sizes the preview label to its image. A resizable scroll area would stretch the label
  // to the viewport instead, and the scroll bars would no longer follow the zoom.
  scroll->setWidgetResizable(false);
  scroll->setMinimumWidth(420);
  m_ok = OptsButton("btnOK", "Print Barcodes", this);
  m_cancel = OptsButton("btnCancel", "Cancel", this);

  auto* left = new QGridLayout;
  left->addWidget(options, 0, 0);
  left->addWidget(printer, 0, 1);
  left->addWidget(products, 1, 0);
  left->addWidget(info, 1, 1);
  left->addWidget(custom, 0, 2, 2, 1);
  left->addWidget(barcodes, 2, 0, 1, 3);
  auto* body = new QHBoxLayout;
  body->addLayout(left);
  body->addWidget(scroll, 1);
  auto* bottom = new QHBoxLayout;
  bottom->addStretch();
  bottom->addWidget(m_ok);
  bottom->addWidget(m_cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(body);
  layout->addLayout(bottom);

  // clicked and activated fire for user actions, not for setChecked or setCurrentIndex. Code that
  // changes these controls must therefore call the handler itself, as LoadLabelSettings does with
  // ProductChange and LabelOptionsClick.
  connect(m_defaultLabels, &QRadioButton::clicked, this, &TfrmPrintOpts::LabelOptionsClick);
  connect(m_customLabels, &QRadioButton::clicked, this, &TfrmPrintOpts::LabelOptionsClick);
  connect(m_dotMatrix, &QRadioButton::clicked, this, &TfrmPrintOpts::PrinterKindClick);
  connect(m_laserJet, &QRadioButton::clicked, this, &TfrmPrintOpts::PrinterKindClick);
  connect(m_products, &QComboBox::activated, this, &TfrmPrintOpts::ProductChange);
  // currentIndexChanged also fires when code changes the index, so picking the stored printer
  // during loading refills the tray list before the stored tray is set.
  connect(m_printers, &QComboBox::currentIndexChanged, this, &TfrmPrintOpts::FillPaperTrays);
  connect(m_labels, &QListWidget::currentRowChanged, this, [this] {
    if (!m_loading) RefreshPreview();
  });
  connect(m_update, &QPushButton::clicked, this, &TfrmPrintOpts::UpdateViewer);
  // Fires for changes made by code as well, so AutoSizeAllClick also triggers it when it walks
  // through the tabs.
  connect(m_pages, &QTabWidget::currentChanged, this, [this] {
    if (!m_loading) Render();
  });
  connect(m_updateZoom, &QPushButton::clicked, this, &TfrmPrintOpts::Render);
  connect(m_autoSize, &QPushButton::clicked, this, &TfrmPrintOpts::AutoSizeClick);
  connect(m_autoSizeAll, &QPushButton::clicked, this, &TfrmPrintOpts::AutoSizeAllClick);
  connect(m_ok, &QPushButton::clicked, this, &TfrmPrintOpts::OkClick);
  connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(m_save, &QPushButton::clicked, this, &TfrmPrintOpts::SaveSettingsClick);
}

// Creates one page: eight rows of top, left and size edits under a heading row, then the bar
// height. The edits are registered in m_tabEdits under the type, which is how TabFromEdits and
// EditsFromTab find them.
QWidget* TfrmPrintOpts::BuildTab(int type) {
  auto* tab = new QWidget(this);
  auto* grid = new QGridLayout(tab);
  grid->addWidget(new QLabel(QStringLiteral("Top"), tab), 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("Left"), tab), 0, 2);
  grid->addWidget(new QLabel(QStringLiteral("Size"), tab), 0, 3);
  const QString prefix = QStringLiteral("edt") + LabelTabPrefix(type);
  for (int row = 0; row < 8; ++row) {
    grid->addWidget(new QLabel(QLatin1StringView(kRowCaptions[row]), tab), row + 1, 0);
    const QString name = prefix + QLatin1StringView(kRowNames[row]);
    // The barcode row has a width where the text rows have a font size.
    const QString size = row == 2 ? QStringLiteral("Width") : QStringLiteral("Font");
    const QString suffixes[3] = {QStringLiteral("Top"), QStringLiteral("Left"), size};
    for (int column = 0; column < 3; ++column) {
      auto* edit = new QLineEdit(QStringLiteral("0"), tab);
      edit->setObjectName(name + suffixes[column]);
      grid->addWidget(edit, row + 1, column + 1);
      // Three slots to a row, so the left edit of the "Class 2" row (row 6, column 1) is slot 19.
      // The tf constants must count in the same order, or values would be read from the wrong
      // edit.
      m_tabEdits[type][row * 3 + column] = edit;
    }
  }
  auto* manual = new QCheckBox(QStringLiteral("Manual Height Entry"), tab);
  manual->setObjectName(QStringLiteral("cb") + LabelTabPrefix(type) + QStringLiteral("ManHeight"));
  auto* height = new QLineEdit(QStringLiteral("0"), tab);
  height->setObjectName(prefix + QStringLiteral("BarHeight"));
  // Editable only while manual height is ticked; ManHeightClick and EditsFromTab keep the two in
  // step.
  height->setEnabled(false);
  grid->addWidget(new QLabel(QStringLiteral("Bar Height:"), tab), 9, 0);
  grid->addWidget(manual, 9, 1, 1, 2);
  grid->addWidget(height, 9, 3);
  m_manHeight[type] = manual;
  m_tabEdits[type][tfBarHeight] = height;
  connect(manual, &QCheckBox::clicked, this, &TfrmPrintOpts::ManHeightClick);
  return tab;
}

// Looks an edit up by its object name, comparing exactly, and returns null when no name matches,
// so a caller must check or be sure of the name.
QLineEdit* TfrmPrintOpts::CustomEdit(const char* name) const {
  for (QLineEdit* edit : m_customEdits)
    if (edit->objectName() == QLatin1StringView(name)) return edit;
  return nullptr;
}

// The same lookup for the print check boxes, null for an unknown name.
QCheckBox* TfrmPrintOpts::PrintCheck(const char* name) const {
  for (QCheckBox* check : m_printChecks)
    if (check->objectName() == QLatin1StringView(name)) return check;
  return nullptr;
}

int TfrmPrintOpts::ActiveType() const {
  return TabType(m_pages->currentIndex());
}

// Copies the edits as raw text; nothing is parsed or checked here, so an invalid entry travels on
// unchanged into the settings or the sheet job.
TLabelTab TfrmPrintOpts::TabFromEdits(int type) const {
  TLabelTab tab;
  const auto& e = m_tabEdits[type];
  tab.DescTop = e[tfDescTop]->text();
  tab.DescLeft = e[tfDescLeft]->text();
  tab.DescFont = e[tfDescFont]->text();
  tab.PriceTop = e[tfPriceTop]->text();
  tab.PriceLeft = e[tfPriceLeft]->text();
  tab.PriceFont = e[tfPriceFont]->text();
  tab.BarTop = e[tfBarTop]->text();
  tab.BarLeft = e[tfBarLeft]->text();
  tab.BarWidth = e[tfBarWidth]->text();
  tab.DateTop = e[tfDateTop]->text();
  tab.DateLeft = e[tfDateLeft]->text();
  tab.DateFont = e[tfDateFont]->text();
  tab.MiscTop = e[tfMiscTop]->text();
  tab.MiscLeft = e[tfMiscLeft]->text();
  tab.MiscFont = e[tfMiscFont]->text();
  // Each class takes three consecutive slots, so class index 1 reads its top from tfClass1Top + 3.
  for (int i = 0; i < 3; ++i) {
    tab.ClassTop[i] = e[tfClass1Top + 3 * i]->text();
    tab.ClassLeft[i] = e[tfClass1Left + 3 * i]->text();
    tab.ClassFont[i] = e[tfClass1Font + 3 * i]->text();
  }
  tab.ManHeight = m_manHeight[type]->isChecked();
  tab.BarHeight = e[tfBarHeight]->text();
  return tab;
}

// The reverse of TabFromEdits; a field added to one must be added to the other, or it is lost
// between loading and saving.
void TfrmPrintOpts::EditsFromTab(int type, const TLabelTab& tab) {
  const auto& e = m_tabEdits[type];
  // Must follow slots 0 to 14 exactly: description, price, bar, date and misc text, each as top,
  // left and size.
  const QString* texts[] = {&tab.DescTop,  &tab.DescLeft,  &tab.DescFont, &tab.PriceTop, &tab.PriceLeft,
                            &tab.PriceFont, &tab.BarTop,   &tab.BarLeft,  &tab.BarWidth, &tab.DateTop,
                            &tab.DateLeft, &tab.DateFont,  &tab.MiscTop,  &tab.MiscLeft, &tab.MiscFont};
  for (int f = 0; f < 15; ++f) e[f]->setText(*texts[f]);
  for (int i = 0; i < 3; ++i) {
    e[tfClass1Top + 3 * i]->setText(tab.ClassTop[i]);
    e[tfClass1Left + 3 * i]->setText(tab.ClassLeft[i]);
    e[tfClass1Font + 3 * i]->setText(tab.ClassFont[i]);
  }
  // setChecked does not emit clicked, so ManHeightClick and its warning stay out of loading. That
  // is why the height edit is enabled by hand two lines below.
  m_manHeight[type]->setChecked(tab.ManHeight);
  e[tfBarHeight]->setText(tab.BarHeight);
  e[tfBarHeight]->setEnabled(tab.ManHeight);
}

TLabelOptions TfrmPrintOpts::Options() const {
  TLabelOptions o;
  o.PrintDesc = m_printChecks[pcDesc]->isChecked();
  o.PrintPrice = m_printChecks[pcPrice]->isChecked();
  o.PrintBarcodes = m_printChecks[pcBarcodes]->isChecked();
  o.PrintDate = m_printChecks[pcDate]->isChecked();
  o.PrintMisc = m_printChecks[pcMisc]->isChecked();
  for (int i = 0; i < 3; ++i) o.PrintClass[i] = m_printChecks[pcClass1 + i]->isChecked();
  o.PrintHumanReadable = m_printChecks[pcHuman]->isChecked();
  o.MiscText = m_miscText->text();
  o.Date = m_date->date();
  // Anything but index 1 counts as portrait, including -1 for no selection.
  o.Portrait = m_orientation->currentIndex() != 1;
  return o;
}

TCustomArea TfrmPrintOpts::CustomAreaFromEdits() const {
  TCustomArea a;
  a.Units = m_units->currentIndex();
  // Pointers to the fields in the order of kCustomNames, so edit i fills field i. The texts are
  // taken as typed; ReadCustomArea does the parsing.
  QString* fields[] = {&a.PageWidth, &a.PageHeight, &a.Width,      &a.Height,      &a.Columns,  &a.MarginTop,
                       &a.MarginBottom, &a.MarginLeft, &a.MarginRight, &a.RowSpacing, &a.ColumnPos};
  for (std::size_t i = 0; i < std::size(fields); ++i) *fields[i] = m_customEdits[i]->text();
  return a;
}

// Turns the product index into a catalogue group, using the table of the chosen printer kind.
// Without a selection the result is an empty string.
QString TfrmPrintOpts::ProductGroup() const {
  const int index = m_products->currentIndex();
  if (m_dotMatrix->isChecked())
    return index >= 0 && index < int(std::size(kDotMatrixProducts)) ? QLatin1StringView(kDotMatrixProducts[index].group)
                                                                     : QString();
  return index >= 0 && index < int(std::size(kLaserProducts)) ? QLatin1StringView(kLaserProducts[index].group)
                                                               : QString();
}

// Puts the stored settings into the controls. Dependent lists are filled on the way, so a control
// that decides a list's content is set before that list, and the list before its stored index is
// applied.
void TfrmPrintOpts::LoadLabelSettings() {
  const TLabelSettings s = TLabelSettings::Load(m_settingsFile);
  m_printAtOnce = s.Defaults;
  // Set before FillLabelProducts, which reads this button to choose the product table.
  m_dotMatrix->setChecked(s.DotMatrix);
  m_laserJet->setChecked(!s.DotMatrix);
  const TLabelOptions& o = s.Options;
  const bool flags[] = {o.PrintDesc,     o.PrintPrice,    o.PrintBarcodes, o.PrintDate,           o.PrintMisc,
                        o.PrintClass[0], o.PrintClass[1], o.PrintClass[2], o.PrintHumanReadable};
  for (std::size_t i = 0; i < std::size(flags); ++i) m_printChecks[i]->setChecked(flags[i]);
  m_miscText->setText(o.MiscText);
  for (int type = 0; type < kBarcodeTypeCount; ++type) EditsFromTab(type, s.Tabs[type]);
  const TCustomArea& a = s.Custom;
  const QString fields[] = {a.PageWidth, a.PageHeight, a.Width,      a.Height,      a.Columns,  a.MarginTop,
                            a.MarginBottom, a.MarginLeft, a.MarginRight, a.RowSpacing, a.ColumnPos};
  for (std::size_t i = 0; i < std::size(fields); ++i) m_customEdits[i]->setText(fields[i]);
  m_units->setCurrentIndex(s.Units == 1 ? 1 : 0);
  m_orientation->setCurrentIndex(s.Orientation == 1 ? 1 : 0);
  // Preselects a default product; the stored index replaces it only if it fits the table just
  // filled.
  FillLabelProducts();
  if (s.LabelProducts >= 0 && s.LabelProducts < m_products->count()) m_products->setCurrentIndex(s.LabelProducts);
  // Changing the product box in code does not emit activated, so the label list is filled by this
  // call. Only then can the stored label row be checked against the count and selected.
  ProductChange();
  if (s.LabelItems >= 0 && s.LabelItems < m_labels->count()) m_labels->setCurrentRow(s.LabelItems);
  // The printer first: its trays are the ones the stored tray is picked from.
  m_printers->setCurrentIndex(std::max(m_printers->findText(s.PrinterName), m_printers->count() > 0 ? 0 : -1));
  // A stored value outside the three entries is pulled to the nearest one: 7 becomes 2 and -1
  // becomes 0.
  m_duplex->setCurrentIndex(std::clamp(s.Duplex, 0, m_duplex->count() - 1));
  m_printerOrientation->setCurrentIndex(s.PrintOrientation == 1 ? 1 : 0);
  m_trays->setCurrentIndex(std::clamp(s.PaperTray, 0, m_trays->count() - 1));
  (s.LabelOptions == 1 ? m_customLabels : m_defaultLabels)->setChecked(true);
  // Enables the controls that fit the chosen mode. With default labels it also sets the
  // orientation back to portrait, whatever was loaded above.
  LabelOptionsClick();
}

// Collects the controls into a settings object for saving, the counterpart of LoadLabelSettings.
// The edits of every type are included, also those on hidden tabs.
TLabelSettings TfrmPrintOpts::CurrentSettings() const {
  TLabelSettings s;
  s.DotMatrix = m_dotMatrix->isChecked();
  s.Laser = m_laserJet->isChecked();
  s.Options = Options();
  s.LabelOptions = m_customLabels->isChecked() ? 1 : (m_defaultLabels->isChecked() ? 0 : -1);
  s.PaperTray = m_trays->currentIndex();
  s.PrinterName = m_printers->currentText();
  s.Duplex = m_duplex->currentIndex();
  s.PrintOrientation = m_printerOrientation->currentIndex();
  s.LabelProducts = m_products->currentIndex();
  s.LabelItems = m_labels->currentRow();
  s.Units = m_units->currentIndex();
  s.Orientation = m_orientation->currentIndex();
  for (int type = 0; type < kBarcodeTypeCount; ++type) s.Tabs[type] = TabFromEdits(type);
  s.Custom = CustomAreaFromEdits();
  return s;
}

// Refills the product box for the printer kind. It leaves the label list alone, so callers follow
// it with ProductChange.
void TfrmPrintOpts::FillLabelProducts() {
  m_products->clear();
  if (m_dotMatrix->isChecked())
    for (const TProduct& p : kDotMatrixProducts) m_products->addItem(QLatin1StringView(p.name));
  else
    for (const TProduct& p : kLaserProducts) m_products->addItem(QLatin1StringView(p.name));
  // This name occurs in both tables, at index 2 for dot matrix and index 1 for laser, so either
  // kind starts with a valid selection.
  m_products->setCurrentIndex(m_products->findText(QStringLiteral("Avery Standard")));
}

// Lists the label formats of the selected product and, outside loading, selects the first one and
// fits the active tab to it.
void TfrmPrintOpts::ProductChange() {
  // The old value is kept and restored rather than set to false, because LoadLabelSettings calls
  // this too and its own loading phase must not end here.
  const bool loading = m_loading;
  // Clearing and filling the list can change the current row; with the flag set, that does not
  // start a preview for a half-filled list.
  m_loading = true;
  m_labels->clear();
  try {
    m_labels->addItems(LabelFormatNames(m_folder, ProductGroup()));
  } catch (const Exception& e) {
    Tell(e);
  }
  m_loading = loading;
  if (!m_loading) {
    // The row change runs RefreshPreview, which copies the format into the custom edits.
    // AutoSizeClick works from the width and height in m_def, so the edits are read into m_def
    // before it is called.
    if (m_labels->count() > 0) m_labels->setCurrentRow(0);
    ReadCustomAreaEdits();
    AutoSizeClick();
  }
}

// Keeps the tray position when the printer changes, limited to the new list: the fourth tray
// (index 3) on a printer with two trays becomes index 1. m_trayList and the box are filled in the
// same order, so PrintChoices can use one index for both.
void TfrmPrintOpts::FillPaperTrays() {
  const int tray = m_trays->currentIndex();
  m_trayList = CurrentPrinters().Trays(m_printers->currentText());
  m_trays->clear();
  for (const TPaperTray& t : m_trayList) m_trays->addItem(t.name);
  if (m_trays->count() > 0) m_trays->setCurrentIndex(std::clamp(tray, 0, m_trays->count() - 1));
}

TPrintChoices TfrmPrintOpts::PrintChoices() const {
  TPrintChoices choices;
  choices.printer = m_printers->currentText();
  const int tray = m_trays->currentIndex();
  // With no tray selected, the tray in the result keeps its default.
  if (tray >= 0 && tray < m_trayList.size()) choices.tray = m_trayList[tray].source;
  // "Horizontal" binds on the short edge, "Vertical" on the long one.
  constexpr QPrinter::DuplexMode kDuplex[] = {QPrinter::DuplexNone, QPrinter::DuplexShortSide,
                                              QPrinter::DuplexLongSide};
  // The array follows the entries of the duplex box; the clamp turns -1, no selection, into no
  // duplex.
  choices.duplex = kDuplex[std::clamp(m_duplex->currentIndex(), 0, 2)];
  return choices;
}

// The products must be refilled first, since ProductChange derives the catalogue group from the
// new product selection.
void TfrmPrintOpts::PrinterKindClick() {
  FillLabelProducts();
  ProductChange();
}

// Switches between catalogue and custom labels: the product, label and printer kind controls are
// enabled only for the former, the custom group only for the latter.
void TfrmPrintOpts::LabelOptionsClick() {
  const bool custom = m_customLabels->isChecked();
  m_custom->setEnabled(custom);
  for (QWidget* w : std::initializer_list<QWidget*>{m_products, m_labels, m_dotMatrix, m_laserJet})
    w->setEnabled(!custom);
  m_orientation->setEnabled(custom);
  // Catalogue labels are laid out in portrait, so a landscape choice left from custom mode is
  // dropped; it would also make AutoSizeClick refuse.
  if (!custom) m_orientation->setCurrentIndex(0);
  if (!m_loading) RefreshPreview();
}

// Reads the selected format and writes its measurements into the custom edits. Returns false,
// leaving the edits as they were, when nothing is selected, the read fails or the format isn't
// found.
bool TfrmPrintOpts::SelectLabelFormat() {
  QListWidgetItem* item = m_labels->currentItem();
  if (!item) return false;
  const QString entry = item->text();
  // An entry is the name, a five-character separator and the kind. For "ABC  -  Address" the
  // separator is at 3, so the name is the first three characters and the kind starts at 8. Without
  // a separator the whole entry is the name and the kind is empty.
  const int at = entry.indexOf(QStringLiteral("  -  "));
  const QString name = at < 0 ? entry : entry.left(at);
  const QString kind = at < 0 ? QString() : entry.mid(at + 5);
  TLabelDefinition found;
  bool ok = false;
  try {
    ok = ReadLabelFormat(m_folder, ProductGroup(), kind, name, found);
  } catch (const Exception& e) {
    Tell(e);
    return false;
  }
  if (!ok) {
    CurrentMessages().Error(QStringLiteral("The Label selected can't be found in the table. Please report \r\nthis error."));
    return false;
  }
  // Only the type goes straight into m_def. The measurements reach it through the edits when
  // ReadCustomAreaEdits runs, so catalogue and custom labels share one parsing path.
  m_def.LabelType = found.LabelType;
  const double values[] = {found.PageWidth, found.PageHeight, found.Width, found.Height};
  for (int i = 0; i < 4; ++i) m_customEdits[i]->setText(LabelMeasureText(values[i]));
  m_customEdits[4]->setText(QString::number(found.Columns));
  const double margins[] = {found.MarginTop, found.MarginBottom, found.MarginLeft, found.MarginRight, found.RowSpacing};
  for (int i = 0; i < 5; ++i) m_customEdits[5 + i]->setText(LabelMeasureText(margins[i]));
  QString positions;
  // A single column leaves the text empty. With more, each column adds its position and a
  // semicolon, so three columns give three entries; at most five are written.
  for (int i = 0; i < 5; ++i)
    if (found.Columns > 1 && i < found.Columns) positions += LabelMeasureText(found.ColumnPositions[i]) + u';';
  m_customEdits[10]->setText(positions);
  return true;
}

// Parses the custom edits into m_def and refreshes the information labels. On bad input it reports
// the error and returns false, and the labels still show what m_def holds.
bool TfrmPrintOpts::ReadCustomAreaEdits() {
  const bool ok = ReadCustomArea(CustomAreaFromEdits(), m_def);
  if (!ok) CurrentMessages().Error(QLatin1StringView(kInvalidCustomArea));
  m_lblType->setText(m_customLabels->isChecked() ? QStringLiteral("Custom") : m_def.LabelType);
  m_lblHeight->setText(LabelMeasureText(m_def.Height));
  m_lblWidth->setText(LabelMeasureText(m_def.Width));
  m_lblPageSize->setText(LabelPageSizeText(m_def, m_paperName));
  return ok;
}

// With default labels the selected format overwrites the custom edits first; with custom labels
// the user's entries are used as they stand.
void TfrmPrintOpts::RefreshPreview() {
  if (m_defaultLabels->isChecked()) SelectLabelFormat();
  UpdateViewer();
}

// During loading m_def is still updated from the edits, only the drawing is left out.
void TfrmPrintOpts::UpdateViewer() {
  ReadCustomAreaEdits();
  if (!m_loading) Render();
}

// Builds the sheets to print: the labels of all types, with the skipped places in front, unlike
// the preview. It uses m_def as last read, so OkClick reads the edits first. Exceptions pass to
// the caller.
TReportDocument TfrmPrintOpts::PrintDocument() const {
  TLabelSheetJob job;
  job.Labels = m_rows;
  job.LabelsToSkip = m_skip;
  job.Definition = m_def;
  for (int type = 0; type < kBarcodeTypeCount; ++type) job.Tabs[type] = TabFromEdits(type);
  job.Options = Options();
  job.V3Format = m_v3;
  job.ActiveType = ActiveType();
  return BuildLabelSheets(job);
}

// Builds the sheets for the active tab's labels and draws the first page. If building fails or the
// zoom is invalid, it reports that and leaves the old picture in place.
void TfrmPrintOpts::Render() {
  TLabelSheetJob job;
  const int type = ActiveType();
  // The preview shows the codes of the active tab's type.
  for (const TCodeRow& row : m_rows)
    if (row.Type == type) job.Labels.push_back(row);
  // The preview starts at the first place of the sheet, whatever number of places the print run
  // skips.
  job.LabelsToSkip = 0;
  job.Definition = m_def;
  for (int t = 0; t < kBarcodeTypeCount; ++t) job.Tabs[t] = TabFromEdits(t);
  job.Options = Options();
  job.V3Format = m_v3;
  job.ActiveType = type;
  try {
    m_preview = BuildLabelSheets(job);
  } catch (const Exception& e) {
    Tell(e);
    return;
  }
  bool ok = false;
  const int zoom = m_zoom->text().trimmed().toInt(&ok);
  // Texts that are no whole number, zero and negative values are refused; the scale below would
  // otherwise give an image with no usable size.
  if (!ok || zoom <= 0) {
    CurrentMessages().Error(QStringLiteral("'%1' is not a valid integer value").arg(m_zoom->text()));
    return;
  }
  // Reached when the active tab yields no pages; the picture is removed so that none from another
  // tab stays visible.
  if (m_preview.IsEmpty()) {
    m_previewPane->clear();
    return;
  }
  // Half the screen's size at 100 %: the whole page shows beside the controls.
  const double scale = zoom / 100.0 * 0.5;
  const QSizeF page = m_preview.setup.PageSize();
  // At zoom 100 the scale is 0.5, so a page of 816 by 1056 units becomes 409 by 529 pixels. The
  // extra pixel covers the fraction cut off by int().
  QImage image(QSize(int(page.width() * scale) + 1, int(page.height() * scale) + 1), QImage::Format_RGB32);
  // 3780 dots per metre is about 96 per inch. Scaling the image's resolution along with its size
  // makes fonts given in points shrink or grow with the page.
  image.setDotsPerMeterX(int(3780 * scale));
  image.setDotsPerMeterY(int(3780 * scale));
  image.fill(Qt::white);
  {
    // The block ends the painter before the image is converted to a pixmap below.
    QPainter painter(&image);
    RenderPage(painter, m_preview, 0);
    // The outline of every label place, as the preview shows its shapes.
    painter.setPen(QPen(Qt::lightGray, 0));
    for (const QRectF& place : m_def.SheetPlaces()) {
      // Converts label units to image pixels. If PerInch() is 25.4, a width of 50.8 at zoom 100
      // becomes 50.8 * 96 / 25.4 * 0.5 = 96 pixels.
      const double k = 96 / m_def.PerInch() * scale;
      painter.drawRect(QRectF(place.left() * k, place.top() * k, place.width() * k, place.height() * k));
    }
  }
  m_previewPane->setPixmap(QPixmap::fromImage(image));
  // The scroll area does not resize its widget, so the label must take the image's size here or
  // the page would be cut off.
  m_previewPane->resize(image.size());
}

// Fits the active tab's fields to the label size in m_def and writes them back into the edits.
// Landscape is refused with a warning and changes nothing.
void TfrmPrintOpts::AutoSizeClick() {
  if (m_orientation->currentIndex() == 1) {
    CurrentMessages().Warning(QLatin1StringView(kNoLandscapeAutoSize));
    return;
  }
  const int type = ActiveType();
  TLabelTab tab = TabFromEdits(type);
  const TTextMeasurer measurer;
  TReportFont misc;
  misc.family = QStringLiteral("Verdana");
  misc.size = 8;
  // The measured width is in 96ths of an inch and is converted to the units of m_def, which the
  // label's width and height use too. A text 192 wide is two inches, so two times PerInch().
  const double miscWidth = measurer.TextWidth(misc, m_miscText->text()) / 96 * m_def.PerInch();
  const QString warning = AutoSizeLabel(type, tab, Options(), m_def.Width, m_def.Height, 0, 0, miscWidth);
  // The new values are written back even when there is a warning, which is shown after them.
  EditsFromTab(type, tab);
  if (!warning.isEmpty()) CurrentMessages().Warning(warning);
  if (!m_loading) Render();
}

// AutoSizeClick works on the active tab, so each visible tab is selected in turn and the original
// one restored at the end.
void TfrmPrintOpts::AutoSizeAllClick() {
  const int active = m_pages->currentIndex();
  for (int index = 0; index < kBarcodeTypeCount; ++index) {
    if (!m_pages->isTabVisible(index)) continue;
    m_pages->setCurrentIndex(index);
    AutoSizeClick();
    // In landscape each call would only repeat the same warning, so the loop stops after the
    // first.
    if (m_orientation->currentIndex() == 1) break;
  }
  m_pages->setCurrentIndex(active);
  // Returning to a tab that is already current emits no change, so the preview is drawn
  // explicitly.
  Render();
}

// The clicked box lies on the visible page, so the active type is the one it belongs to.
void TfrmPrintOpts::ManHeightClick(bool checked) {
  const int type = ActiveType();
  // Only these types get the ratio warning; btCode39, btMsi and btInterleaved switch to manual
  // height silently. Unticking never warns.
  const bool ratio = type == btUpcA || type == btUpcE || type == btEan13 || type == btEan8 || type == btCode128;
  if (checked && ratio && !m_loading)
    CurrentMessages().Show(TMsgKind::Plain,
                           QStringLiteral("Warning! Changing the Height/Width Ratio may result in problems with scanning!"));
  m_tabEdits[type][tfBarHeight]->setEnabled(checked);
}

// Reads the edits, builds the sheets, prints, saves the settings and closes. If building fails,
// the dialog stays open so the entries can be corrected.
void TfrmPrintOpts::OkClick() {
  // Brings m_def up to date with values typed since the last preview, as typing alone does not
  // update it.
  ReadCustomAreaEdits();
  TReportDocument doc;
  try {
    doc = PrintDocument();
  } catch (const Exception& e) {
    Tell(e);
    return;
  }
  // This is the page orientation for the printer. The label orientation is a separate box and has
  // already gone into the sheets through Options().
  if (m_printerOrientation->currentIndex() == 1) doc.setup.SetOrientation(TPageOrientation::Landscape);
  PrintDocumentOrOffer(doc, PrintChoices(), this);
  m_printed = true;
  // The print step is already over, so a failure to save is reported but does not keep the dialog
  // open.
  try {
    CurrentSettings().Save(m_settingsFile);
  } catch (const Exception& e) {
    Tell(e);
  }
  accept();
}

// Saves without printing and leaves the dialog open. On failure it returns before the
// confirmation, so that message appears only after Save ran without an exception.
void TfrmPrintOpts::SaveSettingsClick() {
  try {
    CurrentSettings().Save(m_settingsFile);
  } catch (const Exception& e) {
    Tell(e);
    return;
  }
  CurrentMessages().Information(QStringLiteral("Settings saved to ") + m_settingsFile +
                                QStringLiteral("\r\n(You can change this location on the main barcoding screen.)"));
}
