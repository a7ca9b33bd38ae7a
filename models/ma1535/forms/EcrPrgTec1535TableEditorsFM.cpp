/*
 * Builds small set-up forms in which one form shows several rows of a table at once. Each
 * constructor names the table's key field, then ties every control to a key value and a field with
 * AddKeyed, so the same field name appears once for each row. Range checks are added to the
 * entries with the message to show. The exchange rate form also derives a field from the text
 * typed. The EFT form differs: it edits a single row, so its controls are bound by field name
 * alone and its OK runs the range check itself.
 */
#include "models/ma1535/forms/EcrPrgTec1535TableEditorsFM.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>
#include <limits>

#include "models/ma1535/forms/EcrPrgTecMa1535FillPLU.h"

namespace {

// Leaves one side of a range open, so that each side of the exchange rate can have a message of
// its own.
constexpr double kMaNoLimit = std::numeric_limits<double>::max();

// A length of 0 leaves the entry at Qt's own default limit instead of setting one.
QLineEdit* MaEntry(QWidget* parent, const QString& name, int maxLength = 0) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(name);
  if (maxLength > 0) edit->setMaxLength(maxLength);
  return edit;
}

QCheckBox* MaCheck(QWidget* parent, const QString& name, const QString& caption) {
  auto* box = new QCheckBox(caption, parent);
  box->setObjectName(name);
  return box;
}

// The layout is installed by being created with the box as its parent. Callers reach it through
// layout(), which would be null without this line.
QGroupBox* MaGroup(QWidget* parent, const QString& caption) {
  auto* box = new QGroupBox(caption, parent);
  new QVBoxLayout(box);
  return box;
}

}  // namespace

TFrmEcrPrgTec1535TareTable::TFrmEcrPrgTec1535TareTable(QWidget* parent)
    : TFrmEcrPrgTecTableRows(QStringLiteral("Tare Table No"), parent) {
  setWindowTitle(QStringLiteral("Tare Table Setting"));
  auto* form = new QFormLayout;
  // The loop number is both the key value and part of the control's name: entry edtT3 belongs to
  // the row whose "Tare Table No" is 3.
  for (int n = 1; n <= 9; ++n) {
    QLineEdit* entry = MaEntry(this, QStringLiteral("edtT%1").arg(n));
    auto* label = new QLabel(QStringLiteral("Tare Table %1").arg(n), this);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    form->addRow(label, entry);
    // All nine entries share the field "Tare Wt"; only the key tells their rows apart.
    AddKeyed(n, QStringLiteral("Tare Wt"), entry);
    AddCheck(entry, 0, 999, QStringLiteral("Please enter a positive number between 0 and 999"), true);
  }
  Body()->addLayout(form);
}

TFrmEcrPrg1535AgeLimitFM::TFrmEcrPrg1535AgeLimitFM(QWidget* parent)
    : TFrmEcrPrgTecTableRows(QStringLiteral("Age Number"), parent) {
  setWindowTitle(QStringLiteral("Age Limit"));
  auto* form = new QFormLayout;
  // Four rows are shown, numbered 1 to 4, which matches the 0 to 4 that the department's age
  // restriction accepts.
  for (int n = 1; n <= 4; ++n) {
    QLineEdit* entry = MaEntry(this, QStringLiteral("edtAge%1").arg(n));
    form->addRow(QStringLiteral("Age Limit %1").arg(n), entry);
    AddKeyed(n, QStringLiteral("AgeLimit"), entry);
    AddCheck(entry, 0, 99, QStringLiteral("Please enter a positive number between 0 and 99"), true);
  }
  Body()->addLayout(form);
}

TFrmEcrPrgTec1535ChgDiscPreset::TFrmEcrPrgTec1535ChgDiscPreset(QWidget* parent)
    : TFrmEcrPrgTecTableRows(QStringLiteral("Key Number"), parent) {
  setWindowTitle(QStringLiteral("+ (Amount Charge) and - (Amount Discount) Preset"));
  auto* row = new QHBoxLayout;
  for (int key = 1; key <= 2; ++key) {
    // Only the second key's controls carry a suffix: edtPrice and edtPrice2, cboHalo and cboHalo2.
    // The tax boxes use "b" instead, as in chkTax1 and chkTax1b.
    const QString suffix = key == 1 ? QString() : QStringLiteral("2");
    QGroupBox* group = MaGroup(this, key == 1 ? QStringLiteral(" %+ Preset Rate ") : QStringLiteral(" %- Preset Rate "));
    auto* form = new QFormLayout;
    QLineEdit* price = MaEntry(group, QStringLiteral("edtPrice") + suffix);
    form->addRow(QStringLiteral("Price"), price);
    QComboBox* halo = Ma1535ComboBox(group, QStringLiteral("cboHalo") + suffix, Ma1535HaloItems());
    form->addRow(QStringLiteral("Halo"), halo);
    // The cast is needed because addLayout belongs to the box layout and not to QLayout; it holds
    // because MaGroup always installs a QVBoxLayout.
    static_cast<QVBoxLayout*>(group->layout())->addLayout(form);
    // The checks after this loop fetch the price back by key and field and cast it to a line edit,
    // so it has to be registered first, under this very name and as a QLineEdit.
    AddKeyed(key, QStringLiteral("Price"), price);
    AddKeyed(key, QStringLiteral("Halo"), halo);
    for (int t = 1; t <= 4; ++t) {
      QCheckBox* tax = MaCheck(group, QStringLiteral("chkTax%1").arg(t) + (key == 1 ? QString() : QStringLiteral("b")),
                               QStringLiteral("Tax %1 Taxable").arg(t));
      group->layout()->addWidget(tax);
      AddKeyed(key, QStringLiteral("Tax%1").arg(t), tax);
    }
    row->addWidget(group);
  }
  // Both prices are checked before either is written.
  for (int key = 1; key <= 2; ++key)
    AddCheck(static_cast<QLineEdit*>(Control(key, QStringLiteral("Price"))), 0, 99999999,
             QStringLiteral("Please enter a number between 0 and 99999999"));
  Body()->addLayout(row);
}

