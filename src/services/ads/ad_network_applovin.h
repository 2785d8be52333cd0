#pragma once
// AdNetworkAppLovin: the mediation network, for interstitials and rewarded videos. It starts with
// the ads manager's key and the "Low" pair of units on devices whose total memory (megabytes) is
// at most RamForLowQualityAds, the "High" pair otherwise; after a show closes it loads the next ad.

#include <string>

#include "services/ads/ad_network_base.h"

namespace game {

class AdNetworkAppLovin : public AdNetworkBase {
  AISLE_COMPONENT(AdNetworkAppLovin)

 public:
  void Initialize() override;
  bool HasInterstitial() override;
  bool HasRewarded() override;
  void ShowInterstitial();
  void ShowRewardedAd();

  // The units chosen when the network started (empty before).
  const std::string& InterstitialUnit() const { return interstitialUnit; }
  const std::string& RewardedUnit() const { return rewardedUnit; }

 protected:
  platform::AdNetworkSdk& sdk() const override;
  AdNetwork network() const override { return AdNetwork::Applovin; }
  void onInitialized() override;
  void onClosed(platform::AdFormat format) override;
  void onRevenue(const platform::AdRevenue& revenue) override;

 private:
  std::string interstitialUnit;
  std::string rewardedUnit;
};

}  // namespace game
