/*
 * Lets the user pick a keyboard level, a keyboard type or the PK-2, loads its keys from the tables
 * into a list of buttons, hands them to the layout editor and writes the result back. Three tables
 * work together: the keyboard rows hold a function code and the look of a key, the preset rows
 * hold the PLU behind a preset key, and the PLU table gives names and numbers. In the editor a PLU
 * is a function of its own, numbered from 9600 up; in the keyboard table it is code 96 plus a
 * preset row. OpenTables has to succeed before the tables are touched, and CloseTables closes
 * those that this window opened.
 */
#include "models/tec1450_1650/program/forms/EcrPrgTecFamilyKeyboardFm.h"

#include <QBuffer>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <climits>
#include <set>

#include "framework/EcrPrg.h"
#include "framework/EcrUnit.h"
#include "platform/db/Table.h"
#include "tec/program/forms/EcrPrgTecForms.h"

namespace {

using TModel = TTecFamilyKeyboardModel;

constexpr int kLevelKeys = 255;  // key positions of one keyboard level
constexpr int kGridCells = 154;  // cells of the flat sheet, and preset rows a level
constexpr int kTypeKeys = 154;   // rows of a keyboard with types in place of levels
constexpr int kPk2Keys = 130;
constexpr int32_t kPresetCode = 96;  // "PLU Preset-code Keys"
// Added to a PLU's number to make its key number in the main keyboard's function list: PLU 12
// becomes 9612. The fixed functions end at 249, so a number from 9600 up is known to be a PLU.
constexpr int32_t kPluKeyBase = 9600;

// The two Fs models have three levels of 255 keys, the two Ma models one set of 154 rows shown as
// Ordinary or Flat. The answer decides the buttons offered, the rows walked and the way a preset
// row is found.
bool HasLevels(TModel model) {
  return model == TModel::Fs1450 || model == TModel::Fs1650;
}

// The result becomes part of the class names that OpenTables searches for, such as
// "tEcrPrgTecFs1450PLU", so its spelling and case matter beyond display.
QString ModelName(TModel model) {
  switch (model) {
    case TModel::Fs1450:
      return QStringLiteral("Fs1450");
    case TModel::Ma1450:
      return QStringLiteral("Ma1450");
    case TModel::Fs1650:
      return QStringLiteral("Fs1650");
    case TModel::Ma1650:
      return QStringLiteral("Ma1650");
  }
  return {};
}

// The register functions a key of the main keyboard may carry, departments
// included; the Fs1450's set is the common one the others differ from.
void AddFixedKeys(TModel model, TFunctionKeyList& keys) {
  // The common functions are gathered here first and reach the key list at the end, so that a
  // model can leave some out by number before adding its own.
  std::vector<std::pair<int, QString>> fixed;
  auto add = [&](int number, const QString& title) { fixed.emplace_back(number, title); };
  // Numbers a run of keys and their titles side by side, with from as the first title's number:
  // series(126, 128, "CREDIT ", 2) gives 126 "CREDIT 2" up to 128 "CREDIT 4". With an empty
  // prefix, 240 to 249 become the digits "0" to "9".
  auto series = [&](int first, int last, const QString& prefix, int from) {
    for (int n = first; n <= last; ++n) add(n, prefix + QString::number(from + n - first));
  };
  series(1, 60, QStringLiteral("Dept "), 1);
  const char* const common[] = {
      "RF",       "JF",       "00",        "000",  ".",        "VND CPN", "STR CPN",  "BTL RTN", "DOLL DISC", "%I",
      "%II",      "RTN MDSE", "ITEM CORR", "VOID", "ALL VOID", "AT/TL",   "CHK TEND", "CHG",     "MISC TEND", "CPN",
      "CREDIT 1", "SUBTOTAL", "R/A",       "PO",   "NO SALE",  "PR OPEN", "LC OPEN",  "OPEN",    "VALIDATE",  "#"};
  // The position in the array is the key number less 61: "RF" is 61 and "#", the thirtieth, is 90.
  // Inserting a title would shift the numbers of those after it, and the 30 has to match the
  // array's length.
  for (int i = 0; i < 30; ++i) add(61 + i, QLatin1StringView(common[i]));
  const std::pair<int, const char*> upper[] = {
      {92, "PLU"},          {93, "@/FOR"},       {94, "RECEIPT ISSUE"}, {95, "C"},         {96, "PLU Preset-code Keys"},
      {97, "TX1/M"},        {98, "TX2/M"},       {99, "TXBL TOTAL"},    {100, "TAX"},      {101, "EX"},
      {102, "PB"},          {104, "TOTAL"},      {105, "SI1/M"},        {106, "SI1/TL"},   {107, "SI2/TL"},
      {108, "AMT"},         {109, "RPT"},        {113, "SI2/M"},        {114, "CARD No."}, {115, "FS/M"},
      {116, "TX3/M"},       {117, "GCP LINE #"}, {118, "CHG TIP"},      {119, "TIP PAID"}, {120, "FSTL TEND"},
      {130, "LOG/RECEIPT"}, {131, "LOG"},        {132, "SALESPERSON"},  {133, "CHK #"},    {134, "TX4/M"},
      {135, "DP#"},         {139, "RECEIPT"},    {140, "TRAY TL"},      {141, "CALL #"},   {142, "GUEST #"},
      {162, "RECALL"},      {166, "EAT IN"},     {167, "TAKE OUT"}};
  for (const auto& [number, title] : upper) add(number, QLatin1StringView(title));
  series(121, 125, QStringLiteral("CUR "), 1);
  series(126, 128, QStringLiteral("CREDIT "), 2);
  series(143, 150, QStringLiteral("CLK"), 1);
  series(151, 160, QStringLiteral("FUNCTION "), 1);
  series(168, 170, QStringLiteral("PRICE SHIFT "), 1);
  series(171, 173, QStringLiteral("MENU SHIFT "), 1);
  series(240, 249, QString(), 0);

  // A number in drop is left out of the common set, and extra is added without that filter. A
  // number given a new meaning has to stand in both, or it would be listed twice: the Ma1450 drops
  // 102 "PB" and adds 102 "PB+".
  std::set<int> drop;
  std::vector<std::pair<int, QString>> extra;
  switch (model) {
    case TModel::Fs1450:
      break;
    case TModel::Ma1450:
      drop = {102, 104, 114, 117, 118, 119, 140, 141, 142, 162, 166, 167, 168, 169, 170, 171, 172, 173};
      extra = {{102, QStringLiteral("PB+")},
               {103, QStringLiteral("PB-")},
               {104, QStringLiteral("TRF")},
               {114, QStringLiteral("CARD #")},
               {161, QStringLiteral("HOLD/RECALL")}};
      break;
    case TModel::Fs1650:
      drop = {135};
      extra = {{103, QStringLiteral("CODE OPEN")},
               {110, QStringLiteral("SCALE")},
               {111, QStringLiteral("TARE")},
               {138, QStringLiteral("RTR")}};
      break;
    case TModel::Ma1650:
      drop = {104, 117, 118, 119, 140, 141, 142, 162, 166, 167, 168, 169, 170, 171, 172, 173};
      extra = {{103, QStringLiteral("CODE OPEN")},     {104, QStringLiteral("TRF")},
               {110, QStringLiteral("SCALE")},         {111, QStringLiteral("TARE")},
               {136, QStringLiteral("CARD CHK")},      {137, QStringLiteral("PLU ADD")},
               {138, QStringLiteral("RTR")},           {141, QStringLiteral("COMMENT")},
               {161, QStringLiteral("HOLD/RECALL")},   {170, QStringLiteral("3rd Price")},
               {185, QStringLiteral("READ")},          {186, QStringLiteral("TARE 2")},
               {187, QStringLiteral("PRINT")},         {188, QStringLiteral("TARE 3")},
               {195, QStringLiteral("PACK")},          {196, QStringLiteral("ID")},
               {197, QStringLiteral("MANUAL CARD #")}, {198, QStringLiteral("OFFLINE AUTH")},
               {199, QStringLiteral("STORE RECEIPT")}};
      // Numbers 189 to 194 become "DISPLAY 1" to "DISPLAY 6".
      for (int n = 189; n <= 194; ++n) extra.emplace_back(n, QStringLiteral("DISPLAY ") + QString::number(n - 188));
      break;
  }
  for (const auto& [number, title] : fixed)
    if (!drop.count(number)) keys.Add(title, number);
  for (const auto& [number, title] : extra) keys.Add(title, number);
}

// The tables keep colours as the register program's colour values, red in
// the low byte; the editor works in 0xRRGGBB.
uint32_t SwapRedBlue(uint32_t c) {
  // The swap is its own inverse, so ButtonOf and StoreFace use the same function in both
  // directions. Pure red is 0x0000FF in the table and 0xFF0000 in the editor; bits above the low
  // 24 are dropped.
  return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

// A picture is kept as a bitmap; an image of another kind becomes one.
QByteArray AsBitmap(const QByteArray& picture) {
  // Data that starts with the bitmap signature "BM" is passed on untouched, and data that QImage
  // cannot read is returned as it came rather than lost.
  if (picture.startsWith("BM")) return picture;
  QImage image;
  if (!image.loadFromData(picture)) return picture;
  QByteArray out;
  QBuffer buffer(&out);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "BMP");
  return out;
}

// Walks Count rows from the current one, or to the table's end.
template <typename F>
void ForRows(TTable& table, int count, F body) {
  // The body gets the index counted from 0 and must leave the table on its row, since Next goes on
  // from wherever it stands. A short table ends the walk early, so fewer than count calls are
  // possible.
  for (int i = 0; i < count && !table.Eof(); ++i) {
    body(i);
    table.Next();
  }
}

}  // namespace

