// The send, receive and report state machines of the SL9000 link. Each is
// the module's protocol callback while its operation runs: every line event
// and the block timer run it with the current state and event. "Run as"
// runs the machine again at once within the same event.

#include <QFile>

#include "comm/KeptZReplay.h"
#include "comm/UnstoredAnswers.h"
#include "framework/EcrPrg.h"
#include "framework/EcrRpt.h"
#include "framework/EcrUnit.h"
#include "framework/MachineUnit.h"
#include "models/sl9000/CommTecSL9000.h"
#include "models/sl9000/EcrPrgTecSL9000Dm.h"
#include "platform/Waits.h"
#include "platform/db/Table.h"
#include "platform/serial/ComPort.h"
#include "tec/report/EcrRptTec.h"

namespace {

bool SL9000Finished(PollState state) {
  return state == PollDone || state == PollFailed;
}

QString SL9000Message(const std::exception& e) {
  return QString::fromUtf8(e.what());
}

// Upper case, because it is compared with the class name after toUpper.
const QString kDeleteQueue = QStringLiteral("TECRPRGTECSL9000PLUDELETEINDIV");

}  // namespace

void TdmCommTecSL9000::Run(void (TdmCommTecSL9000::*machine)()) {
  if (m_ended) return;
  // A report being saved lets window messages run; what the line brings
  // meanwhile belongs to an operation that is over.
  if (m_saving) return;
  TCommStackScope scope;
  // Taken before the machine runs: a chained send calls Begin inside it, which sets the current
  // event back to InitMsg.
  const PollMsg event = CurrentEvent();
  const TStep step = BeginStep();
  // Only what a row arms is awaited; an event no row names leaves what was
  // armed as it was.
  const bool armed[] = {adpAck().Enabled(), adpNak().Enabled(), adpEot().Enabled()};
  for (TDataPacket* packet : {&adpAck(), &adpNak(), &adpEot()}) packet->Disable();
  (this->*machine)();
  if (!m_acted && !m_ended) {
    if (armed[0]) adpAck().Enable();
    if (armed[1]) adpNak().Enable();
    if (armed[2]) adpEot().Enable();
  } else if (event != TimeOut && event != InitMsg) {
    // LastMsg keeps the last line event a row acted on. PollNextBlk reads it at a time-out to tell
    // whether a frame had come before, so time-outs must not overwrite it.
    LastMsg = event;
  }
  EndStep(step);
}

void TdmCommTecSL9000::LogBusy() {
  // The reason is the two characters at offsets 15 and 16, so at least 17 bytes are needed. A
  // shorter frame or another reason logs nothing and leaves the general busy text as the failure.
  // The state is left to the caller.
  const QByteArray reason = RcvLen() > 16 ? QByteArray(reinterpret_cast<const char*>(RcvBuf().data()) + 15, 2) : "";
  QString text;
  if (reason == "12")
    text = QStringLiteral("Terminal Busy - Label or Receipt Printing");
  else if (reason == "13")
    text = QStringLiteral("Terminal Busy - In process of other transmission (LON)");
  if (!text.isEmpty()) LogStatus(text, true);
  SetFailure(text.isEmpty() ? QStringLiteral("The scale is busy") : text);
}

bool TdmCommTecSL9000::StoreReplyFrame() {
  const QByteArray frame = RcvBytes();
  // Every frame of one reply differs (it carries its sequence), so one equal
  // to the frame stored last is the scale sending it again: it is
  // acknowledged again, and stored once.
  if (WorkBlockCount() > 0 && frame == m_lastStored) return true;
  // The first frame creates the work file and later ones are added to it. On a failure the frame
  // stays without an acknowledgement, since PollNextBlk leaves its row before SendAck.
  try {
    if (WorkBlockCount() == 0)
      CreateWorkFile();
    else
      WriteWorkBlock();
  } catch (const std::exception& e) {
    LogStatus(SL9000Message(e), true);
    SetFailure(SL9000Message(e));
    SetCurrentState(PollFailed);
    return false;
  }
  // Remembered only once the write has succeeded, so a frame that was not stored cannot pass for a
  // repeat.
  m_lastStored = frame;
  return true;
}

void TdmCommTecSL9000::PollScale() {
  Arm({&adpBlk(), &adpEot()});
  StartTimer();
  SendPoll();
}

void TdmCommTecSL9000::PollAfterEot() {
  // Here StepRetries counts EOTs in a row; the callers compare it with kEotLimit before they come
  // here.
  ++StepRetries;
  if (StepRetries > 1) Mark(QStringLiteral("e"));
  Pause(15);
  PollScale();
}

