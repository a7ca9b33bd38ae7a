/*
 * Supplies the shared register code with everything particular to the Fs2600: which program and
 * report classes it owns, and which of their columns hold codes, names, prices, hours and amounts.
 * The class keeps no data members of its own; the field-map methods only fill the struct they are
 * given. GetTKPoll is the one method here that reads the database, and it finds its report and
 * columns through the map from GetEmplRptFields. Class names and columns are plain strings, so the
 * compiler does not notice when one stops matching its table.
 */
#include "models/fs2600/EcrTecFs2600.h"

#include "framework/ObjPerst.h"
#include "models/fs2600/printout/EcrRptTecFs2600Qr.h"
#include "models/fs2600/program/EcrPrgTecFs2600Registry.h"
#include "models/fs2600/report/EcrRptTecFs2600.h"
#include "models/fs2600/report/EcrRptTecFs2600Registry.h"
#include "platform/Exception.h"
#include "platform/db/Database.h"
#include "platform/db/DbSql.h"
#include "platform/db/Query.h"
#include "tec/program/EcrPrgTecDmRegistry.h"
#include "tec/report/EcrRptTec.h"

TW_DEFINE_CLASS(tEcrTecFs2600, tEcrTec)

const TEcrModelLists& tEcrTecFs2600::Lists() {
  // Built on the first call and shared by later ones, which get a reference to the same object.
  // The first brace holds the programs, the second the reports. An entry is a class name as text,
  // so renaming a class means changing it here and in the field maps below that name it.
  static const TEcrModelLists lists{
      {"tEcrPrgTecFs2600LimitFunc",    "tEcrPrgTecFs2600CaTaxGrat",   "tEcrPrgTecFs2600CashierName",
       "tEcrPrgTecComboRpt",           "tEcrPrgTecFs2600Combo",       "tEcrPrgTecFs2600CrdtCrdName",
       "tEcrPrgTecFs2600Cstmr",        "tEcrPrgTecDateTime",          "tEcrPrgTecFs2600DayPrt",
       "tEcrPrgTecFs2600Dept",         "tEcrPrgTecFs2600DiscLmt",     "tEcrPrgTecFs2600DrwrWarng",
       "tEcrPrgTecFs2600DsplyMsg",     "tEcrPrgTecFs2600DsplyUpRow",  "tEcrPrgTecFs2600Emply",
       "tEcrPrgTecFs2600ErrorMsg",     "tEcrPrgTecFs2600FinRptItem",  "tEcrPrgTecFs2600FuncKey",
       "tEcrPrgTecFrCurRd1",           "tEcrPrgTecFrCurRd2",          "tEcrPrgTecFs2600GuideMsg",
       "tEcrPrgTecFs2600HrRange",      "tEcrPrgTecInlineTrans",       "tEcrPrgTecFs2600InvComMsg",
       "tEcrPrgTecFs2600JobCdWrkTm",   "tEcrPrgTecFs2600KeyStatus",   "tEcrPrgTecFs2600MajorGrp",
       "tEcrPrgTecFs2600MediaWarng",   "tEcrPrgTecFs2600Menu",        "tEcrPrgTecFs2600MinorGrp",
       "tEcrPrgTecFs2600PercentRate",  "tEcrPrgTecFs2600PLU",         "tEcrPrgTecFs2600PLUChange",
       "tEcrPrgTecFs2600PLUGrp",       "tEcrPrgTecFs2600PLUKey",      "tEcrPrgTecFs2600PLUPrstPrc",
       "tEcrPrgTecFs2600PLUSale",      "tEcrPrgTecFs2600PluStock",    "tEcrPrgTecFs2600PrtLineItem",
       "tEcrPrgTecFs2600RcptPrtLogo",  "tEcrPrgTecFs2600ReadResetRpt", "tEcrPrgTecFs2600RKP",
       "tEcrPrgTecFs2600RptPrtItem",   "tEcrPrgTecFs2600SetMenu",     "tEcrPrgTecFs2600Sfkc",
       "tEcrPrgTecSlipPrt",            "tEcrPrgTecFs2600StrComMsg",   "tEcrPrgTecFs2600SystemOpt",
       "tEcrPrgTecTareWght",           "tEcrPrgTecFs2600TendUp",      "tEcrPrgTecTermConct"},
      {"tEcrRptTecFs2600AllMedia", "tEcrRptTecFs2600CrdtCard", "tEcrRptTecFs2600Customer", "tEcrRptTecFs2600Dept",
       "tEcrRptTecGroup", "tEcrRptTecHourly", "tEcrRptTecFs2600PLU", "tEcrRptTecFs2600PLUByDept",
       "tEcrRptTecFs2600PluGrp", "tEcrRptTecFs2600Cashier", "tEcrRptTecFs2600ComboDtl", "tEcrRptTecFs2600DayPart",
       "tEcrRptTecFs2600ClkDaily", "tEcrRptTecFs2600ClkPrdc", "tEcrRptTecFs2600ClkWkly",
       "tEcrRptTecFs2600Financial", "tEcrRptTecFs2600Media"}};
  return lists;
}

