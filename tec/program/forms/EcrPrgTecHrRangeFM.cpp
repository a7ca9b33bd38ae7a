/*
 * Edits the start time and active state of 24 hourly slots, each with a time picker and a check
 * box. FormActivate loads the slots by key number and btnOKClick stores them the same way. In
 * between, changing a time activates its slot, clicking the box recolours the picker, and leaving
 * an active picker checks its time against the earlier slots. The handlers find their slot through
 * the control's object name, so the names given in the constructor must match what SlotOf expects.
 */
#include "tec/program/forms/EcrPrgTecHrRangeFM.h"

#include <QCheckBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QLabel>
#include <QTimeEdit>

#include "platform/Messages.h"
#include "platform/db/Table.h"

TfrmEcrPrgTecHrRange::TfrmEcrPrgTecHrRange(QWidget* parent) : TFrmEcrPrgMntCtrl(parent) {
  setWindowTitle(QStringLiteral("Hourly Range Table"));
  auto* grid = new QGridLayout;
  for (int n = 1; n <= kSlots; ++n) {
    // Two columns of twelve slots.
    const int row = (n - 1) % 12;
    // Each block of twelve takes three grid columns. Slot 15 gives row 14 % 12 = 2 and column 14 /
    // 12 * 3 = 3.
    const int column = (n - 1) / 12 * 3;
    auto* label = new QLabel(QStringLiteral("Time Slot %1").arg(n), this);
    label->setObjectName(QStringLiteral("lblTime%1").arg(n));
    auto* picker = new QTimeEdit(QTime(0, 0), this);
    picker->setObjectName(QStringLiteral("DateTimePicker%1").arg(n));
    picker->setDisplayFormat(QStringLiteral("HH:mm"));
    // Focus leaving a picker is seen in eventFilter, which calls DateTimePicker1Exit.
    picker->installEventFilter(this);
    auto* box = new QCheckBox(QStringLiteral("Active"), this);
    box->setObjectName(QStringLiteral("chkActive%1").arg(n));
    box->setLayoutDirection(Qt::RightToLeft);
    grid->addWidget(label, row, column);
    grid->addWidget(picker, row, column + 1);
    grid->addWidget(box, row, column + 2);
    m_pickers[n - 1] = picker;
    m_active[n - 1] = box;
    // setTime emits timeChanged as well, so without the m_loading check filling the form would
    // switch slots on.
    connect(picker, &QTimeEdit::timeChanged, this, [this, picker] {
      if (!m_loading) DateTimePicker1Change(picker);
    });
    // clicked comes only from the user; the setChecked calls in this form do not raise it, so they
    // have to set the colour themselves.
    connect(box, &QCheckBox::clicked, this, [this, box] { chkActive1Click(box); });
    Colour(n, false);
  }
  Body()->addLayout(grid);
}

QTimeEdit* TfrmEcrPrgTecHrRange::DateTimePicker(int slot) const {
  return slot >= 1 && slot <= kSlots ? m_pickers[slot - 1] : nullptr;
}

QCheckBox* TfrmEcrPrgTecHrRange::chkActive(int slot) const {
  return slot >= 1 && slot <= kSlots ? m_active[slot - 1] : nullptr;
}

// Takes the number after a known prefix: "DateTimePicker7" gives 7, while "chkActive25" is out of
// range and gives 0, as does a null control or another name.
int TfrmEcrPrgTecHrRange::SlotOf(const QObject* control) {
  if (!control) return 0;
  const QString name = control->objectName();
  for (const QString& prefix : {QStringLiteral("DateTimePicker"), QStringLiteral("chkActive")}) {
    if (!name.startsWith(prefix)) continue;
    bool ok = false;
    const int slot = name.mid(prefix.size()).toInt(&ok);
    return ok && slot >= 1 && slot <= kSlots ? slot : 0;
  }
  return 0;
}

void TfrmEcrPrgTecHrRange::Colour(int slot, bool active) {
  QTimeEdit* picker = DateTimePicker(slot);
  QPalette palette = picker->palette();
  // Both colours come from the application's default palette, not from the picker's own, which an
  // earlier call may have changed.
  palette.setColor(QPalette::Base, active ? QPalette().color(QPalette::Base) : QPalette().color(QPalette::Button));
  picker->setPalette(palette);
}

