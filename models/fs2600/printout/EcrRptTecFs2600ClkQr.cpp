#include "models/fs2600/printout/EcrRptTecFs2600ClkQr.h"

#include "framework/PolledDataServices.h"
#include "platform/report/Report.h"
#include "platform/report/ReportControls.h"
#include "platform/report/ReportDataSet.h"
#include "tec/report/EcrRptTec.h"

namespace {

constexpr double kLineHeight = 20;

TReportLabel* BoldLabel(TReportBand* band, const QString& name, double left, const QString& caption) {
  TReportLabel* label = band->AddLabel(name, left, 2, caption);
  label->Font().bold = true;
  return label;
}

}  // namespace

TQrEcrRptTecFs2600Clk::TQrEcrRptTecFs2600Clk(tEcrRpt* owner, const QString& heading)
    : TQrEcrRptTecFs2600(owner, heading, QStringLiteral("Reg. No:")) {
  ColumnHeaderBand1()->SetHeight(1);
  TReportBand* employee = DetailBand1();
  employee->SetHeight(kLineHeight);
  employee->Frame().top = true;
  BoldLabel(employee, QStringLiteral("lblEmployeeCode"), 16, QStringLiteral("Employee Code"));
  employee->AddDataText(QStringLiteral("dbCode"), 128, 2, QStringLiteral("Code"));
  BoldLabel(employee, QStringLiteral("lblEmployeeName"), 168, QStringLiteral("Employee Name"));
  m_lblName = employee->AddLabel(QStringLiteral("lblName"), 280, 2, QString());
  employee->AddLabel(QStringLiteral("lblRegular"), 392, 2, QStringLiteral("Regular Hours"));
  employee->AddDataText(QStringLiteral("dbWrkHrs"), 480, 2, QStringLiteral("WrkHrs"));
  employee->AddLabel(QStringLiteral("lblOvertime"), 576, 2, QStringLiteral("Overtime Hours"));
  employee->AddDataText(QStringLiteral("dbOverwrk"), 672, 2, QStringLiteral("Overwrk"));
}

int TQrEcrRptTecFs2600Clk::DataType() {
  const std::optional<double> kind = RowNumber(QStringLiteral("Data Type"));
  return kind ? static_cast<int>(*kind) : -1;
}

bool TQrEcrRptTecFs2600Clk::ZeroHours(const QString& text) {
  return text == QLatin1StringView("0:00 hrs");
}

bool TQrEcrRptTecFs2600Clk::ZeroHoursIn(const QString& field) {
  const TReportDataSet* row = Report().DataSet();
  return row && ZeroHours(row->FieldText(field));
}

void TQrEcrRptTecFs2600Clk::LookupEmployee() {
  m_lblName->SetCaption(LookupName({RowNumber(QStringLiteral("Code")).value_or(0)}, QStringLiteral("Name")));
}

bool TQrEcrRptTecFs2600Clk::HoursPrint() {
  return !ZeroSkip || !(ZeroHoursIn(QStringLiteral("WrkHrs")) && ZeroHoursIn(QStringLiteral("Overwrk")));
}

