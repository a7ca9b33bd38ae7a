#pragma once

// The events of the queue's files, read back as a test checks them.

#include <memory>
#include <vector>

#include "comm/HistoryUnit.h"
#include "framework/ObjPerst.h"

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
