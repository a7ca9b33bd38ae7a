#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QString>
#include <QTimer>
#include <deque>
#include <memory>

#include "comm/CommBase.h"
#include "tec/program/EcrPrgTecDm.h"

class tEcrPrg;
class tEcrRpt;

// Makes TdmCommTec the link module of the TEC register models (ComModToUse).
void RegisterCommTec();

// The block link of the TEC registers over one serial line. The PC is the
// master: it selects the register to send to it and polls it to receive
// from it. Text travels in frames DLE STX, body with every DLE doubled, DLE
// ETX and an XOR check byte. The wire format lives here; the three state
// machines (send, receive, report) are in CommTecMachines.cpp.
class TdmCommTec : public TdmCommBase {
  TW_DECLARE_CLASS(TdmCommTec)

public:
  static constexpr char STX = 0x02;
  static constexpr char ETX = 0x03;
  static constexpr char EOT = 0x04;
  static constexpr char ENQ = 0x05;
  static constexpr char DLE = 0x10;
  static constexpr char NAK = 0x15;

  // The options of a report the link reads: integer options...
  enum : int {
    RptOptArea = 1,
    RptOptMode = 2,
    RptOptConsolidate = 4,
    RptOptNotCheckedOut = 6,
    RptOptTermMask = 7,
  };
  // ... and 64-bit options.
  enum : int {
    RptOptSelOn = 0,
    RptOptSelFrom = 1,
    RptOptSelTo = 2,
  };

  explicit TdmCommTec(TBare);
  ~TdmCommTec() override;

  // Makes the four packets of this link besides the base's three and gives
  // the base's their TEC start strings and time-outs.
  void Create(TComponent* owner) override;
  void Create(QObject* owner, TLogMemo* logMemo, QObject* ownerWindow, uint8_t sessionIndex, TComPort* port,
              tMachine* machine) override;
  void Stop() override;

  void GetPrg(tEcrPrg& prg) override;
  void SendPrg(tEcrPrg& prg) override;
  void ReadRpt(tEcrRpt& rpt) override;
  // Receives the opening-communications program; its result is the logon's.
  void LogOn() override;
  void LoggedOn() override {}

  // --- Wire format. ---

  // The XOR of the body bytes and ETX.
  static uint8_t CheckByte(const QByteArray& body);
  // DLE STX, the body with every DLE doubled, DLE ETX and the check byte
  // (00 with ZeroCheck, as frames to the 1350 carry).
  static QByteArray FrameBody(const QByteArray& body, bool zeroCheck);
  // A received frame as it came from the line, DLE STX to the check byte:
  // true when its check byte holds, and then Frame is it with every doubled
  // DLE reduced to one.
  static bool UnescapeFrame(const QByteArray& escaped, QByteArray* frame);
  // Packed BCD of a whole number, Bytes long, most significant first; 0 or
  // less gives zeros. EConvertError for a number of more than 2 * Bytes digits.
  static QByteArray PackedBcd(int64_t value, int bytes);

  // A command frame (see the source for the layouts). Length is the length
  // byte, Command "3", "4", "6" or "D", Code the program or report code.
  QByteArray BuildCommand(uint8_t length, char command, const QByteArray& code, uint8_t value, bool send);
  // Reads the next block of the work file and builds SendFrame from it;
  // false at the end of the file.
  bool NextSendBlock();
  // One more DLE NAK, up to four in a row; the fifth fails the operation.
  void SendNak();

  // The report mode letter of Area and Mode for the machine's model.
  QByteArray ModeLetter(int area, int mode) const;
  bool Is1350() const;
  // A further pass of a 1350's read and reset answered with its one closing
  // block: the register reset with the first pass, and this answer holds no
  // report of its own to store.
  bool Is1350ClosingPass() const;
  // Also through the closing pass of a 1350's read and reset, which only
  // follows the reset the register has made and the poll already stored.
  bool CancelMustWait() const override;
  QString ModelName() const;

  // The terminal flags of a send: 40 for terminal 1, then for terminals 2 to
  // 16 40 or 00 (in-line terminals of the models that have them).
  QByteArray TerminalFlags();
  // In-line terminals 2 to 16 of the model's terminal connection table.
  int InLineTerminals();

  // --- Line events. ---

  void adpBlkPacket(const QByteArray& escaped);
  void adpBlkTimeout();
  void adpAck0Packet();
  void adpAck1Packet();
  void adpEnqPacket();

  TDataPacket& adpBlk() { return *m_adpBlk; }
  TDataPacket& adpAck0() { return *m_adpAck0; }
  TDataPacket& adpAck1() { return *m_adpAck1; }
  TDataPacket& adpEnq() { return *m_adpEnq; }

  // --- The state machines (CommTecMachines.cpp). ---

  void SndPrgMachine();
  void GetPrgMachine();
  void ReadRptMachine();

  // --- Fields of the TEC link. ---

