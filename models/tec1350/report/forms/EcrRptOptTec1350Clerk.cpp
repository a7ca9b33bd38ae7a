/*
 * Shows mode, area and a clerk code, loads them from the owner's options and writes them back as a
 * selection of one code. The code travels in RptOptSelFrom, with RptOptSelOn set to 1 and
 * RptOptSelTo to 0.
 */
#include "models/tec1350/report/forms/EcrRptOptTec1350Clerk.h"

#include <QGridLayout>
#include <QLabel>
#include <QSpinBox>

#include "framework/EcrFnct.h"
#include "tec/report/EcrRptTec.h"

// m_code takes m_range as its parent, so m_range must stay declared before it in the class:
// members are built in declaration order, whatever the order of this list.
TfmEcrRptOptTec1350Clerk::TfmEcrRptOptTec1350Clerk(tEcrFnct& owner, QWidget* parent)
    : TfmEcrRptOpt(owner, parent),
      m_mode(new TTecRadioGroup(QStringLiteral("rgMode"), QStringLiteral("Mode"),
                                {QStringLiteral("Read Reports (X)"), QStringLiteral("Reset Reports (Z)")}, 1,
                                pnlMain())),
      m_area(new TTecRadioGroup(QStringLiteral("rgArea"), QStringLiteral("Area to Poll"),
                                {QStringLiteral("Daily"), QStringLiteral("Periodic (GT)")}, 1, pnlMain())),
      m_range(new QGroupBox(QStringLiteral("Clerk"), pnlMain())),
      m_code(new QSpinBox(m_range)) {
  setObjectName(QStringLiteral("fmEcrRptOptTec1350Clerk"));
  m_range->setObjectName(QStringLiteral("gbRange"));
  auto* grid = new QGridLayout(m_range);
  auto* label = new QLabel(QStringLiteral("Individual Clerk Code"), m_range);
  label->setObjectName(QStringLiteral("lblCashCode"));
  auto* from = new QLabel(QStringLiteral("From Register"), m_range);
  from->setObjectName(QStringLiteral("Label1"));
  m_code->setObjectName(QStringLiteral("OvcCashCode"));
  // The same limits stand in LoadOptions, where a stored 12 becomes 8 before it is narrowed to
  // int; change both together.
  m_code->setRange(0, 8);
  grid->addWidget(from, 0, 0, 1, 2);
  grid->addWidget(label, 1, 0);
  grid->addWidget(m_code, 1, 1);
  AddTecOptionControl(*this, m_mode);
  AddTecOptionControl(*this, m_area);
  AddTecOptionControl(*this, m_range);
}

void TfmEcrRptOptTec1350Clerk::LoadOptions() {
  const tEcrFnct& o = Owner();
  m_area->SetItemIndex(o.GetIntOpt(RptOptArea));
  m_mode->SetItemIndex(o.GetIntOpt(RptOptMode));
  // A stored code beyond the field shows as its nearest end.
  m_code->setValue(static_cast<int>(std::clamp<int64_t>(o.GetInt64Opt(RptOptSelFrom), 0, 8)));
}

void TfmEcrRptOptTec1350Clerk::SaveOptions() {
  // Makes the spin box take in text that was typed but not yet turned into a value, so that
  // value() below matches the field.
  m_code->interpretText();
  tEcrFnct& o = Owner();
  o.SetIntOpt(RptOptArea, m_area->ItemIndex());
  o.SetIntOpt(RptOptMode, m_mode->ItemIndex());
  o.SetInt64Opt(RptOptSelOn, 1);
  o.SetInt64Opt(RptOptSelFrom, m_code->value());
  o.SetInt64Opt(RptOptSelTo, 0);
}
