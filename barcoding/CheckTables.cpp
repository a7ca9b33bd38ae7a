/*
 * Turns lists of wanted fields and indexes into a table definition and applies it to a table in a
 * folder. Callers fill the lists through AddFieldDef and AddIndexDef and hand them to CheckTable,
 * which has VelTableDef build the definition before it looks at the table. The functions share no
 * state beyond those lists.
 */
#include "barcoding/CheckTables.h"

#include <QStringList>

#include "platform/db/Database.h"

void AddFieldDef(const QString& name, TFieldType dataType, TVelFieldDefs& list, bool required, int size) {
  // The braces follow the member order of TVelFieldDef, where Size stands before Required, the
  // reverse of the parameters.
  list.push_back({name, dataType, size, required});
}

void AddIndexDef(const QString& name, const QString& fields, TVelIndexDefs& list, bool descending,
                 bool caseInsensitive) {
  TVelIndexDef def;
  def.Name = name;
  def.Descending = descending;
  def.CaseInsensitive = caseInsensitive;
  QStringList plain;
  QStringList marked;
  for (const QString& field : fields.split(u';', Qt::SkipEmptyParts)) {
    const bool star = field.endsWith(u'*');
    const QString bare = star ? field.chopped(1) : field;
    plain << bare;
    if (star) marked << bare;
  }
  // With descending, "Price1*;Number" gives Fields "Price1;Number" and DescFields "Price1";
  // without it the star is dropped and DescFields stays empty.
  def.Fields = plain.join(u';');
  if (descending) def.DescFields = marked.join(u';');
  list.push_back(def);
}

TTableDef VelTableDef(const TVelFieldDefs& fields, const TVelIndexDefs& indexes, const QString& tableName) {
  TTableDef def;
  def.name = tableName;
  for (const TVelFieldDef& field : fields) def.AddField(field.Name, field.DataType, field.Size, field.Required);
  // The engine sorts a whole key one way: a descending index runs from high
  // to low on every field it names.
  for (const TVelIndexDef& index : indexes)
    def.AddIndex(index.Name, index.Fields.split(u';', Qt::SkipEmptyParts), index.Unique, index.CaseInsensitive,
                 index.Descending);
  return def;
}

bool CheckTable(const QString& folder, const TVelFieldDefs& fields, const TVelIndexDefs& indexes,
                const QString& tableName) {
  try {
    TDatabase db(folder);
    const TTableDef def = VelTableDef(fields, indexes, tableName);
    if (!db.TableExists(tableName)) {
      CreateTable(db, def);
    } else if (VerifyTable(db, tableName)) {
      // Reached only when the table has just passed its check, so a restructure never starts from
      // a damaged one.
      DefineTable(db, def);
    } else {
      RepairTable(db, tableName);
    }
    return true;
  } catch (...) {
    return false;
  }
}
