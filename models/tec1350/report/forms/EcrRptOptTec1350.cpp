/*
 * Shows mode and area as radio groups and moves their selections between the dialog and the
 * options of its owner. Loading first fits the items to the report's class name and then selects
 * the stored indexes. Saving writes back the indexes and not the captions, so a position must keep
 * its meaning in every list. The registration at the end ties dialog names to functions that
 * create the windows, for the clerk and PLU dialogs too.
 */
#include "models/tec1350/report/forms/EcrRptOptTec1350.h"

#include <algorithm>

#include "framework/EcrFnct.h"
#include "models/tec1350/report/forms/EcrRptOptTec1350Clerk.h"
#include "models/tec1350/report/forms/EcrRptOptTec1350PLU.h"
#include "tec/report/EcrRptTec.h"

TfmEcrRptOptTec1350::TfmEcrRptOptTec1350(tEcrFnct& owner, QWidget* parent)
    : TfmEcrRptOpt(owner, parent),
      // The form's own items; LoadOptions replaces them by the report's.
      m_mode(new TTecRadioGroup(QStringLiteral("rgMode"), QStringLiteral("Mode"),
                                {QStringLiteral("Read Reports (X)"), QStringLiteral("Reset Reports (Z)")}, 1,
                                pnlMain())),
      m_area(new TTecRadioGroup(QStringLiteral("rgArea"), QStringLiteral("Area to Poll"),
                                {QStringLiteral("Daily"), QStringLiteral("Periodic (GT)")}, 1, pnlMain())) {
  setObjectName(QStringLiteral("fmEcrRptOptTec1350"));
  AddTecOptionControl(*this, m_mode);
  AddTecOptionControl(*this, m_area);
}

void TfmEcrRptOptTec1350::LoadOptions() {
  static const QStringList kX{"Read Reports (X)"};
  static const QStringList kXZ{"Read Reports (X)", "Read Reports (Z)"};
  static const QStringList kDaily{"Daily"};
  static const QStringList kBoth{"Daily", "Periodic (GT)"};
  const tEcrFnct& o = Owner();
  const QString report = o.ClassName();
  const bool both =
      report == QLatin1StringView("tEcrRptTec1350Dept") || report == QLatin1StringView("tEcrRptTec1350Financial");
  const bool hourly = report == QLatin1StringView("tEcrRptTec1350Hourly");
  m_mode->SetItems(both || hourly ? kXZ : kX);
  m_area->SetItems(both ? kBoth : kDaily);
  auto select = [](TTecRadioGroup* group, int64_t index) {
    // The items must already be set, since the range comes from Count(): a stored 1 with a single
    // item becomes 0, and a negative index becomes 0 too.
    group->SetItemIndex(static_cast<int>(std::clamp<int64_t>(index, 0, group->Count() - 1)));
  };
  select(m_area, o.GetIntOpt(RptOptArea));
  select(m_mode, o.GetIntOpt(RptOptMode));
}

void TfmEcrRptOptTec1350::SaveOptions() {
  TfmEcrRptOpt::SaveOptions();
  tEcrFnct& o = Owner();
  o.SetIntOpt(RptOptArea, m_area->ItemIndex());
  o.SetIntOpt(RptOptMode, m_mode->ItemIndex());
  // Zeros replace whatever selection was stored, so none is left over for a report that offers no
  // such choice.
  o.SetInt64Opt(RptOptSelOn, 0);
  o.SetInt64Opt(RptOptSelFrom, 0);
  o.SetInt64Opt(RptOptSelTo, 0);
}

void RegisterTec1350ReportDialogs() {
  // The names are plain strings, so a misspelling shows only at run time.
  // "TfmEcrRptOptTec1350PLU", for one, must read exactly as in tEcrRptTec1350PLU::GetOptFrmClass.
  RegisterTecRptOptionsDialog(QStringLiteral("TfmEcrRptOptTec1350"),
                              [](tEcrFnct& o) -> std::unique_ptr<TEcrOptionsDialog> {
                                return TfmEcrRptOpt::Make<TfmEcrRptOptTec1350>(o);
                              });
  RegisterTecRptOptionsDialog(QStringLiteral("TfmEcrRptOptTec1350Clerk"),
                              [](tEcrFnct& o) -> std::unique_ptr<TEcrOptionsDialog> {
                                return TfmEcrRptOpt::Make<TfmEcrRptOptTec1350Clerk>(o);
                              });
  RegisterTecRptOptionsDialog(QStringLiteral("TfmEcrRptOptTec1350PLU"),
                              [](tEcrFnct& o) -> std::unique_ptr<TEcrOptionsDialog> {
                                return TfmEcrRptOpt::Make<TfmEcrRptOptTec1350PLU>(o);
                              });
}
