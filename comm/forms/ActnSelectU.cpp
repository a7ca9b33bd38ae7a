/*
 * Offers the kinds of action as a list and passes the chosen row on to the choice object, together
 * with the caller's result pointer. The dialog holds that pointer by reference, so it must outlive
 * the dialog. InstallActnSelectForm registers a function that runs the dialog and reports
 * acceptance as true, which lets callers use it without knowing the class.
 */
#include "comm/forms/ActnSelectU.h"

#include <QListWidget>
#include <QVBoxLayout>

#include "framework/forms/ListChoice.h"
#include "platform/forms/GuiMessages.h"

TfmActnSelect::TfmActnSelect(tEcr* model, const std::vector<const TClass*>& classes, std::unique_ptr<tActn>& result,
                             QWidget* parent)
    : QDialog(parent), m_choice(model, classes), m_result(result), m_lbActn(new QListWidget(this)) {
  setWindowTitle(QStringLiteral("Select Action"));
  setObjectName(QStringLiteral("fmActnSelect"));
  m_lbActn->setObjectName(QStringLiteral("lbActn"));
  m_lbActn->addItems(m_choice.Titles());
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_lbActn);
  if (m_lbActn->count() > 0) m_lbActn->setCurrentRow(0);
  const auto choose = [this](QListWidgetItem* item) { lbActnClick(m_lbActn->row(item)); };
  connect(m_lbActn, &QListWidget::itemClicked, this, choose);
  TListChoice::Install(m_lbActn, choose);
}

TfmActnSelect::~TfmActnSelect() = default;

void TfmActnSelect::lbActnClick(int row) {
  // A row outside the list leaves the dialog open and the result untouched.
  if (row < 0 || row >= m_choice.Count()) return;
  if (m_choice.Pick(row, m_result))
    accept();
  else
    reject();
}

void InstallActnSelectForm() {
  SetActnSelectDialog([](tEcr* model, const std::vector<const TClass*>& classes, std::unique_ptr<tActn>& result) {
    TfmActnSelect form(model, classes, result);
    return ExecDialog(form) == QDialog::Accepted;
  });
}
