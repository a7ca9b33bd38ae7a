/*
 * Turns tagged calls into tables through a dispatcher that is entered again while it runs. Start
 * and registration calls only store state; a run walks the stored registrations. For each one
 * DefineOne opens m_collecting and calls the program's routine, which comes back into Def with the
 * table, field and index records that fill it. Once the routine returns, the counts are checked
 * and the definition goes to the engine. The private methods report faults by throwing; Def
 * catches at both levels and leaves the text in m_error, which registrations, runs and records
 * test before they do any work.
 */
#include "platform/tblscn/TblScnLibrary.h"

#include <cstring>

#include "platform/Places.h"
#include "platform/db/DbErrors.h"

namespace {

// A call that the library cannot follow; its message becomes the error text.
TW_EXCEPTION_CLASS(ETblScnCallError, Exception)

QString Quoted(const QString& s) {
  return QStringLiteral("\"%1\"").arg(s);
}

QString TagName(std::int32_t tag) {
  switch (tag) {
    case kTblScnTagInteger:
      return QStringLiteral("an integer");
    case kTblScnTagBoolean:
      return QStringLiteral("a Boolean");
    case kTblScnTagShortText:
      return QStringLiteral("a short text");
    case kTblScnTagRoutine:
      return QStringLiteral("a routine");
    case kTblScnTagText:
      return QStringLiteral("a counted text");
    default:
      return QStringLiteral("the unknown tag %1").arg(tag);
  }
}

// The elements of one call, read with the call named in every complaint.
class TElements {
public:
  // Keeps only the pointer, so an instance must not outlive the call whose array it reads.
  TElements(const TblScnValue* values, int count, QString what)
      : m_values(values), m_count(count), m_what(std::move(what)) {}

  int Count() const { return m_count; }

  void RequireCount(int count) const {
    if (m_count != count)
      throw ETblScnCallError(QStringLiteral("%1 has %2 elements; it takes %3").arg(m_what).arg(m_count).arg(count));
  }

  std::int32_t Tag(int i) const { return m_values[i].tag; }

  // A -1 stored as 0x00000000FFFFFFFF and one sign-extended to 64 bits both read as -1. Without
  // the cut to 32 bits the first would be 4294967295, and the key list of an index record would
  // not end there.
  qint64 Integer(int i) const {
    Require(i, kTblScnTagInteger);
    // Only the low 32 bits are the integer; callers sign-extend, but a bare 32-bit store is read alike.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uintptr_t>(m_values[i].value)));
  }

  bool Boolean(int i) const {
    Require(i, kTblScnTagBoolean);
    return m_values[i].value != 0;
  }

  // The length byte alone bounds the text: 3, 'a', 'b', 'c' gives "abc", and a first byte of 0
  // gives an empty text, which is allowed here. Callers that need a name test for that themselves.
  QString ShortText(int i) const {
    Require(i, kTblScnTagShortText);
    const auto* text = reinterpret_cast<const unsigned char*>(m_values[i].value);
    if (!text) throw ETblScnCallError(QStringLiteral("%1 gives no text at element %2").arg(m_what).arg(i + 1));
    return QString::fromUtf8(reinterpret_cast<const char*>(text + 1), text[0]);
  }

  QString Text(int i) const {
    Require(i, kTblScnTagText);
    const auto* text = reinterpret_cast<const TblScnText*>(m_values[i].value);
    // Null chars are accepted with length 0, since nothing is read then.
    if (!text || text->length < 0 || (text->length > 0 && !text->chars))
      throw ETblScnCallError(QStringLiteral("%1 gives no text at element %2").arg(m_what).arg(i + 1));
    return QString::fromUtf8(text->chars, static_cast<qsizetype>(text->length));
  }

