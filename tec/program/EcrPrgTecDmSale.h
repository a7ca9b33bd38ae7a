#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QStringList>
#include <QString>
#include <optional>
#include <vector>

#include "tec/program/EcrPrgTecDmTable.h"

class TField;

class tEcr;

// One item of a sale list as its "List Items" lines keep it.
struct TSaleItem {
  QString pluNumber;   // the PLU's code as a number: "000123" is "123"
  QString descriptor;  // the PLU's name when it was added
  QString regPrice;    // its price then, in the user's currency format
  QString salePrice;   // in the user's currency format
  friend bool operator==(const TSaleItem&, const TSaleItem&) = default;
};

// "List Items": the count, then four lines per item, each ended by CR LF. A
// null blob is the single line "0". ReadSaleItems raises EConvertError when
// the count is no whole number.
QList<TSaleItem> ReadSaleItems(const QByteArray& blob);
QByteArray WriteSaleItems(const QList<TSaleItem>& items);
// The lines of a blob, as the lookup reads them.
QStringList SaleItemLines(const QByteArray& blob);
// A PLU code in its shortest decimal form: "000123" and "123.0" give "123";
// the text itself when it is no number.
QString PluNumberText(const QString& code);
// An amount in the user's currency format with two decimals ("$1.99").
QString SaleCurrencyText(double amount);
// The amount of a currency text in hundredths, exactly: the currency symbol
// (before or after the amount, of any length), blanks and grouping marks are
// left out, and either mark may be the decimal point ("$1,234.00",
// "1.234,00 EUR", "1,99"); a text with more than two decimals is rounded to
// whole hundredths (or, with Truncate, any fraction of a cent dropped).
// Nothing when the text holds no amount.
enum class TCentsRule { Round, Truncate };
std::optional<int64_t> ParseCurrencyCents(const QString& text, TCentsRule rule = TCentsRule::Round);
// When a PLU whose sale price was sent counts as changed: the minute of Now
// plus five minutes, so the PLU goes out again once its list has ended.
QDateTime SaleStampAfter(const QDateTime& now);

// The sale price of a PLU from the model's active sale lists, in
// hundredths: the first active list in "List Num" order that holds the PLU
// gives it. Nothing when the model has no sale list program, no active list
// holds the PLU, or it holds it without a readable price (EConvertError
// then). An item the list holds only in part (fewer than its four lines) is
// no match. Moves the sale table's cursor and nothing else.
// SaleClass names the model's sale list program when it is not of the sale
// list class (SaleListProgram).
inline const QString kTecSaleClass;
std::optional<int64_t> ActiveSalePriceCents(const tEcr& model, const QString& pluCode,
                                            TCentsRule rule = TCentsRule::Round,
                                            const QString& saleClass = kTecSaleClass);
// The sale prices of every PLU on the model's active sale lists as they
// stand when it is made, for a walk over many PLUs: Find answers what
// ActiveSalePriceCents would have answered then.
class TActiveSalePrices {
public:
  TActiveSalePrices(const tEcr& model, TCentsRule rule, const QString& saleClass = kTecSaleClass);
  std::optional<int64_t> Find(const QString& pluCode) const;
  // Find(code.AsString()), without making the text of a whole-number code.
  std::optional<int64_t> Find(const TField& code) const;

private:
  QHash<QString, QString> m_prices;  // the PLU's number and its sale price text
  TCentsRule m_rule;
};
// The same as an amount (cents / 100), for the PLU record writers; times 100
// and rounded it gives the cents back exactly.
bool ActiveSalePrice(const tEcr& model, const QString& pluCode, double& price);

// The model's sale lists: its program of the sale list class or of one
// derived from it; nullptr when it keeps none.
tEcrPrg* SaleListProgram(const tEcr& model);

// The fields a price change list is built with: the PLU table's code and
// price, the list's code and price, and the fields copied as they stand.
struct TPriceChangeFields {
  QString pluCode;
  QString pluPrice;
  QString listCode;
  QString listPrice;
  QStringList copied;
};
// Refills the price change program List from the rows of Plu: every PLU on
// an active sale list of List's model at its sale price (its "DtModified"
// then stamped SaleStampAfter(Started), so that it goes out again once its
// list has ended), and every other PLU whose "DtModified" is not earlier than
// the last sends of List, Plu and each of SentSince, at its own price. List's
// table is left open on its first row, Plu's and the sale lists' closed. A
// sale price that is no amount raises EConvertError and ends the build.
void BuildPriceChangeList(tEcrPrg& list, tEcrPrg* plu, const std::vector<const tEcrPrg*>& sentSince,
                          const TPriceChangeFields& fields, const QDateTime& started);

// The PLU sale lists: named, time-bounded price promotions kept on the PC
// only; never sent or received.
class tEcrPrgTecPLUSale : public tEcrPrgTecTable {
  TW_DECLARE_CLASS(tEcrPrgTecPLUSale)

public:
  explicit tEcrPrgTecPLUSale(TBare) : tEcrPrgTecTable(TBare{}) {}
  static const TTecTableDesc& TableDesc();
  const TTecTableDesc& Desc() const override { return TableDesc(); }
  void WriteRecord(TEcrBlock&, TTable&, int&, int) override {}
  void ProcessRecord(TTable&, const TEcrBlock&, int&, int16_t) override {}
  // Whether a list is active at Now: both bounds count.
  static bool IsActive(TTable& listRow, const QDateTime& now);
};

// The PLU program of a model by the model's class name:
// "tEcrTecMa1650", "tEcrTecFs1650", "tEcrTecMa1450", any other Fs1450; with
// Suffix "PLUChange" its "PLU Changes Only" program.
tEcrPrg* FindModelPluProgram(const tEcr& model, const QString& suffix = QStringLiteral("PLU"));

// "PLU Price Change": just before it is sent it is refilled with the PLUs on
// an active sale list (at their sale price) and those changed since the last
// send (at their own price).
class tEcrPrgTecPLUPrstPrc : public tEcrPrgTecTable, public tTecChangeList {
  TW_DECLARE_CLASS(tEcrPrgTecPLUPrstPrc)

public:
  explicit tEcrPrgTecPLUPrstPrc(TBare) : tEcrPrgTecTable(TBare{}) {}
  static const TTecTableDesc& TableDesc();
  const TTecTableDesc& Desc() const override { return TableDesc(); }
  void ProcessRecord(TTable&, const TEcrBlock&, int&, int16_t) override {}

  // Refills the table. The list is stamped with the time the build began:
  // a PLU changed after that, during the send too, is taken the next time.
  void BuildChangeList() override;
  // LastSnt := the time the list that was sent was built (now when none was).
  void MarkSent() override;
  double BuiltAt() const { return m_builtAt; }
  // The clock of the build; tests set it.
  static std::function<QDateTime()>& Clock();

private:
  double m_builtAt = 0;
};
