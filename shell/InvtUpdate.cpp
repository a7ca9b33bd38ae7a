/*
 * Hands the PLU sales of polls over to an inventory file of fixed-size records and notes in
 * database tables which polls are done. OpenInventoryTables prepares the tables and fills the list
 * of open polls, so it has to run before the list is read. UpdateInventoryPoll then reads one poll
 * and its PLU rows, has WriteBlock append them to the file, and moves the poll from the list to
 * the table of finished ones. UpdateAll repeats this with the first poll of the list. The new file
 * content is built completely in memory before anything is saved, so a value that does not fit
 * leaves the file as it was.
 */
#include "shell/InvtUpdate.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSqlQuery>
#include <QtEndian>
#include <cmath>
#include <limits>

#include "framework/AllPolls.h"
#include "framework/GlobalValues.h"
#include "platform/Ansi.h"
#include "platform/Messages.h"
#include "platform/SafeSave.h"
#include "platform/db/Database.h"
#include "platform/db/DbSchema.h"
#include "platform/db/DbSql.h"
#include "platform/db/DbValue.h"
#include "platform/db/Query.h"
#include "platform/db/TableDef.h"
#include "shell/PollExport.h"

EInvtFileError::EInvtFileError(const QString& operation, int step, const QString& reason)
    : Exception(QStringLiteral("%1, step %2: %3").arg(operation).arg(step).arg(reason)),
      m_operation(operation),
      m_step(step) {}

