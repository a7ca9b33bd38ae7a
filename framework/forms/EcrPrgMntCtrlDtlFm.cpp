#include "framework/forms/EcrPrgMntCtrlDtlFm.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QToolButton>

#include "platform/Messages.h"
#include "platform/db/Table.h"

TFrmEcrPrgMntCtrlDtl::TFrmEcrPrgMntCtrlDtl(QWidget* parent) : TFrmEcrPrgMntCtrl(parent) {
  btnExport()->setVisible(false);
  btnImport()->setVisible(false);
  m_prev = new QToolButton(this);
  m_prev->setArrowType(Qt::LeftArrow);
  m_prev->setToolTip(QStringLiteral("Previous record  Ctrl P"));
  m_next = new QToolButton(this);
  m_next->setArrowType(Qt::RightArrow);
  m_next->setToolTip(QStringLiteral("Next record  Ctrl N"));
  TopPanel()->addWidget(m_prev);
  TopPanel()->addWidget(m_next);
  connect(m_next, &QToolButton::clicked, this, [this] { NextButtonClick(); });
  connect(m_prev, &QToolButton::clicked, this, [this] { PrevButtonClick(); });
  SetShortCuts({
      {QStringLiteral("Cancel"), QStringLiteral("Alt+A"), [this] { btnCancelClick(); }},
      {QStringLiteral("OK"), QStringLiteral("Alt+O"),
       [this] {
         SetTag(btnOK(), 0);
         btnOKClick(btnOK());
       }},
      {QStringLiteral("Print"), QStringLiteral("Alt+R"), [this] { btnPrintClick(); }},
      {QStringLiteral("Help"), QStringLiteral("Alt+H"), [this] { HelpClick(); }},
      {QStringLiteral("Next"), QStringLiteral("Ctrl+N"), [this] { NextButtonClick(); }},
      {QStringLiteral("Prev"), QStringLiteral("Ctrl+P"), [this] { PrevButtonClick(); }},
      {QStringLiteral("CancelRow"), QStringLiteral("Ctrl+C"), [this] { CancelRowClick(); }},
      {QStringLiteral("Delete"), QStringLiteral("Ctrl+D"), [this] { DeleteRowClick(); }},
      {QStringLiteral("First"), QStringLiteral("Ctrl+F"), [this] { FirstClick(); }},
      {QStringLiteral("Last"), QStringLiteral("Ctrl+L"), [this] { LastClick(); }},
      {QStringLiteral("Save"), QStringLiteral("Ctrl+S"), [this] { SaveRowClick(); }},
  });
}

void TFrmEcrPrgMntCtrlDtl::CreateMnt(tEcrPrgMaint* dataSource, TTable& dataSet, tEcrPrg* prg) {
  TFrmEcrPrgMntCtrl::CreateMnt(dataSource, dataSet, prg);
  m_shownRow = ShownRowOf(dataSet);
  // Only a move to another row reloads: the table also tells of its own edit
  // starting on this row, and reloading then would drop what is typed just
  // as the controls are written into the row.
  m_rowChanged = dataSet.OnDataChanged.Connect([this](TTable& table, int field) {
    if (field < 0) FollowRow(table);
  });
}

TFrmEcrPrgMntCtrlDtl::TShownRow TFrmEcrPrgMntCtrlDtl::ShownRowOf(TTable& table) {
  if (!table.Active()) return {};
  const TDataSetState state = table.State();
  return {table.GetBookmark(), state == TDataSetState::Insert || state == TDataSetState::Append};
}

void TFrmEcrPrgMntCtrlDtl::FollowRow(TTable& table) {
  const TShownRow now = ShownRowOf(table);
  if (now == m_shownRow) return;
  m_shownRow = now;
  LoadControls();
}

void TFrmEcrPrgMntCtrlDtl::FormActivate() {
  TFrmEcrPrgMntCtrl::FormActivate();
}

void TFrmEcrPrgMntCtrlDtl::MoveBy(int step) {
  m_accepted = false;
  SetTag(btnOK(), 1);
  btnOKClick(btnOK());
  SetTag(btnOK(), 0);
  if (!m_accepted) return;
  TTable* table = tblToUse();
  if (!table || !table->Active()) return;
  try {
    PostPending();
  } catch (const std::exception& e) {
    CurrentMessages().Show(TMsgKind::Error, QString::fromUtf8(e.what()));
    return;
  }
  if (step > 0)
    table->Next();
  else
    table->Prior();
  if (!table->IsEmpty()) table->Edit();
  FormActivate();
}

void TFrmEcrPrgMntCtrlDtl::reject() {
  if (!ConfirmClose()) return;
  TFrmEcrPrgMntCtrl::reject();
}

void TFrmEcrPrgMntCtrlDtl::NextButtonClick() {
  MoveBy(1);
}

void TFrmEcrPrgMntCtrlDtl::PrevButtonClick() {
  MoveBy(-1);
}

void TFrmEcrPrgMntCtrlDtl::FirstClick() {
  TTable* table = tblToUse();
  if (!table || !table->Active()) return;
  PostPending();
  table->First();
  FormActivate();
}

void TFrmEcrPrgMntCtrlDtl::LastClick() {
  TTable* table = tblToUse();
  if (!table || !table->Active()) return;
  PostPending();
  table->Last();
  FormActivate();
}

void TFrmEcrPrgMntCtrlDtl::SaveRowClick() {
  PostPending();
}

void TFrmEcrPrgMntCtrlDtl::CancelRowClick() {
  CancelPending();
  FormActivate();
}

void TFrmEcrPrgMntCtrlDtl::DeleteRowClick() {
  TTable* table = tblToUse();
  if (!table || !table->Active()) return;
  if (table->State() == TDataSetState::Insert || table->State() == TDataSetState::Append) {
    table->Cancel();
  } else if (!table->IsEmpty()) {
    if (table->State() == TDataSetState::Edit) table->Cancel();
    table->Delete();
  }
  FormActivate();
}
