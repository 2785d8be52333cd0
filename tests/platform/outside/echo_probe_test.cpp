#include "platform/outside/echo_probe.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

namespace platform {
namespace {

// Polls like the main thread does, giving up after a generous bound so a broken probe fails the
// test instead of hanging it.
bool pollUntilDone(const EchoProbe& probe) {
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!probe.IsDone()) {
    if (std::chrono::steady_clock::now() > giveUp) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

// Whether the loopback answers depends on the machine: /proc/sys/net/ipv4/ping_group_range decides
// whether this process may open the unprivileged ICMP socket. Either way the probe must finish and
// report one consistent outcome.
TEST(IcmpEchoProbe, LoopbackProbeFinishesWithARoundTripOrAFailure) {
  std::shared_ptr<EchoProbe> probe = StartIcmpEchoProbe("127.0.0.1", 2.0);
  EXPECT_EQ(probe->Address(), "127.0.0.1");
  ASSERT_TRUE(pollUntilDone(*probe));
  if (probe->TimeMs() >= 0) {
    EXPECT_TRUE(probe->Error().empty()) << probe->Error();
  } else {
    EXPECT_EQ(probe->TimeMs(), -1);
    EXPECT_FALSE(probe->Error().empty());
  }
}

TEST(IcmpEchoProbe, AnAddressThatIsNotIPv4FailsAtOnce) {
  for (const char* address : {"", "dns.google", "8.8.8", "::1", "127.0.0.1 ; reboot"}) {
    SCOPED_TRACE(address);
    std::shared_ptr<EchoProbe> probe = StartIcmpEchoProbe(address, 30.0);
    ASSERT_TRUE(pollUntilDone(*probe));
    EXPECT_EQ(probe->TimeMs(), -1);
    EXPECT_NE(probe->Error().find("not an IPv4 address"), std::string::npos) << probe->Error();
  }
}

}  // namespace
}  // namespace platform
