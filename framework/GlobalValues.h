#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/Exception.h"
#include "platform/IniFile.h"

class TDatabase;
class TObjectDatabase;

// The few program-wide values every part of Tillward reaches for: the data
// alias, the one object database on it with its count of open object files,
// the database of the program tables ("ProgDatabase"), the brand settings
// file, the Barcoding program's path, the UPC check digits and the exception
// of a user cancel. All of it runs on the user-interface thread; the
// databases are opened on first use and kept for the run.
//
// Tests point the places root (Places::kRootVariable) at a temporary folder,
// or set the engine's alias file (SetAliasFileName) to one of their own,
// before opening anything here.

// The user declined a choice the operation cannot go without; whoever started
// the operation catches it and ends quietly.
TW_FIXED_EXCEPTION_CLASS(EUserAbort, Exception, "User Abort")

// "Q7_TEC_DATA"; nothing changes it at run time in this build.
QString GetAliasName();
// "ProgDatabase": the name the program tables' database goes by.
QString GetProgDatabaseName();
// Where the user's exports go and a dialog that saves one starts: the data
// folder's "Program Exports", made when it is missing (the data folder itself
// when it cannot be made).
QString DataExportFolder();

// The data the user expects is not there (a data folder on a drive or share
// that is gone, a database file emptied), and the user chose not to start
// afresh.
TW_EXCEPTION_CLASS(EDataMissing, Exception)

// Makes sure the current data alias names a data folder, so that a first run
// without an installer starts on an embedded default: when no alias file is
// set, the engine reads "Aliases.ini" in the places root; when the alias is not
// in it, it is added for the folder of its name in the places root (so
// "<root>/Q7_TEC_DATA"), created quietly with its "Program Data" subfolder.
// The engine's folder is left alone, so the choice of the settings file does
// not change behind the user's back. Both openers below call it.
//
// Only that very first run starts on nothing without a word. Otherwise lost
// data is never taken for a new start: a data folder that is gone, or a
// database file of the folder or of its "Program Data" that is empty, is
// named to the user, who is asked whether to start it afresh; EDataMissing
// when the answer is no. Each folder is checked once a run.
void EnsureDataAlias();

// Asks the user before an empty table takes the place of one that held data:
// Table (as the user knows it) is missing from the database of Folder, which
// still holds the data named by Remains. True when the user chose to start the
// table afresh; otherwise EDataMissing.
void ConfirmEmptyTable(const QString& table, const QString& folder, const QString& remains);

// The object database, or nullptr while none is open.
TObjectDatabase* ObjectDatabase();
// Opens the object database on the current data alias with the table driver
// once; nothing when it exists. When opening fails the user is shown
// "Got Error: " + the error + ".   Can not find DB.  Program will terminate.",
// the application is asked to terminate and no database is kept, so a later
// call tries again. Answers whether the object database is open: a caller
// that gets false has nothing to open its file on and stops (the user has
// been told).
bool OpenObjectDatabase();
// Shows that failure text for Error and asks the application to terminate.
void ReportCanNotFindDb(const QString& error);
// Closes and frees the object database, unless object files are still open
// (the count is above 0).
void CloseObjectDatabase();

// The open object-file count: every opener of an object file adds one after
// opening it; every closer subtracts one after closing it and then calls
// CloseObjectDatabase. It never goes below 0.
int32_t OpenObjectFileCount();
void AddOpenObjectFile();
void ReleaseOpenObjectFile();

// The program tables' database, or nullptr while none is open.
TDatabase* ProgDatabase();
// Opens "ProgDatabase" once, on the "Program Data" folder of the data
// alias's folder; failures and the answer as OpenObjectDatabase.
bool OpenProgDatabase();

// Frees the program database and the object database (whatever the count),
// as the program's end does. Registered to run when the application object
// goes; tests call it between cases.
void FinalizeGlobalValues();

// What "ask the application to terminate" does: by default it makes the
// running (or next) event loop exit with code 1. Tests install their own.
// Returns the handler it replaces.
using TTerminateHandler = std::function<void()>;
TTerminateHandler SetTerminateHandler(TTerminateHandler handler);
void TerminateApplication();

