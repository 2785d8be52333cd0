// Track features the bride runs through: lane narrowings, the magnet pickup and the finish line.

#include <string>

#include "platform/physics/box_collider.h"
#include "platform/scene/camera_rig.h"
#include "platform/ui/ui_graphics.h"
#include "runner/change_ramp_width.h"
#include "runner/finish_line.h"
#include "runner/magnet_controller.h"
#include "runner_scene.h"

namespace game::testing {
namespace {

using platform::Vec3;

class TrackFeatures : public RunnerScene {};

// The narrowing's trigger covers z 10 to 18.
constexpr const char* kNarrowing =
    R"({"template": "prefabs/track/lane_narrowing", "name": "Narrowing", "transform": {"position": [0, 0, 10]}})";

TEST_F(TrackFeatures, ALaneNarrowingKeepsHerOnTheSideSheEnteredOn) {
  struct Case {
    float x;
    PathSide_Enum side;
    float minWidth, maxWidth;
    float heldAt;  // where the band puts her
  };
  const Case cases[] = {
      {0, PathSide_Enum::Right, 0.5f, 2, 0.5f},      // the middle counts as the right
      {1.2f, PathSide_Enum::Right, 0.5f, 2, 1.2f},
      {-0.3f, PathSide_Enum::Left, -2, -0.5f, -0.5f},
      {-1.7f, PathSide_Enum::Left, -2, -0.5f, -1.7f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    load(SceneOptions().with(kNarrowing));
    auto* narrowing = object("Narrowing")->GetComponent<ChangeRampWidth>();
    player->transform()->setPosition(Vec3(c.x, 0, 2));
    startRun();
    ASSERT_TRUE(loop.until([&] { return position().z > 14; }, 3));
    EXPECT_EQ(narrowing->RampSide, c.side);
    EXPECT_EQ(narrowing->Count, 1);
    EXPECT_FLOAT_EQ(player->minWidth, c.minWidth);
    EXPECT_FLOAT_EQ(player->maxWidth, c.maxWidth);
    EXPECT_FLOAT_EQ(position().x, c.heldAt);

    ASSERT_TRUE(loop.until([&] { return position().z > 19; }, 2));
    EXPECT_EQ(narrowing->Count, 0);
    EXPECT_FLOAT_EQ(player->minWidth, -2);
    EXPECT_FLOAT_EQ(player->maxWidth, 2);
    world.DestroyScene(world.activeScene());
  }
}

TEST_F(TrackFeatures, TheTrackWidensAgainOnlyWhenHerLastColliderHasLeftTheNarrowing) {
  load(SceneOptions().with(kNarrowing));
  // A second collider of hers, trailing 3 units behind (as a carried chain does).
  platform::GameObject* trailing = world.CreateObject("Trailing", player->transform());
  trailing->setTag("Player");
  trailing->transform()->setLocalPosition(Vec3(0, 0, -3));
  trailing->AddComponent<platform::BoxCollider>()->size = Vec3(0.6f, 1.8f, 0.6f);
  auto* narrowing = object("Narrowing")->GetComponent<ChangeRampWidth>();
  player->transform()->setPosition(Vec3(-1, 0, 2));
  startRun();

  ASSERT_TRUE(loop.until([&] { return narrowing->Count == 2; }, 3));
  ASSERT_TRUE(loop.until([&] { return narrowing->Count == 1; }, 3));
  EXPECT_GT(position().z, 18);
  EXPECT_FLOAT_EQ(player->minWidth, -2);  // still narrowed: the trailing collider is inside
  EXPECT_FLOAT_EQ(player->maxWidth, -0.5f);
  ASSERT_TRUE(loop.until([&] { return narrowing->Count == 0; }, 3));
  EXPECT_GT(position().z, 21);
  EXPECT_FLOAT_EQ(player->minWidth, -2);
  EXPECT_FLOAT_EQ(player->maxWidth, 2);
}

TEST_F(TrackFeatures, TheMagnetPickupGivesHerTheMagnetForItsTime) {
  load(SceneOptions().with(R"({"template": "prefabs/track/magnet_pickup", "name": "MagnetPickup",
                     "transform": {"position": [0, 0, 8]}})"));
  platform::GameObject* pickup = object("MagnetPickup");
  auto* offer = pickup->GetComponent<Magnet_Pickable>();
  MagnetController* magnet = player->Magnet.get();
  startRun();
  ASSERT_TRUE(loop.until([&] { return magnet->gameObject()->activeSelf(); }, 2));
  double shown = now();
  EXPECT_TRUE(magnet->MagneFillBar->activeSelf());
  EXPECT_FALSE(offer->MagnetObj->activeSelf());
  EXPECT_FALSE(offer->col->enabled());  // offered once
  EXPECT_EQ(magnet->gameObject()->tag(), "Magnet");

  seconds(10);
  EXPECT_NEAR(magnet->MagneFillImg->fillAmount(), 0.5f, 0.01f);
  seconds(20 - (now() - shown) - 0.05);
  EXPECT_TRUE(magnet->gameObject()->activeSelf());
  seconds(0.1);
  EXPECT_FALSE(magnet->gameObject()->activeSelf());
  EXPECT_FALSE(magnet->MagneFillBar->activeSelf());

  // Shown again, it runs its full time again.
  magnet->gameObject()->SetActive(true);
  seconds(19.9);
  EXPECT_TRUE(magnet->gameObject()->activeSelf());
  seconds(0.2);
  EXPECT_FALSE(magnet->gameObject()->activeSelf());
}

// The finish line is at z 10 (its trigger reaches back to 9.75); her collider's front is 0.3 ahead
// of her.
constexpr const char* kFinish =
    R"({"template": "prefabs/track/finish_line", "name": "Finish", "transform": {"position": [0, 0, 10]}})";

TEST_F(TrackFeatures, OnADressUpLevelTheFinishLineStopsHerAndTheFinishingWalkCompletesTheLevel) {
  for (const char* ending : {"StairsEnding", "IdleGameEnding"}) {
    SCOPED_TRACE(ending);
    load(SceneOptions().endingStyle(ending).with(kFinish));
    platform::SoundRecord::Clear();
    auto* line = object("Finish")->GetComponent<FinishLine>();
    player->transform()->setPosition(Vec3(1.5f, 0, 2));
    startRun();
    ASSERT_TRUE(loop.until([&] { return player->TempStop; }, 3));
    double stopped = now();
    float stoppedZ = position().z;
    EXPECT_NEAR(position().z, 9.5f, 0.2f);
    EXPECT_FALSE(line->_Collider->enabled());
    EXPECT_FALSE(manager->Resetbtn->activeSelf());
    EXPECT_EQ(soundsPlayed("complete"), 1);
    EXPECT_TRUE(manager->FinishCam->activeSelf());
    frames(1);
    EXPECT_EQ(world.system<platform::CameraRigSystem>().Live(), manager->FinishCam->GetComponent<platform::VirtualCamera>());

    // She walks to the middle of the track, 4 units on from where she stopped, and dances.
    ASSERT_TRUE(loop.until([&] { return brideState() == "Dance"; }, 3));
    EXPECT_NEAR(position().x, 0, 1e-4);
    EXPECT_NEAR(position().z, stoppedZ + 4, 0.05f);  // her walk set out in the frame she stopped
    // Then she turns to face the camera, and three seconds later the level is complete.
    seconds(2.5 - (now() - stopped));
    EXPECT_NEAR(platform::math::Angle(player->transform()->rotation(), platform::math::Euler(0, -180, 0)), 0, 0.5f);
    EXPECT_FALSE(manager->LevelCompleteScreen->activeSelf());
    EXPECT_EQ(GameData::LevelNo(), 0);
    ASSERT_TRUE(loop.until([&] { return manager->LevelCompleteScreen->activeSelf(); }, 3.5));
    EXPECT_NEAR(now() - stopped, 2 + 1.0 / 3 + 3, 0.1);
    EXPECT_EQ(GameData::LevelNo(), 1);
    EXPECT_EQ(GameData::VisibleLevelId(), 1);
    EXPECT_TRUE(GameData::IsLvlComplete());
    EXPECT_TRUE(player->TempStop);

    GameData::SetLevelNo(0);
    GameData::SetVisibleLevelId(0);
    world.DestroyScene(world.activeScene());
  }
}

TEST_F(TrackFeatures, OnLevelsWithAnEndingSceneTheFinishLineOnlyHandsHerOver) {
  struct Case {
    const char* levelType;
    const char* ending;
    bool chainFollows;  // the carried cake stops with her
  };
  const Case cases[] = {
      {"DressUp", "KissOnly", true},
      {"Cake", "simple", false},
      {"Car", "simple", true},
      {"GroomMakeover", "KissOnly", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.levelType) + " " + c.ending);
    load(SceneOptions().type(c.levelType).endingStyle(c.ending).with(kFinish));
    auto* line = object("Finish")->GetComponent<FinishLine>();
    bool dressUp = std::string(c.levelType) == "DressUp";
    if (dressUp) {
      ASSERT_TRUE(bride()->HeartBar->activeSelf());
    }
    startRun();
    ASSERT_TRUE(loop.until([&] { return player->TempStop; }, 3));
    EXPECT_FALSE(line->_Collider->enabled());
    EXPECT_EQ(player->CanMoveForword, c.chainFollows);
    if (dressUp) {
      EXPECT_FALSE(bride()->HeartBar->activeSelf());  // the kiss ending has its own meter
    }
    Vec3 stoppedAt = position();
    seconds(8);
    EXPECT_EQ(position(), stoppedAt);  // no finishing walk: the ending takes over
    EXPECT_FALSE(manager->LevelCompleteScreen->activeSelf());
    EXPECT_FALSE(manager->FinishCam->activeSelf());
    world.DestroyScene(world.activeScene());
  }
}

}  // namespace
}  // namespace game::testing
