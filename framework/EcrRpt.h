#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "framework/EcrFnct.h"
#include "framework/EcrUnitDialogs.h"
#include "framework/GlobalValues.h"
#include "platform/db/TableDef.h"

class QFile;
class TDatabase;
class TTable;
class tMachine;

// A report that does not sit in the model of a machine cannot add a poll.
TW_EXCEPTION_CLASS(EEcrNoMachine, Exception)
// A report's table is missing while polls of it or its backup's rows say it
// held data, and it was not put back: nothing was made in its place.
TW_EXCEPTION_CLASS(EEcrRptTableMissing, EDataMissing)
// A report class without a printout was to be printed after a read, with
// nobody there to be told in a message box.
TW_EXCEPTION_CLASS(EEcrNoPrintout, Exception)

// One report a register delivers (financial, department, PLU, cashier...).
// After a poll session has collected the report's blocks in the work file,
// the report adds the poll's row to "AllPolls.DB" and replays the blocks into
// its own table, one row set per poll tied to that row by "Poll Id". The
// base owns identity, options and export options, the definition, backup and
// opening of its table and of AllPolls.DB, the replay with the automatic
// export and print after it, and the printing of one poll; the brand's
// report base and the report classes decode the blocks, define the tables
// and give the dialogs and printouts.
class TScratchDatabase;
class tEcrRpt : public tEcrFnct {
  TW_DECLARE_CLASS(tEcrRpt)

public:
  explicit tEcrRpt(TBare);
  ~tEcrRpt() override;

  // The component constructor; clears the export options and lets the class
  // build its consolidation lists.
  void Create(TComponent* owner) override;

  uint8_t RptCode() const { return GetRptCode(); }
  QString RptName() const { return GetRptName(); }
  double LastRead() const { return m_lastRead; }
  void SetLastRead(double value) { m_lastRead = value; }

  // The consolidation query of the polled-data browser; nullptr when the
  // report cannot be consolidated.
  const QStringList* SQLGroupList() const { return m_sqlGroupList.get(); }
  const QStringList* SQLFieldsList() const { return m_sqlFieldsList.get(); }
  const QStringList* SQLSumFieldsList() const { return m_sqlSumFieldsList.get(); }

  // "Poll Id" of the poll this report added last.
  int32_t PollId() const { return m_pollId; }
  // The poll's row of AllPolls.DB, standing on the poll AddPoll added last:
  // the readers edit and post it here (never through the polled-data
  // module's table, whose current row another session may move). While a
  // read runs this is the read's own copy, stored with the read's report rows
  // when the read ends well.
  TTable& PollRow();

  // Run inside the one write that stores a read's poll, with the database
  // and the poll's "Poll Id": what must be stored with the poll or not at
  // all. When it raises, neither is stored. Set and cleared by the caller.
  std::function<void(TDatabase&, int32_t)> StoreWithPoll;
  // Told once the automatic export of the poll just stored is done. Set and
  // cleared by the caller.
  std::function<void()> AutoExportDone;

  // The export options of the action that polls the report; not stored.
  bool AutoReport = false;
  bool AutoExport = false;
  bool AppendFile = false;
  QString FileName;

