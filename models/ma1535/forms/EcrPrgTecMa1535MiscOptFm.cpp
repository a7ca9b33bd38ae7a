/*
 * Edits six small option tables of the Ma1535 in one window. FormActivate reads their values into
 * the widgets, and OK checks the three typed entries before WriteTables stores everything in one
 * transaction. The tables are reached through the model that owns this editor's program, and their
 * rows are found by "Line Number". Typed entries are also checked when the user leaves them, with
 * m_checking keeping the refusal message from setting off another check.
 */
#include "models/ma1535/forms/EcrPrgTecMa1535MiscOptFm.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <algorithm>

#include "framework/EcrUnit.h"
#include "framework/EcrPrg.h"
#include "models/ma1535/forms/EcrPrgTecMa1535FillPLU.h"
#include "platform/Messages.h"
#include "platform/db/Database.h"
#include "platform/db/Table.h"

namespace {

// Four characters at most keep a typed number from passing 9999.
QLineEdit* MaMiscEntry(QWidget* parent, const char* name) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(QLatin1StringView(name));
  edit->setMaxLength(4);
  return edit;
}

// The row numbered Line of a chain table, put into edit (appended when missing).
void MaMiscEditRow(TTable& table, int line) {
  // The search stops before Next, so the cursor stays on the row to be edited. The table is left
  // in edit or insert state, and the caller must post or cancel it.
  bool found = false;
  for (table.First(); !table.Eof(); table.Next())
    if (table.FieldByName(QStringLiteral("Line Number")).AsInteger() == line) {
      found = true;
      break;
    }
  if (found) {
    table.Edit();
    return;
  }
  table.Append();
  table.FieldByName(QStringLiteral("Line Number")).SetAsInteger(line);
}

// A table that is not there and a row that is not there both give 0, just like a stored zero. The
// search moves the table's cursor.
int MaMiscValue(TTable* table, int line, const char* field) {
  if (!table) return 0;
  for (table->First(); !table->Eof(); table->Next())
    if (table->FieldByName(QStringLiteral("Line Number")).AsInteger() == line)
      return table->FieldByName(QLatin1StringView(field)).AsInteger();
  return 0;
}

}  // namespace

TFrmEcrPrgTecMa1535MiscOpt::TFrmEcrPrgTecMa1535MiscOpt(QWidget* parent) : TFrmEcrPrgMntCtrl(parent) {
  setWindowTitle(QStringLiteral("Miscellaneous Options"));
  auto* form = new QFormLayout;
  m_regNo = MaMiscEntry(this, "edtRegNo");
  form->addRow(QStringLiteral("Register Number"), m_regNo);
  QStringList weights;
  // Unlike Ma1535WeightItems this list has no "---" in front, so item 0 is one pound and the
  // stored unit is the item number plus one.
  for (int n = 1; n <= 9; ++n) weights << QStringLiteral("%1 LB / %1 Kg").arg(n);
  weights << QStringLiteral("1/2 LB / 100 g") << QStringLiteral("1/4 LB / ---");
  m_genWt = Ma1535ComboBox(this, QStringLiteral("cboGenWt"), weights);
  form->addRow(QStringLiteral("General Unit Weight Setting"), m_genWt);
  m_fs = Ma1535ComboBox(this, QStringLiteral("cboFS"), {"General type", "Illinois type", "New Jersey type"});
  form->addRow(QStringLiteral("Food Stamp Setting"), m_fs);
  m_round = Ma1535ComboBox(this, QStringLiteral("cboRound"), {"Round down", "Round off", "Round up"});
  form->addRow(QStringLiteral("Rounding Process Setting"), m_round);
  QStringList lines = {QStringLiteral("0 Lines"), QStringLiteral("1 Line")};
  for (int n = 2; n <= 11; ++n) lines << QStringLiteral("%1 Lines").arg(n);
  m_lines = Ma1535ComboBox(this, QStringLiteral("cboLines"), lines);
  form->addRow(QStringLiteral("Line Feed Value of Endorsement Message"), m_lines);
  Body()->addLayout(form);
  auto* pass = new QGroupBox(QStringLiteral("Manager Pass Codes"), this);
  auto* passForm = new QFormLayout(pass);
  m_zPass = MaMiscEntry(pass, "edtZPass");
  m_setPass = MaMiscEntry(pass, "edtSetPass");
  passForm->addRow(QStringLiteral("Z - Mode"), m_zPass);
  passForm->addRow(QStringLiteral("SET- Mode"), m_setPass);
  Body()->addWidget(pass);
  // Only an entry the user has changed is checked on leaving it; OK checks all three regardless.
  for (QLineEdit* entry : {m_regNo, m_zPass, m_setPass})
    connect(entry, &QLineEdit::editingFinished, this, [this, entry] {
      if (entry->isModified()) CheckEntry(entry);
    });
}

