/*
 * Edits the on/off bits of the system options three at a time in one panel of check boxes that is
 * refilled for each group. FormActivate reads the table's rows into m_bits, the working copy;
 * lstSysOpClick stores the ticks of the group being left and shows the one chosen; btnOKClick
 * stores the last ticks and writes the changed rows. A row belongs to an option purely by its
 * position, so reading and writing must walk the table in the same order. m_shown tells whose
 * ticks the boxes hold, -1 for nobody's.
 */
#include "tec/program/forms/EcrPrgTecSystemOptFM.h"

#include <QCheckBox>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPaintEvent>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QVBoxLayout>
#include <algorithm>

#include "framework/EcrPrg.h"
#include "framework/EcrUnit.h"
#include "platform/Messages.h"
#include "platform/db/Database.h"
#include "platform/db/Table.h"
#include "tec/program/forms/EcrPrgTecForms.h"

namespace {

QString BitField(int bit) {
  return QStringLiteral("Bit%1").arg(bit);
}

// A check box whose text wraps onto as many lines as it needs beside the
// box: the register's option texts are long, and three options stand side by
// side. Clicking the text ticks the box, as on any check box.
class TWrappedCheckBox : public QCheckBox {
public:
  using QCheckBox::QCheckBox;

  QSize sizeHint() const override {
    // Short text asks for its own width and one spare pixel, long text for kTextWidth: a text 400
    // pixels wide asks for 250 beside the box, and for the height it has when wrapped to that.
    const int width = Indent() + std::min(kTextWidth, fontMetrics().horizontalAdvance(text()) + 1);
    return {width, heightForWidth(width)};
  }
  QSize minimumSizeHint() const override { return {Indent() + kTextWidth / 2, IndicatorHeight()}; }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override {
    // The 10000 only leaves the height unbounded. The width is kept at 1 or more because a layout
    // may ask about a width smaller than the indent.
    const QRect text = fontMetrics().boundingRect(QRect(0, 0, std::max(1, width - Indent()), 10000),
                                                  Qt::TextWordWrap, this->text());
    return std::max(IndicatorHeight(), text.height() + 2);
  }

protected:
  void paintEvent(QPaintEvent*) override {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // The style is to draw the box alone, so it gets no text and only the strip the box needs; the
    // wrapped text is painted by hand below.
    option.text.clear();
    option.rect.setWidth(Indent());
    painter.drawControl(QStyle::CE_CheckBox, option);
    // As the style does not paint the text, the grey of a disabled box has to be chosen here.
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    painter.drawText(rect().adjusted(Indent(), 0, 0, 0), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, text());
  }
  bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }

private:
  static constexpr int kTextWidth = 250;
  int Indent() const {
    return style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, this) +
           style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, this);
  }
  int IndicatorHeight() const { return style()->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, this); }
};

QLabel* BoldLabel(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  QFont font = label->font();
  font.setBold(true);
  label->setFont(font);
  label->setWordWrap(true);
  return label;
}

}  // namespace

TfrmEcrPrgTecSytemOpt::TfrmEcrPrgTecSytemOpt(QWidget* parent) : TFrmEcrPrgMntCtrl(parent) {
  Build();
}

// The texts are kept by address and must outlive the form. The clamp keeps every option number
// inside the arrays, which hold kTecSystemOptions entries.
TfrmEcrPrgTecSytemOpt::TfrmEcrPrgTecSytemOpt(const TTecSystemOptTexts& texts, int options, QWidget* parent)
    : TFrmEcrPrgMntCtrl(parent), m_ownTexts(&texts), m_count(std::clamp(options, 1, kTecSystemOptions)) {
  Build();
}

