/*
 * Fills and presents the Ma1650 reports where they depart from the brand's. A PLU record first
 * passes through the brand's ProcessRecord; its row is then corrected from the model's PLU table,
 * searched by the record's code: a weight replaces the piece count, and the by-department report
 * adds the department. The financial report checks that its poll exists before it prints.
 */
#include "models/tec1450_1650/report/EcrRptTecMa1650.h"

#include <cmath>

#include "framework/EcrUnit.h"
#include "framework/ObjPerst.h"
#include "framework/PolledDataServices.h"
#include "platform/Messages.h"
#include "tec/report/EcrRptTecGroup.h"

// The second name is the parent in the class information. For the cashier and financial reports it
// is the argument of the reader template, not the template itself.
TW_DEFINE_CLASS(tEcrRptTecMa1650, tEcrRptTec)
TW_DEFINE_CLASS(tEcrRptTecMa1650Cashier, tEcrRptTecMa1650)
TW_DEFINE_CLASS(tEcrRptTecMa1650Financial, tEcrRptTecMa1650)
TW_DEFINE_CLASS(tEcrRptTecMA1650PLU, tEcrRptTecPLU)
TW_DEFINE_CLASS(tEcrRptTecMA1650PLUByDept, tEcrRptTecMA1650PLU)

namespace {

constexpr char kPluProgram[] = "tEcrPrgTecMa1650PLU";

// The register's code of the PLU as the PLU table keys it: its plain digits.
QString PluKey(tEcrRptTec& rpt, const TEcrBlock& block, int pos) {
  // Seven BCD bytes hold 14 digits, high digits first, and the number drops leading zeros: 00 02
  // 12 34 56 78 90 becomes "21234567890".
  return QString::number(rpt.BcdNumFromBuf(block, pos + 9, 7, false));
}

}  // namespace

// --- cashier ---

const TEcrOptionsDialogClass* tEcrRptTecMa1650Cashier::GetOptFrmClass() const {
  return TecRptOptionsDialog(QStringLiteral("TfmEcrRptOptTecCash"));
}

const EcrRptTecFamily::TCashierLayout& tEcrRptTecMa1650Cashier::Layout() const {
  // Static, so the returned reference outlives the call; built on the first one.
  static const EcrRptTecFamily::TCashierLayout layout = EcrRptTecFamily::MaCashierLayout(false);
  return layout;
}

// --- financial ---

const TEcrOptionsDialogClass* tEcrRptTecMa1650Financial::GetOptFrmClass() const {
  return TecRptOptionsDialog(QStringLiteral("TfmEcrRptOptTec"));
}

// The poll is checked only when there is a printout that can be created; otherwise the call goes
// straight on to PresentWithNames.
void tEcrRptTecMa1650Financial::Present(bool print, int32_t pollId) {
  const TEcrPrintoutClass* printout = GetQrClass();
  if (printout && printout->create) {
    OpenAllPolls();
    if (!dmAllPolls()->tblAllPolls()->FindKey({pollId})) {
      CurrentMessages().Show(TMsgKind::Plain, QStringLiteral("No Data Available"));
      return;
    }
  }
  PresentWithNames(print, pollId, QStringLiteral("tEcrPrgTecFinRptItem"));
}

// --- PLU ---

int64_t tEcrRptTecMA1650PLU::RandomWeightHundredths(int64_t amountCents, int64_t priceCents) {
  // Works on whole numbers, comparing twice the remainder with the price. 0.75 / 2.00: 7500 / 200
  // is 37, remainder 100; twice that equals the price and 37 is odd, so 38. A negative amount has
  // a negative remainder and rounds down by the second test, -37 to -38. The price must be above
  // zero.
  const int64_t numerator = amountCents * 100;
  int64_t q = numerator / priceCents;
  const int64_t twice = 2 * (numerator % priceCents);
  if (twice > priceCents || (twice == priceCents && q % 2 != 0)) ++q;
  if (twice < -priceCents || (twice == -priceCents && q % 2 != 0)) --q;
  return q;
}

