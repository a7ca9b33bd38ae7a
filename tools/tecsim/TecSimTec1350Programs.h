#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

#include "tools/tecsim/TecSim.h"

// The program tables of a TEC 1350 as the simulated register holds them: for
// each its one-byte code, its records and how many of them it puts into a
// block. The records are what the PC's tables read and write back unchanged:
// valid BCD digits, times of the day, the register's "inactive" mark, texts
// of characters that read back as the same byte (among them "F", 0x10, as
// the line doubles it, the backslash and e acute), tax brackets as far as
// the taxes reach. The keyboard is the register's 171 keys, and its preset
// codes follow it.
namespace TecSimTec1350Programs {

struct TProgram {
  const char* Name;  // the program's name on the PC
  char Code = 0;     // the register's program code
  int RecSize = 0;
  int PerBlock = 0;  // records in each of the register's blocks
  std::vector<QByteArray> Records;
};

// Every table the register sends, in no particular order.
const std::vector<TProgram>& Programs();
const TProgram* ProgramNamed(const QString& name);
const TProgram* ProgramCoded(char code);

// Register text of Width bytes: digits, capitals and blanks in the
// register's code, then Tail's bytes as they are, blank-filled.
QByteArray Text(const char* text, int width, const QByteArray& tail = {});
// The register's PLU record of code N, at Cents, named "PLU" and N.
QByteArray PluRecord(int n, int cents);

// The register's answer to a request for Program: its records in blocks of
// the 1350, typed 22 first, 20 in between, 24 last, 26 alone.
std::vector<QByteArray> Answer(const TProgram& program);
// The records of the data frames of one send, one after the other (the first
// frame carries 8 bytes more in front of them).
QByteArray SentRecords(const std::vector<QByteArray>& frames);

// Makes Sim answer requests for every table above.
void Serve(TTecSim& sim);

}  // namespace TecSimTec1350Programs
