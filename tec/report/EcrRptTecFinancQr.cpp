/*
 * Builds financial printouts from a list of lines, one band a line, and holds the list for the TEC
 * financial report. The constructor does the layout: it places the headings, then walks the list,
 * hangs each band under the one before, adds a caption and up to three values, and gives the band
 * a handler. At print time that handler decides whether its line appears and may replace the
 * caption with a programmed name. Other printouts can use the same frame by passing their own
 * lines, columns and headings.
 */
#include "tec/report/EcrRptTecFinancQr.h"

#include "framework/PolledDataServices.h"
#include "platform/db/Table.h"
#include "platform/report/ReportControls.h"
#include "tec/report/EcrRptTec.h"

namespace {

// Each line is a band of its own, so that Zero Skip decides it alone.
const TFinancLine kFinancLines[] = {
    {"DetailBand1", "GT", nullptr, "GT Amount", nullptr, nullptr},
    {nullptr, "NET GT", nullptr, "Net GT Amount", nullptr, nullptr},
    {nullptr, "GS", nullptr, "GS Amount", "GS Count", nullptr},
    {nullptr, "%I (%+)", "Prct1 Count", "Prct1 Amount", nullptr, nullptr},
    {nullptr, "%II (%+)", "Prct2 Count", "Prct2 Amount", nullptr, nullptr},
    {nullptr, "NS (without tax)", nullptr, "NS Amount", "NS Count", nullptr},
    {nullptr, "GST", nullptr, "GST Amount", nullptr, nullptr},
    {nullptr, "TAX 1", nullptr, "Tax01 Amount", nullptr, nullptr},
    {nullptr, "TAX 2", nullptr, "Tax02 Amount", nullptr, nullptr},
    {nullptr, "TAX 3", nullptr, "Tax03 Amount", nullptr, nullptr},
    {nullptr, "TAX 4", nullptr, "Tax04 Amount", nullptr, nullptr},
    {nullptr, "TAX 5 (manual)", nullptr, "Tax05 Amount", nullptr, nullptr},
    {nullptr, "NS (with tax)", nullptr, "NS tax Amount", "NS tax Count", nullptr},
    {nullptr, "HASH DP TL", nullptr, "Hash Amount", "Hash Count", nullptr},
    {nullptr, "-HASH DP", nullptr, "Neg Hash Amount", "Neg Hash Count", nullptr},
    {nullptr, "%I ST(%-)", "ST01 Count", "ST01 Amount", nullptr, nullptr},
    {nullptr, "%II ST(%-)", "ST02 Count", "ST02 Amount", nullptr, nullptr},
    {nullptr, "V. CPN", "Vcpn Count", "Vcpn Amount", nullptr, nullptr},
    {nullptr, "DOLL DISC", "DolDisc Count", "DolDisc Amount", nullptr, nullptr},
    {nullptr, "BR (inside)", nullptr, "BR Amount", "BR Count", nullptr},
    {nullptr, "MEDIA TL", "Media Count", "Media Amount", nullptr, nullptr},
    {nullptr, "CASH TL", "Cash Count", "Cash Amount", nullptr, nullptr},
    {nullptr, "CHECK TL", "Check Count", "Check Amount", nullptr, nullptr},
    {nullptr, "Chg TL", "Chg Count", "Chg Amount", nullptr, nullptr},
    {nullptr, "MISC TL", "Misc Count", "Misc Amount", nullptr, nullptr},
    {nullptr, "CPN TL", "CPN Count", "CPN Amount", nullptr, nullptr},
    {nullptr, "CREDIT1 TL", "Credit01 Count", "Credit01 Amount", nullptr, nullptr},
    {nullptr, "CREDIT2 TL", "Credit02 Count", "Credit02 Amount", nullptr, nullptr},
    {nullptr, "CREDIT3 TL", "Credit03 Count", "Credit03 Amount", nullptr, nullptr},
    {nullptr, "CREDIT4 TL", "Credit04 Count", "Credit04 Amount", nullptr, nullptr},
    {nullptr, "FOOD STAMP TL", "FdStmp Count", "FdStmp Amount", nullptr, nullptr},
    {nullptr, "R/A", "RA Count", "RA Amount", nullptr, nullptr},
    {nullptr, "PO", "PO Count", "PO Amount", nullptr, nullptr},
    {nullptr, "LOAN", nullptr, "Loan Amount", nullptr, nullptr},
    {nullptr, "PICK UP", "Pickup Count", "Pickup Amount", nullptr, nullptr},
    {nullptr, "CASH ID", nullptr, "Cash Id Amount", nullptr, nullptr},
    {nullptr, "CHECK ID", "Check Id Count", "Check Id Amount", nullptr, nullptr},
    {nullptr, "Chg ID", "Chg Id Count", "Chg Id Amount", nullptr, nullptr},
    {nullptr, "MISC ID", "Misc Id Count", "Misc Id Amount", nullptr, nullptr},
    {nullptr, "CPN ID", "CPN Id Count", "CPN Id Amount", nullptr, nullptr},
    {nullptr, "CREDIT1 ID", "Crdt Id01 Count", "Crdt Id01 Amount", nullptr, nullptr},
    {nullptr, "CREDIT2 ID", "Crdt Id02 Count", "Crdt Id02 Amount", nullptr, nullptr},
    {nullptr, "CREDIT3 ID", "Crdt Id03 Count", "Crdt Id03 Amount", nullptr, nullptr},
    {nullptr, "CREDIT4 ID", "Crdt Id04 Count", "Crdt Id04 Amount", nullptr, nullptr},
    {nullptr, "FOOD STAMP ID", nullptr, "FdStmp Id Amount", nullptr, "FdStmp Id Count|FdStmp Id Amount"},
    {nullptr, "FOOD STAMP CHANGE", nullptr, "FdStmp Chg Amount", nullptr, nullptr},
    {nullptr, "PB R/A", nullptr, "PB RA Amount", nullptr, nullptr},
    {nullptr, "CORR", "Corr Count", "Corr Amount", nullptr, "Corr Amount"},
    {nullptr, "VOID", "Void Count", "Void Amount", nullptr, nullptr},
    {nullptr, "MISC VOID", "Misc Vd Count", "Misc Vd Amount", nullptr, nullptr},
    {nullptr, "ALL VOID", "All Vd Count", "All Vd Amount", nullptr, nullptr},
    {nullptr, "%I ITM (%-)", "Prct Itm01 Count", "Prct Itm01 Amount", nullptr, nullptr},
    {nullptr, "%II ITM (%-)", "Prct Itm02 Count", "Prct Itm02 Amount", nullptr, nullptr},
    {nullptr, "DOLL DISC ITM", "DolDisc Itm Count", "DolDisc Itm Amount", nullptr, nullptr},
    {nullptr, "S.CPN", nullptr, "Scpn Amount", "Scpn Count", nullptr},
    {nullptr, "-DP TL", nullptr, "Neg DP Amount", "Neg DP Count", nullptr},
    {nullptr, "RTN", nullptr, "Rtn Amount", "RTN Count", nullptr},
    {nullptr, "-TAX", nullptr, "Neg Tax Amount", nullptr, nullptr},
    {nullptr, "-Sales", "Neg Sales Count", "Neg Sales Amount", nullptr, nullptr},
    {nullptr, "REGI. MINUS", "Reg Minus Count", "Reg Minus Amount", nullptr, nullptr},
    {nullptr, "TRF TL", nullptr, "TRF Tl Amount", nullptr, nullptr},
    {nullptr, "TRF (+)", nullptr, "Trf Amount", nullptr, nullptr},
    {nullptr, "TRF (-)", nullptr, "Trf Neg Amount", nullptr, nullptr},
    {nullptr, "PB TL", "PBtl Count", "PBtl Amount", nullptr, nullptr},
    {nullptr, "PB PO", nullptr, "PB PO Amount", nullptr, nullptr},
    {nullptr, "GST TXBL", nullptr, "GST Txbl Amount", nullptr, nullptr},
    {nullptr, "TXBL TL1", nullptr, "TXBL01 Amount", nullptr, nullptr},
    {nullptr, "TXBL TL2", nullptr, "TXBL02 Amount", nullptr, nullptr},
    {nullptr, "TXBL TL3", nullptr, "TXBL03 Amount", nullptr, nullptr},
    {nullptr, "TXBL TL4", nullptr, "TXBL04 Amount", nullptr, nullptr},
    {nullptr, "SI1 TL", "SI1 Count", "SI1 Amount", nullptr, nullptr},
    {nullptr, "SI2 TL", "SI2 Count", "SI2 Amount", nullptr, nullptr},
    {nullptr, "EX CUS", "EX CUS Count", nullptr, nullptr, nullptr},
    {nullptr, "GST EX", nullptr, "GST Ex Amount", nullptr, nullptr},
    {nullptr, "EX1", nullptr, "EX01 Amount", nullptr, nullptr},
    {nullptr, "EX2", nullptr, "EX02 Amount", nullptr, nullptr},
    {nullptr, "EX3", nullptr, "EX03 Amount", nullptr, nullptr},
    {nullptr, "EX4", nullptr, "EX04 Amount", nullptr, nullptr},
    {nullptr, "FS EX1", nullptr, "FS EX01 Amount", nullptr, nullptr},
    {nullptr, "FS EX2", nullptr, "FS EX02 Amount", nullptr, nullptr},
    {nullptr, "FS EX3", nullptr, "FS EX03 Amount", nullptr, nullptr},
    {nullptr, "FS EX4", nullptr, "FS EX04 Amount", nullptr, nullptr},
    {nullptr, "CUR!", "Cur01 Count", "Cur01 Amount", nullptr, "Cur01 Amount"},
    {nullptr, "CUR2", "Cur02 Count", "Cur02 Amount", nullptr, "Cur02 Amount"},
    {nullptr, "CUR3", "Cur03 Count", "Cur03 Amount", nullptr, "Cur03 Amount"},
    {nullptr, "CUR4", "Cur04 Count", "Cur04 Amount", nullptr, "Cur04 Amount"},
    {nullptr, "CUR5", "Cur05 Count", "Cur05 Amount", nullptr, "Cur05 Amount"},
    {nullptr, "SP ROUND for Foreign Cur.", nullptr, "SP Round Amount", nullptr, nullptr},
    {nullptr, "NS ITEM/CUS", nullptr, nullptr, "NS Item/Cus Count", nullptr},
    {nullptr, "NS WO TAX/CUS", nullptr, "NSwoTx/Cus Amount", nullptr, nullptr},
    {nullptr, "NS CTR", "NS TL Count", nullptr, nullptr, nullptr},
    {nullptr, "VL CTR", "VL Count", nullptr, nullptr, nullptr},
    {nullptr, "RESET CTR", "Reset Count", nullptr, nullptr, nullptr},
    {nullptr, "TRAY CTR", "Tray Count", nullptr, nullptr, nullptr},
    {nullptr, "CHARGE TIP", "Chg Tip Count", "Chg Tip Amount", nullptr, nullptr},
    {nullptr, "TIP PAID", "Tip Pd Count", "Tip Pd Amount", nullptr, nullptr},
    {nullptr, "EAT IN", "EatIn Count", "EatIn Amount", nullptr, nullptr},
    {nullptr, "TAKE OUT", "TakeOut Count", "TakeOut Amount", nullptr, nullptr},
    {nullptr, "TRF (+) GT", nullptr, "TRF Gt Amount", nullptr, nullptr},
    {nullptr, "TRF (-) GT", nullptr, "TRF GT Neg Amount", nullptr, nullptr},
};

}  // namespace

