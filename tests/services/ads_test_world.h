#pragma once
// A services world with the program's ads objects on one object, as the gameplay scene carries
// them: the manager, both networks and the round-trip tester, with unit ids of their own.

#include <string>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/outside/outside_services.h"
#include "services/service_test_world.h"
#include "services/ads/ad_network_admob.h"
#include "services/ads/ad_network_applovin.h"
#include "services/ads/ads_manager.h"
#include "services/ads/internet_speed_test.h"
#include "services/monitors/thread_dispatcher.h"

namespace game::testing {

class AdsTestWorld : public ServiceTestWorld {
 protected:
  AdsTestWorld() {
    ThreadDispatcher::Instance();
    object = world.CreateObject("AdsManager");
    admob = object->AddComponent<AdNetworkAdmob>();
    applovin = object->AddComponent<AdNetworkAppLovin>();
    tester = object->AddComponent<InternetSpeedTest>();
    ads = object->AddComponent<AdsManager>();
    ads->Admob = admob;
    ads->Applovin = applovin;
    ads->InterstitialIDs = {"direct-interstitial"};
    ads->RewardedIDs = {"direct-rewarded"};
    ads->BannerIDs = {"direct-banner"};
    ads->AppOpenID = "direct-appopen";
    ads->MaxHighInterstitial = "mediation-interstitial-high";
    ads->MaxLowInterstitial = "mediation-interstitial-low";
    ads->MaxHighRewarded = "mediation-rewarded-high";
    ads->MaxLowRewarded = "mediation-rewarded-low";
    // Full-screen ads close by themselves after a second.
    platform::Services::DirectAdNetwork().SetShowSeconds(1);
    platform::Services::MediationAdNetwork().SetShowSeconds(1);
  }
  // Plays for `seconds` of game time in frames of 1/60 s.
  void play(double seconds) { frames(static_cast<int>(seconds * 60 + 0.5)); }

  // Starts the networks and plays until both have started and loaded their first ads.
  void startNetworks() {
    ads->Initialize_AdNetworks();
    play(2);
    ASSERT_TRUE(admob->isInitialized);
    ASSERT_TRUE(applovin->isInitialized);
  }

  // The world's ad requests so far.
  std::vector<AdRequestRecord>& requests() { return world.system<AdRequestLog>().records; }
  const AdRequestRecord& lastRequest() { return requests().back(); }

  // The impressions of full-screen ads a network has made, by format name.
  static std::vector<std::string> shownFormats(platform::AdNetworkSdk& sdk) {
    std::vector<std::string> shown;
    for (const platform::AdLogEntry& entry : sdk.LogEntries()) {
      if (entry.action == "show" && entry.result == "shown" && entry.format && platform::IsFullScreen(*entry.format)) {
        shown.push_back(platform::AdFormatName(*entry.format));
      }
    }
    return shown;
  }

  platform::GameObject* object = nullptr;
  AdNetworkAdmob* admob = nullptr;
  AdNetworkAppLovin* applovin = nullptr;
  InternetSpeedTest* tester = nullptr;
  AdsManager* ads = nullptr;
};

}  // namespace game::testing
