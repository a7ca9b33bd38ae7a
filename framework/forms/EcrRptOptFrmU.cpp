/*
 * Builds the common frame of the options dialogs: a main panel with a button strip at its foot,
 * and the accept and cancel paths. Accept goes through the virtual btnAcceptClick and SaveOptions,
 * where descendants store their choices; Cancel rejects without calling SaveOptions.
 */
#include "framework/forms/EcrRptOptFrmU.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/Help.h"
#include "platform/forms/GuiMessages.h"

TfmEcrRptOpt::TfmEcrRptOpt(tEcrFnct& owner, QWidget* parent)
    : QDialog(parent),
      m_owner(owner),
      m_main(new QFrame(this)),
      m_functions(new QFrame(m_main)),
      m_accept(new QPushButton(QStringLiteral("Accept"), m_functions)),
      m_cancel(new QPushButton(QStringLiteral("Cancel"), m_functions)),
      m_help(new QPushButton(QStringLiteral("Help"), m_functions)) {
  setObjectName(QStringLiteral("fmEcrRptOpt"));
  setWindowTitle(QStringLiteral("Report Options"));
  resize(555, 318);
  m_main->setObjectName(QStringLiteral("pnlMain"));
  m_functions->setObjectName(QStringLiteral("pnlFunctions"));
  m_functions->setFixedHeight(81);
  m_accept->setObjectName(QStringLiteral("btnAccept"));
  m_cancel->setObjectName(QStringLiteral("btnCancel"));
  m_help->setObjectName(QStringLiteral("btnHelp"));
  connect(m_help, &QPushButton::clicked, this, [] { ShowHelpTopic(QLatin1StringView(HelpTopic::kReportOptions)); });
  auto* buttons = new QHBoxLayout(m_functions);
  buttons->addStretch();
  buttons->addWidget(m_accept);
  buttons->addWidget(m_cancel);
  buttons->addWidget(m_help);
  auto* main = new QVBoxLayout(m_main);
  // The stretch keeps the button strip at the bottom and leaves the room above it to the
  // descendants' controls.
  main->addStretch();
  main->addWidget(m_functions);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(m_main);
  connect(m_accept, &QPushButton::clicked, this, [this] { btnAcceptClick(); });
  connect(m_cancel, &QPushButton::clicked, this, &TfmEcrRptOpt::btnCancelClick);
}

// The options are stored before accept ends the modal loop, so whoever called ShowModal finds them
// in place when it returns true. An override of SaveOptions already sees the result as Accepted.
void TfmEcrRptOpt::btnAcceptClick() {
  setResult(QDialog::Accepted);
  SaveOptions();
  accept();
}

bool TfmEcrRptOpt::ShowModal() {
  // A session offers options by itself after its report list.
  return ExecDialog(*this) == QDialog::Accepted;
}

void TfmEcrRptOpt::btnCancelClick() {
  reject();
}
