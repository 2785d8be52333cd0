/*
 * Checks the seven-day reward calendar and the eight-hour countdown whose start moment is kept in
 * the store. The calendar tests build a panel, claim on it and read back slots, coins and stored
 * keys; destroying the panel and building another shows what survives through the store alone.
 * Countdown tests that need a particular start write it before the first frame, because the
 * component picks it up when it starts. The calendar clock moves through clockMoves while loop
 * runs frames for delays, so the two have to be advanced separately.
 */
#include "rewards/daily_reward.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game_flow/game_data.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_graphics.h"
#include "rewards/day_controler.h"
#include "rewards_clock.h"

namespace game {
namespace {

using namespace platform;

// ---- The calendar panel -------------------------------------------------------------------------

// A panel of seven slots "Day1" to "Day7" paying 100, 200, ..., 700, set up half a second after
// it is made.
struct DailyRewardPanelTest : testing::RewardsWorld {
  GameObject* panelObject = nullptr;
  DailyReward* panel = nullptr;

  DailyReward* makePanel() {
    panelObject = world.CreateObject("DailyReward");
    // Stays inactive until its days and slots are in place, so the set-up that follows activation
    // finds complete data.
    panelObject->SetActive(false);
    panel = panelObject->AddComponent<DailyReward>();
    panel->SetupDelay = 0.5f;
    for (int i = 1; i <= 7; ++i) {
      panel->Days.push_back(Day{i, "coins", 100 * i});
      GameObject* slotObject = world.CreateObject("Day" + std::to_string(i));
      slotObject->transform()->SetParent(panelObject->transform());
      auto* slot = slotObject->AddComponent<RewardDay>();
      slot->day_txt = slotObject->AddComponent<Text>();
      slot->button = slotObject->AddComponent<Button>();
      for (auto [part, name] : {std::pair{&slot->reward, "Reward"}, {&slot->CollectedImage, "Collected"}, {&slot->Lock, "Lock"}}) {
        GameObject* child = world.CreateObject(name);
        child->transform()->SetParent(slotObject->transform());
        *part = child;
      }
    }
    panelObject->SetActive(true);
    // Just past the SetupDelay of 0.5 s, so callers get a panel that is already set up, and that
    // may already have closed itself if nothing is open.
    loop.seconds(0.6);
    return panel;
  }

  // Counts from 0, so slot(2) is "Day3"; at() throws on an index outside alldays.
  RewardDay& slot(int i) { return *panel->alldays.at(static_cast<size_t>(i)); }

  // "o" open, "c" claimed, "-" locked, slot by slot.
  std::string slots() {
    std::string looks;
    for (const Ref<RewardDay>& s : panel->alldays) {
      const bool lockShown = s->Lock->activeSelf();
      const bool claimedShown = s->CollectedImage->activeSelf();
      // Reading the slots also checks them: the button follows the lock alone, and the reward
      // picture is hidden exactly when the claimed mark shows.
      EXPECT_EQ(s->button->interactable, !lockShown);
      EXPECT_EQ(s->reward->activeSelf(), !claimedShown);
      // Claimed is tested first, so a slot showing both the claimed mark and the lock reads as
      // "c".
      looks += claimedShown ? 'c' : lockShown ? '-' : 'o';
    }
    return looks;
  }

