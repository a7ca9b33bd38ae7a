#pragma once

#include <QByteArray>
#include <QString>
#include <QTimer>
#include <cstdint>

#include "comm/CommTec.h"
#include "platform/serial/DataPacket.h"

// The link of the Ma1535 register. It speaks none of the TEC block link's
// DLE framing: the register and the PC exchange fixed-size binary packets
// recognised by their first bytes, on a line with odd parity and RTS flow
// control (the base sets both up for the model name "Ma1535").
//
//   read request      D9 R C xor sum     (a program receive or a report read)
//   send request      D0 R C xor sum     (a program send)
//   reset request     DC R C xor sum     (a read and reset, once the report is stored)
//   continue          D9 06 DF 42        (the PC takes a packet and asks for the next)
//   data block        number (2 bytes, base 255), the record, xor sum
//   end frame         FF FF 00 02
//   NAK               10 15              (say the last packet again)
//
// R is the machine number's low 8 bits, C the program's or report's code.
// The XOR byte is the XOR of the body, the sum byte makes every byte of the
// packet add up to 0 modulo 256. The register's first data block of an
// answer starts with D9 06 DF and one byte more; its acknowledgement is D0
// 06 and two bytes, its end packet FF FF and two bytes.
//
// The receive, send and report state machines are in
// CommTecMa1535Machines.cpp. Each run of a machine handles one event;
// pauses are pauses of the line (what is sent after a pause goes once it
// has run out) and never a nested wait.
class TdmCommTecMa1535 : public TdmCommTec {
  TW_DECLARE_CLASS(TdmCommTecMa1535)

public:
  static constexpr uint8_t kReadRequest = 0xD9;
  static constexpr uint8_t kSendRequest = 0xD0;
  static constexpr uint8_t kResetRequest = 0xDC;
  // The numbers of blocks in base 255 end here: two bytes hold no more.
  static constexpr int32_t kLastBlockNumber = 255 * 255 - 1;
  // The data packets of a report answer.
  static constexpr int kFirstReportPacket = 53;
  static constexpr int kLaterReportPacket = 49;
  // How often the register's asking for the acknowledgement of its end
  // packet is answered while its reset is awaited.
  static constexpr int kResetAsks = 8;

  explicit TdmCommTecMa1535(TBare);
  ~TdmCommTecMa1535() override;

  // The Ma1535's packets in place of the TEC ones, all disabled.
  void Create(TComponent* owner) override;
  void Create(QObject* owner, TLogMemo* logMemo, QObject* ownerWindow, uint8_t sessionIndex, TComPort* port,
              tMachine* machine) override;

  void GetPrg(tEcrPrg& prg) override;
  void SendPrg(tEcrPrg& prg) override;
  void ReadRpt(tEcrRpt& rpt) override;
  // Also no report result waits to be posted.
  void Stop() override;
  // Makes the opening program and receives it: that ends at once, with
  // nothing on the line.
  void LogOn() override;

  // --- Wire format. ---

  // The XOR byte and the sum byte of Body.
  static QByteArray CheckBytes(const QByteArray& body);
  // Body followed by its check bytes.
  static QByteArray Framed(const QByteArray& body);
  // A request: Kind, the register number's low byte and the one-byte code.
  static QByteArray Request(uint8_t kind, int32_t machineNumber, uint8_t code);
  static QByteArray ContinueCommand();
  static QByteArray EndFrame();
  static QByteArray NakFrame();
  // A block number in two bytes of base 255, the low one first; ERangeError
  // past kLastBlockNumber or below 0.
  static QByteArray BlockNumber(int32_t number);
  static int32_t BlockNumberOf(uint8_t low, uint8_t high);
  // The sizes of a received program block: the first (D9 06 DF, a byte, the
  // number, the record, the check bytes) and the later ones.
  static int FirstPrgPacket(int recSize) { return recSize + 8; }
  static int LaterPrgPacket(int recSize) { return recSize + 4; }
  // Whether a received data packet's check bytes hold: the XOR of the number
  // and the data, and the sum of the whole packet 0. A first block carries
  // four bytes in front of its number.
  static bool PacketChecks(const QByteArray& packet, bool first);

  // --- Line events. ---

  // A data packet whole: its data and check bytes to the receive buffer, or
  // BadCrc when its check bytes do not hold. First says it has the form of
  // the first block of an answer.
  void adpBlkPacket(const QByteArray& packet, bool first);
  // The first block of an answer said again, in its own form and size: it
  // is watched for beside the later blocks while the first is the one
  // stored last (block 2 starts with its number, never with D9).
  TDataPacket& adpFirstAgain() { return m_adpFirstAgain; }

  // --- The state machines (CommTecMa1535Machines.cpp). ---

