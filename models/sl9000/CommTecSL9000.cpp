/*
 * Builds and checks the byte frames exchanged with an SL9000 scale over a serial line, and starts
 * the operations that use them. GetPrg, SendPrg and ReadRpt set the current program or report
 * first and then call Begin, which clears the per-run counters and flags, installs the chosen
 * state machine as callback and runs it once with InitMsg. From then on the line's events drive
 * it: a received frame is stored and checked in adpBlkPacket and handed on as GotBlock or BadCrc.
 * Outgoing frames get their check byte from WithCheck.
 */
#include "models/sl9000/CommTecSL9000.h"

#include <cmath>

#include "framework/EcrPrg.h"
#include "framework/EcrRpt.h"
#include "framework/EcrUnit.h"
#include "framework/MachineUnit.h"
#include "models/sl9000/EcrPrgTecSL9000Dm.h"
#include "platform/serial/ComPort.h"
#include "tec/report/EcrRptTec.h"

TW_DEFINE_CLASS(TdmCommTecSL9000, TdmCommTec)

void RegisterCommTecSL9000() {
  // The class is made by name through the model's ComModToUse; nothing to
  // keep besides.
}

TdmCommTecSL9000::TdmCommTecSL9000(TBare b) : TdmCommTec(b) {}

TdmCommTecSL9000::~TdmCommTecSL9000() = default;

void TdmCommTecSL9000::Create(TComponent* owner) {
  TdmCommTec::Create(owner);
  adpAck().SetStartString(QByteArray(1, ACK));
  adpBlk().SetStartString(QByteArray(1, SOH));
  // The 1 takes one byte after the ETX into the packet, so the check byte arrives together with
  // its frame.
  adpBlk().SetEndString(QByteArray(1, ETX), 1);
}

void TdmCommTecSL9000::Create(QObject* owner, TLogMemo* logMemo, QObject* ownerWindow, uint8_t sessionIndex,
                              TComPort* port, tMachine* machine) {
  TdmCommTec::Create(owner, logMemo, ownerWindow, sessionIndex, port, machine);
  adpBlk().OnPacket = [this](const QByteArray& frame) { adpBlkPacket(frame); };
  adpBlk().OnTimeout = [this] { adpBlkTimeout(); };
  if (Port()) {
    Port()->SetDataBits(7);
    Port()->SetParity(TParity::Even);
  }
}

// --- wire format ---

uint8_t TdmCommTecSL9000::BlockCheck(const QByteArray& bytes, int first, int last) {
  uint8_t check = 0;
  // Positions count from 1, so position i is byte i - 1. Positions outside the array are skipped,
  // and an empty range gives 0.
  for (int i = std::max(1, first); i <= last && i <= bytes.size(); ++i) check ^= static_cast<uint8_t>(bytes.at(i - 1));
  return check;
}

QByteArray TdmCommTecSL9000::WithCheck(const QByteArray& frame) {
  // Offsets 1 to the ETX are positions 2 to the end.
  return frame + QByteArray(1, static_cast<char>(BlockCheck(frame, 2, static_cast<int>(frame.size()))));
}

// A 14-byte command frame has its XOR taken over positions 2 to 13, SOH left out and ETX taken in,
// and compared with the byte at index 13. Fewer than three bytes cannot hold SOH, ETX and a check
// byte.
bool TdmCommTecSL9000::CheckHolds(const QByteArray& frame) {
  if (frame.size() < 3 || frame.at(0) != SOH) return false;
  const int last = static_cast<int>(frame.size());
  return BlockCheck(frame, 2, last - 1) == static_cast<uint8_t>(frame.at(last - 1));
}

QByteArray TdmCommTecSL9000::BuildCommand(const QByteArray& code) {
  QByteArray frame(1, SOH);
  // The code is forced to three characters: "7" goes out as "007", and "8400" would be cut to
  // "840".
  frame.append("01000").append(STX).append('D').append(code.left(3).rightJustified(3, '0')).append(EM).append(ETX);
  return WithCheck(frame);
}