  // The store is left alone, so the new panel has to find its claimed slots there.
  void nextCalendarDay() {
    clockMoves(TimeSpan::FromDays(1));
    world.DestroyImmediate(panelObject);
    makePanel();
  }
};

TEST_F(DailyRewardPanelTest, FirstLaunchOpensTheFirstSlot) {
  makePanel();
  ASSERT_EQ(panel->alldays.size(), 7u);
  EXPECT_EQ(slots(), "o------");
  EXPECT_EQ(slot(2).day_txt->text, "DAY 3");
  EXPECT_EQ(DailyReward::CollectedRewards(), 0);
  EXPECT_TRUE(panelObject->activeSelf());
  EXPECT_EQ(store->GetInt("Day1_available"), 1);
}

TEST_F(DailyRewardPanelTest, AClaimCollectsTheOpenSlotAndTheNextAndPaysTheNext) {
  makePanel();
  GameData::SetCoins(50);
  // With slot 0 open, the claim marks slots 0 and 1 and pays the 200 of slot 1, not the 100 of
  // slot 0.
  panel->ClaimRewardNormal();
  EXPECT_EQ(GameData::Coins(), 50 + 200);
  EXPECT_EQ(DailyReward::CollectedRewards(), 2);
  EXPECT_TRUE(slot(0).Collected() && slot(1).Collected());
  EXPECT_FALSE(slot(0).available());
  // The claim's date is kept as three integers, and the clock has not moved since the claim, so
  // they equal today.
  EXPECT_EQ(store->GetInt("CollectionDay"), 24);
  EXPECT_EQ(store->GetInt("CollectionMonth"), 12);
  EXPECT_EQ(store->GetInt("CollectionYear"), 2026);
  EXPECT_TRUE(panel->RewardCollectedToday());
  loop.seconds(1.1);
  EXPECT_FALSE(panelObject->activeSelf());
}

TEST_F(DailyRewardPanelTest, EachNewCalendarDayOpensTheSlotAfterTheClaimedOnes) {
  makePanel();
  panel->ClaimRewardNormal();
  // The same day: nothing open, so the panel closes when it sets up.
  world.DestroyImmediate(panelObject);
  makePanel();
  EXPECT_FALSE(panelObject->activeSelf());
  EXPECT_FALSE(panel->isAvailable());

  struct Step {
    std::string before, after;
    int paid;
  };
  // The rows share one store and must stay in this order: each starts a day later from what the
  // row before left. A claim takes two slots, so the open one moves from index 2 to 4 to 6.
  const Step steps[] = {
      {"cco----", "cccc---", 400},
      {"cccco--", "cccccc-", 600},
      // The last open slot has no slot after it: it is collected, nothing is paid, the panel stays.
      {"cccccco", "ccccccc", 0},
      // Seven claims and a new day: the cycle starts again.
      {"o------", "cc-----", 200},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.before);
    nextCalendarDay();
    EXPECT_EQ(slots(), s.before);
    // Coins build up over the rows, so the payment is measured as a difference.
    const int coins = GameData::Coins();
    panel->ClaimRewardNormal();
    EXPECT_EQ(slots(), s.after);
    EXPECT_EQ(GameData::Coins() - coins, s.paid);
  }
}

TEST_F(DailyRewardPanelTest, ACycleFinishedTodayWaitsForTheNextDay) {
  DailyReward::SetCollectedRewards(7);
  store->SetInt("CollectionDay", 24);
  store->SetInt("CollectionMonth", 12);
  store->SetInt("CollectionYear", 2026);
  // The count, the date and the seven slot flags are all written before the panel is made, since
  // its set-up reads them.
  for (int i = 1; i <= 7; ++i) store->SetInt("Day" + std::to_string(i) + "_collected", 1);
  makePanel();
  EXPECT_EQ(slots(), "ccccccc");
  EXPECT_FALSE(panelObject->activeSelf());
  EXPECT_EQ(DailyReward::CollectedRewards(), 7);
  // From 09:30, fifteen hours lead to 00:30 the next day. Less than 24 hours have passed, so it is
  // the change of date that counts.
  clockMoves(TimeSpan::FromHours(15));  // past midnight
  EXPECT_TRUE(panel->isAvailable());
  // No new panel was built: the existing one has put its slots and the stored count back to the
  // beginning.
  EXPECT_TRUE(slot(0).available());
  EXPECT_FALSE(slot(6).Collected());
  EXPECT_EQ(DailyReward::CollectedRewards(), 0);
}

// Both directions are clamped to 0 to 7: a stored 9 reads as 7, and writing -2 or 12 stores 0 or
// 7.
TEST_F(DailyRewardPanelTest, CollectedRewardsStaysWithinSeven) {
  store->SetInt("CollectedRewards", 9);
  EXPECT_EQ(DailyReward::CollectedRewards(), 7);
  DailyReward::SetCollectedRewards(-2);
  EXPECT_EQ(store->GetInt("CollectedRewards"), 0);
  DailyReward::SetCollectedRewards(12);
  EXPECT_EQ(store->GetInt("CollectedRewards"), 7);
}

TEST_F(DailyRewardPanelTest, CollectingADayMarksItsSlotWithoutPaying) {
  makePanel();
  GameData::SetCoins(10);
  struct Case {
    int day, slotIndex;
  };
  // Days count from 1 and are clamped to the calendar: day 3 is index 2, day 0 falls to the first
  // slot and day 9 to the last.
  for (const Case c : {Case{3, 2}, Case{0, 0}, Case{9, 6}}) {
    SCOPED_TRACE(c.day);
    panel->CollectReward(c.day);
    EXPECT_TRUE(slot(c.slotIndex).Collected());
  }
  EXPECT_EQ(DailyReward::CollectedRewards(), 3);
  EXPECT_EQ(GameData::Coins(), 10);
}

// ---- The stored countdown -----------------------------------------------------------------------

struct DayControlerTest : testing::RewardsWorld {
  int finished = 0;

