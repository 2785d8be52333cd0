/*
 * Checks the three gift panels, the countdowns that gate them and the delayed gift sound. The
 * fixtures wire up objects by hand and activate a panel last, after which the tests run frames up
 * to chosen points of its opening, press a button, and compare coins, payouts and stored keys. The
 * timed gift and the welcome-back gift both restart their countdown when collected, so their tests
 * look at the stored start moment or the timer as well as the money. Frames advance by a tenth of
 * a second and leave the calendar clock where it is; clockMoves changes that one.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "game_flow/game_data.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/scene/animator.h"
#include "platform/scene/audio_source.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_graphics.h"
#include "rewards/day_controler.h"
#include "rewards/gif_sound.h"
#include "rewards/gift_open_obj.h"
#include "rewards/payouts.h"
#include "rewards/timer_control1.h"
#include "rewards/welcome_back.h"
#include "rewards/wellcome_back.h"
#include "rewards_clock.h"

namespace game {
namespace {

using namespace platform;

// The parent's active state does not matter here: the child is created on its own and then
// attached.
GameObject* child(World& world, GameObject* parent, const std::string& name) {
  GameObject* object = world.CreateObject(name);
  object->transform()->SetParent(parent->transform());
  return object;
}

// ---- The timed gift's countdown -----------------------------------------------------------------

struct TimedGiftTest : testing::RewardsWorld {
  GameObject* timerObject = nullptr;
  TimerControl1* timer = nullptr;
  Text* label = nullptr;
  int finished = 0;

  TimerControl1* makeTimer() {
    timerObject = world.CreateObject("GiftButton");
    // Inactive while it is wired, because activation can already finish the countdown and the
    // label and listener must be there by then.
    timerObject->SetActive(false);
    label = timerObject->AddComponent<Text>();
    timer = timerObject->AddComponent<TimerControl1>();
    timer->TimerText = {label};
    timer->OnTimerFinish.AddListener([this] { ++finished; });
    timerObject->SetActive(true);
    return timer;
  }
  // Stored as readable date text, unlike the binary number the other countdown keeps. A negative
  // span gives a start in the future.
  void startedAgo(TimeSpan span) { store->SetString("DailyRewardUnlock", Format::General(DateTime::Now() - span)); }
};

TEST_F(TimedGiftTest, FirstLaunchStoresTheStartAndCountsDownJustUnderEightHours) {
  makeTimer();
  EXPECT_EQ(store->GetString("DailyRewardUnlock"), "12/24/2026 09:30:00");
  EXPECT_TRUE(timer->StartTimer);
  EXPECT_FALSE(TimerControl1::GiftTimeComplete());
  loop.seconds(1.5);
  // 28800 - 1.5 = 28798.5 s, and the fraction is dropped: 7 h, 59 min, 58 s.
  EXPECT_EQ(label->text, "07:59:58");
  EXPECT_EQ(finished, 0);
}

TEST_F(TimedGiftTest, ACountdownOverWhenCreatedFinishesAtOnce) {
  struct Case {
    const char* name;
    std::string stored;
  };
  // Exactly eight hours already counts as over, and so does a text that cannot be read as a date,
  // so a damaged entry opens the gift instead of blocking it.
  const Case cases[] = {
      {"eight hours ago", Format::General(DateTime::Now().AddHours(-8))},
      {"across days", Format::General(DateTime::Now().AddDays(-3))},
      {"a text that is no date", "soon"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The counter belongs to the fixture and would otherwise carry over from the case before.
    finished = 0;
    store->SetString("DailyRewardUnlock", c.stored);
    makeTimer();
    // No frame has run since makeTimer, so the event came from the activation itself.
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(TimerControl1::GiftTimeComplete());
    EXPECT_FALSE(timer->StartTimer);
    EXPECT_EQ(label->text, "00:00:00");
    world.DestroyImmediate(timerObject);
  }
}

TEST_F(TimedGiftTest, TheLastSecondsRunOutToReady) {
  startedAgo(TimeSpan(7, 59, 59));
  makeTimer();
  // The time left is a float, hence the tolerance; 28800 - 28799 leaves one second, which the next
  // 1.2 s of frames use up.
  EXPECT_NEAR(timer->TimeLeft, 1.0f, 1e-3f);
  loop.seconds(1.2);
  // A countdown that runs out while shown ends on "Ready", whereas one already over at creation
  // shows "00:00:00".
  EXPECT_EQ(label->text, "Ready");
  EXPECT_EQ(finished, 1);
  EXPECT_TRUE(TimerControl1::GiftTimeComplete());
  // Resetting withdraws the completed state and stores a new start, so the full 28800 s are ahead
  // again.
  timer->ResetTimer();
  EXPECT_FALSE(TimerControl1::GiftTimeComplete());
  EXPECT_NEAR(timer->RemainingTimeToUnlock(), 8 * 3600.0f, 1.0f);
}

TEST_F(TimedGiftTest, AClockSetBackLeavesMoreThanTheWholeCountdown) {
  startedAgo(-TimeSpan(2, 0, 0));
  makeTimer();
  // 28800 + 7200 = 36000 s: a start in the future adds to the wait and is not cut back to eight
  // hours.
  EXPECT_NEAR(timer->RemainingTimeToUnlock(), 10 * 3600.0f, 1.0f);
  EXPECT_TRUE(timer->StartTimer);
}

TEST_F(TimedGiftTest, TheTimeShowsHoursOfTheDayMinutesAndSeconds) {
  makeTimer();
  struct Case {
    float seconds;
    const char* text;
  };
  // Hours wrap at 24 here: 30 h and 61 s shows as 06:01:01. Fractions are dropped, so 28798.4 s
  // ends in 58.
  for (const Case c : {Case{28798.4f, "07:59:58"}, Case{59, "00:00:59"}, Case{30 * 3600 + 61, "06:01:01"}}) {
    SCOPED_TRACE(c.seconds);
    std::string shown;
    timer->TimeFormation(c.seconds, shown);
    EXPECT_EQ(shown, c.text);
  }
  // D3 pads to three digits and a bare index prints the number as it is; a format it does not
  // handle, such as X, stays in the text as written.
  EXPECT_EQ(FormatClock("{0:D3}h {1} {2:X}", {7, 5, 1}), "007h 5 {2:X}");
}

// ---- The timed gift's panel ---------------------------------------------------------------------

struct TimedGiftPanelTest : TimedGiftTest {
  GameObject* panel = nullptr;
  GiftOpenObj* gift = nullptr;
  GameObject *after = nullptr, *before = nullptr, *timerText = nullptr;
  Animator* box = nullptr;

  // Needs makeTimer to have run first, because the panel is handed the fixture's timer pointer.
  void makePanel() {
    panel = world.CreateObject("TimedGift");
    panel->SetActive(false);
    gift = panel->AddComponent<GiftOpenObj>();
    after = child(world, panel, "AfterTime");
    before = child(world, panel, "BeforeTime");
    timerText = child(world, panel, "Timer");
    GameObject* boxObject = child(world, panel, "Box");
    box = boxObject->AddComponent<Animator>();
    gift->GiftBox = box;
    // The gift hangs under the box rather than the panel, and its scale is what the opening test
    // reads.
    gift->Gift_Give = child(world, boxObject, "Gift")->transform();
    gift->AfterTime_Items = after;
    gift->BeforeTime_Items = before;
    gift->TimerTxt = timerText;
    gift->DoubleRewardTxt = child(world, panel, "Double")->AddComponent<Text>();
    gift->_TimerControl1 = timer;
    panel->SetActive(true);
  }
  std::vector<PayoutEntry> paid() const { return Payouts::Entries(); }
};

TEST_F(TimedGiftPanelTest, BeforeTheTimeItShowsTheCountdownAndTheEarlyClaim) {
  makeTimer();
  makePanel();
  EXPECT_TRUE(timerText->activeSelf());
  EXPECT_TRUE(before->activeSelf());
  EXPECT_FALSE(after->activeSelf());
  // Twice the base gift of 200.
  EXPECT_EQ(gift->DoubleRewardTxt->text, "+400");
  loop.seconds(3);
  EXPECT_FALSE(after->activeSelf());  // the box stays shut

  // Moving the clock first makes the restarted countdown's stored start differ from the one
  // written at launch.
  clockMoves(TimeSpan(3, 0, 0));
  gift->ClaimBefore();
  EXPECT_FALSE(before->activeSelf());
  EXPECT_FALSE(timerText->activeSelf());
  EXPECT_EQ(store->GetString("DailyRewardUnlock"), "12/24/2026 12:30:00");  // the countdown starts again
  loop.seconds(2.0);
  EXPECT_TRUE(after->activeSelf());
}

TEST_F(TimedGiftPanelTest, OnceTheTimeIsUpTheBoxOpensAndCollectingPaysAndRestarts) {
  struct Case {
    const char* name;
    void (GiftOpenObj::*press)();
    int multiplier;
  };
  // Both buttons go through the same steps, so a member pointer picks the press and only the
  // multiplier differs.
  const Case cases[] = {{"collect", &GiftOpenObj::CollectClick, 1}, {"double", &GiftOpenObj::Claim2X, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Also overwrites the fresh start that the previous case's collection stored; without it the
    // second panel would come up still counting.
    startedAgo(TimeSpan(9, 0, 0));
    makeTimer();
    makePanel();
    EXPECT_FALSE(timerText->activeSelf() && before->activeSelf());
    // The opening begins after a pause of 0.5 s, so the trigger is set by now.
    loop.seconds(0.6);
    EXPECT_TRUE(box->IsTriggerSet("GifOpen"));
    loop.seconds(1.6);  // 0.5 + 0.7 + 0.2 + 0.4 s into the opening
    ASSERT_TRUE(after->activeSelf());
    EXPECT_FLOAT_EQ(gift->Gift_Give->localScale().x, 1.0f);
    // The payout list can already hold the entry of the first case, so its growth is checked, not
    // its size.
    const size_t before_ = paid().size();
    (gift->*c.press)();
    (gift->*c.press)();  // a second press while it closes pays nothing more
    ASSERT_EQ(paid().size(), before_ + 1);
    EXPECT_EQ(paid().back().source, "TimedGift");
    // The entry keeps the base amount and the multiplier apart: doubling leaves 200 here and
    // changes only the multiplier.
    EXPECT_EQ(paid().back().amount, 200);
    EXPECT_EQ(paid().back().multiplier, c.multiplier);
    EXPECT_FALSE(TimerControl1::GiftTimeComplete());
    EXPECT_TRUE(timer->StartTimer);
    loop.seconds(3.1);
    EXPECT_FALSE(panel->activeSelf());
    world.DestroyImmediate(panel);
    world.DestroyImmediate(timerObject);
  }
}

// ---- The welcome-back gift ----------------------------------------------------------------------

struct WelcomeBackTest : testing::RewardsWorld {
  GameObject* panel = nullptr;
  WelcomeBack* gift = nullptr;
  DayControler* countdown = nullptr;
  Text* amount = nullptr;
  GameObject* buttons = nullptr;

  void makePanel() {
    // The countdown sits on its own object, outside the panel, so it must be destroyed separately
    // at the end of a case.
    GameObject* timerObject = world.CreateObject("WelcomeTimer");
    countdown = timerObject->AddComponent<DayControler>();
    countdown->PrefsName = "WelcomeBackTime";
    panel = world.CreateObject("WelcomeBack");
    panel->SetActive(false);
    gift = panel->AddComponent<WelcomeBack>();
    amount = child(world, panel, "Amount")->AddComponent<Text>();
    buttons = child(world, panel, "Buttons");
    gift->GemTxt = amount;
    gift->AllBtns = buttons;
    gift->_DayControler = countdown;
    panel->SetActive(true);
  }
};

TEST_F(WelcomeBackTest, EachVisitOffersFiftyMore) {
  struct Case {
    const char* name;
    int storedVisits;  // 0: none stored yet
    bool doubled;
    int shown, paid, visitsAfter;
  };
  // The offer is 50 times the visit number, and a missing counter counts as visit 1. Visit 4
  // offers 4 x 50 = 200, or 400 doubled, and collecting stores 5.
  const Case cases[] = {
      {"the first visit", 0, false, 50, 50, 2},
      {"the fourth visit", 4, false, 200, 200, 5},
      {"the fourth visit, doubled", 4, true, 400, 400, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Removes the counter the previous case wrote, so that 0 really means no stored visit.
    store->DeleteKey("WelcomeCounter");
    if (c.storedVisits) store->SetInt("WelcomeCounter", c.storedVisits);
    makePanel();
    // Before the press the label shows the plain offer, so a doubled case expects half of its
    // final figure.
    EXPECT_EQ(amount->text, std::to_string(c.shown / (c.doubled ? 2 : 1)));
    EXPECT_FALSE(buttons->activeSelf());
    loop.seconds(2.3);  // 1 + 0.7 + 0.2 + 0.3 s: the buttons show
    EXPECT_TRUE(buttons->activeSelf());
    // Without this step the restarted countdown would have the same start moment as the one stored
    // when it was created, and the check below would prove nothing.
    clockMoves(TimeSpan(0, 10, 0));
    const int coins = GameData::Coins();
    c.doubled ? gift->Claim2X() : gift->CollectClick();
    gift->CollectClick();  // pays nothing more while it closes
    EXPECT_EQ(amount->text, std::to_string(c.shown));
    EXPECT_EQ(GameData::Coins() - coins, c.paid);
    EXPECT_EQ(store->GetInt("WelcomeCounter"), c.visitsAfter);
    EXPECT_FALSE(buttons->activeSelf());
    EXPECT_EQ(countdown->StartMoment(), DateTime::Now());  // the countdown to the next gift restarts
    // The two waits bracket the closing delay: still open at 4.9 s, gone at 5.1 s.
    loop.seconds(4.9);
    EXPECT_TRUE(panel->activeSelf());
    loop.seconds(0.2);
    EXPECT_FALSE(panel->activeSelf());
    world.DestroyImmediate(panel);
    world.DestroyImmediate(countdown->gameObject());
  }
}

// ---- The lucky gift -----------------------------------------------------------------------------

struct LuckyGiftTest : testing::RewardsWorld {
  GameObject* panel = nullptr;
  WellcomeBack* gift = nullptr;
  Transform* indicator = nullptr;
  Button *collect = nullptr, *collectMulti = nullptr;

  void makePanel() {
    panel = world.CreateObject("LuckyGift");
    panel->SetActive(false);
    gift = panel->AddComponent<WellcomeBack>();
    indicator = child(world, panel, "Indicator")->transform();
    gift->Indicator = indicator;
    collect = child(world, panel, "Collect")->AddComponent<Button>();
    collectMulti = child(world, panel, "CollectMulti")->AddComponent<Button>();
    gift->collect = collect;
    gift->collectMulti = collectMulti;
    GameObject* amount = child(world, panel, "RewardAmount");
    gift->RewardAmount = amount->AddComponent<Text>();
    amount->SetActive(false);
    gift->multiplyText = child(world, panel, "Multiplier")->AddComponent<Text>();
    // Two keys with slope 1 make a straight line from -1 to 1, so the indicator's x is simply the
    // phase times Distance.
    gift->Behavior = AnimationCurve({{-1, -1, 1, 1}, {1, 1, 1, 1}});
    gift->Distance = 140;
    // Phase units per second: the way from -1 to 1 takes 2 / 0.5 = 4 s.
    gift->speed = 0.5f;
    gift->minAmount = 100;
    gift->MaxAmount = 500;
    gift->mulipleOf = 50;
    panel->SetActive(true);
  }
};

TEST_F(LuckyGiftTest, TheMultiplierUnderTheIndicator) {
  makePanel();
  struct Case {
    float x;
    int multiply;
  };
  // The value depends on the distance from the middle. 35 itself already belongs to 4, and the
  // step from 4 to 3 lies between 93.3 and 93.4.
  for (const Case c : {Case{20, 5}, Case{-20, 5}, Case{34.9f, 5}, Case{35, 4}, Case{50, 4}, Case{93.3f, 4},
                       Case{93.4f, 3}, Case{-100, 3}}) {
    SCOPED_TRACE(c.x);
    EXPECT_EQ(gift->MultiplierAt(c.x), c.multiply);
  }
}

TEST_F(LuckyGiftTest, TheIndicatorSlidesToAndFro) {
  makePanel();
  std::set<int> seen;
  float lowest = 0, highest = 0;
  for (int i = 0; i < 60; ++i) {  // six seconds: one and a half sweeps
    loop.frames(1);
    lowest = std::min(lowest, indicator->localPosition().x);
    highest = std::max(highest, indicator->localPosition().x);
    seen.insert(gift->multiply);
    EXPECT_EQ(gift->multiplyText->text, "X" + std::to_string(gift->multiply));
  }
  // A frame moves the indicator by 0.1 x 0.5 x 140 = 7, so the ends at 140 may be missed by a few
  // units; 130 leaves room for that.
  EXPECT_LT(lowest, -130);
  EXPECT_GT(highest, 130);
  EXPECT_EQ(seen, (std::set<int>{3, 4, 5}));
}

TEST_F(LuckyGiftTest, RandomGiftsAreStepsOfTheRange) {
  makePanel();
  std::set<int> drawn;
  for (int i = 0; i < 400; ++i) drawn.insert(gift->RandomGift());
  // The upper bound is left out: steps of 50 from 100 stop at 450, giving eight values, and 400
  // draws make missing one of them very unlikely.
  EXPECT_EQ(drawn, (std::set<int>{100, 150, 200, 250, 300, 350, 400, 450}));
  // A step of zero yields 0 instead of a division by zero.
  gift->mulipleOf = 0;
  EXPECT_EQ(gift->RandomGift(), 0);
}

TEST_F(LuckyGiftTest, TheVideoCollectStopsTheIndicatorAndPaysWhatIsShownOnce) {
  makePanel();
  loop.seconds(0.5);
  gift->CollectReward2x();
  const float stoppedAt = indicator->localPosition().x;
  // Taken at the press, since the payment must use the multiplier on which the indicator stopped.
  const int multiply = gift->multiply;
  gift->CollectReward();  // a second press while it opens changes nothing
  loop.seconds(1.6);      // 0.2 + 0.9 + 0.4 s: the amount shows and the buttons stop
  EXPECT_FLOAT_EQ(indicator->localPosition().x, stoppedAt);
  EXPECT_FALSE(collect->interactable);
  EXPECT_FALSE(collectMulti->interactable);
  ASSERT_TRUE(gift->RewardAmount->gameObject()->activeSelf());
  EXPECT_EQ(gift->RewardAmount->text, std::to_string(gift->randomAmount * multiply));
  // The amount is on show but not yet paid at this point, so the coins read here are those from
  // before the payment.
  const int coins = GameData::Coins();
  loop.seconds(0.6);
  EXPECT_EQ(GameData::Coins() - coins, gift->randomAmount * multiply);
  EXPECT_EQ(Payouts::Entries().back().source, "LuckyGift");
  EXPECT_EQ(Payouts::Entries().back().multiplier, multiply);
  loop.seconds(3.1);
  EXPECT_FALSE(panel->activeSelf());
  // Compared again after closing, to show that neither the second press nor the closing added
  // coins.
  EXPECT_EQ(GameData::Coins() - coins, gift->randomAmount * multiply);
}

// ---- The gift sound -----------------------------------------------------------------------------

TEST_F(TimedGiftTest, TheGiftSoundPlaysSevenTenthsOfASecondLater) {
  // The clip lasts 0.6 s, so it is still playing when the last check looks at the source.
  AudioClip::Create("gift_open_test", 0.6f);
  GameObject* object = world.CreateObject("GifSound");
  auto* source = object->AddComponent<AudioSource>();
  source->clip = AudioClip::Find("gift_open_test");
  auto* sound = object->AddComponent<GifSound>();
  sound->GifOpen = source;
  sound->StartSequence(sound->GifSoundPlay());
  // Six frames are 0.6 s and two more make 0.8 s. The checks avoid the seventh frame, where adding
  // up tenths could land on either side of 0.7 s.
  loop.frames(6);
  EXPECT_FALSE(source->isPlaying());
  loop.frames(2);
  EXPECT_TRUE(source->isPlaying());
}

}  // namespace
}  // namespace game
