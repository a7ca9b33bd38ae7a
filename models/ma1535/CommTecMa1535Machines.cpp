// The receive, send and report state machines of the Ma1535 link. Each is
// the module's protocol callback while its operation runs: every packet and
// every tick of the block timer run it once with the current state and
// event.

#include <QFile>
#include <algorithm>
#include <cmath>
#include <unistd.h>

#include "comm/KeptZReplay.h"
#include "comm/UnstoredAnswers.h"
#include "framework/AllPolls.h"
#include "framework/EcrPrg.h"
#include "framework/EcrRpt.h"
#include "framework/EcrUnit.h"
#include "framework/MachineUnit.h"
#include "framework/PolledDataServices.h"
#include "models/ma1535/CommTecMa1535.h"
#include "platform/Waits.h"
#include "platform/db/Database.h"
#include "platform/db/DbSql.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "tec/program/EcrPrgTecDm.h"
#include "tec/report/EcrRptTec.h"

namespace {

bool Ma1535Finished(PollState state) {
  return state == PollDone || state == PollFailed;
}

QString Ma1535Message(const std::exception& e) {
  return QString::fromUtf8(e.what()).split(u'\n', Qt::SkipEmptyParts).join(QStringLiteral(": "));
}

const QString kOpeningClass = QStringLiteral("tEcrPrgTecMA1535Default");
const QString kChangeClass = QStringLiteral("tEcrPrgTecMa1535PLUChange");

}  // namespace

// --- helpers ---

bool TdmCommTecMa1535::BeginRun(bool hasObject) {
  if (m_ended || !hasObject) return false;
  const PollMsg arrived = CurrentEvent();
  const uint64_t runs = CallbackRuns();
  ProcessMessages();
  if (m_ended) return false;
  if (CallbackRuns() != runs) {
    // Another event was handled meanwhile: a time-out from before it is stale.
    if (arrived == TimeOut) return false;
    SetCurrentEvent(arrived);
  }
  return true;
}

void TdmCommTecMa1535::OpenRun(const QString& prefix) {
  TmrBlock().Stop();
  Trace(prefix + PollStateName(CurrentState()) + QStringLiteral("-Msg_") + PollMsgName(CurrentEvent()));
}

bool TdmCommTecMa1535::RetryStep(int limit) {
  if (RetryCount < limit) {
    ++RetryCount;
    return true;
  }
  SetCurrentState(PollFailed);
  return false;
}

void TdmCommTecMa1535::SendNak() {
  ++NakCount;
  if (NakCount > 4) {
    SetCurrentState(PollFailed);
    return;
  }
  Pause(36);
  const qint64 at = LineFreeAt();
  if (!Send(NakFrame())) return;
  m_nakOpen = true;
  m_nakAt = at;
  m_sentSinceNak = 0;
  StartTimer();
  Arm({&adpEot(), &adpBlk(), FirstBlockAgain(), &adpNak()});
}

TDataPacket* TdmCommTecMa1535::FirstBlockAgain() {
  // Once the register has gone on to block 2 it never says the first again.
  return GotFirstBlock && LastBlockNo == m_firstBlockNo ? &adpFirstAgain() : nullptr;
}

void TdmCommTecMa1535::SendIgnoringFailure(const QByteArray& bytes) {
  const PollState state = CurrentState();
  if (!Send(bytes)) SetCurrentState(state);
}

void TdmCommTecMa1535::SendContinue() {
  if (!Send(ContinueCommand())) return;
  ++RegisterMayBeAt;
  if (m_nakOpen) ++m_sentSinceNak;
}

bool TdmCommTecMa1535::AnswersNak() {
  // A packet that was whole before the NAK went out was sent before it.
  if (!m_nakOpen || m_blockAt < m_nakAt) return false;
  m_nakOpen = false;
  return true;
}

void TdmCommTecMa1535::ContinueOrAsk(int32_t number) {
  Arm({&adpEot(), &adpBlk(), FirstBlockAgain()});
  if (RegisterMayBeAt <= number) {
    StartTimer();
    Pause(1);
    SendContinue();
  } else if (m_nakOpen) {
    // The answer to the NAK out tells where the register is.
    StartTimer();
  } else {
    AppendToLog(QStringLiteral("?"));
    SendNak();
  }
}

