/*
 * Builds the option dialogs for the reports that have no code range and moves the answers between
 * their controls and the options of the owning tEcrFnct. LoadOptions fills the controls and sets
 * which are visible, click handlers keep dependent controls in step, and SaveOptions writes the
 * answers back. Options are stored as item indexes and terminals as a bit mask, so the order of
 * the items matters to stored values. The variants of the full dialog differ only in the layout
 * they pass to a shared constructor, while the master-only dialogs share a base and load and save
 * for themselves. RegisterTecReportDialogs ties the dialogs to their names.
 */
#include "tec/report/forms/EcrRptOptTec.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>

#include "framework/EcrFnct.h"
#include "tec/report/EcrRptTec.h"
#include "tec/report/forms/EcrRptOptTec1450.h"
#include "tec/report/forms/EcrRptOptTecRange.h"

namespace {

// The loops that connect the boxes rely on this being the box count of TTecRegistersBox; Box(n)
// throws for a number outside 1 to 16.
constexpr int kTerminals = TTecRegistersBox::kTerminals;
// The mask of a standalone register, and of an in-line choice of no terminal: the master alone.
constexpr int32_t kMasterOnly = 2;

// The cast is unchecked: the main panel must already have a QVBoxLayout when the first control is
// added.
QVBoxLayout* MainLayout(TfmEcrRptOpt& dialog) {
  return static_cast<QVBoxLayout*>(dialog.pnlMain()->layout());
}

void AddControl(TfmEcrRptOpt& dialog, QWidget* control) {
  AddTecOptionControl(dialog, control);
}

// The item index is what gets stored as the mode, 0 for X and 1 for Z, so items must keep their
// places. Handlers here treat index 1 as the reset mode.
const QStringList kModeXZ{"Read Reports (X)", "Reset Reports (Z)"};
const QStringList kDaily{"Daily"};
// Index 1 is the periodic area; TfmEcrRptOptTecGTMaster stores that same 1 although its own list
// has a single item.
const QStringList kDailyGT{"Daily", "Periodic (GT)"};

}  // namespace

// For any other register type the stored choice stays untouched. The 1450 dialogs pass a constant
// 0 to clear it in every case.
void ClearStandaloneConsolidation(tEcrFnct& owner, int regType) {
  if (regType == 0) owner.SetIntOpt(RptOptConsolidate, 0);
}

// Each call inserts after the control added before it, so the order of the calls is the order from
// top to bottom.
void AddTecOptionControl(TfmEcrRptOpt& dialog, QWidget* control) {
  // Controls go above the button panel, which the base put last.
  QVBoxLayout* layout = MainLayout(dialog);
  layout->insertWidget(layout->count() - 2, control);
}

TTecRadioGroup::TTecRadioGroup(const QString& name, const QString& caption, const QStringList& items, int columns,
                               QWidget* parent)
    : QGroupBox(caption, parent), m_buttons(new QButtonGroup(this)), m_columns(std::max(1, columns)) {
  setObjectName(name);
  new QGridLayout(this);
  AddItems(items);
  // Checks an item from the start, so a group with items has an answer even before options are
  // loaded.
  SetItemIndex(0);
  // idClicked reports clicks, not setChecked. Loading options therefore emits no Clicked, and each
  // LoadOptions has to set the visibility of dependent controls itself.
  connect(m_buttons, &QButtonGroup::idClicked, this, [this] { emit Clicked(); });
}

// Button ids restart at 0, so the group must hold no buttons when this runs. Items fill the grid
// row by row: with two columns, item 3 lands in row 1, column 1.
void TTecRadioGroup::AddItems(const QStringList& items) {
  auto* grid = static_cast<QGridLayout*>(layout());
  for (int i = 0; i < items.size(); ++i) {
    auto* button = new QRadioButton(items.at(i), this);
    m_buttons->addButton(button, i);
    grid->addWidget(button, i / m_columns, i % m_columns);
  }
}

