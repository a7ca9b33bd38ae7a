#include "tools/tecsim/TecSim.h"

namespace {

constexpr char STX = 0x02;
constexpr char ETX = 0x03;
constexpr char EOT = 0x04;
constexpr char ENQ = 0x05;
constexpr char DLE = 0x10;
constexpr char NAK = 0x15;

const QByteArray kSelect("\x04\x30\x31\x71\x05", 5);
const QByteArray kPoll("\x04\x30\x31\x70\x05", 5);
const QByteArray kAck0("\x10\x30", 2);
const QByteArray kAck1("\x10\x31", 2);

uint8_t Check(const QByteArray& body) {
  uint8_t check = static_cast<uint8_t>(ETX);
  for (char c : body) check ^= static_cast<uint8_t>(c);
  return check;
}

QByteArray Escape(const QByteArray& body, bool badCheck = false) {
  QByteArray frame("\x10\x02", 2);
  for (char c : body) {
    frame.append(c);
    if (c == DLE) frame.append(DLE);
  }
  frame.append(DLE).append(ETX);
  frame.append(static_cast<char>(Check(body) ^ (badCheck ? 0x5A : 0)));
  return frame;
}

QByteArray Plain(const QByteArray& body) {
  return QByteArray("\x10\x02", 2) + body + QByteArray("\x10\x03", 2) + QByteArray(1, static_cast<char>(Check(body)));
}

// The body of an escaped frame and whether its check byte holds.
bool Unescape(const QByteArray& escaped, QByteArray* body, uint8_t* check) {
  body->clear();
  const qsizetype last = escaped.size() - 1;
  for (qsizetype i = 2; i < last; ++i) {
    const char c = escaped.at(i);
    if (c == DLE && i + 1 < escaped.size()) {
      if (escaped.at(i + 1) == DLE) {
        body->append(DLE);
        ++i;
        continue;
      }
      if (escaped.at(i + 1) == ETX) {
        *check = static_cast<uint8_t>(escaped.at(last));
        return i + 2 == last;
      }
    }
    body->append(c);
  }
  return false;
}

// Value in packed BCD, Bytes long, most significant first.
QByteArray PackedBcd(int value, int bytes) {
  QByteArray out(bytes, '\0');
  for (int i = bytes - 1; i >= 0; --i) {
    out[i] = static_cast<char>(((value / 10 % 10) << 4) | (value % 10));
    value /= 100;
  }
  return out;
}

int Be16(const QByteArray& bytes, int at) {
  if (bytes.size() < at + 2) return -1;
  return (static_cast<uint8_t>(bytes.at(at)) << 8) | static_cast<uint8_t>(bytes.at(at + 1));
}

}  // namespace

TTecSim::TTecSim() : m_peer(std::make_unique<TPtyPeer>()) {
  m_reportAnswer = [this](const TRequest& request, int zCounter) {
    return m_1350 ? DefaultReport1350(request, zCounter) : DefaultReport(request, zCounter);
  };
  m_programs[QByteArray("P0")] = {BlockBody('4', "P0", 0, 'O', QByteArray("\x01\x02\x03\x04\x10\x06\x07\x08\x09\x0A", 10))};
  m_peer->SetReceiver([this](const QByteArray& bytes) { OnBytes(bytes); });
  m_ackTimer = std::thread([this] { RunAckTimer(); });
}

TTecSim::~TTecSim() {
  m_peer->SetReceiver(nullptr);
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stopping = true;
  }
  m_ackTimerWake.notify_all();
  m_ackTimer.join();
  m_peer.reset();
}

void TTecSim::SetBaud(int baud) {
  m_peer->SetBaud(baud);
}

void TTecSim::Set1350(bool on) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_1350 = on;
  if (!on || m_programs.count(QByteArray("#"))) return;
  // The opening program: the register's messages, seven to a block.
  QByteArray first, second;
  for (int i = 1; i <= 7; ++i) first += QByteArray("MESSAGE ").append(QByteArray::number(i)).leftJustified(24, ' ');
  for (int i = 8; i <= 9; ++i) second += QByteArray("MESSAGE ").append(QByteArray::number(i)).leftJustified(24, ' ');
  m_programs[QByteArray("#")] = {BlockBody1350('#', 1, 0x22, first, 7), BlockBody1350('#', 2, 0x24, second, 2)};
}

void TTecSim::SetProgram(const QByteArray& code, std::vector<QByteArray> bodies) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_programs[code] = std::move(bodies);
}

