/*
 * Builds the option windows for PLU, customer and cashier reports on one shared base, which makes
 * the controls from a layout record, loads the stored options into them and parses the typed
 * codes. A dialog's LoadOptions fills the controls and then decides which are visible; later
 * clicks change only what is shown. Accept leads to SaveOptions, which checks the codes, writes
 * the options to the owner and closes the dialog as its last step. Mode, area, type and Z report
 * choices are stored by item index, so the order of the item lists is part of the stored data.
 */
#include "tec/report/forms/EcrRptOptTecRange.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <limits>

#include "framework/EcrFnct.h"
#include "platform/Messages.h"
#include "tec/report/EcrRptTec.h"

namespace {

// The mask of a standalone register: the master alone.
constexpr int32_t kMasterOnly = 2;

// Position matters: index 0 reads and index 1 resets, and rgModeClick and LoadCommon show the Z
// report options by that index.
const QStringList kModeXZ{"Read Reports (X)", "Reset Reports (Z)"};
const QStringList kDaily{"Daily"};
const QStringList kDailyGT{"Daily", "Periodic (GT)"};
const QStringList kStandaloneIrc{"Standalone", "IRC"};
// Keeps the positions of kStandaloneIrc, so the cashier dialog can swap one list for the other and
// a non-zero index still means an in-line system.
const QStringList kStandaloneMaster{"Standalone", "IRC (Master Only)"};

}  // namespace

// Goes on after a wrong character: "12a4" shows one message, leaves 124 in value and returns
// false. A minus sign or a space is a wrong character too, so the result is never negative.
bool TecCodeFromText(const QString& text, int64_t& value) {
  value = 0;
  bool valid = true;
  for (const QChar c : text) {
    if (c >= u'0' && c <= u'9') {
      // The limit is divided rather than the value multiplied, so the test itself cannot overflow:
      // 922337203685477580 may still take a 7, which gives the largest 64-bit value, but not an 8.
      const int digit = c.unicode() - u'0';
      // More digits than 64 bits hold make no code either.
      if (value > (std::numeric_limits<int64_t>::max() - digit) / 10) {
        valid = false;
        continue;
      }
      value = value * 10 + digit;
    } else {
      CurrentMessages().Show(TMsgKind::Plain, text + QStringLiteral(" is not a valid number."));
      valid = false;
    }
  }
  return valid;
}

// Equal ends are in order, so 5 to 5 passes, while 5 with a blank To is compared as 5 to 0 and
// refused.
bool TecRangeInOrder(int64_t from, int64_t to) {
  if (from <= to) return true;
  CurrentMessages().Show(TMsgKind::Plain,
                         QStringLiteral("The range is not valid: From %1 is greater than To %2.").arg(from).arg(to));
  return false;
}

