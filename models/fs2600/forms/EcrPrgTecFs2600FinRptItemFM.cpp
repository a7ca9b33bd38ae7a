/*
 * Supplies the descriptor base form with one line for each named row of the financial report.
 * RowNames lists the names in row order, Lines turns them into numbered lines, and the constructor
 * passes those to the base. A name's position in the list is its row number, so inserting or
 * removing one shifts all later rows.
 */
#include "models/fs2600/forms/EcrPrgTecFs2600FinRptItemFM.h"

namespace {

// The names of rows 1 to 98; row 92 holds a text the register keeps to itself.
QStringList RowNames() {
  // These fifteen names are rows 1 to 15, and the loop after them fills 16 to 23.
  QStringList names = {"Grand Total", "NET GT", "Gross Sale", "% + (% 1)", "% + (% 2)", "Net Sale Without Tax",
                       "Tax 1", "Tax 2", "Tax 3", "Tax 4", "Manual Tax (Tax 5)", "Net Sale With Tax", "Charge Tip",
                       "Positive Other Income Depts.", "Negative Other Income Depts."};
  for (int n = 1; n <= 8; ++n) names << QStringLiteral("% - on Subtotal (% %1)").arg(n);
  names << "Discount on Subtotal" << "Combo Sale Discount" << "Gratuity" << "All Media Sales" << "Server Transfer"
        << "Open Order Table" << "Cash Sales (AT/TL)" << "Media 1 Sales (CHK)" << "Media 2 Sales (Chg)"
        << "Media 3 Sales (MISC)" << "Media 4 Sales (CPN)";
  // Credits are counted from medium 5, so n - 4 makes "Media 5 Sales (Credit 1)" row 35 and "Media
  // 9 Sales (Credit 5)" row 39.
  for (int n = 5; n <= 9; ++n) names << QStringLiteral("Media %1 Sales (Credit %2)").arg(n).arg(n - 4);
  names << "Received-on-Account" << "Paid-Out" << "Loan" << "Pick Up" << "Cash-in-drawer"
        << "Media 1-in-drawer (CHK)" << "Media 2-in-drawer (Chg)" << "Media 3-in-drawer (MISC)"
        << "Media 4-in-drawer (CPN)";
  for (int n = 5; n <= 9; ++n) names << QStringLiteral("Media %1-in-drawer (Credit %2)").arg(n).arg(n - 4);
  names << "Tip Paid" << "Eat In" << "Takeout" << "Item Correct" << "Void" << "Misc. Void" << "All Void";
  for (int n = 1; n <= 8; ++n) names << QStringLiteral("% - on Line Items (% %1)").arg(n);
  names << "Dollar Discount on Line Items" << "Negative Depts. Total" << "Negative Tax" << "Negative Sales Total"
        << "Negative Mode Total";
  for (int n = 1; n <= 4; ++n) names << QStringLiteral("Taxable Total %1").arg(n);
  names << "Selective Itemizer Total 1" << "Selective Itemizer Total 2" << "Tax-exempt Customer";
  for (int n = 1; n <= 4; ++n) names << QStringLiteral("Tax %1 Exempted Sales").arg(n);
  names << "Guest Entry";
  for (int n = 1; n <= 5; ++n) names << QStringLiteral("Foreign Currency %1").arg(n);
  // The empty string holds the place of row 92; without it "Combo Sales Total" would slip from 93
  // to 92.
  names << "SP. Round for Foreign Currencies" << QString() << "Combo Sales Total" << "Sales Item Count per Customer"
        << "Net Sale per Customer" << "No-sale Counter" << "Tray Counter" << "Tip Percentage";
  return names;
}

}  // namespace

std::vector<TfrmEcrPrgTecFs2600Descriptors::TLine> TfrmEcrPrgTecFs2600FinRptItem::Lines() {
  // The names live as long as the program: the lines point at them.
  static const std::vector<QByteArray> names = [] {
    std::vector<QByteArray> utf8;
    for (const QString& name : RowNames()) utf8.push_back(name.toUtf8());
    return utf8;
  }();
  std::vector<TLine> lines;
  // Index 0 is row 1. Skipping the empty name leaves a gap, not a renumbering: 91 is followed by
  // 93, and 97 lines result.
  for (size_t r = 0; r < names.size(); ++r)
    if (!names[r].isEmpty()) lines.push_back({static_cast<int>(r) + 1, {1, 0, 12, names[r].constData()}});
  return lines;
}

// Lines is static, so it can be called here before the base part of the object exists.
TfrmEcrPrgTecFs2600FinRptItem::TfrmEcrPrgTecFs2600FinRptItem(QWidget* parent)
    : TfrmEcrPrgTecFs2600Descriptors(QStringLiteral("Financial Report Item"), Lines(), parent) {}
