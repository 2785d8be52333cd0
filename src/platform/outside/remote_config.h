#pragma once
// A local stand-in for the remote-configuration service.
//
// The values the "server" holds are set from outside (SetValue; the sim's `--remote KEY=VALUE`).
// The game asks for a fetch; after the fetch latency, on the ServiceScheduler's worker, every
// fetch-completed listener is told the status: Success when the service is online (the server's
// values become the applied ones), Offline or Failure otherwise (the applied values stay as they
// were, and a warning is logged). GetJson reads the applied values, so before the first successful
// fetch every key reads as its default. Values are JSON texts handed over as they are, valid JSON or
// not; it is the reader's job to parse them.
//
// Once RemoveFetchCompletedListener returns, that listener is not called again (if its call is
// running on the worker at that moment, the removal waits for it, unless it is the listener
// removing itself).
// All methods may be called from any thread.

#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/outside/service_scheduler.h"

namespace platform {

enum class RemoteFetchStatus { Success, Failure, Offline };
const char* RemoteFetchStatusName(RemoteFetchStatus status);  // "success", "failure", "offline"

struct RemoteFetchRecord {
  double requestedAt = 0.0;
  std::string userAttributes;  // JSON texts as given
  std::string appAttributes;
  bool completed = false;
  RemoteFetchStatus status = RemoteFetchStatus::Failure;  // once completed
  double completedAt = 0.0;
};

class RemoteConfigService {
 public:
  explicit RemoteConfigService(ServiceScheduler& scheduler);
  ~RemoteConfigService();
  RemoteConfigService(const RemoteConfigService&) = delete;
  RemoteConfigService& operator=(const RemoteConfigService&) = delete;

  using FetchListener = std::function<void(RemoteFetchStatus)>;
  int AddFetchCompletedListener(FetchListener listener);  // returns a token for removal
  void RemoveFetchCompletedListener(int token);

  void Fetch(std::string_view userAttributes = "{}", std::string_view appAttributes = "{}");

  // The applied value of `key`, or `defaultValue`.
  std::string GetJson(std::string_view key, std::string_view defaultValue) const;
  bool HasValue(std::string_view key) const;

  // The server's side, set from outside.
  void SetValue(std::string_view key, std::string_view json);
  void RemoveValue(std::string_view key);
  void SetCondition(ServiceCondition condition);
  void SetFetchLatency(double seconds);

  std::vector<RemoteFetchRecord> Fetches() const;

 private:
  void completeFetch(std::size_t index);

  ServiceScheduler& scheduler_;
  mutable std::mutex mutex_;
  ServiceCondition condition_ = ServiceCondition::Online;
  double fetchLatency_ = 0.5;
  std::map<std::string, std::string, std::less<>> serverValues_;
  std::map<std::string, std::string, std::less<>> appliedValues_;
  // By token, in the order they were added. Room for a few listeners and fetches is made with the
  // service, so that a fetch asked for during play takes no memory.
  static constexpr std::size_t kRoomForListeners = 8;
  static constexpr std::size_t kRoomForFetches = 32;
  std::vector<std::pair<int, FetchListener>> listeners_;
  std::vector<int> toCall_;  // the worker's list of the tokens a completed fetch calls
  int nextToken_ = 1;
  int calling_ = 0;  // the listener being called on the worker, 0 when none
  std::condition_variable callDone_;
  std::vector<RemoteFetchRecord> fetches_;
};

}  // namespace platform
