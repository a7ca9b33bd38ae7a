/*
 * Tests the label options dialog from its edits and tabs to the preview, the printer and the
 * stored settings. The fixture opens the dialog over three fixed labels and a settings file in the
 * test's directory, so opening it again shows what an earlier print stored. Printers are replaced
 * by scripted lists: one is empty, which leads to a PDF, and the other makes printers that note
 * their own state as they are destroyed. Replacements must be in place before the dialog opens.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include "BarcodingTestSupport.h"
#include "barcoding/forms/BarcodePrintOptsFm.h"
#include "platform/IniFile.h"
#include "platform/report/forms/ReportPrinting.h"
#include "support/RecordingPrinter.h"
#include "support/Typing.h"

#include <utility>

namespace {

// Two UPC A labels and one EAN 13 label, numbered 1 to 3. The uneven split lets a test tell one
// tab's preview, with two bands, from the whole set of three.
std::vector<TCodeRow> UpcAndEanLabels() {
  std::vector<TCodeRow> labels;
  const struct {
    const char* code;
    int type;
  } rows[] = {{"036000291452", btUpcA}, {"036000291452", btUpcA}, {"4006381333931", btEan13}};
  double number = 0;
  for (const auto& r : rows) {
    TCodeRow row;
    row.Number = ++number;
    row.StrPLUCode = QLatin1StringView(r.code);
    row.PLUCode = row.StrPLUCode.toDouble();
    row.Type = r.type;
    row.Description = QStringLiteral("Item");
    row.Price1 = 1.5;
    row.Count = 1;
    labels.push_back(row);
  }
  return labels;
}

// What a print left on its printer, read when the print is done with it.
struct TPrinterSeen {
  QString name;
  QPrinter::PaperSource tray;
  QPrinter::DuplexMode duplex;
  QPageLayout::Orientation orientation;
  int pages;
};

class TSeenPrinter : public TRecordingPrinter {
public:
  TSeenPrinter(QString name, std::vector<TPrinterSeen>& seen) : m_name(std::move(name)), m_seen(seen) {}
  ~TSeenPrinter() override {
    // The print owns its printer and releases it, so the destructor is the last point where the
    // settings can be read. The base part still exists while this body runs, which keeps Engine()
    // usable. The vector is held by reference and must outlive each printer.
    m_seen.push_back({m_name, paperSource(), duplex(), Engine().Layout().orientation(), Engine().Pages()});
  }

private:
  QString m_name;
  std::vector<TPrinterSeen>& m_seen;
};

// A computer with no printer set up.
class TNoPrinters : public TPrinterList {
public:
  QStringList Names() const override { return {}; }
  std::unique_ptr<QPrinter> Make(const QString&) const override { return nullptr; }
};

// Two printers, the second with trays of its own.
class TScriptedPrinters : public TPrinterList {
public:
  QStringList Names() const override { return {"Front Desk", "Label Laser"}; }
  QList<TPaperTray> Trays(const QString& printer) const override {
    // Only the second printer has more than the automatic tray, so the tray list shows which
    // printer it was filled for.
    if (printer != "Label Laser") return {{"Automatically Select", QPrinter::Auto}};
    return {{"Automatically Select", QPrinter::Auto}, {"Label Drawer", QPrinter::Lower},
            {"Manual Feed", QPrinter::Manual}};
  }
  std::unique_ptr<QPrinter> Make(const QString& printer) const override {
    // A name that is not in the list gives no printer, so nothing is recorded for it.
    if (!Names().contains(printer)) return nullptr;
    return std::make_unique<TSeenPrinter>(printer, seen);
  }
  // Mutable because Make is const but hands this vector to each printer it creates.
  mutable std::vector<TPrinterSeen> seen;
};

class PrintOptsTest : public BarcodingTest {
protected:
  void Open() {
    // On a second call the new dialog is fully built before the assignment destroys the old one,
    // so both exist for a moment.
    dialog = std::make_unique<TfrmPrintOpts>(dir.path(), UpcAndEanLabels(), 0, false, dir.file("Labels.ini"));
    dialog->show();
  }
  void Type(const char* edit, const QString& text) {
    TypeInto(dialog->CustomEdit(edit), text);
    // Tab moves the focus on, so the edit is left as it would be by a user before the next one is
    // typed into.
    PressTab();
  }
  std::unique_ptr<TfrmPrintOpts> dialog;
};

}  // namespace

TEST_F(PrintOptsTest, OnlyTheTabsOfThePrintedTypesAndNoClassesWithoutTheirColumns) {
  Open();
  QTabWidget* pages = dialog->PageControl1();
  QStringList visible;
  for (int i = 0; i < pages->count(); ++i)
    if (pages->isTabVisible(i)) visible << pages->tabText(i);
  // Tab texts are compared in tab order, and one tab stands for both UPC A labels.
  EXPECT_EQ(visible, (QStringList{"UPC A Codes", "EAN 13 Codes"}));
  EXPECT_FALSE(dialog->PrintCheck("cbxPrintClass1")->isEnabled());
  EXPECT_FALSE(dialog->PrintCheck("cbxPrintClass3")->isChecked());
  EXPECT_FALSE(dialog->TabEdit(btUpcA, TfrmPrintOpts::tfClass2Top)->isEnabled());
}

TEST_F(PrintOptsTest, ACustomGeometryTypedInLaysOutThePreview) {
  Open();
  Toggle(dialog->rbCustomLabels());
  Type("edtPageWidth", "8.5");
  Type("edtPageHeight", "11");
  Type("edtWidth", "2.52");
  Type("edtHeight", "1.33");
  Type("edtNumColumns", "3");
  Type("edtMargeTop", "0.5");
  // One position for each of the three columns, separated by semicolons and counted from 0, so
  // index 1 is 2.88.
  Type("edtColumnPos", "0.25;2.88;5.51");
  dialog->btnAttrUpdate()->click();
  EXPECT_EQ(dialog->lblType()->text(), "Custom");
  EXPECT_EQ(dialog->lblPageSize()->text(), "(8.5 X 11)");
  EXPECT_EQ(dialog->lblWidth()->text(), "2.52");
  EXPECT_EQ(dialog->LabelDef().ColumnPositions[1], 2.88);
  // The preview shows the active tab's codes: the two UPC A labels, the first
  // in the first place.
  dialog->PageControl1()->setCurrentIndex(0);
  QApplication::processEvents();
  // The assertion stops the test here because the next lines index page 0.
  ASSERT_EQ(dialog->PreviewDocument().PageCount(), 1);
  EXPECT_EQ(dialog->PreviewDocument().pages[0].bands.size(), 2u);
  // The top margin of 0.5 inch becomes 48 in preview units, at 96 to the inch.
  EXPECT_EQ(dialog->PreviewDocument().pages[0].bands[0].top, 0.5 * 96);
  EXPECT_FALSE(dialog->Preview()->pixmap().isNull());

  // The empty middle entry makes the list invalid, and the update reports it instead of laying out
  // the labels.
  Type("edtColumnPos", "0.25;;1");
  dialog->btnAttrUpdate()->click();
  EXPECT_EQ(messages.Texts().last(), "There is an invalid value in the Custom Area");
}

TEST_F(PrintOptsTest, AStockLabelFillsTheCustomAreaAndAutoSizeThePlacement) {
  Open();
  Toggle(dialog->rbDefaultLabels());
  // A missing settings file leaves the first product; the arrow key picks the next.
  EXPECT_EQ(dialog->cbxLabelProducts()->currentText(), "Avery A4 and A5 Sizes");
  ActivateWindowOf(dialog->cbxLabelProducts());
  dialog->cbxLabelProducts()->setFocus();
  QTest::keyClick(dialog->cbxLabelProducts(), Qt::Key_Down);
  EXPECT_EQ(dialog->cbxLabelProducts()->currentText(), "Avery Standard");
  QListWidget* labels = dialog->lbxLabels();
  // The match is exact, including the two spaces on each side of the dash. Finding exactly one
  // item is asserted because first() needs a non-empty list.
  const QList<QListWidgetItem*> found = labels->findItems("5160  -  Address", Qt::MatchExactly);
  ASSERT_EQ(found.size(), 1);
  ClickCell(labels, labels->row(found.first()), 0);
  EXPECT_EQ(dialog->CustomEdit("edtWidth")->text(), "2.625");
  // The positions filled in from the stock end with a semicolon, so a trailing one has to be
  // accepted when the custom area is read.
  EXPECT_EQ(dialog->CustomEdit("edtColumnPos")->text(), "0.1875;2.9375;5.6875;");
  // Reading the custom area after the stock names the label "Custom" again.
  EXPECT_EQ(dialog->lblType()->text(), "Custom");
  dialog->PageControl1()->setCurrentIndex(0);
  dialog->btnGetDefaults()->click();
  EXPECT_EQ(dialog->TabEdit(btUpcA, TfrmPrintOpts::tfBarWidth)->text(), "0.0075");
  EXPECT_EQ(dialog->TabEdit(btUpcA, TfrmPrintOpts::tfBarLeft)->text(), "0.7375");
  EXPECT_EQ(dialog->PreviewDocument().pages[0].bands.size(), 2u);

  // A manual bar height asks first.
  Toggle(dialog->ManHeight(btUpcA));
  EXPECT_EQ(messages.Texts().last(), "Warning! Changing the Height/Width Ratio may result in problems with scanning!");
  EXPECT_TRUE(dialog->TabEdit(btUpcA, TfrmPrintOpts::tfBarHeight)->isEnabled());
}

TEST_F(PrintOptsTest, PrintWithoutAPrinterSavesThePdfAndTheSettings) {
  const TDefaultPrinterSource oldPrinters = SetDefaultPrinterSource([] { return std::unique_ptr<QPrinter>(); });
  // Declared before the scope object that refers to it, so it is destroyed after that object.
  TNoPrinters none;
  const TScopedPrinters scoped(none);
  const QString pdf = dir.file("labels.pdf");
  // The chooser captures the local path by reference and is installed globally, so it has to be
  // replaced before this test returns.
  const TPdfFileChooser oldChooser = SetPdfFileChooser([&](QWidget*, const QString&) { return pdf; });
  Open();
  Toggle(dialog->rbDefaultLabels());
  dialog->lbxLabels()->setCurrentRow(0);
  // Answers must be queued before the click, because the question is asked while btnOK is being
  // handled. Choice 1 leads to the PDF file.
  messages.QueueChoice(1);
  dialog->btnOK()->click();
  EXPECT_TRUE(dialog->Printed());
  EXPECT_TRUE(QFile::exists(pdf));
  EXPECT_EQ(messages.Texts().last(), "Saved as " + pdf);
  // The dialog was given Labels.ini, but its settings are read back from Labels.INI. The spelling
  // matters where file names are case-sensitive.
  const TIniFile ini(dir.file("Labels.INI"));
  EXPECT_EQ(ini.ReadString("Barcoding", "LabelOptions", ""), "0");
  EXPECT_EQ(ini.ReadString("Barcoding", "UPCABarWidth", ""), "0.0075");


  // "Print Using Last Setup" stored: the next dialog prints by itself.
  TIniFile(dir.file("Labels.INI")).WriteBool("Barcoding", "Defaults", true);
  // Without removing the first PDF, the later existence check would pass even if the second dialog
  // printed nothing.
  QFile::remove(pdf);
  // Queued before Open, since this dialog prints without a click.
  messages.QueueChoice(1);
  Open();
  EXPECT_TRUE(dialog->PrintAtOnce());
  // The automatic print may need the event loop, so the test keeps it running for up to five
  // seconds.
  EXPECT_TRUE(QTest::qWaitFor([&] { return dialog->Printed(); }, 5000));
  EXPECT_TRUE(QFile::exists(pdf));
  SetPdfFileChooser(oldChooser);
  SetDefaultPrinterSource(oldPrinters);
}

namespace {

// Picks a combo box's entry with the arrow keys, as a user does.
void PickWithKeys(QComboBox* box, int index) {
  ActivateWindowOf(box);
  box->setFocus();
  while (box->currentIndex() < index) QTest::keyClick(box, Qt::Key_Down);
  while (box->currentIndex() > index) QTest::keyClick(box, Qt::Key_Up);
}

}  // namespace

TEST_F(PrintOptsTest, ThePrinterTrayAndSidesChosenReachThePrinterAndAreKept) {
  TScriptedPrinters printers;
  const TScopedPrinters scoped(printers);
  // The first four numbers are combo box positions and the rest is what the printer must then
  // report. Case one picks printer 1 and its tray 2, which is Manual Feed. The last case returns
  // to position 0 everywhere, so the keys also have to move upwards.
  const struct {
    int printer, tray, duplex, orientation;
    QString name;
    QPrinter::PaperSource source;
    QPrinter::DuplexMode sides;
    QPageLayout::Orientation page;
  } cases[] = {
      {1, 2, 1, 0, "Label Laser", QPrinter::Manual, QPrinter::DuplexShortSide, QPageLayout::Portrait},
      {1, 1, 2, 1, "Label Laser", QPrinter::Lower, QPrinter::DuplexLongSide, QPageLayout::Landscape},
      {0, 0, 0, 0, "Front Desk", QPrinter::Auto, QPrinter::DuplexNone, QPageLayout::Portrait},
  };
  // All zero because no settings have been stored when the first dialog opens.
  int stored[4] = {0, 0, 0, 0};
  for (const auto& c : cases) {
    Open();
    // Each dialog shows what the print before it stored.
    EXPECT_EQ(dialog->cbxPrinterList()->currentIndex(), stored[0]) << c.name.toStdString();
    EXPECT_EQ(dialog->cbxPaperTrays()->currentIndex(), stored[1]);
    EXPECT_EQ(dialog->cbxDuplex()->currentIndex(), stored[2]);
    EXPECT_EQ(dialog->cbxOrientation()->currentIndex(), stored[3]);
    Toggle(dialog->rbDefaultLabels());
    dialog->lbxLabels()->setCurrentRow(0);
    // The printer comes first because the trays offered depend on it: tray 2 exists only for Label
    // Laser.
    PickWithKeys(dialog->cbxPrinterList(), c.printer);
    PickWithKeys(dialog->cbxPaperTrays(), c.tray);
    PickWithKeys(dialog->cbxDuplex(), c.duplex);
    PickWithKeys(dialog->cbxOrientation(), c.orientation);
    const std::size_t before = printers.seen.size();
    dialog->btnOK()->click();
    // A record appears only when a printer is destroyed, so one more means that the print made a
    // single printer and released it before the click returned. It also guarantees that back() has
    // an element.
    ASSERT_EQ(printers.seen.size(), before + 1) << c.name.toStdString();
    const TPrinterSeen& seen = printers.seen.back();
    EXPECT_EQ(seen.name, c.name);
    EXPECT_EQ(seen.tray, c.source) << c.name.toStdString();
    EXPECT_EQ(seen.duplex, c.sides) << c.name.toStdString();
    EXPECT_EQ(seen.orientation, c.page) << c.name.toStdString();
    // All three labels fit on one sheet of the first stock label.
    EXPECT_EQ(seen.pages, 1);
    const int now[4] = {c.printer, c.tray, c.duplex, c.orientation};
    std::copy(std::begin(now), std::end(now), std::begin(stored));
  }
  const TIniFile ini(dir.file("Labels.INI"));
  EXPECT_EQ(ini.ReadString("PrintDialog", "PrinterName", ""), "Front Desk");
  EXPECT_EQ(ini.ReadSections().last(), "PrintDialog");

  // A stored printer that is gone gives the list's first; the second's trays
  // are not offered for it.
  TIniFile(dir.file("Labels.INI")).WriteString("PrintDialog", "PrinterName", "Back Office");
  Open();
  EXPECT_EQ(dialog->cbxPrinterList()->currentText(), "Front Desk");
  // Label Laser has three trays and Front Desk one, so a count of 1 shows that the list was filled
  // for the fallback printer.
  EXPECT_EQ(dialog->cbxPaperTrays()->count(), 1);
}
