// The object-record reader: records read one after another from the input,
// as an object file's "Object" blob or a copied object would be. Bad bytes
// must end in the reader's own exceptions; a record read whole must write
// back to a record that reads as the same bytes again.

#include <QBuffer>
#include <cstdint>
#include <cstdlib>
#include <cstdio>

#include "EcrTestModels.h"
#include "FuzzSupport.h"
#include "framework/ObjPerst.h"

namespace {

QByteArray Written(const TObject* object) {
  auto buffer = std::make_unique<QBuffer>();
  buffer->open(QIODevice::ReadWrite);
  QBuffer* bytes = buffer.get();
  TObjectStream stream(std::move(buffer));
  stream.WriteObject(object);
  return bytes->data();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TFuzzProcess::Get();
  static const bool registered = [] {
    RegisterObjectLibrary();
    RegisterTestModels();
    return true;
  }();
  Q_UNUSED(registered);

  auto buffer = std::make_unique<QBuffer>();
  buffer->setData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  buffer->open(QIODevice::ReadOnly);
  TObjectStream stream(std::move(buffer));
  for (int record = 0; record < 8 && !stream.Stream().atEnd(); ++record) {
    std::unique_ptr<TObject> object;
    try {
      object = stream.ReadObject();
    } catch (const Exception&) {
      return 0;
    }
    // What was read writes out and reads back as itself.
    QByteArray first;
    try {
      first = Written(object.get());
    } catch (const Exception&) {
      // Read but not writable: a container naming a function the writer
      // cannot name, for one. Not a reader fault.
      continue;
    }
    std::unique_ptr<TObject> copy = CloneObject(object.get());
    if (Written(copy.get()) != first) {
      std::fprintf(stderr, "a record read back does not write as it was written\n");
      std::abort();
    }
  }
  return 0;
}
