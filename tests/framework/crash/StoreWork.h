#pragma once

// Work on one data folder as poll sessions and program receives do it, for
// the crash, two-process and speed tests of stored units. A poll is one of
// tTestRpt whose header is as many bytes long as the poll has report rows
// (the report keeps that length as the poll's "Z Counter"), so a poll can be
// seen to be whole; a received program is a tTestPrg table whose rows all
// carry one generation, so a table can be seen to be replaced whole.

#include <QFile>
#include <QString>
#include <QStringList>
#include <memory>

class tMachine;
class tEcrPrg;
class tEcrRpt;

namespace StoreWork {

// The records of every program table the jobs receive.
inline constexpr int kProgramRecords = 40;
// The data folder of a places root.
inline QString DataFolder(const QString& root) { return root + QStringLiteral("/Q7_TEC_DATA"); }

// Points the places root at Root and the table-definition library's folder
// (the registry's "DLLPath") at that of Library; registers the test models.
void SetUp(const QString& root, const QString& library);
// A machine of the test leaf model, stored in the "Machine" file as a new
// machine is (unless Store is false).
std::unique_ptr<tMachine> NewMachine(const QString& id, bool store = true);

// The work file of a poll of Rows report rows with the codes from FirstCode on.
void WritePoll(QFile& file, int rows, int firstCode);
// The work file of a program of Records rows named "G<generation>".
void WriteProgram(QFile& file, int records, int generation);
void StorePoll(tEcrRpt& rpt, int rows, int firstCode);
void ReceiveProgram(tEcrPrg& prg, int records, int generation);

// What is wrong with what the data folder's files hold, read through a
// connection of its own as another program would, in one read transaction:
// a failed integrity check, a poll with some of its rows, report rows of no
// poll, a program table of more than one generation or of another size than
// Records. Empty when all is sound. Missing files or tables count as empty.
QStringList Check(const QString& dataFolder, int programRecords);
// The number of polls stored.
int PollCount(const QString& dataFolder);

}  // namespace StoreWork
