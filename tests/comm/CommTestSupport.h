#pragma once

#include <gtest/gtest.h>

#include "CommTestModels.h"
#include "comm/ActnUnit.h"
#include "platform/Messages.h"
#include "platform/Places.h"
#include "support/TempDir.h"

// A places root of its own, the messages read back, and no current machine
// id left behind for the next test.
class CommTest : public ::testing::Test {
protected:
  CommTest() : m_hadRoot(qEnvironmentVariableIsSet(Places::kRootVariable)), m_oldRoot(qgetenv(Places::kRootVariable)) {
    qputenv(Places::kRootVariable, dir.path().toLocal8Bit());
    messages.SetFailureHandler([](const QString& failure) { ADD_FAILURE() << failure.toStdString(); });
    RegisterCommTestModels();
    SetActnCurrentMachineId(QString());
  }
  ~CommTest() override {
    SetActnCurrentMachineId(QString());
    if (m_hadRoot)
      qputenv(Places::kRootVariable, m_oldRoot);
    else
      qunsetenv(Places::kRootVariable);
  }

  TestTempDir dir;
  ScriptedMessages messages;

private:
  bool m_hadRoot;
  QByteArray m_oldRoot;
};
