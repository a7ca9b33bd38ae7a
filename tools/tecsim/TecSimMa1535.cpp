/*
 * Plays a register at the far end of a TPtyPeer line and spoils the traffic on demand. OnBytes
 * collects what the PC sends, Take cuts it into packets, OnPacket may drop, delay, garble or
 * repeat them, and HandlePacket passes each to its handler; replies leave through WriteOut, which
 * has faults of its own. An answer goes out packet by packet, each waiting for a continue, and a
 * report delivered to its end can then be reset. One mutex guards the state: OnBytes and the timer
 * thread take it, and the handlers run with it held and must not take it again.
 */
#include "tools/tecsim/TecSimMa1535.h"

#include <algorithm>

#include "tools/tecsim/TecSimMa1535Programs.h"
#include "tools/tecsim/TecSimMa1535Reports.h"

namespace {

// The continue and the end packet are two bytes with their Checks behind them: D9 06 has the XOR
// DF and needs 42 to bring the sum to 200 hex, FF FF gives 00 and 02. The nak has no check bytes.
const QByteArray kContinue("\xD9\x06\xDF\x42", 4);
const QByteArray kNak("\x10\x15", 2);
const QByteArray kEnd("\xFF\xFF\x00\x02", 4);

QByteArray Checks(const QByteArray& body) {
  uint8_t x = 0;
  unsigned sum = 0;
  for (char c : body) {
    x ^= static_cast<uint8_t>(c);
    sum += static_cast<uint8_t>(c);
  }
  sum += x;
  QByteArray check;
  // The second byte brings the sum of everything, the XOR byte included, to 0 modulo 256. The
  // outer modulo turns 256 into 0 when the sum is a multiple already.
  check.append(static_cast<char>(x)).append(static_cast<char>((256 - sum % 256) % 256));
  return check;
}

// Two digits to the base 255, the low one first: 254 is FE 00 and 255 is 00 01. The low byte is
// never FF, so a block cannot be taken for the end packet.
QByteArray Number(int n) {
  QByteArray b;
  b.append(static_cast<char>(n % 255)).append(static_cast<char>(n / 255));
  return b;
}

// A block: its number and data with their check bytes; the first of an
// answer has D9 06 DF and a byte in front, which the sum covers and the XOR
// does not.
QByteArray DataPacket(int number, const QByteArray& data, bool first) {
  const QByteArray body = Number(number) + data;
  QByteArray packet = body + Checks(body);
  if (!first) return packet;
  const QByteArray head("\xD9\x06\xDF\x00", 4);
  unsigned headSum = 0;
  for (char c : head) headSum += static_cast<uint8_t>(c);
  // The head's bytes add up to 446; taking that off the last byte keeps the sum of the whole
  // packet at 0 modulo 256.
  packet[packet.size() - 1] = static_cast<char>(static_cast<uint8_t>(packet.back()) - headSum);
  return head + packet;
}

// For packets without the head of a first block. The sum runs over the check bytes too and must
// come to 0 modulo 256, while the XOR stops before them.
bool ChecksHold(const QByteArray& packet) {
  if (packet.size() < 3) return false;
  uint8_t x = 0;
  unsigned sum = 0;
  for (qsizetype i = 0; i < packet.size(); ++i) {
    if (i < packet.size() - 2) x ^= static_cast<uint8_t>(packet.at(i));
    sum += static_cast<uint8_t>(packet.at(i));
  }
  return x == static_cast<uint8_t>(packet.at(packet.size() - 2)) && sum % 256 == 0;
}

}  // namespace

TTecSimMa1535::TTecSimMa1535() : m_peer(std::make_unique<TPtyPeer>()) {
  m_peer->SetReceiver([this](const QByteArray& bytes) { OnBytes(bytes); });
  m_timer = std::thread([this] { RunTimer(); });
}

TTecSimMa1535::~TTecSimMa1535() {
  // The order matters. First no new bytes come in, then the flag is set under the lock so that the
  // timer cannot miss the wake between its test and its wait. The peer goes after the join,
  // because a timed action still running may send through it. Actions not yet due are dropped.
  m_peer->SetReceiver(nullptr);
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stopping = true;
  }
  m_wake.notify_all();
  m_timer.join();
  m_peer.reset();
}