// The base part is created first, then both lists are added to this object.
void tEcrTecFs2600::Create(TComponent* owner) {
  tEcrTec::Create(owner);
  AddModelLists(*this, Lists());
}

void tEcrTecFs2600::GetModelClasses(TEcrClassList& list, int high) const {
  // The empty last argument means there are no model classes to list below this one.
  WriteClassList(list, high, {});
}

void tEcrTecFs2600::GetPLUPrgFields(TEcrPLUPrgFields& f) const {
  // Resetting the struct first keeps values from an earlier model's map from surviving in fields
  // this model does not set.
  f = {};
  f.prgClass = QStringLiteral("tEcrPrgTecFs2600PLU");
  f.codeField = QStringLiteral("PLU Code");
  f.nameField = QStringLiteral("PLU Name");
  // Five price columns, in price order; a reader takes the price level from the position in this
  // list.
  f.priceFields = {"Price 1", "Price 2", "Price 3", "Price 4", "Price 5"};
  f.codeSize = 6;
  f.dateModifiedField = QStringLiteral("DtModified");
  f.dateAddedField = QStringLiteral("DtAdded");
  f.linkDeptField = QStringLiteral("Link Dept");
  f.scaleFlagField = QStringLiteral("Scale Entry");
  f.scaleFlagType = QStringLiteral("Boolean");
}

void tEcrTecFs2600::GetPLURptFields(TEcrPLURptFields& f) const {
  f = {};
  f.rptClass = QStringLiteral("tEcrRptTecFs2600PLU");
  f.codeField = QStringLiteral("Code");
  f.countField = QStringLiteral("GS Item1");
  f.amountField = QStringLiteral("GS Amt1");
}

void tEcrTecFs2600::GetFnclRptFields(TEcrFnclRptFields& f) const {
  f = {};
  f.rptClass = QStringLiteral("tEcrRptTecFs2600Financial");
  f.paired = false;
  f.fieldNames = tEcrRptTecFs2600Financial::FieldList();
  // The count is taken from the list itself, so a change to FieldList needs no second change here.
  f.fieldCount = static_cast<int>(f.fieldNames.size());
}

void tEcrTecFs2600::GetGroupPrgFields(TEcrGroupPrgFields& f) const {
  // Filled by position: the table's class, its code column, its name column. Swapping two strings
  // still compiles.
  f = {QStringLiteral("tEcrPrgTecFs2600Dept"), QStringLiteral("Dept Code"), QStringLiteral("Name")};
}

void tEcrTecFs2600::GetGroupRptFields(TEcrGroupRptFields& f) const {
  // Also by position, but the third column is the amount, not a name.
  f = {QStringLiteral("tEcrRptTecFs2600Dept"), QStringLiteral("Code"), QStringLiteral("GS Amount")};
}

void tEcrTecFs2600::GetEmplPrgFields(TEcrEmplPrgFields& f) const {
  f = {};
  f.prgClass = QStringLiteral("tEcrPrgTecFs2600Emply");
  f.codeField = QStringLiteral("Employee Code");
  f.nameField = QStringLiteral("Name");
  // Gives "Job Code1" to "Job Code10", with no space before the number. The daily clock report
  // below has one job per row instead, in the single column "JobCode".
  for (int i = 1; i <= 10; ++i) f.jobFields << QStringLiteral("Job Code%1").arg(i);
}

// GetTKPoll reads its class and columns from this map, so a change here also changes which report
// and which columns the time-keeping lines come from.
void tEcrTecFs2600::GetEmplRptFields(TEcrEmplRptFields& f) const {
  f = {};
  f.rptClass = QStringLiteral("tEcrRptTecFs2600ClkDaily");
  f.perJob = true;
  f.codeField = QStringLiteral("Code");
  f.jobFields = {QStringLiteral("JobCode")};
  f.workedHoursField = QStringLiteral("WrkHrs");
  f.overtimeHoursField = QStringLiteral("Overwrk");
  f.hundredths = false;
}

