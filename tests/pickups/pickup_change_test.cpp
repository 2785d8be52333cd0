// What taking a gate side or a pickup would change: each answer is checked against what taking it
// then does to her.

#include <climits>
#include <optional>
#include <string>

#include "game_flow/game_data.h"
#include "pickups/cash_pick.h"
#include "pickups/key.h"
#include "pickups/key_bar.h"
#include "pickups/math_wall.h"
#include "pickups/pickup_change.h"
#include "pickups_scene.h"
#include "platform/core/game_object.h"

namespace game::testing {
namespace {

class WhatTakingChanges : public PickupsScene {
 protected:
  // Runs her on until she is past z.
  void runPast(float z) {
    for (int f = 0; f < 300 && position().z < z; ++f) frames(1);
    frames(3);
  }
};

void expectChange(const std::optional<PickupChange>& change, int before, int after, int coins, int keys) {
  ASSERT_TRUE(change);
  EXPECT_EQ(change->cashBefore, before);
  EXPECT_EQ(change->cashAfter, after);
  EXPECT_EQ(change->coins, coins);
  EXPECT_EQ(change->keys, keys);
}

// Both sides of the gate carry the same operation, so the random swap of the sides does not matter.
TEST_F(WhatTakingChanges, AGateSideTellsTheCashItWouldLeaveAndTakingItLeavesThatThenNothingMore) {
  struct Case {
    const char* type;
    int value, cash, after;
  };
  const Case cases[] = {
      {"AddCash", 50, 100, 150},
      {"SubtructCash", 30, 100, 70},
      {"MultiplayCash", 3, 100, 300},
      {"DivideCash", 3, 100, 33},
      {"MultiplayCash", 2, INT_MAX / 2 + 1, INT_MAX},  // saturates instead of wrapping round
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " " + std::to_string(c.value));
    const std::string side = R"({"type": ")" + std::string(c.type) + R"(", "XValue": )" + std::to_string(c.value) + "}";
    loadWith(R"({"template": "prefabs/pickups/math_wall", "name": "Gate", "transform": {"position": [0, 0, 6]},
      "override": {"MathWall": {"LeftSide": )" + side + R"(, "RightSide": )" + side + "}}}");
    MathWall* wall = object("Gate")->GetComponent<MathWall>();
    cash().Reset(c.cash);
    expectChange(wall->ifTaken(wall->LeftSide), c.cash, c.after, 0, 0);
    expectChange(wall->ifTaken(wall->RightSide), c.cash, c.after, 0, 0);
    // Asked with her state looked up once beforehand (as a bot asks all pickups of a frame), the
    // answer starts from that state.
    expectChange(wall->ifTaken(wall->LeftSide, pickupChangeNow()), c.cash, c.after, 0, 0);
    PickupChange halfAsRich;
    halfAsRich.cashBefore = halfAsRich.cashAfter = c.cash / 2;
    EXPECT_EQ(wall->ifTaken(wall->LeftSide, halfAsRich)->cashAfter,
              ApplyMath(wall->LeftSide.type, c.cash / 2, c.value));
    // Each side object is the gate's, not a pickup of its own.
    EXPECT_FALSE(wall->LeftSide.Obj->ifTaken());

    startRun();
    runPast(6.5f);
    EXPECT_EQ(cash().totalCash, c.after);
    EXPECT_FALSE(wall->ifTaken(wall->LeftSide));
    EXPECT_FALSE(wall->ifTaken(wall->RightSide));
    world.DestroyScene(world.activeScene());
  }
}

TEST_F(WhatTakingChanges, ALoosePickupTellsWhatItWouldGiveAndTakingItGivesThat) {
  struct Case {
    const char* what;
    std::string object;
    int after, coins, keys;
  };
  const Case cases[] = {
      {"a pile of cash", R"("template": "prefabs/pickups/cash_pile", "override": {"CashController": {"totalCash": 40}})",
       140, 0, 0},
      {"a pile that takes cash",
       R"("template": "prefabs/pickups/cash_pile",
          "override": {"CashController": {"totalCash": 30}, "Pickable_Math": {"$type": "SubtructCash"}})",
       70, 0, 0},
      {"a pile paid into the coins",
       R"("template": "prefabs/pickups/cash_pile",
          "override": {"CashController": {"totalCash": 40}, "Pickable_Math": {"AddCashInMain": true}})",
       100, 40, 0},
      {"a coin", R"("template": "prefabs/pickups/coin", "override": {"CashPick": {"value": 20}})", 100, 20, 0},
      {"a tax", R"("template": "prefabs/pickups/tax", "override": {"CashPick": {"value": 50}})", 100, -50, 0},
      {"a key", R"("template": "prefabs/pickups/key")", 100, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    loadWith(R"({"name": "Pick", "transform": {"position": [0, 0, 6]}, )" + c.object + "}");
    platform::GameObject* pick = object("Pick");
    ASSERT_NE(pick, nullptr);
    cash().Reset(100);
    GameData::SetCoins(1000);  // well above any tax, so the balance moves by the full amount
    std::optional<PickupChange> change;
    if (auto* loose = pick->GetComponent<Pickable_Math>()) change = loose->ifTaken();
    if (auto* coin = pick->GetComponent<CashPick>()) change = coin->ifTaken();
    platform::Ref<Key> key(pick->GetComponent<Key>());
    if (key) change = key->ifTaken();
    expectChange(change, 100, c.after, c.coins, c.keys);

    startRun();
    runPast(6.5f);
    EXPECT_EQ(cash().totalCash, c.after);
    EXPECT_EQ(GameData::Coins(), 1000 + c.coins);
    if (key) {
      EXPECT_FALSE(key->ifTaken());  // taken: nothing more to give
      EXPECT_FALSE(key->_Collider->enabled());
    }
    world.DestroyScene(world.activeScene());
  }
}

}  // namespace
}  // namespace game::testing
