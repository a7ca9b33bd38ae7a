/*
 * Supplies the wording of the 1350's system options to the shared options form, which does the
 * rest. The texts sit in a constant table of plain C strings, one entry per option with a title, a
 * note of the default bits and eight bit texts. Texts() turns that table into Qt strings once, on
 * its first call, and the constructor passes the result to the base class together with the number
 * of options. To change a wording, edit the table; the order of its entries decides the option
 * numbers.
 */
#include "models/tec1350/forms/EcrPrgTec1350SystemOptFM.h"

namespace {

// One option as it is written in the table below. Plain pointers to string literals keep the table
// constant, with nothing to allocate or free. The members are filled by position, so title,
// defaults and bits must keep this order. An entry with fewer than eight bit texts would still
// compile, and the rest would be null pointers that end up as empty texts.
struct T1350Option {
  const char* title;
  // Wording for display: Texts() puts it behind a fixed label without reading the numbers in it,
  // so "2,6,7,8" shows as "Default Bits - 2,6,7,8".
  const char* defaults;
  // A text's index here is its index in the form's bits as well, so the order carries meaning and
  // cannot be rearranged for looks.
  const char* bits[8];
};

// Holds the place of a bit that has no text of its own. Leaving such a bit out would move every
// later text of the option down by one: in the [AT/TL option the last text would land on the third
// bit instead of the eighth.
const char* const kVacant1350 = "Vacant";
// The eight bit texts shared by the [CHECK TEND], [chg], [MISC] and [CPN] options. It is a macro
// because a C++ array member cannot be initialized from another array, while a braced list pasted
// into each entry can. A change here changes all four options; one that needs different wording
// must get its own list, as the [AT/TL option has. Each line but the last must end in its
// backslash, or the macro stops short.
#define TEC1350_KEY_BITS                                                                                          \
  {"Total Function Only", "Tender Function Only",                                                                 \
   "Validation Prints Tendered Amount on Over-tendering (instead of Sale Total)",                                 \
   "Cashing with no purchase using this key allowed",                                                             \
   "Over-tendering (tendering an amount larger than the sale total, resulting in calc of change due) prohibited", \
   "Don't print In drawer Print on Reports", "Finalization of R/A transaction prohibited",                        \
   "Validation is compulsory"}

// The entry at index n - 1 is option n, so [chg] at index 6 is shown as System Option 7. New
// entries go where their number belongs, and the unused option 10 keeps its entry so that those
// after it keep their numbers. The array has the size kOptions: more entries than that do not
// compile, but fewer do, and the missing ones would show as options without a title or texts.
const T1350Option kOptions1350[TfrmEcrPrgTec1350SytemOpt::kOptions] = {
    {"Non-print Options 1", "2,6,7,8",
     {"Don't print Time on Journal and every Receipt in all modes", "Don't print Purchased Item Count on Sales Receipt",
      "Don't print Manual Subtotal on Sales Receipts",
      "Don't print GT (Grand Total) on Financial Reports (in X and Z modes)",
      "Don't print Department Customer Count on Financial Report (in X and Z modes)",
      "Don't print Validation Count on Financial Report (in X and Z modes)",
      "Don't print No-sale Count on Financial Report (in X and Z modes)",
      "Don't print Sum of Negative Department Data on Financial Report (in X and Z modes)"}},
    {"Optional Functions 1", "0",
     {"Round up fractions on Quantity Extension or % Calculations",
      "Round down fractions on Quantity Extension or % Calculations",
      "Round up Item Price on SPP Fraction (default is Round Up Product)",
      "Don't print Print Line Item Names for %- and %+ on the Percent Discount/Charge Entry",
      "Credit Balance (over-subtraction of the sale by [DOLL DISC], [VOID] keys, etc.) in REG mode allowed",
      "Obtaining Txbl Total (sale total including taxes) by [TXBL TL] or [ST] key before finalizing a sale compulsory",
      "Don't print Department Gross Profit Data on the Financial (or department) Report (in X and Z modes)",
      "Don't print Department Sales Ratio on the Financial (or department) Report (in X and Z modes)"}},
    {"Tax Status, Food Stamp Status", "0",
     {"[%+](%I) key PST/Tax Status is taxable", "[%-](%II) key PST/Tax Status is taxable",
      "[DOLL DISC] key PST/Tax Status is taxable", "[%+](%I) key GST or Food Stamp Status is taxable",
      "[%-](%II) key GST or Food Stamp Status is taxable", "[DOLL DISC] key GST or Food Stamp Status is taxable", kVacant1350,
      kVacant1350}},
    {"MGR Intervention Requirement", "0",
     {"[RTN MDSE] key is required", "[PO] key is required", "[DOLL DISC] key is required",
      "[%-] (%I, %II) key is required", "Negative Departments and Negative PLU's is required", "[EX] key is required",
      "Non-cash Media Keys to finalize a negative-balance sale is required", "[ALL VOID] key is required"}},
    {"[AT/TL Key Function", "0",
     {"Total Function Only", "Tender Function Only", kVacant1350, kVacant1350, kVacant1350, kVacant1350, kVacant1350, "Validation is compulsory"}},
    {"[CHECK TEND] Key Function", "2,3,4", TEC1350_KEY_BITS},
    {"[chg] Key Function", "1,6,7", TEC1350_KEY_BITS},
    {"[MISC] Key Function", "2,3", TEC1350_KEY_BITS},
    {"[CPN] Key Function", "2,3,5", TEC1350_KEY_BITS},
    {"Vacant", "0", {kVacant1350, kVacant1350, kVacant1350, kVacant1350, kVacant1350, kVacant1350, kVacant1350, kVacant1350}},
    {"Optional Functions 2", "0",
     {"Short-tendering using any media key prohibited", kVacant1350,
      "Don't print sum of all Departments (except Other Income Dept) and all Dept Groups on Financial Reports",
      "Don't print sum of Other Income Department on Financial Reports", "Department/Financial Items Zero-skip", kVacant1350,
      "Don't print Department Group Sales Ratio on the Financial (or Department) Report (in X and Z modes)", kVacant1350}},
    {"Optional Functions 3", "0",
     {"Validation Compulsory for the [FS TL TEND] key", "Validation Compulsory for the [TRF] key (New Balance)", kVacant1350,
      kVacant1350, "MGR Intervention Requirement for the [VND CPN] key", "Validation Compulsory for the [VND CPN] key",
      "MGR Intervention Requirement for the [STR CPN] key", "Validation Compulsory for the [STR CPN] key"}},
    {"Validation Compulsory 1", "0",
     {"[RTN MDSE] key compulsory", "[PO] key compulsory", "[R/A] key compulsory", "[ITEM CORR] key compulsory",
      "[VOID] key compulsory", "[DOLL DISC] key compulsory", "[%-] (%I, %II) key compulsory",
      "Negative Departments and Negative PLU's key compulsory"}},
    {"Optional Functions 4", "0",
     {"[VND CPN] key PST/Tax Status is taxable", "[STR CPN] key PST/Tax Status is taxable",
      "[VND CPN] key GST or Food Stamp Status is taxable", "[STR CPN] key GST or Food Stamp Status is taxable", kVacant1350,
      kVacant1350, "Non-add Number Entry allowed within one sale transaction only once", kVacant1350}},
    {"Validation", "0",
     {"Validation allowed for the same item any number of times", "Don't print Receipt Consecutive No. on Validation",
      "Don't print Cashier ID on Validation", kVacant1350, kVacant1350, kVacant1350, kVacant1350, "Validation Slip Detection Function non-active"}},
    {"Non-print Options 2", "2,3",
     {"Don't print \"Net Sale With Tax\" Line on Financial Reports",
      "Don't print \"Net Sale Without Tax\" Line on Financial Reports",
      "Don't print \"NET GT\" Line on Financial Reports",
      "Seperate Lines for Tax(PST) Amount Line(s) on Sale Receipts when Tax(PST) 1 to Tax(PST) 3 are programmed",
      "Don't print \"GST Non-taaxable Amount\" Line on Financial Reports",
      "Don't print \"NS (N.NS)\" Line on Financial Reports", kVacant1350, kVacant1350}},
    {"GST Options", "0",
     {"GST Status exclusive", "Round up Fraction Rounding Process on GST Calculations",
      "Round down Fraction Rounding Process on GST Calculations", "Print GST Taxable Total on Sales Receipts",
      "Print GST Amount Line on Sales Receipts", "Seperate Lines for PST and GST Amount Lines on Sales Receipts",
      "Sale amount subject to PST calculation excluding GST", "GST (Canada Tax) feature"}},
    {"Optional Functions 5", "7",
     {"No-sale Transaction Entry After Non-add Number Print Entries allowed",
      "Don't print Receipt Consecutive No. on Journal and every Receipts in any mode",
      "Receipt Consecutive No. is resettable",
      "Amount Display by [ST} key depression during a sale is Taxable Total (instead of Subtotal)", kVacant1350,
      "% Calculation on Group Subtotal is total of additional entries only",
      "Key-in during Receipt Issuance after Sale Finalization is allowed", "Don't print Sum of Taxes on Cashier Reports"}},
    {"Optional Functions 6", "2,3,6",
     {"Date Set and Print Order is Day-Month-Year", "Date Set and Print Order is Month-Day-Year",
      "Drawer-close is compulsory", "Canada Balance for report menory",
      "Canada Tax Spec is for Ontario Tax (instead of Quebec)",
      "[%+] and/or [%-] after a Subtotal ([ST]) Within a Sale only allowed once", kVacant1350,
      "Post-issue Receipt Print Form is Total Receipt (instead of Itemized Receipt)"}},
    {"Foreign Currency Option", "0",
     {"[CUR 1] (Foreign Currency 1) is zero-suppress display", "[CUR 2] is zero-suppress display",
      "[CUR 3] is zero-suppress display", "[CUR 4] is zero-suppress display",
      "Print the Foreign Currency Tender Amount in a payment of a sale",
      "Print the Foreign Currency Exchange Rate in a payment or no-sale exchange", kVacant1350, kVacant1350}},
    {"Optional Functions 7", "7",
     {"Don't print Sales Detail Items on Journal", "Drawer Warning is active", "Multi Drawer is 2 Drawers",
      "All Deparment Report is seperate issue from Daily or GT Financial Report",
      "Comma instead of Decimal Point in Item Count and Rate",
      "Comma instead of Decimal Point i Amount (for the \"0.00\" zero-suppress version)",
      "Amount Divisoin Symbol between 3rd and 4th for the .0 type is a comma",
      "Store Name Print by Dot Printer instead of Rubber Stamp"}},
    {"Optional Functions 8", "0",
     {"Negative Mode Operations prohibited", "[%I] Key used as [%-]", "[%II] Key used as [%+]",
      "Customer's Display is Put-away Type (Holding Display)",
      "[RECEIPT ISSUE] Key is regardless of the R OFF lamp status", "Print Sales Total Amount on Receipt",
      "Food Stamp is Illinois type", "Food Stamp is New Jersey type"}},
    {"Optional Functions 9", "0",
     {"Max 1000 PLU's available (only with RAM capacity of 128K)", "Cashier Identifying is non-active", kVacant1350, kVacant1350,
      "Disaply of DPT Portion Selection 1 is Cashier No.", "Display of DPT Portion Selection 2 is PLU Price Shift No.",
      "Cashier Identifying Type Selection 1 is Barrel Lock, Push LED Key",
      "Cashier Identifying Type Selection 2 is [CLK] Key"}},
};

#undef TEC1350_KEY_BITS

}  // namespace