bool TdmCommTecMa1535::EndAfterDamagedBlock(const QString& what) {
  if (RegisterMayBeAt > LastBlockNo + 1) {
    // A continue the register took for a later block than the PC meant may
    // have moved it past a block the line lost: its end packet then comes
    // right behind the block before that one, and nothing tells the two
    // apart. A read and reset short of a block would reset totals never
    // stored.
    SetFailure(QStringLiteral("The register ended the %1 after block %2, but it may have gone on past a block that "
                              "did not arrive; the %1 is not saved.")
                   .arg(what)
                   .arg(LastBlockNo));
    LogStatus(FailureText(), true);
    Trace(QStringLiteral("End_after_continue_ahead"));
    SetCurrentState(PollFailed);
    return true;
  }
  // The block the PC got damaged was never said again: the register took
  // something for its continue and went on, so the answer lacks that block.
  if (LastMsg != BadCrc && LastMsg != CommErr) return false;
  SetFailure(QStringLiteral("The register ended the %1 right after block %2, which did not arrive whole; the %1 is "
                            "not saved.")
                 .arg(what)
                 .arg(LastBlockNo + 1));
  LogStatus(FailureText(), true);
  Trace(QStringLiteral("End_after_damaged_block"));
  SetCurrentState(PollFailed);
  return true;
}

void TdmCommTecMa1535::TakeBlock(int later, const QString& what) {
  const int32_t number = ReceivedBlockNo;
  const bool answersNak = AnswersNak();
  if (GotFirstBlock && number == LastBlockNo) {
    // The register sent the block again: it missed the continue, or said
    // the block again while the continue was on its way. The block is in
    // the work file already and goes in once; it is continued again only
    // when the register cannot have taken the first continue.
    AppendToLog(QStringLiteral("R"));
    // Only a block it says again on its own is a retry. One said again for
    // a NAK was asked for, and the NAK counts against its own limit: the
    // asking after a lost continue (two answers on the block) would
    // otherwise leave one repeat to spare for a slow PC.
    if (!answersNak && !RetryStep()) return;
    if (answersNak && m_sentSinceNak > 0) {
      // It was on this block when it heard the NAK, and the continues sent
      // after the NAK are yet to come.
      RegisterMayBeAt = number + m_sentSinceNak;
      Arm({&adpEot(), &adpBlk(), FirstBlockAgain()});
      StartTimer();
      return;
    } else if (answersNak && ++m_nakAnswersOnBlock >= 2) {
      // It was on this block when it heard the NAK, twice: the continue it
      // missed was lost, not late. Once could be a packet it said again on
      // its own while a late continue was still on its way.
      RegisterMayBeAt = number;
    }
    ContinueOrAsk(number);
    return;
  }
  if (GotFirstBlock && number != LastBlockNo + 1) {
    // A register that took something for the continue of a block the PC
    // never got whole has gone on: that answer has a gap and is not stored.
    SetFailure(QStringLiteral("Block %1 of the %2 is missing (the register sent block %3); the %2 is not saved.")
                   .arg(LastBlockNo + 1)
                   .arg(what)
                   .arg(number));
    LogStatus(FailureText(), true);
    Trace(QStringLiteral("Block_missing"));
    SetCurrentState(PollFailed);
    return;
  }
  AppendToLog(QStringLiteral("P"));
  LastMsg = GotBlock;
  RetryCount = 0;
  NakCount = 0;
  Disarm({&adpEot(), &adpBlk(), &adpFirstAgain(), &adpAck(), &adpNak()});
  try {
    if (!GotFirstBlock) {
      CreateWorkFile();
      GotFirstBlock = true;
      m_firstBlockNo = number;
      adpFirstAgain().SetPacketSize(adpBlk().PacketSize());
      adpBlk().SetStartAnyByte();
      adpBlk().SetPacketSize(later);
    } else {
      WriteWorkBlock();
    }
  } catch (const std::exception& e) {
    SetFailure(Ma1535Message(e));
    LogStatus(FailureText(), true);
    SetCurrentState(PollFailed);
    return;
  }
  LastBlockNo = number;
  m_nakAnswersOnBlock = 0;
  RegisterMayBeAt = std::max(RegisterMayBeAt, number);
  ContinueOrAsk(number);
}

