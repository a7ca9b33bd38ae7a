#pragma once

#include <QStringList>

#include "platform/Help.h"

// The help a test installs for its life: the topics asked for, in order.
class TRecordingHelp : public THelp {
public:
  TRecordingHelp() : m_previous(SetCurrentHelp(this)) {}
  ~TRecordingHelp() override { SetCurrentHelp(m_previous); }
  TRecordingHelp(const TRecordingHelp&) = delete;
  TRecordingHelp& operator=(const TRecordingHelp&) = delete;

  void ShowTopic(const QString& topic) override { topics << topic; }
  // The topics asked for since the last take.
  QStringList Take() {
    QStringList taken = topics;
    topics.clear();
    return taken;
  }

  QStringList topics;

private:
  THelp* m_previous;
};