void TTecRadioGroup::SetItems(const QStringList& items) {
  // Read before the buttons go, because the checked index is lost with them.
  const int index = ItemIndex();
  // buttons() returns its own list, so the loop can remove from the group while it runs. Deleting
  // a button also takes it out of the grid.
  for (QAbstractButton* button : m_buttons->buttons()) {
    m_buttons->removeButton(button);
    delete button;
  }
  AddItems(items);
  // Falls back to the first item if the new list is too short: index 1 becomes 0 when only one
  // item is left.
  SetItemIndex(index);
}

// Gives -1 only when nothing is checked, as in a group without items.
int TTecRadioGroup::ItemIndex() const {
  return m_buttons->checkedId();
}

void TTecRadioGroup::SetItemIndex(int index) {
  // A stored answer the dialog does not offer (a periodic area in a daily
  // dialog) falls back to the first item, so the dialog never stores none.
  QAbstractButton* button = m_buttons->button(index);
  if (!button) button = m_buttons->button(0);
  // The button group is exclusive, so checking one button unchecks the previous one. An empty
  // group is left as it is.
  if (button) button->setChecked(true);
}

int TTecRadioGroup::Count() const {
  return static_cast<int>(m_buttons->buttons().size());
}

TTecRegistersBox::TTecRegistersBox(QWidget* parent) : QGroupBox(QStringLiteral("T/M ID"), parent) {
  setObjectName(QStringLiteral("gbRegisters"));
  auto* grid = new QGridLayout(this);
  // Terminals count from 1 while the array and the grid count from 0. Terminal 6 sits at index 5,
  // which is row 1, column 1 of the four columns.
  for (int n = 1; n <= kTerminals; ++n) {
    const QString caption = n == 1   ? QStringLiteral("Master")
                            : n == 2 ? QStringLiteral("Backup Master")
                                     : QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
    auto* box = new QCheckBox(caption, this);
    box->setObjectName(QStringLiteral("cb%1").arg(n, 2, 10, QLatin1Char('0')));
    grid->addWidget(box, (n - 1) / 4, (n - 1) % 4);
    m_boxes.at(static_cast<size_t>(n - 1)) = box;
  }
}

// Bit 0 stands for no terminal and is ignored here, so a mask saved with the consolidation bit
// ticks the right boxes. Each box that changes emits toggled, which the full dialog uses for
// counting.
void TTecRegistersBox::TickMask(int32_t mask) {
  for (int n = 1; n <= kTerminals; ++n)
    if (mask & (1 << n)) Box(n)->setChecked(true);
}

// Master and terminal 3 give 2 + 8 = 10. Bit 0 is never set here; SaveOptions adds it for
// consolidation.
int32_t TTecRegistersBox::TickedMask() const {
  int32_t mask = 0;
  for (int n = 1; n <= kTerminals; ++n)
    if (Box(n)->isChecked()) mask |= 1 << n;
  return mask;
}

// --- the dialogs with terminals ---

TfmEcrRptOptTec::TfmEcrRptOptTec(tEcrFnct& owner, QWidget* parent)
    : TfmEcrRptOptTec(owner, {QStringLiteral("fmEcrRptOptTec"), kModeXZ, kDailyGT, true}, parent) {}

// The variants come through here with their own form name, items and Z choice; everything else
// about the dialog is shared.
TfmEcrRptOptTec::TfmEcrRptOptTec(tEcrFnct& owner, const TLayout& layout, QWidget* parent)
    : TfmEcrRptOpt(owner, parent), m_layout(layout) {
  Build(layout);
}

