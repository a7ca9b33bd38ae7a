/*
 * Builds five option dialogs for the register's program tables. The report, system and media key
 * forms tie their controls to fields with BindField, and their check boxes come from lists of
 * group, caption and field that AddMaSwitches turns into titled boxes. The percent form ties each
 * control to a field in the row of a given key number. The bar code form does its own reading and
 * writing: ShowTab fills five groups from the table, and each edit goes through StoreNow straight
 * into the record that CodeOf works out from the current tab. While ShowTab runs, m_showing keeps
 * the edit handlers from storing.
 */
#include "models/ma1535/forms/EcrPrgTec1535OptionsFM.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "models/ma1535/forms/EcrPrgTecMa1535FillPLU.h"
#include "platform/Exception.h"
#include "platform/Messages.h"
#include "platform/db/Table.h"

namespace {

// Adds the switches of Group, each a check box bound to its field, to Layout.
void AddMaSwitches(TFrmEcrPrgMnt& form, QWidget* parent, QBoxLayout* layout, const QList<TMa1535Switch>& switches,
                   const char* group) {
  // The group text is used as it stands for the title, with the blanks that pad it, and trimmed
  // for the object name: " Address 1 " gives an object called "Address 1".
  auto* box = new QGroupBox(QLatin1StringView(group), parent);
  box->setObjectName(QString::fromLatin1(group).trimmed());
  auto* inner = new QVBoxLayout(box);
  for (const TMa1535Switch& s : switches) {
    // The comparison is exact, padding blanks and case included. A switch whose group is spelled
    // differently from the one asked for is passed over without a message and never appears on the
    // form.
    if (qstrcmp(s.group, group) != 0) continue;
    auto* check = new QCheckBox(QLatin1StringView(s.caption), box);
    // The field name makes the object name, so "GTPrnt" becomes "chkGTPrnt". A field should
    // therefore stand once in a form's list, or two boxes share a name and a field.
    check->setObjectName(QStringLiteral("chk") + QLatin1StringView(s.field));
    inner->addWidget(check);
    form.BindField(check, QLatin1StringView(s.field));
  }
  layout->addWidget(box);
}

QCheckBox* MaOptCheck(QWidget* parent, const QString& name, const QString& caption) {
  auto* box = new QCheckBox(caption, parent);
  box->setObjectName(name);
  return box;
}

}  // namespace

// Each entry holds the group, the caption and the table field. Entries of one group appear on
// screen in list order, and a new group must also be named in the constructor's loop to be shown.
const QList<TMa1535Switch>& TFrmEcrPrgTec1535RptOptDM::Switches() {
  static const QList<TMa1535Switch> switches = {
      {" Print Item Code 1 - 2 ", "Grand Total", "GTPrnt"},
      {" Print Item Code 1 - 2 ", "Returned Merchandise", "RTNPrnt"},
      {" Print Item Code 1 - 2 ", "Void/Item Correct", "VOIDPrnt"},
      {" Print Item Code 1 - 2 ", "Read/Reset Count", "ReadResetCtPrnt"},
      {" Print Item Code 1 - 2 ", "Tax Rate", "TaxRatePrnt"},
      {" Print Item Code 3 - 4 ", "No-Sale Count", "NoSaleCtPrnt"},
      {" Print Item Code 3 - 4 ", "Daily Financial Read Ct", "DailyFinCtPrnt"},
      {" Print Item Code 3 - 4 ", "[C] Key Counter", "CKeyCtPrnt"},
      {" Print Item Code 3 - 4 ", "Department and PLU Sales Ratio", "DeptPLURatioPrnt"},
      {" Print Item Code 3 - 4 ", "Data \"0\" on the Department/PLU Reports", "ZeroDeptPLUPrnt"},
      {" Print Item Code 3 - 4 ", "Data \"0\" on  Reports except Department/PLU", "ZeroNonDeptPLU"},
      {" Print Item Code 5 - 6 ", "Stock Qty not printed on PLU report", "NotStockQtyPrnt"},
  };
  return switches;
}

