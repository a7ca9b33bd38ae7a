/*
 * Loads settings into a three-tab dialog and writes them back in one go on OK. The constructor
 * builds the widgets, connects the buttons and then calls FormCreate, which reads the stored
 * values and opens the first tab. Radio choices are stored by button id and the shown page is
 * known by tab index, so the order in which buttons and tabs are added matters. OK gathers the
 * changes, writes them to the file and then hands the retry values to the running queue. The modem
 * list and the clearing of history do not wait for OK, and Cancel does not undo them.
 */
#include "shell/forms/FileNameOptionsFM.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "comm/HistoryUnit.h"
#include "framework/GlobalValues.h"
#include "framework/forms/KorvaneEdit.h"
#include "platform/Messages.h"
#include "shell/CommServices.h"
#include "shell/forms/ModemSetupFm.h"

namespace {

// Section names that are used in more than one place here; reading and writing must agree on them,
// or a saved value would not be found again.
const QString kHistory = QStringLiteral("History");
const QString kImportOptions = QStringLiteral("ImportOptions");
const QString kTecExport = QStringLiteral("TecExport");

// The replaceable chooser lives in a function-local static, so it is created on first use and
// shared by all instances of the dialog. It starts empty, which means the ordinary file dialog is
// used.
TfrmFiles::TFileChooser& FileChooser() {
  static TfrmFiles::TFileChooser chooser;
  return chooser;
}

// Makes an integer field that accepts 0 up to high. Mask and limit are given separately and have
// to fit each other: two digits "00" go with "99", three digits "000" with "999".
TKorvaneEdit* NumberField(QWidget* parent, const char* name, const QString& mask, const QString& high) {
  auto* field = new TKorvaneEdit(parent);
  field->setObjectName(QLatin1StringView(name));
  field->SetDataType(TDataType::DTInteger);
  field->SetEditMask(mask);
  field->SetRangeLow(QStringLiteral("0"));
  field->SetRangeHigh(high);
  return field;
}

// The object name is set apart from the caption, so the box can still be found by name when its
// caption changes.
QCheckBox* Check(QWidget* parent, const char* name, const QString& caption) {
  auto* box = new QCheckBox(caption, parent);
  box->setObjectName(QLatin1StringView(name));
  return box;
}

// A radio group: its buttons numbered from 0 in a box of that caption.
QGroupBox* RadioGroup(QWidget* parent, QButtonGroup*& group, const char* name, const QString& caption,
                      const QStringList& items) {
  // The box owns both the button group and the buttons, so the group pointer handed back to the
  // caller is valid as long as the box lives.
  auto* box = new QGroupBox(caption, parent);
  box->setObjectName(QLatin1StringView(name));
  group = new QButtonGroup(box);
  group->setObjectName(QLatin1StringView(name));
  auto* layout = new QVBoxLayout(box);
  for (int i = 0; i < items.size(); ++i) {
    auto* button = new QRadioButton(items.at(i), box);
    // The id is the position in items, and it is this number that goes into the settings file.
    // Inserting or reordering items would give another meaning to values already saved.
    group->addButton(button, i);
    layout->addWidget(button);
  }
  return box;
}

// An index without a button changes nothing. In a fresh group with ids 0 to 3, a stored 7 leaves
// no button checked, and checkedId() then returns -1.
void Select(QButtonGroup* group, int index) {
  if (QAbstractButton* button = group->button(index)) button->setChecked(true);
}

// Moves a widget that was created as a child of the dialog into a captioned box, which from then
// on owns it and deletes it.
QGroupBox* Framed(QWidget* parent, const QString& caption, QWidget* inside) {
  auto* box = new QGroupBox(caption, parent);
  auto* layout = new QVBoxLayout(box);
  inside->setParent(box);
  layout->addWidget(inside);
  return box;
}

}  // namespace

// Passing an empty function brings the file dialog back. A caller that sets a chooser for a while
// can keep the returned one and put it back afterwards.
TfrmFiles::TFileChooser TfrmFiles::SetFileChooser(TFileChooser chooser) {
  return std::exchange(FileChooser(), std::move(chooser));
}

