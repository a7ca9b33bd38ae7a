/*
 * Presents a table cursor to a report as rows, fields and a look-ahead. It keeps no position of
 * its own: stepping here moves the table itself, and a move made elsewhere shows here at once. A
 * table that is not active counts as having no rows and no fields.
 */
#include "platform/report/CursorDataSet.h"

#include "platform/db/Field.h"
#include "platform/db/Table.h"

namespace {

TFieldKind KindOf(TFieldType type) {
  switch (type) {
    case TFieldType::Alpha:
    case TFieldType::Memo:
      return TFieldKind::Text;
    case TFieldType::Number:
      return TFieldKind::Float;
    case TFieldType::Money:
      return TFieldKind::Currency;
    case TFieldType::Date:
      return TFieldKind::Date;
    case TFieldType::Time:
      return TFieldKind::Time;
    case TFieldType::Timestamp:
      return TFieldKind::DateTime;
    case TFieldType::Logical:
      return TFieldKind::Boolean;
    case TFieldType::Short:
    case TFieldType::Long:
    case TFieldType::AutoInc:
      return TFieldKind::Integer;
    default:
      return TFieldKind::Auto;
  }
}

}  // namespace

TCursorDataSet::TCursorDataSet(TTable& table) : m_table(table) {}

void TCursorDataSet::First() {
  if (m_table.Active()) m_table.First();
}

void TCursorDataSet::Next() {
  if (m_table.Active()) m_table.Next();
}

bool TCursorDataSet::Eof() const {
  // A negative record number also counts as the end, so Value does not read fields without a
  // current record.
  return !m_table.Active() || m_table.Eof() || const_cast<TTable&>(m_table).RecNo() < 0;
}

int TCursorDataSet::FieldCount() const {
  return m_table.Active() ? m_table.FieldCount() : 0;
}

TReportField TCursorDataSet::Field(int index) const {
  // Unlike Value, this checks neither the index nor whether the table is active; the caller must
  // stay within FieldCount.
  TField& field = const_cast<TTable&>(m_table).Fields(index);
  return {field.FieldName(), KindOf(field.DataType())};
}

int TCursorDataSet::FieldIndex(const QString& name) const {
  if (!m_table.Active()) return -1;
  TField* field = const_cast<TTable&>(m_table).FindField(name);
  return field ? field->Index() : -1;
}

QVariant TCursorDataSet::Value(int index) const {
  if (Eof() || index < 0 || index >= FieldCount()) return {};
  return const_cast<TTable&>(m_table).Fields(index).Value();
}

bool TCursorDataSet::IsLastRow() const {
  if (Eof()) return true;
  TTable& table = const_cast<TTable&>(m_table);
  // Record numbers count from 0: of 3 records the last has number 2, and 2 + 1 reaches the count.
  return table.RecNo() + 1 >= table.RecordCount();
}

QVariant TCursorDataSet::PeekValue(int index) const {
  if (IsLastRow() || index < 0 || index >= FieldCount()) return {};
  TTable& table = const_cast<TTable&>(m_table);
  const int here = table.RecNo();
  // IsLastRow has ruled out a missing next row. The value must be read before the cursor moves
  // back.
  table.MoveTo(here + 1);
  QVariant value = table.Fields(index).Value();
  table.MoveTo(here);
  return value;
}