TFrmEcrPrgTec1535RptOptDM::TFrmEcrPrgTec1535RptOptDM(QWidget* parent) : TFrmEcrPrgMntCtrl(parent) {
  setWindowTitle(QStringLiteral("Report Print Options"));
  // These texts must match the group texts in Switches() character for character; their order here
  // is the order of the boxes from top to bottom.
  for (const char* group : {" Print Item Code 1 - 2 ", " Print Item Code 3 - 4 ", " Print Item Code 5 - 6 "})
    AddMaSwitches(*this, this, Body(), Switches(), group);
}

// The same layout of entries as in the report options. The group has to read " Address n " with n
// from 1 to 12, because the constructor builds just those texts. A tick means what the caption
// says, which the field name may not show: KeyInTone stands for "Key-in tone is OFF".
const QList<TMa1535Switch>& TFrmEcrPrgTec1535SysOptDM::Switches() {
  static const QList<TMa1535Switch> switches = {
      {" Address 1 ", "Individual tax amount print on receipt", "IndTaxAmtPrnt"},
      {" Address 1 ", "Amount with tax print on receipt.", "AmtwTaxPrnt"},
      {" Address 1 ", "Tax symbol print on receipt.", "TaxSymbolPrnt"},
      {" Address 1 ", "PLU code print on receipt.", "PLUCodePrnt"},
      {" Address 1 ", "Date print on journal and receipt.", "DatePrnt"},
      {" Address 1 ", "Time print on journal and receipt.", "TimePrnt"},
      {" Address 2 ", "Register No. print on journal and receipt.", "RegNoPrnt"},
      {" Address 2 ", "Receipt Consecutive No. print on journal and receipt.", "ConsecNoPrnt"},
      {" Address 2 ", "Subtotal amount print on receipt and journal by pressing [ST] key.", "STPrnt"},
      {" Address 2 ", "Item count print on journal and receipt.", "ItemCtPrnt"},
      {" Address 2 ", "Logo message print on receipt.", "LogoMsgPrnt"},
      {" Address 2 ", "Cashier name print on journal and receipt.", "CashierNamePrnt"},
      {" Address 3 ", "Z report counter reset after Z report.", "ZRptCtReset"},
      {" Address 3 ", "GTZ report counter reset after Z report.", "GTZRptCtReset"},
      {" Address 3 ", "Grand Total reset after Z report.", "GTReset"},
      {" Address 3 ", "Receipt Consecutive No. reset after Z report", "ConsecNoReset"},
      {" Address 3 ", "Amount \"0\" registration is prohibited.", "ZeroAmtProhib"},
      {" Address 3 ", "Cashier function is unavailable.", "CashierUnavail"},
      {" Address 4 ", "Post-issue receipt is allowed.", "PostIssueOK"},
      {" Address 4 ", "Check digit is valid at the short barcode setting and entering.", "ChkDgtValid"},
      {" Address 4 ", "12-hour System.", "TwelweHour"},
      {" Address 4 ", "Cashier No. entry for each transaction.", "CshrEnterEach"},
      {" Address 5 ", "Price Shift Function.", "PriceShift"},
      {" Address 5 ", "Key-in tone is OFF", "KeyInTone"},
      {" Address 5 ", "Cashier interuption is allowed.", "CshrInteruptOK"},
      {" Address 5 ", "Money declaration operation is compulsory.", "MoneyDeclComp"},
      {" Address 5 ", "Correction over the registered amount is prohibited.", "NoCorrOvrRegAmt"},
      {" Address 5 ", "The month name is printed in alphabets.", "MonthAlpha"},
      {" Address 6 ", "Subtotal in Foreign Currency-1 is printed for all time.", "ForCurrSBTLAllPrnt"},
      {" Address 6 ", "Change in Foreign Currency-1 is printed for all time.", "ForCurrChgAllPrnt"},
      {" Address 6 ", "The rate of Foreign Currency-1 is printed for all time.", "ForCurrRateAllPrnt"},
      {" Address 6 ", "Subtotal in Foreign Currency-1 is printed.", "ForCurrSBTLPrnt"},
      {" Address 6 ", "Change in Foreign Currency-1 is printed.", "ForCurrChgPrnt"},
      {" Address 6 ", "The rate of Foreign Currency-1 is printed.", "ForCurrRatePrnt"},
      {" Address 7 ", "Tax is printed after payment amount print.", "TaxAftrPayPrnt"},
      {" Address 7 ", "VAT/Add-On Tax total is printed.", "VATTtlPrnt"},
      {" Address 7 ", "Tax rate is printed", "TaxRatePrnt"},
      {" Address 7 ", "Logo Header is printed on the receipt and the journal", "LogoHeadPrnt"},
      {" Address 7 ", "%+, %- after subtotal withing a sale is allowed only once.", "PrctAftrSBTLOnce"},
      {" Address 7 ", "Zero-skip of PLU data when transmitting to PC.", "ZeroSkipPLUtoPC"},
      {" Address 8 ", "Non-add # entries within a receipt is allowed only once.", "NonAddEntryOnce"},
      {" Address 8 ", "No-sale after Non-add # entry is allowed.", "NoSaleAftrNonAddOK"},
      {" Address 8 ", "Drawer close is compulsory (i.e. no register operations when open).", "DrawerCloseComp"},
      {" Address 8 ", "Decimal point in item count and % rate is '' . ''", "DecPtInCtAndPrct"},
      {" Address 8 ", "Amount division symbol is '' . ''", "AmtDivSymbol"},
      {" Address 8 ", "Net total print on sale receipt", "NetTtlPrnt"},
      {" Address 9 ", "US endorsement/FR check compulsory.", "USEndorsFRChkComp"},
      {" Address 9 ", "Code No. entry compulsory before [CHECK No] key. (US)", "CodeNoEntryComp"},
      {" Address 9 ", "US endorsement/FR check (Check for FR).", "USEndorsFRChk"},
      {" Address 9 ", "Date and Register No. print on journal. (Thai Specs.) ", "DateAndRegNoPrnt"},
      {" Address 9 ", "Power On/Off count print on journal.", "PwrOnOffPrnt"},
      {" Address 9 ", "The [C] Key count print on journal.", "CKeyCountPrnt"},
      {" Address 10 ", "Check No. In US endorsement printing.", "ChkNoUSEndPrnt"},
      {" Address 10 ", "Date/Time in US endorsement/FR check printing.", "DtTmUSEndPrnt"},
      {" Address 10 ", "Sale total amount in US endorsement printing.", "SaleTtlUSEndPrnt"},
      {" Address 10 ", "Two-line print of amount in France check printing.", "TwoLnPrntInFrance"},
      {" Address 10 ", "REG- mode is prohibited", "NoRegMinusMode"},
      {" Address 10 ", "Canadian Balance (hourly-range sale without tax).", "CanadianBal"},
      {" Address 11 ", "EU rounding", "EURounding"},
      {" Address 11 ", "Cashier LOG-ON/OFF receipt will not be issued.", "NoCshrLogRcpt"},
      {" Address 11 ", "The Slip Printer has been installed", "SlipPrntInst"},
      {" Address 11 ", "Initial count is output to the report. (Columbia Spec. Only)", "InitCtIsRptOutput"},
      {" Address 12 ", "Birthday Entry is compulsory when an item with an age limit is entered.", "BdayComp"},
      {" Address 12 ", "Weight manual entry on scale is allowed.", "WtEntryOnScaleOK"},
      {" Address 12 ", "[RETURN] and [VOID] operations allowed at the manual scale entry.", "RetAndVoidScaleOK"},
      {" Address 12 ", "Unit weight selection for scale entry. Check if lbs.", "UnitWtForScale"},
      {" Address 12 ", "Fraction Rounding at the HI-CONE PLU Entry. Check if rounding up", "FractRndAtHiCone"},
      {" Address 12 ", "The drawer is opened at the Cashier LOG-ON/OFF", "OpenDrawerCshrLog"},
  };
  return switches;
}