namespace {

// Converts the whole text or throws: empty text, or digits followed by anything else such as
// "12x", raises EConvertError rather than counting as 0.
int StrictInt(const QString& text) {
  bool ok = false;
  const int value = text.toInt(&ok);
  if (!ok) throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
  return value;
}

// The pairs of lines of one hours text ("30:15 hrs"): the hours in chunks of
// at most 23, only the first with the minutes.
void HoursPairs(QStringList& list, const QString& head, const QString& text) {
  // Drops the last four characters, the " hrs" of "30:15 hrs". The lower bound of 0 matters
  // because QString::left returns the whole string for a negative length; a text shorter than four
  // characters becomes empty here and fails in StrictInt.
  const QString time = text.left(std::max<qsizetype>(0, text.size() - 4));
  const qsizetype colon = time.indexOf(QLatin1Char(':'));
  int hours = StrictInt(colon < 0 ? time : time.left(colon));
  // Without a colon the minutes are an empty text, so StrictInt throws; a bare hour count is not
  // accepted.
  int minutes = StrictInt(colon < 0 ? QString() : time.mid(colon + 1));
  // The body runs before the test, so "00:00 hrs" still gives one pair with "00:00". For "30:15
  // hrs" the first pass writes "23:15" and leaves 7 hours, the second writes "07:00" and leaves
  // -16, which ends the loop.
  do {
    list << head;
    list << QStringLiteral("%1:%2")
                .arg(std::min(hours, 23), 2, 10, QLatin1Char('0'))
                .arg(minutes, 2, 10, QLatin1Char('0'));
    hours -= 23;
    minutes = 0;
  } while (hours >= 0);
}

}  // namespace

void tEcrTecFs2600::GetTKPoll(QStringList& list, int32_t pollId) const {
  list.clear();
  TEcrEmplRptFields map;
  GetEmplRptFields(map);
  // A register without this report skips the whole block and ends with the count alone, as does a
  // report whose table is not in the database.
  const tEcrRpt* rpt = FindRptByClass(map.rptClass);
  if (rpt) {
    TDatabase& db = rpt->Database();
    const QString table = db.FindTable(rpt->TableName());
    if (!table.isEmpty()) {
      // The names are quoted because "Poll Id" contains a space, and the poll is bound as a
      // parameter. The order by "Number" is needed for the result: the loop carries the employee
      // from one row to the rows after it.
      TQuery query(db, QStringLiteral("SELECT * FROM %1 WHERE %2 = :PollId ORDER BY %3")
                           .arg(DbSql::Quote(table), DbSql::Quote(QStringLiteral("Poll Id")),
                                DbSql::Quote(QStringLiteral("Number"))));
      query.BindValue(QStringLiteral("PollId"), PollIdValue(pollId));
      query.Open();
      QString employee = QStringLiteral("0");
      for (query.First(); !query.Eof(); query.Next()) {
        const int64_t dataType = static_cast<int64_t>(query.FieldByName(QStringLiteral("Data Type")).AsFloat());
        // A row of data type 0 sets the employee for the type 6 rows that follow. Until the first
        // such row the employee is "0".
        if (dataType == 0) employee = QString::number(query.FieldByName(map.codeField).AsLargeInt());
        // Only type 6 rows produce lines; the others are read past.
        if (dataType != 6) continue;
        // Employee 12 with job 3 gives "12, Job 3"; the overtime lines of the same row add ", OT"
        // to it.
        const QString head = employee + QStringLiteral(", Job ") +
                             QString::number(query.FieldByName(map.jobFields.value(0)).AsLargeInt());
        HoursPairs(list, head, query.FieldByName(map.workedHoursField).AsString());
        if (!map.overtimeHoursField.isEmpty())
          HoursPairs(list, head + QStringLiteral(", OT"), query.FieldByName(map.overtimeHoursField).AsString());
      }
    }
  }
  // Done last, when the number of lines is known. A single row with "30:15 hrs" worked and "00:00
  // hrs" overtime gives two pairs and one pair, so six lines, and "3" goes in front.
  list.insert(0, QString::number(list.size() / 2));
}

void RegisterTecFs2600() {
  static bool registered = false;
  if (registered) return;
  // Set before the calls below, so a call that came back here would return at once instead of
  // registering twice.
  registered = true;
  // The brand's shared units are registered first, then this model's own tables, reports and
  // printouts, and the model class itself last.
  RegisterEcrTecUnit();
  RegisterEcrRptTec();
  RegisterEcrPrgTecCommon();
  RegisterEcrPrgTecFs2600();
  RegisterEcrRptTecFs2600();
  RegisterTecFs2600Printouts();
  RegisterStreamableClass<tEcrTecFs2600>(ReadEcr, WriteEcr);
}
