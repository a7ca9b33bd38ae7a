/*
 * Shows the stored register clock beside the computer's own and lets the user choose which of the
 * two is sent. FormActivate fills both clocks, replacing stored time parts that are out of range.
 * Changing the register date recalculates its weekday, but the weekday can then be chosen
 * separately. btnOKClick puts the register clock and the send choice into the table's record
 * before the inherited handler runs.
 */
#include "tec/program/forms/EcrPrgTecDateTimeFM.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QTimeEdit>

#include "platform/Clock.h"
#include "platform/Exception.h"
#include "platform/Messages.h"
#include "platform/db/Table.h"
#include "platform/ShownDates.h"

namespace {

// The three controls of one clock, handed back by AddClock. Their group box owns them, so the
// pointers are only borrowed.
struct TClockControls {
  QDateEdit* date;
  QTimeEdit* time;
  QComboBox* day;
};

// Builds one clock group and adds it to the body. Both clocks come from here, so they share
// formats and weekday order.
TClockControls AddClock(QWidget* form, QVBoxLayout* body, const char* group, const QString& title,
                        const char* date, const char* time, const char* day) {
  auto* box = new QGroupBox(title, form);
  box->setObjectName(QLatin1StringView(group));
  auto* layout = new QFormLayout(box);
  TClockControls c{new QDateEdit(box), new QTimeEdit(box), new QComboBox(box)};
  c.date->setObjectName(QLatin1StringView(date));
  c.date->setCalendarPopup(true);
  c.date->setDisplayFormat(kShownDateFormat);
  c.time->setObjectName(QLatin1StringView(time));
  c.time->setDisplayFormat(QStringLiteral("HH:mm:ss"));
  c.day->setObjectName(QLatin1StringView(day));
  c.day->addItems(TfrmEcrPrgTecDateTime::DayNames());
  layout->addRow(new QLabel(QStringLiteral("Month/Day/Year"), box), c.date);
  layout->addRow(new QLabel(QStringLiteral("Time"), box), c.time);
  layout->addRow(new QLabel(QStringLiteral("Day of the Week"), box), c.day);
  body->addWidget(box);
  return c;
}

}  // namespace

TfrmEcrPrgTecDateTime::TfrmEcrPrgTecDateTime(QWidget* parent) : TFrmEcrPrgMntCtrl(parent) {
  setWindowTitle(QStringLiteral("Date and Time"));
  const TClockControls reg = AddClock(this, Body(), "gbReg", QStringLiteral("Register/User Modified Time"),
                                      "dtpRegDate", "dtpRegTime", "cbxRegDay");
  m_regDate = reg.date, m_regTime = reg.time, m_regDay = reg.day;
  const TClockControls comp = AddClock(this, Body(), "gbComputer", QStringLiteral("Current Computer Time"),
                                       "dtpCompDate", "dtpCompTime", "cbxCompDay");
  m_compDate = comp.date, m_compTime = comp.time, m_compDay = comp.day;
  // The computer's clock is for reading only.
  for (QWidget* w : std::initializer_list<QWidget*>{m_compDate, m_compTime, m_compDay}) w->setEnabled(false);

  auto* sendBox = new QGroupBox(QStringLiteral("Send To Register"), this);
  sendBox->setObjectName(QStringLiteral("rgSend"));
  auto* sendLayout = new QHBoxLayout(sendBox);
  m_send = new QButtonGroup(this);
  const QString items[] = {QStringLiteral("Current Computer Time"), QStringLiteral("Register/User Modified Time")};
  // The button ids 0 and 1 are also the values kept in the "Computer" field, so the order of the
  // items matters.
  for (int i = 0; i < 2; ++i) {
    auto* radio = new QRadioButton(items[i], sendBox);
    radio->setObjectName(QStringLiteral("rgSend%1").arg(i));
    m_send->addButton(radio, i);
    sendLayout->addWidget(radio);
  }
  m_send->button(0)->setChecked(true);
  Body()->addWidget(sendBox);
  // m_loading keeps a date set from the table from counting as a change by the user.
  connect(m_regDate, &QDateEdit::dateChanged, this, [this] {
    if (!m_loading) dtpRegDateChange();
  });
}