TFrmEcrPrgTec1535SysOptDM::TFrmEcrPrgTec1535SysOptDM(QWidget* parent) : TFrmEcrPrgMntCtrl(parent) {
  setWindowTitle(QStringLiteral("System Options"));
  m_pages = new QTabWidget(this);
  m_pages->setObjectName(QStringLiteral("PageControl1"));
  // Twelve addresses are spread over three pages of four. An address 13 would need a fourth page
  // here as well as its entries in the list.
  for (int page = 0; page < 3; ++page) {
    auto* sheet = new QWidget(m_pages);
    auto* columns = new QGridLayout(sheet);
    for (int a = 1; a <= 4; ++a) {
      // On the last page (page 2) the third cell is 2 * 4 + 3 = address 11.
      const int address = page * 4 + a;
      // Kept in a variable because AddMaSwitches takes a bare pointer into these bytes, which must
      // live until that call returns.
      const QByteArray group = QStringLiteral(" Address %1 ").arg(address).toLatin1();
      auto* cell = new QVBoxLayout;
      AddMaSwitches(*this, sheet, cell, Switches(), group.constData());
      // Fills two columns row by row: a = 1 and 2 go in the top row, 3 and 4 below. For a = 3 that
      // is row 2 / 2 = 1, column 2 % 2 = 0.
      columns->addLayout(cell, (a - 1) / 2, (a - 1) % 2);
    }
    m_pages->addTab(sheet, QStringLiteral(" Address %1 - %2 ").arg(page * 4 + 1).arg(page * 4 + 4));
  }
  Body()->addWidget(m_pages);
}