void TTecSimMa1535::SetBaud(int baud) {
  m_peer->SetBaud(baud, 11);
}

void TTecSimMa1535::SetRegisterNumber(int number) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_register = static_cast<uint8_t>(number & 0xFF);
}

// The function is called later, during a read and with m_mutex held, so it must not call this
// object's locking methods. When a report and a program share a code, a read gets the report.
void TTecSimMa1535::SetReport(uint8_t code, std::function<std::vector<QByteArray>(int)> data) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_reports[code] = std::move(data);
}

// recSize decides how many bytes Take cuts for each block when the PC sends this program. The
// records given here are not measured against it.
void TTecSimMa1535::SetProgram(uint8_t code, int recSize, std::vector<QByteArray> records) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_programs[code] = {recSize, std::move(records)};
}

std::vector<QByteArray> TTecSimMa1535::Program(uint8_t code) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  const auto found = m_programs.find(code);
  return found == m_programs.end() ? std::vector<QByteArray>{} : found->second.records;
}

void TTecSimMa1535::ServeMa1535() {
  for (const TecSimMa1535::TReport& report : TecSimMa1535::Reports()) {
    const uint8_t code = report.Code;
    SetReport(code, [code](int generation) { return TecSimMa1535::ReportData(code, generation); });
  }
  SetProgram(TecSimMa1535::kCashierCode, 26, TecSimMa1535::CashierRecords());
  SetProgram(TecSimMa1535::kDeptCode, 28, TecSimMa1535::DeptRecords());
  SetProgram(TecSimMa1535::kDeptGrpCode, 18, TecSimMa1535::DeptGrpRecords());
  for (const TecSimMa1535::TProgramTable& table : TecSimMa1535::ProgramTables())
    SetProgram(table.Code, table.RecSize, table.Records);
}

void TTecSimMa1535::SetFaultRate(double rate, unsigned seed) {
  std::lock_guard<std::mutex> lock(m_mutex);
  for (int k = 0; k < kFaultKinds; ++k) m_faults.SetRate(k, rate);
  m_faults.Seed(seed);
}

void TTecSimMa1535::SetFaultRate(TFault kind, double rate) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_faults.SetRate(static_cast<int>(kind), rate);
}

void TTecSimMa1535::Inject(TFault kind, int count, int skip) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_faults.Inject(static_cast<int>(kind), count, skip);
}

void TTecSimMa1535::ClearFaults() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_faults.Clear();
}

int TTecSimMa1535::FaultsMade(TFault kind) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_faults.Made(static_cast<int>(kind));
}

void TTecSimMa1535::SetAckWaitMs(int ms) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_ackWaitMs = ms;
}

void TTecSimMa1535::SetLateMs(int ms) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_lateMs = ms;
}

// The number of resets the report has had, which its data function is given at each read; 0 for a
// code never read.
int TTecSimMa1535::Generation(uint8_t code) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  const auto found = m_generations.find(code);
  return found == m_generations.end() ? 0 : found->second;
}

int TTecSimMa1535::Resets() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_resets;
}

std::vector<TTecSimMa1535::TAnswer> TTecSimMa1535::Answers() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_answers;
}

std::vector<TTecSimMa1535::TReceived> TTecSimMa1535::Received() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_received;
}

void TTecSimMa1535::ClearRecord() {
  std::lock_guard<std::mutex> lock(m_mutex);
  // Indexes into the answers go with them.
  m_answers.clear();
  m_received.clear();
  // An answer or a program send under way ends here as well. Generations, the reset count and the
  // programs stay, and a repeat already timed finds m_answering false and does nothing.
  m_answer = m_delivered = m_resetDone = m_receivedAt = -1;
  m_answering = m_receiving = false;
  m_peer->ClearRecord();
}

bool TTecSimMa1535::Fault(TFault kind) {
  return m_faults.Draw(static_cast<int>(kind));
}

void TTecSimMa1535::After(int ms, std::function<void()> action) {
  // The caller holds m_mutex, and the action will run with it held too. The wake makes the timer
  // choose anew, since this action may be due before the one it is waiting for.
  m_timed.push_back({std::chrono::steady_clock::now() + std::chrono::milliseconds(ms), std::move(action)});
  m_wake.notify_all();
}