// Creates the controls with the main panel as parent, which owns them, and connects the handlers.
// Values come later from LoadOptions.
void TfmEcrRptOptTec::Build(const TLayout& layout) {
  setObjectName(layout.formName);
  m_mode = new TTecRadioGroup(QStringLiteral("rgMode"), QStringLiteral("Mode"), layout.modeItems, 1, pnlMain());
  m_area = new TTecRadioGroup(QStringLiteral("rgArea"), QStringLiteral("Area to Poll"), layout.areaItems, 1, pnlMain());
  m_type = new TTecRadioGroup(QStringLiteral("rgType"), QStringLiteral("Type of Registers"),
                              {QStringLiteral("Standalone"), QStringLiteral("IRC")}, 1, pnlMain());
  m_registers = new TTecRegistersBox(pnlMain());
  // toggled also fires when code ticks a box, so the ticks made by LoadOptions pass through
  // cbOnChange and are counted like those of the user.
  for (int n = 1; n <= kTerminals; ++n) connect(Box(n), &QCheckBox::toggled, this, &TfmEcrRptOptTec::cbOnChange);
  m_consolidate =
      new TTecRadioGroup(QStringLiteral("rgConsolidate"), QStringLiteral("Consolidate"),
                         {QStringLiteral("Register Reports Only"), QStringLiteral("Register and Consolidate"),
                          QStringLiteral("Consolidate Report Only")},
                         1, pnlMain());
  for (QWidget* control : {static_cast<QWidget*>(m_mode), static_cast<QWidget*>(m_area), static_cast<QWidget*>(m_type),
                           static_cast<QWidget*>(m_registers), static_cast<QWidget*>(m_consolidate)})
    AddControl(*this, control);
  // Without the Z options m_zReport stays null and the mode has nothing to show or hide, so its
  // click is left unconnected. Code using m_zReport must check for null.
  if (layout.zReport) {
    m_zReport = new TTecRadioGroup(QStringLiteral("rgZReport"), QStringLiteral("Z Report Options"),
                                   {QStringLiteral("Clear Data and Create Report"), QStringLiteral("Clear Data Only")},
                                   2, pnlMain());
    AddControl(*this, m_zReport);
    connect(m_mode, &TTecRadioGroup::Clicked, this, &TfmEcrRptOptTec::rgModeClick);
  }
  connect(m_type, &TTecRadioGroup::Clicked, this, &TfmEcrRptOptTec::rgOnClick);
}

void TfmEcrRptOptTec::LoadOptions() {
  tEcrFnct& o = Owner();
  // The count is rebuilt by the toggled signals of TickMask below, which assumes that the boxes
  // are still unticked, as in a new dialog.
  m_ticked = 0;
  m_area->SetItemIndex(o.GetIntOpt(RptOptArea));
  m_mode->SetItemIndex(o.GetIntOpt(RptOptMode));
  m_type->SetItemIndex(o.GetIntOpt(RptOptRegType));
  if (m_zReport) {
    m_zReport->SetItemIndex(o.GetIntOpt(RptOptZReport));
    m_zReport->setVisible(m_mode->ItemIndex() == 1);
  }
  if (m_type->ItemIndex() != 0) {
    m_consolidate->setVisible(true);
    m_registers->setVisible(true);
    // Must come before the consolidation is set: ticking the first box brings the count to 1, and
    // ConsolidateNeedsTwo then resets that group to its first item.
    m_registers->TickMask(o.GetIntOpt(RptOptTermMask));
    m_consolidate->SetItemIndex(o.GetIntOpt(RptOptConsolidate));
  } else {
    // A standalone register leaves the boxes unticked, so the count is 0. If the user then
    // switches to IRC, rgOnClick disables consolidation until two boxes are ticked.
    m_consolidate->setVisible(false);
    m_registers->setVisible(false);
    m_consolidate->SetItemIndex(0);
  }
  // This dialog offers no code range, so any range left in the options is switched off. It happens
  // on loading; SaveOptions does not touch these three.
  o.SetInt64Opt(RptOptSelOn, 0);
  o.SetInt64Opt(RptOptSelFrom, 0);
  o.SetInt64Opt(RptOptSelTo, 0);
}

void TfmEcrRptOptTec::rgModeClick() {
  if (m_zReport) m_zReport->setVisible(m_mode->ItemIndex() != 0);
}

// Hides the in-line controls without clearing them, so the ticks are still there when the user
// switches back to IRC.
void TfmEcrRptOptTec::rgOnClick() {
  const bool inLine = m_type->ItemIndex() != 0;
  m_registers->setVisible(inLine);
  m_consolidate->setVisible(inLine);
  ConsolidateNeedsTwo();
}

