/*
 * Runs the serial exchange with a cash register: it frames commands and data blocks, checks the
 * blocks received and steps a state machine for each kind of operation. GetPrg, SendPrg and
 * ReadRpt set the starting state, install a callback that reruns their machine through Step, and
 * take the first step themselves; packets and time-outs then arrive as events that drive the same
 * machine. Outgoing bytes go through Send, which queues them while a pause holds the line, so
 * waiting never blocks the thread. The block counters, retry counters and last event are shared by
 * the frame builders and the machines.
 */
#include "comm/CommTec.h"

#include <QFile>
#include <algorithm>
#include <cmath>

#include "framework/EcrPrg.h"
#include "framework/EcrRpt.h"
#include "framework/EcrUnit.h"
#include "framework/MachineUnit.h"
#include "framework/ObjPerst.h"
#include "platform/Waits.h"
#include "platform/db/Table.h"
#include "platform/serial/ComPort.h"
#include "tec/program/EcrPrgTecDefault.h"
#include "tec/program/EcrPrgTecDm.h"
#include "tec/report/EcrRptTec.h"
#include "tec/report/EcrTecUnit.h"

TW_DEFINE_CLASS(TdmCommTec, TdmCommBase)

namespace {

double& TimeScaleValue() {
  static double scale = 1.0;
  return scale;
}

// Appends the low 16 bits, high byte first: 300 becomes 01 2C.
void AppendBe16(QByteArray& bytes, int32_t value) {
  bytes.append(static_cast<char>((value >> 8) & 0xFF));
  bytes.append(static_cast<char>(value & 0xFF));
}

// One byte of two BCD digits of 0 to 99.
char BcdByte(int64_t value) {
  // The double modulo brings a negative value into 0 to 99 as well, so -1 gives 99. A value of 47
  // becomes the byte 0x47.
  const int v = static_cast<int>(((value % 100) + 100) % 100);
  return static_cast<char>(((v / 10) << 4) | (v % 10));
}

const QString kTermConct = QStringLiteral("tEcrPrgTecTermConct");

}  // namespace

void RegisterCommTec() {
  RegisterTecLinkModuleClass(TdmCommTec::StaticClass());
}

// The clock starts here because pauses and queued steps are timed against it. The timer is
// single-shot: RunLineSteps restarts it when the next step is not yet due.
TdmCommTec::TdmCommTec(TBare b) : TdmCommBase(b) {
  m_lineClock.start();
  m_lineTimer.setSingleShot(true);
  m_lineTimer.setTimerType(Qt::PreciseTimer);
  QObject::connect(&m_lineTimer, &QTimer::timeout, [this] { RunLineSteps(); });
}

TdmCommTec::~TdmCommTec() {
  // Packets leave the port as they go; none may fire into a half-gone module.
  m_adpBlk.reset();
  m_adpAck0.reset();
  m_adpAck1.reset();
  m_adpEnq.reset();
}

// One scale serves all modules of the process. Zero or a negative value puts it back to 1.
void TdmCommTec::SetTimeScale(double scale) {
  TimeScaleValue() = scale > 0 ? scale : 1.0;
}

double TdmCommTec::TimeScale() {
  return TimeScaleValue();
}

void TdmCommTec::Create(TComponent* owner) {
  TdmCommBase::Create(owner);
  // At least one tick remains however small the scale: 200 ticks at 0.001 would otherwise round to
  // 0. The scale is read when the packets are set up, so a later change reaches pauses and
  // intervals but not these time-outs.
  const auto ticks = [](int t) { return std::max(1, static_cast<int>(std::lround(t * TimeScale()))); };
  // The registers answer EOT and NAK without a DLE in front.
  adpEot().SetStartString(QByteArray(1, EOT));
  adpEot().SetTimeout(ticks(200));
  adpAck().SetTimeout(ticks(200));
  adpNak().SetStartString(QByteArray(1, NAK));
  adpNak().SetTimeout(ticks(200));
  auto make = [&](std::unique_ptr<TDataPacket>& packet, const char* name, const QByteArray& start, int timeout) {
    // A second call keeps the packets that exist, along with whatever is bound to them.
    if (packet) return;
    packet = std::make_unique<TDataPacket>(QLatin1StringView(name));
    packet->SetStartString(start);
    packet->SetEndNone();
    packet->SetIgnoreCase(false);
    packet->SetTimeout(ticks(timeout));
  };
  make(m_adpBlk, "adpBlk", QByteArray("\x10\x02", 2), 4000);
  // Replaces the open end set by make: a block has no fixed length and runs until DLE ETX, where
  // the acknowledgements are recognised by their start string alone.
  m_adpBlk->SetEndDleEtx();
  make(m_adpAck0, "adpAck0", QByteArray("\x10\x30", 2), 200);
  make(m_adpAck1, "adpAck1", QByteArray("\x10\x31", 2), 200);
  make(m_adpEnq, "adpEnq", QByteArray(1, ENQ), 200);
}

void TdmCommTec::Create(QObject* owner, TLogMemo* logMemo, QObject* ownerWindow, uint8_t sessionIndex,
                        TComPort* port, tMachine* machine) {
  // The packets must exist before they are bound to the port below; an owner that has not run the
  // first Create gets it here.
  if (!m_adpBlk) Create(static_cast<TComponent*>(nullptr));
  TdmCommBase::Create(owner, logMemo, ownerWindow, sessionIndex, port, machine);
  m_adpBlk->SetComPort(port);
  m_adpBlk->OnPacket = [this](const QByteArray& frame) { adpBlkPacket(frame); };
  m_adpBlk->OnTimeout = [this] { adpBlkTimeout(); };
  BindPacket(*m_adpAck0, [this] { adpAck0Packet(); });
  BindPacket(*m_adpAck1, [this] { adpAck1Packet(); });
  BindPacket(*m_adpEnq, [this] { adpEnqPacket(); });
}

