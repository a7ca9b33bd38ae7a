/*
 * Runs the schedule list, either to choose a schedule with a run mode or only to maintain the
 * stored ones. The rows of the list widget are the dialog's working set of ids: the handlers pass
 * them to Maintain and to the listing, and bring them up to date after a change in the store. Work
 * on the store runs inside Guarded, which turns exceptions into messages. A choice waits in
 * m_chosen until the caller collects it with TakeChosen.
 */
#include "shell/forms/ScheduletSelctU.h"

#include <QButtonGroup>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "platform/Help.h"
#include "framework/OdbMisc.h"
#include "framework/forms/ListChoice.h"
#include "framework/forms/ListWindow.h"
#include "platform/Messages.h"
#include "platform/db/DbErrors.h"
#include "shell/ScheduleUnit.h"
#include "shell/forms/ScheduleQr.h"

namespace {

QPushButton* NewButton(QWidget* parent, const char* name, const QString& caption) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(QLatin1StringView(name));
  // A push button in a dialog is auto-default unless told otherwise, and Enter would then press
  // one.
  button->setAutoDefault(false);
  return button;
}

QLineEdit* NewTimeField(QWidget* parent, const char* name) {
  auto* field = new QLineEdit(parent);
  field->setObjectName(QLatin1StringView(name));
  field->setInputMask(QStringLiteral("00:00;_"));
  field->setText(QStringLiteral("00:00"));
  // A blank typed or left in the field counts as 0, the caret staying put.
  QObject::connect(field, &QLineEdit::textEdited, field, [field](const QString& text) {
    QString zeroed = text;
    zeroed.replace(QLatin1Char(' '), QLatin1Char('0')).replace(QLatin1Char('_'), QLatin1Char('0'));
    if (zeroed == text) return;
    const int caret = field->cursorPosition();
    // setText moves the caret to the end, hence the saved position. It does not emit textEdited,
    // so this handler does not call itself.
    field->setText(zeroed);
    field->setCursorPosition(caret);
  });
  return field;
}

// Only the look changes: a grey field stays enabled, because entering it is one way to choose its
// run mode.
void SetFieldColour(QLineEdit* field, bool active) {
  QPalette palette = field->palette();
  palette.setColor(QPalette::Base, active ? QColor(Qt::white) : QColor(0xF0, 0xF0, 0xF0));
  field->setPalette(palette);
  field->setProperty("active", active);
}

// Hours and minutes of a time field; EConvertError for an invalid time.
int64_t OffsetOf(const QLineEdit* field) {
  const QString text = field->text();
  bool okH = false, okM = false;
  const int h = text.section(QLatin1Char(':'), 0, 0).trimmed().toInt(&okH);
  const int m = text.section(QLatin1Char(':'), 1, 1).trimmed().toInt(&okM);
  // The mask admits digits but does not check ranges, so 24:00 or 12:60 can be typed and is
  // refused here. A missing hour or minute fails the number conversion.
  if (!okH || !okM || h > 23 || m > 59 || h < 0 || m < 0)
    throw EConvertError(QStringLiteral("'%1' is not a valid time").arg(text));
  // The result is in seconds: 01:30 gives 1 * 3600 + 30 * 60 = 5400, and the largest time, 23:59,
  // gives 86340.
  return int64_t{h} * 3600 + int64_t{m} * 60;
}

// Calls back when the watched widget gains the keyboard focus. The parent given to the constructor
// owns the watcher.
class TFocusWatcher : public QObject {
public:
  TFocusWatcher(QObject* parent, std::function<void()> entered) : QObject(parent), m_entered(std::move(entered)) {}
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::FocusIn) m_entered();
    // False passes the event on, so the field still handles its own focus.
    return false;
  }

private:
  std::function<void()> m_entered;
};

}  // namespace