// The fields are created here with the dialog as parent and move to their tab when they are put in
// its layout. The two radio groups start as nullptr because RadioGroup fills them in further down,
// once their page exists.
TfrmFiles::TfrmFiles(QWidget* parent)
    : QDialog(parent),
      m_notebook(new QTabWidget(this)),
      m_exportType(nullptr),
      m_appendComm(Check(this, "cbxAppendComm", QStringLiteral("Append to CommErr log"))),
      m_initRetry(NumberField(this, "edtInitRetry", QStringLiteral("00"), QStringLiteral("99"))),
      m_defRetry(NumberField(this, "edtDefRetry", QStringLiteral("00"), QStringLiteral("99"))),
      m_time(NumberField(this, "edtTime", QStringLiteral("000"), QStringLiteral("999"))),
      m_cal(Check(this, "cbxCal", QStringLiteral("Calendar Is Active"))),
      m_modemSetup(new QPushButton(QStringLiteral("&Properties"), this)),
      m_tecCsv(Check(this, "cbTecCsv", QStringLiteral("Use .csv File Format on Imports"))),
      m_tecFields(Check(this, "cbTecFields", QStringLiteral("Fields are seperated by \" \""))),
      m_tecHead(Check(this, "chkTecHead", QStringLiteral("File has Column Headers"))),
      m_default2(Check(this, "chkDefault2", QStringLiteral("Use Register Default for New PLUs"))),
      m_tecExpOpt(nullptr),
      m_pluExport(Check(this, "chkPLUExport", QStringLiteral("PLU Export option for 1595 Import"))),
      m_clearTec(new QPushButton(QStringLiteral("Clear &History && Pending"), this)),
      m_defaultLocation(new QRadioButton(QStringLiteral("Use Default Location For Barcoding"), this)),
      m_customLocation(new QRadioButton(QStringLiteral("Use Custom Location For Barcoding"), this)),
      m_barcodeLocation(new QLineEdit(this)),
      m_browse(new QPushButton(QStringLiteral("..."), this)),
      m_ok(new QPushButton(QStringLiteral("&OK"), this)),
      m_cancel(new QPushButton(QStringLiteral("&Cancel"), this)) {
  setObjectName(QStringLiteral("frmFiles"));
  setWindowTitle(QStringLiteral("Preferences"));
  m_modemSetup->setObjectName(QStringLiteral("btnModemSetup"));
  m_clearTec->setObjectName(QStringLiteral("btnClearTec"));
  m_defaultLocation->setObjectName(QStringLiteral("cbDefaultLocation"));
  m_customLocation->setObjectName(QStringLiteral("cbCustomLocation"));
  m_barcodeLocation->setObjectName(QStringLiteral("edtBarcodeLocation"));
  m_browse->setObjectName(QStringLiteral("btnBrowseDataPath"));
  m_browse->setToolTip(QStringLiteral("Browse for a Data Directory"));
  m_ok->setObjectName(QStringLiteral("btnOK"));
  // Makes Enter press OK when no other button has the focus.
  m_ok->setDefault(true);
  m_cancel->setObjectName(QStringLiteral("Button1"));

  // General.
  auto* general = new QWidget(m_notebook);
  general->setObjectName(QStringLiteral("General"));
  // Gives the export types the ids 0 to 4 in this order; FormCreate adds one more with id 5.
  QGroupBox* exportBox = RadioGroup(general, m_exportType, "rgpExportType", QStringLiteral("Report File Export Type"),
                                    {QStringLiteral("Poll ID"),
                                     QStringLiteral("Location - (Store #, Machine #, Date and Z Counter)"),
                                     QStringLiteral("Report Type - (Report Type, Location)"),
                                     QStringLiteral("Area - (Location, Report Area)"), QStringLiteral("Food-Trak")});
  auto* retries = new QGridLayout;
  retries->addWidget(m_appendComm, 0, 0, 1, 3);
  retries->addWidget(new QLabel(QStringLiteral("Initial Retries"), general), 1, 0);
  retries->addWidget(m_initRetry, 1, 1);
  retries->addWidget(new QLabel(QStringLiteral("Deferred Retries"), general), 2, 0);
  retries->addWidget(m_defRetry, 2, 1);
  retries->addWidget(new QLabel(QStringLiteral("Time between Attempts"), general), 3, 0);
  retries->addWidget(m_time, 3, 1);
  retries->addWidget(new QLabel(QStringLiteral("sec"), general), 3, 2);
  auto* modem = new QHBoxLayout;
  modem->addWidget(new QLabel(QStringLiteral("Modem Setup"), general));
  modem->addWidget(m_modemSetup);
  modem->addStretch();
  auto* generalLayout = new QVBoxLayout(general);
  generalLayout->addWidget(exportBox);
  generalLayout->addLayout(retries);
  generalLayout->addWidget(Framed(general, QStringLiteral("Calendar"), m_cal));
  generalLayout->addLayout(modem);
  // The tabs must be added in the order of TPage, because btnOKClick compares the current tab
  // index with those values: General is 0, TEC Options 1 and Barcoding 2.
  m_notebook->addTab(general, QStringLiteral("General"));

  // TEC Options.
  auto* tec = new QWidget(m_notebook);
  tec->setObjectName(QStringLiteral("TEC Options"));
  // The ids 0 to 3 given here are saved as "ListingIndex", so "Item Listing 1" is stored as 0 and
  // "Item Listing 4" as 3.
  QGroupBox* listing = RadioGroup(tec, m_tecExpOpt, "grpTecExpOpt", QStringLiteral("Listing Options"),
                                  {QStringLiteral("Item Listing 1: AutoNum, PLU Num, PLU Name, Price 1"),
                                   QStringLiteral("Item Listing 2: PLU Num, PLU Name, Price 1"),
                                   QStringLiteral("Item Listing 3: PLU Num, PLU Name, Price 1, Dept Num"),
                                   QStringLiteral("Item Listing 4: All Fields")});
  auto* tecLayout = new QVBoxLayout(tec);
  tecLayout->addWidget(m_tecCsv);
  tecLayout->addWidget(m_tecFields);
  tecLayout->addWidget(Framed(tec, QStringLiteral("Listing File"), m_tecHead));
  tecLayout->addWidget(Framed(tec, QStringLiteral(" New PLUs "), m_default2));
  tecLayout->addWidget(listing);
  tecLayout->addWidget(Framed(tec, QStringLiteral("Tec 1595 PLU Export Option"), m_pluExport));
  tecLayout->addWidget(m_clearTec);
  m_notebook->addTab(tec, QStringLiteral("TEC Options"));

  // Barcoding.
  auto* barcoding = new QWidget(m_notebook);
  barcoding->setObjectName(QStringLiteral("Barcoding"));
  auto* location = new QHBoxLayout;
  location->addWidget(new QLabel(QStringLiteral("Location :"), barcoding));
  location->addWidget(m_barcodeLocation, 1);
  location->addWidget(m_browse);
  auto* barcodingLayout = new QVBoxLayout(barcoding);
  barcodingLayout->addWidget(m_defaultLocation);
  barcodingLayout->addWidget(m_customLocation);
  barcodingLayout->addLayout(location);
  barcodingLayout->addStretch();
  m_notebook->addTab(barcoding, QStringLiteral("Barcoding"));

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(m_ok);
  buttons->addWidget(m_cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_notebook);
  layout->addLayout(buttons);

  connect(m_ok, &QPushButton::clicked, this, &TfrmFiles::btnOKClick);
  connect(m_cancel, &QPushButton::clicked, this, &TfrmFiles::Button1Click);
  connect(m_modemSetup, &QPushButton::clicked, this, &TfrmFiles::btnModemSetupClick);
  connect(m_clearTec, &QPushButton::clicked, this, &TfrmFiles::btnClearTecClick);
  connect(m_browse, &QPushButton::clicked, this, &TfrmFiles::btnBrowseDataPathClick);
  // These slots hang on clicked, which a user's click emits but setChecked does not. Code that
  // sets a button itself has to bring the dependent fields up to date on its own, as FormCreate
  // does.
  connect(m_defaultLocation, &QRadioButton::clicked, this, &TfrmFiles::cbDefaultLocationClick);
  connect(m_customLocation, &QRadioButton::clicked, this, &TfrmFiles::cbCustomLocationClick);
  connect(m_tecCsv, &QCheckBox::clicked, this, &TfrmFiles::cbTecCsvClick);
  // Has to come last: it uses both radio groups and the layout of the export box, and sets values
  // in the fields built above.
  FormCreate();
}

