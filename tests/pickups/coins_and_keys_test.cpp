// Coins, taxes and keys on the track.

#include <string>

#include "effects/move_to_wards.h"
#include "game_flow/game_data.h"
#include "pickups/cash_pick.h"
#include "pickups/key.h"
#include "pickups/key_bar.h"
#include "pickups_scene.h"
#include "platform/physics/box_collider.h"
#include "platform/content/content.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/scene/camera.h"
#include "rewards/coins_generator.h"
#include "rewards/payouts.h"

namespace game::testing {
namespace {

class CoinsAndTaxes : public PickupsScene {};

TEST_F(CoinsAndTaxes, ATaxNeverTakesTheBalanceBelowZeroButTheLevelsTallyLosesItAll) {
  loadWith(R"({"template": "prefabs/pickups/coin", "name": "Coin", "transform": {"position": [0, 0, 6]},
               "override": {"CashPick": {"value": 20}}},
              {"template": "prefabs/pickups/tax", "name": "Tax", "transform": {"position": [0, 0, 12]},
               "override": {"CashPick": {"value": 50}}})");
  // The coin brings the balance from 10 to 30 and the tally from 0 to 20. The tax of 50 then stops
  // the balance at 0 but takes the tally to 20 - 50 = -30.
  GameData::SetCoins(10);
  GameData::Temp_Coins() = 0;
  startRun();
  // One second brings her past the coin at z 6 but not yet to the tax at z 12, so the two changes
  // can be checked apart.
  seconds(1);
  EXPECT_EQ(GameData::Coins(), 30);
  EXPECT_EQ(GameData::Temp_Coins(), 20);
  EXPECT_FALSE(object("Coin")->activeSelf());
  seconds(1);
  EXPECT_EQ(GameData::Coins(), 0);
  EXPECT_EQ(GameData::Temp_Coins(), -30);
  EXPECT_FALSE(object("Tax")->activeSelf());

  // Back through both: they are gone and take nothing more.
  player->transform()->setPosition(platform::Vec3(0, 0, 2));
  seconds(2);
  // Without this check the unchanged amounts would prove nothing: she might not have walked over
  // both places again.
  ASSERT_GT(position().z, 13);
  EXPECT_EQ(GameData::Coins(), 0);
  EXPECT_EQ(GameData::Temp_Coins(), -30);
  EXPECT_EQ(cash().totalCash, 0);  // coins are not carried cash
}

// A coin sends one coin from where it shows on the screen to the coin counter; both it and a tax
// go through the ledger of payouts.
TEST_F(CoinsAndTaxes, ACoinFliesOneCoinFromWhereItShowsToTheCounter) {
  loadWith(R"({"template": "prefabs/pickups/coin", "name": "Coin", "transform": {"position": [0, 0, 6]},
               "override": {"CashPick": {"value": 20}}},
              {"template": "prefabs/pickups/tax", "name": "Tax", "transform": {"position": [0, 0, 12]},
               "override": {"CashPick": {"value": 50}}})");
  platform::GameObject* coin = world.CreateObject("Coin");
  coin->AddComponent<MoveCoins>();
  coin->SetActive(false);
  platform::Transform* counter = world.CreateObject("Counter")->transform();
  counter->setPosition(platform::Vec3(40, 900, 0));
  CoinsGenerator* generator = world.CreateObject("CashOnCanvas")->AddComponent<CoinsGenerator>();
  generator->coin1 = coin->GetComponent<MoveCoins>();
  generator->endingPosition = counter;
  generator->randomDifference = 0;
  generator->totalNumOfCoins = 5;  // a pickup asks for one whatever the count
  generator->PollingArray.resize(3);
  generator->Awake();
  manager->CashOnCanvas = generator;
  GameData::SetCoins(10);
  startRun();
  // Waits for the moment the coin is taken, at most 2 s, because the camera moves on with her and
  // the coin's place on the screen soon changes.
  ASSERT_TRUE(loop.until([&] { return !object("Coin")->activeSelf(); }, 2));
  // Where the coin shows through the camera, which has followed her for a frame since.
  const platform::Vec3 where = manager->MainCamera->WorldToScreenPoint(object("Coin")->transform()->position());
  EXPECT_NEAR(generator->transform()->position().x, where.x, 10.0f);
  EXPECT_NEAR(generator->transform()->position().y, where.y, 20.0f);
  EXPECT_EQ(generator->totalNumOfCoins, 1);
  seconds(1.5);
  // A coin that was sent off has the counter as its target; the array holds three, and just one
  // may match.
  int flown = 0;
  for (const platform::Ref<MoveCoins>& c : generator->PollingArray) flown += c->target.get() == counter ? 1 : 0;
  EXPECT_EQ(flown, 1);
  // The same 1.5 s also took her through the tax. An entry's coins is the balance after it: 10 +
  // 20 = 30, then 0. Its amount is the full -50 although just 30 could be taken.
  ASSERT_EQ(Payouts::Entries().size(), 2u);
  EXPECT_EQ(Payouts::Entries()[0].source, "CashPick");
  EXPECT_EQ(Payouts::Entries()[0].amount, 20);
  EXPECT_EQ(Payouts::Entries()[0].coins, 30);
  EXPECT_EQ(Payouts::Entries()[1].source, "Tax");
  EXPECT_EQ(Payouts::Entries()[1].amount, -50);
  EXPECT_EQ(Payouts::Entries()[1].coins, 0);
}

