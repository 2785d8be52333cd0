/*
 * Runs the ads manager against a scripted device and two simulated ad networks, and checks what it
 * starts, shows, drops and reports. Most tests first play until both networks are initialized,
 * then script the echo probe, make a request and play frames so that the verdict, the show and the
 * closing can happen. The outcome is read from the request records, from each network's own log
 * and from the device's toasts. Nothing moves on between calls unless frames are played, so
 * scripting has to come before the request and the checks after the playing.
 */
#include "services/ads/ads_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "services/ads_test_world.h"

namespace game {
namespace {

using platform::AdFormat;
using platform::Reachability;
using platform::ScriptedDelay;
using Strings = std::vector<std::string>;

class AdsManagerTest : public testing::AdsTestWorld {
 protected:
  // The simulated services behind the fixture's two network components: admob drives the direct
  // one and applovin the mediation one. Visibility and impressions are read here, isInitialized
  // from the components.
  platform::AdNetworkSdk& direct = platform::Services::DirectAdNetwork();
  platform::AdNetworkSdk& mediation = platform::Services::MediationAdNetwork();
};

TEST_F(AdsManagerTest, NetworksStartOnlyWithInternetAndEnoughMemory) {
  struct Case {
    int totalMB;
    int availableMB;
    bool mediationOn2GB;
    bool direct;
    bool mediation;
  };
  // At 4096 MB total with 500 MB available the remote switch decides about mediation, while at 700
  // MB available mediation starts although the switch is off. At 900 MB total it stays out
  // although the switch is on, and only the direct network starts.
  const std::vector<Case> cases = {
      {4096, 200, true, false, false},  // 200 MB or less: no network in this run
      {4096, 500, true, true, true},    // 1 GB or more and the remote switch on
      {4096, 500, false, true, false},
      {4096, 700, false, true, true},  // plenty available
      {900, 500, true, true, false},   // under 1 GB total
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.totalMB) + " MB, " + std::to_string(c.availableMB) + " MB available");
    platform::Services::Start({});
    world.system<Raminfo>().RamSize = -1;  // measured again on this case's device
    device.SetMemory(c.totalMB, c.availableMB);
    DataBase<AdsRemoteSettings>::Instance().ShowMediationOn2GB = c.mediationOn2GB;
    // The same two components serve every case, so their flags are cleared by hand. The second
    // case leaves both true, and the third would then see mediation as started although it must
    // stay off.
    admob->isInitialized = false;
    applovin->isInitialized = false;
    ads->Initialize_AdNetworks();
    play(2);
    EXPECT_EQ(admob->isInitialized, c.direct);
    EXPECT_EQ(applovin->isInitialized, c.mediation);
  }
  EXPECT_FALSE(device.ScreenSleepAllowed());
}

TEST_F(AdsManagerTest, WithoutInternetTheNetworksWaitAndStartOnceItIsBack) {
  device.SetReachability(Reachability::NotReachable);
  ads->Initialize_AdNetworks();
  play(20);
  device.SetReachability(Reachability::ReachableViaLocalAreaNetwork);
  // 20 + 5 = 25 s since the first test of the connection, so the restored network has not been
  // noticed yet. The 7 s played below bring it to 32 s, past the next test.
  play(5);
  EXPECT_FALSE(admob->isInitialized);  // the next test comes 30 s of real time after the first
  play(7);
  EXPECT_TRUE(admob->isInitialized);
  EXPECT_TRUE(ads->Banner_Status);  // the banner shows once the direct network is ready
  EXPECT_TRUE(direct.IsVisible(AdFormat::Banner, "direct-banner"));
}

