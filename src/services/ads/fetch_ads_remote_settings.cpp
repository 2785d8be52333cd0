/*
 * Brings remote ad settings into DataBase<AdsRemoteSettings>, where the ads manager and the speed
 * test read their numbers. Start runs Fetch, which registers a listener and sends the request; the
 * listener only queues OnFetched for the main thread, and OnDestroy takes it back.
 */
#include "services/ads/fetch_ads_remote_settings.h"

#include <string>

#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/outside/outside_services.h"
#include "platform/content/record_json.h"
#include "services/ads/ads_remote_settings.h"
#include "services/common/data_base.h"
#include "services/monitors/thread_dispatcher.h"

namespace game {

AISLE_REGISTER_COMPONENT(FetchAdsRemoteSettings)

void FetchAdsRemoteSettings::Start() { StartSequence("Fetch", Fetch()); }

platform::Sequence FetchAdsRemoteSettings::Fetch() {
  co_await platform::WaitForSecondsRealtime{2};
  ThreadDispatcher::Instance();  // the answer comes back through its queue
  platform::Ref<FetchAdsRemoteSettings> self(this);
  platform::RemoteConfigService& service = platform::Services::RemoteConfig();
  // Zero means no listener is registered, so running Fetch again does not add a second one.
  if (listenerToken == 0) {
    listenerToken = service.AddFetchCompletedListener([self](platform::RemoteFetchStatus status) {
      ThreadDispatcher::Enqueue([self, status] {
        if (self) self->OnFetched(status);
      });
    });
  }
  service.Fetch("{}", "{}");
}

void FetchAdsRemoteSettings::OnFetched(platform::RemoteFetchStatus status) {
  if (status != platform::RemoteFetchStatus::Success) return;
  const std::string text = platform::Services::RemoteConfig().GetJson("AdsSettings", "{}");
  if (text.empty()) return;
  // Parsed into a local record, so a text that fails halfway leaves the stored settings untouched.
  AdsRemoteSettings fetched{};
  if (auto error = platform::RecordJson::FromJson(text, fetched)) {
    platform::Log::Error("RemoteConfig Parse : " + *error);
    return;
  }
  DataBase<AdsRemoteSettings>::Override_Data(fetched);
}

void FetchAdsRemoteSettings::OnDestroy() {
  // An answer already queued can still run after this; the Ref test in the queued call drops it.
  if (listenerToken != 0) platform::Services::RemoteConfig().RemoveFetchCompletedListener(listenerToken);
  listenerToken = 0;
}

}  // namespace game