void TTecSim::SetReportAnswer(std::function<std::vector<QByteArray>(const TRequest&, int)> answer) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_reportAnswer = std::move(answer);
}

QByteArray TTecSim::BlockBody(char command, const QByteArray& code, int index, char type, const QByteArray& data,
                              char kind) {
  QByteArray body("\x01\xF0", 2);
  body.append(kind);
  if (kind == '1') {
    body.append(static_cast<char>((data.size() + 15) & 0xFF));
    body.append(ReportBlockDigits(index));
  } else {
    body.append(static_cast<char>((index >> 8) & 0xFF)).append(static_cast<char>(index & 0xFF));
    body.append(static_cast<char>((data.size() + 15) & 0xFF));
  }
  body.append(command);
  // Two characters keep the block type at its offset.
  body.append((code + QByteArray(2, ' ')).left(2));
  body.append('8').append(type);
  body.append(QByteArray("\x00\x01\x00\x00\x00\x00\x10\x00", 8));
  // The first block's header runs 6 bytes longer: its records start at
  // offset 29 of the frame, those of later blocks at 23.
  body.append(QByteArray(index == 0 ? 8 : 2, '\0'));
  body.append(data);
  return body;
}

QByteArray TTecSim::BlockBody1350(char code, int index, uint8_t type, const QByteArray& data, int records,
                                  char kind) {
  QByteArray body("\x01\xF0", 2);
  body.append(kind);
  body.append(static_cast<char>((index >> 8) & 0xFF)).append(static_cast<char>(index & 0xFF));
  body.append(static_cast<char>((data.size() + 17) & 0xFF));
  body.append('0').append('\x01').append(code);
  body.append(static_cast<char>(type)).append('\0');
  body.append(QByteArray("\x00\x00\x10\x00", 4));
  body.append(static_cast<char>((records >> 8) & 0xFF)).append(static_cast<char>(records & 0xFF));
  body.append(QByteArray(6, '\0'));
  body.append(data);
  return body;
}

std::vector<QByteArray> TTecSim::DefaultReport1350(const TRequest& request, int zCounter, int blocks) {
  if (request.Second) blocks = 1;
  std::vector<QByteArray> bodies;
  for (int i = 0; i < blocks; ++i) {
    // The first part is one block; after "next part" the rest follows.
    const uint8_t type = request.Second || (i == 0 && blocks > 1) ? 0x26 : i + 1 < blocks ? 0x20 : 0x24;
    QByteArray data = QByteArray("REPORT ") + request.Code + ' ' + request.Mode + " Z" +
                      QByteArray::number(zCounter).rightJustified(4, '0') + " PART " + QByteArray::number(i + 1);
    data.append(DLE).append(QByteArray(30, static_cast<char>('a' + i % 26)));
    bodies.push_back(BlockBody1350(request.Code.isEmpty() ? ' ' : request.Code.at(0), i + 1, type, data, 1, '1'));
  }
  return bodies;
}

QByteArray TTecSim::ReportBlockDigits(int index) {
  return QByteArray::number(index & 0xFF, 16).toUpper().rightJustified(2, '0');
}

std::vector<QByteArray> TTecSim::EmptyPass(const TRequest& request) {
  // The only block of the answer, marked as holding no report data.
  return {BlockBody('3', QByteArray(1, request.Mode) + request.Code, 0, 'O', QByteArray(2, '\0'), '0')};
}

std::vector<QByteArray> TTecSim::DefaultReport(const TRequest& request, int zCounter, int blocks) {
  std::vector<QByteArray> bodies;
  for (int i = 0; i < blocks; ++i) {
    const char type = blocks == 1 ? 'O' : i == 0 ? 'S' : i == blocks - 1 ? 'E' : 'M';
    QByteArray data = QByteArray("REPORT ") + request.Code + ' ' + request.Mode + " Z" +
                      QByteArray::number(zCounter).rightJustified(4, '0') + " BLOCK " + QByteArray::number(i + 1);
    // A DLE in the data, so every answer shows the doubling.
    data.append(DLE).append(QByteArray(40, static_cast<char>('a' + i % 26)));
    // The reset counter 10 bytes before the end of the frame.
    data.append(PackedBcd(zCounter, 2)).append(QByteArray(5, static_cast<char>('a' + i % 26)));
    bodies.push_back(BlockBody('3', QByteArray(1, request.Mode) + request.Code, i, type, data, '1'));
  }
  return bodies;
}