// Keeps m_ticked equal to the number of ticked boxes, one step per change.
void TfmEcrRptOptTec::cbOnChange(bool ticked) {
  m_ticked += ticked ? 1 : -1;
  ConsolidateNeedsTwo();
}

// Below two the choice returns to "Register Reports Only" and is locked. Reaching two only unlocks
// it: after going from two ticks to one and back, the user has to choose consolidation again.
void TfmEcrRptOptTec::ConsolidateNeedsTwo() {
  // Consolidating takes at least two terminals.
  if (m_ticked < 2) {
    m_consolidate->SetItemIndex(0);
    m_consolidate->setEnabled(false);
  } else {
    m_consolidate->setEnabled(true);
  }
}

void TfmEcrRptOptTec::SaveOptions() {
  tEcrFnct& o = Owner();
  o.SetIntOpt(RptOptArea, m_area->ItemIndex());
  o.SetIntOpt(RptOptMode, m_mode->ItemIndex());
  o.SetIntOpt(RptOptRegType, m_type->ItemIndex());
  // The hidden choice of an in-line poll the user switched away from is
  // not stored for a standalone register.
  o.SetIntOpt(RptOptConsolidate, m_type->ItemIndex() != 0 ? m_consolidate->ItemIndex() : 0);
  // Stored as 0 where the dialog has no such group, so an earlier "Clear Data Only" does not
  // survive in a read-only report.
  o.SetIntOpt(RptOptZReport, m_zReport ? m_zReport->ItemIndex() : 0);
  // Stands for a standalone register, whatever boxes are still ticked in the hidden group.
  int32_t mask = kMasterOnly;
  if (m_type->ItemIndex() == 1) {
    mask = m_registers->TickedMask();
    // Bit 0 marks consolidation next to the terminal bits. Master and terminal 3 give 10, and 11
    // with consolidation.
    if (m_consolidate->ItemIndex() > 0) mask |= 1;
    if (mask == 0) mask = kMasterOnly;
  }
  o.SetIntOpt(RptOptTermMask, mask);
}

TfmEcrRptOptTecDaily::TfmEcrRptOptTecDaily(tEcrFnct& owner, QWidget* parent)
    : TfmEcrRptOptTec(owner,
                      {QStringLiteral("fmEcrRptOptTecDaily"),
                       {QStringLiteral("Read Reports (X)"), QStringLiteral("Read Reports (Z)")},
                       kDaily,
                       true},
                      parent) {}

TfmEcrRptOptTecX::TfmEcrRptOptTecX(tEcrFnct& owner, QWidget* parent)
    : TfmEcrRptOptTec(owner, {QStringLiteral("fmEcrRptOptTecX"), {QStringLiteral("Read Reports (X)")}, kDailyGT, false},
                      parent) {}

TfmEcrRptOptTecDailyX::TfmEcrRptOptTecDailyX(tEcrFnct& owner, QWidget* parent)
    : TfmEcrRptOptTec(owner,
                      {QStringLiteral("fmEcrRptOptTecDailyX"), {QStringLiteral("Read Reports (X)")}, kDaily, false},
                      parent) {}

// --- the master-only dialogs ---

