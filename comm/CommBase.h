#pragma once

#include <QFile>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "comm/PollMessage.h"
#include "framework/Component.h"
#include "framework/EcrFnct.h"
#include "platform/serial/DataPacket.h"
#include "platform/serial/TickTimer.h"

class QObject;
class QTime;
class TComPort;
class tActn;
class tEcrPrg;
class tEcrRpt;
class tMachine;

// The steps of a link exchange, as the port trace names them.
enum PollState : uint8_t {
  PollInit,
  PollSntSelct,
  PollSntIdEnq,
  PollSendCmnd,
  PollSntCmnd,
  PollNextBlk,
  PollSndFrstBlk,
  PollSndNxtBlk,
  PollGetStatus,
  PollClearing,
  PollCnsldt,
  PollGood,
  PollDone,
  PollCanceled,
  PollFailed,
};

// The events that drive a link's state machine.
enum PollMsg : uint8_t {
  InitMsg,
  GotBlock,
  GotStat,
  GotErr,
  GotEnq,
  GotEot,
  BadCrc,
  CommErr,
  GotAck,
  GotAck0,
  GotAck1,
  GotNak,
  TimeOut,
  SentNak,
  DoneMsg,
};

// The time of a log line: the system's long time format.
QString CommLogTime();
QString CommLogTime(const QTime& time);

// Marks a stretch of the user-interface stack in which a line event, a
// session window's handler or a session's dispatch is running: sessions and
// their windows and link modules are freed only when no such stretch is on
// the stack, so none of them is freed under its own feet.
class TCommStackScope {
public:
  TCommStackScope();
  ~TCommStackScope();
  TCommStackScope(const TCommStackScope&) = delete;
  TCommStackScope& operator=(const TCommStackScope&) = delete;
};
int CommStackDepth();

// The names the port trace shows.
QString PollStateName(PollState state);
QString PollMsgName(PollMsg msg);

// The session window's progress memo as the link sees it: lines it adds, and
// marks appended to the last line. The window shows it; the session watches
// it change to tell a stalled line from a busy one.
class TLogMemo {
public:
  virtual ~TLogMemo() = default;
  virtual int LineCount() const = 0;
  virtual QString Line(int index) const = 0;
  virtual void AddLine(const QString& text) = 0;
  // Appends to the last line; starts the first line when there is none.
  virtual void AppendToLastLine(const QString& text) = 0;
};

// A memo held in memory (tests, and sessions without a window).
class TStringLogMemo : public TLogMemo {
public:
  int LineCount() const override { return static_cast<int>(m_lines.size()); }
  QString Line(int index) const override { return m_lines.at(index); }
  void AddLine(const QString& text) override { m_lines << text; }
  void AppendToLastLine(const QString& text) override;
  const QStringList& Lines() const { return m_lines; }
  void Clear() { m_lines.clear(); }

private:
  QStringList m_lines;
};

// The base of every register link module. One instance serves one poll
// session: the session window makes it through the register model's
// ComModToUse, runs the initialiser Create(owner, memo, ...) on it and frees it
// with itself. The base gives each protocol a block timer and three data
// packets on the session's port, one protocol callback run on every line
// event, the turn of a queued action into a protocol operation, the session's
// progress log and port trace, the session message to the session manager,
// and the work file through which blocks pass between the link and the
// program and report objects.
//
// Every protocol operation ends by posting the session message with
// MpmSuccessfull or MpmFailed (PostResult).
class TdmCommBase : public TComponent {
  TW_DECLARE_CLASS(TdmCommBase)

public:
  static constexpr int kRcvBufSize = kEcrBlockSize;
  static constexpr int kPacketTimeoutTicks = 100;

  explicit TdmCommBase(TBare);
  ~TdmCommBase() override;

  // The component constructor: makes the timer and the three packets, all
  // disabled. Protocols add their own packets after calling it.
  void Create(TComponent* owner) override;

