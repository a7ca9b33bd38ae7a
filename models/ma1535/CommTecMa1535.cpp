/*
 * Runs the serial link to the register: it sets up the packet recognisers, builds and checks the
 * frames, and starts the log-on, program and report operations. An operation sets the state to
 * PollInit, installs its state machine as the callback and runs it once; line events then carry it
 * on. Incoming data blocks pass through adpBlkPacket, which checks and stores them before it
 * raises GotBlock or BadCrc. Create must run before an operation, since it sets up the packets and
 * their handlers.
 */
#include "models/ma1535/CommTecMa1535.h"

#include <algorithm>
#include <cmath>

#include "framework/EcrPrg.h"
#include "framework/EcrRpt.h"
#include "framework/EcrUnit.h"
#include "framework/MachineUnit.h"
#include "framework/ObjPerst.h"
#include "models/ma1535/program/EcrPrgTecMA1535Dm.h"
#include "platform/Waits.h"
#include "platform/serial/ComPort.h"
#include "tec/program/EcrPrgTecDm.h"

TW_DEFINE_CLASS(TdmCommTecMa1535, TdmCommTec)

namespace {

// A pause or time-out of so many ticks on this line's time scale.
int ScaledMa1535Ticks(int ticks) {
  // Rounds to the nearest tick but never below one, so a small scale cannot turn a time-out into
  // zero: 36 ticks at a scale of 0.01 give 0.36, hence 1.
  return std::max(1, static_cast<int>(std::lround(ticks * TdmCommTec::TimeScale())));
}

}  // namespace

TdmCommTecMa1535::TdmCommTecMa1535(TBare b) : TdmCommTec(b) {
  m_postTimer.setSingleShot(true);
}

TdmCommTecMa1535::~TdmCommTecMa1535() = default;

void TdmCommTecMa1535::Create(TComponent* owner) {
  TdmCommTec::Create(owner);
  // The end packet and the acknowledgement are four bytes, their first two
  // compared without regard to letter case as the platform compares them;
  // a NAK is its two bytes alone.
  adpEot().SetStartString(QByteArray("\xFF\xFF", 2));
  adpEot().SetPacketSize(4);
  adpEot().SetIgnoreCase(true);
  adpEot().SetTimeout(ScaledMa1535Ticks(200));
  adpAck().SetStartString(QByteArray("\xD0\x06", 2));
  adpAck().SetPacketSize(4);
  adpAck().SetIgnoreCase(true);
  adpAck().SetTimeout(ScaledMa1535Ticks(200));
  adpNak().SetStartString(NakFrame());
  adpNak().SetEndNone();
  adpNak().SetTimeout(ScaledMa1535Ticks(200));
  ExpectFirstBlock(kFirstReportPacket);
  // A data packet whose start came but not the rest in time is dropped; the
  // block timer of the step asks again.
  adpBlk().SetTimeout(ScaledMa1535Ticks(36));
  // The same start as ExpectFirstBlock gives adpBlk, so a first block that comes once more is
  // still recognised while adpBlk waits for later ones.
  adpFirstAgain().SetStartPattern(QByteArray("\xD9\x06\xDF?", 4));
  adpFirstAgain().SetTimeout(ScaledMa1535Ticks(36));
}

void TdmCommTecMa1535::Create(QObject* owner, TLogMemo* logMemo, QObject* ownerWindow, uint8_t sessionIndex,
                              TComPort* port, tMachine* machine) {
  TdmCommTec::Create(owner, logMemo, ownerWindow, sessionIndex, port, machine);
  // GotFirstBlock is read when the packet arrives, not here, so one handler serves both the first
  // block's layout and the later one.
  adpBlk().OnPacket = [this](const QByteArray& packet) { adpBlkPacket(packet, !GotFirstBlock); };
  adpBlk().OnTimeout = [this] { Trace(QStringLiteral("Block_Time_Out")); };
  adpFirstAgain().SetComPort(port);
  adpFirstAgain().OnPacket = [this](const QByteArray& packet) { adpBlkPacket(packet, true); };
  adpFirstAgain().OnTimeout = [this] { Trace(QStringLiteral("Block_Time_Out")); };
  for (TDataPacket* p :
       {&adpEot(), &adpAck(), &adpNak(), &adpBlk(), &adpFirstAgain(), &adpAck0(), &adpAck1(), &adpEnq()})
    p->Disable();
  SendBlockNo = 0;
  GotFirstBlock = false;
}

// --- wire format ---

