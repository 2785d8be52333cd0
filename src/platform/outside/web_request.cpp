/*
 * Makes HTTP GET requests that a caller starts and then polls, answered in one of three ways: by
 * libcurl on a worker thread per request, by the browser's fetch in the Emscripten build, or from
 * a script in tests. WebRequest::Get hands the address to the client chosen with WebClients::Use,
 * or to a test client without answers when none is chosen. A request that cannot start comes back
 * already finished with a ConnectionError. A status of 400 or above is a ProtocolError that keeps
 * the answer's text, while a fetched answer over 8 MiB is a ConnectionError without text.
 */
#include "platform/outside/web_request.h"

// The browser build has no libcurl (nor loads libraries): the browser makes its requests.
#ifndef __EMSCRIPTEN__
#include <curl/curl.h>
#include <dlfcn.h>
#else
#include <emscripten.h>
#include <emscripten/fetch.h>
#endif

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <utility>

namespace platform {
namespace {

bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  // The length check comes first because std::equal reads as many characters of text as prefix
  // has. tolower is undefined for most negative values, hence the casts to unsigned char.
  return text.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
           return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
         });
}

// A request that ended before it began.
class FinishedWebRequest final : public WebRequest {
 public:
  FinishedWebRequest(std::string requestUrl, Result requestResult, long code, std::string body, std::string why)
      : url(std::move(requestUrl)), result(requestResult), status(code), text(std::move(body)), error(std::move(why)) {}

  bool IsDone() const override { return true; }
  Result GetResult() const override { return result; }
  long ResponseCode() const override { return status; }
  std::string Text() const override { return text; }
  std::string Error() const override { return error; }
  std::string Url() const override { return url; }

 private:
  std::string url;
  Result result;
  long status;
  std::string text;
  std::string error;
};

std::shared_ptr<WebRequest> refusedAddress(std::string url) {
  return std::make_shared<FinishedWebRequest>(std::move(url), WebRequest::Result::ConnectionError, 0, "",
                                              "only http and https addresses are fetched");
}

// 8 * 1,048,576 = 8,388,608 bytes; an answer of exactly that size still passes. The text of
// kTooLarge has to change with it.
constexpr std::size_t kLargestAnswer = 8u << 20;
constexpr const char* kTooLarge = "the answer is larger than 8 MiB";

#ifndef __EMSCRIPTEN__
// ---- libcurl ----

constexpr long kMostRedirects = 5;
// The longest the worker waits on the network before it looks at its stop flag again; a stop also
// wakes it at once.
constexpr int kWaitSliceMs = 100;

// libcurl is loaded on the first request, so a program that never goes to the network never loads
// it, nor the TLS, directory and name libraries it stands on.
struct Curl {
  decltype(&curl_global_init) globalInit = nullptr;
  decltype(&curl_easy_init) easyInit = nullptr;
  decltype(&curl_easy_setopt) easySetopt = nullptr;
  decltype(&curl_easy_getinfo) easyGetinfo = nullptr;
  decltype(&curl_easy_strerror) easyStrerror = nullptr;
  decltype(&curl_easy_cleanup) easyCleanup = nullptr;
  decltype(&curl_multi_init) multiInit = nullptr;
  decltype(&curl_multi_add_handle) multiAddHandle = nullptr;
  decltype(&curl_multi_remove_handle) multiRemoveHandle = nullptr;
  decltype(&curl_multi_perform) multiPerform = nullptr;
  decltype(&curl_multi_poll) multiPoll = nullptr;
  decltype(&curl_multi_wakeup) multiWakeup = nullptr;
  decltype(&curl_multi_info_read) multiInfoRead = nullptr;
  decltype(&curl_multi_cleanup) multiCleanup = nullptr;
};

template <class Function>
bool bind(void* library, const char* name, Function& slot) {
  slot = reinterpret_cast<Function>(dlsym(library, name));
  return slot != nullptr;
}