// The three slots stand 100 apart in x, so an icon's target x alone tells which slot it is heading
// for.
constexpr const char* kKeyBar = R"({"name": "Bar", "components": [{"type": "KeyBar",
    "keys": [{"ref": "Bar/K1"}, {"ref": "Bar/K2"}, {"ref": "Bar/K3"}]}],
  "children": [{"name": "K1", "transform": {"position": [100, 500, 0]}},
               {"name": "K2", "transform": {"position": [200, 500, 0]}},
               {"name": "K3", "transform": {"position": [300, 500, 0]}}]})";

class Keys : public PickupsScene {
 protected:
  // Extra objects are pasted right behind the bar's, so a non-empty text has to begin with a
  // comma. The bar is handed to the manager before the run starts.
  void loadKeys(const std::string& more = "") {
    loadWith(std::string(kKeyBar) + more);
    manager->m_Keybar = object("Bar")->GetComponent<KeyBar>();
    startRun();  // the in-run screen is shown
  }
  // A key icon as a taken key sends it, from the middle of the in-run screen.
  MoveToWards* fly() {
    auto* icon = PickableManager::Instance()->getPickable(PickableTypes::Key);
    platform::GameObject* copy = platform::Instantiate(icon, platform::Vec3(0, 0, 0), platform::math::Identity(),
                                                       manager->GamePlayScreen->transform());
    copy->SetActive(true);
    return copy->GetComponent<MoveToWards>();
  }
  int iconsShown() const {
    int n = 0;
    for (const char* k : {"Bar/K1", "Bar/K2", "Bar/K3"}) n += object(k)->activeSelf() ? 1 : 0;
    return n;
  }
};

TEST_F(Keys, AnIconFliesToTheSlotOfTheCountAndCountsOnArrival) {
  struct Case {
    int held;
    float slotX;
    int shownAfter;
  };
  // With 0, 1 or 2 keys held the icon goes to the first, second or third slot. From 3 on it goes
  // to the last one: the count still rises, 5 to 6, while the bar stays at three icons.
  const Case cases[] = {{0, 100, 1}, {1, 200, 2}, {2, 300, 3}, {3, 300, 3}, {5, 300, 3}};
  loadKeys();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.held);
    manager->SetKeys(c.held);
    // Held by a Ref, which turns empty when the icon is destroyed; the check after its arrival
    // relies on that.
    platform::Ref<MoveToWards> icon = fly();
    seconds(0.6);  // 0.1 s before it sets off, then half way
    ASSERT_TRUE(icon);
    EXPECT_FLOAT_EQ(icon->targetPos.x, c.slotX);
    // Half of the one-second flight from x 0: for the slot at 300 that is 150, give or take 15.
    EXPECT_NEAR(icon->transform()->position().x, c.slotX / 2, c.slotX * 0.05f);
    EXPECT_EQ(manager->Keys(), c.held);  // not yet: a key counts when its icon arrives
    seconds(0.6);
    EXPECT_FALSE(icon);
    EXPECT_EQ(manager->Keys(), c.held + 1);
    EXPECT_EQ(iconsShown(), c.shownAfter);
  }
}

// The slot follows from the count, which does not move until an icon arrives. The second icon
// leaves 0.3 s after the first, while the count is still 0, so both head for the first slot. The
// waits add up to 1.7 s, which covers both arrivals.
TEST_F(Keys, TwoIconsInFlightTargetTheSameSlotAndEachCounts) {
  loadKeys();
  platform::Ref<MoveToWards> first = fly();
  seconds(0.3);
  platform::Ref<MoveToWards> second = fly();
  seconds(0.2);
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->targetPos, second->targetPos);
  seconds(1.2);
  EXPECT_EQ(manager->Keys(), 2);
}

TEST_F(Keys, AKeyOnTheTrackIsTakenOnceAndItsIconRaisesTheCount) {
  loadKeys(R"(, {"template": "prefabs/pickups/key", "name": "Key", "transform": {"position": [0, 0, 6]}})");
  seconds(0.8);
  Key* key = object("Key")->GetComponent<Key>();
  // A taken key stays in the scene with its collider off and its model hidden while one icon
  // flies; the count follows when that icon arrives.
  EXPECT_FALSE(key->_Collider->enabled());
  EXPECT_FALSE(object("Key/Model")->activeSelf());
  EXPECT_EQ(manager->GamePlayScreen->GetComponentsInChildren<MoveToWards>().size(), 1u);
  seconds(1.2);
  EXPECT_EQ(manager->Keys(), 1);
  EXPECT_EQ(iconsShown(), 1);
  EXPECT_TRUE(manager->GamePlayScreen->GetComponentsInChildren<MoveToWards>().empty());
}

}  // namespace
}  // namespace game::testing
