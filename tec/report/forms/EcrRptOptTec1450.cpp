/*
 * Provides option dialogs for reports polled from the master alone, one without a code range and
 * two with one. The plain dialog chooses its mode and area items from the class name of the owning
 * report when it loads. The range dialogs share a base that shows two code fields on demand and
 * checks their order before accepting. Saving in either kind clears the consolidation and stores
 * the master-only mask, as there are no terminals to choose.
 */
#include "tec/report/forms/EcrRptOptTec1450.h"

#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>
#include <algorithm>
#include <cmath>

#include "framework/EcrFnct.h"
#include "tec/report/EcrRptTec.h"
#include "tec/report/forms/EcrRptOptTecRange.h"

namespace {

// The mask of a register without in-line terminals: the master alone.
constexpr int32_t kMasterOnly = 2;

// Items are stored by index, so the one-item lists keep X and Daily at 0, where the longer lists
// have them.
const QStringList kModeX{"Read Reports (X)"};
const QStringList kModeXZ{"Read Reports (X)", "Reset Reports (Z)"};
const QStringList kDaily{"Daily"};
const QStringList kDailyGT{"Daily", "Periodic (GT)"};

// Index 0 creates the report and index 1 only clears the data; both dialog kinds store that index
// as it is.
TTecRadioGroup* ZReportGroup(QWidget* parent) {
  return new TTecRadioGroup(QStringLiteral("rgZReport"), QStringLiteral("Z Report Options"),
                            {QStringLiteral("Clear Data and Create Report"), QStringLiteral("Clear Data Only")}, 2,
                            parent);
}

// A stored index beyond a shortened list selects its last item.
void SelectClamped(TTecRadioGroup* group, int64_t index) {
  // Index 1 against a one-item list gives 0, and a negative index gives 0 too. The group must have
  // at least one item, since std::clamp needs an upper bound that is not below the lower one.
  group->SetItemIndex(static_cast<int>(std::clamp<int64_t>(index, 0, group->Count() - 1)));
}

}  // namespace

// --- the reports without a range ---

TfmEcrRptOptTec1450::TfmEcrRptOptTec1450(tEcrFnct& owner, QWidget* parent)
    : TfmEcrRptOpt(owner, parent),
      // The form's own items; LoadOptions replaces them by the report's.
      m_mode(new TTecRadioGroup(QStringLiteral("rgMode"), QStringLiteral("Mode"), kModeXZ, 1, pnlMain())),
      m_area(new TTecRadioGroup(QStringLiteral("rgArea"), QStringLiteral("Area to Poll"),
                                {QStringLiteral("Daily"), QStringLiteral("GT ")}, 1, pnlMain())),
      m_zReport(ZReportGroup(pnlMain())) {
  setObjectName(QStringLiteral("fmEcrRptOptTec1450"));
  AddTecOptionControl(*this, m_mode);
  AddTecOptionControl(*this, m_area);
  AddTecOptionControl(*this, m_zReport);
  connect(m_mode, &TTecRadioGroup::Clicked, this, &TfmEcrRptOptTec1450::rgModeClick);
}

// Fits the items to the report first, then selects the stored answers, because SelectClamped
// depends on the new item counts.
void TfmEcrRptOptTec1450::LoadOptions() {
  static const QStringList kModeXReadZ{"Read Reports (X)", "Read Reports (Z)"};
  const tEcrFnct& o = Owner();
  const QString report = o.ClassName();
  // Media reports can only be read, and only for the daily area. Renaming one of the classes
  // compared here would silently give its report the general items.
  const bool media = report == QLatin1StringView("tEcrRptTecAllMedia") || report == QLatin1StringView("tEcrRptTecMedia");
  const bool daily =
      report == QLatin1StringView("tEcrRptTecHourly") || report == QLatin1StringView("tEcrRptTecSalesPerson");
  // A group report is read only like the media ones but keeps both areas; hourly and salesperson
  // reports have both modes but only the daily area. Other reports get both modes and both areas.
  const bool group = report == QLatin1StringView("tEcrRptTecGroup");
  // The second item is worded as a read here but keeps index 1, so a stored mode means the same
  // under either text.
  m_mode->SetItems(media || group ? kModeX : kModeXReadZ);
  m_area->SetItems(media || daily ? kDaily : kDailyGT);
  SelectClamped(m_area, o.GetIntOpt(RptOptArea));
  SelectClamped(m_mode, o.GetIntOpt(RptOptMode));
  m_zReport->SetItemIndex(o.GetIntOpt(RptOptZReport));
  // SetItems and SetItemIndex emit no Clicked, so the visibility is set here. With the one-item
  // mode list the index is 0 and the group stays hidden.
  m_zReport->setVisible(m_mode->ItemIndex() == 1);
}

