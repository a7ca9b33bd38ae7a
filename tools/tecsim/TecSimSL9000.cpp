/*
 * Plays the scale's end of a polled serial link. Bytes from the PC reach Take, which cuts them
 * into selects, polls, ACKs, NAKs and whole frames and calls a handler for each. Commands and
 * requests put answer frames in a queue; a poll sends one, which stays in m_unacked until the PC's
 * ACK, so a NAK or another poll can bring it again. A select empties both. Report figures depend
 * on the ROM version and on a counter that moves when "990" clears a read and reset. One mutex
 * guards the state shared with calling threads.
 */
#include "tools/tecsim/TecSimSL9000.h"

namespace {

constexpr char kScaleSoh = 0x01;
constexpr char kScaleStx = 0x02;
constexpr char kScaleEtx = 0x03;
constexpr char kScaleEot = 0x04;
constexpr char kScaleAck = 0x06;
constexpr char kScaleNak = 0x15;
constexpr char kScaleEm = 0x19;

const QByteArray kScaleSelect("\x04\x30\x31\x71\x05", 5);
const QByteArray kScalePoll("\x04\x30\x31\x70\x05", 5);

char ScaleXor(const QByteArray& bytes, qsizetype from, qsizetype to) {
  uint8_t check = 0;
  for (qsizetype i = from; i < to; ++i) check ^= static_cast<uint8_t>(bytes.at(i));
  return static_cast<char>(check);
}

// Pads with zeros and keeps the last digits, so a field holds its width: 21 in 6 gives 000021,
// 1234567 in 6 gives 234567.
QByteArray ScaleDigits(int64_t value, int width) {
  return QByteArray::number(static_cast<qlonglong>(value)).rightJustified(width, '0').right(width);
}

int ScaleRomSeed(const QString& rom) {
  return rom == QLatin1StringView("1.0") ? 0 : rom == QLatin1StringView("2.3") ? 3 : 8;
}

// The read code of a read or read-and-reset code ("912" is "812").
QByteArray ScaleReadCodeOf(const QByteArray& code) {
  return code.startsWith('9') ? QByteArray("8") + code.mid(1) : code;
}

bool IsScaleReportCode(const QByteArray& readCode) {
  return readCode == "831" || readCode == "812" || readCode == "813" || readCode == "814" || readCode == "832";
}

}  // namespace

TSL9000Sim::TSL9000Sim(QString rom) : m_rom(std::move(rom)), m_peer(std::make_unique<TPtyPeer>()) {
  // The scale's clock answers the logon: 2026-03-07 14:05:09.
  m_programs[QByteArray("840")] = {ReplyFrame(0, '3', "840", "260307140509", true)};
  m_peer->SetReceiver([this](const QByteArray& bytes) { OnBytes(bytes); });
}

TSL9000Sim::~TSL9000Sim() {
  // The peer is declared before the mutex and the queues, so left to itself it would be destroyed
  // after them. It is dropped here first so that OnBytes cannot run on members already gone.
  m_peer->SetReceiver(nullptr);
  m_peer.reset();
}

void TSL9000Sim::SetBaud(int baud) {
  m_peer->SetBaud(baud);
}

// --- the scale's data ---

int TSL9000Sim::RecordSize(const QByteArray& readCode) {
  // The sizes are the sums of the widths in RecordBytes, here 2 + 6 + 8 + 8 = 24, and have to
  // change along with them.
  if (readCode == "831") return 24;
  if (readCode == "832") return 22;
  return 32;
}

int TSL9000Sim::RecordsPerFrame(const QByteArray& readCode) {
  if (readCode == "831") return 8;
  if (readCode == "832") return 10;
  return 7;
}

