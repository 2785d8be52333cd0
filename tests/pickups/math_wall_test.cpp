// Math walls and loose cash on the track: which side she takes, that a gate gives once, how a
// gate is built, and what stand-alone piles do.

#include <string>

#include "pickups/math_wall.h"
#include "pickups_scene.h"
#include "platform/physics/box_collider.h"
#include "platform/content/content.h"
#include "platform/core/game_object.h"
#include "platform/ui/text_label.h"

namespace game::testing {
namespace {

// A gate 4 units ahead of where she starts.
std::string gate(const std::string& left, const std::string& right) {
  // left and right are whole JSON objects, such as {"type": "AddCash", "XValue": 10}, pasted in as
  // they are, without quotes around them.
  return R"({"template": "prefabs/pickups/math_wall", "name": "Gate", "transform": {"position": [0, 0, 6]},
    "override": {"MathWall": {"LeftSide": )" + left + R"(, "RightSide": )" + right + "}}}";
}

class MathWalls : public PickupsScene {
 protected:
  MathWall* wall() const { return object("Gate")->GetComponent<MathWall>(); }
  // Counts the gate's direct children that carry a Pickable_Math, so side objects left behind by
  // an earlier Setup would show as more than two.
  int sideObjects() const {
    int n = 0;
    for (platform::Transform* child : object("Gate")->transform()->children())
      n += child->gameObject()->GetComponent<Pickable_Math>() ? 1 : 0;
    return n;
  }
};

TEST_F(MathWalls, SheTakesTheSideOfHerXAndTheMiddleCountsAsTheRight) {
  struct Case {
    float x;
    bool right;
  };
  const Case cases[] = {{0, true}, {0.9f, true}, {-0.05f, false}, {-1.2f, false}};
  loadWith(gate(R"({"type": "AddCash", "XValue": 10})", R"({"type": "MultiplayCash", "XValue": 3})"));
  startRun();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    wall()->Setup();  // armed again, with a fresh random swap
    // Copies taken after Setup, since the swap may have put either record on either side. The
    // expected amount follows from the record found there: 20 + 10 = 30 or 20 x 3 = 60.
    const WallSides expected = c.right ? wall()->RightSide : wall()->LeftSide;
    const WallSides other = c.right ? wall()->LeftSide : wall()->RightSide;
    cash().Reset(20);
    player->transform()->setPosition(platform::Vec3(c.x, 0, 2));
    seconds(1.5);
    EXPECT_EQ(cash().totalCash, ApplyMath(expected.type, 20, expected.XValue));
    EXPECT_FALSE(wall()->BC);  // spent
    EXPECT_FALSE(expected.Obj->Txt);  // the taken side's label is gone, the other one stays
    ASSERT_TRUE(other.Obj->Txt);
    EXPECT_EQ(other.Obj->Txt->text, other.type == MathTypes::AddCash ? "+10" : "x3");
  }
}

TEST_F(MathWalls, AGateGivesOnlyOnce) {
  // Both sides add 10, so the swap does not matter. The first pass, down the middle, takes the
  // right side; the second goes through the left one, which gives nothing although it was not the
  // side taken.
  loadWith(gate(R"({"type": "AddCash", "XValue": 10})", R"({"type": "AddCash", "XValue": 10})"));
  startRun();
  cash().Reset(20);
  seconds(1.5);
  EXPECT_EQ(cash().totalCash, 30);
  player->transform()->setPosition(platform::Vec3(-1, 0, 2));  // back before the gate, other side
  seconds(1.5);
  ASSERT_GT(position().z, 7);
  EXPECT_EQ(cash().totalCash, 30);
}

TEST_F(MathWalls, SetupBuildsOnePairOfLabelledSidesAndOneTriggerHoweverOftenItRuns) {
  loadWith(gate(R"({"type": "SubtructCash", "XValue": 1500})", R"({"type": "DivideCash", "XValue": 2})"));
  wall()->Setup();
  wall()->Setup();
  EXPECT_EQ(sideObjects(), 2);
  EXPECT_EQ(static_cast<int>(object("Gate")->GetComponents<platform::BoxCollider>().size()), 1);
  platform::BoxCollider* box = wall()->BC.get();
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->isTrigger);
  EXPECT_EQ(box->size, platform::Vec3(4.25f, 1, 0.15f));
  // Each side object stands 0.8 from the middle on its own side, labelled by its record.
  for (const WallSides* side : {&wall()->LeftSide, &wall()->RightSide}) {
    ASSERT_TRUE(side->Obj);
    const bool left = side == &wall()->LeftSide;
    EXPECT_FLOAT_EQ(side->Obj->transform()->position().x, left ? -0.8f : 0.8f);
    EXPECT_FALSE(side->Obj->StandAlone);
    const std::string label = side->type == MathTypes::SubtructCash ? "-1.5K" : "\u00f72";
    EXPECT_EQ(side->Obj->Txt->text, label);
  }
}

TEST_F(MathWalls, TheTwoRecordsChangeSidesAboutHalfTheTime) {
  loadWith(gate(R"({"type": "AddCash", "XValue": 1})", R"({"type": "AddCash", "XValue": 2})"));
  int swapped = 0;
  const int runs = 400;
  for (int i = 0; i < runs; ++i) {
    // The values 1 and 2 tell the records apart. A swap is counted against the order just before
    // this Setup, since the previous one may have left either record on the left.
    const int before = wall()->LeftSide.XValue;
    wall()->Setup();
    swapped += wall()->LeftSide.XValue != before ? 1 : 0;
  }
  // A fair choice gives about 200 swaps in 400 runs with a standard deviation of 10, so the bounds
  // of 160 and 240 lie four deviations out and a chance failure is rare.
  EXPECT_GT(swapped, runs * 0.4);
  EXPECT_LT(swapped, runs * 0.6);
}