void TTecSim::SetFaultRate(double rate, unsigned seed) {
  std::lock_guard<std::mutex> lock(m_mutex);
  for (int k = 0; k < kFaultKinds; ++k) m_faults.SetRate(k, rate);
  m_faults.Seed(seed);
}

void TTecSim::SetFaultRate(TFault kind, double rate) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_faults.SetRate(static_cast<int>(kind), rate);
}

void TTecSim::Inject(TFault kind, int count, int skip) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_faults.Inject(static_cast<int>(kind), count, skip);
}

void TTecSim::ClearFaults() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_faults.Clear();
}

void TTecSim::ClearInjected() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_faults.ClearInjected();
}

void TTecSim::SilenceAfterFrames(int frames) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_silenceAfter = frames;
  m_silent = frames == 0;
}

void TTecSim::SetStallMs(int ms) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_stallMs = ms;
}

void TTecSim::SetAckWaitMs(int ms) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_ackWaitMs = ms;
}

int TTecSim::FaultsMade(TFault kind) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_faults.Made(static_cast<int>(kind));
}

int TTecSim::ZCounter() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_zCounter;
}

std::vector<TTecSim::TAnswer> TTecSim::Answers() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_answers;
}

std::vector<TTecSim::TReceived> TTecSim::Received() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_received;
}

void TTecSim::ClearRecord() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_answers.clear();
  m_received.clear();
  m_peer->ClearRecord();
}

bool TTecSim::Fault(TFault kind) {
  return m_faults.Draw(static_cast<int>(kind));
}

void TTecSim::Write(const QByteArray& bytes, int delayMs) {
  m_peer->Send(bytes, delayMs);
}

void TTecSim::StartAckWait() {
  m_ackWaiting = true;
  m_askedAgain = 0;
  m_ackDue = std::chrono::steady_clock::now() + std::chrono::milliseconds(m_ackWaitMs);
  m_ackTimerWake.notify_all();
}

void TTecSim::StopAckWait() {
  m_ackWaiting = false;
}

void TTecSim::RunAckTimer() {
  std::unique_lock<std::mutex> lock(m_mutex);
  while (!m_stopping) {
    if (!m_ackWaiting) {
      m_ackTimerWake.wait(lock);
      continue;
    }
    m_ackTimerWake.wait_until(lock, m_ackDue);
    if (m_stopping || !m_ackWaiting || std::chrono::steady_clock::now() < m_ackDue) continue;
    if (!m_unacked || m_silent) {
      m_ackWaiting = false;
      continue;
    }
    if (m_askedAgain >= 3) {
      // It gives the answer up: nothing was taken, so nothing is reset.
      m_ackWaiting = false;
      m_unacked.reset();
      m_queue.clear();
      continue;
    }
    ++m_askedAgain;
    m_ackDue = std::chrono::steady_clock::now() + std::chrono::milliseconds(m_ackWaitMs);
    // The last frame of an answer is sent again; for one with more to come
    // the register only asks (the PC's answer to a frame sent again could
    // cross the next one).
    if (m_askedAgain == 2 && m_unacked->Last)
      Write(m_unacked->Frame);
    else
      Write(QByteArray(1, ENQ));
  }
}

// --- what the PC sends ---

void TTecSim::OnBytes(const QByteArray& bytes) {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (m_silent) return;
  m_in += bytes;
  Take();
}

void TTecSim::Take() {
  while (!m_in.isEmpty()) {
    const char c = m_in.at(0);
    if (c == DLE) {
      if (m_in.size() < 2) return;
      const char next = m_in.at(1);
      if (next == STX) {
        qsizetype end = -1;
        for (qsizetype i = 2; i + 1 < m_in.size(); ++i) {
          if (m_in.at(i) != DLE) continue;
          if (m_in.at(i + 1) == DLE) {
            ++i;
            continue;
          }
          if (m_in.at(i + 1) == ETX) {
            end = i + 2;
            break;
          }
        }
        if (end < 0 || end >= m_in.size()) return;  // the rest is still coming
        const QByteArray frame = m_in.left(end + 1);
        m_in.remove(0, end + 1);
        OnFrame(frame);
      } else if (next == '0') {
        m_in.remove(0, 2);
        OnAck0();
      } else if (next == NAK) {
        m_in.remove(0, 2);
        OnNak();
      } else {
        m_in.remove(0, 1);
      }
    } else if (c == EOT) {
      const qsizetype have = std::min<qsizetype>(m_in.size(), 5);
      if (m_in.startsWith(kSelect)) {
        m_in.remove(0, 5);
        OnSelect();
      } else if (m_in.startsWith(kPoll)) {
        m_in.remove(0, 5);
        OnPoll();
      } else if (have < 5 && (kSelect.startsWith(m_in.left(have)) || kPoll.startsWith(m_in.left(have)))) {
        return;  // a select or poll still coming, or a lone EOT that needs no answer
      } else {
        m_in.remove(0, 1);  // the end of the PC's turn
      }
    } else if (c == ENQ) {
      m_in.remove(0, 1);
      OnEnq();
    } else {
      m_in.remove(0, 1);
    }
  }
}

