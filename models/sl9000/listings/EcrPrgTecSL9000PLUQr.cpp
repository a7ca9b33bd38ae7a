/*
 * Builds the PLU listing for three ROMs from one class, the ROM deciding which items a block holds
 * and how high it is. PluItems describes the block and the base class makes the controls from it;
 * before each block prints, DetailBand1BeforePrint sets the bold names and writes the texts of the
 * coded fields into their labels. The item names in the list and the names looked up in that hook
 * have to match, as the lookups are used without a null check.
 */
#include "models/sl9000/listings/EcrPrgTecSL9000PLUQr.h"

#include "framework/forms/EcrPrgMntGrdQr.h"
#include "platform/db/Table.h"
#include "platform/report/Report.h"
#include "platform/report/ReportBand.h"
#include "platform/report/ReportControls.h"

namespace {

using TItem = TFrmEcrPrgTecSL9000BlockQr::TItem;
using TRom = TFrmEcrPrgTecSL9000PLUQr::TRom;
constexpr double kC1 = TFrmEcrPrgTecSL9000Qr::kColumn1;
constexpr double kC2 = TFrmEcrPrgTecSL9000Qr::kColumn2;
constexpr double kC3 = TFrmEcrPrgTecSL9000Qr::kColumn3;
constexpr double kC4 = TFrmEcrPrgTecSL9000Qr::kColumn4;
// Where the figures of the first column end.
constexpr double kEnd1 = 158;

// Starts from the items common to all ROMs and appends the later ones. Appending is enough, since
// each item carries its own line and place and the base class does not depend on their order.
std::vector<TItem> PluItems(TRom rom) {
  std::vector<TItem> items = {
      {1, kC1, "PLU Number", "PLU_Number", 0, kEnd1},
      {1, kC2, "Commodity Name 1", "Name1", kC3},
      {2, kC1, "UPC Number", "UPC_Number", 0, kEnd1},
      {2, kC2, "Commodity Name 2", "Name2", kC3},
      {3, kC1, "Dept Number", "Dept_Number", 0, kEnd1},
      {3, kC2, "Commodity Name 3", "Name3", kC3},
      {4, kC1, "Mode", nullptr, kC1 + 45, 0, nullptr, "lblMode"},
      {4, kC2, "Commodity Name 4", "Name4", kC3},
      {5, kC1, "Unit Price", "Unit_Price", 0, kEnd1},
      // The longest unit runs past the third column: the tare follows it.
      {5, kC2, "per", nullptr, kC2 + 25, 0, nullptr, "lblFlag"},
      {5, 390, "Tare Weight", "Tare_Weight", 0, 530},
      {6, kC1, "Shelf Life", "Shelf", 0, 128, "days"},
      {6, kC2, "Pieces", "Pieces", 0, 300},
      {6, kC3, "Relish", "Relish", 0, 460, "days"},
  };
  if (rom != TRom::V10) {
    items.push_back({5, kC4, "Percent Tare", "Percent_Tare", 0, 700, "%"});
    items.push_back({7, kC3, "Compulsory Tare", "Compulsory_Tare", 0, 520});
    items.push_back({7, kC4, "Safe Handling ", "Safe_Handling", 0, 700});
  }
  // Added on top of the V23 items. lblDiscountType exists for this ROM alone, so whoever fills it
  // must check the ROM first.
  if (rom == TRom::V28) {
    items.push_back({6, kC4, "Logo", "Logo", 0, 640});
    items.push_back({7, kC1, "Discount", "Discount", 0, kEnd1});
    items.push_back({7, kC2, "Discount Type", nullptr, kC2 + 100, 0, nullptr, "lblDiscountType"});
  }
  return items;
}

QString CodeText(const QVariant& code, std::initializer_list<std::pair<int, const char*>> texts) {
  bool ok = false;
  const int value = code.toInt(&ok);
  // Without this check an invalid or non-numeric value would count as 0 and print the text of code
  // 0, "Weight" for a mode. As it is, mode 1 gives "By Amount" and mode 7 prints as "7".
  if (ok)
    for (const auto& [number, text] : texts)
      if (number == value) return QLatin1StringView(text);
  return code.toString();
}

}  // namespace

