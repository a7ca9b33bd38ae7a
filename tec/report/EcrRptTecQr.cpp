/*
 * Builds the heading the TEC printouts share and gives them helpers for names, Zero Skip and
 * common line layouts. The constructor adapts the inherited title band, and TitleBand1BeforePrint
 * later switches the two consolidation marks by the poll's data. Name lookups by key or by field
 * both go through CachedName, which keeps one answer per lookup for as long as the same name table
 * is in place. The line tests read the report's current row, so they belong in band handlers,
 * while a row is being printed.
 */
#include "tec/report/EcrRptTecQr.h"

#include "framework/PolledDataServices.h"
#include "platform/db/Table.h"
#include "platform/report/ReportControls.h"
#include "platform/report/ReportDataSet.h"
#include "tec/report/EcrRptTecCrdtCardQr.h"
#include "tec/report/EcrRptTecCustomerQr.h"
#include "tec/report/EcrRptTecFinancQr.h"
#include "tec/report/EcrRptTecDeptQr.h"
#include "tec/report/EcrRptTecCashierQr.h"
#include "tec/report/EcrRptTecGroupQr.h"
#include "tec/report/EcrRptTecHourlyQr.h"
#include "tec/report/EcrRptTecMediaQr.h"
#include "tec/report/EcrRptTecSalesPersonQr.h"
#include "tec/report/EcrRptTecPLUByDeptQr.h"
#include "tec/report/EcrRptTecPLUQr.h"

TQrEcrRptTec::TQrEcrRptTec(tEcrRpt* owner, const QString& heading, const QString& regNoCaption, TRegNoPlace place,
                           const QString& regNoField)
    : TQrEcrRpt(owner) {
  TReport& r = Report();
  r.SetTitle(heading);
  TReportBand* title = TitleBand1();
  title->SetHeight(kPolledRegisterTop + 22);
  title->Frame().SetAll(true);
  ColumnHeaderBand1()->Frame().SetAll(true);

  // Both controls are found by their names in the inherited heading, and every place except
  // KeepTotalizer uses them, so a new name in the base class has to be followed here.
  auto* totalizer = r.Control<TReportLabel>(QStringLiteral("QRLabel7"));
  auto* totalizerField = r.Control<TReportDataText>(QStringLiteral("QRDBText7"));
  switch (place) {
    case TRegNoPlace::Totalizer:
      // The inherited label itself becomes the register-number label, so lblRegNo() then returns
      // QRLabel7 and not a new control.
      m_lblRegNo = totalizer;
      m_lblRegNo->SetCaption(regNoCaption);
      totalizerField->SetDataField(regNoField);
      break;
    case TRegNoPlace::OwnCaption:
      // The old pair is disabled but still gives the positions for the new caption and field,
      // which therefore follow it when the base heading is rearranged.
      totalizer->SetEnabled(false);
      totalizerField->SetEnabled(false);
      m_lblRegNo = title->AddLabel(QStringLiteral("lblRegNo"), totalizer->Left(), totalizer->Top(), regNoCaption);
      title->AddDataText(QStringLiteral("dbRegNo"), totalizerField->Left(), totalizerField->Top(), regNoField);
      break;
    case TRegNoPlace::KeepTotalizer:
      break;
    case TRegNoPlace::NoRegNo:
      totalizer->SetEnabled(false);
      totalizerField->SetEnabled(false);
      break;
  }

  title->AddLabel(QStringLiteral("lblPolledRegister"), 16, kPolledRegisterTop, QStringLiteral("Polled Register:"));
  title->AddDataText(QStringLiteral("dbMiscData2"), 128, kPolledRegisterTop, QStringLiteral("Misc Data 2"));
  title->AddDataText(QStringLiteral("dbMiscData3"), 362, kPolledRegisterTop, QStringLiteral("Misc Data 3"));
  m_lblConsol2 =
      title->AddLabel(QStringLiteral("lblConsol2"), 128, kPolledRegisterTop, QStringLiteral("CONSOLIDATION"));
  // Both marks start disabled, and TitleBand1BeforePrint turns them on or off anew each time the
  // title prints.
  m_lblConsol2->SetEnabled(false);
  m_lblConsol =
      title->AddLabel(QStringLiteral("lblConsol"), 600, kPolledRegisterTop, QStringLiteral("Consolidated Data"));
  m_lblConsol->Font().bold = true;
  m_lblConsol->SetEnabled(false);
}

