/*
 * Builds the printed listings of the program tables from a table of descriptions. TecListingDescs
 * holds one description per listing class, made with the small helpers above it;
 * RegisterTecListings hands each to a factory, and TTecListing turns one into bands, headings and
 * data columns as it is constructed. Columns start out equally wide. For a listing that prints
 * sale items, Arrange refits them to their widest values and then lays the items memo over its
 * column. Listings and factories hold references to the descriptions, which therefore stay in
 * place until the program ends.
 */
#include "tec/program/forms/EcrPrgTecListingsQr.h"

#include "platform/report/Report.h"
#include "platform/report/ReportBand.h"
#include "platform/report/ReportControls.h"
#include "platform/report/ReportDataSet.h"
#include "platform/report/ReportFonts.h"
#include "tec/program/EcrPrgTecDmSale.h"
#include "tec/program/forms/EcrPrgTecForms.h"

namespace {

using TColumns = std::vector<std::pair<QString, QString>>;

// Columns whose heading is their field.
TColumns Same(std::initializer_list<const char*> names) {
  TColumns columns;
  for (const char* n : names) columns.emplace_back(QLatin1StringView(n), QLatin1StringView(n));
  return columns;
}

// The first column's heading is also its field; the others fill both patterns with 1 to count.
// "Key %1" and "Key%1" with a count of 10 give "Key 1" over field "Key1" up to "Key 10" over
// "Key10", eleven columns in all.
TColumns Numbered(const QString& first, const QString& heading, const QString& field, int count) {
  TColumns columns{{first, first}};
  for (int n = 1; n <= count; ++n) columns.emplace_back(heading.arg(n), field.arg(n));
  return columns;
}

// Leaves pageHeader false, so the constructor puts the title in a title band on the first page.
TTecListingDesc Titled(const char* cls, const char* title, TColumns columns) {
  TTecListingDesc d;
  d.className = QLatin1StringView(cls);
  d.title = QLatin1StringView(title);
  d.columns = std::move(columns);
  return d;
}

TTecListingDesc Headed(const char* cls, const char* title, TColumns columns) {
  TTecListingDesc d = Titled(cls, title, std::move(columns));
  d.pageHeader = true;
  return d;
}

// The single column only supplies a heading. Its field is empty because AddRoundingBlock places
// the data fields itself, and the constructor returns before AddColumn could be given the empty
// name.
TTecListingDesc Rounding(int which) {
  TTecListingDesc d;
  d.className = QStringLiteral("TFrmEcrPrgTecFrCurRd%1Qr").arg(which);
  d.title = QStringLiteral("Foreign Currency Rounding %1").arg(which);
  d.pageHeader = true;
  d.landscape = true;
  d.roundingBlock = true;
  d.columns = {{QStringLiteral("Max#/Rounding Value#"), QString()}};
  return d;
}

}  // namespace

