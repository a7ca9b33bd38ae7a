/*
 * Prints employees' clock data, with the captions on the lines themselves instead of in a column
 * header. The shared base class builds the employee line and offers the tests on row kind and zero
 * hours. The derived printouts hang further lines below it as a chain of child bands. For a given
 * row the line handlers read "Data Type" and let through only the line meant for that kind. The
 * name lookup and the captions are therefore set in the handlers, just before a line prints.
 */
#include "models/fs2600/printout/EcrRptTecFs2600ClkQr.h"

#include "framework/PolledDataServices.h"
#include "models/fs2600/report/EcrRptTecFs2600Clk.h"
#include "platform/report/Report.h"
#include "platform/report/ReportControls.h"
#include "platform/report/ReportDataSet.h"
#include "tec/report/EcrRptTec.h"

namespace {

constexpr double kLineHeight = 20;
constexpr auto L = TQrEcrRptTecFs2600::TControl::Label;
constexpr auto D = TQrEcrRptTecFs2600::TControl::Data;

}  // namespace

TQrEcrRptTecFs2600Clk::TQrEcrRptTecFs2600Clk(tEcrRpt* owner, const QString& heading)
    : TQrEcrRptTecFs2600(owner, heading, QStringLiteral("Reg. No:")) {
  // No column headings are placed here, so the column header shrinks to one unit.
  ColumnHeaderBand1()->SetHeight(1);
  TReportBand* employee = DetailBand1();
  employee->SetHeight(kLineHeight);
  employee->Frame().top = true;
  // lblName has no caption yet because LookupEmployee fills it in row by row.
  AddControls(employee, {{L, "lblEmployeeCode", 16, "Employee Code", true},
                         {D, "dbCode", 128, "Code"},
                         {L, "lblEmployeeName", 168, "Employee Name", true},
                         {L, "lblName", 280, nullptr},
                         {L, "lblRegular", 392, "Regular Hours"},
                         {D, "dbWrkHrs", 480, "WrkHrs"},
                         {L, "lblOvertime", 576, "Overtime Hours"},
                         {D, "dbOverwrk", 672, "Overwrk"}});
  // The labels are found by name, so this must come after AddControls. The name starts at 280 and
  // its limit is the left edge of the Regular Hours caption, 392; moving that caption moves the
  // limit with it.
  m_lblName = Report().Control<TReportLabel>(QStringLiteral("lblName"));
  GiveRoom(m_lblName, Report().Control<TReportLabel>(QStringLiteral("lblRegular"))->Left());
}

void TQrEcrRptTecFs2600Clk::SetLineHandler(TReportBand* band, TReportBand::TBeforePrint handler) {
  // Hours run to four figures: a value moves clear of its caption, and
  // prints smaller where it would reach the next one.
  band->SetBeforePrint(Fitting(std::move(handler)));
}

// The number is cut to a whole one. A row without a kind gives -1, which equals none of the kinds
// the handlers compare with.
int TQrEcrRptTecFs2600Clk::DataType() {
  const std::optional<double> kind = RowNumber(QStringLiteral("Data Type"));
  return kind ? static_cast<int>(*kind) : -1;
}

// The comparison is on the whole text, so an empty field or "0:00" without the unit is not zero
// and keeps its line in print.
bool TQrEcrRptTecFs2600Clk::ZeroHours(const QString& text) {
  return text == QLatin1StringView("0:00 hrs");
}

// Without a data set the answer is false, which counts as hours being there.
bool TQrEcrRptTecFs2600Clk::ZeroHoursIn(const QString& field) {
  const TReportDataSet* row = Report().DataSet();
  return row && ZeroHours(row->FieldText(field));
}

// A row without a code is looked up as code 0. The caption stays on the label until the next call,
// so a handler must call this before its employee line prints.
void TQrEcrRptTecFs2600Clk::LookupEmployee() {
  m_lblName->SetCaption(LookupName({RowNumber(QStringLiteral("Code")).value_or(0)}, QStringLiteral("Name")));
}

