#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "framework/ObjBase.h"

// Object streaming: every persistent object is stored as a self-describing
// record that names its registered class and the version of its body,
// followed by the values its writer routine emits. The class names and
// compare-function names in records are part of the stored format.

TW_FIXED_EXCEPTION_CLASS(EClassNotRegistered, Exception, "Class not registered")
TW_FIXED_EXCEPTION_CLASS(EClassVersionNotRegistered, Exception, "Class version not registered")
TW_FIXED_EXCEPTION_CLASS(EDuplicateRegisteredClass, Exception, "Duplicate registered class")
TW_FIXED_EXCEPTION_CLASS(ECompareFuncNotRegistered, Exception, "Compare function not registered")
TW_FIXED_EXCEPTION_CLASS(EDuplicateCompareFunc, Exception, "Duplicate compare function")
// "Invalid stream format", "Invalid property value" or "Stream read error".
TW_EXCEPTION_CLASS(EReadError, Exception)
// The byte stream took fewer bytes than it was given.
TW_FIXED_EXCEPTION_CLASS(EWriteError, Exception, "Stream write error")

// The tag byte in front of each value of a record body.
enum class TValueTag : uint8_t {
  Int8 = 0x02,
  Int16 = 0x03,
  Int32 = 0x04,
  Extended = 0x05,
  String = 0x06,
  False = 0x08,
  True = 0x09,
  LongString = 0x0C,
};

class TObjectStream;

// Writes the values of record bodies, buffering 4096 bytes at a time; made by
// the outermost TObjectStream::WriteObject and shared by the nested ones.
class TObjectWriter {
public:
  static constexpr int kBufferSize = 4096;

  TObjectWriter(const TObjectWriter&) = delete;
  TObjectWriter& operator=(const TObjectWriter&) = delete;

  TObjectStream& ObjectStream() const { return m_owner; }

  // Raw bytes, without tag or length.
  void Write(const void* data, qint64 count);
  void WriteBytes(const QByteArray& bytes) { Write(bytes.constData(), bytes.size()); }
  // In the shortest of the three integer forms.
  void WriteInteger(int32_t value);
  void WriteFloat(double value);
  // A text as single-byte ANSI characters (Windows code page 1252); EAnsiError
  // for a character the code page cannot hold.
  void WriteString(const QString& value);
  // Bytes as they stand, as a string value (register text).
  void WriteAnsiString(const QByteArray& value);
  void WriteBoolean(bool value);
  // Hands the buffered bytes to the byte stream (EWriteError when it takes fewer).
  void FlushBuffer();

private:
  friend class TObjectStream;
  TObjectWriter(TObjectStream& owner, QIODevice& device) : m_owner(owner), m_device(device) {}
  void WriteTag(TValueTag tag);

  TObjectStream& m_owner;
  QIODevice& m_device;
  std::array<char, kBufferSize> m_buffer{};
  int m_used = 0;
};

// Reads the values of record bodies, buffering 4096 bytes at a time; made by
// the outermost TObjectStream::ReadObject and shared by the nested ones.
// Data that ends inside a record raises EReadError "Stream read error"; a tag
// the read does not accept raises EReadError "Invalid property value".
class TObjectReader {
public:
  static constexpr int kBufferSize = 4096;

  TObjectReader(const TObjectReader&) = delete;
  TObjectReader& operator=(const TObjectReader&) = delete;

  TObjectStream& ObjectStream() const { return m_owner; }

  // Raw bytes, without tag or length.
  void Read(void* data, qint64 count);
  QByteArray ReadBytes(int32_t count);
  // The tag of the next value, left unread.
  TValueTag NextValue();
  int32_t ReadInteger();
  // Takes an extended float or, failing that, an integer.
  double ReadFloat();
  QString ReadString();
  QByteArray ReadAnsiString();
  // True exactly when the byte is the true tag; any other byte reads false.
  bool ReadBoolean();

private:
  friend class TObjectStream;
  TObjectReader(TObjectStream& owner, QIODevice& device) : m_owner(owner), m_device(device) {}
  void Refill();
  uint8_t ReadByte();
  // Moves the byte stream back to the first byte not consumed.
  void HandBack();

  TObjectStream& m_owner;
  QIODevice& m_device;
  std::array<char, kBufferSize> m_buffer{};
  int m_pos = 0;
  int m_end = 0;
};