  TblScnRoutine Routine(int i) const {
    Require(i, kTblScnTagRoutine);
    const auto* routine = reinterpret_cast<const TblScnRoutine*>(m_values[i].value);
    if (!routine || !routine->call)
      throw ETblScnCallError(QStringLiteral("%1 gives no routine at element %2").arg(m_what).arg(i + 1));
    // Returned by value, so the caller's struct may go once the registration call is over. What
    // context points to must still last until the run.
    return *routine;
  }

private:
  // Each typed reader passes through here before it touches a value. The bound is tested first, so
  // a record that is too short ends in a complaint instead of a read past the array. Elements are
  // counted from 1 in messages, hence i + 1.
  void Require(int i, std::int32_t tag) const {
    if (i >= m_count)
      throw ETblScnCallError(
          QStringLiteral("%1 ends after %2 elements; element %3 is missing").arg(m_what).arg(m_count).arg(i + 1));
    if (m_values[i].tag != tag)
      throw ETblScnCallError(QStringLiteral("%1 needs %2 at element %3, not %4")
                                 .arg(m_what, TagName(tag))
                                 .arg(i + 1)
                                 .arg(TagName(m_values[i].tag)));
  }

  const TblScnValue* m_values;
  int m_count;
  QString m_what;
};

struct TTypeCode {
  std::int32_t code;
  TFieldType type;
};
// The only codes a field record may carry; FieldRecord refuses a code that has no row here.
const TTypeCode kTypeCodes[] = {
    {kTblScnAlpha, TFieldType::Alpha},     {kTblScnNumber, TFieldType::Number},
    {kTblScnMoney, TFieldType::Money},     {kTblScnDate, TFieldType::Date},
    {kTblScnShort, TFieldType::Short},     {kTblScnMemo, TFieldType::Memo},
    {kTblScnBinary, TFieldType::Binary},   {kTblScnLong, TFieldType::Long},
    {kTblScnTime, TFieldType::Time},       {kTblScnTimestamp, TFieldType::Timestamp},
    {kTblScnLogical, TFieldType::Logical}, {kTblScnAutoInc, TFieldType::AutoInc},
};

const TTypeCode* FindTypeCode(qint64 code) {
  for (const TTypeCode& c : kTypeCodes)
    if (c.code == code) return &c;
  return nullptr;
}

}  // namespace

// Keeps the first text, and replaces an empty one because empty means success to the reader of
// LastError. m_collecting is left alone on purpose: a record's fault arrives here while the
// routine is still running, and DefineOne closes the run after it returns.
void TTblScnLibrary::Fail(const QString& text) {
  if (m_error.isEmpty()) m_error = text.isEmpty() ? QStringLiteral("The table definition failed") : text;
  m_started = false;
  m_registrations.clear();
}

// Sorts a call by the tag of its first element and, for integers, by the value as well. No
// exception leaves this method, which matters doubly for records: their Def call is made by the
// program's routine, and an exception would unwind through it.
void TTblScnLibrary::Def(const TblScnValue* values, std::int32_t lastIndex) {
  try {
    if (!values || lastIndex < 0) throw ETblScnCallError(QStringLiteral("DEF was called without elements"));
    const int count = lastIndex + 1;
    const std::int32_t tag = values[0].tag;
    if (tag == kTblScnTagInteger) {
      const qint64 kind = TElements(values, count, QStringLiteral("A DEF call")).Integer(0);
      // A run is the single element 0. A 0 followed by more elements falls through to the
      // complaint below.
      if (kind == 0 && count == 1) return Run(values, count);
      if (kind == kTblScnRecordTable) return TableRecord(values, count);
      if (kind == kTblScnRecordField) return FieldRecord(values, count);
      if (kind == kTblScnRecordIndex) return IndexRecord(values, count);
      throw ETblScnCallError(
          QStringLiteral("DEF was called with the integer %1 first; no call or record begins so").arg(kind));
    }
    if (tag == kTblScnTagBoolean) return Start(values, count);
    if (tag == kTblScnTagRoutine) return Register(values, count);
    throw ETblScnCallError(
        QStringLiteral("DEF was called with %1 first; no call or record begins so").arg(TagName(tag)));
  } catch (const Exception& e) {
    // A fault in the records of a table ends that table's definition; the routine's further
    // records are then ignored until it returns.
    Fail(e.Message());
  } catch (const std::exception& e) {
    Fail(QString::fromLocal8Bit(e.what()));
  } catch (...) {
    Fail(QStringLiteral("The table definition failed for an unknown reason"));
  }
}