void TTecSim::OnSelect() {
  // The PC addresses the register afresh: an answer it has not taken is
  // dropped (the parts a 1350 still holds wait for "next part").
  m_queue.clear();
  m_unacked.reset();
  StopAckWait();
  if (Fault(TFault::NakSelect)) {
    Write(QByteArray(1, NAK));
    return;
  }
  SendControl(Fault(TFault::Busy) ? QByteArray(1, EOT) : kAck0);
}

void TTecSim::OnPoll() {
  if (Fault(TFault::NakPoll)) {
    Write(QByteArray(1, NAK));
    return;
  }
  if ((!m_unacked && !m_queue.empty() && m_queue.front().Status && Fault(TFault::EotStatus)) ||
      Fault(TFault::EotPoll)) {
    SendControl(QByteArray(1, EOT));
    return;
  }
  if (m_unacked) {
    // Still on its way: the register is busy sending it.
    if (m_peer->Sending()) return;
    SendFrameOut(*m_unacked, true);
    return;
  }
  if (!m_queue.empty()) {
    TOut next = m_queue.front();
    m_queue.pop_front();
    SendFrameOut(std::move(next), false);
    return;
  }
  SendControl(QByteArray(1, EOT));
}

void TTecSim::OnAck0() {
  if (!m_unacked || m_peer->Sending()) return;
  if (Fault(TFault::AckLostSilent)) return;
  if (Fault(TFault::AckLost)) {
    // Unheard: the register waits for it, then asks again.
    if (!m_ackWaiting) StartAckWait();
    return;
  }
  if (Fault(TFault::Enq)) {
    Write(QByteArray(1, ENQ));
    return;
  }
  Acknowledged();
}

void TTecSim::Acknowledged() {
  const TOut done = *m_unacked;
  m_unacked.reset();
  StopAckWait();
  if (done.EndsPart) {
    // The 1350 ends its turn after each part and keeps the rest for "next part".
    m_nextPart = std::move(m_queue);
    m_queue.clear();
    SendControl(QByteArray(1, EOT));
    return;
  }
  if (done.Answer >= 0 && done.Last) {
    TAnswer& answer = m_answers[static_cast<size_t>(done.Answer)];
    answer.Delivered = true;
    const char mode = answer.Request.Mode;
    // A register resets with the answer of the first pass of a read and reset.
    if ((mode == 'Z' || mode == 'V' || mode == '3' || mode == 'C') && !answer.Request.Second) {
      answer.Reset = true;
      ++m_zCounter;
    }
  }
  if (!m_queue.empty()) {
    TOut next = m_queue.front();
    m_queue.pop_front();
    SendFrameOut(std::move(next), false);
  } else {
    SendControl(QByteArray(1, EOT));
  }
}

void TTecSim::OnNak() {
  if (m_unacked) {
    SendFrameOut(*m_unacked, true);
    return;
  }
  if (!m_lastAnswer.isEmpty()) Write(m_lastAnswer);
}

void TTecSim::OnEnq() {
  if (!m_lastAnswer.isEmpty()) Write(m_lastAnswer);
}

void TTecSim::OnFrame(const QByteArray& escaped) {
  QByteArray body;
  uint8_t check = 0;
  const bool whole = Unescape(escaped, &body, &check);
  if (!whole || check != (m_1350 ? 0 : Check(body))) {
    Write(QByteArray(1, NAK));
    return;
  }
  if (Fault(TFault::DropFrame)) return;
  if (Fault(TFault::NakGood)) {
    Write(QByteArray(1, NAK));
    return;
  }
  if (body.size() > 2 && body.at(2) == 'A')
    OnData(body);
  else if (m_1350)
    OnCommand1350(body);
  else
    OnCommand(body);
}

