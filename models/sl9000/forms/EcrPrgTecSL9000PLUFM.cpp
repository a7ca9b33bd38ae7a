/*
 * Edits one PLU row, with the entries, lists and checks of the scale's ROM. Plain entries and
 * check boxes are bound to their fields, while the PLU number and the three lists are not:
 * ShowCurrentPlu and ShowCodes load them from the row, and StoreCodes writes the lists back. The
 * table's change event keeps those unbound controls in step, except while m_listening is off
 * during a move to a typed PLU number. On OK the checks run first, the list codes go into the row
 * next, and the base form takes over if the checks passed.
 */
#include "models/sl9000/forms/EcrPrgTecSL9000PLUFM.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPalette>
#include <QVBoxLayout>

#include "framework/forms/EcrPrgMntGrdFm.h"
#include "framework/forms/KorvaneEdit.h"
#include "models/sl9000/forms/EcrPrgTecSL9000PluGrd.h"
#include "platform/Messages.h"
#include "platform/db/Table.h"
#include "tec/program/forms/EcrPrgTecPluGrd.h"

namespace {

const QString kDtlPluNumber = QStringLiteral("PLU_Number");

// These are the states in which a row's fields may be written; a row merely being looked at must
// not be changed.
bool SL9000Editing(const TTable& table) {
  return table.State() == TDataSetState::Edit || table.State() == TDataSetState::Insert ||
         table.State() == TDataSetState::Append;
}

// A typed number; false for text that is none (an empty entry reads 0).
bool SL9000NumberOf(const QLineEdit* entry, double& value) {
  const QString text = entry->text().trimmed();
  if (text.isEmpty()) {
    value = 0;
    return true;
  }
  bool ok = false;
  value = text.toDouble(&ok);
  return ok;
}

}  // namespace

// Creates an entry, ties it to its table field and files it in m_edits under its object name, by
// which the checks and handlers below ask for it.
QLineEdit* TfrmEcrPrgTecSL9000PLU::AddEdit(QFormLayout* form, const QString& name, const QString& caption,
                                           const QString& field, int length) {
  auto* edit = new QLineEdit(this);
  edit->setObjectName(name);
  edit->setMaxLength(length);
  form->addRow(caption, edit);
  BindField(edit, field);
  m_edits.insert(name, edit);
  return edit;
}

