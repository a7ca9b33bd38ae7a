#pragma once

#include "models/fs2600/printout/EcrRptTecFs2600Qr.h"

class TReportDataText;

// What the employee clock printouts share: the employee line with the
// employee's name from the employee table, and the hours the reader keeps
// as texts ("8:05 hrs").
class TQrEcrRptTecFs2600Clk : public TQrEcrRptTecFs2600 {
public:
  TQrEcrRptTecFs2600Clk(tEcrRpt* owner, const QString& heading);

  TReportLabel* lblName() const { return m_lblName; }

protected:
  // The current row's "Data Type"; -1 when it has none.
  int DataType();
  // Whether an hour text is the reader's zero: exactly "0:00 hrs".
  static bool ZeroHours(const QString& text);
  // Whether the current row's field holds the zero hours.
  bool ZeroHoursIn(const QString& field);
  // Puts the name of the current row's employee on the employee line.
  void LookupEmployee();
  // Under Zero Skip, whether the employee line of the current row prints.
  bool HoursPrint();
  // Gives a line of captions and hours its handler.
  void SetLineHandler(TReportBand* band, TReportBand::TBeforePrint handler);

private:
  TReportLabel* m_lblName = nullptr;
};

// The daily clock printout: per employee the employee line, the clock-in
// punches with their time slots, the clock-out, the break and work totals
// and the hours by job code; each row prints on the line of its kind.
class TQrEcrRptTecFs2600ClkDaily : public TQrEcrRptTecFs2600Clk {
public:
  explicit TQrEcrRptTecFs2600ClkDaily(tEcrRpt* owner = nullptr);

private:
  TReportLabel* m_slot = nullptr;
  TReportDataText* m_outDate = nullptr;
  TReportDataText* m_outTime = nullptr;
};

// The monthly clock printout: per employee the employee line and one line
// per job code.
class TQrEcrRptTecFs2600ClkPrdc : public TQrEcrRptTecFs2600Clk {
public:
  explicit TQrEcrRptTecFs2600ClkPrdc(tEcrRpt* owner = nullptr, const QString& heading = QStringLiteral("Emp Clock In/Out Monthly"));
};

// The weekly clock printout: the monthly one under its own title.
class TQrEcrRptTecFs2600ClkWkly : public TQrEcrRptTecFs2600ClkPrdc {
public:
  explicit TQrEcrRptTecFs2600ClkWkly(tEcrRpt* owner = nullptr);
};

void RegisterTecFs2600ClkPrintouts();
