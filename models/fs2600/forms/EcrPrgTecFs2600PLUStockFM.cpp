/*
 * Edits a PLU's stock and keeps two sign boxes in step with the number typed. The text of the
 * stock edit is the one source of the sign: ShowSign reads it into the boxes, and SetSign rewrites
 * it when a box is clicked.
 */
#include "models/fs2600/forms/EcrPrgTecFs2600PLUStockFM.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

TfrmEcrPrgTecFs2600PLUStock::TfrmEcrPrgTecFs2600PLUStock(QWidget* parent) : TFrmEcrPrgMntCtrl(parent) {
  setWindowTitle(QStringLiteral("PLU Stock"));
  auto* layout = new QFormLayout;
  Body()->addLayout(layout);
  auto* code = new QLineEdit(this);
  code->setObjectName(QStringLiteral("edtCode"));
  code->setMaxLength(14);
  layout->addRow(new QLabel(QStringLiteral("PLU  Code"), this), code);
  BindField(code, QStringLiteral("Code"));
  auto* status = new QCheckBox(QStringLiteral("Addition/Subtraction"), this);
  status->setObjectName(QStringLiteral("chkStatus"));
  layout->addRow(status);
  BindField(status, QStringLiteral("Status"));
  m_stock = new QLineEdit(this);
  m_stock->setObjectName(QStringLiteral("edtStock"));
  m_stock->setMaxLength(9);
  layout->addRow(new QLabel(QStringLiteral("Stock Data"), this), m_stock);
  BindField(m_stock, QStringLiteral("Stock"));
  // Not bound as check boxes are: a box would write True or False into the
  // number. They reach "Stock" through its edit.
  auto* signs = new QHBoxLayout;
  m_positive = new QCheckBox(QStringLiteral("C/Positive"), this);
  m_positive->setObjectName(QStringLiteral("chkPositive"));
  m_negative = new QCheckBox(QStringLiteral("D/Negative"), this);
  m_negative->setObjectName(QStringLiteral("chkNegative"));
  signs->addWidget(m_positive);
  signs->addWidget(m_negative);
  layout->addRow(signs);
  connect(m_stock, &QLineEdit::textChanged, this, [this] { ShowSign(); });
  // clicked comes from the user and not from setChecked, so ShowSign can set the boxes without
  // calling SetSign. Clearing "C/Positive" passes true and makes the stock negative; clearing
  // "D/Negative" makes it positive.
  connect(m_positive, &QCheckBox::clicked, this, [this](bool on) { SetSign(!on); });
  connect(m_negative, &QCheckBox::clicked, this, [this](bool on) { SetSign(on); });
}

void TfrmEcrPrgTecFs2600PLUStock::FormActivate() {
  TFrmEcrPrgMntCtrl::FormActivate();
  // Needed after the base call because textChanged stays silent when the text is the same as
  // before.
  ShowSign();
}

void TfrmEcrPrgTecFs2600PLUStock::ShowSign() {
  const QString text = m_stock->text().trimmed();
  const bool negative = text.startsWith(u'-');
  // An empty stock leaves both boxes clear, while "0" and "+5" count as positive.
  m_positive->setChecked(!text.isEmpty() && !negative);
  m_negative->setChecked(negative);
}

void TfrmEcrPrgTecFs2600PLUStock::SetSign(bool negative) {
  QString digits = m_stock->text().trimmed();
  // An old sign goes first, so "-12" set to negative stays "-12" and doesn't become "--12".
  if (digits.startsWith(u'-') || digits.startsWith(u'+')) digits.remove(0, 1);
  // Clicking a box on an empty stock writes 0.
  if (digits.isEmpty()) digits = QStringLiteral("0");
  // Zero has no sign to take.
  const bool zero = digits.toLongLong() == 0;
  m_stock->setText(negative && !zero ? u'-' + digits : digits);
  // Setting the same text sends no textChanged, yet the click has already changed the box. With
  // stock 0, a click on "D/Negative" leaves "0" and this call clears the box again.
  ShowSign();
}