void TfmEcrRptOptTec1450::rgModeClick() {
  m_zReport->setVisible(m_mode->ItemIndex() != 0);
}

// The Z choice is stored even while its group is hidden. No register type is written, as the
// dialog does not ask for one.
void TfmEcrRptOptTec1450::SaveOptions() {
  tEcrFnct& o = Owner();
  o.SetIntOpt(RptOptArea, m_area->ItemIndex());
  o.SetIntOpt(RptOptMode, m_mode->ItemIndex());
  o.SetIntOpt(RptOptZReport, m_zReport->ItemIndex());
  // These registers have no in-line terminals.
  ClearStandaloneConsolidation(o, 0);
  o.SetIntOpt(RptOptTermMask, kMasterOnly);
  // Switches off a range that may be left in the options, since this dialog has no fields to show
  // or change it.
  o.SetInt64Opt(RptOptSelOn, 0);
  o.SetInt64Opt(RptOptSelFrom, 0);
  o.SetInt64Opt(RptOptSelTo, 0);
}

// --- with a range ---

TfmEcrRptOptTec1450Range::TfmEcrRptOptTec1450Range(tEcrFnct& owner, const QString& formName,
                                                   const QStringList& modeItems, const QString& rangeName,
                                                   double highest, bool zReport, QWidget* parent)
    : TfmEcrRptOpt(owner, parent),
      m_mode(new TTecRadioGroup(QStringLiteral("rgMode"), QStringLiteral("Mode"), modeItems, 1, pnlMain())),
      m_area(new TTecRadioGroup(QStringLiteral("rgArea"), QStringLiteral("Area to Poll"), kDailyGT, 1, pnlMain())),
      m_range(new TTecRadioGroup(QStringLiteral("rgRange"), QStringLiteral("Area to Poll"),
                                 {QStringLiteral("All"), rangeName}, 1, pnlMain())),
      m_rangeBox(new QGroupBox(rangeName, pnlMain())),
      m_from(new QDoubleSpinBox(m_rangeBox)),
      m_to(new QDoubleSpinBox(m_rangeBox)) {
  // The two fields take m_rangeBox as parent in the initialiser list, so the class has to declare
  // m_rangeBox before them.
  setObjectName(formName);
  m_rangeBox->setObjectName(QStringLiteral("gbRange"));
  auto* grid = new QGridLayout(m_rangeBox);
  auto* fromLabel = new QLabel(QStringLiteral("From"), m_rangeBox);
  fromLabel->setObjectName(QStringLiteral("lblFrom"));
  auto* toLabel = new QLabel(QStringLiteral("To"), m_rangeBox);
  toLabel->setObjectName(QStringLiteral("lblTo"));
  m_from->setObjectName(QStringLiteral("OvcFrom"));
  m_to->setObjectName(QStringLiteral("OvcTo"));
  // Whole numbers in a double field: a customer code of twelve digits does not fit an int spin
  // box, while a double holds it exactly.
  for (QDoubleSpinBox* field : {m_from, m_to}) {
    field->setDecimals(0);
    field->setRange(0, highest);
  }
  grid->addWidget(fromLabel, 0, 0);
  grid->addWidget(m_from, 0, 1);
  grid->addWidget(toLabel, 1, 0);
  grid->addWidget(m_to, 1, 1);
  for (QWidget* control : {static_cast<QWidget*>(m_mode), static_cast<QWidget*>(m_area),
                           static_cast<QWidget*>(m_range), static_cast<QWidget*>(m_rangeBox)})
    AddTecOptionControl(*this, control);
  // Read-only dialogs leave m_zReport null, which is why the other methods test it before use.
  if (zReport) {
    m_zReport = ZReportGroup(pnlMain());
    AddTecOptionControl(*this, m_zReport);
    connect(m_mode, &TTecRadioGroup::Clicked, this, &TfmEcrRptOptTec1450Range::rgModeClick);
  }
  connect(m_range, &TTecRadioGroup::Clicked, this, &TfmEcrRptOptTec1450Range::rgRangeClick);
}

