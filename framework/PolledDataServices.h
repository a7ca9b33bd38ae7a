#pragma once

#include <QString>
#include <functional>
#include <memory>

// What the register framework uses of the polled-data module of the shell:
// the module that holds the open AllPolls table, and the browser's automatic
// export. The shell installs its own versions; the framework's bases are
// enough to store polls.

class TTable;
class tEcrRpt;

// TdmAllPolls: one for the run, made on demand by tEcrRpt::OpenAllPolls. It
// holds tblAllPolls on "AllPolls.DB"; after tEcrRpt::AddPoll the table stands
// on the poll's new row while the rest of the report's blocks are read. The
// shell's module connects its delete handling (the poll's report rows go
// with the poll) to the table's BeforeDelete hook when the table is set.
class TdmAllPolls {
public:
  virtual ~TdmAllPolls();

  TTable* tblAllPolls() const { return m_tblAllPolls.get(); }
  // The table object; made by OpenAllPolls on the data alias's database.
  void SetAllPollsTable(std::unique_ptr<TTable> table);

protected:
  // Called once the table object exists, before it is opened.
  virtual void TableSet(TTable& table) {}

private:
  std::unique_ptr<TTable> m_tblAllPolls;
};

// The module, nullptr until made.
TdmAllPolls* dmAllPolls();
// The module, made with the installed factory (the framework's base module without one).
TdmAllPolls& EnsureAllPollsModule();
// The shell installs the factory of its own module; nullptr puts back the base.
void SetAllPollsModuleFactory(std::function<std::unique_ptr<TdmAllPolls>()> factory);
// Frees the module with its table (the end of the run, or a test).
void FreeAllPollsModule();

// TfrmAllPolls as the report base uses it.
class TPolledDataServices {
public:
  virtual ~TPolledDataServices() = default;
  // btnExportClick with the report as sender: exports the poll at the current
  // row of AllPolls.DB to the export file name. A read may run unattended, so
  // nobody is asked for a missing name: the export fails, and a failure is
  // told by the caller without failing the read. The base does nothing: the
  // shell installs the export (PollExport::TPollExportServices).
  virtual void AutoExport(tEcrRpt& sender, const QString& exportFileName) {}
};

TPolledDataServices& CurrentPolledDataServices();
// Installs one (nullptr puts back the base) and returns the one it replaces;
// the caller keeps ownership.
TPolledDataServices* SetCurrentPolledDataServices(TPolledDataServices* services);

// The switch the report printouts read to leave out lines whose values are
// all zero or empty; false at start.
extern bool ZeroSkip;
