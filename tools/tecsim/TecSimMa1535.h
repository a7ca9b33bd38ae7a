#pragma once

#include <QByteArray>
#include <QString>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

#include "tools/ptypeer/PtyPeer.h"
#include "tools/tecsim/TecSimFaults.h"

// A simulated Ma1535 register on the far end of a pseudo-terminal. It speaks
// the register's side of the Ma1535 packet link: a read request is answered
// with the report's or program's data blocks and its end packet, each taken
// with the PC's continue (or said again on a NAK, or after a while without
// an answer); a send request is acknowledged and so is every block and the
// end frame; a reset request after a delivered report resets that report
// (its generation moves on) and is acknowledged. While the register still
// waits for the continue of its end packet it answers a reset request with
// its end packet again; with no answer to reset it refuses with NAK.
//
// Faults, each its own chance per packet, in both directions: packets lost,
// garbled, said twice or late. All of it runs on the peer's thread and one
// timer thread; the accessors may be called from any thread.
class TTecSimMa1535 {
public:
  enum class TFault {
    LostAnswer,    // a packet of the register's is never sent
    BadCheck,      // a packet of the register's goes out with a byte changed
    RepeatAnswer,  // a packet of the register's goes out twice
    Late,          // a packet of the register's goes out after the PC's block timer
    DropFrame,     // a packet of the PC's never reaches the register
    GarbleFrame,   // a packet of the PC's arrives with a byte changed
    RepeatFrame,   // a packet of the PC's arrives twice
    LateFrame,     // a packet of the PC's arrives late, and what it sent after it later still
    LostLastAck,   // the continue of the end packet of an answer never reaches the register
  };
  static constexpr int kFaultKinds = 9;

  // One answer to a read request.
  struct TAnswer {
    uint8_t Code = 0;
    bool Report = false;
    std::vector<QByteArray> Data;  // the data parts (records) in order
    int Generation = 0;            // of the report's totals it carried
    bool Delivered = false;        // the end packet's continue came
    bool Reset = false;            // the register reset these totals
  };
  // One program the PC sent.
  struct TReceived {
    uint8_t Code = 0;
    std::vector<QByteArray> Records;
    bool Closed = false;  // its end frame came
  };

  TTecSimMa1535();
  ~TTecSimMa1535();
  TTecSimMa1535(const TTecSimMa1535&) = delete;
  TTecSimMa1535& operator=(const TTecSimMa1535&) = delete;

  TPtyPeer& Peer() { return *m_peer; }
  QString DevicePath() const { return m_peer->SlavePath(); }

  // Paces the line at this rate, 11 bits a byte (odd parity); 0 for none.
  void SetBaud(int baud);
  // The register answers requests for this number's low byte only.
  void SetRegisterNumber(int number);
  // The data parts of the report of Code in a generation.
  void SetReport(uint8_t code, std::function<std::vector<QByteArray>(int generation)> data);
  // A program table the register holds: its records of RecSize bytes.
  void SetProgram(uint8_t code, int recSize, std::vector<QByteArray> records);
  // What the register holds of a program now (a send replaces it).
  std::vector<QByteArray> Program(uint8_t code) const;
  // Makes the register a Ma1535 with the reports and tables of TecSimMa1535Reports.h.
  void ServeMa1535();

  void SetFaultRate(double rate, unsigned seed = 1);
  void SetFaultRate(TFault kind, double rate);
  void Inject(TFault kind, int count = 1, int skip = 0);
  void ClearFaults();
  int FaultsMade(TFault kind) const;
  // How long the register waits for the PC's continue before it says its
  // packet again (three times, then it gives the answer up); how late a
  // late packet is.
  void SetAckWaitMs(int ms);
  void SetLateMs(int ms);

  // How often the report of Code has been reset; all resets.
  int Generation(uint8_t code) const;
  int Resets() const;
  std::vector<TAnswer> Answers() const;
  std::vector<TReceived> Received() const;
  void ClearRecord();

private:
  struct TProgram {
    int recSize = 0;
    std::vector<QByteArray> records;
  };

  void OnBytes(const QByteArray& bytes);
  void Take();
  void OnPacket(const QByteArray& packet);
  void HandlePacket(const QByteArray& packet);
  void OnRequest(uint8_t kind, uint8_t code);
  void OnContinue();
  void OnNak();
  void OnBlock(const QByteArray& packet);
  void OnEndFrame();
  void StartAnswer(uint8_t code, bool report, const std::vector<QByteArray>& data, int answer);
  void SendCurrent();
  void SendAck();
  void WriteOut(const QByteArray& bytes, bool faults);
  bool Fault(TFault kind);
  // Runs Action on the timer thread after Ms, under the lock.
  void After(int ms, std::function<void()> action);
  void RunTimer();

  std::unique_ptr<TPtyPeer> m_peer;
  mutable std::mutex m_mutex;
  QByteArray m_in;
  // A pause longer than any within one packet.
  static constexpr std::chrono::milliseconds kPacketGap{1500};
  std::chrono::steady_clock::time_point m_lastBytesAt{};
  // A late packet of the PC's holds back what came in behind it.
  bool m_holding = false;
  uint8_t m_register = 0;
  std::map<uint8_t, std::function<std::vector<QByteArray>(int)>> m_reports;
  std::map<uint8_t, int> m_generations;
  std::map<uint8_t, TProgram> m_programs;
  int m_resets = 0;

  // The answer being given: its packets, the one out, and whether it was a report.
  std::vector<QByteArray> m_packets;
  size_t m_out = 0;
  bool m_answering = false;
  int m_answer = -1;
  // The last report answer the PC took whole, not yet reset (-1 for none),
  // and the one reset last, whose reset is said again when asked again before
  // the next read.
  int m_delivered = -1;
  int m_resetDone = -1;
  // A program being received.
  bool m_receiving = false;
  int m_receivedAt = -1;
  int m_lastBlock = -1;
  int m_recSize = 0;

  std::vector<TAnswer> m_answers;
  std::vector<TReceived> m_received;

  TTecSimFaults<kFaultKinds> m_faults;
  int m_ackWaitMs = 300;
  int m_lateMs = 700;
  uint64_t m_ackSerial = 0;
  int m_askedAgain = 0;

  struct TTimed {
    std::chrono::steady_clock::time_point due;
    std::function<void()> action;
  };
  std::vector<TTimed> m_timed;
  std::condition_variable m_wake;
  bool m_stopping = false;
  std::thread m_timer;
};