void TdmCommTec::Stop() {
  TdmCommBase::Stop();
  // A packet that still arrives after the stop goes to DefaultPacket and no longer reaches a
  // machine. The packets are null when the module was never created.
  for (TDataPacket* packet : {m_adpBlk.get(), m_adpAck0.get(), m_adpAck1.get(), m_adpEnq.get()}) {
    if (!packet) continue;
    packet->OnPacket = [this](const QByteArray&) { DefaultPacket(); };
    packet->Disable();
  }
  TmrBlock().Stop();
}

// --- wire format ---

uint8_t TdmCommTec::CheckByte(const QByteArray& body) {
  // XOR of ETX and the body with its DLEs single; the framing and the doubled DLEs do not count.
  // For the body 01 F0 this is 03 ^ 01 ^ F0 = F2.
  uint8_t check = static_cast<uint8_t>(ETX);
  for (char c : body) check ^= static_cast<uint8_t>(c);
  return check;
}

// A DLE in the body is doubled so that it cannot be read as the start of DLE ETX. The body 41 10
// goes out as 10 02 41 10 10 10 03 52. The reserve covers a body made up of DLEs plus the five
// framing bytes. With zeroCheck the last byte is 0 in place of the XOR.
QByteArray TdmCommTec::FrameBody(const QByteArray& body, bool zeroCheck) {
  QByteArray frame;
  frame.reserve(body.size() * 2 + 5);
  frame.append(DLE).append(STX);
  for (char c : body) {
    frame.append(c);
    if (c == DLE) frame.append(DLE);
  }
  frame.append(DLE).append(ETX);
  frame.append(static_cast<char>(zeroCheck ? 0 : CheckByte(body)));
  return frame;
}

// Five bytes are the least a frame can have: DLE STX, DLE ETX and the check byte. On failure the
// output frame is left untouched; a null pointer asks only whether the frame is valid.
bool TdmCommTec::UnescapeFrame(const QByteArray& escaped, QByteArray* frame) {
  if (escaped.size() < 5 || escaped.at(0) != DLE || escaped.at(1) != STX) return false;
  const qsizetype last = escaped.size() - 1;  // the check byte
  QByteArray body;
  body.reserve(escaped.size());
  bool ended = false;
  qsizetype i = 2;
  while (i < last) {
    const char c = escaped.at(i);
    if (c == DLE) {
      // Reading one byte ahead stays in range because i is below last, the index of the check
      // byte.
      const char next = escaped.at(i + 1);
      if (next == DLE) {
        body.append(DLE);
        i += 2;
        continue;
      }
      if (next == ETX) {
        // The end counts only when the check byte follows it directly. A DLE ETX found earlier
        // stops the loop with ended still false, and the frame is refused.
        ended = i + 2 == last;
        break;
      }
    }
    // Also takes a DLE followed by neither DLE nor ETX, which is kept as a data byte.
    body.append(c);
    ++i;
  }
  if (!ended) return false;
  if (CheckByte(body) != static_cast<uint8_t>(escaped.at(last))) return false;
  if (frame) {
    *frame = QByteArray("\x10\x02", 2) + body + QByteArray("\x10\x03", 2);
    frame->append(escaped.at(last));
  }
  return true;
}

// Two digits to a byte, right-aligned and padded with zeros: 1234 in three bytes is 00 12 34. Zero
// and negative values give a field of zeros.
QByteArray TdmCommTec::PackedBcd(int64_t value, int bytes) {
  QByteArray out(bytes, '\0');
  if (value <= 0) return out;
  // A number cut to its last digits would select other records at the register.
  int64_t rest = value;
  // Dividing by 100 once per byte leaves a remainder above zero exactly when digits are left over:
  // 1234567 in three bytes ends at 1 and throws. SendCommand turns the exception into a failed
  // operation.
  for (int i = 0; i < bytes && rest > 0; ++i) rest /= 100;
  if (rest > 0)
    throw EConvertError(QStringLiteral("The value %1 does not fit a field of %2 digits.").arg(value).arg(2 * bytes));
  for (int i = bytes - 1; i >= 0 && value > 0; --i) {
    out[i] = BcdByte(value % 100);
    value /= 100;
  }
  return out;
}

QString TdmCommTec::ModelName() const {
  const tEcr* model = Machine() ? Machine()->GetEcr() : nullptr;
  return model ? model->ModelName() : QString();
}

bool TdmCommTec::Is1350() const {
  return ModelName() == QLatin1StringView("1350");
}

bool TdmCommTec::Is1350ClosingPass() const {
  return Is1350() && !FirstPass && PassBlocks <= 1;
}

// Adds to the base rule: past the first pass of a 1350 report whose RptOptMode is 1, a cancel has
// to wait.
bool TdmCommTec::CancelMustWait() const {
  if (TdmCommBase::CancelMustWait()) return true;
  const tEcrRpt* rpt = CurrentRpt();
  return Is1350() && !FirstPass && rpt && rpt->GetIntOpt(RptOptMode) == 1;
}

// Any non-zero area or mode selects the second entry. Area 1 with mode 0 gives R, or A on the
// 1350.
QByteArray TdmCommTec::ModeLetter(int area, int mode) const {
  static const char kOther[2][2] = {{'X', 'Z'}, {'R', 'V'}};
  static const char k1350[2][2] = {{'1', '3'}, {'A', 'C'}};
  const auto& table = Is1350() ? k1350 : kOther;
  return QByteArray(1, table[area != 0][mode != 0]);
}

