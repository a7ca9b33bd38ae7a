/*
 * Builds a form with one time picker above a grid of price and menu levels for the seven weekdays.
 * Each grid entry is bound to a field whose name is put together from the day and the level.
 */
#include "models/fs2600/forms/EcrPrgTecFs2600HrRangeFM.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

TfrmEcrPrgTecFs2600HrRange::TfrmEcrPrgTecFs2600HrRange(QWidget* parent) : TfrmEcrPrgTecFs2600TimedDtl(parent) {
  setWindowTitle(QStringLiteral("Hourly Range Table"));
  auto* plain = new QFormLayout;
  Body()->addLayout(plain);
  AddTimePicker(plain, QStringLiteral("Time"), QStringLiteral("Time"), QStringLiteral("Time"));
  auto* grid = new QGridLayout;
  // Headings and field stems are paired by index, so both lists must keep the same order.
  const char* const days[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
  // The fields' own short names of the days.
  const char* const stems[] = {"Sun", "Mon", "Tue", "Wed", "Thr", "Fri", "Sat"};
  grid->addWidget(new QLabel(QStringLiteral("Price Level"), this), 1, 0);
  grid->addWidget(new QLabel(QStringLiteral("Menu Level"), this), 2, 0);
  for (int d = 0; d < 7; ++d) {
    grid->addWidget(new QLabel(QLatin1StringView(days[d]), this), 0, d + 1);
    const QString stem = QLatin1StringView(stems[d]);
    for (int row = 1; row <= 2; ++row) {
      // For d = 4 and row = 2 this gives "ThrMenu", shown by "edtThrMenu" in column 5; row 0 and
      // column 0 hold the headings.
      const QString field = stem + (row == 1 ? QStringLiteral("Prc") : QStringLiteral("Menu"));
      auto* edit = new QLineEdit(this);
      edit->setObjectName(QStringLiteral("edt") + field);
      edit->setMaxLength(1);
      grid->addWidget(edit, row, d + 1);
      BindField(edit, field);
    }
  }
  Body()->addLayout(grid);
}
