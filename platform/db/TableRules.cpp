/*
 * Keeps one mutex-guarded list of table rules for the program and picks those that fit a stored
 * name. Lookups return shared pointers, so rules can run after the lock is released.
 */
#include "platform/db/TableRules.h"

#include <QMutex>
#include <QMutexLocker>

namespace {

struct TNamedRule {
  QString name;  // case-folded
  std::shared_ptr<const TTableRule> rule;
};

QMutex& RulesLock() {
  static QMutex lock;
  return lock;
}

std::vector<TNamedRule>& Rules() {
  static std::vector<TNamedRule> rules;
  return rules;
}

}  // namespace

void AddTableRule(const QString& name, TTableRule rule) {
  QMutexLocker lock(&RulesLock());
  Rules().push_back({name.toCaseFolded(), std::make_shared<const TTableRule>(std::move(rule))});
}

std::vector<std::shared_ptr<const TTableRule>> TableRulesFor(const QString& storedName) {
  const QString folded = storedName.toCaseFolded();
  std::vector<std::shared_ptr<const TTableRule>> found;
  QMutexLocker lock(&RulesLock());
  for (const TNamedRule& r : Rules()) {
    // For the rule "prices", "42.prices" fits because a dot precedes the suffix; "oldprices" does
    // not.
    if (folded == r.name ||
        (folded.endsWith(r.name) && folded.size() > r.name.size() && folded.at(folded.size() - r.name.size() - 1) == u'.'))
      found.push_back(r.rule);
  }
  return found;
}
