/*
 * Edits one machine in a dialog: BuildForm makes the widgets, LoadFields fills them from the
 * machine, and SaveClick checks the required and numeric ones before it writes anything back. The
 * program ids are the exception, since typing in the Program ID field sets them on the model at
 * once; LoadFields therefore keeps the old ones and reject() puts them back. The machine must have
 * a register model before the form is built, so the constructor asks for one when it is missing.
 * The poll, save and send times are gathered from the poll records and the model's programs for
 * display.
 */
#include "framework/forms/MachineMaint.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>
#include <limits>

#include "platform/Help.h"
#include "framework/AllPolls.h"
#include "framework/EcrFnct.h"
#include "framework/EcrPrg.h"
#include "framework/EcrRpt.h"
#include "framework/EcrUnit.h"
#include "framework/GlobalValues.h"
#include "framework/MachineUnit.h"
#include "framework/forms/GetCommPortU.h"
#include "platform/ShownDates.h"

namespace {

QLineEdit* NewEdit(QWidget* parent, const char* name) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(QLatin1StringView(name));
  return edit;
}

QPushButton* NewButton(QWidget* parent, const char* name, const QString& caption) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(QLatin1StringView(name));
  // QDialog makes an autoDefault button its default, which Enter in a field would then press.
  button->setAutoDefault(false);
  return button;
}

// The text of a masked field with its blanks and, when no digit was typed,
// its literals dropped, so an untouched phone field stays empty.
QString MaskedText(const QLineEdit* edit) {
  // text() leaves the mask's blanks out but keeps its literals: an untouched phone field reads
  // "()-" and comes back empty, while one with 555 typed comes back as "(555)-".
  const QString text = edit->text().trimmed();
  for (const QChar c : text)
    if (c.isDigit()) return text;
  return QString();
}

// A whole number in decimal text, as the program's string-to-integer
// conversion takes it.
bool ToInteger(const QString& text, qint32& value) {
  bool ok = false;
  // Blanks at the ends are allowed; an empty text, "1.5" and "3000000000", which is past the
  // 32-bit range, give false.
  value = text.trimmed().toInt(&ok, 10);
  return ok;
}

}  // namespace

const QStringList& TfmMachineMaint::BaudRates() {
  // LoadFields looks a stored rate up here and uses its position as the combo box index, so the
  // box must be filled from this list in this order. SaveClick converts the chosen text back with
  // toInt, so each entry has to be a plain number.
  static const QStringList rates{QStringLiteral("1200"), QStringLiteral("2400"),  QStringLiteral("4800"),
                                 QStringLiteral("9600"), QStringLiteral("19200"), QStringLiteral("38400"),
                                 QStringLiteral("57600")};
  return rates;
}

const QStringList& TfmMachineMaint::SwitchTypes() {
  // The first entry is what LoadFields falls back to for a switch type not listed here, by raising
  // the -1 of the failed search to 0.
  static const QStringList types{QStringLiteral("None"), QStringLiteral("4 Port"), QStringLiteral("8 Port"),
                                 QStringLiteral("Distributed"), QStringLiteral("CAS-81")};
  return types;
}

TfmMachineMaint::TfmMachineMaint(tMachine& machine, bool newMachine, const QStringList& machineIds, QWidget* parent)
    : QDialog(parent), m_machine(machine), m_newMachine(newMachine), m_machineIds(machineIds) {
  // Done before any widget exists: LoadFields and the handlers dereference the model without a
  // check. Declining the choice throws out of the constructor, so no dialog comes into being.
  if (!m_machine.GetEcr()) {
    std::unique_ptr<tEcr> chosen = tEcr::CreateSelected();
    if (!chosen) throw EUserAbort();
    m_machine.SetEcr(std::move(chosen));
  }
  setObjectName(QStringLiteral("fmMachineMaint"));
  setWindowTitle(QStringLiteral("Machine Maintenance"));
  setModal(true);
  BuildForm();
  LoadFields();
}

