#pragma once

#include <QString>
#include <array>
#include <optional>

#include "framework/forms/EcrPrgMntCtrlFm.h"
#include "tec/program/forms/EcrPrgTecDateTimeFM.h"
#include "tec/program/forms/EcrPrgTecHrRangeFM.h"

class QLineEdit;
class TKorvaneEdit;

// The 1350's editors of a handful of amounts, rates and times. Every check
// runs as the user leaves the entry typed into, with its message in the
// user's units (dollars, percent), and again at OK, where the first failing
// one keeps the form open with the focus on its entry.

// The amount a listing capacity stands for, in cents: a two-digit number
// whose first digit is the amount's top digit and whose second is how many
// digits it has (53: $5.99). Nothing for a value that is not 0 or two digits
// with a second digit of 1 to 7.
std::optional<qint64> Tec1350ListingCapacity(int value);
// "$5.99".
QString Tec1350DollarText(qint64 cents);

// "Non-Taxable Amount Limit": $0.00 to $99.99.
class TfrmEcrPrgTec1350CaTax : public TFrmEcrPrgMntCtrl {
  Q_OBJECT

public:
  explicit TfrmEcrPrgTec1350CaTax(QWidget* parent = nullptr);
  QLineEdit* edtCaTax() const;
  void btnOKClick(QAbstractButton* sender) override;
};

// "Cash Key Price": the prices of the three cash keys, $0.00 to $9,999.99.
class TfrmEcrPrgTec1350Cash : public TFrmEcrPrgMntCtrl {
  Q_OBJECT

public:
  explicit TfrmEcrPrgTec1350Cash(QWidget* parent = nullptr);
  QLineEdit* edtCash(int n) const;
  void btnOKClick(QAbstractButton* sender) override;
};

// "Other": the drawer warning, the register number, the vendor coupon, the
// GST rate and the listing capacities of the media, each capacity shown
// beside it as the amount it allows.
class TfrmEcrPrgTec1350Other : public TFrmEcrPrgMntCtrl {
  Q_OBJECT

public:
  static constexpr int kCapacities = 7;
  explicit TfrmEcrPrgTec1350Other(QWidget* parent = nullptr);
  QLineEdit* Entry(const char* name) const;
  QLineEdit* edtDigits(int n) const { return m_digits.at(static_cast<size_t>(n - 1)); }
  QLineEdit* edtAmount(int n) const { return m_amounts.at(static_cast<size_t>(n - 1)); }

  void FormActivate() override;
  void btnOKClick(QAbstractButton* sender) override;
  // Shows the amount of digits field N; false, told and focused, when its value cannot be one.
  bool edtDigits1Exit(int n, bool tell = true);

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  std::array<QLineEdit*, kCapacities> m_digits{};
  std::array<QLineEdit*, kCapacities> m_amounts{};
};

// "Date/Time": the clock the register is set to, and whether it gets the
// computer's time of the moment of sending instead. The 1350 keeps no day
// of the week and no seconds.
class TfrmEcrPrgTec1350DateTime : public TfrmEcrPrgTecDateTime {
  Q_OBJECT

public:
  explicit TfrmEcrPrgTec1350DateTime(QWidget* parent = nullptr);
  void FormActivate() override;
  void btnOKClick(QAbstractButton* sender) override;
};

// The rate editors of rows found by "Number": each entry a typed number
// field with its mask and range, written on OK.
class TfrmEcrPrgTec1350Rates : public TFrmEcrPrgMntCtrl {
  Q_OBJECT

public:
  TKorvaneEdit* edtRate(int n) const { return m_rates.at(n - 1); }
  int Rates() const { return static_cast<int>(m_rates.size()); }
  void FormActivate() override;
  void btnOKClick(QAbstractButton* sender) override;

protected:
  // Labels, one entry each, with the entries' mask and range.
  TfrmEcrPrgTec1350Rates(const QString& caption, const QStringList& labels, const QString& suffix,
                         const QString& mask, const QString& low, const QString& high, QWidget* parent);

private:
  QList<TKorvaneEdit*> m_rates;
};

// "Foreign Currency": the exchange rates of currencies 1 to 4.
class TfrmEcrPrgTec1350FrCur : public TfrmEcrPrgTec1350Rates {
  Q_OBJECT

public:
  explicit TfrmEcrPrgTec1350FrCur(QWidget* parent = nullptr);
};

// "Percent Rate": the preset rates of the %+ and %- keys.
class TfrmEcrPrgTec1350PrctRate : public TfrmEcrPrgTec1350Rates {
  Q_OBJECT

public:
  explicit TfrmEcrPrgTec1350PrctRate(QWidget* parent = nullptr);
};

// "Hourly Range Table": as the brand's.
class TfrmEcrPrgTec1350HrRange : public TfrmEcrPrgTecHrRange {
  Q_OBJECT

public:
  explicit TfrmEcrPrgTec1350HrRange(QWidget* parent = nullptr);
};
