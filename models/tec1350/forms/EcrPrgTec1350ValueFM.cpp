/*
 * Holds the smaller forms that edit single values of the 1350: amounts, listing capacities, the
 * clock and numbered rates. Each OK handler first clears m_accepted, then stores or writes its
 * values, and reaches the base class's OK only when that succeeded, so a failure keeps the form
 * open. The amount forms store their entries and then test the ranges set in their constructors.
 * The clock and the rates move their values between controls and table themselves. Controls are
 * found by object name, so the names given in the constructors and those asked for by the
 * accessors have to agree.
 */
#include "models/tec1350/forms/EcrPrgTec1350ValueFM.h"

#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimeEdit>
#include <QButtonGroup>
#include <QAbstractButton>
#include <limits>

#include "framework/forms/KorvaneEdit.h"
#include "platform/Messages.h"
#include "platform/db/Table.h"
#include "tec/program/forms/EcrPrgTecFieldControls.h"

namespace {

// Passed as the high end of a range when only the low end is to count.
constexpr double kNoLimit1350 = std::numeric_limits<double>::max();

// What the user typed reaches the row before the checks at OK read it.
bool Store1350ForChecks(TFrmEcrPrgMnt& form) {
  // An exception from storing becomes a message and a false, which the OK handlers take as a
  // reason to stop.
  try {
    form.StoreControls();
    return true;
  } catch (const std::exception& e) {
    CurrentMessages().Show(TMsgKind::Error, QString::fromUtf8(e.what()));
    return false;
  }
}

// Gives null when no line edit has that name.
QLineEdit* Entry1350(const QWidget* form, const QString& name) {
  return form->findChild<QLineEdit*>(name);
}

void Refuse1350(QWidget* control, const QString& message) {
  // A hidden control is left alone; the message is shown all the same.
  if (control && control->isVisible()) control->setFocus(Qt::OtherFocusReason);
  CurrentMessages().Show(TMsgKind::Plain, message);
}

}  // namespace

// The first digit leads and nines fill up to the number of digits: 34 has 4 digits, so 3 grows to
// 39, 399 and 3999 cents, $39.99. The largest is 97 with $99,999.99. 0 is a valid capacity of
// nothing, while no result means a refused value, such as 5, 30 or 38.
std::optional<qint64> Tec1350ListingCapacity(int value) {
  if (value == 0) return 0;
  if (value < 10 || value > 99) return std::nullopt;
  const int digits = value % 10;
  if (digits < 1 || digits > 7) return std::nullopt;
  qint64 cents = value / 10;
  for (int i = 1; i < digits; ++i) cents = cents * 10 + 9;
  return cents;
}

// Whole cents throughout, so nothing is rounded: 3999 gives "$39.99" and 5 gives "$0.05".
QString Tec1350DollarText(qint64 cents) {
  return QStringLiteral("$%1.%2").arg(cents / 100).arg(cents % 100, 2, 10, QLatin1Char('0'));
}

// --- the amounts of one row ---

TfrmEcrPrgTec1350CaTax::TfrmEcrPrgTec1350CaTax(QWidget* parent) : TFrmEcrPrgMntCtrl(parent) {
  SetCheckTypedValues(false);
  setWindowTitle(QStringLiteral("Non-taxable Limit Amount Setting (applicable to only certain areas in Canada)"));
  AddTecControls(*this, Body(), {{"edtCaTax", "Taxable Amount", "Non-taxable Limit Amount", 5, {}}});
  // The range is tested in btnOKClick through EntriesInRange.
  SetEntryRange(edtCaTax(), 0, 99.99, QStringLiteral("Non-taxable Limit Amount must be between $0.00 and $99.99"));
}

QLineEdit* TfrmEcrPrgTec1350CaTax::edtCaTax() const {
  return Entry1350(this, QStringLiteral("edtCaTax"));
}

void TfrmEcrPrgTec1350CaTax::btnOKClick(QAbstractButton* sender) {
  m_accepted = false;
  // The order matters: the typed text is stored first, and a store that fails ends OK before the
  // ranges are looked at.
  if (!Store1350ForChecks(*this) || !EntriesInRange()) return;
  TFrmEcrPrgMntCtrl::btnOKClick(sender);
}

