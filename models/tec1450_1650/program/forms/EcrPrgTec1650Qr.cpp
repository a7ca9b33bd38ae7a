#include "models/tec1450_1650/program/forms/EcrPrgTec1650Qr.h"

#include "platform/report/Report.h"
#include "platform/report/ReportBand.h"
#include "platform/report/ReportControls.h"

namespace {

constexpr double kLineHeight = 17;

}  // namespace

TFrmEcrPrgTec1650Qr::TFrmEcrPrgTec1650Qr(const QString& title, double titleSize, const QString& pageCaption) {
  TReport& report = QuickRep();
  TPageSetup& page = report.Page();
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
                                                          TSysDataKind::PageNumber, pageCaption + u' ');
  number->SetAlignment(TTextAlign::Right);
  number->SetLeft(width);
}

TFrmEcrPrgTec1650BlockQr::TFrmEcrPrgTec1650BlockQr(const QString& title, double titleSize, int lines)
    : TFrmEcrPrgTec1650Qr(title, titleSize, QStringLiteral("Page:")) {
  ColumnHeaderBand1()->SetEnabled(false);
  DetailBand1()->SetHeight(lines * kLineHeight + 6);
}

void TFrmEcrPrgTec1650BlockQr::AddPair(int line, int column, const QString& caption, const QString& field) {
  const double left = (column - 1) * kPairColumn;
  const double top = (line - 1) * kLineHeight + 2;
  const QString name = QStringLiteral("qr%1_%2").arg(line).arg(column);
  DetailBand1()->AddLabel(QStringLiteral("l") + name, left, top, caption + u':');
  DetailBand1()->AddDataText(name, left + 80, top, field);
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
