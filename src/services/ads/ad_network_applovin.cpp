/*
 * Serves full-screen ads through the mediation SDK with one pair of units chosen from the device's
 * memory. Initialize picks the pair, and later loads, checks and shows use those two stored
 * strings. The SDK's answers come back through the base class, which calls the hooks here to load
 * the first ads, replace closed ones and report revenue.
 */
#include "services/ads/ad_network_applovin.h"

#include "platform/outside/outside_services.h"
#include "services/ads/ads_manager.h"
#include "services/ads/ads_remote_settings.h"
#include "services/common/data_base.h"
#include "services/monitors/raminfo.h"

namespace game {

using platform::AdFormat;

AISLE_REGISTER_COMPONENT(AdNetworkAppLovin)

platform::AdNetworkSdk& AdNetworkAppLovin::sdk() const { return platform::Services::MediationAdNetwork(); }

void AdNetworkAppLovin::Initialize() {
  if (isInitialized) return;
  // The units must be chosen before the SDK starts, because onInitialized loads with them. Without
  // a manager they keep their present values.
  if (AdsManager* ads = manager()) {
    // The limit itself counts as low: with a limit of 2048, a device reporting 2048 gets the low
    // pair and one reporting 2049 the high pair.
    const bool low = Raminfo::RamInMB() <= static_cast<float>(DataBase<AdsRemoteSettings>::Instance().RamForLowQualityAds);
    interstitialUnit = low ? ads->MaxLowInterstitial : ads->MaxHighInterstitial;
    rewardedUnit = low ? ads->MaxLowRewarded : ads->MaxHighRewarded;
  }
  listen();
  sdk().Initialize();
}

void AdNetworkAppLovin::onInitialized() {
  load(AdFormat::Interstitial, interstitialUnit);
  load(AdFormat::Rewarded, rewardedUnit);
}

// A closed ad is used up, so its replacement is requested at once from the same unit.
void AdNetworkAppLovin::onClosed(AdFormat format) {
  if (format == AdFormat::Interstitial) load(format, interstitialUnit);
  if (format == AdFormat::Rewarded) load(format, rewardedUnit);
}

void AdNetworkAppLovin::onRevenue(const platform::AdRevenue& revenue) {
  // The serving network is the preferred name; the ad's own network stands in when that is empty.
  AnalyticsManager::ReportApplovinRevenue_Firebase(
      AdInfo{revenue.value, revenue.servingNetwork.empty() ? revenue.ad.network : revenue.servingNetwork,
             revenue.ad.unitId},
      revenue.ad.format);
}

// A false answer can also start a load, so polling this is enough to recover after a failed one.
bool AdNetworkAppLovin::HasInterstitial() { return hasLoaded(AdFormat::Interstitial, interstitialUnit); }
bool AdNetworkAppLovin::HasRewarded() { return hasLoaded(AdFormat::Rewarded, rewardedUnit); }
// Does nothing until the SDK has reported a successful start.
void AdNetworkAppLovin::ShowInterstitial() { showFullScreen(AdFormat::Interstitial, interstitialUnit); }
void AdNetworkAppLovin::ShowRewardedAd() { showFullScreen(AdFormat::Rewarded, rewardedUnit); }

}  // namespace game
