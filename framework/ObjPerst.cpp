/*
 * Stores objects as tagged binary records and rebuilds them through registries that map names to
 * classes and compare functions. Classes and the functions they need must be registered before a
 * record is written or read. A TObjectStream looks up the class, handles the record header and
 * passes the body to the registered routine, which uses the writer or reader for its values.
 * Nested records come back into the same stream, where a depth counter keeps one shared buffer
 * alive until the outermost call ends. Cloning runs both directions over a memory buffer.
 */
#include "framework/ObjPerst.h"

#include <QBuffer>
#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

#include "framework/ExtendedFloat.h"
#include "platform/Ansi.h"

namespace {

// Four bytes without a terminator, so they are written and compared by explicit length. They open
// nested records too.
const char kSignature[4] = {'T', 'P', 'F', '0'};
// Records nest a few levels deep (a machine, its model, the model's program
// list, a program); a damaged blob may claim any depth, which would end the
// program on the stack instead of in a read error.
constexpr int32_t kMaxNestingDepth = 64;
// Stands where a class name would; a record with this name ends there, without version or body.
const QString kNilObject = QStringLiteral("*NilObject*");

// Being noreturn lets the value readers end a switch with this call and return nothing after it.
[[noreturn]] void ThrowReadError() {
  throw EReadError(QStringLiteral("Stream read error"));
}
[[noreturn]] void ThrowInvalidValue() {
  throw EReadError(QStringLiteral("Invalid property value"));
}

struct TCompareFuncEntry {
  QString name;
  CompareFunc func;
};

// Both registries live until the program ends, in registration order.
std::vector<std::unique_ptr<TStreamableInterface>>& ClassRegistry() {
  // Built on the first call, so a registration made during static initialisation finds it ready.
  // The entries are held by pointer, so references handed out by FindStreamable stay valid while
  // the vector grows.
  static std::vector<std::unique_ptr<TStreamableInterface>> registry;
  return registry;
}

std::vector<TCompareFuncEntry>& CompareRegistry() {
  static std::vector<TCompareFuncEntry> registry;
  return registry;
}

const TStreamableInterface* LookUpStreamable(const QString& className) {
  for (const auto& entry : ClassRegistry())
    if (entry->ClassName() == className) return entry.get();
  return nullptr;
}

}  // namespace

// --- TObjectWriter ---

void TObjectWriter::Write(const void* data, qint64 count) {
  const char* bytes = static_cast<const char*>(data);
  while (count > 0) {
    // Flushes only when more bytes are waiting for a full buffer. With 4090 bytes used, a write of
    // 10 copies 6, flushes, and puts the other 4 at the start.
    if (m_used == kBufferSize) FlushBuffer();
    const int chunk = static_cast<int>(std::min<qint64>(count, kBufferSize - m_used));
    std::memcpy(m_buffer.data() + m_used, bytes, static_cast<size_t>(chunk));
    m_used += chunk;
    bytes += chunk;
    count -= chunk;
  }
}

void TObjectWriter::FlushBuffer() {
  if (m_used == 0) return;
  // The buffer counts as empty before the device is tried, so after a failed write the clean-up
  // flush in WriteObject does not send the same bytes again.
  const int used = std::exchange(m_used, 0);
  if (m_device.write(m_buffer.data(), used) != used) throw EWriteError();
}

void TObjectWriter::WriteTag(TValueTag tag) {
  const auto byte = static_cast<char>(tag);
  Write(&byte, 1);
}

// Bytes go out low first by shifting, whatever the byte order of the machine. For example, 127
// becomes 02 7F, 128 becomes 03 80 00 and 40000 becomes 04 40 9C 00 00.
void TObjectWriter::WriteInteger(int32_t value) {
  if (value >= -128 && value <= 127) {
    WriteTag(TValueTag::Int8);
    const auto v = static_cast<int8_t>(value);
    Write(&v, 1);
  } else if (value >= -32768 && value <= 32767) {
    WriteTag(TValueTag::Int16);
    const auto v = static_cast<uint16_t>(value);
    const char bytes[2] = {static_cast<char>(v), static_cast<char>(v >> 8)};
    Write(bytes, 2);
  } else {
    WriteTag(TValueTag::Int32);
    const auto v = static_cast<uint32_t>(value);
    const char bytes[4] = {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                           static_cast<char>(v >> 24)};
    Write(bytes, 4);
  }
}