// Fills the fields from the settings file, with a fallback for each value. It is meant to run once
// per dialog, from the constructor, since each call adds another "DenView500" button to the export
// box.
void TfrmFiles::FormCreate() {
  auto* denView = new QRadioButton(QStringLiteral("DenView500 (PLU Only)"), m_exportType->button(0)->parentWidget());
  // The id 5 follows the 0 to 4 of the buttons RadioGroup made, and is the number saved as
  // "Format" for this choice.
  m_exportType->addButton(denView, 5);
  m_exportType->button(0)->parentWidget()->layout()->addWidget(denView);

  TShellComm& comm = CurrentShellComm();
  comm.EnsureHistory();
  // The retry values the queue is working with now serve as defaults for those the file does not
  // hold, so OK on an untouched dialog keeps the queue's behaviour.
  const TShellComm::TRetries running = comm.Retries();
  std::unique_ptr<TSettingsSection> ini = OpenSettingsSection(QStringLiteral("ExportFormat"));
  Select(m_exportType, ini->ReadInteger(QStringLiteral("Format"), 0));
  // The same section object is moved along from one section to the next, so each read belongs to
  // the SetSection before it. Moving a read past a SetSection would look for its key in the wrong
  // section.
  ini->SetSection(kHistory);
  m_appendComm->setChecked(ini->ReadBool(QStringLiteral("AppendCommErr"), false));
  m_initRetry->SetAsInteger(ini->ReadInteger(QStringLiteral("InitRetry"), running.initRetry));
  m_defRetry->SetAsInteger(ini->ReadInteger(QStringLiteral("DefRetry"), running.defRetry));
  m_time->SetAsInteger(ini->ReadInteger(QStringLiteral("WaitTime"), running.waitTime));
  ini->SetSection(QStringLiteral("CalendarFiles"));
  m_cal->setChecked(ini->ReadBool(QStringLiteral("Active"), false));
  ini->SetSection(kImportOptions);
  m_tecCsv->setChecked(ini->ReadBool(QStringLiteral("CSV"), false));
  m_tecFields->setChecked(ini->ReadBool(QStringLiteral("Fields"), false));
  // Set here by hand because loading the CSV box does not emit clicked, so cbTecCsvClick does not
  // run.
  m_tecFields->setEnabled(m_tecCsv->isChecked());
  ini->SetSection(kTecExport);
  m_tecHead->setChecked(ini->ReadBool(QStringLiteral("Headers"), false));
  m_default2->setChecked(ini->ReadBool(QStringLiteral("Default"), true));
  Select(m_tecExpOpt, ini->ReadInteger(QStringLiteral("ListingIndex"), 0));
  m_pluExport->setChecked(ini->ReadBool(QStringLiteral("PLU Export"), false));

  // Whether the location is custom is not stored as a flag but worked out by comparing the stored
  // path with the default. The comparison is exact, so a path that differs just in letter case
  // counts as custom.
  const QString stored = GetBarcodingPath();
  if (stored != DefaultBarcodingPath()) {
    m_customLocation->setChecked(true);
    // The stored path is put in by hand, as cbCustomLocationClick merely enables the field and the
    // browse button. The default branch needs no such line, because cbDefaultLocationClick fills
    // in the path itself.
    m_barcodeLocation->setText(stored);
    cbCustomLocationClick();
  } else {
    m_defaultLocation->setChecked(true);
    cbDefaultLocationClick();
  }
  m_notebook->setCurrentIndex(pgGeneral);
}

