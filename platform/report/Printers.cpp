/*
 * Looks up printers and makes QPrinter objects through one replaceable list. CurrentPrinters
 * answers the installed list, or the system's when the installed pointer is null; that pointer is
 * shared by the whole process. A printer comes from Make first, and ApplyPrintChoices then puts
 * tray and duplex mode on it.
 */
#include "platform/report/Printers.h"

#include <QPrinterInfo>
#include <utility>

namespace {

TPrinterList& SystemPrinters() {
  static TPrinterList printers;
  return printers;
}

// Returns the pointer by reference so that SetCurrentPrinters can exchange it in place.
TPrinterList*& InstalledPrinters() {
  static TPrinterList* printers = nullptr;
  return printers;
}

}  // namespace

void ApplyPrintChoices(const TPrintChoices& choices, QPrinter& printer) {
  // Without a tray the paper source is left alone, but the duplex mode is set every time, even to
  // DuplexNone.
  if (choices.tray) printer.setPaperSource(*choices.tray);
  printer.setDuplex(choices.duplex);
}

QStringList TPrinterList::Names() const { return QPrinterInfo::availablePrinterNames(); }

QList<TPaperTray> TPrinterList::Trays(const QString&) const {
  return {
      {QStringLiteral("Automatically Select"), QPrinter::Auto},
      {QStringLiteral("Upper"), QPrinter::Upper},
      {QStringLiteral("Middle"), QPrinter::Middle},
      {QStringLiteral("Lower"), QPrinter::Lower},
      {QStringLiteral("Manual Feed"), QPrinter::Manual},
      {QStringLiteral("Envelope"), QPrinter::Envelope},
      {QStringLiteral("Envelope Manual Feed"), QPrinter::EnvelopeManual},
      {QStringLiteral("Tractor Feed"), QPrinter::Tractor},
      {QStringLiteral("Large Capacity"), QPrinter::LargeCapacity},
      {QStringLiteral("Cassette"), QPrinter::Cassette},
  };
}

std::unique_ptr<QPrinter> TPrinterList::Make(const QString& printer) const {
  const QPrinterInfo info = printer.isEmpty() ? QPrinterInfo::defaultPrinter() : QPrinterInfo::printerInfo(printer);
  // Covers both an unknown name and a computer without a default printer.
  if (info.isNull()) return nullptr;
  return std::make_unique<QPrinter>(info, QPrinter::HighResolution);
}

TPrinterList& CurrentPrinters() {
  TPrinterList* installed = InstalledPrinters();
  return installed ? *installed : SystemPrinters();
}

// The result is null when the system's list was in force, and passing that null back restores it,
// so nested guards unwind correctly.
TPrinterList* SetCurrentPrinters(TPrinterList* printers) { return std::exchange(InstalledPrinters(), printers); }
