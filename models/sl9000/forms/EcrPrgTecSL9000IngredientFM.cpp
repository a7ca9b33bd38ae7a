/*
 * Shows and rewrites the ingredient lines of one PLU, which the table holds as one row a line.
 * FormActivate copies the PLU's rows into m_texts and m_boldFlags, and from then on those lists
 * are the working copy; the 13 entries are a view of them starting at line m_position. StoreWindow
 * must bring the entries back into the lists before the view moves or the lines are saved.
 * SaveLines then writes the lists to the table and leaves the cursor where stepping to the next or
 * previous record leaves this PLU.
 */
#include "models/sl9000/forms/EcrPrgTecSL9000IngredientFM.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>

#include "platform/Messages.h"
#include "platform/db/Table.h"

namespace {

const QString kIngDept = QStringLiteral("Dept_Number");
const QString kIngPlu = QStringLiteral("PLU_Number");
const QString kIngLine = QStringLiteral("Line_Number");

}  // namespace

TfrmEcrPrgTecSL9000Ingredient::TfrmEcrPrgTecSL9000Ingredient(QWidget* parent) : TFrmEcrPrgMntCtrlDtl(parent) {
  setWindowTitle(QStringLiteral("Ingredient"));
  m_group = new QGroupBox(QStringLiteral("Ingredients"), this);
  auto* row = new QHBoxLayout(m_group);
  auto* grid = new QGridLayout;
  for (int k = 1; k <= kVisibleLines; ++k) {
    auto* label = new QLabel(QStringLiteral("Line %1").arg(k), m_group);
    label->setObjectName(QStringLiteral("lblLine%1").arg(k));
    auto* edit = new QLineEdit(m_group);
    edit->setObjectName(QStringLiteral("edtLine%1").arg(k));
    // What the table's field holds.
    edit->setMaxLength(54);
    // The filter lets the Up and Down keys move between the entries and scroll at the edges.
    edit->installEventFilter(this);
    auto* bold = new QCheckBox(QStringLiteral("Bold"), m_group);
    bold->setObjectName(QStringLiteral("chkBold%1").arg(k));
    connect(bold, &QCheckBox::toggled, edit, [edit](bool on) {
      QFont font = edit->font();
      font.setBold(on);
      edit->setFont(font);
    });
    grid->addWidget(label, k - 1, 0);
    grid->addWidget(edit, k - 1, 1);
    grid->addWidget(bold, k - 1, 2);
    m_labels.push_back(label);
    m_edits.push_back(edit);
    m_bolds.push_back(bold);
  }
  row->addLayout(grid, 1);
  m_scroll = new QScrollBar(Qt::Vertical, m_group);
  m_scroll->setObjectName(QStringLiteral("ScrollBar1"));
  m_scroll->setRange(1, kShownLines - kVisibleLines + 1);
  m_scroll->setPageStep(kVisibleLines);
  row->addWidget(m_scroll);
  Body()->addWidget(m_group);
  connect(m_scroll, &QScrollBar::valueChanged, this, &TfrmEcrPrgTecSL9000Ingredient::ScrollBar1Change);
}

// Scans from the start of the table for the department and PLU kept by FormActivate. When there is
// no match the cursor is left at the end, so callers must look at the result or at Eof before
// using the row.
bool TfrmEcrPrgTecSL9000Ingredient::FindFirstRow() {
  TTable& table = *tblToUse();
  for (table.First(); !table.Eof(); table.Next())
    if (table.FieldByName(kIngDept).AsInteger() == m_dept && table.FieldByName(kIngPlu).AsLargeInt() == m_plu) return true;
  return false;
}

