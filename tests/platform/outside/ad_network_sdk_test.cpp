/*
 * Drives a simulated ad network through initialising, loading, showing and closing ads, on a clock
 * that moves only when a test advances the scheduler. The usual path is to set conditions, make a
 * request, advance or settle the scheduler, then compare the callbacks recorded so far with the
 * expected list. Callbacks come on another thread, so the record they share with the test is
 * guarded by a mutex. Loads need a successful initialisation first, and a full-screen ad must be
 * loaded before it can be shown. State queries and the SDK's log are checked beside the callbacks.
 */
#include "platform/outside/ad_network_sdk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace platform {
namespace {

// The fill test loops over this list, so a format left out of it is not covered there.
constexpr AdFormat kAllFormats[] = {AdFormat::Banner, AdFormat::MREC, AdFormat::Interstitial, AdFormat::Rewarded,
                                    AdFormat::AppOpen};

// Records every callback with the thread it came on. Every test checks in TearDown that none came
// on the test's own thread.
class AdNetworkSdkTest : public ::testing::Test {
 protected:
  // Installed before any test calls Initialize, so the very first answer is already recorded.
  void SetUp() override { sdk.SetListener(recordingListener()); }

  void TearDown() override {
    std::lock_guard lock(mutex);
    // takeCalls never empties threads, so this covers callbacks from the whole test, including
    // those already taken.
    for (std::thread::id thread : threads) EXPECT_NE(thread, std::this_thread::get_id());
  }

  // Returned by value so that a test can wrap single handlers before installing it. The handlers
  // capture this, so the fixture must outlive their use.
  AdNetworkListener recordingListener() {
    AdNetworkListener l;
    l.initialized = [this](bool ok, const std::string& reason) { add(ok ? "initialized" : "init failed: " + reason); };
    l.loaded = [this](const AdEvent&) { add("loaded"); };
    l.loadFailed = [this](const AdEvent& e) { add("load failed: " + e.reason); };
    l.shown = [this](const AdEvent&) { add("shown"); };
    l.showFailed = [this](const AdEvent& e) { add("show failed: " + e.reason); };
    l.revenue = [this](const AdRevenue& r) {
      // Records the call itself instead of using add: std::mutex is not recursive, and calling add
      // with the lock held would deadlock.
      std::lock_guard lock(mutex);
      revenues.push_back(r);
      calls.push_back("revenue");
      threads.push_back(std::this_thread::get_id());
    };
    l.rewardEarned = [this](const AdEvent&) { add("reward"); };
    l.closed = [this](const AdEvent&) { add("closed"); };
    return l;
  }

  void add(const std::string& what) {
    std::lock_guard lock(mutex);
    calls.push_back(what);
    threads.push_back(std::this_thread::get_id());
  }

  // The callbacks since the last call.
  std::vector<std::string> takeCalls() {
    std::lock_guard lock(mutex);
    std::vector<std::string> taken;
    // The swap leaves calls empty, so each comparison sees only what came after the previous one.
    // Revenues and threads keep growing.
    taken.swap(calls);
    return taken;
  }

  void initialize() {
    sdk.Initialize();
    // Advancing by exactly the latency is enough, because work due at the new time runs too. The
    // comparison below also needs calls to be empty on entry, and it uses up the "initialized"
    // entry. A failed ASSERT here leaves only this helper, not the calling test.
    scheduler.Advance(sdk.Conditions().initLatency);
    ASSERT_EQ(takeCalls(), std::vector<std::string>{"initialized"});
  }

  void load(AdFormat format, const std::string& unit) {
    // Leaves the load's answer in the record, so the caller must check or discard it before its
    // next comparison.
    sdk.Load(format, unit);
    scheduler.Advance(sdk.Conditions().loadLatency);
  }

  using Strings = std::vector<std::string>;

