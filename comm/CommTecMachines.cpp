// The send, receive and report state machines of the TEC link. Each is the
// module's protocol callback while its operation runs: every line event and
// the block timer run it with the current state and event. "Run as" calls the
// machine again at once within the same event.

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <bit>
#include <cstdio>

#include "comm/CommTec.h"
#include "comm/KeptZReplay.h"
#include "comm/UnstoredAnswers.h"
#include "framework/EcrPrg.h"
#include "framework/EcrRpt.h"
#include "framework/EcrUnit.h"
#include "framework/MachineUnit.h"
#include "platform/SafeSave.h"
#include "platform/Waits.h"
#include "platform/serial/ComPort.h"
#include "tec/program/EcrPrgTecDm.h"
#include "tec/report/EcrRptTec.h"

namespace {

bool Finished(PollState state) {
  return state == PollDone || state == PollFailed;
}

// The value of two hexadecimal digits, or -1 when they are not.
int HexByte(uint8_t high, uint8_t low) {
  auto digit = [](uint8_t c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  };
  const int h = digit(high), l = digit(low);
  return h < 0 || l < 0 ? -1 : h * 16 + l;
}

QString HexText(int value) {
  return QStringLiteral("%1").arg(value & 0xFF, 2, 16, QLatin1Char('0')).toUpper();
}

// How often the register is answered again while its EOT after the last
// block of a read and reset is awaited, and how many block times pass
// without a word from it, before the poll is stored unconfirmed.
constexpr int kResetEotAnswers = 8;
constexpr int kResetEotTimeOuts = 4;

QString Message(const std::exception& e) {
  return QString::fromUtf8(e.what());
}

}  // namespace

// ---------------------------------------------------------------------------
// Send a program table.