// Builds both forms of the dialog from the same widgets; mode 1 then switches off Select and hides
// the run modes. The list is filled last, and its first row becomes the highlighted one.
TfmSchedSelct::TfmSchedSelct(QWidget* owner, int mode)
    : QDialog(owner),
      m_mode(mode),
      m_list(new QListWidget(this)),
      m_select(NewButton(this, "btnSelect", QStringLiteral("&Select"))),
      m_add(NewButton(this, "btnAdd", QStringLiteral("&Add"))),
      m_edit(NewButton(this, "btnEdit", QStringLiteral("&Edit"))),
      m_delete(NewButton(this, "btnDelete", QStringLiteral("&Delete"))),
      m_dup(NewButton(this, "btnDup", QStringLiteral("D&uplicate"))),
      m_listing(NewButton(this, "btnListing", QStringLiteral("&View/Print List"))),
      m_help(NewButton(this, "btnHelp", QStringLiteral("&Help"))),
      m_cancel(NewButton(this, "btnCancel", QStringLiteral("&Cancel"))),
      m_modeBox(new QGroupBox(QStringLiteral("Run Schedule As"), this)),
      m_modeGroup(new QButtonGroup(this)),
      m_listTime(NewTimeField(this, "edtListTime")),
      m_schedTime(NewTimeField(this, "edtSchedTime")) {
  setObjectName(QStringLiteral("fmSchedSelct"));
  setWindowTitle(QStringLiteral("Schedule List"));
  m_list->setObjectName(QStringLiteral("SchedList"));
  m_modeBox->setObjectName(QStringLiteral("rgMode"));
  const QString items[] = {QStringLiteral("Run as scheduled"), QStringLiteral("Run as list now"),
                           QStringLiteral("Run as list in               hrs"),
                           QStringLiteral("Run with scheduled intervals in               hrs")};
  auto* modes = new QGridLayout(m_modeBox);
  for (int i = 0; i < 4; ++i) {
    m_modes[i] = new QRadioButton(items[i], m_modeBox);
    m_modes[i]->setObjectName(QStringLiteral("rgMode%1").arg(i));
    // The group id is the run mode itself: ModeIndex returns it and btnSelectClick stores it in
    // the schedule. Reordering the captions would change what a stored mode means.
    m_modeGroup->addButton(m_modes[i], i);
    modes->addWidget(m_modes[i], i, 0);
  }
  // The time fields sit beside the captions of modes 2 and 3, so their rows have to match those
  // indexes.
  modes->addWidget(m_listTime, 2, 1);
  modes->addWidget(m_schedTime, 3, 1);
  // The group is exclusive, so from here on one button stays checked and ModeIndex gives 0 to 3.
  m_modes[0]->setChecked(true);

  auto* buttons = new QGridLayout;
  QPushButton* const all[] = {m_select, m_add, m_edit, m_delete, m_dup, m_listing, m_help, m_cancel};
  for (int i = 0; i < 8; ++i) buttons->addWidget(all[i], i / 2, i % 2);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_list, 1);
  layout->addWidget(m_modeBox);
  layout->addLayout(buttons);

  if (mode == 1) {
    m_select->setEnabled(false);
    m_modeBox->hide();
    resize(340, 269);
  } else {
    SetFieldColour(m_listTime, false);
    SetFieldColour(m_schedTime, false);
    resize(340, 377);
  }
  if (owner) move(owner->x() / 2, owner->y() / 2);

  connect(m_select, &QPushButton::clicked, this, &TfmSchedSelct::btnSelectClick);
  // Choosing a line does the main job of the mode: edit when maintaining, select otherwise.
  TListChoice::Install(m_list, [this](QListWidgetItem*) {
    if (m_mode == 1)
      btnEditClick();
    else
      btnSelectClick();
  });
  connect(m_add, &QPushButton::clicked, this, &TfmSchedSelct::btnAddClick);
  connect(m_edit, &QPushButton::clicked, this, &TfmSchedSelct::btnEditClick);
  connect(m_dup, &QPushButton::clicked, this, &TfmSchedSelct::btnDupClick);
  connect(m_delete, &QPushButton::clicked, this, &TfmSchedSelct::btnDeleteClick);
  connect(m_listing, &QPushButton::clicked, this, &TfmSchedSelct::btnListingClick);
  connect(m_cancel, &QPushButton::clicked, this, &TfmSchedSelct::btnCancelClick);
  connect(m_help, &QPushButton::clicked, this, [] { ShowHelpTopic(QLatin1StringView(HelpTopic::kSchedule)); });
  // idClicked comes from a click but not from setChecked, which is why TimeFieldEntered sets the
  // colours itself.
  connect(m_modeGroup, &QButtonGroup::idClicked, this, [this](int) { rgModeClick(); });
  m_listTime->installEventFilter(new TFocusWatcher(this, [this] { TimeFieldEntered(m_listTime); }));
  m_schedTime->installEventFilter(new TFocusWatcher(this, [this] { TimeFieldEntered(m_schedTime); }));

  QStringList ids;
  ListSchedules(ids);
  Fill(ids, QString());
  if (m_list->count() > 0) m_list->setCurrentRow(0);
}