// Creates the paper choice, the level or type buttons and the PK-2 button. The lists m_size and
// m_choices are filled in display order, and later code relies on the positions in them.
TfrmEcrPrgTecFamilyKeyboard::TfrmEcrPrgTecFamilyKeyboard(TTecFamilyKeyboardModel model, QWidget* parent)
    : TFrmEcrPrgMntCtrl(parent), m_model(model) {
  setWindowTitle(QStringLiteral("Keyboard"));
  setObjectName(QStringLiteral("frmEcrPrgTec%1Keyboard").arg(ModelName(model)));
  auto* rgSize = new QGroupBox(QStringLiteral("Size of Paper"), this);
  rgSize->setObjectName(QStringLiteral("rgSize"));
  auto* sizeBox = new QVBoxLayout(rgSize);
  // Position 1 in m_size is the ledger sheet, which EditKeyboard asks for by that index; Letter is
  // checked at the start.
  for (const char* item : {"2 - 8 1/2 x 11 Sheets  ( Letter )", "1 - 11 x 17 Sheet  ( Ledger )"}) {
    m_size << new QRadioButton(QLatin1StringView(item), rgSize);
    sizeBox->addWidget(m_size.back());
  }
  m_size.front()->setChecked(true);
  Body()->addWidget(rgSize);

  auto* pnlLevel =
      new QGroupBox(HasLevels(model) ? QStringLiteral("Keyboard Level") : QStringLiteral("Keyboard Type"), this);
  pnlLevel->setObjectName(QStringLiteral("pnlLevel"));
  auto* levelBox = new QHBoxLayout(pnlLevel);
  // The position of a button is the choice passed to EditKeyboard: 0 to 2 for the levels, 0 for
  // Ordinary and 1 for Flat.
  const QList<std::pair<const char*, const char*>> choices =
      HasLevels(model)
          ? QList<std::pair<const char*, const char*>>{{"btnKeyboard1", "Level 1"},
                                                       {"btnKeyboard2", "Level 2"},
                                                       {"btnKeyboard3", "Level 3"}}
          : QList<std::pair<const char*, const char*>>{{"btnKeyboardOrd", "Ordinary"}, {"btnKeyboardFlat", "Flat"}};
  for (const auto& [name, caption] : choices) {
    auto* button = new QPushButton(QLatin1StringView(caption), pnlLevel);
    button->setObjectName(QLatin1StringView(name));
    connect(button, &QPushButton::clicked, this, [this, button] { btnKeyboardClick(button); });
    levelBox->addWidget(button);
    m_choices << button;
  }
  Body()->addWidget(pnlLevel);

  auto* pnlPK2 = new QGroupBox(QStringLiteral("Optional Hardware"), this);
  pnlPK2->setObjectName(QStringLiteral("pnlPK2"));
  auto* pk2Box = new QHBoxLayout(pnlPK2);
  m_pk2 = new QPushButton(QStringLiteral("PK-2"), pnlPK2);
  m_pk2->setObjectName(QStringLiteral("btnPK2"));
  connect(m_pk2, &QPushButton::clicked, this, &TfrmEcrPrgTecFamilyKeyboard::btnPK2Click);
  pk2Box->addWidget(m_pk2);
  Body()->addWidget(pnlPK2);

  // The Fs1650 form offers its buttons only once its tables are open.
  if (model == TModel::Fs1650) {
    for (QPushButton* button : m_choices) button->setEnabled(false);
    m_pk2->setEnabled(false);
  }
}