// Members are initialised in the order the header declares them, so m_rangeBox exists before the
// label and field that take it as parent; declaring it after them would hand them an unset
// pointer. Controls that the layout leaves out stay nullptr, and code shared by the dialogs must
// allow for that.
TfmEcrRptOptTecRange::TfmEcrRptOptTecRange(tEcrFnct& owner, const TLayout& layout, QWidget* parent)
    : TfmEcrRptOpt(owner, parent),
      m_mode(new TTecRadioGroup(QStringLiteral("rgMode"), QStringLiteral("Mode"), kModeXZ, 1, pnlMain())),
      m_area(new TTecRadioGroup(QStringLiteral("rgArea"), QStringLiteral("Area to Poll"), layout.areaItems, 1,
                                pnlMain())),
      m_type(new TTecRadioGroup(QStringLiteral("rgType"), QStringLiteral("Type of Registers"), layout.typeItems, 1,
                                pnlMain())),
      m_zReport(new TTecRadioGroup(QStringLiteral("rgZReport"), QStringLiteral("Z Report Options"),
                                   {QStringLiteral("Clear Data and Create Report"), QStringLiteral("Clear Data Only")},
                                   2, pnlMain())),
      m_range(new TTecRadioGroup(QStringLiteral("rgRange"), layout.rangeCaption, layout.rangeItems, 1, pnlMain())),
      m_rangeBox(new QGroupBox(layout.rangeBoxCaption, pnlMain())),
      m_fromLabel(new QLabel(layout.fromCaption, m_rangeBox)),
      m_from(new QLineEdit(m_rangeBox)) {
  setObjectName(layout.formName);
  AddTecOptionControl(*this, m_mode);
  AddTecOptionControl(*this, m_area);
  AddTecOptionControl(*this, m_type);
  if (layout.registers) {
    m_registers = new TTecRegistersBox(pnlMain());
    AddTecOptionControl(*this, m_registers);
  }
  if (!layout.consolidateItems.isEmpty()) {
    m_consolidate = new TTecRadioGroup(QStringLiteral("rgConsolidate"), QStringLiteral("Consolidate"),
                                       layout.consolidateItems, 1, pnlMain());
    AddTecOptionControl(*this, m_consolidate);
  }
  AddTecOptionControl(*this, m_zReport);
  AddTecOptionControl(*this, m_range);
  m_rangeBox->setObjectName(layout.rangeBoxName);
  auto* grid = new QGridLayout(m_rangeBox);
  m_fromLabel->setObjectName(QStringLiteral("lblFrom"));
  m_from->setObjectName(QStringLiteral("edtFrom"));
  // The limit holds for typing and for setText: 14 digits for a PLU, 12 for a customer and 2 for a
  // cashier, all well within 64 bits.
  m_from->setMaxLength(layout.codeLength);
  grid->addWidget(m_fromLabel, 0, 0);
  grid->addWidget(m_from, 0, 1);
  if (layout.to) {
    m_toLabel = new QLabel(QStringLiteral("To"), m_rangeBox);
    m_toLabel->setObjectName(QStringLiteral("lblTo"));
    m_to = new QLineEdit(m_rangeBox);
    m_to->setObjectName(QStringLiteral("edtTo"));
    m_to->setMaxLength(layout.codeLength);
    grid->addWidget(m_toLabel, 1, 0);
    grid->addWidget(m_to, 1, 1);
  }
  AddTecOptionControl(*this, m_rangeBox);
  // Only the mode click is connected here, since its effect is the same in the three dialogs; the
  // derived constructors connect the type and range clicks they need.
  connect(m_mode, &TTecRadioGroup::Clicked, this, &TfmEcrRptOptTecRange::rgModeClick);
}

void TfmEcrRptOptTecRange::btnAcceptClick() {
  SaveOptions();
}

// The group is hidden, not reset: the SaveOptions methods store its index for a read report as
// well.
void TfmEcrRptOptTecRange::rgModeClick() {
  m_zReport->setVisible(m_mode->ItemIndex() != 0);
}

bool TfmEcrRptOptTecRange::ReadCodes(int64_t& from, int64_t& to) const {
  // Both fields are read, so every wrong character is told at once.
  const bool fromValid = TecCodeFromText(m_from->text(), from);
  // Without a To field the second code stays 0 and counts as valid, which is the case in the
  // cashier dialog.
  to = 0;
  const bool toValid = !m_to || TecCodeFromText(m_to->text(), to);
  return fromValid && toValid;
}

void TfmEcrRptOptTecRange::LoadCommon() {
  const tEcrFnct& o = Owner();
  m_area->SetItemIndex(o.GetIntOpt(RptOptArea));
  m_mode->SetItemIndex(o.GetIntOpt(RptOptMode));
  m_type->SetItemIndex(o.GetIntOpt(RptOptRegType));
  m_zReport->SetItemIndex(o.GetIntOpt(RptOptZReport));
  // Must follow the loading of the mode, because the visibility is taken from the group and not
  // from the option.
  m_zReport->setVisible(m_mode->ItemIndex() == 1);
  // The dialogs store only 0 or 1 in this option, so narrowing it to int loses nothing.
  m_range->SetItemIndex(static_cast<int>(o.GetInt64Opt(RptOptSelOn)));
  m_from->setText(QString::number(o.GetInt64Opt(RptOptSelFrom)));
  if (m_to) m_to->setText(QString::number(o.GetInt64Opt(RptOptSelTo)));
}

