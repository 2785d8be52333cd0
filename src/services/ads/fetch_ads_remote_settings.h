#pragma once
// FetchAdsRemoteSettings: two seconds of real time after it starts, asks the remote-configuration
// service for its values. On a successful fetch the JSON value "AdsSettings" (read as "{}" when the
// service has none) becomes the ad settings record: fields it leaves out take their defaults, not
// the values held before, and the record is stored. A value that is not a valid record logs
// "RemoteConfig Parse : <why>" and the record held before stays. The service answers on its own
// thread; the answer is handed to the main thread through the ThreadDispatcher.

#include "platform/outside/remote_config.h"
#include "platform/core/sequence.h"
#include "platform/core/component.h"

namespace game {

class FetchAdsRemoteSettings : public platform::Component {
  AISLE_COMPONENT(FetchAdsRemoteSettings)

 public:
  void Start() override;
  void OnDestroy() override;

  // What a completed fetch does, on the main thread.
  void OnFetched(platform::RemoteFetchStatus status);

 private:
  platform::Sequence Fetch();

  int listenerToken = 0;
};

}  // namespace game
