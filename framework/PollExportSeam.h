#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

// The poll export as the polled-data browser and the consolidation call it.
// The export itself lives with the exporter, which installs itself here; with
// none installed an export says "Poll export is not available.".

// Who asks: the browser's "&Export" button, or the consolidation for its
// temporary poll (whose lines are framed by the consolidation header lines).
enum class TPollExportSender { ExportButton, Consolidation };

struct TPollExportRequest {
  TPollExportSender sender = TPollExportSender::ExportButton;
  // The polls to export, in the order of the browser's selection; for a
  // consolidated poll its one "Poll Id", whose AllPolls row stands while the
  // export runs and carries the ranges in the consolidation's own columns.
  std::vector<int32_t> pollIds;
  // The file to write; empty lets the exporter ask for one.
  QString fileName;
  // The export type to use (0 to 6); -1 takes the one of the settings.
  int type = -1;
};

using TPollExporter = std::function<void(const TPollExportRequest&)>;

// Installs the exporter and returns the one it replaces (empty for none).
TPollExporter SetPollExporter(TPollExporter exporter);
bool PollExporterInstalled();

// Runs the installed exporter; with none, shows "Poll export is not
// available." and writes nothing. The exporter's failures pass on.
void ExportPolls(const TPollExportRequest& request);