void TTecSim::OnCommand(const QByteArray& body) {
  if (body.size() < 8) {
    Write(QByteArray(1, NAK));
    return;
  }
  const bool sending = static_cast<uint8_t>(body.at(2)) == 0x40;
  const int length = static_cast<uint8_t>(body.at(5));
  const char command = body.at(6);
  if (command == '3') {
    const int codeLength = length - (length == 0x34 ? 50 : 20);
    const QByteArray code = body.mid(7, std::max(1, codeLength));
    TRequest request;
    request.Mode = code.at(0);
    request.Code = code.mid(1);
    request.Second = length != 0x34 && body.size() > 17 && body.at(17) == 0x02;
    TakeReportRequest(request);
  } else if (command == 'D') {
    m_pass = 0;
    SendControl(kAck1);
    QueueStatus(body.mid(7, 2));
  } else if (command == '4' && !sending) {
    const QByteArray code = body.mid(7, std::max(1, length - 11));
    auto found = m_programs.find(code);
    if (found == m_programs.end()) {
      SendControl(QByteArray(1, EOT));
      return;
    }
    SendControl(kAck1);
    std::vector<QByteArray> bodies = found->second;
    if (!bodies.empty() && bodies.front().size() > 14 && Fault(TFault::NotReady)) bodies.front()[14] = '1';
    QueueAnswer(bodies, -1);
  } else if (command == '4') {
    const int codeLength = std::max(1, length - 27);
    const QByteArray code = body.mid(7, codeLength);
    const int flagAt = 7 + codeLength + 1 + 6 + 1;
    const char flag = body.size() > flagAt ? body.at(flagAt) : 0;
    if (flag == 0x02) {
      if (!m_received.empty()) m_received.back().Closed = true;
      m_receiving = false;
    } else if (flag == 0x00) {
      m_received.push_back({code, {}, false});
      m_receiving = true;
      m_lastDataBlock = -1;
    }
    // Flag 01: the same table announced again for a further terminal.
    SendControl(kAck1);
    QueueStatus(code);
  } else {
    Write(QByteArray(1, NAK));
  }
}

void TTecSim::TakeReportRequest(const TRequest& taken) {
  TRequest request = taken;
  request.Pass = ++m_pass;
  m_nextPart.clear();
  TAnswer answer;
  answer.Request = request;
  answer.ZCounter = m_zCounter;
  m_answers.push_back(answer);
  SendControl(kAck1);
  // A later pass of a read and reset (a PLU Z, a cashier Z by selection)
  // finds the totals reset already: the register answers it with no report
  // data. The 1350 answers its own later pass as its answers go.
  const std::vector<QByteArray> bodies =
      request.Second && !m_1350 ? EmptyPass(request) : m_reportAnswer(request, m_zCounter);
  QueueAnswer(bodies, static_cast<int>(m_answers.size()) - 1);
}

// The 1350's commands carry no length byte: 01 F0, "0" or 40 (sending),
// 00 00 21 for a report request or 00 00 11 for the others, then "0" 05 10
// (start a report read), "0" 01 17 (next part), 40 01 and the program code
// (announce or close a send), "0" with the mode letter and the report code
// (a report request) or "0" 11 and the program code (a program request),
// then 16 00 00, a byte, the pass flag (02 for a later pass) and zeros.
void TTecSim::OnCommand1350(const QByteArray& body) {
  if (body.size() < 23 || body.mid(3, 2) != QByteArray(2, '\0')) {
    Write(QByteArray(1, NAK));
    return;
  }
  const bool report = body.at(5) == 0x21;
  const bool sending = static_cast<uint8_t>(body.at(2)) == 0x40;
  if (report) {
    const qsizetype end = body.indexOf(QByteArray("\x16\x00\x00", 3), 9);
    if (end < 0 || end + 4 >= body.size()) {
      Write(QByteArray(1, NAK));
      return;
    }
    TRequest request;
    request.Mode = body.at(7);
    request.Code = body.mid(8, end - 8);
    request.Second = body.at(end + 4) == 0x02;
    TakeReportRequest(request);
  } else if (body.size() == 23) {
    // Command "D".
    const QByteArray code = body.mid(6, 3);
    SendControl(kAck1);
    if (code == QByteArray("0\x01\x17", 3)) {
      for (TOut& out : m_nextPart) m_queue.push_back(std::move(out));
      m_nextPart.clear();
    } else {
      m_pass = 0;
      m_nextPart.clear();
      QueueStatus(code.mid(1));
    }
  } else if (sending && static_cast<uint8_t>(body.at(6)) == 0x40) {
    const QByteArray code = body.mid(8, 1);
    // The announce and the closing command look alike: the close is the one
    // that follows data frames.
    if (m_receiving && !m_received.empty() && !m_received.back().Frames.empty()) {
      m_received.back().Closed = true;
      m_receiving = false;
    } else if (!m_receiving) {
      m_received.push_back({code, {}, false});
      m_receiving = true;
      m_lastDataBlock = -1;
    }
    SendControl(kAck1);
    QueueStatus(code);
  } else if (!sending && body.at(6) == '0' && body.at(7) == 0x11) {
    const QByteArray code = body.mid(8, 1);
    auto found = m_programs.find(code);
    if (found == m_programs.end()) {
      SendControl(QByteArray(1, EOT));
      return;
    }
    SendControl(kAck1);
    std::vector<QByteArray> bodies = found->second;
    if (!bodies.empty() && bodies.front().size() > 14 && Fault(TFault::NotReady)) bodies.front()[14] = '1';
    QueueAnswer(bodies, -1);
  } else {
    Write(QByteArray(1, NAK));
  }
}