// Covers a window destroyed without OK or Cancel. After either of them the slots are already empty
// and this does nothing.
TfrmEcrPrgTecFamilyKeyboard::~TfrmEcrPrgTecFamilyKeyboard() {
  CloseTables();
}

// Finds the model's PLU, preset and keyboard programs by class name under the owning register and
// opens their tables. It may be called repeatedly, as activation and both editors do: tables still
// active are kept. On false some slots may be unset, so callers return without using them; those
// opened so far remain noted for CloseTables.
bool TfrmEcrPrgTecFamilyKeyboard::OpenTables() {
  auto* ecr = Prg() ? dynamic_cast<tEcr*>(Prg()->Owner()) : nullptr;
  if (!ecr) return false;
  const QString prefix = QStringLiteral("tEcrPrgTec") + ModelName(m_model);
  const std::pair<TOpened*, const char*> wanted[] = {{&m_plu, "PLU"}, {&m_preset, "PLUPreset"}, {&m_keyboard, "Sfkc"}};
  for (const auto& [slot, suffix] : wanted) {
    if (slot->table && slot->table->Active()) continue;
    slot->prg = ecr->FindPrgByClass(prefix + QLatin1StringView(suffix));
    if (!slot->prg) return false;
    // Has to be read before OpenTable, which leaves no trace of whether the table was open
    // already. A table that was open belongs to someone else, and CloseTables leaves it open.
    const bool wasOpen = slot->prg->Table() && slot->prg->Table()->Active();
    slot->table = &slot->prg->OpenTable();
    slot->opened = !wasOpen;
  }
  // The Fs1650 keyboard has no key order of its own: its rows are in number order.
  if (m_model != TModel::Fs1650) m_keyboard.table->SetIndexName(QStringLiteral("Key"));
  return true;
}