  // --- Virtual operations, in slot order. ---

  // Performs one queued action (see the source for what each kind does).
  virtual void DoAction(tActn& action);
  // Receive / send one program table; read one report. Empty in the base.
  virtual void GetPrg(tEcrPrg& prg) {}
  virtual void SendPrg(tEcrPrg& prg) {}
  virtual void ReadRpt(tEcrRpt& rpt) {}
  // The first exchange once the line is open; the session's note that it succeeded.
  virtual void LogOn() {}
  virtual void LoggedOn() {}
  // The initialiser the session window runs right after making the module.
  // Owner is not kept. Binds the packets to the port and sets the port up:
  // the machine's baud rate, 8 data bits, no parity (odd for the "Ma1535"),
  // RTS flow control. The protocol callback is the no-op.
  virtual void Create(QObject* owner, TLogMemo* logMemo, QObject* ownerWindow, uint8_t sessionIndex, TComPort* port,
                      tMachine* machine);
  // Detaches and disables every packet and the timer.
  virtual void Stop();

  // --- Log, trace and results. ---

  // A memo line: the current time, one blank and the text.
  void Log(const QString& text);
  // The same, and an empty line after it when Blank.
  void LogStatus(const QString& text, bool blank);
  // Appends to the memo's last line (the one-letter progress marks).
  void AppendToLog(const QString& text);
  // A notice the user must see after an unattended session: a memo line,
  // and kept until the session takes it into the event's history record.
  void Notice(const QString& text);
  // The notices since the last call, oldest first.
  QStringList TakeNotices();
  bool HasNotices() const { return !m_notices.isEmpty(); }
  // Into the port's trace while the port is open.
  void Trace(const QString& text);
  // The session window feeds an event into the machine (a line error): as a
  // packet handler, with the given event.
  void SignalMsg(PollMsg event);
  // Later line events do nothing (the session's Cancel).
  void DetachCallback();
  // Posts the session message with Message to the owner window. A failure
  // the operation gave no cause for gets the protocol's own account of it
  // (DescribeFailure).
  void PostResult(tMpMessage message);
  // Why the current operation failed, in words for the user: the first
  // cause given stands. Empty while none was given.
  const QString& FailureText() const { return m_failure; }
  void SetFailure(const QString& text) {
    if (m_failure.isEmpty()) m_failure = text;
  }

  // --- The work file. ---

  // The application title, "WORKFILE", the session index, this program's
  // instance number in the folder of work files when it is not the first
  // ("-2"), and ".ECR": no two programs share one.
  static QString WorkFileName(uint8_t sessionIndex);
  // Its path in the folder of work files.
  static QString WorkFilePath(uint8_t sessionIndex);
  QString WorkFilePath() const { return WorkFilePath(m_sessionIndex); }
  // Creates the work file afresh (count 0) and writes the receive buffer as
  // its first block; the file stays open. An answer still marked as not
  // stored in it is first moved aside as a kept answer.
  void CreateWorkFile();
  // Appends the receive buffer as one block.
  void WriteWorkBlock();
  // Writes the block count at the file's start; the file is then open for
  // reading and writing at its start, for the program or report to replay.
  // A work file that is missing raises: there is nothing to replay.
  void WriteWorkCount();
  // A new operation counts its blocks afresh; what an earlier one counted
  // belongs to a file that is closed.
  void ResetWorkBlockCount() { m_workBlockCount = 0; }
  // Opens the work file empty, for reading and writing (a send: the program
  // writes its blocks into it).
  void RewriteWorkFile();
  // Reads the next block of the work file into the receive buffer; false at
  // the end of the file (the received length is then 0).
  bool ReadWorkBlock();
  void CloseWorkFile();
  // Before the register hears that the last block of a read and reset was
  // taken: the block count goes in, the file is synced to disk and marked as
  // an answer not yet stored, with what its replay needs (Rpt and the
  // machine) and the event it is read for. Raises when any of it cannot be
  // written: the block must then not be acknowledged.
  void MarkUnstoredAnswer(const tEcrRpt& rpt);
  bool AnswerMarked() const { return m_answerMarked; }
  // The fingerprint the marked answer's poll records in its own write.
  const QString& MarkedFingerprint() const { return m_markedFingerprint; }
  // The marked answer is stored (or kept elsewhere): the mark goes.
  void ClearAnswerMark();
  // The marked answer's poll is stored and its automatic export done: the
  // note says so, so that a start after a kill does not export it again.
  void NoteAnswerExported(const tEcrRpt& rpt);
  // Moves the marked answer aside under a kept answer's name (see
  // KeepMarkedAnswer); the kept file, or empty.
  QString KeepMarkedAnswer();
  // Tells the answer kept in Kept (see TellKeptAnswer) and notes Text.
  void AnswerKept(const QString& kept, const QString& text);
  // The pending id of the event whose action the link runs.
  void SetEventId(const QString& id) { m_eventId = id; }
  const QString& EventId() const { return m_eventId; }
  QFile& WorkFile() { return m_workFile; }
  int32_t WorkBlockCount() const { return m_workBlockCount; }