void TObjectWriter::WriteFloat(double value) {
  WriteTag(TValueTag::Extended);
  const TExtendedBytes bytes = ExtendedFromDouble(value);
  Write(bytes.data(), static_cast<qint64>(bytes.size()));
}

void TObjectWriter::WriteString(const QString& value) {
  WriteAnsiString(Ansi::Encode(value));
}

void TObjectWriter::WriteAnsiString(const QByteArray& value) {
  const qsizetype size = value.size();
  // One length byte holds at most 255. A text of 256 bytes takes the long form, 0C 00 01 00 00 and
  // then the characters; an empty one is just 06 00.
  if (size <= 255) {
    WriteTag(TValueTag::String);
    const auto length = static_cast<char>(size);
    Write(&length, 1);
  } else {
    WriteTag(TValueTag::LongString);
    const auto v = static_cast<uint32_t>(size);
    const char bytes[4] = {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                           static_cast<char>(v >> 24)};
    Write(bytes, 4);
  }
  Write(value.constData(), size);
}

void TObjectWriter::WriteBoolean(bool value) {
  // The tag is the whole value; no byte follows it.
  WriteTag(value ? TValueTag::True : TValueTag::False);
}

// --- TObjectReader ---

void TObjectReader::Refill() {
  const qint64 n = m_device.read(m_buffer.data(), kBufferSize);
  // End of data and a device error are treated alike. The mark is set on the stream, not on this
  // reader, so it outlasts both the reader and a routine that catches the exception.
  if (n <= 0) {
    m_owner.m_ranOut = true;
    ThrowReadError();
  }
  m_pos = 0;
  m_end = static_cast<int>(n);
}

uint8_t TObjectReader::ReadByte() {
  if (m_pos == m_end) Refill();
  return static_cast<uint8_t>(m_buffer[static_cast<size_t>(m_pos++)]);
}

void TObjectReader::Read(void* data, qint64 count) {
  char* out = static_cast<char*>(data);
  while (count > 0) {
    if (m_pos == m_end) Refill();
    const int chunk = static_cast<int>(std::min<qint64>(count, m_end - m_pos));
    std::memcpy(out, m_buffer.data() + m_pos, static_cast<size_t>(chunk));
    m_pos += chunk;
    out += chunk;
    count -= chunk;
  }
}

QByteArray TObjectReader::ReadBytes(int32_t count) {
  // A long string length with its top bit set arrives here as a negative number.
  if (count < 0) ThrowInvalidValue();
  // Taken as the bytes arrive, so a damaged length fails on the data's end
  // instead of reserving memory for it first.
  QByteArray bytes;
  while (bytes.size() < count) {
    if (m_pos == m_end) Refill();
    const int chunk = static_cast<int>(std::min<qint64>(count - bytes.size(), m_end - m_pos));
    bytes.append(m_buffer.data() + m_pos, chunk);
    m_pos += chunk;
  }
  return bytes;
}

// The device stands after everything buffered, not after the record. If a record takes 100 bytes
// of a 300-byte device read from 0, the buffer took all 300, 200 are unread, and the device is
// moved back to 100. A sequential device cannot seek, so it is left where it is.
void TObjectReader::HandBack() {
  const int unread = m_end - m_pos;
  m_pos = m_end = 0;
  if (unread > 0 && !m_device.isSequential()) m_device.seek(m_device.pos() - unread);
}

TValueTag TObjectReader::NextValue() {
  if (m_pos == m_end) Refill();
  return static_cast<TValueTag>(static_cast<uint8_t>(m_buffer[static_cast<size_t>(m_pos)]));
}

int32_t TObjectReader::ReadInteger() {
  switch (static_cast<TValueTag>(ReadByte())) {
    case TValueTag::Int8:
      // The signed cast restores negative values: 02 FF reads as -1, just as 03 00 80 reads as
      // -32768 below.
      return static_cast<int8_t>(ReadByte());
    case TValueTag::Int16: {
      const uint16_t low = ReadByte();
      return static_cast<int16_t>(static_cast<uint16_t>(low | (ReadByte() << 8)));
    }
    case TValueTag::Int32: {
      uint32_t v = 0;
      for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(ReadByte()) << (8 * i);
      return static_cast<int32_t>(v);
    }
    default:
      ThrowInvalidValue();
  }
}

