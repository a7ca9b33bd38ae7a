/*
 * Holds an index's name, options and field names, and turns the names into the texts a table
 * engine takes: a separated list or a key expression. Both texts start from FieldNameTexts, so
 * they follow the order of the list, which the index owns.
 */
#include "framework/OdbIndex.h"

#include "framework/ObjCombo.h"
#include "framework/OdbField.h"
#include "framework/OdbMisc.h"

TW_DEFINE_CLASS(TOdbIndex, TObject)

namespace {

std::unique_ptr<TUnorderedList> NewFieldNameList() {
  auto list = std::make_unique<TUnorderedList>(TStringCombo::StaticClass(), CompareStringComboNoCase);
  list->SetOwnsObjects(true);
  return list;
}

}  // namespace

TOdbIndex::TOdbIndex(QString name, TOdbIndexOptions options, const QStringList& fieldNames)
    : m_name(std::move(name)), m_options(options), m_fieldNames(NewFieldNameList()) {
  for (const QString& fieldName : fieldNames) m_fieldNames->Append(new TStringCombo(fieldName));
}

TOdbIndex::TOdbIndex(TBare) : TObject(TBare{}), m_fieldNames(NewFieldNameList()) {}

TOdbIndex::~TOdbIndex() = default;

QStringList TOdbIndex::FieldNameTexts() const {
  QStringList names;
  m_fieldNames->VisitItems([&names](const TObject* item) { names << static_cast<const TStringCombo*>(item)->Text(); });
  return names;
}

QString TOdbIndex::FieldNames(QChar separator) const {
  return FieldNameTexts().join(separator);
}

QString TOdbIndex::Expression(const TUnorderedList& keyFields) const {
  QStringList parts;
  for (const QString& name : FieldNameTexts()) {
    const TOdbField* field = nullptr;
    keyFields.VisitItems([&](const TObject* item) {
      const auto* candidate = static_cast<const TOdbField*>(item);
      // Names match without regard to case and the first match wins; the expression then carries
      // the key field's own spelling.
      if (!field && candidate->Name().compare(name, Qt::CaseInsensitive) == 0) field = candidate;
    });
    if (!field) OdbError<EOdbFieldDoesNotExist>(name);
    switch (field->Type()) {
      case TOdbFieldType::String:
        parts << field->Name();
        break;
      case TOdbFieldType::Float:
        parts << QStringLiteral("STR(%1,20,4)").arg(field->Name());
        break;
      default:
        // The parts are joined as text, so numbers go in at a fixed width; 11 places hold even
        // -2147483648. A string MachineId and an integer Count give MachineId+STR(Count,11,0).
        parts << QStringLiteral("STR(%1,11,0)").arg(field->Name());
        break;
    }
  }
  return parts.join(u'+');
}

void TOdbIndex::Load(QString name, TOdbIndexOptions options, std::unique_ptr<TUnorderedList> fieldNames) {
  m_name = std::move(name);
  m_options = options;
  // Replaces the list made by the constructor; the new one must not be null, as FieldNameList and
  // FieldNameTexts dereference it.
  m_fieldNames = std::move(fieldNames);
}

uint8_t CompareOdbIndex(const TObject* a, const TObject* b) {
  const int code = QString::compare(static_cast<const TOdbIndex*>(a)->Name(), static_cast<const TOdbIndex*>(b)->Name(),
                                    Qt::CaseInsensitive);
  return code < 0 ? kCompareBefore : code > 0 ? kCompareAfter : kCompareEqual;
}