void TFrmEcrPrgTec1535SysOptDM::FormActivate() {
  TFrmEcrPrgMntCtrl::FormActivate();
  // The form opens on the first page each time, whichever page was left showing before.
  m_pages->setCurrentIndex(0);
}

TFrmEcrPrg1535MediaKeyFM::TFrmEcrPrg1535MediaKeyFM(QWidget* parent) : TFrmEcrPrgMntCtrlDtl(parent) {
  setWindowTitle(QStringLiteral("Media Tender Key"));
  auto* form = new QFormLayout;
  auto* caption = new QLineEdit(this);
  caption->setObjectName(QStringLiteral("edtCaption"));
  caption->setMaxLength(12);
  form->addRow(QStringLiteral("Caption"), caption);
  BindField(caption, QStringLiteral("Caption"));
  QComboBox* halo = Ma1535ComboBox(this, QStringLiteral("cboHalo"), Ma1535HaloItems());
  form->addRow(QStringLiteral("Halo"), halo);
  BindField(halo, QStringLiteral("Halo"), true);
  QComboBox* lalo = Ma1535ComboBox(this, QStringLiteral("cboLalo"), Ma1535LaloItems());
  form->addRow(QStringLiteral("Lalo"), lalo);
  BindField(lalo, QStringLiteral("Lalo"), true);
  Body()->addLayout(form);
  // Both status groups share one array, and each AddMaSwitches call below picks out its own
  // entries by the group text.
  static const TMa1535Switch kStatus[] = {
      {" Status Code 1 Table ", "Over-tendering (tendering an amount larger than the sale total) is prohibited.",
       "NoOverTend"},
      {" Status Code 1 Table ", "Short-tendering (tendering an amount less than the sale total) is prohibited.",
       "NoShortTend"},
      {" Status Code 1 Table ", "Opening the drawer is prohibited.", "NoDrawerOpen"},
      {" Status Code 2 Table ", "Depressing the [ST] key before finalizing by the tender key is required.",
       "STBfFinalReq"},
      {" Status Code 2 Table ", "Entering the price at tendering is required.", "PriceTendReq"},
      {" Status Code 2 Table ", "Entering the Non-add # is required.", "NonAddReq"},
  };
  // AddMaSwitches takes a QList, so the array is copied into one. The entries point at string
  // literals, which outlive the list.
  const QList<TMa1535Switch> status(std::begin(kStatus), std::end(kStatus));
  AddMaSwitches(*this, this, Body(), status, " Status Code 1 Table ");
  AddMaSwitches(*this, this, Body(), status, " Status Code 2 Table ");
}