  // --- The receive buffer. ---

  // Copies a received frame into the buffer. A frame longer than the buffer is
  // not stored: the buffer is left empty and the answer is false, and the
  // caller treats it as a frame with a bad check byte.
  bool StoreFrame(const QByteArray& frame);
  TEcrBlock& RcvBuf() { return *m_rcvBuf; }
  const TEcrBlock& RcvBuf() const { return *m_rcvBuf; }
  QByteArray RcvBytes() const;
  int32_t RcvLen() const { return m_rcvLen; }
  void SetRcvLen(int32_t length);

  // --- State. ---

  PollMsg CurrentEvent() const { return m_event; }
  // The last event the line or the block timer brought (not one a machine
  // ran itself as).
  PollMsg LastLineEvent() const { return m_lineEvent; }
  void SetCurrentEvent(PollMsg event) { m_event = event; }
  PollState CurrentState() const { return m_state; }
  void SetCurrentState(PollState state) { m_state = state; }
  tMachine* Machine() const { return m_machine; }
  TComPort* Port() const { return m_port; }
  tEcrPrg* CurrentPrg() const { return m_prg; }
  void SetCurrentPrg(tEcrPrg* prg) { m_prg = prg; }
  tEcrRpt* CurrentRpt() const { return m_rpt; }
  void SetCurrentRpt(tEcrRpt* rpt) { m_rpt = rpt; }
  TLogMemo* LogMemo() const { return m_logMemo; }
  QObject* OwnerWindow() const { return m_ownerWindow; }
  uint8_t SessionIndex() const { return m_sessionIndex; }

  // The protocol's state machine; an empty one is the no-op.
  void SetCallback(std::function<void()> callback) { m_callback = std::move(callback); }
  bool HasCallback() const { return static_cast<bool>(m_callback); }
  // Runs the state machine once with the current event.
  void RunCallback();
  // How often the state machine has been run: a step that lets window
  // messages run sees by it whether another line event was handled meanwhile.
  uint64_t CallbackRuns() const { return m_callbackRuns; }

