// The unit on a pseudo-terminal, driven the way nxsim's loop drives it, with a program's
// end of the port held by the test and time given by the test.
#include "nxsim/pty_unit.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <memory>
#include <vector>

#include "support/raw_tty.h"

namespace {

using nx::sim::PtyUnit;
using namespace std::chrono_literals;

constexpr uint8_t kHello[] = {0xC0, 0xA3, 0xA5, 0x35, 0xC0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

class PtyUnitTest : public ::testing::Test {
 protected:
  void Start(nx::sim::UnitFaults faults, bool line_rate = false) {
    unit_ = std::make_unique<PtyUnit>(1, nx::sim::UnitOptions{}, std::move(faults), line_rate);
    ASSERT_TRUE(unit_->ok()) << unit_->error();
    program_ = open(unit_->path().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(program_, 0);
    nxtest::MakeRaw(program_);
    Turn(t0_);  // the unit sees the program on the port
    ASSERT_TRUE(unit_->peer());
  }
  void TearDown() override {
    if (program_ >= 0) close(program_);
  }

  // One pass of nxsim's loop at time `now`, without waiting.
  void Turn(PtyUnit::Clock::time_point now) {
    pollfd p{unit_->fd(), unit_->peer() ? unit_->Events() : short{POLLIN}, 0};
    poll(&p, 1, 0);
    unit_->Service(p.revents, now);
  }
  bool Send(const uint8_t* bytes, size_t n) {
    return write(program_, bytes, n) == static_cast<ssize_t>(n);
  }
  // What the program can read now.
  std::vector<uint8_t> Drain() {
    std::vector<uint8_t> got;
    uint8_t buf[4096];
    for (ssize_t n; (n = read(program_, buf, sizeof buf)) > 0;) got.insert(got.end(), buf, buf + n);
    return got;
  }

  std::unique_ptr<PtyUnit> unit_;
  int program_ = -1;
  PtyUnit::Clock::time_point t0_ = PtyUnit::Clock::now();
};

TEST_F(PtyUnitTest, AReplyHeldBackIsWaitedForByTimeNotByWritability) {
  nx::sim::UnitFaults faults;
  faults.rates.slow = 1;
  faults.rates.slow_min_ms = faults.rates.slow_max_ms = 500;
  Start(faults);
  ASSERT_TRUE(Send(kHello, sizeof kHello));
  Turn(t0_);

  // The port is writable all along: asked for, poll would return at once until the reply
  // is due.
  EXPECT_EQ(unit_->Events(), POLLIN);
  EXPECT_EQ(unit_->WakeAt(t0_), t0_ + 500ms);
  Turn(t0_ + 499ms);
  EXPECT_TRUE(Drain().empty());
  EXPECT_EQ(unit_->WakeAt(t0_ + 499ms), t0_ + 500ms);

  Turn(t0_ + 500ms);
  const auto reply = Drain();
  ASSERT_GE(reply.size(), 3u);
  EXPECT_EQ(reply[0], 0xC0);
  EXPECT_EQ(reply[1], 0xA3);
}

TEST_F(PtyUnitTest, ALinePacedReplyWaitsForTheLineNotForWritability) {
  Start({}, true);
  uint8_t two[2 * sizeof kHello];
  std::copy(kHello, kHello + sizeof kHello, two);
  std::copy(kHello, kHello + sizeof kHello, two + sizeof kHello);
  ASSERT_TRUE(Send(two, sizeof two));
  Turn(t0_);

  // The first reply once the request has crossed the line, the second once the first has.
  auto now = t0_;
  for (int reply = 0; reply < 2; ++reply) {
    EXPECT_EQ(unit_->Events(), POLLIN) << "reply " << reply;
    const auto due = unit_->WakeAt(now);
    ASSERT_GT(due, now) << "reply " << reply;
    Turn(due - 1ns);
    EXPECT_TRUE(Drain().empty()) << "reply " << reply;
    Turn(due);
    const auto got = Drain();
    EXPECT_EQ(std::count(got.begin(), got.end(), 0xC0), 2) << "reply " << reply;
    now = due;
  }
}

TEST_F(PtyUnitTest, AFullPortIsWaitedForAndEveryReplyStillArrives) {
  Start({});
  // Hello frames until the replies fill the port the program does not read.
  int sent = 0;
  while (!(unit_->Events() & POLLOUT) && sent < 20000) {
    if (!Send(kHello, sizeof kHello)) break;
    ++sent;
    Turn(t0_);
  }
  ASSERT_TRUE(unit_->Events() & POLLOUT) << "the port never filled after " << sent << " frames";

  std::vector<uint8_t> got;
  for (int pass = 0; pass < 10000 && std::count(got.begin(), got.end(), 0xC0) < 2 * sent; ++pass) {
    const auto more = Drain();
    got.insert(got.end(), more.begin(), more.end());
    Turn(t0_);
  }
  // Each reply frame has two delimiters; escapes keep 0xC0 out of the packets.
  EXPECT_EQ(std::count(got.begin(), got.end(), 0xC0), 2 * sent);
  EXPECT_EQ(unit_->Events(), POLLIN);
}

}  // namespace