TFrmEcrPrgTec1535PercentPresetFM::TFrmEcrPrgTec1535PercentPresetFM(QWidget* parent)
    : TFrmEcrPrgTecTableRows(QStringLiteral("Key Number"), parent) {
  setWindowTitle(QStringLiteral("%+ and %- Preset Key Rate Setting"));
  auto* row = new QHBoxLayout;
  // Both halves of the form use the same field names and differ in the row: key number 1 is the %+
  // key, key number 2 the %- key.
  for (int key = 1; key <= 2; ++key) {
    auto* group = new QGroupBox(key == 1 ? QStringLiteral(" %+ Preset Rate ") : QStringLiteral(" %- Preset Rate "), this);
    auto* inner = new QVBoxLayout(group);
    auto* form = new QFormLayout;
    auto* rate = new QLineEdit(group);
    // Object names must differ between the two halves, so the second rate box gets a 2 and the
    // second set of tax boxes a "b" at the end.
    rate->setObjectName(key == 1 ? QStringLiteral("edtRate") : QStringLiteral("edtRate2"));
    form->addRow(QStringLiteral("Rate"), rate);
    inner->addLayout(form);
    AddKeyed(key, QStringLiteral("Rate"), rate);
    // The register keeps each rate in four digits with two decimals.
    AddCheck(rate, 0, 99.99, QStringLiteral("Please enter a number between 0.00 and 99.99"));
    for (int t = 1; t <= 4; ++t) {
      // For t = 3 this gives "chkTax3" under key 1 and "chkTax3b" under key 2, while both are tied
      // to the field "Tax3" in their own row.
      QCheckBox* tax = MaOptCheck(group, QStringLiteral("chkTax%1").arg(t) + (key == 1 ? QString() : QStringLiteral("b")),
                                  QStringLiteral("Tax %1 Taxable").arg(t));
      inner->addWidget(tax);
      AddKeyed(key, QStringLiteral("Tax%1").arg(t), tax);
    }
    row->addWidget(group);
  }
  Body()->addLayout(row);
}