void TdmCommTec::SndPrgMachine() {
  if (m_ended || !CurrentPrg()) return;
  ProcessMessages();
  if (m_ended) return;
  const TStep step = BeginStep();
  tEcrPrg& prg = *CurrentPrg();
  const PollMsg event = CurrentEvent();
  const QByteArray code = TecPrgCode(prg);
  auto runAs = [this](PollState state, PollMsg msg) {
    SetCurrentState(state);
    SetCurrentEvent(msg);
    SndPrgMachine();
  };

  switch (CurrentState()) {
    case PollInit:
      if (event == InitMsg) {
        try {
          RewriteWorkFile();
          prg.WriteSendFile(WorkFile(), true);
          if (!WorkFile().flush() || !WorkFile().seek(0))
            throw EEcrWorkFileError(QStringLiteral("The work file cannot be written."));
          BlockCount = EcrWorkFile::ReadInt32(WorkFile());
        } catch (const std::exception& e) {
          // A send file that could not be written whole sends nothing.
          if (dynamic_cast<const EEcrPrgPackError*>(&e)) {
            // A value the user must put right: told with the event, and not tried again.
            SetFailedOnData();
            SetFailure(Message(e).split(u'\n', Qt::SkipEmptyParts).join(QStringLiteral(": ")));
            Notice(Message(e));
          } else {
            LogStatus(Message(e), true);
          }
          CloseWorkFile();
          SetCurrentState(PollFailed);
          break;
        }
        Trace(QStringLiteral("Sending_%1_blocks.").arg(BlockCount));
        if (BlockCount <= 0) {
          LogStatus(QStringLiteral("No Data for: ") + prg.PrgName(), true);
          runAs(PollDone, event);
          return;
        }
        NakCount = 0;
        CommandRefusals = 0;
        StepRetries = 0;
        BlockNo = 0;
        ResendBlock = false;
        SendFrame.clear();
        LogStatus(QStringLiteral("Sending Program ") + prg.PrgName(), true);
        Trace(QStringLiteral("Sending_Program_") + prg.PrgName());
        TerminalsLeft = 0;
        const QString model = ModelName();
        if (model == QLatin1StringView("Fs2600") || model == QLatin1StringView("Fs1650") ||
            model == QLatin1StringView("Ma1650"))
          TerminalsLeft = InLineTerminals();
      }
      SetInterval(2000);
      Arm({&adpAck0(), &adpAck1(), &adpNak(), &adpEot()});
      StartTimer();
      OpenWithSelect();
      break;

    case PollSntSelct:
      if (event == GotAck0) {
        Marks(QStringLiteral("a"));
        StepRetries = 0;
        Arm({&adpAck1(), &adpAck0(), &adpNak()});
        StartTimer();
        SetCurrentState(PollSntCmnd);
        SendCommand(0x1D, '4', code, 0, true);
      } else if (event == GotEot || event == GotAck1 || event == GotNak || event == TimeOut) {
        Marks(MarkOf(event));
        if (Retry()) {
          runAs(PollInit, event);
          return;
        }
        break;
      }
      break;

    case PollSntCmnd:
      if (event == GotAck1) {
        Marks(QStringLiteral("A"));
        StepRetries = 0;
        CommandRefusals = 0;
        ResetWorkBlockCount();
        SetInterval(3000);
        Arm({&adpBlk()});
        if (BlockNo != 3 && BlockNo != 4) Arm({&adpEot()});
        StartTimer();
        if (!SendEot()) break;
        Pause(10);
        SetCurrentState(PollNextBlk);
        SendPoll();
      } else if (RetryCommand(event, QStringLiteral("a"), &TdmCommTec::SendEnq, 0)) {
        runAs(PollSntSelct, GotAck1);
        return;
      }
      break;

    case PollNextBlk:
      if (event == GotBlock) {
        Marks(QStringLiteral("P"));
        StepRetries = 0;
        NakCount = 0;
        SetInterval(2000);
        if (!(ModelName() == QLatin1StringView("Ma1650") &&
              prg.ClassName() == QLatin1StringView("tEcrPrgTec1650ErrorMsg")))
          Arm({&adpEot()});
        // The register asks with ENQ for an acknowledgement it missed.
        Arm({&adpEnq()});
        StartTimer();
        SetCurrentState(BlockNo == BlockCount ? PollCnsldt : PollSndFrstBlk);
        SendAck0();
      } else if (event == GotEot) {
        Marks(QStringLiteral("e"));
        StartTimer();
        Arm({&adpEot(), &adpBlk()});
        Pause(15);
        SendPoll();
      } else if (event == TimeOut) {
        Marks(QStringLiteral("T"));
        SetInterval(2000);
        if (Retry()) {
          StartTimer();
          Arm({&adpEot(), &adpBlk()});
          SendEnq();
        }
      }
      break;

    case PollSndFrstBlk:
      if (event == GotEnq && LastMsg == GotBlock) {
        AckAgain({&adpEot()});
      } else if (event == GotEot) {
        Marks(QStringLiteral("e"));
        StepRetries = 0;
        Arm({&adpAck0()});
        StartTimer();
        Pause(15);
        SetCurrentState(PollSntIdEnq);
        SendSelect();
      } else if (event == TimeOut) {
        Marks(QStringLiteral("T"));
        if (Retry()) {
          Arm({&adpEot()});
          StartTimer();
          SendEnq();
        }
      }
      break;

    case PollSntIdEnq:
      if (event == GotAck0) {
        LastMsg = event;
        StepRetries = 0;
        if (ResendBlock && !SendFrame.isEmpty()) {
          // The block whose acknowledgement never came goes again; the
          // register keeps a block it already holds only once.
          ResendBlock = false;
        } else {
          ++BlockNo;
          bool more = false;
          try {
            more = NextSendBlock();
          } catch (const std::exception& e) {
            Log(Message(e));
          }
          if (!more) {
            Mark(QStringLiteral("Unexpected EOF"));
            Trace(QStringLiteral("Unexpected_EOF"));
            runAs(PollCanceled, event);
            return;
          }
        }
        Arm({&adpAck1(), &adpAck0(), &adpNak()});
        StartTimer();
        SetCurrentState(PollSndNxtBlk);
        Send(SendFrame);
      } else if (event == TimeOut) {
        Marks(QStringLiteral("T"));
        if (Retry()) {
          Arm({&adpAck0()});
          StartTimer();
          Pause(15);
          SendSelect();
        }
      }
      break;

    case PollSndNxtBlk:
      if (event == GotAck1) {
        Marks(QStringLiteral("A"));
        StepRetries = 0;
        if (BlockNo == BlockCount) {
          Arm({&adpBlk()});
          StartTimer();
          if (!SendEot()) break;
          Pause(15);
          if (Is1350()) {
            SetCurrentState(PollCnsldt);
            SendSelect();
          } else {
            SetCurrentState(PollNextBlk);
            SendPoll();
          }
        } else {
          Arm({&adpAck0()});
          StartTimer();
          if (!SendEot()) break;
          Pause(7);
          SetCurrentState(PollSntIdEnq);
          SendSelect();
        }
      } else if (event == GotAck0) {
        Marks(QStringLiteral("a"));
        if (Retry()) {
          Pause(15);
          Arm({&adpAck1(), &adpAck0(), &adpNak()});
          StartTimer();
          SendEnq();
        }
      } else if (event == GotNak) {
        Marks(QStringLiteral("N"));
        if (Retry(5)) {
          Pause(6);
          Arm({&adpAck1(), &adpAck0(), &adpNak()});
          StartTimer();
          Send(SendFrame);
        }
      } else if (event == TimeOut) {
        Marks(QStringLiteral("T"));
        if (Retry()) {
          // Nobody knows whether the register kept the block: select and
          // send that block again rather than go on with the next one.
          ResendBlock = true;
          Arm({&adpAck0()});
          StartTimer();
          Pause(15);
          SetCurrentState(PollSntIdEnq);
          SendSelect();
        }
      }
      break;

    case PollCnsldt:
      if (event == GotEnq && LastMsg == GotBlock) {
        AckAgain({&adpEot()});
      } else if (event == GotEot) {
        LastMsg = event;
        if (EndSent) {
          SetCurrentState(PollDone);
          break;
        }
        if (IsPassChangeClass(prg.ClassName())) {
          prg.SetIntOpt(6, prg.GetIntOpt(6) - 1);
          if (prg.GetIntOpt(6) > 0) {
            m_chained = true;
            SendPrg(prg);
            return;
          }
        } else if (prg.ClassName() == QLatin1StringView("tEcrPrgTecFs2600PLUChange") && prg.GetIntOpt(6) == 1) {
          prg.SetIntOpt(6, 2);
          m_chained = true;
          SendPrg(prg);
          return;
        }
        StartTimer();
        Arm({&adpAck0()});
        Pause(15);
        StepRetries = 0;
        SendSelect();
      } else if (event == GotAck0) {
        Marks(QStringLiteral("a"));
        Arm({&adpAck1(), &adpAck0(), &adpNak()});
        StartTimer();
        SetCurrentState(PollSntCmnd);
        StepRetries = 0;
        if (TerminalsLeft > 0) {
          --TerminalsLeft;
          SendCommand(0x1D, '6', code, 0, true);
        } else {
          SendCommand(0x1D, '4', code, 0, true);
        }
      } else if (event == GotAck1) {
        Marks(QStringLiteral("A"));
        Arm({&adpEot(), &adpBlk()});
        StartTimer();
        if (!SendEot()) break;
        Pause(15);
        SetCurrentState(PollNextBlk);
        StepRetries = 0;
        SendPoll();
      } else if (event == TimeOut) {
        Marks(QStringLiteral("T"));
        if (Retry()) {
          runAs(PollCnsldt, GotEot);
          return;
        }
        break;
      }
      break;

    case PollCanceled:
      SetCurrentState(PollFailed);
      break;

    default:
      break;
  }
  EndStep(step);
  if (!m_ended && Finished(CurrentState())) EndSend();
}