TfrmEcrPrgTecSL9000PLU::TfrmEcrPrgTecSL9000PLU(TSL9000Rom rom, QWidget* parent)
    : TFrmEcrPrgMntCtrlDtl(parent), m_rom(rom) {
  setWindowTitle(QStringLiteral("PLU Table"));
  // The checks tell the scale's own messages.
  SetCheckTypedValues(false);
  auto* main = new QFormLayout;
  m_plu = new TKorvaneEdit(this);
  m_plu->setObjectName(QStringLiteral("edtPLUNumber"));
  SetUpTecPluCodeEntry(m_plu, 999999);
  m_plu->setMaxLength(7);
  main->addRow(QStringLiteral("PLU Number"), m_plu);
  AddEdit(main, "edtUPCNumber", "UPC Number", "UPC_Number", 6);
  AddEdit(main, "edtDeptNumber", "Dept. Number", "Dept_Number", 6);
  // The list is not bound to its field, as its position has to be turned from and into a stored
  // code; ShowCodes and StoreCodes do that for this list, the flag and the discount type.
  m_mode = new QComboBox(this);
  m_mode->setObjectName(QStringLiteral("cbxMode"));
  m_mode->addItems(SL9000PluCodes::ModeItems());
  main->addRow(QStringLiteral("Mode"), m_mode);
  AddEdit(main, "edtUnitPrice", "Unit Price", "Unit_Price", 7);
  m_flag = new QComboBox(this);
  m_flag->setObjectName(QStringLiteral("cbxFlag"));
  m_flag->addItems(SL9000PluCodes::FlagItems());
  main->addRow(QStringLiteral("per"), m_flag);
  Body()->addLayout(main);

  auto* names = new QGroupBox(QStringLiteral("Commodity Names"), this);
  auto* namesGrid = new QGridLayout(names);
  for (int k = 1; k <= 4; ++k) {
    auto* line = new QFormLayout;
    AddEdit(line, QStringLiteral("edtName%1").arg(k), QStringLiteral("Line %1").arg(k), QStringLiteral("Name%1").arg(k), 32);
    namesGrid->addLayout(line, k - 1, 0);
    // V10 has no bold field on this form, so neither the box nor its binding is made. Later code
    // has to allow for a missing box.
    if (rom == TSL9000Rom::V10) continue;
    auto* bold = new QCheckBox(QStringLiteral("Bold"), names);
    bold->setObjectName(QStringLiteral("cbxBold%1").arg(k));
    namesGrid->addWidget(bold, k - 1, 1);
    BindField(bold, QStringLiteral("Bold%1").arg(k));
    m_checks.insert(bold->objectName(), bold);
    QLineEdit* name = Edit(QStringLiteral("edtName%1").arg(k));
    // The name shows as the scale prints it.
    connect(bold, &QCheckBox::toggled, name, [name](bool on) {
      QFont font = name->font();
      font.setBold(on);
      name->setFont(font);
    });
  }
  Body()->addWidget(names);

  auto* minor = new QFormLayout;
  AddEdit(minor, "edtTareWeight", "Tare Weight", "Tare_Weight", 7);
  if (rom != TSL9000Rom::V10) AddEdit(minor, "edtPercentTare", "Percent Tare (%)", "Percent_Tare", 4);
  AddEdit(minor, "edtShelf", "Shelf Life (days)", "Shelf", 4);
  AddEdit(minor, "edtPieces", "Pieces", "Pieces", 2);
  AddEdit(minor, "edtRelish", "Relish (days)", "Relish", 4);
  if (rom != TSL9000Rom::V10) {
    for (const auto& [name, caption, field] : {std::tuple{"cbxCompulsoryTare", "Compulsory Tare", "Compulsory_Tare"},
                                              std::tuple{"cbxSafeHandling", "Safe Handling", "Safe_Handling"}}) {
      auto* box = new QCheckBox(QLatin1StringView(caption), this);
      box->setObjectName(QLatin1StringView(name));
      minor->addRow(box);
      BindField(box, QLatin1StringView(field));
      m_checks.insert(box->objectName(), box);
    }
  }
  if (rom == TSL9000Rom::V28) {
    AddEdit(minor, "edtDiscount", "Discount", "Discount", 6);
    m_discountType = new QComboBox(this);
    m_discountType->setObjectName(QStringLiteral("cbxDiscountType"));
    m_discountType->addItems(SL9000PluCodes::DiscountTypeItems());
    minor->addRow(QStringLiteral("Discount Type"), m_discountType);
    AddEdit(minor, "edtLogo", "Logo", "Logo", 2);
  }
  Body()->addLayout(minor);

  // In the order OK checks them; each is checked as the user leaves it too.
  SetEntryRange(Edit("edtUPCNumber"), 0, 999999, QStringLiteral("UPC Number must be between 0 and 999999"));
  SetEntryRange(Edit("edtDeptNumber"), 0, 999999, QStringLiteral("Dept Number must be between 0 and 999999"));
  SetEntryRange(Edit("edtUnitPrice"), 0, 9999.99, QStringLiteral("Unit Price must be between $0.00 and $9,999.99"));
  SetEntryRange(Edit("edtTareWeight"), 0, 999.999, QStringLiteral("Tare Weight must be between 0.000 and 999.999"));
  if (rom != TSL9000Rom::V10)
    SetEntryRange(Edit("edtPercentTare"), 0, 99.9, QStringLiteral("Percent Tare must be between 0.0% and 99.9%"));
  // The scale keeps four digits of the shelf life and the relish days.
  SetEntryRange(Edit("edtShelf"), 0, 9999, QStringLiteral("Shelf Life must be between 0 and 99"));
  SetEntryRange(Edit("edtPieces"), 0, 99, QStringLiteral("Pieces must be between 0 and 99"));
  SetEntryRange(Edit("edtRelish"), 0, 9999, QStringLiteral("Relish must be between 0 and 99"));
  if (rom == TSL9000Rom::V28) {
    SetEntryRange(Edit("edtLogo"), 0, 26, QStringLiteral("Logo must be between 0 and 26"));
    // The discount's range goes by its type: checked on leaving it after typing.
    QLineEdit* discount = Edit("edtDiscount");
    discount->installEventFilter(this);
    // textEdited is emitted for the user's typing and not for setText, so loading another row does
    // not mark the discount as typed.
    connect(discount, &QLineEdit::textEdited, this, [this] { m_discountTyped = true; });
  }
  // activated is emitted when the user picks an item but not for setCurrentIndex, which is why
  // ShowCodes calls cbxModeChange itself.
  connect(m_mode, &QComboBox::activated, this, &TfrmEcrPrgTecSL9000PLU::cbxModeChange);
  // Enter and leaving the entry share one handler. After Enter the handler moves the focus, which
  // can bring a second call; by then setText has cleared the modified mark, and that call returns
  // early.
  connect(m_plu, &QLineEdit::returnPressed, this, &TfrmEcrPrgTecSL9000PLU::edtPLUNumberExit);
  connect(m_plu, &TKorvaneEdit::Exited, this, &TfrmEcrPrgTecSL9000PLU::edtPLUNumberExit);
}