namespace InvtFile {

namespace {

// The operation named in an error: kGet for reading and checking the old content, kPut for
// building and saving the new.
const QString kGet = QStringLiteral("GetPolUpdtFl");
const QString kPut = QStringLiteral("PutPolUpdtFl");

using TRecord = QByteArray;

// Starts from zero bytes, so a field that is not set later reads as 0. Byte 0 is 1 in each record
// and is what AppendBlock tests; bytes 1 to 4 hold the index, little-endian, and byte 9 the type:
// 0 for a PLU record, 1 for start, header and end records.
TRecord NewRecord(int32_t index, uint8_t type) {
  TRecord r(kRecordSize, '\0');
  r[0] = 1;
  qToLittleEndian<qint32>(index, r.data() + 1);
  r[9] = static_cast<char>(type);
  return r;
}

// The range is tested before the cast, which would otherwise wrap silently: 65536 would be stored
// as 0.
void PutU16(TRecord& r, int at, qint64 value, int step, const char* what) {
  if (value < 0 || value > 65535)
    throw EInvtFileError(kPut, step, QStringLiteral("%1 %2 does not fit 0 to 65535").arg(QLatin1StringView(what)).arg(value));
  qToLittleEndian<quint16>(static_cast<quint16>(value), r.data() + at);
}

// Rounds to the nearest whole number, halves away from zero. The finite test matters because
// llround gives no defined result for NaN or infinity.
void PutI64(TRecord& r, int at, double value, int step, const char* what) {
  // Beyond 2^53 a double no longer holds whole numbers; far beyond any till.
  if (!std::isfinite(value) || std::fabs(value) > 9.0e15)
    throw EInvtFileError(kPut, step, QStringLiteral("%1 %2 does not fit its field").arg(QLatin1StringView(what)).arg(value));
  qToLittleEndian<qint64>(static_cast<qint64>(std::llround(value)), r.data() + at);
}

// Writes a length byte and then the characters, so the field takes room + 1 bytes and the unused
// rest stays zero. "123" at offset 10 puts 3 into byte 10 and the characters into bytes 11 to 13.
// Text that is too long throws instead of being cut.
void PutText(TRecord& r, int at, const QByteArray& text, int room, int step, const char* what) {
  if (text.size() > room)
    throw EInvtFileError(kPut, step,
                         QStringLiteral("%1 \"%2\" is longer than %3 characters")
                             .arg(QLatin1StringView(what), QString::fromLatin1(text))
                             .arg(room));
  r[at] = static_cast<char>(text.size());
  std::copy(text.begin(), text.end(), r.begin() + at + 1);
}

// Takes four bytes: day, month and a two-byte year. 15 March 2024 at offset 23 gives 15 in byte
// 23, 3 in byte 24 and 2024 in bytes 25 and 26. An invalid stamp leaves all four zero.
void PutDate(TRecord& r, int at, const QDateTime& stamp, int step, const char* what) {
  if (!stamp.isValid()) return;
  const QDate d = stamp.date();
  r[at] = static_cast<char>(d.day());
  r[at + 1] = static_cast<char>(d.month());
  PutU16(r, at + 2, d.year(), step, what);
}

// The offset is computed in qsizetype, since record times record size can exceed an int in a long
// file. The caller must have checked that the record lies inside the file.
int32_t Index(const QByteArray& file, int record, int at) {
  return qFromLittleEndian<qint32>(file.constData() + qsizetype(record) * kRecordSize + at);
}

}  // namespace

// Its link at offset 38 is zero and so points at itself, which lets AppendBlock treat a new file
// like one that ends in an end record.
QByteArray StartRecord() { return NewRecord(0, 1); }

// Blocks form a chain: a header holds the previous header's index at offset 38 and the index just
// after its own block at 42, and the end record holds the last header's index at 38. Two PLUs in a
// new file give header 0, PLUs 1 and 2, end 3. A further block with one PLU puts its header at 3,
// where the end was, its PLU at 4 and the new end at 5. The input array is not changed, also when
// a check throws.
QByteArray AppendBlock(const QByteArray& existing, const THeader& header, const QList<TPlu>& plus) {
  QByteArray file = existing.isEmpty() ? StartRecord() : existing;
  if (file.size() % kRecordSize != 0)
    throw EInvtFileError(kGet, kOpenRead,
                         QStringLiteral("the file holds %1 bytes, which is no whole number of records").arg(file.size()));
  const qsizetype records = file.size() / kRecordSize;
  // Half the range leaves headroom for the indexes of the new block, which are 32-bit too.
  if (records > std::numeric_limits<int32_t>::max() / 2)
    throw EInvtFileError(kGet, kOpenRead, QStringLiteral("the file is too long"));
  const int endAt = int(records - 1);
  if (file.at(qsizetype(endAt) * kRecordSize) != 1)
    throw EInvtFileError(kGet, kOpenRead, QStringLiteral("its last record does not begin with 1"));
  const int32_t lastHeader = Index(file, endAt, 38);
  // Checked before the index is used as an offset, so a wrong link cannot lead outside the array.
  // Equality is allowed because the lone start record points at itself.
  if (lastHeader < 0 || lastHeader > endAt)
    throw EInvtFileError(kGet, kOpenRead, QStringLiteral("its end record points at record %1").arg(lastHeader));
  if (file.at(qsizetype(lastHeader) * kRecordSize) != 1)
    throw EInvtFileError(kGet, kPreviousRead, QStringLiteral("record %1 does not begin with 1").arg(lastHeader));

  // The new block replaces the end record.
  const int32_t headerAt = endAt;
  TRecord head = NewRecord(headerAt, 1);
  PutU16(head, 10, header.storeNumber, kHeaderWrite, "the store number");
  PutU16(head, 12, header.machineNumber, kHeaderWrite, "the machine number");
  QByteArray id;
  try {
    // The id is cut to 8 characters before encoding. A failed encoding is turned into
    // EInvtFileError, the type UpdateInventoryPoll catches around the write.
    id = Ansi::Encode(QStringView(header.machineId).left(8));
  } catch (const std::exception& e) {
    throw EInvtFileError(kPut, kHeaderWrite, QString::fromUtf8(e.what()));
  }
  PutText(head, 14, id, 8, kHeaderWrite, "the machine id");
  PutDate(head, 23, header.ecrDate, kHeaderWrite, "the year of the register's date");
  PutDate(head, 27, header.pollDate, kHeaderWrite, "the year of the poll date");
  if (header.pollDate.isValid()) {
    head[31] = static_cast<char>(header.pollDate.time().hour());
    head[32] = static_cast<char>(header.pollDate.time().minute());
  }
  head[33] = 1;
  PutU16(head, 34, header.zCounter, kHeaderWrite, "the Z counter");
  head[36] = 1;
  // The link back. In the first block it is 0, the header's own index, which marks the start of
  // the chain.
  qToLittleEndian<qint32>(lastHeader, head.data() + 38);

  QByteArray block;
  int recNo = 0;
  for (const TPlu& plu : plus) {
    // A PLU with no quantity is left out, even when it has an amount, and does not use up a record
    // number, so the indexes stay without gaps. If all are left out, the block is the header
    // followed directly by the end record.
    if (plu.quantity == 0) continue;
    ++recNo;
    TRecord r = NewRecord(headerAt + recNo, 0);
    const double rounded = std::round(plu.number);
    // Staying below 1e15 guarantees at most 15 digits for PutText and keeps the cast to qint64 in
    // range.
    if (!std::isfinite(rounded) || rounded < 0 || rounded >= 1e15)
      throw EInvtFileError(kPut, kPluWrite, QStringLiteral("the PLU number %1 does not fit 15 digits").arg(plu.number, 0, 'f', 0));
    PutText(r, 10, QByteArray::number(static_cast<qint64>(rounded)), 15, kPluWrite, "the PLU number");
    // The number restarts at 1 in each block. Its 16-bit field limits a block to 65535 PLUs; one
    // more throws.
    PutU16(r, 26, recNo, kPluWrite, "the record number");
    // Quantities are stored in thousandths: 2.5 becomes 2500.
    PutI64(r, 28, plu.quantity * 1000, kPluWrite, "the quantity");
    // Amounts are rounded to hundredths first and then brought to thousandths, so the last digit
    // is always 0: 12.34 becomes 1234 and then 12340.
    PutI64(r, 36, std::round(plu.amount * 100) * 10, kPluWrite, "the amount");
    PutI64(r, 44, 1000, kPluWrite, "the divisor");
    PutI64(r, 52, 1000, kPluWrite, "the divisor");
    block += r;
  }
  // Known only after the loop, because left-out PLUs do not count. The next block's header will
  // take this index.
  const int32_t endIndex = headerAt + recNo + 1;
  qToLittleEndian<qint32>(endIndex, head.data() + 42);
  TRecord end = NewRecord(0, 1);
  qToLittleEndian<qint32>(headerAt, end.data() + 38);

  // The previous header now leads to the new one (for the first block it is
  // the start record, which the new header replaces).
  qToLittleEndian<qint32>(headerAt, file.data() + qsizetype(lastHeader) * kRecordSize + 42);
  file.truncate(qsizetype(headerAt) * kRecordSize);
  file += head;
  file += block;
  file += end;
  if (file.size() % kRecordSize != 0)
    throw EInvtFileError(kPut, kEndWrite, QStringLiteral("the block is no whole number of records"));
  return file;
}

// Reads the whole file, lets AppendBlock build the new content and saves that in one go. A missing
// file and an empty one are treated alike and get a first block. Errors in reading, checking and
// saving all arrive as EInvtFileError, with the step that failed.
void WriteBlock(const QString& fileName, const THeader& header, const QList<TPlu>& plus) {
  QByteArray existing;
  QFile file(fileName);
  if (file.exists()) {
    if (!file.open(QIODevice::ReadOnly))
      throw EInvtFileError(kGet, kOpenRead, QStringLiteral("%1 cannot be read: %2").arg(fileName, file.errorString()));
    existing = file.readAll();
    if (file.error() != QFileDevice::NoError)
      throw EInvtFileError(kGet, kOpenRead, QStringLiteral("%1 cannot be read: %2").arg(fileName, file.errorString()));
    file.close();
  }
  const QByteArray whole = AppendBlock(existing, header, plus);
  try {
    SafeSave(fileName, whole);
  } catch (const std::exception& e) {
    throw EInvtFileError(kPut, kEndWrite, QString::fromUtf8(e.what()));
  }
}

}  // namespace InvtFile

