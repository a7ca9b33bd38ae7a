/*
 * Keeps one replaceable export function and passes each request to it, or tells the user when
 * there is none.
 */
#include "framework/PollExportSeam.h"

#include "platform/Messages.h"

namespace {

TPollExporter& Installed() {
  // Built on first use, so an exporter can be installed even during static initialization.
  static TPollExporter exporter;
  return exporter;
}

}  // namespace

TPollExporter SetPollExporter(TPollExporter exporter) {
  TPollExporter previous = std::move(Installed());
  Installed() = std::move(exporter);
  return previous;
}

bool PollExporterInstalled() {
  return bool(Installed());
}

void ExportPolls(const TPollExportRequest& request) {
  if (!Installed()) {
    CurrentMessages().Show(TMsgKind::Plain, QStringLiteral("Poll export is not available."));
    return;
  }
  Installed()(request);
}