std::vector<TSL9000Sim::TRecord> TSL9000Sim::Records(const QByteArray& readCode, const QString& rom, int counter,
                                                     std::optional<std::pair<int, int>> selection) {
  const int seed = ScaleRomSeed(rom);
  std::vector<TRecord> records;
  if (readCode == "831") {
    for (int p = 0; p < 24; ++p) {
      TRecord r;
      r.Period = p;
      r.Package = (counter * 7 + p * 3) % 50 + 1;
      r.Weight = (p + 1) * 1250 + counter * 10 + seed;
      r.Amount = (p + 1) * 1999 + counter * 101 + seed;
      records.push_back(r);
    }
  } else if (readCode == "832") {
    for (int v = 1; v <= 25; ++v) {
      TRecord r;
      r.Vendor = v;
      r.Customer = v * 3 + counter;
      r.Package = v * 11 + counter + seed;
      r.Amount = v * 2503 + counter * 77 + seed;
      records.push_back(r);
    }
  } else {
    // The code's last digit scales package and amount, so 812, 813 and 814 differ. For 812, ROM
    // 2.8 and counter 1 the first record has package 2 + 1 = 3, weight 875 + 13 + 8 = 896 and
    // amount 2468 + 55 + 8 = 2531.
    const int kind = readCode.right(1).toInt();
    for (int i = 0; i < 10; ++i) {
      TRecord r;
      r.Plu = 5 + i * 16;
      // Both ends count, and figures depend on i, so a PLU keeps its own whatever the selection:
      // 20 to 40 gives PLUs 21 and 37.
      if (selection && (r.Plu < selection->first || r.Plu > selection->second)) continue;
      r.Dept = 1 + i % 3;
      r.Package = (i + 1) * kind + counter;
      r.Weight = (i + 1) * 875 + counter * 13 + seed;
      r.Amount = (i + 1) * 1234 * kind + counter * 55 + seed;
      records.push_back(r);
    }
  }
  return records;
}

QByteArray TSL9000Sim::RecordBytes(const QByteArray& readCode, const TRecord& r) {
  if (readCode == "831") return ScaleDigits(r.Period, 2) + ScaleDigits(r.Package, 6) + ScaleDigits(r.Weight, 8) + ScaleDigits(r.Amount, 8);
  if (readCode == "832")
    return ScaleDigits(r.Vendor, 2) + ScaleDigits(r.Customer, 6) + ScaleDigits(r.Package, 6) + ScaleDigits(r.Amount, 8);
  return ScaleDigits(r.Dept, 4) + ScaleDigits(r.Plu, 6) + ScaleDigits(r.Package, 6) + ScaleDigits(r.Weight, 8) + ScaleDigits(r.Amount, 8);
}

QByteArray TSL9000Sim::ReplyFrame(int sequence, char letter, const QByteArray& code, const QByteArray& data,
                                  bool last) {
  QByteArray frame(1, kScaleSoh);
  frame.append("01").append(ScaleDigits(sequence % 1000, 3)).append(kScaleStx).append(letter).append('0').append("000000");
  // The code lands at offset 15, the length at 18 and the data at 21, the same offsets OnFrame and
  // OnData read in the PC's frames.
  frame.append(code.left(3).rightJustified(3, '0')).append(ScaleDigits(data.size(), 3)).append(data);
  if (last) frame.append(kScaleEm);
  frame.append(kScaleEtx);
  frame.append(ScaleXor(frame, 1, frame.size()));
  return frame;
}

std::vector<QByteArray> TSL9000Sim::ProgramFrames(const QByteArray& code, const std::vector<QByteArray>& records,
                                                  int perFrame) {
  std::vector<QByteArray> frames;
  // The frames.empty() test makes one empty frame, marked last, when there are no records, so the
  // answer still has an end. perFrame has to be at least 1, or i would not move.
  for (size_t i = 0; i < records.size() || frames.empty(); i += static_cast<size_t>(perFrame)) {
    QByteArray data;
    for (size_t j = i; j < records.size() && j < i + static_cast<size_t>(perFrame); ++j) data += records[j];
    frames.push_back(ReplyFrame(static_cast<int>(frames.size()), '3', code, data,
                                i + static_cast<size_t>(perFrame) >= records.size()));
  }
  return frames;
}

void TSL9000Sim::SetProgram(const QByteArray& code, std::vector<QByteArray> frames) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_programs[code] = std::move(frames);
}

void TSL9000Sim::StopNextSendOn(char stop, int plu, int dept, int times) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_stop = stop;
  m_stopPlu = plu;
  m_stopDept = dept;
  m_stopTimes = times;
}

