/*
 * Edits a five-level register keyboard in memory and writes it back on OK. LoadImage opens the PLU
 * tables and fills the image once; a level button then turns one level into editor entries, runs
 * the key sheet editor and lays the result over the five levels. The display keys go through a
 * modal form that works on the same image. btnOKClick stores the changed rows, btnCancelClick
 * drops the image. Entries refer to functions by list index, so ButtonsOfLevel and StoreLevel must
 * be given the same key list.
 */
#include "models/fs2600/forms/EcrPrgTecFs2600KeyboardFm.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <climits>
#include <memory>

#include "framework/EcrPrg.h"
#include "framework/EcrUnit.h"
#include "models/fs2600/forms/EcrPrgTecFs2600DisplayKeyFM.h"
#include "models/fs2600/forms/EcrPrgTecFs2600PLUKeyFM.h"
#include "models/fs2600/forms/EcrPrgTecFs2600PLUSaleFM.h"
#include "models/tec1450_1650/program/forms/EcrPrgTecFamilyKeyboardFm.h"
#include "platform/Messages.h"
#include "platform/db/Database.h"
#include "platform/db/Table.h"
#include "tec/program/forms/EcrPrgTecForms.h"

namespace {

using TFamily = TfrmEcrPrgTecFamilyKeyboard;
using TForm = TfrmEcrPrgTecFs2600Keyboard;

// Five levels of 255 positions make 1275 rows, numbered level by level: 1 to 255 are the first
// level, 256 to 510 the second.
constexpr int kRows = TFs2600KeyImage::kLevels * TFs2600KeyImage::kPositions;

// Levels count from 0 in the code and from 1 in the field names: level 0 is "PLU/Display1".
QString PluKeyField(int level) {
  return QStringLiteral("PLU/Display%1").arg(level + 1);
}

}  // namespace

// --- the rows in memory ---

void TFs2600KeyImage::Load(TTable& keyboard, TTable& pluKeys) {
  // Blank keys come first, so a number the table lacks keeps its slot with Present false, and
  // StoreLevel and Store pass over it.
  m_keys.assign(kRows, TKey{});
  const TBookmark atKey = keyboard.GetBookmark();
  for (keyboard.First(); !keyboard.Eof(); keyboard.Next()) {
    const int64_t number = keyboard.FieldByName(QStringLiteral("Number")).AsLargeInt();
    // Number picks the slot, so a row outside 1 to 1275 is skipped before it can index past the
    // vector.
    if (number < 1 || number > kRows) continue;
    TKey& key = m_keys[static_cast<size_t>(number - 1)];
    key.Present = true;
    key.Code = keyboard.FieldByName(QStringLiteral("Code")).AsInteger();
    const TField& title = keyboard.FieldByName(QStringLiteral("Title"));
    // Null and empty differ: for a null title ButtonsOfLevel shows the function's own title, so
    // the flag is kept beside the string.
    key.TitleNull = title.IsNull();
    key.Title = title.AsString();
    // No function list exists yet, hence the empty one and index -1; ButtonsOfLevel works out the
    // index from Code.
    key.Face = TFamily::ButtonOf(keyboard, TFunctionKeyList{}, -1);
  }
  keyboard.GotoBookmark(atKey);

  m_plu.clear();
  const TBookmark atPlu = pluKeys.GetBookmark();
  for (pluKeys.First(); !pluKeys.Eof(); pluKeys.Next()) {
    TPluRow row;
    for (int level = 0; level < kLevels; ++level)
      row.Codes[level] = pluKeys.FieldByName(PluKeyField(level)).AsLargeInt();
    // Keyed by Number, not by place in the table, because PluKeyRow gives 0 for position 255. A
    // duplicate number replaces the earlier row.
    m_plu[static_cast<int>(pluKeys.FieldByName(QStringLiteral("Number")).AsLargeInt())] = row;
  }
  pluKeys.GotoBookmark(atPlu);
  // Set last, so a scan of a fresh image that throws leaves it unloaded and the next LoadImage
  // reads again.
  m_loaded = true;
}