// --- the tables ---

namespace {

const QString kUpdateTable = QStringLiteral("Q7InventoryUpdate.db");
const QString kUpdatedTable = QStringLiteral("Updated.db");
const QString kUpdatableTable = QStringLiteral("Updatable.db");
const QString kIndexName = QStringLiteral("InventoryUpdate");

// Column names such as "Poll Id" contain spaces, so they must be quoted in every statement.
QString Q(const char* name) { return DbSql::Quote(QLatin1StringView(name)); }

// Ties a report class to its table and to that table's own names for quantity, amount and PLU
// number, so that one select can serve all kinds.
struct TReportKind {
  const char* ecrRptClass;
  const char* table;
  const char* quantity;
  const char* amount;
  const char* number;
};

// The report tables of the other brands' editions that the inventory
// program knows; this build's own report classes are not among them.
const TReportKind kKinds[] = {
    {"tEcrRptCrs3000PLU", "tEcrRptCRS3000Plu.db", "Count", "Total", "Memory Number"},
    {"tEcrRptSamPLU", "tEcrRptSamPLU.db", "Count", "Amount", "Number"},
    {"tEcrRptSharp750Plu", "tEcrRptSharp750Plu.DB", "Quantity", "Amount", "PLU NUM"},
    {"tEcrRptSharp450PLU", "tEcrRptSharp450Plu.DB", "Quantity", "Amount", "PLU"},
};

// Holds the report kind whose polls are handed over. OpenInventoryTables uses just the first row
// by "Report Name"; further rows have no effect.
TTableDef UpdateDef() {
  TTableDef def;
  def.name = kUpdateTable;
  def.AddField("Report Name", TFieldType::Alpha, 24)
      .AddField("Poll Type", TFieldType::Alpha, 16)
      .AddField("Polled Area", TFieldType::Alpha, 16)
      .AddIndex({}, {"Report Name"});
  return def;
}

// Both tables describe a poll by the same five values; only the list also carries "Poll Id". The
// index covers all fields of the table in their order.
TTableDef UpdatedDef(bool withPollId) {
  TTableDef def;
  def.name = withPollId ? kUpdatableTable : kUpdatedTable;
  if (withPollId) def.AddField("Poll Id", TFieldType::Long);
  def.AddField("Poll Date", TFieldType::Timestamp)
      .AddField("Ecr Date", TFieldType::Timestamp)
      .AddField("Machine Id", TFieldType::Alpha, 24)
      .AddField("Store Number", TFieldType::Long)
      .AddField("Machine Number", TFieldType::Long);
  QStringList key;
  for (const TFieldDef& f : def.fields) key << f.name;
  def.AddIndex({}, key);
  return def;
}

QString Stored(TDatabase& db, const QString& name) { return db.RequireTable(name); }

QVariant Value(const QVariant& v) { return v.isValid() ? v : QVariant(); }

// A missing stamp becomes an invalid QDateTime, which PutDate leaves as zero bytes.
QDateTime Stamp(const QVariant& stored) {
  if (!stored.isValid() || stored.isNull()) return {};
  return DbValue::AsDateTime(TFieldType::Timestamp, stored, {}, {});
}

// Joins the five values into one text for the set of finished polls. The separator keeps
// neighbours apart, so "12" and "3" differ from "1" and "23", and the mark for null keeps a
// missing value distinct from an empty one.
QString FiveKey(const QVariant& pollDate, const QVariant& ecrDate, const QVariant& machineId, const QVariant& store,
                const QVariant& machine) {
  const auto text = [](const QVariant& v) { return v.isNull() || !v.isValid() ? QStringLiteral("\x01") : v.toString(); };
  return QStringList{text(pollDate), text(ecrDate), text(machineId), text(store), text(machine)}.join(u'\x02');
}

}  // namespace