// Writes the length byte even when there is no room for text, so the buffer needs size + 1 bytes
// and at least one.
void TTblScnLibrary::Get(unsigned char* buffer, std::int32_t size) const {
  if (!buffer) return;
  const int room = size < 0 ? 0 : (size > kTblScnShortTextMax ? kTblScnShortTextMax : size);
  const QByteArray text = LastError();
  // Length is counted in bytes, not characters. For "aé" (61 C3 A9) and a room of 2, length starts
  // at 2; text[2] is the continuation byte A9, so it drops to 1, where C3 starts a character, and
  // "a" is returned.
  int length = text.size() < room ? static_cast<int>(text.size()) : room;
  // Never end inside a UTF-8 sequence: back up over continuation bytes to the start of the cut character.
  if (length < text.size())
    while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) --length;
  buffer[0] = static_cast<unsigned char>(length);
  if (length > 0) std::memcpy(buffer + 1, text.constData(), static_cast<std::size_t>(length));
}

// The check for a running table comes before anything is cleared, so a start call made from inside
// a routine fails the definition under way instead of wiping its state.
void TTblScnLibrary::Start(const TblScnValue* values, int count) {
  if (m_collecting)
    throw ETblScnCallError(
        QStringLiteral("A start call came while table %1 was being defined").arg(Quoted(m_collecting->fileName)));
  // A new definition: whatever the last one left is forgotten.
  m_error.clear();
  m_registrations.clear();
  // Set to true again only after the folder has been accepted; a refused start call therefore
  // leaves no definition open.
  m_started = false;
  const TElements e(values, count, QStringLiteral("The start call"));
  e.RequireCount(2);
  // Read only to have the element's tag checked.
  e.Boolean(0);
  const QString folder = e.Text(1);
  if (folder.trimmed().isEmpty()) throw ETblScnCallError(QStringLiteral("The start call gives no folder"));
  m_folder = Places::LocalPath(folder);
  m_started = true;
}

void TTblScnLibrary::Register(const TblScnValue* values, int count) {
  // After a fault, further registration and run calls do nothing until a start call clears the
  // text.
  if (!m_error.isEmpty()) return;
  if (m_collecting)
    throw ETblScnCallError(QStringLiteral("A registration call came while table %1 was being defined")
                               .arg(Quoted(m_collecting->fileName)));
  if (!m_started) throw ETblScnCallError(QStringLiteral("A registration call came before the start call"));
  const TElements e(values, count, QStringLiteral("The registration call"));
  e.RequireCount(2);
  TRegistration registration{e.Routine(0), e.ShortText(1)};
  if (registration.fileName.trimmed().isEmpty())
    throw ETblScnCallError(QStringLiteral("The registration call gives no table file name"));
  // Tables are defined in the order of their registration.
  m_registrations.append(registration);
}

// Defines the registered tables one after another and stops at the first that fails. Tables
// already handed to the engine by then are not undone.
void TTblScnLibrary::Run(const TblScnValue*, int) {
  if (!m_error.isEmpty()) return;
  if (m_collecting)
    throw ETblScnCallError(
        QStringLiteral("A run call came while table %1 was being defined").arg(Quoted(m_collecting->fileName)));
  if (!m_started) throw ETblScnCallError(QStringLiteral("A run call came before the start call"));
  if (m_registrations.isEmpty()) throw ETblScnCallError(QStringLiteral("A run call came with no table registered"));
  // A copy, because a faulty record calls Fail from the nested Def and that empties
  // m_registrations while this loop is still walking the list.
  const QList<TRegistration> registrations = m_registrations;
  for (const TRegistration& registration : registrations) {
    DefineOne(registration);
    if (!m_error.isEmpty()) return;
  }
  // A finished run closes the definition, so the next one needs its own start call.
  m_started = false;
  m_registrations.clear();
}