void TfmMachineMaint::BuildForm() {
  auto* general = new QGroupBox(QStringLiteral("General Info"), this);
  auto* generalForm = new QFormLayout(general);
  m_machineId = NewEdit(general, "edMachineId");
  m_machineId->setMaxLength(24);
  m_address = NewEdit(general, "edAddress");
  m_city = NewEdit(general, "edCity");
  m_state = NewEdit(general, "edState");
  m_zip = NewEdit(general, "edZip");
  m_zip->setInputMask(QStringLiteral("99999;_"));
  m_phone = NewEdit(general, "edPhone");
  // The mask takes digits and shows open places as underscores. It does not make the user fill
  // them; SaveClick reads the field through MaskedText to tell an empty one.
  m_phone->setInputMask(QStringLiteral("(999)999-9999;_"));
  m_fax = NewEdit(general, "edFax");
  m_fax->setInputMask(QStringLiteral("(999)999-9999;_"));
  m_contact1 = NewEdit(general, "edContact1");
  m_contact2 = NewEdit(general, "edContact2");
  generalForm->addRow(QStringLiteral("Machine ID"), m_machineId);
  generalForm->addRow(QStringLiteral("Address"), m_address);
  generalForm->addRow(QStringLiteral("City"), m_city);
  generalForm->addRow(QStringLiteral("State"), m_state);
  generalForm->addRow(QStringLiteral("Zip"), m_zip);
  generalForm->addRow(QStringLiteral("Phone"), m_phone);
  generalForm->addRow(QStringLiteral("Fax"), m_fax);
  generalForm->addRow(QStringLiteral("Contact 1"), m_contact1);
  generalForm->addRow(QStringLiteral("Contact 2"), m_contact2);

  auto* ecr = new QGroupBox(QStringLiteral("ECR Information"), this);
  auto* ecrForm = new QFormLayout(ecr);
  m_mfg = NewEdit(ecr, "edManufacturer");
  m_model = NewEdit(ecr, "edModel");
  m_rom = NewEdit(ecr, "edRomVersion");
  for (QLineEdit* e : {m_mfg, m_model, m_rom}) e->setReadOnly(true);
  m_programId = NewEdit(ecr, "edProgramId");
  m_programId->setToolTip(QStringLiteral(
      "The name the register's programs are kept under for this machine: any short text, for example the "
      "machine's id. Every program of the machine takes it; Edit ECR sets one program apart."));
  m_machineNumber = NewEdit(ecr, "edMachineNumber");
  m_storeNumber = NewEdit(ecr, "edStoreNumber");
  ecrForm->addRow(QStringLiteral("Manufacturer"), m_mfg);
  ecrForm->addRow(QStringLiteral("Model"), m_model);
  ecrForm->addRow(QStringLiteral("ROM Version"), m_rom);
  ecrForm->addRow(QStringLiteral("Program ID"), m_programId);
  ecrForm->addRow(QStringLiteral("Machine Number"), m_machineNumber);
  ecrForm->addRow(QStringLiteral("Store Number"), m_storeNumber);

  auto* comms = new QGroupBox(QStringLiteral("Communications"), this);
  auto* commsForm = new QFormLayout(comms);
  m_commPort = NewEdit(comms, "edCommPort");
  m_commPort->setReadOnly(true);
  // Read-only stops typing, not setText; the event filter opens the port chooser, which supplies
  // the text.
  m_commPort->installEventFilter(this);
  m_baudRate = new QComboBox(comms);
  m_baudRate->setObjectName(QStringLiteral("cbBaudRate"));
  m_baudRate->addItems(BaudRates());
  m_dialStr = NewEdit(comms, "edDialStr");
  m_switchType = new QComboBox(comms);
  m_switchType->setObjectName(QStringLiteral("cbSwitchType"));
  m_switchType->addItems(SwitchTypes());
  m_switchNumber = NewEdit(comms, "edSwitchNumber");
  commsForm->addRow(QStringLiteral("Comm Port"), m_commPort);
  commsForm->addRow(QStringLiteral("Baud Rate"), m_baudRate);
  commsForm->addRow(QStringLiteral("Phone #"), m_dialStr);
  commsForm->addRow(QStringLiteral("Switch Type"), m_switchType);
  commsForm->addRow(QStringLiteral("Switch Number"), m_switchNumber);

  auto* intl = new QGroupBox(QStringLiteral("International Parameters"), this);
  auto* intlForm = new QFormLayout(intl);
  m_currency = NewEdit(intl, "edCurrency");
  m_timeZone = NewEdit(intl, "edTimeZone");
  intlForm->addRow(QStringLiteral("Currency Decimal Places"), m_currency);
  intlForm->addRow(QStringLiteral("Time Zone"), m_timeZone);

  // What the model's programs and reports record of the last transfers;
  // shown, never edited here.
  auto* history = new QGroupBox(QStringLiteral("Historical Information"), this);
  auto* historyGrid = new QGridLayout(history);
  // Row r of these arrays has to match the THistoryRow value r, because ShowStamp picks the stored
  // date and time widgets by that value.
  const char* const rows[] = {"Last Poll", "Last Save", "Last Send"};
  const char* const dateNames[] = {"dtLastPoll", "dtLastSave", "dtLastSend"};
  const char* const timeNames[] = {"tmLastPoll", "tmLastSave", "tmLastSend"};
  for (int r = 0; r < 3; ++r) {
    historyGrid->addWidget(new QLabel(QLatin1StringView(rows[r]), history), r, 0);
    auto* date = new QDateEdit(history);
    date->setObjectName(QLatin1StringView(dateNames[r]));
    date->setReadOnly(true);
    date->setButtonSymbols(QAbstractSpinBox::NoButtons);
    // A date edit shows its special text while it holds its minimum date, which is how ShowStamp
    // makes it read "Never".
    date->setMinimumDate(QDate(1899, 12, 30));
    date->setSpecialValueText(QStringLiteral("Never"));
    date->setDisplayFormat(kShownDateFormat);
    auto* time = new QTimeEdit(history);
    time->setObjectName(QLatin1StringView(timeNames[r]));
    time->setReadOnly(true);
    time->setButtonSymbols(QAbstractSpinBox::NoButtons);
    time->setDisplayFormat(QStringLiteral("hh:mm:ss"));
    historyGrid->addWidget(date, r, 1);
    historyGrid->addWidget(time, r, 2);
    m_historyDates[r] = date;
    m_historyTimes[r] = time;
  }
  m_viewResultsLog = NewButton(history, "btnViewResultsLog", QStringLiteral("&View Results Log"));
  m_detailLog = NewButton(history, "btnDetailLog", QStringLiteral("Detail &Log"));
  historyGrid->addWidget(m_viewResultsLog, 3, 1);
  historyGrid->addWidget(m_detailLog, 3, 2);

  m_save = NewButton(this, "btnSave", QStringLiteral("&Save"));
  m_cancel = NewButton(this, "btnCancel", QStringLiteral("&Cancel"));
  m_editEcr = NewButton(this, "btnEditEcr", QStringLiteral("&Edit ECR"));
  m_help = NewButton(this, "btnHelp", QStringLiteral("&Help"));
  connect(m_help, &QPushButton::clicked, this,
          [] { ShowHelpTopic(QLatin1StringView(HelpTopic::kMachineMaintenance)); });
  m_print = NewButton(this, "btnPrint", QStringLiteral("&Print"));
  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {m_save, m_cancel, m_editEcr, m_help, m_print}) buttons->addWidget(b);
  // Their windows come with a later version; until then they say so rather
  // than do nothing.
  const struct {
    QPushButton* button;
    const char* what;
  } later[] = {{m_viewResultsLog, "The results log"}, {m_detailLog, "The detail log"}};
  for (const auto& l : later) {
    l.button->setEnabled(false);
    l.button->setToolTip(QLatin1StringView(l.what) +
                         QStringLiteral(" is not available in this version yet; it comes with a later version."));
  }

  auto* grid = new QGridLayout;
  grid->addWidget(general, 0, 0, 2, 1);
  grid->addWidget(ecr, 0, 1);
  grid->addWidget(comms, 1, 1);
  grid->addWidget(intl, 2, 0);
  grid->addWidget(history, 2, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addLayout(buttons);

  connect(m_programId, &QLineEdit::textChanged, this, &TfmMachineMaint::ProgramIdChanged);
  connect(m_save, &QPushButton::clicked, this, &TfmMachineMaint::SaveClick);
  connect(m_cancel, &QPushButton::clicked, this, &TfmMachineMaint::CancelClick);
  connect(m_editEcr, &QPushButton::clicked, this, &TfmMachineMaint::EditEcrClick);
  connect(m_print, &QPushButton::clicked, this, &TfmMachineMaint::PrintClick);
}

