#include "models/fs2600/forms/EcrPrgTecFs2600TimePicker.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTimeEdit>

#include "platform/db/Table.h"

TFs2600TimePicker::TFs2600TimePicker(QWidget* parent) : QWidget(parent) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  m_has = new QCheckBox(this);
  m_has->setToolTip(QStringLiteral("Time set"));
  m_clock = new QTimeEdit(QTime(0, 0), this);
  m_clock->setDisplayFormat(QStringLiteral("HH:mm"));
  m_clock->setEnabled(false);
  layout->addWidget(m_has);
  layout->addWidget(m_clock, 1);
  setFocusProxy(m_clock);
  connect(m_has, &QCheckBox::toggled, this, [this](bool on) {
    m_clock->setEnabled(on);
    emit TimeChanged();
  });
  connect(m_clock, &QTimeEdit::timeChanged, this, [this] { emit TimeChanged(); });
}

void TFs2600TimePicker::SetTime(QTime time) {
  const QSignalBlocker blockBox(m_has);
  const QSignalBlocker blockClock(m_clock);
  m_has->setChecked(time.isValid());
  m_clock->setEnabled(time.isValid());
  // The clock keeps midnight when there is no time, so ticking the box starts there.
  m_clock->setTime(time.isValid() ? QTime(time.hour(), time.minute()) : QTime(0, 0));
}

QTime TFs2600TimePicker::Time() const {
  if (!m_has->isChecked()) return {};
  const QTime t = m_clock->time();
  return QTime(t.hour(), t.minute());
}

TfrmEcrPrgTecFs2600TimedDtl::TfrmEcrPrgTecFs2600TimedDtl(QWidget* parent) : TFrmEcrPrgMntCtrlDtl(parent) {}

TFs2600TimePicker* TfrmEcrPrgTecFs2600TimedDtl::AddTimePicker(QFormLayout* layout, const QString& name,
                                                              const QString& field, const QString& label) {
  // The edit lies under the picker: it carries the field to and from the row
  // as every bound control does, the picker is what the user sees.
  auto* cell = new QWidget(this);
  auto* stack = new QGridLayout(cell);
  stack->setContentsMargins(0, 0, 0, 0);
  auto* edit = new QLineEdit(cell);
  edit->setObjectName(QStringLiteral("edt") + name);
  edit->setMaxLength(12);
  edit->setVisible(false);
  auto* picker = new TFs2600TimePicker(cell);
  picker->setObjectName(QStringLiteral("dtp") + name);
  stack->addWidget(edit, 0, 0);
  stack->addWidget(picker, 0, 0);
  layout->addRow(new QLabel(label, this), cell);
  BindField(edit, field);
  m_times.push_back({field, edit, picker});
  const TTimed timed = m_times.back();
  // A change reaches the edit at once, so closing the form asks about it.
  connect(picker, &TFs2600TimePicker::TimeChanged, this, [this, timed] {
    if (!m_showing) Transfer(timed);
  });
  return picker;
}

TFs2600TimePicker* TfrmEcrPrgTecFs2600TimedDtl::TimePicker(const QString& field) const {
  for (const TTimed& t : m_times)
    if (t.field.compare(field, Qt::CaseInsensitive) == 0) return t.picker;
  return nullptr;
}

QTime TfrmEcrPrgTecFs2600TimedDtl::StoredTime(TTable& table, const QString& field) {
  const bool hasRow = !(table.Eof() && table.Bof()) || table.State() != TDataSetState::Browse;
  if (!table.Active() || !hasRow) return {};
  try {
    return table.FieldByName(field).AsTime();
  } catch (const std::exception&) {
    // Text that reads as no time of the day ("24:30").
    return {};
  }
}

void TfrmEcrPrgTecFs2600TimedDtl::Transfer(const TTimed& timed) {
  const QTime time = timed.picker->Time();
  timed.edit->setText(time.isValid() ? time.toString(QStringLiteral("HH:mm")) : QString());
}

void TfrmEcrPrgTecFs2600TimedDtl::FormActivate() {
  TFrmEcrPrgMntCtrlDtl::FormActivate();
  TTable* table = tblToUse();
  m_showing = true;
  for (const TTimed& t : m_times) t.picker->SetTime(table ? StoredTime(*table, t.field) : QTime());
  m_showing = false;
}

void TfrmEcrPrgTecFs2600TimedDtl::btnOKClick(QAbstractButton* sender) {
  TTable* table = tblToUse();
  for (const TTimed& t : m_times) {
    Transfer(t);
    if (!table || !table->Active() || table->State() == TDataSetState::Browse) continue;
    // Stored text that is no time goes, as the picker showed it: it could
    // not even be compared with the picker's time.
    TField& field = table->FieldByName(t.field);
    if (!field.IsNull() && !StoredTime(*table, t.field).isValid()) field.Clear();
  }
  TFrmEcrPrgMntCtrlDtl::btnOKClick(sender);
}
