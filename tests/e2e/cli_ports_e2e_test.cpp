// nxcli meeting ports that will not open, as a user meets them: each named with why, in the
// table of list-ports and on standard error, and the status a script checks a station by.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "cli_process.h"
#include "refused_ports.h"

namespace {

using nxtest::Cli;
using nxtest::Holds;
using nxtest::Result;

struct Refused : Cli {
  void SetUp() override {
    if (!refused.ok) GTEST_SKIP() << "giving a port to another owner needs root";
    plain_user_ = true;
  }
  QStringList RefusedPortArgs() const {
    return PortArgs({refused.denied, refused.busy, refused.gone});
  }
  // How nxcli words each of the three, after "cannot open PATH: ".
  std::string Denied() const {
    return refused.denied +
           ": no permission: the port belongs to group dialout; run 'sudo usermod -aG dialout "
           "$USER', then log in again\n";
  }
  std::string Busy() const {
    return refused.busy + ": busy: another program holds it: test_e2e (pid " +
           std::to_string(getpid()) + ")\n";
  }
  std::string Gone() const {
    return refused.gone + ": gone: the port is no longer there (No such file or directory)\n";
  }

  nxtest::RefusedPorts refused{dir_.path()};
};

TEST_F(Refused, ListPortsGivesEachPortsStateAndStatusZeroWithAProgrammer) {
  nxtest::SimProcess sim({});
  ASSERT_TRUE(sim.ok());
  const Result r = Run(PortArgs(sim.Ports()) + RefusedPortArgs() + QStringList{"list-ports"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(Holds(r.out, sim.Ports()[0] + "\tchannel 1\tVarnixNX-Plus V3.05\n")) << r.out;
  for (const auto& why : {Denied(), Busy(), Gone()}) {
    const std::string row =
        why.substr(0, why.find(':')) + "\tcannot open" + why.substr(why.find(':'));
    EXPECT_TRUE(Holds(r.out, row)) << row << "\n" << r.out;
  }
}

TEST_F(Refused, ListPortsWithoutAProgrammerGivesStatusThree) {
  const Result r = Run(RefusedPortArgs() + QStringList{"list-ports"});
  EXPECT_EQ(r.status, 3);
  EXPECT_TRUE(Holds(r.err, "nxcli: list-ports: no programmer found\n")) << r.err;
}

TEST_F(Refused, AStepThatNeedsAProgrammerNamesEachPortWithWhy) {
  const Result r = Run(RefusedPortArgs() + QStringList{"chip", "W25x05xx", "erase"});
  EXPECT_EQ(r.status, 3);
  EXPECT_TRUE(Holds(r.err, "nxcli: cannot open " + Denied() + "nxcli: cannot open " + Busy() +
                               "nxcli: cannot open " + Gone()))
      << r.err;
  EXPECT_TRUE(Holds(r.err, "nxcli: no programmer found; could not open " + refused.denied + ", " +
                               refused.busy + ", " + refused.gone + "\n"))
      << r.err;
  // The information log says it too, as the window's does.
  EXPECT_TRUE(Holds(r.out, "无法打开串口 " + refused.gone + "：设备已不存在！")) << r.out;
}

}  // namespace