// Closes just the tables that OpenTables opened itself, then resets the slots. A second call finds
// nothing to close, and a later OpenTables looks the programs up afresh.
void TfrmEcrPrgTecFamilyKeyboard::CloseTables() {
  for (TOpened* slot : {&m_plu, &m_preset, &m_keyboard}) {
    if (slot->opened && slot->table && slot->table->Active()) slot->table->Close();
    *slot = TOpened{};
  }
}

// When the tables cannot be opened the buttons stay as the constructor left them, which on the
// Fs1650 means disabled.
void TfrmEcrPrgTecFamilyKeyboard::FormActivate() {
  if (!OpenTables()) return;
  for (QPushButton* button : m_choices) button->setEnabled(true);
  m_pk2->setEnabled(true);
}

// The editors post their rows as they store them, so OK has nothing left to write and just gives
// up the tables before closing.
void TfrmEcrPrgTecFamilyKeyboard::btnOKClick(QAbstractButton*) {
  CloseTables();
  accept();
}

void TfrmEcrPrgTecFamilyKeyboard::btnCancelClick() {
  CloseTables();
  reject();
}

// The Ma1650 knows a PLU on a key by the "Number" of its row, the other models by its code. The
// code is read as a floating value and cut to 64 bits, so one too large for 32 bits arrives whole
// and BuildFunctionKeys can refuse it.
int64_t TfrmEcrPrgTecFamilyKeyboard::PluKeyNumber(TTecFamilyKeyboardModel model, TTable& plus) {
  if (model == TModel::Ma1650) return plus.FieldByName(QStringLiteral("Number")).AsInteger();
  return static_cast<int64_t>(plus.FieldByName(QStringLiteral("PLU Code")).AsFloat());
}

// A name that is empty or just spaces gives "PLU 12" from the code; otherwise the title is "PLU -
// " and the name. The code is shown on the Ma1650 too, although its key number is the row's
// "Number".
QString TfrmEcrPrgTecFamilyKeyboard::PluTitle(TTable& plus) {
  const QString name = plus.FieldByName(QStringLiteral("PLU Name")).AsString();
  if (name.trimmed().isEmpty())
    return QStringLiteral("PLU ") +
           QString::number(static_cast<qlonglong>(plus.FieldByName(QStringLiteral("PLU Code")).AsFloat()));
  return QStringLiteral("PLU - ") + name;
}