TQrEcrRptTec::~TQrEcrRptTec() = default;

void TQrEcrRptTec::TitleBand1BeforePrint(TReportBand& band, bool& printBand) {
  TQrEcrRpt::TitleBand1BeforePrint(band, printBand);
  const TReportDataSet* poll = AllPollsData();
  const QString area = poll->FieldText(QStringLiteral("Polled Area")).trimmed();
  // AREA 3 and 4 are the register's own consolidated reads.
  m_lblConsol->SetEnabled(area.compare(QLatin1StringView("AREA 3"), Qt::CaseInsensitive) == 0 ||
                          area.compare(QLatin1StringView("AREA 4"), Qt::CaseInsensitive) == 0);
  bool ok = false;
  const QVariant mark = poll->FieldValue(QStringLiteral("Misc Info 3"));
  // FieldNumber has to run before ok is read, which the left-to-right order of && ensures. A null,
  // or text that is no number, leaves the mark off.
  m_lblConsol2->SetEnabled(!IsNullValue(mark) && FieldNumber(mark, &ok) == -1 && ok);
}

std::vector<TDatabase*> TQrEcrRptTec::RunDatabases() {
  std::vector<TDatabase*> databases = TQrEcrRpt::RunDatabases();
  if (m_tblDesc && m_tblDesc->Active()) databases.push_back(m_tblDesc->Database());
  return databases;
}

// Answers from m_names when it can and otherwise runs find once and keeps the result. "Undefined"
// is kept as well, so a missing code on 40 lines costs one search, but the table has to be open
// before the first lookup: a name asked for earlier stays "Undefined" while the same table object
// is in place.
QString TQrEcrRptTec::CachedName(const QString& lookup, const std::function<bool(TTable&, QString&)>& find) {
  // The name table stays as it is while the printout prints: each code is
  // looked up once, not once for every line that names it.
  if (m_namesOf != m_tblDesc.get()) {
    // Another table (or none) since: what was looked up before no longer holds.
    m_names.clear();
    m_namesOf = m_tblDesc.get();
  }
  if (const auto it = m_names.constFind(lookup); it != m_names.cend()) return *it;
  QString name;
  if (!m_tblDesc || !m_tblDesc->Active() || !find(*m_tblDesc, name)) name = QStringLiteral("Undefined");
  m_names.insert(lookup, name);
  return name;
}

QString TQrEcrRptTec::LookupName(const QVariantList& key, const QString& nameField) {
  // The leading K keeps these entries apart from the L entries of LocateName. The separator keeps
  // the key parts apart: {1, 23} and {12, 3} would otherwise both end in 123 and share one name.
  QString lookup = QStringLiteral("K\x1f") + nameField;
  for (const QVariant& part : key) lookup += QLatin1Char('\x1f') + part.toString();
  // Only the name is read: a printout looks one up for nearly every line.
  return CachedName(lookup,
                    [&](TTable& names, QString& name) { return names.FindKeyString(key, nameField, name); });
}

QString TQrEcrRptTec::LocateName(const QString& keyField, const QVariant& value, const QString& nameField) {
  const QString lookup = QStringLiteral("L\x1f") + keyField + QLatin1Char('\x1f') + nameField + QLatin1Char('\x1f') +
                         value.toString();
  // The captures by reference hold because CachedName calls find before it returns and does not
  // store it. The name is read from the record Locate stopped at, so nothing may move the table
  // between the two steps.
  return CachedName(lookup, [&](TTable& names, QString& name) {
    if (!names.Locate(keyField, value)) return false;
    name = names.FieldByName(nameField).AsString();
    return true;
  });
}