// Defined here, where tSchedule is a complete type, as the unique_ptr member needs that to delete
// it.
TfmSchedSelct::~TfmSchedSelct() = default;

// Hands ownership to the caller, so a second call gives null. It is also null when nothing was
// selected.
std::unique_ptr<tSchedule> TfmSchedSelct::TakeChosen() {
  return std::move(m_chosen);
}

QStringList TfmSchedSelct::ScheduleIds() const {
  QStringList ids;
  for (int i = 0; i < m_list->count(); ++i) ids << m_list->item(i)->text();
  return ids;
}

// A current item is not enough: clearSelection leaves the item current but unselected. The empty
// string then makes the handlers return without doing anything.
QString TfmSchedSelct::Highlighted() const {
  const QListWidgetItem* item = m_list->currentItem();
  return item && item->isSelected() ? item->text() : QString();
}

int TfmSchedSelct::ModeIndex() const {
  return m_modeGroup->checkedId();
}

// Rebuilds the rows in case-sensitive order, so "B" comes before "a". An empty current leaves no
// row current, and so does an id that is not in the list, since indexOf gives -1.
void TfmSchedSelct::Fill(const QStringList& ids, const QString& current) {
  QStringList sorted = ids;
  sorted.sort();
  m_list->clear();
  m_list->addItems(sorted);
  if (!current.isEmpty()) m_list->setCurrentRow(static_cast<int>(sorted.indexOf(current)));
}

// Runs the action and keeps its failures inside the dialog. The damaged record is caught first, so
// that it brings the offer to delete and not just the message. Whatever the action had left to do
// is skipped, so the handlers change the store before the list.
template <class F>
void TfmSchedSelct::Guarded(F&& action) {
  try {
    action();
  } catch (const ESchedDamaged& e) {
    OfferDelete(e);
  } catch (const std::exception& e) {
    CurrentMessages().Error(QString::fromUtf8(e.what()));
  }
}

void TfmSchedSelct::OfferDelete(const ESchedDamaged& damage) {
  // The healthy schedules stay within reach; the damaged one can only go.
  OfferToDeleteDamaged(m_list, damage.Message(), "schedule", Highlighted(),
                       [](const QString& id) { DeleteSchedule(id); });
}

void TfmSchedSelct::TimeFieldEntered(QLineEdit* field) {
  // Checking a button of the exclusive group unchecks the previous one. A field other than
  // m_listTime counts as the one of mode 3.
  m_modes[field == m_listTime ? 2 : 3]->setChecked(true);
  SetFieldColour(m_listTime, field == m_listTime);
  SetFieldColour(m_schedTime, field == m_schedTime);
}

void TfmSchedSelct::rgModeClick() {
  SetFieldColour(m_listTime, ModeIndex() == 2);
  SetFieldColour(m_schedTime, ModeIndex() == 3);
}