QByteArray TdmCommTecMa1535::CheckBytes(const QByteArray& body) {
  // The first check byte is the XOR of the body; the second brings the sum of body and both check
  // bytes to a multiple of 256. For FF FF the XOR is 00 and the sum 510, so the second byte is 02
  // and the total 512. The outer modulo turns 256 into 0 when the sum is already a multiple.
  uint8_t x = 0;
  unsigned sum = 0;
  for (char c : body) {
    x ^= static_cast<uint8_t>(c);
    sum += static_cast<uint8_t>(c);
  }
  sum += x;
  QByteArray check;
  check.append(static_cast<char>(x)).append(static_cast<char>((256 - sum % 256) % 256));
  return check;
}

QByteArray TdmCommTecMa1535::Framed(const QByteArray& body) {
  return body + CheckBytes(body);
}

QByteArray TdmCommTecMa1535::Request(uint8_t kind, int32_t machineNumber, uint8_t code) {
  QByteArray body;
  body.append(static_cast<char>(kind)).append(static_cast<char>(machineNumber & 0xFF)).append(static_cast<char>(code));
  return Framed(body);
}

// The extra zero changes neither XOR nor sum, so the frame is D9 06 DF 42.
QByteArray TdmCommTecMa1535::ContinueCommand() {
  // The body D9 06 with its check bytes over D9 06 00.
  return QByteArray("\xD9\x06", 2) + CheckBytes(QByteArray("\xD9\x06\x00", 3));
}

QByteArray TdmCommTecMa1535::EndFrame() {
  return Framed(QByteArray("\xFF\xFF", 2));
}

QByteArray TdmCommTecMa1535::NakFrame() {
  return QByteArray("\x10\x15", 2);
}

QByteArray TdmCommTecMa1535::BlockNumber(int32_t number) {
  // The number is written in base 255, low digit first, so the low byte never becomes FF. Block
  // 300 gives 45 and 1, which BlockNumberOf turns back into 45 + 1 * 255.
  if (number < 0 || number > kLastBlockNumber) throw ERangeError();
  QByteArray bytes;
  bytes.append(static_cast<char>(number % 255)).append(static_cast<char>(number / 255));
  return bytes;
}

int32_t TdmCommTecMa1535::BlockNumberOf(uint8_t low, uint8_t high) {
  return low + high * 255;
}

bool TdmCommTecMa1535::PacketChecks(const QByteArray& packet, bool first) {
  // A first packet has four bytes ahead of its block number. They are left out of the XOR but
  // counted in the sum, where a leading D9 06 DF 42 adds 512 and so changes nothing. The smallest
  // packet accepted after them is a block number and two check bytes, such as 01 00 01 FE.
  const qsizetype from = first ? 4 : 0;
  if (packet.size() < from + 4) return false;
  uint8_t x = 0;
  unsigned sum = 0;
  for (qsizetype i = 0; i < packet.size(); ++i) {
    const auto b = static_cast<uint8_t>(packet.at(i));
    if (i >= from && i < packet.size() - 2) x ^= b;
    sum += b;
  }
  return x == static_cast<uint8_t>(packet.at(packet.size() - 2)) && sum % 256 == 0;
}

// --- line events ---

void TdmCommTecMa1535::adpBlkPacket(const QByteArray& packet, bool first) {
  TmrBlock().Stop();
  m_blockAt = LineTime();
  // The bytes before the data: a two-byte block number, with the four leading bytes before it in a
  // first packet.
  const int skip = first ? 6 : 2;
  const int size = first && GotFirstBlock ? adpFirstAgain().PacketSize() : adpBlk().PacketSize();
  // A wrong length, a failed check and a refused store all end as BadCrc, and ReceivedBlockNo then
  // keeps its earlier value.
  PollMsg event = BadCrc;
  // The stored block has the packet's length: its data and check bytes from
  // byte 0, then as many zeros as the framing took off the front.
  if (packet.size() == size && PacketChecks(packet, first) &&
      StoreFrame(packet.mid(skip) + QByteArray(skip, '\0'))) {
    ReceivedBlockNo = BlockNumberOf(static_cast<uint8_t>(packet.at(skip - 2)), static_cast<uint8_t>(packet.at(skip - 1)));
    event = GotBlock;
  }
  HandleLineEvent(event);
}

// --- operations ---

uint8_t TdmCommTecMa1535::MachineByte() const {
  return static_cast<uint8_t>((Machine() ? Machine()->MachineNumber() : 0) & 0xFF);
}

bool TdmCommTecMa1535::OneByteCode(const QByteArray& code, uint8_t* byte) {
  // An empty or longer code is refused and leaves the caller's byte untouched.
  if (code.size() != 1) return false;
  *byte = static_cast<uint8_t>(code.at(0));
  return true;
}