// The code comes from the tEcrPrgTec side of the object; a program without that side yields an
// empty code instead of failing.
QByteArray TdmCommTec::TecPrgCode(const tEcrPrg& prg) {
  const auto* tec = dynamic_cast<const tEcrPrgTec*>(&prg);
  return tec ? tec->TecPrgCode().toLatin1() : QByteArray();
}

QByteArray TdmCommTec::TecRptCode(const tEcrRpt& rpt) {
  const auto* tec = dynamic_cast<const tEcrRptTec*>(&rpt);
  return tec ? tec->TecRptCode().toLatin1() : QByteArray();
}

// Counting starts at index 1 because TerminalFlags always sets the first flag; the result is the
// number of further terminals.
int TdmCommTec::InLineTerminals() {
  const QByteArray flags = TerminalFlags();
  int count = 0;
  for (int i = 1; i < flags.size(); ++i)
    if (flags.at(i) != 0) ++count;
  return count;
}

QByteArray TdmCommTec::TerminalFlags() {
  QByteArray flags(16, '\0');
  // The first terminal is flagged in every case. Only the three models named below read the rest
  // from their connection table; for others, or without that table, the remaining 15 flags stay 0.
  flags[0] = 0x40;
  const QString model = ModelName();
  if (model != QLatin1StringView("Fs2600") && model != QLatin1StringView("Fs1650") &&
      model != QLatin1StringView("Ma1650"))
    return flags;
  tEcr* ecr = Machine() ? Machine()->GetEcr() : nullptr;
  tEcrPrg* table = ecr ? ecr->FindPrgByClass(kTermConct) : nullptr;
  if (!table) return flags;
  TTable& rows = table->OpenTable();
  rows.First();
  // Rows 2 to 16; a table with fewer rows repeats its last row's value.
  bool inLine = false;
  int row = 1;
  while (!rows.Eof() && row < 2) {
    // Without a second row the counter stays at 1, the loop below never matches it, and only the
    // first terminal remains flagged.
    if (!rows.Next()) break;
    ++row;
  }
  for (int terminal = 2; terminal <= 16; ++terminal) {
    // Rows and terminals advance together. With three rows, the third one in line, terminals 3 to
    // 16 all get 0x40, since inLine keeps its value once the rows run out.
    if (!rows.Eof() && row == terminal) {
      inLine = rows.FieldByName(QStringLiteral("InLine Add")).AsInteger() != 0;
      rows.Next();
      ++row;
    }
    flags[terminal - 1] = inLine ? 0x40 : 0;
  }
  rows.Close();
  return flags;
}

// Builds the frame from the arguments and from the block counters, so the result depends on when
// it is called. EndSent is cleared here and set again only in the branches that tell the register
// that BlockNo has reached BlockCount. The 1350 has a layout of its own and returns early. May
// throw when a selection does not fit its field.
QByteArray TdmCommTec::BuildCommand(uint8_t length, char command, const QByteArray& code, uint8_t value, bool send) {
  EndSent = false;
  tEcrRpt* rpt = CurrentRpt();
  auto int64Opt = [rpt](int index) -> int64_t { return rpt ? rpt->GetInt64Opt(index) : 0; };
  auto intOpt = [rpt](int index) -> int32_t { return rpt ? rpt->GetIntOpt(index) : 0; };
  const bool atEnd = BlockNo == BlockCount;
  QByteArray body("\x01\xF0", 2);
  body.append(send ? char(0x40) : '0');
  if (Is1350()) {
    body.append(command == '3' ? QByteArray("\x00\x00\x21", 3) : QByteArray("\x00\x00\x11", 3));
    if (command == 'D') {
      if (code == "L")
        body.append(QByteArray("0\x05\x10", 3));
      else if (code == "P")
        body.append(QByteArray("0\x01\x17", 3));
      else
        body.append('0').append(code);
    } else if (send) {
      body.append(QByteArray("\x40\x01", 2)).append(code);
    } else if (command == '3') {
      body.append('0').append(code);
    } else {
      body.append(QByteArray("0\x11", 2)).append(code);
    }
    body.append(QByteArray("\x16\x00\x00", 3));
    body.append(send || command == '3' || command == 'D' ? char(0) : char(1));
    if (atEnd) {
      body.append(char(0));
      EndSent = true;
    } else {
      body.append(command == '3' && !FirstPass ? char(2) : char(0));
    }
    body.append(QByteArray(9, '\0'));
    if (command == '3') {
      // Four digits for each limit, after two zero bytes: 1234 goes out as 00 00 12 34. Without a
      // selection the same eight bytes are zero, so the fields behind them keep their place.
      if (int64Opt(RptOptSelOn) == 1) {
        const int64_t from = int64Opt(RptOptSelFrom), to = int64Opt(RptOptSelTo);
        body.append(QByteArray(2, '\0')).append(BcdByte(from / 100)).append(BcdByte(from % 100));
        body.append(QByteArray(2, '\0')).append(BcdByte(to / 100)).append(BcdByte(to % 100));
      } else {
        body.append(QByteArray(8, '\0'));
      }
    }
    if (command != 'D') {
      body.append(QByteArray(7, '\0'));
      // The clerk report carries its selection as a plain binary byte at the very end, not as BCD.
      const bool clerk = command == '3' && rpt && rpt->ClassName() == QLatin1StringView("tEcrRptTec1350Clerk");
      body.append(clerk ? static_cast<char>(int64Opt(RptOptSelFrom) & 0xFF) : char(0));
    }
    return FrameBody(body, true);
  }

  int32_t blockField = 0;
  if (command == '3') {
    blockField = SecondPass ? 0 : BlockNo;
  } else if (command == '6') {
    // Building a '6' uses up a number, so building the same command twice gives two different
    // frames. A '4' starts the count again at 0 and therefore has to come before the '6' commands
    // that belong to it.
    blockField = SubBlock++;
  } else if (command == '4') {
    SubBlock = 0;
  }
  AppendBe16(body, blockField);
  body.append(static_cast<char>(length));
  // '6' is told apart from '4' only inside this class; on the line both are '4'.
  body.append(command == '6' ? '4' : command);
  body.append(code);
  if (command == 'D')
    body.append(code == "G7" ? 'D' : '8');
  else
    body.append(send ? '7' : '8');
  body.append(QByteArray("O\x00\x01\x00\x00\x00", 6));
  body.append(static_cast<char>(value));
  // Length 0x34 marks the report command that also carries a record range and a terminal mask;
  // both are added further down under this same condition.
  const bool longReport = command == '3' && length == 0x34;
  if (longReport) {
    body.append(intOpt(RptOptConsolidate) == 2 ? char(0) : char(0x10));
  } else if (command == '3') {
    // The byte at this place depends on the command: reports give the pass, '6' a fixed 1, and the
    // others 2 once the last block is reached and 0 before that.
    body.append(SecondPass ? char(2) : char(1));
  } else if (command == '6') {
    body.append(char(1));
  } else if (atEnd) {
    body.append(char(2));
    EndSent = true;
  } else {
    body.append(char(0));
  }
  body.append(command == '4' || command == '6' ? QByteArray(1, '\0') : QByteArray(10, '\0'));
  if (longReport) {
    body.append(PackedBcd(int64Opt(RptOptSelFrom), 7));
    body.append(PackedBcd(int64Opt(RptOptSelTo), 7));
  }
  if (send && command != '6') body.append(TerminalFlags());
  if (longReport) {
    const int32_t mask = intOpt(RptOptTermMask);
    // Bit 0 of the mask is not used; bits 1 to 16 become the 16 flags in order. A mask of 6 flags
    // the first two terminals.
    for (int i = 1; i <= 16; ++i) body.append((mask >> i) & 1 ? char(0x40) : char(0));
  }
  return FrameBody(body, false);
}

