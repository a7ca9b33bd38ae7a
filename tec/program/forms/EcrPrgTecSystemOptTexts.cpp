/*
 * Holds the captions of the 47 system options for four register models in one shared table and
 * gives out the set that belongs to a model name. BuildSet takes one model's column of kOptions
 * and makes the title, the eight bit captions and the default line of each option.
 * TecSystemOptTexts builds all four sets at its first call and returns references into them, so a
 * caller may keep the address, as the option editor does. Two orders carry meaning: an entry's
 * place in kOptions is its option number, and the four values inside an entry follow TSet.
 */
#include "tec/program/forms/EcrPrgTecSystemOptTexts.h"

#include <cstdint>

namespace {

// The sets, in this order.
enum TSet { Fs1450, Ma1450, Fs1650, Ma1650, kSets };

// One option: its name and default bits in each set, what each bit does
// where a set uses it, and which bits each set uses (bit 1 the lowest).
struct TOption {
  // The name decides first: where it is kVacant, BuildSet captions all eight bits as vacant,
  // whatever the mask and the bit texts say. Option 8 is such a case, with a real name in the
  // Ma1650 set only.
  const char* names[kSets];
  // Text for display only: bit numbers counted from 1 and parted by commas, as in "4,5". No tick
  // is set from it, so a change here alters what the user reads and not what is stored.
  const char* defaults[kSets];
  // One wording serves all four sets, so a change to it shows in each set that uses the bit. A
  // null marks a bit without a text, and a list shorter than eight leaves the remaining bits null.
  const char* bits[8];
  // Bit number k is tested at value 1 shifted left by k - 1. 0x3F is therefore bits 1 to 6, and
  // 0xBF is all but bit 7. In option 2, 0x80 shows bit 8 alone, while 0x81 shows bit 1 as well.
  uint8_t used[kSets];
};

// Serves both as the mark of an unused option in the names and as the caption the user sees.
// BuildSet compares the text and not the pointer.
const char* const kVacant = "Vacant";

// The same value for all four sets. It brings its own braces, so it stands in place of a whole
// list such as {"0", "0", "1", "1"}.
#define ALL(x) {x, x, x, x}
// An option no set uses. The entry has to be there all the same, because leaving it out would move
// every later option down by one number.
#define VACANT {ALL(kVacant), ALL("0"), {}, {0, 0, 0, 0}}

// The numbers in the comments are for the reader; only the order counts. One entry too many does
// not compile, but one too few does: the last entry would then be filled with null names and empty
// masks without a warning. A new model needs a value in TSet, a fourth-to-fifth column in every
// entry and in ALL, and its own line in TecSystemOptTexts.
const TOption kOptions[kTecSystemOptions] = {
    // 1
    {ALL("Non-print Option I"), ALL("4"),
     {"Don't print Time (on Sale Receipt, Report, Program Receipt)", "Don't print Sale Item Count on each Sale Receipt",
      "Don't print Subtotal Amount by [SUB TOTAL] key on Receipt and Journal",
      "Don't print Taxable Total Amount by [TXBL TOTAL] key on Receipt and Journal",
      "Don't print Customer Count for each Department on Department Reports",
      "Don't print Sales % of each Department and Group, on Department and Group Reports", nullptr,
      "Don't print Salesperson on Scale Receipt and Remote Slip"},
     ALL(0xBF)},
    // 2
    {ALL("Non-print Option II"), {"0", "0", "1", "1"},
     {"Don't print Discount/%Discount Memory of Department", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
      "This bit must remain unchecked"},
     {0x80, 0x80, 0x81, 0x81}},
    // 3
    {ALL("Optional Function I"), ALL("0"),
     {"Cash Declaration compulsory before Cashier Reset Report", "Subtotal before Tender compulsory",
      "Multiplication Entry of Negative Departments allowed", "Open Department Entry by Price Key allowed",
      "Zero Price Entry of Open Departments allowed"},
     ALL(0x1F)},
    // 4
    {ALL("Optional Function II"), ALL("2,3"),
     {"Tender less than Sale Total allowed for Charge", "Drawer Open Alarm",
      "Drawer Closing compulsory before next Entry", "Item Correct after Subtotal allowed",
      "Void in Negative Mode allowed", "Cashier Sign ON compulsory for each Transaction"},
     ALL(0x3F)},
    // 5
    {ALL("Selective Itemizer Control"), ALL("1,5"),
     {"Selective Itemizer 1 Sales include Tax", "Selective Itemizer 2 Sales include Tax",
      "Zero-skip in Selective Itemizer Report", "% Entries affect Selective Itemizer 1",
      "% Entries affect Selective Itemizer 2"},
     ALL(0x1F)},
    // 6
    {ALL("Remote Slip Printer Control"), {"1", "1", "1", "0"},
     {"Remote Slip Printer connected", "Print Sale Items on Remote Slip", "Print Sale Total on Remote Slip",
      "Print Time on Remote Slip", "Print Consecutive No. on Remote Slip", "Auto Cut after each Remote Slip"},
     {0x0F, 0x0F, 0x3F, 0x0F}},
    // 7
    {ALL("Optional Function III"), {"0", "0", "1", "1"},
     {"Receipt ON/OFF by key allowed", "Post-issue Receipt allowed", "Journal Print of Sale Items compulsory",
      "Display Time while idle", "Repeat Entry of PLU allowed"},
     ALL(0x1F)},
    // 8
    {{kVacant, kVacant, kVacant, "Scanning Option I"}, ALL("0"),
     {"Scanning of UPC-A Codes allowed", "Scanning of UPC-E Codes allowed", "Scanning of EAN-13 Codes allowed",
      "Scanning of EAN-8 Codes allowed", "Check Digit Verification required", "Price-embedded Codes allowed"},
     {0, 0, 0, 0x3F}},
    // 9
    {{"FS Option I", kVacant, "FS Option I", kVacant}, ALL("0"),
     {"Food Stamp Tender allowed", "Food Stamp Change in Cash", "Food Stamp Change in Coupons",
      "Food Stamp Tax Exemption", "Print Food Stampable Total on Receipt"},
     {0x1F, 0, 0x1F, 0}},
    // 10
    {{"FS Option II", kVacant, "FS Option II", kVacant}, {"2", "0", "2", "0"},
     {"Food Stamp Change Limit of $0.99", "Food Stamp Change by Coupon Units", "Display Food Stampable Total"},
     {0x07, 0, 0x07, 0}},
    // 11
    {ALL("Non-print Option III"), ALL("0"),
     {"Don't print Cashier Name on Receipt", "Don't print Store Message on Receipt",
      "Don't print Commercial Message on Receipt", "Don't print Void Items on Receipt",
      "Don't print Reset Counter on Reset Reports"},
     ALL(0x1F)},
    VACANT,  // 12
    VACANT,  // 13
    // 14
    {{kVacant, kVacant, kVacant, "Manager Intervention"}, ALL("0"),
     {"Manager Intervention compulsory for Void", "Manager Intervention compulsory for Item Correct",
      "Manager Intervention compulsory for All Void", "Manager Intervention compulsory for Returned Merchandise",
      "Manager Intervention compulsory for No-sale", "Manager Intervention compulsory for Paid-Out"},
     {0, 0, 0, 0x3F}},
    VACANT,  // 15
    // 16
    {{kVacant, kVacant, kVacant, "V2.0 Option"}, ALL("0"),
     {"Age Confirmation for Sales Items required", "Coupon Scanning allowed", "Reservation Entry allowed",
      "Store Copy Receipt allowed"},
     {0, 0, 0, 0x0F}},
    VACANT,  // 17
    VACANT,  // 18
    // 19
    {ALL("Validation"), ALL("0"),
     {"Validation compulsory for Received-on-Account", "Validation compulsory for Paid-Out",
      "Validation compulsory for Check Tender", "Validation compulsory for Charge Tender",
      "Validation compulsory for Loan and Pick Up", "Multiple Validation allowed"},
     {0x0F, 0x0F, 0x3F, 0x0F}},
    VACANT,  // 20
    // 21
    {ALL("Tax Control I"), ALL("0"),
     {"Tax 1 by Tax Table", "Tax 2 by Tax Table", "Tax 3 by Tax Table", "Tax 4 by Tax Table",
      "Tax on Tax (Tax 2 on Tax 1)"},
     ALL(0x1F)},
    // 22
    {ALL("Tax Control II"), ALL("4,5"),
     {"GST Calculation", "Add-on Tax for Tax 1 and Tax 2", "VAT for Tax 3 and Tax 4",
      "Print Taxable Total on Receipt", "Print Tax Symbol on Receipt"},
     ALL(0x1F)},
    VACANT,  // 23
    // 24
    {{kVacant, kVacant, kVacant, "Scanning Option II"}, ALL("0"),
     {"Scale-embedded Codes allowed", "Coupon Codes allowed", "Supplement Codes allowed",
      "Scanning in Negative Mode allowed"},
     {0, 0, 0, 0x0F}},
    VACANT,  // 25
    VACANT,  // 26
    // 27
    {ALL("Drawer Option"), ALL("1"),
     {"Drawer Open for Cash Tender", "Drawer Open for Check Tender", "Drawer Open for Charge Tender",
      "Drawer Open for Received-on-Account and Paid-Out", "Second Drawer connected",
      "Drawer Open Sensor connected"},
     {0x0F, 0x0F, 0x3F, 0x0F}},
    // 28
    {ALL("Optional Function IV"), ALL("0"),
     {"Preset Price Override allowed", "Department Entry by Code allowed", "Link-PLU Entry allowed",
      "Set Menu Entry allowed", "Open PLU Price Entry allowed"},
     ALL(0x1F)},
    // 29
    {ALL("Optional Function V"), ALL("0"),
     {"Hourly Report by Half Hour", "Zero-skip in Hourly Report", "Zero-skip in Department Report",
      "Zero-skip in PLU Report", "Zero-skip in Cashier Report", "Zero-skip in Group Report"},
     ALL(0x3F)},
    // 30
    {ALL("Optional Function VI"), ALL("3"),
     {"Display Cashier Code while idle", "Display Subtotal Amount by [SUB TOTAL] key", "Display Sale Item Count",
      "Display Taxable Total Amount by [TXBL TOTAL] key", "Display Customer Count"},
     ALL(0x1F)},
    // 31
    {ALL("Optional Function VII"), ALL("0"),
     {"Cashier Interrupt allowed", "Cashier Sign OFF compulsory at Finalizing", "Training Cashier allowed",
      "Training Transactions printed on Journal", "Salesperson Entry compulsory"},
     ALL(0x1F)},
    // 32
    {ALL("Optional Function VIII"), ALL("1"),
     {"Consecutive No. reset by Financial Reset Report", "Reset Counter reset by Financial Reset Report",
      "Grand Total reset by Financial Reset Report", "Cash Declaration on Financial Report",
      "Print Net Sale per Customer on Financial Report"},
     ALL(0x1F)},
    // 33
    {ALL("Optional Function IX"), ALL("1"),
     {"Previous Balance Entry allowed", "Previous Balance Entry compulsory", "Check Cashing allowed",
      "Check Endorsement compulsory", "Customer Code Entry compulsory"},
     ALL(0x1F)},
    // 34
    {ALL("Optional Function X"), ALL("3"),
     {"Print Department Code on Receipt", "Print PLU Code on Receipt", "Print Unit Price on Receipt",
      "Print Quantity on Receipt", "Print Logo on Receipt", "Stub Receipt allowed"},
     {0x0F, 0x0F, 0x3F, 0x0F}},
    // 35
    {{kVacant, kVacant, "Scale Option", "Scale Option"}, {"0", "0", "3", "3"},
     {"Scale connected", "Manual Scale Entry allowed", "Tare Weight Entry allowed", "Weight in Kilograms",
      "Print Weight on Receipt", "Scale Entry compulsory for Scale PLUs", "Zero Weight Entry allowed",
      "Tare Weight Entry compulsory"},
     {0, 0, 0xFF, 0x3F}},
    // 36
    {ALL("Foreign Currency Option"), ALL("0"),
     {"Foreign Currency 1 allowed", "Foreign Currency 2 allowed", "Foreign Currency 3 allowed",
      "Foreign Currency 4 allowed", "Foreign Currency 5 allowed", "Change in Foreign Currency"},
     ALL(0x3F)},
    // 37
    {ALL("Optional Function XI"), ALL("0"),
     {"Eat In/Take Out Entry compulsory", "Menu Shift by key allowed", "Drive-Through Entry allowed",
      "Check Track Entry allowed"},
     ALL(0x0F)},
    // 38
    {ALL("Optional Function XII"), ALL("0"),
     {"This bit must remain unchecked", "Bottle Return Entry allowed", "Store Coupon Entry allowed",
      "Vendor Coupon Entry allowed", "Negative Card Check compulsory"},
     ALL(0x1F)},
    VACANT,  // 39
    // 40
    {{kVacant, kVacant, kVacant, "EBT Option I"}, ALL("0"),
     {"EBT Cash Tender allowed", "EBT Food Stamp Tender allowed", "EBT Balance Inquiry allowed",
      "Print EBT Balance on Receipt"},
     {0, 0, 0, 0x0F}},
    // 41
    {{kVacant, kVacant, kVacant, "EBT Option II"}, ALL("0"),
     {"EBT Change in Cash", "EBT Authorization compulsory"},
     {0, 0, 0, 0x03}},
    VACANT,  // 42
    VACANT,  // 43
    // 44
    {{kVacant, kVacant, kVacant, "EFT Option"}, ALL("0"),
     {"Credit Authorization by EFT Terminal", "Debit Authorization by EFT Terminal", "Off-line Authorization allowed",
      "Print EFT Slip"},
     {0, 0, 0, 0x0F}},
    // 45
    {{kVacant, kVacant, "Remote Kitchen Printer Control", kVacant}, ALL("0"),
     {"Remote Kitchen Printer 1 connected", "Remote Kitchen Printer 2 connected", "Remote Kitchen Printer 3 connected",
      "Remote Kitchen Printer 4 connected", "Print Cashier Name on Kitchen Printer", "Print Time on Kitchen Printer",
      "Buzzer on Kitchen Printer", "Back-up Printer for Kitchen Printers"},
     {0, 0, 0xFF, 0}},
    // 46
    {{"PC Option I", "PC Option I", "In-line Option", "In-line Option"}, {"4", "4", "4,5,6", "4,5,6"},
     {"Auto Copying of Backup Data", "Auto Rety for Collection", "Auto Rety for DLL",
      "Don't Issue Reports from Satellite at In-line Reset Report taking",
      "Don't Issue Individual ECR Financial Reports from Master at In-line Reset Report Taking",
      "Don't Issue Individual ECR Financial Reports from Master at In-line Read Report Taking",
      "Reset Data Protection in Communication Buffer Allowed"},
     {0x08, 0x08, 0x3F, 0x7F}},
    // 47
    {{"PC Option II", "PC Option II", "PC Option", "PC Option II"}, ALL("0"),
     {nullptr, "BCC Receive Text Non-check", "Issue Reset Report on Master Terminal started by PC",
      "Data Trnsmission to PC compulsory", "Send Transaction Data to PC",
      "Zero-skip of PLU Data when transmitting to PC", nullptr, "Reservation for Center File allowed"},
     {0x06, 0x26, 0x2E, 0xBE}},
};

#undef VACANT
#undef ALL

// The key names some sets spell short.
QString InSet(QString text, TSet set) {
  // The table spells the keys in full, and the match is exact, brackets and capitals included. Bit
  // 3 of option 1 thus reads "by [ST] key" in the Ma1450 set, while the plain word "Subtotal"
  // before it stays as it is.
  if (set == Ma1450) text.replace(QStringLiteral("[SUB TOTAL]"), QStringLiteral("[ST]"));
  // Shortened in both Ma sets, so bit 4 of option 1 reads "by [TXBL TL] key" there and keeps the
  // long name in the Fs sets. Neither key name contains the other, so the order of the two
  // replacements does not matter.
  if (set == Ma1450 || set == Ma1650) text.replace(QStringLiteral("[TXBL TOTAL]"), QStringLiteral("[TXBL TL]"));
  return text;
}

// Set must be one of the four real sets; kSets is only their count and would index past the end of
// each entry's lists.
TTecSystemOptTexts BuildSet(TSet set) {
  TTecSystemOptTexts texts;
  // n is the number the user sees, and n - 1 the place in both arrays. The editor looks options up
  // by the same rule.
  for (int n = 1; n <= kTecSystemOptions; ++n) {
    const TOption& o = kOptions[n - 1];
    TTecSystemOptText& t = texts[static_cast<size_t>(n - 1)];
    const QString name = QString::fromUtf8(o.names[set]);
    t.title = QStringLiteral("System Option %1 - %2").arg(n).arg(name);
    for (int k = 0; k < 8; ++k) {
      // The shift binds tighter than the &, so this moves bit k to the lowest place and tests it.
      // For option 1, 0xBF shifted right by 6 is 2, whose lowest bit is 0, so bit 7 is vacant;
      // shifted by 7 it is 1, so bit 8 gets its caption. The last test catches a mask that names a
      // bit without a text, which would otherwise show an empty caption.
      const bool used = name != QLatin1StringView(kVacant) && (o.used[set] >> k & 1) && o.bits[k];
      t.bits[static_cast<size_t>(k)] = used ? InSet(QString::fromUtf8(o.bits[k]), set) : QString::fromUtf8(kVacant);
    }
    // Written for vacant options too, so option 12 reads "Default Bits - 0" under a title ending
    // in "Vacant".
    t.defaults = QStringLiteral("Default Bits - ") + QString::fromUtf8(o.defaults[set]);
  }
  return texts;
}

}  // namespace

const TTecSystemOptTexts& TecSystemOptTexts(const QString& modelName) {
  // Built once, at the first call, and kept until the program ends, so the references returned
  // stay valid. The initialisers must follow the order of TSet, since the sets are picked by its
  // values below.
  static const TTecSystemOptTexts sets[kSets] = {BuildSet(Fs1450), BuildSet(Ma1450), BuildSet(Fs1650),
                                                 BuildSet(Ma1650)};
  // The comparison minds upper and lower case: "fs1450" matches none of the three names and ends
  // at the last line.
  if (modelName == QLatin1StringView("Fs1450")) return sets[Fs1450];
  if (modelName == QLatin1StringView("Ma1450")) return sets[Ma1450];
  if (modelName == QLatin1StringView("Fs1650")) return sets[Fs1650];
  // Also the answer for a form that has no model, so a caller gets a full set in every case and
  // needs no test for a missing one.
  return sets[Ma1650];
}