// Both fields must be zero to hide the line: "0:00 hrs" regular with "0:30 hrs" overtime still
// prints.
bool TQrEcrRptTecFs2600Clk::HoursPrint() {
  return !ZeroSkip || !(ZeroHoursIn(QStringLiteral("WrkHrs")) && ZeroHoursIn(QStringLiteral("Overwrk")));
}

// The bands are chained in printing order: employee line, clock-in, clock-out, totals, jobs. The
// employee line takes kinds 0 and 10, the clock-out 4, the totals 5 and the jobs 6, while the
// clock-in line asks the report class. A new kind of row needs a handler that accepts it, or it
// prints nowhere.
TQrEcrRptTecFs2600ClkDaily::TQrEcrRptTecFs2600ClkDaily(tEcrRpt* owner)
    : TQrEcrRptTecFs2600Clk(owner, QStringLiteral("Emp Clock In/Out Daily")) {
  TReport& r = Report();
  // The daily list draws no rule of its own under the heading.
  ColumnHeaderBand1()->Frame().SetAll(false);
  SetLineHandler(DetailBand1(), [this](TReportBand&, bool& print) {
    const int kind = DataType();
    // Other kinds leave before the lookup. For kind 0 the handler does not touch print, so it
    // keeps the value it came in with.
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
  AddControls(in, {{L, "QRLabel15", 32, "Time Slot 1"},
                   {L, "lblInJob", 104, "Job Code"},
                   {D, "dbInJobCode", 168, "JobCode"},
                   {L, "lblClockIn", 216, "Clock In"},
                   {L, "lblInDate", 304, "Date"},
                   {D, "dbInDate", 344, "Date"},
                   {L, "lblInTime", 416, "Time"},
                   {D, "dbInTime", 456, "Time"},
                   {L, "lblInEdited", 592, "Time Edited"},
                   {D, "dbInStatus", 672, "Status"}});
  m_slot = r.Control<TReportLabel>(QStringLiteral("QRLabel15"));
  SetLineHandler(in, [this](TReportBand&, bool& print) {
    // Which kinds are clock-ins, and for which slot, is decided by the report class alone, so
    // reader and printout agree. A result of zero or less hides the line; a result of 2 changes
    // the caption to "Time Slot 2".
    const int slot = tEcrRptTecFs2600ClkDaily::ClockInSlot(DataType());
    print = slot > 0;
    if (print) m_slot->SetCaption(QStringLiteral("Time Slot %1").arg(slot));
  });

  TReportBand* out = r.AddChildBand(in, QStringLiteral("ChildBand2"), kLineHeight);
  AddControls(out, {{L, "lblClockOut", 216, "Clock Out"},
                    {L, "lblOutDate", 304, "Date"},
                    {D, "dbOutDate", 344, "Date"},
                    {L, "lblOutTime", 416, "Time"},
                    {D, "dbOutTime", 456, "Time"},
                    {L, "lblOutEdited", 592, "Time Edited"},
                    {D, "dbOutStatus", 672, "Status"}});
  m_outDate = r.Control<TReportDataText>(QStringLiteral("dbOutDate"));
  m_outTime = r.Control<TReportDataText>(QStringLiteral("dbOutTime"));
  SetLineHandler(out, [this](TReportBand&, bool& print) {
    print = DataType() == 4;
    if (!print) return;
    // An employee still at work has a clock-out with no date and time.
    const bool clockedOut = RowNumber(QStringLiteral("Date")).value_or(0) != 0 ||
                            !Report().DataSet()->FieldText(QStringLiteral("Date")).isEmpty();
    // Either a nonzero number or some text in "Date" counts as a clock-out. Only the two values
    // are switched; their captions stay. Both are set for each clock-out row, or an employee still
    // at work would leave them off for the next one.
    m_outDate->SetEnabled(clockedOut);
    m_outTime->SetEnabled(clockedOut);
  });

  TReportBand* totals = r.AddChildBand(out, QStringLiteral("ChildBand3"), kLineHeight);
  AddControls(totals, {{L, "lblTotalBreak", 216, "Total Break"},
                       {D, "dbBrkTimeTl", 304, "BrkTimeTl"},
                       {L, "lblTotalHours", 416, "Total Hours"},
                       {D, "dbWrkTl", 512, "WrkTl"},
                       {L, "lblTotalEdited", 592, "Time Edited"},
                       {D, "dbTotalStatus", 672, "Status"}});
  SetLineHandler(totals, [this](TReportBand&, bool& print) {
    // Gone with Zero Skip only when neither the break nor the hours worked were any.
    print = DataType() == 5 &&
            !(ZeroSkip && ZeroHoursIn(QStringLiteral("BrkTimeTl")) && ZeroHoursIn(QStringLiteral("WrkTl")));
  });

  TReportBand* jobs = r.AddChildBand(totals, QStringLiteral("ChildBand4"), kLineHeight);
  AddControls(jobs, {{L, "lblByJob", 32, "Time By Job Code"},
                     {D, "dbByJobCode", 144, "JobCode"},
                     {L, "lblJobRegular", 216, "Regular Hours"},
                     {D, "dbJobWrkHrs", 304, "WrkHrs"},
                     {L, "lblJobOvertime", 416, "Overtime Hours"},
                     {D, "dbJobOverwrk", 512, "Overwrk"}});
  // Zero Skip is not consulted here: a job with no hours still gets its line.
  SetLineHandler(jobs, [this](TReportBand&, bool& print) { print = DataType() == 6; });
}

// The kinds differ from the daily list: 0 is the employee line with the hours of the period, 1 a
// job line. The title is a parameter so that the weekly printout can reuse the whole layout.
TQrEcrRptTecFs2600ClkPrdc::TQrEcrRptTecFs2600ClkPrdc(tEcrRpt* owner, const QString& heading)
    : TQrEcrRptTecFs2600Clk(owner, heading) {
  // The column header stays framed: one unit high, a rule under the heading.
  SetLineHandler(DetailBand1(), [this](TReportBand&, bool& print) {
    if (DataType() != 0) {
      print = false;
      return;
    }
    LookupEmployee();
    // The employee line carries hours itself here, so Zero Skip may hide it. The job rows below
    // are judged by their own handler, which looks at the kind alone.
    print = HoursPrint();
  });
  TReportBand* job = Report().AddChildBand(DetailBand1(), QStringLiteral("ChildBand1"), kLineHeight);
  AddControls(job, {{L, "lblJob", 216, "Job Code"},
                    {D, "dbJobCode", 280, "JobCode"},
                    {L, "lblJobRegular", 392, "Regular Hours"},
                    {D, "dbJobWrkHrs", 480, "WrkHrs"},
                    {L, "lblJobOvertime", 576, "Overtime Hours"},
                    {D, "dbJobOverwrk", 672, "Overwrk"}});
  SetLineHandler(job, [this](TReportBand&, bool& print) { print = DataType() == 1; });
}

TQrEcrRptTecFs2600ClkWkly::TQrEcrRptTecFs2600ClkWkly(tEcrRpt* owner)
    : TQrEcrRptTecFs2600ClkPrdc(owner, QStringLiteral("Emp Clock In/Out Weekly")) {}

void RegisterTecFs2600ClkPrintouts() {
  RegisterTecRptPrintoutOf<TQrEcrRptTecFs2600ClkDaily>(QStringLiteral("TQrEcrRptTecFs2600ClkDaily"));
  RegisterTecRptPrintoutOf<TQrEcrRptTecFs2600ClkPrdc>(QStringLiteral("TQrEcrRptTecFs2600ClkPrdc"));
  RegisterTecRptPrintoutOf<TQrEcrRptTecFs2600ClkWkly>(QStringLiteral("TQrEcrRptTecFs2600ClkWkly"));
}