void TfrmEcrPrgTecSL9000PLU::CreateMnt(tEcrPrgMaint* dataSource, TTable& dataSet, tEcrPrg* prg) {
  TFrmEcrPrgMntCtrlDtl::CreateMnt(dataSource, dataSet, prg);
  m_dataChanged = dataSet.OnDataChanged.Connect([this](TTable&, int field) {
    // While edtPLUNumberExit is moving between rows, reloading from here would replace what the
    // user entered before it is stored.
    if (!m_listening) return;
    ShowCurrentPlu();
    // The lists are reloaded when the event names no single field. Doing so on a change of one
    // field would throw away a choice not yet written by StoreCodes.
    if (field < 0) ShowCodes();
  });
  ShowCurrentPlu();
  ShowCodes();
}

void TfrmEcrPrgTecSL9000PLU::FormActivate() {
  TFrmEcrPrgMntCtrlDtl::FormActivate();
  ShowCurrentPlu();
  ShowCodes();
}

void TfrmEcrPrgTecSL9000PLU::ShowCurrentPlu() {
  TTable* table = tblToUse();
  if (!table || !table->Active()) return;
  const TField& plu = table->FieldByName(kDtlPluNumber);
  // The shown number is remembered so that edtPLUNumberExit can put it back; a row without a
  // number shows an empty entry.
  m_shownPlu = plu.IsNull() ? QString() : TEcrGridModel::CellText(plu);
  m_plu->setText(m_shownPlu);
}

void TfrmEcrPrgTecSL9000PLU::ShowCodes() {
  TTable* table = tblToUse();
  // An empty table has no row to read, unless a new one is being entered.
  if (!table || !table->Active() || table->IsEmpty() && !SL9000Editing(*table)) return;
  const int mode = table->FieldByName(QStringLiteral("Mode")).AsInteger();
  // A stored code outside the list selects nothing instead of a wrong item: with three items,
  // codes 0 to 2 are shown and 3 leaves the list blank.
  m_mode->setCurrentIndex(mode >= 0 && mode < m_mode->count() ? mode : -1);
  m_flag->setCurrentIndex(SL9000PluCodes::FlagItem(table->FieldByName(QStringLiteral("Flag")).AsInteger()));
  if (m_discountType) {
    const int type = table->FieldByName(QStringLiteral("Discount_Type")).AsInteger();
    m_discountType->setCurrentIndex(type >= 0 && type < m_discountType->count() ? type : -1);
  }
  // The toggled signal comes only when a box changes state, so the fonts are set here as well to
  // match the row now shown.
  for (int k = 1; k <= 4; ++k)
    if (QCheckBox* bold = Check(QStringLiteral("cbxBold%1").arg(k))) {
      QLineEdit* name = Edit(QStringLiteral("edtName%1").arg(k));
      QFont font = name->font();
      font.setBold(bold->isChecked());
      name->setFont(font);
    }
  cbxModeChange();
}

// Position 1 is sale by amount, the one mode in which pieces can be typed. In any other mode, or
// with none chosen, the entry becomes read only and takes the button colour to show it.
void TfrmEcrPrgTecSL9000PLU::cbxModeChange() {
  QLineEdit* pieces = Edit(QStringLiteral("edtPieces"));
  const bool byAmount = m_mode->currentIndex() == 1;
  pieces->setReadOnly(!byAmount);
  QPalette palette = pieces->palette();
  palette.setColor(QPalette::Base, byAmount ? QPalette().color(QPalette::Base) : QPalette().color(QPalette::Button));
  pieces->setPalette(palette);
  if (byAmount) return;
  TTable* table = tblToUse();
  // ShowCodes also comes here when a row is only displayed, and then its pieces must stay as
  // stored. They are cleared once the row is being edited.
  if (!table || !table->Active() || !SL9000Editing(*table)) return;
  // Only a PLU sold by amount counts pieces.
  if (table->FieldByName(QStringLiteral("Pieces")).AsInteger() != 0)
    table->FieldByName(QStringLiteral("Pieces")).SetAsInteger(0);
  pieces->setText(QStringLiteral("0"));
}

void TfrmEcrPrgTecSL9000PLU::tblToUseNewRecord(TTable& table) {
  TFrmEcrPrgMntCtrlDtl::tblToUseNewRecord(table);
  // Beside the grid the editor's defaults stand only while it is open; the
  // grid's hold again once it is closed.
  if (!isVisible()) return;
  SetSL9000NewPlu(m_rom, table, m_rom == TSL9000Rom::V10 ? 0 : 1);
  table.FieldByName(QStringLiteral("DtDeleted")).SetAsDateTime(QDateTime(QDate(1899, 12, 30), QTime(0, 0)));
}

