#pragma once

#include <QString>

// The stamps of a TEC PLU table, which the change lists go by: "DtAdded" when
// a row is made, "DtModified" at every post. They are the table's own rule,
// so they hold for every cursor that writes the table (grids, detail forms,
// imports, Fill Blanks, the sale lists), not for one window's. A post that
// sets "DtModified" itself (the stamp of a PLU sent at its sale price, a
// change list's stamp) keeps what it set. The time is the sale lists' clock.
//
// Adds the rule for the table of the PLU program class ClassName; once per
// class, at start-up.
void AddTecPluStampRule(const QString& className);
