#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <vector>

#include "tools/ptypeer/PtyPeer.h"
#include "tools/tecsim/TecSimFaults.h"

// A simulated SL9000 scale of one ROM version on the far end of a
// pseudo-terminal. It speaks the scale's side of its link: it answers the
// PC's select and poll, takes command, request and data frames (SOH to ETX
// and an XOR check byte), acknowledges with ACK, refuses damaged frames with
// NAK, ends its turn with EOT, and answers:
// - a command: "C" (or "F" to "890", with a stop "G" when one is asked for);
//   "990" clears the totals of the report it sent last as a read and reset;
// - a request: the table or report asked for, one frame a poll, the last
//   with EM; a report read and reset ("4") in frames of letter "4";
// - data frames: kept once each (by their sequence), as a program received.
// Its five reports come from a rule (Records) that a test can work out
// again; each clear moves the report's counter on, so every read and reset
// gives other totals. Faults are injected on request; every byte that
// crossed is kept by the peer. Runs on the peer's thread; the accessors may
// be called from any thread.
class TSL9000Sim {
public:
  enum class TFault {
    BadCheck,     // a frame goes out with a wrong check byte (its resend is good)
    LostAnswer,   // an ACK or EOT answer is never sent
    RepeatFrame,  // the last frame of an answer goes out again after the PC's ACK
    Stall,        // an answer goes out late, after the PC's block timer
    NakGood,      // a good frame from the PC is answered with NAK
    EotPoll,      // a poll is answered with EOT; what was due stays due
    DropFrame,    // a frame from the PC never reaches the scale
    LongFrame,    // a frame longer than the PC's buffer goes out in place of the answer
    Busy,         // a command is answered with the busy reply "A" (reason "12")
    EotCommand,   // a command or request is answered with EOT
  };
  static constexpr int kFaultKinds = 10;
  // The line faults of a noisy line, for rates of all of them at once.
  static constexpr TFault kLineFaults[] = {TFault::BadCheck, TFault::LostAnswer, TFault::RepeatFrame, TFault::Stall,
                                           TFault::NakGood,  TFault::EotPoll,    TFault::DropFrame};

  // One record of a report, as its fields hold it (the unit's value: weights
  // in thousandths, amounts in hundredths).
  struct TRecord {
    int Period = 0;  // hourly
    int Dept = 0;
    int Plu = 0;
    int Vendor = 0;
    int Customer = 0;
    int64_t Package = 0;
    int64_t Weight = 0;
    int64_t Amount = 0;
  };
  // One report answer the scale gave.
  struct TAnswer {
    QByteArray Code;  // as asked ("912")
    bool Reset = false;  // asked as a read and reset
    int Counter = 0;     // the report's counter it carried
    std::vector<QByteArray> Frames;
    bool Cleared = false;  // "990" cleared its totals
  };
  // One program the scale received.
  struct TReceived {
    QByteArray Code;
    std::vector<QByteArray> Blocks;  // the data bytes of each frame, once each
    bool Closed = false;             // "890" came
  };

  // ROM "1.0", "2.3" or "2.8".
  explicit TSL9000Sim(QString rom = QStringLiteral("2.8"));
  ~TSL9000Sim();
  TSL9000Sim(const TSL9000Sim&) = delete;
  TSL9000Sim& operator=(const TSL9000Sim&) = delete;

  TPtyPeer& Peer() { return *m_peer; }
  QString DevicePath() const { return m_peer->SlavePath(); }
  const QString& Rom() const { return m_rom; }
  void SetBaud(int baud);

  // The records of a report (by its read code, "812") for a counter, PLU
  // reports limited to From .. To when a selection is given.
  static std::vector<TRecord> Records(const QByteArray& readCode, const QString& rom, int counter,
                                      std::optional<std::pair<int, int>> selection = std::nullopt);
  // The record size and records per frame of a report.
  static int RecordSize(const QByteArray& readCode);
  static int RecordsPerFrame(const QByteArray& readCode);
  static QByteArray RecordBytes(const QByteArray& readCode, const TRecord& record);
  // A reply frame of the scale: SOH "01" the sequence STX Letter "0"
  // "000000" Code, the data's length (three digits), Data, EM when Last,
  // ETX and the check byte.
  static QByteArray ReplyFrame(int sequence, char letter, const QByteArray& code, const QByteArray& data, bool last);

  // The frames answering a request of the program of Code (records back to back).
  void SetProgram(const QByteArray& code, std::vector<QByteArray> frames);
  // The frames of a table of Records of RecSize, PerFrame a frame.
  static std::vector<QByteArray> ProgramFrames(const QByteArray& code, const std::vector<QByteArray>& records,
                                               int perFrame);
  // The answer to "890" after the next send: stop code Stop on Plu, to
  // Times polls in a row, then "F".
  void StopNextSendOn(char stop, int plu, int dept = 0, int times = 1);

  int Counter(const QByteArray& readCode) const;
  std::vector<TAnswer> Answers() const;
  std::vector<TReceived> Received() const;
  void ClearRecord();

  void SetFaultRate(double rate, unsigned seed = 1);
  void SetFaultRate(TFault kind, double rate);
  void Inject(TFault kind, int count = 1, int skip = 0);
  void ClearFaults();
  int FaultsMade(TFault kind) const;
  void SetStallMs(int ms);

private:
  struct TOut {
    QByteArray Frame;
    int Answer = -1;
    bool Last = false;
  };

  void OnBytes(const QByteArray& bytes);
  void Take();
  void OnFrame(const QByteArray& frame);
  void OnCommand(const QByteArray& code);
  void OnRequest(char mode, const QByteArray& code, const QByteArray& selection);
  void OnData(const QByteArray& frame);
  void OnPoll();
  void OnAck();
  void OnNak();
  void SendControl(char byte);
  void SendOut(TOut out, bool resend);
  void QueueStatus(char letter, const QByteArray& tail = {});
  bool Fault(TFault kind);

  QString m_rom;
  std::unique_ptr<TPtyPeer> m_peer;
  mutable std::mutex m_mutex;
  QByteArray m_in;
  std::map<QByteArray, std::vector<QByteArray>> m_programs;
  std::map<QByteArray, int> m_counters;  // by read code
  std::vector<TOut> m_queue;
  std::unique_ptr<TOut> m_unacked;
  std::unique_ptr<TOut> m_lastAcked;
  QByteArray m_lastControl;
  int m_sequence = 0;
  std::vector<TAnswer> m_answers;
  int m_resetAnswer = -1;  // the read and reset "990" would clear
  std::vector<TReceived> m_received;
  bool m_receiving = false;
  QByteArray m_lastDataSequence;
  char m_stop = 0;
  int m_stopPlu = 0;
  int m_stopDept = 0;
  int m_stopTimes = 0;
  TTecSimFaults<kFaultKinds> m_faults;
  int m_stallMs = 700;
};