int TSL9000Sim::Counter(const QByteArray& readCode) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  auto found = m_counters.find(readCode);
  return found == m_counters.end() ? 1 : found->second;
}

std::vector<TSL9000Sim::TAnswer> TSL9000Sim::Answers() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_answers;
}

std::vector<TSL9000Sim::TReceived> TSL9000Sim::Received() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_received;
}

void TSL9000Sim::ClearRecord() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_answers.clear();
  m_received.clear();
  // This is an index into m_answers, so it has to go with them. Counters, stored programs and
  // queued frames stay.
  m_resetAnswer = -1;
  m_peer->ClearRecord();
}

// --- faults ---

void TSL9000Sim::SetFaultRate(double rate, unsigned seed) {
  std::lock_guard<std::mutex> lock(m_mutex);
  for (TFault kind : kLineFaults) m_faults.SetRate(static_cast<int>(kind), rate);
  m_faults.Seed(seed);
}

void TSL9000Sim::SetFaultRate(TFault kind, double rate) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_faults.SetRate(static_cast<int>(kind), rate);
}

void TSL9000Sim::Inject(TFault kind, int count, int skip) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_faults.Inject(static_cast<int>(kind), count, skip);
}

void TSL9000Sim::ClearFaults() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_faults.Clear();
}

int TSL9000Sim::FaultsMade(TFault kind) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_faults.Made(static_cast<int>(kind));
}

void TSL9000Sim::SetStallMs(int ms) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_stallMs = ms;
}

bool TSL9000Sim::Fault(TFault kind) {
  return m_faults.Draw(static_cast<int>(kind));
}

// --- what the PC sends ---

void TSL9000Sim::OnBytes(const QByteArray& bytes) {
  // Held through all the handlers below. The mutex is not recursive, so none of them may call an
  // accessor that locks it.
  std::lock_guard<std::mutex> lock(m_mutex);
  m_in += bytes;
  Take();
}

void TSL9000Sim::Take() {
  while (!m_in.isEmpty()) {
    const char c = m_in.at(0);
    if (c == kScaleEot) {
      // A select or poll may arrive in pieces, so the beginning of either waits for more bytes. An
      // EOT followed by anything else is dropped alone and the next byte is looked at afresh.
      if (m_in.size() < 5 && (kScaleSelect.startsWith(m_in) || kScalePoll.startsWith(m_in))) return;
      if (m_in.startsWith(kScaleSelect)) {
        m_in.remove(0, 5);
        // Addressed afresh: an answer the PC has not taken is dropped.
        m_queue.clear();
        m_unacked.reset();
        SendControl(kScaleAck);
      } else if (m_in.startsWith(kScalePoll)) {
        m_in.remove(0, 5);
        OnPoll();
      } else {
        m_in.remove(0, 1);
      }
    } else if (c == kScaleSoh) {
      const qsizetype etx = m_in.indexOf(kScaleEtx);
      // The check byte after ETX can have any value, so it is taken by position, and the frame
      // waits until it is there.
      if (etx < 0 || etx + 1 >= m_in.size()) return;
      const QByteArray frame = m_in.left(etx + 2);
      m_in.remove(0, etx + 2);
      OnFrame(frame);
    } else if (c == kScaleAck) {
      m_in.remove(0, 1);
      OnAck();
    } else if (c == kScaleNak) {
      m_in.remove(0, 1);
      OnNak();
    } else {
      m_in.remove(0, 1);
    }
  }
}

void TSL9000Sim::OnFrame(const QByteArray& frame) {
  // Damage is tested before a fault is drawn, so a damaged frame uses up none. This NAK bypasses
  // SendControl and so is not the byte OnNak repeats.
  if (frame.size() < 10 || ScaleXor(frame, 1, frame.size() - 1) != frame.back()) {
    m_peer->Send(QByteArray(1, kScaleNak));
    return;
  }
  if (Fault(TFault::DropFrame)) return;
  if (Fault(TFault::NakGood)) {
    m_peer->Send(QByteArray(1, kScaleNak));
    return;
  }
  const char letter = frame.at(7);
  if (letter == 'D')
    OnCommand(frame.mid(8, 3));
  else if (letter == '3' || letter == '4')
    OnRequest(letter, frame.mid(15, 3), frame.mid(21, 20));
  else if (letter == '2')
    OnData(frame);
  else
    m_peer->Send(QByteArray(1, kScaleNak));
}

