/*
 * Extends the family's PLU editor with two things: a button that expands a short code, and a
 * choice between two readings of the field "Unit Weight Code". Showing a row picks the reading
 * from the stored number, and the choice enables either the list or the dollar entry. On storing,
 * the chosen control supplies the number, the dollar entry only if CheckFields has passed.
 */
#include "models/tec1450_1650/program/forms/EcrPrgTecMa1650PLUFM.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cmath>

#include "framework/forms/KorvaneEdit.h"
#include "models/tec1450_1650/program/forms/EcrPrgTec1650Forms.h"
#include "models/tec1450_1650/program/forms/EcrPrgTecMa1650PluGrd.h"
#include "platform/Messages.h"
#include "platform/db/Table.h"

namespace {

const QString kPluCode = QStringLiteral("PLU Code");
const QString kUnitWeight = QStringLiteral("Unit Weight Code");

// True while the row already accepts values. Callers test it so that Edit is not called on a row
// being edited or added.
bool Editing(const TTable& table) {
  return table.State() == TDataSetState::Edit || table.State() == TDataSetState::Insert ||
         table.State() == TDataSetState::Append;
}

}  // namespace

TfrmEcrPrgTecMa1650PLU::TfrmEcrPrgTecMa1650PLU(QWidget* parent)
    : TfrmEcrPrgTecFamilyPLU(TTecPluModel::Ma1650, parent) {
  m_expand = new QPushButton(QStringLiteral("Expand from 6 Digit to 13 Digit Code"), this);
  m_expand->setObjectName(QStringLiteral("btnExpand"));
  m_expand->setAutoDefault(false);
  // Row 1 places the button directly below the first row of the inherited form.
  m_entries->insertRow(1, QString(), m_expand);
  m_unitDollar = new QGroupBox(this);
  m_unitDollar->setObjectName(QStringLiteral("rgUnitDollar"));
  auto* choice = new QVBoxLayout(m_unitDollar);
  m_byWeight = new QRadioButton(QStringLiteral("Unit Weight Code"), m_unitDollar);
  m_byDollar = new QRadioButton(QStringLiteral("Dollar Discount/Extra Charge Code"), m_unitDollar);
  // Checked before the signal is connected, so the handler does not run yet; the dollar entry is
  // disabled by hand below to match.
  m_byWeight->setChecked(true);
  choice->addWidget(m_byWeight);
  choice->addWidget(m_byDollar);
  m_dollar = new QLineEdit(this);
  m_dollar->setObjectName(QStringLiteral("edtDollar"));
  m_dollar->setMaxLength(2);
  m_dollar->setEnabled(false);
  choice->addWidget(m_dollar);
  m_entries->addRow(m_unitDollar);
  SetEntryRange(m_dollar, 0, 99, QStringLiteral("Dollar Discount/Extra Charge Code must be between 0 and 99"));
  // The two buttons exclude each other, so the toggling of this one reports a change in either
  // direction.
  connect(m_byWeight, &QRadioButton::toggled, this, &TfrmEcrPrgTecMa1650PLU::rgUnitDollarClick);
  connect(m_expand, &QPushButton::clicked, this, &TfrmEcrPrgTecMa1650PLU::btnExpandClick);
}

void TfrmEcrPrgTecMa1650PLU::FormActivate() {
  TfrmEcrPrgTecFamilyPLU::FormActivate();
  ShowUnitWeight();
}

void TfrmEcrPrgTecMa1650PLU::ShowUnitWeight() {
  // The radio button is null until the constructor has made it, so an earlier call does nothing.
  if (!m_byWeight || !tblToUse() || !tblToUse()->Active()) return;
  const TField& field = tblToUse()->FieldByName(kUnitWeight);
  const int code = field.IsNull() ? 0 : field.AsInteger();
  // Codes 0 to 11 are positions in the weight list and anything else is a dollar code: 7 selects
  // entry 7, 25 selects the dollar entry. The field does not record which control a number came
  // from.
  const bool weight = code >= 0 && code <= 11;
  UnitWeight()->setCurrentIndex(weight ? code : 0);
  m_dollar->setText(field.IsNull() ? QString() : QString::number(code));
  (weight ? m_byWeight : m_byDollar)->setChecked(true);
  // Called directly because setChecked sends no signal when the button was already checked.
  rgUnitDollarClick();
}