// Shows 30 codes, five at a time. The five groups of controls are made once and reused for each
// tab; changing the tab changes which records they stand for, not the controls.
TFrmEcrPrgTec1535BarCode::TFrmEcrPrgTec1535BarCode(QWidget* parent) : TFrmEcrPrgMntCtrl(parent) {
  setWindowTitle(QStringLiteral("In-Store Marking Bar Code"));
  m_tabs = new QTabBar(this);
  m_tabs->setObjectName(QStringLiteral("TabControl1"));
  // For t = 2 the tab reads "Code 11 - 15". CodeOf uses the same five codes a tab, so the two must
  // change together.
  for (int t = 0; t < 6; ++t) m_tabs->addTab(QStringLiteral("Code %1 - %2").arg(5 * t + 1).arg(5 * t + 5));
  Body()->addWidget(m_tabs);
  auto* row = new QHBoxLayout;
  for (int k = 1; k <= 5; ++k) {
    auto* group = new QGroupBox(QStringLiteral(" Data %1 ").arg(k), this);
    auto* form = new QFormLayout(group);
    auto* flag = new QLineEdit(group);
    flag->setObjectName(QStringLiteral("edtFlag%1").arg(k));
    flag->setMaxLength(3);
    auto* digit = new QLineEdit(group);
    digit->setObjectName(QStringLiteral("edtDigit%1").arg(k));
    digit->setMaxLength(1);
    // For the three lists below, the position of the chosen item is the value stored in the table.
    // Reordering items or inserting one in the middle would change the meaning of records already
    // saved.
    QComboBox* data = Ma1535ComboBox(group, QStringLiteral("cboData%1").arg(k),
                                     {"Amount", "Item Count", "Coupon (Bottle Return)", "Weight"});
    // The position builds up as 1 for "With", 2 for x10 and 4 for x100: "With, x1, x100" is 1 + 4
    // = 5, the sixth item.
    QComboBox* status = Ma1535ComboBox(group, QStringLiteral("cboStatus%1").arg(k),
                                       {"Without, x1, x1", "With, x1, x1", "Without, x10, x1", "With, x10, x1",
                                        "Without, x1, x100", "With, x1, x100", "Without, x10, x100", "With, x10, x100"});
    QComboBox* conv = Ma1535ComboBox(group, QStringLiteral("cboConv%1").arg(k),
                                     {"Domestic", "CUR1 Conversion", "CUR2 Conversion", "CUR3 Conversion",
                                      "CUR4 Conversion"});
    form->addRow(QStringLiteral("Flag Code Data"), flag);
    form->addRow(QStringLiteral("Digit Data of Field 1"), digit);
    form->addRow(QStringLiteral("Data of Field 2"), data);
    form->addRow(QStringLiteral("Status"), status);
    form->addRow(QStringLiteral("FC Conversion"), conv);
    row->addWidget(group);
    // The lists are filled in step, so the controls of group k are at position k - 1 in each of
    // them.
    m_groups << group;
    m_flag << flag;
    m_digit << digit;
    m_data << data;
    m_status << status;
    m_conv << conv;
    // Captures k, not the code. CodeOf(k) is worked out when the user types, so the value goes to
    // the tab showing at that moment.
    const auto onEdit = [this, k](const QString& field, QLineEdit* edit) {
      connect(edit, &QLineEdit::textEdited, this, [this, k, field](const QString& text) {
        // An emptied box stores nothing, and the record keeps its last value.
        if (m_showing || text.trimmed().isEmpty()) return;
        bool ok = false;
        // Runs on each keystroke, not on leaving the box: typing 215 stores 2, then 21, then 215.
        // Text that is not a whole number is reported and not stored.
        const int value = text.trimmed().toInt(&ok);
        if (!ok) {
          CurrentMessages().Show(TMsgKind::Error, QStringLiteral("'%1' is not a valid integer value").arg(text));
          return;
        }
        StoreNow(CodeOf(k), field, value);
      });
    };
    onEdit(QStringLiteral("Flag Code"), flag);
    onEdit(QStringLiteral("Fld1Digit"), digit);
    const auto onChoice = [this, k](const QString& field, QComboBox* box) {
      // The activated signal comes from a choice by the user, not from setCurrentIndex, so filling
      // the boxes in ShowTab does not write back.
      connect(box, &QComboBox::activated, this, [this, k, field](int index) {
        if (!m_showing) StoreNow(CodeOf(k), field, index);
      });
    };
    onChoice(QStringLiteral("Fld2Data"), data);
    onChoice(QStringLiteral("PriceChkDigit"), status);
    onChoice(QStringLiteral("FC Conv"), conv);
  }
  Body()->addLayout(row);
  // Connected last on purpose of order: QTabBar signals a change when its first tab is added, and
  // ShowTab needs all five groups to exist.
  connect(m_tabs, &QTabBar::currentChanged, this, &TFrmEcrPrgTec1535BarCode::TabControl1Change);
}

int TFrmEcrPrgTec1535BarCode::CodeOf(int k) const {
  // Third tab (index 2), group 4: 5 * 2 + 4 = code 14. With no current tab the index is -1, and
  // max turns that into the first tab.
  return 5 * std::max(0, m_tabs->currentIndex()) + k;
}

void TFrmEcrPrgTec1535BarCode::FormActivate() {
  TFrmEcrPrgMntCtrl::FormActivate();
  TTable* table = tblToUse();
  // Drops an edit or insert still open on the table, since ShowTab is about to move through its
  // rows.
  if (table && table->Active() && table->State() != TDataSetState::Browse) table->Cancel();
  ShowTab();
}

