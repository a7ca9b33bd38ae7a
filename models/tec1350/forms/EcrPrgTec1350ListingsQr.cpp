/*
 * Describes the printed listings of the 1350 program tables as data and builds a report from a
 * description when one is asked for. Two descriptor lists, each built on first use, feed two
 * report classes: one prints a row as a line under column captions, the other as a block of
 * caption and value pairs. Registration walks both lists and ties each class name to a factory
 * holding a reference to its descriptor, so the descriptors must outlive the registration. Both
 * Arrange overrides put the table into key order before the base class does its part.
 */
#include "models/tec1350/forms/EcrPrgTec1350ListingsQr.h"

#include <algorithm>

#include "platform/db/Table.h"
#include "platform/report/Report.h"
#include "platform/report/ReportBand.h"
#include "platform/report/ReportControls.h"
#include "tec/program/forms/EcrPrgTecForms.h"

namespace {

using TListingColumns1350 = QList<std::pair<QString, QString>>;

constexpr double kListingTitleSize1350 = 20;
constexpr double kListingFontSize1350 = 10;

// Columns whose caption is their field.
TListingColumns1350 SameColumns1350(std::initializer_list<const char*> names) {
  TListingColumns1350 columns;
  for (const char* n : names) columns.append({QLatin1StringView(n), QLatin1StringView(n)});
  return columns;
}

// Leaves titleBand false; a listing that wants the title band sets it on the returned copy before
// storing it.
TTec1350ColumnListingDesc ColumnListing1350(const char* cls, const char* title, TListingColumns1350 columns) {
  return {QLatin1StringView(cls), QLatin1StringView(title), false, std::move(columns)};
}

TTec1350CardListingDesc DeptCard1350() {
  TTec1350CardListingDesc d{QStringLiteral("TFrmEcrPrgTec1350DPQr"), QStringLiteral("Department"), 3, {}, {}, 0};
  const char* const pairs[5][3][2] = {
      {{"Code", "Code"}, {"Name", "Name"}, {"Price", "Price"}},
      {{"Preset DP", "Preset DP"}, {"Singlr Item", "Single Item"}, {"Neg DP", "Negative DP"}},
      {{"Hash DP", "HASH DP"}, {"Food Stampable/GST TXBL", "Food Stampable/GST TXBL"}, {nullptr, nullptr}},
      {{"TXBL1 DP", "TXBL1 DP"}, {"TXBL2 DP", "TXBL2 DP"}, {"TXBL3 DP", "TXBL3 DP"}},
      {{"Profit Rate", "Profit Rate"}, {"LC", "LC"}, {"GP", "GP"}},
  };
  // Descriptor lines and columns count from 1, hence the two additions. The null pair fills up
  // column 3, which has only two entries, and is skipped, so 14 pairs result.
  for (int c = 0; c < 5; ++c)
    for (int l = 0; l < 3; ++l)
      if (pairs[c][l][0])
        d.pairs.push_back({l + 1, c + 1, QLatin1StringView(pairs[c][l][0]), QLatin1StringView(pairs[c][l][1])});
  return d;
}

// Columns 1 and 2 hold the 14 named tax fields on their first seven lines; columns 3 to 8 hold
// Data1 to Data64 under the "Data #" heading, which is why the heading starts from column 3.
TTec1350CardListingDesc TaxCard1350() {
  constexpr int kPoolLines = 12;
  TTec1350CardListingDesc d{QStringLiteral("TFrmEcrPrgTec1350TaxQr"), QStringLiteral("Tax Table"), kPoolLines, {},
                            QStringLiteral("Data #"), 3};
  const char* const first[] = {"Tax 2A Start",    "Tax 3A Start", "Tax 1A End", "Tax 1B Cycle",
                               "Tax 1B Increase", "Tax 1% Rate",  "Tax 2A End"};
  const char* const second[] = {"Tax 2B Cycle", "Tax 2B Increase", "Tax 2% Rate", "Tax 3A End",
                                "Tax 3B Cycle", "Tax 3B Increase", "Tax 3% Rate"};
  // The rates' captions run their figure into the "%"; their fields do not.
  auto field = [](const char* caption) { return QString::fromLatin1(caption).replace(QStringLiteral("% "), QStringLiteral(" % ")); };
  // Only the three rate captions contain "% ", so field() turns "Tax 1% Rate" into "Tax 1 % Rate"
  // and returns the other names unchanged.
  for (int l = 0; l < 7; ++l) {
    d.pairs.push_back({l + 1, 1, QLatin1StringView(first[l]), field(first[l])});
    d.pairs.push_back({l + 1, 2, QLatin1StringView(second[l]), field(second[l])});
  }
  for (int n = 1; n <= 64; ++n)
    d.pairs.push_back({(n - 1) % kPoolLines + 1, 3 + (n - 1) / kPoolLines, QString::number(n), QStringLiteral("Data%1").arg(n)});
  return d;
}

}  // namespace