void TSL9000Sim::OnCommand(const QByteArray& code) {
  if (Fault(TFault::EotCommand)) {
    SendControl(kScaleEot);
    return;
  }
  SendControl(kScaleAck);
  // Drawn after the ACK but before any state changes, so a command answered as busy has no effect.
  if (Fault(TFault::Busy)) {
    QueueStatus('A', "12");
    return;
  }
  if (code == "890") {
    if (m_receiving && !m_received.empty()) m_received.back().Closed = true;
    m_receiving = false;
    // Times 2 gives two G frames and then F, over three polls. The tail for stop '1', department 2
    // and PLU 21 is 010002000021.
    for (int i = 0; m_stop != 0 && i < m_stopTimes; ++i)
      QueueStatus('G', QByteArray("0") + m_stop + ScaleDigits(m_stopDept, 4) + ScaleDigits(m_stopPlu, 6));
    m_stop = 0;
    QueueStatus('F');
    return;
  }
  if (code == "990") {
    if (m_resetAnswer >= 0) {
      TAnswer& answer = m_answers[static_cast<size_t>(m_resetAnswer)];
      answer.Cleared = true;
      // Clearing "912" moves the counter of "812", from 1 to 2 the first time. With m_resetAnswer
      // set back, a repeated "990" clears nothing more but is still answered with C.
      ++m_counters.try_emplace(ScaleReadCodeOf(answer.Code), 1).first->second;
      m_resetAnswer = -1;
    }
    QueueStatus('C');
    return;
  }
  if (code.startsWith('7')) {
    m_received.push_back({code, {}, false});
    m_receiving = true;
    // Forgotten so that a new program's first frame is kept even if it has the number of the
    // previous program's last one.
    m_lastDataSequence.clear();
  }
  QueueStatus('C');
}

void TSL9000Sim::OnRequest(char mode, const QByteArray& code, const QByteArray& selection) {
  if (Fault(TFault::EotCommand)) {
    SendControl(kScaleEot);
    return;
  }
  SendControl(kScaleAck);
  const QByteArray readCode = ScaleReadCodeOf(code);
  std::vector<QByteArray> frames;
  if (IsScaleReportCode(readCode)) {
    std::optional<std::pair<int, int>> range;
    // Twenty zeros select everything. Otherwise each half is four digits passed over and a
    // six-digit PLU: 0000000005 and 0000000037 give 5 to 37.
    if (selection != QByteArray(20, '0')) range = std::make_pair(selection.mid(4, 6).toInt(), selection.mid(14, 6).toInt());
    auto counter = m_counters.find(readCode);
    const int count = counter == m_counters.end() ? 1 : counter->second;
    const std::vector<TRecord> records = Records(readCode, m_rom, count, range);
    const int perFrame = RecordsPerFrame(readCode);
    for (size_t i = 0; i < records.size() || frames.empty(); i += static_cast<size_t>(perFrame)) {
      QByteArray data;
      for (size_t j = i; j < records.size() && j < i + static_cast<size_t>(perFrame); ++j)
        data += RecordBytes(readCode, records[j]);
      frames.push_back(ReplyFrame(m_sequence++, mode == '4' ? '4' : '3', code, data,
                                  i + static_cast<size_t>(perFrame) >= records.size()));
    }
    TAnswer answer{code, mode == '4', count, frames, false};
    m_answers.push_back(answer);
    // The counter waits for "990", so reading again before it gives the same totals. A later plain
    // report read withdraws the pending clear; a table request leaves it.
    m_resetAnswer = mode == '4' ? static_cast<int>(m_answers.size()) - 1 : -1;
  } else {
    auto found = m_programs.find(code);
    frames = found != m_programs.end() ? found->second : std::vector<QByteArray>{ReplyFrame(m_sequence++, '3', code, {}, true)};
  }
  const int answer = IsScaleReportCode(readCode) ? static_cast<int>(m_answers.size()) - 1 : -1;
  for (size_t i = 0; i < frames.size(); ++i) m_queue.push_back({frames[i], answer, i + 1 == frames.size()});
}

