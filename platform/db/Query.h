#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <memory>
#include <vector>

#include "platform/db/Database.h"
#include "platform/db/Field.h"

// One SQL statement on a database, with its values bound, never spliced into the text.
// Parameters are written ":name" and bound by name (without regard to case); a list bound to
// a parameter stands for as many values ("WHERE "Poll Id" IN (:ids)"). Dates, times and
// timestamps are bound in their stored text form, booleans as 0 or 1, so they compare with
// stored values. Table names in the text are the stored names ("AllPolls", not "AllPolls.DB"),
// quoted.
//
// Open runs a statement that gives rows and holds all of them; ExecSql runs one that gives
// none. Transactions belong to TDatabase, not to SQL text.
class TQuery : public TFieldOwner, private TDbUser {
public:
  explicit TQuery(TDatabase& db, const QString& sql = {});
  ~TQuery();
  TQuery(const TQuery&) = delete;
  TQuery& operator=(const TQuery&) = delete;

  // Closes the query and forgets the bound values.
  void SetSql(const QString& sql);
  const QString& Sql() const { return m_sql; }
  // The parameter names of the text, in order of first use, without the colon.
  QStringList ParameterNames() const;
  // EDbError for a name the text does not have.
  void BindValue(const QString& name, const QVariant& value);
  void BindList(const QString& name, const QVariantList& values);

  void Open();
  // The number of rows inserted, changed or deleted.
  int ExecSql();
  void Close();
  bool Active() const { return m_active; }

  void First();
  void Last();
  bool Next();
  bool Prior();
  bool Eof() const { return m_eof; }
  bool Bof() const { return m_bof; }
  int RecordCount() const { return int(m_rows.size()); }
  bool IsEmpty() const { return m_rows.empty(); }

  // The result's columns, valid until the query is opened again. A column's type is read from
  // its values: whole numbers, floating point, text or bytes.
  int FieldCount() const { return int(m_fields.size()); }
  TField& Fields(int index);
  TField& FieldByName(const QString& name);
  TField* FindField(const QString& name);

  const QVariant& StoredValue(int index) const override;
  void SetStoredValue(int index, QVariant stored) override;
  const QString& OwnerName() const override { return m_name; }

private:
  struct TPart {
    QString text;       // SQL text before the parameter
    QString parameter;  // folded name; empty for the tail
  };
  void DatabaseClosing() override;
  QSqlQuery Run();

  TDatabase* m_db;
  QString m_sql;
  QString m_name = QStringLiteral("query");
  std::vector<TPart> m_parts;
  QStringList m_parameterNames;
  QHash<QString, QVariantList> m_bound;  // by folded name; a single value is a list of one

  bool m_active = false;
  std::vector<std::unique_ptr<TField>> m_fields;
  QHash<QString, int> m_fieldIndex;  // by folded name
  std::vector<std::vector<QVariant>> m_rows;
  int m_row = -1;
  bool m_eof = true;
  bool m_bof = true;
  QVariant m_null;
};