  // Guards calls, threads and revenues, which callbacks write and the test reads.
  std::mutex mutex;
  std::vector<std::string> calls;
  std::vector<std::thread::id> threads;
  std::vector<AdRevenue> revenues;
  ServiceScheduler scheduler;
  // Declared last so that it is destroyed first, while the scheduler and the record its callbacks
  // use still exist.
  AdNetworkSdk sdk{"Admob", scheduler, 7};
};

TEST_F(AdNetworkSdkTest, InitialisesOnItsOwnThreadOnceTheLatencyHasPassed) {
  sdk.Initialize();
  // Settling runs what is already due without moving the clock past the latency, so no answer may
  // appear yet.
  scheduler.Settle();
  EXPECT_TRUE(takeCalls().empty());
  EXPECT_FALSE(sdk.IsInitialized());

  scheduler.Advance(0.5);
  EXPECT_EQ(takeCalls(), Strings{"initialized"});
  EXPECT_TRUE(sdk.IsInitialized());

  sdk.Initialize();  // already started: no second answer
  scheduler.Advance(1.0);
  EXPECT_TRUE(takeCalls().empty());
}

TEST_F(AdNetworkSdkTest, OfflineFailsInitialisationAndLoads) {
  sdk.SetOnline(false);
  sdk.Initialize();
  scheduler.Advance(0.5);
  EXPECT_EQ(takeCalls(), Strings{"init failed: offline"});
  EXPECT_FALSE(sdk.IsInitialized());

  sdk.Load(AdFormat::Interstitial, "inter");
  // The refusal needs no load latency: settling alone delivers it.
  scheduler.Settle();
  EXPECT_EQ(takeCalls(), Strings{"load failed: not initialized"});

  sdk.SetOnline(true);
  initialize();  // a failed start may be retried

  sdk.SetOnline(false);
  load(AdFormat::Interstitial, "inter");
  EXPECT_EQ(takeCalls(), Strings{"load failed: offline"});

  // Reachability is checked when the answer arrives: going offline mid-load fails it.
  sdk.SetOnline(true);
  sdk.Load(AdFormat::Rewarded, "reward");
  scheduler.Advance(0.5);
  // Halfway through the 1 s load, so the request went out online and the answer falls due offline.
  sdk.SetOnline(false);
  scheduler.Advance(0.5);
  EXPECT_EQ(takeCalls(), Strings{"load failed: offline"});
  EXPECT_FALSE(sdk.IsLoaded(AdFormat::Rewarded, "reward"));
}

TEST_F(AdNetworkSdkTest, FillZeroFailsAndFillOneLoadsEveryFormat) {
  initialize();
  struct Case {
    double fill;
    const char* answer;
    bool loaded;
  };
  for (Case c : {Case{0.0, "load failed: no fill", false}, Case{1.0, "loaded", true}}) {
    sdk.SetFill(c.fill);
    for (AdFormat format : kAllFormats) {
      // Each pass uses its own unit names, so a unit that got no fill earlier cannot affect the
      // filled pass.
      std::string unit = std::string(AdFormatName(format)) + (c.loaded ? "-filled" : "-empty");
      sdk.Load(format, unit);
      EXPECT_TRUE(sdk.IsLoading(format, unit));
      // 0.999 s and then 0.001 s pin the answer to the 1 s latency from both sides.
      scheduler.Advance(0.999);
      EXPECT_TRUE(takeCalls().empty()) << "answered before the load latency";
      scheduler.Advance(0.001);
      EXPECT_EQ(takeCalls(), Strings{c.answer}) << AdFormatName(format) << " fill " << c.fill;
      EXPECT_EQ(sdk.IsLoaded(format, unit), c.loaded) << AdFormatName(format);
    }
  }
}

TEST_F(AdNetworkSdkTest, InterstitialReportsItsImpressionAndRevenueAndClosesByItself) {
  AdConditions conditions;
  // In micros, millionths of the currency unit, this is 0.0025 * 1,000,000 = 2500, as checked
  // below.
  conditions.revenuePerImpression = 0.0025;
  conditions.showSeconds = 5.0;
  sdk.SetConditions(conditions);
  initialize();
  load(AdFormat::Interstitial, "inter-1");
  ASSERT_EQ(takeCalls(), Strings{"loaded"});

  sdk.Show(AdFormat::Interstitial, "inter-1", "Level Complete");
  ASSERT_TRUE(sdk.Showing().has_value());  // marked showing at once, for the front end to draw
  EXPECT_EQ(sdk.Showing()->format, AdFormat::Interstitial);
  scheduler.Settle();
  EXPECT_EQ(takeCalls(), (Strings{"shown", "revenue"}));
  {
    // The inner scope frees the lock before the scheduler advances again. Held any longer, it
    // would block the "closed" callback, which needs the same mutex.
    std::lock_guard lock(mutex);
    ASSERT_EQ(revenues.size(), 1u);
    const AdRevenue& r = revenues[0];
    EXPECT_DOUBLE_EQ(r.value, 0.0025);
    EXPECT_EQ(r.valueMicros, 2500);
    EXPECT_EQ(r.currency, "USD");
    EXPECT_EQ(r.servingNetwork, "Admob");
    EXPECT_EQ(r.ad.network, "Admob");
    EXPECT_EQ(r.ad.format, AdFormat::Interstitial);
    EXPECT_EQ(r.ad.unitId, "inter-1");
    EXPECT_EQ(r.ad.placement, "Level Complete");
  }

  scheduler.Advance(4.9);
  EXPECT_TRUE(takeCalls().empty());
  scheduler.Advance(0.1);
  EXPECT_EQ(takeCalls(), Strings{"closed"});
  EXPECT_FALSE(sdk.Showing().has_value());

  // A closed ad is used up.
  EXPECT_FALSE(sdk.IsLoaded(AdFormat::Interstitial, "inter-1"));
  // Showing does not load a new interstitial by itself; the used unit is refused until it is
  // loaded again.
  sdk.Show(AdFormat::Interstitial, "inter-1", "Level Complete");
  scheduler.Settle();
  EXPECT_EQ(takeCalls(), Strings{"show failed: not loaded"});
}

TEST_F(AdNetworkSdkTest, RewardedVideoGrantsItsRewardOnlyWhenTheConditionSaysSo) {
  initialize();
  struct Case {
    bool granted;
    Strings answers;
    const char* logged;
  };
  for (const Case& c : {Case{true, {"shown", "revenue", "reward", "closed"}, "granted"},
                        Case{false, {"shown", "revenue", "closed"}, "declined"}}) {
    sdk.SetRewardGranted(c.granted);
    load(AdFormat::Rewarded, "reward");
    ASSERT_EQ(takeCalls(), Strings{"loaded"});
    sdk.Show(AdFormat::Rewarded, "reward", "Revive");
    scheduler.Advance(sdk.Conditions().showSeconds);
    EXPECT_EQ(takeCalls(), c.answers) << "granted " << c.granted;
    EXPECT_EQ(sdk.LogEntries().back().result, "closed");
    // The reward decision is logged just before the close, even when it is declined and the
    // listener hears nothing of it.
    EXPECT_EQ(sdk.LogEntries().end()[-2].result, c.logged);
  }
}

TEST_F(AdNetworkSdkTest, OneFullScreenAdAtATimeUntilTheCloseButton) {
  sdk.SetShowSeconds(0.0);  // stays up until closed
  initialize();
  load(AdFormat::Interstitial, "inter");
  load(AdFormat::AppOpen, "open");
  // Discards the two "loaded" entries so that the next comparison starts with the shows.
  takeCalls();

  sdk.Show(AdFormat::Interstitial, "inter", "Menu");
  sdk.Show(AdFormat::AppOpen, "open", "Resume");
  // With show seconds at zero no timer closes the ad, so even 1000 s bring no "closed".
  scheduler.Advance(1000.0);
  EXPECT_EQ(takeCalls(), (Strings{"shown", "revenue", "show failed: already showing"}));
  EXPECT_TRUE(sdk.Showing().has_value());
  EXPECT_TRUE(sdk.IsLoaded(AdFormat::AppOpen, "open"));  // the refused one is still there

  // The showing state clears at once on the calling thread, while the "closed" callback is only
  // collected after the scheduler advances.
  sdk.Close();
  EXPECT_FALSE(sdk.Showing().has_value());
  sdk.Close();  // a second press does nothing
  scheduler.Advance(1.0);
  EXPECT_EQ(takeCalls(), Strings{"closed"});
}

TEST_F(AdNetworkSdkTest, CloseButtonEndsTheAdEarlyAndTheTimerDoesNotCloseItAgain) {
  sdk.SetShowSeconds(30.0);
  initialize();
  load(AdFormat::Interstitial, "inter");
  sdk.Show(AdFormat::Interstitial, "inter", "Menu");
  scheduler.Advance(2.0);
  sdk.Close();
  // The next ad of the same unit is shown before the first one's timer runs out.
  load(AdFormat::Interstitial, "inter");
  // With 0.5 s to initialise and 1 s per load, the first ad shows at 1.5 s and its timer ends at
  // 31.5 s. It is closed at 3.5 s, and this one shows at 4.5 s, to end at 34.5 s. The next advance
  // reaches 33 s, where a timer tied only to the unit name would have closed the wrong ad.
  sdk.Show(AdFormat::Interstitial, "inter", "Menu");
  scheduler.Advance(28.5);  // past the first ad's 30 s, short of the second's
  EXPECT_EQ(takeCalls(), (Strings{"loaded", "shown", "revenue", "closed", "loaded", "shown", "revenue"}));
  EXPECT_TRUE(sdk.Showing().has_value());
  scheduler.Advance(1.5);  // the second ad's 30 s
  EXPECT_EQ(takeCalls(), Strings{"closed"});
}

TEST_F(AdNetworkSdkTest, BannerLoadsWhenShownAndCountsOneImpressionPerAd) {
  initialize();
  // No Load comes first: showing a banner marks it visible and starts its request, and the
  // impression follows once the ad arrives.
  sdk.Show(AdFormat::Banner, "banner", "Gameplay");
  EXPECT_TRUE(sdk.IsVisible(AdFormat::Banner, "banner"));
  EXPECT_TRUE(sdk.IsLoading(AdFormat::Banner, "banner"));
  scheduler.Advance(1.0);
  EXPECT_EQ(takeCalls(), (Strings{"loaded", "shown", "revenue"}));

  // Hiding keeps the loaded ad, so showing it again costs no request. Destroying drops it, which
  // is why the later Show loads afresh.
  sdk.Hide(AdFormat::Banner, "banner");
  EXPECT_FALSE(sdk.IsVisible(AdFormat::Banner, "banner"));
  sdk.Show(AdFormat::Banner, "banner", "Gameplay");  // the same ad again: no new impression
  scheduler.Advance(1.0);
  EXPECT_TRUE(takeCalls().empty());

  sdk.Destroy(AdFormat::Banner, "banner");
  EXPECT_FALSE(sdk.IsVisible(AdFormat::Banner, "banner"));
  sdk.Show(AdFormat::Banner, "banner", "Gameplay");  // a new view with a new ad
  scheduler.Advance(1.0);
  EXPECT_EQ(takeCalls(), (Strings{"loaded", "shown", "revenue"}));

  // A view destroyed while loading never hears of that load.
  sdk.Show(AdFormat::MREC, "mrec", "Gameplay");
  sdk.Destroy(AdFormat::MREC, "mrec");
  scheduler.Advance(1.0);
  EXPECT_TRUE(takeCalls().empty());
  EXPECT_FALSE(sdk.IsLoaded(AdFormat::MREC, "mrec"));
}

TEST_F(AdNetworkSdkTest, ListenerMayCallBackIntoTheSdk) {
  // An adapter that shows what loads and loads again after each close; a callback made under the
  // SDK's lock would deadlock here.
  AdNetworkListener l = recordingListener();
  // The capture copies the recording handler before the assignment replaces it, so the wrapper
  // records first and then acts.
  l.loaded = [this, shownLoaded = l.loaded](const AdEvent& e) {
    shownLoaded(e);
    if (sdk.IsLoaded(e.format, e.unitId)) sdk.Show(e.format, e.unitId, "Auto");
  };
  l.closed = [this, recordClosed = l.closed](const AdEvent& e) {
    recordClosed(e);
    sdk.Load(e.format, e.unitId);
  };
  sdk.SetListener(l);
  initialize();
  sdk.Load(AdFormat::Interstitial, "inter");
  scheduler.Advance(1.0);
  EXPECT_EQ(takeCalls(), (Strings{"loaded", "shown", "revenue"}));
  // One advance must also run work that callbacks schedule along the way, each at its own time.
  // The load requested by the close at 5 s is answered at 6 s, still inside this jump.
  scheduler.Advance(5.0 + 1.0);  // closes at 5 s, the next one loads 1 s later and shows
  EXPECT_EQ(takeCalls(), (Strings{"closed", "loaded", "shown", "revenue"}));
}

TEST_F(AdNetworkSdkTest, LogKeepsEveryRequestAndShowWithItsTime) {
  sdk.SetRewardGranted(false);
  sdk.Initialize();
  scheduler.Advance(0.5);
  sdk.Load(AdFormat::Rewarded, "reward");
  // A show of a unit that was never loaded must leave a log row as well, not only a callback.
  sdk.Show(AdFormat::Interstitial, "none", "Early");
  scheduler.Advance(1.0);
  sdk.Show(AdFormat::Rewarded, "reward", "Revive");
  scheduler.Advance(5.0);

  using Row = std::tuple<double, std::string, std::string, std::string, std::string>;
  std::vector<Row> rows;
  for (const AdLogEntry& e : sdk.LogEntries()) {
    EXPECT_EQ(e.network, "Admob");
    // Initialisation rows belong to no ad format, so their empty format is written as "-".
    rows.emplace_back(e.time, e.format ? AdFormatName(*e.format) : "-", e.unitId, e.action, e.result);
  }
  // Rows are in the order things happened. The load asked for at 0.5 s is answered at 1.5 s, and
  // the ad shown then closes 5 s later at 6.5 s. These times are exact in binary, so comparing
  // doubles for equality works.
  std::vector<Row> expected = {
      {0.0, "-", "", "initialize", "requested"},
      {0.5, "-", "", "initialize", "ready"},
      {0.5, "Rewarded", "reward", "load", "requested"},
      {0.5, "Interstitial", "none", "show", "failed: not loaded"},
      {1.5, "Rewarded", "reward", "load", "loaded"},
      {1.5, "Rewarded", "reward", "show", "shown"},
      {6.5, "Rewarded", "reward", "reward", "declined"},
      {6.5, "Rewarded", "reward", "close", "closed"},
  };
  EXPECT_EQ(rows, expected);
  // Index 5 is the "shown" row: the impression earns its revenue although the reward is declined
  // later.
  EXPECT_DOUBLE_EQ(sdk.LogEntries()[5].revenue, AdConditions{}.revenuePerImpression);
  EXPECT_EQ(sdk.LogEntries()[5].placement, "Revive");
}

// More answers than the SDK keeps room for wait at once: each still arrives once, in order, about
// its own unit; and the log keeps the name of a view that is gone.
TEST_F(AdNetworkSdkTest, ManyAnswersWaitingAtOnceEachCarryTheirOwnUnit) {
  std::mutex unitsMutex;
  std::vector<std::string> units;
  AdNetworkListener listener;
  // The handler refers to locals that end before the fixture's sdk does, so every load must be
  // answered, or its view destroyed, before the test body returns.
  listener.loaded = [&](const AdEvent& e) {
    std::lock_guard lock(unitsMutex);
    units.push_back(e.unitId);
  };
  sdk.SetListener(listener);
  sdk.Initialize();
  scheduler.Advance(0.5);
  std::vector<std::string> expected;
  for (int i = 0; i < 40; ++i) {
    expected.push_back("a-rather-long-interstitial-unit-name-" + std::to_string(i));
    // The vector may reallocate as it grows while earlier loads still wait, so the SDK cannot rely
    // on the caller's string staying in place.
    sdk.Load(AdFormat::Interstitial, expected.back());
  }
  scheduler.Advance(1.0);
  {
    std::lock_guard lock(unitsMutex);
    EXPECT_EQ(units, expected);
  }

  {
    // Goes out of scope before the log is read, so the log entries need their own copy of the
    // name.
    std::string view = "a-banner-view-that-will-be-destroyed";
    sdk.Show(AdFormat::Banner, view, "Menu");
    sdk.Destroy(AdFormat::Banner, view);
  }
  const std::vector<AdLogEntry> log = sdk.LogEntries();
  ASSERT_GE(log.size(), 3u);  // shown as visible, its load requested, destroyed
  EXPECT_EQ(log.end()[-1].unitId, "a-banner-view-that-will-be-destroyed");
  EXPECT_EQ(log.end()[-1].result, "destroyed");
  EXPECT_EQ(log.end()[-3].result, "visible");
  EXPECT_EQ(log.end()[-3].placement, "Menu");
}

// Which of `count` loads, made at once, a fresh SDK fills at fill 0.5.
std::vector<bool> fillPattern(const std::string& network, std::uint64_t seed, int count = 40) {
  // Each call builds its own scheduler and SDK, so no random state carries over and only the
  // arguments can change the pattern.
  ServiceScheduler scheduler;
  AdNetworkSdk sdk(network, scheduler, seed);
  sdk.SetFill(0.5);
  sdk.Initialize();
  // Longer than the 0.5 s initialisation, so the loads below are not refused as uninitialised.
  scheduler.Advance(1.0);
  for (int i = 0; i < count; ++i) sdk.Load(AdFormat::Interstitial, "unit" + std::to_string(i));
  scheduler.Advance(1.0);
  std::vector<bool> pattern;
  for (int i = 0; i < count; ++i) pattern.push_back(sdk.IsLoaded(AdFormat::Interstitial, "unit" + std::to_string(i)));
  return pattern;
}

TEST(AdNetworkSdkFill, DecisionsRepeatForTheSameSeedAndNetwork) {
  std::vector<bool> pattern = fillPattern("Admob", 42);
  EXPECT_EQ(pattern, fillPattern("Admob", 42));
  EXPECT_NE(pattern, fillPattern("Admob", 43));
  EXPECT_NE(pattern, fillPattern("AppLovin", 42));
  // At fill 0.5, 20 of 40 loads are expected, with a standard deviation near 3.2. The bounds of 5
  // and 35 are loose, and only catch a fill rate that is ignored or badly skewed.
  int filled = static_cast<int>(std::count(pattern.begin(), pattern.end(), true));
  EXPECT_GT(filled, 5);
  EXPECT_LT(filled, 35);
}

}  // namespace
}  // namespace platform
