#pragma once

#include <QByteArray>
#include <QString>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <chrono>
#include <condition_variable>
#include <random>
#include <thread>
#include <vector>

#include "tools/ptypeer/PtyPeer.h"
#include "tools/tecsim/TecSimFaults.h"

// A simulated TEC register on the far end of a pseudo-terminal: it speaks the
// register's side of the block link (select and poll, frames with their check
// byte, ACK0/ACK1, EOT, NAK, ENQ), answers program requests and report
// requests from canned data, takes program sends, resets its report counter
// with every read-and-reset, injects faults when asked and keeps every byte
// that crossed (through its TPtyPeer). All of it runs on the peer's thread;
// the accessors may be called from any thread.
class TTecSim {
public:
  enum class TFault {
    BadCheck,      // a frame goes out with a wrong check byte (its resend is good)
    LostAnswer,    // an ACK0, ACK1 or EOT answer is never sent
    RepeatAnswer,  // an ACK0, ACK1 or EOT answer goes out twice
    Stall,         // an answer goes out late, after the PC's block timer
    NakGood,       // a good frame from the PC is answered with NAK
    Enq,           // the acknowledgement of a frame is taken as missing: ENQ
    Busy,          // a select is answered with EOT
    NotReady,      // the first frame of a program answer says the terminal is not ready
    LongFrame,     // a frame longer than the PC's receive buffer goes out in place of the answer
    NakSelect,     // a select is answered with NAK
    DropFrame,     // a frame from the PC never reaches the register
    SkipFrame,     // a report frame goes out with a wrong check byte and the register, taking an
                   // acknowledgement the PC repeated for that frame's, goes on with the next one
    AckLostSilent, // an ACK0 from the PC never reaches the register, which waits to be polled and
                   // then sends the frame again
    NakPoll,       // a poll is answered with NAK
    EotStatus,     // a poll for a status block is answered with EOT; the block stays due
    EotPoll,       // a poll is answered with EOT; what was due stays due
    AckLost,       // an ACK0 from the PC never reaches the register, which waits for it, then asks
                   // again (ENQ, and for the last block of an answer the block once more)
  };
  static constexpr int kFaultKinds = 17;

  // A report request as the register took it.
  struct TRequest {
    char Mode = 'X';    // X, Z, R, V
    QByteArray Code;    // the report code
    int Pass = 1;       // 1 for the first command of a read
    bool Second = false;
  };
  // One report answer the register made.
  struct TAnswer {
    TRequest Request;
    std::vector<QByteArray> Frames;  // unescaped frames, DLE STX to the check byte
    bool Delivered = false;          // every frame acknowledged
    bool Reset = false;              // the register reset its totals
    int ZCounter = 0;                // the counter the answer carried
  };
  // One program the register received (a command "4" announcing it and the
  // data frames that followed, duplicates left out).
  struct TReceived {
    QByteArray Code;
    std::vector<QByteArray> Frames;  // unescaped data frames
    bool Closed = false;             // the closing command came
  };

  TTecSim();
  ~TTecSim();
  TTecSim(const TTecSim&) = delete;
  TTecSim& operator=(const TTecSim&) = delete;

  TPtyPeer& Peer() { return *m_peer; }
  QString DevicePath() const { return m_peer->SlavePath(); }

  // Paces the line at this rate (0 for none).
  void SetBaud(int baud);
  // Speaks the side of a TEC 1350: frames from the PC carry the check byte
  // 00 (any other is refused with NAK) and the 1350's command and data-frame
  // layouts; its own blocks carry the block type at offset 11 of the frame
  // (BlockBody1350); a report answer comes in parts, each part but the last
  // ending with a block of type 26, after which the register sends EOT and
  // waits for the PC's "next part" command; it resets with the first pass of
  // a read and reset; its opening program is "#" (messages of 24 bytes).
  void Set1350(bool on);

  // The data frames (bodies, as between DLE STX and DLE ETX) with which the
  // register answers a request for the program of Code.
  void SetProgram(const QByteArray& code, std::vector<QByteArray> bodies);
  // The bodies of a report answer for a request; the default answers every
  // code with three blocks that carry the code, the mode and the counter.
  void SetReportAnswer(std::function<std::vector<QByteArray>(const TRequest&, int zCounter)> answer);

  // The body of a register frame: 01 F0, Kind, the block index (from 0), the
  // length byte, Command, Code, "8", the block type, 00 01 00 00 00 00 10 00,
  // eight zeros in the first block and two in later ones, and Data. The type
  // sits at offset 12 of the unescaped frame, the terminal-ready byte at 16,
  // Data at 29 in the first block and 23 in later ones.
  // Kind is the byte at offset 4: "A" for program blocks, "1" for report data.
  // A report block carries the length byte at offset 5 and the block index
  // as two hexadecimal digits at offsets 6 and 7 (ReportBlockDigits) in place
  // of the binary index.
  static QByteArray BlockBody(char command, const QByteArray& code, int index, char type, const QByteArray& data,
                              char kind = 'A');
  // The two hexadecimal digits a report block carries at offsets 6 and 7.
  static QByteArray ReportBlockDigits(int index);
  // The default report answer; every block carries the reset counter Zcounter
  // in packed BCD 10 bytes before its end.
  static std::vector<QByteArray> DefaultReport(const TRequest& request, int zCounter, int blocks = 3);
  // The answer to a later pass of a read and reset, whose totals the first
  // pass reset: one block that holds no report data (offset 4 is not "1").
  static std::vector<QByteArray> EmptyPass(const TRequest& request);