TFrmEcrPrgTec1535CouponStatus::TFrmEcrPrgTec1535CouponStatus(QWidget* parent)
    : TFrmEcrPrgTecTableRows(QStringLiteral("Coupon Number"), parent) {
  setWindowTitle(QStringLiteral("Coupon, Bottle Rtn Taxable Status"));
  static const char* const kGroups[] = {" Store Coupon ", " Vendor Coupon ", " Bottle Return "};
  auto* row = new QHBoxLayout;
  // Keys count from 1 and the captions from 0, so key 3 takes the third one, the bottle return. A
  // further key would need its own caption in the array.
  for (int key = 1; key <= 3; ++key) {
    QGroupBox* group = MaGroup(this, QLatin1StringView(kGroups[key - 1]));
    for (int t = 1; t <= 4; ++t) {
      // The tax number comes first and the key second: chkTax2_3 is tax 2 of the bottle return.
      QCheckBox* tax = MaCheck(group, QStringLiteral("chkTax%1_%2").arg(t).arg(key), QStringLiteral("Tax %1 Taxable").arg(t));
      group->layout()->addWidget(tax);
      AddKeyed(key, QStringLiteral("Tax%1").arg(t), tax);
    }
    row->addWidget(group);
  }
  Body()->addLayout(row);
}

TFrmEcrPrgTec1535MediaKey2::TFrmEcrPrgTec1535MediaKey2(QWidget* parent)
    : TFrmEcrPrgTecTableRows(QStringLiteral("Media Key"), parent) {
  setWindowTitle(QStringLiteral("Media Tender Key (EFT)"));
  // The first text of each pair is the field and also part of the control's name; the second is
  // the caption. A new pair adds a check box to every media key, so its field must exist in the
  // table.
  static const std::pair<const char*, const char*> kFlags[] = {
      {"ManCardNoEntryOK", "Card No. Manual Entry is allowed."},
      {"AuthOffLineOK", "Authorization in off-line status is allowed."},
      {"SignColPrnt", "Signature column is printed."},
      {"StoreRcptIssued", "Receipts for the store are issued."},
      {"TenderOpOK", "Tender operation is allowed."},
  };
  auto* pages = new QTabWidget(this);
  pages->setObjectName(QStringLiteral("PageControl1"));
  // Holds the page being filled. It is null until key 3 makes the first one, so the lowest key of
  // the loop must be among those that start a page.
  QWidget* page = nullptr;
  for (int key = 3; key <= 9; ++key) {
    // A new page starts at keys 3, 6 and 9, and the keys after it join that page: 7 and 8 go
    // beside 6. Moving a page break means changing this test and the tab captions together.
    if (key == 3 || key == 6 || key == 9) {
      page = new QWidget(pages);
      new QHBoxLayout(page);
      pages->addTab(page, key == 3 ? QStringLiteral("Media Key 3-5")
                                   : key == 6 ? QStringLiteral("Media Key 6-8") : QStringLiteral("Media Key 9"));
    }
    QGroupBox* group = MaGroup(page, QStringLiteral(" Media Key %1 ").arg(key));
    group->layout()->addWidget(new QLabel(QStringLiteral("EFT Media Selection"), group));
    QComboBox* status = Ma1535ComboBox(group, QStringLiteral("cboEFT%1").arg(key),
                                       {"Not accessed to the EFT terminal", "Credit", "Debit"});
    group->layout()->addWidget(status);
    AddKeyed(key, QStringLiteral("EFTStatus"), status);
    for (const auto& [field, caption] : kFlags) {
      QCheckBox* box = MaCheck(group, QStringLiteral("chk%1_%2").arg(QLatin1StringView(field)).arg(key),
                               QLatin1StringView(caption));
      group->layout()->addWidget(box);
      AddKeyed(key, QLatin1StringView(field), box);
    }
    page->layout()->addWidget(group);
  }
  Body()->addWidget(pages);
}