void TfrmEcrPrgTecSL9000PLU::edtPLUNumberExit() {
  // An entry the user has not typed in causes no move; its text is merely brought back to the
  // row's number if it differs.
  if (!m_plu->isModified()) {
    if (m_plu->text() != m_shownPlu) m_plu->setText(m_shownPlu);
    return;
  }
  TTable* table = tblToUse();
  if (!table || !table->Active()) return;
  // The form stops following the table here, and an error must not leave it so: the catch below
  // lets control reach the line that turns it on again.
  m_listening = false;
  try {
    // The callback gives TecGoToPlu the means to put the form's values into the row. It needs both
    // calls, as StoreCodes covers the lists that are not bound to a field.
    TecGoToPlu(*table, m_plu->text().trimmed(), [this] {
      StoreControls();
      StoreCodes();
    }, kDtlPluNumber);
  } catch (const std::exception& e) {
    CurrentMessages().Show(TMsgKind::Error, QString::fromUtf8(e.what()));
  }
  m_listening = true;
  // The changes made during the move went unheard, so the controls, the number and the lists are
  // all loaded again from the row the table now stands on.
  LoadControls();
  ShowCurrentPlu();
  ShowCodes();
  Edit(QStringLiteral("edtUPCNumber"))->setFocus();
}

bool TfrmEcrPrgTecSL9000PLU::CheckDiscount() {
  // Without a discount type list, as below V28, or with no type chosen, there is no range to check
  // against and the discount passes.
  if (!m_discountType || m_discountType->currentIndex() < 0) return true;
  QLineEdit* entry = Edit(QStringLiteral("edtDiscount"));
  const bool percent = m_discountType->currentIndex() == 1;
  double value = 0;
  // The type sets the upper limit: 150 passes as an amount, where the limit is 999.99, and fails
  // as a percentage, where it is 99.9. An empty entry reads as 0 and passes.
  if (SL9000NumberOf(entry, value) && value >= 0 && value <= (percent ? 99.9 : 999.99)) return true;
  CurrentMessages().Show(TMsgKind::Plain,
                         percent ? QStringLiteral("Discount must be between 0.0% and 99.9% when type Percent selected")
                                 : QStringLiteral("Discount must be between 0.00 and 999.99 when type Amount selected"));
  entry->setFocus();
  return false;
}

bool TfrmEcrPrgTecSL9000PLU::CheckFields() {
  double plu = 0;
  // An empty entry reads as 0 and is refused along with 0 itself, since a PLU must have a number.
  if (!SL9000NumberOf(m_plu, plu) || plu <= 0) {
    CurrentMessages().Show(TMsgKind::Plain, QStringLiteral("PLU Number must be between 1 and 999999"));
    m_plu->setFocus();
    return false;
  }
  // The discount is looked at after the other entries have passed, so the user is not shown a
  // second message on top of the first.
  return EntriesInRange() && CheckDiscount();
}

bool TfrmEcrPrgTecSL9000PLU::eventFilter(QObject* watched, QEvent* event) {
  // Switching to another window or opening a popup also takes the focus, but the user has not left
  // the entry then, so neither starts the check.
  if (event->type() == QEvent::FocusOut && m_discountTyped && watched == Edit(QStringLiteral("edtDiscount")) &&
      static_cast<QFocusEvent*>(event)->reason() != Qt::ActiveWindowFocusReason &&
      static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) {
    // Cleared before the check because a refusal shows a message and sends the focus back to the
    // entry. Leaving it again without typing does not repeat the message; OK still checks the
    // discount.
    m_discountTyped = false;
    CheckDiscount();
  }
  return TFrmEcrPrgMntCtrlDtl::eventFilter(watched, event);
}

void TfrmEcrPrgTecSL9000PLU::StoreCodes() {
  TTable* table = tblToUse();
  if (!table || !table->Active()) return;
  // The row has to be in edit before its fields can be set, and OK may be pressed on a row that
  // was only being viewed.
  if (!SL9000Editing(*table)) table->Edit();
  table->FieldByName(QStringLiteral("Mode")).SetAsInteger(m_mode->currentIndex());
  // With no flag chosen the row keeps the code it has, so a code the list could not show is not
  // replaced.
  if (m_flag->currentIndex() >= 0)
    table->FieldByName(QStringLiteral("Flag")).SetAsInteger(SL9000PluCodes::FlagCode(m_flag->currentIndex()));
  if (m_discountType) table->FieldByName(QStringLiteral("Discount_Type")).SetAsInteger(m_discountType->currentIndex());
}

void TfrmEcrPrgTecSL9000PLU::btnOKClick(QAbstractButton* sender) {
  m_accepted = false;
  const bool passed = CheckFields();
  // The lists' codes go into the row whatever the checks found; they are
  // stored when the row is posted.
  StoreCodes();
  // After a refusal the base handler is not called and m_accepted stays false, while the row stays
  // in edit with the list codes already in it.
  if (passed) TFrmEcrPrgMntCtrlDtl::btnOKClick(sender);
}
