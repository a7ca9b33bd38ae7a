#pragma once

// Runs the crash child (store_crash_child, see CrashJobs.h) from a test:
// kills it at random points of a job, or runs jobs side by side to their end.

#include <gtest/gtest.h>

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QThread>
#include <functional>
#include <memory>
#include <random>

class TCrashChild {
public:
  // Starts Job on the places root; Count units (0: until killed), Seed.
  TCrashChild(const QString& job, const QString& root, int count, int seed) {
    m_process.setProgram(QString::fromLocal8Bit(TW_STORE_CRASH_CHILD));
    m_process.setArguments({job, root, QString::number(count), QString::number(seed)});
    m_process.start();
  }
  ~TCrashChild() {
    if (m_process.state() != QProcess::NotRunning) {
      m_process.kill();
      m_process.waitForFinished(10000);
    }
  }

  // Waits for the child's "ready"; false when it ended or said nothing in time.
  bool WaitReady() {
    while (!m_output.contains("ready\n")) {
      if (!m_process.waitForReadyRead(60000)) return false;
      m_output += m_process.readAllStandardOutput();
    }
    return true;
  }
  void Go() { m_process.write("go\n"); }
  // SIGKILL: no clean-up of any kind runs in the child.
  void Kill() {
    m_process.kill();
    m_process.waitForFinished(10000);
  }
  // Waits for the end; the exit code, or -1 when it crashed or did not end in time.
  int Finish(int timeoutMs = 120000) {
    if (!m_process.waitForFinished(timeoutMs)) return -1;
    return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
  }
  QString Errors() { return QString::fromLocal8Bit(m_process.readAllStandardError()); }

private:
  QProcess m_process;
  QByteArray m_output;
};

// Rounds times: starts Job, lets it work a random while of up to MaxWorkMs
// after it is ready, kills it and calls Check with the round's number.
inline void KillRounds(const QString& job, const QString& root, int rounds, int maxWorkMs,
                       const std::function<void(int)>& check) {
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE(::testing::Message() << "kill times from seed " << seed);
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> work(0, maxWorkMs);
  for (int round = 1; round <= rounds; ++round) {
    TCrashChild child(job, root, 0, round);
    ASSERT_TRUE(child.WaitReady()) << "round " << round << ": " << child.Errors().toStdString();
    QThread::msleep(work(random));
    child.Kill();
    check(round);
  }
}