void TFrmEcrPrgTec1535BarCode::TabControl1Change() {
  ShowTab();
}

void TFrmEcrPrgTec1535BarCode::ShowTab() {
  TTable* table = tblToUse();
  // Stays set until all five groups are filled, so that the handlers take no change made here for
  // the user's.
  m_showing = true;
  for (int k = 1; k <= 5; ++k) {
    const int code = CodeOf(k);
    m_groups[k - 1]->setTitle(QStringLiteral(" Data %1 ").arg(code));
    bool found = false;
    // Searches from the top for each code, so the records may be in any order. The break leaves
    // the table on the matching row, which the two helpers below then read.
    if (table && table->Active())
      for (table->First(); !table->Eof(); table->Next())
        if (table->FieldByName(QStringLiteral("Record Number")).AsInteger() == code) {
          found = true;
          break;
        }
    // Used only once a row has been found, which also means the table is not null. A null field
    // shows as an empty box rather than as 0.
    const auto text = [&](const char* field) {
      const TField& f = table->FieldByName(QLatin1StringView(field));
      return f.IsNull() ? QString() : QString::number(f.AsInteger());
    };
    const auto index = [&](const char* field, QComboBox* box) {
      const TField& f = table->FieldByName(QLatin1StringView(field));
      const int i = f.IsNull() ? -1 : f.AsInteger();
      // A null value, or one outside the list, leaves the box without a choice. A status of 8 does
      // so, as the eight items run from 0 to 7.
      box->setCurrentIndex(i >= 0 && i < box->count() ? i : -1);
    };
    if (found) {
      m_flag[k - 1]->setText(text("Flag Code"));
      m_digit[k - 1]->setText(text("Fld1Digit"));
      index("Fld2Data", m_data[k - 1]);
      index("PriceChkDigit", m_status[k - 1]);
      index("FC Conv", m_conv[k - 1]);
    } else {
      // A code without a record shows blank; nothing is added to the table until the user enters
      // something.
      m_flag[k - 1]->clear();
      m_digit[k - 1]->clear();
      for (QComboBox* box : {m_data[k - 1], m_status[k - 1], m_conv[k - 1]}) box->setCurrentIndex(-1);
    }
  }
  // The searches leave the table on a matching row or at its end, so it is put back on the first
  // row.
  if (table && table->Active()) table->First();
  m_showing = false;
}

// Writes one field of one code and posts it at once, so there is no pending edit to save later.
// Without an open table it does nothing and gives no message.
void TFrmEcrPrgTec1535BarCode::StoreNow(int code, const QString& field, int value) {
  TTable* table = tblToUse();
  if (!table || !table->Active()) return;
  try {
    // An edit still open from elsewhere is dropped, not posted, before the search moves the table.
    if (table->State() != TDataSetState::Browse) table->Cancel();
    bool found = false;
    for (table->First(); !table->Eof(); table->Next())
      if (table->FieldByName(QStringLiteral("Record Number")).AsInteger() == code) {
        found = true;
        break;
      }
    if (found) {
      table->Edit();
    } else {
      // The first entry for a code creates its record. The record number must be set along with
      // it, because ShowTab and the next StoreNow find the row by that number alone.
      table->Append();
      table->FieldByName(QStringLiteral("Record Number")).SetAsInteger(code);
    }
    table->FieldByName(field).SetAsInteger(value);
    table->Post();
  } catch (const std::exception& e) {
    // A failed Edit, Append or Post can leave the table in edit state; cancelling returns it to
    // browsing before the message is shown.
    if (table->State() != TDataSetState::Browse) table->Cancel();
    // The program's own exceptions carry their text in Message(); for others, what() is read as
    // UTF-8.
    const auto* own = dynamic_cast<const Exception*>(&e);
    CurrentMessages().Show(TMsgKind::Error, own ? own->Message() : QString::fromUtf8(e.what()));
  }
}
