/*
 * Builds the table of symbols and words the register prints, as pairs of a row number and a piece
 * of that row's text. Whole adds rows that hold one text and counts the number on; Pair and the
 * direct push_back calls put several short symbols into one row. BuildLines runs through the rows
 * in rising order, and the constructor passes the result to the shared descriptor form.
 */
#include "models/fs2600/forms/EcrPrgTecFs2600PrtLineItemFM.h"

namespace {

using TLine = TfrmEcrPrgTecFs2600Descriptors::TLine;

// The number is taken by reference and moves on by one for each name, so calls in a row continue
// the count. A span of 0 stands for the whole text, and max is its longest length.
void Whole(std::vector<TLine>& lines, int& number, int max, std::initializer_list<const char*> names) {
  for (const char* name : names) lines.push_back({number++, {1, 0, max, name}});
}

// Two symbols of four characters side by side.
void Pair(std::vector<TLine>& lines, int number, const char* first, const char* second) {
  // The numbers are the first character, the span and the longest text. The first symbol takes
  // characters 1 to 4 and the second 5 to 8 of the same row.
  lines.push_back({number, {1, 4, 4, first}});
  lines.push_back({number, {5, 4, 4, second}});
}

std::vector<TLine> BuildLines() {
  std::vector<TLine> l;
  int n = 1;
  // Six names take rows 1 to 6 and leave n at 7. A name added to or removed from a list shifts the
  // rows after it up to the next place where n is set.
  Whole(l, n, 8,
        {"Subtotal in transactions", "Cash Tendered in transactions", "Sale Total of each transaction",
         "Change due in transactions", "Cash Refunded", "Negative Department Total (on reports)"});
  // Row 7 packs three symbols: character 1, character 2 and characters 3 to 6. The spans within a
  // row must not overlap.
  l.push_back({7, {1, 1, 1, "Unit Price Symbol"}});
  l.push_back({7, {2, 1, 1, "Amount Mark ($, etc)"}});
  l.push_back({7, {3, 4, 4, "Sale Item Count Symbol on Receipts"}});
  l.push_back({8, {1, 2, 2, "Register No. Symbol"}});
  l.push_back({8, {3, 2, 2, "Cashier/Clerk Symbol"}});
  l.push_back({8, {5, 2, 2, "Time Symbol"}});
  // Rows 7 and 8 were added without Whole, so n still stands at 7 and has to be set.
  n = 9;
  Whole(l, n, 2, {"Customer Count (on reports)"});
  // Four symbols of two characters fill characters 1 to 8 of row 10.
  l.push_back({10, {1, 2, 2, "LB Weight (for scale entry tare weight)"}});
  l.push_back({10, {3, 2, 2, "LB Weight (for PLU Reports)"}});
  l.push_back({10, {5, 2, 2, "Gram Weight (for Tare Weight, and General Unit Weight)"}});
  l.push_back({10, {7, 2, 2, "KG Unit Weight (for scale entry, PLU Reports, and General Unit Weight)"}});
  // Rows 11 and 12 have no line here, so the count jumps. The later settings of n step over gaps
  // in the same way.
  n = 13;
  Whole(l, n, 8, {"New Balance", "Item Correct"});
  Pair(l, 15, "On portion of Training ON/OFF", "OFF portion of Training ON/OFF");
  n = 18;
  Whole(l, n, 8, {"Manual Scale Header on Receipts"});
  Whole(l, n, 12, {"Post-issue Receipt Header"});
  Whole(l, n, 3, {"PLU Symbol (when no name is programmed for the PLU)"});
  Whole(l, n, 8, {"Taxable Total"});
  // The weekdays lie two to a row in rows 28 to 30, and Saturday has row 31 to itself.
  Pair(l, 28, "Sunday (as part of the date print line)", "Monday (as part of the date print line)");
  Pair(l, 29, "Tuesday (as part of the date print line)", "Wednesday (as part of the date print line)");
  Pair(l, 30, "Thursday (as part of the date print line)", "Friday (as part of the date print line)");
  n = 31;
  Whole(l, n, 8, {"Saturday (as part of the date print line)"});
  Whole(l, n, 12, {"Training", "Cashier Sign ON", "Cashier Sign OFF", "Cashier Sign IN", "Cashier Sign OUT"});
  n = 39;
  Whole(l, n, 12, {"Order Table No."});
  Whole(l, n, 2, {"Old Balance"});
  Whole(l, n, 12, {"Presentation"});
  n = 43;
  Whole(l, n, 2, {"Guest Check Page Symbol"});
  // Eleven names take rows 44 to 54, so the price symbols that follow start at row 55.
  Whole(l, n, 8,
        {"Tray Total", "Menu Shift 1", "Menu Shift 2", "Menu Shift 3", "Media Transfer Symbol 1",
         "Media Transfer Symbol 2", "Guest Check Merge Symbol 1", "Guest Check Merge Symbol 2",
         "Guest Check Transfer 1", "Guest Check Transfer 2", "Guest Check Split"});
  Whole(l, n, 2,
        {"PLU 1st Price Symbol (on PLU Report)", "PLU 2nd Price Symbol (on PLU Report)",
         "PLU 3rd Price Symbol (on PLU Report)", "PLU Price Total Symbol (on PLU Report)"});
  // The price symbols end at row 58; rows 59 to 71 are left out.
  n = 72;
  Whole(l, n, 8, {"Change in Foreign Currency"});
  n = 75;
  Whole(l, n, 8, {"Call No.", "Tax"});
  Whole(l, n, 12, {"Reprint"});
  // These six names take rows 78 to 83. The count runs on without a new setting from row 75 to row
  // 113.
  Whole(l, n, 4,
        {"Receipt Printer Symbol", "Journal Printer Symbol", "RKP 1 Symbol", "RKP 2 Symbol", "RKP 3 Symbol",
         "RKP 4 Symbol"});
  Whole(l, n, 2, {"PLU 4th Price Symbol (on PLU Report)", "PLU 5th Price Symbol (on PLU Report)"});
  Whole(l, n, 12,
        {"Clock-in Time", "Clock-out Time", "Break Hours", "Working Hours", "Regular Working Hours", "Overtime Hours",
         "Combo Sale Total", "Combo Sale Subtotal", "Break-in", "Break-out"});
  Whole(l, n, 8, {"RKP Connection", "RKP Disconnection"});
  Whole(l, n, 12, {"Customer File Code"});
  Whole(l, n, 8,
        {"Table Position #", "Menu Shift 4", "Menu Shift 5", "Number of the processed items at Server Transfer",
         "Guest Check Reprint"});
  Whole(l, n, 12,
        {"Transmission Failure of Affect Data (on Master; Used for the EJ Transmission History Report)",
         "Transmission Failure of Affect Data (on Backup Master; Used for the EJ Transmission History Report)",
         "Data Lack caused by Transaction Buffer \"Full\" (Used for the EJ Transmission History Report)",
         "Transaction Data Lack caused by Abnormal Transmission (Used for the EJ Transmission History Report)",
         "Backup Data Update Failure (Used for the EJ Transmission History Report)", "Printer Off-line",
         "Condition (No Response)", "Condition (Busy)", "Condition (Reset Condition Injustice)",
         "Condition (Others)"});
  // The ten names before this end at row 113, and row 114 is skipped. The rest runs from 115 to
  // 121.
  n = 115;
  Whole(l, n, 12,
        {"Condition (Normal)", "Server Tansfer", "Combo Sale Fixed Price", "Combo Sale Discount (except Fixed Price)"});
  Whole(l, n, 6, {"Print Cancel"});
  Whole(l, n, 12, {"Combo EJ Entry Seperator", "Combo EJ Buffer Full Seperator"});
  return l;
}

}  // namespace

std::vector<TLine> TfrmEcrPrgTecFs2600PrtLineItem::Lines() {
  return BuildLines();
}

// Lines() is static, so it can be called here while the base class isn't yet constructed.
TfrmEcrPrgTecFs2600PrtLineItem::TfrmEcrPrgTecFs2600PrtLineItem(QWidget* parent)
    : TfrmEcrPrgTecFs2600Descriptors(QStringLiteral("Print Line Name"), Lines(), parent) {}