// SetPluCode marks its PLU row alone, so both sets have to be searched.
bool TFs2600KeyImage::Changed() const {
  for (const TKey& key : m_keys)
    if (key.Dirty) return true;
  for (const auto& [number, row] : m_plu)
    if (row.Dirty) return true;
  return false;
}

// Level 1, position 3 gives 1 * 255 + 3 - 1 = 257, the slot of row 258. at() throws outside the
// vector, which is empty before Load, but position 0 of level 1 would land on the last key of
// level 0, so callers must keep to 1 to 255.
TFs2600KeyImage::TKey& TFs2600KeyImage::Key(int level, int position) {
  return m_keys.at(static_cast<size_t>(level * kPositions + position - 1));
}

const TFs2600KeyImage::TKey& TFs2600KeyImage::Key(int level, int position) const {
  return m_keys.at(static_cast<size_t>(level * kPositions + position - 1));
}

// Tells a missing row, which gives no value, from a stored code of 0. The row is a PluKeyRow
// result, not a key position.
std::optional<int64_t> TFs2600KeyImage::PluCode(int row, int level) const {
  const auto it = m_plu.find(row);
  if (it == m_plu.end()) return std::nullopt;
  return it->second.Codes.at(static_cast<size_t>(level));
}

// Uses find because operator[] would add a row the table does not have. An equal code still
// returns true but sets no Dirty mark, so the row is not rewritten for nothing.
bool TFs2600KeyImage::SetPluCode(int row, int level, int64_t code) {
  const auto it = m_plu.find(row);
  if (it == m_plu.end()) return false;
  int64_t& stored = it->second.Codes.at(static_cast<size_t>(level));
  if (stored != code) {
    stored = code;
    it->second.Dirty = true;
  }
  return true;
}

void TFs2600KeyImage::Store(TTable& keyboard, TTable& pluKeys) {
  if (!m_loaded || !Changed()) return;
  auto storeKeys = [&] {
    for (int n = 1; n <= kRows; ++n) {
      TKey& key = m_keys[static_cast<size_t>(n - 1)];
      if (!key.Dirty || !key.Present) continue;
      // The row is found by its key, never taken as the current one.
      if (!keyboard.FindKey({n})) continue;
      keyboard.Edit();
      keyboard.FieldByName(QStringLiteral("Code")).SetAsInteger(key.Code);
      TField& picture = keyboard.FieldByName(QStringLiteral("Picture"));
      // The stored picture is read before StoreFace writes the face, because it has to go back
      // afterwards when the editor brought no new one.
      const bool hadPicture = !picture.IsNull();
      const QByteArray oldPicture = hadPicture ? picture.AsBytes() : QByteArray();
      // A copy, so that switching HasPicture off for this write leaves the image's own face
      // unchanged.
      TButtonProps face = key.Face;
      face.HasPicture = key.NewPicture && !face.Picture.isEmpty();
      TFamily::StoreFace(keyboard, face);
      if (!face.HasPicture) {
        // A key the editor gave no picture keeps the one it had.
        if (hadPicture)
          picture.SetAsBytes(oldPicture);
        else
          picture.Clear();
      }
      TField& title = keyboard.FieldByName(QStringLiteral("Title"));
      // A title that was null goes back as null and so keeps following the function's title;
      // StoreLevel clears the flag on the keys it lays.
      if (key.TitleNull)
        title.Clear();
      else
        title.SetAsString(key.Title);
      keyboard.Post();
      key.Dirty = false;
    }
  };
  auto storePluKeys = [&] {
    for (auto& [number, row] : m_plu) {
      if (!row.Dirty) continue;
      // A row that has gone since Load is skipped, not inserted, and stays marked.
      if (!pluKeys.FindKey({number})) continue;
      pluKeys.Edit();
      for (int level = 0; level < kLevels; ++level)
        pluKeys.FieldByName(PluKeyField(level)).SetAsInteger(row.Codes[static_cast<size_t>(level)]);
      pluKeys.Post();
      row.Dirty = false;
    }
  };
  // The layout and the PLU codes behind it are one change: both tables or neither.
  TTransaction keyboardTransaction(*keyboard.Database());
  std::unique_ptr<TTransaction> pluTransaction;
  // In one database the first transaction already covers both tables; a second is begun just for a
  // database of its own.
  if (pluKeys.Database() != keyboard.Database()) pluTransaction = std::make_unique<TTransaction>(*pluKeys.Database());
  storeKeys();
  storePluKeys();
  if (pluTransaction) pluTransaction->Commit();
  keyboardTransaction.Commit();
}