// ---------------------------------------------------------------------------
// Send a program table.

void TdmCommTecSL9000::SndPrgMachine() {
  // The normal path is select, command, poll for the reply C, acknowledge it and wait for EOT;
  // then for each block a select and a data frame; and at the end command 890 with a poll for its
  // status. Each state waits for the answer to the step before it, and an event its row does not
  // name changes nothing.
  tEcrPrg* current = CurrentPrg();
  if (!current) return;
  tEcrPrg& prg = *current;
  const PollMsg event = CurrentEvent();
  const QByteArray code = TecPrgCode(prg);
  auto runAs = [this](PollState state) {
    // The callers return straight after runAs, because the inner call has already made the
    // completion check at the end of the function.
    SetCurrentState(state);
    SndPrgMachine();
  };

  switch (CurrentState()) {
    case PollInit:
      // Skipped when a time-out in PollSntSelct comes back through PollInit: the work file is
      // already written and only the select is repeated, with its retry count kept.
      if (event == InitMsg) {
        try {
          RewriteWorkFile();
          prg.WriteSendFile(WorkFile(), true);
          // The block count stands at the start of the file, so the file is rewound before it is
          // read. BuildNextBlock then reads on from there block by block.
          if (!WorkFile().flush() || !WorkFile().seek(0))
            throw EEcrWorkFileError(QStringLiteral("The work file cannot be written."));
          BlockCount = EcrWorkFile::ReadInt32(WorkFile());
        } catch (const std::exception& e) {
          if (dynamic_cast<const EEcrPrgPackError*>(&e)) {
            // A value the user must put right: told with the event, and not tried again.
            SetFailedOnData();
            SetFailure(SL9000Message(e).split(u'\n', Qt::SkipEmptyParts).join(QStringLiteral(": ")));
            Notice(SL9000Message(e));
          } else {
            FailWith(SL9000Message(e));
          }
          CloseWorkFile();
          m_acted = true;
          SetCurrentState(PollFailed);
          break;
        }
        Trace(QStringLiteral("Sending_%1_blocks.").arg(BlockCount));
        // An empty table is a success: PollDone has no row, so the inner run goes directly to
        // EndSend, which marks a tEcrPrgTec as sent.
        if (BlockCount <= 0) {
          LogStatus(QStringLiteral("No Data for: ") + prg.PrgName(), true);
          runAs(PollDone);
          return;
        }
        StepRetries = 0;
        NakCount = 0;
        BlockNo = 0;
        LogStatus(QStringLiteral("Sending Program ") + prg.PrgName(), true);
        Trace(QStringLiteral("Sending_Program_") + prg.PrgName());
      }
      SetInterval(2000);
      Arm({&adpAck()});
      StartTimer();
      SetCurrentState(PollSntSelct);
      SendSelect();
      break;

    case PollSntSelct:
      if (event == GotAck) {
        Mark(QStringLiteral("A"));
        StepRetries = 0;
        Arm({&adpAck()});
        StartTimer();
        SetCurrentState(PollSendCmnd);
        SendCommandFrame(code);
      } else if (event == TimeOut) {
        Mark(QStringLiteral("T"));
        if (Retry()) {
          runAs(PollInit);
          return;
        }
      }
      break;

    case PollSendCmnd:
      if (event == GotAck) {
        Mark(QStringLiteral("A"));
        StepRetries = 0;
        Arm({&adpBlk(), &adpEot()});
        StartTimer();
        SetCurrentState(PollSntCmnd);
        SendPoll();
      } else if (event == TimeOut) {
        Mark(QStringLiteral("T"));
        if (Retry()) {
          Arm({&adpAck()});
          StartTimer();
          SendCommandFrame(code);
        }
      }
      break;

    case PollSntCmnd:
      if (event == GotBlock) {
        Mark(QStringLiteral("P"));
        StepRetries = 0;
        // C accepts the command, A is a busy reply with a reason, and any other letter ends the
        // send. The last two are answers rather than line faults, so neither is retried.
        const char letter = ReplyLetter();
        if (letter == 'C') {
          Arm({&adpEot()});
          StartTimer();
          SetCurrentState(PollSntIdEnq);
          SendAck();
        } else if (letter == 'A') {
          LogBusy();
          SetCurrentState(PollFailed);
        } else {
          FailWith(QStringLiteral("Unknown Error"));
        }
      } else if (event == GotEot) {
        // With the limit at 20, the first twenty EOTs in an unbroken row are polled again and the
        // twenty-first fails, reported as 21 because StepRetries is still 20.
        if (StepRetries >= kEotLimit) {
          FailWith(QStringLiteral("The scale answered the command for %1 with EOT %2 times; communications failing")
                       .arg(prg.PrgName())
                       .arg(StepRetries + 1));
          break;
        }
        PollAfterEot();
      } else if (event == TimeOut) {
        Mark(QStringLiteral("T"));
        if (Retry()) PollScale();
      }
      break;

    case PollSntIdEnq:
      if (event == GotEot) {
        Mark(QStringLiteral("e"));
        StepRetries = 0;
        Arm({&adpAck()});
        StartTimer();
        Pause(15);
        SetCurrentState(PollSndFrstBlk);
        SendSelect();
      } else if (event == TimeOut) {
        Mark(QStringLiteral("T"));
        if (Retry()) {
          Arm({&adpEot()});
          StartTimer();
          SendAck();
        }
      }
      break;

    // Both states wait for the ACK of a select and differ only in the trace mark. BlockNo advances
    // on that ACK alone, so a select repeated after a time-out skips no block.
    case PollSndFrstBlk:
    case PollSndNxtBlk:
      if (event == GotAck) {
        if (CurrentState() == PollSndFrstBlk) Mark(QStringLiteral("A"));
        StepRetries = 0;
        NakCount = 0;
        ++BlockNo;
        // With BlockCount 3 the first three ACKs send blocks 1 to 3; the fourth finds BlockNo at 4
        // and asks for the status with command 890.
        if (BlockNo > BlockCount) {
          Arm({&adpAck()});
          StartTimer();
          SetCurrentState(PollGetStatus);
          SendCommandFrame("890");
          break;
        }
        bool more = false;
        try {
          more = BuildNextBlock();
        } catch (const std::exception& e) {
          LogStatus(SL9000Message(e), true);
        }
        // A read error logged above and an early end of the file both come here; the count at the
        // start of the file promised more blocks.
        if (!more) {
          Mark(QStringLiteral("Unexpected EOF"));
          Trace(QStringLiteral("Unexpected_EOF"));
          runAs(PollCanceled);
          return;
        }
        Arm({&adpAck(), &adpNak()});
        StartTimer();
        SetCurrentState(PollNextBlk);
        Send(SendFrame);
      } else if (event == TimeOut) {
        Mark(QStringLiteral("T"));
        // The select went unanswered: it goes again.
        if (Retry()) {
          Arm({&adpAck()});
          StartTimer();
          Pause(15);
          SendSelect();
        }
      }
      break;

    // SendFrame still holds the frame just sent, so a NAK or time-out repeats the same bytes with
    // the same sequence and nothing is read from the work file.
    case PollNextBlk:
      if (event == GotAck) {
        Mark(QStringLiteral("A"));
        StepRetries = 0;
        Arm({&adpAck()});
        StartTimer();
        SetCurrentState(PollSndNxtBlk);
        SendSelect();
      } else if (event == GotNak || event == TimeOut) {
        Mark(event == GotNak ? QStringLiteral("N") : QStringLiteral("T"));
        // Five repeats of the frame for its NAKs, four for time-outs.
        if (Retry(event == GotNak ? 5 : 4)) {
          Arm({&adpAck(), &adpNak()});
          StartTimer();
          Send(SendFrame);
        }
      }
      break;

    case PollGetStatus:
      if (event == GotAck) {
        Mark(QStringLiteral("A"));
        StepRetries = 0;
        PollScale();
      } else if (event == GotBlock) {
        Mark(QStringLiteral("P"));
        StepRetries = 0;
        Arm({&adpEot()});
        StartTimer();
        SendAck();
        // Cleared before the verdict is looked at, because StopHandling may set it to 1 through
        // TrimDeleteQueue.
        prg.SetIntOpt(1, 0);
        const char letter = ReplyLetter();
        // F moves to PollGood, where the next event, normally the EOT, completes the send; G is a
        // stop with a reason.
        if (letter == 'F')
          SetCurrentState(PollGood);
        else if (letter == 'G')
          StopHandling();
        else
          FailWith(QStringLiteral("Unknown Error"));
      } else if (event == GotEot) {
        if (StepRetries >= kEotLimit) {
          // The scale took the program and has nothing more to say.
          runAs(PollGood);
          return;
        }
        PollAfterEot();
      } else if (event == TimeOut) {
        Mark(QStringLiteral("T"));
        if (Retry()) PollScale();
      }
      break;

    // No event is tested: the verdict is already known, so an EOT and a time-out both complete the
    // send.
    case PollGood:
      m_acted = true;
      SetCurrentState(PollDone);
      break;

    case PollCanceled:
      m_acted = true;
      SetCurrentState(PollFailed);
      break;

    default:
      break;
  }
  if (!m_ended && SL9000Finished(CurrentState())) EndSend();
}

