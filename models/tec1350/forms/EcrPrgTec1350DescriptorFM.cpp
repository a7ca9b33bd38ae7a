/*
 * Sets up the three dialogs for the texts a 1350 prints by handing fixed tables to the brand's
 * general forms, which the constructors here narrow to this model. The financial form gets a list
 * of line names, the print line form a map that cuts rows into named parts, and the message form
 * two blocks of lines. Both tables are built once inside static functions, so they can be read
 * without a form. Every constructor ends by limiting its edits to the register's length and
 * character code.
 */
#include "models/tec1350/forms/EcrPrgTec1350DescriptorFM.h"

#include <QLineEdit>

#include "models/tec1350/forms/EcrPrgTec1350Forms.h"

TfrmEcrPrgTec1350Financial::TfrmEcrPrgTec1350Financial(QWidget* parent) : TfrmEcrPrgTecFinRptItem(parent) {
  setWindowTitle(QStringLiteral("Financial Table"));
  // The static list is passed straight in; LineNames() returns the same list, so the form's names
  // and those the base asks for later cannot differ.
  SetNames(Names());
  // The limit can be set only here, after the base constructor has run, because the edit belongs
  // to the base. Eight characters is the limit of a name on the register, not of the longer
  // English titles listed below.
  SetUpTec1350Text(edtDescriptor(), 8);
}

const QStringList& TfrmEcrPrgTec1350Financial::Names() {
  // Built on the first call and kept until the program ends, which is why a reference can be
  // handed out.
  static const QStringList names = {"Grand Total",
                                    "NET GT",
                                    "Gross Sale",
                                    "% + (% 1)",
                                    "% + (% 2)",
                                    "Net Sale Without Tax",
                                    "GST (Exclusive)",
                                    "Tax 1",
                                    "Tax 2",
                                    "Tax 3",
                                    "Manual Tax ",
                                    "Exempted GST (Inclusive)",
                                    "Net Sale With Tax",
                                    "Other Income Sales",
                                    "% - on Subtotal (% 1)",
                                    "% - on Subtotal (% 2)",
                                    "Vendor Coupon",
                                    "Dollar Discount",
                                    "All Media Sales",
                                    "Cash Sales ",
                                    "Media 1 Sales (Check)",
                                    "Media 2 Sales (Charge)",
                                    "Media 3 Sales (Misc.)",
                                    "Media 4 Sales (Coupon)",
                                    "Media 5 Sales (FS)",
                                    "Received-on-Account",
                                    "Paid-Out",
                                    "Cash-in-drawer",
                                    "Check-in-drawer",
                                    "Charge-in-drawer",
                                    "Misc-in-drawer",
                                    "Coupon-in-drawer",
                                    "Food Stamp-in-drawer",
                                    "Food Stamp Change",
                                    "Item Correct",
                                    "Misc. Void",
                                    "All Void (Cancel)",
                                    "All Void",
                                    "% - on Line Items (% 1)",
                                    "% - on Line Items (% 2)",
                                    "Store Coupon",
                                    "Negative Depts Total",
                                    "Returned Merchandise",
                                    "Negative Tax",
                                    "Negative Mode Total",
                                    "Transfer Balance GT",
                                    "Transfer + GT",
                                    "Transfer - GT",
                                    "Transfer + Daily",
                                    "Transfer - Daily",
                                    "Previous Balance Sales",
                                    "PB R/A (PB Paid)",
                                    "PB PO (PB Refunded)",
                                    "GST Non-taxable Total",
                                    "GST Taxable Total",
                                    "GST (Inclusive)",
                                    "Taxable Total 1",
                                    "Taxable Total 2",
                                    "Taxable Total 3",
                                    "Tax-exempt Customer",
                                    "GST Exempt Transaction",
                                    "Tax 1 Exempt",
                                    "Tax 2 Exempt",
                                    "Tax 3 Exempt",
                                    "FS Amount Tax 1 Exempt",
                                    "FS Amount Tax 2 Exempt",
                                    "FS Amount Tax 3 Exempt",
                                    "Net Sale without Tax (New Net Sale)",
                                    "Foreign Currency 1",
                                    "Foreign Currency 2",
                                    "Foreign Currency 3",
                                    "Foreign Currency 4",
                                    "No-sale Counter",
                                    "Validation Counter",
                                    "Taxes Consolidated",
                                    "Negative Total 1 (Cashier)",
                                    "Negative Total 2 (Cashier)"};
  return names;
}