void TfrmEcrPrgTecSytemOpt::Build() {
  setWindowTitle(QStringLiteral("System Option Settings"));
  auto* row = new QHBoxLayout;
  m_groups = new QListWidget(this);
  m_groups->setObjectName(QStringLiteral("lstSysOp"));
  // 47 options make 16 groups; the last starts at 46 and is cut to "46-47".
  for (int g = 0; 3 * g < m_count; ++g) {
    const int first = 3 * g + 1;
    const int last = std::min(first + 2, m_count);
    m_groups->addItem(QStringLiteral("System Options %1-%2").arg(first).arg(last));
  }
  // The list as wide as its longest group name.
  m_groups->setFixedWidth(m_groups->sizeHintForColumn(0) + 2 * m_groups->frameWidth() +
                          m_groups->verticalScrollBar()->sizeHint().width() + 4);
  row->addWidget(m_groups);
  m_panel = new QWidget(this);
  m_panel->setObjectName(QStringLiteral("pnlSysOp"));
  auto* columns = new QHBoxLayout(m_panel);
  for (int c = 0; c < 3; ++c) {
    TColumn& column = m_columns[static_cast<size_t>(c)];
    auto* box = new QVBoxLayout;
    column.title = BoldLabel(QString(), m_panel);
    column.title->setObjectName(QStringLiteral("lblSysOp%1").arg(c + 1));
    box->addWidget(column.title);
    auto* grid = new QGridLayout;
    for (int k = 0; k < 8; ++k) {
      auto* label = new QLabel(QStringLiteral("Bit %1").arg(k + 1), m_panel);
      label->setObjectName(QStringLiteral("lblBit%1_%2").arg(c + 1).arg(k + 1));
      auto* check = new TWrappedCheckBox(m_panel);
      check->setObjectName(QStringLiteral("chkSysOp%1_%2").arg(c + 1).arg(k + 1));
      grid->addWidget(label, k, 0);
      grid->addWidget(check, k, 1);
      column.bitLabels[static_cast<size_t>(k)] = label;
      column.boxes[static_cast<size_t>(k)] = check;
    }
    box->addLayout(grid);
    column.defaults = BoldLabel(QStringLiteral("Default Settings"), m_panel);
    column.defaults->setObjectName(QStringLiteral("lblDefault%1").arg(c + 1));
    box->addWidget(column.defaults);
    box->addStretch();
    columns->addLayout(box, 1);
  }
  row->addWidget(m_panel, 1);
  Body()->addLayout(row, 1);
  connect(m_groups, &QListWidget::currentRowChanged, this, [this] { lstSysOpClick(); });
}

// Callers count columns and bits from 1, the arrays from 0. A number out of range, 0 included,
// makes at() throw.
QLabel* TfrmEcrPrgTecSytemOpt::lblSysOp(int column) const {
  return m_columns.at(static_cast<size_t>(column - 1)).title;
}
QLabel* TfrmEcrPrgTecSytemOpt::lblBit(int column, int bit) const {
  return m_columns.at(static_cast<size_t>(column - 1)).bitLabels.at(static_cast<size_t>(bit - 1));
}
QCheckBox* TfrmEcrPrgTecSytemOpt::chkSysOp(int column, int bit) const {
  return m_columns.at(static_cast<size_t>(column - 1)).boxes.at(static_cast<size_t>(bit - 1));
}
QLabel* TfrmEcrPrgTecSytemOpt::lblDefault(int column) const {
  return m_columns.at(static_cast<size_t>(column - 1)).defaults;
}

// Ticks on screen are not in here until another group is chosen or OK is pressed.
std::array<bool, 8> TfrmEcrPrgTecSytemOpt::Bits(int option) const {
  return m_bits.at(static_cast<size_t>(option - 1));
}

void TfrmEcrPrgTecSytemOpt::FormActivate() {
  // The table is not put into edit here: only OK writes it.
  const auto* model = Prg() ? dynamic_cast<const tEcr*>(Prg()->Owner()) : nullptr;
  m_texts = m_ownTexts ? m_ownTexts : &TecSystemOptTexts(model ? model->ModelName() : QString());
  // Cleared first, so that an option without a row shows no ticks left from an earlier activation.
  m_bits = {};
  m_options = 0;
  TTable* table = tblToUse();
  if (table && table->Active()) {
    // Rows are taken in their order, one option each.
    for (table->First(); !table->Eof() && m_options < m_count; table->Next()) {
      for (int k = 1; k <= 8; ++k)
        m_bits[static_cast<size_t>(m_options)][static_cast<size_t>(k - 1)] =
            table->FieldByName(BitField(k)).AsBoolean();
      ++m_options;
    }
    table->First();
  }
  // The boxes still hold old ticks at this point. With -1, KeepTicks skips them; otherwise they
  // would overwrite the bits just read.
  m_shown = -1;
  {
    // Row 0 may be current already, and then no signal would come. The signal is therefore blocked
    // and the click handler called once by hand in either case.
    const QSignalBlocker blocker(m_groups);
    m_groups->setCurrentRow(0);
  }
  lstSysOpClick();
}

