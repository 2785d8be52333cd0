#pragma once
// AdsManager: the one door through which the game shows ads. It decides whether an ad may show at
// all (internet, the interstitial cool-down), which network serves it (the mediation network when
// the round trip is quick, the direct one otherwise, none when it is very slow), and when an
// app-open ad follows a return to the app. Its pacing numbers are the remote ad settings
// (DataBase<AdsRemoteSettings>). Times are seconds of game time since the world started.
//
// One manager lives for the whole program (it survives scene loads; a second one destroys its
// object when it wakes), reached as AdsManager::Instance(). Main thread only: the networks'
// answers reach it through the ThreadDispatcher.
//
// Every interstitial and rewarded request is noted, with what became of it, in its world's
// AdRequestLog, for the sim report.

#include <functional>
#include <string>
#include <vector>

#include "platform/outside/ad_network_sdk.h"
#include "platform/core/fields.h"
#include "platform/core/object.h"
#include "platform/core/sequence.h"
#include "platform/core/world.h"
#include "services/ads/ad_network_admob.h"
#include "services/ads/ad_network_applovin.h"
#include "services/common/singleton_x.h"

namespace game {

enum class BannerWidth { Full = 0, Half = 1 };

// One interstitial or rewarded request and what became of it.
struct AdRequestRecord {
  double time = 0.0;
  platform::AdFormat format = platform::AdFormat::Interstitial;
  std::vector<std::string> placement;
  // The probe's verdict: "mediation", "direct", "too slow" (no ad), "timed out", "superseded" (a
  // newer request took the probe), "pending" (still waiting), or "" when no probe ran.
  std::string verdict;
  // The network that showed the ad ("Admob", "AppLovin"), or why none did: "offline", "cool-down",
  // "no ad", "no video available", "" while the probe runs.
  std::string shown;
  // Rewarded only, once the video closed: "granted" or "declined"; "" otherwise.
  std::string reward;
  // Game time at which the reward ran on the main thread; negative when it has not run.
  double rewardedAt = -1.0;
};

// The ad requests of one world (one run of the game), in the order they were made:
//   for (const AdRequestRecord& r : world.system<AdRequestLog>().records) ...
class AdRequestLog : public platform::WorldSystem {
 public:
  // Room for a level's requests from the start, so that asking for an ad does not grow the log.
  static constexpr size_t kRoomForRecords = 64;
  explicit AdRequestLog(platform::World&) { records.reserve(kRoomForRecords); }
  std::vector<AdRequestRecord> records;
};

class AdsManager : public SingletonX<AdsManager> {
  AISLE_COMPONENT(AdsManager)

 public:
  // Scene settings.
  bool PersonalizedAds = true;
  bool IsForFamily = false;
  bool TestAds = true;
  platform::Ref<AdNetworkAdmob> Admob;
  platform::Ref<AdNetworkAppLovin> Applovin;
  std::string AppID;
  std::string MrecID;
  std::string AppOpenID;
  std::vector<std::string> BannerIDs;
  std::vector<std::string> InterstitialIDs;
  std::vector<std::string> RewardedIDs;
  std::string MaxSDKKey;
  std::string MaxHighInterstitial;
  std::string MaxLowInterstitial;
  std::string MaxHighRewarded;
  std::string MaxLowRewarded;
  BannerWidth BannerSize = BannerWidth::Full;
  int BannerPos = 1;
  int MRECPos = 1;
  std::string PrivacyPolicy;
  std::string MoreGames;
  std::string AppIdentifier;  // this application's store identifier, for RateUsLink
  // Starts the networks when the manager first starts, for a program whose first scene has no
  // splash screen to do it.
  bool InitializeOnStart = false;

  // Run-time state.
  bool Banner_Status = false;
  bool MREC_Status = false;
  std::function<void()> OnRewardCompleted;
  bool AppOpenFlag = true;
  double InterstitialTimer = 0;
  double AppOpenTimer = 0;
  int NextAppOpenDelay = 5;
  bool m_BannerWasShowing = false;
  bool m_MrecWasShowing = false;

  void Reflect(platform::FieldVisitor& v) override;
  void Awake() override;
  void Start() override;

  void Initialize_AdNetworks();

  void ShowBanner();
  void HideBanner();
  void DestroyBanner();
  void RepositionBanner(int pos, int width);
  void ShowMREC();
  void HideMREC();
  void DestroyMREC();
  void RepositionMREC(int pos);
  void HideAllBanners();
  void ResumeAllBanners();

  void ShowInterstitial(std::vector<std::string> placementName);
  void ShowInterstitial_Static(std::vector<std::string> placementName);
  void ShowRewarded(std::function<void()> UserReward, std::vector<std::string> placementName);

  void ShowAppOpen();
  void ExtendAppOpenTime();
  void ExtendInterstitialTime();
  // True when the cool-down is over; when it is not, also clears it.
  bool ReadyForNextInterstitial();
  std::string RateUsLink() const;

  // The app was paused (true) or came back (false).
  void OnApplicationPause(bool paused) override;

  // The networks' answers, on the main thread.
  void OnAdmobInitilized();
  void OnAppOpenLoaded();
  void NoteRewardGranted();
  void NoteRewardClosed(bool granted);

 private:
  double now() const;
  platform::Sequence StartUp();
  void interstitial(std::vector<std::string> placementName, bool directOnly);
  void onInterstitialVerdict(size_t record, bool mediation, bool directOnly);
  void onRewardedVerdict(size_t record, bool mediation);
  // Runs the round trip for the request; `verdict` gets true for the mediation network. The
  // request's record learns the verdict either way.
  void checkPings(size_t record, std::function<void(bool)> verdict);
  size_t note(platform::AdFormat format, std::vector<std::string> placement);
  AdRequestRecord* lastRewardedShown();
  // This world's requests so far.
  std::vector<AdRequestRecord>& requests() { return world().system<AdRequestLog>().records; }
};

}  // namespace game

AISLE_ENUM_NAMES(game::BannerWidth, "Full", "Half")
