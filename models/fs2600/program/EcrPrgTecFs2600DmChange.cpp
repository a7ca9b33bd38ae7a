// The Fs2600's lists of changed PLUs: the changes-only list, sent in passes
// of at most 100, and the price change list.

#include <QFile>
#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

#include "framework/EcrFnct.h"
#include "framework/EcrUnit.h"
#include "models/fs2600/program/EcrPrgTecFs2600Dm.h"
#include "models/fs2600/program/EcrPrgTecFs2600Fields.h"
#include "platform/db/Database.h"
#include "platform/db/Table.h"
#include "tec/program/EcrPrgTecDmSale.h"

TW_DEFINE_CLASS(tEcrPrgTecFs2600PLUChange, tEcrPrgTecFs2600PLU)
TW_DEFINE_CLASS(tEcrPrgTecFs2600PLUPrstPrc, tEcrPrgTecFs2600)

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

// Whether a stamp is later than the PLU file's last receive: a row as the
// register sent it is in step with the register and no change.
bool AfterReceive(TField& stamp, double received) {
  if (received <= 0) return true;
  if (stamp.IsNull()) return false;
  return stamp.AsDateTime().toMSecsSinceEpoch() > EcrClock::ToQt(received).toMSecsSinceEpoch();
}

using TCopyPlu = std::function<void(TTable& row, TTable& plu, const std::optional<int64_t>& salePrice)>;

// Refills a change list from the model's PLU file: Copy fills a new row of
// the list from each PLU on an active sale list and from each changed since
// the list, the PLU file and the programs of AlsoSent were all last sent.
// A PLU taken at its sale price is stamped, so that it goes out again once
// the sale has ended. Answers when the build began.
double RefillFromPlus(tEcrPrgTec& list, std::initializer_list<const char*> alsoSent, const TCopyPlu& copy) {
  const QDateTime started = tEcrPrgTecPLUPrstPrc::Clock()();
  TTable& own = list.OpenTable();
  own.Close();
  list.Database().EmptyTable(list.PrgTableName());
  own.Open();
  const auto* model = dynamic_cast<const tEcr*>(list.Owner());
  auto* source = model
                     ? dynamic_cast<tEcrPrgTecFs2600PLU*>(model->FindPrgByClass(QStringLiteral("tEcrPrgTecFs2600PLU")))
                     : nullptr;
  if (source) {
    std::vector<double> sent{list.LastSnt(), source->LastSnt()};
    for (const char* cls : alsoSent)
      if (const tEcrPrg* prg = model->FindPrgByClass(QLatin1StringView(cls))) sent.push_back(prg->LastSnt());
    TTable& plus = source->OpenTable();
    for (plus.First(); !plus.Eof(); plus.Next()) {
      const std::optional<int64_t> sale =
          source->SalePriceCents(plus.FieldByName(QStringLiteral("PLU Code")).AsLargeInt());
      TField& modified = plus.FieldByName(QStringLiteral("DtModified"));
      if (!sale && (!std::all_of(sent.begin(), sent.end(), [&](double at) { return NotEarlier(modified, at); }) ||
                    !AfterReceive(modified, source->LastSvd())))
        continue;
      own.Append();
      copy(own, plus, sale);
      own.Post();
      if (sale) {
        plus.Edit();
        modified.SetAsDateTime(tEcrPrgTecFs2600PLU::SaleStamp(tEcrPrgTecPLUPrstPrc::Clock()()));
        plus.Post();
      }
    }
  }
  own.First();
  return EcrClock::FromQt(started);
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
    throw TecPackError(e);
  }
}

void tEcrPrgTecFs2600PLUChange::BuildChangeList() {
  m_passStart = m_passCount = 0;
  m_builtAt = RefillFromPlus(*this, {}, [](TTable& row, TTable& plu, const std::optional<int64_t>& sale) {
    for (int i = 0; i < row.FieldCount(); ++i) {
      TField& field = row.Fields(i);
      if (field.FieldName().startsWith(QLatin1StringView("Dt"))) continue;
      field.SetValue(plu.FieldByName(field.FieldName()).Value());
    }
    if (sale) row.FieldByName(QStringLiteral("Price 1")).SetAsFloat(static_cast<double>(*sale) / 100.0);
  });
}

void tEcrPrgTecFs2600PLUChange::MarkSent() {
  SetLastSnt(m_builtAt > 0 ? m_builtAt : EcrClock::Now());
  m_builtAt = 0;
}

// --- the price change list ---

const TTecTableDesc& tEcrPrgTecFs2600PLUPrstPrc::TableDesc() {
  static const TTecTableDesc desc = [] {
    TTecTableDesc s = Fs2600Desc("PLU Price Change", "Pg", 23, 10, 10, false);
    s.caps = {tEcrPrgCaps::EcrPrgSend, tEcrPrgCaps::EcrPrgNotSendAll};
    std::vector<TFieldDef> fields{TecLong("Code")};
    s.record = {Bcd("Code", 0, 7)};
    for (int n = 1; n <= 5; ++n) {
      const char* price = TecFieldName(QStringLiteral("Price %1").arg(n));
      const char* preset = TecFieldName(QStringLiteral("Preset %1").arg(n));
      fields.push_back(TecMoney(QLatin1StringView(price)));
      fields.push_back(TecLogical(QLatin1StringView(preset)));
      s.record.push_back(Bcd(price, 7 + 3 * (n - 1), 3, 100));
      s.record.push_back(Bit(preset, 22, n - 1));
    }
    s.table = TecTableDef(fields);
    // Built from the PLU file for every send: nothing of a register's record to keep.
    s.registerBits = false;
    return s;
  }();
  return desc;
}

void tEcrPrgTecFs2600PLUPrstPrc::BuildChangeList() {
  const auto copy = [](TTable& row, TTable& plu, const std::optional<int64_t>& sale) {
    row.FieldByName(QStringLiteral("Code")).SetValue(plu.FieldByName(QStringLiteral("PLU Code")).Value());
    for (int n = 1; n <= 5; ++n) {
      const QString price = QStringLiteral("Price %1").arg(n);
      const QString preset = QStringLiteral("Preset %1").arg(n);
      if (n == 1 && sale)
        row.FieldByName(price).SetAsFloat(static_cast<double>(*sale) / 100.0);
      else
        row.FieldByName(price).SetValue(plu.FieldByName(price).Value());
      row.FieldByName(preset).SetValue(plu.FieldByName(preset).Value());
    }
  };
  m_builtAt = RefillFromPlus(*this, {"tEcrPrgTecFs2600PLUChange"}, copy);
}

void tEcrPrgTecFs2600PLUPrstPrc::MarkSent() {
  SetLastSnt(m_builtAt > 0 ? m_builtAt : EcrClock::Now());
  m_builtAt = 0;
}