// Runs while the constructor is still preparing the arguments for its base class, so it must not
// touch any member of the form. The reference it returns is to a static object, which stays valid
// after the form is gone and is shared by every form opened later.
const TTecSystemOptTexts& TfrmEcrPrgTec1350SytemOpt::Texts() {
  // The lambda is called on the spot, which lets the texts be const although a loop fills them.
  // C++ runs the initializer of a local static once, even if two threads arrive together.
  static const TTecSystemOptTexts texts = [] {
    // The empty braces start every text off empty, so a slot the loop does not reach holds no
    // stray value. The container must have room for at least kOptions entries, since the loop does
    // not check its size.
    TTecSystemOptTexts t{};
    // Counts from 1 because n is also the number shown to the user; both arrays are indexed with n
    // - 1. For n = 10 it reads kOptions1350[9] and makes "System Option 10 - Vacant".
    for (int n = 1; n <= kOptions; ++n) {
      const T1350Option& o = kOptions1350[n - 1];
      TTecSystemOptText& text = t[static_cast<size_t>(n - 1)];
      // The number is put in before the title is joined on, so a percent sign in a title could
      // never be taken for a place marker.
      text.title = QStringLiteral("System Option %1 - ").arg(n) + QString::fromUtf8(o.title);
      // Latin-1 is enough here, as the defaults consist of digits and commas.
      text.defaults = QStringLiteral("Default Bits - ") + QLatin1StringView(o.defaults);
      // The texts are copied as they stand, vacant ones included, and all eight are read, whatever
      // the option.
      for (int k = 0; k < 8; ++k) text.bits[static_cast<size_t>(k)] = QString::fromUtf8(o.bits[k]);
    }
    return t;
  }();
  return texts;
}

// kOptions sizes the table, bounds the loop in Texts() and is handed to the base here, so the
// count the base gets always matches the texts that were filled.
TfrmEcrPrgTec1350SytemOpt::TfrmEcrPrgTec1350SytemOpt(QWidget* parent)
    : TfrmEcrPrgTecSytemOpt(Texts(), kOptions, parent) {
  setWindowTitle(QStringLiteral("System Options"));
}