void TdmCommTecMa1535::DataPhaseEvent(int later, const QString& what) {
  const PollMsg event = CurrentEvent();
  SetCurrentState(PollNextBlk);
  switch (event) {
    case GotBlock:
      TakeBlock(later, what);
      break;
    case BadCrc:
    case CommErr:
      AppendToLog(event == CommErr ? QStringLiteral("c") : QStringLiteral("C"));
      LastMsg = event;
      if (RetryStep()) SendNak();
      break;
    case TimeOut:
      AppendToLog(QStringLiteral("T"));
      if (!RetryStep()) break;
      if (LastMsg == GotAck) {
        // No block yet after the acknowledged request: continue again.
        Pause(15);
        Arm({&adpEot(), &adpBlk(), FirstBlockAgain()});
        StartTimer();
        Send(ContinueCommand());
      } else {
        // Whether the continue or the next block went astray, a continue
        // sent again after a lost block would skip it: the register is
        // asked for its last packet instead.
        SendNak();
      }
      break;
    case GotNak:
      // The register could not read what the PC sent last.
      AppendToLog(QStringLiteral("N"));
      if (!RetryStep()) break;
      Arm({&adpEot(), &adpBlk(), FirstBlockAgain()});
      StartTimer();
      if (LastMsg == GotBlock || LastMsg == GotAck)
        SendContinue();
      else
        SendNak();
      break;
    default:
      break;
  }
}

bool TdmCommTecMa1535::NextSendFrame() {
  if (!ReadWorkBlock()) {
    SetRcvLen(0);
    return false;
  }
  int32_t number = 0;
  // Every block of the changed PLUs carries the number 0, after a pause.
  if (CurrentPrg() && CurrentPrg()->ClassName() == kChangeClass)
    Pause(20);
  else
    number = ++SendBlockNo;
  SendFrame = Framed(BlockNumber(number) + RcvBytes());
  return true;
}

// ---------------------------------------------------------------------------
// Receive a program table (the log-on is one).

void TdmCommTecMa1535::GetPrgMachine() {
  if (!BeginRun(CurrentPrg() != nullptr)) return;
  OpenRun(QStringLiteral("GetPrg-"));
  tEcrPrg& prg = *CurrentPrg();
  const PollMsg event = CurrentEvent();
  const QString name = prg.PrgName();
  const int later = LaterPrgPacket(prg.PrgRecSize());
  if (event == TimeOut && adpBlk().Collecting()) {
    // A block is coming in: its own time-out drops it if it stalls.
    AppendToLog(QStringLiteral("G"));
    StartTimer();
    return;
  }
  auto runAs = [this](PollState state, PollMsg msg) {
    SetCurrentState(state);
    SetCurrentEvent(msg);
    GetPrgMachine();
  };
  auto noData = [&] {
    LogStatus(QStringLiteral("No Data in Program ") + name, false);
    LogStatus(QStringLiteral("Poll Canceled"), false);
    Pause(20);
    SendIgnoringFailure(ContinueCommand());
    Pause(20);
    SetCurrentState(PollDone);
  };

  switch (CurrentState()) {
    case PollInit: {
      GotFirstBlock = false;
      if (event == InitMsg) {
        RetryCount = 0;
        NakCount = 0;
        LogStatus(QStringLiteral("Saving Program ") + name, true);
        Trace(QStringLiteral("Saving_Program_") + name);
      }
      if (prg.ClassName() == kOpeningClass) {
        // The opening program asks the register nothing.
        try {
          RewriteWorkFile();
          EcrWorkFile::WriteInt32(WorkFile(), 0);
          CloseWorkFile();
          SetCurrentState(PollDone);
        } catch (const std::exception& e) {
          SetFailure(Ma1535Message(e));
          LogStatus(FailureText(), true);
          SetCurrentState(PollFailed);
        }
        break;
      }
      uint8_t code = 0;
      if (!OneByteCode(TecPrgCode(prg), &code)) {
        SetFailure(QStringLiteral("The register knows no code for the program ") + name);
        LogStatus(FailureText(), true);
        SetCurrentState(PollFailed);
        break;
      }
      SetInterval(4000);
      adpAck().Disable();
      ExpectFirstBlock(FirstPrgPacket(prg.PrgRecSize()));
      Arm({&adpEot(), &adpBlk(), FirstBlockAgain(), &adpNak()});
      if (!Send(Request(kReadRequest, MachineByte(), code))) break;
      Pause(2);
      StartTimer();
      SetCurrentState(PollSntSelct);
      break;
    }

    case PollSntSelct:
      if (event == GotBlock || event == BadCrc || event == CommErr) {
        SetInterval(3000);
        DataPhaseEvent(later, QStringLiteral("program"));
      } else if (event == GotNak) {
        AppendToLog(QStringLiteral("N"));
        if (RetryStep()) {
          runAs(PollInit, event);
          return;
        }
      } else if (event == TimeOut) {
        Pause(15);
        AppendToLog(QStringLiteral("T"));
        if (RetryStep()) {
          runAs(PollInit, event);
          return;
        }
      } else if (event == GotEot) {
        noData();
      }
      break;

    case PollNextBlk:
      if (event != GotEot) {
        SetInterval(3000);
        DataPhaseEvent(later, QStringLiteral("program"));
      } else {
        if (!GotFirstBlock) {
          noData();
          break;
        }
        if (EndAfterDamagedBlock(QStringLiteral("program"))) break;
        SendIgnoringFailure(ContinueCommand());
        AppendToLog(QStringLiteral("E"));
        LogStatus(QStringLiteral("Saving Program to Database "), false);
        try {
          WriteWorkCount();
          prg.ReadRcvdFile(WorkFile());
          CloseWorkFile();
          AppendToLog(QStringLiteral("Completed."));
          SetCurrentState(PollDone);
        } catch (const std::exception& e) {
          CloseWorkFile();
          SetFailure(Ma1535Message(e));
          LogStatus(FailureText(), true);
          SetCurrentState(PollFailed);
        }
      }
      break;

    default:
      break;
  }
  if (!m_ended && Ma1535Finished(CurrentState())) EndReceive();
}

