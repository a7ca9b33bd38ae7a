/*
 * Lets the user lay out the register's keyboard and the PK-2 keys in a shared key editor and
 * stores the result. Three tables take part: the PLUs supply titles, the keyboard rows hold a key
 * code for each position, and the preset rows hold the PLU behind a preset key. An edit builds the
 * list of keys on offer, turns rows into buttons, runs the editor and writes the buttons back to
 * the same rows. The tables are opened on demand, and closing the form closes only those it
 * opened.
 */
#include "models/tec1350/forms/EcrPrgTec1350KeyboardFm.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "framework/EcrPrg.h"
#include "framework/EcrUnit.h"
#include "models/tec1450_1650/program/forms/EcrPrgTecFamilyKeyboardFm.h"
#include "platform/db/Table.h"

namespace {

constexpr int32_t kPresetKey1350 = 96;  // "PLU Preset-code Keys"
// Inside the editor a PLU key is numbered 9600 plus its code, so PLU 25 is key 9625. That lies
// above the fixed keys, whose highest number is 249, and one list can hold both.
constexpr int32_t kPluKeyBase1350 = 9600;

using TKeyFace = TfrmEcrPrgTecFamilyKeyboard;

// Adds the keys that do not depend on the PLU table. The numbers are the codes stored in the
// keyboard rows, so they must not be renumbered; the titles are only for show.
void Add1350FixedKeys(TFunctionKeyList& keys) {
  for (int n = 1; n <= 40; ++n) keys.Add(QStringLiteral("Dept ") + QString::number(n), n);
  const std::pair<int, const char*> fixed[] = {
      {61, "RF"},         {62, "JF"},          {63, "00"},           {64, "000"},          {65, "."},
      {66, "VND CPN"},    {67, "STR CPN"},     {69, "DOLL DISC"},    {70, "%+"},           {71, "%-"},
      {72, "RTN MDSE"},   {73, "ITEM CORR"},   {74, "VOID"},         {75, "ALL VOID"},     {76, "AT/TL"},
      {77, "CHK TEND"},   {78, "CHG"},         {79, "MISC TEND"},    {80, "CPN"},          {82, "SUBTOTAL"},
      {83, "R/A"},        {84, "PO"},          {85, "NO SALE"},      {86, "PR OPEN"},      {87, "LC OPEN"},
      {88, "OPEN"},       {89, "VALIDATE"},    {90, "#/CID"},        {91, "#/NS"},         {92, "PLU"},
      {93, "@/FOR"},      {94, "RECEIPT ISSUE"}, {95, "C"},          {96, "PLU Preset-code Keys"},
      {97, "TX1/M"},      {98, "TX2/M"},       {99, "TXBL TOTAL"},   {100, "TAX"},         {101, "EX"},
      {102, "PB+"},       {103, "PB-"},        {104, "TRF"},         {108, "AMT"},         {115, "FS/M"},
      {116, "TX3/M"},     {120, "FSTL TEND"},  {127, "LOG/RECEIPT"}, {128, "$5.00"},       {129, "$10.00"},
      {130, "CASH3"},     {133, "Price Shift1"}, {134, "Price Shift2"}, {135, "Price Shift3"}};
  for (const auto& [number, title] : fixed) keys.Add(QLatin1StringView(title), number);
  // The numbered groups fill gaps in the list above: currencies take 121 to 124, clerks 143 to 150
  // and the digits 240 to 249.
  for (int n = 1; n <= 4; ++n) keys.Add(QStringLiteral("CUR ") + QString::number(n), 120 + n);
  for (int n = 1; n <= 8; ++n) keys.Add(QStringLiteral("CLK") + QString::number(n), 142 + n);
  for (int n = 0; n <= 9; ++n) keys.Add(QString::number(n), 240 + n);
}

// A PLU without a name is titled by its code, as in "PLU 25"; a named one shows the name after
// "PLU - ".
QString PluTitle1350(TTable& plus) {
  const TField& name = plus.FieldByName(QStringLiteral("Name"));
  if (name.IsNull()) return QStringLiteral("PLU ") + QString::number(plus.FieldByName(QStringLiteral("Code")).AsLargeInt());
  return QStringLiteral("PLU - ") + name.AsString();
}

// Walks Count rows from the current one, or to the table's end.
template <typename F>
void ForRows1350(TTable& table, int count, F body) {
  // The body gets the index counted from 0 and must leave the table on the same row, because the
  // step to the next row starts from there.
  for (int i = 0; i < count && !table.Eof(); ++i) {
    body(i);
    table.Next();
  }
}

}  // namespace