void TfrmFiles::btnOKClick() {
  // The tab shown when OK is pressed decides which further settings are saved. Changes made on the
  // TEC Options or Barcoding tab are dropped if the user goes back to another tab before pressing
  // OK.
  const int page = m_notebook->currentIndex();
  // Every value of the OK in one write of the settings file: a crash leaves
  // the old preferences or the new ones, never some of each.
  TIniChanges ini(kHistory);
  ini.WriteInteger(QStringLiteral("InitRetry"), m_initRetry->GetAsInteger());
  ini.WriteInteger(QStringLiteral("DefRetry"), m_defRetry->GetAsInteger());
  ini.WriteInteger(QStringLiteral("WaitTime"), m_time->GetAsInteger());
  ini.WriteBool(QStringLiteral("AppendCommErr"), m_appendComm->isChecked());
  ini.SetSection(QStringLiteral("ExportFormat"));
  // With no button checked, checkedId() is -1; max turns that into 0, the first choice, so a
  // negative index is not saved.
  ini.WriteInteger(QStringLiteral("Format"), std::max(0, m_exportType->checkedId()));
  ini.SetSection(QStringLiteral("CalendarFiles"));
  ini.WriteBool(QStringLiteral("Active"), m_cal->isChecked());
  // The other pages count only when the user is looking at them.
  if (page == pgTecOptions) {
    ini.SetSection(kImportOptions);
    ini.WriteBool(QStringLiteral("CSV"), m_tecCsv->isChecked());
    ini.WriteBool(QStringLiteral("Fields"), m_tecFields->isChecked());
    ini.SetSection(kTecExport);
    ini.WriteInteger(QStringLiteral("ListingIndex"), std::max(0, m_tecExpOpt->checkedId()));
    ini.WriteBool(QStringLiteral("Headers"), m_tecHead->isChecked());
    ini.WriteBool(QStringLiteral("Default"), m_default2->isChecked());
    ini.WriteBool(QStringLiteral("PLU Export"), m_pluExport->isChecked());
  } else if (page == pgBarcoding) {
    ini.SetSection(QStringLiteral("Barcoding"));
    // Saves the path as text for both radio choices. With the default chosen the field holds the
    // default path, and the next FormCreate recognises it by comparison.
    ini.WriteString(QStringLiteral("Barcoding"), m_barcodeLocation->text());
  }
  // Up to here the values have just been collected in ini; this call hands them to the settings
  // file together.
  OpenSettingsSection(kHistory)->File().WriteValues(ini.Values());
  // Comes after the write, so if the write throws, the running queue keeps its old values and the
  // dialog stays open. The order is initial retries, deferred retries, waiting time.
  CurrentShellComm().SetRetries({m_initRetry->GetAsInteger(), m_defRetry->GetAsInteger(), m_time->GetAsInteger()});
  accept();
}