// The height is the number of lines times 16 plus 1: 97 for the six lines of V10, 113 for seven.
// The base is built first, so it is given the parameter rom, as m_rom is not set yet.
TFrmEcrPrgTecSL9000PLUQr::TFrmEcrPrgTecSL9000PLUQr(TRom rom)
    : TFrmEcrPrgTecSL9000BlockQr(QStringLiteral("PLU"), rom == TRom::V10 ? 97 : 113, PluItems(rom)), m_rom(rom) {
  DetailBand1()->SetBeforePrint([this](TReportBand&, bool&) { DetailBand1BeforePrint(); });
}

void TFrmEcrPrgTecSL9000PLUQr::Arrange(TTable& table) {
  // The listing's own cursor, in PLU number order whatever the grid shows.
  table.SetIndexName(QString());
}

QString TFrmEcrPrgTecSL9000PLUQr::ModeText(const QVariant& mode) {
  return CodeText(mode, {{0, "Weight"}, {1, "By Amount"}, {2, "Fix Price"}});
}

QString TFrmEcrPrgTecSL9000PLUQr::FlagText(const QVariant& flag) {
  // Each unit has a pair of codes, the second one higher and marked "(Open)": 20 is "1/2 Lb" and
  // 21 "1/2 Lb (Open)". A code between the pairs, such as 22, prints as "22".
  return CodeText(flag, {{10, "1 Lb or 1 Kg or 100 g"},
                         {11, "1 Lb or 1 Kg or 100 g (Open)"},
                         {20, "1/2 Lb"},
                         {21, "1/2 Lb (Open)"},
                         {30, "100 g (100g base)"},
                         {31, "100 g (100g base) (Open)"},
                         {40, "1/4 Lb"},
                         {41, "1/4 Lb (Open)"},
                         {50, "1 Kg (Kg base)"},
                         {51, "1 Kg (Kg base) (Open)"}});
}

QString TFrmEcrPrgTecSL9000PLUQr::DiscountTypeText(const QVariant& type) {
  return CodeText(type, {{0, "Amount"}, {1, "Discount"}});
}

void TFrmEcrPrgTecSL9000PLUQr::DetailBand1BeforePrint() {
  for (int i = 1; i <= 4; ++i) {
    const QString n = QString::number(i);
    // For V10 the test stops before the Bold fields are read, and the names print plain.
    Value(QStringLiteral("Name") + n)->Font().bold =
        m_rom != TRom::V10 && RowValue(QStringLiteral("Bold") + n).toBool();
  }
  // These labels have no field behind them, so they keep the previous row's text unless they are
  // filled for each block.
  Label(QStringLiteral("lblMode"))->SetCaption(ModeText(RowValue(QStringLiteral("Mode"))));
  Label(QStringLiteral("lblFlag"))->SetCaption(FlagText(RowValue(QStringLiteral("Flag"))));
  if (m_rom == TRom::V28)
    Label(QStringLiteral("lblDiscountType"))->SetCaption(DiscountTypeText(RowValue(QStringLiteral("Discount_Type"))));
}

void RegisterSL9000PLUListings() {
  // Registration builds a listing without arguments, so each ROM needs a class of its own whose
  // default constructor passes the ROM on.
  RegisterSL9000Listing<TFrmEcrPrgTecSL9000PLUQr>(QStringLiteral("TFrmEcrPrgTecSL9000PLUQr"));
  RegisterSL9000Listing<TFrmEcrPrgTecSL9000PLUV23Qr>(QStringLiteral("TFrmEcrPrgTecSL9000PLUV23Qr"));
  RegisterSL9000Listing<TFrmEcrPrgTecSL9000PLUV28Qr>(QStringLiteral("TFrmEcrPrgTecSL9000PLUV28Qr"));
}