void TdmCommTecSL9000::StopHandling() {
  const TEcrBlock& frame = RcvBuf();
  // The reason is one digit at offset 16 and the PLU six digits at offsets 21 to 26; a frame too
  // short for either gives a zero in its place.
  const char stop = RcvLen() > 16 ? static_cast<char>(frame[16]) : '\0';
  const int64_t plu = RcvLen() > 26 ? SL9000Codec::NumFromBuf(frame, 21, 6) : 0;
  const QString stopLine = QStringLiteral("Stopped on PLU ") + QString::number(plu);
  static const char* const kStops[] = {nullptr,       nullptr,       "Over PLU Capacity", "Mismatch Data Length",
                                       "Mismatch Code", "Format Error", "NC",                "NC",
                                       "Data Error"};
  if (stop == '1') {
    LogStatus(stopLine, true);
    if (CurrentPrg()->ClassName().toUpper() == kDeleteQueue) {
      LogStatus(QStringLiteral("Removing Sent PLUs and Bad PLUs from Send"), true);
      TrimDeleteQueue();
      return;
    }
    // Any other table stays in the status step, polled on; a scale that
    // keeps stopping it is given up.
    if (++m_stopRepeats > kEotLimit)
      FailWith(QStringLiteral("The scale stopped the send of %1 %2 times; communications failing")
                   .arg(CurrentPrg()->PrgName())
                   .arg(m_stopRepeats));
    return;
  }
  // The digit is the table index: 4 gives "Mismatch Code". A missing digit gives -48 and falls to
  // the unknown error, and the two null entries are kept out by the lower bound of 2.
  const int index = stop - '0';
  if (index >= 2 && index <= 8) {
    LogStatus(QLatin1StringView(kStops[index]), true);
    SetFailure(QLatin1StringView(kStops[index]) + QStringLiteral(", ") + stopLine);
  } else {
    LogStatus(QStringLiteral("Reply to 890 Command - Unkown Error"), true);
    SetFailure(QStringLiteral("Reply to 890 Command - Unknown Error, ") + stopLine);
  }
  LogStatus(stopLine, true);
  SetCurrentState(PollFailed);
}

