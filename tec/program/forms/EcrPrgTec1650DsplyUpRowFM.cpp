/*
 * Edits the messages for a register's situations on a working copy, one at a time. FormActivate
 * picks the situations by model and reads their texts from the table into m_texts; the list and
 * the edit field then work on that copy, and btnOKClick writes it back in one transaction.
 * m_situations, m_texts and the list's rows share one index, and m_shown is the index the edit
 * field's text belongs to, -1 for none.
 */
#include "tec/program/forms/EcrPrgTec1650DsplyUpRowFM.h"

#include <QEvent>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

#include "framework/EcrPrg.h"
#include "framework/EcrUnit.h"
#include "platform/Messages.h"
#include "platform/db/Database.h"
#include "platform/db/Table.h"

QVector<TfrmEcrPrgTec1650DsplyUpRow::TSituation> TfrmEcrPrgTec1650DsplyUpRow::Situations(const QString& modelName) {
  QVector<TSituation> s = {
      {QStringLiteral("Scale Entry"), 1},
      {QStringLiteral("Signed-OFF or Signed-OUT Condition"), 2},
      {QStringLiteral("Balance due after a short tendered"), 3},
      {QStringLiteral("After [C] key depression for an Inquiry Error occurrence (M/S System)"), 4},
  };
  // The row numbers are places in the table counted from 1, not places in this list: "PLU Price
  // Read" is the sixth item but row 14. Row 5 means another message on Ma1650 than elsewhere, and
  // an empty model name gets the shorter list.
  if (modelName != QLatin1StringView("Ma1650")) {
    s += {{QStringLiteral("GCP Line No. Entry"), 5},
          {QStringLiteral("Price Shift 1 Entry"), 6},
          {QStringLiteral("Price Shift 2 Entry"), 7},
          {QStringLiteral("Price Shift 3 Entry"), 8}};
    return s;
  }
  s += {{QStringLiteral("PLU addition to PLU additional table file"), 5},
        {QStringLiteral("PLU Price Read"), 14},
        {QStringLiteral("[DISPLAY 1] Depression (Sale Finalization by the EBT Card; for Food Stamp)"), 15},
        {QStringLiteral("[DISPLAY 2] Depression (Sale Finalization by the Debit Card)"), 16},
        {QStringLiteral("[DISPLAY 3] Depression (Sale Finalization by the Check)"), 17},
        {QStringLiteral("[DISPLAY 4] Depression (Sale Finalization by the Credit Card)"), 18},
        {QStringLiteral("[DISPLAY 5] Depression (Sale Finalization by the Cash EBT Card)"), 19},
        {QStringLiteral("[DISPLAY 6] Depression (For issue of the 2nd Receipt; Store Copy)"), 20},
        {QStringLiteral("Age Confirmation for Cigarette or Alcoholic Beverage Entry"), 21},
        {QStringLiteral("[PACK] Depression"), 22},
        {QStringLiteral("[3rd PRICE] Depresion"), 23},
        {QStringLiteral("Card Expiration Date Entry"), 24},
        {QStringLiteral("EFT Key Entry"), 25}};
  return s;
}

TfrmEcrPrgTec1650DsplyUpRow::TfrmEcrPrgTec1650DsplyUpRow(QWidget* parent) : TFrmEcrPrgMntCtrl(parent) {
  setWindowTitle(QStringLiteral("Print Line Name"));
  auto* box = new QGroupBox(QStringLiteral("Edit Current Descriptor"), this);
  auto* boxLayout = new QVBoxLayout(box);
  m_descriptor = new QLineEdit(box);
  m_descriptor->setObjectName(QStringLiteral("edtDescriptor"));
  m_descriptor->setMaxLength(16);
  // A click into the list takes the focus first, so the typed text is stored before another row's
  // text replaces it.
  m_descriptor->installEventFilter(this);
  boxLayout->addWidget(m_descriptor);
  Body()->addWidget(box);
  m_list = new QListWidget(this);
  m_list->setObjectName(QStringLiteral("lbxSysDescriptor"));
  Body()->addWidget(m_list, 1);
  connect(m_list, &QListWidget::itemClicked, this, [this] { lbxSysDescriptorClick(); });
  // This one follows the arrow keys too, while itemClicked also reports a click on the row already
  // current. A click that raises both just shows the same text twice.
  connect(m_list, &QListWidget::currentRowChanged, this, [this] { lbxSysDescriptorClick(); });
}

