#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class TTable;

// What every cursor over a kind of table does to the rows it writes, whoever
// writes them: an editor, an import, a change list, a second cursor. A hook
// bound by one window sees only the posts of that window's cursor and lives
// only as long as it should; a rule is the table's own and holds for every
// cursor of the program.
struct TTableRule {
  // After a new row is started and its cursor's own defaults are set.
  std::function<void(TTable&)> newRecord;
  // After the cursor's own before-post hooks, just before the row is written.
  std::function<void(TTable&)> beforePost;
  // The fields the rule keeps itself: a copy of rows from elsewhere (an
  // import) leaves them to the rule rather than carrying the old values in.
  QStringList ownFields;
};

// Adds a rule for every table whose stored name is Name or ends with "." and
// Name (the program tables are stored as "<program id>.<class>"), compared
// without regard to case. Rules are added once, at start-up, and kept.
void AddTableRule(const QString& name, TTableRule rule);
// The rules of a stored table name, in the order they were added.
std::vector<std::shared_ptr<const TTableRule>> TableRulesFor(const QString& storedName);