TTable* tEcrRptTecMA1650PLU::PluTable() {
  // Looked up once; opened again should the program have closed its table since.
  if (!m_looked || (m_pluTable && !m_pluTable->Active())) {
    m_pluTable = OwnProgramTable(*this, QString::fromLatin1(kPluProgram));
    // Set even when no table was found, so that a model without one is asked once and not for each
    // record.
    m_looked = true;
  }
  return m_pluTable;
}

void tEcrRptTecMA1650PLU::ApplyRandomWeight(TTable& table, const TEcrBlock& block, int pos) {
  // Random-weight codes begin with the digits 0002.
  if (block[static_cast<size_t>(pos + 9)] != 0x00 || block[static_cast<size_t>(pos + 10)] != 0x02) return;
  TTable* plus = PluTable();
  if (!plus) return;
  // FindKey searches by the current index, so the index is set before each search.
  plus->SetIndexName(QString());
  if (!plus->FindKey({PluKey(*this, block, pos)})) return;
  const TField& price = plus->FieldByName(QStringLiteral("Preset Price"));
  if (price.IsNull()) return;
  const double priceValue = price.AsFloat();
  // The limit lies below 2^53, up to which a double holds each whole number exactly, and keeps the
  // doubled remainder within 64 bits.
  if (!std::isfinite(priceValue) || priceValue * 100 > 9.0e15) return;
  // Rounded, not cut: 0.29 * 100 gives 28.999999999999996, which must become 29.
  const int64_t priceCents = std::llround(priceValue * 100);
  if (priceCents <= 0) return;
  const int64_t amountCents = BcdNumFromBuf(block, pos + 21, 6, true);
  table.FieldByName(QStringLiteral("GS Item"))
      .SetAsFloat(static_cast<double>(RandomWeightHundredths(amountCents, priceCents)) / 100);
}

void tEcrRptTecMA1650PLU::ProcessRecord(TTable& table, const TEcrBlock& block, int& pos, int16_t index) {
  // Must come first: it fills the row whose "GS Item" is then replaced. The early returns of
  // ApplyRandomWeight leave the brand's value standing.
  tEcrRptTecPLU::ProcessRecord(table, block, pos, index);
  ApplyRandomWeight(table, block, pos);
}

// --- PLU by department ---

TTableDef tEcrRptTecMA1650PLUByDept::GetTableDef() const {
  return tEcrRptTecPLUByDept::PluByDeptTableDef();
}

void tEcrRptTecMA1650PLUByDept::ProcessRecord(TTable& table, const TEcrBlock& block, int& pos, int16_t index) {
  // Calls the brand's reader, not the parent's, so the random-weight rule runs once, at the end.
  tEcrRptTecPLU::ProcessRecord(table, block, pos, index);
  // Stays 0 without a PLU table, without a matching PLU or with an empty link.
  int64_t department = 0;
  if (TTable* plus = PluTable()) {
    plus->SetIndexName(QString());
    if (plus->FindKey({PluKey(*this, block, pos)})) {
      const TField& link = plus->FieldByName(QStringLiteral("Link-Dept"));
      if (!link.IsNull()) department = link.AsLargeInt();
    }
  }
  table.FieldByName(QStringLiteral("Department")).SetAsInteger(department);
  ApplyRandomWeight(table, block, pos);
}

void tEcrRptTecMA1650PLUByDept::Present(bool print, int32_t pollId) {
  PresentWithNames(print, pollId, QStringLiteral("tEcrPrgTecMa1650PLU"));
}

void RegisterEcrRptTecMa1650() {
  // Later calls return at once, so several callers may ask for the registration.
  static bool registered = false;
  if (registered) return;
  registered = true;
  RegisterStreamableClass<tEcrRptTecMa1650Cashier>(ReadEcrRpt, WriteEcrRpt);
  RegisterStreamableClass<tEcrRptTecMa1650Financial>(ReadEcrRpt, WriteEcrRpt);
  RegisterStreamableClass<tEcrRptTecMA1650PLU>(ReadEcrRpt, WriteEcrRpt);
  RegisterStreamableClass<tEcrRptTecMA1650PLUByDept>(ReadEcrRpt, WriteEcrRpt);
}
