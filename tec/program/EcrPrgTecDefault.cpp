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
  StrFromBuf(block, pos, 24, message);
  table.FieldByName(QStringLiteral("Message")).SetAsString(message);
}

void tEcrPrgTec1350Default::UnpackBlock(TTable& table, const TEcrBlock& block) {
  const int32_t blockNo = BlockNo();
  const int32_t length = BlockLen();
  if (blockNo < GetFirstDataBlk() || blockNo > GetLastDataBlk()) return;
  TecSending = false;
  const int recSize = GetPrgRecSize();
  const int maxRecs = GetMaxRecsInBlk();
  if (length > kEcrBlockSize)
    throw ERecMismatch(
        QStringLiteral("Block Size Mismatch, got: %1  expecting: %2").arg(length).arg(recSize * maxRecs));
  // The base takes 26 off: 25 in front, 3 behind.
  const int count = RecsInThisBlock(length - 2 - GetBlkExtraBytes(), recSize, maxRecs);
  const int first = kRecOffset + GetRecOffset();
  if (first + count * recSize > length)
    throw ERecMismatch(
        QStringLiteral("Block Size Mismatch, got: %1  expecting: %2").arg(length).arg(recSize * maxRecs));
  for (int i = 0; i < count; ++i) {
    int pos = first + i * recSize;
    table.Append();
    try {
      ProcessRecord(table, block, pos, static_cast<int16_t>(i));
      table.Post();
    } catch (...) {
      table.Cancel();
      throw;
    }
  }
}

// Both are among the common classes, registered in their order.
void RegisterEcrPrgTecDefault() {
  RegisterEcrPrgTecCommon();
}