TdmInvtUpdate::TdmInvtUpdate(TDatabase& db) : m_db(db) {}
TdmInvtUpdate::~TdmInvtUpdate() = default;

const QString& TdmInvtUpdate::NoMorePollsText() {
  static const QString text = QStringLiteral("No more non-updated polls.");
  return text;
}
const QString& TdmInvtUpdate::NotFoundText() {
  static const QString text = QStringLiteral("Not Found");
  return text;
}
const QString& TdmInvtUpdate::TableErrorText() {
  static const QString text = QStringLiteral("Table Error");
  return text;
}
const QString& TdmInvtUpdate::NotOpenedText() {
  static const QString text = QStringLiteral("File Was Not Opened Correctly");
  return text;
}

// Does nothing while the tables count as open. The list is therefore a snapshot: a poll that
// arrives later appears only after CloseInventoryTables and a new call.
void TdmInvtUpdate::OpenInventoryTables() {
  if (m_open) return;
  if (m_db.FindTable(QLatin1StringView(kAllPollsTable)).isEmpty()) {
    TTableDef def = AllPollsEngineDef();
    def.name = QLatin1StringView(kAllPollsFile);
    EnsureTable(m_db, def);
  }
  // The index the list of polls of one report kind is read by.
  const QString polls = Stored(m_db, QLatin1StringView(kAllPollsTable));
  TTableDef pollsDef = m_db.TableDefinition(polls);
  bool hasIndex = false;
  // Compared without regard to case, so an index already there in other spelling is not added a
  // second time.
  for (const TIndexDef& index : pollsDef.indexes) hasIndex = hasIndex || index.name.compare(kIndexName, Qt::CaseInsensitive) == 0;
  if (!hasIndex) {
    pollsDef.name = polls;
    pollsDef.AddIndex(kIndexName, {QStringLiteral("Report Name"), QStringLiteral("Poll Type"), QStringLiteral("Polled Area")},
                      false, true);
    DefineTable(m_db, pollsDef);
  }
  // The default kind is inserted only when EnsureTable answers true, so a kind already stored is
  // not joined by another row at each opening.
  if (EnsureTable(m_db, UpdateDef())) {
    TQuery add(m_db, QStringLiteral("INSERT INTO %1 (%2, %3, %4) VALUES (:Name, :Type, :Area)")
                         .arg(DbSql::Quote(Stored(m_db, kUpdateTable)), Q("Report Name"), Q("Poll Type"), Q("Polled Area")));
    add.BindValue(QStringLiteral("Name"), QStringLiteral("PLU"));
    add.BindValue(QStringLiteral("Type"), QStringLiteral("Z"));
    add.BindValue(QStringLiteral("Area"), QStringLiteral("AREA 1"));
    add.ExecSql();
  }
  EnsureTable(m_db, UpdatedDef(false));
  EnsureTable(m_db, UpdatedDef(true));

  // The report kind handed over: the first row.
  QSqlQuery kind = m_db.Exec(QStringLiteral("SELECT %1, %2, %3 FROM %4 ORDER BY %1")
                                 .arg(Q("Report Name"), Q("Poll Type"), Q("Polled Area"),
                                      DbSql::Quote(Stored(m_db, kUpdateTable))),
                             {}, QStringLiteral("Reading the report kind of the inventory update"));
  const bool haveKind = kind.next();
  const QVariantList kindValues =
      haveKind ? QVariantList{kind.value(0).toString(), kind.value(1).toString(), kind.value(2).toString()} : QVariantList{};
  // The values are copied out above, so this read can end before the tables are written.
  kind.finish();

  const QString updated = Stored(m_db, kUpdatedTable);
  const QString updatable = Stored(m_db, kUpdatableTable);
  // Finished polls are recognised by their five values, as their table has no "Poll Id". Two polls
  // that agree in all five count as the same one.
  QSet<QString> done;
  {
    QSqlQuery rows = m_db.Exec(QStringLiteral("SELECT %1, %2, %3, %4, %5 FROM %6")
                                   .arg(Q("Poll Date"), Q("Ecr Date"), Q("Machine Id"), Q("Store Number"),
                                        Q("Machine Number"), DbSql::Quote(updated)),
                               {}, QStringLiteral("Reading the polls already handed over"));
    while (rows.next()) done.insert(FiveKey(rows.value(0), rows.value(1), rows.value(2), rows.value(3), rows.value(4)));
  }
  // Emptying and refilling the list belong to one transaction, so a failure on the way does not
  // commit a half-filled list.
  TTransaction transaction(m_db);
  m_db.Exec(QStringLiteral("DELETE FROM %1").arg(DbSql::Quote(updatable)), {}, QStringLiteral("Emptying the poll list"),
            updatable);
  m_db.TableChanged(updatable);
  if (haveKind) {
    // The first arg call fills %1 to %9, so the tenth marker needs a call of its own. The question
    // marks take kindValues in the order name, type, area, compared without regard to case.
    QSqlQuery rows = m_db.Exec(QStringLiteral("SELECT %1, %2, %3, %4, %5, %6 FROM %7 WHERE lower(%8) = lower(?) AND "
                                              "lower(%9) = lower(?) AND lower(%10) = lower(?) ORDER BY %1")
                                   .arg(Q("Poll Id"), Q("Poll Date"), Q("Ecr Date"), Q("Machine Id"), Q("Store Number"),
                                        Q("Machine Number"), DbSql::Quote(polls), Q("Report Name"), Q("Poll Type"))
                                   .arg(Q("Polled Area")),
                               kindValues, QStringLiteral("Reading the polls to hand over"));
    // The rows are gathered first and the select is finished before the inserts start, so no read
    // is open while the list is written.
    QList<QVariantList> list;
    while (rows.next()) {
      if (done.contains(FiveKey(rows.value(1), rows.value(2), rows.value(3), rows.value(4), rows.value(5)))) continue;
      list << QVariantList{rows.value(0), Value(rows.value(1)), Value(rows.value(2)), Value(rows.value(3)),
                           Value(rows.value(4)), Value(rows.value(5))};
    }
    rows.finish();
    for (const QVariantList& row : list)
      m_db.Exec(QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5, %6, %7) VALUES (?, ?, ?, ?, ?, ?)")
                    .arg(DbSql::Quote(updatable), Q("Poll Id"), Q("Poll Date"), Q("Ecr Date"), Q("Machine Id"),
                         Q("Store Number"), Q("Machine Number")),
                row, QStringLiteral("Listing a poll to hand over"), updatable);
  }
  transaction.Commit();
  // Set after the commit, so an opening that failed is tried again in full at the next call.
  m_open = true;
}