// --- the form ---

TfrmEcrPrgTecFs2600Keyboard::TfrmEcrPrgTecFs2600Keyboard(QWidget* parent) : TFrmEcrPrgMntCtrl(parent) {
  setObjectName(QStringLiteral("frmEcrPrgTecFs2600Keyboard"));
  auto* rgSize = new QGroupBox(QStringLiteral("Size of Paper"), this);
  rgSize->setObjectName(QStringLiteral("rgSize"));
  auto* sizeBox = new QVBoxLayout(rgSize);
  for (const char* item : {"2 - 8 1/2 x 11 Sheets  ( Letter )", "1 - 11 x 17 Sheet  ( Ledger )"}) {
    m_size << new QRadioButton(QLatin1StringView(item), rgSize);
    sizeBox->addWidget(m_size.back());
  }
  // Radio buttons with one parent exclude each other, so EditLevel needs to ask the second one
  // alone.
  m_size.front()->setChecked(true);
  Body()->addWidget(rgSize);

  auto* levels = new QGroupBox(QStringLiteral("Keyboard Level"), this);
  auto* levelBox = new QHBoxLayout(levels);
  for (int n = 1; n <= TFs2600KeyImage::kLevels; ++n) {
    auto* button = new QPushButton(QStringLiteral("Level %1").arg(n), levels);
    button->setObjectName(QStringLiteral("btnKeyboard%1").arg(n));
    // The button is captured because clicked does not name its sender. The handler gets the level
    // from the button's place in m_levels, so the order of appending matters.
    connect(button, &QPushButton::clicked, this, [this, button] { btnKeyboard1Click(button); });
    levelBox->addWidget(button);
    m_levels << button;
  }
  Body()->addWidget(levels);

  auto* displays = new QGroupBox(QStringLiteral("Display Keys"), this);
  auto* displayBox = new QHBoxLayout(displays);
  for (int n = 1; n <= 5; ++n) {
    auto* button = new QPushButton(QStringLiteral("Key %1").arg(n), displays);
    button->setObjectName(QStringLiteral("btnDisplay%1").arg(n));
    connect(button, &QPushButton::clicked, this, [this, button] { btnDisplayClick(button); });
    displayBox->addWidget(button);
    m_displays << button;
  }
  Body()->addWidget(displays);
}

TfrmEcrPrgTecFs2600Keyboard::~TfrmEcrPrgTecFs2600Keyboard() {
  CloseTables();
}

// Reaches the two PLU programs through the register that owns this one. On false, a slot filled
// before the failure stays filled, and CloseTables deals with it later.
bool TfrmEcrPrgTecFs2600Keyboard::OpenTables() {
  auto* ecr = Prg() ? dynamic_cast<tEcr*>(Prg()->Owner()) : nullptr;
  if (!ecr || !tblToUse() || !tblToUse()->Active()) return false;
  const std::pair<TOpened*, const char*> wanted[] = {{&m_plu, "tEcrPrgTecFs2600PLU"},
                                                     {&m_pluKeys, "tEcrPrgTecFs2600PLUKey"}};
  for (const auto& [slot, className] : wanted) {
    // An active slot must be left alone: taken again, its table would count as open beforehand,
    // and CloseTables would no longer close it.
    if (slot->table && slot->table->Active()) continue;
    tEcrPrg* prg = ecr->FindPrgByClass(QLatin1StringView(className));
    if (!prg) return false;
    // Asked before OpenTable, since afterwards the table is open in either case and its earlier
    // state is lost.
    const bool wasOpen = prg->Table() && prg->Table()->Active();
    slot->table = &prg->OpenTable();
    slot->opened = !wasOpen;
  }
  return true;
}

