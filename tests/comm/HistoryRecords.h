#pragma once

// The events of the queue's files, read back as a test checks them.

#include <QBuffer>
#include <memory>
#include <vector>

#include "comm/HistoryUnit.h"
#include "framework/EcrFnct.h"
#include "framework/GlobalValues.h"
#include "framework/ObjPerst.h"
#include "platform/db/DbAliases.h"
#include "platform/db/Table.h"

// Every event of a file, in index order.
inline std::vector<std::unique_ptr<tHistoryEvent>> EventRecords(TObjectFile& file) {
  std::vector<std::unique_ptr<tHistoryEvent>> events;
  file.SetIndexName(QStringLiteral("HisEvId"));
  for (bool found = file.First(); found; found = file.Next())
    if (file.HasObject()) events.push_back(CloneObjectOf(static_cast<const tHistoryEvent*>(file.GetObject())));
  file.SetObject(nullptr);
  return events;
}
inline std::vector<std::unique_ptr<tHistoryEvent>> HistoryRecords() {
  OpenHistoryFile();
  return EventRecords(*HistoryFile());
}
inline std::vector<std::unique_ptr<tHistoryEvent>> PendingRecords() {
  OpenPendingFile();
  return EventRecords(*PendingFile());
}

// The stored form of an object, as the object files keep it.
inline QByteArray ObjectRecord(const TObject& object) {
  QByteArray bytes;
  auto buffer = std::make_unique<QBuffer>(&bytes);
  buffer->open(QIODevice::WriteOnly);
  TObjectStream(std::move(buffer)).WriteObject(&object);
  return bytes;
}

// Overwrites the stored record of Id in "Pending" or "History" with bytes
// that are no event record. The queue's files are let go first and opened
// again on the next use, as by a later run.
inline void DamageEventRecord(const QString& fileName, const QString& id, const QByteArray& bytes) {
  FinalizeHistoryUnit();
  TTable table(EcrDatabase(GetAliasName()), fileName);
  table.Open();
  if (!table.Locate(QStringLiteral("HisEvId"), id)) throw Exception(QStringLiteral("no record ") + id);
  table.Edit();
  table.FieldByName(QStringLiteral("Object")).SetAsBytes(bytes);
  table.Post();
}
