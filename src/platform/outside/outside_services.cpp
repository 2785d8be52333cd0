#include "platform/outside/outside_services.h"

#include <atomic>
#include <memory>
#include <mutex>

namespace platform::Services {
namespace {

// Members in the order they may be built; they are torn down in reverse, services before the
// recorder and the scheduler they use.
struct ServiceSet {
  explicit ServiceSet(const ServicesOptions& options)
      : recorder(scheduler, options.saveDirectory),
        direct(kDirectNetworkName, scheduler, options.seed),
        mediation(kMediationNetworkName, scheduler, options.seed),
        progression(scheduler, recorder),
        metrics(recorder),
        web(scheduler, recorder),
        remote(scheduler) {}

  ServiceScheduler scheduler;
  AnalyticsRecorder recorder;
  AdNetworkSdk direct;
  AdNetworkSdk mediation;
  ProgressionAnalytics progression;
  EventMetricsAnalytics metrics;
  WebAnalytics web;
  RemoteConfigService remote;
};

std::mutex& setMutex() {
  static std::mutex mutex;
  return mutex;
}

// The set is owned here and changed only under the mutex; `current` shows the same set (or none)
// to every call, which reads it without taking the mutex: a service is asked for many times a
// frame, and the set changes only when the services start or stop.
std::unique_ptr<ServiceSet>& ownedSet() {
  static std::unique_ptr<ServiceSet> set;
  return set;
}

std::atomic<ServiceSet*> current{nullptr};  // set before any code runs: no guard to pass on each read

// Replaces the set under the mutex and hands back the old one, for the caller to tear down.
std::unique_ptr<ServiceSet> exchangeSet(std::unique_ptr<ServiceSet> fresh) {
  std::lock_guard lock(setMutex());
  std::unique_ptr<ServiceSet> old = std::move(ownedSet());
  ownedSet() = std::move(fresh);
  current.store(ownedSet().get(), std::memory_order_release);
  return old;
}

// A set with the default options, made on the first ask while none is running.
[[gnu::noinline]] ServiceSet& defaultSet() {
  std::lock_guard lock(setMutex());
  auto& set = ownedSet();
  if (!set) {
    set = std::make_unique<ServiceSet>(ServicesOptions{});
    current.store(set.get(), std::memory_order_release);
  }
  return *set;
}

ServiceSet& services() {
  if (ServiceSet* set = current.load(std::memory_order_acquire)) return *set;
  return defaultSet();
}

}  // namespace

void Start(const ServicesOptions& options) {
  exchangeSet(nullptr).reset();  // the old set's answers are dropped before the new set exists
  auto fresh = std::make_unique<ServiceSet>(options);
  exchangeSet(std::move(fresh));
}

void Stop() { exchangeSet(nullptr); }

ServiceScheduler& Scheduler() { return services().scheduler; }
AdNetworkSdk& DirectAdNetwork() { return services().direct; }
AdNetworkSdk& MediationAdNetwork() { return services().mediation; }
AnalyticsRecorder& Analytics() { return services().recorder; }
ProgressionAnalytics& Progression() { return services().progression; }
EventMetricsAnalytics& EventMetrics() { return services().metrics; }
WebAnalytics& Web() { return services().web; }
RemoteConfigService& RemoteConfig() { return services().remote; }

void Advance(double seconds) { Scheduler().Advance(seconds); }

void SetRemoteValue(std::string_view key, std::string_view value) {
  RemoteConfig().SetValue(key, value);
  Progression().SetRemoteValue(key, value);
}

void SetOnline(bool online) {
  ServiceCondition condition = online ? ServiceCondition::Online : ServiceCondition::Offline;
  DirectAdNetwork().SetOnline(online);
  MediationAdNetwork().SetOnline(online);
  Progression().SetCondition(condition);
  EventMetrics().SetCondition(condition);
  Web().SetCondition(condition);
  RemoteConfig().SetCondition(condition);
}

}  // namespace platform::Services
