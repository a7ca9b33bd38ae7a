#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/forms/Application.h"

// One main for every test binary: windows are tested offscreen unless the
// caller picked a platform of its own.
int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  ::testing::InitGoogleTest(&argc, argv);
  // The suite's own application object, so windows can install the
  // application-wide exception handler as the programs do.
  TApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
