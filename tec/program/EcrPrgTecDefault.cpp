/*
 * Defines two fallback program classes on top of tEcrPrgTec, each giving its table layout and how
 * a record fills it. The first stores only a number; the 1350 one adds a message text and unpacks
 * blocks itself, with AppendRecords adding the received records.
 */
#include "tec/program/EcrPrgTecDefault.h"

#include "framework/ObjPerst.h"
#include "platform/db/Table.h"
#include "tec/program/EcrPrgTecDmRegistry.h"

TW_DEFINE_CLASS(tEcrPrgTecDefault, tEcrPrgTec)
TW_DEFINE_CLASS(tEcrPrgTec1350Default, tEcrPrgTec)

TTableDef tEcrPrgTecDefault::GetTableDef() const {
  TTableDef def;
  def.AddField(QStringLiteral("Number"), TFieldType::Long).AddIndex(QStringLiteral(""), {QStringLiteral("Number")});
  return def;
}

void tEcrPrgTecDefault::ProcessRecord(TTable& table, const TEcrBlock& block, int& pos, int16_t index) {
  // The value is fixed; neither the block nor the index is used.
  table.FieldByName(QStringLiteral("Number")).SetAsInteger(1);
}

TTableDef tEcrPrgTec1350Default::GetTableDef() const {
  TTableDef def;
  def.AddField(QStringLiteral("Number"), TFieldType::Long)
      .AddField(QStringLiteral("Message"), TFieldType::Alpha, 24)
      .AddIndex(QStringLiteral(""), {QStringLiteral("Number")});
  return def;
}

void tEcrPrgTec1350Default::ProcessRecord(TTable& table, const TEcrBlock& block, int& pos, int16_t index) {
  table.FieldByName(QStringLiteral("Number")).SetAsInteger(RecordNumber(index));
  QString message;
  // The 24 read here matches the width of the Message field in GetTableDef, so the two have to
  // change together.
  StrFromBuf(block, pos, 24, message);
  table.FieldByName(QStringLiteral("Message")).SetAsString(message);
}

void tEcrPrgTec1350Default::UnpackBlock(TTable& table, const TEcrBlock& block) {
  // Blocks outside the data range, whose two ends both count as data, add no records and leave
  // TecSending as it was.
  if (BlockNo() < GetFirstDataBlk() || BlockNo() > GetLastDataBlk()) return;
  TecSending = false;
  int first = 0;
  const int count = ReceivedRecordsAt(kRecOffset, first);
  AppendRecords(table, block, first, count);
}

// Both are among the common classes, registered in their order.
void RegisterEcrPrgTecDefault() {
  RegisterEcrPrgTecCommon();
}
