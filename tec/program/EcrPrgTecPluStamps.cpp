/*
 * Registers one rule for each PLU table class, whose functions stamp a row's times when it is made
 * and when it is posted. Each reads the clock as it runs, and a table without the field is passed
 * over.
 */
#include "tec/program/EcrPrgTecPluStamps.h"

#include <QSet>

#include "platform/db/Table.h"
#include "platform/db/TableRules.h"
#include "tec/program/EcrPrgTecDmSale.h"

namespace {

const QString kDtAdded = QStringLiteral("DtAdded");
const QString kDtModified = QStringLiteral("DtModified");

}  // namespace

void AddTecPluStampRule(const QString& className) {
  static QSet<QString> added;
  if (added.contains(className)) return;
  added.insert(className);
  TTableRule rule;
  rule.newRecord = [](TTable& table) {
    if (TField* field = table.FindField(kDtAdded)) field->SetAsDateTime(tEcrPrgTecPLUPrstPrc::Clock()());
    // Left empty for the post to stamp, unless the writer sets it.
    if (TField* field = table.FindField(kDtModified)) field->Clear();
  };
  rule.beforePost = [](TTable& table) {
    TField* field = table.FindField(kDtModified);
    if (!field) return;
    // An edited row still holds its old stamp, so an untouched field is stamped anew; a value the
    // writer set stays unless it is null.
    if (!table.FieldModified(field->Index()) || field->IsNull()) field->SetAsDateTime(tEcrPrgTecPLUPrstPrc::Clock()());
  };
  rule.ownFields = {kDtModified};
  AddTableRule(className, std::move(rule));
}