// --- the brand settings file ---

// The settings file of a data alias:
//   alias            engine folder exists                  engine folder missing
//   Q7_CRS_DATA      <engine folder>/ipcr634.cgr           <program folder>/ipcr636.cgr
//   Q7_SAMSUNG_DATA  <engine folder>/ipsa634.cgr           <program folder>/ipsa636.cgr
//   Q7_SHARP_DATA    <engine folder>/ipsh634.cgr           <program folder>/ipsh636.cgr
//   Q7_TEC_DATA      <engine folder>/ipte634.cgr           <program folder>/ipte636.cgr
//   any other        the program file with ".cgr" in place of its extension
// Alias names match exactly. The program folder is the program file's path up
// to and including its last '/' or '\'; engineFolder is the engine's folder.
QString BrandSettingsFile(const QString& alias, bool engineFolderExists, const QString& engineFolder,
                          const QString& programFile);
// The same for the current data alias, the engine's folder ("C:\Program
// Files\Borland\Common Files\BDE" in the places table) tested now, and the
// running program.
QString BrandSettingsFileName();

// The first run: makes the engine's folder when it is missing and no brand
// settings file lies beside the program yet, so that every setting is kept
// in the engine's folder from the start. An install whose settings are
// already beside the program keeps them there: the folder is then not made.
// Nothing else makes the folder, so the choice of the settings file never
// changes behind the user's back. Called once at program start, before any
// setting is read or written; answers whether the engine's folder exists.
// EPlaceError when it cannot be made.
bool PrepareEngineFolder();

// One section of the brand settings file: reads and writes go to the file at
// once, nothing holds it open.
class TSettingsSection {
public:
  TSettingsSection(QString fileName, QString section);

  const QString& Section() const { return m_section; }
  void SetSection(const QString& section) { m_section = section; }
  TIniFile& File() { return m_file; }
  const QString& FileName() const { return m_file.FileName(); }

  QString ReadString(const QString& key, const QString& defaultValue) const;
  int ReadInteger(const QString& key, int defaultValue) const;
  bool ReadBool(const QString& key, bool defaultValue) const;
  double ReadFloat(const QString& key, double defaultValue) const;
  void WriteString(const QString& key, const QString& value);
  void WriteInteger(const QString& key, int value);
  void WriteBool(const QString& key, bool value);
  void WriteFloat(const QString& key, double value);
  bool ValueExists(const QString& key) const;
  void DeleteKey(const QString& key);

private:
  TIniFile m_file;
  QString m_section;
};

// A settings object on the brand settings file of the moment, with Section
// made its section. Opening writes nothing: the section is written with its
// first key. EIniFileError for an empty section name. The caller frees it.
std::unique_ptr<TSettingsSection> OpenSettingsSection(const QString& section);
void OpenSettingsSection(std::unique_ptr<TSettingsSection>& ini, const QString& section);

// The Barcoding program's path as the settings name it: section "Barcoding",
// key "Barcoding", default "C:\Program Files\KORVANE SYSTEMS\Barcoding.exe"
// (Places::LocalPath maps it to the program here).
QString GetBarcodingPath();
// That default, "C:\Program Files\KORVANE SYSTEMS\Barcoding.exe".
QString DefaultBarcodingPath();

// --- UPC check digits ---

// The mod-10 check digit of a UPC-A code without its check digit: the code is
// padded with leading "0" to at least 11 characters (a longer one is not cut),
// the digits at the 1st, 3rd, 5th... positions from the left count 3 times,
// the others once, and the digit is (10 - sum mod 10) mod 10. A character that
// is no decimal digit raises EConvertError.
QString UpcCheckDigit(const QString& code);
// The check digit of a six-digit UPC-E code (padded with leading "0" to six,
// characters after the sixth ignored), computed on its UPC-A body with number
// system 0.
QString UpcECheckDigit(const QString& code);
// The 11-character UPC-A body of a UPC-E code, as UpcECheckDigit builds it.
QString UpcEToUpcA(const QString& code);
