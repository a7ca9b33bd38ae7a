#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

#include "tools/tecsim/TecSim.h"

// The program tables of an Fs2600 as the simulated register holds them: for
// each its code, its records and how many of them it puts into a block. The
// records are what the PC's tables read and write back unchanged: every
// field holds a value its codec carries both ways (valid BCD digits, times
// of the day, the register's "no time" mark), and the bytes of flags hold
// bits the tables name no flag for as well.
namespace TecSimFs2600Programs {

struct TProgram {
  const char* Name;   // the program's name on the PC
  QByteArray Code;    // the register's program code
  int RecSize = 0;
  int FirstBlock = 0;  // records in the register's first block
  int PerBlock = 0;    // and in every later one
  std::vector<QByteArray> Records;
};

// Every table the register serves, in no particular order.
const std::vector<TProgram>& Programs();
const TProgram* ProgramNamed(const QString& name);

// The register's PLU record N, as "PLU" holds it; and a PLU file of Count of
// them, served in the blocks of "PLU".
QByteArray PluRecord(int n);
TProgram Plus(int count);

// The register's answer to a request for Program: its records in blocks.
std::vector<QByteArray> Answer(const TProgram& program);

// Makes Sim answer requests for every table above.
void Serve(TTecSim& sim);

}  // namespace TecSimFs2600Programs