void TTecSimMa1535::RunTimer() {
  std::unique_lock<std::mutex> lock(m_mutex);
  while (!m_stopping) {
    if (m_timed.empty()) {
      m_wake.wait(lock);
      continue;
    }
    auto next = std::min_element(m_timed.begin(), m_timed.end(),
                                 [](const TTimed& a, const TTimed& b) { return a.due < b.due; });
    // A copy: the list may grow, and move, while the lock is let go.
    const auto due = next->due;
    if (std::chrono::steady_clock::now() < due) {
      m_wake.wait_until(lock, due);
      continue;
    }
    // Taken out of the list before it runs, because the action may call After, and the growing
    // list would leave the iterator invalid. Of actions due at the same moment the one added first
    // runs first.
    std::function<void()> action = std::move(next->action);
    m_timed.erase(next);
    action();
  }
}

// --- what the PC sends ---

void TTecSimMa1535::OnBytes(const QByteArray& bytes) {
  std::lock_guard<std::mutex> lock(m_mutex);
  // The register gives up a packet whose bytes stopped coming (the PC gave
  // up the exchange): the next bytes start a packet of their own.
  const auto now = std::chrono::steady_clock::now();
  // Bytes queued behind a held packet are waiting on purpose and must not be dropped for their
  // age.
  if (now - m_lastBytesAt > kPacketGap && !m_holding) m_in.clear();
  m_lastBytesAt = now;
  m_in += bytes;
  Take();
}

void TTecSimMa1535::Take() {
  // Behind a late packet the line holds everything the PC sent after it.
  while (!m_in.isEmpty() && !m_holding) {
    const auto first = static_cast<uint8_t>(m_in.at(0));
    qsizetype size = 0;
    // A block is two number bytes, m_recSize bytes of data and two check bytes. Until a block has
    // been kept, D0 is read as the opening request said again; after that it is a block number
    // like any other, such as 208.
    if (m_receiving && !(first == 0xFF || (first == 0xD0 && m_lastBlock < 0))) {
      // The blocks of a program send: the number starts them, never FF.
      size = m_recSize + 4;
    } else if (first == 0xD9) {
      // It takes four bytes to tell a continue from a request. A request to register 06 for code
      // DF begins with the same three bytes, but its fourth is their XOR, 00, and not 42.
      if (m_in.size() < 4) return;
      size = m_in.left(4) == kContinue ? 4 : 5;
    } else if (first == 0xD0 || first == 0xDC) {
      size = 5;
    } else if (first == 0x10) {
      if (m_in.size() < 2) return;
      size = m_in.at(1) == 0x15 ? 2 : 0;
    } else if (first == 0xFF) {
      size = 4;
    }
    if (size == 0) {
      m_in.remove(0, 1);  // noise
      continue;
    }
    // An unfinished packet stays in m_in until more bytes come or OnBytes gives it up.
    if (m_in.size() < size) return;
    const QByteArray packet = m_in.left(size);
    m_in.remove(0, size);
    OnPacket(packet);
  }
}

void TTecSimMa1535::OnPacket(const QByteArray& packet) {
  if (Fault(TFault::DropFrame)) return;
  if (Fault(TFault::LateFrame)) {
    // A serial line keeps the order of the bytes: what the PC sent after a
    // late packet comes after it, never before.
    m_holding = true;
    After(m_lateMs, [this, packet] {
      // Cleared first, as Take does nothing while it is set. The packet is handled before the
      // bytes that queued up behind it.
      m_holding = false;
      HandlePacket(packet);
      Take();
    });
    return;
  }
  if (Fault(TFault::GarbleFrame)) {
    QByteArray garbled = packet;
    // With its last byte changed, a request or a block fails its check and gets a nak, while a
    // continue, a nak or an end packet is no longer recognised and gets no reply.
    garbled[garbled.size() - 1] = static_cast<char>(garbled.back() ^ 0x5A);
    HandlePacket(garbled);
    return;
  }
  HandlePacket(packet);
  if (Fault(TFault::RepeatFrame)) HandlePacket(packet);
}