void TfmMachineMaint::LoadFields() {
  // Setting the Program ID text below emits textChanged. Without this flag ProgramIdChanged would
  // give every program the machine's id, wiping out ids set for single programs just by opening
  // the form.
  m_loading = true;
  const tMachine& m = m_machine;
  m_machineId->setText(m.MachineId());
  m_address->setText(m.Address());
  m_city->setText(m.City());
  m_state->setText(m.State());
  m_zip->setText(QString::number(m.Zip()));
  m_phone->setText(m.Phone());
  m_fax->setText(m.Fax());
  m_contact1->setText(m.Contact1());
  m_contact2->setText(m.Contact2());
  m_programId->setText(m.ProgramID());
  m_machineNumber->setText(QString::number(m.MachineNumber()));
  m_storeNumber->setText(QString::number(m.StoreNumber()));
  m_commPort->setText(m.CommPort());
  // A rate not in the list gives -1 and leaves the box blank, which SaveClick refuses until one is
  // chosen.
  m_baudRate->setCurrentIndex(BaudRates().indexOf(QString::number(m.BaudRate())));
  m_dialStr->setText(m.DialStr());
  m_switchType->setCurrentIndex(qMax(0, SwitchTypes().indexOf(m.SwitchType())));
  m_switchNumber->setText(QString::number(m.SwitchNumber()));
  m_currency->setText(QString::number(m.Currency()));
  m_timeZone->setText(m.TimeZone());
  for (const THistoryRow row : {LastPoll, LastSave, LastSend}) ShowStamp(row, LastStamp(m, row));
  const tEcr& model = *m.GetEcr();
  m_mfg->setText(model.MfgName());
  m_model->setText(model.ModelName());
  m_rom->setText(model.RomName());
  // The machine's own id fills position 0 so that the model's programs, counted from 1, sit at
  // their own number: with two programs the list is machine, program 1, program 2.
  // RestoreProgramIds relies on this.
  m_savedPrgIds = QStringList{m.ProgramID()};
  for (int i = 1; i <= model.PrgCount(); ++i) m_savedPrgIds << model.Prg(i)->GetPrgId();
  m_loading = false;
}