void TfrmEcrPrgTecMa1650PLU::rgUnitDollarClick() {
  const bool weight = m_byWeight->isChecked();
  UnitWeight()->setEnabled(weight);
  m_dollar->setEnabled(!weight);
}

// Works on exactly six digits: a five-digit code gets its lost leading zero back, so 12345 is read
// as 012345. Fractions and other lengths give nothing.
std::optional<qlonglong> TfrmEcrPrgTecMa1650PLU::ExpandUpcE(double code) {
  QString d;
  if (code >= 100000 && code <= 999999 && code == std::floor(code))
    d = QString::number(qlonglong(code));
  else if (code >= 10000 && code <= 99999 && code == std::floor(code))
    d = u'0' + QString::number(qlonglong(code));
  else
    return std::nullopt;
  QString ten;
  // The last digit tells where the zeros go, and each branch builds ten digits. 123450 gives
  // 1200000345, 123453 gives 1230000045, 123454 gives 1234000005 and 123455 gives 1234500005.
  switch (d.at(5).digitValue()) {
    case 0:
    case 1:
    case 2:
      ten = d.left(2) + d.at(5) + QStringLiteral("0000") + d.mid(2, 3);
      break;
    case 3:
      ten = d.left(3) + QStringLiteral("00000") + d.mid(3, 2);
      break;
    case 4:
      ten = d.left(4) + QStringLiteral("00000") + d.at(4);
      break;
    default:
      ten = d.left(5) + QStringLiteral("0000") + d.at(5);
      break;
  }
  // The conversion to a number drops leading zeros: 0123400005 becomes 123400005.
  return ten.toLongLong();
}

void TfrmEcrPrgTecMa1650PLU::btnExpandClick() {
  TTable* table = tblToUse();
  if (!table || !table->Active()) return;
  const TField& code = table->FieldByName(kPluCode);
  // An empty code counts as 0 and is refused like any other wrong length.
  const std::optional<qlonglong> expanded = ExpandUpcE(code.IsNull() ? 0 : code.AsFloat());
  if (!expanded) {
    CurrentMessages().Show(TMsgKind::Plain, QStringLiteral("PLU Code must be 5 or 6 digits long"));
    return;
  }
  // The other entries are stored first, so the expanded code is the last value written to its
  // field, and then it is shown.
  StoreControls();
  table->FieldByName(kPluCode).SetAsFloat(double(*expanded));
  ShowCurrentCode();
}

void TfrmEcrPrgTecMa1650PLU::tblToUseNewRecord(TTable& table) {
  TfrmEcrPrgTecFamilyPLU::tblToUseNewRecord(table);
  // The keyboard keys its PLUs by "Number": a number once given stays the
  // PLU's, whatever was deleted before it.
  table.FieldByName(QStringLiteral("Number")).SetAsInteger(TfrmEcrPrgTecMa1650PluGrd::NextNumber(table));
}

bool TfrmEcrPrgTecMa1650PLU::CheckFields() {
  // The dollar code's range comes last: it is checked only once the rest has passed.
  m_checksPassed = TfrmEcrPrgTecFamilyPLU::CheckFields();
  return m_checksPassed;
}

// Relies on m_checksPassed from the latest CheckFields: a dollar code is not written after a
// failed check, while a list choice needs no check.
void TfrmEcrPrgTecMa1650PLU::StoreUnitWeight() {
  TTable* table = tblToUse();
  if (!table || !table->Active()) return;
  if (m_byWeight->isChecked()) {
    if (!Editing(*table)) table->Edit();
    // A list without a selection has index -1, which is stored as 0.
    table->FieldByName(kUnitWeight).SetAsInteger(std::max(0, UnitWeight()->currentIndex()));
  } else if (m_checksPassed) {
    if (!Editing(*table)) table->Edit();
    const QString text = m_dollar->text().trimmed();
    table->FieldByName(kUnitWeight).SetAsInteger(text.isEmpty() ? 0 : text.toInt());
  }
}
