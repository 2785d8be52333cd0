#pragma once
// A one-shot HTTP server on 127.0.0.1 for tests of the real request path.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>

namespace platform::testing {

// A socket bound to a free port on 127.0.0.1.
inline int boundLoopbackSocket(int& port) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;
  if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return -1;
  socklen_t size = sizeof address;
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
  port = ntohs(address.sin_port);
  return fd;
}

// A server on 127.0.0.1 that takes one connection, reads one request and sends the given answer,
// or never answers when the answer is empty. It gives up by itself after a while so a broken test
// cannot hang on it.
class OneAnswerServer {
 public:
  explicit OneAnswerServer(std::string reply) : answer(std::move(reply)) {
    listener = boundLoopbackSocket(port);
    if (listener >= 0 && listen(listener, 1) == 0) worker = std::thread([this] { serve(); });
  }
  ~OneAnswerServer() {
    stop.store(true);
    if (worker.joinable()) worker.join();
    if (listener >= 0) close(listener);
  }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }
  std::string Request() const {
    std::lock_guard lock(mutex);
    return request;
  }

 private:
  // Waits for a descriptor to become ready, watching the stop flag and the overall bound.
  bool waitReady(int fd, short events) {
    while (!stop.load() && std::chrono::steady_clock::now() < giveUp) {
      pollfd waiting{fd, events, 0};
      if (poll(&waiting, 1, 10) > 0) return true;
    }
    return false;
  }

  void serve() {
    if (!waitReady(listener, POLLIN)) return;
    const int connection = accept(listener, nullptr, nullptr);
    if (connection < 0) return;
    std::string received;
    char buffer[4096];
    while (received.find("\r\n\r\n") == std::string::npos && waitReady(connection, POLLIN)) {
      const ssize_t n = recv(connection, buffer, sizeof buffer, 0);
      if (n <= 0) break;
      received.append(buffer, static_cast<std::size_t>(n));
    }
    {
      std::lock_guard lock(mutex);
      request = received;
    }
    if (answer.empty()) {
      waitReady(-1, 0);  // holds the connection open, silent, until stopped
    } else {
      std::size_t sent = 0;
      while (sent < answer.size() && waitReady(connection, POLLOUT)) {
        const ssize_t n = send(connection, answer.data() + sent, answer.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) break;
        sent += static_cast<std::size_t>(n);
      }
    }
    close(connection);
  }

  std::string answer;
  int listener = -1;
  int port = 0;
  std::atomic<bool> stop{false};
  const std::chrono::steady_clock::time_point giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  mutable std::mutex mutex;
  std::string request;
  std::thread worker;
};

// The whole answer of a server: status line, headers and body.
inline std::string httpAnswer(const std::string& statusLine, const std::string& body, const std::string& extra = "") {
  return "HTTP/1.1 " + statusLine + "\r\nContent-Type: text/plain\r\nContent-Length: " + std::to_string(body.size()) +
         "\r\nConnection: close\r\n" + extra + "\r\n" + body;
}

}  // namespace platform::testing
