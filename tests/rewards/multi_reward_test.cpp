/*
 * Checks the two ways a finished level's earnings can be multiplied: by an indicator sliding over
 * a scale, and by a fixed factor of five offered beside the plain earnings. The fixtures set the
 * earnings on the manager before activating the panel, because the panel takes its price when it
 * shows. Tests then press or reward directly, with no real video, and follow the effects through
 * coins, payout entries, sent events and scene loads. Timing matters throughout: a watched video
 * holds the indicator for three seconds, and a paid reward reloads the scene after another delay.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "game_flow/game_data.h"
#include "platform/core/transform.h"
#include "platform/ui/ui_graphics.h"
#include "rewards/multi_reward.h"
#include "rewards/payouts.h"
#include "rewards/rewards_scene.h"

namespace game {
namespace {

using namespace platform;

// The sliding multiplier over a scale of half-width 300, with the level's earnings at 400.
struct SlidingMultiplierTest : RewardsScene {
  MultiReward_OnVideo* slider = nullptr;
  Transform* indicator = nullptr;
  Text* amount = nullptr;
  Text* times = nullptr;

  SlidingMultiplierTest() {
    // Must come before the activation below, or the offer would not be built on 400.
    manager->TempTotalCash = 400;
    GameObject* panel = world.CreateObject("Multiplier");
    panel->SetActive(false);
    slider = panel->AddComponent<MultiReward_OnVideo>();
    indicator = world.CreateObject("Indicator")->transform();
    amount = world.CreateObject("Amount")->AddComponent<Text>();
    times = world.CreateObject("Times")->AddComponent<Text>();
    slider->Indicator = indicator;
    slider->AmountTxt = amount;
    slider->multipleText = times;
    slider->MultiBtn = button("Claim");
    slider->NormalBtn = button("Next");
    panel->SetActive(true);  // the result screen shows
  }
  // Holds the indicator at a phase (x = phase x 300) for a frame.
  void holdAt(float phase) {
    // With no speed the phase stays as set, and the frame then derives position, multiplier and
    // texts from it.
    slider->speed = 0;
    slider->value = phase;
    loop.frames(1);
  }
};

TEST_F(SlidingMultiplierTest, TheMultiplierUnderTheIndicatorSetsTheOffer) {
  // These starting values are read before holdAt, which overwrites the phase.
  EXPECT_EQ(slider->PriceAmount, 400);
  EXPECT_EQ(slider->value, -1.0f);
  EXPECT_EQ(slider->dir, 1.0f);
  struct Case {
    float x;
    int multiply;
  };
  // The scale is symmetric: 50 to either side gives 5, 150 gives 3 and 250 gives 2. At 150 the
  // phase is 0.5 and the offer 3 x 400 = 1200.
  for (const Case& c : {Case{50, 5}, Case{-50, 5}, Case{150, 3}, Case{-150, 3}, Case{250, 2}, Case{-250, 2}}) {
    SCOPED_TRACE(c.x);
    holdAt(c.x / 300);
    EXPECT_NEAR(indicator->localPosition().x, c.x, 0.01f);
    EXPECT_EQ(slider->multiply, c.multiply);
    EXPECT_EQ(amount->text, "+" + std::to_string(c.multiply * 400));
    EXPECT_EQ(times->text, "X" + std::to_string(c.multiply));
  }
}

TEST_F(SlidingMultiplierTest, TheIndicatorTurnsAtEitherEndOfTheScale) {
  slider->speed = 1;  // two seconds from one end to the other
  float widest = 0;
  auto slide = [&](double seconds) {
    // Frames are run one at a time so the widest position between turns is seen as well; adding
    // 0.5 rounds the frame count, which truncation could make one too small.
    for (int i = 0; i < static_cast<int>(seconds / 0.02 + 0.5); ++i) {
      loop.frames(1);
      widest = std::max(widest, std::abs(indicator->localPosition().x));
    }
  };
  // From -1 the phase reaches 1 after 2 s and is back at 0.5 half a second later, heading left.
  slide(2.5);  // past the right end and back
  EXPECT_EQ(slider->dir, -1.0f);
  EXPECT_NEAR(slider->value, 0.5f, 0.1f);
  // From 0.5 it needs 1.5 s to reach -1, and the last half second brings it up to -0.5.
  slide(2);  // past the left end
  EXPECT_EQ(slider->dir, 1.0f);
  EXPECT_NEAR(slider->value, -0.5f, 0.1f);
  // The indicator may not overshoot the scale, yet it has to come close to its ends.
  EXPECT_LE(widest, 300.0f);
  EXPECT_GT(widest, 290.0f);
}

TEST_F(SlidingMultiplierTest, AVideoThatDoesNotPayLetsTheIndicatorMoveOnAfterThreeSeconds) {
  loop.seconds(0.5);
  slider->OnPressWatchVideo();
  const float stopped = indicator->localPosition().x;
  // Together with the next wait this brackets the three seconds: still held at 2.9 s, released at
  // 3.1 s.
  loop.seconds(2.9);
  EXPECT_EQ(slider->dir, 0.0f);
  EXPECT_EQ(indicator->localPosition().x, stopped);
  loop.seconds(0.2);
  EXPECT_EQ(slider->dir, 1.0f);
  loop.frames(2);
  EXPECT_NE(indicator->localPosition().x, stopped);
  EXPECT_TRUE(Payouts::Entries().empty());
}

TEST_F(SlidingMultiplierTest, ARewardPaysTheEarningsTimesTheMultiplierAndReloadsTheSceneThreeSecondsLater) {
  GameData::SetCoins(100);
  GameData::SetVisibleLevelId(6);
  // Phase 0.5 is x = 150, where the multiplier is 3, so the payment is 400 x 3 = 1200.
  holdAt(150.0f / 300);
  slider->OnPressWatchVideo();
  loop.seconds(1);
  slider->Rewarded();
  EXPECT_EQ(GameData::Coins(), 100 + 1200);
  ASSERT_EQ(Payouts::Entries().size(), 1u);
  EXPECT_EQ(Payouts::Entries()[0].source, "MultiReward");
  EXPECT_EQ(Payouts::Entries()[0].amount, 400);
  EXPECT_EQ(Payouts::Entries()[0].multiplier, 3);
  EXPECT_FALSE(slider->MultiBtn->interactable);
  EXPECT_FALSE(slider->NormalBtn->interactable);
  EXPECT_TRUE(sentGameData("LVL_6", "MultiReward"));
  const size_t loads = scenes.loads().size();
  // Now 3.5 s after the press, past the moment at which an unpaid video would have set the
  // direction back to 1.
  loop.seconds(2.5);  // the cancelled resume does not start the indicator again
  EXPECT_EQ(slider->dir, 0.0f);
  EXPECT_EQ(scenes.loads().size(), loads);
  // 3.1 s after the reward, which is when the reload is due; the press itself does not start that
  // delay.
  loop.seconds(0.6);
  ASSERT_EQ(scenes.loads().size(), loads + 1);
  EXPECT_EQ(scenes.loads().back(), "GamePlay");
}

// The fixed multiplier: x5 for a video or the plain earnings of 300, while a bar empties.
struct FixedMultiplierTest : RewardsScene {
  MultiRewardOnVideo* offer = nullptr;
  Image* bar = nullptr;
  Text* multiple = nullptr;
  Text* normal = nullptr;

  FixedMultiplierTest() {
    // Set before the panel is activated; five times 300 gives the 1500 on the video offer.
    manager->TempTotalCash = 300;
    GameObject* panel = world.CreateObject("FixedMultiplier");
    panel->SetActive(false);
    offer = panel->AddComponent<MultiRewardOnVideo>();
    bar = world.CreateObject("Bar")->AddComponent<Image>();
    multiple = world.CreateObject("Multiple")->AddComponent<Text>();
    normal = world.CreateObject("Normal")->AddComponent<Text>();
    offer->Bar = bar;
    offer->MultipleText = multiple;
    offer->NoramlText = normal;
    offer->MultiBtn = button("Claim");
    offer->NormalBtn = button("Plain");
    panel->SetActive(true);
  }
};

TEST_F(FixedMultiplierTest, ShowsBothOffersAndABarThatEmptiesInFiveSeconds) {
  EXPECT_EQ(multiple->text, "1500");
  EXPECT_EQ(normal->text, "300");
  EXPECT_TRUE(offer->MultiBtn->interactable);
  EXPECT_TRUE(offer->NormalBtn->interactable);
  loop.seconds(2.5);
  // Half of the five seconds are gone, so half the bar is left; the tolerance covers the length of
  // a frame.
  EXPECT_NEAR(bar->fillAmount(), 0.5f, 0.02f);
  loop.seconds(2.6);
  EXPECT_EQ(bar->fillAmount(), 0.0f);
  EXPECT_TRUE(Payouts::Entries().empty());  // nothing happens when it empties
}

TEST_F(FixedMultiplierTest, TheVideoPaysFiveTimesTheEarningsAndStopsTheBar) {
  loop.seconds(1);
  offer->Rewarded();
  // Read right after the reward, to compare with the bar a second later.
  const float left = bar->fillAmount();
  EXPECT_EQ(GameData::Coins(), 1500);
  EXPECT_FALSE(offer->MultiBtn->interactable);
  EXPECT_FALSE(offer->NormalBtn->interactable);
  EXPECT_TRUE(sentGameData("LVL_0", "MultiReward"));
  loop.seconds(1);
  EXPECT_EQ(bar->fillAmount(), left);
  const size_t loads = scenes.loads().size();
  // With the second already waited this makes 3.1 s since the reward.
  loop.seconds(2.1);
  EXPECT_EQ(scenes.loads().size(), loads + 1);  // the next level
}

TEST_F(FixedMultiplierTest, ThePlainEarningsLeaveTheVideoOfferOpenUntilTheReload) {
  offer->NormalReward();
  EXPECT_EQ(GameData::Coins(), 300);
  EXPECT_FALSE(offer->NormalBtn->interactable);
  // Taking the plain earnings disables only its own button, so a video reward before the reload is
  // paid on top.
  EXPECT_TRUE(offer->MultiBtn->interactable);
  EXPECT_FALSE(sentGameData("LVL_0", "MultiReward"));
  loop.seconds(1);
  offer->Rewarded();
  // Two separate entries, in the order they were paid: 300 plain, then 300 x 5.
  EXPECT_EQ(GameData::Coins(), 300 + 1500);
  ASSERT_EQ(Payouts::Entries().size(), 2u);
  EXPECT_EQ(Payouts::Entries()[0].source, "NormalReward");
  EXPECT_EQ(Payouts::Entries()[1].multiplier, 5);
}

}  // namespace
}  // namespace game