// Closes the tables this form opened and leaves those that were open before. The slots end up
// empty, so the destructor's call after OK or Cancel does nothing.
void TfrmEcrPrgTecFs2600Keyboard::CloseTables() {
  for (TOpened* slot : {&m_plu, &m_pluKeys}) {
    if (slot->opened && slot->table && slot->table->Active()) slot->table->Close();
    *slot = TOpened{};
  }
}

bool TfrmEcrPrgTecFs2600Keyboard::LoadImage() {
  if (!OpenTables()) return false;
  TTable& keyboard = *tblToUse();
  // Nothing is edited in the row itself: the form's changes wait in the image.
  if (keyboard.State() != TDataSetState::Browse) keyboard.Cancel();
  // Read once, so that edits to one level are still there when the next is opened; a second Load
  // would overwrite them.
  if (!m_image.Loaded()) m_image.Load(keyboard, *m_pluKeys.table);
  return true;
}

void TfrmEcrPrgTecFs2600Keyboard::FormActivate() {
  TFrmEcrPrgMntCtrl::FormActivate();
  OpenTables();
}

// With no level or display key opened, the image is not loaded and there is nothing to store. When
// Store throws, the message is shown and the return keeps the base handler from running, so the
// form is not finished.
void TfrmEcrPrgTecFs2600Keyboard::btnOKClick(QAbstractButton* sender) {
  if (m_image.Loaded() && OpenTables()) {
    TTable& keyboard = *tblToUse();
    try {
      if (keyboard.State() != TDataSetState::Browse) keyboard.Cancel();
      m_image.Store(keyboard, *m_pluKeys.table);
    } catch (const std::exception& e) {
      CurrentMessages().Show(TMsgKind::Error, QString::fromUtf8(e.what()));
      return;
    }
  }
  CloseTables();
  TFrmEcrPrgMntCtrl::btnOKClick(sender);
}

void TfrmEcrPrgTecFs2600Keyboard::btnCancelClick() {
  // An empty image is also an unloaded one, so the edits are gone and a later LoadImage would read
  // the tables afresh.
  m_image = TFs2600KeyImage{};
  CloseTables();
  TFrmEcrPrgMntCtrl::btnCancelClick();
}