TQrEcrRptTecFs2600ClkDaily::TQrEcrRptTecFs2600ClkDaily(tEcrRpt* owner)
    : TQrEcrRptTecFs2600Clk(owner, QStringLiteral("Emp Clock In/Out Daily")) {
  TReport& r = Report();
  // The daily list draws no rule of its own under the heading.
  ColumnHeaderBand1()->Frame().SetAll(false);
  DetailBand1()->SetBeforePrint([this](TReportBand&, bool& print) {
    const int kind = DataType();
    if (kind != 0 && kind != 10) {
      print = false;
      return;
    }
    LookupEmployee();
    // The heading of an employee's details always prints; the line of
    // the day's hours alone goes with Zero Skip when there are none.
    if (kind == 10) print = HoursPrint();
  });

  TReportBand* in = r.AddChildBand(DetailBand1(), QStringLiteral("ChildBand1"), kLineHeight);
  m_slot = in->AddLabel(QStringLiteral("QRLabel15"), 32, 2, QStringLiteral("Time Slot 1"));
  in->AddLabel(QStringLiteral("lblInJob"), 104, 2, QStringLiteral("Job Code"));
  in->AddDataText(QStringLiteral("dbInJobCode"), 168, 2, QStringLiteral("JobCode"));
  in->AddLabel(QStringLiteral("lblClockIn"), 216, 2, QStringLiteral("Clock In"));
  in->AddLabel(QStringLiteral("lblInDate"), 304, 2, QStringLiteral("Date"));
  in->AddDataText(QStringLiteral("dbInDate"), 344, 2, QStringLiteral("Date"));
  in->AddLabel(QStringLiteral("lblInTime"), 416, 2, QStringLiteral("Time"));
  in->AddDataText(QStringLiteral("dbInTime"), 456, 2, QStringLiteral("Time"));
  in->AddLabel(QStringLiteral("lblInEdited"), 592, 2, QStringLiteral("Time Edited"));
  in->AddDataText(QStringLiteral("dbInStatus"), 672, 2, QStringLiteral("Status"));
  in->SetBeforePrint([this](TReportBand&, bool& print) {
    const int kind = DataType();
    print = kind >= 1 && kind <= 3;
    if (print) m_slot->SetCaption(QStringLiteral("Time Slot %1").arg(kind));
  });

  TReportBand* out = r.AddChildBand(in, QStringLiteral("ChildBand2"), kLineHeight);
  out->AddLabel(QStringLiteral("lblClockOut"), 216, 2, QStringLiteral("Clock Out"));
  out->AddLabel(QStringLiteral("lblOutDate"), 304, 2, QStringLiteral("Date"));
  m_outDate = out->AddDataText(QStringLiteral("dbOutDate"), 344, 2, QStringLiteral("Date"));
  out->AddLabel(QStringLiteral("lblOutTime"), 416, 2, QStringLiteral("Time"));
  m_outTime = out->AddDataText(QStringLiteral("dbOutTime"), 456, 2, QStringLiteral("Time"));
  out->AddLabel(QStringLiteral("lblOutEdited"), 592, 2, QStringLiteral("Time Edited"));
  out->AddDataText(QStringLiteral("dbOutStatus"), 672, 2, QStringLiteral("Status"));
  out->SetBeforePrint([this](TReportBand&, bool& print) {
    print = DataType() == 4;
    if (!print) return;
    // An employee still at work has a clock-out with no date and time.
    const bool clockedOut = RowNumber(QStringLiteral("Date")).value_or(0) != 0 ||
                            !Report().DataSet()->FieldText(QStringLiteral("Date")).isEmpty();
    m_outDate->SetEnabled(clockedOut);
    m_outTime->SetEnabled(clockedOut);
  });

  TReportBand* totals = r.AddChildBand(out, QStringLiteral("ChildBand3"), kLineHeight);
  totals->AddLabel(QStringLiteral("lblTotalBreak"), 216, 2, QStringLiteral("Total Break"));
  totals->AddDataText(QStringLiteral("dbBrkTimeTl"), 304, 2, QStringLiteral("BrkTimeTl"));
  totals->AddLabel(QStringLiteral("lblTotalHours"), 416, 2, QStringLiteral("Total Hours"));
  totals->AddDataText(QStringLiteral("dbWrkTl"), 512, 2, QStringLiteral("WrkTl"));
  totals->AddLabel(QStringLiteral("lblTotalEdited"), 592, 2, QStringLiteral("Time Edited"));
  totals->AddDataText(QStringLiteral("dbTotalStatus"), 672, 2, QStringLiteral("Status"));
  totals->SetBeforePrint([this](TReportBand&, bool& print) {
    print = DataType() == 5 && !(ZeroSkip && ZeroHoursIn(QStringLiteral("BrkTimeTl")));
  });

  TReportBand* jobs = r.AddChildBand(totals, QStringLiteral("ChildBand4"), kLineHeight);
  jobs->AddLabel(QStringLiteral("lblByJob"), 32, 2, QStringLiteral("Time By Job Code"));
  jobs->AddDataText(QStringLiteral("dbByJobCode"), 144, 2, QStringLiteral("JobCode"));
  jobs->AddLabel(QStringLiteral("lblJobRegular"), 216, 2, QStringLiteral("Regular Hours"));
  jobs->AddDataText(QStringLiteral("dbJobWrkHrs"), 304, 2, QStringLiteral("WrkHrs"));
  jobs->AddLabel(QStringLiteral("lblJobOvertime"), 416, 2, QStringLiteral("Overtime Hours"));
  jobs->AddDataText(QStringLiteral("dbJobOverwrk"), 512, 2, QStringLiteral("Overwrk"));
  jobs->SetBeforePrint([this](TReportBand&, bool& print) { print = DataType() == 6; });
}

TQrEcrRptTecFs2600ClkPrdc::TQrEcrRptTecFs2600ClkPrdc(tEcrRpt* owner, const QString& heading)
    : TQrEcrRptTecFs2600Clk(owner, heading) {
  // The column header stays framed: one unit high, a rule under the heading.
  DetailBand1()->SetBeforePrint([this](TReportBand&, bool& print) {
    if (DataType() != 0) {
      print = false;
      return;
    }
    LookupEmployee();
    print = HoursPrint();
  });
  TReportBand* job = Report().AddChildBand(DetailBand1(), QStringLiteral("ChildBand1"), kLineHeight);
  job->AddLabel(QStringLiteral("lblJob"), 216, 2, QStringLiteral("Job Code"));
  job->AddDataText(QStringLiteral("dbJobCode"), 280, 2, QStringLiteral("JobCode"));
  job->AddLabel(QStringLiteral("lblJobRegular"), 392, 2, QStringLiteral("Regular Hours"));
  job->AddDataText(QStringLiteral("dbJobWrkHrs"), 480, 2, QStringLiteral("WrkHrs"));
  job->AddLabel(QStringLiteral("lblJobOvertime"), 576, 2, QStringLiteral("Overtime Hours"));
  job->AddDataText(QStringLiteral("dbJobOverwrk"), 672, 2, QStringLiteral("Overwrk"));
  job->SetBeforePrint([this](TReportBand&, bool& print) { print = DataType() == 1; });
}

TQrEcrRptTecFs2600ClkWkly::TQrEcrRptTecFs2600ClkWkly(tEcrRpt* owner)
    : TQrEcrRptTecFs2600ClkPrdc(owner, QStringLiteral("Emp Clock In/Out Weekly")) {}

void RegisterTecFs2600ClkPrintouts() {
  RegisterTecRptPrintout(
      QStringLiteral("TQrEcrRptTecFs2600ClkDaily"),
      TQrEcrRpt::ClassOf<TQrEcrRptTecFs2600ClkDaily>(QStringLiteral("TQrEcrRptTecFs2600ClkDaily")).create);
  RegisterTecRptPrintout(
      QStringLiteral("TQrEcrRptTecFs2600ClkPrdc"),
      TQrEcrRpt::ClassOf<TQrEcrRptTecFs2600ClkPrdc>(QStringLiteral("TQrEcrRptTecFs2600ClkPrdc")).create);
  RegisterTecRptPrintout(
      QStringLiteral("TQrEcrRptTecFs2600ClkWkly"),
      TQrEcrRpt::ClassOf<TQrEcrRptTecFs2600ClkWkly>(QStringLiteral("TQrEcrRptTecFs2600ClkWkly")).create);
}