// Takes the next block from the work file through the receive buffer and leaves the finished frame
// in SendFrame. At the end of the file it returns false with the buffer length set to 0.
bool TdmCommTec::NextSendBlock() {
  if (!ReadWorkBlock()) {
    SetRcvLen(0);
    return false;
  }
  tEcrPrg* prg = CurrentPrg();
  const QByteArray data = RcvBytes();
  // A table whose blocks differ in shape (the rates and the tax block)
  // names the record size of each block.
  const auto* tecPrg = dynamic_cast<const tEcrPrgTec*>(prg);
  const int recSize = tecPrg ? tecPrg->GetBlockRecSize(std::max(0, BlockNo - 1)) : prg ? prg->PrgRecSize() : 0;
  const int32_t records = recSize > 0 ? static_cast<int32_t>(data.size() / recSize) : 0;
  const QByteArray code = prg ? TecPrgCode(*prg) : QByteArray();
  const bool first = BlockNo <= 1;
  QByteArray header("\x01\xF0\x41", 3);
  if (Is1350()) {
    AppendBe16(header, BlockNo);
    header.append(static_cast<char>((data.size() + (first ? 25 : 17)) & 0xFF));
    header.append(QByteArray("\x40\x01", 2)).append(code);
    // The type byte tells the block's position: 0x16 for a single block, 0x12 for the first, 0x14
    // for the last and 0x10 for those between.
    char type = 0x10;
    if (BlockCount <= 1)
      type = 0x16;
    else if (first)
      type = 0x12;
    else if (BlockNo >= BlockCount)
      type = 0x14;
    header.append(type).append(char(0));
    header.append(QByteArray("\x00\x00\x10\x00", 4));
    AppendBe16(header, records);
    header.append(QByteArray(6, '\0'));
    if (first) header.append(QByteArray(8, '\0'));
  } else {
    // Blocks are numbered from 0 on this line format, while BlockNo counts from 1 and goes to the
    // 1350 unchanged.
    AppendBe16(header, BlockNo - 1);
    ++SubBlock;
    // With a two-character code, 15 is the number of header bytes after this one, or 37 in the
    // first block with its 16 terminal flags and longer count fields. A first block of 200 data
    // bytes gives 237.
    header.append(static_cast<char>((data.size() + (first ? 37 : 15)) & 0xFF));
    header.append('4').append(code).append('7');
    char type = 'M';
    if (BlockCount <= 1)
      type = 'O';
    else if (first)
      type = 'S';
    else if (BlockNo >= BlockCount)
      type = 'E';
    header.append(type);
    header.append(QByteArray("\x00\x01\x00\x00\x00\x00\x10\x00", 8));
    if (first) {
      header.append(TerminalFlags());
      header.append(char(0)).append(static_cast<char>(records & 0xFF));
      header.append(QByteArray(4, '\0'));
      auto* tec = dynamic_cast<tEcrPrgTec*>(prg);
      // The first block states the record count of the whole program next to its own; later blocks
      // state only their own.
      AppendBe16(header, tec ? tec->GetRecCount() : records);
    } else {
      AppendBe16(header, records);
    }
  }
  SendHeader = header;
  SendFrame = FrameBody(header + data, Is1350());
  return true;
}