void TfrmEcrPrgTecSL9000Ingredient::FormActivate() {
  TFrmEcrPrgMntCtrlDtl::FormActivate();
  TTable* table = tblToUse();
  if (!table || !table->Active()) return;
  // The lines are read and written by this form itself, not through the row in edit.
  if (table->State() == TDataSetState::Edit) table->Cancel();
  m_texts.clear();
  m_boldFlags.clear();
  if (!table->IsEmpty()) {
    m_dept = table->FieldByName(kIngDept).AsInteger();
    m_plu = table->FieldByName(kIngPlu).AsLargeInt();
    const QString caption = QStringLiteral("Ingredients for Department %1, PLU %2").arg(m_dept).arg(m_plu);
    setWindowTitle(caption);
    m_group->setTitle(caption);
    // The form may have been opened on a row in the middle of the PLU, so reading starts again
    // from its first row. The loop below stops at the first row of another PLU and so relies on a
    // PLU's rows standing together.
    FindFirstRow();
    const TBookmark first = table->GetBookmark();
    for (; !table->Eof() && table->FieldByName(kIngDept).AsInteger() == m_dept &&
           table->FieldByName(kIngPlu).AsLargeInt() == m_plu && m_texts.size() < kMostLines;
         table->Next()) {
      m_texts << table->FieldByName(QStringLiteral("Ingredient")).AsString();
      m_boldFlags << table->FieldByName(QStringLiteral("Bold")).AsString();
    }
    table->GotoBookmark(first);
  }
  // Blank lines fill the lists up to 38, so a PLU with 5 rows gets 33 of them. The scroll range
  // and SaveLines count on both lists having the same length.
  while (m_texts.size() < kShownLines) {
    m_texts << QString();
    m_boldFlags << QStringLiteral("0");
  }
  // Changing the range or value can emit valueChanged, and its handler would store the previous
  // PLU's entries over the lines just read. The flag holds it off, and ShowWindow is called
  // directly instead.
  m_loading = true;
  m_scroll->setRange(1, LineCount() - kVisibleLines + 1);
  m_scroll->setValue(1);
  m_loading = false;
  ShowWindow(1);
}

void TfrmEcrPrgTecSL9000Ingredient::ShowWindow(int position) {
  m_position = position;
  for (int k = 1; k <= kVisibleLines; ++k) {
    const int line = position + k - 1;
    lblLine(k)->setText(QStringLiteral("Line %1").arg(line));
    edtLine(k)->setText(m_texts.value(line - 1));
    chkBold(k)->setChecked(m_boldFlags.value(line - 1) == QLatin1StringView("1"));
  }
}

void TfrmEcrPrgTecSL9000Ingredient::StoreWindow() {
  for (int k = 1; k <= kVisibleLines; ++k) {
    // The reverse of ShowWindow: position 5 and entry 1 give index 4. It holds good as long as
    // m_position still names the lines now in the entries.
    const int at = m_position + k - 2;
    if (at < 0 || at >= m_texts.size()) continue;
    m_texts[at] = edtLine(k)->text();
    m_boldFlags[at] = chkBold(k)->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
  }
}

void TfrmEcrPrgTecSL9000Ingredient::ScrollBar1Change(int position) {
  if (m_loading) return;
  // Storing comes first because ShowWindow overwrites both m_position and the entries; in the
  // other order the text typed since the last scroll would be lost.
  StoreWindow();
  const bool hadFocus = m_scroll->hasFocus();
  ShowWindow(position);
  if (hadFocus) edtLine(1)->setFocus();
}

bool TfrmEcrPrgTecSL9000Ingredient::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    for (int k = 1; k <= kVisibleLines && (key == Qt::Key_Up || key == Qt::Key_Down); ++k) {
      if (watched != edtLine(k)) continue;
      // At the top entry the window moves up by one line and the focus stays, so the user goes on
      // to the line before. The last entry does the same downwards, and in between the focus moves
      // to the neighbouring entry.
      if (key == Qt::Key_Up && k == 1) {
        if (m_scroll->value() > m_scroll->minimum()) m_scroll->setValue(m_scroll->value() - 1);
        edtLine(1)->selectAll();
      } else if (key == Qt::Key_Down && k == kVisibleLines) {
        if (m_scroll->value() < m_scroll->maximum()) m_scroll->setValue(m_scroll->value() + 1);
        edtLine(kVisibleLines)->selectAll();
      } else {
        edtLine(key == Qt::Key_Up ? k - 1 : k + 1)->setFocus();
      }
      // The key is consumed here so that the entry does not handle it too.
      return true;
    }
  }
  return TFrmEcrPrgMntCtrlDtl::eventFilter(watched, event);
}

