/*
 * Describes the Ma1535's printed listings as data and hands them to the layout code shared with
 * the Fs2600. Column listings are a list of headings and fields; card listings place each caption
 * and field at a line and column. Small helpers fill in the settings common to each kind. Both
 * description lists are built on first use and then kept, so the references given out stay valid
 * while the program runs.
 */
#include "models/ma1535/forms/EcrPrgTecMa1535ListingsQr.h"

namespace {

using TMa1535Columns = std::vector<std::pair<QString, QString>>;

// Fills in what the column listings share: the title band and the page caption. The columns come
// by value and are moved into the description, so a caller's kLines is copied and can serve
// several listings. In each pair the heading comes first and the table's field second.
TFs2600ColumnListingDesc Ma1535Columns(const char* cls, const char* title, TMa1535Columns columns,
                                      bool landscape = false) {
  TFs2600ColumnListingDesc d;
  d.className = QLatin1StringView(cls);
  d.title = QLatin1StringView(title);
  d.landscape = landscape;
  d.titleBand = true;
  d.pageCaption = QStringLiteral("Page : ");
  d.columns = std::move(columns);
  return d;
}

// Shared by the four message listings, whose tables have the same two fields.
const TMa1535Columns kLines = {{"Line Number", "Line Number"}, {"Line Text", "Line Text"}};

// Pairs of one card column, from its first line down; an empty caption
// prints the value alone.
void Ma1535Down(TFs2600CardListingDesc& d, int column, const TMa1535Columns& pairs) {
  int line = 1;
  for (const auto& [caption, field] : pairs) d.pairs.push_back({line++, column, caption, field});
}

// Makes a card without pairs; the caller adds them. In the listings below, the lines given equal
// the highest line number the pairs use: the cashier card has 5 because its third column holds
// five pairs.
TFs2600CardListingDesc Ma1535Card(const char* cls, const char* title, bool landscape, int lines) {
  TFs2600CardListingDesc d;
  d.className = QLatin1StringView(cls);
  d.title = QLatin1StringView(title);
  d.landscape = landscape;
  d.lines = lines;
  d.pageCaption = QStringLiteral("Page: ");
  d.dateCaption = QStringLiteral("Date Printed: ");
  return d;
}

}  // namespace

const std::vector<TFs2600ColumnListingDesc>& Ma1535ColumnListings() {
  // Headings may differ from field names, as with "Media Num" for the field "Media Number", so a
  // new heading must not be carried over to the field. The media tender key listing, with ten
  // columns, is the one that passes true for landscape.
  static const std::vector<TFs2600ColumnListingDesc> descs = {
      Ma1535Columns("TFrmEcrPrgTecMA1535AdMsgQr", "Advertisement Message", kLines),
      // The report header name table prints under this one's title too.
      Ma1535Columns("TFrmEcrPrgTecMA1535StoreMsgQr", "Store Message", kLines),
      Ma1535Columns("TFrmEcrPrgTecMA1535DisplayMsgQr", "Display Message", kLines),
      Ma1535Columns("TFrmEcrPrgTecMA1535EndorseMsgQr", "Endorsement Message", kLines),
      Ma1535Columns("TFrmEcrPrgTec1535DeptGrpQr", "Department Group Name",
                    {{"Group Number", "Group Number"}, {"Group Name", "Group Name"}}),
      Ma1535Columns("TFrmEcrPrgTecMA1535FinRptItemsQr", "Financial Report Items",
                    {{"Item Number", "ItemNumber"}, {"Caption", "Caption"}}),
      Ma1535Columns("TFrmEcrPrgTecMA1535PLUCshrRptQr", "PLU Cashier Report Setting",
                    {{"Line Number", "Line Number"}, {"PLU Code", "PLU Code"}}),
      Ma1535Columns("TFrmEcrPrgTecMA1535PLUGrpQr", "PLU Group Name",
                    {{"PLU Group Number", "PLU Group Num"}, {"PLU Group Name", "PLU Group Name"}}),
      Ma1535Columns("TFrmEcrPrgTecMA1535PLULinkQr", "PLU Link Table",
                    {{"PLU Table", "PLU Table"}, {"PLU Number", "PLU Number"}}),
      Ma1535Columns("TFrmEcrPrgTecMA1535PLUStockQr", "PLU Stock", {{"PLU Code", "PLU Code"}, {"PLU Stock", "PLU Stock"}}),
      Ma1535Columns("TFrmEcrPrgTecMA1535PLUSaleQr", "PLU Sale",
                    {{"List Number", "List Num"},
                     {"List Name", "List Name"},
                     {"List Begin Date", "List Begin Date"},
                     {"List End Date", "List End Date"}}),
      Ma1535Columns("TFrmEcrPrgTecMa1535MediaTenderKeyQr", "Media Tender Key",
                    {{"Media Num", "Media Number"},
                     {"Caption", "Caption"},
                     {"HALO", "Halo"},
                     {"LALO", "Lalo"},
                     {"NoOverTend", "NoOverTend"},
                     {"NoShortTend", "NoShortTend"},
                     {"NoDrawerOpen", "NoDrawerOpen"},
                     {"NonAddReq", "NonAddReq"},
                     {"STBfFinalReq", "STBfFinalReq"},
                     {"PriceTendReq", "PriceTendReq"}},
                    true),
  };
  return descs;
}