void TdmCommTecSL9000::TrimDeleteQueue() {
  const int64_t plu = SL9000Codec::NumFromBuf(RcvBuf(), 21, 6);
  // The rows are taken from the model's own instance of this class when there is one, since the
  // program being sent may be another object.
  tEcr* model = dynamic_cast<tEcr*>(CurrentPrg()->Owner());
  tEcrPrg* queue = model ? model->FindPrgByClass(CurrentPrg()->ClassName()) : nullptr;
  if (!queue) queue = CurrentPrg();
  bool remain = false;
  try {
    TTable& rows = queue->OpenTable();
    // Every row up to the stopped PLU was taken (or is the bad one); the
    // rows are in PLU order, the order the send went in.
    while (!rows.Eof() && rows.FieldByName(QStringLiteral("PLU_Number")).AsFloat() <= static_cast<double>(plu)) {
      // With rows 100, 200 and 300 and a stop on 200, the first two go and 300 stays. A Delete
      // that leaves the count unchanged is stepped over, or the loop would stay on that row for
      // ever.
      const int before = rows.RecordCount();
      rows.Delete();
      if (rows.RecordCount() == before) rows.Next();
    }
    remain = rows.RecordCount() > 0;
    rows.Close();
  } catch (const std::exception& e) {
    FailWith(SL9000Message(e));
    return;
  }
  if (remain) {
    LogStatus(QStringLiteral("Trying remaining PLUs"), true);
    CurrentPrg()->SetIntOpt(1, 1);
    SetFailure(QStringLiteral("The scale stopped on PLU %1; the PLUs after it are still to be deleted").arg(plu));
    SetCurrentState(PollFailed);
  } else {
    LogStatus(QStringLiteral("No PLUs remaining to attempt to delete"), true);
    SetCurrentState(PollGood);
  }
}