// InterstitialTimer holds the moment at which the cool-down ends, not a countdown: an ad asked for
// at time t leaves about t + 10. A request before that moment is dropped and sets the timer to 0,
// so the one after it passes at once.
TEST_F(AdsManagerTest, AnInterstitialInsideTheCoolDownIsDroppedAndClearsIt) {
  startNetworks();
  device.SetEchoResult(200);  // the direct network serves
  ads->ShowInterstitial({"Level Complete"});
  // Long enough for the ad to close after its one second and for the next to load, yet well inside
  // the 10 s cool-down.
  play(3);
  EXPECT_EQ(lastRequest().shown, "Admob");
  EXPECT_NEAR(ads->InterstitialTimer, lastRequest().time + 10, 0.05);  // from the verdict, a frame later

  ads->ShowInterstitial({"Level Complete"});  // 3 s later, inside the 10 s cool-down
  EXPECT_EQ(lastRequest().shown, "cool-down");
  EXPECT_EQ(ads->InterstitialTimer, 0);

  ads->ShowInterstitial({"InGame_ReplayBtn"});  // right after: passes
  play(0.1);
  EXPECT_EQ(lastRequest().shown, "Admob");
  EXPECT_EQ(lastRequest().placement, (Strings{"InGame_ReplayBtn"}));
  EXPECT_EQ(shownFormats(direct), (Strings{"Interstitial", "Interstitial"}));
  // Impressions are reported under the placement held here, so it has to be that of the request
  // just shown and not of the first one.
  EXPECT_EQ(world.system<AnalyticsManager>().PlacementName, (Strings{"InGame_ReplayBtn"}));
}

TEST_F(AdsManagerTest, ARewardedRequestBlocksInterstitialsForTheRemoteDelay) {
  struct Case {
    int delay;
    double wait;
    const char* shown;
  };
  // With a delay of 10 s a request after 5 s is dropped and one after 11 s passes. With a delay of
  // 3 s the same 5 s are enough, which shows that the remote value is used and not a fixed one.
  const std::vector<Case> cases = {{10, 5, "cool-down"}, {10, 11, "Admob"}, {3, 5, "Admob"}};
  startNetworks();
  device.SetEchoResult(200);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.delay) + " s delay, asked " + std::to_string(c.wait) + " s later");
    DataBase<AdsRemoteSettings>::Instance().NextInterstitialDelay = c.delay;
    // Starts the case without a cool-down, so that only the rewarded request below can block the
    // interstitial.
    ads->InterstitialTimer = 0;
    ads->ShowRewarded([] {}, {"Gameplay", "Magnet"});
    play(c.wait);
    ads->ShowInterstitial({"Level Complete"});
    play(2);
    EXPECT_EQ(lastRequest().shown, c.shown);
  }
}

TEST_F(AdsManagerTest, TheRoundTripChoosesTheNetwork) {
  struct Case {
    int ms;
    const char* verdict;
    const char* shown;
  };
  // Both sides of each limit are covered: 1 to 119 ms choose mediation, 120 to 500 ms the direct
  // network, and from 501 ms no ad is shown. Zero and negative results do not count as fast; they
  // go to the direct network.
  const std::vector<Case> cases = {
      {80, "mediation", "AppLovin"}, {1, "mediation", "AppLovin"}, {119, "mediation", "AppLovin"},
      {120, "direct", "Admob"},      {200, "direct", "Admob"},     {500, "direct", "Admob"},
      {0, "direct", "Admob"},        {-1, "direct", "Admob"},  // a failed probe
      {501, "too slow", "no ad"},    {600, "too slow", "no ad"},
  };
  startNetworks();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ms);
    device.SetEchoResult(c.ms);
    // Only 2 s pass between cases, so the cool-down left by one interstitial would otherwise reach
    // into the next request and hide its verdict.
    ads->InterstitialTimer = 0;
    ads->ShowInterstitial({"Level Complete"});
    play(2);  // the ad closes after a second and the next one loads
    EXPECT_EQ(lastRequest().verdict, c.verdict);
    EXPECT_EQ(lastRequest().shown, c.shown);
  }
  EXPECT_EQ(device.Calls("StartEchoProbe").back().argument, "1.1.1.1");
  // The too-slow cases also end without a toast. For an interstitial the poor-connection message
  // comes only when the probe times out, as the next test shows.
  EXPECT_TRUE(device.Toasts().empty());
}

