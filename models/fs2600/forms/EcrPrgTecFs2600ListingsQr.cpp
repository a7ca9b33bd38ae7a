#include "models/fs2600/forms/EcrPrgTecFs2600ListingsQr.h"

#include <algorithm>

#include "platform/db/Table.h"
#include "platform/report/Report.h"
#include "platform/report/ReportBand.h"
#include "platform/report/ReportControls.h"
#include "platform/report/ReportDataSet.h"
#include "tec/program/forms/EcrPrgTecForms.h"

namespace {

using TColumns = std::vector<std::pair<QString, QString>>;

constexpr double kTitleSize = 20;
// Kept free between the end of a group heading and the next column's captions.
constexpr double kColumnGap = 5;
// What stands for a secret code on paper, whatever the code.
const QString kSecretMask = QStringLiteral("****");

// "Secret Code" gives "qrSecretCode", and its heading is found as "hqrSecretCode". Controls are
// looked up by these names, so the rule must agree with the names the base listing gives them.
QString ControlName(const QString& field) {
  return QStringLiteral("qr") + QString(field).remove(u' ');
}

// Columns whose heading is their field.
TColumns Same(std::initializer_list<const char*> names) {
  TColumns columns;
  for (const char* n : names) columns.emplace_back(QLatin1StringView(n), QLatin1StringView(n));
  return columns;
}

// Heading and field for n = 1 to Count, each with "%1" for n.
TColumns Numbered(const char* heading, const char* field, int count) {
  // Numbered("%1", "Job Code%1", 10) gives heading "1" over field "Job Code1" up to "10" over "Job
  // Code10".
  TColumns columns;
  for (int n = 1; n <= count; ++n)
    columns.emplace_back(QString::fromLatin1(heading).arg(n), QString::fromLatin1(field).arg(n));
  return columns;
}

// Keeps the order of its operands, which matters because group headings refer to columns by their
// place in the joined list.
TColumns operator+(TColumns a, const TColumns& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Sets the parts that the listings share; masks, groups, rules and orientation are added by the
// caller before the description goes into the list.
TFs2600ColumnListingDesc Columns(const char* cls, const char* title, TColumns columns) {
  TFs2600ColumnListingDesc d;
  d.className = QLatin1StringView(cls);
  d.title = QLatin1StringView(title);
  d.columns = std::move(columns);
  return d;
}

// The header's title and page number where the page's orientation puts its middle and its right edge.
void PlaceHeader(TFrmEcrPrgMntGrdQr& qr) {
  TReport& report = qr.QuickRep();
  // Has to be read after the orientation is set, since turning the page changes the width that
  // both positions come from.
  const double width = report.Page().ContentRect().width();
  report.Control<TReportLabel>(QStringLiteral("qrTitle"))->SetLeft(width / 2);
  report.Control<TReportSysData>(QStringLiteral("qrPageNumber"))->SetLeft(width);
}

// The heading starts with no width of its own: automatic sizing is off, and Arrange later gives it
// the span to be centred over. The index goes into the name by which Arrange finds it again.
TReportLabel* AddGroupHeading(TReportBand* band, int index, const TFs2600GroupHeading& group) {
  TReportLabel* label = band->AddLabel(QStringLiteral("qrGroup%1").arg(index), 0, 2, group.caption);
  label->Font().bold = true;
  label->Font().underline = group.underline;
  label->SetAlignment(TTextAlign::Center);
  label->SetAutoSize(false);
  return label;
}

void SpanGroupHeading(TReportLabel* label, double left, double right) {
  // The width stops at 0 should the right edge come out left of the left one.
  label->SetLeft(left);
  label->SetWidth(std::max(0.0, right - left));
}

}  // namespace

const std::vector<TFs2600ColumnListingDesc>& Fs2600ColumnListings() {
  // Built on the first call and constant from then on. The registered factories hold references to
  // these elements, so the list must not be rebuilt or reordered at run time.
  static const std::vector<TFs2600ColumnListingDesc> descs = [] {
    std::vector<TFs2600ColumnListingDesc> d;
    TFs2600ColumnListingDesc cashier = Columns("TFrmEcrPrgTecFs2600CashierNameQr", "Cashier Name",
                                               Same({"Code", "Secret Code", "Commission", "Training", "All", "Server", "Name"}));
    // Must be the field of one of the columns, because Arrange takes the place and font for the
    // mask from that column's control.
    cashier.maskedField = QStringLiteral("Secret Code");
    d.push_back(cashier);
    // The register's table has no "Number": a heading over a column that
    // could only ever print empty is left out.
    d.push_back(Columns("TFrmEcrPrgTecFs2600CaTaxGratQr", "Canada Tax And Gratuity", Same({"Canada Tax", "Gratuity"})));
    d.push_back(Columns("TFrmEcrPrgTecFs2600CrdtCrdNameQr", "Credit Card Name", Same({"Number", "Name"})));
    d.push_back(Columns("TFrmEcrPrgTecFs2600CstmrQr", "Customer", Same({"Code", "Name", "Amount Limit", "Price Level"})));
    d.push_back(Columns("TFrmEcrPrgTecFs2600DayPartQr", "Day Part", Same({"Number", "Time", "Enabled"})));
    d.push_back(Columns("TFrmEcrPrgTecFs2600DiscLmtQr", "Disc Limit", Same({"Number", "Limit"})));
    d.push_back(Columns("TFrmEcrPrgTecFs2600DrwrWarngQr", "Drawer Warning", Same({"Time"})));
    d.push_back(Columns("TFrmEcrPrgTecFsDsplyMsgQr", "Display Message", Same({"Number", "Message"})));
    TFs2600ColumnListingDesc upRow = Columns("TFrmEcrPrgTecFs2600DsplyUpRowQr", "Display Name", Same({"Number", "Message"}));
    upRow.titleBand = true;
    d.push_back(upRow);
    TFs2600ColumnListingDesc employee =
        Columns("TFrmEcrPrgTecFs2600EmplyQr", "Employee",
                Same({"Employee Code", "Name", "Cashier Code"}) + Numbered("%1", "Job Code%1", 10));
    employee.landscape = true;
    // Group columns count from 1: three plain columns come first, so the ten job codes are 4 to
    // 13. A column added in front would shift both numbers.
    employee.groups = {{QStringLiteral("Job Code#"), 4, 13}};
    d.push_back(employee);
    d.push_back(Columns("TFrmEcrPrgTecFs2600ErrorMsgQr", "Error Message", Same({"Number", "Message"})));
    d.push_back(Columns("TFrmEcrPrgTecFs2600FuncKeyQr", "Function Key", Same({"Number"}) + Numbered("Key%1", "Key%1", 10)));
    d.push_back(Columns("TFrmEcrPrgTecFs2600GuideMsgQr", "Guidance Message", Same({"Number", "Message"})));
    d.push_back(Columns("TFrmEcrPrgTecFs2600InvComMsgQr", "Invoice Commercial Message", Same({"Number", "Message"})));
    d.push_back(Columns("TFrmEcrPrgTecFs2600KeyStatusQr", "Key Status", Same({"Number"}) + Numbered("Bit%1", "Bit%1", 8)));
    d.push_back(Columns("TFrmEcrPrgTecFs2600MajorGrpQr", "Major Group Name", Same({"Number", "Name"})));
    d.push_back(Columns("TFrmEcrPrgTecFs2600MediaWarngQr", "Media Warning", Same({"Number", "Amount"})));
    d.push_back(Columns("TFrmEcrPrgTecFs2600MinorGrpQr", "Minor Group Name", Same({"Number", "Name"})));
    d.push_back(Columns("TFrmEcrPrgTecFs2600PLUGrpQr", "PLU Group Name", Same({"Number", "Name"})));
    // Heading and field differ by a space: "PLU/Display 1" stands over the field "PLU/Display1".
    d.push_back(Columns("TFrmEcrPrgTecFs2600PLUKeyQr", "PLU Key/Display Key",
                        Same({"Number"}) + Numbered("PLU/Display %1", "PLU/Display%1", 5)));
    d.push_back(Columns("TFrmEcrPrgTecFs2600PLUStockQr", "PLU Stock", Same({"Code", "Stock", "Status"})));
    d.push_back(Columns("TFrmEcrPrgTecFs2600PrtLineItemQr", "Print Line Item Name", Same({"Number", "Name"})));
    d.push_back(Columns("TFrmEcrPrgTecFs2600ReadResetRptQr", "Read Reset Report", Same({"Number", "Name"})));
    d.push_back(Columns("TFrmEcrPrgTecFs2600RKPQr", "RKP Message",
                        Same({"Number", "Message 1", "Message 2", "RKP1", "RKP2", "RKP3", "RKP4", "Print Color"})));
    d.push_back(Columns("TFrmEcrPrgTecFs2600RptPrtItemQr", "Report Print Item", Same({"Number", "Status"})));
    TFs2600ColumnListingDesc setMenu = Columns("TFrmEcrPrgTecFs2600SetMenuQr", "Set Menu",
                                               Same({"Number", "Table No", "Status", "Sub PLUs"}) +
                                                   Numbered("PLU Code%1", "PLU Code%1", 7));
    setMenu.landscape = true;
    d.push_back(setMenu);
    TFs2600ColumnListingDesc options =
        Columns("TFrmEcrPrgTec2600SysOptionsQr", "System Options",
                {{"Number", "Number"}, {"Bit 1", "Bit1"}, {"Bit 2", "Bit2"}, {"Bit3", "Bit3"}, {"Bit 4", "Bit4"},
                 {"Bit 5", "Bit5"}, {"Bit 6", "Bit6"}, {"Bit 7", "Bit7"}, {"Bit 8", "Bit8"}});
    options.titleBand = true;
    options.ruled = true;
    d.push_back(options);
    TFs2600ColumnListingDesc sale = Columns("TFrmEcrPrgTec2600PLUSaleQr", "PLU Sale",
                                            {{"List Number", "List Num"},
                                             {"List Name", "List Name"},
                                             {"List Begin Date", "List Begin Date"},
                                             {"List End Date", "List End Date"},
                                             {"List Items", "List Items"}});
    sale.titleBand = true;
    sale.pageCaption = QStringLiteral("Page # :");
    // Names the column whose text is printed by a sale items cell instead of the field itself; the
    // constructor, WidestText and Arrange go by it.
    sale.saleItemsField = QStringLiteral("List Items");
    d.push_back(sale);
    return d;
  }();
  return descs;
}

namespace {

// Pairs one to a line, down Column from First; Captions and Fields side by side.
void Down(std::vector<TFs2600CardPair>& pairs, int column, int first, const TColumns& captionsAndFields) {
  // The running line number starts at first, so the order of the pairs is their order down the
  // page.
  int line = first;
  for (const auto& [caption, field] : captionsAndFields) pairs.push_back({line++, column, caption, field});
}

// Lines of pairs from the left, column by column; an empty caption leaves its cell empty.
void Across(std::vector<TFs2600CardPair>& pairs, const std::vector<TColumns>& lines) {
  // A skipped cell still uses up its column number, so the pairs to its right stay where they are.
  for (size_t l = 0; l < lines.size(); ++l)
    for (size_t c = 0; c < lines[l].size(); ++c)
      if (!lines[l][c].first.isEmpty())
        pairs.push_back({int(l) + 1, int(c) + 1, lines[l][c].first, lines[l][c].second});
}

// The number of lines goes to the base block layout, so it has to reach the highest line number
// among the pairs added afterwards.
TFs2600CardListingDesc Card(const char* cls, const char* title, bool landscape, int lines) {
  TFs2600CardListingDesc d;
  d.className = QLatin1StringView(cls);
  d.title = QLatin1StringView(title);
  d.landscape = landscape;
  d.lines = lines;
  return d;
}

TFs2600CardListingDesc ComboCard() {
  TFs2600CardListingDesc d = Card("TFrmEcrPrgTecFs2600ComboQr", "Combo", true, 6);
  // Caption and field differ in one capital, "Grouping code1" and "Grouping Code1", so they are
  // built separately.
  const auto grouping = [](int n) {
    return std::pair{QStringLiteral("Grouping code%1").arg(n), QStringLiteral("Grouping Code%1").arg(n)};
  };
  const auto kind = [](int n) { return std::pair{QStringLiteral("Classification%1").arg(n), QStringLiteral("Classification%1").arg(n)}; };
  Across(d.pairs, {Same({"Number", "Tuesday", "End Time"}) + TColumns{kind(2), kind(5)},
                   Same({"Code", "Wednesday", "Process Status"}) + TColumns{grouping(2), grouping(5)},
                   Same({"Priority", "Thursday", "Process Value"}) + TColumns{kind(3), kind(6)},
                   Same({"Name", "Friday", "Grouping"}) + TColumns{grouping(3), grouping(6)},
                   Same({"Sunday", "Saturday"}) + TColumns{kind(1), kind(4)},
                   Same({"Monday", "Start Time"}) + TColumns{grouping(1), grouping(4)}});
  return d;
}

TFs2600CardListingDesc DeptCard() {
  // The title as the register's shops have always seen it printed.
  TFs2600CardListingDesc d = Card("TFrmEcrPrgTecFs2600DeptTblQr", "Department Tabel", false, 4);
  d.ruled = true;
  d.boldCaptions = true;
  const char* const first[] = {"Number", "Dept Code", "Link MGP", "Link GP"};
  const char* const second[] = {"Name", "Double", "Income", "Negative"};
  for (int l = 0; l < 4; ++l) {
    const QString n = QString::number(l + 1);
    TColumns line = Same({first[l], second[l]}) +
                    TColumns{{n, QStringLiteral("RKP ") + n}, {n, QStringLiteral("EatIn ") + n}, {n, QStringLiteral("TakeOut ") + n}};
    // Appended last, so HALO and LALO fall in column 6 and leave the grouped columns 3 to 5 in
    // place.
    if (l == 0) line = line + Same({"HALO"});
    if (l == 1) line = line + Same({"LALO"});
    for (size_t c = 0; c < line.size(); ++c) d.pairs.push_back({l + 1, int(c) + 1, line[c].first, line[c].second});
  }
  d.groups = {{QStringLiteral("RKP#"), 3, 3}, {QStringLiteral("Eatin#"), 4, 4}, {QStringLiteral("TakeOut#"), 5, 5}};
  return d;
}

TFs2600CardListingDesc HourlyCard() {
  TFs2600CardListingDesc d = Card("TFrmEcrPrgTecFs2600HrRangeQr", "Hourly Range Table", true, 3);
  d.ruled = true;
  d.boldCaptions = true;
  const char* const days[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
  // These are the beginnings of field names, not captions, so "Thr" has to stay as it is.
  const char* const keys[] = {"Sun", "Mon", "Tue", "Wed", "Thr", "Fri", "Sat"};
  d.pairs = {{1, 1, QStringLiteral("Number"), QStringLiteral("Number")}, {2, 1, QStringLiteral("Time"), QStringLiteral("Time")}};
  // The week reads down each group: Sunday to Tuesday, Wednesday to Friday, Saturday.
  for (int group = 0; group < 2; ++group)
    for (int day = 0; day < 7; ++day)
      d.pairs.push_back({day % 3 + 1, 2 + 3 * group + day / 3, QLatin1StringView(days[day]),
                         QLatin1StringView(keys[day]) + (group ? QStringLiteral("Menu") : QStringLiteral("Prc"))});
  d.groups = {{QStringLiteral("Price Level"), 2, 4, true}, {QStringLiteral("Menu Level"), 5, 7, true}};
  return d;
}

TFs2600CardListingDesc MenuCard() {
  TFs2600CardListingDesc d = Card("TFrmEcrPrgTecFs2600MenuQr", "Menu", true, 2);
  d.boldCaptions = true;
  d.pairs = {{1, 1, QStringLiteral("Number"), QStringLiteral("Number")}, {2, 1, QStringLiteral("Status"), QStringLiteral("Status")}};
  for (int n = 1; n <= 20; ++n)
    d.pairs.push_back({2 - n % 2, 2 + (n - 1) / 2, QString::number(n), QStringLiteral("PLU Code%1").arg(n)});
  d.groups = {{QStringLiteral("PLU Code#"), 2, 11}};
  return d;
}

TFs2600CardListingDesc PluCard() {
  // Eight lines fit the longest columns: the first has the code, name and department and then five
  // prices. Shorter columns leave their last lines empty.
  TFs2600CardListingDesc d = Card("TFrmEcrPrgTecFs2600PLUQr", "PLU", true, 8);
  d.ruled = true;
  d.boldCaptions = true;
  Down(d.pairs, 1, 1, Same({"PLU Code"}) + TColumns{{"Name", "PLU Name"}} + Same({"Link Dept"}) + Numbered("Price %1", "Price %1", 5));
  Down(d.pairs, 2, 1, Same({"Mod Entry", "Modifier", "Scale Entry"}) + Numbered("Menu Table %1", "Menu Table%1", 5));
  Down(d.pairs, 3, 1, Same({"SI 1", "SI 2", "Stock", "Lock", "Combo"}));
  Down(d.pairs, 4, 1, Same({"Manual Tare", "Prt Canada", "Code Shift"}) + Numbered("Preset %1", "Preset %1", 5));
  Down(d.pairs, 5, 1, Numbered("Status 1 Tax %1", "Status 1 Tax %1", 4) + Numbered("Status 2 Tax %1", "Status 2 Tax %1", 4));
  Down(d.pairs, 6, 1, Same({"PLU Group", "Set Menu", "Tare", "Unit Wght", "Stock Qty"}) + TColumns{{"Min Stock", "Min. Stock"}});
  return d;
}

TFs2600CardListingDesc RateCard() {
  TFs2600CardListingDesc d = Card("TFrmEcrPrgTecFs2600PercentRateQr", "Percent/SI/Exchange Rate & Tax", true, 20);
  d.ruled = true;
  d.boldCaptions = true;
  // This column sets the height of the card: 8 percentages, 2 SI rates, 5 exchange rates and 5 tax
  // values make 20 lines. The first tax's last value, "Prct1", opens the next column.
  Down(d.pairs, 1, 1,
       Numbered("Prct %1", "Prct %1", 8) + Same({"SI 1", "SI 2"}) + Numbered("Exchange %1", "Exchange%1", 5) +
           Same({"Acntr1", "Bcntr1", "DollAmt1", "CentAmt1", "Aamt1"}));
  TColumns taxes = Same({"Prct1"});
  for (int n = 2; n <= 4; ++n)
    for (const char* name : {"Acntr", "Bcntr", "DollAmt", "CentAmt", "Aamt", "Prct"})
      taxes.emplace_back(QLatin1StringView(name) + QString::number(n), QLatin1StringView(name) + QString::number(n));
  Down(d.pairs, 2, 1, taxes);
  for (int n = 1; n <= 99; ++n)
    d.pairs.push_back({(n - 1) % 19 + 1, 3 + (n - 1) / 19, QString::number(n), QStringLiteral("Amount%1").arg(n)});
  d.groups = {{QStringLiteral("Amount#"), 3, 8}};
  return d;
}

}  // namespace

const std::vector<TFs2600CardListingDesc>& Fs2600CardListings() {
  // The registered factories refer to these elements too, so they have to stay in place as long as
  // the registrations.
  static const std::vector<TFs2600CardListingDesc> descs = {ComboCard(), DeptCard(),  HourlyCard(),
                                                            MenuCard(),  PluCard(),   RateCard()};
  return descs;
}

// --- the column listings ---

TFrmEcrPrgTecFs2600LineQr::TFrmEcrPrgTecFs2600LineQr(const TFs2600ColumnListingDesc& desc)
    : TFrmEcrPrgTec1450LineQr(desc.title, kTitleSize, desc.pageCaption, desc.landscape, 10,
                              QList<std::pair<QString, QString>>(desc.columns.begin(), desc.columns.end())),
      m_desc(desc) {
  TReport& report = QuickRep();
  // The flag decides whether the header is printed once instead of being left as the base sets it
  // up.
  if (desc.titleBand) PrintHeaderOnce();
  if (desc.ruled) {
    ColumnHeaderBand1()->Frame().top = true;
    DetailBand1()->Frame().top = true;
    DetailBand1()->Frame().bottom = true;
  }
  if (!desc.groups.empty()) {
    // The group headings stand over the headings of their columns.
    ColumnHeaderBand1()->SetHeight(38);
    // Column headings move down to 20 in the taller band, which frees its top for the group
    // headings placed at 2.
    for (const auto& [heading, field] : desc.columns)
      report.Control<TReportLabel>(QStringLiteral("h") + ControlName(field))->SetTop(20);
    for (size_t g = 0; g < desc.groups.size(); ++g) AddGroupHeading(ColumnHeaderBand1(), int(g), desc.groups[g]);
  }
  // The mask is a fixed text that does not come from the record. It has no place yet, as the
  // columns are not laid out until Arrange.
  if (!desc.maskedField.isEmpty())
    DetailBand1()->AddLabel(QStringLiteral("qrMasked"), 0, 2, kSecretMask)->SetAutoSize(false);
  if (!desc.saleItemsField.isEmpty()) m_items = std::make_unique<TTecSaleItemsCell>(*this, desc.saleItemsField);
}

// The sale items column prints lines made by its cell, so its width is measured by the widest such
// line, not by the field's text.
QString TFrmEcrPrgTecFs2600LineQr::WidestText(TTable& table, const QString& field) const {
  return field == m_desc.saleItemsField ? TecWidestSaleItemLine() : TFrmEcrPrgTec1450LineQr::WidestText(table, field);
}

void TFrmEcrPrgTecFs2600LineQr::Arrange(TTable& table) {
  // Key order, whatever order the grid shows the rows in.
  table.SetIndexName(QString());
  // Comes before the rest because the positions and widths read below are the ones it sets.
  TFrmEcrPrgTec1450LineQr::Arrange(table);
  TReport& report = QuickRep();
  // Turns a group's column number, counted from 1, into the heading label of that column.
  auto heading = [&](int column) {
    return report.Control<TReportLabel>(QStringLiteral("h") + ControlName(m_desc.columns[size_t(column - 1)].second));
  };
  for (size_t g = 0; g < m_desc.groups.size(); ++g) {
    const TFs2600GroupHeading& group = m_desc.groups[g];
    // The span runs from the left edge of the first heading to the right edge of the last; for the
    // job codes these are columns 4 and 13.
    SpanGroupHeading(report.Control<TReportLabel>(QStringLiteral("qrGroup%1").arg(g)), heading(group.from)->Left(),
                     heading(group.to)->Left() + heading(group.to)->Width());
  }
  // A cell printed in place of its field's own text takes the field's place and type.
  auto standIn = [&](const QString& field, const char* name) {
    // The field's control is switched off so that its text does not print under the replacement,
    // but it still supplies the position, width and font.
    auto* value = report.Control<TReportDataText>(ControlName(field));
    auto* label = report.Control<TReportLabel>(QLatin1StringView(name));
    value->SetEnabled(false);
    label->SetFont(value->Font());
    label->SetBounds(value->Left(), value->Top(), value->Width(), 0);
  };
  if (!m_desc.maskedField.isEmpty()) standIn(m_desc.maskedField, "qrMasked");
  if (m_items) m_items->Place();
}

// --- the card listings ---

TFrmEcrPrgTecFs2600CardQr::TFrmEcrPrgTecFs2600CardQr(const TFs2600CardListingDesc& desc)
    : TFrmEcrPrgTec1650BlockQr(desc.title, kTitleSize, desc.lines), m_desc(desc) {
  TReport& report = QuickRep();
  report.Control<TReportSysData>(QStringLiteral("qrPageNumber"))->SetPrefix(desc.pageCaption);
  // Without a caption of its own the date keeps the prefix the base gave it.
  if (!desc.dateCaption.isEmpty()) report.Control<TReportSysData>(QStringLiteral("qrPrinted"))->SetPrefix(desc.dateCaption);
  if (desc.landscape) {
    // The orientation comes first, because PlaceHeader measures the page as it then is.
    report.Page().SetOrientation(TPageOrientation::Landscape);
    PlaceHeader(*this);
  }
  for (const TFs2600CardPair& p : desc.pairs) {
    AddPair(p.line, p.column, p.caption, p.field);
    if (desc.boldCaptions)
      report.Control<TReportLabel>(QStringLiteral("lqr%1_%2").arg(p.line).arg(p.column))->Font().bold = true;
  }
  if (desc.ruled) {
    DetailBand1()->Frame().top = true;
    DetailBand1()->Frame().bottom = true;
  }
  if (!desc.groups.empty()) {
    // The band is switched on for the group headings; a card without groups leaves it as the base
    // has it.
    ColumnHeaderBand1()->SetEnabled(true);
    for (size_t g = 0; g < desc.groups.size(); ++g) AddGroupHeading(ColumnHeaderBand1(), int(g), desc.groups[g]);
  }
}

void TFrmEcrPrgTecFs2600CardQr::Arrange(TTable& table) {
  table.SetIndexName(QString());
  TFrmEcrPrgTec1650BlockQr::Arrange(table);
  if (m_desc.groups.empty()) return;
  TReport& report = QuickRep();
  // The highest column number sizes lefts, which has two more entries: index 0 stays unused, and
  // the one past the last column holds the content width plus the gap. The menu card's group ends
  // at column 11, so it reads entry 12 and, less the gap, stops exactly at the right margin.
  int columns = 0;
  for (const TFs2600CardPair& p : m_desc.pairs) columns = std::max(columns, p.column);
  // Where each column's captions begin; the last one ends at the right margin.
  std::vector<double> lefts(size_t(columns) + 2, report.Page().ContentRect().width() + kColumnGap);
  for (const TFs2600CardPair& p : m_desc.pairs) {
    const auto* caption = report.Control<TReportLabel>(QStringLiteral("lqr%1_%2").arg(p.line).arg(p.column));
    // Captions in a column may start at different places, so the leftmost one counts.
    lefts[size_t(p.column)] = std::min(lefts[size_t(p.column)], caption->Left());
  }
  for (size_t g = 0; g < m_desc.groups.size(); ++g) {
    const TFs2600GroupHeading& group = m_desc.groups[g];
    // A group ends one gap before the next column begins. On the department card "TakeOut#" covers
    // column 5 alone and stops short of HALO in column 6.
    SpanGroupHeading(report.Control<TReportLabel>(QStringLiteral("qrGroup%1").arg(g)), lefts[size_t(group.from)],
                     lefts[size_t(group.to) + 1] - kColumnGap);
  }
}

// Each factory captures its description by reference and makes a new report from it on every call.
// Both vectors must therefore outlive the registrations and must not grow or move afterwards; a
// temporary list passed here would leave the factories with dangling references.
void RegisterFs2600LayoutListings(const std::vector<TFs2600ColumnListingDesc>& columns,
                                  const std::vector<TFs2600CardListingDesc>& cards) {
  for (const TFs2600ColumnListingDesc& desc : columns) {
    RegisterListingClass(desc.className, [&desc] { return std::make_unique<TFrmEcrPrgTecFs2600LineQr>(desc); });
    AddTecFormClass(desc.className);
  }
  for (const TFs2600CardListingDesc& desc : cards) {
    RegisterListingClass(desc.className, [&desc] { return std::make_unique<TFrmEcrPrgTecFs2600CardQr>(desc); });
    AddTecFormClass(desc.className);
  }
}

// The lists passed on are function statics, which live until the program ends, as the factories
// need. It has to run before a listing is asked for by its class name.
void RegisterFs2600Listings() {
  RegisterFs2600LayoutListings(Fs2600ColumnListings(), Fs2600CardListings());
}