  // The session's operations: each action (DoAction) and the logon begin
  // one; whether the current one has posted its result.
  void BeginOperation() {
    ++m_operationSerial;
    m_resultPosted = false;
    m_mayHaveReset = false;
    m_failure.clear();
    m_failedOnData = false;
    m_pollKept = false;
  }
  uint32_t OperationSerial() const { return m_operationSerial; }
  bool ResultPosted() const { return m_resultPosted; }
  // The operation is past the point a cancel may end it: its answer is being
  // stored, or what is left of it only closes what the register has done.
  // A cancel then waits for the operation's end. Base: while the answer is
  // being stored or the result is on its way.
  virtual bool CancelMustWait() const;
  // The register may have reset its totals in the current operation (it was
  // told that it had sent a read and reset in full): whatever became of the
  // answer, asking the register again would read fresh totals, or reset
  // again what was never stored. The session does not retry such an event.
  bool RegisterMayHaveReset() const { return m_mayHaveReset; }
  void SetRegisterMayHaveReset() { m_mayHaveReset = true; }
  // The current operation failed on what it was to send (a value the
  // register's field cannot hold), not on the line: sending it again fails
  // the same way, so the session does not retry it.
  bool FailedOnData() const { return m_failedOnData; }
  void SetFailedOnData() { m_failedOnData = true; }
  // The current operation stored its poll and failed in what follows the
  // store (the automatic export or print): another try would read the
  // register again and store the same totals twice, so the session does
  // not retry it.
  bool PollKept() const { return m_pollKept; }
  void SetPollKept() { m_pollKept = true; }
  // A step of the link (an action begun, a line event handled) is on the
  // stack below: paused with messages running, it resumes where it was.
  bool InStep() const { return m_stepDepth > 0; }

  TTickTimer& TmrBlock() { return *m_tmrBlock; }
  TDataPacket& adpEot() { return *m_adpEot; }
  TDataPacket& adpAck() { return *m_adpAck; }
  TDataPacket& adpNak() { return *m_adpNak; }

  // The line-event handlers, bound to the packets and the timer.
  void adpEotPacket();
  void adpAckPacket();
  void adpNakPacket();
  void TmrBlockTimer();
  void DefaultPacket() {}

protected:
  // What became of a failed operation as the protocol saw it last (the
  // register did not answer, refused, sent damaged blocks); empty in the base.
  virtual QString DescribeFailure() const { return QString(); }
  // Sets the event, pauses 0 to 9 ms with messages and runs the callback. A
  // callback that raises ends the operation: the block timer stops, the
  // callback is detached, the error is logged and MpmFailed is posted.
  void HandleLineEvent(PollMsg event) { RunLineEvent(event, true); }
  // The same, with or without the pause (a protocol's own packets may run
  // the machine at once). Every line event enters the machine here, inside
  // the stretch that keeps the session and this module from being freed.
  void RunLineEvent(PollMsg event, bool pause);
  // Binds a packet of the protocol to the port with the handler.
  void BindPacket(TDataPacket& packet, std::function<void()> handler);

private:
  void OpenWorkFile(QIODevice::OpenMode mode);
  // Moves a marked answer found in the work file out of the way of a new one.
  void SetAsideMarkedAnswer();

  PollMsg m_event = InitMsg;
  PollMsg m_lineEvent = InitMsg;
  uint64_t m_callbackRuns = 0;
  PollState m_state = PollInit;
  tMachine* m_machine = nullptr;
  TComPort* m_port = nullptr;
  tEcrPrg* m_prg = nullptr;
  tEcrRpt* m_rpt = nullptr;
  std::function<void()> m_callback;
  uint32_t m_operationSerial = 0;
  bool m_resultPosted = false;
  bool m_mayHaveReset = false;
  QString m_failure;
  bool m_failedOnData = false;
  bool m_pollKept = false;
  int m_stepDepth = 0;
  TLogMemo* m_logMemo = nullptr;
  QStringList m_notices;
  QObject* m_ownerWindow = nullptr;
  uint8_t m_sessionIndex = 0;
  std::unique_ptr<TEcrBlock> m_rcvBuf;
  int32_t m_rcvLen = 0;
  int32_t m_workBlockCount = 0;
  QFile m_workFile;
  bool m_answerMarked = false;
  QString m_markedFingerprint;
  QString m_eventId;

  std::unique_ptr<TTickTimer> m_tmrBlock;
  std::unique_ptr<TDataPacket> m_adpEot;
  std::unique_ptr<TDataPacket> m_adpAck;
  std::unique_ptr<TDataPacket> m_adpNak;
};