void TTecSimMa1535::HandlePacket(const QByteArray& packet) {
  const auto first = static_cast<uint8_t>(packet.at(0));
  if (packet == kContinue) {
    OnContinue();
  } else if (packet == kNak) {
    OnNak();
  } else if (m_receiving && first != 0xFF && !(first == 0xD0 && m_lastBlock < 0)) {
    OnBlock(packet);
  } else if (packet.size() == 5 && (first == 0xD9 || first == 0xD0 || first == 0xDC)) {
    // A request whose check bytes do not hold is asked for again.
    if (Checks(packet.left(3)) != packet.mid(3)) {
      WriteOut(kNak, true);
      return;
    }
    // A request for another register number is met with silence, not with a nak.
    if (static_cast<uint8_t>(packet.at(1)) != m_register) return;
    OnRequest(first, static_cast<uint8_t>(packet.at(2)));
  } else if (packet == kEnd) {
    OnEndFrame();
  }
}

void TTecSimMa1535::OnRequest(uint8_t kind, uint8_t code) {
  if (kind == 0xD9) {
    const auto report = m_reports.find(code);
    const auto program = m_programs.find(code);
    // A code that is neither a report nor a program is still answered, with the end packet alone.
    TAnswer answer;
    answer.Code = code;
    answer.Report = report != m_reports.end();
    if (answer.Report) {
      answer.Generation = m_generations[code];
      answer.Data = report->second(answer.Generation);
    } else if (program != m_programs.end()) {
      answer.Data = program->second.records;
    }
    // A new read: what was delivered before can be reset no more, and a
    // reset request is no longer the last reset said again.
    m_delivered = -1;
    m_resetDone = -1;
    m_answers.push_back(answer);
    StartAnswer(code, answer.Report, answer.Data, static_cast<int>(m_answers.size()) - 1);
    return;
  }
  if (kind == 0xD0) {
    const auto program = m_programs.find(code);
    if (program == m_programs.end()) {
      WriteOut(kNak, true);
      return;
    }
    // An opening request said again during a send starts nothing new and is just acknowledged.
    if (!m_receiving) {
      m_receiving = true;
      m_recSize = program->second.recSize;
      m_lastBlock = -1;
      m_received.push_back({code, {}, false});
      m_receivedAt = static_cast<int>(m_received.size()) - 1;
    }
    SendAck();
    return;
  }
  // The reset request.
  if (m_answering && m_answer >= 0 && m_answers[static_cast<size_t>(m_answer)].Code == code &&
      m_out + 1 == m_packets.size()) {
    // Still waiting for the continue of its end packet: it has not reset.
    SendCurrent();
    return;
  }
  // Only a report read to its end, and not followed by a new read, can be reset. The generation
  // rises, so after a read of generation 0 the next read gets the data of generation 1.
  // m_resetDone remembers the answer, so that a request repeated for a lost acknowledgement does
  // not reset twice.
  if (m_delivered >= 0 && m_answers[static_cast<size_t>(m_delivered)].Code == code) {
    TAnswer& answer = m_answers[static_cast<size_t>(m_delivered)];
    answer.Reset = true;
    ++m_generations[code];
    ++m_resets;
    m_resetDone = m_delivered;
    m_delivered = -1;
    SendAck();
    return;
  }
  if (m_resetDone >= 0 && m_answers[static_cast<size_t>(m_resetDone)].Code == code) {
    SendAck();  // reset already: said again
    return;
  }
  WriteOut(kNak, true);
}

void TTecSimMa1535::StartAnswer(uint8_t code, bool report, const std::vector<QByteArray>& data, int answer) {
  Q_UNUSED(code);
  Q_UNUSED(report);
  // Blocks are numbered from 1 and the end packet always follows, so m_packets is never empty,
  // even for an answer without data.
  m_packets.clear();
  for (size_t i = 0; i < data.size(); ++i)
    m_packets.push_back(DataPacket(static_cast<int>(i) + 1, data[i], i == 0));
  m_packets.push_back(kEnd);
  m_out = 0;
  m_answer = answer;
  m_answering = true;
  m_askedAgain = 0;
  SendCurrent();
}

