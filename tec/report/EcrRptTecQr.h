#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

#include "framework/EcrRptQr.h"
#include "platform/report/ReportControls.h"
#include "tec/report/EcrRptTec.h"

class TReportLabel;
class TTable;

// TQrEcrRptTec: what every TEC report printout shares on top of TQrEcrRpt.
// The heading is the printout's own, centred; the register-number caption
// takes the place of "Totalizer:" and shows the poll's "Misc Info 3"; a
// fourth heading line names the polled register ("Misc Data 2" and "Misc
// Data 3") and carries the two consolidation marks: "Consolidated Data" for
// a consolidated read of the register ("Polled Area" AREA 3 or AREA 4) and
// "CONSOLIDATION" for one the program made of several polls ("Misc Info 3"
// -1). The heading and the column heading are ruled on all four sides.
//
// Lines hide under Zero Skip with ZeroTest (or LinePrints in a handler of
// one's own); names come from tblDesc through LookupName.
class TQrEcrRptTec : public TQrEcrRpt {
public:
  // Where the register number shows.
  enum class TRegNoPlace {
    // In place of the caption of "Totalizer:" and its field.
    Totalizer,
    // The inherited caption and field disabled, a caption and field of its
    // own where they stood.
    OwnCaption,
    // Nowhere: "Totalizer:" and the poll's "Data Type" stay as inherited.
    KeepTotalizer,
    // Nowhere, and "Totalizer:" with its field disabled.
    NoRegNo,
  };

  TQrEcrRptTec(tEcrRpt* owner, const QString& heading, const QString& regNoCaption,
               TRegNoPlace place = TRegNoPlace::Totalizer, const QString& regNoField = QStringLiteral("Misc Info 3"));
  ~TQrEcrRptTec() override;

  void TitleBand1BeforePrint(TReportBand& band, bool& printBand) override;

  TReportLabel* lblConsol() const { return m_lblConsol; }
  TReportLabel* lblConsol2() const { return m_lblConsol2; }
  // Null where the printout shows no register number.
  TReportLabel* lblRegNo() const { return m_lblRegNo; }

  // The name table a lookup reads; the report's Present opens it.
  std::unique_ptr<TTable>& tblDesc() { return m_tblDesc; }
  // The name field of tblDesc's record with this primary key, or "Undefined"
  // when there is none (or no table).
  QString LookupName(const QVariantList& key, const QString& nameField);
  // The same by locating keyField.
  QString LocateName(const QString& keyField, const QVariant& value, const QString& nameField);

  // Whether the current row's line prints: always without Zero Skip, with
  // it only when one of fields is neither null nor zero.
  bool LinePrints(const QStringList& fields);
  // The current row's field as a number; nothing when it is null or no number.
  std::optional<double> RowNumber(const QString& field);
  // A band handler that lets its band print as LinePrints says.
  TReportBand::TBeforePrint ZeroTest(QStringList fields);

  // A line of label, and data fields at the given positions, on band: the
  // common layout of the TEC lines. An empty field leaves its place empty.
  void AddLine(TReportBand* band, const QString& caption, const QStringList& fields, const QList<double>& lefts);
  // A line at the top of each page a cashier's lines run on to, in the
  // place and form of the cashier's own heading line: "Cashier 3
  // (continued)", the row's "Code" for the number.
  TReportBand* AddCashierContinued(double left, double top, double height);

  // A bold, underlined column heading; with a width, right-aligned in it,
  // over the figures right-aligned in the same place.
  TReportLabel* AddColumnHeading(const QString& name, double left, const QString& caption, double width = 0);

  // The room the longest amount a register keeps, "($999,999,999.99)",
  // takes at the right of its column: a name before it ends short of it.
  static constexpr double kLongestAmount = 120;

  // text right-aligned so that it ends width after its left edge.
  template <class T>
  static T* RightAligned(T* text, double width) {
    text->SetWidth(width);
    text->SetAlignment(TTextAlign::Right);
    return text;
  }

  // The mask of the money totals: "$###,###,###.00", with negatives in
  // brackets as the lines print theirs.
  static QString TotalMask() { return QStringLiteral("$###,###,###.00;($###,###,###.00)"); }

  // The top of the fourth heading line; a descendant puts what it adds to
  // the heading below it.
  static constexpr double kPolledRegisterTop = 98;

protected:
  // The name table's database as well: its lookups then take no lock each.
  std::vector<TDatabase*> RunDatabases() override;

private:
  QString CachedName(const QString& lookup, const std::function<bool(TTable&, QString&)>& find);

  TReportLabel* m_lblConsol = nullptr;
  TReportLabel* m_lblConsol2 = nullptr;
  TReportLabel* m_lblRegNo = nullptr;
  std::unique_ptr<TTable> m_tblDesc;
  // The names looked up so far, by the lookup.
  QHash<QString, QString> m_names;
  const TTable* m_namesOf = nullptr;
  int m_lineCount = 0;
};

// Gives the TEC reports their printouts (TecRptPrintout); the application
// calls it at start-up.
void RegisterTecReportPrintouts();

// Registers printout class T under name, which reports name in GetQrClass.
template <class T>
void RegisterTecRptPrintoutOf(const QString& name) {
  RegisterTecRptPrintout(name, TQrEcrRpt::ClassOf<T>(name).create);
}