// The static vector is filled once, on the first call, and is const from then on, so references to
// its elements stay valid. The factories made in RegisterTec1350Listings depend on that.
const std::vector<TTec1350ColumnListingDesc>& Tec1350ColumnListings() {
  static const std::vector<TTec1350ColumnListingDesc> descs = [] {
    std::vector<TTec1350ColumnListingDesc> d;
    d.push_back(ColumnListing1350("TFrmEcrPrgTec1350CashQr", "Cash Key Price", SameColumns1350({"Cash 1", "Cash 2", "Cash 3"})));
    d.push_back(ColumnListing1350("TFrmEcrPrgTec1350CaTaxQr", "Canada Tax", SameColumns1350({"Taxable Amount"})));
    // The register numbers its clerks: the number is the clerk's code.
    d.push_back(ColumnListing1350("TFrmEcrPrgTec1350ClerkQr", "Clerk", {{"Code", "Number"}, {"Name", "Name"}}));
    d.push_back(ColumnListing1350("TFrmEcrPrgTec1350DateTimeQr", "Date/Time", SameColumns1350({"Year", "Month", "Day", "Hour", "Minute"})));
    d.push_back(ColumnListing1350("TFrmEcrPrgTec1350FinancialQr", "Financial Name", SameColumns1350({"Number", "Name"})));
    d.push_back(ColumnListing1350("TFrmEcrPrgTec1350FrCurQr", "Foreign Currency", SameColumns1350({"Number", "Rate"})));
    d.push_back(ColumnListing1350("TFrmEcrPrgTec1350GPQr", "Group", SameColumns1350({"Code", "Name"})));
    d.push_back(ColumnListing1350("TFrmEcrPrgTec1350HrRangeQr", "Hourly Range", SameColumns1350({"Number", "Time"})));
    TListingColumns1350 other = SameColumns1350({"ALDP", "AL/TL", "Check", "Chg", "Misc", "CPN", "Food Stamp", "Reg No", "VCPN"});
    // This caption differs from its field name, so it cannot go through SameColumns1350 with the
    // others.
    other.append({QStringLiteral("Drawer Warning"), QStringLiteral("Drawer Wrng")});
    other.append({QStringLiteral("GST Rate"), QStringLiteral("GST Rate")});
    d.push_back(ColumnListing1350("TFrmEcrPrgTec1350OtherQr", "Other", other));
    // Joined from three lists to keep "Linked Department" between "Price" and "Preset", because
    // its field is named "Link Dept".
    TTec1350ColumnListingDesc plu =
        ColumnListing1350("TfrmEcrPrgTec1350PLUQr", "PLU",
                SameColumns1350({"Code", "Name", "Price"}) + TListingColumns1350{{"Linked Department", "Link Dept"}} +
                    SameColumns1350({"Preset", "Split Price", "Split Price Qn"}));
    // Must be set before push_back, which stores a copy. The flag makes the report's constructor
    // call PrintHeaderOnce.
    plu.titleBand = true;
    d.push_back(plu);
    d.push_back(ColumnListing1350("TFrmEcrPrgTec1350PrctRateQr", "Percent Rate", SameColumns1350({"Number", "Rate"})));
    d.push_back(ColumnListing1350("TFrmEcrPrgTec1350PrtLineQr", "Print Line Name", SameColumns1350({"Number", "Name"})));
    d.push_back(ColumnListing1350("TFrmEcrPrgTec1350StrComMsgQr", "Store Commercial Message", SameColumns1350({"Number", "Message"})));
    d.push_back(ColumnListing1350("TFrmEcrPrgTec1350SystemOptQr", "System Options",
                        SameColumns1350({"Number", "Bit1", "Bit2", "Bit3", "Bit4", "Bit5", "Bit6", "Bit7", "Bit8"})));
    return d;
  }();
  return descs;
}

