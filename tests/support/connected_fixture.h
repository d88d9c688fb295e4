// Both channels identified on open fake ports, a 64 KB flash chosen and the
// operation options at their defaults: where most protocol tests start.
#pragma once

#include <gtest/gtest.h>

#include "app/commands.h"
#include "support/chains.h"
#include "support/fakes.h"

namespace nxtest {

class ConnectedChannels : public ::testing::Test {
 protected:
  void SetUp() override {
    nx::session::ResetSession(s);
    h.port1.open = h.port2.open = true;
    for (auto& ch : s.Ch) ch.Connected = 1;
    ChooseChip(s, "W25x05xx");
    nx::app::PrepareOperation(s);
    s.Log.Clear();  // the chip choice's lines; tests look at what follows
  }

  Harness h;
  nx::session::Session& s = h.s;
};

}  // namespace nxtest
