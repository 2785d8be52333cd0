#pragma once
// AdNetworkAdmob: the direct ad network. It serves the banner and medium-rectangle views, the
// interstitial and rewarded videos and the app-open ad, with the unit ids of the ads manager. Once
// started it keeps one ad of each full-screen format loading or loaded: after a show closes it
// loads the next one, and a unit that failed to load moves on to the next id of its list.

#include <string>

#include "services/ads/ad_network_base.h"

namespace game {

class AdNetworkAdmob : public AdNetworkBase {
  AISLE_COMPONENT(AdNetworkAdmob)

 public:
  void Initialize() override;
  bool HasInterstitial() override;
  bool HasRewarded() override;

  void ShowBanner();
  void HideBanner();
  void DestroyBanner();
  void ShowMREC();
  void HideMREC();
  void DestroyMREC();
  void ShowInterstitial();
  void ShowRewardedAd();
  // Does nothing while an app-open ad shows; with one loaded, hides the banners (remembering them)
  // and shows it, the banners coming back when it closes; with none, starts loading one.
  void ShowAppOpen();

  const std::string& BannerUnit() const;
  const std::string& InterstitialUnit() const;
  const std::string& RewardedUnit() const;
  const std::string& AppOpenUnit() const;

 protected:
  platform::AdNetworkSdk& sdk() const override;
  AdNetwork network() const override { return AdNetwork::Admob; }
  void onInitialized() override;
  void onLoaded(platform::AdFormat format) override;
  void onClosed(platform::AdFormat format) override;
  void onRevenue(const platform::AdRevenue& revenue) override;
  void onLoadFailed(platform::AdFormat format) override;

 private:
  int bannerIndex = 0;
  int interstitialIndex = 0;
  int rewardedIndex = 0;
  bool appOpenShowing = false;
};

}  // namespace game