// Does nothing outside mode 0, even when called directly.
void TfmSchedSelct::btnSelectClick() {
  const QString id = Highlighted();
  if (id.isEmpty() || m_mode != 0) return;
  Guarded([&] {
    const int mode = ModeIndex();
    int64_t offset = 0;
    // The time is read before the schedule is loaded, so an invalid one ends the click with the
    // dialog still open. Modes 0 and 1 keep offset 0; mode 2 with 01:30 stores 5400 seconds.
    if (mode == 2) offset = OffsetOf(m_listTime);
    if (mode == 3) offset = OffsetOf(m_schedTime);
    std::unique_ptr<tSchedule> schedule = LoadStoredSchedule(id);
    if (!schedule) return;
    schedule->RunMode = mode;
    schedule->RunOffsetSecs = offset;
    // Set before accept(), so the choice is in place by the time the dialog has closed.
    m_chosen = std::move(schedule);
    accept();
  });
}

// Shared by Add and Duplicate and called inside their Guarded. If the insert throws, the list
// stays as it was; otherwise the new id is sorted in and highlighted.
void TfmSchedSelct::InsertNew(tSchedule& schedule) {
  InsertSchedule(schedule);
  QStringList ids = ScheduleIds();
  ids << schedule.ScheduleId;
  Fill(ids, schedule.ScheduleId);
}

void TfmSchedSelct::btnAddClick() {
  Guarded([&] {
    auto schedule = NewComponent<tSchedule>(nullptr);
    // Maintain returning false means that nothing is stored.
    if (schedule->Maintain(ScheduleIds())) InsertNew(*schedule);
  });
}

void TfmSchedSelct::btnEditClick() {
  // Row and id are taken before Maintain runs, since the user may change the id there. The old id
  // is still needed to find the record to rewrite, and the row to rename its line.
  const int row = m_list->currentRow();
  const QString id = Highlighted();
  if (id.isEmpty()) return;
  Guarded([&] {
    std::unique_ptr<tSchedule> schedule = LoadStoredSchedule(id);
    if (!schedule) return;
    if (!schedule->Maintain(ScheduleIds())) return;
    if (!RewriteSchedule(*schedule, id)) {
      CurrentMessages().Error(QStringLiteral("Schedule ") + id + QStringLiteral(" does not exist"));
      return;
    }
    // The line takes the new id first, because the refill reads the ids back from the list.
    // Renaming "A" to "Z" thus moves it from the top to the bottom.
    m_list->item(row)->setText(schedule->ScheduleId);
    Fill(ScheduleIds(), QString());
    m_list->clearSelection();
  });
}

void TfmSchedSelct::btnDupClick() {
  const QString id = Highlighted();
  if (id.isEmpty()) return;
  Guarded([&] {
    std::unique_ptr<tSchedule> schedule = LoadStoredSchedule(id);
    if (!schedule) return;
    // The copy keeps the other contents but starts without an id, and is then inserted as a new
    // schedule instead of rewriting the one it came from.
    schedule->ScheduleId.clear();
    if (schedule->Maintain(ScheduleIds())) InsertNew(*schedule);
  });
}

void TfmSchedSelct::btnDeleteClick() {
  const int row = m_list->currentRow();
  const QString id = Highlighted();
  if (id.isEmpty()) return;
  Guarded([&] {
    DeleteSchedule(id);
    // takeItem releases the row to the caller, so it has to be deleted here. A failure in
    // DeleteSchedule skips this and the row stays.
    delete m_list->takeItem(row);
    m_list->clearSelection();
  });
}

void TfmSchedSelct::btnListingClick() {
  Guarded([&] {
    TQrSchedule listing(ScheduleIds());
    listing.Preview(this);
  });
}

void TfmSchedSelct::btnCancelClick() {
  // Drops an earlier choice, so TakeChosen gives null after a cancel.
  m_chosen.reset();
  reject();
}
