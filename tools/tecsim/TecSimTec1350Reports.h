#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <map>
#include <vector>

#include "tools/tecsim/TecSim.h"

// The reports of a TEC 1350 as the simulated register sends them. An answer
// is a first part of one block (type 26), then the header block (22), the
// data blocks (20) and a last block (24, "$") that holds no record and the Z
// counter in its last two bytes. The register echoes the mode letter at
// offset 9 of the frame; the header carries the register date 2026-12-17 at
// 16, the register number 1 at 23 and the counter before its trailer. Every
// total comes from the rules of TecSimModels.h (Amount, Count, GrandTotal),
// and each report says which rows the PC must store from it, so that a test
// can hold what was stored against what was sent.
namespace TecSimTec1350Reports {

struct TReport {
  QString Name;    // as the PC's report is named
  char Code;       // the one-byte report code
  bool Periodic;   // read from the periodic area (the mode letters A and C)
};

// The seven reports in the model's list order, then the periodic reads of
// the reports that have a periodic area.
const std::vector<TReport>& Reports();

// A stored row as expected: the value of each column named (a number as a
// double, a time as a QTime, a text as a QString, an invalid QVariant for an
// empty column).
using TRow = std::map<QString, QVariant>;

// The rows the PC must store from the answer to Report, in the order of the
// report table's key.
std::vector<TRow> ExpectedRows(const TReport& report);

// The codes of the PLUs the PLU reports carry; the last is one the
// register's PLU table does not hold.
const std::vector<int>& PluCodes();

// The answer to a report request; a later pass of a read and reset is
// answered with one block of type 26 that holds no report data.
std::vector<QByteArray> Report(const TTecSim::TRequest& request, int zCounter);

// The frame of a body as the PC stores it: DLE STX, the body, DLE ETX and
// the check byte 00.
QByteArray Frame(const QByteArray& body);

// Makes Sim answer the 1350's report requests.
void Serve(TTecSim& sim);

}  // namespace TecSimTec1350Reports
