/*
 * Tests the daily reward window together with the rewards controller and the level map it holds
 * back. A test first sets the store, with the last claim and whether the window may show, and then
 * calls openMap, which builds the objects and runs the first frames. After that it presses buttons
 * or lets time pass, and reads the days' states, the labels and whether the map's walk has
 * started. The device clock and the web answers are replaced, so no real time or network is
 * involved.
 */
#include "game_flow/daily_rewards_interface.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game_flow/game_data.h"
#include "game_flow/level_map.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/maths/format.h"
#include "platform/outside/web_request.h"
#include "platform/store/store.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_graphics.h"
#include "rewards/payouts.h"

namespace game {
namespace {

using namespace platform;

// Ticks are 100 ns long, so subtracting this and dividing by 10,000 gives the milliseconds since
// 1970 that the clock function returns.
constexpr int64_t kTicksAtUnixEpoch = 621'355'968'000'000'000;
constexpr const char* kClockUrl = "http://clock.test/now";

// The map's window with its seven days, its buttons and its labels, the controller, and the map
// whose walk it lets start; the device clock stands at 09:30:07 on 24 December 2026 (+01:00) and
// the world clock answers 09:30.
struct DailyWindowTest : ::testing::Test {
  std::unique_ptr<KeyValueStore> store = KeyValueStore::InMemory();
  Prefs::ScopedUse useStore{store.get()};
  TestWebClient web;
  World world;
  FrameLoop loop{world, 0.1};
  // The offset is in minutes and matches the local offset set in SetUp. The tests leave this time
  // alone, so the countdown moves with the world's frames and not with this clock.
  DateTime deviceTime = DateTime::WithOffset(2026, 12, 24, 9, 30, 7, 60);
  LevelSelectionController* map = nullptr;
  DailyRewardsInterface* window = nullptr;
  GameObject* canvas = nullptr;
  bool testMode = false;  // the window's test panel shows

