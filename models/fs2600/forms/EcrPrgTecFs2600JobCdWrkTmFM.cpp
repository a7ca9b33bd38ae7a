/*
 * Edits ten jobs and the working time settings, all as fields of a single row. The constructor
 * binds the controls, FormActivate starts the row if the table is empty, and tblToUseNewRecord
 * gives a new row its first values.
 */
#include "models/fs2600/forms/EcrPrgTecFs2600JobCdWrkTmFM.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

#include "platform/Messages.h"
#include "platform/db/Table.h"

TfrmEcrPrgTecFs2600JobCdWrkTm::TfrmEcrPrgTecFs2600JobCdWrkTm(QWidget* parent) : TFrmEcrPrgMntCtrl(parent) {
  setWindowTitle(QStringLiteral("Job Code & Working Time"));
  auto* jobs = new QGridLayout;
  const QStringList statuses{QStringLiteral("Normal"), QStringLiteral("Chief Clerk"), QStringLiteral("Server"),
                             QStringLiteral("ECR is unavailable")};
  // Names and fields count from 1, grid rows from 0: job 1 is "edtName1" and "cbxStatus1" in row
  // 0, bound to "Name1" and "Status1".
  for (int n = 1; n <= 10; ++n) {
    jobs->addWidget(new QLabel(QStringLiteral("Job %1").arg(n), this), n - 1, 0);
    auto* name = new QLineEdit(this);
    name->setObjectName(QStringLiteral("edtName%1").arg(n));
    name->setMaxLength(12);
    jobs->addWidget(name, n - 1, 1);
    BindField(name, QStringLiteral("Name%1").arg(n));
    auto* status = new QComboBox(this);
    status->setObjectName(QStringLiteral("cbxStatus%1").arg(n));
    status->addItems(statuses);
    jobs->addWidget(status, n - 1, 2);
    BindField(status, QStringLiteral("Status%1").arg(n));
  }
  Body()->addLayout(jobs);

  auto* time = new QGroupBox(QStringLiteral("Time"), this);
  time->setObjectName(QStringLiteral("Time"));
  auto* layout = new QFormLayout(time);
  const std::pair<const char*, const char*> hours[] = {{"Daily Time", "Daily"}, {"Weekly", "Weekly"}};
  for (const auto& [field, label] : hours) {
    auto* edit = new QLineEdit(time);
    // Only the object name loses its blank: "edtDailyTime" is still bound to "Daily Time".
    edit->setObjectName(QStringLiteral("edt") + QString::fromLatin1(field).remove(u' '));
    edit->setMaxLength(2);
    layout->addRow(new QLabel(QLatin1StringView(label), time), edit);
    BindField(edit, QLatin1StringView(field));
  }
  auto* unit = new QComboBox(time);
  unit->setObjectName(QStringLiteral("cbxUnitTime"));
  unit->addItems({QStringLiteral("No correction"), QStringLiteral("5 minutes"), QStringLiteral("15 minutes"),
                  QStringLiteral("30 minutes"), QStringLiteral("60 minutes")});
  layout->addRow(new QLabel(QStringLiteral("Unit"), time), unit);
  BindField(unit, QStringLiteral("Unit Time"));
  Body()->addWidget(time);
}

void TfrmEcrPrgTecFs2600JobCdWrkTm::FormActivate() {
  // The table may be null, so that is tested before anything is asked of it. Requiring browse
  // state keeps Append away from a row that is already being edited or inserted.
  TTable* table = tblToUse();
  // The register's settings are one row: with none yet, the form is where it is made.
  if (table && table->Active() && table->State() == TDataSetState::Browse && table->IsEmpty()) {
    try {
      table->Append();
    } catch (const std::exception& e) {
      // A failed Append is reported and does not leave this method, so the inherited activation
      // below still runs.
      CurrentMessages().Show(TMsgKind::Error, QString::fromUtf8(e.what()));
    }
  }
  TFrmEcrPrgMntCtrl::FormActivate();
}

// The inherited defaults are set first, so the values given here win where both touch a field. The
// job names and the two hour fields are not set here.
void TfrmEcrPrgTecFs2600JobCdWrkTm::tblToUseNewRecord(TTable& table) {
  TFrmEcrPrgMntCtrl::tblToUseNewRecord(table);
  for (int n = 1; n <= 10; ++n)
    table.FieldByName(QStringLiteral("Status%1").arg(n)).SetAsString(QStringLiteral("Normal"));
  table.FieldByName(QStringLiteral("Unit Time")).SetAsString(QStringLiteral("No Correction"));
}
