// The Fs2600's list of changed PLUs, sent in passes of at most 100.

#include <QFile>
#include <algorithm>

#include "framework/EcrFnct.h"
#include "framework/EcrUnit.h"
#include "models/fs2600/program/EcrPrgTecFs2600Dm.h"
#include "models/fs2600/program/EcrPrgTecFs2600Fields.h"
#include "platform/db/Database.h"
#include "platform/db/Table.h"
#include "tec/program/EcrPrgTecDmSale.h"

TW_DEFINE_CLASS(tEcrPrgTecFs2600PLUChange, tEcrPrgTecFs2600PLU)

using namespace Fs2600Fields;

namespace {

const TTecRecordField kListPrice1{"Price 1", 24, 3, TTecCodec::Bcd, 100};

// Whether a stamp is not earlier than a program's last send; an empty stamp
// is earlier than any send.
bool NotEarlier(TField& stamp, double lastSent) {
  if (lastSent <= 0) return true;
  if (stamp.IsNull()) return false;
  return stamp.AsDateTime().toMSecsSinceEpoch() >= EcrClock::ToQt(lastSent).toMSecsSinceEpoch();
}

}  // namespace

const TTecTableDesc& tEcrPrgTecFs2600PLUChange::TableDesc() {
  static const TTecTableDesc desc = [] {
    TTecTableDesc s = tEcrPrgTecFs2600PLU::TableDesc();
    s.prgName = QStringLiteral("PLU Changes Only");
    s.tecPrgCode = QStringLiteral("QN");
    s.recSize = 68;
    s.sendRecs = s.rcvdRecs = 3;
    s.caps = {tEcrPrgCaps::EcrPrgSend, tEcrPrgCaps::EcrPrgNotSendAll};
    return s;
  }();
  return desc;
}

void tEcrPrgTecFs2600PLUChange::WriteRecord(TEcrBlock& block, TTable& table, int& pos, int rowIndex) {
  tEcrPrgTecTable::WriteRecord(block, table, pos, rowIndex);
  WriteField(block, pos, kListPrice1, table);
}

int32_t tEcrPrgTecFs2600PLUChange::GetRecCount() {
  if (m_passCount > 0) return m_passCount;
  return std::max(0, std::min(kPassRecords, tEcrPrgTecFs2600PLU::GetRecCount() - m_passStart));
}

void tEcrPrgTecFs2600PLUChange::WriteSendFile(QFile& file, bool rewrite) {
  m_passStart += m_passCount;
  m_passCount = 0;
  tEcrPrgTecFs2600PLU::WriteSendFile(file, rewrite);
  const int rows = OpenTable().RecordCount();
  SetIntOpt(6, m_passStart + m_passCount < rows ? 1 : 2);
}

void tEcrPrgTecFs2600PLUChange::PackBlock(TEcrBlock& buffer, int32_t& blockNo, int32_t& blockLen, TTable& table) {
  if (blockNo == 0) {
    table.First();
    for (int i = 0; i < m_passStart && !table.Eof(); ++i) table.Next();
  }
  if (table.Eof() || m_passCount >= kPassRecords) {
    blockLen = 0;
    return;
  }
  try {
    blockLen = GetRecOffset();
    TecSending = true;
    const int recSize = GetPrgRecSize();
    const int quota = blockNo == 0 ? GetMaxRecsInBlk() - 1 : GetMaxRecsInBlk();
    int written = 0;
    do {
      int pos = blockLen + written * recSize;
      WriteRecord(buffer, table, pos, written);
      ++written;
      ++m_passCount;
      table.Next();
    } while (!table.Eof() && written < quota && m_passCount < kPassRecords);
    ++blockNo;
    blockLen += written * recSize;
  } catch (const std::exception& e) {
    blockLen = 0;
    throw Fs2600PackError(e);
  }
}

void tEcrPrgTecFs2600PLUChange::BuildChangeList() {
  const QDateTime started = tEcrPrgTecPLUPrstPrc::Clock()();
  TTable& own = OpenTable();
  own.Close();
  Database().EmptyTable(PrgTableName());
  own.Open();
  m_builtAt = EcrClock::FromQt(started);
  m_passStart = m_passCount = 0;
  const auto* model = dynamic_cast<const tEcr*>(Owner());
  tEcrPrg* source = model ? model->FindPrgByClass(QStringLiteral("tEcrPrgTecFs2600PLU")) : nullptr;
  if (!source) return;
  TTable& plus = source->OpenTable();
  const double ownSent = LastSnt();
  const double pluSent = source->LastSnt();
  for (plus.First(); !plus.Eof(); plus.Next()) {
    const std::optional<int64_t> sale = SalePriceCents(plus.FieldByName(QStringLiteral("PLU Code")).AsLargeInt());
    TField& modified = plus.FieldByName(QStringLiteral("DtModified"));
    if (!sale && !(NotEarlier(modified, ownSent) && NotEarlier(modified, pluSent))) continue;
    own.Append();
    for (int i = 0; i < own.FieldCount(); ++i) {
      TField& field = own.Fields(i);
      if (field.FieldName().startsWith(QLatin1StringView("Dt"))) continue;
      field.SetValue(plus.FieldByName(field.FieldName()).Value());
    }
    if (sale) own.FieldByName(QStringLiteral("Price 1")).SetAsFloat(static_cast<double>(*sale) / 100.0);
    own.Post();
    if (sale) {
      plus.Edit();
      modified.SetAsDateTime(SaleStamp(tEcrPrgTecPLUPrstPrc::Clock()()));
      plus.Post();
    }
  }
  own.First();
}

void tEcrPrgTecFs2600PLUChange::MarkSent() {
  SetLastSnt(m_builtAt > 0 ? m_builtAt : EcrClock::Now());
  m_builtAt = 0;
}