TfmEcrRptOptTecMaster::TfmEcrRptOptTecMaster(tEcrFnct& owner, const QString& formName, const QString& area,
                                             bool notCheckedOut, QWidget* parent)
    : TfmEcrRptOpt(owner, parent),
      m_mode(new TTecRadioGroup(QStringLiteral("rgMode"), QStringLiteral("Mode"), kModeXZ, 1, pnlMain())),
      m_area(new TTecRadioGroup(QStringLiteral("rgArea"), QStringLiteral("Area to Poll"), {area}, 1, pnlMain())),
      m_type(new TTecRadioGroup(QStringLiteral("rgType"), QStringLiteral("Type of Registers"),
                                {QStringLiteral("Standalone"), QStringLiteral("IRC (Master Only)")}, 1, pnlMain())),
      m_zReport(new TTecRadioGroup(QStringLiteral("rgZReport"), QStringLiteral("Z Report Options"),
                                   {QStringLiteral("Clear Data and Create Report"), QStringLiteral("Clear Data Only")},
                                   2, pnlMain())) {
  setObjectName(formName);
  for (QWidget* control : {static_cast<QWidget*>(m_mode), static_cast<QWidget*>(m_area), static_cast<QWidget*>(m_type),
                           static_cast<QWidget*>(m_zReport)})
    AddControl(*this, control);
  // m_cancel exists only when asked for and is null otherwise, as in the GT dialog.
  if (notCheckedOut) {
    m_cancel = new TTecRadioGroup(
        QStringLiteral("rgCancel"),
        QStringLiteral("If Not All Employees Are Checked Out (Register Will Not Send Report)"),
        {QStringLiteral("Cancel Reset Report (Z)"), QStringLiteral("Clear Data Anyways")}, 2, pnlMain());
    AddControl(*this, m_cancel);
  }
  // rgModeClick is virtual, so a click reaches the override in the daily dialog although the
  // connection is made here.
  connect(m_mode, &TTecRadioGroup::Clicked, this, [this] { rgModeClick(); });
}

// A derived SaveOptions must call accept() at its end, otherwise the button stores the options and
// the dialog stays open.
void TfmEcrRptOptTecMaster::btnAcceptClick() {
  SaveOptions();
}

void TfmEcrRptOptTecMaster::rgModeClick() {
  m_zReport->setVisible(m_mode->ItemIndex() != 0);
}

TfmEcrRptOptTecDailyMaster::TfmEcrRptOptTecDailyMaster(tEcrFnct& owner, QWidget* parent)
    : TfmEcrRptOptTecMaster(owner, QStringLiteral("fmEcrRptOptTecDailyMaster"), QStringLiteral("Daily"), true, parent) {
  connect(m_zReport, &TTecRadioGroup::Clicked, this, &TfmEcrRptOptTecDailyMaster::rgZReportClick);
}

void TfmEcrRptOptTecDailyMaster::LoadOptions() {
  tEcrFnct& o = Owner();
  m_area->SetItemIndex(o.GetIntOpt(RptOptArea));
  m_mode->SetItemIndex(o.GetIntOpt(RptOptMode));
  m_type->SetItemIndex(o.GetIntOpt(RptOptRegType));
  m_zReport->SetItemIndex(o.GetIntOpt(RptOptZReport));
  // Only a stored 1 selects clearing the data anyway; every other value selects cancelling the
  // reset.
  m_cancel->SetItemIndex(o.GetIntOpt(RptOptNotCheckedOut) == 1 ? 1 : 0);
  // Runs last because it reads both the mode and the Z choice to decide what is visible.
  rgModeClick();
}

// The question about employees depends on two answers: it shows only in reset mode with "Clear
// Data and Create Report". Leaving reset mode hides both groups at once.
void TfmEcrRptOptTecDailyMaster::rgModeClick() {
  if (m_mode->ItemIndex() != 0) {
    m_zReport->setVisible(true);
    rgZReportClick();
  } else {
    m_zReport->setVisible(false);
    m_cancel->setVisible(false);
  }
}

void TfmEcrRptOptTecDailyMaster::rgZReportClick() {
  m_cancel->setVisible(m_zReport->ItemIndex() == 0);
}

// Hidden groups are stored with the index they hold, so the mode decides whether their values
// matter. The terminal mask is the master alone, also for IRC.
void TfmEcrRptOptTecDailyMaster::SaveOptions() {
  tEcrFnct& o = Owner();
  o.SetIntOpt(RptOptArea, m_area->ItemIndex());
  o.SetIntOpt(RptOptMode, m_mode->ItemIndex());
  o.SetIntOpt(RptOptRegType, m_type->ItemIndex());
  ClearStandaloneConsolidation(o, m_type->ItemIndex());
  o.SetIntOpt(RptOptZReport, m_zReport->ItemIndex());
  o.SetIntOpt(RptOptNotCheckedOut, m_cancel->ItemIndex());
  o.SetIntOpt(RptOptTermMask, kMasterOnly);
  o.SetInt64Opt(RptOptSelOn, 0);
  o.SetInt64Opt(RptOptSelFrom, 0);
  o.SetInt64Opt(RptOptSelTo, 0);
  accept();
}