TfrmEcrPrgTec1350Keyboard::TfrmEcrPrgTec1350Keyboard(QWidget* parent) : TFrmEcrPrgMntCtrl(parent) {
  setWindowTitle(QStringLiteral("Keyboard"));
  auto* rgSize = new QGroupBox(QStringLiteral("Size of Paper"), this);
  rgSize->setObjectName(QStringLiteral("rgSize"));
  auto* sizeBox = new QVBoxLayout(rgSize);
  // The order matters: EditKeyboard reads the second button as the legal size, and the first is
  // the one checked at the start.
  for (const char* item : {"2 - 8 1/2 x 11 Sheets  ( Letter )", "1 - 8 1/2 x 14 Sheet  ( Legal )"}) {
    m_size << new QRadioButton(QLatin1StringView(item), rgSize);
    sizeBox->addWidget(m_size.back());
  }
  m_size.front()->setChecked(true);
  Body()->addWidget(rgSize);
  auto button = [this](QWidget* box, QLayout* layout, const char* name, const char* caption) {
    auto* b = new QPushButton(QLatin1StringView(caption), box);
    b->setObjectName(QLatin1StringView(name));
    // Keeps Enter in the dialog from pressing one of these buttons and opening an editor unasked.
    b->setAutoDefault(false);
    layout->addWidget(b);
    return b;
  };
  auto* pnlLevel = new QGroupBox(QStringLiteral("Keyboard Type"), this);
  pnlLevel->setObjectName(QStringLiteral("pnlLevel"));
  auto* levelBox = new QHBoxLayout(pnlLevel);
  m_flat = button(pnlLevel, levelBox, "btnKeyboardFlat", "Flat");
  m_raised = button(pnlLevel, levelBox, "btnRaised", "Raised");
  Body()->addWidget(pnlLevel);
  auto* pnlPK2 = new QGroupBox(QStringLiteral("Optional Hardware"), this);
  pnlPK2->setObjectName(QStringLiteral("pnlPK2"));
  auto* pk2Box = new QHBoxLayout(pnlPK2);
  m_pk2 = button(pnlPK2, pk2Box, "btnPK2", "PK-2");
  Body()->addWidget(pnlPK2);
  connect(m_flat, &QPushButton::clicked, this, &TfrmEcrPrgTec1350Keyboard::btnKeyboardOrdClick);
  connect(m_raised, &QPushButton::clicked, this, &TfrmEcrPrgTec1350Keyboard::btnRaisedClick);
  connect(m_pk2, &QPushButton::clicked, this, &TfrmEcrPrgTec1350Keyboard::btnPK2Click);
}

// Covers a form destroyed without OK or Cancel. After either of them the slots are already empty
// and this does nothing.
TfrmEcrPrgTec1350Keyboard::~TfrmEcrPrgTec1350Keyboard() {
  CloseTables();
}

// Lists the row numbers of the raised keyboard. The rows are numbered in blocks of 16, of which
// positions 2 to 12 are used: the first block gives 2 to 12, the second 18 to 28 and the sixth 82
// to 92, together 66 cells.
const QList<int>& TfrmEcrPrgTec1350Keyboard::RaisedRows() {
  static const QList<int> rows = [] {
    QList<int> r;
    for (int block = 0; block < 6; ++block)
      for (int n = 2; n <= 12; ++n) r << block * 16 + n;
    return r;
  }();
  return rows;
}

// Finds the three programs through the register that owns this one, and opens their tables. It may
// be called again at any time: a table still active is kept. On false some slots may already be
// filled, and CloseTables() clears those too.
bool TfrmEcrPrgTec1350Keyboard::OpenTables() {
  auto* ecr = Prg() ? dynamic_cast<tEcr*>(Prg()->Owner()) : nullptr;
  if (!ecr) return false;
  const std::pair<TOpened*, const char*> wanted[] = {
      {&m_plu, "tEcrPrgTec1350PLU"}, {&m_preset, "tEcrPrgTec1350PLUPreset"}, {&m_keyboard, "tEcrPrgTec1350Sfkc"}};
  for (const auto& [slot, name] : wanted) {
    if (slot->table && slot->table->Active()) continue;
    slot->prg = ecr->FindPrgByClass(QLatin1StringView(name));
    if (!slot->prg) return false;
    // Must be read before OpenTable(), which would make the answer yes in any case. It decides
    // whether this form may close the table later.
    const bool wasOpen = slot->prg->Table() && slot->prg->Table()->Active();
    slot->table = &slot->prg->OpenTable();
    slot->opened = !wasOpen;
  }
  return true;
}