void TdmCommTec::EndSend() {
  m_ended = true;
  StopLine();
  tEcrPrg* prg = CurrentPrg();
  if (CurrentState() == PollDone && prg) {
    Mark(QStringLiteral("E"));
    if (auto* tec = dynamic_cast<tEcrPrgTec*>(prg)) tec->MarkSent();
    if (tEcrPrg* next = FollowerOf(*prg)) {
      ResetChangeOptions();
      SendPrg(*next);
      return;
    }
  } else {
    Mark(QStringLiteral("F"));
    // What the send file's writer stamped does not stand: nothing was sent.
    if (prg) prg->SetLastSnt(m_lastSntBefore);
  }
  PostEnd(QStringLiteral("SndPrgComplt-"));
  ResetChangeOptions();
}

// ---------------------------------------------------------------------------
// Receive a program table (the logon is one).

void TdmCommTec::PrgBlock() {
  Marks(QStringLiteral("P"));
  SetInterval(2000);
  StepRetries = 0;
  NakCount = 0;
  Arm({&adpEot()});
  StartTimer();
  Arm({&adpEnq()});
  const TEcrBlock& frame = RcvBuf();
  const int32_t length = RcvLen();
  if (length > 16 && frame[16] == '1') {
    SetFailure(QStringLiteral("The register's terminal is not ready"));
    LogStatus(QStringLiteral("Terminal Not Ready, Communications Failing"), true);
    Disarm({&adpEot()});
    TmrBlock().Stop();
    Disarm({&adpEnq()});
    SetCurrentState(PollFailed);
    return;
  }
  const uint8_t type12 = length > 12 ? frame[12] : 0;
  const uint8_t type11 = length > 11 ? frame[11] : 0;
  const bool only = type12 == 'O' || type11 == 0x26;
  const bool last = !only && (type12 == 'E' || type11 == 0x04 || type11 == 0x24);
  const QByteArray received(reinterpret_cast<const char*>(frame.data()), length);
  // Block numbers make two blocks of one answer differ, so a block equal to
  // the one stored last is the register sending it again: it is acknowledged
  // again and stored once.
  const bool repeat = !only && WorkBlockCount() > 0 && received == LastPrgBlock;
  // Armed before the acknowledgement goes out: the register may answer it at
  // once, or have sent its next block already, right behind this one.
  if (!only && !last) ArmBehind(adpBlk());
  if (!SendAck0()) return;
  try {
    if (only) {
      CreateWorkFile();
      SetCurrentState(PollGood);
    } else if (WorkBlockCount() == 0) {
      CreateWorkFile();
    } else if (!repeat) {
      WriteWorkBlock();
    }
    LastPrgBlock = received;
    if (last) SetCurrentState(PollGood);
  } catch (const std::exception& e) {
    LogStatus(Message(e), true);
    SetCurrentState(PollFailed);
  }
}

void TdmCommTec::GetPrgMachine() {
  if (m_ended || !CurrentPrg()) return;
  ProcessMessages();
  if (m_ended) return;
  const TStep step = BeginStep();
  tEcrPrg& prg = *CurrentPrg();
  const PollMsg event = CurrentEvent();
  auto runAs = [this](PollState state, PollMsg msg) {
    SetCurrentState(state);
    SetCurrentEvent(msg);
    GetPrgMachine();
  };

  switch (CurrentState()) {
    case PollInit:
      if (event == InitMsg) {
        NakCount = 0;
        CommandRefusals = 0;
        StepRetries = 0;
        LogStatus(QStringLiteral("Saving Program ") + prg.PrgName(), true);
        Trace(QStringLiteral("Saving_Program_") + prg.PrgName());
      }
      SetInterval(2000);
      StartTimer();
      Arm({&adpAck0(), &adpAck1(), &adpNak(), &adpEot()});
      OpenWithSelect();
      break;

    case PollSntSelct:
      if (event == GotAck0) {
        Marks(QStringLiteral("a"));
        Arm({&adpAck1(), &adpAck0(), &adpNak(), &adpEot()});
        StartTimer();
        SetCurrentState(PollSntCmnd);
        StepRetries = 0;
        SendCommand(0x0D, '4', TecPrgCode(prg), 1, false);
      } else if (event == GotEot || event == GotAck1 || event == GotNak || event == TimeOut) {
        LastMsg = event;
        Pause(15);
        Mark(MarkOf(event));
        if (Retry()) {
          runAs(PollInit, event);
          return;
        }
        break;
      }
      break;

    case PollSntCmnd:
      if (event == GotAck1) {
        Marks(QStringLiteral("A"));
        Arm({&adpEot(), &adpBlk()});
        StartTimer();
        Disarm({&adpNak()});
        Arm({&adpEnq()});
        if (!SendEot()) break;
        Pause(2);
        SetCurrentState(PollNextBlk);
        // What an earlier operation left counted belongs to a closed file.
        ResetWorkBlockCount();
        LastPrgBlock.clear();
        StepRetries = 0;
        CommandRefusals = 0;
        SendPoll();
      } else if (RetryCommand(event, QStringLiteral("E"), &TdmCommTec::SendPoll, 15)) {
        runAs(PollSntSelct, GotAck1);
        return;
      }
      break;

    case PollNextBlk:
      if (event == GotBlock) {
        PrgBlock();
      } else if (event == GotEot) {
        LastMsg = event;
        SetInterval(3000);
        Arm({&adpBlk()});
        StartTimer();
        Arm({&adpEnq()});
        Pause(2);
        SendPoll();
      } else if (event == GotEnq) {
        Mark(QStringLiteral("Q"));
        Pause(15);
        // The register asks for the last answer again: the acknowledgement
        // of the frame already stored, never a second copy of the frame.
        Arm({&adpEot(), &adpBlk(), &adpEnq()});
        StartTimer();
        if (LastMsg == GotBlock)
          SendAck0();
        else
          SendPoll();
      } else if (event == CommErr || event == BadCrc) {
        NakGarbled(event, {&adpEot(), &adpBlk(), &adpEnq()});
      } else if (event == TimeOut) {
        Mark(QStringLiteral("T"));
        SetInterval(3000);
        if (Retry()) {
          StartTimer();
          Arm({&adpEot(), &adpBlk(), &adpEnq()});
          if (LastMsg == GotBlock) {
            Pause(15);
            SendPoll();
          } else {
            SendNak();
          }
        }
      }
      break;

    case PollGood:
      if (event == GotEot) {
        Mark(QStringLiteral("E"));
        LogStatus(QStringLiteral("Saving Program to Database "), false);
        try {
          WriteWorkCount();
          prg.ReadRcvdFile(WorkFile());
          CloseWorkFile();
          AppendToLog(QStringLiteral("Completed."));
          SetCurrentState(PollDone);
        } catch (const std::exception& e) {
          CloseWorkFile();
          LogStatus(Message(e), true);
          SetCurrentState(PollFailed);
        }
      } else if (event == TimeOut) {
        Marks(QStringLiteral("T"));
        if (Retry()) {
          Arm({&adpEot()});
          StartTimer();
          SendAck0();
        }
      } else if (event == GotEnq) {
        // The register missed the acknowledgement of the last frame.
        Arm({&adpEot(), &adpEnq()});
        StartTimer();
        SendAck0();
      }
      break;

    default:
      break;
  }
  EndStep(step);
  if (!m_ended && Finished(CurrentState())) EndReceive();
}

