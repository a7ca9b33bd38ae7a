/*
 * Shows three stored combinations as rows of five report boxes and writes the choices back as
 * report codes. NamesOf and CodesOf are parallel lists, so a box's item position is the link
 * between a name and its code. FormActivate turns codes into positions and btnOKClick turns
 * positions back into codes, both with the lists of the current model.
 */
#include "tec/program/forms/EcrPrgTecComboRptFM.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <algorithm>

#include "framework/EcrPrg.h"
#include "framework/EcrUnit.h"
#include "platform/Messages.h"
#include "platform/db/Table.h"

namespace {

// Step 1 is held in field "Rpt1", step 5 in "Rpt5".
QString StepField(int step) {
  return QStringLiteral("Rpt%1").arg(step);
}

}  // namespace

TfrmEcrPrgTecComboRpt::TfrmEcrPrgTecComboRpt(QWidget* parent) : TFrmEcrPrgMntCtrl(parent) {
  setWindowTitle(QStringLiteral("Combination Report"));
  auto* panel = new QGroupBox(this);
  panel->setObjectName(QStringLiteral("pnlCombi"));
  auto* grid = new QGridLayout(panel);
  // Headings take grid row 0 and labels column 0, so step 3 of combination 2 sits at grid cell (2,
  // 3) and in m_steps[1][2].
  for (int n = 1; n <= 5; ++n) grid->addWidget(new QLabel(QStringLiteral("Report %1").arg(n), panel), 0, n);
  for (int i = 1; i <= 3; ++i) {
    grid->addWidget(new QLabel(QStringLiteral("Combination %1").arg(i), panel), i, 0);
    for (int n = 1; n <= 5; ++n) {
      auto* box = new QComboBox(panel);
      box->setObjectName(QStringLiteral("cbxCombi%1_%2").arg(i).arg(n));
      grid->addWidget(box, i, n);
      m_steps[i - 1][n - 1] = box;
    }
  }
  Body()->addWidget(panel);
}

// Takes numbers from 1 and gives nullptr outside the 3 by 5 range.
QComboBox* TfrmEcrPrgTecComboRpt::cbxCombi(int combination, int step) const {
  if (combination < 1 || combination > 3 || step < 1 || step > 5) return nullptr;
  return m_steps[combination - 1][step - 1];
}

// Order and length must match CodesOf for the same model: a name added here needs its code at the
// same position there.
QStringList TfrmEcrPrgTecComboRpt::NamesOf(const QString& modelName) {
  if (modelName == QLatin1StringView("Fs2600"))
    return {"None",         "Financial",  "Cashier",         "Credit Card", "Dept Group", "Media Sales", "Hourly Range",
            "Department",   "All Media Sales", "PLU",        "PLU Stock",   "Customer",   "PLU Group"};
  QStringList names = {"None",        "Financial",    "Cashier",    "Salesperson",     "Credit Card",
                       "Dept Group",  "Media Sales",  "Hourly Range", "Department",    "All Media Sales",
                       "PLU",         "Customer",     "PLU Group"};
  // Only the label of item 11 changes; its code stays 15.
  if (modelName == QLatin1StringView("Fs1450")) names[11] = QStringLiteral("Order Table");
  if (modelName == QLatin1StringView("Fs1650")) names[11] = QStringLiteral("Customer/Order Table");
  return names;
}

std::vector<int> TfrmEcrPrgTecComboRpt::CodesOf(const QString& modelName) {
  // The same report has the same code on every model; the Fs2600 has no
  // salesperson report and a PLU stock report instead.
  if (modelName == QLatin1StringView("Fs2600")) return {0, 3, 4, 6, 8, 9, 10, 11, 12, 13, 14, 15, 24};
  return {0, 3, 4, 5, 6, 8, 9, 10, 11, 12, 13, 15, 24};
}

// Empty when there is no program or its owner is not a register; NamesOf and CodesOf then give
// their general lists.
QString TfrmEcrPrgTecComboRpt::ModelName() const {
  const auto* model = Prg() ? dynamic_cast<const tEcr*>(Prg()->Owner()) : nullptr;
  return model ? model->ModelName() : QString();
}

void TfrmEcrPrgTecComboRpt::FormActivate() {
  const QString model = ModelName();
  const QStringList names = NamesOf(model);
  const std::vector<int> codes = CodesOf(model);
  for (auto& row : m_steps)
    for (QComboBox* box : row) {
      box->clear();
      box->addItems(names);
      box->setCurrentIndex(0);
    }
  TTable* table = tblToUse();
  if (!table || !table->Active()) return;
  // Combinations are found by key, 1 to 3, not by their place in the table.
  for (int i = 1; i <= 3; ++i) {
    // A missing combination shows as none chosen.
    if (!table->FindKey({i})) continue;
    for (int n = 1; n <= 5; ++n) {
      const int code = table->FieldByName(StepField(n)).AsInteger();
      // On the Fs2600 code 14 is found at position 10, "PLU Stock". A code the model does not
      // offer, such as 5 there, shows as item 0, "None".
      const auto at = std::find(codes.begin(), codes.end(), code);
      m_steps[i - 1][n - 1]->setCurrentIndex(at == codes.end() ? 0 : static_cast<int>(at - codes.begin()));
    }
  }
}

void TfrmEcrPrgTecComboRpt::btnOKClick(QAbstractButton* sender) {
  m_accepted = false;
  TTable* table = tblToUse();
  if (table && table->Active()) {
    const std::vector<int> codes = CodesOf(ModelName());
    try {
      for (int i = 1; i <= 3; ++i) {
        // A combination without its row is neither made nor written into another.
        if (!table->FindKey({i})) continue;
        table->Edit();
        for (int n = 1; n <= 5; ++n) {
          // A box without a choice has index -1, which is stored as item 0, code 0.
          const int item = std::max(0, m_steps[i - 1][n - 1]->currentIndex());
          table->FieldByName(StepField(n)).SetAsInteger(codes.at(static_cast<size_t>(item)));
        }
        table->Post();
      }
    } catch (const std::exception& e) {
      // Drops the half-made edit of the failing row; combinations posted earlier in the loop stay
      // written. The early return leaves m_accepted false.
      if (table->State() != TDataSetState::Browse) table->Cancel();
      CurrentMessages().Show(TMsgKind::Error, QString::fromUtf8(e.what()));
      return;
    }
  }
  TFrmEcrPrgMntCtrl::btnOKClick(sender);
}
