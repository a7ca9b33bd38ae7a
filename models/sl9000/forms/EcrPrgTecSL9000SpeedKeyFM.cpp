/*
 * Lets the user edit the speed keys one level at a time in a sheet editor and writes the result
 * back row by row. Activation opens the model's PLU and vendor tables, from which each button
 * click builds the list of functions a key can have. The click then reads the level's rows into
 * memory, runs the editor on them and stores them in the same order. CloseTables releases the two
 * tables on OK, on Cancel and on destruction.
 */
#include "models/sl9000/forms/EcrPrgTecSL9000SpeedKeyFM.h"

#include <QHBoxLayout>
#include <QPushButton>

#include "framework/EcrPrg.h"
#include "framework/EcrUnit.h"
#include "models/sl9000/forms/EcrPrgTecSL9000PLUSaleFM.h"
#include "platform/Messages.h"
#include "platform/db/Table.h"

namespace {

// Level 1 is rows 0 to 79 in "Key" order, level 2 rows 80 to 159.
constexpr int kKeysALevel = 80;
// Stored as the title of a key meant to have none, because an empty title already means "show the
// function's own title".
const QString kNoLegend = QString(QChar(0x01));

}  // namespace

TfrmEcrPrgTecSL9000SpeedKey::TfrmEcrPrgTecSL9000SpeedKey(QWidget* parent) : TFrmEcrPrgMntCtrl(parent) {
  setWindowTitle(QStringLiteral("Speed Key"));
  auto* row = new QHBoxLayout;
  m_level1 = new QPushButton(QStringLiteral("Speed Key Level 1"), this);
  m_level1->setObjectName(QStringLiteral("btnSpeedKey1"));
  m_level2 = new QPushButton(QStringLiteral("Speed Key Level 2"), this);
  m_level2->setObjectName(QStringLiteral("btnSpeedKey2"));
  for (QPushButton* b : {m_level1, m_level2}) {
    // Keeps Enter in the dialog from pressing a level button.
    b->setAutoDefault(false);
    row->addWidget(b);
  }
  Body()->addLayout(row);
  connect(m_level1, &QPushButton::clicked, this, [this] { btnSpeedKeyClick(1); });
  connect(m_level2, &QPushButton::clicked, this, [this] { btnSpeedKeyClick(2); });
}

TfrmEcrPrgTecSL9000SpeedKey::~TfrmEcrPrgTecSL9000SpeedKey() {
  CloseTables();
}

void TfrmEcrPrgTecSL9000SpeedKey::FormActivate() {
  // The keys are written as the sheet editor returns; the row is not put into edit.
  const auto* model = Prg() ? dynamic_cast<const tEcr*>(Prg()->Owner()) : nullptr;
  // The lookup runs on the first activation and again after CloseTables has reset the pointers,
  // not on each return to the window.
  if (model && !m_pluPrg) {
    m_pluPrg = model->FindPrgByClass(TfrmEcrPrgTecSL9000PLUSale::PluClassOf(model->ClassName()));
    m_vendorPrg = model->FindPrgByClass(QStringLiteral("tEcrPrgTecSL9000Vendor"));
    // A table that fails to open is reported and the form stays usable; BuildFunctionKeys leaves
    // out a table that is not active.
    try {
      if (m_pluPrg) m_pluPrg->OpenTable();
      if (m_vendorPrg) m_vendorPrg->OpenTable();
    } catch (const std::exception& e) {
      CurrentMessages().Show(TMsgKind::Error, QString::fromUtf8(e.what()));
    }
  }
  if (TTable* keys = tblToUse(); keys && keys->Active()) keys->SetIndexName(QStringLiteral("Key"));
}

// Each function is a title with a code, and the ranges tell the kinds apart: department 7 is 107,
// vendor 12 is 512, PLU 45 is 1045. A row without a name is titled by its number. The walks move
// the cursors of both tables.
void TfrmEcrPrgTecSL9000SpeedKey::BuildFunctionKeys(TTable* vendors, TTable* plus, TFunctionKeyList& keys) {
  keys.Add(QString(), 0);
  keys.Add(QStringLiteral("Fixed"), 1);
  for (int d = 0; d <= 99; ++d) keys.Add(QStringLiteral("Dept - Dept %1").arg(d, 2, 10, QLatin1Char('0')), 100 + d);
  if (vendors && vendors->Active())
    for (vendors->First(); !vendors->Eof(); vendors->Next()) {
      const int number = vendors->FieldByName(QStringLiteral("Vendor_Number")).AsInteger();
      const QString name = vendors->FieldByName(QStringLiteral("Vendor_Name")).AsString();
      keys.Add(name.isEmpty() ? QStringLiteral("Vendor %1").arg(number) : QStringLiteral("Vendor - ") + name, 500 + number);
    }
  if (plus && plus->Active())
    for (plus->First(); !plus->Eof(); plus->Next()) {
      const qint64 number = plus->FieldByName(QStringLiteral("PLU_Number")).AsLargeInt();
      const QString name = plus->FieldByName(QStringLiteral("Name1")).AsString();
      keys.Add(name.isEmpty() ? QStringLiteral("PLU %1").arg(number) : QStringLiteral("PLU - ") + name,
               static_cast<int32_t>(1000 + number));
    }
  // Sorting changes positions, so an index into the list may be taken only after this.
  keys.Sort();
}

