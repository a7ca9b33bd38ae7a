/*
 * Edits one schedule: its id, its export and report settings and its list of events. The dialog
 * works on clones of the events, held in a map keyed by list item, so the list can sort itself
 * while each line keeps its event. The add, edit and delete buttons change the clones and their
 * lines; btnAcceptClick checks the input, then writes the settings and fresh clones to the
 * caller's schedule, which must outlive the dialog. Until then that schedule is only read, so
 * cancelling leaves it as it was.
 */
#include "shell/forms/ScheduleMaintU.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/Help.h"
#include "framework/ObjPerst.h"
#include "platform/Messages.h"
#include "shell/ScheduleUnit.h"

namespace {

// With auto-default off, Enter in the id or file name field does not press a button.
QPushButton* NewButton(QWidget* parent, const char* name, const QString& caption) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(QLatin1StringView(name));
  button->setAutoDefault(false);
  return button;
}

}  // namespace

TfmScheduleMaint::TfmScheduleMaint(QWidget* owner, tSchedule& schedule, const QStringList& idsInUse)
    : QDialog(owner),
      m_schedule(schedule),
      m_ids(idsInUse),
      m_id(new QLineEdit(this)),
      m_autoExport(new QCheckBox(QStringLiteral("Auto Export"), this)),
      m_browse(NewButton(this, "btnBrowse", QStringLiteral("&Browse"))),
      m_fileName(new QLineEdit(this)),
      m_exportBox(new QGroupBox(QStringLiteral("Export File"), this)),
      m_autoReport(new QCheckBox(QStringLiteral("Auto Report (Auto Print)"), this)),
      m_list(new QListWidget(this)) {
  setObjectName(QStringLiteral("fmScheduleMaint"));
  setWindowTitle(QStringLiteral("Schedule Maintenance"));
  m_id->setObjectName(QStringLiteral("edSchId"));
  m_id->setMaxLength(32);
  m_id->setToolTip(QStringLiteral("A unique name for this Schedule"));
  m_autoExport->setObjectName(QStringLiteral("cbxAutoExport"));
  m_autoReport->setObjectName(QStringLiteral("cbxAutoReport"));
  m_fileName->setObjectName(QStringLiteral("edtFileName"));
  m_exportBox->setObjectName(QStringLiteral("rgpExportFile"));
  m_list->setObjectName(QStringLiteral("lbSchEvents"));
  m_list->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  // Lines are kept in text order, so an event's row can change when lines are added or edited.
  // EventOf therefore looks an event up by its item.
  m_list->setSortingEnabled(true);
  const QString items[] = {QStringLiteral("Overwrite File"), QStringLiteral("Append To File"),
                           QStringLiteral("Auto New (Date/Time)")};
  auto* exportLayout = new QVBoxLayout(m_exportBox);
  for (int i = 0; i < 3; ++i) {
    m_exportItems[i] = new QRadioButton(items[i], m_exportBox);
    exportLayout->addWidget(m_exportItems[i]);
  }
  QPushButton* add = NewButton(this, "btnAddEvent", QStringLiteral("&Add Event"));
  QPushButton* edit = NewButton(this, "btnEditEvent", QStringLiteral("&Edit Event"));
  QPushButton* del = NewButton(this, "btnDeleteEvent", QStringLiteral("&Delete Event"));
  QPushButton* accept = NewButton(this, "btnAccept", QStringLiteral("Accep&t"));
  QPushButton* help = NewButton(this, "btnHelp", QStringLiteral("&Help"));
  connect(help, &QPushButton::clicked, this, [] { ShowHelpTopic(QLatin1StringView(HelpTopic::kSchedule)); });
  QPushButton* cancel = NewButton(this, "btnCancel", QStringLiteral("&Cancel"));

  auto* grid = new QGridLayout;
  grid->addWidget(new QLabel(QStringLiteral("Schedule ID"), this), 0, 0);
  grid->addWidget(m_id, 0, 1, 1, 2);
  grid->addWidget(m_autoExport, 1, 0);
  grid->addWidget(m_autoReport, 1, 1);
  grid->addWidget(new QLabel(QStringLiteral("Export File Name:"), this), 2, 0);
  grid->addWidget(m_fileName, 2, 1);
  grid->addWidget(m_browse, 2, 2);
  grid->addWidget(m_exportBox, 3, 0, 1, 3);
  auto* buttons = new QGridLayout;
  QPushButton* const all[] = {add, edit, del, accept, help, cancel};
  for (int i = 0; i < 6; ++i) buttons->addWidget(all[i], i / 3, i % 3);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addWidget(new QLabel(QStringLiteral("Scheduled Events"), this));
  layout->addWidget(m_list, 1);
  layout->addLayout(buttons);
  // Wide enough for an event line of the longest ids a machine (24) and a
  // script (32) can have, its time at the right end, in the lines' font.
  m_list->ensurePolished();
  // This makes 24 + 1 + 32 + 1 + 11 = 69 characters. The list is polished first so that they are
  // measured in its final font.
  const QString longest = QString(24, u'M') + u' ' + QString(32, u'M') + u' ' + QStringLiteral("12:59:59 PM");
  const int lineWidth = m_list->fontMetrics().horizontalAdvance(longest) + 2 * m_list->frameWidth() +
                        m_list->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 16;
  const QMargins margins = layout->contentsMargins();
  resize(std::max(560, lineWidth + margins.left() + margins.right()), 480);

  connect(m_autoExport, &QCheckBox::clicked, this, &TfmScheduleMaint::cbxAutoExportClick);
  connect(m_fileName, &QLineEdit::editingFinished, this, &TfmScheduleMaint::edtFileNameExit);
  connect(m_browse, &QPushButton::clicked, this, [this] {
    const QString file = QFileDialog::getSaveFileName(
        this, QString(), m_fileName->text(), QStringLiteral("Korvane Export File (*.txt);;Excel CSV File (*.csv);;All Files (*)"));
    if (!file.isEmpty()) m_fileName->setText(file);
  });
  connect(add, &QPushButton::clicked, this, &TfmScheduleMaint::btnAddEventClick);
  connect(edit, &QPushButton::clicked, this, &TfmScheduleMaint::btnEditEventClick);
  connect(del, &QPushButton::clicked, this, &TfmScheduleMaint::btnDeleteEventClick);
  connect(accept, &QPushButton::clicked, this, &TfmScheduleMaint::btnAcceptClick);
  connect(cancel, &QPushButton::clicked, this, &TfmScheduleMaint::btnCancelClick);

  m_id->setText(schedule.ScheduleId);
  m_autoExport->setChecked(schedule.AutoExport);
  m_autoReport->setChecked(schedule.AutoReport);
  m_fileName->setText(schedule.FileName);
  // A stored value outside 0 to 2 is brought to the nearest button: 5 selects the last, -1 the
  // first.
  m_exportItems[std::clamp(schedule.AppendFile, 0, 2)]->setChecked(true);
  // Events count from 1, unlike the list's rows. Cloning keeps later edits away from the schedule
  // until Accept.
  for (int i = 1; i <= schedule.EventCount(); ++i) AddLine(CloneObjectOf(schedule.Event(i)));
  // Edit and Delete act only on a selected line, so they do nothing until there is one.
  m_list->clearSelection();
  // setChecked does not emit clicked, so the export controls are enabled or disabled by hand to
  // match the loaded setting.
  cbxAutoExportClick();
}