// --- PLU ---

TfmEcrRptOptTecPLU::TfmEcrRptOptTecPLU(tEcrFnct& owner, QWidget* parent)
    : TfmEcrRptOptTecRange(owner,
                           {QStringLiteral("fmEcrRptOptTecPLU"),
                            kDailyGT,
                            kStandaloneIrc,
                            true,
                            {QStringLiteral("Consolidate Report Only")},
                            QStringLiteral("Range"),
                            {QStringLiteral("All"), QStringLiteral("PLU Range")},
                            QStringLiteral("gbPluRange"),
                            QStringLiteral("PLU Range"),
                            QStringLiteral("From"),
                            true,
                            14},
                           parent) {
  connect(m_type, &TTecRadioGroup::Clicked, this, &TfmEcrRptOptTecPLU::rgOnClick);
  connect(m_range, &TTecRadioGroup::Clicked, this, &TfmEcrRptOptTecPLU::OnOpen);
}

// LoadCommon comes first because the type it loads decides whether the register and consolidate
// controls show. OnOpen is called directly at the end, so the range box fits the loaded choice
// before the user clicks anything.
void TfmEcrRptOptTecPLU::LoadOptions() {
  LoadCommon();
  const bool inLine = m_type->ItemIndex() != 0;
  m_consolidate->setVisible(inLine);
  m_registers->setVisible(inLine);
  if (inLine) m_registers->TickMask(Owner().GetIntOpt(RptOptTermMask));
  // The group has a single item, so it gets index 0 and not the stored option, which SaveOptions
  // sets to 2 for an in-line system.
  m_consolidate->SetItemIndex(0);
  OnOpen();
}

void TfmEcrRptOptTecPLU::rgOnClick() {
  const bool inLine = m_type->ItemIndex() != 0;
  m_registers->setVisible(inLine);
  m_consolidate->setVisible(inLine);
}

void TfmEcrRptOptTecPLU::OnOpen() {
  m_rangeBox->setVisible(m_range->ItemIndex() != 0);
}

void TfmEcrRptOptTecPLU::SaveOptions() {
  const bool ranged = m_range->ItemIndex() != 0;
  int64_t from = 0, to = 0;
  // Codes are read only for a range, so text left in the hidden box cannot hold up "All". The
  // order is compared only once both codes are valid, and no option has been written yet when
  // either check refuses.
  if (ranged && (!ReadCodes(from, to) || !TecRangeInOrder(from, to))) return;
  tEcrFnct& o = Owner();
  const bool inLine = m_type->ItemIndex() != 0;
  o.SetIntOpt(RptOptArea, m_area->ItemIndex());
  o.SetIntOpt(RptOptMode, m_mode->ItemIndex());
  o.SetIntOpt(RptOptRegType, m_type->ItemIndex());
  o.SetIntOpt(RptOptConsolidate, inLine ? 2 : 0);
  o.SetIntOpt(RptOptZReport, m_zReport->ItemIndex());
  // Standalone keeps mask 2. In-line, ticks that give 6 are stored as 7.
  int32_t mask = kMasterOnly;
  if (inLine) {
    // The PLU report of an in-line system is always consolidated.
    mask = m_registers->TickedMask() | 1;
    // With nothing ticked only the added 1 is left; 3 brings the master in, so the report has a
    // register to read.
    if (mask == 1) mask = 3;
  }
  o.SetIntOpt(RptOptTermMask, mask);
  // For "All" both codes are stored as 0, so an earlier range does not come back in the fields at
  // the next opening.
  o.SetInt64Opt(RptOptSelOn, ranged ? 1 : 0);
  o.SetInt64Opt(RptOptSelFrom, ranged ? from : 0);
  o.SetInt64Opt(RptOptSelTo, ranged ? to : 0);
  accept();
}

