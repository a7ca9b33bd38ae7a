#pragma once

#include <QString>
#include <vector>

#include "platform/db/TableDef.h"

// The structure check of a scratch table: the caller lists the fields and
// indexes it wants, and CheckTable creates the table, or brings it in line
// keeping its rows, or repairs it when it does not read back whole.

struct TVelFieldDef {
  QString Name;
  TFieldType DataType = TFieldType::Alpha;
  int Size = 0;  // the length of an alpha field, 0 for the others
  bool Required = false;
};

struct TVelIndexDef {
  QString Name;        // empty for the primary index
  QString Fields;      // the indexed fields, separated by ";"
  bool Descending = false;
  bool CaseInsensitive = false;
  bool Unique = false;
  QString DescFields;  // the fields that sort descending, separated by ";"
};

using TVelFieldDefs = std::vector<TVelFieldDef>;
using TVelIndexDefs = std::vector<TVelIndexDef>;

void AddFieldDef(const QString& name, TFieldType dataType, TVelFieldDefs& list, bool required = false, int size = 0);
// A field name in `fields` may carry a "*" behind it: with the descending
// option the names so marked become DescFields; the stars never reach Fields.
void AddIndexDef(const QString& name, const QString& fields, TVelIndexDefs& list, bool descending = false,
                 bool caseInsensitive = false);

// True when the table could be created, restructured or repaired; any error
// gives false and is not reported. A table that fails its check is repaired
// and keeps its old structure until the next check.
bool CheckTable(const QString& folder, const TVelFieldDefs& fields, const TVelIndexDefs& indexes,
                const QString& tableName);

// The table definition the lists describe.
TTableDef VelTableDef(const TVelFieldDefs& fields, const TVelIndexDefs& indexes, const QString& tableName);