TfrmEcrPrgTec1350Cash::TfrmEcrPrgTec1350Cash(QWidget* parent) : TFrmEcrPrgMntCtrl(parent) {
  SetCheckTypedValues(false);
  setWindowTitle(QStringLiteral("Cash Key Price Set"));
  AddTecControls(*this, Body(),
                 {{"edtCash1", "Cash 1", "Cash 1", 7, {}}, {"edtCash2", "Cash 2", "Cash 2", 7, {}}, {"edtCash3", "Cash 3", "Cash 3", 7, {}}});
  // Relies on the names edtCash1 to edtCash3 given above, which edtCash(n) puts together from the
  // number.
  for (int n = 1; n <= 3; ++n)
    SetEntryRange(edtCash(n), 0, 9999.99, QStringLiteral("Cash %1 must be between $0.00 and $9,999.99").arg(n));
}

QLineEdit* TfrmEcrPrgTec1350Cash::edtCash(int n) const {
  return Entry1350(this, QStringLiteral("edtCash%1").arg(n));
}

void TfrmEcrPrgTec1350Cash::btnOKClick(QAbstractButton* sender) {
  m_accepted = false;
  // Same sequence as in the form above: store, test the ranges, then accept.
  if (!Store1350ForChecks(*this) || !EntriesInRange()) return;
  TFrmEcrPrgMntCtrl::btnOKClick(sender);
}

// --- Other ---

namespace {

// Read in parallel with the labels below: entry n - 1 of both belongs to capacity n, so "Chg" is
// shown as "Charge". A new capacity needs an entry at the same place in both.
const char* const kCapacityFields1350[] = {"AL/TL", "Check", "Chg", "Misc", "CPN", "Food Stamp", "ALDP"};
const char* const kCapacityLabels1350[] = {"AT/TL",  "Check Tender",       "Charge",
                                       "Miscellaneous Media", "Media-Coupon Tender", "Food Stamp Tender",
                                       "Listing Capacity for All Departments"};

}  // namespace

TfrmEcrPrgTec1350Other::TfrmEcrPrgTec1350Other(QWidget* parent) : TFrmEcrPrgMntCtrl(parent) {
  SetCheckTypedValues(false);
  setWindowTitle(QStringLiteral("Other"));
  AddTecControls(*this, Body(),
                 {{"edtDrwWng", "Drawer Wrng", "Drawer Warning Time (Sec.)", 2, {}},
                  {"edtRegNo", "Reg No", "Register No.", 6, {}},
                  {"edtVCpn", "VCPN", "Vender Coupon", 5, {}},
                  {"edtGSTRate", "GST Rate", "GST Rate (%)", 5, {}}});
  // Starts at 1, so a warning time of 0 is refused.
  SetEntryRange(Entry("edtDrwWng"), 1, kNoLimit1350, QStringLiteral("Drawer Warning Time must be between 1 and 99"));
  // The register takes six digits: a number above 99 passes.
  SetEntryRange(Entry("edtRegNo"), 0, kNoLimit1350, QStringLiteral("Register No. must be between 0 and 99"));
  SetEntryRange(Entry("edtVCpn"), 0, 99.99, QStringLiteral("Vendor Coupon must be between $0.00 and $99.99"));
  SetEntryRange(Entry("edtGSTRate"), 0, 99.99, QStringLiteral("GST Rate must be between 0% and 99.99%"));

  auto* box = new QGroupBox(QStringLiteral("Listing Capacity For Media Tender"), this);
  box->setObjectName(QStringLiteral("grpListingCap"));
  auto* grid = new QGridLayout(box);
  grid->addWidget(new QLabel(QStringLiteral("Digits"), box), 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("Amount"), box), 0, 2);
  // n counts from 1: it is the grid row under the headings, the number in the object names and,
  // less one, the index into the arrays.
  for (int n = 1; n <= kCapacities; ++n) {
    auto* label = new QLabel(QLatin1StringView(kCapacityLabels1350[n - 1]), box);
    auto* digits = new QLineEdit(box);
    digits->setObjectName(QStringLiteral("edtDigits%1").arg(n));
    digits->setMaxLength(2);
    auto* amount = new QLineEdit(box);
    amount->setObjectName(QStringLiteral("edtAmount%1").arg(n));
    // The amount is worked out from the digits and bound to no field, so it can be neither typed
    // nor reached by the focus.
    amount->setReadOnly(true);
    amount->setFocusPolicy(Qt::NoFocus);
    grid->addWidget(label, n, 0);
    grid->addWidget(digits, n, 1);
    grid->addWidget(amount, n, 2);
    m_digits[static_cast<size_t>(n - 1)] = digits;
    m_amounts[static_cast<size_t>(n - 1)] = amount;
    BindField(digits, QLatin1StringView(kCapacityFields1350[n - 1]));
    digits->installEventFilter(this);
    // textEdited comes only from the user's typing, not from setText, so a value loaded by code
    // does not mark the entry and is not complained about when the user just passes through.
    connect(digits, &QLineEdit::textEdited, digits, [digits] { digits->setProperty("capacityTyped", true); });
  }
  Body()->addWidget(box);
  auto* help = new QPlainTextEdit(this);
  help->setObjectName(QStringLiteral("mmoListingCap"));
  help->setReadOnly(true);
  help->setPlainText(QStringLiteral(
      "For Listing Capacity:\nA two digit number must be entered in the digits field.  The first digit is the value "
      "of the first digit in the amount field.  The second digit in the digits field, is the number of total digits "
      "in the amount field.\nExample:      34 = $39.99"));
  help->setFixedHeight(help->fontMetrics().lineSpacing() * 6);
  Body()->addWidget(help);
}