// One list serves two kinds of key: numbers below 9600 are functions, and 9600 plus a PLU code is
// a key for that PLU.
void TfrmEcrPrgTecFs2600Keyboard::BuildFunctionKeys(TTable* plus, TFunctionKeyList& keys) {
  auto add = [&](int number, const QString& title) { keys.Add(title, number); };
  // Titles a run of numbers with a counter that starts at from: series(126, 129, "CREDIT ", 2)
  // names 126 "CREDIT 2" and 129 "CREDIT 5", as "CREDIT 1" sits apart at 81.
  auto series = [&](int first, int last, const QString& prefix, int from) {
    for (int n = first; n <= last; ++n) add(n, prefix + QString::number(from + n - first));
  };
  const std::pair<int, const char*> lower[] = {{0, ""},
                                               {63, "00"},
                                               {64, "000"},
                                               {65, "."},
                                               {69, "DISC"},
                                               {70, "%1"},
                                               {71, "%2"},
                                               {73, "ITEM CORR"},
                                               {74, "VOID"},
                                               {75, "ALL VOID"},
                                               {76, "AT/TL"},
                                               {77, "CHECK"},
                                               {78, "CHG"},
                                               {79, "MISC"},
                                               {80, "CPN"},
                                               {81, "CREDIT 1"},
                                               {82, "ST"},
                                               {83, "R/A"},
                                               {84, "PO"},
                                               {85, "NS"},
                                               {86, "PR OPEN"},
                                               {87, "LC OPEN"},
                                               {88, "OPEN"},
                                               {90, "#"},
                                               {92, "PLU"},
                                               {93, "X"},
                                               {94, "RECEIPT ISSUE"},
                                               {95, "C"},
                                               {96, "PLU Preset-code Keys"},
                                               {97, "TX1/M"},
                                               {98, "TX2/M"},
                                               {100, "TAX"},
                                               {101, "EX"},
                                               {102, "START CHECK"},
                                               {104, "TOTAL"},
                                               {105, "SI1/M"},
                                               {106, "SI1/TL"},
                                               {107, "SI2/TL"},
                                               {108, "AMT"},
                                               {109, "RPT"},
                                               {110, "SCALE"},
                                               {111, "TARE"},
                                               {112, "STOCK"},
                                               {113, "SI2/M"},
                                               {114, "CARD No."},
                                               {116, "TX3/M"},
                                               {118, "CHG TIP"},
                                               {119, "TIP PAID"}};
  for (const auto& [number, title] : lower) add(number, QLatin1StringView(title));
  series(121, 125, QStringLiteral("CUR "), 1);
  series(126, 129, QStringLiteral("CREDIT "), 2);
  const std::pair<int, const char*> middle[] = {
      {130, "SERVER #/RECEIPT"}, {131, "SERVER #"}, {134, "TX4/M"},  {138, "RTR"},
      {139, "RECEIPT"},          {140, "TRAY TL"},  {142, "GUEST #"}};
  for (const auto& [number, title] : middle) add(number, QLatin1StringView(title));
  series(143, 150, QStringLiteral("CLK"), 1);
  series(151, 160, QStringLiteral("FUNCTION "), 1);
  add(162, QStringLiteral("RECALL"));
  add(166, QStringLiteral("EAT IN"));
  add(167, QStringLiteral("TAKE OUT"));
  series(168, 170, QStringLiteral("PRICE SHIFT "), 1);
  series(171, 173, QStringLiteral("MENU SHIFT "), 1);
  const std::pair<int, const char*> upper[] = {
      {174, "CHECK MERGE"}, {175, "CHECK TRANS"}, {176, "SPLIT CHECK"}, {177, "INVERT"}, {178, "POSITION #"},
      {179, "PRINT CHECK"}, {181, "RKP CUT"},     {182, "PUB MODE"},    {183, "END"},    {184, "RECEIPT PRINT"},
      {185, "READ"},        {188, "MANUAL TARE"}, {189, "IN"},          {190, "OUT"}};
  for (const auto& [number, title] : upper) add(number, QLatin1StringView(title));
  series(191, 200, QStringLiteral("RKP MSG "), 1);
  add(201, QStringLiteral("RKP MSG #"));
  add(202, QStringLiteral("PICK UP BAL"));
  add(203, QStringLiteral("CODE OPEN"));
  series(204, 209, QStringLiteral("% "), 3);
  const std::pair<int, const char*> shifts[] = {
      {210, "DISPLAY"}, {211, "PRICE SHIFT 4"}, {212, "PRICE SHIFT 5"}, {213, "MENU SHIFT 4"}, {214, "MENU SHIFT 5"}};
  for (const auto& [number, title] : shifts) add(number, QLatin1StringView(title));
  series(215, 219, QStringLiteral("CODE SHIFT "), 1);
  add(220, QStringLiteral("RKP"));
  // Continues the run at 151 to 160: 221 is "FUNCTION 11" and 230 is "FUNCTION 20".
  series(221, 230, QStringLiteral("FUNCTION "), 11);
  const std::pair<int, const char*> last[] = {
      {231, "SERVER TRANS"}, {232, "TENDER UP"}, {233, "BREAK IN"}, {234, "BREAK OUT"}, {235, "COMBO"},
      {240, "SELECT"},       {241, "NEXT"},      {242, "ENTER"},    {243, "PAGE UP"},   {244, "PAGE DOWN"},
      {245, "UP"},           {246, "DOWN"},      {247, "RIGHT"},    {248, "LEFT"},      {250, "ESC"},
      {251, "LCD OFF"},      {255, "Numeral"}};
  for (const auto& [number, title] : last) add(number, QLatin1StringView(title));

  if (plus && plus->Active()) {
    const TBookmark at = plus->GetBookmark();
    for (plus->First(); !plus->Eof(); plus->Next()) {
      // PLU code 25 becomes 9625. The sum is kept in 64 bits so the test sees it before it is
      // narrowed; a code of 0 or less fails the lower bound, and 2147474047 is the largest that
      // fits.
      const int64_t number = plus->FieldByName(QStringLiteral("PLU Code")).AsLargeInt() + kPluKeyBase;
      // A key number is a long integer: a PLU code past it cannot be put on a key.
      if (number > kPluKeyBase && number <= INT32_MAX) keys.Add(TFamily::PluTitle(*plus), static_cast<int32_t>(number));
    }
    plus->GotoBookmark(at);
  }
  // Sorting moves entries, so it has to be done before an index into the list is handed out.
  keys.Sort();
}