// The loaded and initialised library, or null with `error` saying why it is not to be had. The
// library stays loaded until the program ends.
const Curl* loadCurl(std::string& error) {
  // Both statics are set once, even if several threads ask at the same time, so a failed load is
  // not tried again and later requests get the same message. failure must come first, because the
  // lambda that sets loaded writes to it.
  static std::string failure;
  static const Curl* const loaded = []() -> const Curl* {
    // The name under which every libcurl of the interface this file is compiled against installs.
    void* library = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
      failure = std::string("libcurl cannot be loaded: ") + dlerror();
      return nullptr;
    }
    static Curl curl;
    // The chain stops at the first name that is missing, so dlerror below speaks of that one.
    const bool complete = bind(library, "curl_global_init", curl.globalInit) &&
                          bind(library, "curl_easy_init", curl.easyInit) &&
                          bind(library, "curl_easy_setopt", curl.easySetopt) &&
                          bind(library, "curl_easy_getinfo", curl.easyGetinfo) &&
                          bind(library, "curl_easy_strerror", curl.easyStrerror) &&
                          bind(library, "curl_easy_cleanup", curl.easyCleanup) &&
                          bind(library, "curl_multi_init", curl.multiInit) &&
                          bind(library, "curl_multi_add_handle", curl.multiAddHandle) &&
                          bind(library, "curl_multi_remove_handle", curl.multiRemoveHandle) &&
                          bind(library, "curl_multi_perform", curl.multiPerform) &&
                          bind(library, "curl_multi_poll", curl.multiPoll) &&
                          bind(library, "curl_multi_wakeup", curl.multiWakeup) &&
                          bind(library, "curl_multi_info_read", curl.multiInfoRead) &&
                          bind(library, "curl_multi_cleanup", curl.multiCleanup);
    if (!complete) {
      failure = std::string("libcurl lacks a function it needs: ") + dlerror();
      return nullptr;
    }
    if (curl.globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
      failure = "libcurl cannot be initialised";
      return nullptr;
    }
    return &curl;
  }();
  error = failure;
  return loaded;
}

// Loopback addresses never go through a proxy, whatever the environment says; the environment's own
// exceptions are kept.
std::string noProxyList() {
  // With no_proxy set to "build.local", ",build.local" is added to the loopback names. The
  // lower-case variable wins: NO_PROXY counts only when no_proxy is unset or empty.
  std::string list = "localhost,127.0.0.1,::1";
  for (const char* name : {"no_proxy", "NO_PROXY"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') {
      list += ",";
      list += value;
      break;
    }
  }
  return list;
}

// One transfer with a worker thread of its own. Once the worker runs, the handles are its alone
// until the destructor has joined it; the one exception is multiWakeup, which libcurl allows from
// another thread.
class CurlWebRequest final : public WebRequest {
 public:
  CurlWebRequest(const Curl& library, std::string requestUrl, double timeoutSeconds)
      : curl(library), url(std::move(requestUrl)) {
    errorText[0] = '\0';
    multi = curl.multiInit();
    easy = curl.easyInit();
    if (multi == nullptr || easy == nullptr) {
      // No worker has been started on this path, so the constructor finishes the request itself
      // and the destructor frees whichever handle was made.
      finish(Result::ConnectionError, 0, "could not set up the transfer");
      return;
    }
    curl.easySetopt(easy, CURLOPT_URL, url.c_str());
    curl.easySetopt(easy, CURLOPT_HTTPGET, 1L);
    // libcurl may otherwise use signals for timeouts, which does not go with transfers on several
    // threads.
    curl.easySetopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl.easySetopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl.easySetopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl.easySetopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl.easySetopt(easy, CURLOPT_MAXREDIRS, kMostRedirects);
    curl.easySetopt(easy, CURLOPT_NOPROXY, noProxy.c_str());
    curl.easySetopt(easy, CURLOPT_USERAGENT, "aisle/" AISLE_VERSION);
    curl.easySetopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    // libcurl keeps this pointer and writes to it during the transfer, so the buffer has to live
    // as long as the easy handle.
    curl.easySetopt(easy, CURLOPT_ERRORBUFFER, errorText);
    curl.easySetopt(easy, CURLOPT_WRITEFUNCTION, &CurlWebRequest::write);
    curl.easySetopt(easy, CURLOPT_WRITEDATA, this);
    if (timeoutSeconds > 0) {
      // 2.5 seconds become 2500 ms. A timeout of 0.0003 would round to 0, which libcurl takes as
      // no limit on the transfer, so at least 1 ms is passed.
      const long ms = std::max(1L, static_cast<long>(std::lround(timeoutSeconds * 1000.0)));
      curl.easySetopt(easy, CURLOPT_TIMEOUT_MS, ms);
      curl.easySetopt(easy, CURLOPT_CONNECTTIMEOUT_MS, ms);
    }
    curl.multiAddHandle(multi, easy);
    worker = std::thread([this] { run(); });
  }