QLineEdit* TfrmEcrPrgTec1350Other::Entry(const char* name) const {
  return Entry1350(this, QLatin1StringView(name));
}

void TfrmEcrPrgTec1350Other::FormActivate() {
  TFrmEcrPrgMntCtrl::FormActivate();
  // Runs after the base class's activation and without telling: a stored value that is no capacity
  // shows $0.00 and brings up no message.
  for (int n = 1; n <= kCapacities; ++n) edtDigits1Exit(n, false);
}

// Sets the amount next to the digits and returns whether they are valid. An empty entry counts as
// 0. A refused value shows $0.00, and with tell set the message depends on the case: 30 is told
// about its second digit, 5 or letters about needing 0 or two digits.
bool TfrmEcrPrgTec1350Other::edtDigits1Exit(int n, bool tell) {
  QLineEdit* digits = edtDigits(n);
  QLineEdit* amount = edtAmount(n);
  const QString text = digits->text().trimmed();
  bool ok = text.isEmpty();
  const int value = ok ? 0 : text.toInt(&ok);
  const std::optional<qint64> cents = ok ? Tec1350ListingCapacity(value) : std::nullopt;
  amount->setText(Tec1350DollarText(cents.value_or(0)));
  if (cents) return true;
  if (tell) {
    const bool twoDigits = ok && value >= 10 && value <= 99;
    Refuse1350(digits, twoDigits ? QStringLiteral("Second digit of Value must be greater than 0")
                                 : QStringLiteral("Value must be 0 or two digits"));
  }
  return false;
}

bool TfrmEcrPrgTec1350Other::eventFilter(QObject* watched, QEvent* event) {
  // The base class sees the event first and its answer is returned unchanged; the check here never
  // swallows an event.
  const bool result = TFrmEcrPrgMntCtrl::eventFilter(watched, event);
  if (event->type() == QEvent::FocusOut) {
    const auto reason = static_cast<QFocusEvent*>(event)->reason();
    // Switching to another window or opening a popup such as the context menu is not leaving the
    // entry.
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
      for (int n = 1; n <= kCapacities; ++n)
        if (watched == edtDigits(n) && edtDigits(n)->property("capacityTyped").toBool()) {
          // The mark is cleared only when the value passes, so a refused one is checked again the
          // next time it is left.
          if (edtDigits1Exit(n)) edtDigits(n)->setProperty("capacityTyped", false);
        }
  }
  return result;
}

void TfrmEcrPrgTec1350Other::btnOKClick(QAbstractButton* sender) {
  m_accepted = false;
  // A capacity is told as it is left; one the register sent stays as it came.
  if (!Store1350ForChecks(*this) || !EntriesInRange()) return;
  TFrmEcrPrgMntCtrl::btnOKClick(sender);
}

// --- the clock ---

TfrmEcrPrgTec1350DateTime::TfrmEcrPrgTec1350DateTime(QWidget* parent) : TfrmEcrPrgTecDateTime(parent) {
  // The date alone is stored; neither this class's load nor its save handles a day of the week.
  cbxRegDay()->hide();
  cbxCompDay()->hide();
  // The table has fields for hour and minute only, so seconds are not shown.
  dtpRegTime()->setDisplayFormat(QStringLiteral("HH:mm"));
  dtpCompTime()->setDisplayFormat(QStringLiteral("HH:mm"));
}