  // Set by the link before the replay of a read and reset whose reset the
  // register never confirmed: the poll is stored marked so
  // (kResetNotConfirmedColumn). Not stored with the report.
  bool ResetNotConfirmed = false;
  // The "Poll Id" of the earlier poll the last replay took the place of, or 0:
  // a read and reset whose reset was not confirmed, followed by one of the same
  // machine, report and area with the same "Z Counter", means the register
  // kept those totals, and the later poll, which holds them again, replaces
  // the earlier one in the same write that stores it.
  int32_t ReplacedPollId() const { return m_replacedPollId; }
  // The "Poll Id" of the earlier poll whose reset the last replay showed to
  // have happened after all, or 0: a read and reset whose reset was not
  // confirmed, followed by one of the same machine, report and area whose "Z
  // Counter" has moved on. That poll loses its mark in the write that stores
  // the later one.
  int32_t ConfirmedPollId() const { return m_confirmedPollId; }
  // The last ReadRptFile stored its poll (its one write went through), even
  // when what came after it (the export, the printout) failed.
  bool LastReadStored() const { return m_lastReadStored; }
  // Why the automatic export after the last ReadRptFile failed, or empty. The
  // poll stays stored and the read good; the caller passes the text on.
  const QString& AutoExportFailure() const { return m_autoExportFailure; }
  // What became of the automatic print of the last read when it did not
  // print: written to a PDF file for want of a printer, or failed. The poll
  // is stored all the same; empty when it printed or was not to print.
  const QString& AutoReportNote() const { return m_autoReportNote; }

  // The options dialog, unless the class has none (then true at once): true
  // when it ended with OK.
  bool MntRptOpts();
  // Makes sure the polled-data module exists and its AllPolls table is open.
  void OpenAllPolls();
  // Defines the report's table, refreshes its backup in the folder "Backup"
  // of the data folder and opens it in Table (made on the report's database).
  // A table that cannot be opened is reported as corrupted and left closed.
  // A table that is missing while AllPolls.DB names polls of this report, or
  // while its backup holds rows, is not made anew empty: the user is told and
  // offered to restore it from the backup (or, with no backup, to start it
  // afresh); declined, it stays missing, the user is told so and Table is
  // left closed.
  void OpenRptTable(std::unique_ptr<TTable>& table);
  // The machine that owns the model that owns this report, or nullptr.
  tMachine* Machine() const;

  // --- Virtual operations added, in slot order. ---

  // Appends and posts the poll's row (see PollRow) with a "Poll Id" that is
  // never handed out again; EEcrNoMachine when the report is in no machine's
  // model. Outside a read the row goes to AllPolls.DB at once and stays the
  // module table's current row.
  virtual void AddPoll();
  virtual uint8_t GetRptCode() const { return 0; }
  virtual QString GetRptName() const { return QStringLiteral("Undefined"); }
  virtual const TEcrOptionsDialogClass* GetOptFrmClass() const { return TfmEcrRptOptNone(); }
  virtual const TEcrPrintoutClass* GetQrClass() const { return nullptr; }
  virtual void SetSQLGroupList() { m_sqlGroupList.reset(); }
  virtual void SetSQLFieldsList() { m_sqlFieldsList.reset(); }
  virtual void SetSQLSumFieldsList() { m_sqlSumFieldsList.reset(); }
  // The field that numbers the rows of a poll, which a consolidation with a
  // fields list numbers afresh.
  virtual QString SQLNumberField() const { return QStringLiteral("Number"); }
  // The registration call of the table definition. The base registers
  // GetTableDef() when it has fields.
  virtual void CreateRptTable(TTblScnRegistrar& registrar);
  // Runs the table definition; a library error is shown to the user. True
  // when the definition went through without one.
  virtual bool DefineTable(const QString& folder);
  // Removes the poll that AddPoll stored outside a read, with its report
  // rows; does nothing when there is none (a failed read stored nothing, and
  // another read's poll is never touched).
  virtual void DeleteLastPoll();
  // Decodes one received block into the report table and the poll's AllPolls row.
  virtual void ProcessBlock(TTable& table, const TEcrBlock& block) {}
  // Replays the work file into the report table and AllPolls.DB as one
  // unit: the blocks go to ProcessBlock on private copies while window
  // messages run, and the poll's rows are stored in one short transaction at
  // the end, so that another session or program sees the whole poll or none
  // of it, and a failure or a crash leaves no trace of it. After a good
  // replay runs the automatic export and then the automatic print. A failure
  // passes on. A read runs unattended: a report table that is missing where
  // it held data (see OpenRptTable) fails it with EEcrRptTableMissing, asking
  // nothing and making nothing.
  virtual void ReadRptFile(QFile& file);
  virtual void AfterReadRptFile(QFile& file) {}
  // Prints (Print) or previews one poll with the report's printout. Called
  // by the automatic print after a read, it prints at once on the default
  // printer (the poll may run unattended: nobody is there to answer a print
  // dialog). A class without a printout says "ReportFormClass is NIL.": in a
  // message, or, in the print after a read, as EEcrNoPrintout.
  virtual void Present(bool print, int32_t pollId);