// An empty result means the number is accepted. Blanks around it are ignored, and text such as
// "12a" fails the conversion and is refused.
QString TFrmEcrPrgTecMa1535MiscOpt::RegNoRefusal(const QString& text) {
  bool ok = false;
  const int value = text.trimmed().toInt(&ok);
  // The register needs a number: an empty entry is no register number.
  if (!ok || value < 0 || value > 9999) return QStringLiteral("The Register Number must be between 0 and 9999");
  return {};
}

QString TFrmEcrPrgTecMa1535MiscOpt::PassCodeRefusal(const QString& text) {
  const QString t = text.trimmed();
  bool ok = false;
  const int value = t.toInt(&ok);
  // Zero may be typed short, so "0" passes, while "12" is refused and "0012" passes. "-123" has
  // four characters and gets past this test to the one for negative numbers.
  if (!ok || (t.size() < 4 && value != 0)) return QStringLiteral("The pass code must be 4 digits.");
  if (value < 0) return QStringLiteral("The pass code must be positive");
  return {};
}

bool TFrmEcrPrgTecMa1535MiscOpt::CheckEntry(QLineEdit* entry) {
  // Moving the focus and showing the message can end the editing of an entry again; such a nested
  // call must not open a second message.
  if (m_checking) return true;
  const QString refusal = entry == m_regNo ? RegNoRefusal(entry->text()) : PassCodeRefusal(entry->text());
  // Cleared before the message, so leaving the entry again without typing does not repeat the
  // refusal.
  entry->setModified(false);
  if (refusal.isEmpty()) return true;
  // The focus goes back first, so that the message's closing leaves it there.
  m_checking = true;
  entry->setFocus();
  CurrentMessages().Show(TMsgKind::Plain, refusal);
  entry->setFocus();
  m_checking = false;
  return false;
}

// Goes from this editor's program to the model owning it and asks that for the program of the
// given class. Null comes back when there is no program, the owner is not a tEcr or the class is
// not found; loading then shows 0 and writing passes the table over.
TTable* TFrmEcrPrgTecMa1535MiscOpt::ChainTable(const char* cls) {
  const auto* model = Prg() ? dynamic_cast<const tEcr*>(Prg()->Owner()) : nullptr;
  tEcrPrg* prg = model ? model->FindPrgByClass(QLatin1StringView(cls)) : nullptr;
  return prg ? &prg->OpenTable() : nullptr;
}

