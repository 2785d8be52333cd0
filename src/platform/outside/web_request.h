#pragma once
// Web requests: an HTTP GET that runs on its own and is polled from the main thread once per
// frame; nothing is ever called back. `WebClient` makes them: `CurlWebClient` goes to the network
// through libcurl (on the desktop), `FetchWebClient` through the browser's own requests (in the
// page), `TestWebClient` answers from a script for tests and the sim.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/outside/scripted_delay.h"

namespace platform {

// True for an http:// or https:// address (scheme in any case) with a host and no whitespace or
// control characters: the only addresses the engine fetches or opens.
bool IsWebAddress(std::string_view url);

class WebRequest {
 public:
  enum class Result { InProgress, Success, ConnectionError, ProtocolError };

  virtual ~WebRequest() = default;

  // A GET through the program-wide client. A timeout of 0 or less waits as long as it takes.
  static std::shared_ptr<WebRequest> Get(std::string url, double timeoutSeconds);

  virtual bool IsDone() const = 0;
  // InProgress until done; then Success for a status below 400, ProtocolError for 400 and above,
  // ConnectionError when no answer came (refused, time-out, not an http or https address).
  virtual Result GetResult() const = 0;
  // The HTTP status, 0 until one was received.
  virtual long ResponseCode() const = 0;
  // The body of the answer (also for a ProtocolError); empty until done and after a ConnectionError.
  virtual std::string Text() const = 0;
  // What went wrong, empty on success.
  virtual std::string Error() const = 0;
  virtual std::string Url() const = 0;
};

const char* WebResultName(WebRequest::Result result);

class WebClient {
 public:
  virtual ~WebClient() = default;
  virtual std::shared_ptr<WebRequest> Get(std::string url, double timeoutSeconds) = 0;
};

#ifndef __EMSCRIPTEN__
// Each request runs on its own thread. Redirects are followed (at most 5, to http or https only);
// answers larger than 8 MiB fail. Dropping the last reference to a request in flight stops it.
class CurlWebClient final : public WebClient {
 public:
  std::shared_ptr<WebRequest> Get(std::string url, double timeoutSeconds) override;
};
#else
// The page's requests, made by the browser (emscripten's fetch) on the page's main thread, which
// both starts and polls them: the browser fills a request in between two frames. Redirects are
// the browser's to follow; answers larger than 8 MiB fail. The browser lets a page read only its
// own site's answers and those of servers that allow it (CORS), and says nothing of why a request
// failed: a request with no answer fails as the desktop's does when it cannot connect, or when its
// time-out passes. Dropping the last reference to a request in flight stops it.
class FetchWebClient final : public WebClient {
 public:
  std::shared_ptr<WebRequest> Get(std::string url, double timeoutSeconds) override;
};
#endif

// The scripted answer to one address.
struct WebAnswer {
  long status = 200;
  std::string text;
  ScriptedDelay delay;
  // When set the request fails with a ConnectionError carrying this text instead.
  std::string failure;

  static WebAnswer Ok(std::string body, ScriptedDelay after = {}) { return WebAnswer{200, std::move(body), after, {}}; }
  static WebAnswer Status(long code, std::string body = {}) { return WebAnswer{code, std::move(body), {}, {}}; }
  static WebAnswer Fail(std::string why, ScriptedDelay after = {}) { return WebAnswer{0, {}, after, std::move(why)}; }
};

// One request made to a test client, stamped with its clock.
struct WebRequestRecord {
  double time;
  std::string url;
  double timeoutSeconds;
};

// Answers each address as scripted. An address without an answer fails with a ConnectionError at
// once, like an unreachable server. A delay in seconds longer than the request's time-out ends the
// request with a ConnectionError when the time-out passes.
class TestWebClient final : public WebClient {
 public:
  std::shared_ptr<WebRequest> Get(std::string url, double timeoutSeconds) override;

  void Answer(std::string url, WebAnswer answer);
  void SetClock(std::function<double()> clock);
  void SetFrameCounter(std::function<long long()> frames);

  std::vector<WebRequestRecord> Requests() const;

 private:
  std::map<std::string, WebAnswer, std::less<>> answers;
  ScriptedClock clock;
  std::vector<WebRequestRecord> requests;
};

// The program-wide client. Until one is set, an inert TestWebClient of its own serves, which
// answers nothing.
namespace WebClients {
void Use(WebClient* client);  // nullptr restores the inert one
WebClient& Current();
}  // namespace WebClients

}  // namespace platform
