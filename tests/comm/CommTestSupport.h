#pragma once

#include <gtest/gtest.h>

#include "CommTestModels.h"
#include "comm/ActnUnit.h"
#include "platform/Messages.h"
#include "platform/Places.h"
#include "support/RootVariable.h"
#include "support/TempDir.h"

#include <optional>

// A places root of its own, the messages read back, and no current machine
// id left behind for the next test.
class CommTest : public ::testing::Test {
protected:
  CommTest() {
    m_root.emplace(dir.path());
    messages.SetFailureHandler([](const QString& failure) { ADD_FAILURE() << failure.toStdString(); });
    RegisterCommTestModels();
    SetActnCurrentMachineId(QString());
  }
  ~CommTest() override {
    SetActnCurrentMachineId(QString());
    m_root.reset();
  }

  TestTempDir dir;
  ScriptedMessages messages;

private:
  std::optional<TRootVariable> m_root;
};
