/*
 * Sends one ICMP echo request from a thread of its own and times the matching reply. The
 * constructor starts the thread, which opens the socket, builds and sends the packet, then polls
 * in short slices until a reply, the time-out, an error or a stop request ends the wait. Each of
 * these outcomes goes through finish(), which publishes it for the getters that other threads
 * call. Destroying the probe raises the stop flag and joins the thread.
 */
#include "platform/outside/echo_probe.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/ip_icmp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <thread>

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;

// The longest a poll waits before the thread looks at its stop flag again.
constexpr int kPollSliceMs = 20;

constexpr std::array<char, 16> kPayload = {'a', 'i', 's', 'l', 'e', '-', 'e', 'c',
                                           'h', 'o', '-', 'p', 'r', 'o', 'b', 'e'};

// Adds the data as big-endian 16-bit words, folds the carries back into the low 16 bits and
// returns the complement. The bytes 08 00 00 01 add up to 0x0801, so 0xf7fe comes back. An odd
// last byte counts as the high half of a word.
std::uint16_t internetChecksum(const unsigned char* data, std::size_t size) {
  std::uint32_t sum = 0;
  for (std::size_t i = 0; i + 1 < size; i += 2) sum += static_cast<std::uint32_t>(data[i] << 8 | data[i + 1]);
  if (size % 2 == 1) sum += static_cast<std::uint32_t>(data[size - 1] << 8);
  while (sum >> 16) sum = (sum & 0xffff) + (sum >> 16);
  return static_cast<std::uint16_t>(~sum);
}

// Owns the socket so that each early return in run() closes it; copying is deleted because two
// owners would close the same descriptor twice.
class FileDescriptor {
 public:
  explicit FileDescriptor(int descriptor) : fd(descriptor) {}
  ~FileDescriptor() {
    if (fd >= 0) close(fd);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int Get() const { return fd; }

 private:
  int fd;
};

class IcmpEchoProbe final : public EchoProbe {
 public:
  IcmpEchoProbe(std::string probeAddress, double timeoutSeconds)
      : address(std::move(probeAddress)), timeout(std::max(0.0, timeoutSeconds)) {
    // Started in the body, once the members are initialised, because run() uses them at once.
    worker = std::thread([this] { run(); });
  }

  ~IcmpEchoProbe() override {
    // The thread uses this object's members, so it must end before they are destroyed; a poll in
    // progress can delay that by up to kPollSliceMs.
    stop.store(true);
    worker.join();
  }

  IcmpEchoProbe(const IcmpEchoProbe&) = delete;
  IcmpEchoProbe& operator=(const IcmpEchoProbe&) = delete;

  bool IsDone() const override { return done.load(std::memory_order_acquire); }
  int TimeMs() const override { return IsDone() ? timeMs : -1; }
  std::string Error() const override {
    std::lock_guard lock(mutex);
    return error;
  }
  std::string Address() const override { return address; }

 private:
  void finish(int roundTripMs, std::string why) {
    {
      std::lock_guard lock(mutex);
      error = std::move(why);
    }
    timeMs = roundTripMs;
    // Must come last: the release store pairs with the acquire load in IsDone(), so a reader that
    // sees done also sees timeMs and the error text.
    done.store(true, std::memory_order_release);
  }

  void run() {
    sockaddr_in target{};
    target.sin_family = AF_INET;
    if (inet_pton(AF_INET, address.c_str(), &target.sin_addr) != 1) {
      finish(-1, "not an IPv4 address: '" + address + "'");
      return;
    }

    FileDescriptor sock(socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_ICMP));
    if (sock.Get() < 0) {
      finish(-1, std::string("the system refused the ICMP datagram socket: ") + std::strerror(errno));
      return;
    }

    // The kernel fills in the identifier of a datagram ICMP socket; the sequence number and the
    // payload tell our reply apart from anything else arriving on it.
    const std::uint16_t sequence = static_cast<std::uint16_t>(
        (Clock::now().time_since_epoch().count() & 0x7fff) + 1);
    std::array<unsigned char, sizeof(icmphdr) + kPayload.size()> packet{};
    // Zero-initialised, so the checksum field is 0 while the checksum is computed over the packet.
    icmphdr header{};
    header.type = ICMP_ECHO;
    header.code = 0;
    header.un.echo.sequence = htons(sequence);
    std::memcpy(packet.data(), &header, sizeof header);
    std::memcpy(packet.data() + sizeof header, kPayload.data(), kPayload.size());
    const std::uint16_t checksum = htons(internetChecksum(packet.data(), packet.size()));
    std::memcpy(packet.data() + offsetof(icmphdr, checksum), &checksum, sizeof checksum);

    const Clock::time_point sent = Clock::now();
    if (sendto(sock.Get(), packet.data(), packet.size(), 0, reinterpret_cast<const sockaddr*>(&target),
               sizeof target) < 0) {
      finish(-1, std::string("could not send the echo request: ") + std::strerror(errno));
      return;
    }

    const Clock::time_point deadline =
        sent + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(timeout));
    std::array<unsigned char, 1500> reply{};
    while (!stop.load()) {
      const Clock::time_point now = Clock::now();
      if (now >= deadline) {
        finish(-1, "no echo reply within the time-out");
        return;
      }
      // The cast rounds down, so 0.4 ms left would become 0 and poll would return at once,
      // spinning until the deadline; adding 1 makes it wait 1 ms.
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count() + 1;
      pollfd waiting{sock.Get(), POLLIN, 0};
      const int ready = poll(&waiting, 1, static_cast<int>(std::min<long long>(left, kPollSliceMs)));
      if (ready < 0 && errno != EINTR) {
        finish(-1, std::string("waiting for the echo reply failed: ") + std::strerror(errno));
        return;
      }
      // Nothing arrived or a signal interrupted the wait: go round again to check the stop flag
      // and the deadline.
      if (ready <= 0) continue;

      // MSG_DONTWAIT keeps a readiness report with no datagram behind it from blocking the thread
      // past its deadline.
      const ssize_t size = recv(sock.Get(), reply.data(), reply.size(), MSG_DONTWAIT);
      const Clock::time_point received = Clock::now();
      if (size < 0) {
        if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) continue;
        finish(-1, std::string("receiving the echo reply failed: ") + std::strerror(errno));
        return;
      }
      if (static_cast<std::size_t>(size) < sizeof(icmphdr)) continue;
      icmphdr answer{};
      std::memcpy(&answer, reply.data(), sizeof answer);
      const bool ours = answer.type == ICMP_ECHOREPLY && ntohs(answer.un.echo.sequence) == sequence &&
                        static_cast<std::size_t>(size) == packet.size() &&
                        std::memcmp(reply.data() + sizeof answer, kPayload.data(), kPayload.size()) == 0;
      if (!ours) continue;
      const double ms = std::chrono::duration<double, std::milli>(received - sent).count();
      // 12.6 ms becomes 13 and 0.3 ms becomes 0, so 0 is a valid round trip and only -1 means
      // failure.
      finish(static_cast<int>(std::lround(ms)), "");
      return;
    }
    finish(-1, "stopped");
  }

  const std::string address;
  const double timeout;
  std::atomic<bool> stop{false};
  std::atomic<bool> done{false};
  int timeMs = -1;  // written before done is set, read after it is seen
  mutable std::mutex mutex;
  std::string error;
  std::thread worker;
};

}  // namespace

std::shared_ptr<EchoProbe> StartIcmpEchoProbe(std::string address, double timeoutSeconds) {
  return std::make_shared<IcmpEchoProbe>(std::move(address), timeoutSeconds);
}

}  // namespace platform
