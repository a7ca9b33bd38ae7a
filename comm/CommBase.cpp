#include "comm/CommBase.h"

#include <QCoreApplication>
#include <QDir>
#include <QLocale>
#include <QTime>
#include <algorithm>
#include <cstring>
#include <iterator>
#include <unistd.h>
#include <utility>

#include "comm/ActnUnit.h"
#include "comm/KeptZReplay.h"
#include "comm/UnstoredAnswers.h"
#include "framework/EcrPrg.h"
#include "framework/EcrRpt.h"
#include "framework/EcrUnit.h"
#include "framework/MachineUnit.h"
#include "platform/Places.h"
#include "platform/Waits.h"
#include "platform/serial/ComPort.h"

TW_DEFINE_CLASS(TdmCommBase, TComponent)

namespace {

const char* const kStateNames[] = {"PollInit",    "PollSntSelct",   "PollSntIdEnq",  "PollSendCmnd",  "PollSntCmnd",
                                   "PollNextBlk", "PollSndFrstBlk", "PollSndNxtBlk", "PollGetStatus", "PollClearing",
                                   "PollCnsldt",  "PollGood",       "PollDone",      "PollCanceled",  "PollFailed"};
const char* const kMsgNames[] = {"InitMsg", "GotBlock", "GotStat", "GotErr", "GotEnq",  "GotEot",  "BadCrc", "CommErr",
                                 "GotAck",  "GotAck0",  "GotAck1", "GotNak", "TimeOut", "SentNak", "DoneMsg"};

int g_commStackDepth = 0;

// The ten integer and ten 64-bit options of the action's copy go into the
// model's own object, which is the one the link and the replay use.
void CopyOptions(const tEcrFnct& from, tEcrFnct& to) {
  for (int i = 0; i < tEcrFnct::kOptionCount; ++i) {
    to.SetIntOpt(i, from.GetIntOpt(i));
    to.SetInt64Opt(i, from.GetInt64Opt(i));
  }
}

}  // namespace

QString CommLogTime(const QTime& time) {
  // The system's long time format without a time zone, as log lines have
  // always shown the time.
  QString format = QLocale::system().timeFormat(QLocale::LongFormat);
  format.remove(QLatin1Char('t'));
  return QLocale::system().toString(time, format.trimmed());
}

QString CommLogTime() {
  return CommLogTime(QTime::currentTime());
}

TCommStackScope::TCommStackScope() {
  ++g_commStackDepth;
}

TCommStackScope::~TCommStackScope() {
  --g_commStackDepth;
}

int CommStackDepth() {
  return g_commStackDepth;
}

QString PollStateName(PollState state) {
  return state < std::size(kStateNames) ? QLatin1StringView(kStateNames[state]) : QString::number(state);
}

QString PollMsgName(PollMsg msg) {
  return msg < std::size(kMsgNames) ? QLatin1StringView(kMsgNames[msg]) : QString::number(msg);
}

void TStringLogMemo::AppendToLastLine(const QString& text) {
  if (m_lines.isEmpty())
    m_lines << text;
  else
    m_lines.last() += text;
}

// --- construction ---

TdmCommBase::TdmCommBase(TBare) : TComponent(TBare{}) {}

TdmCommBase::~TdmCommBase() {
  // Packets first: a packet leaves its port as it goes, and none of their
  // handlers may run on a half-destroyed module.
  m_adpEot.reset();
  m_adpAck.reset();
  m_adpNak.reset();
  m_tmrBlock.reset();
}

void TdmCommBase::Create(TComponent* owner) {
  TComponent::Create(owner);
  if (!m_rcvBuf) {
    m_rcvBuf = std::make_unique<TEcrBlock>();
    m_rcvBuf->fill(0);
  }
  if (!m_tmrBlock) {
    m_tmrBlock = std::make_unique<TTickTimer>();
    m_tmrBlock->OnTimer = [this] { TmrBlockTimer(); };
  }
  auto makePacket = [](std::unique_ptr<TDataPacket>& packet, const char* name, const char* start) {
    if (packet) return;
    packet = std::make_unique<TDataPacket>(QLatin1StringView(name));
    packet->SetStartString(QByteArray(start, 2));
    packet->SetEndNone();
    packet->SetIgnoreCase(false);
    packet->SetTimeout(kPacketTimeoutTicks);
  };
  makePacket(m_adpEot, "adpEot", "\x10\x04");
  makePacket(m_adpAck, "adpAck", "\x10\x06");
  makePacket(m_adpNak, "adpNak", "\x10\x15");
}