double TfmMachineMaint::LastStamp(const tMachine& machine, THistoryRow row) {
  const tEcr* model = machine.GetEcr();
  double latest = 0;
  if (!model) return latest;
  // A machine without an id yet has nothing to look up, so it gives 0 before the poll records are
  // read.
  if (row == LastPoll) {
    // Every poll of the machine is in AllPolls, whichever report it read and
    // however it was started.
    if (machine.MachineId().isEmpty()) return 0;
    try {
      const QDateTime polled = LatestPollDate(machine.MachineId());
      return polled.isValid() ? EcrClock::FromQt(polled) : 0;
    } catch (const std::exception&) {
      // Not known now: the field says "Never" rather than stop the editor.
      return 0;
    }
  }
  for (int i = 1; i <= model->PrgCount(); ++i)
    latest = qMax(latest, row == LastSave ? model->Prg(i)->LastSvd() : model->Prg(i)->LastSnt());
  return latest;
}

void TfmMachineMaint::ShowStamp(THistoryRow row, double stamp) {
  const QDateTime shown = EcrClock::ToQt(stamp);
  QDateEdit* date = m_historyDates[row];
  QTimeEdit* time = m_historyTimes[row];
  if (!shown.isValid()) {
    // "Never" on the date, and no time beside it.
    date->setDate(date->minimumDate());
    // The special text shows only while the time is at its minimum, so the minimum is set next; it
    // is a blank because an empty special text counts as none.
    time->setSpecialValueText(QStringLiteral(" "));
    time->setTime(time->minimumTime());
    return;
  }
  // Cleared again, or a stamp at exactly 00:00:00, the minimum time, would show as blank.
  time->setSpecialValueText(QString());
  date->setDate(shown.date());
  time->setTime(shown.time());
}