void TfrmEcrPrgTec1350DateTime::FormActivate() {
  // The computer's clock is filled in before the table is looked at, so it shows even when there
  // is no row to load.
  const QDateTime now = QDateTime::currentDateTime();
  dtpCompDate()->setDate(now.date());
  dtpCompTime()->setTime(now.time());
  TTable* table = tblToUse();
  if (!table || !table->Active() || table->IsEmpty()) return;
  try {
    // Moves to the row only while browsing, so an edit under way is not disturbed.
    if (table->State() == TDataSetState::Browse) table->First();
    const QDate date(table->FieldByName(QStringLiteral("Year")).AsInteger(),
                     table->FieldByName(QStringLiteral("Month")).AsInteger(),
                     table->FieldByName(QStringLiteral("Day")).AsInteger());
    // A date such as month 13 goes to the handler below: the message names it, and the register's
    // time and the send choice are not loaded.
    if (!date.isValid())
      throw EConvertError(QStringLiteral("%1/%2/%3 is not a valid date")
                              .arg(table->FieldByName(QStringLiteral("Month")).AsString(),
                                   table->FieldByName(QStringLiteral("Day")).AsString(),
                                   table->FieldByName(QStringLiteral("Year")).AsString()));
    dtpRegDate()->setDate(date);
    // A time the register cannot hold is set to 0 and stored at once.
    const std::pair<const char*, int> parts[] = {{"Hour", 24}, {"Minute", 60}};
    int values[2] = {};
    for (int i = 0; i < 2; ++i) {
      TField& field = table->FieldByName(QLatin1StringView(parts[i].first));
      values[i] = field.AsInteger();
      // The limit itself is out of range: hour 23 stays, 24 becomes 0.
      if (values[i] >= 0 && values[i] < parts[i].second) continue;
      // Asked for each part, because Post ends the edit: when hour and minute are both out of
      // range, the second needs an edit of its own.
      if (table->State() == TDataSetState::Browse) table->Edit();
      field.SetAsInteger(0);
      table->Post();
      values[i] = 0;
    }
    dtpRegTime()->setTime(QTime(values[0], values[1]));
    // Any value other than 0 selects button 1.
    rgSend()->button(table->FieldByName(QStringLiteral("Computer")).AsInteger() != 0 ? 1 : 0)->setChecked(true);
  } catch (const std::exception& e) {
    // Only an edit still open is cancelled; a part already posted as 0 stays so.
    if (table->State() != TDataSetState::Browse) table->Cancel();
    CurrentMessages().Show(TMsgKind::Error, QString::fromUtf8(e.what()));
  }
}

void TfrmEcrPrgTec1350DateTime::btnOKClick(QAbstractButton* sender) {
  m_accepted = false;
  TTable* table = tblToUse();
  if (table && table->Active() && !table->IsEmpty()) {
    const QDate date = dtpRegDate()->date();
    const QTime time = dtpRegTime()->time();
    try {
      // An edit already open is carried on; a new one starts only from browsing.
      if (table->State() == TDataSetState::Browse) table->Edit();
      const std::pair<const char*, int> values[] = {{"Year", date.year()},   {"Month", date.month()},
                                                    {"Day", date.day()},     {"Hour", time.hour()},
                                                    {"Minute", time.minute()}, {"Computer", std::max(0, rgSend()->checkedId())}};
      for (const auto& [field, value] : values) table->FieldByName(QLatin1StringView(field)).SetAsInteger(value);
    } catch (const std::exception& e) {
      CurrentMessages().Show(TMsgKind::Error, QString::fromUtf8(e.what()));
      return;
    }
  }
  // Calls the OK of TFrmEcrPrgMntCtrl directly and so passes over whatever TfrmEcrPrgTecDateTime
  // does there, since the fields are already written above.
  TFrmEcrPrgMntCtrl::btnOKClick(sender);
}

// --- rates ---