using ReaderRoutine = std::function<void(TObject& object, TObjectReader& reader)>;
using WriterRoutine = std::function<void(const TObject& object, TObjectWriter& writer)>;

// The registration of one persistent class: the reader routine at position V
// reads a body of version V, the last writer routine writes new records.
class TStreamableInterface {
public:
  TStreamableInterface(const TClass* cls, std::vector<ReaderRoutine> readers, std::vector<WriterRoutine> writers);

  const TClass* Class() const { return m_class; }
  const QString& ClassName() const { return m_class->Name(); }
  const std::vector<ReaderRoutine>& Readers() const { return m_readers; }
  const std::vector<WriterRoutine>& Writers() const { return m_writers; }
  uint16_t CurrentVersion() const { return static_cast<uint16_t>(m_writers.size()); }

private:
  const TClass* m_class;
  std::vector<ReaderRoutine> m_readers;
  std::vector<WriterRoutine> m_writers;
};

// The process-wide registries, filled at start-up. Names are matched exactly,
// letter case included.
void RegisterStreamable(const TClass* cls, std::vector<ReaderRoutine> readers, std::vector<WriterRoutine> writers);
const TStreamableInterface& FindStreamable(const QString& className);
const TClass* FindStreamableClass(const QString& className);
void RegisterCompareFunc(const QString& name, CompareFunc func);
// The name of the first registration of Func.
QString CompareFuncName(CompareFunc func);
CompareFunc FindCompareFunc(const QString& name);

// Registers class T with one reader and one writer routine (version 1). The
// routines may be those of a base class of T that T shares them with:
//   RegisterStreamableClass<tMachine>(ReadMachine, WriteMachine);
template <class T, class Base>
void RegisterStreamableClass(void (*reader)(Base&, TObjectReader&), void (*writer)(const Base&, TObjectWriter&)) {
  static_assert(std::is_base_of_v<Base, T>);
  RegisterStreamable(T::StaticClass(),
                     {[reader](TObject& object, TObjectReader& r) { reader(static_cast<T&>(object), r); }},
                     {[writer](const TObject& object, TObjectWriter& w) { writer(static_cast<const T&>(object), w); }});
}

// Registers the library's own classes and compare functions; does nothing
// when they are registered already.
void RegisterObjectLibrary();

// Records over a byte stream it owns (open, and positioned by the caller).
class TObjectStream {
public:
  explicit TObjectStream(std::unique_ptr<QIODevice> stream);
  TObjectStream(const TObjectStream&) = delete;
  TObjectStream& operator=(const TObjectStream&) = delete;
  ~TObjectStream();

  QIODevice& Stream() const { return *m_stream; }
  // Writes one record at the stream's position; Object may be empty. A failed
  // write leaves the bytes written so far in the stream.
  void WriteObject(const TObject* object);
  // Reads one record at the stream's position; empty for a nil record. After
  // an outermost read the stream stands just after the record. Records nested
  // deeper than any stored object needs raise EReadError "Stream read error".
  std::unique_ptr<TObject> ReadObject();
  void Rewind();
  // Whether the last outermost read met the end of the data inside its
  // record anywhere, also where a reader routine went on without what it
  // could not read.
  bool RanOutOfData() const { return m_ranOut; }

private:
  friend class TObjectReader;
  std::unique_ptr<QIODevice> m_stream;
  std::unique_ptr<TObjectWriter> m_writer;
  std::unique_ptr<TObjectReader> m_reader;
  int32_t m_depth = 0;
  bool m_ranOut = false;
};

// For writer and reader routines: a nested record through the same filer.
void WriteObject(TObjectWriter& writer, const TObject* object);
std::unique_ptr<TObject> ReadObject(TObjectReader& reader);

// A nested record that must hold a T (or nothing); EInvalidObjectType otherwise.
template <class T>
std::unique_ptr<T> ReadObjectOf(TObjectReader& reader) {
  std::unique_ptr<TObject> object = ReadObject(reader);
  if (object && !object->InheritsFrom(T::StaticClass())) throw EInvalidObjectType();
  return std::unique_ptr<T>(static_cast<T*>(object.release()));
}

// A deep copy made by writing the object into memory and reading it back.
std::unique_ptr<TObject> CloneObject(const TObject* object);

template <class T>
std::unique_ptr<T> CloneObjectOf(const T* object) {
  return std::unique_ptr<T>(static_cast<T*>(CloneObject(object).release()));
}