// Only drops the mark; its effect is that the next OpenInventoryTables rebuilds the list.
void TdmInvtUpdate::CloseInventoryTables() { m_open = false; }

// Sorted by "Poll Id" first, which makes the first entry the lowest id, the one UpdateAll takes
// next. The list table is read as it stands, without opening or refreshing it.
QList<TdmInvtUpdate::TUpdatable> TdmInvtUpdate::Updatable() {
  QList<TUpdatable> list;
  QSqlQuery rows = m_db.Exec(QStringLiteral("SELECT %1, %2, %3, %4, %5 FROM %6 ORDER BY %1, %2, %7, %3, %4, %5")
                                 .arg(Q("Poll Id"), Q("Poll Date"), Q("Machine Id"), Q("Store Number"),
                                      Q("Machine Number"), DbSql::Quote(Stored(m_db, kUpdatableTable)), Q("Ecr Date")),
                             {}, QStringLiteral("Reading the poll list"));
  while (rows.next())
    list << TUpdatable{rows.value(0).toInt(), rows.value(2).toString(), Stamp(rows.value(1)), rows.value(3).toLongLong(),
                       rows.value(4).toLongLong()};
  return list;
}

// Returns true only when both the file and the tables hold the poll. The refusals show a message
// and return false, whereas exceptions from the reads before the file is touched pass on to the
// caller.
bool TdmInvtUpdate::UpdateInventoryPoll(int32_t pollId, const QString& fileName) {
  TMessages& messages = CurrentMessages();
  OpenInventoryTables();
  const QString updatable = Stored(m_db, kUpdatableTable);
  // An empty list is told apart from an id that is not on it, so the user learns whether anything
  // is left to do.
  if (m_db.ScalarValue(QStringLiteral("SELECT COUNT(*) FROM %1").arg(DbSql::Quote(updatable)), {},
                       QStringLiteral("Counting the poll list"))
          .toLongLong() == 0) {
    messages.Show(TMsgKind::Plain, NoMorePollsText());
    return false;
  }
  // Only a poll of the list: one handed over already is never written twice.
  if (m_db.ScalarValue(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?").arg(DbSql::Quote(updatable), Q("Poll Id")),
                       {pollId}, QStringLiteral("Looking the poll up in the poll list"))
          .toLongLong() == 0) {
    messages.Show(TMsgKind::Plain, NotFoundText());
    return false;
  }
  const QString polls = Stored(m_db, QLatin1StringView(kAllPollsTable));
  QSqlQuery poll = m_db.Exec(QStringLiteral("SELECT %1, %2, %3, %4, %5, %6, %7 FROM %8 WHERE %9 = ?")
                                 .arg(Q("EcrRptClass"), Q("Poll Date"), Q("Ecr Date"), Q("Machine Id"), Q("Store Number"),
                                      Q("Machine Number"), Q("Z Counter"), DbSql::Quote(polls), Q("Poll Id")),
                             {pollId}, QStringLiteral("Looking the poll up"));
  if (!poll.next()) {
    messages.Show(TMsgKind::Plain, NotFoundText());
    return false;
  }
  const QString ecrRptClass = poll.value(0).toString();
  // Kept as read from the polls table, not converted, so that FiveKey later finds the same values
  // in both tables and leaves the poll out of the next list.
  const QVariantList five{Value(poll.value(1)), Value(poll.value(2)), Value(poll.value(3)), Value(poll.value(4)),
                          Value(poll.value(5))};
  InvtFile::THeader header;
  header.pollDate = Stamp(poll.value(1));
  header.ecrDate = Stamp(poll.value(2));
  header.machineId = poll.value(3).toString();
  header.storeNumber = poll.value(4).toLongLong();
  header.machineNumber = poll.value(5).toLongLong();
  header.zCounter = poll.value(6).toLongLong();
  poll.finish();

  // The class must match exactly. An unknown class and a known one whose table does not exist both
  // end in the table error below.
  const TReportKind* kind = nullptr;
  for (const TReportKind& k : kKinds)
    if (ecrRptClass == QLatin1StringView(k.ecrRptClass)) kind = &k;
  const QString table = kind ? m_db.FindTable(QLatin1StringView(kind->table)) : QString();
  if (table.isEmpty()) {
    messages.Show(TMsgKind::Plain, TableErrorText());
    return false;
  }
  QList<InvtFile::TPlu> plus;
  {
    const TTableDef& def = m_db.TableDefinition(table);
    // The order decides the record numbers in the file, so it is fixed: by the primary index when
    // the table has one, otherwise by PLU number and quantity.
    QString orderBy = QStringLiteral("%1, %2").arg(Q(kind->number), Q(kind->quantity));
    if (const TIndexDef* primary = def.PrimaryIndex()) {
      QStringList keys;
      for (const QString& f : primary->fields) keys << DbSql::Quote(f);
      orderBy = keys.join(QStringLiteral(", "));
    }
    // Tested before the select, so a table without these columns gives the plain table error
    // instead of a failed statement.
    for (const char* field : {kind->quantity, kind->amount, kind->number})
      if (!def.FindField(QLatin1StringView(field))) {
        messages.Show(TMsgKind::Plain, TableErrorText());
        return false;
      }
    // Null counts as 0, so a row without a quantity is later skipped by AppendBlock.
    const auto number = [](const QVariant& v) { return v.isNull() || !v.isValid() ? 0.0 : v.toDouble(); };
    QSqlQuery rows = m_db.Exec(QStringLiteral("SELECT %1, %2, %3 FROM %4 WHERE %5 = ? ORDER BY %6")
                                   .arg(Q(kind->number), Q(kind->quantity), Q(kind->amount), DbSql::Quote(table),
                                        Q("Poll Id"), orderBy),
                               {pollId}, QStringLiteral("Reading the poll's PLUs"));
    while (rows.next()) plus << InvtFile::TPlu{number(rows.value(0)), number(rows.value(1)), number(rows.value(2))};
  }

  QFile file(fileName);
  // Whether the file existed and what it held are kept for undoing the write; WriteBlock reads the
  // file again for itself.
  const bool existed = file.exists();
  QByteArray before;
  if (existed) {
    if (!file.open(QIODevice::ReadOnly)) {
      messages.Show(TMsgKind::Plain, NotOpenedText() + u'\n' + file.errorString());
      return false;
    }
    before = file.readAll();
    file.close();
  }
  try {
    // The file comes before the tables. If this fails, the tables are untouched and the poll stays
    // on the list for another try.
    InvtFile::WriteBlock(fileName, header, plus);
  } catch (const EInvtFileError& e) {
    messages.Show(TMsgKind::Plain, e.Message());
    return false;
  }
  // The poll is handed over when the file holds its block and the tables
  // say so; either both or neither.
  try {
    TTransaction transaction(m_db);
    const QString updated = Stored(m_db, kUpdatedTable);
    // Noting the poll as finished and taking it off the list share one transaction, so it cannot
    // be in both tables or in neither.
    m_db.Exec(QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5, %6) VALUES (?, ?, ?, ?, ?)")
                  .arg(DbSql::Quote(updated), Q("Poll Date"), Q("Ecr Date"), Q("Machine Id"), Q("Store Number"),
                       Q("Machine Number")),
              five, QStringLiteral("Noting the poll as handed over"), updated);
    m_db.TableChanged(updated);
    m_db.Exec(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(DbSql::Quote(updatable), Q("Poll Id")), {pollId},
              QStringLiteral("Taking the poll off the list"), updatable);
    m_db.TableChanged(updatable);
    transaction.Commit();
  } catch (const std::exception& e) {
    QString restore;
    try {
      // Undoes the block just written: an old file gets its former bytes back, a new one is
      // removed. If saving the old bytes throws, that reason is added as a second line to the
      // first error.
      if (existed)
        SafeSave(fileName, before);
      else
        QFile::remove(fileName);
    } catch (const std::exception& e2) {
      restore = u'\n' + QString::fromUtf8(e2.what());
    }
    messages.Show(TMsgKind::Plain, QString::fromUtf8(e.what()) + restore);
    return false;
  }
  return true;
}