// The fifth NAK is not sent but fails the exchange. When Send fails, Write has already set
// PollFailed, so nothing is armed. The timer is started after Send so that it also queues behind
// the NAK when the line is paused.
void TdmCommTec::SendNak() {
  ++NakCount;
  if (NakCount >= 5) {
    SetCurrentState(PollFailed);
    return;
  }
  if (!Send(QByteArray("\x10\x15", 2))) return;
  StartTimer();
  Arm({&adpEot(), m_adpBlk.get(), &adpNak()});
  SetCurrentEvent(SentNak);
}

// --- line events ---

void TdmCommTec::adpBlkPacket(const QByteArray& escaped) {
  PollMsg event = BadCrc;
  QByteArray frame;
  if (!UnescapeFrame(escaped, &frame)) {
    // A damaged frame is stored as it arrived, still escaped, and the event stays BadCrc.
    StoreFrame(escaped);
  } else if (StoreFrame(frame)) {
    // The block as the register meant it, every doubled DLE one byte again:
    // a record holding 10 (a BCD "10", the 1350's "F") stays in its place.
    event = GotBlock;
  } else {
    // A block longer than the buffer is neither stored nor cut; it is asked
    // for again like one whose check byte failed.
    LogStatus(QStringLiteral("A block of %1 bytes from the register is longer than the block buffer of %2 bytes; "
                             "it is refused.")
                  .arg(frame.size())
                  .arg(kRcvBufSize),
              false);
  }
  if (event == BadCrc) AppendToLog(QStringLiteral("C"));
  HandleLineEvent(event);
}

void TdmCommTec::adpBlkTimeout() {
  // Only logged and traced; no event goes to the machine from here.
  Log(QStringLiteral("Timed out waiting for block to finish.") + QStringLiteral("TDataPacket"));
  Trace(QStringLiteral("Block_Time_Out"));
}

// The acknowledgements and ENQ run the machine at once, without the pause of
// the other line events, but inside the same guard.
void TdmCommTec::adpAck0Packet() {
  RunLineEvent(GotAck0, false);
}

void TdmCommTec::adpAck1Packet() {
  RunLineEvent(GotAck1, false);
}

void TdmCommTec::adpEnqPacket() {
  RunLineEvent(GotEnq, false);
}

// --- operations ---

void TdmCommTec::LogOn() {
  tEcr* model = Machine() ? Machine()->GetEcr() : nullptr;
  // Logging on means reading a default program chosen by model. The member holds it because GetPrg
  // passes on only its address, and the exchange goes on after this method returns.
  DefaultPrg.reset();
  if (!model) {
    PostResult(MpmFailed);
    return;
  }
  if (Is1350())
    DefaultPrg = NewComponent<tEcrPrgTec1350Default>(model);
  else
    DefaultPrg = NewComponent<tEcrPrgTecDefault>(model);
  GetPrg(*DefaultPrg);
}

void TdmCommTec::GetPrg(tEcrPrg& prg) {
  SetCurrentState(PollInit);
  SetCurrentEvent(InitMsg);
  SetCurrentPrg(&prg);
  m_ended = false;
  m_tracePrefix = QStringLiteral("GetPrg-");
  SetCallback([this] { Step(&TdmCommTec::GetPrgMachine); });
  ResetIdle();
  Step(&TdmCommTec::GetPrgMachine);
}

void TdmCommTec::SendPrg(tEcrPrg& prg) {
  // A chained send keeps the value saved before the first send of the chain, so a failure can
  // restore that one. The flag is used up here and has to be set again before each chained call.
  if (!m_chained) m_lastSntBefore = prg.LastSnt();
  m_chained = false;
  SetCurrentPrg(&prg);
  // The list is made before any state or callback is set, so a failure leaves no machine half
  // started.
  try {
    PrepareChangeList(prg);
  } catch (const std::exception& e) {
    // The list could not be made: nothing goes to the register.
    LogStatus(QString::fromUtf8(e.what()), true);
    m_ended = true;
    prg.SetLastSnt(m_lastSntBefore);
    ResetChangeOptions();
    PostResult(MpmFailed);
    return;
  }
  SetCurrentState(PollInit);
  SetCurrentEvent(InitMsg);
  m_ended = false;
  m_tracePrefix = QStringLiteral("SndPrg-");
  SetCallback([this] { Step(&TdmCommTec::SndPrgMachine); });
  ResetIdle();
  Step(&TdmCommTec::SndPrgMachine);
}

void TdmCommTec::ReadRpt(tEcrRpt& rpt) {
  SetCurrentState(PollInit);
  SetCurrentEvent(InitMsg);
  SetCurrentRpt(&rpt);
  m_ended = false;
  m_tracePrefix = QStringLiteral("ReadRpt-");
  SetCallback([this] { Step(&TdmCommTec::ReadRptMachine); });
  ResetIdle();
  Step(&TdmCommTec::ReadRptMachine);
}

// For these classes option 6 holds the number of rows still to go. The Fs2600 class is kept apart
// because PrepareChangeList gives its option 6 a fixed 2.
bool TdmCommTec::IsPassChangeClass(const QString& className) {
  return className == QLatin1StringView("tEcrPrgTecFs1450PLUChange") ||
         className == QLatin1StringView("tEcrPrgTecMa1450PLUChange") ||
         className == QLatin1StringView("tEcrPrgTecFs1650PLUChange") ||
         className == QLatin1StringView("tEcrPrgTecMa1650PLUChange");
}

bool TdmCommTec::IsChangeClass(const QString& className) {
  return IsPassChangeClass(className) || className == QLatin1StringView("tEcrPrgTecFs2600PLUChange");
}

