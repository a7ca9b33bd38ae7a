#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QList>

#include "framework/PollExportSeam.h"
#include "framework/PolledDataServices.h"
#include "platform/Exception.h"

class TDatabase;

// A poll that is not in AllPolls.DB, or whose report table is missing.
TW_EXCEPTION_CLASS(EPollExportError, Exception)

// The poll export: the report rows of stored polls appended as lines to a
// text file for other programs (a back-office system, a "Food-Trak" or a
// "DenView500" system). The polled-data browser's Export, the export of a
// consolidated poll and the automatic export after a read all go through
// ExportPolls.
namespace PollExport {

// The layouts of the settings' "ExportFormat"/"Format".
enum TExportType : int {
  kPollId = 0,      // every field of the row
  kLocation = 1,    // store, machine, date, Z counter, then the row
  kReportType = 2,  // report name, then as kLocation
  kArea = 3,        // as kLocation with poll type and polled area
  kFoodTrak = 4,
  kDenView = 5,     // code and quantity of the poll's column set
  kFixed = 6,       // fixed-width lines of a "550" poll
};
inline constexpr int kLastExportType = kFixed;

// The export type of the brand settings ("ExportFormat", "Format"; 0).
int SettingsExportType();

// The column set of a poll's report class and report name ("1450", "1650",
// "550", ...), empty when it has none. Several: more than one selected poll
// is exported (two of the other brands' classes are then spelled otherwise).
QString ColumnSet(const QString& ecrRptClass, const QString& reportName, bool several = false);
// The code and quantity columns of a column set (for the DenView lines).
struct TDenViewColumns {
  QString code;
  QString quantity;
};
TDenViewColumns DenViewColumns(const QString& columnSet);

// The values of a poll's AllPolls row the writers use.
struct TPollValues {
  int32_t pollId = 0;
  QString ecrRptClass;
  QString reportName;
  QString tableName;  // the report class's table
  QString pollType;
  QString polledArea;
  QString machineId;
  QVariant pollDate;  // stored forms; null when empty
  QVariant ecrDate;
  QVariant storeNumber;
  QVariant machineNumber;
  QVariant zCounter;
  QVariant miscInfo3;
  // The temporary poll of a consolidation ("Misc Info 3" -1): its date,
  // store and machine columns hold the ranges it was made of.
  bool Consolidated() const;
};
// The poll's row; EPollExportError when there is none.
TPollValues ReadPoll(TDatabase& db, int32_t pollId);

// The lines of one poll in the layout Type (the consolidation header and
// trailer included for a consolidated poll), and the bytes of its blob
// fields; Several as for ColumnSet.
struct TPollLines {
  QByteArray text;
  QByteArray blobs;
};
TPollLines PollLines(TDatabase& db, const TPollValues& poll, int type, bool several = false);

// One fixed-width line of the "550" layout (48 characters).
QString Fixed550Line(const QString& pluNum, const QString& name, double quantity, double amount);

// The export file for a name as a report's export options, a schedule or a
// user give it: a name without a folder lies in the program's folder. Makes
// nothing.
QString ResolveExportPath(const QString& fileName);
// ResolveExportPath, with the folder made when missing (EPollExportError
// when it cannot be).
QString ExportFilePath(const QString& fileName);

// Appends the lines of each poll, in the given order, to FileName (made when
// missing; ExportFilePath is the caller's), and the blob bytes to the
// companion "<db folder>/TextBkup/<table>.mem" of each report table. A
// consolidated poll is written as type 0 unless Type is 5, between the
// "!CONSOLIDATED," line and "!ENDCONSOLIDATED" (but for the DenView lines of
// a poll with a column set). The file is never emptied: what was there stays
// in front. EPollExportError (or the engine's error) when a poll cannot be
// read or the file cannot be written; the polls appended before stay.
// Answers the number of lines appended.
int ExportPolls(TDatabase& db, const QList<int32_t>& pollIds, int type, const QString& fileName);

// The automatic export after a read: the poll at the current row of
// AllPolls.DB (the one the read stored), to the report's export file name
// in the layout of the settings. A read runs unattended: a report without a
// file name is refused (EPollExportError), nobody is asked for one.
class TPollExportServices : public TPolledDataServices {
public:
  void AutoExport(tEcrRpt& sender, const QString& exportFileName) override;
};

// The export of the polled-data browser's "&Export" and of a consolidation
// (see framework/PollExportSeam.h): the file is the one given, else the user
// is asked for it (cancel ends it quietly), and then told where the data
// went; the type is the one given, else the settings'.
void ExportRequestedPolls(const TPollExportRequest& request);

// Installs one TPollExportServices for the program's run, and
// ExportRequestedPolls as the browser's exporter (idempotent).
void InstallPollExportServices();

}  // namespace PollExport
