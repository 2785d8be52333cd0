#pragma once
// The program-wide place where the game and the front end reach the simulated outside services:
// the two ad networks, the three analytics services and remote configuration, with the scheduler
// whose clock and worker thread they all share (service_scheduler.h).
//
// Start() makes a fresh set (dropping the one before, with every answer still pending); the game
// calls it once at start-up with the save directory, tests call it in their set-up. Reaching a
// service before any Start() starts a default set with no analytics file. The game loop calls
// Advance() once per frame with the real frame time so that the services' latencies elapse.
// Start and Stop must not race with calls into the services they replace.

#include <cstdint>
#include <filesystem>
#include <string_view>

#include "platform/outside/ad_network_sdk.h"
#include "platform/outside/analytics_services.h"
#include "platform/outside/remote_config.h"
#include "platform/outside/service_scheduler.h"

namespace platform {

struct ServicesOptions {
  std::filesystem::path saveDirectory;  // analytics.jsonl is written here; empty: no file
  std::uint64_t seed = 1;               // seeds the ad networks' fill draws
};

namespace Services {

inline constexpr const char* kDirectNetworkName = "Admob";
inline constexpr const char* kMediationNetworkName = "AppLovin";

void Start(const ServicesOptions& options);
void Stop();

ServiceScheduler& Scheduler();
AdNetworkSdk& DirectAdNetwork();     // named kDirectNetworkName
AdNetworkSdk& MediationAdNetwork();  // named kMediationNetworkName
AnalyticsRecorder& Analytics();      // every analytics event of the run
ProgressionAnalytics& Progression();
EventMetricsAnalytics& EventMetrics();
WebAnalytics& Web();
RemoteConfigService& RemoteConfig();

// Scheduler().Advance(seconds).
void Advance(double seconds);
// A remote value as the outside world holds it: both the remote-configuration service and the
// progression service's remote values get it (the sim's `--remote KEY=VALUE`).
void SetRemoteValue(std::string_view key, std::string_view value);
// Every service online (true) or offline (false).
void SetOnline(bool online);

}  // namespace Services
}  // namespace platform
