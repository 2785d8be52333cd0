/*
 * Connects the game's ad calls to the direct network's SDK. Calls look up their unit id in the ads
 * manager at the moment of use, then go through the base class's helpers or straight to the SDK.
 * Answers return through the on... hooks, which keep full-screen ads stocked. The list indices
 * move when a load fails, and that changes the unit later calls ask for.
 */
#include "services/ads/ad_network_admob.h"

#include "platform/outside/outside_services.h"
#include "services/ads/ads_manager.h"

namespace game {

using platform::AdFormat;

AISLE_REGISTER_COMPONENT(AdNetworkAdmob)

namespace {

// Returned by reference when there is no manager or no id, so it must outlive the call; a local
// string would dangle.
const std::string kNoUnit;

// The index keeps growing and wraps here: with 3 ids, index 4 picks entry 1.
const std::string& pick(const std::vector<std::string>& ids, int index) {
  if (ids.empty()) return kNoUnit;
  return ids[static_cast<size_t>(index) % ids.size()];
}

}  // namespace

platform::AdNetworkSdk& AdNetworkAdmob::sdk() const { return platform::Services::DirectAdNetwork(); }

const std::string& AdNetworkAdmob::BannerUnit() const {
  AdsManager* ads = manager();
  return ads ? pick(ads->BannerIDs, bannerIndex) : kNoUnit;
}
const std::string& AdNetworkAdmob::InterstitialUnit() const {
  AdsManager* ads = manager();
  return ads ? pick(ads->InterstitialIDs, interstitialIndex) : kNoUnit;
}
const std::string& AdNetworkAdmob::RewardedUnit() const {
  AdsManager* ads = manager();
  return ads ? pick(ads->RewardedIDs, rewardedIndex) : kNoUnit;
}
const std::string& AdNetworkAdmob::AppOpenUnit() const {
  AdsManager* ads = manager();
  return ads ? ads->AppOpenID : kNoUnit;
}

void AdNetworkAdmob::Initialize() {
  if (isInitialized) return;
  // The listener goes in before the SDK starts, so the answer to the start has somewhere to
  // arrive.
  listen();
  sdk().Initialize();
}

// Stocks the first ad of each full-screen format; banners and rectangles are requested when shown.
void AdNetworkAdmob::onInitialized() {
  load(AdFormat::Interstitial, InterstitialUnit());
  load(AdFormat::Rewarded, RewardedUnit());
  load(AdFormat::AppOpen, AppOpenUnit());
}

void AdNetworkAdmob::onLoaded(AdFormat format) {
  if (format == AdFormat::AppOpen) OnAppOpenLoaded.Raise();
}

void AdNetworkAdmob::onLoadFailed(AdFormat format) {
  // The next request tries the next unit of the list.
  if (format == AdFormat::Banner) ++bannerIndex;
  // No load starts here. The next HasInterstitial or HasRewarded finds the new unit neither loaded
  // nor loading and requests it. App-open has a single id, so it has nothing to move on to.
  if (format == AdFormat::Interstitial) ++interstitialIndex;
  if (format == AdFormat::Rewarded) ++rewardedIndex;
}

void AdNetworkAdmob::onClosed(AdFormat format) {
  if (format == AdFormat::Interstitial) load(format, InterstitialUnit());
  if (format == AdFormat::Rewarded) load(format, RewardedUnit());
  // Undoes what ShowAppOpen set up, and requests the next ad so that one can be ready for the next
  // call.
  if (format == AdFormat::AppOpen) {
    appOpenShowing = false;
    load(format, AppOpenUnit());
    if (AdsManager* ads = manager()) ads->ResumeAllBanners();
  }
}

void AdNetworkAdmob::onRevenue(const platform::AdRevenue& revenue) {
  // The amount is passed on in micros, millionths of the currency unit: 1250000 stands for 1.25.
  AnalyticsManager::ReportAdmobRevenue_Firebase(AdValue{revenue.valueMicros, revenue.currency}, revenue.ad.format);
}

// Asking has a side effect: when nothing is loaded or loading, hasLoaded starts a request.
bool AdNetworkAdmob::HasInterstitial() { return hasLoaded(AdFormat::Interstitial, InterstitialUnit()); }
bool AdNetworkAdmob::HasRewarded() { return hasLoaded(AdFormat::Rewarded, RewardedUnit()); }

void AdNetworkAdmob::ShowBanner() {
  if (!isInitialized) return;
  // Banner and rectangle views bypass showFullScreen, so they carry no placement text.
  sdk().Show(AdFormat::Banner, BannerUnit(), "");
}
void AdNetworkAdmob::HideBanner() { sdk().Hide(AdFormat::Banner, BannerUnit()); }
void AdNetworkAdmob::DestroyBanner() { sdk().Destroy(AdFormat::Banner, BannerUnit()); }

void AdNetworkAdmob::ShowMREC() {
  if (!isInitialized) return;
  AdsManager* ads = manager();
  sdk().Show(AdFormat::MREC, ads ? ads->MrecID : std::string(), "");
}
void AdNetworkAdmob::HideMREC() {
  AdsManager* ads = manager();
  sdk().Hide(AdFormat::MREC, ads ? ads->MrecID : std::string());
}
void AdNetworkAdmob::DestroyMREC() {
  AdsManager* ads = manager();
  sdk().Destroy(AdFormat::MREC, ads ? ads->MrecID : std::string());
}

void AdNetworkAdmob::ShowInterstitial() { showFullScreen(AdFormat::Interstitial, InterstitialUnit()); }
void AdNetworkAdmob::ShowRewardedAd() { showFullScreen(AdFormat::Rewarded, RewardedUnit()); }

void AdNetworkAdmob::ShowAppOpen() {
  if (appOpenShowing) return;
  if (!isInitialized) return;
  const std::string unit = AppOpenUnit();
  if (!sdk().IsLoaded(AdFormat::AppOpen, unit)) {
    // Repeated calls while a request is pending do not send another; this call shows nothing, and
    // a later one can.
    if (!sdk().IsLoading(AdFormat::AppOpen, unit)) load(AdFormat::AppOpen, unit);
    return;
  }
  // The hidden banners and the flag set next are both put back by onClosed.
  if (AdsManager* ads = manager()) ads->HideAllBanners();
  appOpenShowing = true;
  sdk().Show(AdFormat::AppOpen, unit, "AppOpen");
}

}  // namespace game
