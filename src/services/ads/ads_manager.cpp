/*
 * Turns the game's requests for banners, full-screen ads and app-open ads into calls on the two
 * network components. An interstitial or rewarded request is logged first, then checked, then
 * waits for InternetSpeedTest; the answer arrives later in a verdict method, which shows the ad
 * and completes the log record. Two absolute end times, InterstitialTimer and AppOpenTimer, keep
 * ads apart and are pushed forward from several of these paths.
 */
#include "services/ads/ads_manager.h"

#include <utility>

#include "platform/outside/device.h"
#include "platform/core/fields.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/outside/outside_services.h"
#include "platform/content/scene_manager.h"
#include "platform/core/world.h"
#include "services/ads/ads_remote_settings.h"
#include "services/analytics/analytics_manager.h"
#include "services/common/data_base.h"
#include "services/ads/internet_speed_test.h"
#include "services/monitors/raminfo.h"
#include "services/monitors/thread_dispatcher.h"

namespace game {

using platform::AdFormat;
using platform::Ref;

AISLE_REGISTER_COMPONENT(AdsManager)

namespace {

const AdsRemoteSettings& settings() { return DataBase<AdsRemoteSettings>::Instance(); }

}  // namespace

void AdsManager::Reflect(platform::FieldVisitor& v) {
  v("PersonalizedAds", PersonalizedAds);
  v("IsForFamily", IsForFamily);
  v("TestAds", TestAds);
  v("Admob", Admob);
  v("Applovin", Applovin);
  v("AppID", AppID);
  v("MrecID", MrecID);
  v("AppOpenID", AppOpenID);
  v("BannerIDs", BannerIDs);
  v("InterstitialIDs", InterstitialIDs);
  v("RewardedIDs", RewardedIDs);
  v("MaxSDKKey", MaxSDKKey);
  v("MaxHighInterstitial", MaxHighInterstitial);
  v("MaxLowInterstitial", MaxLowInterstitial);
  v("MaxHighRewarded", MaxHighRewarded);
  v("MaxLowRewarded", MaxLowRewarded);
  v("BannerSize", BannerSize);
  v("BannerPos", BannerPos);
  v("MRECPos", MRECPos);
  v("PrivacyPolicy", PrivacyPolicy);
  v("MoreGames", MoreGames);
  v("AppIdentifier", AppIdentifier);
  v("InitializeOnStart", InitializeOnStart);
  v("NextAppOpenDelay", NextAppOpenDelay);
}

void AdsManager::Awake() { becomeProgramWideInstance(); }

void AdsManager::Start() {
  // A duplicate that lost in Awake must not start the networks a second time.
  if (!isInstance()) return;
  if (InitializeOnStart) Initialize_AdNetworks();
}

double AdsManager::now() const { return world().clock().time; }

void AdsManager::Initialize_AdNetworks() {
  platform::Devices::Current().SetScreenSleep(false);
  platform::Services::Progression().Initialize();
  StartSequence("StartUp", StartUp());
}

// Looks for internet again every 30 real seconds, for as long as it takes, and only then measures
// memory; with 200 or less remaining the run gets no ad network.
platform::Sequence AdsManager::StartUp() {
  while (!AdConstants::InternetAvailable()) co_await platform::WaitForSecondsRealtime{30};
  co_await platform::EndOfFrame{};
  if (!(Raminfo::reamaningRam() > 200)) {
    platform::Log::Warning("Too little memory available: no ad network in this run");
    co_return;
  }
  Ref<AdsManager> self(this);
  if (Admob) {
    // Listeners go in before Initialize so that an early answer is not missed. They test a Ref
    // because the answer may come after the manager is gone.
    Admob->OnSDKInitilized.Add([self] {
      if (self) self->OnAdmobInitilized();
    });
    Admob->OnAppOpenLoaded.Add([self] {
      if (self) self->OnAppOpenLoaded();
    });
    Admob->Initialize();
  }
  // Plenty of remaining memory is enough by itself; otherwise the device needs 1 GB in total and
  // the remote switch on. With 500 remaining on a 2 GB device, the switch decides.
  const bool mediation =
      Raminfo::reamaningRam() >= 700 || (Raminfo::Ram() >= 1.0f && settings().ShowMediationOn2GB);
  if (mediation && Applovin) Applovin->Initialize();
}

void AdsManager::OnAdmobInitilized() { ShowBanner(); }

void AdsManager::OnAppOpenLoaded() {
  // AppOpenFlag is cleared only when the ad is asked for, so a load that finishes under other
  // conditions leaves it set for a later one.
  if (platform::SceneManager::Instance().activeIndex() == 0 && !AdConstants::IsFirstOpen && AppOpenFlag) {
    ShowAppOpen();
    AppOpenFlag = false;
  }
}

void AdsManager::ShowBanner() {
  if (!AdConstants::AdsAvailable()) return;
  if (Admob) Admob->ShowBanner();
  Banner_Status = true;
}

void AdsManager::HideBanner() {
  if (Admob) Admob->HideBanner();
  Banner_Status = false;
}

void AdsManager::DestroyBanner() {
  if (Admob) Admob->DestroyBanner();
  Banner_Status = false;
}

// Only stores the new layout and removes the current banner; ShowBanner must be called to have one
// again. width is a BannerWidth value, 0 or 1.
void AdsManager::RepositionBanner(int pos, int width) {
  BannerSize = static_cast<BannerWidth>(width);
  BannerPos = pos;
  DestroyBanner();
}

void AdsManager::ShowMREC() {
  if (!AdConstants::AdsAvailable()) return;
  if (Admob) Admob->ShowMREC();
  MREC_Status = true;
}

void AdsManager::HideMREC() {
  if (Admob) Admob->HideMREC();
  MREC_Status = false;
}

void AdsManager::DestroyMREC() {
  if (Admob) Admob->DestroyMREC();
  MREC_Status = false;
}

void AdsManager::RepositionMREC(int pos) {
  MRECPos = pos;
  DestroyMREC();
}

void AdsManager::HideAllBanners() {
  // Saved first, because the hide calls below clear both status flags. A second call before
  // ResumeAllBanners would save false for both.
  m_BannerWasShowing = Banner_Status;
  m_MrecWasShowing = MREC_Status;
  HideBanner();
  HideMREC();
}

void AdsManager::ResumeAllBanners() {
  if (m_BannerWasShowing) ShowBanner();
  if (m_MrecWasShowing) ShowMREC();
}

// Returns an index, not a reference, because a later push_back can move the records. rewardedAt is
// not in the list and keeps its -1.
size_t AdsManager::note(AdFormat format, std::vector<std::string> placement) {
  std::vector<AdRequestRecord>& log = requests();
  log.push_back(AdRequestRecord{now(), format, std::move(placement), "", "", ""});
  return log.size() - 1;
}

void AdsManager::ShowInterstitial(std::vector<std::string> placementName) {
  interstitial(std::move(placementName), false);
}

void AdsManager::ShowInterstitial_Static(std::vector<std::string> placementName) {
  interstitial(std::move(placementName), true);
}

void AdsManager::interstitial(std::vector<std::string> placementName, bool directOnly) {
  // Pushed even when the request is then dropped, so a return to the app right afterwards brings
  // no app-open ad.
  AppOpenTimer = now() + NextAppOpenDelay;
  const size_t record = note(AdFormat::Interstitial, placementName);
  if (!AdConstants::AdsAvailable()) {
    requests()[record].shown = "offline";
    return;
  }
  // With a delay of 10, an ad at 20 s sets the timer to 30: a request at 25 is dropped and zeroes
  // it, and one at 26 passes because 26 > 0.
  if (!(now() > InterstitialTimer)) {
    // Dropped, and the cool-down is cleared so the next request passes.
    InterstitialTimer = 0;
    requests()[record].shown = "cool-down";
    return;
  }
  world().system<AnalyticsManager>().PlacementName = std::move(placementName);
  Ref<AdsManager> self(this);
  checkPings(record, [self, record, directOnly](bool mediation) {
    if (self) self->onInterstitialVerdict(record, mediation, directOnly);
  });
}

void AdsManager::onInterstitialVerdict(size_t record, bool mediation, bool directOnly) {
  std::string shown = "no ad";
  // A mediation verdict falls back to the direct network when mediation has no ad, but a direct
  // verdict never tries mediation; directOnly rules mediation out whatever the round trip.
  if (!directOnly && mediation && Applovin && Applovin->HasInterstitial()) {
    ExtendInterstitialTime();
    Applovin->ShowInterstitial();
    shown = platform::Services::kMediationNetworkName;
  } else if (Admob && Admob->HasInterstitial()) {
    ExtendInterstitialTime();
    Admob->ShowInterstitial();
    shown = platform::Services::kDirectNetworkName;
  }
  if (record < requests().size()) requests()[record].shown = shown;
}

void AdsManager::ShowRewarded(std::function<void()> UserReward, std::vector<std::string> placementName) {
  const size_t record = note(AdFormat::Rewarded, placementName);
  if (!AdConstants::InternetAvailable()) {
    platform::Devices::Current().ShowToast("Sorry, No Internet Connection!");
    requests()[record].shown = "offline";
    return;
  }
  AppOpenTimer = now() + NextAppOpenDelay;
  OnRewardCompleted = std::move(UserReward);
  world().system<AnalyticsManager>().PlacementName = std::move(placementName);
  Ref<AdsManager> self(this);
  checkPings(record, [self, record](bool mediation) {
    if (self) self->onRewardedVerdict(record, mediation);
  });
}

void AdsManager::onRewardedVerdict(size_t record, bool mediation) {
  ExtendInterstitialTime();  // no interstitial right after a rewarded video was asked for
  std::string shown;
  if (mediation && Applovin && Applovin->HasRewarded()) {
    Applovin->ShowRewardedAd();
    shown = platform::Services::kMediationNetworkName;
  } else if (Admob && Admob->HasRewarded()) {
    Admob->ShowRewardedAd();
    shown = platform::Services::kDirectNetworkName;
  } else {
    platform::Devices::Current().ShowToast("Sorry, no video available");
    shown = "no video available";
  }
  if (record < requests().size()) requests()[record].shown = shown;
}

// verdict is called only when the probe picks a network. Otherwise the second callback closes the
// record with the reason and neither verdict method runs, so the interstitial cool-down is not
// extended.
void AdsManager::checkPings(size_t record, std::function<void(bool)> verdict) {
  InternetSpeedTest* tester = InternetSpeedTest::Instance();
  if (!tester) {
    platform::Log::Warning("No InternetSpeedTest in the scene: no ad");
    requests()[record].shown = "no ad";
    return;
  }
  requests()[record].verdict = "pending";
  // The requests belong to the world, which outlives the tester holding these answers.
  std::vector<AdRequestRecord>& log = requests();
  tester->CheckPings(
      [&log, record, verdict = std::move(verdict)](bool mediation) {
        if (record < log.size()) log[record].verdict = mediation ? "mediation" : "direct";
        verdict(mediation);
      },
      [&log, record](const std::string& why) {
        if (record >= log.size()) return;
        log[record].verdict = why;
        log[record].shown = "no ad";
      });
}


// Finds the newest rewarded request that a network showed, passing over those that were offline or
// had no video. If that one already has its outcome the result is null, with no search among older
// ones, so a stray answer cannot rewrite a settled record.
AdRequestRecord* AdsManager::lastRewardedShown() {
  std::vector<AdRequestRecord>& log = requests();
  for (auto it = log.rbegin(); it != log.rend(); ++it) {
    if (it->format != AdFormat::Rewarded) continue;
    if (it->shown != platform::Services::kDirectNetworkName && it->shown != platform::Services::kMediationNetworkName) {
      continue;
    }
    return it->reward.empty() ? &*it : nullptr;
  }
  return nullptr;
}

// Must run before NoteRewardClosed: closing fills reward, after which lastRewardedShown no longer
// returns the record.
void AdsManager::NoteRewardGranted() {
  if (AdRequestRecord* record = lastRewardedShown()) record->rewardedAt = now();
}

void AdsManager::NoteRewardClosed(bool granted) {
  if (AdRequestRecord* record = lastRewardedShown()) record->reward = granted ? "granted" : "declined";
}

void AdsManager::ShowAppOpen() {
  if (!AdConstants::AdsAvailable()) return;
  AppOpenTimer = now() + NextAppOpenDelay;
  if (Admob) Admob->ShowAppOpen();
}

void AdsManager::ExtendAppOpenTime() { AppOpenTimer = now() + NextAppOpenDelay; }

void AdsManager::ExtendInterstitialTime() { InterstitialTimer = now() + settings().NextInterstitialDelay; }

// Asking affects ShowInterstitial too, as both use the same timer: at 25 with the timer at 30 this
// returns false, and the next request passes.
bool AdsManager::ReadyForNextInterstitial() {
  if (now() > InterstitialTimer) return true;
  InterstitialTimer = 0;
  return false;
}

std::string AdsManager::RateUsLink() const {
  return "https://play.google.com/store/apps/details?id=" + AppIdentifier;
}

void AdsManager::OnApplicationPause(bool paused) {
  // A rewarded request at 40 sets the timer to 45 with the default delay, so coming back at 44
  // shows nothing, while at 46 an ad is queued.
  if (paused || !AdConstants::AdsAvailable() || !(now() > AppOpenTimer)) return;
  Ref<AdsManager> self(this);
  ThreadDispatcher::Instance();
  ThreadDispatcher::Enqueue([self] {
    if (!self) return;
    self->AppOpenTimer = self->now() + self->NextAppOpenDelay;
    if (self->Admob) self->Admob->ShowAppOpen();
  });
}

}  // namespace game