// Rereads the list each round, because a successful update removes its first poll. It stops at the
// first failure, since the same poll would otherwise come up again without end: if the third of
// five fails, the answer is 2. An entry with id 0, as a null id reads, also ends the run. An empty
// list gives 0 without a message.
int TdmInvtUpdate::UpdateAll(const QString& fileName) {
  int count = 0;
  for (;;) {
    const QList<TUpdatable> list = Updatable();
    if (list.isEmpty() || list.first().pollId == 0) return count;
    if (!UpdateInventoryPoll(list.first().pollId, fileName)) return count;
    ++count;
  }
}

// Asks at most once. The callback returns nothing, so it has to store the name in the settings,
// where it is read again; if it does not, the answer stays kNoFileOnRecord, which the caller must
// expect.
QString GetInventoryFileName(const std::function<void()>& ask) {
  const auto read = [] {
    return OpenSettingsSection(QStringLiteral("Q7InvtUpdate"))
        ->ReadString(QStringLiteral("File Name"), QLatin1StringView(kNoFileOnRecord));
  };
  QString name = read();
  if (name == QLatin1StringView(kNoFileOnRecord) && ask) {
    ask();
    name = read();
  }
  return name;
}

QString InventoryFilePath(const QString& fileName) {
  return PollExport::ResolveExportPath(fileName);
}

// Must use the same section and key as the read in GetInventoryFileName, or the stored name would
// not be found.
void SetInventoryFileName(const QString& fileName) {
  OpenSettingsSection(QStringLiteral("Q7InvtUpdate"))->WriteString(QStringLiteral("File Name"), fileName);
}
