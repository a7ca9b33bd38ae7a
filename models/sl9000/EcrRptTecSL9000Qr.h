#pragma once

#include <QString>
#include <vector>

#include "tec/report/EcrRptTecQr.h"

class TReportLabel;

// TQrEcrRptTecSL9000: the printouts of the scale's reports. One line per
// row of the poll under one row of column headings, and a "Totals" line
// with the sums of every row, hidden ones too. The register-number caption
// reads "Reg No: " and shows the poll's "Misc Info 3". Under Zero Skip a
// line prints only when one of its figures is there and not 0.
class TQrEcrRptTecSL9000 : public TQrEcrRptTec {
public:
  // A column: its heading and the field it shows (a name or time column
  // shows a label the line's handler fills instead). Figures stand
  // right-aligned in the Width after Left, under a heading that ends where
  // they end; texts stand from Left.
  struct TColumn {
    enum TKind { Figure, Text, Label };
    const char* heading;
    const char* field;
    double left;
    double width;
    TKind kind = Figure;
    const char* mask = nullptr;
    // Summed in the totals line.
    bool summed = false;
  };

  TQrEcrRptTecSL9000(tEcrRpt* owner, const QString& heading, const std::vector<TColumn>& columns);

  // The label of the column of kind Label (the name or the time).
  TReportLabel* lblLine() const { return m_lblLine; }

  // The masks of the figures.
  static const char* const kWeightMask;
  static const char* const kCountMask;
  static const char* const kAmountMask;

protected:
  // Fills the line's label and decides whether the line prints.
  virtual void DetailBand1BeforePrint(TReportBand& band, bool& printBand) = 0;

private:
  TReportLabel* m_lblLine = nullptr;
};

class TQrEcrRptTecSL9000Hourly : public TQrEcrRptTecSL9000 {
public:
  explicit TQrEcrRptTecSL9000Hourly(tEcrRpt* owner = nullptr);
  // "12:00 am - 12:59 am" for period 0 ... "11:00 pm - 11:59 pm" for 23;
  // empty for any other.
  static QString PeriodText(int period);

protected:
  void DetailBand1BeforePrint(TReportBand& band, bool& printBand) override;
};

// The mark-down, PLU and re-wrap printouts: the PLU's "Name1" from the PLU
// table of the scale's ROM.
class TQrEcrRptTecSL9000PLU : public TQrEcrRptTecSL9000 {
public:
  explicit TQrEcrRptTecSL9000PLU(tEcrRpt* owner = nullptr) : TQrEcrRptTecSL9000PLU(owner, QStringLiteral("PLU Report")) {}
  TQrEcrRptTecSL9000PLU(tEcrRpt* owner, const QString& heading);

protected:
  void DetailBand1BeforePrint(TReportBand& band, bool& printBand) override;
};

class TQrEcrRptTecSL9000MarkDown : public TQrEcrRptTecSL9000PLU {
public:
  explicit TQrEcrRptTecSL9000MarkDown(tEcrRpt* owner = nullptr)
      : TQrEcrRptTecSL9000PLU(owner, QStringLiteral("PLU Mark Down Report")) {}
};

class TQrEcrRptTecSL9000Rewrap : public TQrEcrRptTecSL9000PLU {
public:
  explicit TQrEcrRptTecSL9000Rewrap(tEcrRpt* owner = nullptr)
      : TQrEcrRptTecSL9000PLU(owner, QStringLiteral("PLU Rewrap Report")) {}
};

// The vendor printout: the vendor's "Vendor_Name". Vendor 99 holds what
// the scale sold without a vendor: its line is left out, except under Zero
// Skip, where it prints when it carries sales like any other.
class TQrEcrRptTecSL9000Vendor : public TQrEcrRptTecSL9000 {
public:
  explicit TQrEcrRptTecSL9000Vendor(tEcrRpt* owner = nullptr);

protected:
  void DetailBand1BeforePrint(TReportBand& band, bool& printBand) override;
};

// Gives the scale's reports their printouts; the report registration calls it.
void RegisterTecSL9000Printouts();