QByteArray TdmCommTecSL9000::BuildRequest(const QByteArray& code, char mode, bool select, int64_t from, int64_t to) {
  QByteArray frame(1, SOH);
  frame.append("01000").append(STX).append(mode).append('2').append("000000");
  frame.append(code.left(3).rightJustified(3, '0')).append("020");
  if (select) {
    // A number cut to six digits would select other PLUs on the scale.
    for (const int64_t value : {from, to}) {
      if (value < 0 || value > 999999)
        throw EConvertError(QStringLiteral("The PLU number %1 does not fit the scale's six digits.").arg(value));
      // PLU 1234 becomes "0000001234", so two bounds fill the same twenty bytes as the zeros of an
      // unselected request and the frame stays 43 bytes long.
      frame.append("0000").append(QByteArray::number(static_cast<qlonglong>(value)).rightJustified(6, '0'));
    }
  } else {
    frame.append(QByteArray(20, '0'));
  }
  frame.append(ETX);
  return WithCheck(frame);
}

QByteArray TdmCommTecSL9000::BuildRequest(const QByteArray& code, bool report) const {
  const tEcrRpt* rpt = report ? CurrentRpt() : nullptr;
  if (!rpt) return BuildRequest(code, '3', false, 0, 0);
  return BuildRequest(code, rpt->GetIntOpt(RptOptMode) == 1 ? '4' : '3', rpt->GetInt64Opt(RptOptSelOn) == 1,
                      rpt->GetInt64Opt(RptOptSelFrom), rpt->GetInt64Opt(RptOptSelTo));
}

QByteArray TdmCommTecSL9000::BuildDataFrame(int32_t number, int32_t total, const QByteArray& code,
                                            const QByteArray& block) {
  if (block.size() > 999)
    throw EConvertError(QStringLiteral("A send block of %1 bytes does not fit the scale's frame.").arg(block.size()));
  QByteArray frame(1, SOH);
  // Block 1 carries sequence 000, block 1000 carries 999 and block 1001 starts again at 000.
  frame.append("01").append(QByteArray::number((number - 1) % 1000).rightJustified(3, '0'));
  frame.append(STX).append('2').append(QByteArray(2, '\0')).append("00000");
  frame.append(code.left(3).rightJustified(3, '0'));
  frame.append(QByteArray::number(block.size()).rightJustified(3, '0'));
  frame.append(block);
  if (number == total) frame.append(EM);
  frame.append(ETX);
  return WithCheck(frame);
}

bool TdmCommTecSL9000::BuildNextBlock() {
  // ReadWorkBlock leaves the block in the receive buffer, from where it is copied into SendFrame.
  // BlockNo must already name this block, since the sequence and the closing EM are derived from
  // it.
  if (!ReadWorkBlock()) {
    SetRcvLen(0);
    return false;
  }
  const QByteArray code = CurrentPrg() ? TecPrgCode(*CurrentPrg()) : QByteArray();
  SendFrame = BuildDataFrame(BlockNo, BlockCount, code, RcvBytes());
  return true;
}

void TdmCommTecSL9000::SendNak() {
  ++NakCount;
  // The count is raised before the test, so the fifth call in a row sends nothing and fails. The
  // machines set it back to 0 when a good frame or handshake arrives.
  if (NakCount > 4) {
    SetCurrentState(PollFailed);
    return;
  }
  Pause(18);
  if (!Send(QByteArray(1, NAK))) return;
  StartTimer();
  Arm({&adpEot(), &adpBlk()});
}

char TdmCommTecSL9000::ReplyLetter() const {
  return RcvLen() > 7 ? static_cast<char>(RcvBuf()[7]) : '\0';
}

bool TdmCommTecSL9000::EndsReply() const {
  // A closing frame ends in EM, ETX and the check byte, the same ending BuildDataFrame gives its
  // last block.
  return RcvLen() >= 3 && RcvBuf()[static_cast<size_t>(RcvLen() - 3)] == static_cast<uint8_t>(EM);
}

bool TdmCommTecSL9000::SendCommandFrame(const QByteArray& code) {
  return Send(BuildCommand(code));
}

bool TdmCommTecSL9000::SendRequestFrame(const QByteArray& code, bool report) {
  QByteArray frame;
  try {
    frame = BuildRequest(code, report);
  } catch (const std::exception& e) {
    // Not sent cut: the operation fails as on a line that cannot be written.
    FailWith(QString::fromUtf8(e.what()));
    return false;
  }
  return Send(frame);
}

