#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <map>
#include <vector>

// The reports and program tables of the Ma1535 as the simulated register
// keeps them. A report is a run of 45-byte data parts; every value in them
// comes from a rule over the report, the block, the value's place and the
// report's generation (how often the register has reset it), so that what
// the PC stored can be held against what the register sent. The bytes no
// value of a block takes hold 99, which would show as a wrong number
// wherever a value were read from the wrong place.
namespace TecSimMa1535 {

struct TReport {
  QString Name;   // as the PC's report is named
  QString Class;  // the PC's report class, which names its table
  uint8_t Code;   // the report code of the request
};

// The reports a Ma1535 machine offers, in the model's list order.
const std::vector<TReport>& Reports();
const TReport* ReportNamed(const QString& name);

// The data parts of the answer to the report of Code in its Generation;
// none for a code the register does not know.
std::vector<QByteArray> ReportData(uint8_t code, int generation);

// The names the PC finds in its program tables, by number; a number not
// there is stored as "Undefined".
struct TNames {
  std::map<int64_t, QString> cashiers;
  std::map<int64_t, QString> depts;
  std::map<int64_t, QString> groups;
};

// A stored row as expected: the value of each column named (a number as a
// double, a text as a QString).
using TRow = std::map<QString, QVariant>;

// The rows the PC stores from the answer of Report in Generation, in the
// order of the report table's key.
std::vector<TRow> ExpectedRows(const TReport& report, int generation, const TNames& names = {});

// --- Program tables. ---

// The register's cashier (0x02), department (0x03) and department group
// (0x13) tables, in register records, and the names the PC takes from them.
constexpr uint8_t kCashierCode = 0x02;
constexpr uint8_t kDeptCode = 0x03;
constexpr uint8_t kDeptGrpCode = 0x13;
constexpr int kCashiers = 2;
constexpr int kDepts = 10;
constexpr int kGroups = 4;
std::vector<QByteArray> CashierRecords();
std::vector<QByteArray> DeptRecords();
std::vector<QByteArray> DeptGrpRecords();
TNames RegisterNames();

}  // namespace TecSimMa1535