void TdmCommTec::EndReceive() {
  m_ended = true;
  if (CurrentState() == PollFailed) Mark(QStringLiteral("F"));
  if (CurrentState() == PollDone && CurrentPrg()) {
    if (tEcrPrg* next = FollowerOf(*CurrentPrg())) {
      GetPrg(*next);
      return;
    }
  }
  StopLine();
  ProcessMessages();
  PostEnd(QStringLiteral("GetPrgCmplt-"));
}

// ---------------------------------------------------------------------------
// Read a report.

void TdmCommTec::RptBlock() {
  Marks(QStringLiteral("P"));
  NakCount = 0;
  Disarm({&adpNak()});
  StartTimer();
  Arm({&adpEot()});
  ++BlockNo;
  ++PassBlocks;
  const TEcrBlock& frame = RcvBuf();
  const int32_t length = RcvLen();
  const uint8_t type12 = length > 12 ? frame[12] : 0;
  const uint8_t type11 = length > 11 ? frame[11] : 0;
  const bool only = type12 == 'O';
  const bool last = !only && (type12 == 'E' || type11 == 0x24);
  const bool lastPass = !only && !last && !FirstPass && type11 == 0x26;
  const int32_t index = length > 7 ? HexByte(frame[6], frame[7]) : -1;
  const QByteArray received(reinterpret_cast<const char*>(frame.data()), length);
  const bool following = !NewWorkFile && WorkBlockCount() > 0;
  // Two blocks of one answer differ, so a block equal to the one stored last
  // is the register repeating itself.
  const bool repeat = following && received == LastRptBlock;
  if (repeat) {
    --BlockNo;
    --PassBlocks;
  }
  if (length > 4 && frame[4] == '1') PassCarriesData = true;
  if (following && !repeat) {
    const bool next = index >= 0 && LastRptIndex >= 0 && index == ((LastRptIndex + 1) & 0xFF);
    // A register that took a repeated acknowledgement for that of a block the
    // PC never got whole goes on with the next one: the answer has a gap and
    // cannot be asked for again. It is not acknowledged, so the register keeps
    // its totals, and nothing of it is stored. Only digits that have counted
    // the blocks so far show such a gap.
    const int gap = index >= 0 && LastRptIndex >= 0 ? ((index - LastRptIndex - 1) & 0xFF) : 0;
    if (RptIndexCounting == 1 && !next && gap > 0 && gap < 0x80) {
      LogStatus(QStringLiteral("Report block %1 is missing (the register sent block %2); the report is not saved.")
                    .arg(HexText(LastRptIndex + 1), HexText(index)),
                true);
      Trace(QStringLiteral("Report_block_missing"));
      SetCurrentState(PollFailed);
      return;
    }
    if (!next)
      RptIndexCounting = -1;
    else if (RptIndexCounting == 0)
      RptIndexCounting = 1;
  } else if (!following) {
    RptIndexCounting = 0;
  }
  // A read and reset ends with the wait for the register's EOT: the register
  // may ask again or send its last block again at once.
  const bool z = CurrentRpt()->GetIntOpt(RptOptMode) == 1;
  const bool ends = only || last || lastPass;
  // Said in the text log before the answer takes any room: should its store
  // fill the disk, the line that names where it is kept then finds the room
  // this one made.
  if (z && !following)
    AppendTextLogLine(QStringLiteral("The answer of the read and reset of %1 of machine %2 goes to %3; should its poll "
                                     "not be stored, it is kept beside it.")
                          .arg(CurrentRpt()->RptName(), Machine() ? Machine()->MachineId() : QString(),
                               WorkFilePath()));
  // Armed before the acknowledgement goes out: the register may answer it at
  // once. A register that took an acknowledgement repeated for this block (a
  // block it sent twice) for that of its next one has sent the next already,
  // right behind this one: it counts it delivered, so it must be taken.
  if (!ends || z) ArmBehind(adpBlk());
  // A register that missed the acknowledgement asks for it again with ENQ,
  // at any block of its answer.
  if (!ends || z) Arm({&adpEnq()});
  // The block is in the work file before the register hears it was taken.
  try {
    if (only) {
      CreateWorkFile();
      LastRptBlock = received;
      LastRptIndex = index;
      SetCurrentState(PollGood);
    } else if (last) {
      if (NewWorkFile)
        CreateWorkFile();
      else if (!repeat)
        WriteWorkBlock();
      LastRptBlock.clear();
      LastRptIndex = -1;
      NewWorkFile = true;
      SetCurrentState(PollGood);
    } else if (lastPass) {
      CreateWorkFile();
      LastRptBlock.clear();
      LastRptIndex = -1;
      NewWorkFile = true;
      SetCurrentState(PollGood);
    } else {
      SetCurrentState(PollNextBlk);
      if (NewWorkFile) {
        NewWorkFile = false;
        CreateWorkFile();
      } else if (!repeat) {
        WriteWorkBlock();
      }
      LastRptBlock = received;
      LastRptIndex = index;
    }
    // The register resets a Z once it hears this block was taken: from then
    // on the answer must survive a kill, so it is on disk and marked before
    // the acknowledgement goes. An answer that stores no poll is not marked.
    const bool stores = !(CurrentRpt()->GetIntOpt(RptOptConsolidate) == 2 && PassBlocks <= 1) &&
                        CurrentRpt()->GetIntOpt(RptOptZReport) != 1 && (PassCarriesData || !SecondPass) &&
                        !Is1350ClosingPass();
    if (ends && z && stores && CurrentState() == PollGood) {
      MarkUnstoredAnswer(*CurrentRpt());
      LinkMoment("AnswerMarked");
    }
  } catch (const std::exception& e) {
    LogStatus(Message(e), true);
    SetCurrentState(PollFailed);
    return;
  }
  // The acknowledgement of a read and reset's last block is what makes the
  // register reset (a 1350 resets with its first part): from here on the
  // answer is all there is of those totals, whether or not the
  // acknowledgement arrives.
  if (z && (ends || Is1350())) SetRegisterMayHaveReset();
  if (!SendAck0()) return;
  if (ends && z) LinkMoment("LastBlockAcknowledged");
  if (CurrentState() == PollGood) {
    if (z) {
      AwaitResetEot = true;
      ResetEotTimeOuts = 0;
      ResetEotAnswers = 0;
      LastRptFrame = received;
      StartTimer();
      return;
    }
    SetCurrentEvent(DoneMsg);
    ReadRptMachine();
  }
}