void TdmCommBase::Create(QObject*, TLogMemo* logMemo, QObject* ownerWindow, uint8_t sessionIndex, TComPort* port,
                         tMachine* machine) {
  if (!m_tmrBlock) Create(static_cast<TComponent*>(nullptr));
  m_logMemo = logMemo;
  m_ownerWindow = ownerWindow;
  m_sessionIndex = sessionIndex;
  m_port = port;
  m_machine = machine;
  BindPacket(*m_adpEot, [this] { adpEotPacket(); });
  BindPacket(*m_adpNak, [this] { adpNakPacket(); });
  BindPacket(*m_adpAck, [this] { adpAckPacket(); });
  if (m_port) {
    if (m_machine) m_port->SetBaudRate(m_machine->BaudRate());
    m_port->SetDataBits(8);
    const tEcr* model = m_machine ? m_machine->GetEcr() : nullptr;
    // The Ma1535 talks with odd parity; every other register without.
    m_port->SetParity(model && model->ModelName() == QLatin1StringView("Ma1535") ? TParity::Odd : TParity::None);
    m_port->SetFlowControl(TFlowControl::Rts);
  }
  m_callback = nullptr;
}

void TdmCommBase::BindPacket(TDataPacket& packet, std::function<void()> handler) {
  packet.SetComPort(m_port);
  packet.OnPacket = [handler = std::move(handler)](const QByteArray&) { handler(); };
}

void TdmCommBase::Stop() {
  for (TDataPacket* packet : {m_adpAck.get(), m_adpNak.get(), m_adpEot.get()}) {
    packet->OnPacket = [this](const QByteArray&) { DefaultPacket(); };
    packet->Disable();
  }
  m_tmrBlock->Stop();
}

// --- actions ---

namespace {

struct TStepDepth {
  int& depth;
  explicit TStepDepth(int& d) : depth(d) { ++depth; }
  ~TStepDepth() { --depth; }
};

}  // namespace

void TdmCommBase::DoAction(tActn& action) {
  BeginOperation();
  const TStepDepth step(m_stepDepth);
  tEcr* model = m_machine ? m_machine->GetEcr() : nullptr;
  if (auto* prgActn = dynamic_cast<tActnPrgBase*>(&action)) {
    tEcrPrg* target = prgActn->Prg();
    tEcrPrg* own = model && target ? model->FindPrgByClass(target->ClassName()) : nullptr;
    if (!own) {
      // Nothing to run: say so at once, or the session would wait for a
      // result until its no-activity check gives up.
      SetFailure(QStringLiteral("Program not found in the register model: ") + (target ? target->PrgName() : QString()));
      Log(FailureText());
      PostResult(MpmFailed);
      return;
    }
    CopyOptions(*target, *own);
    if (action.InheritsFrom(tActnPrgSnd::StaticClass()))
      SendPrg(*own);
    else
      GetPrg(*own);
    return;
  }
  if (auto* rptActn = dynamic_cast<tActnRpt*>(&action)) {
    tEcrRpt* target = rptActn->Rpt();
    tEcrRpt* own = nullptr;
    if (model && target && model->Rpts()) {
      const int32_t index = model->Rpts()->IndexOf(target);
      if (index > 0) own = static_cast<tEcrRpt*>(model->Rpts()->GetItem(index));
    }
    if (!own) {
      SetFailure(QStringLiteral("Report not found in the register model: ") + (target ? target->RptName() : QString()));
      Log(FailureText());
      PostResult(MpmFailed);
      return;
    }
    CopyOptions(*target, *own);
    own->AutoReport = action.AutoReport != 0;
    own->AutoExport = action.AutoExport != 0;
    own->AppendFile = action.AppendFile != 0;
    own->FileName = action.FileName;
    ReadRpt(*own);
    return;
  }
  Log(QStringLiteral("Action not implemented, [This should be an exceptions]"));
  PostResult(MpmFailed);
}

// --- log, trace and results ---

void TdmCommBase::Log(const QString& text) {
  if (m_logMemo) m_logMemo->AddLine(CommLogTime() + QLatin1Char(' ') + text);
}

void TdmCommBase::LogStatus(const QString& text, bool blank) {
  Log(text);
  if (blank && m_logMemo) m_logMemo->AddLine(QString());
}

void TdmCommBase::Notice(const QString& text) {
  Log(text);
  m_notices << text;
}

QStringList TdmCommBase::TakeNotices() {
  return std::exchange(m_notices, {});
}

void TdmCommBase::AppendToLog(const QString& text) {
  if (m_logMemo) m_logMemo->AppendToLastLine(text);
}

