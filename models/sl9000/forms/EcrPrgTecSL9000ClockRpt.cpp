/*
 * Builds the small printouts of the tables that hold one row: a title and a list of captions with
 * their values. The derived classes turn the table's row into text pairs while they are being
 * constructed, and the shared base lays these out in a single detail band. The report therefore
 * shows the row as it was at construction and does not read the table again. Two callbacks and a
 * flag make the band print once per run.
 */
#include "models/sl9000/forms/EcrPrgTecSL9000ClockRpt.h"

#include <QDate>
#include <QLocale>

#include "framework/forms/ListingQr.h"
#include "platform/Clock.h"
#include "platform/Exception.h"
#include "platform/db/Table.h"
#include "platform/report/ReportControls.h"
#include "platform/report/forms/ReportPrinting.h"

TrptEcrPrgTecSL9000OneRow::TrptEcrPrgTecSL9000OneRow(const QString& name, const QString& title,
                                                     const std::vector<std::pair<QString, QString>>& lines)
    : m_report(name) {
  m_report.SetTitle(title);
  SetUpListingPage(m_report, TPageOrientation::Portrait);
  AddListingTitle(m_report);
  // Each line takes 20 units, with 4 to spare: three lines give a height of 64, with tops at 2, 22
  // and 42.
  TReportBand* detail = m_report.AddBand(TBandType::Detail, QStringLiteral("DetailBand1"), 20.0 * lines.size() + 4);
  double top = 2;
  int n = 0;
  for (const auto& [caption, value] : lines) {
    ++n;
    TReportLabel* label = detail->AddLabel(QStringLiteral("QRLabel%1").arg(n), 0, top, caption);
    label->Font().bold = true;
    detail->AddLabel(QStringLiteral("qrValue%1").arg(n), 260, top, value);
    top += 20;
  }
  // Clears the flag at the start of each run, so one object can be previewed or prepared again.
  // Both callbacks hold this object's address, so it must stay where it is while the report is in
  // use.
  m_report.SetBeforePrint([this](TReport&, bool& print) {
    m_printed = false;
    print = true;
  });
  // Answers yes to the first request for data and no to the next, which gives one detail band.
  m_report.SetNeedData([this](TReport&, bool& moreData) {
    moreData = !m_printed;
    m_printed = true;
  });
}

void TrptEcrPrgTecSL9000OneRow::Preview(QWidget* parent) {
  PreviewReport(m_report, parent);
}

std::vector<std::pair<QString, QString>> TrptEcrPrgTecSL9000DateTime::Lines(TTable& table) {
  auto value = [&table](const char* field) { return table.FieldByName(QLatin1StringView(field)).AsInteger(); };
  const QLocale locale;
  const QDateTime now = ClockNow();
  // The stored year as it stands: a two-digit year prints with two digits.
  const QDate check(2000, std::max<int>(1, static_cast<int>(value("Month"))), 1);
  if (value("Month") < 1 || value("Month") > 12 || value("Day") < 1 || value("Day") > check.daysInMonth() ||
      !QTime(value("Hour"), value("Minute"), value("Second")).isValid())
    throw EConvertError(QStringLiteral("%1/%2/%3 %4:%5:%6 is not a valid date and time.")
                            .arg(value("Month")).arg(value("Day")).arg(value("Year"))
                            .arg(value("Hour")).arg(value("Minute")).arg(value("Second")));
  // The time is padded to two digits and the date is not: 3/7/24 with 9, 5 and 3 prints as "3/7/24
  // 09:05:03".
  const QString stored = QStringLiteral("%1/%2/%3 %4:%5:%6")
                             .arg(value("Month")).arg(value("Day")).arg(value("Year"))
                             .arg(value("Hour"), 2, 10, QLatin1Char('0'))
                             .arg(value("Minute"), 2, 10, QLatin1Char('0'))
                             .arg(value("Second"), 2, 10, QLatin1Char('0'));
  return {{QStringLiteral("Current Computer Time:"), now.toString(QStringLiteral("M/d/yyyy hh:mm:ss"))},
          {QStringLiteral("Register/User Modified Time:"), stored},
          {QStringLiteral("Send To Register:"), value("Computer") == 1 ? QStringLiteral("Sending Register/User Modified Time")
                                                                       : QStringLiteral("Sending Current Computer Time")}};
}

// Lines runs before the base is constructed, so a row with an invalid clock throws before a report
// exists.
TrptEcrPrgTecSL9000DateTime::TrptEcrPrgTecSL9000DateTime(TTable& table)
    : TrptEcrPrgTecSL9000OneRow(QStringLiteral("rptEcrPrgTecSL9000DateTime"), QStringLiteral("Date And Time"), Lines(table)) {}

TrptEcrPrgTecSL9000NumOfPLU::TrptEcrPrgTecSL9000NumOfPLU(TTable& table)
    : TrptEcrPrgTecSL9000OneRow(QStringLiteral("rptEcrPrgTecSL9000NumOfPLU"), QStringLiteral("Number Of PLU"),
                                {{QStringLiteral("Number of PLUs in the Scale:"), table.FieldByName(QStringLiteral("NumOfPLUExisting")).AsString()},
                                 {QStringLiteral("Number of PLU spots Available:"), table.FieldByName(QStringLiteral("NumOfPLULeft")).AsString()}}) {}
