#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

#include "platform/db/TableDef.h"
#include "platform/tblscn/TblScnAbi.h"

// What stands behind the library's "DEF" and "GET": it follows the calls of
// one definition at a time, turns the records a field-list routine hands over
// into a table definition and has the table engine create the table, or bring
// an existing one in line keeping its rows, in the start call's folder.
//
// It never throws: every fault (a call out of order, a record of the wrong
// shape, an unknown type code, an engine failure) becomes the error text that
// "GET" returns, and ends the definition. The first fault is the one kept.
//
// The start call's Boolean is taken and not acted on: the program always
// passes false, and both values define the table the same way.
class TTblScnLibrary {
public:
  void Def(const TblScnValue* values, std::int32_t lastIndex);
  // The error text of the last definition, UTF-8; empty after success.
  QByteArray LastError() const { return m_error.toUtf8(); }
  // Fills buffer as "GET" does.
  void Get(unsigned char* buffer, std::int32_t size) const;

private:
  struct TRegistration {
    TblScnRoutine routine;
    QString fileName;
  };
  // The records of the table whose routine is running.
  struct TCollecting {
    QString fileName;
    bool tableSeen = false;
    int fieldCount = 0;
    int indexCount = 0;
    TTableDef def;
    QList<int> indexIds;
  };

  void Start(const TblScnValue* values, int count);
  void Register(const TblScnValue* values, int count);
  void Run(const TblScnValue* values, int count);
  void DefineOne(const TRegistration& registration);
  // The run a record belongs to (record names it in the complaint when there is none); nullptr
  // when the run has already failed and the record is passed over.
  TCollecting* RunOfRecord(const QString& record);
  void TableRecord(const TblScnValue* values, int count);
  void FieldRecord(const TblScnValue* values, int count);
  void IndexRecord(const TblScnValue* values, int count);
  void Fail(const QString& text);

  bool m_started = false;
  QString m_folder;
  QList<TRegistration> m_registrations;
  std::optional<TCollecting> m_collecting;
  QString m_error;
};
