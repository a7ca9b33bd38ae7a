#pragma once

#include <QFile>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <cstdint>
#include <memory>

class tEcr;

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
// first byte, which also sets the report's mode and reset option) of the
// model newModel makes, as a session hands over a received work file. Bad
// bytes must end in the readers' own exceptions, after which the poll is
// taken out again.
int ReplayTecReportInput(const QStringList& readers, std::unique_ptr<tEcr> (*newModel)(), void (*registerUnits)(),
                         const uint8_t* data, size_t size);