void TfmMachineMaint::ProgramIdChanged(const QString& text) {
  if (m_loading) return;
  tEcr& model = *m_machine.GetEcr();
  // Every keystroke reaches all programs: typing "T1" sets "T" and then "T1". An id given to a
  // single program before is replaced as well.
  for (int i = 1; i <= model.PrgCount(); ++i) model.Prg(i)->SetPrgId(text);
}

void TfmMachineMaint::RestoreProgramIds() {
  tEcr& model = *m_machine.GetEcr();
  // Programs are matched by position; one beyond the saved list keeps the id it has. Position 0,
  // the machine's own id, is skipped because SaveClick is what changes that one.
  for (int i = 1; i <= model.PrgCount() && i < m_savedPrgIds.size(); ++i) model.Prg(i)->SetPrgId(m_savedPrgIds.at(i));
}

bool TfmMachineMaint::Refuse(TMsgKind kind, const QString& text, QWidget* focus) {
  // The message comes first and the focus after it, so the user returns to the field to correct.
  // The result is false throughout; SaveClick casts it to void to report and leave in one
  // statement.
  CurrentMessages().Show(kind, text);
  focus->setFocus();
  return false;
}

void TfmMachineMaint::SaveClick() {
  const QString id = m_machineId->text();
  const bool listed = m_machineIds.contains(id, Qt::CaseInsensitive);
  const QString inUse = QStringLiteral("This Machine ID is already being used");
  if (m_newMachine && listed) return void(Refuse(TMsgKind::Error, inUse, m_machineId));
  // An existing machine may keep its exact id although the list contains it. Another id is
  // compared without regard to case, so with "Till2" listed, "till2" is refused.
  if (!m_newMachine && id != m_machine.MachineId() && listed) return void(Refuse(TMsgKind::Error, inUse, m_machineId));
  if (id.isEmpty()) return void(Refuse(TMsgKind::Warning, QStringLiteral("Please enter a Machine ID"), m_machineId));
  if (m_programId->text().isEmpty())
    return void(Refuse(TMsgKind::Warning,
                       QStringLiteral("Please enter a Program ID\n\nType it in the Program ID field under ECR "
                                      "Information: any short text (for example the machine's id) that the "
                                      "machine's programs are kept under."),
                       m_programId));
  if (m_commPort->text().isEmpty())
    return void(Refuse(TMsgKind::Warning, QStringLiteral("Please enter a Comm Port"), m_commPort));
  if (m_baudRate->currentIndex() < 0)
    return void(Refuse(TMsgKind::Warning, QStringLiteral("Please enter a Baud Rate"), m_baudRate));

  // Every number is converted and checked against its field's range before
  // anything is stored, so a field that is not a whole number, or one its
  // field cannot hold, leaves the machine as it was.
  constexpr qint32 kMin = std::numeric_limits<qint32>::min();
  constexpr qint32 kMax = std::numeric_limits<qint32>::max();
  struct TNumber {
    QLineEdit* edit;
    const char* caption;
    qint32 low = kMin;
    qint32 high = kMax;
    qint32 value = 0;
  };
  // The setters further down read these by position, 0 for the machine number to 4 for the zip, so
  // the order here and the indexes there change together.
  TNumber numbers[] = {{m_machineNumber, "Machine Number"},
                       {m_storeNumber, "Store Number"},
                       {m_switchNumber, "Switch Number"},
                       {m_currency, "Currency Decimal Places", 0, 255},
                       {m_zip, "Zip"}};
  for (TNumber& n : numbers) {
    const QString text = n.edit == m_zip ? MaskedText(m_zip) : n.edit->text();
    if (!ToInteger(text, n.value))
      return void(
          Refuse(TMsgKind::Error,
                 QStringLiteral("'%1' is not a valid integer value for \"%2\"").arg(text.trimmed(), QLatin1StringView(n.caption)),
                 n.edit));
    // Only the currency entry can fail here, having limits narrower than qint32; the others were
    // bounded by ToInteger. An entry of 300 is reported as outside 0 to 255.
    if (n.value < n.low || n.value > n.high)
      return void(Refuse(TMsgKind::Error,
                         QStringLiteral("%1 must be a number from %2 to %3; '%4' is outside that range.")
                             .arg(QLatin1StringView(n.caption))
                             .arg(n.low)
                             .arg(n.high)
                             .arg(text.trimmed()),
                         n.edit));
  }

  tMachine& m = m_machine;
  m.SetMachineId(id);
  m.SetAddress(m_address->text());
  m.SetCity(m_city->text());
  m.SetState(m_state->text());
  m.SetZip(numbers[4].value);
  m.SetPhone(MaskedText(m_phone));
  m.SetFax(MaskedText(m_fax));
  m.SetContact1(m_contact1->text());
  m.SetContact2(m_contact2->text());
  m.SetProgramID(m_programId->text());
  m.SetMachineNumber(numbers[0].value);
  m.SetStoreNumber(numbers[1].value);
  m.SetCommPort(m_commPort->text());
  m.SetBaudRate(m_baudRate->currentText().toInt());
  m.SetDialStr(m_dialStr->text());
  m.SetSwitchType(m_switchType->currentText());
  m.SetSwitchNumber(numbers[2].value);
  // The range check keeps this within a byte; without it 256 would be stored as 0.
  m.SetCurrency(static_cast<uint8_t>(numbers[3].value));
  m.SetTimeZone(m_timeZone->text().trimmed());
  // Tells reject() that the new program ids are to stay, should it still be called.
  m_finished = true;
  accept();
}