TfrmEcrPrgTec1350Rates::TfrmEcrPrgTec1350Rates(const QString& caption, const QStringList& labels,
                                               const QString& suffix, const QString& mask, const QString& low,
                                               const QString& high, QWidget* parent)
    : TFrmEcrPrgMntCtrl(parent) {
  setWindowTitle(caption);
  auto* form = new QFormLayout;
  // The position in labels is also the row's key: the edit for label n loads and saves row n, so
  // the order of the labels must not change on its own.
  for (int n = 1; n <= labels.size(); ++n) {
    auto* rate = new TKorvaneEdit(this);
    rate->setObjectName(QStringLiteral("edtRate%1").arg(n));
    rate->SetDataType(TDataType::DTDouble);
    rate->SetEditMask(mask);
    rate->SetRangeLow(low);
    rate->SetRangeHigh(high);
    // One more than the mask leaves room for a sign: "0000.000000" has 11 characters and
    // "-9999.999999" has 12.
    rate->SetMaxLength(static_cast<int>(mask.size()) + 1);
    if (suffix.isEmpty()) {
      form->addRow(labels.at(n - 1), rate);
    } else {
      auto* row = new QHBoxLayout;
      row->addWidget(rate);
      row->addWidget(new QLabel(suffix, this));
      form->addRow(labels.at(n - 1), row);
    }
    // Kept in label order, the same order in which the rows are numbered.
    m_rates << rate;
  }
  Body()->addLayout(form);
}

void TfrmEcrPrgTec1350Rates::FormActivate() {
  TTable* table = tblToUse();
  if (!table || !table->Active()) return;
  for (int n = 1; n <= Rates(); ++n) {
    // The search moves the table to row n. A number without a row shows 0 and is disabled, so no
    // rate can be typed that would have nowhere to go.
    const bool found = table->FindKey({n});
    edtRate(n)->SetAsFloat(found ? table->FieldByName(QStringLiteral("Rate")).AsFloat() : 0.0);
    edtRate(n)->setEnabled(found);
    // A loaded rate must not count as typed by the user.
    edtRate(n)->setModified(false);
  }
  // The searches leave the table on the last row found, so it is put back to the start.
  table->First();
}

void TfrmEcrPrgTec1350Rates::btnOKClick(QAbstractButton* sender) {
  m_accepted = false;
  // A rate whose row the table lacks is written nowhere.
  if (!WriteNumberedRows(Rates(), [this](TTable& table, int n) {
        // n is the key under which FormActivate looked up the same edit. If the writing reports
        // failure, OK returns with m_accepted still false.
        table.FieldByName(QStringLiteral("Rate")).SetAsFloat(edtRate(n)->GetAsFloat());
      }))
    return;
  TFrmEcrPrgMntCtrl::btnOKClick(sender);
}

// Currency n is row n of the table. There is no suffix, and the range also takes negative rates.
TfrmEcrPrgTec1350FrCur::TfrmEcrPrgTec1350FrCur(QWidget* parent)
    : TfrmEcrPrgTec1350Rates(QStringLiteral("Foreign Currency Exchange Rate Setting"),
                             {QStringLiteral("Currency 1"), QStringLiteral("Currency 2"), QStringLiteral("Currency 3"),
                              QStringLiteral("Currency 4")},
                             QString(), QStringLiteral("0000.000000"), QStringLiteral("-9999.999999"),
                             QStringLiteral("9999.999999"), parent) {
  // Index 0 puts the heading above the rows the base constructor has already added.
  Body()->insertWidget(0, new QLabel(QStringLiteral("Exchange Rate"), this));
}

// Row 1 is the "% +" rate and row 2 the "% -" rate; swapping the labels would swap the rates. The
// mask gives three decimals, up to 99.999.
TfrmEcrPrgTec1350PrctRate::TfrmEcrPrgTec1350PrctRate(QWidget* parent)
    : TfrmEcrPrgTec1350Rates(QStringLiteral("% Key Preset Rate Setting Table"),
                             {QStringLiteral("% + Rate"), QStringLiteral("% - Rate")}, QStringLiteral("%"),
                             QStringLiteral("00.000"), QStringLiteral("0"), QStringLiteral("99.999"), parent) {}

TfrmEcrPrgTec1350HrRange::TfrmEcrPrgTec1350HrRange(QWidget* parent) : TfrmEcrPrgTecHrRange(parent) {
  // Only the title differs; loading, checking and saving are left to the base class.
  setWindowTitle(QStringLiteral("Hourly Range Table"));
}
