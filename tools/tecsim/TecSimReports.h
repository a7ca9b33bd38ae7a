#pragma once

#include <QByteArray>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "tools/tecsim/TecSim.h"
#include "tools/tecsim/TecSimModels.h"

// The department and PLU reports of the 1450/1650 family as the simulated
// register sends them, and the block framing every report of the family
// shares. The four models send these two reports alike. Every line comes
// from a rule a test can work out again (Amount and Count of
// TecSimModels.h), over the departments and PLUs of the register's own
// program tables (DeptRecord, PluRecord), so that what the PC stored, and
// what its printouts show, can be checked against what the register sent.
namespace TecSimModels {

// --- Block framing. ---
namespace Framing {

// Unsigned packed BCD, Bytes long, most significant first.
QByteArray Bcd(int64_t value, int bytes);
// The bytes of Values, each cut to 8 bits.
QByteArray Bytes(std::initializer_list<int> values);
// Signed packed BCD: the digits, then the sign nibble (0xD negative, 0xC positive).
QByteArray SignedBcd(int64_t value, int bytes);
void Put(QByteArray& frame, int at, const QByteArray& bytes);
// Cents as the amount the PC stores.
double Cents(int64_t cents);
// A quotient kept in a whole-number column: halves go to the even neighbour.
double Whole(int64_t value, int64_t divisor);
// A 16-byte record of zeros with Kind at +0.
QByteArray Rec(char kind);
// A report block laid out as on the line (two bytes for DLE STX first, three
// for DLE ETX and the check byte last) with Record from offset 30; Index 0
// is the header block.
QByteArray ReportBody(const TTecSim::TRequest& request, int index, char mark, const QByteArray& record);
// The body of such a block: less DLE STX, DLE ETX and the check byte.
QByteArray Body(const QByteArray& frame);
// The header block's body: the register date, its number and the counter.
QByteArray HeaderBlock(const TTecSim::TRequest& request, int zCounter);
// The body of a block that ends a report without a record, the counter 10
// bytes before its end.
QByteArray EndBlock(const TTecSim::TRequest& request, int index, int zCounter);

}  // namespace Framing

// --- The department report ("5"). ---
//
// Sixteen-byte records, fourteen to a block: first the nine lines of each
// department of the program table in code order, then two lines for each
// group, two for each major group, and the reset line. A record is the
// line's kind character at +0, its level at +2 (3 department, 2 group, 1
// major group), at +4 the code (a department's, group's or major group's
// gross line) or the kind of total, and the 16-byte total item (5 bytes not
// read, amount 6 bytes, count 5 bytes) from +0. The answer is a header
// block, the data blocks (mark "M") and an end block with no record.

// The lines, in the order the register sends them; the enumerators' order
// is that of the register's list (0 gross sales to 13 the reset line).
enum class TDeptTotal {
  GS,      // gross sales, +0 "3"
  GS2,     // the second gross count (a count only)
  Disc,    // discount
  Rtn,     // returns
  SCPN,    // store coupons
  VdCor,   // voids and corrections
  RegNeg,  // negative registrations
  DP,      // department total
  NegDP,   // negative department total
  GpGS,    // group gross sales, +0 "3"
  GpTL,    // group total
  MgpGS,   // major-group gross sales, +0 "3"
  MgpTL,   // major-group total
  Reset,   // the reset line, +0 "6"
};
constexpr int kDeptLineKinds = 9;  // the lines of one department, GS to NegDP
constexpr int kGroups = 4;         // groups 1 to 4 (DeptRecord's "LinkGP")
constexpr int kMajorGroups = 3;    // major groups 1 to 3 (DeptRecord's "LinkMGP")
constexpr int kDeptReportRecords = kDepts * kDeptLineKinds + 2 * kGroups + 2 * kMajorGroups + 1;
constexpr int kDeptRecordsPerBlock = 14;

struct TDeptLine {
  TDeptTotal Total;
  int Code;        // the department, group or major group; 0 on the reset line
  int64_t Amount;  // cents
  int64_t Count;   // as sent
};

// Whether department Code sold anything: departments 4 and 8 sold nothing,
// so all their lines are zero. In every other department the coupon (SCPN)
// and negative department (NegDP) lines are zero. Every other line of a
// department carries Amount(Code, kind) and Count(kind), the kind its place
// in the department's nine lines (0 GS to 8 NegDP); a group's lines carry
// Amount(20 + group, 0 or 1), a major group's Amount(30 + major group, 0
// or 1), each with Count(0 or 1); the reset line carries the amount 0 and
// the register's counter as its count.
bool DeptSold(int code);
std::vector<TDeptLine> DeptLines(int zCounter);
QByteArray DeptLineRecord(const TDeptLine& line);

// --- The PLU report ("7"). ---
//
// One 32-byte entry (two 16-byte units) for each PLU of the program table in
// code order, seven to a block: the PLU's department at +4 (packed BCD), its
// code at +9 (7 bytes), the amount at +21 (6 bytes, signed) and the
// quantity in hundredths at +27 (5 bytes, signed). The answer is a header
// block, the data blocks (mark "M") and an end block with no record. The
// same answer serves the PLU and the "PLU By Dept." reads: the register
// knows one PLU report.

// PLU N (from 1) of the program table: its code and its department.
int64_t PluCode(int n);
int PluDept(int n);

struct TPluLine {
  int Plu;           // N, from 1
  int64_t Code;      // PluCode(N)
  int Dept;          // PluDept(N)
  int64_t Amount;    // cents
  int64_t Quantity;  // hundredths of an item
};

// PLUs 5 and 10 sold nothing; PLU N else carries Amount(N, N - 1) and the
// quantity Count(N - 1) (N whole items), so PLUs 4, 8 and 12 are negative.
std::vector<TPluLine> PluLines();
QByteArray PluLineRecord(const TPluLine& line);
constexpr int kPlusPerReportBlock = 7;

// The answers of the two reports.
std::vector<QByteArray> DeptReport(const TTecSim::TRequest& request, int zCounter);
std::vector<QByteArray> PluReport(const TTecSim::TRequest& request, int zCounter);

}  // namespace TecSimModels