void TdmCommBase::Trace(const QString& text) {
  if (m_port && m_port->IsOpen()) m_port->AddTraceEntry(text);
}

void TdmCommBase::PostResult(tMpMessage message) {
  if (message == MpmFailed && m_failure.isEmpty()) m_failure = DescribeFailure();
  m_resultPosted = true;
  PostPollMsg(m_ownerWindow, m_sessionIndex, message);
}

void TdmCommBase::DetachCallback() {
  m_callback = nullptr;
}

void TdmCommBase::RunCallback() {
  // A copy: the machine may install another callback while it runs.
  std::function<void()> callback = m_callback;
  const TStepDepth step(m_stepDepth);
  ++m_callbackRuns;
  if (callback) callback();
}

void TdmCommBase::RunLineEvent(PollMsg event, bool pause) {
  TCommStackScope scope;
  m_event = event;
  m_lineEvent = event;
  if (pause) {
    // What came in with this event runs first. There is no sleep of its own
    // before the machine runs: a sleep held every other session's line with
    // it (with many lines those pauses took a fifth of the time), and a wait
    // would hold this line under every wait begun meanwhile.
    const uint64_t runs = m_callbackRuns;
    ProcessMessages();
    if (m_callbackRuns != runs) {
      // Another line event came and was handled meanwhile. A time-out from
      // before it is stale (that step saw to the timer; run now, it would
      // repeat what the line has just answered); any other event is still
      // handled, as itself.
      if (event == TimeOut) return;
      m_event = event;
    }
  }
  try {
    RunCallback();
  } catch (const std::exception& e) {
    // The step cannot go on: the session hears of it at once instead of
    // waiting for its no-activity check.
    if (m_tmrBlock) m_tmrBlock->Stop();
    m_callback = nullptr;
    SetFailure(QString::fromUtf8(e.what()));
    Log(QString::fromUtf8(e.what()));
    PostResult(MpmFailed);
  }
}

void TdmCommBase::SignalMsg(PollMsg event) {
  HandleLineEvent(event);
}

void TdmCommBase::adpEotPacket() {
  HandleLineEvent(GotEot);
}

void TdmCommBase::adpAckPacket() {
  HandleLineEvent(GotAck);
}

void TdmCommBase::adpNakPacket() {
  HandleLineEvent(GotNak);
}

void TdmCommBase::TmrBlockTimer() {
  try {
    HandleLineEvent(TimeOut);
  } catch (const std::exception&) {
    // The time-out ends here; the session's no-activity check ends a
    // session whose log stops changing.
    if (m_tmrBlock) m_tmrBlock->Stop();
  }
}

// --- receive buffer ---

bool TdmCommBase::StoreFrame(const QByteArray& frame) {
  if (frame.size() > kRcvBufSize) {
    m_rcvLen = 0;
    return false;
  }
  std::memcpy(m_rcvBuf->data(), frame.constData(), static_cast<size_t>(frame.size()));
  m_rcvLen = static_cast<int32_t>(frame.size());
  return true;
}

QByteArray TdmCommBase::RcvBytes() const {
  return QByteArray(reinterpret_cast<const char*>(m_rcvBuf->data()), m_rcvLen);
}

void TdmCommBase::SetRcvLen(int32_t length) {
  m_rcvLen = std::clamp<int32_t>(length, 0, kRcvBufSize);
}

// --- work file ---

QString TdmCommBase::WorkFileName(uint8_t sessionIndex) {
  return InstanceWorkFileName(QCoreApplication::applicationName(), sessionIndex);
}

QString TdmCommBase::WorkFilePath(uint8_t sessionIndex) {
  return QDir(Places::WorkFolder()).filePath(WorkFileName(sessionIndex));
}

void TdmCommBase::OpenWorkFile(QIODevice::OpenMode mode) {
  if (m_workFile.isOpen()) m_workFile.close();
  m_workFile.setFileName(WorkFilePath());
  if (!m_workFile.open(mode))
    throw EEcrWorkFileError(
        QStringLiteral("The work file %1 cannot be opened: %2").arg(m_workFile.fileName(), m_workFile.errorString()));
}

void TdmCommBase::SetAsideMarkedAnswer() {
  if (m_workFile.isOpen()) m_workFile.close();
  if (!::AnswerMarked(WorkFilePath())) return;
  m_answerMarked = false;
  const QString kept = ::KeepMarkedAnswer(WorkFilePath());
  if (kept.isEmpty())
    throw EEcrWorkFileError(QStringLiteral("The work file %1 holds the answer of a read and reset not yet stored, "
                                           "and it cannot be moved aside.")
                                .arg(WorkFilePath()));
  AnswerKept(kept, QStringLiteral("The register has reset this report; its data is kept in ") + kept);
}

