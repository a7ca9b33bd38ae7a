#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "framework/EcrUnitDialogs.h"
#include "platform/report/Report.h"

class QWidget;
class TCursorDataSet;
class TReportBand;
class TReportTextControl;
class TTable;

// TFrmEcrPrgMntGrdQr: the base of every program listing. Its report runs over
// the listed table (tblToUse): Letter, portrait, a page header on the first
// page, a page footer on the last, nothing printed for an empty table.
// Listings add their column headings to ColumnHeaderBand1 and their fields to
// DetailBand1 (AddColumn does both) in their constructors.
class TFrmEcrPrgMntGrdQr {
public:
  TFrmEcrPrgMntGrdQr();
  virtual ~TFrmEcrPrgMntGrdQr();
  TFrmEcrPrgMntGrdQr(const TFrmEcrPrgMntGrdQr&) = delete;
  TFrmEcrPrgMntGrdQr& operator=(const TFrmEcrPrgMntGrdQr&) = delete;

  TReport& QuickRep() { return m_report; }
  TReportBand* PageHeaderBand1() const { return m_pageHeader; }
  TReportBand* ColumnHeaderBand1() const { return m_columnHeader; }
  TReportBand* DetailBand1() const { return m_detail; }
  TReportBand* PageFooterBand1() const { return m_pageFooter; }

  // The title printed in the page header.
  void SetTitle(const QString& title);
  // A heading over a field of the detail line, at Left (1/96 inch). Both
  // are cut at the column's edge: Width when given, else where the next
  // column starts (the last one ends at the right margin).
  void AddColumn(const QString& heading, const QString& fieldName, double left, double width = 0);

  // The listed table; the listing walks a cursor of its own on it, in its order.
  TTable* tblToUse() const { return m_table; }
  void SetTable(TTable* table) { m_table = table; }

  TReportDocument Prepare();
  // Shows the preview and returns when it is closed.
  void Preview(QWidget* parent = nullptr);

  // The widest text a field of its kind shows in a listing: a flag's
  // "False", money to $99,999.99, whole numbers of six digits, dates and
  // times as the listing shows them, a PLU code of fourteen digits, a text
  // as long as the field in the widest capital.
  static QString ListingWidestValue(TTable& table, const QString& fieldName);

protected:
  // Lays the listing out for the fields of the listed table before each run
  // (the columns of AddColumn are fitted already); nothing by default.
  virtual void Arrange(TTable& table) {}
  // Lays the columns of AddColumn out from the left, each as wide as its
  // heading and Widest (one text a column, in their order) need at FontSize
  // points. Columns too wide for the page all take a smaller type; what is
  // left over spreads them evenly.
  void FitColumnsToWidest(const QStringList& widest, double fontSize);

private:
  void Bind();
  void FitColumns();

  struct TColumn {
    TReportTextControl* heading;
    TReportTextControl* value;
    double width;
  };
  std::vector<TColumn> m_columns;

  TReport m_report;
  TReportBand* m_pageHeader;
  TReportBand* m_columnHeader;
  TReportBand* m_detail;
  TReportBand* m_pageFooter;
  TTable* m_table = nullptr;
  std::unique_ptr<TTable> m_ownTable;
  std::unique_ptr<TCursorDataSet> m_data;
};

// Listings and detail forms are named by the program tables (TEcrFormClass);
// the forms libraries register what makes them.
class TFrmEcrPrgMnt;
using TListingFactory = std::function<std::unique_ptr<TFrmEcrPrgMntGrdQr>()>;
using TDetailFormFactory = std::function<std::unique_ptr<TFrmEcrPrgMnt>()>;
void RegisterListingClass(const QString& name, TListingFactory factory);
void RegisterDetailFormClass(const QString& name, TDetailFormFactory factory);
// The listing or detail form of a class reference; null when none is registered.
std::unique_ptr<TFrmEcrPrgMntGrdQr> CreateListing(const TEcrFormClass* cls);
std::unique_ptr<TFrmEcrPrgMnt> CreateDetailForm(const TEcrFormClass* cls);
