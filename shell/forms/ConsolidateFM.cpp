/*
 * Asks for the ranges of a consolidation and hands them over as one TConsolidateRanges. The
 * constructor builds the fields with their starting values, and btnOKClick reads them into a local
 * copy. ReadConsolidateRanges then checks that copy, and if it passes, it becomes the result and
 * the dialog closes as accepted. The caller should read Ranges() after an accepted exec, since
 * Cancel leaves it as it was.
 */
#include "shell/forms/ConsolidateFM.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/Clock.h"
#include "platform/Messages.h"
#include "platform/ShownDates.h"
#include "platform/forms/WindowFit.h"

TfrmConsolidate::TfrmConsolidate(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmConsolidate"));
  setWindowTitle(QStringLiteral("Consolidation Ranges"));
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  auto date = [this](const char* name) {
    // Both dates start at today, so an untouched dialog covers a single day.
    auto* edit = new QDateEdit(ClockToday(), this);
    edit->setObjectName(QLatin1StringView(name));
    edit->setDisplayFormat(kShownDateFormat);
    edit->setCalendarPopup(true);
    return edit;
  };
  auto line = [this](const char* name) {
    auto* edit = new QLineEdit(this);
    edit->setObjectName(QLatin1StringView(name));
    return edit;
  };
  m_begin = date("BeginDate");
  m_stop = date("StopDate");
  m_firstStore = line("edtFirstStore");
  m_lastStore = line("edtLastStore");
  m_firstMachine = line("edtFirstMachine");
  m_lastMachine = line("edtLastMachine");
  form->addRow(QStringLiteral("Start Date"), m_begin);
  form->addRow(QStringLiteral("End Date"), m_stop);
  form->addRow(QStringLiteral("First Store"), m_firstStore);
  form->addRow(QStringLiteral("Last Store"), m_lastStore);
  form->addRow(QStringLiteral("First Machine"), m_firstMachine);
  form->addRow(QStringLiteral("Last Machine"), m_lastMachine);
  m_type = new QComboBox(this);
  m_type->setObjectName(QStringLiteral("cbxType"));
  // The chosen text itself is passed on as pollType, so renaming an entry changes the value that
  // the consolidation receives.
  m_type->addItems({"ALL", "X", "Z"});
  // A day's X and its Z hold the same sales: added up together they count
  // them twice. The reset reads are what a consolidation adds up.
  m_type->setCurrentText(QStringLiteral("Z"));
  m_area = new QComboBox(this);
  m_area->setObjectName(QStringLiteral("cbxArea"));
  m_area->addItems({"ALL", "AREA 1", "AREA 2", "AREA 3", "AREA 4", "AREA 5"});
  form->addRow(QStringLiteral("Poll Type"), m_type);
  form->addRow(QStringLiteral("Poll Area"), m_area);
  m_export = new QCheckBox(QStringLiteral("Export To File"), this);
  m_export->setObjectName(QStringLiteral("cbxExport"));
  form->addRow(QString(), m_export);
  layout->addLayout(form);
  auto* buttons = new QHBoxLayout;
  m_ok = new QPushButton(QStringLiteral("OK"), this);
  m_ok->setObjectName(QStringLiteral("btnOK"));
  m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
  m_cancel->setObjectName(QStringLiteral("btnCancel"));
  buttons->addWidget(m_ok);
  buttons->addWidget(m_cancel);
  layout->addLayout(buttons);
  // OK goes through btnOKClick and not straight to accept, so that wrong ranges can keep the
  // dialog open.
  connect(m_ok, &QPushButton::clicked, this, &TfrmConsolidate::btnOKClick);
  connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
  FitCaption(*this);
}

void TfrmConsolidate::btnOKClick() {
  TConsolidateRanges ranges;
  ranges.startDate = m_begin->date();
  ranges.endDate = m_stop->date();
  ranges.pollType = m_type->currentText();
  ranges.area = m_area->currentText();
  ranges.exportToFile = m_export->isChecked();
  QStringList why;
  // The four store and machine fields are free text, so they are parsed here into the copy that
  // already holds the dates, type and area. On failure the reasons collected in why make up the
  // message.
  if (!ReadConsolidateRanges(m_firstStore->text(), m_lastStore->text(), m_firstMachine->text(), m_lastMachine->text(),
                             ranges, &why)) {
    CurrentMessages().Show(TMsgKind::Plain, OptionsNotOkText(why));
    return;
  }
  // Stored after the check has passed, so a refused OK leaves the earlier result untouched.
  m_ranges = ranges;
  accept();
}
