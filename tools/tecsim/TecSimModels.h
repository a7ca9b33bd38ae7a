#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>
#include <ostream>
#include <vector>

#include "tools/tecsim/TecSim.h"

// The registers of the 1450/1650 family as the simulated register plays
// them: their Financial, Media and Cashier answers with the real record
// sizes and block counts, their Department and PLU reports (TecSimReports.h,
// which this header brings along), and their department and PLU tables in
// register records. Every total comes from a rule (Amount, Count, GrandTotal) that a
// test can work out again, so what the PC stored can be checked against
// what the register sent.
enum class TTecSimModel { Fs1450, Ma1450, Fs1650, Ma1650, Fs2600 };

// Test output names a model by its name.
void PrintTo(TTecSimModel model, std::ostream* os);

namespace TecSimModels {

constexpr TTecSimModel kAll[] = {TTecSimModel::Fs1450, TTecSimModel::Ma1450, TTecSimModel::Fs1650,
                                 TTecSimModel::Ma1650};

// The model's name, as the PC's model classes give it ("Fs1450").
QString ModelName(TTecSimModel model);
std::optional<TTecSimModel> ModelNamed(const QString& name);

// --- Reports. ---
//
// A report block is a frame of 30 bytes before its record and 3 after it
// (DLE ETX and the check byte): byte 4 "1", the mode letter at 9, the code
// at 10, the block mark at 12 ("S" first, "M", "E" last). The header block
// carries the register date (2026-12-17) at 20, the register number 1 at 27
// and the reset counter 10 bytes before its end. The totals are 16-byte
// items: 5 bytes not read, the amount (6 bytes of signed packed BCD) and the
// count (5 bytes); the financial report's first two items carry a 9-byte
// amount and no count.

// The amount in cents and the count of the item in place Slot of a report's
// totals; Base is 0 for the financial and media reports and the cashier's
// number (from 1) in the cashier report. Every fourth amount is negative.
int64_t Amount(int base, int slot);
int64_t Count(int slot);
// The 9-byte amounts of the financial report's first two items ("GT",
// "Net GT"), in cents.
int64_t GrandTotal(int slot);

// The cashier of number N (from 1): its code and its two 6-character names.
int CashierCode(int cashier);
QByteArray UpperName(int cashier);
QByteArray LowerName(int cashier);

// The number of cashiers a model's cashier report gives when asked for none.
constexpr int kDefaultCashiers = 2;

// The blocks of a model's answer to a report request: Financial ("A"),
// Media ("B"), Cashier ("D", with Cashiers cashiers), Department ("5") and
// PLU ("7", which the PLU and "PLU By Dept." reads both ask for) as the
// model sends them; any other code gets the simulator's default answer.
std::vector<QByteArray> Report(TTecSimModel model, const TTecSim::TRequest& request, int zCounter,
                               int cashiers = kDefaultCashiers);

// The data blocks of one report of the model: their record lengths (the
// blocks' lengths less 33), the header and end blocks left out.
std::vector<int> FinancialRecords(TTecSimModel model);
std::vector<int> CashierRecords(TTecSimModel model);

// --- Program tables. ---

// Record N (from 1) of the register's department table (32 bytes) and of
// its PLU table (47 bytes), in the layout the four models share; the PLU
// codes rise with N.
QByteArray DeptRecord(int n);
QByteArray PluRecord(int n);
constexpr int kDepts = 10;
constexpr int kPlus = 12;
// Records per block the register sends.
constexpr int kDeptsPerBlock = 7;
constexpr int kPlusPerBlock = 5;

// The register's answer to a program request: Records, PerBlock to a block.
std::vector<QByteArray> ProgramAnswer(const QByteArray& code, const std::vector<QByteArray>& records, int perBlock);
// The record bytes of the data frames the PC sent, one after the other (the
// first frame of a send carries a longer header).
QByteArray SentRecords(const std::vector<QByteArray>& frames);
// The records each frame of a send carried.
std::vector<QByteArray> SentFrameRecords(const std::vector<QByteArray>& frames);

// Makes Sim the model's register: its report answers and its department
// ("P5") and PLU ("P7") tables.
void Serve(TTecSim& sim, TTecSimModel model, int cashiers = kDefaultCashiers);

}  // namespace TecSimModels

// The department and PLU reports, over the tables above.
#include "tools/tecsim/TecSimReports.h"  // IWYU pragma: export