// Fills the list from which the editor assigns functions. The main keyboard gets the fixed
// functions and the PLUs from 9600 up; the PK-2 gets PLUs alone, under their plain numbers. Key 0,
// without a title, is the empty key that the callers look up with IndexOfNumber(0).
void TfrmEcrPrgTecFamilyKeyboard::BuildFunctionKeys(TTecFamilyKeyboardModel model, TTable& plus, bool pk2,
                                                    TFunctionKeyList& keys) {
  keys.Add(QString(), 0);
  if (!pk2) AddFixedKeys(model, keys);
  // The walk runs through the whole PLU table, so its position is kept here and restored
  // afterwards for whoever else uses the table.
  const TBookmark at = plus.GetBookmark();
  for (plus.First(); !plus.Eof(); plus.Next()) {
    // PLU 12 is 9612 on the main keyboard and 12 on the PK-2. With the base added, the highest PLU
    // number that still fits is 2147474047.
    const int64_t number = PluKeyNumber(model, plus) + (pk2 ? 0 : kPluKeyBase);
    // A key number is a long integer: a PLU code past it cannot be put on a key.
    if (number > 0 && number <= INT32_MAX) keys.Add(PluTitle(plus), static_cast<int32_t>(number));
  }
  plus.GotoBookmark(at);
  // Sorting comes last because buttons refer to functions by index; an index taken before it could
  // point to another key afterwards.
  keys.Sort();
}

// Turns the row's stored look into a button for the editor; funcIndex is the key's place in the
// list and is not read from the row.
TButtonProps TfrmEcrPrgTecFamilyKeyboard::ButtonOf(TTable& row, const TFunctionKeyList& keys, int funcIndex) {
  TButtonProps b;
  b.FuncIndex = funcIndex;
  const TField& title = row.FieldByName(QStringLiteral("Title"));
  // A null title means that the key was not given a legend, so it shows its function's title. A
  // legend the user emptied is stored as BlankLegend and turned back into an empty text below,
  // which keeps the two cases apart.
  b.Title = title.IsNull() && funcIndex >= 0 ? keys[funcIndex].Title : title.AsString();
  if (b.Title == BlankLegend()) b.Title.clear();
  b.BtnType = row.FieldByName(QStringLiteral("BtnType")).AsInteger();
  b.Color = SwapRedBlue(static_cast<uint32_t>(row.FieldByName(QStringLiteral("Color")).AsInteger()));
  b.Font.Name = row.FieldByName(QStringLiteral("FontName")).AsString();
  b.Font.Color = SwapRedBlue(static_cast<uint32_t>(row.FieldByName(QStringLiteral("FontColor")).AsInteger()));
  b.Font.Size = row.FieldByName(QStringLiteral("FontSize")).AsInteger();
  b.Font.Bold = row.FieldByName(QStringLiteral("FontBold")).AsBoolean();
  b.Font.Italic = row.FieldByName(QStringLiteral("FontItalic")).AsBoolean();
  b.Font.Underline = row.FieldByName(QStringLiteral("FontUnderline")).AsBoolean();
  b.Font.StrikeOut = row.FieldByName(QStringLiteral("FontStrikeOut")).AsBoolean();
  const TField& picture = row.FieldByName(QStringLiteral("Picture"));
  b.HasPicture = !picture.IsNull() && !picture.AsBytes().isEmpty();
  if (b.HasPicture) b.Picture = picture.AsBytes();
  return b;
}