  ~CurlWebRequest() override {
    // The flag is set before the wake-up so that the woken worker finds it. The join has to
    // precede the clean-up, since the worker uses both handles, and the easy handle leaves the
    // multi handle before either is freed. The null checks cover a constructor that gave up
    // half-way.
    stop.store(true);
    if (worker.joinable()) {
      curl.multiWakeup(multi);
      worker.join();
    }
    if (multi != nullptr && easy != nullptr) curl.multiRemoveHandle(multi, easy);
    if (easy != nullptr) curl.easyCleanup(easy);
    if (multi != nullptr) curl.multiCleanup(multi);
  }

  CurlWebRequest(const CurlWebRequest&) = delete;
  CurlWebRequest& operator=(const CurlWebRequest&) = delete;

  bool IsDone() const override { return done.load(std::memory_order_acquire); }
  Result GetResult() const override {
    std::lock_guard lock(mutex);
    return result;
  }
  long ResponseCode() const override {
    std::lock_guard lock(mutex);
    return status;
  }
  std::string Text() const override {
    std::lock_guard lock(mutex);
    return IsDone() ? body : std::string();
  }
  std::string Error() const override {
    std::lock_guard lock(mutex);
    return error;
  }
  std::string Url() const override { return url; }

 private:
  // libcurl calls this inside multiPerform, on the worker. With 8,388,000 bytes received, a block
  // of 1,000 would make 8,389,000 and is refused whole; tooLarge then lets run() report kTooLarge
  // in place of the general write error.
  static size_t write(char* data, size_t size, size_t count, void* self) {
    auto* request = static_cast<CurlWebRequest*>(self);
    const size_t bytes = size * count;
    if (request->received.size() + bytes > kLargestAnswer) {
      request->tooLarge = true;
      return 0;  // makes libcurl stop with a write error
    }
    request->received.append(data, bytes);
    return bytes;
  }

  // Runs once per request, on the worker or in a constructor that could not set up. The results
  // are stored before done is set, so whoever sees IsDone() return true reads the final values. A
  // ConnectionError drops the part of the body that came.
  void finish(Result outcome, long code, std::string why) {
    {
      std::lock_guard lock(mutex);
      result = outcome;
      status = code;
      body = outcome == Result::ConnectionError ? std::string() : std::move(received);
      received.clear();
      error = std::move(why);
    }
    done.store(true, std::memory_order_release);
  }

  void run() {
    int running = 1;
    // multiPerform does what it can without blocking, and multiPoll then sleeps until a socket is
    // ready, a wake-up comes or the slice ends. running drops to 0 when the transfer is over,
    // whether it succeeded or failed.
    while (!stop.load()) {
      if (curl.multiPerform(multi, &running) != CURLM_OK) break;
      if (running == 0) break;
      curl.multiPoll(multi, nullptr, 0, kWaitSliceMs, nullptr);
    }
    if (stop.load()) {
      finish(Result::ConnectionError, 0, "stopped");
      return;
    }

    // This value stands if the loop ended on a multi error and no message tells of the transfer,
    // so that case becomes a ConnectionError and not a success.
    CURLcode code = CURLE_FAILED_INIT;
    int queued = 0;
    while (CURLMsg* message = curl.multiInfoRead(multi, &queued)) {
      if (message->msg == CURLMSG_DONE && message->easy_handle == easy) code = message->data.result;
    }
    long httpStatus = 0;
    curl.easyGetinfo(easy, CURLINFO_RESPONSE_CODE, &httpStatus);

    if (code != CURLE_OK) {
      std::string why = tooLarge ? kTooLarge
                        : errorText[0] != '\0' ? std::string(errorText)
                                               : std::string(curl.easyStrerror(code));
      finish(Result::ConnectionError, httpStatus, std::move(why));
    } else if (httpStatus >= 400) {
      finish(Result::ProtocolError, httpStatus, "HTTP " + std::to_string(httpStatus));
    } else {
      finish(Result::Success, httpStatus, "");
    }
  }

  const Curl& curl;
  const std::string url;
  const std::string noProxy = noProxyList();
  CURLM* multi = nullptr;
  CURL* easy = nullptr;
  char errorText[CURL_ERROR_SIZE];
  std::string received;  // the worker's alone until it finishes
  bool tooLarge = false;
  std::atomic<bool> stop{false};
  std::atomic<bool> done{false};
  // Guards result, status, body and error, which finish writes on the worker while other threads
  // may read them.
  mutable std::mutex mutex;
  Result result = Result::InProgress;
  long status = 0;
  std::string body;
  std::string error;
  std::thread worker;
};