TButtonList TfrmEcrPrgTecFs2600Keyboard::ButtonsOfLevel(const TFs2600KeyImage& image, TFunctionKeyList& keys,
                                                        int level) {
  TButtonList buttons;
  for (int p = 1; p <= TFs2600KeyImage::kPositions; ++p) {
    const TFs2600KeyImage::TKey& key = image.Key(level, p);
    int index = -1;
    // Preset keys share code 96 and differ in the PLU code behind them, kept by position and
    // level. Level 2, position 255 reads row 0, field "PLU/Display3"; a 25 there looks for key
    // number 9625.
    if (key.Code == kPresetCode) {
      const int64_t plu = image.PluCode(TFs2600KeyImage::PluKeyRow(p), level).value_or(0);
      // A missing row counts as 0 and fails here, as does a code too large for a key number; index
      // stays -1 for the fallback.
      if (plu >= 1 && plu <= INT32_MAX - kPluKeyBase)
        index = keys.IndexOfNumber(static_cast<int32_t>(kPluKeyBase + plu));
    }
    // The register knows more functions than the list names, and a preset key
    // may hold a PLU the PLU table lacks: such a key keeps a function of its
    // own, so it goes back with the code (and the PLU code) it came with.
    if (index < 0) index = keys.IndexForCode(key.Code);
    // StoreLevel leaves the index and title of an earlier editor run in the face, so they are set
    // anew for this list.
    TButtonProps b = key.Face;
    b.FuncIndex = index;
    if (key.TitleNull)
      b.Title = index >= 0 ? keys[index].Title : QString();
    else
      b.Title = key.Title == TFamily::BlankLegend() ? QString() : key.Title;
    b.Position = p;
    buttons.push_back(b);
  }
  return buttons;
}

// The edited level takes the entries as they are, the other four except where they have preset or
// display keys of their own. Say level 0 gets PLU 25 at position 7: its key takes code 96, and row
// 7 takes 25 in "PLU/Display1". If level 1 has code 70 there, it becomes 96 with 25 in
// "PLU/Display2"; if it has 96 already, it keeps its PLU, title and face.
void TfrmEcrPrgTecFs2600Keyboard::StoreLevel(TFs2600KeyImage& image, const TFunctionKeyList& keys, int level,
                                             const TButtonList& buttons) {
  // Only the level's own positions come back: anything the editor hands back
  // past them has no row of its own and is left out.
  const int count = std::min<int>(TFs2600KeyImage::kPositions, static_cast<int>(buttons.size()));
  for (int c = 0; c < TFs2600KeyImage::kLevels; ++c) {
    for (int p = 1; p <= count; ++p) {
      const TButtonProps& b = buttons.at(static_cast<size_t>(p - 1));
      TFs2600KeyImage::TKey& key = image.Key(c, p);
      if (!key.Present) continue;
      // An index outside the list, such as -1, gives number 0, the entry with the empty title.
      const int32_t number = b.FuncIndex >= 0 && b.FuncIndex < keys.Count() ? keys[b.FuncIndex].KeyNumber : 0;
      const bool pluKey = number >= kPluKeyBase;
      // Another level keeps the display and preset keys it has at the same place.
      if (c != level && key.Code == number && (number == kPresetCode || number == kDisplayCode)) continue;
      // The test above cannot catch this case: number is 9600 or more here, while the other
      // level's key holds the plain 96.
      if (c != level && pluKey && key.Code == kPresetCode) continue;
      key.Code = pluKey ? kPresetCode : number;
      key.TitleNull = false;
      // The marker keeps an emptied legend apart from a null title, which would bring the
      // function's title back.
      key.Title = b.Title.isEmpty() ? TFamily::BlankLegend() : b.Title;
      const QByteArray oldPicture = key.Face.Picture;
      const bool hadPicture = key.Face.HasPicture;
      key.Face = b;
      key.NewPicture = b.HasPicture && !b.Picture.isEmpty();
      // An entry without a picture does not erase the old one: the face gets it back for the next
      // editor run, and with NewPicture false Store keeps the row's picture.
      if (!key.NewPicture) {
        key.Face.Picture = oldPicture;
        key.Face.HasPicture = hadPicture;
      }
      // Set without comparing old and new, so Store writes each key that gets this far.
      key.Dirty = true;
      if (pluKey) image.SetPluCode(TFs2600KeyImage::PluKeyRow(p), c, number - kPluKeyBase);
    }
  }
}

