/*
 * Holds what the Ma1535 printouts share: the heading, the work at the start of a run, the name
 * look-ups and the placing of values. A printout's constructor lays out its bands and leaves
 * handlers with OnRunStart. When a run begins, the name cache is emptied and those handlers run;
 * the title band then picks its title and lines from the poll's data. The registration at the end
 * ties each printout class to its name.
 */
#include "models/ma1535/printout/EcrRptTecMa1535Qr.h"

#include "framework/PolledDataServices.h"
#include "models/ma1535/printout/EcrRptTecMa1535CashierQR.h"
#include "models/ma1535/printout/EcrRptTecMa1535DeptQr.h"
#include "models/ma1535/printout/EcrRptTecMa1535FinQR.h"
#include "models/ma1535/printout/EcrRptTecMa1535HourlyQR.h"
#include "models/ma1535/printout/EcrRptTecMa1535InDrawer.h"
#include "models/ma1535/printout/EcrRptTecMa1535PLUByGroupQr.h"
#include "models/ma1535/printout/EcrRptTecMa1535PLUClerkSalesQR.h"
#include "models/ma1535/printout/EcrRptTecMa1535PLUQr.h"
#include "platform/db/Table.h"
#include "platform/report/Report.h"
#include "platform/report/ReportControls.h"
#include "platform/report/ReportDataSet.h"
#include "tec/report/EcrRptTecGroup.h"

namespace {

// The heading as the base lays it out, without the fourth line the other
// TEC models print the polled register on.
constexpr double kMa1535HeadingHeight = 100;

// A name the layout does not have is skipped without an error, so a misspelt one shows only as a
// line that does not switch.
void EnableHeading(TReport& report, std::initializer_list<const char*> names, bool on) {
  for (const char* name : names)
    if (TReportControl* control = report.FindControl(QLatin1StringView(name))) control->SetEnabled(on);
}

}  // namespace

// Without a title of its own the printout starts with the owner's report name, or an empty one
// when there is no owner. m_ownTitle remembers which case it was, for the title band to use later.
TQrEcrRptTecMa1535::TQrEcrRptTecMa1535(tEcrRpt* owner, const QString& title, unsigned shown)
    : TQrEcrRptTec(owner, title.isEmpty() && owner ? owner->RptName() : title, QString(), TRegNoPlace::NoRegNo),
      m_shown(shown),
      m_ownTitle(!title.isEmpty()) {
  TitleBand1()->SetHeight(kMa1535HeadingHeight);
  EnableHeading(Report(), {"lblPolledRegister", "dbMiscData2", "dbMiscData3", "lblConsol", "lblConsol2"}, false);
  // The cache goes first, so that names edited between two runs are read again. The handlers run
  // in the order they were added, a base constructor's before those of the derived class.
  Report().SetBeforePrint([this](TReport&, bool&) {
    m_names.clear();
    for (const auto& start : m_runStart) start();
  });
}

TQrEcrRptTecMa1535::~TQrEcrRptTecMa1535() = default;

bool TQrEcrRptTecMa1535::Consolidated() const {
  bool ok = false;
  const QVariant mark = AllPollsData()->FieldValue(QStringLiteral("Misc Info 3"));
  // FieldNumber fills ok, so ok has to be tested to its right; a mark that is null or no number
  // means no consolidation.
  return !IsNullValue(mark) && FieldNumber(mark, &ok) == -1 && ok;
}

// The base handler runs first, so the choices made below are the ones that stand when the band
// prints.
void TQrEcrRptTecMa1535::TitleBand1BeforePrint(TReportBand& band, bool& printBand) {
  TQrEcrRptTec::TitleBand1BeforePrint(band, printBand);
  TReport& r = Report();
  // A report name that is empty or only blanks leaves the title as it is.
  if (!m_ownTitle) {
    const QString name = AllPollsData()->FieldText(QStringLiteral("Report Name")).trimmed();
    if (!name.isEmpty()) r.SetTitle(name);
  }
  const bool consolidated = Consolidated();
  // In a consolidation the polled and register's date stand for the first
  // and last date, the Z counter's place for the last machine.
  EnableHeading(r, {"QRLabel3", "QRDBText6"}, consolidated || (m_shown & kPolledDate));
  // The clerk sales printout passes kEcrDate | kArea, which is 6: this test finds 2 and shows the
  // date, while the one for kPolledDate finds 0.
  EnableHeading(r, {"QRLabel4", "QRDBText4"}, consolidated || (m_shown & kEcrDate));
  EnableHeading(r, {"QRLabel6", "QRDBText5"}, consolidated);
  // The area follows the printout's choice alone, in a consolidation too.
  EnableHeading(r, {"QRLabel9", "QRDBText9"}, (m_shown & kArea) != 0);
  EnableHeading(r, {"lblPolledRegister", "dbMiscData2", "dbMiscData3", "lblConsol", "lblConsol2"}, false);
}