// --- customer ---

TfmEcrRptOptTecCustomer::TfmEcrRptOptTecCustomer(tEcrFnct& owner, QWidget* parent)
    : TfmEcrRptOptTecRange(owner,
                           {QStringLiteral("fmEcrRptOptTecCustomer"),
                            kDaily,
                            kStandaloneMaster,
                            false,
                            {},
                            QStringLiteral("Range"),
                            {QStringLiteral("All"), QStringLiteral("Customer Range")},
                            QStringLiteral("gbCusRange"),
                            QStringLiteral("Customer Range"),
                            QStringLiteral("From"),
                            true,
                            12},
                           parent) {
  // The type click needs no handler of its own: this dialog has neither a register box nor a
  // consolidate group to show or hide.
  connect(m_range, &TTecRadioGroup::Clicked, this, &TfmEcrRptOptTecCustomer::OnOpen);
}

void TfmEcrRptOptTecCustomer::LoadOptions() {
  LoadCommon();
  OnOpen();
}

void TfmEcrRptOptTecCustomer::OnOpen() {
  m_rangeBox->setVisible(m_range->ItemIndex() != 0);
}

// Checks, stores and closes in the same order as the PLU dialog. m_registers and m_consolidate are
// nullptr here, so nothing may be read from them.
void TfmEcrRptOptTecCustomer::SaveOptions() {
  const bool ranged = m_range->ItemIndex() != 0;
  int64_t from = 0, to = 0;
  if (ranged && (!ReadCodes(from, to) || !TecRangeInOrder(from, to))) return;
  tEcrFnct& o = Owner();
  o.SetIntOpt(RptOptArea, m_area->ItemIndex());
  o.SetIntOpt(RptOptMode, m_mode->ItemIndex());
  o.SetIntOpt(RptOptRegType, m_type->ItemIndex());
  ClearStandaloneConsolidation(o, m_type->ItemIndex());
  o.SetIntOpt(RptOptZReport, m_zReport->ItemIndex());
  // The mask is the master for both types; no tick box could widen it.
  o.SetIntOpt(RptOptTermMask, kMasterOnly);
  o.SetInt64Opt(RptOptSelOn, ranged ? 1 : 0);
  o.SetInt64Opt(RptOptSelFrom, ranged ? from : 0);
  o.SetInt64Opt(RptOptSelTo, ranged ? to : 0);
  accept();
}

// --- cashier ---

const QStringList& TfmEcrRptOptTecCash::FloatingTypes() {
  return kStandaloneMaster;
}

const QStringList& TfmEcrRptOptTecCash::NonFloatingTypes() {
  return kStandaloneIrc;
}

TfmEcrRptOptTecCash::TfmEcrRptOptTecCash(tEcrFnct& owner, QWidget* parent)
    : TfmEcrRptOptTecRange(owner,
                           {QStringLiteral("fmEcrRptOptTecCash"),
                            kDailyGT,
                            kStandaloneIrc,
                            true,
                            {QStringLiteral("Register Reports Only")},
                            QStringLiteral("Cashier Type"),
                            {QStringLiteral("Non-Floating"), QStringLiteral("Floating")},
                            QStringLiteral("gbCashRange"),
                            QStringLiteral("Cashier"),
                            QStringLiteral("Individual Cashier Code"),
                            false,
                            2},
                           parent) {
  // Both clicks share one handler because the register box depends on the type and the cashier
  // kind together.
  connect(m_type, &TTecRadioGroup::Clicked, this, &TfmEcrRptOptTecCash::rgOnClick);
  connect(m_range, &TTecRadioGroup::Clicked, this, &TfmEcrRptOptTecCash::rgOnClick);
}