void TfrmEcrPrgTecHrRange::FormActivate() {
  TFrmEcrPrgMntCtrl::FormActivate();
  TTable* table = tblToUse();
  if (!table || !table->Active()) return;
  // The edit the base started is of no use here: the rows are written slot by slot at OK.
  CancelPending();
  // Must stay set until the last picker is filled and be cleared before the user can change one.
  m_loading = true;
  for (int n = 1; n <= kSlots; ++n) {
    // An inactive slot shows its stored time too, so OK without changes
    // stores every row as it was.
    const bool found = table->FindKey({n});
    const QTime time = found ? table->FieldByName(QStringLiteral("Time")).AsTime() : QTime();
    const bool active = found && table->FieldByName(QStringLiteral("Active")).AsBoolean();
    // A missing row or an invalid time shows as 00:00; a missing row is also shown inactive.
    m_pickers[n - 1]->setTime(time.isValid() ? time : QTime(0, 0));
    m_active[n - 1]->setChecked(active);
    Colour(n, active);
  }
  m_loading = false;
  table->First();
}

void TfrmEcrPrgTecHrRange::DateTimePicker1Change(QTimeEdit* picker) {
  const int slot = SlotOf(picker);
  if (!slot) return;
  // Changing the time of a slot that is already active leaves it as it is.
  Colour(slot, true);
  chkActive(slot)->setChecked(true);
}

void TfrmEcrPrgTecHrRange::chkActive1Click(QCheckBox* box) {
  const int slot = SlotOf(box);
  if (slot) Colour(slot, box->isChecked());
}

// Compares the slot just left with all slots before it and stops at the first that is not earlier.
// With slot 2 at 10:00, leaving slot 3 at 10:00 brings the message, since equal times do not pass;
// 10:01 passes slot 2. Inactive slots are left without a check, and slot 1 has nothing to be
// compared with.
void TfrmEcrPrgTecHrRange::DateTimePicker1Exit(QTimeEdit* picker) {
  const int slot = SlotOf(picker);
  if (!slot || !chkActive(slot)->isChecked()) return;
  const QTime time = picker->time();
  // Earlier slots count whether active or not; the advice changes nothing.
  for (int earlier = slot - 1; earlier >= 1; --earlier) {
    if (DateTimePicker(earlier)->time() < time) continue;
    CurrentMessages().Show(TMsgKind::Plain, QStringLiteral("Time must be greater than previous times."));
    // Puts the user back on the picker, whose time is kept as entered.
    picker->setFocus();
    return;
  }
}

bool TfrmEcrPrgTecHrRange::eventFilter(QObject* watched, QEvent* event) {
  // Only the user's leaving counts, not another window or the form closing.
  if (event->type() == QEvent::FocusOut && isVisible()) {
    // The cast relies on the type test above: a FocusOut event is a QFocusEvent.
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
      if (auto* picker = qobject_cast<QTimeEdit*>(watched)) DateTimePicker1Exit(picker);
  }
  return TFrmEcrPrgMntCtrl::eventFilter(watched, event);
}

// Stores the slots as they stand, without checking the order of the times again. Slots without a
// row are skipped, and an exception cancels the open edit and returns before the base class can
// accept the form.
void TfrmEcrPrgTecHrRange::btnOKClick(QAbstractButton* sender) {
  m_accepted = false;
  TTable* table = tblToUse();
  if (table && table->Active()) {
    try {
      CancelPending();
      for (int n = 1; n <= kSlots; ++n) {
        if (!table->FindKey({n})) continue;
        table->Edit();
        table->FieldByName(QStringLiteral("Time")).SetAsTime(m_pickers[n - 1]->time());
        table->FieldByName(QStringLiteral("Active")).SetAsBoolean(m_active[n - 1]->isChecked());
        table->Post();
      }
    } catch (const std::exception& e) {
      if (table->State() != TDataSetState::Browse) table->Cancel();
      CurrentMessages().Show(TMsgKind::Error, QString::fromUtf8(e.what()));
      return;
    }
  }
  TFrmEcrPrgMntCtrl::btnOKClick(sender);
}
