/*
 * Runs the daily reward controller in a simulated world and checks which day it offers, what it
 * stores and which events it raises. The fixture installs an in-memory store, a settable device
 * clock and a scripted web client before a controller is made, because the controller reads all
 * three through global entry points. Tests then step the frame loop until `isInitialized`, write a
 * past claim where they need one, call `CheckRewards` or a claim method, and compare fields, store
 * keys and logged texts. One test swaps in the real HTTP client and a local server.
 */
#include "game_flow/daily_rewards.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>
#include <string>
#include <vector>

#include "../platform/outside/one_answer_server.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/maths/format.h"
#include "platform/outside/web_request.h"
#include "platform/store/store.h"

namespace game {
namespace {

using namespace platform;

// Ticks are 100 ns units counted from year 1, so subtracting this and dividing by 10'000 gives
// Unix time in milliseconds.
constexpr int64_t kTicksAtUnixEpoch = 621'355'968'000'000'000;
constexpr const char* kClockUrl = "http://clock.test/now";

std::vector<std::string> logged(LogLevel level) {
  std::vector<std::string> texts;
  for (const LogEntry& e : Log::Entries()) {
    if (e.level == level) texts.push_back(e.text);
  }
  return texts;
}

// A controller on a world stepped at 10 frames a second, whose device clock stands at 09:30:07 on
// 24 December 2026 (zone +01:00) and whose world clock answers 09:30 of the same day.
struct DailyRewardsTest : ::testing::Test {
  // Declared before `useStore`, which is built from its raw pointer: members are destroyed in
  // reverse order, so the scoped use ends while the store still exists.
  std::unique_ptr<KeyValueStore> store = KeyValueStore::InMemory();
  Prefs::ScopedUse useStore{store.get()};
  TestWebClient web;
  World world;
  FrameLoop loop{world, 0.1};
  DateTime deviceTime = DateTime::WithOffset(2026, 12, 24, 9, 30, 7, 60);
  std::vector<int> claimed, claimedDoubled;