void TdmCommTecMa1535::EndReceive() {
  m_ended = true;
  const bool good = CurrentState() == PollDone;
  if (!good) AppendToLog(QStringLiteral("F"));
  tEcr* model = Machine() ? Machine()->GetEcr() : nullptr;
  const TClass* next = good && CurrentPrg() ? CurrentPrg()->GetNextPrgClass() : nullptr;
  if (tEcrPrg* follower = next && model ? model->FindPrgByClass(next->Name()) : nullptr) {
    GetPrg(*follower);
    return;
  }
  StopLine();
  ProcessMessages();
  PostEnd(QStringLiteral("GetPrgCmplt-"), good);
}

// ---------------------------------------------------------------------------
// Send a program table.

void TdmCommTecMa1535::SndPrgMachine() {
  if (!BeginRun(CurrentPrg() != nullptr)) return;
  OpenRun(QStringLiteral("SndPrg-"));
  Disarm({&adpAck(), &adpNak(), &adpEot()});
  tEcrPrg& prg = *CurrentPrg();
  const PollMsg event = CurrentEvent();
  const QString name = prg.PrgName();
  // Sends the frame of the step (again) and waits for its acknowledgement,
  // the block timer running from the frame on.
  auto sendFrame = [this] {
    Arm({&adpAck(), &adpNak()});
    StartTimer();
    if (!Send(SendFrame)) return false;
    Pause(1);
    return true;
  };
  auto nextBlock = [&] {
    bool more = false;
    try {
      more = NextSendFrame();
    } catch (const std::exception& e) {
      SetFailure(Ma1535Message(e));
      LogStatus(FailureText(), true);
      SetCurrentState(PollFailed);
      return;
    }
    if (!more) {
      AppendToLog(QStringLiteral("Unexpected EOF"));
      Trace(QStringLiteral("Unexpected_EOF"));
      SetFailure(QStringLiteral("The send file of %1 ended before its last block.").arg(name));
      SetCurrentState(PollFailed);
      return;
    }
    if (!sendFrame()) return;
    ++BlocksSent;
    SetCurrentState(PollSndNxtBlk);
  };

  switch (CurrentState()) {
    case PollInit: {
      if (event != InitMsg) break;
      try {
        RewriteWorkFile();
        prg.WriteSendFile(WorkFile(), true);
        if (!WorkFile().flush() || !WorkFile().seek(0))
          throw EEcrWorkFileError(QStringLiteral("The work file cannot be written."));
        BlocksTotal = EcrWorkFile::ReadInt32(WorkFile());
      } catch (const std::exception& e) {
        // A send file that could not be written whole sends nothing.
        SetFailure(Ma1535Message(e));
        if (dynamic_cast<const EEcrPrgPackError*>(&e)) {
          // A value the user must put right: told with the event, and not tried again.
          SetFailedOnData();
          Notice(QString::fromUtf8(e.what()));
        } else {
          LogStatus(FailureText(), true);
        }
        CloseWorkFile();
        SetCurrentState(PollFailed);
        break;
      }
      Trace(QStringLiteral("Sending_%1_blocks.").arg(BlocksTotal));
      if (BlocksTotal <= 0) {
        LogStatus(QStringLiteral("No Data for: ") + name, true);
        SetCurrentState(PollCanceled);
        SetCurrentEvent(GotEot);
        SndPrgMachine();
        return;
      }
      uint8_t code = 0;
      if (!OneByteCode(TecPrgCode(prg), &code)) {
        SetFailure(QStringLiteral("The register knows no code for the program ") + name);
        LogStatus(FailureText(), true);
        SetCurrentState(PollFailed);
        break;
      }
      RetryCount = 0;
      NakCount = 0;
      BlocksSent = 0;
      LogStatus(QStringLiteral("Sending Program ") + name, true);
      Trace(QStringLiteral("Sending_Program_") + name);
      SetInterval(2000);
      SendFrame = Request(kSendRequest, MachineByte(), code);
      if (sendFrame()) SetCurrentState(PollSntCmnd);
      break;
    }

    case PollSntCmnd:
      if (event == GotAck) {
        AppendToLog(QStringLiteral("A"));
        LastMsg = event;
        RetryCount = 0;
        nextBlock();
      } else if (event == TimeOut || event == GotNak) {
        AppendToLog(event == TimeOut ? QStringLiteral("T") : QStringLiteral("N"));
        if (RetryStep()) sendFrame();
      }
      break;

    case PollSndNxtBlk:
      if (event == GotAck) {
        AppendToLog(QStringLiteral("A"));
        LastMsg = event;
        RetryCount = 0;
        if (BlocksSent < BlocksTotal) {
          nextBlock();
        } else {
          SendFrame = EndFrame();
          if (sendFrame()) SetCurrentState(PollDone);
        }
      } else if (event == GotNak) {
        AppendToLog(QStringLiteral("N"));
        LastMsg = event;
        if (RetryStep(5)) sendFrame();
      } else if (event == TimeOut) {
        AppendToLog(QStringLiteral("T"));
        if (RetryStep()) sendFrame();
      }
      break;

    case PollDone:
      // The end frame waits for its acknowledgement like every block.
      if (event == GotAck) {
        Disarm({&adpAck(), &adpBlk(), &adpFirstAgain(), &adpNak()});
        SetCurrentState(PollGood);
      } else if (event == GotNak || event == TimeOut) {
        AppendToLog(event == TimeOut ? QStringLiteral("T") : QStringLiteral("N"));
        if (RetryStep(event == GotNak ? 5 : 4)) sendFrame();
      }
      break;

    case PollCanceled:
      if (event == GotEot) {
        LogStatus(QStringLiteral("Poll Canceled"), false);
        SetCurrentState(PollGood);
      } else {
        SetCurrentState(PollFailed);
      }
      break;

    default:
      break;
  }
  if (!m_ended && (CurrentState() == PollGood || CurrentState() == PollFailed)) EndSend();
}