const std::vector<TTecListingDesc>& TecListingDescs() {
  // Filled on the first call and const from then on, so references to its elements stay valid; the
  // m_desc of each listing and the factories depend on that.
  static const std::vector<TTecListingDesc> descs = [] {
    std::vector<TTecListingDesc> d;
    d.push_back(Titled("TFrmEcrPrgTecCashierNameQr", "Cashier Table", Same({"Cashier Code", "Cashier Name", "Status Code"})));
    d.push_back(Headed("TFrmEcrPrgTecComboRptQr", "Combination Report", Same({"Number", "Rpt1", "Rpt2", "Rpt3", "Rpt4", "Rpt5"})));
    d.push_back(Titled("TFrmEcrPrgTecCrdtCrdNameQr", "Credit Card Name", Same({"Number", "Name"})));
    TTecListingDesc customer = Headed("TFrmEcrPrgTecCstmrFileQr", "Customer",
                                      {{"Customer Code", "Code"}, {"Customer Name", "Name"}, {"Amount", "Amount"}});
    customer.pageLabel = QStringLiteral("Page: ");
    // Together with the page header this repeats the title on every page but prints the headings
    // once, in a title band that the constructor adds for them.
    customer.headingsOnce = true;
    d.push_back(customer);
    d.push_back(Titled("TFrmEcrPrgTecEndorsmtQr", "Endorsement", Same({"Name 1", "Name 2", "Name 3"})));
    d.push_back(Titled("TFrmEcrPrgTecFinRptItemQr", "Financial Report Item", Same({"Number", "Name"})));
    d.push_back(Rounding(1));
    d.push_back(Rounding(2));
    TTecListingDesc keys = Titled("TFrmEcrPrgTecFuncKeyQr", "Function Key",
                                  Numbered(QStringLiteral("Number"), QStringLiteral("Key %1"), QStringLiteral("Key%1"), 10));
    keys.landscape = true;
    d.push_back(keys);
    d.push_back(Titled("TFrmEcrPrgTecHrRangeQr", "Hourly Range Table", Same({"Number", "Time"})));
    d.push_back(Titled("TFrmEcrPrgTecKeyStatusQr", "Key Status",
                       Numbered(QStringLiteral("Number"), QStringLiteral("Bit %1"), QStringLiteral("Bit%1"), 8)));
    d.push_back(Titled("TFrmEcrPrgTecLinkPLUQr", "Link PLU", Same({"Code", "Number"})));
    d.push_back(Titled("TFrmEcrPrgTecMajorGrpQr", "Major Group", Same({"Number", "Name"})));
    d.push_back(Titled("TFrmEcrPrgTecMediaWarngQr", "Media Pickup Warning", Same({"Number", "Amount"})));
    d.push_back(Titled("TFrmEcrPrgTecMinorGrpQr", "Minor Group", Same({"Number", "Name"})));
    d.push_back(Titled("TFrmEcrPrgTecNegAmtLimitQr", "Negative Amount Limit",
                       {{"Number", "Number"}, {"Negative Amount", "Negative Amt"}}));
    d.push_back(Titled("TFrmEcrPrgTecPLUGrpQr", "PLU Group Name", Same({"Number", "Name"})));
    TTecListingDesc sale = Headed("TFrmEcrPrgTecPLUSaleQr", "PLU Sale",
                                  {{"List Number", "List Num"},
                                   {"List Name", "List Name"},
                                   {"List Begin Date", "List Begin Date"},
                                   {"List End Date", "List End Date"},
                                   {"List Items", "List Items"}});
    // Has to equal the field of one of the columns above: Arrange compares the two to choose the
    // width, and the items cell finds that column's control by the same name.
    sale.saleItemsField = QStringLiteral("List Items");
    d.push_back(sale);
    d.push_back(Titled("TFrmEcrPrgTecPrtLineItemQr", "Print Line Item Name Table", Same({"Number", "Name"})));
    d.push_back(Titled("TFrmEcrPrgTecReadResetRptQr", "Read Reset Report", Same({"Number", "Name"})));
    d.push_back(Titled("TFrmEcrPrgTecRptPrtItemQr", "Report Print Item", Same({"Number", "Status"})));
    d.push_back(Titled("TFrmEcrPrgTecSalesPersonQr", "Salesperson", Same({"Number", "Code", "Name"})));
    TTecListingDesc menu = Headed("TFrmEcrPrgTecSetMenuQr", "Set Menu",
                                  Numbered(QStringLiteral("Number"), QStringLiteral("PLU Code%1"), QStringLiteral("PLU Code%1"), 8));
    menu.pageLabel = QStringLiteral("Page #: ");
    d.push_back(menu);
    d.push_back(Titled("TFrmEcrPrgTecStrComMsgQr", "Store Commercial Message", Same({"Number", "Message"})));
    d.push_back(Titled("TFrmEcrPrgTecSystemOptQr", "System Option",
                       Numbered(QStringLiteral("Number"), QStringLiteral("Bit %1"), QStringLiteral("Bit%1"), 8)));
    return d;
  }();
  return descs;
}