  std::unique_ptr<tEcrPrg> DefaultPrg;
  int32_t NakCount = 0;
  // Refusals of a program command since it was last accepted: each sends the
  // select anew, which starts the step's own retries again.
  int32_t CommandRefusals = 0;
  int32_t TimeOutLimit = 0;
  int32_t StepRetries = 0;
  int32_t BlockNo = 0;
  int32_t PassBlocks = 0;
  // A block of this pass carried report data (offset 4 is "1"). The later
  // pass of a read and reset finds the totals reset by the first and is
  // answered without any: there is nothing more to store, and no failure.
  bool PassCarriesData = false;
  bool EndSent = false;
  bool NewWorkFile = false;
  // The report block written last in this pass: a register whose acknowledgement
  // went astray sends the same block again, and it must be stored only once.
  QByteArray LastRptBlock;
  // The two hexadecimal digits at offsets 6 and 7 of the report block stored
  // last in this answer (-1 when they were none). Some registers count their
  // blocks there; what others put there means nothing to the link.
  int32_t LastRptIndex = -1;
  // 1 once those digits have counted up by one from block to block in this
  // answer, -1 once they did not, 0 before the second block. Only digits that
  // count tell of a block the register skipped.
  int32_t RptIndexCounting = 0;
  // Set from the last block of a read and reset until the register's EOT:
  // the register resets its totals only once it heard the acknowledgement of
  // that block, and then says EOT; one that missed it asks again (ENQ) or
  // sends the block again, and is answered until the EOT comes.
  bool AwaitResetEot = false;
  int32_t ResetEotTimeOuts = 0;
  int32_t ResetEotAnswers = 0;
  // The last block of the answer, to know its repeats.
  QByteArray LastRptFrame;
  int32_t BlockCount = 0;
  int32_t TerminalsLeft = 0;
  bool FirstPass = false;
  bool SecondPass = false;
  PollMsg LastMsg = InitMsg;
  QByteArray SendFrame;
  QByteArray SendHeader;
  int32_t SubBlock = 0;

  // Set when a report command has been sent and its answer not yet taken:
  // every block the register sends then is the answer, whatever step the
  // machine retries.
  bool RptCmndSent = false;
  // Set after a data block's acknowledgement timed out: the next select is
  // answered with that same block again.
  bool ResendBlock = false;
  // The program block written last: a register that missed the PC's
  // acknowledgement sends the same block again when polled, and a table takes
  // each block once.
  QByteArray LastPrgBlock;

  // The pauses the protocol prescribes, in ticks, since the module was made
  // (what a line at any speed must wait besides its bytes).
  int64_t PausedTicks = 0;

  // Some answers make a step repeat without a count: EOT to the poll for a
  // status block, NAK or ENQ while blocks are awaited. A register that gives
  // nothing else would hold the session and its port for ever (every mark it
  // causes looks like activity), so an operation fails once this many
  // answers in a row, over at least kIdleMs, have moved nothing on.
  static constexpr int kIdleRounds = 50;
  static constexpr int kIdleMs = 60000;

  // Scales every block-timer interval and pause of the link (1 on a real
  // line). Tests of many exchanges shorten the waits with it.
  static void SetTimeScale(double scale);
  static double TimeScale();

  // The program and report codes of the TEC tables, as the frames carry them.
  static QByteArray TecPrgCode(const tEcrPrg& prg);
  static QByteArray TecRptCode(const tEcrRpt& rpt);

protected:
  QString DescribeFailure() const override;
  // Helpers of the machines.
  void Arm(std::initializer_list<TDataPacket*> packets);
  void Disarm(std::initializer_list<TDataPacket*> packets);
  // Arms a packet for what came in behind the last packet taken as well.
  void ArmBehind(TDataPacket& packet);
  // Starts the block timer; after a pause that has not run out, once the
  // bytes sent before it have gone.
  void StartTimer();
  void SetInterval(int milliseconds);
  // A pause of the line (the protocol's gap between an EOT and the next
  // select or poll): what is sent or timed after it goes when it has run
  // out, while the program runs on. The pause of 10 ticks before the first
  // select of an operation (WithMessages false) is a pause of the line as
  // well: held in a sleep, it stopped every other session's line with it.
  void Pause(int ticks, bool withMessages = true);
  // Sends Bytes; false (and the state PollFailed) when the port refuses them.
  // Bytes sent during a pause go when it has run out (and answer true; a
  // port that refuses them then fails the step as a line error).
  bool Send(const QByteArray& bytes);
  // The line's own clock, in ms, and when bytes sent now go out on it.
  qint64 LineTime() const;
  qint64 LineFreeAt() const;
  bool SendSelect();
  bool SendPoll();
  bool SendEot() { return Send(QByteArray(1, EOT)); }
  bool SendEnq() { return Send(QByteArray(1, ENQ)); }
  bool SendAck0() { return Send(QByteArray("\x10\x30", 2)); }
  bool SendCommand(uint8_t length, char command, const QByteArray& code, uint8_t value, bool send);
  // The register asked with ENQ for the acknowledgement of the block it sent
  // last: marks "Q" and acknowledges again, Packets and ENQ armed for what
  // comes next.
  void AckAgain(std::initializer_list<TDataPacket*> packets);
  // "marks": records the event and appends the mark.
  void Marks(const QString& mark);
  void Mark(const QString& mark) {
    m_acted = true;
    AppendToLog(mark);
  }
  // A retry of the step: true (and one more retry counted) while the retries
  // are below Limit; otherwise the state becomes PollFailed.
  bool Retry(int limit = 4);
  // The event as its mark shows ("e", "A", "N", "T", "a").
  static QString MarkOf(PollMsg event);