void TfrmEcrPrgTecSL9000SpeedKey::btnSpeedKeyClick(int level) {
  TTable* table = tblToUse();
  if (!table || !table->Active()) return;
  TFunctionKeyList keys;
  BuildFunctionKeys(m_vendorPrg ? m_vendorPrg->Table() : nullptr, m_pluPrg ? m_pluPrg->Table() : nullptr, keys);
  // The position of the blank function after sorting; max keeps it from being -1.
  const int empty = std::max(0, keys.IndexOfNumber(0));
  const int firstRow = level == 1 ? 0 : kKeysALevel;
  TButtonList buttons;
  table->SetIndexName(QStringLiteral("Key"));
  // Rows are found by position, so the index has to be set first.
  table->MoveTo(firstRow);
  for (int n = 0; n < kKeysALevel && !table->Eof(); ++n, table->Next()) {
    auto field = [table](const char* name) -> TField& { return table->FieldByName(QLatin1StringView(name)); };
    TButtonProps b;
    const int found = keys.IndexOfNumber(static_cast<int32_t>(field("Code").AsLargeInt()));
    // A code with no function left, such as that of a PLU since deleted, shows as the blank
    // function and is stored as 0 unless another is chosen.
    b.FuncIndex = found >= 0 ? found : empty;
    b.Title = field("Title").AsString();
    // An empty title takes the function's, and only then is the marker turned into an empty one.
    // The other way round, a key meant to be blank would get its function's title.
    if (b.Title.isEmpty()) b.Title = keys[b.FuncIndex].Title;
    if (b.Title == kNoLegend) b.Title.clear();
    b.BtnType = field("BtnType").AsInteger();
    b.Color = static_cast<uint32_t>(field("Color").AsLargeInt());
    b.Font.Name = field("FontName").AsString();
    b.Font.Size = field("FontSize").AsInteger();
    b.Font.Color = static_cast<uint32_t>(field("FontColor").AsLargeInt());
    b.Font.Bold = field("FontBold").AsBoolean();
    b.Font.Italic = field("FontItalic").AsBoolean();
    b.Font.Underline = field("FontUnderline").AsBoolean();
    b.Font.StrikeOut = field("FontStrikeOut").AsBoolean();
    const QByteArray picture = field("Picture").IsNull() ? QByteArray() : field("Picture").AsBytes();
    if (!picture.isEmpty()) {
      b.Picture = picture;
      b.HasPicture = true;
    }
    buttons.push_back(b);
  }
  // The rows are all in memory by now, so no row is held in edit while the editor is open.
  m_pep.Execute(0, 10, 8, 0, 0, 0.65, 0.52, 0.06, 0.0625, 0.5, false, keys, buttons, false, true);
  try {
    // Buttons and rows are matched by position alone. That holds because the loop writes no "Key"
    // value, so the index order stays as it was when read.
    table->MoveTo(firstRow);
    for (const TButtonProps& b : buttons) {
      if (table->Eof()) break;
      auto field = [table](const char* name) -> TField& { return table->FieldByName(QLatin1StringView(name)); };
      table->Edit();
      // The editor works with list positions while the table keeps codes; a position outside the
      // list is stored as 0.
      field("Code").SetAsInteger(b.FuncIndex >= 0 && b.FuncIndex < keys.Count() ? keys.CodeOf(b.FuncIndex) : 0);
      field("Title").SetAsString(b.Title.isEmpty() ? kNoLegend : b.Title);
      field("BtnType").SetAsInteger(b.BtnType);
      field("Color").SetAsInteger(b.Color);
      field("FontName").SetAsString(b.Font.Name);
      field("FontColor").SetAsInteger(b.Font.Color);
      field("FontSize").SetAsInteger(b.Font.Size);
      field("FontBold").SetAsBoolean(b.Font.Bold);
      field("FontItalic").SetAsBoolean(b.Font.Italic);
      field("FontUnderline").SetAsBoolean(b.Font.Underline);
      field("FontStrikeOut").SetAsBoolean(b.Font.StrikeOut);
      if (b.HasPicture && !b.Picture.isEmpty())
        field("Picture").SetAsBytes(b.Picture);
      else
        field("Picture").Clear();
      table->Post();
      table->Next();
    }
  } catch (const std::exception& e) {
    // Only the row in edit is dropped; rows posted before the failure keep their new values.
    if (table->State() != TDataSetState::Browse) table->Cancel();
    CurrentMessages().Show(TMsgKind::Error, QString::fromUtf8(e.what()));
  }
}

// Can be called again without effect, since the pointers are null after the first time; that is
// why OK, Cancel and the destructor may each call it.
void TfrmEcrPrgTecSL9000SpeedKey::CloseTables() {
  for (tEcrPrg* prg : {m_pluPrg, m_vendorPrg})
    if (prg && prg->Table() && prg->Table()->Active()) prg->Table()->Close();
  m_pluPrg = m_vendorPrg = nullptr;
}

void TfrmEcrPrgTecSL9000SpeedKey::btnOKClick(QAbstractButton* sender) {
  CloseTables();
  TFrmEcrPrgMntCtrl::btnOKClick(sender);
}

void TfrmEcrPrgTecSL9000SpeedKey::btnCancelClick() {
  CloseTables();
  TFrmEcrPrgMntCtrl::btnCancelClick();
}