// With Zero Skip, a row whose fields are null and 0 is hidden, while one with 0 and -5 prints. An
// empty field list hides the line under Zero Skip, and without a data set the line prints.
bool TQrEcrRptTec::LinePrints(const QStringList& fields) {
  if (!ZeroSkip) return true;
  const TReportDataSet* row = Report().DataSet();
  if (!row) return true;
  for (const QString& field : fields) {
    const QVariant value = row->FieldValue(field);
    if (IsNullValue(value)) continue;
    bool ok = false;
    const double number = FieldNumber(value, &ok);
    // Text that is no number is a value all the same.
    if (!ok || number != 0) return true;
  }
  return false;
}

// The empty result keeps a missing value apart from a real 0, which matters where 0 has a meaning
// of its own, as in the salesperson printout's "Data Type".
std::optional<double> TQrEcrRptTec::RowNumber(const QString& field) {
  const TReportDataSet* row = Report().DataSet();
  if (!row) return std::nullopt;
  const QVariant value = row->FieldValue(field);
  if (IsNullValue(value)) return std::nullopt;
  bool ok = false;
  const double number = FieldNumber(value, &ok);
  if (!ok) return std::nullopt;
  return number;
}

TReportBand::TBeforePrint TQrEcrRptTec::ZeroTest(QStringList fields) {
  // The handler keeps its own copy of the field names, since it runs long after ZeroTest has
  // returned. ZeroSkip is read at print time, so a change made after the layout was built still
  // counts.
  return [this, fields = std::move(fields)](TReportBand&, bool& printBand) { printBand = LinePrints(fields); };
}

void TQrEcrRptTec::AddLine(TReportBand* band, const QString& caption, const QStringList& fields,
                           const QList<double>& lefts) {
  // The counter runs over all bands of the printout, which keeps the control names apart: the
  // first line gets lblLine1, the second lblLine2.
  const QString n = QString::number(++m_lineCount);
  band->AddLabel(QStringLiteral("lblLine") + n, 16, 2, caption);
  for (qsizetype i = 0; i < fields.size() && i < lefts.size(); ++i)
    if (!fields[i].isEmpty())
      band->AddDataText(QStringLiteral("dbLine%1_%2").arg(n).arg(i + 1), lefts[i], 2, fields[i]);
}

TReportBand* TQrEcrRptTec::AddCashierContinued(double left, double top, double height) {
  TReportBand* band = Report().AddContinuationBand(DetailBand1(), QStringLiteral("ContinuedBand"), height);
  band->Frame().SetAll(true);
  TReportLabel* caption = band->AddLabel(QStringLiteral("lblContinued"), left, top, QString());
  caption->Font().bold = true;
  caption->Font().underline = true;
  // The caption is filled when the band prints, because the cashier is not known while the layout
  // is built. Without a data set the number is left blank.
  band->SetBeforePrint([this, caption](TReportBand&, bool&) {
    const TReportDataSet* row = Report().DataSet();
    caption->SetCaption(QStringLiteral("Cashier %1 (continued)").arg(row ? row->FieldText(QStringLiteral("Code")) : QString()));
  });
  return band;
}

TReportLabel* TQrEcrRptTec::AddColumnHeading(const QString& name, double left, const QString& caption,
                                             double width) {
  TReportLabel* label = ColumnHeaderBand1()->AddLabel(name, left, 2, caption);
  // Without a width the heading keeps its default alignment and starts at left; with one it ends
  // at left + width, as RightAligned does for the figures below.
  if (width > 0) {
    label->SetWidth(width);
    label->SetAlignment(TTextAlign::Right);
  }
  label->Font().bold = true;
  label->Font().underline = true;
  return label;
}

// A printout registered here can be found by the name its report gives in GetQrClass, so a new TEC
// printout needs its call added to this list.
void RegisterTecReportPrintouts() {
  RegisterTecFinancPrintouts();
  RegisterTecMediaPrintouts();
  RegisterTecGroupPrintouts();
  RegisterTecSalesPersonPrintout();
  RegisterTecCustomerPrintout();
  RegisterTecCrdtCardPrintout();
  RegisterTecHourlyPrintout();
  RegisterTecDeptPrintouts();
  RegisterTecPLUPrintouts();
  RegisterTecPLUByDeptPrintouts();
  RegisterTecCashierPrintouts();
}