void TfmEcrRptOptTecCash::LoadOptions() {
  LoadCommon();
  if (m_type->ItemIndex() != 0) {
    m_registers->TickMask(Owner().GetIntOpt(RptOptTermMask));
    m_consolidate->SetItemIndex(Owner().GetIntOpt(RptOptConsolidate));
  } else {
    m_consolidate->SetItemIndex(0);
  }
  // Comes last because it reads the loaded type and range; it also changes the type texts to suit
  // a stored Floating choice.
  rgOnClick();
}

// Floating shows the code box and hides the registers, whatever the type. Non-Floating hides the
// code box and shows the registers and the consolidate group for IRC only.
void TfmEcrRptOptTecCash::rgOnClick() {
  const bool floating = m_range->ItemIndex() != 0;
  // Read before the type items are replaced, so the visibility follows the choice as it stood at
  // the click.
  const bool inLine = m_type->ItemIndex() != 0;
  // Floating cashiers are read from the master alone.
  m_type->SetItems(floating ? FloatingTypes() : NonFloatingTypes());
  m_rangeBox->setVisible(floating);
  m_registers->setVisible(inLine && !floating);
  m_consolidate->setVisible(inLine && !floating);
}

void TfmEcrRptOptTecCash::SaveOptions() {
  const bool floating = m_range->ItemIndex() != 0;
  int64_t code = 0, unused = 0;
  // There is no order check: the second code is 0 here, so a cashier code such as 7 would fail it.
  // A blank field passes as code 0.
  if (floating && !ReadCodes(code, unused)) return;
  tEcrFnct& o = Owner();
  o.SetIntOpt(RptOptArea, m_area->ItemIndex());
  o.SetIntOpt(RptOptMode, m_mode->ItemIndex());
  o.SetIntOpt(RptOptRegType, m_type->ItemIndex());
  o.SetIntOpt(RptOptConsolidate, m_consolidate->ItemIndex());
  o.SetIntOpt(RptOptZReport, m_zReport->ItemIndex());
  int32_t mask = kMasterOnly;
  // Ticks count only where the register box applies. Ticks that give 6 are stored as 6, without
  // the 1 the PLU dialog adds, and no ticks fall back to the master.
  if (m_type->ItemIndex() != 0 && !floating) {
    mask = m_registers->TickedMask();
    if (mask == 0) mask = kMasterOnly;
  }
  o.SetIntOpt(RptOptTermMask, mask);
  // Holds the cashier kind here, 0 for Non-Floating and 1 for Floating, the same positions as in
  // rgRange, so LoadCommon can restore it directly.
  o.SetInt64Opt(RptOptSelOn, floating ? 1 : 0);
  o.SetInt64Opt(RptOptSelFrom, floating ? code : 0);
  o.SetInt64Opt(RptOptSelTo, 0);
  accept();
}

void RegisterTecRangeDialogs() {
  // The key is the class name written out as text, so renaming the class does not change it. The
  // dialog is made only when the function is called with an owner.
  RegisterTecRptOptionsDialog(QStringLiteral("TfmEcrRptOptTecPLU"),
                              [](tEcrFnct& o) -> std::unique_ptr<TEcrOptionsDialog> {
                                return TfmEcrRptOpt::Make<TfmEcrRptOptTecPLU>(o);
                              });
  RegisterTecRptOptionsDialog(QStringLiteral("TfmEcrRptOptTecCustomer"),
                              [](tEcrFnct& o) -> std::unique_ptr<TEcrOptionsDialog> {
                                return TfmEcrRptOpt::Make<TfmEcrRptOptTecCustomer>(o);
                              });
  RegisterTecRptOptionsDialog(QStringLiteral("TfmEcrRptOptTecCash"),
                              [](tEcrFnct& o) -> std::unique_ptr<TEcrOptionsDialog> {
                                return TfmEcrRptOpt::Make<TfmEcrRptOptTecCash>(o);
                              });
}