// The range choice is stored as a number, 0 for all codes and 1 for the range. An index with no
// matching item falls back to "All".
void TfmEcrRptOptTec1450Range::LoadOptions() {
  const tEcrFnct& o = Owner();
  m_area->SetItemIndex(o.GetIntOpt(RptOptArea));
  m_mode->SetItemIndex(o.GetIntOpt(RptOptMode));
  m_range->SetItemIndex(static_cast<int>(o.GetInt64Opt(RptOptSelOn)));
  // A stored code beyond the field shows as its nearest end.
  m_from->setValue(static_cast<double>(o.GetInt64Opt(RptOptSelFrom)));
  m_to->setValue(static_cast<double>(o.GetInt64Opt(RptOptSelTo)));
  // Setting the index emits no Clicked, so the range box has to be shown or hidden by a direct
  // call.
  rgRangeClick();
  if (m_zReport) {
    m_zReport->SetItemIndex(o.GetIntOpt(RptOptZReport));
    m_zReport->setVisible(m_mode->ItemIndex() == 1);
  }
}

void TfmEcrRptOptTec1450Range::rgModeClick() {
  if (m_zReport) m_zReport->setVisible(m_mode->ItemIndex() != 0);
}

// The codes stay in the hidden fields, so switching to "All" and back keeps them while the dialog
// is open.
void TfmEcrRptOptTec1450Range::rgRangeClick() {
  m_rangeBox->setVisible(m_range->ItemIndex() != 0);
}

// Typed text may not have reached the value yet, so both fields are interpreted before they are
// compared. If the range is chosen and the order check fails, the method returns before the base
// is called, and nothing is stored by it. With "All" the fields are not checked.
void TfmEcrRptOptTec1450Range::btnAcceptClick() {
  m_from->interpretText();
  m_to->interpretText();
  if (m_range->ItemIndex() != 0 && !TecRangeInOrder(std::llround(m_from->value()), std::llround(m_to->value())))
    return;
  TfmEcrRptOpt::btnAcceptClick();
}

// Interprets the fields again, so a call that does not come through btnAcceptClick also stores
// what was typed.
void TfmEcrRptOptTec1450Range::SaveOptions() {
  m_from->interpretText();
  m_to->interpretText();
  tEcrFnct& o = Owner();
  const int range = m_range->ItemIndex();
  o.SetIntOpt(RptOptArea, m_area->ItemIndex());
  o.SetIntOpt(RptOptMode, m_mode->ItemIndex());
  // Without the Z group the stored Z option stays as it was.
  if (m_zReport) o.SetIntOpt(RptOptZReport, m_zReport->ItemIndex());
  ClearStandaloneConsolidation(o, 0);
  o.SetIntOpt(RptOptTermMask, kMasterOnly);
  // With "All" the three options become 0, 0, 0 whatever the hidden fields hold. A range from 100
  // to 200 is stored as 1, 100, 200.
  o.SetInt64Opt(RptOptSelOn, range);
  o.SetInt64Opt(RptOptSelFrom, range != 0 ? std::llround(m_from->value()) : 0);
  o.SetInt64Opt(RptOptSelTo, range != 0 ? std::llround(m_to->value()) : 0);
}

// Codes run from 0 to 9999, and both modes are offered together with the Z options.
TfmEcrRptOptTec1450PLU::TfmEcrRptOptTec1450PLU(tEcrFnct& owner, QWidget* parent)
    : TfmEcrRptOptTec1450Range(owner, QStringLiteral("fmEcrRptOptTec1450PLU"), kModeXZ, QStringLiteral("PLU Range"),
                               9999, true, parent) {}

// Only reading is offered, so there is no Z group; codes may have up to twelve digits.
TfmEcrRptOptTec1450Cust::TfmEcrRptOptTec1450Cust(tEcrFnct& owner, QWidget* parent)
    : TfmEcrRptOptTec1450Range(owner, QStringLiteral("fmEcrRptOptTec1450Cust"), kModeX,
                               QStringLiteral("Customer Range"), 999999999999.0, false, parent) {}

// Called from RegisterTecReportDialogs. TfmEcrRptOptTec1450Range is only the base of the other two
// and gets no name of its own.
void RegisterTec1450Dialogs() {
  RegisterTecRptOptionsDialog(QStringLiteral("TfmEcrRptOptTec1450"),
                              [](tEcrFnct& o) -> std::unique_ptr<TEcrOptionsDialog> {
                                return TfmEcrRptOpt::Make<TfmEcrRptOptTec1450>(o);
                              });
  RegisterTecRptOptionsDialog(QStringLiteral("TfmEcrRptOptTec1450PLU"),
                              [](tEcrFnct& o) -> std::unique_ptr<TEcrOptionsDialog> {
                                return TfmEcrRptOpt::Make<TfmEcrRptOptTec1450PLU>(o);
                              });
  RegisterTecRptOptionsDialog(QStringLiteral("TfmEcrRptOptTec1450Cust"),
                              [](tEcrFnct& o) -> std::unique_ptr<TEcrOptionsDialog> {
                                return TfmEcrRptOpt::Make<TfmEcrRptOptTec1450Cust>(o);
                              });
}
