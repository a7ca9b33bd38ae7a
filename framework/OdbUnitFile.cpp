/*
 * Sets an object on a file around a write, finds a record by its key alone, and decodes stored
 * bytes through an in-memory object stream.
 */
#include "framework/OdbUnitFile.h"

#include <QBuffer>

#include "framework/ObjPerst.h"

void WriteThroughFile(TObjectFile& file, const TObject& object, void (TObjectFile::*write)()) {
  file.SetObject(&object);
  try {
    (file.*write)();
  } catch (...) {
    file.SetObject(nullptr);
    throw;
  }
  file.SetObject(nullptr);
}

bool FindUndecodedRecord(TObjectFile& file, const QString& indexName, const TObject& key) {
  file.SetIndexName(indexName);
  if (file.IsEmpty()) return false;
  if (!file.FindRecord(key)) return false;
  // Unlike in WriteThroughFile, the object stays set on return, for the delete or rewrite that may
  // follow.
  file.SetObject(&key);
  return true;
}

namespace {

std::unique_ptr<TObject> Decode(const QByteArray& record, const TClass* cls, bool whole) {
  auto buffer = std::make_unique<QBuffer>();
  buffer->setData(record);
  buffer->open(QIODevice::ReadOnly);
  TObjectStream stream(std::move(buffer));
  std::unique_ptr<TObject> object = stream.ReadObject();
  // Asked before the type check, so a record cut short reports the read error even when no usable
  // object came out.
  if (whole && stream.RanOutOfData()) throw EReadError(QStringLiteral("Stream read error"));
  // The typed templates cast without a check of their own and rely on this one.
  if (!object || !object->InheritsFrom(cls)) throw EInvalidObjectType();
  return object;
}

}  // namespace

std::unique_ptr<TObject> DecodeStoredObject(const QByteArray& record, const TClass* cls) {
  return Decode(record, cls, false);
}

std::unique_ptr<TObject> DecodeWholeStoredObject(const QByteArray& record, const TClass* cls) {
  return Decode(record, cls, true);
}