void TdmCommTecSL9000::EndSend() {
  // Set first, so that events arriving while the end is worked out find Run closed.
  m_ended = true;
  StopLine();
  tEcrPrg* prg = CurrentPrg();
  if (CurrentState() == PollDone && prg) {
    Mark(QStringLiteral("E"));
    if (auto* tec = dynamic_cast<tEcrPrgTec*>(prg)) {
      try {
        // A failure to note the send is only logged; the send itself still ends as done.
        tec->MarkSent();
      } catch (const std::exception& e) {
        LogStatus(SL9000Message(e), true);
      }
    }
    // The queue follows itself once, and only with rows left to send.
    tEcrPrg* next = FollowerOf(*prg);
    // The record count is tested last and needs the table open, so the table is closed again on
    // both ways out.
    if (next && !m_followed && prg->GetIntOpt(1) == 1 && next->OpenTable().RecordCount() > 0) {
      next->Table()->Close();
      m_followed = true;
      m_chainedSend = true;
      // The follower starts a run of its own and posts the end when it finishes; posting here as
      // well would report two results for one request.
      SendPrg(*next);
      return;
    }
    if (next && next->Table()) next->Table()->Close();
  } else {
    Mark(QStringLiteral("F"));
  }
  PostEnd(QStringLiteral("SndPrgComplt-"));
}

// ---------------------------------------------------------------------------
// Receive a program table (the logon is one). The receive and report
// machines share their rows up to the data.

void TdmCommTecSL9000::GetPrgMachine() {
  // Only the opening rows and the final store are the receive's own. Every other state falls to
  // ReadRptMachine, which makes the completion check for those rows itself and whose runAs comes
  // back here.
  tEcrPrg* current = CurrentPrg();
  if (!current) return;
  tEcrPrg& prg = *current;
  const PollMsg event = CurrentEvent();
  const QByteArray code = TecPrgCode(prg);
  auto runAs = [this](PollState state) {
    SetCurrentState(state);
    GetPrgMachine();
  };

  switch (CurrentState()) {
    case PollInit:
      if (event == InitMsg) {
        StepRetries = 0;
        NakCount = 0;
        LogStatus(QStringLiteral("Saving Program ") + prg.PrgName(), true);
        Trace(QStringLiteral("Saving_Program_") + prg.PrgName());
      }
      SetInterval(2000);
      Arm({&adpAck()});
      StartTimer();
      SetCurrentState(PollSntSelct);
      SendSelect();
      break;

    case PollSntSelct:
      if (event == GotAck) {
        Mark(QStringLiteral("A"));
        StepRetries = 0;
        NakCount = 0;
        Arm({&adpAck(), &adpEot()});
        StartTimer();
        SetCurrentState(PollSntCmnd);
        SendCommandFrame(code);
      } else if (event == TimeOut) {
        Mark(QStringLiteral("T"));
        if (Retry()) {
          Pause(15);
          runAs(PollInit);
          return;
        }
      }
      break;

    case PollGood:
      if (event == GotBlock) {
        // The last frame again: the scale missed the acknowledgement.
        runAs(PollNextBlk);
        return;
      }
      if (event == GotEot) {
        Mark(QStringLiteral("E"));
        LogStatus(QStringLiteral("Saving Program to Database "), false);
        m_acted = true;
        try {
          WriteWorkCount();
          prg.ReadRcvdFile(WorkFile());
          CloseWorkFile();
          AppendToLog(QStringLiteral("Completed."));
          SetCurrentState(PollDone);
        } catch (const std::exception& e) {
          CloseWorkFile();
          FailWith(SL9000Message(e));
        }
      } else if (event == TimeOut) {
        Mark(QStringLiteral("T"));
        if (Retry()) {
          // The repeated acknowledgement can bring the EOT or, if the first one was lost, the last
          // frame again.
          Arm({&adpEot(), &adpBlk()});
          StartTimer();
          SendAck();
        }
      }
      break;

    default:
      ReadRptMachine();
      return;
  }
  if (!m_ended && SL9000Finished(CurrentState())) EndReceive();
}

// ---------------------------------------------------------------------------
// Read a report; the rows the receive shares with it.

