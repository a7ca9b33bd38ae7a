/*
 * Runs the option dialogs of the scale's reports: LoadOptions copies the stored options of the
 * owning function into the controls, and SaveOptions writes them back. The PLU dialog adds a
 * number range to the basic one and can refuse to save. Its SaveOptions signals a refusal through
 * the dialog result, which btnAcceptClick sets beforehand and reads afterwards. Groups that do not
 * apply to the current choice are hidden, not cleared.
 */
#include "models/sl9000/report/forms/EcrRptOptTecSL9000.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <cmath>

#include "framework/EcrFnct.h"
#include "framework/forms/KorvaneEdit.h"
#include "platform/Messages.h"
#include "tec/report/EcrRptTec.h"

namespace {

// The scale numbers its PLUs with six figures.
TKorvaneEdit* PluNumberEdit(const QString& name, QWidget* parent) {
  auto* edit = new TKorvaneEdit(parent);
  edit->setObjectName(name);
  // The number is handled as a double, so SaveOptions reads it with GetAsFloat and rounds it to a
  // whole number.
  edit->SetDataType(TDataType::DTDouble);
  edit->SetEditMask(QStringLiteral("000000"));
  edit->SetMaxLength(7);
  edit->SetRangeLow(QStringLiteral("0"));
  edit->SetRangeHigh(QStringLiteral("999999"));
  return edit;
}

}  // namespace

TfmEcrRptOptTecSL9000::TfmEcrRptOptTecSL9000(tEcrFnct& owner, QWidget* parent)
    : TfmEcrRptOptTecSL9000(owner, QStringLiteral("fmEcrRptOptTecSL9000"), parent) {}

// Derived dialogs come through this constructor to give their own form name. The order of the
// captions matters, as the item index is what gets stored: 0 is read and 1 is reset.
TfmEcrRptOptTecSL9000::TfmEcrRptOptTecSL9000(tEcrFnct& owner, const QString& formName, QWidget* parent)
    : TfmEcrRptOpt(owner, parent),
      m_mode(new TTecRadioGroup(QStringLiteral("rgMode"), QStringLiteral("Mode"),
                                {QStringLiteral("Read Reports (X)"), QStringLiteral("Reset Reports (Z)")}, 2,
                                pnlMain())),
      m_zReport(new TTecRadioGroup(QStringLiteral("rgZReport"), QStringLiteral("Z Report Options"),
                                   {QStringLiteral("Clear Data and Create Report"), QStringLiteral("Clear Data Only")},
                                   2, pnlMain())) {
  setObjectName(formName);
  AddTecOptionControl(*this, m_mode);
  AddTecOptionControl(*this, m_zReport);
  connect(m_mode, &TTecRadioGroup::Clicked, this, &TfmEcrRptOptTecSL9000::rgModeClick);
}

void TfmEcrRptOptTecSL9000::rgModeClick() {
  // Index 0 is "Read Reports (X)", where nothing is cleared and the Z options have no meaning.
  m_zReport->setVisible(m_mode->ItemIndex() != 0);
}

void TfmEcrRptOptTecSL9000::LoadOptions() {
  m_mode->SetItemIndex(Owner().GetIntOpt(RptOptMode));
  m_zReport->SetItemIndex(Owner().GetIntOpt(RptOptZReport));
  // Called directly so that the Z group matches the loaded mode before the user has clicked
  // anything.
  rgModeClick();
}

void TfmEcrRptOptTecSL9000::SaveOptions() {
  TfmEcrRptOpt::SaveOptions();
  Owner().SetIntOpt(RptOptMode, m_mode->ItemIndex());
  Owner().SetIntOpt(RptOptZReport, m_zReport->ItemIndex());
}

// --- PLU ---