// The base receives the map while this object is still under construction; that works because
// RecordMap() is static and touches no member of the form. The 8 passed along is the full width of
// a row, the same limit the edit gets below.
TfrmEcrPrgTec1350PrtLine::TfrmEcrPrgTec1350PrtLine(QWidget* parent) : TfrmEcrPrgTecPrtLineItem(RecordMap(), parent, 8) {
  setWindowTitle(QStringLiteral("Print Line Item Name Table"));
  SetUpTec1350Text(edtDescriptor(), 8);
}

// Describes the rows by position, so the first entry is row 1 and the last is row 25. A row is a
// list of parts, and a part gives its first character, its width, its greatest length and its
// title.
const TfrmEcrPrgTecPrtLineItem::TRecordMap& TfrmEcrPrgTec1350PrtLine::RecordMap() {
  // Makes a row of a single part that starts at character 1 and has 0 in the width's place; only
  // the greatest length and the title vary, such as 3 for the PLU symbol.
  auto whole = [](int max, const char* name) { return TRecord{{1, 0, max, name}}; };
  // In a divided row a part starts where the one before it ends. Row 7 has widths 1, 1 and 4, so
  // its parts start at 1, 2 and 3; row 17 has two parts of 4, starting at 1 and 5. A changed width
  // therefore moves the starts after it. The empty entry for row 6 must stay, or the later rows
  // would each move up by one.
  static const TRecordMap map = {
      whole(8, "Subtotal "),                                                                   // 1
      whole(8, "Cash Tendered "),                                                              // 2
      whole(8, "Sales Total "),                                                                // 3
      whole(8, "Change due "),                                                                 // 4
      whole(8, "Cash Refunded"),                                                               // 5
      {},                                                                                      // 6
      {{1, 1, 1, "Unit Price Symbol"}, {2, 1, 1, "Amount Mark ($, etc)"}, {3, 4, 4, "Sale Item Count Symbol"}},
      {{1, 2, 2, "Register No. Symbol"}, {3, 2, 2, "Cashier/Clerk Symbol"}, {5, 2, 2, "Time Symbol"}},
      whole(2, "Customer Count "),                                                             // 9
      whole(8, "Previous Balance +"),                                                          // 10
      whole(8, "Previous Balance -"),                                                          // 11
      whole(8, "Transfered Amount"),                                                           // 12
      whole(8, "Taxable Total"),                                                               // 13
      whole(8, "Post-issue Receipt Header"),                                                   // 14
      whole(3, "PLU Symbol "),                                                                 // 15
      whole(4, "Cashier Signing Symbol"),                                                      // 16
      {{1, 4, 4, "Cashier Sign ON"}, {5, 4, 4, "Cashier Sign OFF"}},                           // 17
      whole(8, "Food Stampable Total"),                                                        // 18
      whole(8, "Food Stamp"),                                                                  // 19
      whole(8, "Food Stamp Change"),                                                           // 20
      whole(8, "Group Subtotal"),                                                              // 21
      {{1, 2, 2, "GST Taxable Status"}, {3, 2, 2, "PST Taxable Status"}, {5, 2, 2, "Both GST and PST Taxable Status"}},
      whole(4, "Normal Keyboard Layout Change Symbol"),                                        // 23
      {{1, 4, 4, "Normal Keyboard Layout Change ON"}, {5, 4, 4, "Normal Keyboard Layout Change OFF"}},
      whole(8, "Power Failure Symbol"),                                                        // 25
  };
  return map;
}

// The two blocks are numbered through as one run: 4 store lines and 3 commercial lines give 7.
// Their order in this list decides which numbers they get, so it must agree with the order of the
// lines in the register's table.
TfrmEcrPrgTec1350StrComMsg::TfrmEcrPrgTec1350StrComMsg(QWidget* parent)
    : TfrmEcrPrgTecStrComMsg(QStringLiteral("Store/Commercial Message"), {{"Store Message", 4}, {"Commercial Message", 3}},
                             24, parent) {
  // Edits are counted from 1, and the loop asks the base for the number of lines, so it follows
  // when a block above grows or shrinks.
  for (int n = 1; n <= Lines(); ++n) SetUpTec1350Text(Edit(n), 24);
}