void TdmCommTec::RptAwaitReset() {
  tEcrRpt& rpt = *CurrentRpt();
  const PollMsg event = CurrentEvent();
  // The last block is in the work file: the register's asking again is
  // answered with the acknowledgement it missed, nothing more is stored.
  auto answerAgain = [this]() {
    if (++ResetEotAnswers > kResetEotAnswers) return false;
    Arm({&adpEot(), &adpBlk(), &adpEnq()});
    StartTimer();
    SendAck0();
    return true;
  };
  bool unconfirmed = false;
  switch (event) {
    case GotEot:
      LastMsg = event;
      AwaitResetEot = false;
      RptGood();
      // The EOT a further pass waits for has come.
      if (CurrentState() == PollSendCmnd) {
        SetCurrentEvent(GotEot);
        ReadRptMachine();
      }
      return;
    case GotEnq:
      Mark(QStringLiteral("Q"));
      unconfirmed = !answerAgain();
      break;
    case GotBlock:
      if (QByteArray(reinterpret_cast<const char*>(RcvBuf().data()), RcvLen()) == LastRptFrame) {
        Mark(QStringLiteral("P"));
        unconfirmed = !answerAgain();
      } else {
        // Not the block it missed the acknowledgement of: not taken.
        Arm({&adpBlk()});
        StartTimer();
      }
      break;
    case BadCrc:
    case CommErr:
    case GotNak:
      // After its last block the register has nothing else to send but that
      // block again: garbled or refused, the acknowledgement goes once more.
      Mark(event == CommErr ? QStringLiteral("c") : MarkOf(event));
      unconfirmed = !answerAgain();
      break;
    case TimeOut:
      Mark(QStringLiteral("T"));
      unconfirmed = ++ResetEotTimeOuts > kResetEotTimeOuts || !answerAgain();
      break;
    default:
      break;
  }
  if (!unconfirmed) return;
  AwaitResetEot = false;
  Trace(QStringLiteral("Reset_not_confirmed"));
  Notice(QStringLiteral("The register did not confirm its reset of the report %1 (no EOT after its last block): "
                        "the poll is stored and marked so; it may still hold these totals.")
             .arg(rpt.RptName()));
  struct TUnconfirmed {
    tEcrRpt& rpt;
    explicit TUnconfirmed(tEcrRpt& r) : rpt(r) { rpt.ResetNotConfirmed = true; }
    ~TUnconfirmed() { rpt.ResetNotConfirmed = false; }
  } mark(rpt);
  RptGood();
}

namespace {

// A whole copy on disk, or none: the bytes go through a temporary file that
// is synced before it takes the name.
bool CopyWhole(const QString& from, const QString& to, QString* why) {
  QFile in(from);
  if (!in.open(QIODevice::ReadOnly)) {
    *why = in.errorString();
    return false;
  }
  try {
    TSafeSaveFile out(to);
    for (;;) {
      const QByteArray chunk = in.read(64 * 1024);
      if (chunk.isEmpty()) break;
      out.Write(chunk);
    }
    if (in.error() != QFileDevice::NoError) {
      *why = in.errorString();
      return false;
    }
    out.Commit();
    return true;
  } catch (const std::exception& e) {
    *why = QString::fromUtf8(e.what());
    return false;
  }
}

}  // namespace

