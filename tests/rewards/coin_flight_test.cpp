/*
 * Checks coins that fly from a generator to a target, and the ledger that records payouts and
 * purchases. Generate takes hidden coins from a fixed pool one after another; a coin pops in,
 * waits, flies, shrinks and is hidden, which makes it free for reuse. The tests follow this
 * through the active flags and positions of the pooled coins and through the vibrations recorded
 * by the test device. Timing matters throughout, because checks are placed between known moments
 * of a flight.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "game_flow/game_data.h"
#include "game_flow/game_manager.h"
#include "platform/scene/camera.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/outside/device.h"
#include "platform/store/store.h"
#include "rewards/coins_generator.h"
#include "rewards/payouts.h"

namespace game {
namespace {

using namespace platform;

// A generator at the origin with a pool of ten coins, flying to a counter at (300, 500), on a world
// stepped at 50 frames a second.
struct CoinFlightTest : ::testing::Test {
  // Members are destroyed in reverse order, so the scope that points Prefs at this store ends
  // before the store itself is freed.
  std::unique_ptr<KeyValueStore> store = KeyValueStore::InMemory();
  Prefs::ScopedUse useStore{store.get()};
  TestDevice device;
  World world;
  FrameLoop loop{world, 0.02};
  CoinsGenerator* generator = nullptr;
  Transform* counter = nullptr;

  void SetUp() override {
    Devices::Use(&device);
    counter = world.CreateObject("Counter")->transform();
    counter->setPosition(Vec3(300, 500, 0));
    GameObject* coin = world.CreateObject("Coin");
    MoveCoins* template_ = coin->AddComponent<MoveCoins>();
    template_->speed = 2;  // half a second of flight
    template_->Delay = 0.2f;
    coin->SetActive(false);
    generator = world.CreateObject("Generator")->AddComponent<CoinsGenerator>();
    generator->coin1 = template_;
    generator->endingPosition = counter;
    generator->totalNumOfCoins = 4;
    generator->PollingArray.resize(10);
    // Awake puts a copy of coin1 into each of the ten empty slots, so the template and the pool
    // size have to be set before this call.
    generator->Awake();  // as a scene load wakes it, with its fields set
  }
  void TearDown() override { Devices::Use(nullptr); }

  // An active coin is in use and a hidden one is free, so this is also the number of pool slots
  // taken.
  int flying() const {
    int n = 0;
    for (const Ref<MoveCoins>& coin : generator->PollingArray) n += coin->gameObject()->activeSelf() ? 1 : 0;
    return n;
  }
  // Vibrations are told apart by length, compared as text: 20 marks the start of a flight and 10 a
  // coin that has arrived.
  int buzzes(int ms) const {
    int n = 0;
    for (const DeviceCall& call : device.Calls("Vibrate")) n += call.argument == std::to_string(ms) ? 1 : 0;
    return n;
  }
};

TEST_F(CoinFlightTest, ThePoolHoldsHiddenCopiesOfTheCoinUnderTheGenerator) {
  ASSERT_EQ(generator->PollingArray.size(), 10u);
  for (const Ref<MoveCoins>& coin : generator->PollingArray) {
    ASSERT_TRUE(coin);
    EXPECT_NE(coin.get(), generator->coin1.get());
    EXPECT_EQ(coin->transform()->parent(), generator->transform());
    EXPECT_FALSE(coin->gameObject()->activeSelf());
  }
  // With the whole pool free the first slot is handed out, which is why other tests follow
  // PollingArray[0] as the first coin.
  EXPECT_EQ(generator->getFromPool(), generator->PollingArray[0].get());
}

TEST_F(CoinFlightTest, EveryCoinFliesFromTheScatterToTheCounterAndIsFreeAgain) {
  // A count of -1 keeps totalNumOfCoins, here 4.
  generator->Generate(-1);
  EXPECT_EQ(buzzes(20), 1);
  MoveCoins* first = generator->PollingArray[0].get();
  ASSERT_TRUE(loop.until([&] { return flying() == 1; }, 1));
  // Frames are 0.02 s apart, so a coin due at 0.125 s is seen a little off that time; the
  // tolerance allows for about two frames.
  EXPECT_NEAR(world.clock().time, 0.125, 0.05);  // one coin every eighth of a second
  const Vec3 popped = first->transform()->localPosition();
  EXPECT_LE(std::abs(popped.x), 5.0f);
  EXPECT_LE(std::abs(popped.y), 5.0f);
  EXPECT_EQ(popped.z, 0.0f);
  // Popped in and waiting where it appeared.
  loop.seconds(0.25);
  EXPECT_EQ(first->transform()->localScale(), Vec3(1, 1, 1));
  EXPECT_EQ(first->transform()->localPosition(), popped);
  // On its way: between where it popped in and the counter.
  loop.seconds(0.3);
  // About 0.55 s after popping in, with the 0.2 s wait over and the half-second flight under way,
  // x must be well between the scatter near 0 and the counter at 300.
  const Vec3 halfway = first->transform()->position();
  EXPECT_GT(halfway.x, 50.0f);
  EXPECT_LT(halfway.x, 250.0f);
  ASSERT_TRUE(loop.until([&] { return first->transform()->position() == counter->position(); }, 1));
  EXPECT_EQ(first->transform()->localScale(), Vec3(1, 1, 1));
  // Then it shrinks into the counter and goes, with a short buzz for each coin.
  ASSERT_TRUE(loop.until([&] { return flying() == 0; }, 3));
  EXPECT_EQ(buzzes(10), 4);
  // A scale of 0 picks out the coins that flew. The other slots were not needed and never went to
  // the counter, so they are skipped.
  for (const Ref<MoveCoins>& coin : generator->PollingArray) {
    if (coin->transform()->localScale().x == 0) {
      EXPECT_EQ(coin->transform()->position(), counter->position());
    }
  }
}

TEST_F(CoinFlightTest, ACountGivenToAFlightStaysForTheNextOnes) {
  generator->Generate(2);
  EXPECT_EQ(generator->totalNumOfCoins, 2);
  // 200 frames are 4 seconds, ample for two coins that start by 0.25 s and stay in the air for
  // about 1.3 s.
  loop.frames(200);
  EXPECT_EQ(buzzes(10), 2);
  generator->Generate(-1);
  EXPECT_EQ(generator->totalNumOfCoins, 2);
  loop.frames(200);
  EXPECT_EQ(buzzes(10), 4);
}

TEST_F(CoinFlightTest, AFlightLargerThanThePoolStopsWhenEveryCoinIsInTheAir) {
  // Set on the pooled copies, since they already exist and a change to the template would come too
  // late for them.
  for (const Ref<MoveCoins>& coin : generator->PollingArray) coin->Delay = 0.5f;  // each in the air 1.6 s
  generator->Generate(15);
  ASSERT_TRUE(loop.until([&] { return flying() == 10; }, 2));
  // The tenth coin leaves at about 1.25 s, so this stops near 1.4 s: after the eleventh was due at
  // 1.375 s, and before the first coin is free again at about 1.725 s.
  loop.seconds(0.15);  // the eleventh is due while all ten still fly
  EXPECT_EQ(flying(), 10);
  loop.seconds(3);
  EXPECT_EQ(flying(), 0);
  // By now the pool has long been free, so this extra wait shows that the dropped coins are not
  // launched later.
  loop.seconds(2);
  EXPECT_EQ(flying(), 0);
  EXPECT_EQ(buzzes(10), 10);  // the other five were dropped
}

TEST_F(CoinFlightTest, ACoinWithoutATargetShrinksWhereItPoppedIn) {
  generator->endingPosition = nullptr;
  generator->Generate(1);
  MoveCoins* coin = generator->PollingArray[0].get();
  ASSERT_TRUE(loop.until([&] { return flying() == 1; }, 1));
  const Vec3 popped = coin->transform()->position();
  loop.seconds(1);
  EXPECT_EQ(coin->transform()->position(), popped);
  EXPECT_LT(coin->transform()->localScale().x, 1.0f);
  ASSERT_TRUE(loop.until([&] { return flying() == 0; }, 1));
  EXPECT_EQ(coin->transform()->position(), popped);
}

TEST_F(CoinFlightTest, AFlightOfAHiddenGeneratorDoesNotRun) {
  generator->gameObject()->SetActive(false);
  generator->Generate(-1);
  // Shown again before any frame runs. Had the flight only been put on hold, its coins would land
  // within the 4 seconds that follow.
  generator->gameObject()->SetActive(true);
  loop.frames(200);
  EXPECT_EQ(buzzes(10), 0);
}

TEST_F(CoinFlightTest, ANamedTargetTakesThePlaceOfTheDefault) {
  Transform* chest = world.CreateObject("Chest")->transform();
  chest->setPosition(Vec3(-200, 100, 0));
  // The generator's endingPosition is still the counter, so reaching the chest shows that the
  // argument wins over it.
  generator->Generate(chest, 1);
  MoveCoins* coin = generator->PollingArray[0].get();
  ASSERT_TRUE(loop.until([&] { return flying() == 1; }, 1));
  ASSERT_TRUE(loop.until([&] { return coin->transform()->position() == chest->position(); }, 2));
  EXPECT_EQ(coin->target.get(), chest);
}

TEST_F(CoinFlightTest, ACoinBoundForTheWorldFliesToWhereTheMainCameraShowsItAndFollowsItThere) {
  GameManager* manager = world.CreateObject("GameManager")->AddComponent<GameManager>();
  Camera* camera = world.CreateObject("Main Camera")->AddComponent<Camera>();
  manager->MainCamera = camera;
  Transform* chest = world.CreateObject("Chest")->transform();
  chest->setPosition(Vec3(1, 2, 10));
  for (const Ref<MoveCoins>& coin : generator->PollingArray) coin->IsWordPosition = true;
  generator->Generate(chest, 1);
  MoveCoins* coin = generator->PollingArray[0].get();
  // Worked out afresh at each call, so the expected point moves with the chest. Depth is dropped
  // because the coin flies in the plane z = 0.
  auto onScreen = [&] {
    const Vec3 p = camera->WorldToScreenPoint(chest->position());
    return Vec3(p.x, p.y, 0);
  };
  ASSERT_TRUE(loop.until([&] { return flying() == 1; }, 1));
  ASSERT_TRUE(loop.until([&] { return coin->transform()->position() == onScreen(); }, 2));
  // Guards the test itself: if both points were equal, a coin that ignored the camera would pass
  // too.
  EXPECT_NE(onScreen(), chest->position());
  chest->setPosition(Vec3(-1, 0, 12));  // it moves while the coin shrinks into it
  loop.frames(2);
  EXPECT_EQ(coin->transform()->position(), onScreen());
}

// The ledger of a run: payouts add to the balance, purchases take from it, and each notes the
// balance right after.
TEST_F(CoinFlightTest, TheLedgerNotesEveryPayoutAndPurchaseWithTheBalanceAfterIt) {
  GameData::SetCoins(100);
  Payouts::Pay("MultiReward", 400, 3);
  Payouts::Spend("UpgradeSpeed", 1000);
  // Starting from 100, the balance goes to 100 + 400 * 3 = 1300, then 300 after the purchase, and
  // 300 - 500 is held at 0. A negative payout still goes to Entries, not Spending.
  Payouts::Pay("Tax", -500);  // the balance never goes below 0
  ASSERT_EQ(Payouts::Entries().size(), 2u);
  EXPECT_EQ(Payouts::Entries()[0].source, "MultiReward");
  // The entry keeps the amount before multiplying; only the balance shows the full 1200.
  EXPECT_EQ(Payouts::Entries()[0].amount, 400);
  EXPECT_EQ(Payouts::Entries()[0].multiplier, 3);
  EXPECT_EQ(Payouts::Entries()[0].coins, 1300);
  ASSERT_EQ(Payouts::Spending().size(), 1u);
  EXPECT_EQ(Payouts::Spending()[0].price, 1000);
  EXPECT_EQ(Payouts::Spending()[0].coins, 300);
  EXPECT_EQ(Payouts::Entries()[1].coins, 0);
  EXPECT_EQ(GameData::Coins(), 0);
}

}  // namespace
}  // namespace game