// Values end at 282, 469 and 636, the headings one unit further right. The extern declaration in
// the header gives this constant external linkage; without it a const at namespace scope would be
// private to this file.
const TFinancColumns kFinancRightColumns = {282, 469, 636, 283, 470, 637, true, 16};

// The empty braces at the end stand for a TFinancHeadings with its defaults, so the columns are
// headed Counter, Amount and Item.
TQrEcrRptTecFinancLines::TQrEcrRptTecFinancLines(tEcrRpt* owner, const QString& regNoCaption, TRegNoPlace place,
                                                 std::span<const TFinancLine> lines, const TFinancColumns& columns)
    : TQrEcrRptTecFinancLines(owner, QStringLiteral("Financial Report"), regNoCaption, place, lines, columns, {}) {}

// The list is read only while this runs: its texts are copied into strings and the handlers
// capture values, not the line itself, so the caller's array need not outlive the constructor.
TQrEcrRptTecFinancLines::TQrEcrRptTecFinancLines(tEcrRpt* owner, const QString& heading, const QString& regNoCaption,
                                                 TRegNoPlace place, std::span<const TFinancLine> lines,
                                                 const TFinancColumns& columns, const TFinancHeadings& captions)
    : TQrEcrRptTec(owner, heading, regNoCaption, place) {
  const struct {
    const char* name;
    const char* caption;
    double at;
  } headings[] = {{"lblCounter", captions.counter, columns.headingCounter},
                  {"lblAmount", captions.amount, columns.headingAmount},
                  {"lblItem", captions.item, columns.headingItem}};
  for (const auto& h : headings) {
    if (!h.caption) continue;
    TReportLabel* label = AddColumnHeading(QLatin1StringView(h.name), h.at, QLatin1StringView(h.caption));
    // For right alignment the box is stretched from 0 to h.at, so an Amount heading at 470 fills 0
    // to 470. The boxes of the columns overlap, but their texts do not meet while each is shorter
    // than the gap to the column before, here 470 - 283 = 187.
    if (columns.rightAligned) {
      // Right-aligned text ends at Left() + Width().
      label->SetWidth(h.at);
      label->SetLeft(0);
      label->SetAlignment(TTextAlign::Right);
    }
  }

  // Holds the band of the line before, on which the next child band is hung; the order of the list
  // is therefore the order on paper.
  TReportBand* band = nullptr;
  for (size_t i = 0; i < lines.size(); ++i) {
    const TFinancLine& line = lines[i];
    const QString name = line.band ? QString::fromLatin1(line.band) : QStringLiteral("ChildBand%1").arg(i);
    if (i == 0) {
      // The detail band already exists, so a band name given for the first line is not applied.
      band = DetailBand1();
      band->SetHeight(columns.lineHeight);
    } else {
      band = Report().AddChildBand(band, name, columns.lineHeight);
    }
    const QString n = QString::number(i + 1);
    TReportLabel* label = band->AddLabel(QStringLiteral("lblLine") + n, 16, 1, QString::fromLatin1(line.caption));
    // One label per line, in list order, with or without values: LineLabel(n) relies on this to
    // find line n at index n - 1.
    m_labels.push_back(label);

    QStringList shown;
    const struct {
      const char* field;
      double at;
    } values[] = {{line.counter, columns.counter}, {line.amount, columns.amount}, {line.item, columns.item}};
    int column = 0;
    for (const auto& v : values) {
      // Counted before the null test, so the control's number tells its column: GT, which shows
      // just an amount, gets dbLine1_2 and no dbLine1_1.
      ++column;
      if (!v.field) continue;
      shown << QString::fromLatin1(v.field);
      TReportDataText* text =
          band->AddDataText(QStringLiteral("dbLine%1_%2").arg(n).arg(column), v.at, 1, shown.last());
      // Laid out like the headings: the box runs from 0 to the column's place, so amounts of
      // different length all end at 469.
      if (columns.rightAligned) {
        text->SetWidth(v.at);
        text->SetLeft(0);
        text->SetAlignment(TTextAlign::Right);
      }
    }

    // A null tested means the fields shown are tested, an empty string is kNeverUnderZeroSkip, and
    // other text is a list of fields.
    const bool never = line.tested && *line.tested == '\0';
    // FOOD STAMP ID shows one field but is tested on two, as "FdStmp Id Count|FdStmp Id Amount"
    // splits into count and amount; CORR shows both of its fields and is tested on the amount
    // alone.
    const QStringList tested = line.tested ? QString::fromLatin1(line.tested).split(u'|', Qt::SkipEmptyParts) : shown;
    const int itemNo = line.itemNo;
    // ZeroSkip is read through this each time the band is about to print, so the option may still
    // be set after construction.
    band->SetBeforePrint([this, never, tested, label, itemNo](TReportBand&, bool& printBand) {
      // A line marked never still prints while Zero Skip is off; it bypasses LinePrints because
      // its list of fields is empty.
      printBand = never ? !ZeroSkip : LinePrints(tested);
      // Names are looked up just for lines that print and have an item number. The entries of
      // kFinancLines give none, so itemNo is 0 there and their captions stay.
      if (printBand && itemNo > 0) NameLine(*label, itemNo);
    });
  }
}

