/*
 * Turns stored register polls into comma-separated lines and appends them to an export file.
 * ExportPolls takes the polls one by one: ReadPoll fetches the poll's own row, PollLines lays out
 * the rows of its report table for the chosen format, and Append adds the result to the file. The
 * constant tables tie a report class and name to a column set, which picks the fields where a
 * format writes only some of them. Blob bytes travel apart from the text and go to a companion
 * file under the data folder. InstallPollExportServices registers the automatic and the requested
 * export.
 */
#include "shell/PollExport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <memory>

#include "framework/AllPolls.h"
#include "framework/Component.h"
#include "framework/EcrFnct.h"
#include "framework/EcrRpt.h"
#include "framework/GlobalValues.h"
#include "framework/ObjPerst.h"
#include "platform/Messages.h"
#include "platform/Places.h"
#include "platform/db/Database.h"
#include "platform/db/DbSql.h"
#include "platform/db/DbValue.h"
#include "shell/KDbBckp.h"

namespace PollExport {

namespace {

// One column set with the report classes and report names that lead to it; any listed class goes
// with any listed name.
struct TSetRow {
  const char* set;
  std::initializer_list<const char*> classes;
  std::initializer_list<const char*> names;  // empty: the name goes with the class (pairs below)
};

// The report name that goes with each class of the sets whose classes have
// names of their own.
struct TClassName {
  // The column set, as ColumnSet returns it and PollLines compares it.
  const char* set;
  const char* cls;
  const char* name;
};

// ColumnSet compares these texts with case, so "Plu" and "PLU" in a class name are different
// entries. For example, class tEcrRptSharp420PLU with the report name "PLU/UPC" gives the set
// "410".
const TSetRow kSets[] = {
    {"Sam 600", {"tEcrRptSam600Plu", "tEcrRptSam600Plu024"}, {"PLU"}},
    {"650", {"tEcrRptSam650Plu", "tEcrRptSam650Plu024"}, {"PLU"}},
    {"1000", {"tEcrRptSam1000Plu"}, {"PLU"}},
    {"5100", {"tEcrRptSam5100PLU"}, {"PLU"}},
    {"5200", {"tEcrRptSam5200PLU", "tEcrRptSam5200MPLU"}, {"PLU"}},
    {"6500", {"tEcrRptSamPLU"}, {"PLU"}},
    {"410",
     {"tEcrRptSharp410PLU", "tEcrRptSharp410PLU2A", "tEcrRptSharp420PLU", "tEcrRptSharp420PLU2A"},
     {"PLU", "PLU/UPC"}},
    {"550", {"tEcrRptSharp550PLU"}, {"PLU"}},
    {"600", {"tEcrRptSharp600Plu", "tEcrRptSharp700Plu"}, {"PLU/UPC"}},
    {"750", {"tEcrRptSharp750Plu"}, {"PLU"}},
    {"770", {"tEcrRptSharp770Plu"}, {"PLU"}},
    {"3300", {"tEcrRptSharp3300Plu"}, {"PLU"}},
    {"3301", {"tEcrRptSharp3301Plu"}, {"PLU"}},
    {"1350", {"tEcrRptTec1350PLU"}, {"PLU"}},
    {"1450", {"tEcrRptTecPLU"}, {"PLU"}},
    {"1650", {"tEcrRptTecMA1650PLU"}, {"PLU"}},
    {"2600", {"tEcrRptTecFs2600PLU"}, {"PLU"}},
    {"3000", {"tEcrRptCrs3000PLU"}, {"PLU"}},
};

// Here class and name must match as a pair: tEcrRptTecMa1535PLUAcc gives "1535" only with "PLU
// (Accumulative)", not with "PLU".
const TClassName kPairs[] = {
    {"450", "tEcrRptSharp450PLU", "PLU"},
    {"450", "tEcrRptSharp450UPCEAN", "UPCEAN"},
    {"1535", "tEcrRptTecMa1535PLU", "PLU"},
    {"1535", "tEcrRptTecMa1535PLUAcc", "PLU (Accumulative)"},
};

// The two fields a kDenView export writes for a column set, the code first and then the quantity.
struct TSetColumns {
  const char* set;
  const char* code;
  const char* quantity;
};

// Every set that ColumnSet can return needs a row here; without one DenViewColumns gives empty
// names and PollLines cannot find the fields. The spelling of the case is free, as TColumns::Index
// ignores it: "PLU NUM" also finds a field called "PLU Num".
const TSetColumns kColumns[] = {
    {"Sam 600", "PLU Code", "Count"},   {"650", "PLU Code", "Count"},       {"1000", "PLU Code", "Count"},
    {"5100", "PLU Number", "Count"},    {"5200", "PLU Code", "Count"},      {"6500", "Number", "Count"},
    {"410", "PLU", "Quantity"},         {"450", "PLU", "Quantity"},         {"520", "PLU NUM", "Quantity"},
    {"530", "PLU NUM", "Quantity"},     {"550", "PLU NUM", "Quantity"},     {"600", "PLU NUM", "Quantity"},
    {"750", "PLU NUM", "Quantity"},     {"770", "PLU NUM", "Quantity"},     {"3300", "PLU NUM", "Quantity"},
    {"3301", "PLU NUM", "Quantity"},    {"1350", "Code", "Item"},           {"1450", "Code", "GS Item"},
    {"1650", "Code", "GS Item"},        {"2600", "Code", "GS Item1"},       {"1535", "PLU Code", "Price1 Count"},
    {"3000", "PLUCode", "Count"},
};

// Field names such as "Poll Id" hold spaces, so they must be quoted before they go into a
// statement.
QString Q(const char* name) { return DbSql::Quote(QLatin1StringView(name)); }

// The report table of a report class: the class's own TableName when this
// build knows the class, else the class name, which every report class of
// the other brands' editions names its table by.
QString ReportTableName(const QString& ecrRptClass) {
  try {
    // The object is made only to be asked for its table name and is gone at the end of the block.
    // A null result and an exception both end in the class name below.
    std::unique_ptr<tEcrRpt> rpt = NewComponentOf<tEcrRpt>(FindStreamableClass(ecrRptClass), nullptr);
    if (rpt) return rpt->TableName();
  } catch (const std::exception&) {
    // A class of another brand: its table bears its name.
  }
  return ecrRptClass;
}

// A missing number becomes an empty text, not 0, so its place between the commas stays but holds
// nothing.
QString NumberText(const QVariant& stored) {
  if (!stored.isValid() || stored.isNull()) return {};
  return QString::number(DbValue::AsLargeInt(TFieldType::Long, stored, {}, {}));
}

// Drops the time of day and writes the date in the same short form as the table backup; a missing
// date gives an empty text.
QString DateOnly(const QVariant& stored) {
  if (!stored.isValid() || stored.isNull()) return {};
  return TKDBBackup::DateText(DbValue::AsDateTime(TFieldType::Timestamp, stored, {}, {}).date());
}

// The writers' columns of one report table.
struct TColumns {
  QList<TFieldDef> fields;
  QList<int> blobs;  // the indexes of blob fields
  // Finds a field by name without regard to case; -1 tells PollLines to refuse the export.
  int Index(const QString& name) const {
    for (qsizetype i = 0; i < fields.size(); ++i)
      if (fields.at(i).name.compare(name, Qt::CaseInsensitive) == 0) return int(i);
    return -1;
  }
};

// Fields of these types put a byte count in the line and their bytes in the companion, and are
// kept out of the fallback sort order in PollLines.
bool IsBlob(TFieldType type) {
  return type == TFieldType::Binary || type == TFieldType::Bytes || type == TFieldType::Memo;
}

// The fixed part each line of a writer begins with, and which fields follow it.
enum class TBody { AllFields, FromSecond, Named, DenView, Fixed550 };

}  // namespace

// Read from the settings at each call, so a changed format applies to the next export; 0 when none
// is stored.
int SettingsExportType() {
  return OpenSettingsSection(QStringLiteral("ExportFormat"))->ReadInteger(QStringLiteral("Format"), 0);
}

// Finds the column set by class and report name together; an empty result means that no set
// applies, and PollLines then uses the general layout of the format.
QString ColumnSet(const QString& ecrRptClass, const QString& reportName, bool several) {
  for (const TSetRow& row : kSets) {
    bool classMatch = false;
    for (const char* cls : row.classes) classMatch = classMatch || ecrRptClass == QLatin1StringView(cls);
    if (!classMatch) continue;
    // A class that matches with another report name does not end the search; later rows and the
    // pairs still get their turn.
    for (const char* name : row.names)
      if (reportName == QLatin1StringView(name)) return QLatin1StringView(row.set);
  }
  for (const TClassName& pair : kPairs)
    if (ecrRptClass == QLatin1StringView(pair.cls) && reportName == QLatin1StringView(pair.name))
      return QLatin1StringView(pair.set);
  // Spelled one way for one poll and the other for a selection, as the
  // other brand's edition always has.
  for (const char* set : {"520", "530"}) {
    // For set 520, one poll must have the class tEcrRptSharp520Plu and a selection
    // tEcrRptSharp520PLU; the other spelling finds no set.
    const QString cls = QStringLiteral("tEcrRptSharp%1%2").arg(QLatin1StringView(set),
                                                                 several ? QStringLiteral("PLU") : QStringLiteral("Plu"));
    if (ecrRptClass == cls && reportName == QLatin1StringView("PLU/UPC")) return QLatin1StringView(set);
  }
  return {};
}

TDenViewColumns DenViewColumns(const QString& columnSet) {
  for (const TSetColumns& c : kColumns)
    if (columnSet == QLatin1StringView(c.set)) return {QLatin1StringView(c.code), QLatin1StringView(c.quantity)};
  return {};
}

// A stored -1 marks a consolidated poll; a missing value counts as an ordinary one.
bool TPollValues::Consolidated() const {
  return miscInfo3.isValid() && !miscInfo3.isNull() && miscInfo3.toLongLong() == -1;
}

// Throws EPollExportError when the table of polls or the poll itself is missing, so a returned
// value stands for a row that was found.
TPollValues ReadPoll(TDatabase& db, int32_t pollId) {
  const QString polls = db.FindTable(QLatin1StringView(kAllPollsTable));
  if (polls.isEmpty()) throw EPollExportError(QStringLiteral("There is no poll %1: AllPolls.DB is missing.").arg(pollId));
  // The first arg call fills %1 to %9 and the second %10 to %13. The order of the columns must
  // stay in step with the query.value numbers below.
  QSqlQuery query = db.Exec(QStringLiteral("SELECT %1, %2, %3, %4, %5, %6, %7, %8, %9, %10, %11 FROM %12 WHERE %13 = ?")
                                .arg(Q("EcrRptClass"), Q("Report Name"), Q("Poll Type"), Q("Polled Area"),
                                     Q("Machine Id"), Q("Poll Date"), Q("Ecr Date"), Q("Store Number"),
                                     Q("Machine Number"))
                                .arg(Q("Z Counter"), Q("Misc Info 3"), DbSql::Quote(polls), Q("Poll Id")),
                            {pollId}, QStringLiteral("Reading the poll to export"));
  if (!query.next()) throw EPollExportError(QStringLiteral("There is no poll %1.").arg(pollId));
  TPollValues poll;
  poll.pollId = pollId;
  poll.ecrRptClass = query.value(0).toString();
  poll.reportName = query.value(1).toString();
  poll.pollType = query.value(2).toString();
  poll.polledArea = query.value(3).toString();
  poll.machineId = query.value(4).toString();
  poll.pollDate = query.value(5);
  poll.ecrDate = query.value(6);
  poll.storeNumber = query.value(7);
  poll.machineNumber = query.value(8);
  poll.zCounter = query.value(9);
  poll.miscInfo3 = query.value(10);
  query.finish();
  // Needs ecrRptClass, so it comes after the row has been read.
  poll.tableName = ReportTableName(poll.ecrRptClass);
  return poll;
}

// Builds a line of fixed width: 4 characters of code, 16 of name, 9 of quantity and 16 of amount,
// which with three commas makes 48.
QString Fixed550Line(const QString& pluNum, const QString& name, double quantity, double amount) {
  // Gives a sign and then the digits padded with zeros, digits + 1 characters in all. The minus is
  // first overwritten with a zero so that it does not end up among the padding: -12 with 8 digits
  // goes from "012" to "00000012" and comes out as "-00000012"; 2.5 comes out as "+000002.5".
  const auto signedField = [](double value, QString text, int digits) {
    if (text.startsWith(u'-')) text[0] = u'0';
    text = text.rightJustified(digits, u'0');
    return ((value >= 0 ? QStringLiteral("+") : QStringLiteral("-")) + text).left(digits + 1);
  };
  // A short code is filled with zeros on the left: "12" becomes "0012".
  const QString code = pluNum.rightJustified(4, u'0').left(4);
  // The reader's field is 16 wide: a longer name is cut to it.
  const QString shown = name.size() < 2 ? QString() : name.left(16);
  // Up to 15 significant digits without trailing zeros, so 3 stays "3", while the amount below has
  // two decimals in every case.
  QString quantityText = QString::number(quantity, 'g', 15);
  QString amountText = QString::number(amount, 'f', 2);
  // QString::number writes a point in every locale, so the locale's own decimal sign is put in
  // afterwards.
  const QString point = QLocale().decimalPoint();
  if (point != QStringLiteral(".")) {
    quantityText.replace(u'.', point);
    amountText.replace(u'.', point);
  }
  return code + u',' + shown.leftJustified(16, u' ') + u',' + signedField(quantity, quantityText, 8) + u',' +
         signedField(amount, amountText, 15);
}

// Settles the layout first (lead, body, named fields, tail), then reads the rows and writes them
// by it. Nothing is written to disk here, so an exception leaves the export file as it was.
TPollLines PollLines(TDatabase& db, const TPollValues& poll, int type, bool several) {
  const QString stored = db.FindTable(poll.tableName);
  if (stored.isEmpty())
    throw EPollExportError(
        QStringLiteral("The report table %1 of poll %2 is missing; nothing was exported.").arg(poll.tableName).arg(poll.pollId));
  const TTableDef& def = db.TableDefinition(stored);
  TColumns columns;
  columns.fields = def.fields;
  for (qsizetype i = 0; i < def.fields.size(); ++i)
    if (IsBlob(def.fields.at(i).type)) columns.blobs << int(i);

  const bool consolidated = poll.Consolidated();
  const QString columnSet = ColumnSet(poll.ecrRptClass, poll.reportName, several);
  // A consolidated poll is written with all its fields whatever format was asked for; only
  // kDenView keeps its own layout. This must come before the switch, which works from the changed
  // type.
  if (consolidated && type != kDenView) type = kPollId;

  const QString store = NumberText(poll.storeNumber);
  const QString machine = NumberText(poll.machineNumber);
  const QString zCounter = NumberText(poll.zCounter);
  // The poll's "Ecr Date" comes first; the "Poll Date" stands in when it is missing.
  const QString date = DateOnly(poll.ecrDate.isNull() || !poll.ecrDate.isValid() ? poll.pollDate : poll.ecrDate);
  const QString id = QString::number(poll.pollId);

  QString lead;
  // The default for the formats with a lead: the lead takes the place of the table's first field
  // and the rest follow.
  TBody body = TBody::FromSecond;
  QStringList named;  // for TBody::Named, DenView and Fixed550
  QString tail;
  switch (type) {
    case kLocation:
      lead = store + u',' + machine + u',' + date + u',' + zCounter + u',';
      break;
    case kReportType:
      lead = poll.reportName + u',' + store + u',' + machine + u',' + date + u',' + zCounter + u',';
      break;
    case kArea:
      lead = store + u',' + machine + u',' + date + u',' + zCounter + u',' + poll.pollType + u',' + poll.polledArea +
             u',';
      break;
    case kFoodTrak:
    case kFixed:
      if (type == kFixed && columnSet == QLatin1StringView("550")) {
        // The lead stays empty, as Fixed550Line builds the whole line. The order of the four names
        // matters, because the row loop picks them by position.
        body = TBody::Fixed550;
        named = {QStringLiteral("PLU Num"), QStringLiteral("Name"), QStringLiteral("Quantity"), QStringLiteral("Amount")};
        break;
      }
      lead = store + u',' + machine + u',' + date + u',' + id + u',';
      if (type == kFoodTrak && columnSet == QLatin1StringView("6500")) {
        body = TBody::Named;
        // "Number" is listed twice on purpose of the layout: its value fills two columns running.
        // The tail then adds three constant zeros after the last field.
        named = {QStringLiteral("Number"), QStringLiteral("Number"), QStringLiteral("Desc"), QStringLiteral("Amount"),
                 QStringLiteral("Count"), QStringLiteral("Promo"), QStringLiteral("Waste")};
        tail = QStringLiteral(",0,0,0");
      } else if (type == kFoodTrak &&
                 (columnSet == QLatin1StringView("Sam 600") || columnSet == QLatin1StringView("650"))) {
        body = TBody::Named;
        named = {QStringLiteral("PLU Code"), QStringLiteral("PLU Code"), QStringLiteral("Description"),
                 QStringLiteral("Total"), QStringLiteral("Count")};
        // Five values and five zeros give the same ten columns after the lead as the seven values
        // and three zeros of set "6500".
        tail = QStringLiteral(",0,0,0,0,0");
      }
      break;
    case kDenView:
      if (!columnSet.isEmpty()) {
        body = TBody::DenView;
        const TDenViewColumns dv = DenViewColumns(columnSet);
        named = {dv.code, dv.quantity};
      } else {
        body = TBody::AllFields;
      }
      break;
    case kPollId:
    // An unknown format number, as a settings file may hold, is exported like kPollId.
    default:
      body = TBody::AllFields;
      break;
  }
  // The names are turned into field positions before any row is read, so a table that lacks one is
  // refused even when the poll has no rows.
  QList<int> namedIndexes;
  for (const QString& name : named) {
    const int at = columns.Index(name);
    if (at < 0)
      throw EPollExportError(QStringLiteral("The report table %1 has no field \"%2\" for the export.").arg(stored, name));
    namedIndexes << at;
  }

  QString orderBy;
  for (const TIndexDef& index : def.indexes)
    if (index.IsPrimary()) {
      // The rows come out in the order of the table's key, with the key fields in the order the
      // index lists them.
      QStringList keys;
      for (const QString& f : index.fields) keys << DbSql::Quote(f);
      orderBy = keys.join(QStringLiteral(", "));
    }
  // A table without a primary index has no order of its own: its columns give one.
  if (orderBy.isEmpty()) {
    // Blob fields are left out of the sort; a table with nothing but blobs falls back to "Poll
    // Id".
    QStringList all;
    for (const TFieldDef& f : def.fields)
      if (!IsBlob(f.type)) all << DbSql::Quote(f.name);
    orderBy = all.isEmpty() ? Q("Poll Id") : all.join(QStringLiteral(", "));
  }
  // Selected in the order of the definition, so that query.value(i) belongs to
  // columns.fields.at(i) throughout the row loop.
  QStringList selected;
  for (const TFieldDef& f : columns.fields) selected << DbSql::Quote(f.name);
  QSqlQuery query = db.Exec(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? ORDER BY %4")
                                .arg(selected.join(QStringLiteral(", ")), DbSql::Quote(stored), Q("Poll Id"), orderBy),
                            {poll.pollId}, QStringLiteral("Reading the rows of poll %1 to export").arg(poll.pollId));

  TPollLines out;
  // The frame lines are left out when a consolidated poll is written with the two columns of a
  // known set; kDenView without a set still gets them.
  const bool framed = consolidated && !(type == kDenView && !columnSet.isEmpty());
  if (framed)
    out.text += (QStringLiteral("!CONSOLIDATED,") + poll.reportName + u',' + DateOnly(poll.pollDate) + u',' +
                 DateOnly(poll.ecrDate) + u',' + poll.machineId + u',' + store + u',' + machine + u',' + zCounter +
                 QStringLiteral("\r\n"))
                    .toUtf8();
  const int count = int(columns.fields.size());
  // Has a side effect: a blob's bytes are added to out.blobs as its count is returned. Call it
  // once for each value written, in the order of the line, or the counts no longer match the
  // companion's bytes.
  const auto valueText = [&](int i) -> QString {
    const TFieldType t = columns.fields.at(i).type;
    const QVariant value = query.value(i);
    if (IsBlob(t)) {
      // A memo is counted in UTF-8 bytes, not characters: "é" gives 2 and adds two bytes.
      const QByteArray bytes =
          t == TFieldType::Memo ? DbValue::AsString(t, value).toUtf8() : DbValue::AsBytes(t, value);
      out.blobs += bytes;
      return QString::number(bytes.size());
    }
    return TKDBBackup::StoredText(t, value);
  };
  QString line;
  while (query.next()) {
    line.clear();
    switch (body) {
      case TBody::AllFields:
      case TBody::FromSecond:
        line += lead;
        // FromSecond starts at field 1. The lead already ends in a comma, so the first value
        // written gets none of its own.
        for (int i = body == TBody::AllFields ? 0 : 1; i < count; ++i) {
          if (i > (body == TBody::AllFields ? 0 : 1)) line += u',';
          line += valueText(i);
        }
        break;
      case TBody::Named:
      case TBody::DenView:
        line += lead;
        for (qsizetype n = 0; n < namedIndexes.size(); ++n) {
          if (n) line += u',';
          line += valueText(namedIndexes.at(n));
        }
        line += tail;
        break;
      case TBody::Fixed550: {
        // Reads the stored value rather than its text, so Fixed550Line gets a real number; a
        // missing one counts as 0.
        const auto number = [&](int i) {
          const QVariant v = query.value(i);
          return v.isNull() || !v.isValid() ? 0.0 : DbValue::AsFloat(columns.fields.at(i).type, v, {}, {});
        };
        line = Fixed550Line(valueText(namedIndexes.at(0)), valueText(namedIndexes.at(1)), number(namedIndexes.at(2)),
                            number(namedIndexes.at(3)));
        break;
      }
    }
    line += QStringLiteral("\r\n");
    out.text += line.toUtf8();
  }
  query.finish();
  if (framed) out.text += "!ENDCONSOLIDATED\r\n";
  return out;
}

// A relative name is taken from the program's folder, so the result does not depend on the current
// directory.
QString ResolveExportPath(const QString& fileName) {
  QString path = Places::LocalPath(fileName);
  if (QFileInfo(path).isRelative()) path = QDir(Places::ProgramFolder()).filePath(path);
  return path;
}

// Makes the folders on the way to the file as well, and throws when that fails; mkpath also
// succeeds when the folder exists already.
QString ExportFilePath(const QString& fileName) {
  const QString path = ResolveExportPath(fileName);
  const QString folder = QFileInfo(path).absolutePath();
  if (!QDir().mkpath(folder))
    throw EPollExportError(QStringLiteral("The folder %1 of the export file cannot be made.").arg(folder));
  return path;
}

namespace {

void Append(const QString& fileName, const QByteArray& bytes) {
  // With no bytes the file is not even created, so a poll without rows or frame leaves no empty
  // file behind.
  if (bytes.isEmpty()) return;
  QFile file(fileName);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
    throw EPollExportError(QStringLiteral("The export file %1 cannot be written: %2").arg(fileName, file.errorString()));
  // A poll's lines go in whole or not at all: a short write (a full disk)
  // is cut off again.
  const qint64 before = file.size();
  // QFile buffers its writes, so a full disk may show only at the flush; both results have to be
  // checked.
  if (file.write(bytes) != bytes.size() || !file.flush()) {
    // Kept before the resize, which may replace the error text.
    const QString why = file.errorString();
    file.resize(before);
    throw EPollExportError(QStringLiteral("The export file %1 cannot be written: %2").arg(fileName, why));
  }
}

}  // namespace

// Returns the number of lines written. Polls are stored one after the other, so an exception at
// the third leaves the lines of the first two in the file.
int ExportPolls(TDatabase& db, const QList<int32_t>& pollIds, int type, const QString& fileName) {
  // Decided once for the whole selection, as it changes which class spelling ColumnSet accepts.
  const bool several = pollIds.size() > 1;
  int lines = 0;
  for (int32_t pollId : pollIds) {
    const TPollValues poll = ReadPoll(db, pollId);
    const TPollLines written = PollLines(db, poll, type, several);
    Append(fileName, written.text);
    // Counts line feeds, so the two frame lines of a consolidated poll are included: 5 rows give
    // 7.
    lines += int(written.text.count('\n'));
    // The companion grows with the lines whose counts point into it.
    if (!written.blobs.isEmpty()) {
      // The companion is named after the report table and lies in the data folder's "TextBkup",
      // not beside the export file. Exports of the same table therefore add to the same companion.
      const QString work = QDir(db.Folder()).filePath(QStringLiteral("TextBkup"));
      QDir().mkpath(work);
      Append(QDir(work).filePath(db.FindTable(poll.tableName) + QStringLiteral(".mem")), written.blobs);
    }
  }
  return lines;
}

// Exports the one poll of the sender in the format from the settings. A blank name is refused,
// since nobody is asked for one here.
void TPollExportServices::AutoExport(tEcrRpt& sender, const QString& exportFileName) {
  if (exportFileName.trimmed().isEmpty())
    throw EPollExportError(QStringLiteral("The automatic export of %1 has no file name; nothing was exported.")
                               .arg(sender.RptName()));
  const QString path = ExportFilePath(exportFileName);
  ExportPolls(sender.Database(), {sender.PollId()}, SettingsExportType(), path);
}

void ExportRequestedPolls(const TPollExportRequest& request) {
  if (request.pollIds.empty()) return;
  QString name = request.fileName;
  // Remembered because the dialog fills in name; the closing message is shown only to a user who
  // picked the file.
  const bool asked = name.isEmpty();
  // A cancelled dialog or a blank name ends the request quietly, before any folder is made.
  if (asked && (!CurrentMessages().AskSaveFile(QStringLiteral("Export"),
                                               QStringLiteral("Korvane Export File (*.txt);;Excel CSV File (*.csv);;"
                                                              "All Files (*)"),
                                               QStringLiteral("txt"), name) ||
                name.trimmed().isEmpty()))
    return;
  const QString path = ExportFilePath(name);
  // A negative type stands for the format from the settings.
  const int type = request.type >= 0 ? request.type : SettingsExportType();
  ExportPolls(EcrDatabase(GetAliasName()), QList<int32_t>(request.pollIds.begin(), request.pollIds.end()), type, path);
  if (asked) CurrentMessages().Show(TMsgKind::Plain, QStringLiteral("Data exported to ") + path);
}

void InstallPollExportServices() {
  // Static, because its address is handed on and must stay valid after this function returns.
  static TPollExportServices services;
  SetCurrentPolledDataServices(&services);
  SetPollExporter(ExportRequestedPolls);
}

}  // namespace PollExport
