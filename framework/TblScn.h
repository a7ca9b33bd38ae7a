#pragma once

#include <QList>
#include <QString>
#include <cstdint>
#include <exception>
#include <functional>
#include <list>

#include "platform/Exception.h"
#include "platform/db/DbAliases.h"  // GetAliasPath: the folder of a database alias, for the start call
#include "platform/tblscn/TblScnAbi.h"

// The program's side of the table-definition library TBLSCN: finding and
// loading it, building its calls and running the definition of one table.
//
// The library's Windows name is "TBLSCN.DLL"; here it is the shared library
// libTBLSCN.so. A path ending in "X.DLL" (any case) stands for "libX.so" in
// the folder the path maps to (Places::LocalPath; a path beginning with a
// single '\' is on drive C:). The bare name "TBLSCN.DLL" is looked for, in
// this order, beside the running program, in the program folder
// (Places::ProgramFolder()) and on the system's library search path.
//
// The folder of a database alias for the start call is the engine's own
// GetAliasPath, which raises the engine's EDbAliasNotFound for an unknown name.

// The library's error text (or its path + " Invalid version"), raised by the
// definitions of program tables and of AllPolls.DB.
TW_EXCEPTION_CLASS(ETblScnError, Exception)
// The start call of a definition does not begin with a Boolean.
TW_FIXED_EXCEPTION_CLASS(ECheckTablesInvalidParameter, Exception, "CheckTables invalid parameter")
// A silent stop: a report-table definition whose library is of the wrong
// version ends with this once the user has been shown why. Whoever reports
// errors to the user lets it pass without a box.
TW_FIXED_EXCEPTION_CLASS(ETblScnAbort, Exception, "Operation aborted")

// The library's name as the program asks for it.
inline constexpr char kTblScnDllName[] = "TBLSCN.DLL";

// One element of a "DEF" call as the program builds it.
struct TTblScnParam {
  std::int32_t tag = kTblScnTagInteger;
  std::int32_t integer = 0;                // tags 0 and 1
  QString text;                            // tags 4 and 11
  const TblScnRoutine* routine = nullptr;  // tag 5

  static TTblScnParam Integer(std::int32_t value) { return {kTblScnTagInteger, value, {}, nullptr}; }
  static TTblScnParam Boolean(bool value) { return {kTblScnTagBoolean, value ? 1 : 0, {}, nullptr}; }
  // At most 255 bytes in UTF-8; a longer text is refused with ETblScnError when the call is made.
  static TTblScnParam ShortText(const QString& text) { return {kTblScnTagShortText, 0, text, nullptr}; }
  static TTblScnParam Text(const QString& text) { return {kTblScnTagText, 0, text, nullptr}; }
  static TTblScnParam Routine(const TblScnRoutine* routine) { return {kTblScnTagRoutine, 0, {}, routine}; }
};
using TTblScnParams = QList<TTblScnParam>;

// The start call every definition of the program makes: false and the folder of the table's database.
TTblScnParams TblScnStart(const QString& folder);

// Calls "DEF" with the elements converted to the library's form; they live for the call only.
void CallTblScnDef(TblScnDefProc def, const TTblScnParams& params);

// What a table's field-list routine hands its records to, one call per record: the table
// record, the field records in column order, then the index records.
class TTblScnRecords {
public:
  explicit TTblScnRecords(TblScnDefProc def) : m_def(def) {}

  void Table(const QString& fileName, int fieldCount, int indexCount);
  // size: the width of an alpha field; 1 for every other type.
  void Field(const QString& name, int typeCode, int size = 1);
  // keyFields: the 1-based numbers of the key fields in key order; the primary index has an empty name.
  void Index(const QString& name, const QList<int>& keyFields, int indexId, int options);
  // Any other call, as it stands.
  void Def(const TTblScnParams& params) { CallTblScnDef(m_def, params); }

private:
  TblScnDefProc m_def;
};
using TTblScnFieldList = std::function<void(TTblScnRecords&)>;

// Given to a table's definition operation, which makes the registration call through it.
// It keeps each field-list routine alive until the definition ends; a routine that throws
// while the library calls it back has its failure raised once "DEF" returns.
class TTblScnRegistrar {
public:
  explicit TTblScnRegistrar(TblScnDefProc def) : m_def(def) {}
  TTblScnRegistrar(const TTblScnRegistrar&) = delete;
  TTblScnRegistrar& operator=(const TTblScnRegistrar&) = delete;

  void Register(TTblScnFieldList fieldList, const QString& tableFileName);
  // Raises the first failure of a routine called back since the last check.
  void RethrowRoutineFailure();

private:
  struct TRoutine {
    TTblScnRegistrar* owner;
    TTblScnFieldList fieldList;
    TblScnRoutine record;
  };
  static void CallBack(void* context);

  TblScnDefProc m_def;
  std::list<TRoutine> m_routines;  // stable addresses: the library holds pointers to the records
  std::exception_ptr m_failure;
};
using TTblScnDefinition = std::function<void(TTblScnRegistrar&)>;

// How a definition passes on the library's error text.
enum class TTblScnErrorMode {
  Raise,  // program tables and AllPolls.DB: raised as ETblScnError in place of any other failure
  Show,   // report tables: shown as a message; any other failure then passes on
};

// Makes sure the library is loaded and keeps it loaded for the rest of the run. It reads the
// folder from the value "DLLPath" of the local-machine key "Software\Borland\Database Engine"
// (none when the key or value is missing or unreadable), tries that folder + "\TBLSCN.DLL" and
// then the bare name. When both fail it shows "Could not find TBLSCN.DLL" and answers false.
bool LoadTblScnDll();
// The path LoadTblScnDll tried last, as the program names it ("...\TBLSCN.DLL" or "TBLSCN.DLL").
QString TblScnDllPath();
// The local file of a library path as the program names it: "C:\x\TBLSCN.DLL" gives "<root>/C/x/libTBLSCN.so".
QString TblScnLocalFile(const QString& windowsPath);
// Frees the library; the next definition loads it again. A program may as well leave it loaded
// until it exits; tests free it so that each one finds and loads it afresh.
void UnloadTblScnDll();

// The definition of one table:
// 1. LoadTblScnDll; when it fails, "Unable to Load " + the path last tried is shown and the
//    definition ends without error (the caller opens the table as it is).
// 2. A start call that does not begin with a Boolean raises ECheckTablesInvalidParameter.
// 3. A library without "DEF" (or "GET") gives the error text path + " Invalid version" and
//    goes on at step 8.
// 4-6. "DEF" with the start call; `define` (which makes the registration call); "DEF" with the run call.
// 7. Whatever happened in 4 to 6, "GET" is called for the error text.
// 8. An error text is raised (Raise) or shown (Show, after which a failure of 4 to 6 passes on,
//    and the stop of step 3 as ETblScnAbort). Without an error text a failure of 4 to 6 passes on.
//    Answers true when the library reported no error.
bool RunTblScnDefinition(const TTblScnParams& start, const TTblScnDefinition& define, TTblScnErrorMode mode);