  void SetUp() override {
    DateTime::SetLocalOffset(60);
    DateTime::SetClock([this] { return (deviceTime.UtcTicks() - kTicksAtUnixEpoch) / 10'000; });
    WebClients::Use(&web);
    web.Answer(kClockUrl, WebAnswer::Ok(R"({"currentDateTime": "2026-12-24T09:30+01:00"})"));
  }
  // The clock function captures this fixture, so it must be removed before the fixture is gone;
  // the web client is a member as well.
  void TearDown() override {
    WebClients::Use(nullptr);
    DateTime::SetClock(nullptr);
    DateTime::SetLocalOffset(std::nullopt);
  }

  GameObject* child(GameObject* parent, const std::string& name) {
    GameObject* object = world.CreateObject(name);
    object->transform()->SetParent(parent->transform());
    return object;
  }
  Button* button(GameObject* parent, const std::string& name) { return child(parent, name)->AddComponent<Button>(); }

  // The three objects are built inactive and switched on at the end, so that they wake with their
  // fields set. Anything a test wants to differ, such as the last claim or testMode, must be set
  // before this call.
  void openMap(std::vector<Ref<GameObject>> firstShown = {}) {
    GameObject* rewardsObject = world.CreateObject("DailyRewards");
    rewardsObject->SetActive(false);
    auto* rewards = rewardsObject->AddComponent<DailyRewards>();
    rewards->worldClockUrl = kClockUrl;
    rewards->isSingleton = false;
    for (int claim : DailyRewards::kClaim) rewards->rewards.push_back(Reward{"", claim, "coin"});

    GameObject* mapObject = world.CreateObject("LevelSelection");
    mapObject->SetActive(false);
    map = mapObject->AddComponent<LevelSelectionController>();

    GameObject* windowObject = world.CreateObject("DailyRewardsWindow");
    windowObject->SetActive(false);
    window = windowObject->AddComponent<DailyRewardsInterface>();
    canvas = child(windowObject, "Window");
    canvas->SetActive(false);
    window->canvas = canvas;
    window->dailyRewards = rewards;
    window->controller = map;
    window->waitFor = std::move(firstShown);
    window->buttonClaim = button(canvas, "Claim");
    window->Claim2XButton = button(canvas, "Claim2X");
    window->buttonClose = button(canvas, "Close");
    window->textTimeDue = child(canvas, "TimeDue")->AddComponent<Text>();
    window->DoubleRewardtxt = child(canvas, "Double")->AddComponent<Text>();
    GameObject* debug = child(canvas, "Debug");
    window->panelDebug = debug;
    window->isDebug = testMode;
    window->buttonAdvanceDay = button(debug, "AddDay");
    window->buttonAdvanceHour = button(debug, "AddHour");
    window->buttonReset = button(debug, "Reset");
    // The items are added in the order of the days, so index 2 is day 3.
    for (int day = 1; day <= 7; ++day) {
      auto* item = child(canvas, "Day" + std::to_string(day))->AddComponent<DailyRewardUI>();
      item->textReward = item->gameObject()->AddComponent<Text>();
      window->dailyRewardsUI.emplace_back(item);
    }
    rewardsObject->SetActive(true);
    mapObject->SetActive(true);
    windowObject->SetActive(true);
    loop.frames(3);  // the controller asks the world clock, the window decides
  }

  // Stores the claim as lying the given time before the device clock, in the text form the
  // controller reads back.
  void lastClaim(int day, TimeSpan ago) {
    store->SetInt("LastReward", day);
    store->SetString("LastRewardTime", Format::RoundTrip(deviceTime - ago));
  }
  bool walkStarted() const { return !map->oneTime; }
  // One letter a day, from day 1: c for claimed, o for open to claim now, and - for the rest.
  // "cco----" means two days claimed and the third ready.
  std::string states() const {
    std::string s;
    for (const Ref<DailyRewardUI>& item : window->dailyRewardsUI) {
      s += item->state == DailyRewardState::CLAIMED ? 'c' : item->state == DailyRewardState::UNCLAIMED_AVAILABLE ? 'o' : '-';
    }
    return s;
  }
  static bool shown(Button* b) { return b->gameObject()->activeSelf(); }
};

TEST_F(DailyWindowTest, TheFirstRunOffersDayOneAndAClaimPaysAndLetsTheMapWalk) {
  struct Case {
    const char* name;
    bool doubled;
    int multiplier;
  };
  for (const Case c : {Case{"claimed once", false, 1}, Case{"claimed doubled", true, 2}}) {
    SCOPED_TRACE(c.name);
    // With no last claim in the store, the second case is a first run too. The flag is set after
    // this, as it would be deleted along with the rest.
    store->DeleteAll();
    GameData::SetCanShowDailyReward(1);
    openMap();
    ASSERT_TRUE(canvas->activeSelf());
    EXPECT_FALSE(walkStarted());
    EXPECT_EQ(states(), "o------");
    EXPECT_TRUE(shown(window->buttonClaim.get()) && shown(window->Claim2XButton.get()));
    EXPECT_FALSE(shown(window->buttonClose.get()));
    EXPECT_EQ(window->textTimeDue->text, "You can claim your reward!");
    // Twice the 100 coins of day 1.
    EXPECT_EQ(window->DoubleRewardtxt->text, "+200");
    EXPECT_EQ(window->dailyRewardsUI[2]->reward.reward, 500);

    const int coins = GameData::Coins();
    // The cast gives both branches the type void, which the conditional operator needs here.
    c.doubled ? window->ClaimPrize2X() : (void)window->buttonClaim->Press();
    EXPECT_EQ(GameData::Coins() - coins, 100 * c.multiplier);
    EXPECT_EQ(Payouts::Entries().back().source, "DailyRewards");
    EXPECT_EQ(Payouts::Entries().back().multiplier, c.multiplier);
    EXPECT_EQ(states(), "c------");
    EXPECT_FALSE(shown(window->Claim2XButton.get()));
    // The window closes about 3 s after the claim: it is still open at 2.9 s and gone at 3.1 s,
    // and its closing starts the walk.
    loop.seconds(2.9);
    EXPECT_TRUE(canvas->activeSelf());
    loop.seconds(0.2);
    EXPECT_FALSE(canvas->activeSelf());
    EXPECT_TRUE(walkStarted());
    world.DestroyScene(world.activeScene());
  }
}

TEST_F(DailyWindowTest, WithinADayItCountsDownAndItsCloseLetsTheMapWalk) {
  GameData::SetCanShowDailyReward(1);
  // Half a second less, for the frames the window takes to open.
  lastClaim(2, TimeSpan(18, 56, 51) - TimeSpan::FromSeconds(0.5));
  openMap();
  ASSERT_TRUE(canvas->activeSelf());
  EXPECT_EQ(states(), "cc-----");
  EXPECT_FALSE(shown(window->buttonClaim.get()));
  EXPECT_TRUE(shown(window->buttonClose.get()));
  // 24:00:00 less 18:56:51 is 05:03:09. The spare half second covers the 0.3 s of openMap's three
  // frames. The 7 seconds of the device clock count as well: from the world clock's bare 09:30 the
  // label would read 05:03:16.
  EXPECT_EQ(window->textTimeDue->text, "Come back in 05:03:09 for your next reward");
  loop.seconds(1);
  EXPECT_EQ(window->textTimeDue->text, "Come back in 05:03:08 for your next reward");
  window->buttonClose->Press();
  EXPECT_FALSE(canvas->activeSelf());
  EXPECT_TRUE(walkStarted());
}

TEST_F(DailyWindowTest, WhenTheDayComesTheCountdownTurnsIntoTheClaim) {
  GameData::SetCanShowDailyReward(1);
  // One second is left. Opening takes 0.3 s of it, so the window starts with the countdown, and
  // the next 1.5 s carry it past the full day.
  lastClaim(2, TimeSpan(23, 59, 59));
  openMap();
  EXPECT_FALSE(window->readyToClaim);
  loop.seconds(1.5);
  EXPECT_TRUE(window->readyToClaim);
  EXPECT_EQ(states(), "cco----");
  EXPECT_EQ(window->textTimeDue->text, "You can claim your reward!");
  EXPECT_TRUE(shown(window->buttonClaim.get()));
}

TEST_F(DailyWindowTest, WithoutACompletedLevelTheWindowStaysHiddenAndTheMapWalksAtOnce) {
  GameData::SetCanShowDailyReward(0);
  openMap();
  EXPECT_FALSE(canvas->activeSelf());
  EXPECT_TRUE(walkStarted());
}

TEST_F(DailyWindowTest, TheTestPanelMovesTheClockOnAndResets) {
  GameData::SetCanShowDailyReward(1);
  lastClaim(2, TimeSpan(2, 0, 0));
  testMode = true;
  openMap();
  EXPECT_TRUE(window->panelDebug->activeSelf());
  EXPECT_EQ(states(), "cc-----");
  window->buttonAdvanceHour->Press();
  EXPECT_EQ(window->rewards()->debugTime, TimeSpan(1, 0, 0));
  // The 2 hours since the claim, the hour added above and this day make 27 hours, more than the 24
  // needed, so day 3 opens.
  window->buttonAdvanceDay->Press();
  EXPECT_EQ(states(), "cco----");
  // Clears the claims as well as the added time: the days are back to those of a first run.
  window->buttonReset->Press();
  EXPECT_EQ(window->rewards()->debugTime, TimeSpan());
  EXPECT_EQ(states(), "o------");
}

TEST_F(DailyWindowTest, TheWindowWaitsForTheGiftsTheMapShowsFirst) {
  GameData::SetCanShowDailyReward(1);
  GameObject* gift = world.CreateObject("TimedGift");
  openMap({Ref<GameObject>(gift)});
  loop.seconds(2);
  EXPECT_FALSE(canvas->activeSelf());
  EXPECT_FALSE(walkStarted());
  // Hiding the gift is enough, as the window waits for the object to become inactive and not for
  // its destruction.
  gift->SetActive(false);
  loop.frames(2);
  EXPECT_TRUE(canvas->activeSelf());
}

}  // namespace
}  // namespace game
