#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <map>
#include <vector>

#include "tools/tecsim/TecSim.h"
#include "tools/tecsim/TecSimModels.h"

// The reports of the Fs2600 as the simulated register sends them. Every
// total comes from the rules of TecSimModels.h (Amount, Count, GrandTotal),
// and each report also says which rows the PC must store from it, column by
// column, so that a test can hold what was stored against what was sent.
namespace TecSimFs2600 {

struct TReport {
  QString Name;      // as the PC's report is named
  QByteArray Code;   // the report code the register is asked for
  bool Periodic;     // read from the periodic area (the mode letters R and V)
  bool SecondPassZ;  // a read and reset comes in two passes
};

// The reports an Fs2600 machine offers, in the model's list order.
const std::vector<TReport>& Reports();

// A stored row as expected: the value of each column named (a number as a
// double, a text as a QString, an invalid QVariant for an empty column).
using TRow = std::map<QString, QVariant>;

// The rows the PC must store from the answer to Report with the reset
// counter ZCounter, in the order of the report table's key.
std::vector<TRow> ExpectedRows(const TReport& report, int zCounter);

// The answer to a report request: the header block, the data blocks and
// the end block; a periodic area is asked for with R and V.
std::vector<QByteArray> Report(const TTecSim::TRequest& request, int zCounter);

// Makes Sim an Fs2600.
void Serve(TTecSim& sim);

}  // namespace TecSimFs2600
