// Reactions and scripted moves: falls, hits, wall jumps, the knock-back, side paths, walks to a
// point and the fail sequence.

#include <functional>
#include <string>

#include "game_flow/fail_screen.h"
#include "platform/physics/rigidbody.h"
#include "platform/ui/ui_graphics.h"
#include "runner/extra_path.h"
#include "runner_scene.h"

namespace game::testing {
namespace {

using platform::Vec3;

// Drives the player through scripted reactions in the RunnerScene fixture and samples her just
// before and just after the moment each one should end. A test loads a level, starts the run with
// a touch, triggers the reaction on the player directly and then steps the frame loop. TempStop,
// CanMoveForword, her position and the animator state show who is in control at each sample.
// load() takes its manager from GameManager::Instance(), so the tests that loop over cases destroy
// the active scene at the end of a row before loading the next.
class Reactions : public RunnerScene {};

TEST_F(Reactions, FallsHitsAndWallJumpsTakeHerOverForAWhile) {
  struct Case {
    const char* what;
    // Fall() and Hit() are plain calls, while WallToJump() yields a sequence that has to be
    // started, so the callable lets all three share one table.
    std::function<void(PlayerMovement&)> start;
    bool stopsTheRun;
    float lift;
    const char* state;
    bool rootMotion;
    double lasts;
    int vibration;  // milliseconds, 0 for none
    bool fallSound;
  };
  const Case cases[] = {
      {"fall", [](PlayerMovement& p) { p.Fall(); }, true, 0.1f, "Falling", true, 1.8, 50, true},
      {"hit", [](PlayerMovement& p) { p.Hit(); }, false, 0.1f, "Hitting", false, 1.0, 50, true},
      {"wall jump", [](PlayerMovement& p) { p.StartSequence(p.WallToJump()); }, true, 0, "JumpOnWall", true, 2.0, 0,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    load();
    startRun();
    seconds(0.5);
    platform::GameObject* effect = world.CreateObject("HitEffect");
    player->particle = effect;
    // Cleared after the run has begun, so the vibration and sound counts below cover the reaction
    // alone and nothing from loading or running.
    device.ClearRecords();
    platform::SoundRecord::Clear();
    float y0 = position().y;
    float z0 = position().z;

    c.start(*player);
    // The flag, the lift, root motion, vibration and sound are checked with no frame in between,
    // so the reaction must set them at once; only the animator state gets a frame to change.
    EXPECT_EQ(player->TempStop, c.stopsTheRun);
    EXPECT_NEAR(position().y, y0 + c.lift, 1e-5);
    EXPECT_EQ(bride()->anim->applyRootMotion, c.rootMotion);
    if (c.vibration) {
      ASSERT_EQ(device.Vibrations().size(), 1u);
      EXPECT_EQ(device.Vibrations()[0].value, c.vibration);
    } else {
      EXPECT_TRUE(device.Vibrations().empty());
    }
    EXPECT_EQ(soundsPlayed("fall"), c.fallSound ? 1 : 0);
    frames(1);
    EXPECT_EQ(brideState(), c.state);

    // Together with the frame above this samples about 0.04 s before the end, and the later 0.1 s
    // lands about 0.06 s after it: for the fall, near 1.76 s and 1.86 s around 1.8.
    seconds(c.lasts - 0.06);
    EXPECT_EQ(player->TempStop, c.stopsTheRun);
    EXPECT_NEAR(position().y, y0 + c.lift, 1e-5);
    if (c.stopsTheRun) {
      EXPECT_FLOAT_EQ(position().z, z0);
    } else {
      EXPECT_GT(position().z, z0 + 5);  // a hit does not stop the run
    }
    EXPECT_TRUE(effect->activeSelf());

    seconds(0.1);
    EXPECT_FALSE(player->TempStop);
    EXPECT_NEAR(position().y, y0, 1e-5);
    EXPECT_FALSE(bride()->anim->applyRootMotion);
    EXPECT_EQ(effect->activeSelf(), std::string(c.what) != "hit");  // the hit's effect goes with it
    world.DestroyScene(world.activeScene());
  }
}

TEST_F(Reactions, TheKnockBackReversesTheRunForHalfASecond) {
  // The speed is pinned so the expected numbers don't depend on the template: the knock-back runs
  // at half of 6, reversed, which is -3.
  load(SceneOptions().playerFields(R"("ForwordSpeed": 6)"));
  startRun();
  player->StartSequence(player->hrdle());
  seconds(0.1);
  EXPECT_FLOAT_EQ(player->desireForwordSpeed, -3);
  float z = position().z;
  seconds(0.46);
  EXPECT_FLOAT_EQ(player->desireForwordSpeed, -3);
  EXPECT_LT(position().z, z);  // she is pushed back
  // The run is not halted during the knock-back; she moves back while the forward speed is
  // negative.
  EXPECT_FALSE(player->TempStop);
  seconds(0.54);
  EXPECT_FLOAT_EQ(player->desireForwordSpeed, 6);
}

TEST_F(Reactions, ASidePathWalksItsPointsThenTheRunGoesOnStraight) {
  // Three legs of 10 units at 5 units per second: about 2 s each.
  load(SceneOptions().with(R"({"name": "Path", "components": [{"type": "ExtraPath"}], "children": [
                      {"name": "A", "transform": {"position": [6, 0, 10]}},
                      {"name": "B", "transform": {"position": [6, 0, 20]}},
                      {"name": "C", "transform": {"position": [0, 0, 28]}}]},
                    {"name": "Reward", "active": false})").playerFields(R"("ForwordSpeed": 5)"));
  auto* path = object("Path")->GetComponent<ExtraPath>();
  ASSERT_EQ(path->points.size(), 3u);  // taken from the path's children
  platform::GameObject* reward = object("Reward");

  player->ExtraPath(false, reward, path);  // still waiting at the start: ignored
  EXPECT_FALSE(player->_path);
  EXPECT_FALSE(reward->activeSelf());

  startRun();
  // The first leg is 10 units long only from z 2: 6 sideways and 8 ahead. The touch frame must
  // therefore not have moved her yet.
  ASSERT_EQ(position(), Vec3(0, 0, 2));
  player->ExtraPath(false, reward, path);
  EXPECT_TRUE(player->TempStop);
  EXPECT_FALSE(player->CanMoveForword);
  EXPECT_TRUE(reward->activeSelf());

  double begun = now();
  seconds(2);
  EXPECT_LT(platform::math::Distance(position(), Vec3(6, 0, 10)), 0.11f);  // within a frame's walk
  seconds(2);
  EXPECT_LT(platform::math::Distance(position(), Vec3(6, 0, 20)), 0.11f);
  EXPECT_TRUE(player->TempStop);
  ASSERT_TRUE(loop.until([&] { return !player->TempStop; }, 2.5));
  // Three legs of 2 s each; the tolerance leaves room for about one extra frame per leg.
  EXPECT_NEAR(now() - begun, 6.0, 0.07);
  EXPECT_LT(platform::math::Distance(position(), Vec3(0, 0, 28)), 1e-3f);
  EXPECT_TRUE(player->CanMoveForword);
  seconds(0.26);
  EXPECT_LT(platform::math::Angle(player->transform()->rotation(), platform::math::Identity()), 0.5f);
  float z = position().z;
  seconds(0.5);
  EXPECT_GT(position().z, z + 2);  // running on down the track
}

TEST_F(Reactions, AWalkToAPointArrivesAndCallsBack) {
  struct Case {
    const char* what;
    Vec3 offset;
    bool canRotate;
    // Distance over speed: the side goal is 3 across and 4 ahead, so 5 units away, and at 2 per
    // second takes 2.5 s.
    double takes;  // seconds until the callback
  };
  const Case cases[] = {
      {"to where she stands: there at the first frame", Vec3(0, 0, 0), false, 0.02},
      {"4 units ahead at 2 per second", Vec3(0, 0, 4), false, 2.0},
      {"5 units off to the side, turning toward it", Vec3(3, 0, 4), true, 2.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    load();
    startRun();
    player->CanMoveForword = false;  // as the gates that walk her do
    frames(1);
    int calls = 0;
    Vec3 goal = position() + c.offset;
    double begun = now();
    manager->StartSequence(player->MoveToPoint(goal, [&] { ++calls; }, c.canRotate, 2));
    // Only the walk that turns her raises TempStop, and it must be down again once the callback
    // has fired.
    EXPECT_EQ(player->TempStop, c.canRotate);
    ASSERT_TRUE(loop.until([&] { return calls > 0; }, c.takes + 0.1));
    EXPECT_NEAR(now() - begun, c.takes, 0.021);
    EXPECT_NEAR(platform::math::Distance(position(), goal), 0, 1e-3);
    EXPECT_FALSE(player->TempStop);
    if (c.canRotate) {
      EXPECT_GT(yaw(), 25);  // turned most of the way toward the goal, 36.9 degrees to her right
      EXPECT_LT(yaw(), 37);
    } else {
      EXPECT_NEAR(yaw(), 0, 1e-3);
    }
    // A few more frames show that arriving calls back once, not on every frame she stands at the
    // goal.
    frames(5);
    EXPECT_EQ(calls, 1);
    world.DestroyScene(world.activeScene());
  }
}

TEST_F(Reactions, TheFailSequenceShowsTheFailScreenTwoSecondsLater) {
  load();
  startRun();
  seconds(0.5);
  manager->StartSequence(player->OnFail());
  EXPECT_TRUE(player->TempStop);
  frames(1);
  EXPECT_EQ(brideState(), "Sad");
  float z = position().z;
  // With the frame above this is 1.92 s, still short of the two seconds; the 0.12 s further down
  // carries it to 2.04 s.
  seconds(1.9);
  EXPECT_FALSE(manager->LevelFailScreen->gameObject()->activeSelf());
  EXPECT_FLOAT_EQ(position().z, z);
  seconds(0.12);
  ASSERT_TRUE(manager->LevelFailScreen->gameObject()->activeSelf());
  EXPECT_EQ(manager->LevelFailScreen->VideoBtnTxt->text, "Revive");
  EXPECT_EQ(manager->LevelFailScreen->TitleTxt->text, "YOU FAILED");
  EXPECT_TRUE(player->TempStop);
}

}  // namespace
}  // namespace game::testing