void TQrEcrRptTecFinancLines::NameLine(TReportLabel& label, int itemNo) {
  // An item the register has no name for keeps the line's own caption; a
  // name once set stays for the rest of the print.
  TTable* items = tblDesc().get();
  // No table, a closed table or an item without a row leaves the caption alone. The tests run left
  // to right, so FindKey is never called on a null or closed table; a hit makes the item's row the
  // one that Name is read from below.
  if (!items || !items->Active() || !items->FindKey({itemNo})) return;
  const QString name = items->FieldByName(QStringLiteral("Name")).AsString().trimmed();
  // The name was trimmed first, so one of nothing but blanks counts as empty and does not wipe out
  // the caption.
  if (!name.isEmpty()) label.SetCaption(name);
}

TQrEcrRptTecFinanc::TQrEcrRptTecFinanc(tEcrRpt* owner)
    : TQrEcrRptTecFinancLines(owner, QStringLiteral("Reg No:"), TRegNoPlace::Totalizer, Lines(), kFinancRightColumns) {}

std::span<const TFinancLine> TQrEcrRptTecFinanc::Lines() {
  // The span points at a static array and stays valid for the whole run of the program.
  return kFinancLines;
}

void RegisterTecFinancPrintouts() {
  // Registered under a string, so renaming the class does not rename the entry.
  RegisterTecRptPrintoutOf<TQrEcrRptTecFinanc>(QStringLiteral("TQrEcrRptTecFinanc"));
}