class LoosePiles : public PickupsScene {};

TEST_F(LoosePiles, APileGivesItsAmountInItsOwnWayAndIsGone) {
  struct Case {
    const char* kind;
    int pile;
    int after;
  };
  // One after the other, 6 units apart, starting with 100.
  const Case cases[] = {
      {"AddCash", 40, 140},
      {"AddCash", 0, 140},  // an empty pile adds nothing but still goes
      {"SubtructCash", 30, 110},
      {"SubtructCash", 110, 0},
  };
  // The list must not begin with a comma, as loadWith puts its own in front. The piles stand at z
  // 6, 12, 18 and 24.
  std::string piles;
  for (int i = 0; i < 4; ++i) {
    piles += std::string(i ? "," : "") + R"({"template": "prefabs/pickups/cash_pile", "name": "Pile)" +
             std::to_string(i) + R"(", "transform": {"position": [0, 0, )" + std::to_string(6 + 6 * i) + R"(]},
      "override": {"CashController": {"totalCash": )" + std::to_string(cases[i].pile) + R"(},
                   "Pickable_Math": {"$type": ")" + cases[i].kind + R"("}}})";
  }
  loadWith(piles);
  startRun();
  cash().Reset(100);
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    // Walks her to one unit before the pile; the six frames after that carry her into it. The
    // limit of 200 frames ends the loop if she does not get on.
    for (int f = 0; f < 200 && position().z < 6 + 6 * i - 1.0f; ++f) frames(1);
    frames(6);
    EXPECT_EQ(cash().totalCash, cases[i].after);
    EXPECT_EQ(object("Pile" + std::to_string(i)), nullptr);
    // Holds after the last pile too, which leaves 0: the fail screen comes up with a delay, hence
    // the further wait below.
    EXPECT_FALSE(failShown());
  }
  seconds(2.1);
  EXPECT_TRUE(failShown());  // the last one took everything
}

TEST_F(LoosePiles, APileThatStaysKeepsPayingOutWhatReachesItWhileSheStandsInIt) {
  loadWith(R"({"template": "prefabs/pickups/cash_pile", "name": "Pile", "transform": {"position": [0, 0, 6]},
      "override": {"CashController": {"totalCash": 40}, "Pickable_Math": {"canDestroy": false}}})");
  auto* pile = object("Pile")->GetComponent<CashController>();
  startRun();
  cash().Reset(100);
  // Goes frame by frame and stops at the first change, so that she is halted while still inside
  // the pile.
  for (int f = 0; f < 100 && cash().totalCash == 100; ++f) frames(1);
  player->TempStop = true;  // she stands in it
  EXPECT_EQ(cash().totalCash, 140);
  EXPECT_EQ(pile->totalCash, 0);
  // Cash put on the pile later is paid out within two frames while she is in it: 140 + 25 = 165.
  pile->totalCash = 25;
  frames(2);
  EXPECT_EQ(cash().totalCash, 165);
  EXPECT_EQ(pile->totalCash, 0);
  player->TempStop = false;  // she walks on: what reaches it now stays on it
  seconds(1);
  pile->totalCash = 30;
  frames(2);
  EXPECT_EQ(cash().totalCash, 165);
  EXPECT_EQ(pile->totalCash, 30);
}

TEST_F(LoosePiles, AKindWrittenDollarTypeSurvivesLoadingAndCopying) {
  // DivideCash differs from the adding that a pile does when no kind is given, so a kind lost in
  // loading or copying would show.
  loadWith(R"({"template": "prefabs/pickups/cash_pile", "name": "Pile", "transform": {"position": [0, 0, 40]},
      "override": {"Pickable_Math": {"$type": "DivideCash"}}})");
  auto* pile = object("Pile")->GetComponent<Pickable_Math>();
  EXPECT_EQ(pile->type, MathTypes::DivideCash);
  platform::GameObject* copy = platform::Instantiate(pile->gameObject());
  ASSERT_NE(copy->GetComponent<Pickable_Math>(), nullptr);
  EXPECT_EQ(copy->GetComponent<Pickable_Math>()->type, MathTypes::DivideCash);
  EXPECT_NE(copy->GetComponent<CashController>(), nullptr);
}

TEST(PickableRegistry, TheFirstEntryOfAKeyWinsAndAKeyWithoutOneGivesNothing) {
  platform::World world;
  platform::GameObject* first = world.CreateObject("First");
  platform::GameObject* second = world.CreateObject("Second");
  auto* registry = world.CreateObject("Registry")->AddComponent<PickableManager>();
  // Math is listed twice and behind Key, so the search has to go by key and stop at the first
  // match. Dice has no entry.
  registry->pickableData = {{PickableTypes::Key, second}, {PickableTypes::Math, first}, {PickableTypes::Math, second}};
  EXPECT_EQ(registry->getPickable(PickableTypes::Math), first);
  EXPECT_EQ(registry->getPickable(PickableTypes::Key), second);
  EXPECT_EQ(registry->getPickable(PickableTypes::Dice), nullptr);
}

}  // namespace
}  // namespace game::testing