void TdmCommTec::ResetChangeOptions() {
  tEcrPrg* prg = CurrentPrg();
  // With option 6 back at 0, the next SendPrg builds the change list afresh.
  if (prg && IsChangeClass(prg->ClassName())) prg->SetIntOpt(6, 0);
}

void TdmCommTec::PrepareChangeList(tEcrPrg& prg) {
  const QString name = prg.ClassName();
  tEcr* model = Machine() ? Machine()->GetEcr() : nullptr;
  auto build = [](tEcrPrg& table) {
    if (auto* builder = dynamic_cast<tTecChangeList*>(&table)) builder->BuildChangeList();
  };
  if (IsPassChangeClass(name)) {
    // The program being sent keeps the list's state: the rows left (option 6), which the
    // passes count down and its packer reads, when the list was built and when it was sent.
    // The model's own object builds only for a program that cannot build its list itself.
    tEcrPrg* own = model ? model->FindPrgByClass(name) : nullptr;
    tEcrPrg& table = dynamic_cast<tTecChangeList*>(&prg) || !own ? prg : *own;
    TTable& rows = table.OpenTable();
    // A non-zero option 6 means that passes over an existing list are under way; building again
    // would change the rows between passes.
    if (prg.GetIntOpt(6) == 0) {
      build(table);
      prg.SetIntOpt(6, rows.RecordCount());
    }
  } else if (name == QLatin1StringView("tEcrPrgTecFs2600PLUChange")) {
    prg.OpenTable();
    if (prg.GetIntOpt(6) == 0) {
      build(prg);
      prg.SetIntOpt(6, 2);
    }
  } else if (name == QLatin1StringView("tEcrPrgTecFs2600PLUPrstPrc") ||
             name == QLatin1StringView("tEcrPrgTec1350PLUPrice")) {
    prg.OpenTable();
    build(prg);
  } else if (name == QLatin1StringView("tEcrPrgTecPLUPrstPrc")) {
    const QString modelClass = model ? model->ClassName() : QString();
    QString change = QStringLiteral("tEcrPrgTecFs1450PLUChange");
    if (modelClass == QLatin1StringView("tEcrTecMa1650"))
      change = QStringLiteral("tEcrPrgTecMa1650PLUChange");
    else if (modelClass == QLatin1StringView("tEcrTecFs1650"))
      change = QStringLiteral("tEcrPrgTecFs1650PLUChange");
    else if (modelClass == QLatin1StringView("tEcrTecMa1450"))
      change = QStringLiteral("tEcrPrgTecMa1450PLUChange");
    // The model's own change table is opened before the list is built; a model that matches none
    // of the names above uses the Fs1450 class.
    if (tEcrPrg* changeTable = model ? model->FindPrgByClass(change) : nullptr) changeTable->OpenTable();
    build(prg);
  }
}

// Looks the next class up by name among the model's programs. Null means there is no next class,
// no model, or no such program in the model.
tEcrPrg* TdmCommTec::FollowerOf(tEcrPrg& prg) const {
  const TClass* next = prg.GetNextPrgClass();
  tEcr* model = Machine() ? Machine()->GetEcr() : nullptr;
  return next && model ? model->FindPrgByClass(next->Name()) : nullptr;
}

// --- helpers of the machines ---

void TdmCommTec::ResetIdle() {
  m_idleRounds = 0;
  m_idleClock.start();
}

// Runs one step and watches for an exchange that gets answers but stands still. State, block count
// and block number are noted beforehand; a change in any of them restarts the count.
void TdmCommTec::Step(void (TdmCommTec::*machine)()) {
  TCommStackScope scope;
  const PollMsg event = CurrentEvent();
  const PollState state = CurrentState();
  const int32_t blocks = WorkBlockCount();
  const int32_t blockNo = BlockNo;
  (this->*machine)();
  // A finished operation, or one that started another (a follower, a new
  // pass of a change table), counts afresh; the time-outs have their own limits.
  if (m_ended || m_saving || event == TimeOut || event == InitMsg) return;
  if (CurrentState() != state || WorkBlockCount() != blocks || BlockNo != blockNo) {
    ResetIdle();
    return;
  }
  // Both limits must be reached, so neither a quick burst of answers nor a few slow ones is enough
  // to end the exchange.
  if (++m_idleRounds < kIdleRounds || m_idleClock.elapsed() < kIdleMs * TimeScale()) return;
  const QString idle = QStringLiteral("The register answered %1 times in a row without the exchange moving on; "
                                     "communications failing")
                          .arg(m_idleRounds);
  SetFailure(idle);
  Notice(idle);
  Trace(QStringLiteral("Idle_Rounds"));
  SetCurrentState(PollFailed);
  // The machine has already run for this event, so the matching end routine is called directly to
  // finish the operation with PollFailed.
  if (machine == &TdmCommTec::SndPrgMachine)
    EndSend();
  else if (machine == &TdmCommTec::GetPrgMachine)
    EndReceive();
  else
    EndReport();
}

// Stops the timer for the length of the step and remembers whether it ran. EndStep takes the
// result and decides whether to start it again.
TdmCommTec::TStep TdmCommTec::BeginStep() {
  m_acted = false;
  const TStep step{TmrBlock().Enabled(), CurrentState()};
  TmrBlock().Stop();
  Trace(m_tracePrefix + PollStateName(CurrentState()) + QStringLiteral("-Msg_") + PollMsgName(CurrentEvent()));
  return step;
}