// Sets up an empty collection, lets the routine fill it through nested Def calls, and passes the
// result to the engine only when it is complete.
void TTblScnLibrary::DefineOne(const TRegistration& registration) {
  // Made from a temporary: clang will not default-construct a nested class
  // with member initializers inside an optional of its enclosing class.
  m_collecting.emplace(TCollecting());
  m_collecting->fileName = registration.fileName;
  m_collecting->def.name = registration.fileName;
  // The routine belongs to the program; its records come back through Def.
  try {
    registration.routine.call(registration.routine.context);
  } catch (...) {
    // An m_collecting left set would make each later start call be refused as coming in the middle
    // of this table.
    m_collecting.reset();
    throw;
  }
  // Taken out and closed before the checks, so that a throw from them or from the engine leaves no
  // run open.
  TCollecting collected = std::move(*m_collecting);
  m_collecting.reset();
  // A record's fault was already caught by the nested Def, so m_error is the only sign of it here.
  if (!m_error.isEmpty()) return;

  const QString table = Quoted(collected.fileName);
  if (!collected.tableSeen)
    throw ETblScnCallError(QStringLiteral("Table %1: the field-list routine handed over no table record").arg(table));
  // Surplus records are refused as they arrive, so this finds the ones that are lacking: 5
  // announced and 4 received, for instance. The index check below works the same way.
  if (collected.def.fields.size() != collected.fieldCount)
    throw ETblScnCallError(QStringLiteral("Table %1: the table record announces %2 fields, but %3 field records came")
                               .arg(table)
                               .arg(collected.fieldCount)
                               .arg(collected.def.fields.size()));
  if (collected.def.indexes.size() != collected.indexCount)
    throw ETblScnCallError(QStringLiteral("Table %1: the table record announces %2 indexes, but %3 index records came")
                               .arg(table)
                               .arg(collected.indexCount)
                               .arg(collected.def.indexes.size()));
  // What the engine throws travels up to Def and becomes the error text there.
  DefineTableInFolder(m_folder, collected.def);
}

TTblScnLibrary::TCollecting* TTblScnLibrary::RunOfRecord(const QString& record) {
  if (!m_collecting)
    throw ETblScnCallError(
        QStringLiteral("%1 came outside a run; records are handed over by the field-list routine").arg(record));
  return m_error.isEmpty() ? &*m_collecting : nullptr;
}

void TTblScnLibrary::TableRecord(const TblScnValue* values, int count) {
  TCollecting* run = RunOfRecord(QStringLiteral("A table record"));
  if (!run) return;
  TCollecting& c = *run;
  const QString what = QStringLiteral("The table record of %1").arg(Quoted(c.fileName));
  if (c.tableSeen) throw ETblScnCallError(QStringLiteral("%1 came twice").arg(what));
  const TElements e(values, count, what);
  e.RequireCount(9);
  const QString fileName = e.ShortText(1);
  // Only the shape of this element counts; its content is not used.
  e.ShortText(2);
  e.ShortText(3);  // the language driver: every table of the suite is in the one the engine always uses
  const qint64 fields = e.Integer(4);
  const qint64 indexes = e.Integer(5);
  // The three trailing integers must be present, but any value passes.
  for (int i = 6; i < 9; ++i) e.Integer(i);
  // Letter case may differ between registration and record; the definition keeps the registered
  // spelling.
  if (fileName.compare(c.fileName, Qt::CaseInsensitive) != 0)
    throw ETblScnCallError(QStringLiteral("%1 names the table %2").arg(what, Quoted(fileName)));
  // A table needs at least one field but may have no index.
  if (fields < 1 || indexes < 0)
    throw ETblScnCallError(QStringLiteral("%1 announces %2 fields and %3 indexes").arg(what).arg(fields).arg(indexes));
  c.tableSeen = true;
  c.fieldCount = static_cast<int>(fields);
  c.indexCount = static_cast<int>(indexes);
}

