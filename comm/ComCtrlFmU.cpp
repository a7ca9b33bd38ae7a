#include "comm/ComCtrlFmU.h"

#include <QCoreApplication>
#include <QDebug>
#include <QTimer>

#include "comm/CommApp.h"
#include "comm/CommBase.h"
#include "comm/HistoryUnit.h"
#include "comm/PollMessage.h"
#include "comm/PollingSessionU.h"
#include "platform/Messages.h"

namespace {

std::unique_ptr<TfmComCtrl>& Instance() {
  static std::unique_ptr<TfmComCtrl> instance;
  return instance;
}

}  // namespace

TfmComCtrl::TfmComCtrl(QObject* parent) : QObject(parent) {
  setObjectName(QStringLiteral("fmComCtrl"));
}

TfmComCtrl::~TfmComCtrl() {
  m_released.clear();
  for (auto& session : m_sessions) session.reset();
}

TPollSession* TfmComCtrl::Session(int index) const {
  return index >= 1 && index <= kSlots ? m_sessions[static_cast<size_t>(index)].get() : nullptr;
}

int TfmComCtrl::LiveSessions() const {
  int count = 0;
  for (const auto& session : m_sessions)
    if (session) ++count;
  return count;
}

bool TfmComCtrl::StartNewSessionHistory(const tMachine& machine, const tHistoryEvent& event) {
  if (m_refuseNew) return false;
  int index = m_topSession + 1;
  // Sessions that follow one another push the top up; past the last slot
  // the lowest free one serves.
  if (index > kSlots)
    for (index = 1; index <= kSlots && m_sessions[static_cast<size_t>(index)]; ++index) {
    }
  if (index > kSlots) {
    if (!m_waitingPorts.contains(event.Location)) m_waitingPorts << event.Location;
    return false;
  }
  TCommStackScope scope;
  auto session = std::make_unique<TPollSession>(this, static_cast<uint8_t>(index), machine, event);
  TPollSession* started = session.get();
  m_sessions[static_cast<size_t>(index)] = std::move(session);
  m_topSession = std::max(m_topSession, index);
  started->Dispatch();
  return true;
}

void TfmComCtrl::ReleaseSession(uint8_t index) {
  if (index < 1 || index > kSlots) return;
  std::unique_ptr<TPollSession>& slot = m_sessions[index];
  if (slot) {
    m_released.push_back(std::move(slot));
    ScheduleReap();
  }
  if (index == m_topSession)
    while (m_topSession > 0 && !m_sessions[static_cast<size_t>(m_topSession)]) --m_topSession;
  // Ports whose event found no free slot try again.
  if (m_refuseNew) return;
  const QStringList waiting = std::exchange(m_waitingPorts, {});
  for (const QString& port : waiting) History().StartNextPending(port);
}

void TfmComCtrl::EndSession(uint8_t index) {
  TPollSession* session = Session(index);
  if (!session) return;
  TCommStackScope scope;
  session->EndAsFailed();
}

int TfmComCtrl::CancelSessionsOf(const QString& machineId) {
  const QString caption = QStringLiteral("Communicating with: ") + machineId;
  // By index, not by pointer: a press may end sessions and release slots.
  std::vector<int> indexes;
  for (int i = 1; i <= kSlots; ++i)
    if (TPollSession* session = Session(i))
      if (TCommWindow* window = session->Form(); window && !window->Closed() && window->Caption() == caption)
        indexes.push_back(i);
  int pressed = 0;
  for (int index : indexes) {
    TPollSession* session = Session(index);
    TCommWindow* window = session ? session->Form() : nullptr;
    if (!window || window->Closed() || window->Caption() != caption) continue;
    TCommStackScope scope;
    window->btnCancelClick();
    ++pressed;
  }
  return pressed;
}

void TfmComCtrl::ScheduleReap() {
  if (m_reapPosted) return;
  m_reapPosted = true;
  QTimer::singleShot(0, this, [this] { Reap(); });
}

void TfmComCtrl::Reap() {
  m_reapPosted = false;
  // A released session may still be on the stack below a message pump (its
  // dispatch, its window's handler, its link module's state machine).
  if (CommStackDepth() > 0) {
    m_reapPosted = true;
    QTimer::singleShot(1, this, [this] { Reap(); });
    return;
  }
  m_released.clear();
}

bool TfmComCtrl::event(QEvent* e) {
  if (e->type() != TPollMsgEvent::kType) return QObject::event(e);
  const auto* msg = static_cast<TPollMsgEvent*>(e);
  // A late report of a released session has no one to go to.
  TPollSession* session = Session(msg->SessionIndex());
  if (!session) return true;
  TCommStackScope scope;
  try {
    session->SetMessage(msg->Message());
    session->Dispatch();
  } catch (const std::exception& ex) {
    // Nobody may be there to answer a box: the session's log and its event
    // keep the error.
    const QString text = QStringLiteral("This program has generated an error - ") + QString::fromUtf8(ex.what());
    if (TPollSession* still = Session(msg->SessionIndex()); still == session && !session->Ended())
      session->Notice(text);
    else
      qWarning().noquote() << text;
  }
  return true;
}

TfmComCtrl& ComCtrl() {
  std::unique_ptr<TfmComCtrl>& instance = Instance();
  if (!instance) instance = std::make_unique<TfmComCtrl>();
  return *instance;
}

void FinalizeComCtrl() {
  Instance().reset();
}
