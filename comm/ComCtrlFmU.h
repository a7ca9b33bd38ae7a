#pragma once

#include <QObject>
#include <QStringList>
#include <array>
#include <memory>
#include <vector>

class TPollSession;
class tHistoryEvent;
class tMachine;

// The session manager: the one hidden window that owns every running poll
// session and to which link modules and session windows post the session
// message. Sessions are numbered 1 to 128.
class TfmComCtrl : public QObject {
public:
  static constexpr int kSlots = 128;

  explicit TfmComCtrl(QObject* parent = nullptr);
  // Frees the sessions still alive.
  ~TfmComCtrl() override;

  // Makes a session for the event in the slot after the highest one in use
  // (past 128, the lowest free slot) and runs its dispatcher once. False,
  // with nothing made, while all 128 slots hold live sessions: the event
  // stays pending and its port is tried again when a slot frees. False too
  // once new sessions are refused.
  bool StartNewSessionHistory(const tMachine& machine, const tHistoryEvent& event);
  // Empties the slot and lowers TopSession past empty slots. The session
  // itself (with its window and link module) is freed once nothing of it is
  // running any more.
  void ReleaseSession(uint8_t index);
  void dmComCtrlCreate() { m_topSession = 0; }
  // The program is ending: no new session starts any more (the events it
  // would have run stay pending) and no session offers a further action.
  void RefuseNewSessions() { m_refuseNew = true; }
  bool RefusesNewSessions() const { return m_refuseNew; }

  int TopSession() const { return m_topSession; }
  TPollSession* Session(int index) const;
  int LiveSessions() const;
  // Sessions released and not yet freed.
  int ReleasedSessions() const { return static_cast<int>(m_released.size()); }

  // Ends the session of the slot as failed, its window still whole (the
  // no-activity check's last stage); nothing for an empty slot.
  void EndSession(uint8_t index);
  // Presses Cancel in the window of every running session whose caption is
  // "Communicating with: " and MachineId; the number of windows pressed.
  int CancelSessionsOf(const QString& machineId);

protected:
  bool event(QEvent* e) override;

private:
  void ScheduleReap();
  void Reap();

  std::array<std::unique_ptr<TPollSession>, kSlots + 1> m_sessions;
  int m_topSession = 0;
  std::vector<std::unique_ptr<TPollSession>> m_released;
  bool m_reapPosted = false;
  bool m_refuseNew = false;
  QStringList m_waitingPorts;
};

// The program's session manager; made on first need.
TfmComCtrl& ComCtrl();
// Frees it with its sessions (the end of the run, or a test).
void FinalizeComCtrl();
