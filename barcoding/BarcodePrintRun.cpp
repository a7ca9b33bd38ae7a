// "Print Barcodes": counts into one row per label, the checks, the dialog.
#include <QSqlQuery>
#include <QVariant>
#include <algorithm>
#include <map>

#include "barcoding/BarcodePrint.h"
#include "platform/Messages.h"
#include "platform/db/Database.h"

bool TBarcodePrint::PrintRun(int labelsToSkip, const TLabelDialog& dialog) {
  // A negative skip would take copies away from the first code, so it counts as 0.
  labelsToSkip = std::max(labelsToSkip, 0);
  // The run sorts by the printed code; the user's sort comes back at the end.
  const QString userSort = m_sortIndex;
  if (m_sortIndex != QLatin1StringView("strPLUCode")) {
    m_sortIndex = QStringLiteral("strPLUCode");
    CheckStructure();
  }
  // Each return below and the rethrow after a failed dialog go through this; it does nothing when
  // the sort was already by code.
  const auto restoreSort = [&] {
    if (m_sortIndex == userSort) return;
    m_sortIndex = userSort;
    CheckStructure();
  };
  std::vector<TCodeRow> taking;
  // One above the highest Number, and at least 1. The extra copies are numbered from here up, so
  // DeleteFrom(firstFree) can take them out again without touching the list's own rows.
  double firstFree = 1;
  for (const TCodeRow& row : Rows()) {
    firstFree = std::max(firstFree, row.Number + 1);
    if (row.Count != 0) taking.push_back(row);
  }
  // Nothing is changed before the checks: a run they stop leaves every row
  // as the user left it.
  std::map<double, int> seen;
  // Only rows with a count are compared: a code listed twice passes when one of its rows has count
  // 0.
  for (const TCodeRow& row : taking)
    if (++seen[row.PLUCode] == 2) {
      CurrentMessages().Error(QStringLiteral("You Have Duplicate Codes In Your File."));
      restoreSort();
      return false;
    }
  if (taking.empty()) {
    CurrentMessages().Information(QStringLiteral("You have not selected any codes to print"));
    restoreSort();
    return false;
  }
  const bool withoutCheckDigits = std::any_of(taking.begin(), taking.end(), [](const TCodeRow& row) {
    return row.Checkbit == QLatin1StringView("No");
  });
  if (withoutCheckDigits &&
      CurrentMessages().Ask(TMsgKind::Warning,
                            QStringLiteral("You have Barcodes selected without Checkbits. They will likely \r\n"
                                           "not Scan properly. Do you want to continue?"),
                            TMsgButton::Yes | TMsgButton::No) != TMsgButton::Yes) {
    restoreSort();
    return false;
  }
  // Read while taking is still in code order, as Rows() gave it; after the sort by Number below
  // another row may stand in front.
  const double firstLabel = taking.front().PLUCode;
  double number = firstFree;
  {
    TTransaction transaction(*m_db);
    std::sort(taking.begin(), taking.end(), [](const TCodeRow& a, const TCodeRow& b) { return a.Number < b.Number; });
    // Each row is a copy, so taking keeps the user's counts for putting them back after the
    // dialog.
    for (TCodeRow row : taking) {
      // Counts 3 and 2 with 4 places to skip: the first code gets 2 + 4 copies, the second 1, and
      // with the two stored rows the dialog sees 9. A negative count is taken as 1.
      int copies = std::max(row.Count, 1) - 1;
      if (row.PLUCode == firstLabel) copies += labelsToSkip;
      row.Count = 1;
      Store(row);
      for (int i = 0; i < copies; ++i) {
        TCodeRow copy = row;
        copy.Number = number++;
        Insert(copy);
      }
    }
    transaction.Commit();
  }
  std::vector<TCodeRow> labels;
  for (const TCodeRow& row : Rows())
    if (row.Count != 0) labels.push_back(row);
  bool printed = false;
  try {
    printed = dialog(labels, labelsToSkip);
  } catch (...) {
    // The expansion is already committed, so the copies and the counts of 1 have to be undone here
    // before the error goes on.
    DeleteFrom(firstFree);
    for (const TCodeRow& row : taking) SetCount(row.Number, row.Count);
    restoreSort();
    throw;
  }
  {
    TTransaction transaction(*m_db);
    DeleteFrom(firstFree);
    if (printed) {
      ClearAll();
    } else {
      // Nothing went to paper: the counts stay for the next try.
      for (const TCodeRow& row : taking) SetCount(row.Number, row.Count);
    }
    transaction.Commit();
  }
  restoreSort();
  return true;
}
