#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>

#include "framework/ObjBase.h"
#include "framework/ObjList.h"

// An index of an object file: its name, its key fields in key order and its
// options, kept as one byte of bits.

enum TOdbIndexOption : uint8_t {
  kOdbIndexPrimary = 1u << 0,
  kOdbIndexUnique = 1u << 1,
  kOdbIndexCaseInsensitive = 1u << 2,
  kOdbIndexDescending = 1u << 3,
};
using TOdbIndexOptions = uint8_t;
// The options every object file of the system gives its one index.
inline constexpr TOdbIndexOptions kOdbIndexPrimaryUnique = kOdbIndexPrimary | kOdbIndexUnique;

class TOdbIndex : public TObject {
  TW_DECLARE_CLASS(TOdbIndex)

public:
  TOdbIndex(QString name, TOdbIndexOptions options, const QStringList& fieldNames);
  explicit TOdbIndex(TBare);
  ~TOdbIndex() override;

  const QString& Name() const { return m_name; }
  TOdbIndexOptions Options() const { return m_options; }
  bool Has(TOdbIndexOption option) const { return (m_options & option) != 0; }
  // Primary or unique: a key the store may hold once only.
  bool IsUniqueKey() const { return Has(kOdbIndexPrimary) || Has(kOdbIndexUnique); }

  // The key fields in key order: string combos without objects, ordered by
  // "CompareStringComboNoCase".
  const TUnorderedList& FieldNameList() const { return *m_fieldNames; }
  QStringList FieldNameTexts() const;
  // The field names joined with the separator (the table driver uses ';').
  QString FieldNames(QChar separator) const;
  // The dBASE key expression of the index over the file's key fields: the
  // fields joined by "+", a string field by its name, a float as
  // STR(name,20,4), an integer as STR(name,11,0). EOdbFieldDoesNotExist for a
  // key field the list does not hold.
  QString Expression(const TUnorderedList& keyFields) const;

  // For the record reader.
  void Load(QString name, TOdbIndexOptions options, std::unique_ptr<TUnorderedList> fieldNames);

private:
  QString m_name;
  TOdbIndexOptions m_options = 0;
  std::unique_ptr<TUnorderedList> m_fieldNames;
};

// Orders indexes by name, without regard to case.
uint8_t CompareOdbIndex(const TObject* a, const TObject* b);
