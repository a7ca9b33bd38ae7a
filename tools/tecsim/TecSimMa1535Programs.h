#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <vector>

// The program tables the simulated Ma1535 holds besides its cashiers,
// departments and department groups: one entry a register code, each record
// as the register keeps it and as the PC, having received it, sends it back.
namespace TecSimMa1535 {

struct TProgramTable {
  QString Name;  // the PC's name of the program the table is received by
  uint8_t Code;
  int RecSize;
  std::vector<QByteArray> Records;
};

// Every table, the followers of a chain after the table that leads it
// (named after the leading program).
const std::vector<TProgramTable>& ProgramTables();

constexpr uint8_t kPluCode = 0x04;
// The register's PLU file of Count records, PLU codes 1 to Count.
std::vector<QByteArray> PluRecords(int count);

}  // namespace TecSimMa1535