  // The body of a 1350 frame: 01 F0, Kind, the block index (from 1), the
  // length byte, "0" 01, the one-byte Code, the block Type (26 only or end of
  // a part, 24 last, 22 first, 20 middle), 00, 00 00 10 00, Records 16-bit
  // big-endian, six zeros, and Data: 23 bytes in front of the data.
  static QByteArray BlockBody1350(char code, int index, uint8_t type, const QByteArray& data, int records = 0,
                                  char kind = 'A');
  // The default report answer of a 1350: a first part of one block (type
  // 26), then middle blocks (20) and the last (24); a later pass is answered
  // with one block of type 26.
  static std::vector<QByteArray> DefaultReport1350(const TRequest& request, int zCounter, int blocks = 3);

  // Faults: every opportunity of a kind fails with Rate; Inject makes the
  // next Count opportunities of one kind fail.
  void SetFaultRate(double rate, unsigned seed = 1);
  void SetFaultRate(TFault kind, double rate);
  // (after letting Skip opportunities of that kind pass).
  void Inject(TFault kind, int count = 1, int skip = 0);
  // No fault any more: rates, injected faults, skips and the counts of
  // faults made go back to none.
  void ClearFaults();
  // Forgets what Inject asked for and has not happened yet.
  void ClearInjected();
  // After Frames more frames the register answers nothing at all.
  void SilenceAfterFrames(int frames);
  void SetStallMs(int ms);
  // How long the register waits for the PC's acknowledgement of a frame
  // before it asks again (ENQ, then the frame once more when it is the last
  // of its answer, else ENQ, then ENQ); after
  // those three it gives the answer up and keeps its totals. It only waits
  // when an acknowledgement was lost (AckLost).
  void SetAckWaitMs(int ms);
  int FaultsMade(TFault kind) const;

  int ZCounter() const;
  std::vector<TAnswer> Answers() const;
  std::vector<TReceived> Received() const;
  void ClearRecord();

private:
  struct TOut {
    QByteArray Frame;  // escaped, as on the line
    QByteArray Plain;  // unescaped
    int Answer = -1;   // index into m_answers, -1 for none
    bool Last = false;
    bool EndsPart = false;  // the 1350 waits for "next part" once it is taken
    bool Status = false;    // a status block
  };

  void OnBytes(const QByteArray& bytes);
  void Take();
  void OnSelect();
  void OnPoll();
  void OnAck0();
  // The acknowledgement of the frame out: the next frame of the answer or EOT.
  void Acknowledged();
  void OnNak();
  void OnEnq();
  void OnFrame(const QByteArray& escaped);
  void OnCommand(const QByteArray& body);
  void OnCommand1350(const QByteArray& body);
  void TakeReportRequest(const TRequest& request);
  void OnData(const QByteArray& body);
  void SendControl(const QByteArray& bytes);
  void SendFrameOut(TOut out, bool resend);
  void QueueAnswer(const std::vector<QByteArray>& bodies, int answer);
  void QueueStatus(const QByteArray& code);
  bool Fault(TFault kind);
  void Write(const QByteArray& bytes, int delayMs = 0);
  // The register's wait for an acknowledgement that did not come.
  void StartAckWait();
  void StopAckWait();
  void RunAckTimer();

  std::unique_ptr<TPtyPeer> m_peer;
  mutable std::mutex m_mutex;
  QByteArray m_in;
  bool m_1350 = false;
  std::deque<TOut> m_nextPart;  // the 1350's report parts still to come
  std::map<QByteArray, std::vector<QByteArray>> m_programs;
  std::function<std::vector<QByteArray>(const TRequest&, int)> m_reportAnswer;
  std::deque<TOut> m_queue;
  std::unique_ptr<TOut> m_unacked;
  QByteArray m_lastAnswer;
  int m_zCounter = 1;
  int m_pass = 0;
  std::vector<TAnswer> m_answers;
  std::vector<TReceived> m_received;
  bool m_receiving = false;
  int m_lastDataBlock = -1;
  TTecSimFaults<kFaultKinds> m_faults;
  int m_silenceAfter = -1;
  bool m_silent = false;
  int m_stallMs = 700;
  int m_ackWaitMs = 300;
  // The acknowledgement wait: when it runs out, and how often the register has asked again.
  bool m_ackWaiting = false;
  std::chrono::steady_clock::time_point m_ackDue;
  int m_askedAgain = 0;
  std::condition_variable m_ackTimerWake;
  bool m_stopping = false;
  std::thread m_ackTimer;
};