void TFrmEcrPrgTecMa1535MiscOpt::FormActivate() {
  m_regNo->setText(QString::number(MaMiscValue(ChainTable("tEcrPrgTecMA1535RegNo"), 1, "RegNo")));
  // Units are stored from 1 and items count from 0. A missing row gives 0, which becomes -1 and is
  // raised to item 0; a stored 12 becomes 11 and is lowered to item 10, the last.
  m_genWt->setCurrentIndex(
      std::clamp(MaMiscValue(ChainTable("tEcrPrgTecMA1535GenWtUnit"), 1, "UnitWt") - 1, 0, int(m_genWt->count()) - 1));
  // These lists store the item number itself. A value outside the list leaves nothing chosen
  // instead of picking a wrong item.
  const auto choose = [](QComboBox* list, int value) {
    list->setCurrentIndex(value >= 0 && value < list->count() ? value : -1);
  };
  choose(m_fs, MaMiscValue(ChainTable("tEcrPrgTecMA1535MiscOpts"), 1, "FoodStamp"));
  choose(m_round, MaMiscValue(ChainTable("tEcrPrgTecMA1535RoundOpts"), 1, "RoundOpt"));
  choose(m_lines, MaMiscValue(ChainTable("tEcrPrgTecMA1535LineFeed"), 1, "Line Feed No"));
  TTable* pass = ChainTable("tEcrPrgTecMA1535MgrPassCode");
  m_zPass->setText(QString::number(MaMiscValue(pass, 1, "PassCode")));
  m_setPass->setText(QString::number(MaMiscValue(pass, 2, "PassCode")));
  // Loaded values are not the user's typing, so leaving an entry untouched must not check it.
  for (QLineEdit* entry : {m_regNo, m_zPass, m_setPass}) entry->setModified(false);
}

void TFrmEcrPrgTecMa1535MiscOpt::WriteTables() {
  struct TOne {
    const char* cls;
    int line;
    const char* field;
    int value;
  };
  // The widgets are read in full before a table is touched. A list with nothing chosen is stored
  // as 0, and the weight item gets back the one taken off in FormActivate.
  const TOne values[] = {
      {"tEcrPrgTecMA1535RegNo", 1, "RegNo", m_regNo->text().trimmed().toInt()},
      {"tEcrPrgTecMA1535GenWtUnit", 1, "UnitWt", m_genWt->currentIndex() + 1},
      {"tEcrPrgTecMA1535MiscOpts", 1, "FoodStamp", std::max(0, m_fs->currentIndex())},
      {"tEcrPrgTecMA1535RoundOpts", 1, "RoundOpt", std::max(0, m_round->currentIndex())},
      {"tEcrPrgTecMA1535LineFeed", 1, "Line Feed No", std::max(0, m_lines->currentIndex())},
      {"tEcrPrgTecMA1535MgrPassCode", 1, "PassCode", m_zPass->text().trimmed().toInt()},
      {"tEcrPrgTecMA1535MgrPassCode", 2, "PassCode", m_setPass->text().trimmed().toInt()},
  };
  // The editor's own table is needed here just for its database, on which the transaction runs.
  // Without it nothing is written.
  TTable* own = tblToUse();
  if (!own) return;
  // The six tables are one option setting: all of it is stored, or none.
  TTransaction transaction(*own->Database());
  for (const TOne& v : values) {
    TTable* table = ChainTable(v.cls);
    if (!table) continue;
    try {
      MaMiscEditRow(*table, v.line);
      table->FieldByName(QLatin1StringView(v.field)).SetAsInteger(v.value);
      table->Post();
    } catch (...) {
      // A failed step can leave the row half edited, so it is cancelled before the error goes on
      // to btnOKClick. If the failure came before the edit began, there is nothing to cancel. The
      // throw also skips the Commit below.
      if (table->State() != TDataSetState::Browse) table->Cancel();
      throw;
    }
  }
  transaction.Commit();
}

void TFrmEcrPrgTecMa1535MiscOpt::btnOKClick(QAbstractButton* sender) {
  // Reset first, so that a refused entry or a failed write leaves it false.
  m_accepted = false;
  // Checked before anything is written: a refused value leaves every table as it was.
  for (QLineEdit* entry : {m_regNo, m_zPass, m_setPass})
    if (!CheckEntry(entry)) return;
  try {
    WriteTables();
  } catch (const std::exception& e) {
    CurrentMessages().Show(TMsgKind::Error, QString::fromUtf8(e.what()));
    return;
  }
  // Reached only when the checks and the writing have gone through; either failure returns earlier
  // and skips the base class's OK.
  TFrmEcrPrgMntCtrl::btnOKClick(sender);
}