TfmEcrRptOptTecSL9000PLU::TfmEcrRptOptTecSL9000PLU(tEcrFnct& owner, QWidget* parent)
    : TfmEcrRptOptTecSL9000(owner, QStringLiteral("fmEcrRptOptTecSL9000PLU"), parent),
      m_range(new TTecRadioGroup(QStringLiteral("rgRange"), QStringLiteral("PLU Range"),
                                 {QStringLiteral("All"), QStringLiteral("PLU Range")}, 2, pnlMain())),
      m_rangeBox(new QGroupBox(QStringLiteral("PLU Range"), pnlMain())),
      m_from(PluNumberEdit(QStringLiteral("edtFrom"), m_rangeBox)),
      m_to(PluNumberEdit(QStringLiteral("edtTo"), m_rangeBox)) {
  // The box is the parent of both number fields, so m_rangeBox must stay declared ahead of m_from
  // and m_to; members are initialized in that order.
  m_rangeBox->setObjectName(QStringLiteral("gbPluRange"));
  auto* grid = new QGridLayout(m_rangeBox);
  auto* from = new QLabel(QStringLiteral("From"), m_rangeBox);
  from->setObjectName(QStringLiteral("lblFrom"));
  from->setBuddy(m_from);
  auto* to = new QLabel(QStringLiteral("To"), m_rangeBox);
  to->setObjectName(QStringLiteral("lblTo"));
  to->setBuddy(m_to);
  grid->addWidget(from, 0, 0);
  grid->addWidget(m_from, 0, 1);
  grid->addWidget(to, 1, 0);
  grid->addWidget(m_to, 1, 1);
  // Mode, range and its numbers, then the Z options.
  AddTecOptionControl(*this, m_range);
  AddTecOptionControl(*this, m_rangeBox);
  // The base constructor has added this group once already; the second call comes last for the
  // sake of the order given above.
  AddTecOptionControl(*this, m_zReport);
  connect(m_range, &TTecRadioGroup::Clicked, this, &TfmEcrRptOptTecSL9000PLU::rgRangeClick);
}

void TfmEcrRptOptTecSL9000PLU::rgRangeClick() {
  m_rangeBox->setVisible(m_range->ItemIndex() != 0);
}

void TfmEcrRptOptTecSL9000PLU::LoadOptions() {
  TfmEcrRptOptTecSL9000::LoadOptions();
  const tEcrFnct& o = Owner();
  // The stored switch serves as the item index: 0 is "All" and 1 is "PLU Range".
  m_range->SetItemIndex(static_cast<int>(o.GetInt64Opt(RptOptSelOn)));
  m_from->setText(QString::number(o.GetInt64Opt(RptOptSelFrom)));
  m_to->setText(QString::number(o.GetInt64Opt(RptOptSelTo)));
  rgRangeClick();
}

void TfmEcrRptOptTecSL9000PLU::btnAcceptClick() {
  // The result is set before saving because SaveOptions puts it to 0 on a bad range, and setResult
  // alone does not close the dialog. Setting it on each click also clears an earlier refusal:
  // after 200 to 100 is refused, correcting To to 300 and clicking again closes the dialog.
  setResult(QDialog::Accepted);
  SaveOptions();
  if (result() == QDialog::Accepted) accept();
}

// Writes the mode and Z options itself instead of calling the direct base, because that would run
// TfmEcrRptOpt::SaveOptions at once. Here that call comes last, so a refused range returns before
// it.
void TfmEcrRptOptTecSL9000PLU::SaveOptions() {
  tEcrFnct& o = Owner();
  o.SetIntOpt(RptOptMode, m_mode->ItemIndex());
  o.SetIntOpt(RptOptZReport, m_zReport->ItemIndex());
  if (m_range->ItemIndex() != 0) {
    o.SetInt64Opt(RptOptSelOn, 1);
    const double from = m_from->GetAsFloat();
    const double to = m_to->GetAsFloat();
    // Equal numbers pass, so 1200 to 1200 is stored as a range of one PLU.
    if (from > to) {
      CurrentMessages().Show(TMsgKind::Plain, QLatin1StringView(kRangeInverted));
      m_to->setFocus();
      // Tells btnAcceptClick to leave the dialog open, with the cursor already in the To field.
      setResult(0);
      return;
    }
    o.SetInt64Opt(RptOptSelFrom, std::llround(from));
    o.SetInt64Opt(RptOptSelTo, std::llround(to));
  } else {
    // The numbers are zeroed along with the switch, so an old range does not show up again at the
    // next load.
    o.SetInt64Opt(RptOptSelOn, 0);
    o.SetInt64Opt(RptOptSelFrom, 0);
    o.SetInt64Opt(RptOptSelTo, 0);
  }
  TfmEcrRptOpt::SaveOptions();
}

void RegisterTecSL9000ReportDialogs() {
  // The dialogs are registered as factories under the same names their constructors set as object
  // names; each call makes a new dialog for the function it is given.
  RegisterTecRptOptionsDialog(QStringLiteral("TfmEcrRptOptTecSL9000"),
                              [](tEcrFnct& o) -> std::unique_ptr<TEcrOptionsDialog> {
                                return TfmEcrRptOpt::Make<TfmEcrRptOptTecSL9000>(o);
                              });
  RegisterTecRptOptionsDialog(QStringLiteral("TfmEcrRptOptTecSL9000PLU"),
                              [](tEcrFnct& o) -> std::unique_ptr<TEcrOptionsDialog> {
                                return TfmEcrRptOpt::Make<TfmEcrRptOptTecSL9000PLU>(o);
                              });
}