void TdmCommTecMa1535::ExpectFirstBlock(int size) {
  adpBlk().SetStartPattern(QByteArray("\xD9\x06\xDF?", 4));
  adpBlk().SetPacketSize(size);
  adpFirstAgain().Disable();
  // Nothing an earlier operation saw decides what this one's time-outs repeat.
  LastMsg = InitMsg;
  // Block 0 is a valid number, so -1 stands for no block yet.
  LastBlockNo = -1;
  m_firstBlockNo = -1;
  RegisterMayBeAt = -1;
  m_nakOpen = false;
  m_sentSinceNak = 0;
  m_nakAnswersOnBlock = 0;
}

void TdmCommTecMa1535::LogOn() {
  tEcr* model = Machine() ? Machine()->GetEcr() : nullptr;
  // The previous defaults go first, so a log-on without a model leaves none behind. The member
  // also keeps the new object alive after this method returns, while GetPrg's state machine works
  // on it.
  DefaultPrg.reset();
  if (!model) {
    PostResult(MpmFailed);
    return;
  }
  DefaultPrg = NewComponent<tEcrPrgTecMA1535Default>(model);
  GetPrg(*DefaultPrg);
}

void TdmCommTecMa1535::GetPrg(tEcrPrg& prg) {
  SetCurrentState(PollInit);
  SetCurrentEvent(InitMsg);
  SetCurrentPrg(&prg);
  m_ended = false;
  const int recSize = prg.PrgRecSize();
  // A record too long for the receive buffer is refused, not cut.
  if (!prg.InheritsFrom(tEcrPrgTecMA1535Default::StaticClass()) &&
      (recSize <= 0 || FirstPrgPacket(recSize) > kRcvBufSize)) {
    SetFailure(QStringLiteral("The program %1 has a record of %2 bytes, which no packet of the link can hold.")
                   .arg(prg.PrgName())
                   .arg(recSize));
    LogStatus(FailureText(), true);
    m_ended = true;
    PostResult(MpmFailed);
    return;
  }
  // Only the default program can get here without a positive record size; the block packet then
  // keeps its earlier setup.
  if (recSize > 0) ExpectFirstBlock(FirstPrgPacket(recSize));
  SetCallback([this] { GetPrgMachine(); });
  GetPrgMachine();
}

void TdmCommTecMa1535::SendPrg(tEcrPrg& prg) {
  // Taken before the change list is built or anything is sent, so the earlier value remains at
  // hand.
  m_lastSntBefore = prg.LastSnt();
  SetCurrentPrg(&prg);
  m_ended = false;
  if (prg.ClassName() == QLatin1StringView("tEcrPrgTecMa1535PLUChange")) {
    try {
      prg.OpenTable();
      if (auto* builder = dynamic_cast<tTecChangeList*>(&prg)) builder->BuildChangeList();
    } catch (const std::exception& e) {
      // The list could not be made: nothing goes to the register.
      SetFailure(QString::fromUtf8(e.what()));
      LogStatus(FailureText(), true);
      m_ended = true;
      PostResult(MpmFailed);
      return;
    }
  }
  // Set only after the change list is made, so a failed build leaves state and event as they were.
  SetCurrentState(PollInit);
  SetCurrentEvent(InitMsg);
  SendBlockNo = 0;
  SetCallback([this] { SndPrgMachine(); });
  SndPrgMachine();
}

void TdmCommTecMa1535::ReadRpt(tEcrRpt& rpt) {
  SetCurrentState(PollInit);
  SetCurrentEvent(InitMsg);
  SetCurrentRpt(&rpt);
  m_ended = false;
  m_awaitReset = false;
  // Cleared before the line starts, so that adpBlk's handler reads the next block in the first
  // layout.
  GotFirstBlock = false;
  ExpectFirstBlock(kFirstReportPacket);
  SetCallback([this] { ReadRptMachine(); });
  ReadRptMachine();
}

void TdmCommTecMa1535::Stop() {
  TdmCommTec::Stop();
  // Handing packets to DefaultPacket keeps a late first block from reaching adpBlkPacket after the
  // stop.
  adpFirstAgain().OnPacket = [this](const QByteArray&) { DefaultPacket(); };
  adpFirstAgain().Disable();
  m_postTimer.stop();
}

// Quietens the line only: unlike Stop, it leaves the packet handlers and m_postTimer as they are.
void TdmCommTecMa1535::StopLine() {
  TmrBlock().Stop();
  for (TDataPacket* p :
       {&adpBlk(), &adpFirstAgain(), &adpEot(), &adpNak(), &adpAck(), &adpAck0(), &adpAck1(), &adpEnq()})
    p->Disable();
  CloseWorkFile();
}

void TdmCommTecMa1535::PostEnd(const QString& tracePrefix, bool good) {
  PostResult(good ? MpmSuccessfull : MpmFailed);
  Trace(tracePrefix + PollStateName(CurrentState()));
}