void TdmCommBase::AnswerKept(const QString& kept, const QString& text) {
  TellKeptAnswer(kept, m_machine ? m_machine->MachineId() : QString(), text);
  Notice(text);
}

void TdmCommBase::CreateWorkFile() {
  SetAsideMarkedAnswer();
  OpenWorkFile(QIODevice::ReadWrite | QIODevice::Truncate);
  m_workBlockCount = 0;
  EcrWorkFile::WriteInt32(m_workFile, 0);
  WriteWorkBlock();
}

void TdmCommBase::WriteWorkBlock() {
  if (!m_workFile.isOpen()) throw EEcrWorkFileError(QStringLiteral("The work file is not open."));
  m_workFile.seek(m_workFile.size());
  EcrWorkFile::WriteBlock(m_workFile, *m_rcvBuf, m_rcvLen);
  // Out of the program's buffer before the register hears the block was
  // taken: a disk with no room for it says so now, while the register still
  // holds its totals, not after it has reset.
  if (!m_workFile.flush())
    throw EEcrWorkFileError(
        QStringLiteral("The work file %1 cannot be written: %2").arg(m_workFile.fileName(), m_workFile.errorString()));
  ++m_workBlockCount;
}

void TdmCommBase::WriteWorkCount() {
  if (m_workFile.isOpen() && !m_workFile.flush())
    throw EEcrWorkFileError(QStringLiteral("The work file cannot be written."));
  if (!QFile::exists(WorkFilePath()))
    throw EEcrWorkFileError(QStringLiteral("The work file %1 is missing.").arg(WorkFilePath()));
  OpenWorkFile(QIODevice::ReadWrite | QIODevice::ExistingOnly);
  EcrWorkFile::WriteInt32(m_workFile, m_workBlockCount);
  if (!m_workFile.flush() || !m_workFile.seek(0))
    throw EEcrWorkFileError(QStringLiteral("The work file cannot be written."));
}

void TdmCommBase::RewriteWorkFile() {
  SetAsideMarkedAnswer();
  OpenWorkFile(QIODevice::ReadWrite | QIODevice::Truncate);
  m_workBlockCount = 0;
}

bool TdmCommBase::ReadWorkBlock() {
  if (!m_workFile.isOpen()) throw EEcrWorkFileError(QStringLiteral("The work file is not open."));
  if (m_workFile.atEnd()) {
    m_rcvLen = 0;
    return false;
  }
  m_rcvLen = EcrWorkFile::ReadBlock(m_workFile, *m_rcvBuf);
  return true;
}

void TdmCommBase::CloseWorkFile() {
  m_workFile.close();
}

void TdmCommBase::MarkUnstoredAnswer(const tEcrRpt& rpt) {
  const auto failed = [this] {
    return EEcrWorkFileError(
        QStringLiteral("The work file %1 cannot be written to disk: %2").arg(WorkFilePath(), m_workFile.errorString()));
  };
  if (!m_workFile.isOpen() || !m_workFile.flush() || !m_workFile.seek(0)) throw failed();
  EcrWorkFile::WriteInt32(m_workFile, m_workBlockCount);
  if (!m_workFile.flush() || ::fsync(m_workFile.handle()) != 0 || !m_workFile.seek(m_workFile.size())) throw failed();
  m_markedFingerprint = KeptZFingerprint(WorkFilePath());
  // The note is saved safely, which syncs the folder and with it the work
  // file's own entry.
  WriteKeptZNote(WorkFilePath(), rpt, m_machine ? m_machine->MachineId() : QString(), m_eventId);
  m_answerMarked = true;
}

void TdmCommBase::NoteAnswerExported(const tEcrRpt& rpt) {
  if (!m_answerMarked) return;
  WriteKeptZNote(WorkFilePath(), rpt, m_machine ? m_machine->MachineId() : QString(), m_eventId, true);
}

void TdmCommBase::ClearAnswerMark() {
  if (!m_answerMarked) return;
  m_answerMarked = false;
  QFile::remove(KeptZNotePath(WorkFilePath()));
}

QString TdmCommBase::KeepMarkedAnswer() {
  if (m_workFile.isOpen()) m_workFile.close();
  m_answerMarked = false;
  return ::KeepMarkedAnswer(WorkFilePath());
}

bool TdmCommBase::CancelMustWait() const {
  return CurrentState() == PollGood || CurrentState() == PollDone;
}