  // Around the step of one event: what the step found, and the timer put
  // back when no row took the event.
  struct TStep {
    bool timerRunning;
    PollState state;
  };
  // Also stops the block timer and traces the state and the event.
  TStep BeginStep();
  void EndStep(const TStep& step);
  // A frame that came garbled (CommErr) or failed its check (BadCrc): NAK,
  // with Packets armed for the frame again, while the retries last.
  void NakGarbled(PollMsg event, std::initializer_list<TDataPacket*> packets);
  // The register's answer to a program command was not its ACK1: the answer
  // is asked for again (AskAgain, after Pause ticks where a time-out or a NAK
  // makes it wait), or the operation fails. True when the select must go
  // again first; the ACK0 is marked Ack0Mark.
  // The opening of an operation: EOT, the gap before its first select, and
  // the select.
  void OpenWithSelect();
  bool RetryCommand(PollMsg event, const QString& ack0Mark, bool (TdmCommTec::*askAgain)(), int pause);

  // What the links of the brand's other protocols share with this one.
  // The block timer stopped, nothing armed, the work file closed.
  void StopLine();
  // Posts the operation's result and traces it after Prefix.
  void PostEnd(const QString& tracePrefix);
  // The follower of Prg in the model, or nullptr.
  tEcrPrg* FollowerOf(tEcrPrg& prg) const;
  // Keeps the work file of a Z whose replay failed and says where it is.
  void KeepFailedZ();
  // The end of a receive: the follower received next, or the result posted.
  void EndReceive();
  // The end of a report's operation once its state is final: an answer
  // marked and never stored is kept for its replay and told, in the words
  // of Peer ("The register may have reset", "The scale may have cleared"),
  // and the result posted.
  void FinishReport(const QString& peer);
  // An operation (or a follower, or a further pass) has started: nothing idle yet.
  void ResetIdle();
  // The operation's prefix in the trace.
  QString m_tracePrefix;
  // Set by every step that acts; an event no row names must leave the
  // machine as it was, its block timer running on.
  bool m_acted = false;
  // Set once the operation has posted its result (or handed over to a follower).
  bool m_ended = false;

private:
  // The ends of the machines.
  void EndSend();
  void EndReport();
  // Prepares the change list of a send by the program's class.
  void PrepareChangeList(tEcrPrg& prg);
  static bool IsPassChangeClass(const QString& className);
  static bool IsChangeClass(const QString& className);
  void ResetChangeOptions();
  // Report steps shared by several rows.
  void RptBlock();
  // The wait for the register's EOT after the last block of a read and reset.
  void RptAwaitReset();
  void RptGood();
  void RptNextPass();
  // Receive of a block.
  void PrgBlock();
  // One line event through Machine, inside the guard of line events, and the
  // bound of an exchange that does not move on (see kIdleRounds).
  void Step(void (TdmCommTec::*machine)());

  std::unique_ptr<TDataPacket> m_adpBlk;
  std::unique_ptr<TDataPacket> m_adpAck0;
  std::unique_ptr<TDataPacket> m_adpAck1;
  std::unique_ptr<TDataPacket> m_adpEnq;
  // Set while the machine starts a further pass or a follower itself.
  bool m_chained = false;
  // LastSnt of the program when the operation began: a send that fails leaves it so.
  double m_lastSntBefore = 0;
  // While a received report is saved, window messages run and the register's
  // EOT may come: the line event is held and handled once the save is done,
  // never by a second save of the same work file.
  bool m_saving = false;
  bool m_eventHeld = false;
  PollMsg m_heldEvent = InitMsg;
  // Answers of the register in a row that moved nothing on (no step, no
  // block), and the time since the last that did.
  int32_t m_idleRounds = 0;
  QElapsedTimer m_idleClock;

  // The line's own time: the pauses asked for run out at m_lineFreeAt (on
  // m_lineClock, in ms); the bytes and timer starts asked for before then
  // wait in m_lineSteps, in order, for m_lineTimer.
  struct TLineStep {
    qint64 due = 0;
    QByteArray bytes;  // none: the block timer's start
  };
  bool LineBusy() const;
  void QueueLineStep(TLineStep step);
  void RunLineSteps();
  bool Write(const QByteArray& bytes);
  QElapsedTimer m_lineClock;
  qint64 m_lineFreeAt = 0;
  std::deque<TLineStep> m_lineSteps;
  QTimer m_lineTimer;
};