TEST_F(AdsManagerTest, ASlowProbeTimesOutWithAToastAndOnlyTheNewestRequestIsAnswered) {
  startNetworks();
  device.SetEchoResult(40, ScriptedDelay::Seconds(5));
  ads->ShowRewarded([] {}, {"first"});
  play(0.5);
  ads->ShowInterstitial({"second"});
  // This is 1.9 s after the first request but 1.4 s after the second. A toast here would mean that
  // the superseded probe was still being timed; 0.2 s later, at 1.6 s, the newest one has run out.
  play(1.4);
  EXPECT_TRUE(device.Toasts().empty());  // 1.4 s of real time on the newest probe
  play(0.2);
  ASSERT_EQ(device.Toasts().size(), 1u);
  EXPECT_EQ(device.Toasts()[0].text, "Poor Internet Connections!");

  ASSERT_EQ(requests().size(), 2u);
  EXPECT_EQ(requests()[0].verdict, "superseded");
  EXPECT_EQ(requests()[1].verdict, "timed out");
  EXPECT_EQ(requests()[1].shown, "no ad");
  // Plays past the 5 s at which the probes answer. Their 40 ms would choose mediation, so a late
  // answer that was still accepted would show up in its log.
  play(5);
  EXPECT_TRUE(shownFormats(direct).empty());
  EXPECT_TRUE(shownFormats(mediation).empty());
  EXPECT_EQ(ads->InterstitialTimer, 0);  // without a verdict nothing at all happens
}

TEST_F(AdsManagerTest, TheRewardRunsOnTheMainThreadOnlyWhenTheVideoGrantsIt) {
  startNetworks();
  device.SetEchoResult(200);
  for (bool granted : {true, false}) {
    SCOPED_TRACE(granted ? "granted" : "declined");
    direct.SetRewardGranted(granted);
    // The size tells how often the reward ran and the entry tells on which thread, so a second run
    // or one on a service's thread fails the checks below.
    std::vector<std::thread::id> ranOn;
    ads->ShowRewarded([&ranOn] { ranOn.push_back(std::this_thread::get_id()); }, {"Gameplay", "FashionHouse"});
    play(3);
    EXPECT_EQ(lastRequest().shown, "Admob");
    EXPECT_EQ(lastRequest().reward, granted ? "granted" : "declined");
    if (granted) {
      ASSERT_EQ(ranOn.size(), 1u);
      EXPECT_EQ(ranOn[0], std::this_thread::get_id());
      EXPECT_GE(lastRequest().rewardedAt, lastRequest().time + 1);  // when the video closed
    } else {
      EXPECT_TRUE(ranOn.empty());
    }
  }
}

TEST_F(AdsManagerTest, WithNoVideoLoadedARewardedRequestSaysSo) {
  // The fill has to be set before the networks start, because their first ads load during
  // startNetworks(); set later, a video would already be waiting.
  direct.SetFill(0);
  mediation.SetFill(0);
  startNetworks();
  bool rewarded = false;
  ads->ShowRewarded([&] { rewarded = true; }, {"Reward Adapter"});
  play(1);
  ASSERT_EQ(device.Toasts().size(), 1u);
  EXPECT_EQ(device.Toasts()[0].text, "Sorry, no video available");
  EXPECT_EQ(lastRequest().shown, "no video available");
  EXPECT_FALSE(rewarded);
}