double TObjectReader::ReadFloat() {
  // The tag was only peeked at, so ReadInteger still finds it and raises the error for a tag that
  // is no number.
  if (NextValue() != TValueTag::Extended) return ReadInteger();
  ReadByte();
  TExtendedBytes bytes{};
  Read(bytes.data(), static_cast<qint64>(bytes.size()));
  return ExtendedToDouble(bytes);
}

QByteArray TObjectReader::ReadAnsiString() {
  switch (static_cast<TValueTag>(ReadByte())) {
    case TValueTag::String:
      return ReadBytes(ReadByte());
    case TValueTag::LongString: {
      uint32_t v = 0;
      for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(ReadByte()) << (8 * i);
      // A length above the int32 range turns negative in this cast, and ReadBytes refuses it.
      return ReadBytes(static_cast<int32_t>(v));
    }
    default:
      ThrowInvalidValue();
  }
}

QString TObjectReader::ReadString() {
  return Ansi::Decode(ReadAnsiString());
}

bool TObjectReader::ReadBoolean() {
  return static_cast<TValueTag>(ReadByte()) == TValueTag::True;
}

// --- registries ---

TStreamableInterface::TStreamableInterface(const TClass* cls, std::vector<ReaderRoutine> readers,
                                           std::vector<WriterRoutine> writers)
    : m_class(cls), m_readers(std::move(readers)), m_writers(std::move(writers)) {
  Q_ASSERT(cls);
  // CurrentVersion narrows the number of writers to 16 bits, the width of the version in a record.
  Q_ASSERT(m_writers.size() <= std::numeric_limits<uint16_t>::max());
}

void RegisterStreamable(const TClass* cls, std::vector<ReaderRoutine> readers, std::vector<WriterRoutine> writers) {
  auto entry = std::make_unique<TStreamableInterface>(cls, std::move(readers), std::move(writers));
  // Checked before the entry is stored, so a refused duplicate leaves the registry as it was.
  if (LookUpStreamable(entry->ClassName())) throw EDuplicateRegisteredClass();
  ClassRegistry().push_back(std::move(entry));
}

const TStreamableInterface& FindStreamable(const QString& className) {
  const TStreamableInterface* entry = LookUpStreamable(className);
  if (!entry) throw EClassNotRegistered();
  return *entry;
}

const TClass* FindStreamableClass(const QString& className) {
  return FindStreamable(className).Class();
}

// Only names must be unique. One function may be registered under two names: both can be read, and
// CompareFuncName picks the earlier one for writing.
void RegisterCompareFunc(const QString& name, CompareFunc func) {
  Q_ASSERT(func);
  for (const auto& entry : CompareRegistry())
    if (entry.name == name) throw EDuplicateCompareFunc();
  CompareRegistry().push_back({name, func});
}

QString CompareFuncName(CompareFunc func) {
  for (const auto& entry : CompareRegistry())
    if (entry.func == func) return entry.name;
  throw ECompareFuncNotRegistered();
}

CompareFunc FindCompareFunc(const QString& name) {
  for (const auto& entry : CompareRegistry())
    if (entry.name == name) return entry.func;
  throw ECompareFuncNotRegistered();
}

// --- TObjectStream ---

TObjectStream::TObjectStream(std::unique_ptr<QIODevice> stream) : m_stream(std::move(stream)) {
  Q_ASSERT(m_stream && m_stream->isOpen());
}

TObjectStream::~TObjectStream() = default;

void TObjectStream::Rewind() {
  m_stream->seek(0);
}