void TTecSim::OnData(const QByteArray& body) {
  const int index = Be16(body, 3);
  // The block type: offset 12 of the frame, 11 on the 1350's.
  const char type = body.size() > 10 ? body.at(m_1350 ? 9 : 10) : 0;
  if (m_receiving && !m_received.empty()) {
    // A block sent again after a lost acknowledgement is kept once.
    if (index != m_lastDataBlock) {
      m_received.back().Frames.push_back(Plain(body));
      m_lastDataBlock = index;
    }
  }
  SendControl(kAck1);
  // The 1350 goes straight on to the closing command.
  if (!m_1350 && (type == 'O' || type == 'E')) QueueStatus(body.mid(7, 2));
}

// --- what the register sends ---

void TTecSim::SendControl(const QByteArray& bytes) {
  m_lastAnswer = bytes;
  if (Fault(TFault::LostAnswer)) return;
  const int delay = Fault(TFault::Stall) ? m_stallMs : 0;
  Write(bytes, delay);
  if (Fault(TFault::RepeatAnswer)) Write(bytes);
}

void TTecSim::SendFrameOut(TOut out, bool resend) {
  if (m_silenceAfter > 0 && --m_silenceAfter == 0) m_silent = true;
  m_unacked = std::make_unique<TOut>(out);
  m_lastAnswer = out.Frame;
  if (!resend && Fault(TFault::LongFrame)) {
    Write(Escape(QByteArray(7000, 'L')));
    return;
  }
  if (!resend && out.Answer >= 0 && !out.Last && !m_queue.empty() && Fault(TFault::SkipFrame)) {
    // A repeated ACK0 crossed the frame on the line: the PC never gets
    // this frame whole, and the register sends the next one as if it had.
    QByteArray bad = out.Frame;
    bad[bad.size() - 1] = static_cast<char>(bad.at(bad.size() - 1) ^ 0x5A);
    Write(bad);
    Acknowledged();
    return;
  }
  const int delay = !resend && Fault(TFault::Stall) ? m_stallMs : 0;
  if (!resend && Fault(TFault::BadCheck)) {
    QByteArray bad = out.Frame;
    bad[bad.size() - 1] = static_cast<char>(bad.at(bad.size() - 1) ^ 0x5A);
    Write(bad, delay);
    return;
  }
  Write(out.Frame, delay);
}

void TTecSim::QueueAnswer(const std::vector<QByteArray>& bodies, int answer) {
  for (size_t i = 0; i < bodies.size(); ++i) {
    TOut out;
    out.Frame = Escape(bodies[i]);
    out.Plain = Plain(bodies[i]);
    out.Answer = answer;
    out.Last = i + 1 == bodies.size();
    out.EndsPart = m_1350 && !out.Last && bodies[i].size() > 9 && static_cast<uint8_t>(bodies[i].at(9)) == 0x26;
    if (answer >= 0) m_answers[static_cast<size_t>(answer)].Frames.push_back(out.Plain);
    m_queue.push_back(std::move(out));
  }
}

void TTecSim::QueueStatus(const QByteArray& code) {
  TOut out;
  const QByteArray body = m_1350 ? BlockBody1350(code.isEmpty() ? ' ' : code.at(0), 1, 0x26, QByteArray(2, '\0'))
                                 : BlockBody('4', code, 0, 'O', QByteArray("\x00\x00", 2));
  out.Frame = Escape(body);
  out.Plain = Plain(body);
  out.Status = true;
  m_queue.push_back(std::move(out));
}
