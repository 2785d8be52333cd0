// The run: waiting, the start on the first touch, steering within the band, the slow-down.

#include <string>
#include <vector>

#include "platform/scene/camera.h"
#include "platform/scene/camera_rig.h"
#include "platform/scene/render_settings.h"
#include "runner/magnet_controller.h"
#include "runner_scene.h"

namespace game::testing {
namespace {

using platform::Vec3;

class PlayerRun : public RunnerScene {};

TEST_F(PlayerRun, WaitsIdleAtTheStartUntilTheFirstTouchThenRunsWithTheCameraBehindHer) {
  load();
  EXPECT_TRUE(player->TempStop);
  EXPECT_TRUE(player->CanMoveForword);
  EXPECT_EQ(player->PlayerRef.get(), bride());
  EXPECT_TRUE(bride()->gameObject()->activeSelf());
  for (PlayerReferences* rig : {player->Cake.get(), player->Ring.get(), player->Car.get(), player->Bestie.get()}) {
    EXPECT_FALSE(rig->gameObject()->activeSelf()) << rig->name();
  }
  EXPECT_FALSE(player->Magnet->gameObject()->activeSelf());
  EXPECT_FALSE(bride()->MovingCamera->activeSelf());
  EXPECT_TRUE(bride()->HeartBar->activeSelf());  // dress-up levels show the beauty bar
  EXPECT_FLOAT_EQ(player->desireForwordSpeed, player->ForwordSpeed);

  seconds(1);
  EXPECT_EQ(position(), Vec3(0, 0, 2));  // the level's starting position
  EXPECT_EQ(brideState(), "Idle");

  startRun();
  EXPECT_FALSE(player->TempStop);
  EXPECT_EQ(brideState(), "Run");
  EXPECT_TRUE(bride()->MovingCamera->activeSelf());
  EXPECT_TRUE(manager->GamePlayScreen->activeSelf());

  double started = now();
  seconds(1);
  EXPECT_NEAR(position().z, 2 + player->ForwordSpeed * (now() - started), 0.15);
  EXPECT_FLOAT_EQ(position().x, 0);

  // The run camera follows her: height and depth exactly, sideways half as far.
  platform::Camera* camera = platform::Camera::main();
  ASSERT_NE(camera, nullptr);
  Vec3 seen = camera->transform()->position();
  EXPECT_NEAR(seen.z, position().z - 7, 1e-3);
  EXPECT_NEAR(seen.y, 6, 1e-3);
  player->transform()->setPosition(Vec3(1.6f, 0, position().z));
  frames(1);
  EXPECT_NEAR(camera->transform()->position().x, 0.8f, 1e-3);
}

// One steering step with a hard drag from a given sideways position: the yaw allowance toward a
// side is TurnAngle in full well away from that side's edge, none at the edge itself, and 2/3 of it
// in the middle of a symmetric band.
TEST_F(PlayerRun, TheYawAllowanceShrinksTowardTheEdgesOfTheBand) {
  struct Case {
    const char* what;
    float minWidth, maxWidth, x, drag;
    int turnAngle;
    float yaw;
  };
  const Case cases[] = {
      {"middle, right", -2, 2, 0, 1, 30, 20},
      {"middle, left", -2, 2, 0, -1, 30, -20},
      {"right edge, right", -2, 2, 2, 1, 30, 0},
      {"right edge, left", -2, 2, 2, -1, 30, -30},
      {"left edge, left", -2, 2, -2, -1, 30, 0},
      {"left edge, right", -2, 2, -2, 1, 30, 30},
      {"halfway right, right", -2, 2, 1, 1, 30, 10},
      {"narrowed to the right half, at its inner edge, left", 0.5f, 2, 0.5f, -1, 30, -30},
      {"narrowed to the right half, right", 0.5f, 2, 1.25f, 1, 30, 7.5f},
      {"a car's smaller turn, middle, right", -2, 2, 0, 1, 15, 10},
  };
  load();
  startRun();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    player->TurnAngle = c.turnAngle;
    player->ChangePathArea(false, c.minWidth, c.maxWidth);
    player->transform()->setPosition(Vec3(c.x, 0, position().z));
    player->DesireAngle = Vec3(0, 0, 0);
    drag(c.drag);
    frames(1);
    EXPECT_NEAR(player->DesireAngle.y, c.yaw, 1e-3);
  }
}

TEST_F(PlayerRun, WithoutATurnAngleSteeringOnlyShiftsHerSidewaysUpToTheEdge) {
  load(SceneOptions().playerFields(R"("TurnAngle": 0)"));
  startRun();
  drag(0.3f);
  seconds(0.3);
  EXPECT_GT(position().x, 0.3f);
  EXPECT_FLOAT_EQ(yaw(), 0);
  seconds(2);
  EXPECT_FLOAT_EQ(position().x, player->RampWidth);  // held at the edge of the track
  EXPECT_FLOAT_EQ(yaw(), 0);
}

// After a drag she straightens out and stops drifting, whether the finger is lifted or rests still.
TEST_F(PlayerRun, SheEasesBackToStraightWhenTheFingerStops) {
  for (bool fingerStaysDown : {false, true}) {
    SCOPED_TRACE(fingerStaysDown ? "finger resting" : "finger lifted");
    load();
    startRun();
    drag(-0.02f);  // a steady swipe to the left
    seconds(0.5);
    ASSERT_LT(player->DesireAngle.y, -8);
    ASSERT_LT(player->DesireMoveDir.x, -1);

    if (fingerStaysDown) {
      drag(0);
    } else {
      liftFinger();
    }
    float before = player->DesireAngle.y;
    frames(1);
    EXPECT_NEAR(player->DesireAngle.y, before * (1 - 4 * 0.02f), 0.5f);  // 4 x s of the way per step
    seconds(1.5);
    EXPECT_NEAR(player->DesireAngle.y, 0, 0.2f);
    EXPECT_NEAR(player->DesireMoveDir.x, 0, 0.01f);
    EXPECT_NEAR(yaw(), 0, 0.5f);
    float x = position().x;
    seconds(0.5);
    EXPECT_NEAR(position().x, x, 0.02f);
    liftFinger();
    world.DestroyScene(world.activeScene());
  }
}

TEST_F(PlayerRun, ASlowDownHalvesTheSpeedThenRestoresIt) {
  load(SceneOptions().playerFields(R"("ForwordSpeed": 8)"));
  startRun();
  player->SlowTimer = 0.5f;
  seconds(0.2);
  EXPECT_FLOAT_EQ(player->desireForwordSpeed, 4);
  seconds(0.26);  // 0.46 s after the slow-down began
  EXPECT_FLOAT_EQ(player->desireForwordSpeed, 4);
  seconds(0.04 + 0.125 + 0.04);  // the restore starts at 0.5 s and takes 0.125 s
  EXPECT_FLOAT_EQ(player->desireForwordSpeed, 8);
  EXPECT_EQ(player->SlowTimer, 0);
}

TEST_F(PlayerRun, ASecondSlowDownWhileSlowedExtendsItWithoutEasingAgain) {
  load(SceneOptions().playerFields(R"("ForwordSpeed": 8)"));
  startRun();
  player->SlowTimer = 0.5f;
  seconds(0.3);
  player->SlowTimer = 0.5f;
  float slowest = player->desireForwordSpeed;
  for (int i = 0; i < 23; ++i) {  // up to 0.76 s
    frames(1);
    slowest = std::min(slowest, player->desireForwordSpeed);
    EXPECT_FLOAT_EQ(player->desireForwordSpeed, 4) << "at " << now();
  }
  EXPECT_FLOAT_EQ(slowest, 4);
  seconds(0.25);
  EXPECT_FLOAT_EQ(player->desireForwordSpeed, 8);
}

TEST_F(PlayerRun, TheLevelTypeChoosesTheRigAndHowFarSheTurns) {
  struct Case {
    const char* levelType;
    const char* rig;
    int turnAngle;
  };
  const Case cases[] = {
      {"DressUp", "Bride", 30}, {"FitFat", "Bride", 30}, {"Cake", "Cake", 0},      {"Ring", "Ring", 0},
      {"Car", "Car", 15},       {"Bestie", "Bestie", 30}, {"GroomMakeover", "Bride", 30}, {"Env_Decore", "Bride", 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.levelType);
    platform::RenderSettings::Current().fogStartDistance = 0;
    load(SceneOptions().type(c.levelType));
    ASSERT_TRUE(player->PlayerRef);
    EXPECT_EQ(player->PlayerRef->name(), c.rig);
    EXPECT_EQ(player->TurnAngle, c.turnAngle);
    int shown = 0;
    for (PlayerReferences* rig : {player->Bride.get(), player->Cake.get(), player->Ring.get(), player->Car.get(),
                                  player->Bestie.get()}) {
      shown += rig->gameObject()->activeSelf() ? 1 : 0;
    }
    EXPECT_EQ(shown, 1);
    EXPECT_FALSE(player->Decore->activeSelf());
    bool groom = std::string(c.levelType) == "GroomMakeover";
    EXPECT_EQ(bride()->GroomMakeoverThings->gameObject()->activeSelf(), groom);
    EXPECT_EQ(platform::RenderSettings::Current().fogStartDistance, groom ? 35 : 0);
    world.DestroyScene(world.activeScene());
  }
}

}  // namespace
}  // namespace game::testing
