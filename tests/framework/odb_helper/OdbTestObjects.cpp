#include "../OdbTestSupport.h"

TW_DEFINE_CLASS(TOdbTestItem, TObject)
TW_DEFINE_CLASS(TOdbOtherItem, TObject)

namespace {

void WriteItem(const TOdbTestItem& item, TObjectWriter& writer) {
  writer.WriteString(item.Key);
  writer.WriteInteger(item.Number);
  writer.WriteString(item.Note);
  writer.WriteFloat(item.Price);
}

void ReadItem(TOdbTestItem& item, TObjectReader& reader) {
  item.Key = reader.ReadString();
  item.Number = reader.ReadInteger();
  item.Note = reader.ReadString();
  item.Price = reader.ReadFloat();
}

void WriteOther(const TOdbOtherItem&, TObjectWriter&) {}
void ReadOther(TOdbOtherItem&, TObjectReader&) {}

}  // namespace

void RegisterOdbTestClasses() {
  static bool registered = false;
  if (registered) return;
  RegisterOdbLibrary();
  RegisterStreamableClass<TOdbTestItem>(ReadItem, WriteItem);
  RegisterStreamableClass<TOdbOtherItem>(ReadOther, WriteOther);
  registered = true;
}