TfmScheduleMaint::~TfmScheduleMaint() = default;

QStringList TfmScheduleMaint::Lines() const {
  QStringList lines;
  for (int i = 0; i < m_list->count(); ++i) lines << m_list->item(i)->text();
  return lines;
}

tSchEvent* TfmScheduleMaint::EventOf(QListWidgetItem* item) const {
  const auto found = m_events.find(item);
  return found == m_events.end() ? nullptr : found->second.get();
}

// The text is read before the event is moved into the map. The list owns the item and the map owns
// the event, so the two have to be removed together.
QListWidgetItem* TfmScheduleMaint::AddLine(std::unique_ptr<tSchEvent> event) {
  auto* item = new QListWidgetItem(event->ListLine());
  m_list->addItem(item);
  m_events[item] = std::move(event);
  return item;
}

// The index follows the order of the buttons and is the value AppendFile keeps, so reordering them
// would change what stored schedules mean.
int TfmScheduleMaint::ExportIndex() const {
  for (int i = 0; i < 3; ++i)
    if (m_exportItems[i]->isChecked()) return i;
  return 0;
}

void TfmScheduleMaint::cbxAutoExportClick() {
  const bool on = m_autoExport->isChecked();
  m_browse->setEnabled(on);
  m_fileName->setEnabled(on);
  m_exportBox->setEnabled(on);
}