  // The table's fields and indexes (name left empty), "Poll Id" among them:
  // what the definition registers. Empty in the base.
  virtual TTableDef GetTableDef() const { return {}; }

protected:
  // Present's steps with Prepare run on the printout just made, before the
  // tables are opened into it: the reports whose printouts look names up
  // open their name table there.
  void PresentWith(bool print, int32_t pollId, const std::function<void(TEcrPrintout&)>& prepare);
  // Where the automatic print of a poll goes when there is no printer: a
  // PDF file of the machine, report and poll in the data's export folder.
  QString UnattendedPdfPath(int32_t pollId) const;

  void SetSQLGroupList(QStringList list) { m_sqlGroupList = std::make_unique<QStringList>(std::move(list)); }
  void SetSQLFieldsList(QStringList list) { m_sqlFieldsList = std::make_unique<QStringList>(std::move(list)); }
  void SetSQLSumFieldsList(QStringList list) { m_sqlSumFieldsList = std::make_unique<QStringList>(std::move(list)); }

private:
  struct TPollStaging;
  // What OpenRptTable does up to the open: the definition and (with backup)
  // the backup. Answers the table's stored name, or nothing (the user has
  // been told) when the table cannot be read. EEcrRptTableMissing when the
  // table is missing where it held data and is not put back (Attended: the
  // user was asked).
  QString PrepareRptTable(bool backup, bool attended);
  // The check of PrepareRptTable for a missing table; returns when the table
  // may be defined (nothing says it held data, it was restored, or the user
  // chose to start it afresh).
  void CheckMissingTable(TDatabase& db, bool attended);
  friend void ReadEcrRpt(tEcrRpt& rpt, TObjectReader& reader);
  friend void WriteEcrRpt(const tEcrRpt& rpt, TObjectWriter& writer);

  std::unique_ptr<QStringList> m_sqlGroupList;
  std::unique_ptr<QStringList> m_sqlFieldsList;
  std::unique_ptr<QStringList> m_sqlSumFieldsList;
  int32_t m_pollId = 0;
  // Set when AddPoll added m_pollId during the read now running; only that
  // poll may be taken back.
  bool m_pollAdded = false;
  // Set when AddPoll added m_pollId to the private copies of the read now running.
  bool m_pollStaged = false;
  int32_t m_replacedPollId = 0;
  int32_t m_confirmedPollId = 0;
  bool m_lastReadStored = false;
  QString m_autoExportFailure;
  QString m_autoReportNote;
  // While set, the printout goes into this PDF file instead of a printer.
  QString m_pdfPath;
  double m_lastRead = 0;
  // The private copies of the read now running; nullptr outside a read.
  TPollStaging* m_staging = nullptr;
  // The private database of those copies, kept empty from one read to the
  // next: making its tables afresh for every read cost a twentieth of it.
  std::shared_ptr<TScratchDatabase> m_scratch;
  // Set while the automatic print after a read runs: Present then prints at
  // once on the default printer, asking nothing.
  bool m_printAtOnce = false;
};

// The report record, registered for tEcrRpt and, by their own units, for
// every report class: LastRead, the 64-bit and the integer options. The
// reader makes the model being read (CurrentModel) the owner.
void ReadEcrRpt(tEcrRpt& rpt, TObjectReader& reader);
void WriteEcrRpt(const tEcrRpt& rpt, TObjectWriter& writer);

// The corruption message names this address; it is read from the settings
// section "Reports", key "Support Address".
QString SupportAddress();
