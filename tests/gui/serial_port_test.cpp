// The channel's serial port on a pseudo-terminal: writes never wait for the far end, and
// everything queued reaches it whole and in order.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QEventLoop>
#include <QSocketNotifier>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <string>
#include <vector>

#include "qt/qt_serial_port.h"

namespace {

// The port on the far side of a fresh pseudo-terminal, whose master end the test holds.
void OpenOnPty(nx::qt::QtSerialPort& port, int& master) {
  master = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  std::string error;
  ASSERT_TRUE(port.Open(ptsname(master), error)) << error;
}

TEST(SerialPort, WritesMoreThanTheLineHoldsWithoutWaitingAndInOrder) {
  nx::qt::QtSerialPort port;
  int master = -1;
  ASSERT_NO_FATAL_FAILURE(OpenOnPty(port, master));

  // 512 KB in bursts of 32 KB, nobody reading: far more than the pseudo-terminal holds,
  // so most of it waits in the queue.
  std::vector<uint8_t> sent;
  std::vector<uint8_t> burst(32 * 1024);
  for (int k = 0; k < 16; ++k) {
    for (size_t i = 0; i < burst.size(); ++i) burst[i] = static_cast<uint8_t>(i * 7 + k * 13);
    ASSERT_EQ(port.Write(burst), 1);
    sent.insert(sent.end(), burst.begin(), burst.end());
  }
  // A small write after the queue formed keeps its place too.
  const std::vector<uint8_t> tail{0xC0, 0x01, 0x02, 0xC0};
  ASSERT_EQ(port.Write(tail), 1);
  sent.insert(sent.end(), tail.begin(), tail.end());

  std::vector<uint8_t> got;
  uint8_t buf[65536];
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        ssize_t n;
        while ((n = read(master, buf, sizeof buf)) > 0) got.insert(got.end(), buf, buf + n);
        return got.size() >= sent.size();
      },
      20000));
  EXPECT_TRUE(got == sent) << got.size() << " of " << sent.size() << " bytes";
  port.Close();
  close(master);
}

// A bulk download's rhythm: the far end acknowledges every 64 KB, and each acknowledgement's
// read handler writes the next two 32 KB bursts at once, while the line is full and the
// port may still hold a readiness it saw before. Every byte must arrive, none may stall.
TEST(SerialPort, WritesFromTheReadHandlerKeepFlowingWhileTheLineIsFull) {
  nx::qt::QtSerialPort port;
  int master = -1;
  ASSERT_NO_FATAL_FAILURE(OpenOnPty(port, master));

  constexpr size_t kPair = 64 * 1024;
  constexpr int kPairs = 256;
  const std::vector<uint8_t> burst(kPair / 2, 0x5A);
  int pairs_sent = 0;
  auto send_pair = [&] {
    if (pairs_sent == kPairs) return;
    ++pairs_sent;
    port.Write(burst);
    port.Write(burst);
  };
  port.OnData([&](std::span<const uint8_t> acks) {
    for (size_t i = 0; i < acks.size(); ++i) send_pair();
  });

  // The far end: reads what comes and acknowledges each whole pair with one byte.
  size_t received = 0;
  QSocketNotifier far(master, QSocketNotifier::Read);
  QObject::connect(&far, &QSocketNotifier::activated, [&] {
    uint8_t buf[16384];
    ssize_t n;
    while ((n = read(master, buf, sizeof buf)) > 0) {
      const size_t before = received / kPair;
      received += static_cast<size_t>(n);
      for (size_t k = before; k < received / kPair; ++k) {
        const uint8_t ack = 0x06;
        ASSERT_EQ(write(master, &ack, 1), 1);
      }
    }
  });
  send_pair();
  QEventLoop loop;
  QTimer check;
  QObject::connect(&check, &QTimer::timeout, &loop, [&] {
    if (received == kPairs * kPair) loop.quit();
  });
  check.start(2);
  QTimer::singleShot(10000, &loop, &QEventLoop::quit);
  loop.exec();
  EXPECT_EQ(received, kPairs * kPair) << pairs_sent << " pairs sent";
  port.Close();
  close(master);
}

}  // namespace
