/*
 * Keeps one program-wide pointer to the table text format: SetTableTextFormat swaps it without
 * taking ownership, and TableText hands it out or throws while none is set.
 */
#include "framework/TableTextTransfer.h"

namespace {

const TTableTextFormat*& Installed() {
  static const TTableTextFormat* format = nullptr;
  return format;
}

}  // namespace

const TTableTextFormat& TableText() {
  if (!Installed()) throw ETableTextUnavailable(QStringLiteral("The table text export is not available."));
  return *Installed();
}

const TTableTextFormat* SetTableTextFormat(const TTableTextFormat* format) {
  const TTableTextFormat* previous = Installed();
  Installed() = format;
  return previous;
}
