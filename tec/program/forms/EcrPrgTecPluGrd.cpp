/*
 * Moves a PLU table to a typed code, and offers this in a grid form together with a descriptor
 * edit and a listing export. ShowCurrentPlu sets the entry from the current row on data changes,
 * and the entry's modified flag tells typed text from text set that way. edtPLUExit passes a typed
 * code to TecGoToPlu; meanwhile m_listening silences the data-change hook, and the form is
 * refreshed once at the end.
 */
#include "tec/program/forms/EcrPrgTecPluGrd.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "framework/EcrPrg.h"
#include "framework/GlobalValues.h"
#include "framework/forms/KorvaneEdit.h"
#include "platform/IniFile.h"
#include "platform/Messages.h"
#include "platform/SafeSave.h"
#include "platform/db/Table.h"
#include "tec/program/EcrPrgTecPluListing.h"

namespace {

const QString kPluCode = QStringLiteral("PLU Code");

// New rows count as being edited too, so the next jump posts or cancels them like a changed row.
bool Editing(const TTable& table) {
  return table.State() == TDataSetState::Edit || table.State() == TDataSetState::Insert ||
         table.State() == TDataSetState::Append;
}

}  // namespace

// The length of the highest code sets both mask and limit: 9999 gives the mask "0000" and at most
// 4 characters, the default gives 14 of each.
void SetUpTecPluCodeEntry(TKorvaneEdit* entry, qint64 highest) {
  const int digits = static_cast<int>(QString::number(highest).size());
  entry->SetDataType(TDataType::DTInteger);
  entry->SetEditMask(QString(digits, u'0'));
  entry->SetRangeLow(QStringLiteral("0"));
  entry->SetRangeHigh(QString::number(highest));
  entry->SetMaxLength(digits);
}

void TecGoToPlu(TTable& table, const QString& entered, const std::function<void()>& store,
                const QString& codeField) {
  // The controls go into the row before its code is tested, so the decision to post or cancel
  // rests on what the form shows. If storing or posting throws, the cursor has not yet moved to
  // the new code.
  if (Editing(table)) {
    if (store) store();
    if (table.FieldByName(codeField).AsFloat() > 0)
      table.Post();
    else
      table.Cancel();
  }
  if (entered.isEmpty()) return;
  // FindKey searches the active index, so a sort order left on another field would compare the
  // code with the wrong column.
  table.SetIndexName(QString());
  if (table.FindKey({entered})) {
    table.Edit();
  } else {
    table.Append();
    // The new row is left unposted. With 0 entered and no such row, the appended row is cancelled
    // by the next jump unless its code has been raised by then.
    TEcrGridModel::SetCellText(table.FieldByName(codeField), entered);
  }
}

TfrmEcrPrgTecPluGrd::TfrmEcrPrgTecPluGrd(QWidget* parent)
    : TfrmEcrPrgTecPluGrd(kPluCode, QStringLiteral("PLU Name"), parent) {}

TfrmEcrPrgTecPluGrd::TfrmEcrPrgTecPluGrd(const QString& codeField, const QString& nameField, QWidget* parent)
    : TFrmEcrPrgMntGrd(parent), m_codeField(codeField) {
  auto* row = new QHBoxLayout;
  m_lblPlu = new QLabel(QStringLiteral("PLU Number"), this);
  m_plu = new TKorvaneEdit(this);
  m_plu->setObjectName(QStringLiteral("edtPLU"));
  SetUpTecPluCodeEntry(m_plu);
  m_lblDesc = new QLabel(QStringLiteral("Descriptor"), this);
  m_descriptor = new QLineEdit(this);
  m_descriptor->setObjectName(QStringLiteral("edtDescriptor"));
  m_invtExp = new QPushButton(QStringLiteral("&Listing Export"), this);
  m_invtExp->setObjectName(QStringLiteral("btnInvtExp"));
  // In a dialog, Enter presses an auto-default button; here Enter in the code entry has to jump to
  // the PLU instead.
  m_invtExp->setAutoDefault(false);
  row->addWidget(m_lblPlu);
  row->addWidget(m_plu);
  row->addWidget(m_lblDesc);
  row->addWidget(m_descriptor, 1);
  row->addWidget(m_invtExp);
  if (auto* box = qobject_cast<QVBoxLayout*>(layout())) box->insertLayout(1, row);
  BindField(m_descriptor, nameField);
  // Enter and leaving the entry share one handler. The second call does nothing, because
  // ShowCurrentPlu's setText has cleared the modified flag.
  connect(m_plu, &QLineEdit::returnPressed, this, &TfrmEcrPrgTecPluGrd::edtPLUExit);
  connect(m_plu, &TKorvaneEdit::Exited, this, &TfrmEcrPrgTecPluGrd::edtPLUExit);
  connect(m_invtExp, &QPushButton::clicked, this, &TfrmEcrPrgTecPluGrd::btnInvtExpClick);
  ChooseListingFile = [this] {
    return QFileDialog::getSaveFileName(this, QString(), QString(), QStringLiteral("Text File (*.txt);;All Files (*)"));
  };
}