void TdmCommTec::KeepFailedZ() {
  CloseWorkFile();
  if (AnswerMarked()) {
    // Moved, not copied: a full disk has no room for a copy.
    const QString kept = KeepMarkedAnswer();
    if (!kept.isEmpty()) {
      AnswerKept(kept, QStringLiteral("The register has reset this report; its data is kept in ") + kept);
      if (LogMemo()) LogMemo()->AddLine(QString());
      return;
    }
  }
  const QFileInfo work(WorkFilePath());
  const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss"));
  QString kept;
  for (int n = 0; n < 100; ++n) {
    const QString name = QStringLiteral("%1-Z-%2%3.ECR")
                             .arg(work.completeBaseName(), stamp,
                                  n ? QStringLiteral("-%1").arg(n) : QString());
    const QString path = work.dir().filePath(name);
    if (!QFile::exists(path)) {
      kept = path;
      break;
    }
  }
  // What the replay of the file needs to know: whose it is and what was read.
  if (!kept.isEmpty()) {
    try {
      WriteKeptZNote(kept, *CurrentRpt(), Machine() ? Machine()->MachineId() : QString(), EventId());
    } catch (const std::exception& e) {
      LogStatus(Message(e), false);
    }
  }
  // The copy is on disk before anything of the read is undone. On a disk too
  // full for a copy the work file itself takes the kept name, which needs no
  // room: the next read would write over it under its own name.
  QString why;
  bool keptApart = !kept.isEmpty() && CopyWhole(work.filePath(), kept, &why);
  if (!keptApart && !kept.isEmpty()) {
    keptApart = ::rename(QFile::encodeName(work.filePath()).constData(), QFile::encodeName(kept).constData()) == 0;
    if (!keptApart) LogStatus(QStringLiteral("The work file cannot be kept apart: ") + why, false);
  }
  // Notices: the history says where the answer is, for its replay.
  if (keptApart) {
    AnswerKept(kept, QStringLiteral("The register has reset this report; its data is kept in ") + kept);
  } else {
    QFile::remove(KeptZNotePath(kept));
    AnswerKept(work.filePath(),
               QStringLiteral("The register has reset this report; its data could not be kept apart from ") +
                   work.filePath());
  }
  if (LogMemo()) LogMemo()->AddLine(QString());
}

void TdmCommTec::RptGood() {
  tEcrRpt& rpt = *CurrentRpt();
  struct TSaving {
    bool& flag;
    explicit TSaving(bool& f) : flag(f) { flag = true; }
    ~TSaving() { flag = false; }
  } saving(m_saving);
  ProcessMessages();
  Mark(QStringLiteral("E"));
  LogStatus(QStringLiteral("Saving Report to Database "), false);
  // The answer of a report command (not of the "GE" step of a consolidated read).
  const bool reportAnswer = RptCmndSent;
  RptCmndSent = false;
  bool noticed = false;
  try {
    WriteWorkCount();
    const bool emptyLaterPass = SecondPass && !PassCarriesData;
    if (emptyLaterPass) LogStatus(QStringLiteral("The register's second pass holds no report data"), false);
    if (!(rpt.GetIntOpt(RptOptConsolidate) == 2 && PassBlocks <= 1) && !emptyLaterPass) {
      const int32_t pollBefore = rpt.PollId();
      struct TStoreHook {
        tEcrRpt& rpt;
        ~TStoreHook() {
          rpt.StoreWithPoll = nullptr;
          rpt.AutoExportDone = nullptr;
        }
      } hook{rpt};
      if (AnswerMarked()) {
        // The poll's own write says that this answer is stored: a kill before
        // the mark goes leaves it known as stored, never stored again.
        const QString fingerprint = MarkedFingerprint();
        const QString name = WorkFileName(SessionIndex());
        rpt.StoreWithPoll = [fingerprint, name](TDatabase& db, int32_t pollId) {
          RecordKeptZStore(db, fingerprint, name, pollId);
        };
        // And its note that it is exported: a kill before the mark goes leaves
        // it known as exported, never exported again.
        rpt.AutoExportDone = [this, &rpt] { NoteAnswerExported(rpt); };
      }
      rpt.ReadRptFile(WorkFile());
      if (AnswerMarked() && rpt.PollId() != pollBefore) {
        LinkMoment("PollStored");
        ClearAnswerMark();
      }
      if (!rpt.AutoExportFailure().isEmpty()) Notice(rpt.AutoExportFailure());
      if (!rpt.AutoReportNote().isEmpty()) Notice(rpt.AutoReportNote());
      // What the replay kept in spite of bad data, so the shop hears of it.
      if (const auto* tec = dynamic_cast<const tEcrRptTec*>(&rpt))
        for (const QString& note : tec->ReadNotes()) LogStatus(note, false);
      // An answer whose header block the reader skipped (no report data in
      // it) stores nothing: that is no good read, least of all of a Z.
      const bool clearOnly = rpt.GetIntOpt(RptOptMode) == 1 && rpt.GetIntOpt(RptOptZReport) == 1;
      if (reportAnswer && rpt.PollId() == pollBefore && !clearOnly && !Is1350ClosingPass()) {
        const QString text = QStringLiteral("The register's answer to %1 had no header block to store; "
                                            "nothing of it was stored.")
                                 .arg(rpt.RptName());
        Notice(text);
        if (LogMemo()) LogMemo()->AddLine(QString());
        noticed = true;
        throw EEcrNoPollStored(text);
      }
      if (rpt.ReplacedPollId())
        Notice(QStringLiteral("The register did not reset at the read of poll %1, whose reset it had not confirmed: "
                              "this read holds those totals again and takes that poll's place.")
                   .arg(rpt.ReplacedPollId()));
      if (rpt.ConfirmedPollId())
        Notice(QStringLiteral("The register did reset at the read of poll %1, whose reset it had not confirmed: "
                              "its Z counter has moved on since, so that poll is no longer marked unconfirmed.")
                   .arg(rpt.ConfirmedPollId()));
    }
    CloseWorkFile();
    PassBlocks = 0;
    PassCarriesData = false;
    LogStatus(QStringLiteral("Save Completed"), true);
    --TerminalsLeft;
    RptNextPass();
  } catch (const std::exception& e) {
    // What ended the save is what the history tells (the first cause stands).
    SetFailure(Message(e).split(u'\n', Qt::SkipEmptyParts).join(QStringLiteral(": ")));
    // A report table lost from the data folder is for the user to put back: nobody may be there now.
    if (dynamic_cast<const EEcrRptTableMissing*>(&e))
      Notice(Message(e));
    else if (!noticed)
      LogStatus(Message(e), true);
    // The register has already reset a Z: its answer must not be lost with
    // the next session that writes the same work file. One that is stored
    // already is not kept besides: replayed, it would be counted twice.
    if (rpt.LastReadStored()) {
      ClearAnswerMark();
      SetPollKept();
    }
    if (rpt.GetIntOpt(RptOptMode) == 1) {
      if (rpt.LastReadStored())
        Notice(QStringLiteral("The read and reset of %1 is stored as poll %2, but what follows its store failed: %3")
                   .arg(rpt.RptName())
                   .arg(rpt.PollId())
                   .arg(Message(e)));
      else
        KeepFailedZ();
    }
    CloseWorkFile();
    SetCurrentState(PollFailed);
    try {
      rpt.DeleteLastPoll();
    } catch (const std::exception& e2) {
      LogStatus(Message(e2), true);
    }
  }
}