// Counts the characters after the first point of the trimmed text: "1.25" gives 4 - 1 - 1 = 2,
// while "125", "125." and an empty text give 0.
int TFrmEcrPrgTec1535FCXChange::RateDecimals(const QString& typed) {
  const QString text = typed.trimmed();
  const int dot = text.indexOf(u'.');
  return dot < 0 ? 0 : static_cast<int>(text.size() - dot - 1);
}

TFrmEcrPrgTec1535FCXChange::TFrmEcrPrgTec1535FCXChange(QWidget* parent)
    : TFrmEcrPrgTecTableRows(QStringLiteral("Rate Number"), parent) {
  setWindowTitle(QStringLiteral("Foreign Currency Exchange Rate"));
  auto* grid = new QHBoxLayout;
  // Collects the entries so that their checks can be added after all four groups exist.
  QList<QLineEdit*> rates;
  for (int key = 1; key <= 4; ++key) {
    QGroupBox* group = MaGroup(this, QStringLiteral(" Foreign Currency %1 ").arg(key));
    auto* form = new QFormLayout;
    QLineEdit* caption = MaEntry(group, QStringLiteral("edtFC%1Caption").arg(key), 12);
    QLineEdit* rate = MaEntry(group, QStringLiteral("edtFC%1Rate").arg(key));
    QComboBox* decimals = Ma1535ComboBox(group, QStringLiteral("cboAmtDec%1").arg(key),
                                         {"O digits", "1 digit", "2 digits", "3 digits"});
    form->addRow(QStringLiteral("Caption"), caption);
    form->addRow(QStringLiteral("Rate"), rate);
    form->addRow(QStringLiteral("Converted Amt Dec Places"), decimals);
    static_cast<QVBoxLayout*>(group->layout())->addLayout(form);
    grid->addWidget(group);
    AddKeyed(key, QStringLiteral("Caption"), caption);
    AddKeyed(key, QStringLiteral("Rate"), rate);
    AddKeyed(key, QStringLiteral("AmtDecPt"), decimals);
    // The decimals are taken from the text as typed, because the number would lose its closing
    // zeros: "1.250" counts 3. The function keeps the pointer to the entry and reads the text when
    // it is called, not now.
    AddDerived(key, QStringLiteral("RateDecPt"), [rate] { return RateDecimals(rate->text()); });
    rates << rate;
  }
  // The two limits are separate checks, each open on its other side, so the message names the side
  // that failed: 1000000 is told as too high and -1 as negative. The upper limits of all four
  // rates are added before the lower ones.
  for (QLineEdit* rate : rates) AddCheck(rate, -kMaNoLimit, 999999, QStringLiteral("Rate cannot exceed 999999"));
  for (QLineEdit* rate : rates) AddCheck(rate, 0, kMaNoLimit, QStringLiteral("Rate cannot be negative"));
  Body()->addLayout(grid);
}

TFrmEcrPrgTec1535EFT::TFrmEcrPrgTec1535EFT(QWidget* parent) : TFrmEcrPrgMntCtrl(parent) {
  setWindowTitle(QStringLiteral("Electronic Fund Transfer"));
  auto* form = new QFormLayout;
  for (int n = 1; n <= 4; ++n) {
    // The length follows the highest value allowed: two characters for timer 1, which ends at 60,
    // and three for the others, which end at 255.
    QLineEdit* timer = MaEntry(this, QStringLiteral("edtTimer%1").arg(n), n == 1 ? 2 : 3);
    form->addRow(QStringLiteral("Timer %1 Setting").arg(n), timer);
    // This form has one row, so the timer's number is part of the field name, "Timer1" to
    // "Timer4", and not a key value.
    BindField(timer, QStringLiteral("Timer%1").arg(n));
    if (n == 1)
      SetEntryRange(timer, 5, 60, QStringLiteral("Please enter a positive number between 5 and 60"));
    else
      SetEntryRange(timer, 1, 255, QStringLiteral("Please enter a positive number between 1 and 255"));
  }
  QCheckBox* receipt = MaCheck(this, QStringLiteral("chkNoPrntOnRcpt"), QStringLiteral("Account Number is not printed on Receipts."));
  QCheckBox* journal = MaCheck(this, QStringLiteral("chkNoPrntOnRcptJrnl"),
                               QStringLiteral("Account Number is not printed on Receipt Draft/Journal."));
  BindField(receipt, QStringLiteral("NoPrntOnRcpt"));
  BindField(journal, QStringLiteral("NoPrntOnRcptJrnl"));
  form->addRow(receipt);
  form->addRow(journal);
  Body()->addLayout(form);
}

void TFrmEcrPrgTec1535EFT::btnOKClick(QAbstractButton* sender) {
  // Cleared before the check, so that a refused OK leaves the form unaccepted even after an
  // earlier success.
  m_accepted = false;
  // A value out of range ends the method here, before the inherited OK is reached.
  if (!EntriesInRange()) return;
  TFrmEcrPrgMntCtrl::btnOKClick(sender);
}