TfrmEcrPrgTecPluGrd::~TfrmEcrPrgTecPluGrd() = default;

void TfrmEcrPrgTecPluGrd::CreateMnt(tEcrPrgMaint* dataSource, TTable& dataSet, tEcrPrg* prg) {
  TFrmEcrPrgMntGrd::CreateMnt(dataSource, dataSet, prg);
  // Bound once, for as long as the window lives.
  m_dataChanged = dataSet.OnDataChanged.Connect([this](TTable&, int) {
    // Kept silent during a jump, so the controls are not reloaded halfway through StoreControls or
    // the steps after it.
    if (m_listening) ShowCurrentPlu();
  });
}

void TfrmEcrPrgTecPluGrd::FormActivate() {
  TFrmEcrPrgMntGrd::FormActivate();
  ShowCurrentPlu();
}

void TfrmEcrPrgTecPluGrd::ShowCurrentPlu() {
  TTable* table = tblToUse();
  const TField* code = table && table->Active() ? table->FindField(m_codeField) : nullptr;
  // A missing table, a missing field or a null code shows as an empty entry. The text is
  // remembered so that edtPLUExit can put it back.
  m_shownPlu = code && !code->IsNull() ? TEcrGridModel::CellText(*code) : QString();
  m_plu->setText(m_shownPlu);
  LoadControls();
}

void TfrmEcrPrgTecPluGrd::edtPLUExit() {
  if (!m_plu->isModified()) {
    // Left untouched (or emptied, which leaving fills with 0): it shows the row's code again.
    if (m_plu->text() != m_shownPlu) m_plu->setText(m_shownPlu);
    return;
  }
  TTable* table = tblToUse();
  if (!table || !table->Active()) return;
  const QString entered = m_plu->text().trimmed();
  // Exceptions derived from std::exception are caught below, so the flag is set again before the
  // refresh.
  m_listening = false;
  try {
    TecGoToPlu(*table, entered, [this] { StoreControls(); }, m_codeField);
  } catch (const std::exception& e) {
    CurrentMessages().Show(TMsgKind::Error, QString::fromUtf8(e.what()));
  }
  m_listening = true;
  // This refresh follows a failed jump too: the entry then shows the row the cursor stands on, not
  // the code typed.
  GridModel()->Reset();
  ShowCurrentPlu();
}

void TfrmEcrPrgTecPluGrd::btnInvtExpClick() {
  TTable* table = tblToUse();
  if (!table || !table->Active()) return;
  const QString fileName = ChooseListingFile();
  if (fileName.isEmpty()) return;
  std::unique_ptr<TSettingsSection> settings = OpenSettingsSection(QStringLiteral("TecExport"));
  const int layout = settings->ReadInteger(QStringLiteral("ListingIndex"), 0);
  const bool headers = settings->ReadBool(QStringLiteral("Headers"), true);
  try {
    // The listing is made from the table, so the row being edited is posted first. If that is
    // refused, nothing is written.
    if (!GridModel()->PostRow()) return;
    TTecPluListingShape shape = ListingShape();
    if (Prg()) shape.hidden = Prg()->GetHiddenFields();
    // The text is complete before SafeSave is called, so an error while building it leaves the
    // chosen file untouched.
    SafeSave(fileName, TecPluListingText(*table, layout, headers, shape));
  } catch (const std::exception& e) {
    CurrentMessages().Show(TMsgKind::Error, QString::fromUtf8(e.what()));
  }
  GridModel()->Reset();
}
