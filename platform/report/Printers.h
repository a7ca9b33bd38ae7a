#pragma once

#include <QList>
#include <QPrinter>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

// The printers a program may print on, and what the user chose for one print.

// A paper tray of a printer, by the name the user picks it by.
struct TPaperTray {
  QString name;
  QPrinter::PaperSource source = QPrinter::Auto;
};

// What the user chose for one print: the printer (empty for the default
// one), its tray (none leaves the printer's own choice) and two-sided
// printing. The page's orientation travels with the pages themselves.
struct TPrintChoices {
  QString printer;
  std::optional<QPrinter::PaperSource> tray;
  QPrinter::DuplexMode duplex = QPrinter::DuplexNone;
};

// Puts the choices on a printer made for them.
void ApplyPrintChoices(const TPrintChoices& choices, QPrinter& printer);

// The printers of the computer. Tests install a list of their own, so that a
// print run sees the printers and trays they script and the printer object it
// prints on can be read back.
class TPrinterList {
public:
  virtual ~TPrinterList() = default;
  // The names of the installed printers, in the system's order.
  virtual QStringList Names() const;
  // The trays a printer offers, "Automatically Select" first. The toolkit
  // names the trays of no printer here, so every printer offers the paper
  // sources it knows by name; what a printer makes of one is its driver's
  // business.
  virtual QList<TPaperTray> Trays(const QString& printer) const;
  // A printer object for the named printer (empty: the default printer);
  // null when there is no such printer.
  virtual std::unique_ptr<QPrinter> Make(const QString& printer) const;
};

// The list in force; never null.
TPrinterList& CurrentPrinters();
// Installs a list (nullptr puts back the system's) and returns the one it
// replaces. The caller keeps ownership.
TPrinterList* SetCurrentPrinters(TPrinterList* printers);

// Installs a list for the lifetime of the guard.
class TScopedPrinters {
public:
  explicit TScopedPrinters(TPrinterList& printers) : m_previous(SetCurrentPrinters(&printers)) {}
  ~TScopedPrinters() { SetCurrentPrinters(m_previous); }
  TScopedPrinters(const TScopedPrinters&) = delete;
  TScopedPrinters& operator=(const TScopedPrinters&) = delete;

private:
  TPrinterList* m_previous;
};