void TfmMachineMaint::CancelClick() {
  reject();
}

// Leaving without Save has to undo the program ids, which the model received while they were
// typed. The remaining fields are written in SaveClick alone and need no undoing. Setting
// m_finished keeps a second call from restoring again.
void TfmMachineMaint::reject() {
  // Cancel, Escape and the close box all end here.
  if (!m_finished) RestoreProgramIds();
  m_finished = true;
  QDialog::reject();
}

void TfmMachineMaint::EditEcrClick() {
  // The text in the field is passed, not the machine's stored id, which does not follow the typing
  // until Save.
  m_machine.GetEcr()->EditPrgIds(m_programId->text());
}

void TfmMachineMaint::CommPortClick() {
  TfmGetCommPort chooser;
  QString device = m_commPort->text();
  if (chooser.PickDevice(device)) m_commPort->setText(device);
}

bool TfmMachineMaint::eventFilter(QObject* watched, QEvent* event) {
  if (watched != m_commPort) return QDialog::eventFilter(watched, event);
  if (event->type() == QEvent::MouseButtonRelease) {
    CommPortClick();
    // Returning true ends the event here, so the line edit does not handle the release after the
    // chooser has closed.
    return true;
  }
  // The field takes no typing; from the keyboard, Enter or Space opens the
  // chooser (and Enter does not also press Save).
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
      CommPortClick();
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void TfmMachineMaint::PrintClick() {
  QPrinter printer;
  QPrintDialog dialog(&printer, this);
  if (dialog.exec() != QDialog::Accepted) return;
  // Declared after the printer and so destroyed before it, which ends the print job while the
  // printer still exists.
  QPainter painter(&printer);
  const QRectF page = printer.pageRect(QPrinter::DevicePixel);
  // The smaller ratio keeps the proportions and fits the whole window on the page: a window of 800
  // by 600 on a page of 4800 by 6600 pixels gives ratios of 6 and 11, so the scale is 6.
  const double scale = qMin(page.width() / width(), page.height() / height());
  painter.scale(scale, scale);
  render(&painter);
}
