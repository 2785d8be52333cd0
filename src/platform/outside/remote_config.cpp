/*
 * Simulates remote configuration with two sets of values: those the server holds, which SetValue
 * and RemoveValue edit, and those already applied, which GetJson and HasValue read. Fetch posts a
 * delayed job to the scheduler; when it completes successfully the first set is copied over the
 * second, and in either case the listeners are then told the result. One mutex guards the shared
 * state and is released while a listener runs, so a listener may call back into the service.
 */
#include "platform/outside/remote_config.h"

#include <algorithm>
#include <utility>

#include "platform/core/log.h"

namespace platform {

const char* RemoteFetchStatusName(RemoteFetchStatus status) {
  switch (status) {
    case RemoteFetchStatus::Success: return "success";
    case RemoteFetchStatus::Failure: return "failure";
    case RemoteFetchStatus::Offline: return "offline";
  }
  return "failure";
}

namespace {

template <class List>
auto findListener(List& listeners, int token) {
  return std::find_if(listeners.begin(), listeners.end(), [token](const auto& entry) { return entry.first == token; });
}

}  // namespace

RemoteConfigService::RemoteConfigService(ServiceScheduler& scheduler) : scheduler_(scheduler) {
  listeners_.reserve(kRoomForListeners);
  toCall_.reserve(kRoomForListeners);
  fetches_.reserve(kRoomForFetches);
}

// Posted completions hold this pointer, so those still pending are cancelled before the members
// go.
RemoteConfigService::~RemoteConfigService() { scheduler_.Cancel(this); }

int RemoteConfigService::AddFetchCompletedListener(FetchListener listener) {
  std::lock_guard lock(mutex_);
  int token = nextToken_++;
  listeners_.emplace_back(token, std::move(listener));
  return token;
}

void RemoteConfigService::RemoveFetchCompletedListener(int token) {
  std::unique_lock lock(mutex_);
  if (auto found = findListener(listeners_, token); found != listeners_.end()) listeners_.erase(found);
  // A listener that unsubscribes itself from inside its call must not wait for that call.
  if (scheduler_.OnWorkerThread()) return;
  // Waits out a call to this listener already under way on the worker thread, so that after
  // returning the caller may free what the listener uses.
  callDone_.wait(lock, [this, token] { return calling_ != token; });
}

void RemoteConfigService::Fetch(std::string_view userAttributes, std::string_view appAttributes) {
  std::lock_guard lock(mutex_);
  // The job keeps the index rather than a pointer, because a later push_back may move the records.
  std::size_t index = fetches_.size();
  fetches_.push_back(RemoteFetchRecord{scheduler_.Now(), std::string(userAttributes), std::string(appAttributes)});
  scheduler_.Post(this, fetchLatency_, [this, index] { completeFetch(index); });
}

void RemoteConfigService::completeFetch(std::size_t index) {
  RemoteFetchStatus status;
  {
    std::lock_guard lock(mutex_);
    // The condition is read at completion, not in Fetch(): a fetch begun online and overtaken by
    // SetCondition(Offline) ends as Offline.
    status = condition_ == ServiceCondition::Online    ? RemoteFetchStatus::Success
             : condition_ == ServiceCondition::Offline ? RemoteFetchStatus::Offline
                                                       : RemoteFetchStatus::Failure;
    // Replaces the whole map, so a key removed on the server disappears here too; after a failed
    // fetch the earlier values stay.
    if (status == RemoteFetchStatus::Success) appliedValues_ = serverValues_;
    RemoteFetchRecord& record = fetches_[index];
    record.completed = true;
    record.status = status;
    record.completedAt = scheduler_.Now();
    toCall_.clear();
    // The tokens are fixed here, so a listener added during the calls below first hears of the
    // next completion.
    for (const auto& entry : listeners_) toCall_.push_back(entry.first);
  }
  if (status != RemoteFetchStatus::Success) {
    Log::Warning(std::string("Remote config: fetch failed (") + RemoteFetchStatusName(status) + ")");
  }
  for (int token : toCall_) {
    FetchListener listener;
    {
      std::lock_guard lock(mutex_);
      auto found = findListener(listeners_, token);
      if (found == listeners_.end()) continue;  // removed meanwhile
      // A copy, so the function stays alive even if the listener removes itself during the call.
      listener = found->second;
      calling_ = token;
    }
    if (listener) listener(status);
    {
      std::lock_guard lock(mutex_);
      calling_ = 0;
    }
    callDone_.notify_all();
  }
}

std::string RemoteConfigService::GetJson(std::string_view key, std::string_view defaultValue) const {
  std::lock_guard lock(mutex_);
  auto found = appliedValues_.find(key);
  return found == appliedValues_.end() ? std::string(defaultValue) : found->second;
}

bool RemoteConfigService::HasValue(std::string_view key) const {
  std::lock_guard lock(mutex_);
  return appliedValues_.find(key) != appliedValues_.end();
}

void RemoteConfigService::SetValue(std::string_view key, std::string_view json) {
  std::lock_guard lock(mutex_);
  serverValues_[std::string(key)] = std::string(json);
}

void RemoteConfigService::RemoveValue(std::string_view key) {
  std::lock_guard lock(mutex_);
  auto found = serverValues_.find(key);
  if (found != serverValues_.end()) serverValues_.erase(found);
}

void RemoteConfigService::SetCondition(ServiceCondition condition) {
  std::lock_guard lock(mutex_);
  condition_ = condition;
}

// Affects later fetches; those already posted keep the delay they were given.
void RemoteConfigService::SetFetchLatency(double seconds) {
  std::lock_guard lock(mutex_);
  fetchLatency_ = seconds;
}

std::vector<RemoteFetchRecord> RemoteConfigService::Fetches() const {
  std::lock_guard lock(mutex_);
  return fetches_;
}

}  // namespace platform