// Writes the look of a key, not its code. The row must already be in edit mode, and the caller
// posts it. An empty title is stored as BlankLegend, because ButtonOf would replace a null one
// with the function's title.
void TfrmEcrPrgTecFamilyKeyboard::StoreFace(TTable& row, const TButtonProps& b) {
  row.FieldByName(QStringLiteral("Title")).SetAsString(b.Title.isEmpty() ? BlankLegend() : b.Title);
  row.FieldByName(QStringLiteral("BtnType")).SetAsInteger(b.BtnType);
  row.FieldByName(QStringLiteral("Color")).SetAsInteger(SwapRedBlue(b.Color));
  row.FieldByName(QStringLiteral("FontName")).SetAsString(b.Font.Name);
  row.FieldByName(QStringLiteral("FontColor")).SetAsInteger(SwapRedBlue(b.Font.Color));
  row.FieldByName(QStringLiteral("FontSize")).SetAsInteger(b.Font.Size);
  row.FieldByName(QStringLiteral("FontBold")).SetAsBoolean(b.Font.Bold);
  row.FieldByName(QStringLiteral("FontItalic")).SetAsBoolean(b.Font.Italic);
  row.FieldByName(QStringLiteral("FontUnderline")).SetAsBoolean(b.Font.Underline);
  row.FieldByName(QStringLiteral("FontStrikeOut")).SetAsBoolean(b.Font.StrikeOut);
  TField& picture = row.FieldByName(QStringLiteral("Picture"));
  // Without a picture the field is cleared, so one removed in the editor does not stay in the row.
  if (b.HasPicture && !b.Picture.isEmpty())
    picture.SetAsBytes(AsBitmap(b.Picture));
  else
    picture.Clear();
}

// On success the preset table is left on the row found, and the callers read or edit it there.
// Numbers below 1 stand for a key without a preset row and are refused without a search.
bool TfrmEcrPrgTecFamilyKeyboard::LocatePreset(int64_t number) {
  return number > 0 && m_preset.table->Locate(QStringLiteral("Number"), QVariant(qlonglong(number)));
}

// Changes a key's PLU number, with the 9600 already taken off, into the code that the preset table
// stores. On the Ma1650 this needs a search by "Number"; if no PLU has it the result is 0, which
// the loading code reads as no PLU. The PLU table returns to its former row.
int64_t TfrmEcrPrgTecFamilyKeyboard::PluCodeOfKey(int64_t keyNumber) {
  if (m_model != TModel::Ma1650) return keyNumber;
  TTable& plus = *m_plu.table;
  const TBookmark at = plus.GetBookmark();
  int64_t code = 0;
  if (plus.Locate(QStringLiteral("Number"), QVariant(qlonglong(keyNumber))))
    code = static_cast<int64_t>(plus.FieldByName(QStringLiteral("PLU Code")).AsFloat());
  plus.GotoBookmark(at);
  return code;
}

// The reverse of PluCodeOfKey, used while loading. On the Ma1650 a PLU with code 500 in row number
// 3 gives 3; the other models return the code itself. A code without a PLU gives -1, as 0 could be
// taken for a number.
int64_t TfrmEcrPrgTecFamilyKeyboard::KeyNumberOfPluCode(int64_t pluCode) {
  if (m_model != TModel::Ma1650) return pluCode;
  TTable& plus = *m_plu.table;
  const TBookmark at = plus.GetBookmark();
  int64_t number = -1;
  if (plus.Locate(QStringLiteral("PLU Code"), QVariant(double(pluCode))))
    number = plus.FieldByName(QStringLiteral("Number")).AsInteger();
  plus.GotoBookmark(at);
  return number;
}

void TfrmEcrPrgTecFamilyKeyboard::btnKeyboardClick(QPushButton* sender) {
  const int choice = static_cast<int>(m_choices.indexOf(sender));
  // A button that is not in the list has index -1 and is treated as the first choice.
  EditKeyboard(std::max(0, choice));
}