// Leaves tables open that were open before the form came, since others may be using them. Emptying
// the slots makes a second call harmless.
void TfrmEcrPrgTec1350Keyboard::CloseTables() {
  for (TOpened* slot : {&m_plu, &m_preset, &m_keyboard}) {
    if (slot->opened && slot->table && slot->table->Active()) slot->table->Close();
    *slot = TOpened{};
  }
}

// The result is not needed here, because the edit buttons call OpenTables() again and do nothing
// when it fails.
void TfrmEcrPrgTec1350Keyboard::FormActivate() {
  OpenTables();
}

// Nothing is left to store at this point: the rows were posted as soon as a key editor returned.
void TfrmEcrPrgTec1350Keyboard::btnOKClick(QAbstractButton*) {
  CloseTables();
  accept();
}

void TfrmEcrPrgTec1350Keyboard::btnCancelClick() {
  CloseTables();
  reject();
}

// Collects the keys on offer. Number 0 with no title is the empty key. For the PK-2 only PLUs
// follow, under their plain codes; for the keyboard the fixed keys come first and PLU codes are
// raised by 9600.
void TfrmEcrPrgTec1350Keyboard::BuildFunctionKeys(TTable& plus, bool pk2, TFunctionKeyList& keys) {
  keys.Add(QString(), 0);
  if (!pk2) Add1350FixedKeys(keys);
  const TBookmark at = plus.GetBookmark();
  for (plus.First(); !plus.Eof(); plus.Next()) {
    const qint64 code = plus.FieldByName(QStringLiteral("Code")).AsLargeInt();
    // A code of 0 is left out, as it would collide with the empty key on the PK-2 and stand for no
    // PLU on the keyboard.
    if (code > 0) keys.Add(PluTitle1350(plus), static_cast<int32_t>(code + (pk2 ? 0 : kPluKeyBase1350)));
  }
  plus.GotoBookmark(at);
  // Sorting comes last because buttons refer to keys by index; an index taken earlier could point
  // to another key afterwards.
  keys.Sort();
}

// Moves the preset table to the row of that number. Callers pass the key's number less 1, so key 5
// uses preset row 4, while key 1 gives 0 and has no preset row.
bool TfrmEcrPrgTec1350Keyboard::LocatePreset(qint64 number) {
  return number > 0 && m_preset.table->Locate(QStringLiteral("Number"), QVariant(number));
}

void TfrmEcrPrgTec1350Keyboard::btnKeyboardOrdClick() {
  EditKeyboard(false);
}

void TfrmEcrPrgTec1350Keyboard::btnRaisedClick() {
  EditKeyboard(true);
}

