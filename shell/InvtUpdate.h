#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>

#include "platform/Exception.h"

class TDatabase;

// A record of the inventory file that cannot be read or written: the
// operation ("GetPolUpdtFl" for a read, "PutPolUpdtFl" for a write) and the
// step it failed at.
class EInvtFileError : public Exception {
public:
  EInvtFileError(const QString& operation, int step, const QString& reason);
  const QString& Operation() const { return m_operation; }
  int Step() const { return m_step; }

private:
  QString m_operation;
  int m_step;
};

// The file of 60-byte records that the older edition's inventory program
// reads: one block per handed-over poll (its header record and a record per
// sold PLU), the headers chained forwards and backwards, an end record
// pointing back at the last header.
namespace InvtFile {

inline constexpr int kRecordSize = 60;

// The steps a failure names.
enum TStep : int {
  kOpenRead = 2001,         // the file and its end record
  kOpenStart = 2002,        // the start record of a new or empty file
  kPreviousRead = 20001,    // the header before the new one
  kPreviousWrite = 20002,
  kHeaderWrite = 20003,
  kPluWrite = 2005,
  kLastHeaderRead = 2003,   // closing: the new header's "next"
  kLastHeaderWrite = 2006,
  kEndWrite = 2007,         // the end record, and the file itself
};

struct THeader {
  qint64 storeNumber = 0;
  qint64 machineNumber = 0;
  QString machineId;
  QDateTime ecrDate;  // invalid: zero
  QDateTime pollDate;
  qint64 zCounter = 0;
};

struct TPlu {
  double number = 0;  // the PLU number as the report table holds it
  double quantity = 0;
  double amount = 0;
};

// The start record of a new or empty file.
QByteArray StartRecord();
// The file Existing (empty for a new file) with one more block: the poll's
// header and a record for each PLU whose quantity is not 0, in order.
// Everything is built and checked in memory first: a value that does not
// fit its field, a file whose length is no multiple of 60 or whose records
// do not begin with 1 raises EInvtFileError and leaves nothing changed.
QByteArray AppendBlock(const QByteArray& existing, const THeader& header, const QList<TPlu>& plus);
// Reads the file, appends the block and writes the file whole (a crash or a
// full disk leaves the old file); EInvtFileError on failure, the file as it
// was.
void WriteBlock(const QString& fileName, const THeader& header, const QList<TPlu>& plus);

}  // namespace InvtFile

// TdmInvtUpdate: the tables of the hand-over of polls to the inventory file.
// "Q7InventoryUpdate.db" names the report kind handed over (report name, poll
// type, polled area), "Updated.db" the polls already written and
// "Updatable.db" those not yet written, rebuilt at every opening.
class TdmInvtUpdate {
public:
  explicit TdmInvtUpdate(TDatabase& db);
  ~TdmInvtUpdate();
  TdmInvtUpdate(const TdmInvtUpdate&) = delete;
  TdmInvtUpdate& operator=(const TdmInvtUpdate&) = delete;

  // The messages the user is shown.
  static const QString& NoMorePollsText();  // "No more non-updated polls."
  static const QString& NotFoundText();     // "Not Found"
  static const QString& TableErrorText();   // "Table Error"
  static const QString& NotOpenedText();    // "File Was Not Opened Correctly"

  // Opens (or creates) the tables and the AllPolls index "InventoryUpdate",
  // and lists in "Updatable.db" every poll of the chosen kind not in
  // "Updated.db". Does nothing when open.
  void OpenInventoryTables();
  void CloseInventoryTables();
  bool TablesOpen() const { return m_open; }

  struct TUpdatable {
    int32_t pollId = 0;
    QString machineId;
    QDateTime pollDate;
    qint64 storeNumber = 0;
    qint64 machineNumber = 0;
  };
  // The polls not yet written, in the list's order.
  QList<TUpdatable> Updatable();

  // Hands over one poll of the list into FileName ("Not Found" for a poll
  // that is not listed, as one handed over already): the block is appended to
  // the file, then the poll moves from "Updatable.db" to "Updated.db"; when
  // that move fails the file is put back as it was. Every failure is shown
  // and leaves the poll in the list. True when the poll was written.
  bool UpdateInventoryPoll(int32_t pollId, const QString& fileName);
  // "Update All": the list's polls from the first, until the list is empty
  // or a poll could not be handed over. Answers how many were.
  int UpdateAll(const QString& fileName);

private:
  TDatabase& m_db;
  bool m_open = false;
};

// The inventory file of the settings ("Q7InvtUpdate", "File Name"); when it
// is "NO FILE ON RECORD" Ask (the file name dialog, which stores a name) is
// called once and the setting read again.
inline constexpr char kNoFileOnRecord[] = "NO FILE ON RECORD";
QString GetInventoryFileName(const std::function<void()>& ask = {});
void SetInventoryFileName(const QString& fileName);
// The file a name of the settings stands for, as the exports take a name:
// one without a folder lies in the program's folder.
QString InventoryFilePath(const QString& fileName);