// Loads one level or type into buttons, runs the editor and stores the buttons by the same index.
// The loading and storing walks must therefore visit the rows in the same order.
void TfrmEcrPrgTecFamilyKeyboard::EditKeyboard(int choice) {
  if (!OpenTables()) return;
  TTable& keyboard = *m_keyboard.table;
  TTable& preset = *m_preset.table;
  TFunctionKeyList keys;
  BuildFunctionKeys(m_model, *m_plu.table, false, keys);

  const bool levels = HasLevels(m_model);
  // Ordinary and Flat share the same 154 rows, so there choice affects just the sheet layout and
  // the level stays 0.
  const int level = levels ? choice : 0;
  const int count = levels ? kLevelKeys : kTypeKeys;
  // The preset row of a keyboard row: by its position within its level on
  // the level keyboards (position 154 of the first level has none), its own
  // number on the others.
  auto presetNumber = [&](int lvl, int index) -> int64_t {
    if (!levels) return keyboard.FieldByName(QStringLiteral("Number")).AsInteger();
    // The Fs1450 is walked in the order of its "Key" index, so the loop's index says nothing about
    // a row's number and the position comes from "Number". The Fs1650 is walked in number order,
    // where index + 1 is the position.
    const int position = m_model == TModel::Fs1450
                             ? keyboard.FieldByName(QStringLiteral("Number")).AsInteger() - kLevelKeys * lvl
                             : index + 1;
    // Position 5 on the second level gives 154 * 1 + 5 = 159. Position 154 leaves a remainder of
    // 0, which gives 0 on the first level and 154 on the second.
    return int64_t{kGridCells} * lvl + position % kGridCells;
  };
  auto gotoLevel = [&](int lvl) {
    if (!levels) {
      keyboard.First();
      return;
    }
    const QString field = m_model == TModel::Fs1450 ? QStringLiteral("Key") : QStringLiteral("Number");
    // Level 2, the third one, starts at 255 * 2 + 1 = 511. If that row is missing, going past the
    // last row sets the end mark, so ForRows visits nothing instead of working on the wrong rows.
    if (!keyboard.Locate(field, QVariant(kLevelKeys * lvl + 1))) keyboard.Last(), keyboard.Next();
  };

  TButtonList buttons;
  gotoLevel(level);
  ForRows(keyboard, count, [&](int index) {
    const int32_t code = keyboard.FieldByName(QStringLiteral("Code")).AsInteger();
    int func = -1;
    // A preset-code key is shown as the PLU its preset row names: code 12 becomes function 9612,
    // or 9603 on the Ma1650 if that PLU has number 3. Without a preset row, a code or a matching
    // PLU, func stays below 0 and the key keeps its stored code.
    if (code == kPresetCode && LocatePreset(presetNumber(level, index))) {
      const auto pluCode = static_cast<int64_t>(preset.FieldByName(QStringLiteral("Code")).AsFloat());
      const int64_t number = pluCode >= 1 ? KeyNumberOfPluCode(pluCode) : -1;
      if (number >= 0) func = keys.IndexOfNumber(static_cast<int32_t>(kPluKeyBase + number));
    }
    // A code the lists do not name keeps a key of its own, so it is stored back unchanged.
    if (func < 0) func = keys.IndexForCode(code);
    buttons.push_back(ButtonOf(keyboard, keys, func));
  });

  const bool ledger = m_size.at(1)->isChecked();
  // One sheet layout belongs to the Ordinary type; the Flat type and the level keyboards share the
  // other. The paper choice then selects the ledger or letter variant.
  const bool ordinary = !levels && choice == 0;
  if (ordinary)
    m_pep.Execute(ledger ? 0 : 1, ledger ? 15 : 7, 6, ledger ? 0 : 8, ledger ? 0 : 6, 0.5, 0.5, 0.25, 0.25, 0.25, false,
                  keys, buttons, true, true);
  else
    m_pep.Execute(ledger ? 0 : 1, ledger ? 22 : 14, 7, ledger ? 0 : 8, ledger ? 0 : 7, 0.666, 0.5, 0.025, 0.065, 0.09,
                  false, keys, buttons, true, true);

  const int emptyKey = keys.IndexOfNumber(0);
  // Stores one button in the current keyboard row. A button without a function is stored as the
  // empty key.
  auto store = [&](int lvl, int index, bool keepPresetKeys) {
    const TButtonProps& b = buttons.at(static_cast<size_t>(index));
    const int32_t number = keys.CodeOf(b.FuncIndex >= 0 ? b.FuncIndex : emptyKey);
    const bool pluKey = number >= kPluKeyBase;
    // On a level other than the edited one, a key that is already a preset key stays wholly
    // untouched, look included, when the layout also puts a preset or PLU key there. Its own
    // preset row goes on naming its PLU.
    if (keepPresetKeys && keyboard.FieldByName(QStringLiteral("Code")).AsInteger() == kPresetCode &&
        (number == kPresetCode || pluKey))
      return;
    keyboard.Edit();
    // The keyboard table has no PLU numbers: 9612 is stored as code 96 here, and the PLU's code
    // goes into the preset row below.
    keyboard.FieldByName(QStringLiteral("Code")).SetAsInteger(pluKey ? kPresetCode : number);
    StoreFace(keyboard, b);
    keyboard.Post();
    // A level has 255 keys but 154 preset rows. Without the index limit, the remainder in
    // presetNumber would lead a later key to the preset row of an earlier one.
    if (pluKey && (!levels || index < kGridCells) && LocatePreset(presetNumber(lvl, index))) {
      preset.Edit();
      preset.FieldByName(QStringLiteral("Code")).SetAsFloat(double(PluCodeOfKey(number - kPluKeyBase)));
      preset.Post();
    }
  };
  if (m_model == TModel::Fs1450) {
    // The edited layout goes onto every level; another level keeps the
    // preset-code keys it has where the layout also puts one.
    keyboard.First();
    // ForRows stops on the row after its last, so the next pass starts on the next level without a
    // search: keys 1 to 255, 256 to 510 and 511 to 765.
    for (int lvl = 0; lvl < 3; ++lvl)
      ForRows(keyboard, kLevelKeys, [&](int index) { store(lvl, index, lvl != level); });
  } else {
    // Loading left the table beyond the level, so it is placed again. The walk is limited to the
    // buttons there are, since a short table may have given fewer than count.
    gotoLevel(level);
    ForRows(keyboard, std::min<int>(count, static_cast<int>(buttons.size())),
            [&](int index) { store(level, index, false); });
  }
}