#else
// ---- The browser's fetch ----

// libcurl's words for the two failures the browser reports without a reason.
constexpr const char* kCouldNotConnect = "Couldn't connect to server";
constexpr const char* kTimedOut = "Timeout was reached";

// Stops the browser's request behind a fetch in flight. The browser then reports nothing more
// about it, so it can be closed at once.
EM_JS(void, aisle_fetch_abort, (unsigned id), {
  var request = Fetch.xhrs[id - 1];
  if (request) request.abort();
});

// What the browser's callbacks fill in. It outlives the request when that is dropped in flight;
// the fetch is closed by whichever ends it, the last callback or the request being dropped.
struct FetchState {
  emscripten_fetch_t* fetch = nullptr;  // while in flight
  double startedMs = 0;
  double timeoutSeconds = 0;
  bool done = false;
  WebRequest::Result result = WebRequest::Result::InProgress;
  long status = 0;
  std::string body;
  std::string error;

  void finish(WebRequest::Result outcome, long code, std::string text, std::string why) {
    result = outcome;
    status = code;
    body = std::move(text);
    error = std::move(why);
    done = true;
  }

  // Stops and closes the fetch in flight.
  void abort() {
    // Does nothing once the fetch has ended, as ended() has set fetch to null. userData is cleared
    // before the browser is told to abort, so a callback that runs during the abort finds no state
    // and returns. Closing comes last because the abort still needs the fetch's id.
    if (fetch == nullptr) return;
    emscripten_fetch_t* stopping = fetch;
    fetch = nullptr;
    delete static_cast<std::shared_ptr<FetchState>*>(stopping->userData);
    stopping->userData = nullptr;
    aisle_fetch_abort(stopping->id);
    emscripten_fetch_close(stopping);
  }
};

// Its results live in a FetchState shared with the browser's callbacks. That state has no lock, so
// the request has to be used on the thread the callbacks run on.
class FetchWebRequest final : public WebRequest {
 public:
  FetchWebRequest(std::string requestUrl, double timeoutSeconds)
      : url(std::move(requestUrl)), state(std::make_shared<FetchState>()) {
    emscripten_fetch_attr_t attributes;
    emscripten_fetch_attr_init(&attributes);
    std::strcpy(attributes.requestMethod, "GET");
    attributes.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    if (timeoutSeconds > 0) {
      attributes.timeoutMSecs = static_cast<unsigned long>(std::max(1L, std::lround(timeoutSeconds * 1000.0)));
    }
    attributes.onsuccess = &FetchWebRequest::ended;
    attributes.onerror = &FetchWebRequest::ended;
    attributes.onprogress = &FetchWebRequest::progressed;
    // A second reference on the heap, since userData is a plain pointer; ended() or abort()
    // deletes it, whichever comes first.
    attributes.userData = new std::shared_ptr<FetchState>(state);
    // Both values are set before the fetch starts, because a fetch that fails at once runs
    // ended(), which reads them, before emscripten_fetch returns.
    state->startedMs = emscripten_get_now();
    state->timeoutSeconds = timeoutSeconds;
    emscripten_fetch_t* fetch = emscripten_fetch(&attributes, url.c_str());
    if (!state->done) state->fetch = fetch;  // a fetch that failed at once is closed already
  }

  ~FetchWebRequest() override { state->abort(); }

  FetchWebRequest(const FetchWebRequest&) = delete;
  FetchWebRequest& operator=(const FetchWebRequest&) = delete;

  bool IsDone() const override { return state->done; }
  Result GetResult() const override { return state->result; }
  long ResponseCode() const override { return state->status; }
  std::string Text() const override { return state->body; }
  std::string Error() const override { return state->error; }
  std::string Url() const override { return url; }

 private:
  // Returns a copy of the shared pointer, so the state lives on in a callback that deletes the one
  // in userData. Null means the request was already stopped.
  static std::shared_ptr<FetchState> stateOf(emscripten_fetch_t* fetch) {
    auto* held = static_cast<std::shared_ptr<FetchState>*>(fetch->userData);
    return held != nullptr ? *held : nullptr;
  }

  // Part of the answer has come: one larger than the cap (by its announced length or by what has
  // come so far) is stopped there.
  static void progressed(emscripten_fetch_t* fetch) {
    std::shared_ptr<FetchState> state = stateOf(fetch);
    if (state == nullptr || (fetch->totalBytes <= kLargestAnswer && fetch->dataOffset <= kLargestAnswer)) return;
    state->abort();
    state->finish(Result::ConnectionError, 0, "", kTooLarge);
  }