QStringList TecSaleItemLines(const QVariant& listItems) {
  // A byte array is taken as it is. Any other variant goes through text to Latin-1, one byte per
  // character, so characters up to U+00FF keep their value.
  const QByteArray blob = listItems.typeId() == QMetaType::QByteArray ? listItems.toByteArray() : listItems.toString().toLatin1();
  QStringList lines;
  try {
    for (const TSaleItem& item : ReadSaleItems(blob))
      lines << QStringList{item.pluNumber, item.descriptor, item.regPrice, item.salePrice}.join(QStringLiteral("  "));
  } catch (const std::exception&) {
    // Not a list a form wrote: what it holds, line by line.
    lines = SaleItemLines(blob);
  }
  return lines;
}

// Comes to 14 + 2 + 16 + 2 + 9 + 2 + 9 = 54 characters. The parts and the two-blank separator
// mirror TecSaleItemLines; if one changes without the other, the column is fitted to the wrong
// width.
QString TecWidestSaleItemLine() {
  return QStringList{QString(14, u'9'), QString(16, u'W'), QStringLiteral("$9,999.99"), QStringLiteral("$9,999.99")}.join(
      QStringLiteral("  "));
}

TTecSaleItemsCell::TTecSaleItemsCell(TFrmEcrPrgMntGrdQr& listing, const QString& field)
    : m_listing(listing), m_field(field) {
  TReportBand* detail = listing.DetailBand1();
  // The memo has no width until Place gives it the bounds of its column; the height of 16 set here
  // is kept.
  m_memo = detail->AddMemo(QStringLiteral("qrSaleItems"), 0, 2, 0, 16);
  m_memo->SetAutoStretch(true);
  // The handler captures this, so the cell has to live as long as the band can print; the listing
  // owns it in m_items for that reason.
  detail->SetBeforePrint([this](TReportBand&, bool&) {
    const TReportDataSet* data = m_listing.QuickRep().DataSet();
    const int index = data ? data->FieldIndex(m_field) : -1;
    // Without a data set or the field the memo is emptied, so that it does not repeat the items of
    // the row before.
    m_memo->SetLines(index >= 0 ? TecSaleItemLines(data->Value(index)) : QStringList());
  });
}

void TTecSaleItemsCell::Place() {
  // The control is found by the field name without its blanks, "List Items" giving "qrListItems",
  // so the columns must have been added before. It is switched off but still lends its font,
  // position and width.
  auto* value = m_listing.QuickRep().Control<TReportDataText>(QStringLiteral("qr") + QString(m_field).remove(u' '));
  value->SetEnabled(false);
  m_memo->SetFont(value->Font());
  m_memo->SetBounds(value->Left(), value->Top(), value->Width(), m_memo->Height());
}

TTecListing::TTecListing(const TTecListingDesc& desc) : m_desc(desc) {
  TReport& report = QuickRep();
  // Comes before the content width is read below, because the column step must be that of the
  // turned page.
  if (desc.landscape) report.Page().SetOrientation(TPageOrientation::Landscape);
  SetTitle(desc.title);
  // The base's footer page number gives way to the one beside the title.
  PageFooterBand1()->SetEnabled(false);
  TReportBand* titleBand = nullptr;
  if (desc.pageHeader) {
    PageHeaderBand1()->AddSysData(QStringLiteral("qrPageNumber"), 600, 4, TSysDataKind::PageNumber, desc.pageLabel);
  } else {
    // A listing without a page header gets its title, time of printing and page number from the
    // title band added here.
    PageHeaderBand1()->SetEnabled(false);
    titleBand = report.AddBand(TBandType::Title, QStringLiteral("TitleBand1"), 44);
    TReportLabel* title = titleBand->AddLabel(QStringLiteral("qrTitleOnce"), 0, 4, desc.title);
    title->Font().bold = true;
    title->Font().size = 14;
    titleBand->AddSysData(QStringLiteral("qrPrintedOnce"), 0, 26, TSysDataKind::DateTime, QStringLiteral("Printed: "));
    titleBand->AddSysData(QStringLiteral("qrPageNumber"), 600, 4, TSysDataKind::PageNumber, desc.pageLabel);
  }
  // A rounding listing ends here: the equal columns, saleItemsField and headingsOnce have no
  // effect on it.
  if (desc.roundingBlock) {
    AddRoundingBlock();
    return;
  }
  const double width = report.Page().ContentRect().width();
  // Equal slices of the page, each column 4 narrower than its slice to leave a gap. A width of 720
  // and five columns give a step of 144 and columns 140 wide at 0, 144, 288 and so on. An empty
  // list must not divide by zero.
  const double step = desc.columns.empty() ? width : width / double(desc.columns.size());
  for (size_t i = 0; i < desc.columns.size(); ++i)
    AddColumn(desc.columns[i].first, desc.columns[i].second, step * double(i), step - 4);
  if (!desc.saleItemsField.isEmpty()) m_items = std::make_unique<TTecSaleItemsCell>(*this, desc.saleItemsField);
  if (desc.headingsOnce) {
    // The headings go with the title, on the first page only.
    ColumnHeaderBand1()->SetEnabled(false);
    // The one description with headingsOnce also has a page header, so no TitleBand1 has been
    // added before this one.
    titleBand = report.AddBand(TBandType::Title, QStringLiteral("TitleBand1"), 22);
    for (size_t i = 0; i < desc.columns.size(); ++i) {
      // Uses the same step as AddColumn, which keeps each heading above its data.
      TReportLabel* label = titleBand->AddLabel(QStringLiteral("qrHeadingOnce%1").arg(i), step * double(i), 2,
                                                desc.columns[i].first);
      label->Font().bold = true;
    }
  }
}