  void SetUp() override {
    Log::Clear();
    DateTime::SetLocalOffset(60);
    // The lambda reads `deviceTime` on each call, so a test moves the device clock by assigning
    // the member. It captures the fixture, hence the reset in TearDown.
    DateTime::SetClock([this] { return (deviceTime.UtcTicks() - kTicksAtUnixEpoch) / 10'000; });
    web.SetClock([this] { return world.clock().time; });
    WebClients::Use(&web);
    // The answer carries minutes but no seconds; the 07 the tests expect comes from the device
    // clock.
    web.Answer(kClockUrl, WebAnswer::Ok(R"({"currentDateTime": "2026-12-24T09:30+01:00", "dayOfTheWeek": "Thursday"})"));
  }
  void TearDown() override {
    WebClients::Use(nullptr);
    DateTime::SetClock(nullptr);
    DateTime::SetLocalOffset(std::nullopt);
  }

  // A controller of its own (not the program-wide one) with `singleton` false.
  DailyRewards* makeController(const std::string& url = kClockUrl, bool singleton = true, int instanceId = 0) {
    GameObject* object = world.CreateObject("DailyRewards");
    // The object stays inactive until the URL, the singleton flag, the number and the handlers are
    // set, so that activation finds them in place. The seven rewards fix the length of the cycle.
    object->SetActive(false);
    auto* rewards = object->AddComponent<DailyRewards>();
    rewards->worldClockUrl = url;
    rewards->isSingleton = singleton;
    rewards->instanceId = instanceId;
    rewards->rewards.resize(7);
    rewards->onClaimPrize.Add([this](int day) { claimed.push_back(day); });
    rewards->onClaimPrize2x.Add([this](int day) { claimedDoubled.push_back(day); });
    object->SetActive(true);
    return rewards;
  }

  DailyRewards* startedController() {
    DailyRewards* rewards = makeController();
    // EXPECT rather than ASSERT, because gtest's fatal assertions work only in functions that
    // return void.
    EXPECT_TRUE(loop.until([&] { return rewards->isInitialized; }, 2));
    return rewards;
  }

  // Writes the keys without a number suffix, so it suits controllers whose `instanceId` is 0. A
  // running controller takes the values up at its next `CheckRewards`.
  void storeLastClaim(int day, DateTime at) {
    store->SetInt("LastReward", day);
    store->SetString("LastRewardTime", Format::RoundTrip(at));
  }
};

TEST_F(DailyRewardsTest, ReadsTheWorldClockAndAddsTheDeviceSeconds) {
  DailyRewards* rewards = makeController();
  std::vector<std::pair<bool, std::string>> initialized;
  rewards->onInitialize.Add([&](bool error, const std::string& text) { initialized.emplace_back(error, text); });
  ASSERT_TRUE(loop.until([&] { return rewards->isInitialized; }, 2));
  EXPECT_EQ(rewards->now, DateTime::WithOffset(2026, 12, 24, 9, 30, 7, 60));
  EXPECT_FALSE(rewards->isErrorConnect);
  EXPECT_EQ(initialized, (std::vector<std::pair<bool, std::string>>{{false, ""}}));
  const std::vector<std::string> infos = logged(LogLevel::Info);
  EXPECT_NE(std::find(infos.begin(), infos.end(), "World Clock Time: 2026/12/24 09:30:07"), infos.end());
}

TEST_F(DailyRewardsTest, FirstRunOffersDayOne) {
  DailyRewards* rewards = startedController();
  EXPECT_EQ(rewards->availableReward, 1);
  rewards->ClaimPrize();
  EXPECT_EQ(claimed, std::vector<int>{1});
  EXPECT_EQ(store->GetInt("LastReward"), 1);
  EXPECT_EQ(store->GetString("LastRewardTime"), "2026-12-24T09:30:07.0000000+01:00");
  EXPECT_EQ(rewards->availableReward, 0);
}

TEST_F(DailyRewardsTest, TheDayOnOfferFollowsTheTimeOfTheLastClaim) {
  struct Case {
    const char* name;
    int lastDay;
    double hoursAgo;
    int available, lastReward;
  };
  // From 24 hours after a claim the next day is on offer, and from 48 the cycle restarts with
  // `lastReward` 0: 25 hours after day 3 gives day 4, 49 hours gives day 1. After day 7 there is
  // no eighth reward, so 25 hours also lead back to day 1.
  const Case cases[] = {
      {"a day later, the next day", 3, 25, 4, 3},
      {"a day after day 7, day 1 again", 7, 25, 1, 0},
      {"two days later, the cycle starts again", 3, 49, 1, 0},
      {"within the day, nothing", 3, 5, 0, 3},
      {"just under a day, nothing", 3, 23.99, 0, 3},
      {"the clock set back a day counts as a day", 3, -25, 4, 3},
  };
  DailyRewards* rewards = startedController();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A negative `hoursAgo` puts the claim in the future: -25 stores a time 25 hours ahead of
    // `now`.
    storeLastClaim(c.lastDay, rewards->now.AddHours(-c.hoursAgo));
    rewards->CheckRewards();
    EXPECT_EQ(rewards->availableReward, c.available);
    EXPECT_EQ(rewards->lastReward, c.lastReward);
  }
}

TEST_F(DailyRewardsTest, ClaimingTwiceLogsTheErrorAndRaisesNothing) {
  DailyRewards* rewards = startedController();
  rewards->ClaimPrize2X();
  EXPECT_EQ(claimedDoubled, std::vector<int>{1});
  rewards->ClaimPrize();
  rewards->ClaimPrize2X();
  EXPECT_TRUE(claimed.empty());
  EXPECT_EQ(claimedDoubled, std::vector<int>{1});
  EXPECT_EQ(logged(LogLevel::Error), (std::vector<std::string>{"Error! The player is trying to claim the same reward twice.",
                                                                "Error! The player is trying to claim the same reward twice."}));
}

TEST_F(DailyRewardsTest, TimeUntilTheNextRewardCountsDownWithRealTime) {
  DailyRewards* rewards = startedController();
  // 24:00:00 less 18:56:51 leaves 5:03:09. The ten frames of 0.1 s below take one more second off,
  // giving 5:03:08.
  storeLastClaim(2, rewards->now - TimeSpan(18, 56, 51));
  rewards->CheckRewards();
  EXPECT_EQ(rewards->GetTimeDifference(), TimeSpan(5, 3, 9));
  for (int i = 0; i < 10; ++i) {
    loop.frames(1);
    rewards->TickTime();
  }
  EXPECT_EQ(rewards->GetTimeDifference(), TimeSpan(5, 3, 8));
  EXPECT_EQ(rewards->worldClock, rewards->now);
}

// A claim one hour old would offer nothing; the offset of one day makes it 25 hours old, so day 3
// follows day 2. The claim stores the offset in hours, hence 24, and `Reset` removes the last
// claim, which brings day 1 back.
TEST_F(DailyRewardsTest, TheTestOffsetMovesTheDayOnOfferAndIsStoredWithTheClaim) {
  DailyRewards* rewards = startedController();
  storeLastClaim(2, rewards->now.AddHours(-1));
  rewards->debugTime = TimeSpan::FromDays(1);
  rewards->CheckRewards();
  EXPECT_EQ(rewards->availableReward, 3);
  rewards->ClaimPrize();
  EXPECT_EQ(store->GetInt("DebugTime"), 24);
  rewards->Reset();
  EXPECT_FALSE(store->HasKey("LastReward"));
  EXPECT_EQ(rewards->availableReward, 1);
}

TEST_F(DailyRewardsTest, ComingBackFromTheBackgroundGoesOnFromTheWorldClockAndChecksAgain) {
  DailyRewards* rewards = startedController();
  rewards->ClaimPrize();
  // `TickTime` brings `worldClock` level with `now`; that value is what the return to the
  // foreground restores.
  rewards->TickTime();
  const DateTime lastWorldClock = rewards->worldClock;
  rewards->now = rewards->now.AddDays(3);  // however far the clock got while away
  rewards->OnApplicationPause(true);
  rewards->OnApplicationPause(false);
  EXPECT_EQ(rewards->now, lastWorldClock);
  EXPECT_EQ(rewards->availableReward, 0);

  rewards->useWorldClockApi = false;
  // With the world clock switched off, the return takes the device time instead. Thirty hours lie
  // between one and two days after the claim of day 1, so day 2 is due.
  deviceTime = deviceTime.AddHours(30);
  rewards->OnApplicationPause(false);
  EXPECT_EQ(rewards->now, deviceTime);
  EXPECT_EQ(rewards->availableReward, 2);
}

TEST_F(DailyRewardsTest, AControllerWithANumberKeepsItsOwnKeys) {
  DailyRewards* rewards = makeController(kClockUrl, false, 2);
  ASSERT_TRUE(loop.until([&] { return rewards->isInitialized; }, 2));
  rewards->ClaimPrize();
  EXPECT_EQ(store->GetInt("LastReward_2"), 1);
  EXPECT_TRUE(store->HasKey("LastRewardTime_2"));
  EXPECT_FALSE(store->HasKey("LastReward"));
}

// A failed world clock does not block the reward: `onInitialize` still reports no error, while
// `isErrorConnect` records the failure. Each case logs five warnings: three numbered retries, the
// last error and the switch to the device clock.
TEST_F(DailyRewardsTest, WithoutTheWorldClockTheDeviceClockGoesOnAfterEveryRetry) {
  struct Case {
    const char* name;
    WebAnswer answer;
    std::string lastError;
  };
  const Case cases[] = {
      {"no answer", WebAnswer::Fail("connection refused"), "connection refused"},
      {"a server error", WebAnswer::Status(503, "busy"), "HTTP 503"},
      {"an answer without the time", WebAnswer::Ok(R"({"utc": 1})"), "the world clock's answer has no text field currentDateTime"},
      {"a time in another form", WebAnswer::Ok(R"({"currentDateTime": "24/12/2026"})"),
       "the world clock's time '24/12/2026' does not read as yyyy-MM-dd'T'HH:mmzzz"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Log::Clear();
    const std::string url = "http://clock.test/" + std::to_string(++n);
    web.Answer(url, c.answer);
    // Not a singleton, because the controllers of earlier cases still exist in the same world and
    // a second singleton would destroy itself.
    DailyRewards* rewards = makeController(url, false);
    bool raised = false;
    rewards->onInitialize.Add([&](bool error, const std::string&) { raised = !error; });
    ASSERT_TRUE(loop.until([&] { return rewards->isInitialized; }, 2));
    EXPECT_TRUE(raised);
    EXPECT_TRUE(rewards->isErrorConnect);
    EXPECT_EQ(rewards->now, deviceTime);
    EXPECT_EQ(rewards->availableReward, 1);
    const std::vector<std::string> warnings = logged(LogLevel::Warning);
    ASSERT_EQ(warnings.size(), 5u);
    EXPECT_EQ(warnings[0], "Error Loading World Clock. Retrying connection 1");
    EXPECT_EQ(warnings[2], "Error Loading World Clock. Retrying connection 3");
    EXPECT_EQ(warnings[3], "Error Loading World Clock:" + c.lastError);
    EXPECT_EQ(warnings[4], "The world clock could not be reached: the daily reward goes by the device clock (2026/12/24 09:30:07)");
    EXPECT_TRUE(logged(LogLevel::Error).empty());
    rewards->gameObject()->SetActive(false);
  }
  // Four cases with three requests each; the count runs on across the cases.
  EXPECT_EQ(web.Requests().size(), 12u);
}

TEST_F(DailyRewardsTest, ASecondControllerDestroysItselfAndTheFirstSurvivesSceneLoads) {
  DailyRewards* first = startedController();
  // Must not be dereferenced once the frame has run, since the duplicate is destroyed by then.
  DailyRewards* second = makeController();
  loop.frames(1);
  EXPECT_EQ(DailyRewardsCore::Instance(), first);
  EXPECT_TRUE(first->gameObject()->scene() == World::kKeepAliveScene);
  (void)second;
  EXPECT_EQ(world.FindObjectsOfType<DailyRewards>().size(), 1u);
}

TEST_F(DailyRewardsTest, ReadsTheTimeFromALocalServerThroughTheRealRequestPath) {
  CurlWebClient curl;
  WebClients::Use(&curl);
  platform::testing::OneAnswerServer server(
      platform::testing::httpAnswer("200 OK", R"({"$id": "1", "currentDateTime": "2026-12-24T08:30Z"})"));
  // The server answers in UTC: 08:30Z becomes 09:30 at the local offset of 60 minutes, and the
  // device clock adds the 7 seconds.
  DailyRewards* rewards = makeController(server.Url("/api/json/utc/now"));
  // The answer comes on the request's own thread, in real time.
  ASSERT_TRUE(loop.until(
      [&] {
        // Frames advance simulated time without waiting, so the short sleep gives the request's
        // thread real time to finish.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return rewards->isInitialized;
      },
      600));
  EXPECT_FALSE(rewards->isErrorConnect);
  EXPECT_EQ(rewards->now, DateTime::WithOffset(2026, 12, 24, 9, 30, 7, 60));
  EXPECT_NE(server.Request().find("GET /api/json/utc/now"), std::string::npos);
}

}  // namespace
}  // namespace game
