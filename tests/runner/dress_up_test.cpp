// Dress-up: pickups on a real track change the bride's outfit, beauty score and their own
// colliders; the outfit is saved under its keys; the generator fills its points from the catalogue.

#include <set>

#include "platform/physics/box_collider.h"
#include "runner/dress_up/level_generator.h"
#include "runner/dress_up/pickable_obj.h"
#include "runner/dress_up/update_dress.h"
#include "runner/sequence_random.h"
#include "runner_scene.h"

namespace game::testing {
namespace {

using namespace platform;
using PickableType = Pickable_Obj::PickableType;

std::string pickupAt(const std::string& name, const std::string& kind, int index, float score, bool canDestroy,
                     float z = 3) {
  return R"({"name": ")" + name + R"(", "transform": {"position": [0, 0, )" + std::to_string(z) + R"(]}, "components": [
      {"type": "BoxCollider", "isTrigger": true, "center": [0, 1, 0], "size": [3, 2, 0.8]},
      {"type": "Pickable_Obj", "PickType": ")" + kind + R"(", "index": )" + std::to_string(index) +
         R"(, "Score": )" + std::to_string(score) + R"(, "canDestroy": )" + (canDestroy ? "true" : "false") +
         R"(}], "children": [{"name": "Look"}]})";
}

class DressUp : public RunnerScene {
 protected:
  // Looks the part up by its path under the player and gives null when there is none, so a
  // misspelt name must be caught before activeSelf is read. Hidden parts are found too, which the
  // checks for a hidden look depend on.
  GameObject* outfitPart(const std::string& name) {
    Transform* t = player->transform()->Find("Bride/Outfit/" + name);
    return t ? t->gameObject() : nullptr;
  }
};

TEST_F(DressUp, EachPickupKindChangesTheOutfitScoreAndItsOwnCollider) {
  struct Case {
    const char* kind;
    int index;
    float score;
    bool canDestroy;
    const char* shown;   // an outfit object shown afterwards
    const char* hidden;  // one hidden afterwards
    PickableType slot;
  };
  // All cases share one run, so each starts from the outfit the earlier ones left: the last dress
  // must hide the Dress1Good that the first one put on.
  const Case cases[] = {
      {"Dress", 1, 2, true, "Dress1Good", "Dress1Bad", PickableType::Dress},
      {"Hairs", 2, 1, false, "Hair2Good", "Hair0Good", PickableType::Hairs},
      {"vail", 1, -2, true, "Veil1Bad", "Veil1Good", PickableType::vail},
      {"bouquet", 2, 1, true, "Bouquet2Good", "Bouquet1Good", PickableType::bouquet},
      {"Shoes", 1, 1, true, "Shoes1GoodL", "Shoes0GoodL", PickableType::Shoes},
      {"Dress", 2, -1, true, "Dress2Bad", "Dress1Good", PickableType::Dress},
  };
  std::string track;
  for (size_t i = 0; i < std::size(cases); ++i) {
    if (i) track += ", ";
    // Pickups stand 6 apart, at z 4, 10, 16 and so on, which leaves room to check one before she
    // reaches the next.
    track += pickupAt("Pick" + std::to_string(i), cases[i].kind, cases[i].index, cases[i].score, cases[i].canDestroy,
                      4.0f + 6.0f * static_cast<float>(i));
  }
  load(SceneOptions().with(track));
  // Collected before the run, because a pickup with canDestroy is switched off once taken and the
  // checks still need to reach it.
  std::vector<Ref<GameObject>> picks;
  for (size_t i = 0; i < std::size(cases); ++i) picks.emplace_back(world.Find("Pick" + std::to_string(i)));
  startRun();
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(std::string(c.kind) + " " + std::to_string(c.index) + " " + std::to_string(c.score));
    ASSERT_TRUE(picks[i]);
    // Read after the previous pickup has counted and before this one does. The loop below then
    // carries her 4.2 past the pickup: for the first, to z 8.2, still short of the next at 10.
    const float before = player->PlayerRef->BeautyScore;
    while (player->transform()->position().z < 4.0f + 6.0f * static_cast<float>(i) + 4.2f) frames(1);
    EXPECT_EQ(!picks[i]->activeSelf(), c.canDestroy);
    EXPECT_EQ(picks[i]->GetComponent<BoxCollider>()->enabled(), c.canDestroy);  // hidden, or only its collider off
    ASSERT_NE(outfitPart(c.shown), nullptr);
    EXPECT_TRUE(outfitPart(c.shown)->activeSelf());
    EXPECT_FALSE(outfitPart(c.hidden)->activeSelf());
    EXPECT_EQ(UpdateDress::currentIndex(c.slot), c.index);
    EXPECT_EQ(UpdateDress::getSaved(c.slot), std::make_pair(c.index, c.score));
    // A pickup moves the beauty score by a tenth of its own score, held between 0 and 1. A veil of
    // -2 takes 0.3 down to 0.1, but 0.1 down to 0 and not to -0.1.
    EXPECT_NEAR(player->PlayerRef->BeautyScore, math::Clamp01(before + c.score / 10), 1e-3);
  }
}

TEST_F(DressUp, TheOutfitIsSavedUnderItsKindsExactNames) {
  load(SceneOptions().with(pickupAt("Pick", "vail", 2, 1, true)));
  startRun();
  seconds(1.5);
  // The key carries the enum's spelling, "vail", so renaming that value would lose outfits already
  // saved.
  EXPECT_EQ(store->GetInt("Saved_vail_Index", -1), 2);
  EXPECT_FLOAT_EQ(store->GetFloat("Saved_vail_Score", 0), 1);
  EXPECT_EQ(store->GetInt("AutoDressEveryTime", 0), 1);
  for (const char* kind : {"Dress", "Shoes", "Hairs", "bouquet"}) {
    SCOPED_TRACE(kind);
    // These kinds were not picked up in this run, yet their index must be in the store as well.
    EXPECT_TRUE(store->HasKey(std::string("Saved_") + kind + "_Index"));
  }
}

TEST_F(DressUp, CleanShowsTheGoodLooksAndDirtyTheBadOnesKeepingTheItems) {
  load(SceneOptions().with(pickupAt("Pick", "Dirty", 0, -1, true)));
  UpdateDress* dress = player->_UpdateDress.get();
  ASSERT_NE(dress, nullptr);
  // Put on directly, without pickups, so that she wears good looks of a known dress and hair when
  // she meets the Dirty pickup.
  dress->Update_Data(PickableType::Dress, 1, 1, false);
  dress->Update_Data(PickableType::Hairs, 2, 1, false);
  // Set on the entry of dress 1 alone: its good object stays visible beneath the bad one, while
  // hair 2 swaps good for bad.
  dress->Dress[1].keepGood = true;
  startRun();
  seconds(1.5);
  EXPECT_TRUE(outfitPart("Dress1Bad")->activeSelf());
  EXPECT_TRUE(outfitPart("Dress1Good")->activeSelf());  // kept under the bad look
  EXPECT_TRUE(outfitPart("Hair2Bad")->activeSelf());
  EXPECT_FALSE(outfitPart("Hair2Good")->activeSelf());
  dress->CleanAll(1);
  seconds(0.3);
  EXPECT_FALSE(outfitPart("Dress1Bad")->activeSelf());
  EXPECT_TRUE(outfitPart("Hair2Good")->activeSelf());
  // Getting dirty and clean again changes the look, not the item: hair 2 is still the saved one,
  // with the score 1.
  EXPECT_EQ(UpdateDress::getSaved(PickableType::Hairs), std::make_pair(2, 1.0f));
}

TEST(SequenceRandomTest, EveryCycleHandsOutEachIndexOnce) {
  Random::Seed(7);
  SequenceRandom bag;
  bag.InitilizeRandom(4);
  for (int cycle = 0; cycle < 5; ++cycle) {
    SCOPED_TRACE(cycle);
    // A set drops duplicates, so four draws fill it with 0 to 3 only if none repeats. It starts
    // empty in each cycle, because the same index may come up again in the next one.
    std::set<int> seen;
    for (int i = 0; i < 4; ++i) seen.insert(bag.getSequenceRandom());
    EXPECT_EQ(seen, (std::set<int>{0, 1, 2, 3}));
  }
}

TEST_F(DressUp, AGeneratorPointMakesAGoodAndABadPickupAcrossTheTrack) {
  // One catalogue entry holds a good and a bad veil, and the point asks for that kind with scores
  // from 1 to 2. VailH supplies the sideways distance 1.2 and the height 0.5 checked below.
  const std::string catalogue = R"({"name": "Refs", "components": [{"type": "LevelReferences",
      "vails": [{"GoodObj": {"ref": "Refs/G"}, "BadObj": {"ref": "Refs/B"}}], "VailH": [1.2, 0.5, 0]}],
      "children": [)" + pickupAt("G", "vail", 0, 1, true) + ", " + pickupAt("B", "vail", 0, -1, true) + R"(]},
      {"name": "Point", "transform": {"position": [0, 0, 20]},
       "components": [{"type": "LevelGenerator", "PickType": "vail", "Range": [1, 2]}]})";
  load(SceneOptions().with(catalogue));
  Transform* point = world.Find("Point")->transform();
  ASSERT_EQ(point->childCount(), 2);
  const Pickable_Obj* first = point->GetChild(0)->gameObject()->GetComponent<Pickable_Obj>();
  const Pickable_Obj* second = point->GetChild(1)->gameObject()->GetComponent<Pickable_Obj>();
  // The score may fall anywhere in the range, so the bounds are checked, and the bad pickup must
  // mirror whatever was drawn: 1.4 goes with -1.4.
  EXPECT_GE(first->Score, 1);
  EXPECT_LE(first->Score, 2);
  EXPECT_FLOAT_EQ(second->Score, -first->Score);
  EXPECT_EQ(first->index, 1);  // veils count from 1: item 0 is none
  // The two stand at opposite x, 1.2 from the middle. Which side the good one gets is left open,
  // hence the absolute value in the next check.
  EXPECT_FLOAT_EQ(point->GetChild(0)->localPosition().x, -point->GetChild(1)->localPosition().x);
  EXPECT_FLOAT_EQ(std::abs(point->GetChild(0)->localPosition().x), 1.2f);
  EXPECT_FLOAT_EQ(point->GetChild(0)->localPosition().y, 0.5f);
  world.Find("Point")->GetComponent<LevelGenerator>()->Reset();
  EXPECT_EQ(point->childCount(), 0);
}

}  // namespace
}  // namespace game::testing
