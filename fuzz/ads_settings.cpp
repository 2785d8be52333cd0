// The ad settings as remote configuration serves them ("AdsSettings"), through a completed fetch
// to the fetcher, which reads them into the ad settings record and stores it.

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_run.h"
#include "platform/core/game_object.h"
#include "platform/outside/remote_config.h"
#include "services/ads/fetch_ads_remote_settings.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::FreshRun run;
  platform::Services::SetRemoteValue("AdsSettings", fuzz::Text(data, size));
  platform::Services::RemoteConfig().Fetch("{}", "{}");
  platform::Services::Advance(60);  // the fetch has answered by then
  auto* fetcher = run.world().CreateObject("RemoteSettings")->AddComponent<game::FetchAdsRemoteSettings>();
  fetcher->OnFetched(platform::RemoteFetchStatus::Success);
  return 0;
}
