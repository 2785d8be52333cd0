#pragma once
// The echo (ping) probe: one round trip to an internet address, measured in milliseconds. A probe
// runs on its own and is polled from the main thread; nothing is ever called back.

#include <memory>
#include <string>

namespace platform {

class EchoProbe {
 public:
  virtual ~EchoProbe() = default;

  virtual bool IsDone() const = 0;
  // Round trip in whole milliseconds (rounded) once done; -1 while running and when the probe
  // failed (address not understood, the system refused the socket, no reply in time).
  virtual int TimeMs() const = 0;
  // Why the probe failed, empty otherwise.
  virtual std::string Error() const = 0;
  virtual std::string Address() const = 0;
};

// An ICMP echo through the unprivileged datagram socket (socket(AF_INET, SOCK_DGRAM, IPPROTO_ICMP))
// on a background thread. The address is a dotted IPv4 address (no name look-up, so nothing can
// hold the thread beyond its time-out). The probe fails when no reply comes within timeoutSeconds,
// and at once when the system refuses the socket (this process's group is outside
// /proc/sys/net/ipv4/ping_group_range). Dropping the last reference to a probe in flight stops it
// within a few milliseconds.
std::shared_ptr<EchoProbe> StartIcmpEchoProbe(std::string address, double timeoutSeconds);

}  // namespace platform