void TdmCommTecSL9000::ReadRptMachine() {
  const bool report = CurrentRpt() && !CurrentPrg();
  const PollMsg event = CurrentEvent();
  tEcrRpt* rpt = report ? CurrentRpt() : nullptr;
  const QByteArray code = report ? TecRptCode(*rpt) : CurrentPrg() ? TecPrgCode(*CurrentPrg()) : QByteArray();
  const QString name = report ? rpt->RptName() : CurrentPrg() ? CurrentPrg()->PrgName() : QString();
  auto runAs = [this](PollState state) {
    SetCurrentState(state);
    // Goes back through the machine that owns the operation, because PollGood and the opening rows
    // differ between the two.
    if (CurrentRpt() && !CurrentPrg())
      ReadRptMachine();
    else
      GetPrgMachine();
  };

  switch (CurrentState()) {
    case PollInit:
      if (event == InitMsg) {
        StepRetries = 0;
        NakCount = 0;
        LogStatus(QStringLiteral("Reading Report ") + name, true);
        Trace(QStringLiteral("Reading_Report_") + name);
      }
      SetInterval(2000);
      Arm({&adpAck(), &adpEot()});
      StartTimer();
      SetCurrentState(PollSntSelct);
      SendSelect();
      break;

    case PollSntSelct:
      if (event == GotAck) {
        Mark(QStringLiteral("A"));
        StepRetries = 0;
        NakCount = 0;
        Arm({&adpAck(), &adpEot()});
        StartTimer();
        SetCurrentState(PollSntCmnd);
        SendCommandFrame(code);
      } else if (event == GotEot || event == TimeOut) {
        Mark(event == GotEot ? QStringLiteral("e") : QStringLiteral("T"));
        if (Retry()) {
          Pause(15);
          runAs(PollInit);
          return;
        }
      }
      break;

    case PollSntCmnd:
      if (event == GotAck) {
        Mark(QStringLiteral("A"));
        // What an earlier operation counted belongs to a closed file.
        ResetWorkBlockCount();
        m_lastStored.clear();
        StepRetries = 0;
        NakCount = 0;
        // PollNextBlk is passed twice. The first poll brings the reply to the command, C, which
        // leads through PollGetStatus to the request; after the request's ACK the polls bring the
        // data frames.
        SetCurrentState(PollNextBlk);
        PollScale();
      } else if (event == GotEot) {
        Mark(QStringLiteral("e"));
        // A scale that refuses the command every time would be asked for ever.
        if (++m_commandEots > kEotLimit) {
          FailWith(QStringLiteral("The scale answered the command for %1 with EOT %2 times; communications failing")
                       .arg(name)
                       .arg(m_commandEots));
          break;
        }
        StepRetries = 0;
        NakCount = 0;
        Arm({&adpAck(), &adpEot()});
        StartTimer();
        Pause(15);
        SendCommandFrame(code);
      } else if (event == TimeOut) {
        // Bytes waiting without a recognised packet mean that something came but could not be
        // read, so it is asked for again with NAK; a silent line is polled instead.
        if (Port() && Port()->BytesWaiting() > 0) {
          Mark(QStringLiteral("G"));
          SendNak();
        } else {
          Mark(QStringLiteral("T"));
          if (Retry()) {
            Pause(15);
            Arm({&adpAck(), &adpEot()});
            StartTimer();
            SendPoll();
          }
        }
      }
      break;

    case PollNextBlk:
      if (event == GotBlock) {
        Mark(QStringLiteral("P"));
        StepRetries = 0;
        NakCount = 0;
        const char letter = ReplyLetter();
        // The letter stands where BuildRequest puts its mode: 3 for a plain read, 4 for a read and
        // reset, which only a report can ask for.
        const bool data = letter == '3' || (report && letter == '4');
        if (data) {
          if (!StoreReplyFrame()) break;
          // Before the last frame the state stays PollNextBlk. After it a read and reset goes on
          // to the clear, and anything else waits for the closing EOT in PollGood.
          if (EndsReply())
            SetCurrentState(report && letter == '4' ? PollClearing : PollGood);
          // The scale sends the frame again when it missed the acknowledgement.
          ArmBehind(adpBlk());
        } else if (report || letter == 'C') {
          // The report machine takes any other letter for the command's acceptance.
          SetCurrentState(PollGetStatus);
        }
        Arm({&adpEot()});
        StartTimer();
        SendAck();
        // In a receive the unexpected frame is acknowledged first and the operation fails
        // afterwards. LogBusy sets only the text, so the state is set below for both cases.
        if (!data && !report && letter != 'C') {
          if (letter == 'A')
            LogBusy();
          else
            FailWith(QStringLiteral("Unknown Error"));
          SetCurrentState(PollFailed);
        }
      } else if (event == GotEot) {
        if (StepRetries >= kEotLimit) {
          FailWith(QStringLiteral("The scale answered the poll for %1 with EOT %2 times; communications failing")
                       .arg(name)
                       .arg(StepRetries + 1));
          break;
        }
        NakCount = 0;
        PollAfterEot();
      } else if (event == GotAck) {
        Mark(QStringLiteral("A"));
        StepRetries = 0;
        NakCount = 0;
        PollScale();
      } else if (event == CommErr || event == BadCrc) {
        Mark(event == CommErr ? QStringLiteral("c") : QStringLiteral("C"));
        if (Retry()) SendNak();
      } else if (event == TimeOut) {
        Mark(QStringLiteral("T"));
        if (Retry()) {
          // The receive polls again after a frame and asks again otherwise;
          // the report the other way round.
          const bool afterFrame = LastMsg == GotBlock;
          if (afterFrame != report) {
            Pause(15);
            PollScale();
          } else {
            SendNak();
          }
        }
      }
      break;

    case PollGetStatus:
      if (event == GotEot) {
        Mark(QStringLiteral("e"));
        StepRetries = 0;
        NakCount = 0;
        Arm({&adpAck()});
        StartTimer();
        Pause(15);
        SendSelect();
      } else if (event == GotAck) {
        Mark(QStringLiteral("A"));
        StepRetries = 0;
        Arm({&adpAck()});
        StartTimer();
        // Set before the request is built: SendRequestFrame may fail the operation, and setting
        // the state afterwards would overwrite PollFailed.
        SetCurrentState(PollNextBlk);
        SendRequestFrame(code, report);
      } else if (event == TimeOut) {
        Mark(QStringLiteral("T"));
        if (Retry()) {
          Arm({&adpAck(), &adpEot(), &adpBlk()});
          StartTimer();
          SendSelect();
        }
      }
      break;

    case PollClearing:
      // The last data frame again: PollNextBlk stores it no second time, acknowledges it and, by
      // its EM, returns to this state.
      if (event == GotBlock) {
        runAs(PollNextBlk);
        return;
      }
      if (event == GotEot || event == TimeOut) {
        if (event == TimeOut) {
          Mark(QStringLiteral("T"));
          if (!Retry()) break;
        } else {
          StepRetries = 0;
          NakCount = 0;
        }
        Arm({&adpAck()});
        StartTimer();
        Pause(15);
        SendSelect();
      } else if (event == GotAck) {
        Mark(QStringLiteral("A"));
        StepRetries = 0;
        NakCount = 0;
        // The scale clears its totals on this command: from here its answer
        // must survive a kill, so it is on disk and marked first.
        const bool stores = rpt->GetIntOpt(RptOptZReport) != 1;
        try {
          if (stores && !AnswerMarked()) {
            MarkUnstoredAnswer(*rpt);
            LinkMoment("AnswerMarked");
          }
        } catch (const std::exception& e) {
          // If the mark cannot be made, the clear command is not sent and the operation ends here.
          FailWith(SL9000Message(e));
          break;
        }
        // Set before the command goes out, so that an interruption during the send is already
        // treated as a possible clear.
        m_clearSent = true;
        SetRegisterMayHaveReset();
        Arm({&adpAck()});
        StartTimer();
        SetCurrentState(PollSntIdEnq);
        SendCommandFrame("990");
        LinkMoment("LastBlockAcknowledged");
      }
      break;

    case PollSntIdEnq:
      // m_clearAcked divides this state: before the ACK a time-out or EOT repeats the clear, after
      // it the same events only poll for the answer.
      if ((event == TimeOut || event == GotEot) && !m_clearAcked) {
        // The clear went unanswered (or was refused): it goes again, after a
        // select. A scale that took it clears nothing more the second time.
        Mark(event == TimeOut ? QStringLiteral("T") : QStringLiteral("e"));
        if (Retry()) {
          Arm({&adpAck()});
          StartTimer();
          Pause(15);
          SetCurrentState(PollClearing);
          SendSelect();
        }
      } else if (event == GotAck) {
        m_clearAcked = true;
        Mark(QStringLiteral("A"));
        StepRetries = 0;
        NakCount = 0;
        PollScale();
      } else if (event == GotBlock) {
        Mark(QStringLiteral("P"));
        StepRetries = 0;
        NakCount = 0;
        // The frame is not passed to StoreReplyFrame, so the work file holds only the report's
        // data; its arrival alone confirms the clear.
        Arm({&adpEot()});
        StartTimer();
        SetCurrentState(PollGood);
        SendAck();
      } else if (event == GotEot) {
        if (StepRetries >= kEotLimit) {
          // This failure ends in EndReport, which still stores the marked data as unconfirmed.
          FailWith(QStringLiteral("The scale did not answer its clear of %1").arg(name));
          break;
        }
        ++StepRetries;
        Mark(QStringLiteral("e"));
        NakCount = 0;
        Pause(15);
        PollScale();
      } else if (event == TimeOut) {
        Mark(QStringLiteral("T"));
        if (Retry()) PollScale();
      }
      break;

    case PollGood:
      // After a clear, a repeated frame is the scale's answer to it and not report data, so it
      // falls through to the store. An EOT or a time-out stores too, as the closing data frame is
      // in the work file by now.
      if (event == GotBlock && !m_clearSent) {
        runAs(PollNextBlk);
        return;
      }
      m_acted = true;
      StoreReport();
      break;

    default:
      break;
  }
  if (!m_ended && SL9000Finished(CurrentState())) {
    if (report)
      EndReport();
    else
      EndReceive();
  }
}