void TdmCommTecSL9000::FailWith(const QString& reason) {
  // Marks the event as handled, so that Run does not arm the handshake packets again after a
  // failure.
  m_acted = true;
  SetFailure(reason);
  LogStatus(reason, true);
  SetCurrentState(PollFailed);
}

QString TdmCommTecSL9000::DescribeFailure() const {
  const QString port = Port() ? Port()->Name() : QStringLiteral("(none)");
  switch (LastLineEvent()) {
    case TimeOut:
      return QStringLiteral("The scale did not answer on serial port ") + port;
    case GotNak:
      return QStringLiteral("The scale refused the exchange (NAK) on serial port ") + port;
    case GotEot:
      return QStringLiteral("The scale ended the exchange (EOT) on serial port ") + port;
    case BadCrc:
      return QStringLiteral("The scale's frames arrived damaged on serial port ") + port;
    case CommErr:
      return QStringLiteral("Line errors on serial port ") + port;
    default:
      return QStringLiteral("The exchange with the scale failed on serial port ") + port;
  }
}

// --- line events ---

void TdmCommTecSL9000::adpBlkPacket(const QByteArray& frame) {
  // A frame longer than the buffer is not stored: it is asked for again
  // like one whose check byte failed.
  const bool good = StoreFrame(frame) && CheckHolds(frame);
  HandleLineEvent(good ? GotBlock : BadCrc);
}

void TdmCommTecSL9000::adpBlkTimeout() {
  LogStatus(QStringLiteral("Timed out waiting for block to finish. ") + QStringLiteral("TDataPacket"), false);
  Trace(QStringLiteral("Block_Time_Out"));
}

// --- operations ---

void TdmCommTecSL9000::LogOn() {
  tEcr* model = Machine() ? Machine()->GetEcr() : nullptr;
  OpeningPrg.reset();
  if (!model) {
    PostResult(MpmFailed);
    return;
  }
  OpeningPrg = NewComponent<tEcrPrgTecSL9000Default>(model);
  GetPrg(*OpeningPrg);
}

void TdmCommTecSL9000::Begin(const QString& prefix, void (TdmCommTecSL9000::*machine)()) {
  SetCurrentState(PollInit);
  SetCurrentEvent(InitMsg);
  // Run returns at once while m_ended is set, so it is cleared before the first run below.
  m_ended = false;
  m_tracePrefix = prefix;
  m_commandEots = 0;
  m_stopRepeats = 0;
  m_clearSent = false;
  m_clearAcked = false;
  m_stored = false;
  SetCallback([this, machine] { Run(machine); });
  ResetIdle();
  Run(machine);
}

void TdmCommTecSL9000::GetPrg(tEcrPrg& prg) {
  SetCurrentRpt(nullptr);
  SetCurrentPrg(&prg);
  prg.SetIntOpt(0, 0);
  Begin(QStringLiteral("GetPrg-"), &TdmCommTecSL9000::GetPrgMachine);
}

void TdmCommTecSL9000::SendPrg(tEcrPrg& prg) {
  // EndSend sets m_chainedSend just before it sends the queue again; only then does m_followed
  // survive, which keeps a queue from following itself without end.
  if (!m_chainedSend) m_followed = false;
  m_chainedSend = false;
  SetCurrentRpt(nullptr);
  SetCurrentPrg(&prg);
  prg.SetIntOpt(0, 1);
  // The queue's follow is decided at the end of a send, from what that send
  // found: what an earlier one left set says nothing of this one.
  if (prg.InheritsFrom(tEcrPrgTecSL9000PLUDeleteIndiv::StaticClass())) prg.SetIntOpt(1, 0);
  Begin(QStringLiteral("SndPrg-"), &TdmCommTecSL9000::SndPrgMachine);
}

void TdmCommTecSL9000::ReadRpt(tEcrRpt& rpt) {
  // ReadRptMachine takes itself for a report only when a report is set and no program is.
  SetCurrentPrg(nullptr);
  SetCurrentRpt(&rpt);
  Begin(QStringLiteral("ReadRpt-"), &TdmCommTecSL9000::ReadRptMachine);
}