// Two limits apply: Retry counts the attempts of this step and SendNak the NAKs. Either one can
// end in PollFailed.
void TdmCommTec::NakGarbled(PollMsg event, std::initializer_list<TDataPacket*> packets) {
  if (event == CommErr)
    Marks(QStringLiteral("c"));
  else
    LastMsg = event;
  StartTimer();
  if (Retry()) {
    Arm(packets);
    SendNak();
  }
}

void TdmCommTec::OpenWithSelect() {
  if (!SendEot()) return;
  Pause(10, false);
  // Set before SendSelect: a write that fails sets PollFailed, which a later assignment would
  // overwrite.
  SetCurrentState(PollSntSelct);
  SendSelect();
}

// Deals with an answer other than the expected one. True leaves the repeat to the caller; false
// means that the retry was made here, that the exchange has failed, or that the event is none of
// those handled.
bool TdmCommTec::RetryCommand(PollMsg event, const QString& ack0Mark, bool (TdmCommTec::*askAgain)(), int pause) {
  auto pauseFirst = [this, pause] {
    if (pause > 0) Pause(pause);
  };
  if (event == GotAck0) {
    Mark(ack0Mark);
    if (StepRetries >= 4) {
      SetCurrentState(PollFailed);
      return false;
    }
    ++StepRetries;
    if (LastMsg == TimeOut) return true;
    Arm({&adpAck1(), &adpAck0(), &adpNak(), &adpEot()});
    StartTimer();
    (this->*askAgain)();
  } else if (event == GotNak) {
    Mark(QStringLiteral("N"));
    // A register that refuses the command every time would otherwise be
    // selected and asked for ever.
    if (++CommandRefusals > 4) {
      SetCurrentState(PollFailed);
      return false;
    }
    if (!Retry()) return false;
    pauseFirst();
    return true;
  } else if (event == TimeOut) {
    // Bytes waiting at a time-out mean the register did answer, but nothing matched a packet. A
    // NAK asks for that answer again; with an empty line the question itself is repeated.
    if (Port() && Port()->BytesWaiting() > 0) {
      Mark(QStringLiteral("G"));
      SendNak();
    } else {
      Marks(QStringLiteral("T"));
      if (Retry()) {
        Arm({&adpAck1(), &adpAck0(), &adpNak(), &adpEot()});
        StartTimer();
        pauseFirst();
        (this->*askAgain)();
      }
    }
  } else if (event == GotEot) {
    Mark(QStringLiteral(" Nothing allocated"));
    SetCurrentState(PollFailed);
  }
  return false;
}

void TdmCommTec::StopLine() {
  TmrBlock().Stop();
  Disarm({&adpBlk(), &adpEot(), &adpNak(), &adpAck(), &adpAck0(), &adpAck1(), &adpEnq()});
  CloseWorkFile();
}

void TdmCommTec::PostEnd(const QString& tracePrefix) {
  // Any state other than PollDone counts as failure, so the machine must have set its final state
  // before this is called.
  PostResult(CurrentState() == PollDone ? MpmSuccessfull : MpmFailed);
  Trace(tracePrefix + PollStateName(CurrentState()));
}

void TdmCommTec::EndStep(const TStep& step) {
  // An event the machine ignored must not leave the exchange without a time-out. The timer is
  // restarted only when it ran before, the step did nothing and the state is the same.
  if (!m_acted && !m_ended && step.timerRunning && CurrentState() == step.state) TmrBlock().Start();
}

void TdmCommTec::Arm(std::initializer_list<TDataPacket*> packets) {
  m_acted = true;
  for (TDataPacket* p : packets)
    if (p) p->Enable();
}

void TdmCommTec::ArmBehind(TDataPacket& packet) {
  m_acted = true;
  packet.EnableBehindLast();
}

void TdmCommTec::Disarm(std::initializer_list<TDataPacket*> packets) {
  m_acted = true;
  for (TDataPacket* p : packets)
    if (p) p->Disable();
}

void TdmCommTec::StartTimer() {
  m_acted = true;
  // A step without bytes stands for starting the timer. Queued behind the pause, it keeps the wait
  // for an answer from running down before the question is sent.
  if (LineBusy())
    QueueLineStep({m_lineFreeAt, {}});
  else
    TmrBlock().Start();
}

void TdmCommTec::SetInterval(int milliseconds) {
  TmrBlock().SetInterval(std::max(1, static_cast<int>(std::lround(milliseconds * TimeScale()))));
}

// Does not wait; it only moves the time from which the line is free. Pauses add up: with the line
// free at 1200 ms, a further 100 ms asked for at 1000 ms moves it to 1300. PausedTicks counts
// unscaled ticks.
void TdmCommTec::Pause(int ticks, bool withMessages) {
  Q_UNUSED(withMessages);
  PausedTicks += ticks;
  const int ms = static_cast<int>(std::lround(ticks * kTickMs * TimeScale()));
  m_lineFreeAt = std::max(m_lineFreeAt, m_lineClock.elapsed()) + ms;
}

qint64 TdmCommTec::LineTime() const {
  return m_lineClock.elapsed();
}

qint64 TdmCommTec::LineFreeAt() const {
  return std::max(m_lineFreeAt, m_lineClock.elapsed());
}

bool TdmCommTec::LineBusy() const {
  // Steps still queued count as busy even when their time has come, so new bytes cannot overtake
  // them.
  return !m_lineSteps.empty() || m_lineFreeAt > m_lineClock.elapsed();
}

void TdmCommTec::QueueLineStep(TLineStep step) {
  step.due = std::max(step.due, m_lineClock.elapsed());
  m_lineSteps.push_back(std::move(step));
  // A running timer is already set for the front step, and steps join at the back, so it needs no
  // change.
  if (!m_lineTimer.isActive())
    m_lineTimer.start(static_cast<int>(std::max<qint64>(0, m_lineSteps.front().due - m_lineClock.elapsed())));
}

