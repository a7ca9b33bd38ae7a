/*
 * Builds a record editor's row of buttons with an empty body layout beneath it, and leads clicks
 * and keyboard shortcuts to the same handlers. Export posts the pending edit and writes the table
 * out as text; import closes the table, loads the text back and opens it again. Both use one
 * transfer object, which is given its database and folder anew before each run. A failure in
 * either ends as a message, after which the form is activated again.
 */
#include "framework/forms/EcrPrgMntCtrlFm.h"

#include <QAction>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/Help.h"
#include "framework/EcrPrg.h"
#include "framework/GlobalValues.h"
#include "platform/Messages.h"
#include "platform/db/DbAliases.h"
#include "platform/db/Table.h"

TFrmEcrPrgMntCtrl::TFrmEcrPrgMntCtrl(QWidget* parent) : TFrmEcrPrgMnt(parent) {
  auto* layout = new QVBoxLayout(this);
  m_top = new QHBoxLayout;
  m_ok = new QPushButton(QStringLiteral("&OK"), this);
  m_cancel = new QPushButton(QStringLiteral("C&ancel"), this);
  m_print = new QPushButton(QStringLiteral("P&rint"), this);
  m_help = new QPushButton(QStringLiteral("&Help"), this);
  m_export = new QPushButton(QStringLiteral("&Export"), this);
  m_import = new QPushButton(QStringLiteral("&Import"), this);
  // In a dialog a push button is auto-default unless told otherwise, and Enter typed in a field
  // would then press it.
  for (QPushButton* b : {m_ok, m_cancel, m_print, m_help, m_export, m_import}) {
    b->setAutoDefault(false);
    m_top->addWidget(b);
  }
  m_top->addStretch();
  layout->addLayout(m_top);
  m_body = new QVBoxLayout;
  layout->addLayout(m_body, 1);
  connect(m_ok, &QPushButton::clicked, this, [this] { btnOKClick(m_ok); });
  connect(m_cancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });
  connect(m_print, &QPushButton::clicked, this, [this] { btnPrintClick(); });
  connect(m_help, &QPushButton::clicked, this, &TFrmEcrPrgMntCtrl::HelpClick);
  connect(m_export, &QPushButton::clicked, this, &TFrmEcrPrgMntCtrl::ExportClick);
  connect(m_import, &QPushButton::clicked, this, &TFrmEcrPrgMntCtrl::ImportClick);
  // The Export and Import shortcuts act only while their button can be pressed.
  auto whenUsable = [](QPushButton* b, std::function<void()> action) {
    return [b, action] {
      if (b->isVisible() && b->isEnabled()) action();
    };
  };
  SetShortCuts({
      {QStringLiteral("OK"), QStringLiteral("Ctrl+O"),
       [this] {
         // The shortcut sets the button's tag to 0 before the handler gets it; a click passes the
         // button with the tag it already has.
         SetTag(m_ok, 0);
         btnOKClick(m_ok);
       }},
      {QStringLiteral("Cancel"), QStringLiteral("Ctrl+A"), [this] { btnCancelClick(); }},
      {QStringLiteral("Export"), QStringLiteral("Ctrl+E"), whenUsable(m_export, [this] { ExportClick(); })},
      {QStringLiteral("Import"), QStringLiteral("Ctrl+I"), whenUsable(m_import, [this] { ImportClick(); })},
      {QStringLiteral("Print"), QStringLiteral("Ctrl+R"), [this] { btnPrintClick(); }},
      {QStringLiteral("Help"), QStringLiteral("Ctrl+H"), [this] { HelpClick(); }},
  });
}

void TFrmEcrPrgMntCtrl::HelpClick() {
  ShowHelpTopic(QLatin1StringView(HelpTopic::kPrograms));
}

void TFrmEcrPrgMntCtrl::SetShortCuts(const QList<std::tuple<QString, QString, std::function<void()>>>& shortCuts) {
  // The old actions go first: two actions on the same keys are ambiguous to Qt, and neither would
  // trigger.
  for (QAction* a : m_shortCuts) {
    removeAction(a);
    delete a;
  }
  m_shortCuts.clear();
  for (const auto& [name, keys, action] : shortCuts) {
    auto* a = new QAction(name, this);
    a->setObjectName(name);
    a->setShortcut(QKeySequence(keys));
    a->setShortcutContext(Qt::WindowShortcut);
    connect(a, &QAction::triggered, this, action);
    addAction(a);
    m_shortCuts << a;
  }
}

QAction* TFrmEcrPrgMntCtrl::ShortCut(const QString& name) const {
  for (QAction* a : m_shortCuts)
    if (a->objectName() == name) return a;
  return nullptr;
}

TTableTextTransfer& TFrmEcrPrgMntCtrl::TableExport() {
  if (!m_tableExport) m_tableExport = TableText().NewTransfer();
  return *m_tableExport;
}

QString TFrmEcrPrgMntCtrl::ExportFolder() const {
  return GetAliasPath(GetAliasName()) + QStringLiteral("/Program Exports");
}

void TFrmEcrPrgMntCtrl::ExportClick() {
  TTable* table = tblToUse();
  if (!table || !table->Active()) return;
  try {
    // The typed row must be in the table before the table is written out. An exception here skips
    // the export and is shown below.
    PostPending();
    TableExport().SetDatabaseName(GetProgDatabaseName());
    TableExport().SetWorkDir(ExportFolder());
    TableExport().ExportTable(table->TableName(), table->TableName());
    CurrentMessages().Show(TMsgKind::Plain,
                           QStringLiteral("Data exported to ") + TableExport().TextFileName(table->TableName()));
  } catch (const std::exception& e) {
    CurrentMessages().Show(TMsgKind::Error, QString::fromUtf8(e.what()));
  }
  // Back into edit, and no more: an editor that writes its own controls at OK
  // would lose what is typed there if its activation reloaded them now.
  TFrmEcrPrgMnt::FormActivate();
}

void TFrmEcrPrgMntCtrl::ImportClick() {
  TTable* table = tblToUse();
  if (!table) return;
  try {
    TableExport().SetDatabaseName(GetProgDatabaseName());
    TableExport().SetWorkDir(ExportFolder());
    if (table->Active()) {
      PostPending();
      table->Close();
    }
    TableExport().ImportTable(table->TableName(), table->TableName());
  } catch (const std::exception&) {
    CurrentMessages().Show(TMsgKind::Plain, QStringLiteral("Error opening import file."));
  }
  // Tried whether or not the import worked, in a try of its own, so a failed import does not by
  // itself leave the editor on a closed table.
  try {
    if (!table->Active()) table->Open();
  } catch (const std::exception& e) {
    CurrentMessages().Show(TMsgKind::Error, QString::fromUtf8(e.what()));
  }
  // The full activation, unlike the base call after an export, since the rows may now be different
  // ones.
  FormActivate();
}