void TdmCommTecMa1535::EndSend() {
  m_ended = true;
  tEcrPrg* prg = CurrentPrg();
  const bool good = CurrentState() == PollGood;
  if (good && prg) {
    AppendToLog(QStringLiteral("E"));
    if (auto* tec = dynamic_cast<tEcrPrgTec*>(prg)) tec->MarkSent();
    tEcr* model = Machine() ? Machine()->GetEcr() : nullptr;
    const TClass* next = prg->GetNextPrgClass();
    if (tEcrPrg* follower = next && model ? model->FindPrgByClass(next->Name()) : nullptr) {
      StopLine();
      SendPrg(*follower);
      return;
    }
  } else {
    AppendToLog(QStringLiteral("F"));
    // Nothing of the program counts as sent.
    if (prg) prg->SetLastSnt(m_lastSntBefore);
  }
  StopLine();
  PostEnd(QStringLiteral("SndPrgComplt-"), good);
}

// ---------------------------------------------------------------------------
// Read a report.

void TdmCommTecMa1535::ReadRptMachine() {
  if (!BeginRun(CurrentRpt() != nullptr)) return;
  tEcrRpt& rpt = *CurrentRpt();
  const PollMsg event = CurrentEvent();
  if (event == TimeOut && adpBlk().Collecting()) {
    AppendToLog(QStringLiteral("G"));
    StartTimer();
    return;
  }
  OpenRun(QStringLiteral("ReadRpt-"));
  Disarm({&adpEot(), &adpBlk(), &adpFirstAgain(), &adpAck(), &adpNak()});
  const QString name = rpt.RptName();
  auto sendRequest = [this, &rpt, &name] {
    uint8_t code = 0;
    if (!OneByteCode(TecRptCode(rpt), &code)) {
      SetFailure(QStringLiteral("The register knows no code for the report ") + name);
      LogStatus(FailureText(), true);
      SetCurrentState(PollFailed);
      return;
    }
    Arm({&adpEot(), &adpBlk(), FirstBlockAgain(), &adpNak()});
    if (!Send(Request(kReadRequest, MachineByte(), code))) return;
    Pause(2);
    StartTimer();
    SetCurrentState(PollSntCmnd);
  };

  switch (CurrentState()) {
    case PollInit:
      Pause(18);
      GotFirstBlock = false;
      if (event == InitMsg) {
        RetryCount = 0;
        NakCount = 0;
        LogStatus(QStringLiteral("Reading Report ") + name, true);
        Trace(QStringLiteral("Reading_Report_") + name);
      }
      SetInterval(4000);
      ExpectFirstBlock(kFirstReportPacket);
      sendRequest();
      break;

    case PollSntCmnd:
      if (event == GotBlock || event == BadCrc || event == CommErr) {
        DataPhaseEvent(kLaterReportPacket, QStringLiteral("report"));
      } else if (event == GotAck) {
        AppendToLog(QStringLiteral("A"));
        LastMsg = event;
        ResetWorkBlockCount();
        RetryCount = 0;
        NakCount = 0;
        Arm({&adpBlk(), FirstBlockAgain(), &adpEot()});
        StartTimer();
        Send(ContinueCommand());
        SetCurrentState(PollNextBlk);
      } else if (event == TimeOut || event == GotNak) {
        // The request again, armed for its answer as the first time.
        AppendToLog(event == TimeOut ? QStringLiteral("T") : QStringLiteral("N"));
        if (RetryStep()) {
          Pause(15);
          sendRequest();
        }
      } else if (event == GotEot) {
        NoReportData();
      }
      break;

    case PollNextBlk:
      if (event != GotEot) {
        DataPhaseEvent(kLaterReportPacket, QStringLiteral("report"));
      } else {
        if (GotFirstBlock && EndAfterDamagedBlock(QStringLiteral("report"))) {
          // Nothing stored, nothing reset.
        } else if (GotFirstBlock) {
          SetCurrentState(PollGood);
          RptGood();
        } else {
          NoReportData();
        }
      }
      break;

    case PollGood:
      if (m_awaitReset) RptAwaitReset();
      break;

    default:
      break;
  }
  if (!m_ended && Ma1535Finished(CurrentState())) EndReport();
}