void TTecSimMa1535::OnContinue() {
  // A continue while the next packet is still going out is not for it.
  if (!m_answering || m_peer->Sending()) return;
  if (m_out + 1 == m_packets.size()) {
    // With the last continue lost the answer stays open, and the timer set in SendCurrent sends
    // the end packet again.
    if (Fault(TFault::LostLastAck)) return;
    TAnswer& answer = m_answers[static_cast<size_t>(m_answer)];
    answer.Delivered = true;
    // Programs are left out, so a reset request after reading one gets a nak.
    if (answer.Report) m_delivered = m_answer;
    m_answering = false;
    // Makes the timer of the end packet void.
    ++m_ackSerial;
    return;
  }
  ++m_out;
  m_askedAgain = 0;
  SendCurrent();
}

void TTecSimMa1535::OnNak() {
  // The same packet goes out again. m_askedAgain counts silences only, so a nak uses up none of
  // the repeats.
  if (m_answering) SendCurrent();
}

void TTecSimMa1535::OnBlock(const QByteArray& packet) {
  if (packet.size() != m_recSize + 4 || !ChecksHold(packet)) {
    WriteOut(kNak, true);
    return;
  }
  // Undoes Number: the bytes 00 01 give 0 + 1 x 255 = 255.
  const int number = static_cast<uint8_t>(packet.at(0)) + static_cast<uint8_t>(packet.at(1)) * 255;
  // A block sent again (its acknowledgement was lost) is kept once; the
  // changed PLUs, all numbered 0, are each kept.
  if (number == 0 || number != m_lastBlock) {
    if (m_receivedAt >= 0) m_received[static_cast<size_t>(m_receivedAt)].Records.push_back(packet.mid(2, m_recSize));
    m_lastBlock = number;
  }
  SendAck();
}

void TTecSimMa1535::OnEndFrame() {
  if (m_receiving && m_receivedAt >= 0) {
    TReceived& received = m_received[static_cast<size_t>(m_receivedAt)];
    received.Closed = true;
    // What came in replaces the whole table, so the next read returns it. An end packet said again
    // finds m_receiving false and is only acknowledged.
    m_programs[received.Code].records = received.Records;
    m_receiving = false;
  }
  SendAck();
}

// --- what the register sends ---

void TTecSimMa1535::SendCurrent() {
  if (m_out >= m_packets.size()) return;
  WriteOut(m_packets[m_out], true);
  // Without a word from the PC it says the packet again, three times, then
  // gives the answer up.
  const uint64_t serial = ++m_ackSerial;
  // Each send raises the serial, so the timer of an earlier send finds another number and does
  // nothing. If the PC stays silent, the packet goes out four times in all, and the fourth wait
  // ends the answer. The timer is set even when a fault swallowed the packet, so a lost one is
  // repeated as well.
  After(m_ackWaitMs, [this, serial] {
    if (serial != m_ackSerial || !m_answering) return;
    if (m_askedAgain >= 3) {
      m_answering = false;
      return;
    }
    ++m_askedAgain;
    SendCurrent();
  });
}

void TTecSimMa1535::SendAck() {
  // On the line this is D0 06 D6 54.
  WriteOut(QByteArray("\xD0\x06", 2) + Checks(QByteArray("\xD0\x06", 2)), true);
}

void TTecSimMa1535::WriteOut(const QByteArray& bytes, bool faults) {
  if (faults && Fault(TFault::LostAnswer)) return;
  QByteArray out = bytes;
  if (faults && Fault(TFault::BadCheck)) {
    // The fault may hit any byte of the packet, not just a check byte, and the XOR with 5A always
    // changes it.
    const auto at = static_cast<qsizetype>(std::uniform_int_distribution<int>(0, static_cast<int>(out.size()) - 1)(m_faults.Random()));
    out[at] = static_cast<char>(out.at(at) ^ 0x5A);
  }
  const int delay = faults && Fault(TFault::Late) ? m_lateMs : 0;
  m_peer->Send(out, delay);
  if (faults && Fault(TFault::RepeatAnswer)) m_peer->Send(out);
}
