#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <memory>

#include "framework/GlobalValues.h"
#include "framework/Odb.h"
#include "framework/OdbMisc.h"
#include "platform/db/DbErrors.h"

// What every unit that keeps its objects in one object file of the object
// database does the same way: open the file once, close it at the end, write
// an object through it, decode a stored record.

// Opens the unit's file of class TFile once on the object database (creating
// its table when it is missing) and counts it open; EOdbDatabaseNotOpened
// when there is no object database (the user has been told). Finalize closes
// the unit at the program's end: it is registered only once the object
// database is open, after the database's own, and post routines run last
// first, so the file is closed before the database goes.
template <class TFile>
void OpenUnitFile(std::unique_ptr<TFile>& slot, void (*finalize)()) {
  if (slot) return;
  if (!OpenObjectDatabase()) OdbError<EOdbDatabaseNotOpened>();
  static const bool finalizeAtEnd = [finalize] {
    qAddPostRoutine(finalize);
    return true;
  }();
  Q_UNUSED(finalizeAtEnd);
  TObjectDatabase* db = ObjectDatabase();
  if (!db) OdbError<EOdbDatabaseNotOpened>();
  auto file = std::make_unique<TFile>(*db);
  try {
    file->Open();
  } catch (const EDbTableNotFound&) {
    // The first run on this data: the table does not exist yet.
    file->CreateFile();
    file->Open();
  }
  slot = std::move(file);
  AddOpenObjectFile();
}

// Closes and frees the unit's file, if open, and lets the object database go
// once no file is open on it any more.
template <class TFile>
void CloseUnitFile(std::unique_ptr<TFile>& slot) {
  if (!slot) return;
  try {
    slot->Close();
  } catch (const std::exception&) {
    // The file goes in any case.
  }
  slot.reset();
  ReleaseOpenObjectFile();
  CloseObjectDatabase();
}

// Writes Object through the file (Write is TObjectFile::Insert or ::Update)
// and leaves the file without an object, whether the write succeeds or not.
void WriteThroughFile(TObjectFile& file, const TObject& object, void (TObjectFile::*write)());

// Stands the file on the record of Key on the index named, without decoding
// it; false when there is none. Found, the key stands in as the file's
// object, so that a record that does not decode can still be deleted or
// rewritten.
bool FindUndecodedRecord(TObjectFile& file, const QString& indexName, const TObject& key);

// The object of a stored record, which must be of class Cls or one derived
// from it; the stream's own error, or EInvalidObjectType, when it is not.
std::unique_ptr<TObject> DecodeStoredObject(const QByteArray& record, const TClass* cls);

template <class T>
std::unique_ptr<T> DecodeStoredObject(const QByteArray& record) {
  return std::unique_ptr<T>(static_cast<T*>(DecodeStoredObject(record, T::StaticClass()).release()));
}

// The same for a record that must hold all its data: one whose data ends
// inside it is refused (EReadError "Stream read error") even where a reader
// routine would go on without what it could not read, as a model rebuilt
// from its template.
std::unique_ptr<TObject> DecodeWholeStoredObject(const QByteArray& record, const TClass* cls);

template <class T>
std::unique_ptr<T> DecodeWholeStoredObject(const QByteArray& record) {
  return std::unique_ptr<T>(static_cast<T*>(DecodeWholeStoredObject(record, T::StaticClass()).release()));
}