void TdmCommTecMa1535::NoReportData() {
  // The register has nothing of the report: nothing is stored, nothing reset.
  SetFailure(QStringLiteral("The register sent no data for the report %1; nothing was stored.").arg(CurrentRpt()->RptName()));
  LogStatus(QStringLiteral("No Data in Report ") + CurrentRpt()->RptName(), true);
  SetCurrentState(PollFailed);
}

void TdmCommTecMa1535::RptGood() {
  tEcrRpt& rpt = *CurrentRpt();
  // The register hears that its end packet was taken.
  Pause(2);
  SendIgnoringFailure(ContinueCommand());
  AppendToLog(QStringLiteral("E"));
  LogStatus(QStringLiteral("Saving Report to Database "), false);
  const bool z = rpt.GetIntOpt(RptOptMode) == 1;
  const bool clearOnly = z && rpt.GetIntOpt(RptOptZReport) == 1;
  const int32_t pollBefore = rpt.PollId();
  m_storedPoll = 0;
  try {
    WriteWorkCount();
    // The answer is on disk before anything of it is stored or reset.
    if (!WorkFile().flush() || ::fsync(WorkFile().handle()) != 0)
      throw EEcrWorkFileError(QStringLiteral("The work file %1 cannot be written to disk.").arg(WorkFilePath()));
    if (!clearOnly) {
      // A Z is stored marked as not reset until the register confirms its reset.
      struct TMarked {
        tEcrRpt& rpt;
        ~TMarked() { rpt.ResetNotConfirmed = false; }
      } marked{rpt};
      rpt.ResetNotConfirmed = z;
      rpt.ReadRptFile(WorkFile());
      if (rpt.PollId() == pollBefore)
        throw EEcrNoPollStored(
            QStringLiteral("The register's answer to %1 had nothing to store; nothing of it was stored.").arg(rpt.RptName()));
      m_storedPoll = rpt.PollId();
      if (!rpt.AutoExportFailure().isEmpty()) Notice(rpt.AutoExportFailure());
    }
    CloseWorkFile();
  } catch (const std::exception& e) {
    CloseWorkFile();
    SetFailure(Ma1535Message(e));
    LogStatus(FailureText(), true);
    if (z) {
      if (rpt.LastReadStored()) {
        // Stored, and what follows its store failed: the reset goes, the poll stays.
        m_storedPoll = rpt.PollId();
        SetPollKept();
      } else {
        Notice(QStringLiteral("The read and reset of %1 could not be stored; the register was not told to reset and "
                              "keeps its totals.")
                   .arg(rpt.RptName()));
      }
    }
    try {
      rpt.DeleteLastPoll();
    } catch (const std::exception& e2) {
      LogStatus(Ma1535Message(e2), true);
    }
    if (!(z && rpt.LastReadStored())) {
      SetCurrentState(PollFailed);
      return;
    }
  }
  if (!z) {
    LogStatus(QStringLiteral("Save Completed"), true);
    SetCurrentState(PollDone);
    return;
  }
  m_awaitReset = true;
  m_resetTries = 0;
  m_resetAsks = 0;
  m_resetHeard = InitMsg;
  SendReset();
}