bool TfrmEcrPrgTec1650DsplyUpRow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_descriptor && event->type() == QEvent::FocusOut) edtDescriptorExit();
  return TFrmEcrPrgMntCtrl::eventFilter(watched, event);
}

QString TfrmEcrPrgTec1650DsplyUpRow::ModelName() const {
  // An owner that is no tEcr gives an empty name rather than a failure.
  const auto* model = Prg() ? dynamic_cast<const tEcr*>(Prg()->Owner()) : nullptr;
  return model ? model->ModelName() : QString();
}

void TfrmEcrPrgTec1650DsplyUpRow::FormActivate() {
  TFrmEcrPrgMntCtrl::FormActivate();
  TTable* table = tblToUse();
  m_situations = Situations(ModelName());
  m_texts.clear();
  m_shown = -1;
  if (table && table->Active() && table->State() != TDataSetState::Browse) table->Cancel();
  // MoveTo goes by position, so the table must be in its own order, not an index's, for the row
  // numbers to hold.
  if (table && table->Active() && !table->IndexName().isEmpty()) table->SetIndexName(QString());
  const int rows = table && table->Active() ? table->RecordCount() : 0;
  for (const TSituation& s : m_situations) {
    const bool found = s.row <= rows;
    if (found) table->MoveTo(s.row - 1);
    // A row past the table's end still adds an empty text, or the later texts would slip against
    // their situations.
    m_texts << (found ? table->FieldByName(QStringLiteral("Message")).AsString() : QString());
  }
  if (table && table->Active()) table->First();
  // Filling the list would otherwise call the click handler midway; with signals held, the first
  // row's text is set by hand below.
  const QSignalBlocker block(m_list);
  m_list->clear();
  for (const TSituation& s : m_situations) m_list->addItem(s.text);
  m_list->setCurrentRow(0);
  m_shown = 0;
  m_descriptor->setText(m_texts.value(0));
}

void TfrmEcrPrgTec1650DsplyUpRow::edtDescriptorExit() {
  if (m_shown >= 0 && m_shown < m_texts.size()) m_texts[m_shown] = m_descriptor->text();
}

void TfrmEcrPrgTec1650DsplyUpRow::lbxSysDescriptorClick() {
  const int row = m_list->currentRow();
  if (row < 0 || row >= m_texts.size()) return;
  m_shown = row;
  m_descriptor->setText(m_texts.at(row));
}

void TfrmEcrPrgTec1650DsplyUpRow::btnOKClick(QAbstractButton* sender) {
  // OK can be pressed without the field losing focus, as with Enter, so the text being typed is
  // fetched first.
  edtDescriptorExit();
  TTable* table = tblToUse();
  if (!table || !table->Active()) return;
  try {
    if (table->State() != TDataSetState::Browse) table->Cancel();
    if (!table->IndexName().isEmpty()) table->SetIndexName(QString());
    // Holds all the rows' posts together; Commit is reached only when none of them has failed.
    TTransaction transaction(*table->Database());
    const int rows = table->RecordCount();
    for (int i = 0; i < m_situations.size(); ++i) {
      // A row added here would move every later message one place on the register.
      if (m_situations.at(i).row > rows) continue;
      table->MoveTo(m_situations.at(i).row - 1);
      table->Edit();
      // The edit field stops at 16 characters, but a text read from the table and not shown since
      // comes here at its full length.
      table->FieldByName(QStringLiteral("Message")).SetAsString(m_texts.at(i).left(16));
      table->Post();
    }
    transaction.Commit();
  } catch (const std::exception& e) {
    // Leaving the try block has already destroyed the transaction. The open edit is dropped before
    // the table is read again, and the return skips the base class's OK; m_texts still holds what
    // was typed.
    if (table->State() != TDataSetState::Browse) table->Cancel();
    table->Refresh();
    CurrentMessages().Show(TMsgKind::Error, QString::fromUtf8(e.what()));
    return;
  }
  TFrmEcrPrgMntCtrl::btnOKClick(sender);
}
