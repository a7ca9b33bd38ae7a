#include "models/tec1450_1650/program/forms/EcrPrgTec1650Qr.h"

#include <algorithm>

#include "platform/db/Table.h"
#include "platform/report/Report.h"
#include "platform/report/ReportBand.h"
#include "platform/report/ReportControls.h"
#include "platform/report/ReportFonts.h"

namespace {

constexpr double kLineHeight = 17;

}  // namespace

TFrmEcrPrgTec1650Qr::TFrmEcrPrgTec1650Qr(const QString& title, double titleSize, const QString& pageCaption) {
  TReport& report = QuickRep();
  TReportPageSetup& page = report.Page();
  page.SetUnits(TReportUnits::Millimetres);
  page.SetMargins(12.7, 12.7, 12.7, 12.7);
  SetTitle(title);
  const double width = report.PageWidth() - page.ToLayout(12.7) * 2;
  auto* label = report.Control<TReportLabel>(QStringLiteral("qrTitle"));
  label->Font().size = titleSize;
  label->SetAlignment(TTextAlign::Center);
  label->SetLeft(width / 2);
  auto* printed = report.Control<TReportSysData>(QStringLiteral("qrPrinted"));
  printed->SetTop(8);
  printed->SetPrefix(QString());
  // The page number stands in the page header, at the right.
  report.Control<TReportSysData>(QStringLiteral("qrPage"))->SetEnabled(false);
  TReportSysData* number = PageHeaderBand1()->AddSysData(QStringLiteral("qrPageNumber"), width, 8,
                                                          TSysDataKind::PageNumber,
                                                          pageCaption.isEmpty() ? QString() : pageCaption + u' ');
  number->SetAlignment(TTextAlign::Right);
  number->SetLeft(width);
}

void TFrmEcrPrgTec1650Qr::PrintHeaderOnce() {
  TReport& report = QuickRep();
  TReportBand* header = PageHeaderBand1();
  TReportBand* band = report.AddBand(TBandType::Title, QStringLiteral("TitleBand1"), header->Height());
  const auto* title = report.Control<TReportLabel>(QStringLiteral("qrTitle"));
  TReportLabel* once = band->AddLabel(QStringLiteral("qrTitleOnce"), title->Left(), title->Top(), title->Caption());
  once->SetFont(title->Font());
  once->SetAlignment(title->Alignment());
  for (const char* name : {"qrPrinted", "qrPageNumber"}) {
    const auto* sys = report.Control<TReportSysData>(QLatin1StringView(name));
    TReportSysData* copy = band->AddSysData(QLatin1StringView(name) + QStringLiteral("Once"), sys->Left(), sys->Top(),
                                            sys->Kind(), sys->Prefix());
    copy->SetFont(sys->Font());
    copy->SetAlignment(sys->Alignment());
  }
  header->SetEnabled(false);
}

TFrmEcrPrgTec1650BlockQr::TFrmEcrPrgTec1650BlockQr(const QString& title, double titleSize, int lines)
    : TFrmEcrPrgTec1650Qr(title, titleSize, QStringLiteral("Page:")) {
  ColumnHeaderBand1()->SetEnabled(false);
  DetailBand1()->SetHeight(lines * kLineHeight + 6);
}

void TFrmEcrPrgTec1650BlockQr::AddPair(int line, int column, const QString& caption, const QString& field) {
  const double top = (line - 1) * kLineHeight + 2;
  const QString name = QStringLiteral("qr%1_%2").arg(line).arg(column);
  // A value without a caption prints alone, with no colon before it.
  TReportLabel* label =
      DetailBand1()->AddLabel(QStringLiteral("l") + name, 0, top, caption.isEmpty() ? caption : caption + u':');
  TReportDataText* value = DetailBand1()->AddDataText(name, 0, top, field);
  label->SetAutoSize(false);
  value->SetAutoSize(false);
  m_pairs.push_back({line, column, label, value, field});
}

namespace {

// The widest text a field of this kind shows in a listing: a flag's "False",
// whole numbers of six digits, money to 99,999.99, other numbers (codes
// among them) of eleven digits, names in capitals.
QString WidestValue(TTable& table, const QString& fieldName) {
  const TField* field = table.FindField(fieldName);
  if (!field) return {};
  switch (field->DataType()) {
    case TFieldType::Logical:
      return QStringLiteral("False");
    case TFieldType::Short:
    case TFieldType::Long:
    case TFieldType::AutoInc:
      return QStringLiteral("999999");
    case TFieldType::Money:
      return QStringLiteral("$99,999.99");
    case TFieldType::Alpha:
      return QString(std::max(field->Size(), 1), u'X');
    default:
      return QStringLiteral("99999999999");
  }
}

}  // namespace

QString TFrmEcrPrgTec1650BlockQr::WidestText(TTable& table, const QString& field) const {
  return WidestValue(table, field);
}

