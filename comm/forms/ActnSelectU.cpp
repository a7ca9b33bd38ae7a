#include "comm/forms/ActnSelectU.h"

#include <QListWidget>
#include <QVBoxLayout>

TfmActnSelect::TfmActnSelect(tEcr* model, const std::vector<const TClass*>& classes, std::unique_ptr<tActn>& result,
                             QWidget* parent)
    : QDialog(parent), m_choice(model, classes), m_result(result), m_lbActn(new QListWidget(this)) {
  setWindowTitle(QStringLiteral("Select Action"));
  setObjectName(QStringLiteral("fmActnSelect"));
  m_lbActn->setObjectName(QStringLiteral("lbActn"));
  m_lbActn->addItems(m_choice.Titles());
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_lbActn);
  connect(m_lbActn, &QListWidget::itemClicked, this,
          [this](QListWidgetItem* item) { lbActnClick(m_lbActn->row(item)); });
}

TfmActnSelect::~TfmActnSelect() = default;

void TfmActnSelect::lbActnClick(int row) {
  if (row < 0 || row >= m_choice.Count()) return;
  if (m_choice.Pick(row, m_result))
    accept();
  else
    reject();
}

void InstallActnSelectForm() {
  SetActnSelectDialog([](tEcr* model, const std::vector<const TClass*>& classes, std::unique_ptr<tActn>& result) {
    TfmActnSelect form(model, classes, result);
    return form.exec() == QDialog::Accepted;
  });
}