void TTecListing::Arrange(TTable& table) {
  if (m_desc.saleItemsField.isEmpty()) return;
  // The items column is measured by its widest printable line, since its stored value is not what
  // gets printed; the others are measured by the table's own values.
  QStringList widest;
  for (const auto& [heading, field] : m_desc.columns)
    widest << (field == m_desc.saleItemsField ? TecWidestSaleItemLine() : ListingWidestValue(table, field));
  FitColumnsToWidest(widest, TReportFont().size);
  // Has to follow the fitting: Place copies the bounds of the field's control, and would otherwise
  // copy the old ones.
  m_items->Place();
}

void TTecListing::AddRoundingBlock() {
  ColumnHeaderBand1()->AddLabel(QStringLiteral("qrHeading"), 0, 2, m_desc.columns.front().first)->Font().bold = true;
  TReportBand* detail = DetailBand1();
  constexpr double kLine = 16;
  // Four lines of 16 and a margin of 4, 68 in all.
  detail->SetHeight(4 * kLine + 4);
  detail->AddLabel(QStringLiteral("qrNumberLabel"), 0, 2, QStringLiteral("Number"));
  detail->AddDataText(QStringLiteral("qrNumber"), 60, 2, QStringLiteral("Number"));
  const double first = 110;
  // Five columns share what is right of the row number. A content width of 960 leaves 850, so they
  // are 170 wide and start at 110, 280, 450, 620 and 790.
  const double column = (QuickRep().Page().ContentRect().width() - first) / 5;
  for (int j = 1; j <= 5; ++j) {
    const double left = first + column * (j - 1);
    // Each column holds two numbers, each with its maximum and then its rounding value. Column 3
    // reads "Max 5", "Rounding Value 5", "Max 6", "Rounding Value 6" from top to bottom, so the
    // five columns cover 1 to 10.
    const int lines[4][2] = {{2 * j - 1, 0}, {2 * j - 1, 1}, {2 * j, 0}, {2 * j, 1}};
    for (int l = 0; l < 4; ++l) {
      const int n = lines[l][0];
      const bool rounding = lines[l][1] == 1;
      const QString field = rounding ? QStringLiteral("Rounding Value %1").arg(n) : QStringLiteral("Max %1").arg(n);
      const QString name = QString(field).remove(u' ');
      detail->AddLabel(QStringLiteral("qrL") + name, left, 2 + kLine * l, QString::number(n));
      detail->AddDataText(QStringLiteral("qr") + name, left + 24, 2 + kLine * l, field);
    }
  }
}

void RegisterTecListings() {
  for (const TTecListingDesc& desc : TecListingDescs()) {
    // The factory captures a reference to the element in the static vector, not to a copy local to
    // the loop, so it can still be called after this function has returned.
    RegisterListingClass(desc.className, [&desc] { return std::make_unique<TTecListing>(desc); });
    AddTecFormClass(desc.className);
  }
}
