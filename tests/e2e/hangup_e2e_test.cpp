// A unit drawn to hang up drops its port as a pulled cable does, and after its pause comes
// back on a new pseudo-terminal behind the same link, as a programmer plugged in again comes
// back under its device name: whoever held the old port sees the loss, and the link's new
// port answers the identification.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "core/fault_draw.h"
#include "link/codec.h"
#include "sim_process.h"
#include "support/temp_dir.h"

namespace {

using Clock = std::chrono::steady_clock;

// A seed whose unit hangs up on its first reply and not on its second, so that the
// identification asked on each port meets each outcome once.
uint64_t SeedHangingUpFirst(nx::sim::FaultRates rates) {
  for (rates.seed = 1;; ++rates.seed) {
    if (nx::sim::DrawFault(rates, 0, false) && !nx::sim::DrawFault(rates, 1, false)) {
      return rates.seed;
    }
  }
}

int OpenRaw(const std::string& path) {
  const int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  if (fd >= 0) {
    termios tio{};
    tcgetattr(fd, &tio);
    cfmakeraw(&tio);
    tcsetattr(fd, TCSANOW, &tio);
  }
  return fd;
}

bool AskIdentification(int fd) {
  const uint8_t hello[] = {0xA3, 0xA5, 0x35};
  std::vector<uint8_t> frame(nx::link::EncodedSizeBound(sizeof hello));
  frame.resize(nx::link::SlipEncode(hello, frame));
  return write(fd, frame.data(), frame.size()) == static_cast<ssize_t>(frame.size());
}

// Whether the far end hangs up within `ms`: poll reports it, or a read fails.
bool HangsUp(int fd, int ms) {
  const auto end = Clock::now() + std::chrono::milliseconds(ms);
  while (Clock::now() < end) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 50) > 0) {
      if (p.revents & (POLLHUP | POLLERR)) return true;
      uint8_t buf[256];
      const ssize_t n = read(fd, buf, sizeof buf);
      if (n == 0 || (n < 0 && errno == EIO)) return true;
    }
  }
  return false;
}

// The packet of the first whole frame that arrives within `ms`; empty if none.
std::vector<uint8_t> ReadPacket(int fd, int ms) {
  std::vector<uint8_t> src;
  std::vector<uint8_t> dst(65536);
  const auto end = Clock::now() + std::chrono::milliseconds(ms);
  while (Clock::now() < end) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 50) <= 0) continue;
    uint8_t buf[512];
    const ssize_t n = read(fd, buf, sizeof buf);
    if (n <= 0) continue;
    src.insert(src.end(), buf, buf + n);
    auto count = static_cast<uint16_t>(src.size());
    uint16_t length = 0;
    if (nx::link::SlipDecode(src, count, dst, length) == nx::link::kDecodeOk) {
      dst.resize(length);
      return dst;
    }
    src.resize(count);
  }
  return {};
}

std::string Target(const std::string& link) {
  std::error_code ec;
  const auto target = std::filesystem::read_symlink(link, ec);
  return ec ? std::string() : target.string();
}

std::vector<std::string> Lines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(HangUp, BringsTheUnitBackOnANewPortBehindTheSameLink) {
  nxtest::TempDir dir;
  const std::string link = dir.path() + "/unit";
  const std::string log = dir.path() + "/faults";
  nx::sim::FaultRates rates;
  rates.hangup = 0.5;
  const uint64_t seed = SeedHangingUpFirst(rates);
  nxtest::SimProcess sim({"--link", QString::fromStdString(link), "--fault-seed",
                          QString::number(seed), "--hangup-rate", "0.5", "--hangup-ms", "300",
                          "--fault-log", QString::fromStdString(log)});
  ASSERT_TRUE(sim.ok());
  const std::string first = Target(link);
  ASSERT_EQ(first, sim.Ports()[0]);

  const int old_port = OpenRaw(link);
  ASSERT_GE(old_port, 0);
  ASSERT_TRUE(AskIdentification(old_port));
  EXPECT_TRUE(HangsUp(old_port, 5000));
  close(old_port);

  std::string second;
  const auto end = Clock::now() + std::chrono::seconds(5);
  while (Clock::now() < end && ((second = Target(link)).empty() || second == first)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ASSERT_FALSE(second.empty());
  EXPECT_NE(second, first);

  const int port = OpenRaw(link);
  ASSERT_GE(port, 0);
  ASSERT_TRUE(AskIdentification(port));
  std::string text = "VarnixNX-Plus";
  EXPECT_EQ(nx::link::CheckIdentification(ReadPacket(port, 5000), text), 0);
  close(port);

  sim.Terminate();
  const auto lines = Lines(log);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].rfind("fault unit=1 reply=0 kind=hangup t=", 0), 0u) << lines[0];
  EXPECT_EQ(lines[1].rfind("unit=1 back on " + second + " t=", 0), 0u) << lines[1];
  EXPECT_EQ(lines[2], "faults unit=1 seed=" + std::to_string(seed) +
                          " hangup=1 silent=0 ng=0 corrupt=0 truncated=0 slow=0");
}

}  // namespace