void TFrmEcrPrgTec1650BlockQr::Arrange(TTable& table) {
  constexpr double kCaptionGap = 3;
  constexpr double kColumnGap = 5;
  int columns = 0;
  for (const TPair& p : m_pairs) columns = std::max(columns, p.column);
  if (columns == 0) return;
  const TTextMeasurer measurer;
  auto occupied = [this](int line, int column) {
    return std::any_of(m_pairs.begin(), m_pairs.end(),
                       [&](const TPair& p) { return p.line == line && p.column == column; });
  };
  const double printable = QuickRep().Page().ContentRect().width();
  // A pair whose right neighbour is empty runs on under it, so its value
  // does not widen its own column.
  std::vector<double> captions(columns, 0);
  std::vector<double> needs(columns, 0);
  auto measure = [&](double size) {
    std::fill(captions.begin(), captions.end(), 0);
    std::fill(needs.begin(), needs.end(), 0);
    for (const TPair& p : m_pairs) {
      p.caption->Font().size = size;
      p.value->Font().size = size;
      double& caption = captions[p.column - 1];
      caption = std::max(caption, measurer.TextWidth(p.caption->Font(), p.caption->Caption()));
      if (p.column < columns && !occupied(p.line, p.column + 1)) continue;
      double& need = needs[p.column - 1];
      need = std::max(need, measurer.TextWidth(p.value->Font(), WidestText(table, p.field)));
    }
    double total = kColumnGap * (columns - 1);
    for (int c = 0; c < columns; ++c) total += captions[c] + kCaptionGap + needs[c];
    return total;
  };
  // A block too wide for the page prints in a smaller type, so that no
  // value a field can hold is cut and no caption runs into its value.
  for (double size = 10; measure(size) > printable && size > 6;) size -= 0.5;
  // The room left for values goes first to the columns that need less than
  // an even share; the others share the rest by what they need.
  double room = printable - kColumnGap * (columns - 1);
  for (int c = 0; c < columns; ++c) room -= captions[c] + kCaptionGap;
  if (room < 0) {
    // Captions alone wider than the page: they give way in proportion.
    double total = 0;
    for (int c = 0; c < columns; ++c) total += captions[c];
    const double factor = std::max(0.0, (total + room) / total);
    for (int c = 0; c < columns; ++c) captions[c] *= factor;
    room = 0;
  }
  std::vector<double> values(columns, 0);
  std::vector<bool> settled(columns, false);
  for (int open = columns; open > 0 && room > 0;) {
    const double share = room / open;
    bool any = false;
    for (int c = 0; c < columns; ++c)
      if (!settled[c] && needs[c] <= share) {
        values[c] = needs[c];
        room -= needs[c];
        settled[c] = any = true;
        --open;
      }
    if (any) continue;
    double wanted = 0;
    for (int c = 0; c < columns; ++c)
      if (!settled[c]) wanted += needs[c];
    for (int c = 0; c < columns; ++c)
      if (!settled[c]) values[c] = room * needs[c] / wanted;
    break;
  }
  // Room no column needs spreads the columns evenly over the page.
  double used = kColumnGap * (columns - 1);
  for (int c = 0; c < columns; ++c) used += captions[c] + kCaptionGap + values[c];
  const double spread = std::max(0.0, (printable - used) / columns);
  std::vector<double> lefts(columns + 1, 0);
  for (int c = 0; c < columns; ++c) lefts[c + 1] = lefts[c] + captions[c] + kCaptionGap + values[c] + spread + kColumnGap;
  for (const TPair& p : m_pairs) {
    const int c = p.column - 1;
    int last = c;
    while (last + 1 < columns && !occupied(p.line, last + 2)) ++last;
    const double right = last + 1 < columns ? lefts[last + 1] - kColumnGap : printable;
    const double valueLeft = std::min(lefts[c] + captions[c] + kCaptionGap, right);
    p.caption->SetLeft(lefts[c]);
    p.caption->SetWidth(std::max(0.0, std::min(captions[c], right - lefts[c])));
    p.value->SetLeft(valueLeft);
    p.value->SetWidth(right - valueLeft);
  }
}

void TFrmEcrPrgTec1650BlockQr::AddLines(const QList<QList<std::pair<QString, QString>>>& lines) {
  for (qsizetype line = 0; line < lines.size(); ++line)
    for (qsizetype column = 0; column < lines[line].size(); ++column) {
      const auto& [caption, field] = lines[line][column];
      if (!caption.isEmpty()) AddPair(int(line) + 1, int(column) + 1, caption, field);
    }
}

TFrmEcrPrgTec1650LineQr::TFrmEcrPrgTec1650LineQr(const QString& title, const QString& pageCaption,
                                                 const QList<std::pair<QString, QString>>& columns)
    : TFrmEcrPrgTec1650Qr(title, 14, pageCaption) {
  // The column header comes again on every page.
  double left = 0;
  for (const auto& [caption, field] : columns) {
    AddColumn(caption, field, left);
    left += field == QLatin1StringView("Message") ? 260 : 110;
  }
}