// Handlers are kept for the life of the printout. Add them in the constructor: one added at each
// run would run once more every time.
void TQrEcrRptTecMa1535::OnRunStart(std::function<void()> start) {
  m_runStart.push_back(std::move(start));
}

QString TQrEcrRptTecMa1535::NameOf(TTable* names, const QString& keyField, const QVariant& key,
                                   const QString& nameField) {
  if (!names || !names->Active() || IsNullValue(key)) return {};
  // The table's address and the key field keep equal keys of different look-ups apart. The name
  // field is not part of the slot, so within a run use one name field for a given table and key
  // field.
  const QString slot = QString::number(reinterpret_cast<quintptr>(names)) + QLatin1Char('\x1f') + keyField +
                       QLatin1Char('\x1f') + key.toString();
  if (const auto it = m_names.constFind(slot); it != m_names.cend()) return *it;
  QString name;
  if (names->Locate(keyField, key)) name = names->FieldByName(nameField).AsString().trimmed();
  // An empty result is stored too, so a missing key is not searched for again on every row.
  m_names.insert(slot, name);
  return name;
}

std::unique_ptr<TTable> TQrEcrRptTecMa1535::OwnProgram(const QString& prgClass) const {
  TTable* table = Owner() ? OwnProgramTable(*Owner(), prgClass) : nullptr;
  if (!table) return nullptr;
  // A cursor of its own: the lookups leave the program's table where it is.
  auto own = std::make_unique<TTable>(*table->Database(), table->TableName());
  // Opened before it is handed out, because NameOf gives only empty names for a table that is not
  // active.
  own->Open();
  return own;
}

// A total can add the result without a test, as a null adds 0.
double TQrEcrRptTecMa1535::RowValue(const QString& field) {
  return RowNumber(field).value_or(0);
}

TReportDataText* TQrEcrRptTecMa1535::AddRightText(TReportBand* band, const QString& name, double endAt,
                                                  const QString& field, double width) {
  TReportDataText* text = band->AddDataText(name, endAt - width, 2, field);
  return RightAligned(text, width);
}

// Half the width goes to each side: at 700 and 120 wide, the text runs from 640 to 760.
TReportDataText* TQrEcrRptTecMa1535::AddCentredText(TReportBand* band, const QString& name, double at,
                                                    const QString& field, double width) {
  TReportDataText* text = band->AddDataText(name, at - width / 2, 2, field);
  text->SetWidth(width);
  text->SetAlignment(TTextAlign::Center);
  return text;
}

// The text repeats the class name letter by letter, with TEC in capitals for the first two and Tec
// for the others.
void RegisterTecMa1535Printouts() {
  RegisterTecRptPrintoutOf<TQrEcrRptTECMa1535Fin>(QStringLiteral("TQrEcrRptTECMa1535Fin"));
  RegisterTecRptPrintoutOf<TQrEcrRptTECMa1535Cashier>(QStringLiteral("TQrEcrRptTECMa1535Cashier"));
  RegisterTecRptPrintoutOf<TQrEcrRptTecMa1535Dept>(QStringLiteral("TQrEcrRptTecMa1535Dept"));
  RegisterTecRptPrintoutOf<TQrEcrRptTecMa1535PLU>(QStringLiteral("TQrEcrRptTecMa1535PLU"));
  RegisterTecRptPrintoutOf<TQrEcrRptTecMa1535PLUByGroup>(QStringLiteral("TQrEcrRptTecMa1535PLUByGroup"));
  RegisterTecRptPrintoutOf<TQrEcrRptTecMa1535PLUClerkSales>(QStringLiteral("TQrEcrRptTecMa1535PLUClerkSales"));
  RegisterTecRptPrintoutOf<TQrEcrRptTecMa1535Hourly>(QStringLiteral("TQrEcrRptTecMa1535Hourly"));
  RegisterTecRptPrintoutOf<TQrEcrRptTecMa1535InDrawer>(QStringLiteral("TQrEcrRptTecMa1535InDrawer"));
}
