// The shell's table text export and import for the program editors under
// test, installed before the suite's tests as the program installs it at its
// start.
#include <gtest/gtest.h>

#include "shell/TableTextServices.h"

namespace {

class TTableTextEnvironment : public ::testing::Environment {
public:
  void SetUp() override { InstallTableTextServices(); }
};

const ::testing::Environment* const kTableText = ::testing::AddGlobalTestEnvironment(new TTableTextEnvironment);

}  // namespace