  void GetPrgMachine();
  void SndPrgMachine();
  void ReadRptMachine();

  // --- State. ---

  int32_t RetryCount = 0;
  int32_t SendBlockNo = 0;
  bool GotFirstBlock = false;
  int32_t BlocksSent = 0;
  int32_t BlocksTotal = 0;
  // The number of the block received last and of the block stored last in
  // this answer (-1 before the first).
  int32_t ReceivedBlockNo = -1;
  int32_t LastBlockNo = -1;
  // The furthest block the register may be on: it moves on with every
  // continue it takes, and a continue it took for a later block than the PC
  // meant (one for a block it said again crossing the register's own
  // repeat) puts it past a block the PC may never get. A block is continued
  // only while the register cannot be past it; otherwise a NAK asks it to
  // say where it is: a later block shows it took a continue for the last
  // one, the last one said again to two NAKs in a row that it missed its
  // continue. An end packet is the end of the answer only when the register
  // cannot be past the block after the last one stored.
  int32_t RegisterMayBeAt = -1;

private:
  // Helpers of the machines.
  uint8_t MachineByte() const;
  // adpFirstAgain while the register may say the first block again, else none.
  TDataPacket* FirstBlockAgain();
  // Fails the operation when an end packet comes while the block after the
  // last one stored arrived damaged and was never said again, or while the
  // register may have gone on past a block the PC never got.
  bool EndAfterDamagedBlock(const QString& what);
  // A continue, counted: the register may take it to move on.
  void SendContinue();
  // Whether the block in the receive buffer came after the open NAK went
  // out: then it is taken for the register's answer (it may also be one it
  // said on its own before it heard the NAK), and the NAK is answered.
  bool AnswersNak();
  // The block stored last continued, or the register asked where it is.
  void ContinueOrAsk(int32_t number);
  // The one byte of a register code as the link sends it (TecPrgCode, TecRptCode).
  static bool OneByteCode(const QByteArray& code, uint8_t* byte);
  // Whether a run of a machine goes on once the messages that came with its
  // event have run: not when its operation has ended (or has none to run
  // on), nor for a time-out that another event has made stale.
  bool BeginRun(bool hasObject);
  // The opening steps of a run: the block timer stopped, the trace.
  void OpenRun(const QString& prefix);
  // The data packet set for the first block of an answer of Size bytes, and
  // nothing of an earlier answer kept.
  void ExpectFirstBlock(int size);
  // A retry of the step: true (and one more counted) while below Limit;
  // otherwise the state becomes PollFailed.
  bool RetryStep(int limit = 4);
  // One more NAK after a pause, up to four in a row; the fifth fails.
  void SendNak();
  // Sends and keeps the state as it was when the port refuses.
  void SendIgnoringFailure(const QByteArray& bytes);
  // The block in the receive buffer: stored (the first one starts the work
  // file) and continued, taken again as a repeat, or refused as a gap.
  // Later is the size of the packets after the first.
  void TakeBlock(int later, const QString& what);
  // An event of the data phase of a program receive or a report read other
  // than the end packet: a block, a damaged one, a time-out or the
  // register's NAK; the state becomes PollNextBlk.
  void DataPhaseEvent(int later, const QString& what);
  // Reads the next block of the send work file into SendFrame; false at its end.
  bool NextSendFrame();
  // The steps of the report machine's end of answer and its reset.
  void RptGood();
  void SendReset();
  void RptAwaitReset();
  void NoReportData();
  // The poll stored by this read, its reset confirmed, or taken back whole
  // because the register said it did not reset.
  void ConfirmReset(int32_t pollId);
  void TakeBackPoll(int32_t pollId);
  void EndReceive();
  void EndSend();
  void EndReport();
  // The block timer stopped, every packet disabled, the work file closed.
  void StopLine();
  void PostEnd(const QString& tracePrefix, bool good);

  TDataPacket m_adpFirstAgain{QStringLiteral("adpFirstAgain")};
  int32_t m_firstBlockNo = -1;
  bool m_ended = false;
  double m_lastSntBefore = 0;
  // The line time at which the block being handled came in; a NAK not yet
  // answered, when it goes out, and the continues sent after it.
  qint64 m_blockAt = 0;
  bool m_nakOpen = false;
  qint64 m_nakAt = 0;
  int32_t m_sentSinceNak = 0;
  // NAKs answered with the block stored last while the register may be past it.
  int32_t m_nakAnswersOnBlock = 0;
  // While a read and reset waits for the register's answer to its reset.
  bool m_awaitReset = false;
  int32_t m_resetTries = 0;
  int32_t m_resetAsks = 0;
  PollMsg m_resetHeard = InitMsg;
  int32_t m_storedPoll = 0;
  // The report result waits out the line's pause before it is posted.
  QTimer m_postTimer;
};