// Edits the 130 keys of the PK-2. They have no rows in the keyboard table: code and look both live
// in the preset table, and a key can carry just a PLU or nothing.
void TfrmEcrPrgTecFamilyKeyboard::btnPK2Click() {
  if (!OpenTables()) return;
  TTable& preset = *m_preset.table;
  TFunctionKeyList keys;
  BuildFunctionKeys(m_model, *m_plu.table, true, keys);
  const int emptyKey = keys.IndexOfNumber(0);
  // The PK-2 rows follow those of the main keyboard: after 154 rows on the Ma models, and after
  // three levels of 154, that is 462, on the Fs models. They run from 155 to 284 or from 463 to
  // 592.
  const int first = m_model == TModel::Ma1450 || m_model == TModel::Ma1650 ? 155 : 463;

  TButtonList buttons;
  auto gotoFirst = [&] {
    if (!preset.Locate(QStringLiteral("Number"), QVariant(first))) preset.Last(), preset.Next();
  };
  gotoFirst();
  ForRows(preset, kPk2Keys, [&](int) {
    const auto pluCode = static_cast<int64_t>(preset.FieldByName(QStringLiteral("Code")).AsFloat());
    const int64_t number = pluCode >= 1 ? KeyNumberOfPluCode(pluCode) : -1;
    int func = number >= 1 ? keys.IndexOfNumber(static_cast<int32_t>(number)) : -1;
    // A key with no PLU, or with one that the list lacks, goes to the editor as the empty key.
    if (func < 0) func = emptyKey;
    buttons.push_back(ButtonOf(preset, keys, func));
  });

  m_pep.Execute(0, 13, 10, 0, 0, 0.666, 0.5, 0.111, 0.075, 0.375, false, keys, buttons, true, true);

  gotoFirst();
  ForRows(preset, static_cast<int>(buttons.size()), [&](int index) {
    const TButtonProps& b = buttons.at(static_cast<size_t>(index));
    const int32_t number = keys.CodeOf(b.FuncIndex >= 0 ? b.FuncIndex : emptyKey);
    preset.Edit();
    // The list holds plain PLU numbers here, so no 9600 is taken off. The empty key is stored as
    // 0, which loading reads as no PLU.
    preset.FieldByName(QStringLiteral("Code")).SetAsFloat(number > 0 ? double(PluCodeOfKey(number)) : 0.0);
    StoreFace(preset, b);
    preset.Post();
  });
}

// Registers the four keyboard editors under their class names as text. The name and the template
// argument of a line have to agree, or one model's name would bring up another's keyboard.
void RegisterTecFamilyKeyboardForms() {
  RegisterTecEditor<TfrmEcrPrgTecFs1450Keyboard>(QStringLiteral("TfrmEcrPrgTecFs1450Keyboard"));
  RegisterTecEditor<TfrmEcrPrgTecMa1450Keyboard>(QStringLiteral("TfrmEcrPrgTecMa1450Keyboard"));
  RegisterTecEditor<TfrmEcrPrgTecFs1650Keyboard>(QStringLiteral("TfrmEcrPrgTecFs1650Keyboard"));
  RegisterTecEditor<TfrmEcrPrgTecMa1650Keyboard>(QStringLiteral("TfrmEcrPrgTecMa1650Keyboard"));
}
