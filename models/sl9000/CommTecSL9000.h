#pragma once

#include <QByteArray>
#include <QString>

#include "comm/CommTec.h"

class tEcrPrg;
class tEcrRpt;

// The link of the SL9000 scale over one serial line at 7 data bits, even
// parity. The PC selects the scale (EOT "01q" ENQ) to send it something and
// polls it (EOT "01p" ENQ) to let it answer. Frames run from SOH to ETX and
// an XOR check byte over every byte after SOH up to and including ETX; no
// byte is escaped. Handshakes are the single bytes ACK, NAK and EOT.
//
// It shares the pacing of the brand's line, its retries, marks and trace
// with the TEC block link it derives from; the frames, the three state
// machines and their completions are its own (CommTecSL9000Machines.cpp).
class TdmCommTecSL9000 : public TdmCommTec {
  TW_DECLARE_CLASS(TdmCommTecSL9000)

public:
  static constexpr char SOH = 0x01;
  static constexpr char ACK = 0x06;
  static constexpr char EM = 0x19;
  // How often the scale may answer a poll with EOT, a command with EOT, or
  // stop a table other than the delete queue on a PLU, before the operation
  // gives up.
  static constexpr int kEotLimit = 20;

  explicit TdmCommTecSL9000(TBare);
  ~TdmCommTecSL9000() override;

  // Gives the packets the scale's start and end bytes (ACK a byte of its
  // own, a frame SOH to ETX and one byte).
  void Create(TComponent* owner) override;
  // The base's set-up, then 7 data bits and even parity.
  void Create(QObject* owner, TLogMemo* logMemo, QObject* ownerWindow, uint8_t sessionIndex, TComPort* port,
              tMachine* machine) override;

  void GetPrg(tEcrPrg& prg) override;
  void SendPrg(tEcrPrg& prg) override;
  void ReadRpt(tEcrRpt& rpt) override;
  // Receives the opening program "840"; its result is the logon's.
  void LogOn() override;

  // --- Wire format. ---

  // The XOR of the bytes First to Last (from 1, both included).
  static uint8_t BlockCheck(const QByteArray& bytes, int first, int last);
  // A frame from SOH to ETX with its check byte appended.
  static QByteArray WithCheck(const QByteArray& frame);
  // Whether a received frame's last byte is the XOR of the bytes after SOH.
  static bool CheckHolds(const QByteArray& frame);
  // SOH "01000" STX "D" code EM ETX and the check byte.
  static QByteArray BuildCommand(const QByteArray& code);
  // The 43-byte request: mode "4" for a report read and reset, else "3";
  // the selection "0000" From "0000" To (six digits each) when asked for,
  // else twenty "0". EConvertError for a selection of more than six digits.
  static QByteArray BuildRequest(const QByteArray& code, char mode, bool select, int64_t from, int64_t to);
  // The request of the current program (mode "3", no selection) or report.
  QByteArray BuildRequest(const QByteArray& code, bool report) const;
  // The data frame of send block Number (from 1) of Total: its sequence
  // (Number - 1) modulo 1000, the code, the block's length and bytes, EM
  // when it is the last.
  static QByteArray BuildDataFrame(int32_t number, int32_t total, const QByteArray& code, const QByteArray& block);
  // Reads the next block of the work file and builds SendFrame from it;
  // false at its end (the received length is then 0).
  bool BuildNextBlock();
  // One more NAK after a pause of 18 ticks, up to four in a row; the fifth
  // fails the operation.
  void SendNak();

  // --- Line events. ---

  void adpBlkPacket(const QByteArray& frame);
  void adpBlkTimeout();

  // --- The state machines (CommTecSL9000Machines.cpp). ---

  void SndPrgMachine();
  void GetPrgMachine();
  void ReadRptMachine();

  // Opening program of the last logon, owned here (its owner is the model).
  std::unique_ptr<tEcrPrg> OpeningPrg;

protected:
  QString DescribeFailure() const override;

private:
  // One run of a machine for the current event (see the source).
  void Run(void (TdmCommTecSL9000::*machine)());
  void Begin(const QString& prefix, void (TdmCommTecSL9000::*machine)());
  bool SendAck() { return Send(QByteArray(1, ACK)); }
  bool SendCommandFrame(const QByteArray& code);
  bool SendRequestFrame(const QByteArray& code, bool report);
  // The letter at offset 7 of the received frame, or 0.
  char ReplyLetter() const;
  // Whether the received frame's byte three places before its end is EM.
  bool EndsReply() const;
  // A data frame of a receive or report: into the work file once (a frame
  // equal to the one stored last is the scale sending it again).
  bool StoreReplyFrame();
  // The busy reply's text, logged.
  void LogBusy();
  // Polls the scale for its answer, a frame or EOT; after an EOT, once more
  // after a pause (a second EOT in a row marked on the trace).
  void PollScale();
  void PollAfterEot();
  // A row that fails the operation with a reason of its own.
  void FailWith(const QString& reason);
  // The stop of a send the scale answered "G" to.
  void StopHandling();
  void TrimDeleteQueue();
  // The completions of the machines.
  void EndSend();
  void EndReport();
  // The report's store: the work file replayed into the report once.
  void StoreReport();

  QByteArray m_lastStored;
  int32_t m_commandEots = 0;
  int32_t m_stopRepeats = 0;
  // The delete queue has followed itself once in this send.
  bool m_followed = false;
  bool m_chainedSend = false;
  // The clear command of a read and reset has gone: from here the scale may
  // have reset, and its answer is stored whatever follows.
  bool m_clearSent = false;
  bool m_clearAcked = false;
  bool m_stored = false;
  bool m_saving = false;
};

// Makes the scale's link known by class name (the model names it itself).
void RegisterCommTecSL9000();