void TfrmEcrPrgTecSytemOpt::KeepTicks(int group) {
  if (group < 0) return;
  for (int c = 0; c < 3; ++c) {
    // Group 2 holds options 7, 8 and 9. Group 15 holds 46 and 47, and 48 ends the loop before the
    // hidden third column is read.
    const int option = 3 * group + c + 1;
    if (option > m_count) break;
    for (int k = 0; k < 8; ++k)
      m_bits[static_cast<size_t>(option - 1)][static_cast<size_t>(k)] =
          m_columns[static_cast<size_t>(c)].boxes[static_cast<size_t>(k)]->isChecked();
  }
}

void TfrmEcrPrgTecSytemOpt::ShowOption(int column, int option) {
  TColumn& c = m_columns[static_cast<size_t>(column)];
  const TTecSystemOptText& text = (*m_texts)[static_cast<size_t>(option - 1)];
  c.title->setText(text.title);
  c.defaults->setText(text.defaults);
  // An option the table has no row for cannot be set.
  const bool hasRow = option <= m_options;
  for (int k = 0; k < 8; ++k) {
    QCheckBox* box = c.boxes[static_cast<size_t>(k)];
    box->setText(text.bits[static_cast<size_t>(k)]);
    // A bit captioned "Vacant" shows its stored value as well, so that value goes back unchanged
    // unless the user alters it.
    box->setChecked(m_bits[static_cast<size_t>(option - 1)][static_cast<size_t>(k)]);
    box->setEnabled(hasRow);
  }
}

void TfrmEcrPrgTecSytemOpt::lstSysOpClick() {
  // There are no texts to show before the first FormActivate.
  if (!m_texts) return;
  // Must come before ShowOption, which refills the same boxes. The list's current row is already
  // the new group here, so only m_shown still knows the old one.
  KeepTicks(m_shown);
  const int group = m_groups->currentRow();
  if (group < 0) return;
  ShowOption(0, 3 * group + 1);
  ShowOption(1, 3 * group + 2);
  const bool third = 3 * group + 3 <= m_count;
  TColumn& c = m_columns[2];
  // Set both ways, because the column hidden for options 46-47 must come back when a fuller group
  // is chosen.
  c.title->setVisible(third);
  c.defaults->setVisible(third);
  for (int k = 0; k < 8; ++k) {
    c.boxes[static_cast<size_t>(k)]->setVisible(third);
    c.bitLabels[static_cast<size_t>(k)]->setVisible(third);
  }
  if (third) ShowOption(2, 3 * group + 3);
  m_shown = group;
}

void TfrmEcrPrgTecSytemOpt::btnOKClick(QAbstractButton* sender) {
  m_accepted = false;
  KeepTicks(m_groups->currentRow());
  TTable* table = tblToUse();
  if (table && table->Active()) {
    try {
      CancelPending();
      TTransaction transaction(*table->Database());
      int option = 0;
      // The option counter moves in the loop header, so it keeps step with the rows even when an
      // unchanged row is skipped by continue.
      for (table->First(); !table->Eof() && option < m_count; table->Next(), ++option) {
        const auto& bits = m_bits[static_cast<size_t>(option)];
        // Only a row with at least one differing bit is edited and posted.
        bool same = true;
        for (int k = 1; k <= 8; ++k)
          same = same && table->FieldByName(BitField(k)).AsBoolean() == bits[static_cast<size_t>(k - 1)];
        if (same) continue;
        table->Edit();
        for (int k = 1; k <= 8; ++k) table->FieldByName(BitField(k)).SetAsBoolean(bits[static_cast<size_t>(k - 1)]);
        table->Post();
      }
      transaction.Commit();
    } catch (const std::exception& e) {
      CancelPending();
      CurrentMessages().Show(TMsgKind::Error, QString::fromUtf8(e.what()));
      // Leaving here skips the base class's OK handling, so m_accepted stays false; m_bits still
      // holds the ticks for another try.
      return;
    }
  }
  TFrmEcrPrgMntCtrl::btnOKClick(sender);
}

void RegisterTecSystemOptForm() {
  RegisterTecEditor<TfrmEcrPrgTecSytemOpt>(QStringLiteral("TfrmEcrPrgTecSytemOpt"));
}