// Runs one edit of the flat or raised keyboard. Bookmarks and buttons are filled in the same
// order, and that order alone links a button to its row when the result is stored.
void TfrmEcrPrgTec1350Keyboard::EditKeyboard(bool raised) {
  if (!OpenTables()) return;
  TTable& keyboard = *m_keyboard.table;
  TTable& preset = *m_preset.table;
  TFunctionKeyList keys;
  BuildFunctionKeys(*m_plu.table, false, keys);
  // The rows of the run, in cell order: the first 112 in "Key" order, or the raised keyboard's by number.
  keyboard.SetIndexName(raised ? QString() : QStringLiteral("Key"));
  QList<TBookmark> rows;
  if (raised) {
    for (const int number : RaisedRows())
      if (keyboard.FindKey({number})) rows << keyboard.GetBookmark();
  } else {
    keyboard.First();
    ForRows1350(keyboard, kFlatCells, [&](int) { rows << keyboard.GetBookmark(); });
  }

  TButtonList buttons;
  for (const TBookmark& row : rows) {
    keyboard.GotoBookmark(row);
    const int32_t code = keyboard.FieldByName(QStringLiteral("Code")).AsInteger();
    int func = -1;
    // A preset key says only that it is a PLU; which one stands in the preset table. With PLU 25
    // there, the button shows key 9625. Without a preset row or a listed PLU it stays the general
    // key 96.
    if (code == kPresetKey1350 && LocatePreset(keyboard.FieldByName(QStringLiteral("Number")).AsInteger() - 1)) {
      const qint64 pluCode = preset.FieldByName(QStringLiteral("Code")).AsLargeInt();
      if (pluCode >= 1) func = keys.IndexOfNumber(static_cast<int32_t>(kPluKeyBase1350 + pluCode));
    }
    // A code no offered key carries gets a key of its own, so it is stored back unchanged.
    if (func < 0) func = keys.IndexForCode(code);
    TButtonProps b = TKeyFace::ButtonOf(keyboard, keys, func);
    // Every raised key is one cell.
    if (raised) b.BtnType = 0;
    buttons.push_back(b);
  }

  // Both sizes show the same 112 cells in 7 rows: legal paper takes 16 columns on one sheet,
  // letter paper splits them into 10 and 6, which is 70 and 42 cells. The raised keyboard has 11
  // columns by 6 rows, the 66 cells of RaisedRows().
  const bool legal = m_size.at(1)->isChecked();
  if (raised)
    m_pep.Execute(0, 11, 6, 0, 0, 1.3, 1.3, 0.25, 0.25, 0.25, true, keys, buttons, false, true);
  else
    m_pep.Execute(legal ? 0 : 1, legal ? 16 : 10, 7, legal ? 0 : 6, legal ? 0 : 7, 0.656, 0.51, 0.03, 0.0625, 0.0625,
                  false, keys, buttons, true, true);

  const int emptyKey = keys.IndexOfNumber(0);
  for (int i = 0; i < rows.size() && i < static_cast<int>(buttons.size()); ++i) {
    const TButtonProps& b = buttons.at(static_cast<size_t>(i));
    // A button without a function counts as the empty key, which is stored as code 0.
    const int32_t number = keys.CodeOf(b.FuncIndex >= 0 ? b.FuncIndex : emptyKey);
    // The way back from the editor's numbering: 9625 is stored as 96 in the keyboard row and,
    // further down, as 25 in the preset row.
    const bool pluKey = number >= kPluKeyBase1350;
    keyboard.GotoBookmark(rows.at(i));
    keyboard.Edit();
    // A cell under its neighbour's larger key is no key of its own: its row keeps its code.
    if (b.BtnType >= 0) keyboard.FieldByName(QStringLiteral("Code")).SetAsInteger(pluKey ? kPresetKey1350 : number);
    TKeyFace::StoreFace(keyboard, b);
    keyboard.Post();
    if (pluKey && b.BtnType >= 0 && LocatePreset(keyboard.FieldByName(QStringLiteral("Number")).AsInteger() - 1)) {
      preset.Edit();
      preset.FieldByName(QStringLiteral("Code")).SetAsInteger(number - kPluKeyBase1350);
      preset.Post();
    }
  }
  // A raised edit had switched to the number order; both kinds leave the table in key order on its
  // first row.
  keyboard.SetIndexName(QStringLiteral("Key"));
  keyboard.First();
}

// Lays out the PK-2, whose keys are rows of the preset table itself. A row holds the PLU code
// directly, so no 9600 is added or taken off here.
void TfrmEcrPrgTec1350Keyboard::btnPK2Click() {
  if (!OpenTables()) return;
  TTable& preset = *m_preset.table;
  TFunctionKeyList keys;
  BuildFunctionKeys(*m_plu.table, true, keys);
  const int emptyKey = keys.IndexOfNumber(0);
  // When the first PK-2 row is missing, the table is moved past its end, so that the walks that
  // follow visit no row instead of starting at a wrong one.
  auto gotoFirst = [&] {
    if (!preset.Locate(QStringLiteral("Number"), QVariant(kPk2FirstRow))) preset.Last(), preset.Next();
  };
  TButtonList buttons;
  gotoFirst();
  ForRows1350(preset, kPk2Cells, [&](int) {
    const qint64 code = preset.FieldByName(QStringLiteral("Code")).AsLargeInt();
    // A code the PLU table does not hold keeps a key of its own and is stored back as it was.
    const int func = code >= 1 ? keys.IndexForCode(static_cast<int32_t>(code)) : emptyKey;
    buttons.push_back(TKeyFace::ButtonOf(preset, keys, func));
  });

  m_pep.Execute(0, 13, 10, 0, 0, 0.666, 0.5, 0.025, 0.065, 0.09, false, keys, buttons, true, true);

  // The first walk left the table behind the last cell. Starting again from the same row makes
  // index i of the buttons meet the row it was read from.
  gotoFirst();
  ForRows1350(preset, static_cast<int>(buttons.size()), [&](int index) {
    const TButtonProps& b = buttons.at(static_cast<size_t>(index));
    const int32_t number = keys.CodeOf(b.FuncIndex >= 0 ? b.FuncIndex : emptyKey);
    preset.Edit();
    // A negative number is stored as 0, the empty key.
    preset.FieldByName(QStringLiteral("Code")).SetAsInteger(std::max(0, number));
    TKeyFace::StoreFace(preset, b);
    preset.Post();
  });
}