TfmEcrRptOptTecGTMaster::TfmEcrRptOptTecGTMaster(tEcrFnct& owner, QWidget* parent)
    : TfmEcrRptOptTecMaster(owner, QStringLiteral("fmEcrRptOptTecGTMaster"), QStringLiteral("Periodic (GT)"), false,
                            parent) {}

void TfmEcrRptOptTecGTMaster::LoadOptions() {
  tEcrFnct& o = Owner();
  // The single item has index 0, while the stored area is 1, so the option is not read here.
  m_area->SetItemIndex(0);
  m_mode->SetItemIndex(o.GetIntOpt(RptOptMode));
  m_type->SetItemIndex(o.GetIntOpt(RptOptRegType));
  m_zReport->SetItemIndex(o.GetIntOpt(RptOptZReport));
  m_zReport->setVisible(m_mode->ItemIndex() == 1);
}

void TfmEcrRptOptTecGTMaster::SaveOptions() {
  tEcrFnct& o = Owner();
  o.SetIntOpt(RptOptArea, 1);  // its one area is the periodic one
  o.SetIntOpt(RptOptMode, m_mode->ItemIndex());
  o.SetIntOpt(RptOptRegType, m_type->ItemIndex());
  ClearStandaloneConsolidation(o, m_type->ItemIndex());
  o.SetIntOpt(RptOptZReport, m_zReport->ItemIndex());
  o.SetIntOpt(RptOptTermMask, kMasterOnly);
  o.SetInt64Opt(RptOptSelOn, 0);
  o.SetInt64Opt(RptOptSelFrom, 0);
  o.SetInt64Opt(RptOptSelTo, 0);
  accept();
}

// Dialogs are found by these strings, so each must match the name a report gives. The shared
// master base gets no entry, and the range and 1450 dialogs add theirs through the two calls at
// the end.
void RegisterTecReportDialogs() {
  auto add = [](const char* name, auto make) { RegisterTecRptOptionsDialog(QString::fromLatin1(name), make); };
  add("TfmEcrRptOptTec",
      [](tEcrFnct& o) -> std::unique_ptr<TEcrOptionsDialog> { return TfmEcrRptOpt::Make<TfmEcrRptOptTec>(o); });
  add("TfmEcrRptOptTecDaily",
      [](tEcrFnct& o) -> std::unique_ptr<TEcrOptionsDialog> { return TfmEcrRptOpt::Make<TfmEcrRptOptTecDaily>(o); });
  add("TfmEcrRptOptTecX",
      [](tEcrFnct& o) -> std::unique_ptr<TEcrOptionsDialog> { return TfmEcrRptOpt::Make<TfmEcrRptOptTecX>(o); });
  add("TfmEcrRptOptTecDailyX",
      [](tEcrFnct& o) -> std::unique_ptr<TEcrOptionsDialog> { return TfmEcrRptOpt::Make<TfmEcrRptOptTecDailyX>(o); });
  add("TfmEcrRptOptTecDailyMaster", [](tEcrFnct& o) -> std::unique_ptr<TEcrOptionsDialog> {
    return TfmEcrRptOpt::Make<TfmEcrRptOptTecDailyMaster>(o);
  });
  add("TfmEcrRptOptTecGTMaster",
      [](tEcrFnct& o) -> std::unique_ptr<TEcrOptionsDialog> { return TfmEcrRptOpt::Make<TfmEcrRptOptTecGTMaster>(o); });
  RegisterTecRangeDialogs();
  RegisterTec1450Dialogs();
}