void TdmCommTec::RptNextPass() {
  tEcrRpt& rpt = *CurrentRpt();
  const QString name = rpt.RptName();
  const bool z = rpt.GetIntOpt(RptOptMode) == 1;
  bool next = TerminalsLeft > 0;
  if (!next && TerminalsLeft == 0 && z) {
    const bool second = (name == QLatin1StringView("Cashier") && rpt.GetInt64Opt(RptOptSelOn) == 1) ||
                        name == QLatin1StringView("Customer") || name == QLatin1StringView("PLU") ||
                        (name == QLatin1StringView("Emp Clock In/Out Daily") &&
                         rpt.GetIntOpt(RptOptNotCheckedOut) != 2) ||
                        name == QLatin1StringView("Emp Clock In/Out Weekly") ||
                        name == QLatin1StringView("Emp Clock In/Out Monthly");
    if (second) {
      SecondPass = true;
      next = true;
    }
  }
  if (!next && Is1350() && z && FirstPass) next = true;
  if (!next) {
    SetCurrentState(PollDone);
    return;
  }
  // The register may still ask for the acknowledgement of the pass's last block.
  Arm({&adpEot(), &adpEnq()});
  StartTimer();
  FirstPass = false;
  SetCurrentState(PollSendCmnd);
}

void TdmCommTec::ReadRptMachine() {
  if (m_ended || !CurrentRpt()) return;
  if (m_saving) {
    m_eventHeld = true;
    m_heldEvent = CurrentEvent();
    return;
  }
  const PollMsg arrived = CurrentEvent();
  const uint64_t runs = CallbackRuns();
  ProcessMessages();
  if (m_ended) return;
  if (CallbackRuns() != runs) {
    // The line brought something meanwhile and its step ran: a time-out from
    // before it is stale (it would acknowledge a block again, and a register
    // may take that for the acknowledgement of the block it has just sent);
    // any other event is handled as itself.
    if (arrived == TimeOut) return;
    SetCurrentEvent(arrived);
  }
  const TStep step = BeginStep();
  tEcrRpt& rpt = *CurrentRpt();
  const PollMsg event = CurrentEvent();
  const bool ma1650 = ModelName() == QLatin1StringView("Ma1650");
  auto runAs = [this](PollState state, PollMsg msg) {
    SetCurrentState(state);
    SetCurrentEvent(msg);
    ReadRptMachine();
  };
  // What follows the register's EOT: the next select after a block marked
  // 0x26 or in a further pass of a 1350, else the next poll.
  auto askAfterEot = [this](int pause) {
    const bool lastWasOnly = RcvLen() > 11 && RcvBuf()[11] == 0x26;
    if (lastWasOnly || (Is1350() && !FirstPass)) {
      if (!SendEot()) return;
      Pause(pause);
      SendSelect();
    } else {
      Pause(pause);
      SendPoll();
    }
  };

  switch (CurrentState()) {
    case PollInit:
      if (event == InitMsg) {
        NakCount = 0;
        TimeOutLimit = 20;
        StepRetries = 0;
        FirstPass = true;
        SecondPass = false;
        RptCmndSent = false;
        AwaitResetEot = false;
        TerminalsLeft = std::popcount(static_cast<uint32_t>(rpt.GetIntOpt(RptOptTermMask)) & 0x1FFFFu);
        LogStatus(QStringLiteral("Reading Report ") + rpt.RptName(), true);
        Trace(QStringLiteral("Reading_Report_") + rpt.RptName());
      }
      SetInterval(3000);
      StartTimer();
      Arm({&adpAck0()});
      NewWorkFile = true;
      BlockNo = 0;
      PassBlocks = 0;
      PassCarriesData = false;
      OpenWithSelect();
      break;

    case PollSntSelct:
      if (event == GotAck0) {
        StartTimer();
        Arm({&adpAck1(), &adpNak()});
        SendCommand(0x16, 'D', Is1350() ? QByteArray("L") : QByteArray("G7"), 0, false);
      } else if (event == GotAck1) {
        Mark(QStringLiteral("A"));
        StartTimer();
        Arm({&adpAck0(), &adpBlk()});
        if (!SendEot()) break;
        Pause(5);
        SetCurrentState(PollSendCmnd);
        SendPoll();
      } else if (event == GotNak || event == TimeOut) {
        Mark(MarkOf(event));
        if (Retry()) {
          runAs(PollInit, event);
          return;
        }
        break;
      }
      break;

    case PollSendCmnd:
      if (event == GotBlock) {
        if (RptCmndSent) {
          // The acknowledgement of the report command went missing, but the
          // register took the command: this block is its answer.
          SetCurrentState(PollNextBlk);
          RptBlock();
          break;
        }
        Marks(QStringLiteral("P"));
        NakCount = 0;
        Arm({&adpEot(), &adpEnq()});
        StartTimer();
        SendAck0();
      } else if (event == GotEnq && LastMsg == GotBlock) {
        AckAgain({&adpEot()});
      } else if (event == GotEot) {
        Pause(5);
        StartTimer();
        Arm({&adpAck0()});
        SendSelect();
      } else if (event == GotAck0) {
        StartTimer();
        Arm({&adpAck1(), &adpNak()});
        SetCurrentState(PollSntCmnd);
        if (TerminalsLeft == 1 && (rpt.GetIntOpt(RptOptTermMask) & 1)) {
          SendCommand(0x16, 'D', QByteArray("GE"), 0, false);
        } else {
          const QByteArray code = ModeLetter(rpt.GetIntOpt(RptOptArea), rpt.GetIntOpt(RptOptMode)) + TecRptCode(rpt);
          RptCmndSent = true;
          SendCommand(FirstPass ? 0x34 : 0x16, '3', code, 0, false);
        }
      } else if (event == GotAck1) {
        Marks(QStringLiteral("A"));
        runAs(PollSendCmnd, TimeOut);
        return;
      } else if (event == GotNak || event == TimeOut) {
        Mark(MarkOf(event));
        if (Retry()) {
          runAs(PollSntSelct, GotAck1);
          return;
        }
        break;
      }
      break;

    case PollSntCmnd:
      if (event == GotErr) {
        LastMsg = event;
        SetCurrentState(PollFailed);
      } else if (event == GotEot) {
        LastMsg = event;
        StartTimer();
        Arm({&adpAck0()});
        SetCurrentState(PollNextBlk);
        SendPoll();
      } else if (event == BadCrc || event == CommErr) {
        NakGarbled(event, {&adpEot(), &adpBlk()});
      } else if (event == GotBlock && RptCmndSent) {
        // The register answered the command with its report at once.
        SetCurrentState(PollNextBlk);
        RptBlock();
        break;
      } else if (event == GotAck0) {
        Mark(QStringLiteral("a"));
        runAs(PollSntCmnd, TimeOut);
        return;
      } else if (event == GotAck1) {
        Marks(QStringLiteral("A"));
        StartTimer();
        Disarm({&adpNak()});
        Arm({&adpAck0(), &adpBlk()});
        if (!(ma1650 && rpt.ClassName() == QLatin1StringView("tEcrRptTecGroup"))) Arm({&adpEot()});
        if (!SendEot()) break;
        Pause(10);
        SetCurrentState(PollNextBlk);
        SendPoll();
      } else if (event == GotNak || event == TimeOut) {
        Marks(MarkOf(event));
        if (Retry()) {
          runAs(PollSendCmnd, event);
          return;
        }
        break;
      }
      break;

    case PollNextBlk:
      if (event == GotBlock) {
        RptBlock();
      } else if (event == GotEot) {
        LastMsg = event;
        StartTimer();
        if (BlockNo <= 2)
          Arm({&adpEot()});
        else
          Disarm({&adpEot()});
        Arm({&adpBlk(), &adpEnq()});
        askAfterEot(5);
      } else if (event == TimeOut) {
        Mark(QStringLiteral("T"));
        ++NakCount;
        if (NakCount > TimeOutLimit) {
          SetCurrentState(PollFailed);
          break;
        }
        Arm({&adpEnq()});
        StartTimer();
        Arm({&adpBlk()});
        if (!ma1650 || BlockNo < 3) Arm({&adpEot()});
        if (LastMsg == GotBlock && Port() && Port()->BytesWaiting() > 0) {
          // The register's next block is coming in: an acknowledgement
          // repeated now would cross it, and a register that took it for that
          // block's would go on without it being taken.
          Mark(QStringLiteral("G"));
          break;
        }
        Pause(15);
        if (LastMsg == GotBlock) {
          SendAck0();
        } else if (LastMsg == GotEot) {
          askAfterEot(15);
        } else if (LastMsg != TimeOut && LastMsg != InitMsg) {
          runAs(PollNextBlk, LastMsg);
          return;
        }
      } else if (event == CommErr || event == BadCrc) {
        NakGarbled(event, {&adpEot(), &adpBlk()});
      } else if (event == GotAck0) {
        if (Is1350()) {
          // Armed first: the register may answer the command at once.
          StartTimer();
          Arm({&adpAck1(), &adpEot()});
          SendCommand(0x16, 'D', QByteArray("P"), 0, false);
        } else {
          Marks(QStringLiteral("a"));
        }
      } else if (event == GotAck1) {
        LastMsg = event;
        StartTimer();
        Arm({&adpBlk(), &adpEnq()});
        if (!SendEot()) break;
        Pause(5);
        SendPoll();
      } else if (event == GotNak) {
        Marks(QStringLiteral("N"));
        StartTimer();
        Arm({&adpEot(), &adpBlk(), &adpEnq()});
        SendPoll();
      } else if (event == GotEnq) {
        if (LastMsg == GotBlock) {
          // The register missed the acknowledgement: acknowledge again; the
          // frame is in the work file already and goes in only once.
          AckAgain({&adpBlk(), &adpEot()});
        } else if (LastMsg == GotEot) {
          StartTimer();
          Arm({&adpBlk(), &adpEnq()});
          Pause(15);
          SendPoll();
        }
      }
      break;

    case PollGood:
      if (AwaitResetEot)
        RptAwaitReset();
      else
        RptGood();
      break;

    default:
      break;
  }
  EndStep(step);
  if (!m_ended && Finished(CurrentState())) EndReport();
  if (m_eventHeld && !m_saving) {
    // What the line brought while the report was saved, for the next pass.
    m_eventHeld = false;
    if (!m_ended) {
      SetCurrentEvent(m_heldEvent);
      ReadRptMachine();
    }
  }
}

void TdmCommTec::EndReport() {
  // An acknowledged last block whose answer was never stored: the register
  // may have reset.
  FinishReport(QStringLiteral("The register may have reset"));
}

void TdmCommTec::FinishReport(const QString& peer) {
  m_ended = true;
  if (CurrentState() == PollFailed) Mark(QStringLiteral("F"));
  StopLine();
  if (AnswerMarked()) {
    const QString kept = KeepMarkedAnswer();
    AnswerKept(kept.isEmpty() ? WorkFilePath() : kept,
               kept.isEmpty() ? peer + QStringLiteral(" this report; its data stays in ") + WorkFilePath()
                              : peer + QStringLiteral(" this report; its data is kept in ") + kept);
  }
  ProcessMessages();
  PostEnd(QStringLiteral("ReadRptCmplt-"));
}