  DayControler* makeCountdown() {
    GameObject* object = world.CreateObject("Countdown");
    auto* countdown = object->AddComponent<DayControler>();
    // The key and the listener are set before the first frame, because start-up already uses the
    // key.
    countdown->PrefsName = "WelcomeBackTimer";
    countdown->OnTimerFinish.AddListener([this] { ++finished; });
    loop.frames(1);  // it sets up when it starts
    return countdown;
  }
  // Stores the moment as the decimal text of its binary form. A negative span puts the start ahead
  // of the clock.
  void startedAgo(TimeSpan span) {
    store->SetString("WelcomeBackTimer", std::to_string(Format::ToBinary(DateTime::Now() - span)));
  }
};

TEST_F(DayControlerTest, EightHoursRunOutOneSecondAfterSevenFiftyNineFiftyEight) {
  startedAgo(TimeSpan(7, 59, 58));
  DayControler* countdown = makeCountdown();
  // 28800 s less the 28798 s gone, less one more second, leaves 1; a single second on the clock
  // then ends it.
  EXPECT_EQ(countdown->TimeLeft(), 1);
  EXPECT_TRUE(countdown->StartTimer);
  EXPECT_EQ(finished, 0);
  clockMoves(TimeSpan(0, 0, 1));
  loop.frames(1);
  EXPECT_FALSE(countdown->StartTimer);
  EXPECT_EQ(finished, 1);
  // Further frames at zero must not raise the event again.
  loop.frames(5);
  EXPECT_EQ(finished, 1);
}

TEST_F(DayControlerTest, TheStartMomentIsStoredWhenMissingAndOnReset) {
  DayControler* countdown = makeCountdown();
  const std::string stored = store->GetString("WelcomeBackTimer");
  EXPECT_LT(std::stoll(stored), 0);  // a local time carries the marker bit
  EXPECT_EQ(countdown->StartMoment(), DateTime::Now());
  EXPECT_EQ(countdown->TimeLeft(), 8 * 3600 - 1);
  clockMoves(TimeSpan(9, 0, 0));
  loop.frames(1);
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(countdown->GetTimeInSeconds(), 9 * 3600 - 1);
  // The reset takes the present moment as the new start, so the nine hours already gone no longer
  // count.
  countdown->ResetTimer();
  EXPECT_TRUE(countdown->StartTimer);
  EXPECT_EQ(countdown->TimeLeft(), 8 * 3600 - 1);
}

TEST_F(DayControlerTest, AStartInTheFutureLeavesMoreThanTheFullLength) {
  startedAgo(-TimeSpan(2, 0, 0));  // the clock was set back two hours
  DayControler* countdown = makeCountdown();
  // 28800 + 7200 - 1 = 35999: the time left is not capped at eight hours.
  EXPECT_EQ(countdown->TimeLeft(), 10 * 3600 - 1);
  EXPECT_TRUE(countdown->StartTimer);
}

TEST_F(DayControlerTest, AMissingKeyReadsAsMarch1922) {
  // Built without makeCountdown, whose frame would let start-up store the present moment under the
  // missing key.
  GameObject* object = world.CreateObject("Countdown");
  auto* countdown = object->AddComponent<DayControler>();
  countdown->PrefsName = "NeverWritten";
  EXPECT_EQ(countdown->StartMoment(), DateTime(1922, 3, 1));
  EXPECT_LT(countdown->TimeLeft(), 0);
}

TEST_F(DayControlerTest, TimeFormatWritesHoursMinutesAndSeconds) {
  struct Case {
    int seconds;
    const char* text;
  };
  // Hours are not wrapped at 24, so 360000 s gives 100; 3725 s is 1 h, 2 min and 5 s.
  for (const Case c : {Case{59, "00:00:59"}, Case{3725, "01:02:05"}, Case{28799, "07:59:59"}, Case{360000, "100:00:00"}}) {
    SCOPED_TRACE(c.seconds);
    EXPECT_EQ(DayControler::TimeFormat(c.seconds), c.text);
  }
}

}  // namespace
}  // namespace game