// An ending is added, not replaced, unless the last four characters are already .txt or .csv in
// upper or lower case: "report" becomes "report.txt", "data.xml" becomes "data.xml.txt" and
// "data.CSV" stays.
void TfmScheduleMaint::edtFileNameExit() {
  const QString name = m_fileName->text();
  const QString tail = name.right(4).toLower();
  if (tail != QLatin1StringView(".txt") && tail != QLatin1StringView(".csv"))
    m_fileName->setText(name + QStringLiteral(".txt"));
}

// Keeps opening the editor, each time on a copy of the event just added, until it is not accepted:
// two accepts and a cancel add two lines. The copy is made before the event is moved into the
// list.
void TfmScheduleMaint::btnAddEventClick() {
  auto event = NewComponent<tSchEvent>(nullptr);
  for (;;) {
    if (!event->Maintain()) return;
    std::unique_ptr<tSchEvent> next = CloneObjectOf(event.get());
    QListWidgetItem* item = AddLine(std::move(event));
    m_list->setCurrentItem(item);
    event = std::move(next);
  }
}

void TfmScheduleMaint::btnEditEventClick() {
  QListWidgetItem* item = m_list->currentItem();
  // An item can be current without being selected, for instance after clearSelection.
  if (!item || !item->isSelected()) return;
  tSchEvent* event = EventOf(item);
  if (!event) return;
  event->Maintain();
  // The new text may move the line, since the list sorts itself; the item pointer stays valid as
  // the map's key.
  item->setText(event->ListLine());
}

void TfmScheduleMaint::btnDeleteEventClick() {
  const int row = m_list->currentRow();
  QListWidgetItem* item = m_list->currentItem();
  if (row < 0 || !item || !item->isSelected()) return;
  // takeItem hands the item to the caller, so it is deleted here, after its map entry has gone.
  m_list->takeItem(row);
  m_events.erase(item);
  delete item;
  const int count = m_list->count();
  if (count == 0) {
    m_list->setCurrentRow(-1);
    return;
  }
  // The line that moved into the gap becomes current, or else the new last one: of three lines,
  // deleting row 0 leaves row 0 current, and deleting row 2 leaves row 1.
  m_list->setCurrentRow(row < count ? row : count - 1);
}

void TfmScheduleMaint::btnAcceptClick() {
  TMessages& messages = CurrentMessages();
  if (m_list->count() == 0) {
    messages.Information(
        QStringLiteral("This schedule contains no events.  You can not save a schedule with no events.  If you wish "
                       "to delete this schedule, please click Cancel and delete the schedule from the schedule list "
                       "window."));
    return;
  }
  if (m_autoExport->isChecked() && m_fileName->text().isEmpty()) {
    messages.Information(QStringLiteral("You must have a filename selected if you plan on using Auto Export."));
    return;
  }
  const QString id = m_id->text();
  if (id.isEmpty()) {
    messages.Warning(QStringLiteral("Schedule ID required"));
    return;
  }
  // An id left exactly as it was passes. A changed one is compared without regard to case, so
  // "NIGHT" clashes with a "Night" in use.
  if (id != m_schedule.ScheduleId && m_ids.contains(id, Qt::CaseInsensitive)) {
    messages.Information(QStringLiteral("This Schedule Id is already in use."));
    return;
  }
  m_schedule.ScheduleId = id;
  m_schedule.AutoExport = m_autoExport->isChecked();
  m_schedule.AutoReport = m_autoReport->isChecked();
  m_schedule.FileName = m_fileName->text();
  m_schedule.AppendFile = ExportIndex();
  // The old events go first, or the clones would be added to them. The new ones are stored in the
  // list's sorted order.
  m_schedule.ClearEvents();
  for (int i = 0; i < m_list->count(); ++i) m_schedule.AddEvent(CloneObjectOf(EventOf(m_list->item(i))));
  accept();
}

void TfmScheduleMaint::btnCancelClick() {
  reject();
}