void TdmCommTecMa1535::SendReset() {
  uint8_t code = 0;
  OneByteCode(TecRptCode(*CurrentRpt()), &code);
  SetInterval(4000);
  Arm({&adpAck(), &adpEot(), &adpNak()});
  LinkMoment("ResetSent");
  if (!Send(Request(kResetRequest, MachineByte(), code))) return;
  StartTimer();
}

void TdmCommTecMa1535::RptAwaitReset() {
  tEcrRpt& rpt = *CurrentRpt();
  const PollMsg event = CurrentEvent();
  bool refused = false;
  bool unknown = false;
  switch (event) {
    case GotAck:
      m_awaitReset = false;
      AppendToLog(QStringLiteral("A"));
      SetRegisterMayHaveReset();
      ConfirmReset(m_storedPoll);
      if (!PollKept()) LogStatus(QStringLiteral("Save Completed"), true);
      Pause(30);
      SetCurrentState(PollKept() ? PollFailed : PollDone);
      return;
    case GotEot:
      // The register still waits for the continue of its end packet, and has
      // not reset: it hears the continue again, then the reset.
      m_resetHeard = event;
      AppendToLog(QStringLiteral("e"));
      if (++m_resetAsks > kResetAsks) {
        refused = true;
        break;
      }
      Pause(2);
      Send(ContinueCommand());
      SendReset();
      return;
    case GotNak:
    case CommErr:
    case BadCrc:
      m_resetHeard = GotNak;
      AppendToLog(QStringLiteral("N"));
      if (++m_resetTries > 4) {
        refused = true;
        break;
      }
      Pause(15);
      SendReset();
      return;
    case TimeOut:
      AppendToLog(QStringLiteral("T"));
      if (++m_resetTries > 4) {
        // Asked whether it was refused or answered in vain, nobody knows.
        refused = m_resetHeard == GotNak || m_resetHeard == GotEot;
        unknown = !refused;
        break;
      }
      Pause(15);
      SendReset();
      return;
    default:
      Arm({&adpAck(), &adpEot(), &adpNak()});
      StartTimer();
      return;
  }
  m_awaitReset = false;
  if (unknown) {
    SetRegisterMayHaveReset();
    Trace(QStringLiteral("Reset_not_confirmed"));
    Notice(QStringLiteral("The register did not confirm its reset of the report %1: the poll is stored and marked so; "
                          "it may still hold these totals.")
               .arg(rpt.RptName()));
    SetCurrentState(PollKept() ? PollFailed : PollDone);
    return;
  }
  if (refused) {
    // The register said it has not reset: a poll of those totals would
    // count them a second time with the next read and reset.
    Trace(QStringLiteral("Reset_refused"));
    TakeBackPoll(m_storedPoll);
    SetFailure(QStringLiteral("The register did not reset the report %1; the read is not stored, and the register "
                              "keeps its totals.")
                   .arg(rpt.RptName()));
    Notice(FailureText());
    SetCurrentState(PollFailed);
  }
}