void TfrmEcrPrgTecSL9000Ingredient::SaveLines() {
  TTable& table = *tblToUse();
  StoreWindow();
  int count = 1;
  for (int i = 0; i < LineCount(); ++i)
    if (!m_texts.at(i).isEmpty()) count = i + 1;
  // The PLU's rows are written line by line in place, added past its last,
  // and those beyond the count removed.
  bool onPlu = FindFirstRow();
  for (int i = 1; i <= count; ++i) {
    if (onPlu && table.FieldByName(kIngLine).AsInteger() == i) {
      table.Edit();
    } else {
      table.Append();
    }
    table.FieldByName(kIngDept).SetAsInteger(m_dept);
    table.FieldByName(kIngPlu).SetAsInteger(m_plu);
    table.FieldByName(QStringLiteral("Total_Number")).SetAsInteger(count);
    table.FieldByName(kIngLine).SetAsInteger(i);
    table.FieldByName(QStringLiteral("Ingredient")).SetAsString(m_texts.at(i - 1));
    table.FieldByName(QStringLiteral("Bold")).SetAsInteger(m_boldFlags.at(i - 1) == QLatin1StringView("1") ? 1 : 0);
    table.Post();
    // The next line's row, when the PLU has one.
    table.SetIndexName(QString());
    onPlu = table.FindKey({m_dept, m_plu, i + 1});
  }
  // Rows of the PLU beyond the count, one at a time from its first.
  for (bool more = true; more;) {
    more = false;
    for (bool on = FindFirstRow(); on && !table.Eof(); table.Next()) {
      if (table.FieldByName(kIngDept).AsInteger() != m_dept || table.FieldByName(kIngPlu).AsLargeInt() != m_plu) break;
      if (table.FieldByName(kIngLine).AsInteger() > count) {
        table.Delete();
        more = true;
        break;
      }
    }
  }
  FindFirstRow();
  if (!m_backToFirst) {
    // On the PLU's last row, so that the next record is the next PLU's first.
    while (!table.Eof()) {
      table.Next();
      if (table.Eof() || table.FieldByName(kIngDept).AsInteger() != m_dept || table.FieldByName(kIngPlu).AsLargeInt() != m_plu) {
        // The loop has just stepped onto the next PLU's row, so it goes back by one; if it ran off
        // the end, the PLU's last row is the table's last.
        if (!table.Eof()) table.Prior(); else table.Last();
        break;
      }
    }
  }
  // The request holds for one save, so a later OK ends on the last row again.
  m_backToFirst = false;
}

void TfrmEcrPrgTecSL9000Ingredient::btnOKClick(QAbstractButton* sender) {
  TTable* table = tblToUse();
  m_accepted = false;
  // With an empty table and no department or PLU loaded there is nothing to save the lines under,
  // so the save is skipped.
  if (table && table->Active() && (m_plu != 0 || m_dept != 0 || !table->IsEmpty())) {
    try {
      // SaveLines opens and posts its own rows, so any edit still pending on the current row is
      // dropped first.
      if (table->State() != TDataSetState::Browse) table->Cancel();
      SaveLines();
    } catch (const std::exception& e) {
      // Cancel drops the row that was being written; lines already posted are not taken back here.
      // Returning before the base handler leaves m_accepted false.
      if (table->State() != TDataSetState::Browse) table->Cancel();
      CurrentMessages().Show(TMsgKind::Error, QString::fromUtf8(e.what()));
      return;
    }
  }
  TFrmEcrPrgMntCtrlDtl::btnOKClick(sender);
}

void TfrmEcrPrgTecSL9000Ingredient::PrevButtonClick() {
  // Set before the base handler runs, so that a save made within it leaves the cursor on the PLU's
  // first row, from where the record before belongs to another PLU.
  m_backToFirst = true;
  TFrmEcrPrgMntCtrlDtl::PrevButtonClick();
}