void TdmCommTecSL9000::StoreReport() {
  tEcrRpt& rpt = *CurrentRpt();
  // Raises m_saving for the whole store and lowers it on every way out, exceptions included; Run
  // ignores events meanwhile.
  struct TSaving {
    bool& flag;
    explicit TSaving(bool& f) : flag(f) { flag = true; }
    ~TSaving() { flag = false; }
  } saving(m_saving);
  Mark(QStringLiteral("E"));
  LogStatus(QStringLiteral("Saving Report to Database "), false);
  const bool clearOnly = rpt.GetIntOpt(RptOptMode) == 1 && rpt.GetIntOpt(RptOptZReport) == 1;
  try {
    WriteWorkCount();
    if (!clearOnly) {
      // The two callbacks hold values of this run, so they are taken off the report however the
      // block is left, before a later store could call them.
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
        const QString file = WorkFileName(SessionIndex());
        rpt.StoreWithPoll = [fingerprint, file](TDatabase& db, int32_t pollId) {
          RecordKeptZStore(db, fingerprint, file, pollId);
        };
        rpt.AutoExportDone = [this, &rpt] { NoteAnswerExported(rpt); };
      }
      // A changed poll id shows that this read made a new poll; only then is the mark on the
      // answer removed.
      const int32_t before = rpt.PollId();
      rpt.ReadRptFile(WorkFile());
      // EndReport reads this to avoid storing the same answer twice.
      m_stored = rpt.LastReadStored();
      if (AnswerMarked() && rpt.PollId() != before) {
        LinkMoment("PollStored");
        ClearAnswerMark();
      }
      if (!rpt.AutoExportFailure().isEmpty()) Notice(rpt.AutoExportFailure());
    }
    CloseWorkFile();
    LogStatus(QStringLiteral("Save Completed"), true);
    SetCurrentState(PollDone);
  } catch (const std::exception& e) {
    SetFailure(SL9000Message(e).split(u'\n', Qt::SkipEmptyParts).join(QStringLiteral(": ")));
    LogStatus(SL9000Message(e), true);
    if (rpt.LastReadStored()) {
      // Stored, and what follows the store failed: kept besides, it would be counted twice.
      ClearAnswerMark();
      SetPollKept();
    } else if (m_clearSent) {
      // The scale has cleared these totals: the answer is kept for its replay.
      KeepFailedZ();
    }
    CloseWorkFile();
    SetCurrentState(PollFailed);
    // Guarded on its own, so an error while removing the poll is logged and the first failure
    // remains the one reported.
    try {
      rpt.DeleteLastPoll();
    } catch (const std::exception& e2) {
      LogStatus(SL9000Message(e2), true);
    }
  }
}

void TdmCommTecSL9000::EndReport() {
  tEcrRpt& rpt = *CurrentRpt();
  // The mark is made only for reports that are to be stored, so a clear without a store does not
  // come in here.
  if (CurrentState() == PollFailed && m_clearSent && !m_stored && !m_saving && AnswerMarked()) {
    // The clear went, and its answer never came: the scale may have cleared
    // its totals all the same, so what it sent is stored, marked so.
    Notice(QStringLiteral("The scale did not confirm its clear of the report %1: the poll is stored and marked so; "
                          "it may still hold these totals.")
               .arg(rpt.RptName()));
    struct TUnconfirmed {
      tEcrRpt& rpt;
      explicit TUnconfirmed(tEcrRpt& r) : rpt(r) { rpt.ResetNotConfirmed = true; }
      ~TUnconfirmed() { rpt.ResetNotConfirmed = false; }
    } mark(rpt);
    // On success this turns PollFailed into PollDone, so the report ends as read.
    StoreReport();
  }
  // A cleared answer whose store never ran.
  FinishReport(QStringLiteral("The scale may have cleared"));
}