TEST_F(AdsManagerTest, OfflineARewardedRequestLeavesTheRewardAloneAndSaysSo) {
  startNetworks();
  int earlier = 0;
  // Stands for the reward of an earlier request. Calling the stored callback further down shows
  // which one is in place: earlier becomes 1 and later stays false only if the offline request
  // returned before storing its own.
  ads->OnRewardCompleted = [&] { ++earlier; };
  const double appOpenTimer = ads->AppOpenTimer;
  device.SetReachability(Reachability::NotReachable);

  bool later = false;
  ads->ShowRewarded([&] { later = true; }, {"Gameplay", "Magnet"});
  play(1);
  ASSERT_EQ(device.Toasts().size(), 1u);
  EXPECT_EQ(device.Toasts()[0].text, "Sorry, No Internet Connection!");
  EXPECT_TRUE(device.Calls("StartEchoProbe").empty());
  EXPECT_EQ(ads->AppOpenTimer, appOpenTimer);
  ASSERT_TRUE(ads->OnRewardCompleted);
  ads->OnRewardCompleted();
  EXPECT_EQ(earlier, 1);
  EXPECT_FALSE(later);

  ads->ShowInterstitial({"Level Complete"});  // silently skipped
  EXPECT_EQ(lastRequest().shown, "offline");
  EXPECT_EQ(device.Toasts().size(), 1u);
}

TEST_F(AdsManagerTest, AnAppOpenAdFollowsAResumeOnlyAfterTheDelay) {
  startNetworks();
  ads->ShowBanner();
  device.SetEchoResult(200);
  struct Case {
    double wait;
    bool shown;
  };
  // The delay is counted from the interstitial: a resume 3 s after it shows nothing more, one 6 s
  // after it brings the app-open ad.
  for (const Case& c : {Case{3, false}, Case{6, true}}) {
    SCOPED_TRACE(c.wait);
    direct.ClearLog();
    // The second case asks about 3 s after the first, inside the 10 s cool-down, and would be
    // dropped without this reset.
    ads->InterstitialTimer = 0;
    ads->ShowInterstitial({"Level Complete"});
    play(c.wait);
    ads->OnApplicationPause(true);
    ads->OnApplicationPause(false);
    frame();  // handed to the main thread first
    EXPECT_EQ(shownFormats(direct), c.shown ? (Strings{"Interstitial", "AppOpen"}) : (Strings{"Interstitial"}));
    if (c.shown) {
      EXPECT_FALSE(direct.IsVisible(AdFormat::Banner, "direct-banner"));  // hidden while it shows
      play(1.5);
      EXPECT_TRUE(direct.IsVisible(AdFormat::Banner, "direct-banner"));  // back once it closed
      EXPECT_TRUE(ads->Banner_Status);
    }
  }
}

TEST_F(AdsManagerTest, HiddenBannersComeBackAsTheyWere) {
  startNetworks();
  struct Case {
    bool banner;
    bool mrec;
  };
  for (const Case& c : {Case{true, false}, Case{false, true}, Case{true, true}}) {
    // All cases use one manager, so each ad is set explicitly to shown or hidden. After the first
    // case the banner is up, and the second needs it down.
    c.banner ? ads->ShowBanner() : ads->HideBanner();
    c.mrec ? ads->ShowMREC() : ads->HideMREC();
    ads->HideAllBanners();
    // Hiding clears both status flags, so the manager has to remember elsewhere which ads were up.
    // Resuming must bring back only those: in the first case the MREC stays hidden.
    EXPECT_FALSE(ads->Banner_Status || ads->MREC_Status);
    ads->ResumeAllBanners();
    EXPECT_EQ(ads->Banner_Status, c.banner);
    EXPECT_EQ(ads->MREC_Status, c.mrec);
  }
}

TEST_F(AdsManagerTest, ASecondManagerDestroysItsObjectAndTheFirstSurvivesSceneLoads) {
  // The Ref can be tested after its object is destroyed and then reads as false, which a plain
  // pointer could not show. The frame below gives the second manager time to remove its object.
  platform::Ref<platform::GameObject> second = world.CreateObject("AdsManager (2)");
  second->AddComponent<AdsManager>();
  frame();
  EXPECT_FALSE(second);
  EXPECT_EQ(AdsManager::Instance(), ads);
  EXPECT_EQ(object->scene(), platform::World::kKeepAliveScene);
}

}  // namespace
}  // namespace game
