// The stored bodies of the library's own classes and their registration.

#include "framework/ObjArray.h"
#include "framework/ObjBucket.h"
#include "framework/ObjCombo.h"
#include "framework/ObjHolder.h"
#include "framework/ObjList.h"
#include "framework/ObjPerst.h"

namespace {

// Raised for a stored number that is out of range, before it is used as a length or a loop bound.
[[noreturn]] void ThrowInvalidValue() {
  throw EReadError(QStringLiteral("Invalid property value"));
}

// A negative count would make the reading loops run no times and pass for an empty container, so
// it is refused here.
int32_t ReadCount(TObjectReader& reader) {
  const int32_t count = reader.ReadInteger();
  if (count < 0) ThrowInvalidValue();
  return count;
}

// The item class and the compare function, by name.
void WriteContainerHeader(const TContainer& container, TObjectWriter& writer) {
  // Both names are looked up before anything is written: a record naming an
  // unregistered item class could never be read back.
  if (!container.ItemClass()) throw EClassNotRegistered();
  const QString itemClass = FindStreamable(container.ItemClass()->Name()).ClassName();
  const QString compare = CompareFuncName(container.Compare());
  // The order is part of the record: ReadContainerHeader takes the item class first and the
  // compare function second.
  writer.WriteString(itemClass);
  writer.WriteString(compare);
}

// Both names are resolved before Reinit touches the container. Reinit has to come before any item
// is added, because it sets the item class and the compare function the additions work with.
void ReadContainerHeader(TContainer& container, TObjectReader& reader) {
  const TClass* itemClass = FindStreamableClass(reader.ReadString());
  const CompareFunc compare = FindCompareFunc(reader.ReadString());
  container.Reinit(itemClass, compare);
}

// The record is the header, the count, the capacity, the growth step, the sorted flag and then the
// items, and ReadArray must take them in that order. Items are numbered from 1, so an array of
// three writes items 1, 2 and 3.
void WriteArray(const TArray& array, TObjectWriter& writer) {
  WriteContainerHeader(array, writer);
  writer.WriteInteger(array.GetCount());
  writer.WriteInteger(array.Capacity());
  writer.WriteInteger(array.GrowBy());
  writer.WriteBoolean(array.Sorted());
  for (int32_t i = 1; i <= array.GetCount(); ++i) WriteObject(writer, array.GetItem(i));
}

// Items are re-added one by one, so the item class is checked, the array grows
// as it would in use, and the stored sorted flag is re-checked as they arrive.
void ReadArray(TArray& array, TObjectReader& reader) {
  ReadContainerHeader(array, reader);
  const int32_t count = ReadCount(reader);
  array.SetCapacity(reader.ReadInteger());
  array.SetGrowBy(reader.ReadInteger());
  // Only a stored false is applied here, ahead of the first Add.
  if (!reader.ReadBoolean()) array.MarkUnsorted();
  for (int32_t i = 0; i < count; ++i) {
    std::unique_ptr<TObject> item = ReadObject(reader);
    // The unique_ptr keeps the item until Add has returned, so an item the array refuses with an
    // exception is freed. Releasing it earlier would leak it.
    array.Add(item.get());
    item.release();
  }
}

// Unlike an array, a list stores no capacity, growth step or sorted flag. The reader relies on the
// count alone to know where the items end.
void WriteList(const TOrderedList& list, TObjectWriter& writer) {
  WriteContainerHeader(list, writer);
  writer.WriteInteger(list.GetCount());
  list.VisitItems([&writer](const TObject* item) { WriteObject(writer, item); });
}

// The list's own Add: an ordered list re-sorts its items, an unordered one
// keeps the stored order.
void ReadList(TOrderedList& list, TObjectReader& reader) {
  ReadContainerHeader(list, reader);
  const int32_t count = ReadCount(reader);
  for (int32_t i = 0; i < count; ++i) {
    std::unique_ptr<TObject> item = ReadObject(reader);
    // Ownership passes as in ReadArray: the item is released only after Add has succeeded.
    list.Add(item.get());
    item.release();
  }
}

void WriteStack(const TStack& stack, TObjectWriter& writer) {
  WriteContainerHeader(stack, writer);
  // The inner list is written as a complete object with a header of its own, so the item class and
  // the compare function stand in the record twice, once for the stack and once for its list.
  WriteObject(writer, &stack.List());
}

// Takes the stack's own header first and then the list as one object, which the stack takes over
// whole instead of having items pushed again. A record without a list is refused, as ReplaceList
// needs one to take over.
void ReadStack(TStack& stack, TObjectReader& reader) {
  ReadContainerHeader(stack, reader);
  std::unique_ptr<TUnorderedList> list = ReadObjectOf<TUnorderedList>(reader);
  if (!list) throw EInvalidObjectType();
  stack.ReplaceList(std::move(list));
}

void WriteStringCombo(const TStringCombo& combo, TObjectWriter& writer) {
  writer.WriteString(combo.Text());
  // The flag tells the reader whether an object follows. A combo with text "abc" and no object
  // writes "abc", false and nothing more.
  writer.WriteBoolean(combo.Object() != nullptr);
  if (combo.Object()) WriteObject(writer, combo.Object());
}

void ReadStringCombo(TStringCombo& combo, TObjectReader& reader) {
  combo.SetText(reader.ReadString());
  // The object about to be read is new and has no other owner, so the combo must own it.
  combo.SetOwnsObject(true);
  if (reader.ReadBoolean()) combo.SetObject(ReadObject(reader).release());
}

void WriteBucket(const TBucket& bucket, TObjectWriter& writer) {
  // The length goes first, since the reader must know how many bytes to ask for.
  writer.WriteInteger(bucket.Size());
  writer.WriteBytes(bucket.Bytes());
}

// A typed bucket holds exactly the bytes of its type, or its value could not
// be read out of it.
void ReadBucket(TBucket& bucket, TObjectReader& reader) {
  const int32_t size = reader.ReadInteger();
  const int expected = BucketValueSize(bucket.ClassType());
  // A negative expected size means the class has no fixed one, so only the range counts. With an
  // expected size of 4, a stored 4 passes while 2 or 8 is refused. The test stands before the read
  // and before the size is narrowed to 16 bits.
  if (size < 0 || size > TBucket::kMaxSize || (expected >= 0 && size != expected)) ThrowInvalidValue();
  const QByteArray bytes = reader.ReadBytes(size);
  bucket.Assign(bytes.constData(), static_cast<uint16_t>(size));
}

// One body serves bitmaps, icons and metafiles, because it handles only the raw bytes and never
// looks into the image.
void WriteGraphic(const TGraphic& graphic, TObjectWriter& writer) {
  writer.WriteInteger(static_cast<int32_t>(graphic.Data().size()));
  writer.WriteBytes(graphic.Data());
}

void ReadGraphic(TGraphic& graphic, TObjectReader& reader) {
  // The inner call runs first, so the length is taken from the stream before the bytes it counts.
  graphic.SetData(reader.ReadBytes(reader.ReadInteger()));
}

void WriteMemoryStream(const TMemoryStream& stream, TObjectWriter& writer) {
  writer.WriteInteger(static_cast<int32_t>(stream.Data().size()));
  writer.WriteBytes(stream.Data());
}

void ReadMemoryStream(TMemoryStream& stream, TObjectReader& reader) {
  stream.SetData(reader.ReadBytes(reader.ReadInteger()));
}

// Each class is paired with its reader and writer. The bucket classes share one pair, and
// ReadBucket tells them apart by ClassType(). A new typed bucket needs a line here and a size
// known to BucketValueSize.
void RegisterLibrary() {
  RegisterStreamableClass<TStringCombo>(ReadStringCombo, WriteStringCombo);
  RegisterStreamableClass<TBucket>(ReadBucket, WriteBucket);
  RegisterStreamableClass<TShortIntBucket>(ReadBucket, WriteBucket);
  RegisterStreamableClass<TIntegerBucket>(ReadBucket, WriteBucket);
  RegisterStreamableClass<TLongIntBucket>(ReadBucket, WriteBucket);
  RegisterStreamableClass<TByteBucket>(ReadBucket, WriteBucket);
  RegisterStreamableClass<TWordBucket>(ReadBucket, WriteBucket);
  RegisterStreamableClass<TCharBucket>(ReadBucket, WriteBucket);
  RegisterStreamableClass<TBooleanBucket>(ReadBucket, WriteBucket);
  RegisterStreamableClass<TWordBoolBucket>(ReadBucket, WriteBucket);
  RegisterStreamableClass<TLongBoolBucket>(ReadBucket, WriteBucket);
  RegisterStreamableClass<TRealBucket>(ReadBucket, WriteBucket);
  RegisterStreamableClass<TSingleBucket>(ReadBucket, WriteBucket);
  RegisterStreamableClass<TDoubleBucket>(ReadBucket, WriteBucket);
  RegisterStreamableClass<TExtendedBucket>(ReadBucket, WriteBucket);
  RegisterStreamableClass<TCompBucket>(ReadBucket, WriteBucket);
  RegisterStreamableClass<TDateTimeBucket>(ReadBucket, WriteBucket);
  RegisterStreamableClass<TOrderedList>(ReadList, WriteList);
  RegisterStreamableClass<TUnorderedList>(ReadList, WriteList);
  RegisterStreamableClass<TCircularList>(ReadList, WriteList);
  RegisterStreamableClass<TStack>(ReadStack, WriteStack);
  RegisterStreamableClass<TArray>(ReadArray, WriteArray);
  RegisterStreamableClass<TBitmap>(ReadGraphic, WriteGraphic);
  RegisterStreamableClass<TIcon>(ReadGraphic, WriteGraphic);
  RegisterStreamableClass<TMetafile>(ReadGraphic, WriteGraphic);
  RegisterStreamableClass<TMemoryStream>(ReadMemoryStream, WriteMemoryStream);

  // These strings are what WriteContainerHeader puts into records. Changing one makes containers
  // already stored under the old name unreadable, even though the function is still there.
  RegisterCompareFunc(QStringLiteral("CompareStringCombo"), CompareStringCombo);
  RegisterCompareFunc(QStringLiteral("CompareStringComboNoCase"), CompareStringComboNoCase);
  RegisterCompareFunc(QStringLiteral("CompareEqual"), CompareEqual);
  RegisterCompareFunc(QStringLiteral("CompareLess"), CompareLess);
  RegisterCompareFunc(QStringLiteral("CompareGreater"), CompareGreater);
  RegisterCompareFunc(QStringLiteral("CompareShortIntBucket"), CompareShortIntBucket);
  RegisterCompareFunc(QStringLiteral("CompareIntegerBucket"), CompareIntegerBucket);
  RegisterCompareFunc(QStringLiteral("CompareLongIntBucket"), CompareLongIntBucket);
  RegisterCompareFunc(QStringLiteral("CompareByteBucket"), CompareByteBucket);
  RegisterCompareFunc(QStringLiteral("CompareWordBucket"), CompareWordBucket);
  RegisterCompareFunc(QStringLiteral("CompareCharBucket"), CompareCharBucket);
  RegisterCompareFunc(QStringLiteral("CompareBooleanBucket"), CompareBooleanBucket);
  RegisterCompareFunc(QStringLiteral("CompareWordBoolBucket"), CompareWordBoolBucket);
  RegisterCompareFunc(QStringLiteral("CompareLongBoolBucket"), CompareLongBoolBucket);
  RegisterCompareFunc(QStringLiteral("CompareRealBucket"), CompareRealBucket);
  RegisterCompareFunc(QStringLiteral("CompareDateTimeBucket"), CompareDateTimeBucket);
  RegisterCompareFunc(QStringLiteral("CompareSingleBucket"), CompareSingleBucket);
  RegisterCompareFunc(QStringLiteral("CompareDoubleBucket"), CompareDoubleBucket);
  RegisterCompareFunc(QStringLiteral("CompareExtendedBucket"), CompareExtendedBucket);
  RegisterCompareFunc(QStringLiteral("CompareCompBucket"), CompareCompBucket);
}

}  // namespace

void RegisterObjectLibrary() {
  static bool registered = false;
  if (registered) return;
  RegisterLibrary();
  // Set only after RegisterLibrary has returned, so a registration that threw does not count as
  // done.
  registered = true;
}