const std::vector<TFs2600CardListingDesc>& Ma1535CardListings() {
  // The lambda runs once, when the function is first called; later calls return the same vector.
  static const std::vector<TFs2600CardListingDesc> descs = [] {
    std::vector<TFs2600CardListingDesc> d;
    TFs2600CardListingDesc cashier = Ma1535Card("TFrmEcrPrgTec1535CashierQR", "Cashier Listing", false, 5);
    Ma1535Down(cashier, 1, {{"Cashier Num", "Cashier Num"}, {"Cashier Name", "Cashier Name"},
                            {"Cashier Code", "Cashier Code"}, {"", "HaloLalo"}});
    Ma1535Down(cashier, 2, {{"Commission Rate", "Comm Rate"}, {"Commission Factor", "Comm Factor"},
                            {"Returns are Prohibited", "ProhibRtn"}, {"Disc/Chg Prohibited", "ProhibDiscChg"}});
    Ma1535Down(cashier, 3, {{"Neg PLU or Dept Prohibited", "ProhibNegPLUDept"},
                            {"Tax Exempt, V&S Cpn Prohib", "ProhibTxExVCpSCp"},
                            {"Less Than 0 Prohibited", "ProhibLThanZero"}, {"Paid Out Op. Prohibited", "ProhibPaidOut"},
                            {"Cashier Status", "Cashier Status"}});
    d.push_back(cashier);

    TFs2600CardListingDesc dept = Ma1535Card("TFrmEcrPrgTecMa1535DeptQr", "Department", false, 4);
    // This assignment replaces the whole list of pairs, so it has to come before the loop that
    // appends the rest.
    dept.pairs = {{1, 1, QStringLiteral("Department Number"), QStringLiteral("Dept Number")},
                  {1, 2, QStringLiteral("Department Name"), QStringLiteral("Dept Name")}};
    // Each inner list here is one line read from left to right, whereas the lists given to
    // Ma1535Down are columns read from top to bottom.
    const std::vector<TMa1535Columns> deptLines = {
        {{"Price 1", "Price1"}, {"Tax Number", "Tax No"}, {"Group No", "Group No"}, {"HALO", "Halo"}, {"LALO", "Lalo"}},
        {{"Single", "Single"}, {"", "Store Coupon"}, {"Age Restr.", "Age Restr"}, {"Hash", "Hash"}, {"", "Sign"}},
        {{"Gasoline", "Gas"}, {"Zero Price Code", "Zero Price Code"}, {"Food Stamp", "FS Print"}, {"Scale", "Scale"},
         {"Manual Tare", "Tare2"}}};
    for (size_t l = 0; l < deptLines.size(); ++l)
      for (size_t c = 0; c < deptLines[l].size(); ++c)
        dept.pairs.push_back({int(l) + 2, int(c) + 1, deptLines[l][c].first, deptLines[l][c].second});
    d.push_back(dept);

    // Five columns of five pairs fill all five lines of this landscape card. A pair added to a
    // column would need a larger line count.
    TFs2600CardListingDesc plu = Ma1535Card("TFrmEcrPrgTec1535PLURptQR", "PLU LISTING", true, 5);
    Ma1535Down(plu, 1, {{"PLU Name", "PLU Name"}, {"PLU Num", "PLU Code"}, {"Price 1", "Price1"}, {"Price 2", "Price2"},
                        {"", "Price3"}});
    Ma1535Down(plu, 2, {{"Tax 1", "Tax1"}, {"Tax 2", "Tax2"}, {"Tax 3", "Tax3"}, {"Tax 4", "Tax4"},
                        {"Food Stamp", "Food Stamp"}});
    Ma1535Down(plu, 3, {{"Sign", "Negative"}, {"Scale", "Scale"}, {"HiCone", "HiCone"}, {"Mix & Match", "MandM"},
                        {"Manual Tare", "Manual Tare"}});
    Ma1535Down(plu, 4, {{"Group Num", "Group No"}, {"Link Dept Num", "Link Dept No"}, {"HALO", "Halo"},
                        {"LALO", "Lalo"}, {"FS Print", "FS Print"}});
    Ma1535Down(plu, 5, {{"Link PLU 1", "Link PLU1"}, {"Link PLU 2", "Link PLU2"}, {"Link PLU 3", "Link PLU3"},
                        {"Tare Table", "Tare Table"}, {"Weight Code", "Wt Code"}});
    d.push_back(plu);
    return d;
  }();
  return descs;
}

// Asking for the two lists builds them if nothing has done so before.
void RegisterMa1535Listings() {
  RegisterFs2600LayoutListings(Ma1535ColumnListings(), Ma1535CardListings());
}