  // The answer has come, or the request failed: either way the browser is done with it.
  static void ended(emscripten_fetch_t* fetch) {
    std::shared_ptr<FetchState> state = stateOf(fetch);
    if (state == nullptr) return;
    delete static_cast<std::shared_ptr<FetchState>*>(fetch->userData);
    fetch->userData = nullptr;
    state->fetch = nullptr;
    const long status = fetch->status;
    if (fetch->numBytes > kLargestAnswer) {
      state->finish(Result::ConnectionError, status, "", kTooLarge);
    } else if (status == 0) {
      // Status 0 comes without a cause, so the time decides: with a timeout of 5 seconds, a
      // failure after 5,002 ms is taken for the timeout and one after 300 ms for a failed
      // connection.
      const bool late = state->timeoutSeconds > 0 && emscripten_get_now() - state->startedMs >= state->timeoutSeconds * 1000.0;
      state->finish(Result::ConnectionError, 0, "", late ? kTimedOut : kCouldNotConnect);
    } else {
      // Copied out because closing the fetch below frees its data.
      std::string text(fetch->data, static_cast<std::size_t>(fetch->numBytes));
      if (status >= 400) {
        state->finish(Result::ProtocolError, status, std::move(text), "HTTP " + std::to_string(status));
      } else {
        state->finish(Result::Success, status, std::move(text), "");
      }
    }
    emscripten_fetch_close(fetch);
  }

  const std::string url;
  std::shared_ptr<FetchState> state;
};

#endif  // __EMSCRIPTEN__

// ---- The scripted client ----

class ScriptedWebRequest final : public WebRequest {
 public:
  // The wait begins with the request. It is initialised from answer.delay, so answer must stay
  // declared before wait.
  ScriptedWebRequest(std::string requestUrl, WebAnswer scripted, double timeoutSeconds, ScriptedClock clock)
      : url(std::move(requestUrl)),
        answer(std::move(scripted)),
        timeout(timeoutSeconds),
        wait(answer.delay, std::move(clock)) {}

  // Polling is what moves a scripted request: GetResult stays at InProgress until a call of this
  // has returned true, however much time has passed. Once done, the wait is not polled again.
  bool IsDone() const override {
    if (done) return true;
    // The scripted seconds tell in advance that the timeout comes first: with a delay of 10 and a
    // timeout of 3, the request ends at 3 seconds, whatever its frames. A delay given in frames
    // alone has 0 seconds and does not time out.
    if (timeout > 0 && answer.delay.seconds > timeout) {
      if (wait.Elapsed() >= timeout) {
        done = true;
        timedOut = true;
      }
      return done;
    }
    done = wait.Poll();
    return done;
  }

  Result GetResult() const override {
    if (!done) return Result::InProgress;
    // A timeout outranks the scripted answer, and a failure text outranks the status, so an answer
    // with a failure and status 200 is a ConnectionError.
    if (timedOut || !answer.failure.empty()) return Result::ConnectionError;
    return answer.status >= 400 ? Result::ProtocolError : Result::Success;
  }
  long ResponseCode() const override { return done && !timedOut && answer.failure.empty() ? answer.status : 0; }
  std::string Text() const override {
    const Result result = GetResult();
    return result == Result::Success || result == Result::ProtocolError ? answer.text : "";
  }
  std::string Error() const override {
    switch (GetResult()) {
      case Result::ConnectionError: return timedOut ? "Request timeout" : answer.failure;
      case Result::ProtocolError: return "HTTP " + std::to_string(answer.status);
      default: return "";
    }
  }
  std::string Url() const override { return url; }

 private:
  std::string url;
  WebAnswer answer;
  double timeout;
  mutable ScriptedWait wait;
  mutable bool done = false;
  mutable bool timedOut = false;
};

}  // namespace