void TdmCommTec::RunLineSteps() {
  while (!m_lineSteps.empty()) {
    const qint64 wait = m_lineSteps.front().due - m_lineClock.elapsed();
    if (wait > 0) {
      m_lineTimer.start(static_cast<int>(wait));
      return;
    }
    // Taken off the queue before it runs, so LineBusy no longer counts this step while it is
    // carried out.
    const TLineStep step = std::move(m_lineSteps.front());
    m_lineSteps.pop_front();
    if (step.bytes.isEmpty()) {
      TmrBlock().Start();
    } else if (!Write(step.bytes)) {
      // The machine hears of it as of a line error, with the step failed.
      m_lineSteps.clear();
      SignalMsg(CommErr);
      return;
    }
  }
}

// For queued bytes true only means accepted; a write that fails later reaches the machine as
// CommErr from RunLineSteps.
bool TdmCommTec::Send(const QByteArray& bytes) {
  m_acted = true;
  if (LineBusy()) {
    QueueLineStep({m_lineFreeAt, bytes});
    return true;
  }
  return Write(bytes);
}

// Exceptions end here: they become the failure text, a log line and PollFailed, and callers need
// only test the result.
bool TdmCommTec::Write(const QByteArray& bytes) {
  try {
    if (!Port()) throw EPortNotOpen(QStringLiteral("No serial port"));
    Port()->Write(bytes);
    return true;
  } catch (const std::exception& e) {
    SetFailure(QString::fromUtf8(e.what()));
    Log(QString::fromUtf8(e.what()));
    SetCurrentState(PollFailed);
    return false;
  }
}

// Select and poll are the same sequence, opened by EOT and closed by ENQ, and differ only in the
// fourth byte: 71 here, 70 for the poll.
bool TdmCommTec::SendSelect() {
  return Send(QByteArray("\x04\x30\x31\x71\x05", 5));
}

bool TdmCommTec::SendPoll() {
  return Send(QByteArray("\x04\x30\x31\x70\x05", 5));
}

bool TdmCommTec::SendCommand(uint8_t length, char command, const QByteArray& code, uint8_t value, bool send) {
  QByteArray frame;
  try {
    frame = BuildCommand(length, command, code, value, send);
  } catch (const std::exception& e) {
    // A command that cannot be built as asked (a selection too long for its field) is not sent
    // cut: the operation fails as on a line that cannot be written.
    m_acted = true;
    SetFailure(QString::fromUtf8(e.what()));
    Log(QString::fromUtf8(e.what()));
    SetCurrentState(PollFailed);
    return false;
  }
  return Send(frame);
}

// The acknowledgement is repeated for a register that asks with ENQ. ENQ is armed along with the
// caller's packets, so a further request is heard too.
void TdmCommTec::AckAgain(std::initializer_list<TDataPacket*> packets) {
  Mark(QStringLiteral("Q"));
  Arm(packets);
  Arm({&adpEnq()});
  StartTimer();
  SendAck0();
}

void TdmCommTec::Marks(const QString& mark) {
  m_acted = true;
  // Retry reads LastMsg to tell a silent register from other trouble, so this has to run before
  // it.
  LastMsg = CurrentEvent();
  AppendToLog(mark);
}

bool TdmCommTec::Retry(int limit) {
  m_acted = true;
  if (StepRetries < limit) {
    ++StepRetries;
    // A register that stays silent shows only time-out marks; the user is
    // told in words what the link waits for and how long it will go on.
    if (LastMsg == TimeOut) {
      const double ms = TmrBlock().Interval() / TimeScale();
      // The scale is divided out to show unscaled seconds. With a limit of 4, the first retry and
      // an interval of 4000 ms, the message reads attempt 2 of 5 and about 16 seconds left.
      const int secondsLeft = static_cast<int>(std::lround((limit + 1 - StepRetries) * ms / 1000.0));
      LogStatus(QStringLiteral("No answer from the register yet; waiting for it: attempt %1 of %2, about %3 "
                               "seconds left")
                    .arg(StepRetries + 1)
                    .arg(limit + 1)
                    .arg(secondsLeft),
                true);
    }
    return true;
  }
  SetCurrentState(PollFailed);
  return false;
}

QString TdmCommTec::DescribeFailure() const {
  const QString port = Port() ? Port()->Name() : QStringLiteral("(none)");
  // The text follows the last line event, not the state, which is PollFailed whatever the cause.
  switch (LastLineEvent()) {
    case TimeOut:
      return QStringLiteral("The register did not answer on serial port ") + port;
    case GotNak:
      return QStringLiteral("The register refused the exchange (NAK) on serial port ") + port;
    case GotEot:
      return QStringLiteral("The register ended the exchange (EOT) on serial port ") + port;
    case BadCrc:
      return QStringLiteral("The register's blocks arrived damaged on serial port ") + port;
    case CommErr:
      return QStringLiteral("Line errors on serial port ") + port;
    default:
      return QStringLiteral("The exchange with the register failed on serial port ") + port;
  }
}

QString TdmCommTec::MarkOf(PollMsg event) {
  switch (event) {
    case GotEot:
      return QStringLiteral("e");
    case GotAck1:
      return QStringLiteral("A");
    case GotAck0:
      return QStringLiteral("a");
    case GotNak:
      return QStringLiteral("N");
    case TimeOut:
      return QStringLiteral("T");
    default:
      // Events without a letter of their own give an empty mark.
      return QString();
  }
}
