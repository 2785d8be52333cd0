#include "platform/outside/outside_services.h"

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

std::unique_ptr<ServiceSet>& currentSet() {
  static std::unique_ptr<ServiceSet> set;
  return set;
}

ServiceSet& services() {
  std::lock_guard lock(setMutex());
  auto& set = currentSet();
  if (!set) set = std::make_unique<ServiceSet>(ServicesOptions{});
  return *set;
}

}  // namespace

void Start(const ServicesOptions& options) {
  std::unique_ptr<ServiceSet> old;
  {
    std::lock_guard lock(setMutex());
    old = std::move(currentSet());
  }
  old.reset();  // the old set's answers are dropped before the new set exists
  auto fresh = std::make_unique<ServiceSet>(options);
  std::lock_guard lock(setMutex());
  currentSet() = std::move(fresh);
}

void Stop() {
  std::unique_ptr<ServiceSet> old;
  {
    std::lock_guard lock(setMutex());
    old = std::move(currentSet());
  }
}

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