QStringList TfrmEcrPrgTecDateTime::DayNames() {
  return {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
}

// Qt counts Monday as 1 to Sunday as 7; the remainder turns Sunday into 0 and leaves Saturday at
// 6, matching the order of DayNames.
int TfrmEcrPrgTecDateTime::DayOfWeek(QDate date) {
  return date.dayOfWeek() % 7;
}

// The computer's clock is filled first, so it shows even when the table is closed or empty.
void TfrmEcrPrgTecDateTime::FormActivate() {
  const QDateTime now = ClockNow();
  m_compDate->setDate(now.date());
  m_compTime->setTime(now.time());
  m_compDay->setCurrentIndex(DayOfWeek(now.date()));
  TTable* table = tblToUse();
  if (!table || !table->Active() || table->IsEmpty()) return;
  try {
    // A record already being edited or inserted is kept as the current one.
    if (table->State() == TDataSetState::Browse) table->First();
    const QDate date(table->FieldByName(QStringLiteral("Year")).AsInteger(),
                     table->FieldByName(QStringLiteral("Month")).AsInteger(),
                     table->FieldByName(QStringLiteral("Day")).AsInteger());
    // Month 2 with day 30 is refused here, before any register control has been changed. The
    // message gives the parts in the month/day/year order of the form.
    if (!date.isValid())
      throw EConvertError(QStringLiteral("%1/%2/%3 is not a valid date")
                              .arg(table->FieldByName(QStringLiteral("Month")).AsString(),
                                   table->FieldByName(QStringLiteral("Day")).AsString(),
                                   table->FieldByName(QStringLiteral("Year")).AsString()));
    m_loading = true;
    m_regDate->setDate(date);
    m_loading = false;
    // A time the register cannot hold is set to 0 at once, without a word.
    const struct {
      const char* field;
      int limit;
    } parts[] = {{"Hour", 24}, {"Minute", 60}, {"Second", 60}};
    int values[3] = {};
    for (int i = 0; i < 3; ++i) {
      // Hour 23 passes, while hour 24 or -1 is stored as 0 at once. Each bad part gets its own
      // edit and post, and QTime below then receives valid parts only.
      TField& field = table->FieldByName(QLatin1StringView(parts[i].field));
      values[i] = field.AsInteger();
      if (values[i] >= 0 && values[i] < parts[i].limit) continue;
      table->Edit();
      field.SetAsInteger(0);
      table->Post();
      values[i] = 0;
    }
    m_regTime->setTime(QTime(values[0], values[1], values[2]));
    const int day = table->FieldByName(QStringLiteral("Day of Week")).AsInteger();
    // The stored weekday is shown even if it disagrees with the date. A value outside 0 to 6
    // leaves the box without a choice.
    m_regDay->setCurrentIndex(day >= 0 && day < 7 ? day : -1);
    // A nonzero "Computer" selects the register/user modified time, and 0 selects the computer's
    // time, despite the field's name.
    m_send->button(table->FieldByName(QStringLiteral("Computer")).AsInteger() != 0 ? 1 : 0)->setChecked(true);
  } catch (const std::exception& e) {
    m_loading = false;
    // Cancels an edit left open when one of the time corrections above could not be posted.
    if (table->State() != TDataSetState::Browse) table->Cancel();
    CurrentMessages().Show(TMsgKind::Error, QString::fromUtf8(e.what()));
  }
}

void TfrmEcrPrgTecDateTime::dtpRegDateChange() {
  m_regDay->setCurrentIndex(DayOfWeek(m_regDate->date()));
}

void TfrmEcrPrgTecDateTime::btnOKClick(QAbstractButton* sender) {
  m_accepted = false;
  TTable* table = tblToUse();
  if (table && table->Active() && !table->IsEmpty()) {
    const QDate date = m_regDate->date();
    const QTime time = m_regTime->time();
    try {
      // Edit is called only from Browse, so a pending edit or insert is carried on.
      if (table->State() == TDataSetState::Browse) table->Edit();
      // The day is the one chosen, which may differ from the date's.
      const std::pair<const char*, int> values[] = {
          {"Era", 0},           {"Year", date.year()},     {"Month", date.month()},
          {"Day", date.day()},  {"Day of Week", std::max(0, m_regDay->currentIndex())},
          {"Hour", time.hour()}, {"Minute", time.minute()}, {"Second", time.second()},
          {"Computer", std::max(0, m_send->checkedId())}};
      // The values stay in the open record: nothing is posted here before the inherited handler is
      // called. With no weekday chosen, 0 (Sunday) is written.
      for (const auto& [field, value] : values) table->FieldByName(QLatin1StringView(field)).SetAsInteger(value);
    } catch (const std::exception& e) {
      CurrentMessages().Show(TMsgKind::Error, QString::fromUtf8(e.what()));
      return;
    }
  }
  TFrmEcrPrgMntCtrl::btnOKClick(sender);
}
