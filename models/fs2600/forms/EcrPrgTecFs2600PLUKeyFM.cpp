/*
 * Lets the user pick a PLU for each of five levels by code or by name and writes the choice to the
 * row's "PLU/Display" fields. Each activation reads the PLU table into two parallel lists, then
 * ShowNames fills the boxes from them and the row. A user's change arrives in onChange, which
 * moves the partner box to the same position and stores the code. Signal blockers and m_showing
 * keep changes made by the code itself from being stored as the user's.
 */
#include "models/fs2600/forms/EcrPrgTecFs2600PLUKeyFM.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QSignalBlocker>

#include "framework/EcrPrg.h"
#include "framework/EcrUnit.h"
#include "platform/db/Table.h"

// Without a program, an owning tEcr or a PLU program, the lists hold just the "no PLU" entry, so
// position 0 exists in each result.
TFs2600PluLists TFs2600PluLists::Load(const tEcrPrg* prg) {
  TFs2600PluLists lists;
  lists.Codes << QStringLiteral("0");
  lists.Names << QString();
  const auto* ecr = prg ? dynamic_cast<const tEcr*>(prg->Owner()) : nullptr;
  tEcrPrg* plu = ecr ? ecr->FindPrgByClass(QStringLiteral("tEcrPrgTecFs2600PLU")) : nullptr;
  if (!plu) return lists;
  // Must be read before OpenTable, since it decides whether the table is put back on its row or
  // closed after the loop.
  const bool wasOpen = plu->Table() && plu->Table()->Active();
  TTable& table = plu->OpenTable();
  const TBookmark at = table.GetBookmark();
  for (table.First(); !table.Eof(); table.Next()) {
    lists.Codes << table.FieldByName(QStringLiteral("PLU Code")).AsString();
    lists.Names << table.FieldByName(QStringLiteral("PLU Name")).AsString();
  }
  if (wasOpen)
    table.GotoBookmark(at);
  else
    table.Close();
  return lists;
}

// Compares text, not numbers: with the codes 0, 12 and 45, " 45" gives 2, but "045" and "99" give
// 0.
int TFs2600PluLists::PositionOf(const QString& code) const {
  const int at = static_cast<int>(Codes.indexOf(code.trimmed()));
  return at < 0 ? 0 : at;
}

void TFs2600PluLevel::Fill(const TFs2600PluLists& lists, const QString& code) const {
  const QSignalBlocker codeBlock(Code);
  const QSignalBlocker nameBlock(Name);
  Code->clear();
  Code->addItems(lists.Codes);
  // The box is editable, so a code missing from the list still shows as text, beside the empty
  // name at position 0.
  Code->setCurrentText(code);
  Name->clear();
  Name->addItems(lists.Names);
  Name->setCurrentIndex(lists.PositionOf(code));
}

void TFs2600PluLevel::CodeChanged(const TFs2600PluLists& lists) const {
  const QSignalBlocker nameBlock(Name);
  // Goes by the text, because typing a code need not move the box's current index.
  Name->setCurrentIndex(lists.PositionOf(Code->currentText()));
}

void TFs2600PluLevel::NameChanged(const TFs2600PluLists& lists) const {
  const QSignalBlocker codeBlock(Code);
  const int at = Name->currentIndex();
  // The index is -1 when no name is selected; the code then stays as it is.
  if (at >= 0 && at < lists.Codes.size()) Code->setCurrentIndex(at);
}

QList<TFs2600PluLevel> MakeFs2600PluLevels(QWidget* parent, QGridLayout* grid) {
  QList<TFs2600PluLevel> levels;
  grid->addWidget(new QLabel(QStringLiteral("PLU Code"), parent), 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("PLU Name"), parent), 0, 2);
  for (int n = 1; n <= 5; ++n) {
    TFs2600PluLevel level;
    level.Code = new QComboBox(parent);
    level.Code->setObjectName(QStringLiteral("edtCode%1").arg(n));
    level.Code->setEditable(true);
    level.Name = new QComboBox(parent);
    level.Name->setObjectName(QStringLiteral("edtName%1").arg(n));
    grid->addWidget(new QLabel(QStringLiteral("Level %1").arg(n), parent), n, 0);
    grid->addWidget(level.Code, n, 1);
    grid->addWidget(level.Name, n, 2);
    levels << level;
  }
  return levels;
}

TfrmEcrPrgTecFs2600PLUKey::TfrmEcrPrgTecFs2600PLUKey(QWidget* parent) : TFrmEcrPrgMntCtrlDtl(parent) {
  auto* box = new QGroupBox(this);
  auto* grid = new QGridLayout(box);
  m_levels = MakeFs2600PluLevels(box, grid);
  Body()->addWidget(box);
  for (int level = 0; level < m_levels.size(); ++level) {
    const TFs2600PluLevel& l = m_levels.at(level);
    // The level is captured by value, so each connection keeps its own row. The text signal also
    // comes while typing, so entering 12 runs onChange for "1" and then for "12".
    connect(l.Code, &QComboBox::currentTextChanged, this, [this, level] { onChange(level, false); });
    connect(l.Name, &QComboBox::currentIndexChanged, this, [this, level] { onChange(level, true); });
  }
}

void TfrmEcrPrgTecFs2600PLUKey::FormActivate() {
  TFrmEcrPrgMntCtrlDtl::FormActivate();
  // Must come before ShowNames, which finds the names' positions in these lists.
  m_lists = TFs2600PluLists::Load(Prg());
  ShowNames();
}

void TfrmEcrPrgTecFs2600PLUKey::ShowNames() {
  m_showing = true;
  TTable* table = tblToUse();
  for (int level = 0; level < m_levels.size(); ++level) {
    const TField* field =
        table && table->Active() ? table->FindField(QStringLiteral("PLU/Display%1").arg(level + 1)) : nullptr;
    // With no open table or no such field the level shows an empty code and no name.
    m_levels.at(level).Fill(m_lists, field ? field->AsString() : QString());
  }
  m_showing = false;
}

void TfrmEcrPrgTecFs2600PLUKey::onChange(int level, bool name) {
  if (m_showing) return;
  const TFs2600PluLevel& l = m_levels.at(level);
  if (name)
    l.NameChanged(m_lists);
  else
    l.CodeChanged(m_lists);
  TTable* table = tblToUse();
  if (!table || !table->Active() || table->IsEmpty()) return;
  if (table->State() == TDataSetState::Browse) table->Edit();
  // A code the PLU table does not hold is no PLU: position 0 stores 0.
  const int at = m_lists.PositionOf(l.Code->currentText());
  // Levels count from 0 but fields from 1: "45" typed at level 1 goes to "PLU/Display2".
  table->FieldByName(QStringLiteral("PLU/Display%1").arg(level + 1)).SetAsInteger(m_lists.Codes.at(at).toLongLong());
}