void TfrmFiles::Button1Click() {
  reject();
}

// Runs the modem list as a modal window on top of this one. Its result is not used, as no field
// here depends on it.
void TfrmFiles::btnModemSetupClick() {
  TfrmModemSetup form(this);
  form.exec();
}

// Clears after two separate confirmations; anything but Yes to either one ends the method with
// nothing changed.
void TfrmFiles::btnClearTecClick() {
  TMessages& messages = CurrentMessages();
  if (messages.Ask(TMsgKind::Warning,
                   QStringLiteral("This will clear your History and Pending files. Are you sure you want to do this?"),
                   TMsgButton::Yes | TMsgButton::No) != TMsgButton::Yes)
    return;
  if (messages.Ask(TMsgKind::Warning,
                   QStringLiteral("This process is IRREVERSIBLE. Are you sure you want to do delete these files?"),
                   TMsgButton::Yes | TMsgButton::No) != TMsgButton::Yes)
    return;
  try {
    CurrentShellComm().ClearHistoryAndPending();
  } catch (const EHistoryBusy& e) {
    // EHistoryBusy is shown to the user as a warning and the success message is skipped. Other
    // exceptions are not caught here.
    messages.Warning(e.Message());
    return;
  }
  messages.Information(QStringLiteral("Your History && Pending files have been cleared"));
}

void TfrmFiles::btnBrowseDataPathClick() {
  // A chooser that has been set takes the place of the file dialog. Both give an empty string on
  // cancel, and the path in the field then stays as it was.
  const QString chosen =
      FileChooser() ? FileChooser()(this)
                    : QFileDialog::getOpenFileName(this, QStringLiteral("Please Find Barcoding.exe"), QString(),
                                                   QStringLiteral("Executable Files (*.exe);;All Files (*)"));
  if (!chosen.isEmpty()) m_barcodeLocation->setText(chosen);
}

// Locks the field and overwrites its text with the default path. A custom path typed before is
// lost from the field, and switching back to custom starts from the default.
void TfrmFiles::cbDefaultLocationClick() {
  m_barcodeLocation->setEnabled(false);
  m_browse->setEnabled(false);
  m_barcodeLocation->setText(DefaultBarcodingPath());
}

void TfrmFiles::cbCustomLocationClick() {
  m_barcodeLocation->setEnabled(true);
  m_browse->setEnabled(true);
}

// The field option applies to CSV alone, so switching CSV off also unchecks it; otherwise a
// greyed-out box could still be saved as true.
void TfrmFiles::cbTecCsvClick() {
  const bool csv = m_tecCsv->isChecked();
  m_tecFields->setEnabled(csv);
  if (!csv) m_tecFields->setChecked(false);
}

// Returns when the dialog is closed. OK has saved everything by then, so the result of exec is not
// needed.
void ShowPreferences(QWidget* parent) {
  TfrmFiles form(parent);
  form.exec();
}
