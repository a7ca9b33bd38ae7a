/*
 * Shows one radio group for the report mode and carries its choice to and from the owner's
 * RptOptMode option. The group's index is stored as it stands, so the order of the two captions
 * gives the saved number its meaning.
 */
#include "models/ma1535/forms/EcrRptOptTec1535.h"

#include "framework/EcrFnct.h"
#include "tec/report/EcrRptTec.h"

TfmEcrRptOptTec1535::TfmEcrRptOptTec1535(tEcrFnct& owner, QWidget* parent) : TfmEcrRptOpt(owner, parent) {
  setObjectName(QStringLiteral("fmEcrRptOptTec1535"));
  resize(445, 191);
  m_mode = new TTecRadioGroup(QStringLiteral("rgMode"), QStringLiteral("Mode"),
                              {QStringLiteral("Read Reports (X)"), QStringLiteral("Read Reports (Z)")}, 1, pnlMain());
  AddTecOptionControl(*this, m_mode);
}

void TfmEcrRptOptTec1535::LoadOptions() {
  m_mode->SetItemIndex(Owner().GetIntOpt(RptOptMode));
}

void TfmEcrRptOptTec1535::SaveOptions() {
  // The base class saves first, so the mode written next has the last word.
  TfmEcrRptOpt::SaveOptions();
  Owner().SetIntOpt(RptOptMode, m_mode->ItemIndex());
}

void RegisterMa1535ReportDialogs() {
  RegisterTecRptOptionsDialog(QStringLiteral("TfmEcrRptOptTec1535"),
                              [](tEcrFnct& o) -> std::unique_ptr<TEcrOptionsDialog> {
                                return TfmEcrRptOpt::Make<TfmEcrRptOptTec1535>(o);
                              });
}