void TdmCommTecMa1535::ConfirmReset(int32_t pollId) {
  if (pollId <= 0) return;
  try {
    TDatabase& db = CurrentRpt()->Database();
    const QString polls = db.FindTable(QStringLiteral("AllPolls"));
    if (polls.isEmpty()) return;
    db.Exec(QStringLiteral("UPDATE %1 SET %2 = NULL WHERE %3 = ?")
                .arg(DbSql::Quote(polls), DbSql::Quote(QLatin1StringView(kResetNotConfirmedColumn)),
                     DbSql::Quote(QStringLiteral("Poll Id"))),
            {pollId}, QStringLiteral("Noting the reset of the poll"), polls);
  } catch (const std::exception& e) {
    // The poll stays marked as not confirmed, which errs on the safe side.
    LogStatus(Ma1535Message(e), false);
  }
}

void TdmCommTecMa1535::TakeBackPoll(int32_t pollId) {
  if (pollId <= 0) return;
  tEcrRpt& rpt = *CurrentRpt();
  try {
    TDatabase& db = rpt.Database();
    const QString polls = db.FindTable(QStringLiteral("AllPolls"));
    const QString rows = db.FindTable(rpt.TableName());
    const QString pollIdColumn = DbSql::Quote(QStringLiteral("Poll Id"));
    // The poll and its rows go together, or neither.
    TTransaction transaction(db);
    if (!rows.isEmpty())
      db.Exec(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(DbSql::Quote(rows), pollIdColumn), {pollId},
              QStringLiteral("Taking back the poll's rows"), rows);
    if (!polls.isEmpty())
      db.Exec(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(DbSql::Quote(polls), pollIdColumn), {pollId},
              QStringLiteral("Taking back the poll"), polls);
    transaction.Commit();
  } catch (const std::exception& e) {
    Notice(QStringLiteral("Poll %1 of %2 holds totals the register did not reset, and it could not be taken back: %3")
               .arg(pollId)
               .arg(rpt.RptName(), Ma1535Message(e)));
  }
}

void TdmCommTecMa1535::EndReport() {
  m_ended = true;
  const bool good = CurrentState() == PollDone;
  if (!good) AppendToLog(QStringLiteral("F"));
  m_awaitReset = false;
  StopLine();
  ProcessMessages();
  // The line rests a moment before the session goes on: what the register
  // still says after its answer is not taken for the answer to what comes next.
  const uint32_t serial = OperationSerial();
  m_postTimer.disconnect();
  QObject::connect(&m_postTimer, &QTimer::timeout, [this, serial, good] {
    // A session that let the link go (its Cancel) hears nothing more of it.
    if (OperationSerial() != serial || ResultPosted() || !HasCallback()) return;
    PostEnd(QStringLiteral("ReadRptCmplt-"), good);
  });
  PausedTicks += 18;
  m_postTimer.start(static_cast<int>(std::lround(18 * kTickMs * TimeScale())));
}
