#include "framework/forms/EcrPrgMntCtrlDtlFm.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QChildEvent>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QTextEdit>
#include <QToolButton>

#include "platform/Messages.h"
#include "platform/db/Table.h"

namespace {
// What a user does to change a control; the controls' values are taken
// before the control sees it.
bool IsUserInput(QEvent::Type type) {
  switch (type) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::InputMethod:
    case QEvent::Drop:
    case QEvent::TouchBegin:
      return true;
    default:
      return false;
  }
}
}  // namespace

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
  WatchInput(this);
}

void TFrmEcrPrgMntCtrlDtl::WatchInput(QWidget* root) {
  root->installEventFilter(this);
  for (QWidget* w : root->findChildren<QWidget*>()) w->installEventFilter(this);
}

bool TFrmEcrPrgMntCtrlDtl::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::ChildAdded) {
    QObject* child = static_cast<QChildEvent*>(event)->child();
    if (child && child->isWidgetType()) WatchInput(static_cast<QWidget*>(child));
  } else if (!m_shownValues && IsUserInput(event->type())) {
    m_shownValues = ControlValues();
  }
  return TFrmEcrPrgMntCtrl::eventFilter(watched, event);
}

// Every kind of control an editor puts a row's value into, its own and the
// bound ones alike: a form that writes some of them only at OK is covered too.
// A control the user cannot type into only shows something (a price looked
// up): what it shows changes with no change of the row.
QVariantList TFrmEcrPrgMntCtrlDtl::ControlValues() const {
  QVariantList values;
  for (const QWidget* w : findChildren<QWidget*>()) {
    if (const auto* edit = qobject_cast<const QLineEdit*>(w)) {
      if (!edit->isReadOnly()) values << edit->text();
    } else if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(w)) {
      if (!spin->isReadOnly()) values << spin->text();
    } else if (const auto* combo = qobject_cast<const QComboBox*>(w)) {
      values << combo->currentIndex() << combo->currentText();
    } else if (const auto* button = qobject_cast<const QAbstractButton*>(w)) {
      if (button->isCheckable()) values << button->isChecked();
    } else if (const auto* group = qobject_cast<const QGroupBox*>(w)) {
      if (group->isCheckable()) values << group->isChecked();
    } else if (const auto* plain = qobject_cast<const QPlainTextEdit*>(w)) {
      if (!plain->isReadOnly()) values << plain->toPlainText();
    } else if (const auto* text = qobject_cast<const QTextEdit*>(w)) {
      if (!text->isReadOnly()) values << text->toPlainText();
    } else if (const auto* slider = qobject_cast<const QSlider*>(w)) {
      values << slider->value();
    } else if (const auto* view = qobject_cast<const QAbstractItemView*>(w)) {
      // A list that keeps its own items holds values; a view of a table does not.
      const QAbstractItemModel* model = view->model();
      if (!model || model->parent() != view) continue;
      values << model->rowCount() << model->columnCount();
      for (int r = 0; r < model->rowCount(); ++r)
        for (int c = 0; c < model->columnCount(); ++c) {
          const QModelIndex index = model->index(r, c);
          values << model->data(index, Qt::DisplayRole) << model->data(index, Qt::CheckStateRole);
        }
    }
  }
  return values;
}

void TFrmEcrPrgMntCtrlDtl::ControlsLoaded() {
  m_shownValues.reset();
}

bool TFrmEcrPrgMntCtrlDtl::HoldsTypedChange() const {
  return m_shownValues && *m_shownValues != ControlValues();
}

bool TFrmEcrPrgMntCtrlDtl::MayLeaveRow() {
  TTable* table = tblToUse();
  if (!isVisible() || !table || !table->Active() || ShownRowOf(*table) != m_shownRow || !HoldsTypedChange())
    return true;
  const TShownRow asked = m_shownRow;
  const TMsgButton answer = CurrentMessages().Ask(TMsgKind::Confirmation, SaveChangesText(),
                                                  TMsgButton::Yes | TMsgButton::No | TMsgButton::Cancel);
  // The question let messages run: a form closed or a row left meanwhile
  // is not the one asked about, and the grid stays.
  if (!isVisible() || !table->Active() || ShownRowOf(*table) != asked) return false;
  switch (answer) {
    case TMsgButton::Yes:
      m_accepted = false;
      SetTag(btnOK(), 1);
      btnOKClick(btnOK());
      SetTag(btnOK(), 0);
      if (!m_accepted) return false;
      try {
        StoreControls();
      } catch (const std::exception& e) {
        CurrentMessages().Show(TMsgKind::Error, QString::fromUtf8(e.what()));
        return false;
      }
      // The row holds what is typed now, whether or not the grid's post stores it.
      m_shownValues.reset();
      return true;
    case TMsgButton::No:
      FormActivate();
      return true;
    default:
      return false;
  }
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
  else if (step < 0)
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

// Save writes what OK writes, through its checks, and stays on the row.
void TFrmEcrPrgMntCtrlDtl::SaveRowClick() {
  MoveBy(0);
}

void TFrmEcrPrgMntCtrlDtl::CancelRowClick() {
  CancelPending();
  FormActivate();
}

void TFrmEcrPrgMntCtrlDtl::DeleteRowClick() {
  TTable* table = tblToUse();
  if (!table || !table->Active()) return;
  try {
    if (table->State() == TDataSetState::Insert || table->State() == TDataSetState::Append) {
      table->Cancel();
    } else if (!table->IsEmpty()) {
      if (table->State() == TDataSetState::Edit) table->Cancel();
      table->Delete();
    }
  } catch (const EAbort&) {
    // Given up by the user on the way: the row stays.
  } catch (const std::exception& e) {
    CurrentMessages().Show(TMsgKind::Error, QString::fromUtf8(e.what()));
  }
  FormActivate();
}
