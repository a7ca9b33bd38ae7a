#pragma once

#include <QFile>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <cstdint>
#include <memory>

class tEcr;
class tEcrRpt;

// What the replay targets of TEC work files share. Their sources are built
// with TW_TEC_TBLSCN_LIBRARY naming the table-definition library.

// Readies the process once for replays into TEC tables: the root and the
// alias file in the process's own folder, the table library where the engine
// looks for it, log messages silenced, and the units registerUnits registers
// besides the machine unit. Returns the folder.
QString PrepareTecReplay(void (*registerUnits)());

// What the units keep for the run, closed before the engine's own statics go.
void FinalizeTecReplay();

// Makes File (a name in the replay folder) hold the work file of one input:
// every byte after the first, read from the start.
void WriteWorkFile(QFile& file, const uint8_t* data, size_t size);

// Replays one input into one of Tables (program table class names, picked by
// the first byte) as a session hands over a received work file; a receive
// that fails must leave the table's rows as they were. RegisterUnits is
// handed to PrepareTecReplay on the first input.
int ReplayTecProgramInput(const QStringList& tables, void (*registerUnits)(), const uint8_t* data, size_t size);

// Replays one input into one of Readers (report class names, picked by the
// first byte) of the model newModel makes, as a session hands over a
// received work file; Options sets the reader's options from the first byte.
// Bad bytes must end in the readers' own exceptions, after which the poll is
// taken out again. RegisterUnits is handed to PrepareTecReplay on the first
// input.
int ReplayTecReportInput(const QStringList& readers, std::unique_ptr<tEcr> (*newModel)(), void (*registerUnits)(),
                         void (*options)(tEcrRpt& rpt, uint8_t first), const uint8_t* data, size_t size);

// The options most readers take from the first byte: both modes (bit 5) and
// both kinds of reset (bit 6).
void SetTecReplayModeAndReset(tEcrRpt& rpt, uint8_t first);

// ReplayTecReportInput with SetTecReplayModeAndReset.
int ReplayTecReportInput(const QStringList& readers, std::unique_ptr<tEcr> (*newModel)(), void (*registerUnits)(),
                         const uint8_t* data, size_t size);