void TSL9000Sim::OnData(const QByteArray& frame) {
  // A repeat is acknowledged too, since a PC that missed the ACK sends the frame again; the
  // sequence number keeps its data from being stored twice.
  SendControl(kScaleAck);
  const QByteArray sequence = frame.mid(3, 3);
  if (!m_receiving || m_received.empty() || sequence == m_lastDataSequence) return;
  m_lastDataSequence = sequence;
  const int length = frame.mid(18, 3).toInt();
  m_received.back().Blocks.push_back(frame.mid(21, length));
}

void TSL9000Sim::OnPoll() {
  if (Fault(TFault::EotPoll)) {
    SendControl(kScaleEot);
    return;
  }
  if (m_unacked) {
    // The acknowledgement went astray: the frame once more.
    if (m_peer->Sending()) return;
    SendOut(*m_unacked, true);
    return;
  }
  if (!m_queue.empty()) {
    const TOut next = m_queue.front();
    m_queue.erase(m_queue.begin());
    SendOut(next, false);
    return;
  }
  SendControl(kScaleEot);
}

void TSL9000Sim::OnAck() {
  if (!m_unacked) return;
  const TOut done = *m_unacked;
  m_unacked.reset();
  // Drawn only for the last frame of a report, as status and table frames have Answer -1. The
  // frame is held again and needs a second ACK.
  if (done.Last && done.Answer >= 0 && Fault(TFault::RepeatFrame)) {
    // It takes the acknowledgement for a lost one and sends the frame again.
    m_unacked = std::make_unique<TOut>(done);
    m_peer->Send(done.Frame);
    return;
  }
  SendControl(kScaleEot);
}

void TSL9000Sim::OnNak() {
  if (m_unacked) {
    SendOut(*m_unacked, true);
    return;
  }
  if (!m_lastControl.isEmpty()) m_peer->Send(m_lastControl);
}

// --- what the scale sends ---

void TSL9000Sim::SendControl(char byte) {
  // Kept before the fault is drawn, so that a NAK can still fetch a byte that was lost.
  m_lastControl = QByteArray(1, byte);
  if (Fault(TFault::LostAnswer)) return;
  m_peer->Send(m_lastControl, Fault(TFault::Stall) ? m_stallMs : 0);
}

// The frame comes by value because OnPoll and OnNak pass *m_unacked, which the first line
// replaces. The good frame is held even when a damaged or overlong one goes out, and a resend
// draws no fault here, so it goes out intact.
void TSL9000Sim::SendOut(TOut out, bool resend) {
  m_unacked = std::make_unique<TOut>(out);
  m_lastControl.clear();
  if (!resend && Fault(TFault::LongFrame)) {
    QByteArray longFrame = ReplyFrame(0, '3', "000", QByteArray(6990, '7'), false);
    m_peer->Send(longFrame);
    return;
  }
  const int delay = !resend && Fault(TFault::Stall) ? m_stallMs : 0;
  if (!resend && Fault(TFault::BadCheck)) {
    QByteArray bad = out.Frame;
    bad[bad.size() - 1] = static_cast<char>(bad.at(bad.size() - 1) ^ 0x5A);
    m_peer->Send(bad, delay);
    return;
  }
  m_peer->Send(out.Frame, delay);
}

void TSL9000Sim::QueueStatus(char letter, const QByteArray& tail) {
  // A status frame: its fields sit from offset 15 on.
  QByteArray frame(1, kScaleSoh);
  frame.append("01").append(ScaleDigits(m_sequence++ % 1000, 3)).append(kScaleStx).append(letter).append("0000000");
  frame.append(tail.isEmpty() ? QByteArray("000000") : tail).append(kScaleEtx);
  frame.append(ScaleXor(frame, 1, frame.size()));
  // The -1 marks a frame that belongs to no report answer.
  m_queue.push_back({frame, -1, true});
}