// The same lifetime rule holds here: each card report keeps a reference to its entry in m_desc
// instead of a copy.
const std::vector<TTec1350CardListingDesc>& Tec1350CardListings() {
  static const std::vector<TTec1350CardListingDesc> descs = {DeptCard1350(), TaxCard1350()};
  return descs;
}

// --- the column listings ---

TFrmEcrPrgTec1350LineQr::TFrmEcrPrgTec1350LineQr(const TTec1350ColumnListingDesc& desc)
    : TFrmEcrPrgTec1450LineQr(desc.title, kListingTitleSize1350, QString(), false, kListingFontSize1350, desc.columns) {
  QuickRep().SetPrintIfEmpty(true);
  if (desc.titleBand) PrintHeaderOnce();
}

void TFrmEcrPrgTec1350LineQr::Arrange(TTable& table) {
  // Key order, whatever order the grid shows the rows in.
  table.SetIndexName(QString());
  TFrmEcrPrgTec1450LineQr::Arrange(table);
}

// --- the card listings ---

TFrmEcrPrgTec1350CardQr::TFrmEcrPrgTec1350CardQr(const TTec1350CardListingDesc& desc)
    : TFrmEcrPrgTec1650BlockQr(desc.title, kListingTitleSize1350, desc.lines), m_desc(desc) {
  TReport& report = QuickRep();
  report.SetPrintIfEmpty(true);
  // An empty prefix leaves the bare page number.
  report.Control<TReportSysData>(QStringLiteral("qrPageNumber"))->SetPrefix(QString());
  for (const TTec1350CardListingDesc::TPair& p : desc.pairs) AddPair(p.line, p.column, p.caption, p.field);
  // Of the two cards only the tax card has a heading. The label is created at the left edge and
  // gets its real position in Arrange.
  if (!desc.heading.isEmpty()) {
    ColumnHeaderBand1()->SetEnabled(true);
    TReportLabel* heading = ColumnHeaderBand1()->AddLabel(QStringLiteral("qrHeading"), 0, 2, desc.heading);
    heading->Font().bold = true;
  }
}

void TFrmEcrPrgTec1350CardQr::Arrange(TTable& table) {
  table.SetIndexName(QString());
  TFrmEcrPrgTec1650BlockQr::Arrange(table);
  // Without a heading the constructor made no qrHeading label, so there is nothing to move.
  if (m_desc.heading.isEmpty()) return;
  // The heading starts over the first caption of its columns.
  TReport& report = QuickRep();
  // Starts from the full content width and keeps the smallest left edge among captions in column
  // headingFrom or later. On the tax card the named fields in columns 1 and 2 are passed over, and
  // the Data captions decide.
  double left = report.Page().ContentRect().width();
  for (const TTec1350CardListingDesc::TPair& p : m_desc.pairs)
    if (p.column >= m_desc.headingFrom)
      left = std::min(left, report.Control<TReportLabel>(QStringLiteral("lqr%1_%2").arg(p.line).arg(p.column))->Left());
  report.Control<TReportLabel>(QStringLiteral("qrHeading"))->SetLeft(left);
}

void RegisterTec1350Listings() {
  for (const TTec1350ColumnListingDesc& desc : Tec1350ColumnListings()) {
    // The reference captured here is to an element of the static vector, not to a loop copy, so it
    // still holds when the factory runs after the loop has ended.
    RegisterListingClass(desc.className, [&desc] { return std::make_unique<TFrmEcrPrgTec1350LineQr>(desc); });
    AddTecFormClass(desc.className);
  }
  for (const TTec1350CardListingDesc& desc : Tec1350CardListings()) {
    RegisterListingClass(desc.className, [&desc] { return std::make_unique<TFrmEcrPrgTec1350CardQr>(desc); });
    AddTecFormClass(desc.className);
  }
}