void TfrmEcrPrgTecFs2600Keyboard::btnKeyboard1Click(QPushButton* sender) {
  const int level = static_cast<int>(m_levels.indexOf(sender));
  EditLevel(std::max(0, level));
}

// One round from image to entries, through the editor and back; the tables wait for btnOKClick.
// The list is built anew, so placeholders from an earlier round are gone.
void TfrmEcrPrgTecFs2600Keyboard::EditLevel(int level) {
  if (!LoadImage()) return;
  TFunctionKeyList keys;
  BuildFunctionKeys(m_plu.table, keys);
  TButtonList buttons = ButtonsOfLevel(m_image, keys, level);
  const TButtonList before = buttons;
  // Either paper shows positions 1 to 180, fifteen a column; the rest go
  // through the editor untouched.
  if (m_size.at(1)->isChecked())
    m_pep.Execute(0, 12, 15, 0, 0, 0.65, 0.52, 0.06, 0.0625, 0.5, false, keys, buttons, true, true);
  else
    m_pep.Execute(1, 8, 15, 4, 15, 0.65, 0.52, 0.06, 0.0625, 0.5, false, keys, buttons, true, true);
  // Index 180 is position 181, the first one not shown. The second size test covers an editor that
  // hands back fewer entries.
  for (size_t n = kShownPositions; n < before.size() && n < buttons.size(); ++n) buttons[n] = before[n];
  StoreLevel(m_image, keys, level, buttons);
}

void TfrmEcrPrgTecFs2600Keyboard::btnDisplayClick(QPushButton* sender) {
  const int key = std::max(0, static_cast<int>(m_displays.indexOf(sender)));
  if (!LoadImage()) return;
  // "Key 1" is 180 + 1 + 0 = 181 and "Key 5" is 185. As row numbers these belong to the first
  // level.
  const int number = kShownPositions + 1 + key;
  TTable& keyboard = *tblToUse();
  keyboard.FindKey({number});
  TfrmEcrPrgTecFs2600DisplayKey form(this);
  form.CreateMnt(nullptr, keyboard, Prg());
  // The form works on the image itself, not on a copy; m_image is a member and outlives the local
  // form.
  form.SetImage(&m_image, number);
  form.exec();
}

void RegisterFs2600KeyboardForms() {
  RegisterTecEditor<TfrmEcrPrgTecFs2600Keyboard>(QStringLiteral("TfrmEcrPrgTecFs2600Keyboard"));
  RegisterTecDetailForm<TfrmEcrPrgTecFs2600PLUKey>(QStringLiteral("TfrmEcrPrgTecFs2600PLUKey"));
  RegisterTecDetailForm<TfrmEcrPrgTecFs2600PLUSale>(QStringLiteral("TfrmEcrPrgTecFs2600PLUSale"));
}