void TTblScnLibrary::FieldRecord(const TblScnValue* values, int count) {
  TCollecting* run = RunOfRecord(QStringLiteral("A field record"));
  if (!run) return;
  TCollecting& c = *run;
  const QString table = Quoted(c.fileName);
  // Fields are numbered from 1 in order of arrival, and the key numbers of index records refer to
  // this count.
  const int number = static_cast<int>(c.def.fields.size()) + 1;
  if (!c.tableSeen)
    throw ETblScnCallError(QStringLiteral("Table %1: a field record came before the table record").arg(table));
  // Index records resolve their keys against the finished field list, so fields may not follow
  // them.
  if (!c.def.indexes.isEmpty())
    throw ETblScnCallError(QStringLiteral("Table %1: a field record came after an index record").arg(table));
  if (number > c.fieldCount)
    throw ETblScnCallError(QStringLiteral("Table %1: more field records came than the %2 the table record announces")
                               .arg(table)
                               .arg(c.fieldCount));
  const TElements e(values, count, QStringLiteral("Table %1: field record %2").arg(table).arg(number));
  e.RequireCount(6);
  // "StoreNumber;Store Number": the column's name, then the label the
  // engine's tools show for it; only the name reaches the table.
  const QString name = e.ShortText(1).section(QLatin1Char(';'), 0, 0);
  const qint64 code = e.Integer(2);
  e.Integer(3);
  const qint64 size = e.Integer(4);
  e.Integer(5);
  const QString field = QStringLiteral("Table %1: field %2 %3").arg(table).arg(number).arg(Quoted(name));
  const TTypeCode* type = FindTypeCode(code);
  if (!type) throw ETblScnCallError(QStringLiteral("%1 has the unknown physical type code %2").arg(field).arg(code));
  if (type->type == TFieldType::Alpha && (size < 1 || size > kTblScnShortTextMax))
    throw ETblScnCallError(
        QStringLiteral("%1 is alpha of width %2; alpha fields take 1 to 255 characters").arg(field).arg(size));
  // Only alpha fields pass their width on; a money field sent with size 1 is added with size 0.
  c.def.AddField(name, type->type, type->type == TFieldType::Alpha ? static_cast<int>(size) : 0);
}

