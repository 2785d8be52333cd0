// The rig's beauty bar, the followers and the animated button.

#include <string>
#include <vector>

#include "platform/scene/animator.h"
#include "platform/ui/button.h"
#include "platform/scene/camera.h"
#include "platform/ui/ui_graphics.h"
#include "runner/animation_controll.h"
#include "runner/follow_cam.h"
#include "runner_scene.h"

namespace game::testing {
namespace {

using platform::Vec3;

// Checks the beauty bar, the camera follower and the animated button in a bare world, building
// just the objects each needs by hand. A test sets the fields, triggers the component and steps
// the loop to a point shortly before or after the expected change. The loop refers to the world,
// so the world is declared first. The last test uses the full runner scene instead, because its
// follower tracks the main camera that the run moves.
struct Frames : ::testing::Test {
  platform::World world;
  platform::FrameLoop loop{world, world.clock().fixedDeltaTime};
  void seconds(double s) { loop.frames(static_cast<int>(std::lround(s / loop.frameSeconds()))); }
};

TEST_F(Frames, TheBeautyScoreSettlesClampedHalfASecondAfterEachPickup) {
  struct Case {
    float from;
    std::vector<float> scores;
    float settles;
    bool rays;
  };
  // Each pickup adds a tenth of its score. From 0.95, two pickups of 10 give a raw 2.95 that
  // settles at 1; from 0.2, a pickup of -3 gives -0.1 and settles at 0.
  const Case cases[] = {
      {0.95f, {10, 10}, 1, true},
      {0.2f, {-3}, 0, false},
      {0, {2, 3}, 0.5f, false},
      {0.5f, {4.5f}, 0.95f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from);
    platform::GameObject* rig = world.CreateObject("Rig");
    auto* refs = rig->AddComponent<PlayerReferences>();
    platform::GameObject* bar = world.CreateObject("HeartBar", rig->transform());
    platform::GameObject* rays = world.CreateObject("Rays", bar->transform());
    refs->HeartBar = bar;
    refs->Rays = rays;
    refs->BarFill = world.CreateObject("Fill", bar->transform())->AddComponent<platform::Image>();
    refs->heartIcon = world.CreateObject("Heart", bar->transform())->transform();
    bar->SetActive(false);
    refs->BeautyScore = c.from;
    refs->SetBeautyBar();
    EXPECT_TRUE(bar->activeSelf());
    EXPECT_FALSE(rays->activeSelf());
    // The bar starts empty whatever the score already is, and fills toward it over the following
    // frames.
    EXPECT_EQ(refs->BarFill->fillAmount(), 0);

    float raw = c.from;
    for (float score : c.scores) {
      refs->Update_Score(score);
      raw += score / 10;
      EXPECT_FLOAT_EQ(refs->BeautyScore, raw);  // at once, not clamped
    }
    // Checked before the score settles, so the rays answer to the raw value: 2.95 and 0.95 show
    // them, 0.5 and -0.1 do not.
    EXPECT_EQ(rays->activeSelf(), c.rays);
    seconds(0.52);
    EXPECT_NEAR(refs->BeautyScore, c.settles, 1e-5);
    seconds(3);
    EXPECT_NEAR(refs->BarFill->fillAmount(), c.settles, 0.01f);  // the bar catches up
    // The heart travels with the fill from -110 at an empty bar through 0 at half to 110 at a full
    // one.
    EXPECT_NEAR(refs->heartIcon->localPosition().y, -110 + 220 * c.settles, 3);
    // The bar, rays, fill and heart are all under the rig, so destroying it clears the whole row.
    platform::DestroyImmediate(rig);
  }
}

// With the target at (2, 1, 10) and the offset (0, 5, -7), height and depth follow exactly to 6
// and 3. Sideways she is followed at half, 2 to 1, or with ExcludeX at a fifth, 2 to 0.4.
TEST_F(Frames, TheCameraFollowerMovesSidewaysLessThanItsTarget) {
  platform::GameObject* target = world.CreateObject("Target");
  target->transform()->setPosition(Vec3(2, 1, 10));
  auto* cam = world.CreateObject("Cam")->AddComponent<FollowCam>();
  cam->Target = target->transform();
  cam->offset = Vec3(0, 5, -7);

  struct Case {
    const char* what;
    bool Auto, ExcludeX;
    // Null means no direct call: a frame is run instead, and the follower has to move by itself or
    // stay put.
    void (FollowCam::*step)();
    float x;
  };
  const Case cases[] = {
      {"driven step", false, false, &FollowCam::follow, 1},
      {"driven step ignored while automatic", true, false, &FollowCam::follow, -9},
      {"quick step while automatic", true, false, &FollowCam::QuickFollow, 1},
      {"automatic after the frame", true, false, nullptr, 1},
      {"automatic, damping more", true, true, nullptr, 0.4f},
      {"not automatic: the frame leaves it", false, true, nullptr, -9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A place no step would produce, so an x still at -9 proves the follower was left alone.
    cam->transform()->setPosition(Vec3(-9, -9, -9));
    cam->Auto = c.Auto;
    cam->ExcludeX = c.ExcludeX;
    if (c.step) {
      (cam->*c.step)();
    } else {
      loop.frames(1);
    }
    Vec3 p = cam->transform()->position();
    EXPECT_FLOAT_EQ(p.x, c.x);
    if (c.x != -9) {
      EXPECT_FLOAT_EQ(p.y, 6);
      EXPECT_FLOAT_EQ(p.z, 3);
    }
  }
}

TEST_F(Frames, TheAnimatedButtonPlaysAtOnceAndFiresItsEventAfterTheDelay) {
  platform::AnimatorController controller;
  controller.name = "PopButton";
  for (const char* state : {"Idle", "Close", "Pressed"}) {
    platform::AnimatorState s;
    s.name = state;
    controller.states.push_back(s);
  }
  auto handle = platform::RuntimeAnimatorController::Register(controller);
  ASSERT_TRUE(handle);

  for (bool hiddenEarly : {false, true}) {
    SCOPED_TRACE(hiddenEarly ? "hidden before the delay" : "left shown");
    platform::GameObject* object = world.CreateObject("Next");
    auto* animator = object->AddComponent<platform::Animator>();
    animator->setRuntimeAnimatorController(handle);
    auto* button = object->AddComponent<platform::Button>();
    auto* control = object->AddComponent<AnimationControll>();
    control->Anim = animTypes::Pressed;
    int fired = 0;
    control->OnDelayClick.AddListener([&] { ++fired; });
    loop.frames(1);  // the control hooks itself to the button when it starts

    ASSERT_TRUE(button->Press());
    // Read with no frame after the press, so the animation must start inside the click itself.
    EXPECT_EQ(animator->CurrentStateName(), "Pressed");
    seconds(0.26);
    EXPECT_EQ(fired, 0);
    // Hiding the object during the wait has to drop the pending event; the extra second below also
    // shows that it neither comes late nor fires twice.
    if (hiddenEarly) object->SetActive(false);
    seconds(0.1);
    EXPECT_EQ(fired, hiddenEarly ? 0 : 1);
    seconds(1);
    EXPECT_EQ(fired, hiddenEarly ? 0 : 1);
    platform::DestroyImmediate(object);
  }
}

class FollowersInTheScene : public RunnerScene {};

TEST_F(FollowersInTheScene, ADepthFollowerKeepsAheadOfTheMainCameraUntilItsStop) {
  load(SceneOptions().with(R"({"name": "Groom", "transform": {"position": [1, 0, 0]},
                     "components": [{"type": "FollowGroom", "AutoSetCam": true, "offset": [0, 0, 20], "stopAt": 40}]})"));
  platform::Transform* groom = object("Groom")->transform();
  startRun();
  seconds(1);
  float cameraZ = platform::Camera::main()->transform()->position().z;
  EXPECT_NEAR(groom->position().z, cameraZ + 20, 0.2f);  // one frame behind at most
  EXPECT_FLOAT_EQ(groom->position().x, 1);
  seconds(4);
  // Proves that the camera's lead has already passed the stop, so it is stopAt that holds the
  // follower between 39 and 40 and not a camera that is still too far back.
  EXPECT_GT(platform::Camera::main()->transform()->position().z + 20, 40);
  EXPECT_LT(groom->position().z, 40);
  EXPECT_GT(groom->position().z, 39);
}

}  // namespace
}  // namespace game::testing