void TObjectStream::WriteObject(const TObject* object) {
  // Nothing is written for an object that could not be read back.
  const TStreamableInterface* entry = nullptr;
  if (object) {
    entry = &FindStreamable(object->ClassName());
    // The lookup goes by name, so a different class that carries a registered name is caught here,
    // before its object reaches a routine meant for another type.
    if (entry->Class() != object->ClassType()) throw EClassNotRegistered();
    // Version 0 means no writer routine was registered, and the index version - 1 below needs at
    // least one.
    if (entry->CurrentVersion() == 0) throw EClassVersionNotRegistered();
  }
  // Only the outermost call makes a writer. A nested record must go through the same buffer to
  // land in its right place within the enclosing body.
  if (m_depth == 0) m_writer.reset(new TObjectWriter(*this, *m_stream));
  ++m_depth;
  try {
    TObjectWriter& writer = *m_writer;
    writer.Write(kSignature, 4);
    if (!entry) {
      writer.WriteString(kNilObject);
    } else {
      // After the signature come the tagged class name, the version as two raw bytes with the low
      // one first, and the body. With two writers registered the version is 2 and the routine at
      // index 1 runs.
      writer.WriteString(entry->ClassName());
      const uint16_t version = entry->CurrentVersion();
      const char bytes[2] = {static_cast<char>(version), static_cast<char>(version >> 8)};
      writer.Write(bytes, 2);
      entry->Writers()[version - 1](*object, writer);
    }
  } catch (...) {
    if (--m_depth == 0) {
      // What was written so far still reaches the stream; the caller decides
      // what to do with a half record.
      std::unique_ptr<TObjectWriter> writer = std::move(m_writer);
      // A second failure while flushing is dropped, so that the caller receives the exception that
      // stopped the write.
      try {
        writer->FlushBuffer();
      } catch (const EWriteError&) {
      }
    }
    throw;
  }
  if (--m_depth == 0) {
    // Moved out of the member first, so a flush that throws still frees the writer and leaves the
    // stream ready for another call.
    std::unique_ptr<TObjectWriter> writer = std::move(m_writer);
    writer->FlushBuffer();
  }
}

std::unique_ptr<TObject> TObjectStream::ReadObject() {
  if (m_depth == 0) {
    m_reader.reset(new TObjectReader(*this, *m_stream));
    // Cleared for outermost reads only; a nested read must not wipe a mark set earlier in the same
    // record.
    m_ranOut = false;
  }
  ++m_depth;
  // Undoes the depth step on every way out, including the nil return and exceptions. When the
  // outermost read ends, it gives unread bytes back to the device before the reader goes.
  struct DepthGuard {
    TObjectStream& s;
    ~DepthGuard() {
      if (--s.m_depth == 0) {
        s.m_reader->HandBack();
        s.m_reader.reset();
      }
    }
  } guard{*this};

  // Tested after the guard exists, so the count is put right when this throws. Records down to
  // depth 64 are read and the 65th raises the error.
  if (m_depth > kMaxNestingDepth) ThrowReadError();
  TObjectReader& reader = *m_reader;
  char signature[4];
  reader.Read(signature, 4);
  if (std::memcmp(signature, kSignature, 4) != 0) throw EReadError(QStringLiteral("Invalid stream format"));
  const QString className = reader.ReadString();
  if (className == kNilObject) return nullptr;
  char bytes[2];
  reader.Read(bytes, 2);
  // Each byte is made unsigned first; where char is signed, a low byte of 80 would otherwise
  // extend its sign into the high byte.
  const uint16_t version =
      static_cast<uint16_t>(static_cast<uint8_t>(bytes[0]) | (static_cast<uint8_t>(bytes[1]) << 8));
  const TStreamableInterface& entry = FindStreamable(className);
  // Every version with a reader is accepted, not just the current one: with two readers, 1 and 2
  // pass while 0 and 3 are refused. This also keeps the index version - 1 in range.
  if (version == 0 || version > entry.Readers().size()) throw EClassVersionNotRegistered();
  // A bare instance: the reader routine sets up everything the object owns.
  std::unique_ptr<TObject> object(entry.Class()->CreateBare());
  if (!object) throw EClassNotRegistered();
  // The object is already held by a smart pointer, so a routine that throws leaves no half-read
  // object behind.
  entry.Readers()[version - 1](*object, reader);
  return object;
}

void WriteObject(TObjectWriter& writer, const TObject* object) {
  // Called from a writer routine, so the stream's depth is above zero and the record joins the
  // open buffer.
  writer.ObjectStream().WriteObject(object);
}

std::unique_ptr<TObject> ReadObject(TObjectReader& reader) {
  return reader.ObjectStream().ReadObject();
}

// The object and whatever its routines write as nested records must be registered, otherwise the
// copy fails with the same exceptions as a stored record. State that the writer routine does not
// emit is not carried over.
std::unique_ptr<TObject> CloneObject(const TObject* object) {
  if (!object) return nullptr;
  auto buffer = std::make_unique<QBuffer>();
  buffer->open(QIODevice::ReadWrite);
  TObjectStream stream(std::move(buffer));
  stream.WriteObject(object);
  // Writing leaves the buffer positioned at its end, so without this the read would find no data.
  stream.Rewind();
  return stream.ReadObject();
}