// After the scheme, "me@shop:80/a" is cut to "me@shop:80", then "shop:80", then the host "shop";
// ":443/" leaves an empty host and is turned down.
bool IsWebAddress(std::string_view url) {
  std::size_t schemeLength = 0;
  if (startsWithIgnoringCase(url, "http://")) {
    schemeLength = 7;
  } else if (startsWithIgnoringCase(url, "https://")) {
    schemeLength = 8;
  } else {
    return false;
  }
  const bool clean = std::none_of(url.begin(), url.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte <= 0x20 || byte == 0x7f;
  });
  if (!clean) return false;
  // A host must follow the scheme: the authority runs to the first '/', '?' or '#'; the host is
  // what stands after any "user@" and before any ":port" (an IPv6 host is in brackets).
  std::string_view authority = url.substr(schemeLength);
  authority = authority.substr(0, authority.find_first_of("/?#"));
  const std::size_t at = authority.rfind('@');
  if (at != std::string_view::npos) authority.remove_prefix(at + 1);
  if (authority.starts_with('[')) {
    const std::size_t closing = authority.find(']');
    // "[::1]:80" has its closing bracket at index 4 and passes; "[]" has it at 1, with nothing
    // between, and does not.
    return closing != std::string_view::npos && closing > 1;
  }
  return !authority.substr(0, authority.find(':')).empty();
}

const char* WebResultName(WebRequest::Result result) {
  switch (result) {
    case WebRequest::Result::InProgress: return "InProgress";
    case WebRequest::Result::Success: return "Success";
    case WebRequest::Result::ConnectionError: return "ConnectionError";
    case WebRequest::Result::ProtocolError: return "ProtocolError";
  }
  return "InProgress";
}

// The client is looked up at each call, so a later Use() affects new requests and leaves those
// already made as they are.
std::shared_ptr<WebRequest> WebRequest::Get(std::string url, double timeoutSeconds) {
  return WebClients::Current().Get(std::move(url), timeoutSeconds);
}

#ifdef __EMSCRIPTEN__
std::shared_ptr<WebRequest> FetchWebClient::Get(std::string url, double timeoutSeconds) {
  if (!IsWebAddress(url)) return refusedAddress(std::move(url));
  return std::make_shared<FetchWebRequest>(std::move(url), timeoutSeconds);
}
#else
std::shared_ptr<WebRequest> CurlWebClient::Get(std::string url, double timeoutSeconds) {
  // Checked before loadCurl, so an address that is turned down does not load the library.
  if (!IsWebAddress(url)) return refusedAddress(std::move(url));
  std::string unavailable;
  const Curl* curl = loadCurl(unavailable);
  if (curl == nullptr) {
    return std::make_shared<FinishedWebRequest>(std::move(url), WebRequest::Result::ConnectionError, 0, "",
                                                std::move(unavailable));
  }
  return std::make_shared<CurlWebRequest>(*curl, std::move(url), timeoutSeconds);
}
#endif

std::shared_ptr<WebRequest> TestWebClient::Get(std::string url, double timeoutSeconds) {
  // Recorded before anything is checked, so Requests() also lists refused and unanswered
  // addresses. url has to be copied here, as the returns below move it.
  requests.push_back(WebRequestRecord{clock.Time(), url, timeoutSeconds});
  if (!IsWebAddress(url)) return refusedAddress(std::move(url));
  const auto found = answers.find(url);
  if (found == answers.end()) {
    return std::make_shared<FinishedWebRequest>(std::move(url), WebRequest::Result::ConnectionError, 0, "",
                                                "no server answers this address");
  }
  // The answer and the clocks are copied into the request, so a later Answer() or SetClock()
  // leaves it unchanged.
  return std::make_shared<ScriptedWebRequest>(std::move(url), found->second, timeoutSeconds, clock);
}

void TestWebClient::Answer(std::string url, WebAnswer answer) {
  answers.insert_or_assign(std::move(url), std::move(answer));
}
void TestWebClient::SetClock(std::function<double()> time) { clock.time = std::move(time); }
void TestWebClient::SetFrameCounter(std::function<long long()> frames) { clock.frames = std::move(frames); }
std::vector<WebRequestRecord> TestWebClient::Requests() const { return requests; }

namespace WebClients {
namespace {

WebClient*& chosen() {
  static WebClient* client = nullptr;
  return client;
}

// Nothing here gives this client answers, so without a chosen client a request ends as a
// ConnectionError and the network is not touched.
WebClient& inert() {
  static TestWebClient client;
  return client;
}

}  // namespace

// Null goes back to the inert client. The pointer is not owned, so the client must live until
// another is chosen, and there is no lock, so choose it before other threads make requests.
void Use(WebClient* client) { chosen() = client; }

WebClient& Current() {
  WebClient* client = chosen();
  return client ? *client : inert();
}

}  // namespace WebClients

}  // namespace platform