void TTblScnLibrary::IndexRecord(const TblScnValue* values, int count) {
  TCollecting* run = RunOfRecord(QStringLiteral("An index record"));
  if (!run) return;
  TCollecting& c = *run;
  const QString table = Quoted(c.fileName);
  const int number = static_cast<int>(c.def.indexes.size()) + 1;
  if (!c.tableSeen)
    throw ETblScnCallError(QStringLiteral("Table %1: an index record came before the table record").arg(table));
  // Keys are turned into field names right here, so all announced fields must have come first.
  if (c.def.fields.size() != c.fieldCount)
    throw ETblScnCallError(QStringLiteral("Table %1: an index record came after %2 of the %3 field records")
                               .arg(table)
                               .arg(c.def.fields.size())
                               .arg(c.fieldCount));
  if (number > c.indexCount)
    throw ETblScnCallError(QStringLiteral("Table %1: more index records came than the %2 the table record announces")
                               .arg(table)
                               .arg(c.indexCount));
  const TElements e(values, count, QStringLiteral("Table %1: index record %2").arg(table).arg(number));
  const QString name = e.ShortText(1);
  for (int i = 2; i < 5; ++i) e.ShortText(i);
  const QString index = name.isEmpty() ? QStringLiteral("Table %1: the primary index").arg(table)
                                       : QStringLiteral("Table %1: index %2").arg(table, Quoted(name));
  QList<int> keys;
  int i = 5;
  // The key list has no count in front of it; it runs up to -1. If that is missing, the loop ends
  // at the first element that is no integer or at the end of the array, where Integer throws.
  for (;; ++i) {
    const qint64 key = e.Integer(i);
    if (key == kTblScnKeyListEnd) break;
    if (key < 1 || key > c.fieldCount)
      throw ETblScnCallError(
          QStringLiteral("%1 names field number %2; the table has %3 fields").arg(index).arg(key).arg(c.fieldCount));
    if (keys.contains(static_cast<int>(key)))
      throw ETblScnCallError(QStringLiteral("%1 names field number %2 twice").arg(index).arg(key));
    keys.append(static_cast<int>(key));
  }
  // Now i stands on the -1, and five elements must follow it. With one key, at element index 5, i
  // is 6 and the record has 12 elements: id at 7, key count at 8, option flags at 11. Each further
  // key shifts these by one.
  e.RequireCount(i + 6);
  const qint64 id = e.Integer(i + 1);
  const qint64 keyCount = e.Integer(i + 2);
  e.Integer(i + 3);
  e.Integer(i + 4);
  const qint64 options = e.Integer(i + 5);

  if (keys.isEmpty()) throw ETblScnCallError(QStringLiteral("%1 has no key fields").arg(index));
  if (keyCount != keys.size())
    throw ETblScnCallError(
        QStringLiteral("%1 counts %2 key fields but names %3").arg(index).arg(keyCount).arg(keys.size()));
  // The known flags add up to 70, so options of 65 leave 1 over and are refused.
  if ((options & ~qint64(kTblScnPrimary | kTblScnCaseInsensitive)) != 0)
    throw ETblScnCallError(QStringLiteral("%1 has the unknown option flags %2").arg(index).arg(options));
  const bool caseInsensitive = (options & kTblScnCaseInsensitive) != 0;
  if (name.isEmpty()) {
    // The flags must be exactly 6, which also rules out a case-insensitive primary index (70).
    if (options != kTblScnPrimary)
      throw ETblScnCallError(
          QStringLiteral("%1 has the option flags %2; it takes %3").arg(index).arg(options).arg(kTblScnPrimary));
    if (id != 0) throw ETblScnCallError(QStringLiteral("%1 has the index id %2; it takes 0").arg(index).arg(id));
  } else {
    if ((options & kTblScnPrimaryFlag) != 0)
      throw ETblScnCallError(QStringLiteral("%1 is marked primary; only the unnamed index is").arg(index));
    // A plain index on field 3 must carry id 3. One on fields 3 and 4, or a case-insensitive one
    // on field 3 alone, needs an id of 256 or more.
    if (keys.size() == 1 && !caseInsensitive) {
      if (id != keys.front())
        throw ETblScnCallError(QStringLiteral("%1 has the index id %2; a single-field index on field %3 takes %3")
                                   .arg(index)
                                   .arg(id)
                                   .arg(keys.front()));
    } else if (id < kTblScnFirstNamedIndexId) {
      throw ETblScnCallError(QStringLiteral("%1 has the index id %2; composite and case-insensitive indexes take "
                                            "ids from %3 up")
                                 .arg(index)
                                 .arg(id)
                                 .arg(kTblScnFirstNamedIndexId));
    }
  }
  // Catches a second primary index too, since both would have id 0, and two plain single-field
  // indexes on the same field, whose ids must both be the field's number.
  if (c.indexIds.contains(static_cast<int>(id)))
    throw ETblScnCallError(QStringLiteral("%1 has the index id %2, which an earlier index has").arg(index).arg(id));

  QStringList fields;
  // Key numbers start at 1 and the list at 0; the range check in the loop above keeps key - 1
  // inside it.
  for (int key : keys) fields.append(c.def.fields[key - 1].name);
  c.def.AddIndex(name, fields, (options & kTblScnUnique) != 0, caseInsensitive);
  c.indexIds.append(static_cast<int>(id));
}
