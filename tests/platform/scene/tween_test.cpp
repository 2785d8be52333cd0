/*
 * Tests the tween system from outside: a tween is started on a small world, the world is stepped a
 * fixed number of frames, and values, callback counts and ending frames are compared with figures
 * worked out by hand. Most tests step 0.1 s a frame, so a one-second tween should end in frame 10,
 * and they set a linear ease so that the value follows elapsed time. Stage supplies the world, the
 * clock and targets of different kinds, while Counts hooks a tween's callbacks. Tables of cases
 * run one body over many variants with fresh objects for each. Callbacks capture locals by
 * reference or pointer, so those locals have to outlive the frames that are run.
 */
#include "platform/scene/tween.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/maths/curves.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"

namespace platform {
namespace {

// Absolute tolerance for values on the way, where steps of 0.1 s and float interpolation add
// rounding. Resting values are often compared exactly instead, because a finished tween has to
// land on its end value.
constexpr float kNear = 1e-4f;

// A material-like colour holder, reached through a getter and a setter as a renderer's would be.
struct Paint {
  Color color{0.0f, 0.5f, 1.0f, 1.0f};
  std::function<Color()> getter() {
    // Captures the address of this Paint, so the Paint must stay where it is while a tween uses
    // the getter; a copy would have its own colour that the tween never touches.
    return [this] { return color; };
  }
  std::function<void(Color)> setter() {
    return [this](Color c) { color = c; };
  }
};

// A world stepped at 0.1 s a frame, with a box under a moved, turned and scaled parent, so that
// world and local values differ.
struct Stage {
  World world;
  // Declared after the world it steps, since members are built in declaration order; the objects
  // below need the world in the same way.
  FrameLoop loop{world, 0.1};
  Transform* parent = world.CreateObject("Parent")->transform();
  Transform* box = world.CreateObject("Box", parent)->transform();
  Paint paint;
  float value = 2.0f;
  Vec3 offset{0.0f, 2.0f, -5.0f};

  // The log is emptied so that a test reading its entries sees only its own. The parent is moved
  // after the box was attached, so the box keeps local position 0 while its world position becomes
  // (10, 0, 0) and its world yaw 30.
  Stage() {
    Log::SetEchoOff();
    Log::Clear();
    parent->setPosition(Vec3(10, 0, 0));
    parent->setRotation(math::Euler(0, 30, 0));
    parent->setLocalScale(Vec3(2, 2, 2));
  }
  uint64_t frame() const { return world.clock().frameCount; }
};

struct Counts {
  int updates = 0;
  int stepCompletes = 0;
  int completes = 0;
  // Stays 0 if the tween never completes, which the loop test uses as its sign for a tween still
  // running.
  uint64_t completedInFrame = 0;

  // Hooks three callbacks and returns the tweener so that the caller can go on chaining. The
  // callbacks hold the addresses of this Counts and of the stage, so both must outlive the frames
  // that are run.
  Tweener watch(Tweener tween, const Stage& stage) {
    return tween.OnUpdate([this] { ++updates; })
        .OnStepComplete([this] { ++stepCompletes; })
        .OnComplete([this, &stage] {
          ++completes;
          completedInFrame = stage.frame();
        });
  }
};

// ---- Every kind of tween: the value on the way, the end value, and when it ends ----------------

struct KindCase {
  const char* name;
  std::function<Tweener(Stage&)> start;     // a 1 s linear tween
  // Maps each kind's own units onto one scale, so a single test body can check them all. A reader
  // returns NAN when a part that should stay put has moved; NAN is near nothing, so the check then
  // fails.
  std::function<float(Stage&)> progress;    // 0 at the start values, 1 at the end values
};

TEST(TweenKinds, ReachTheirEndValueExactlyWhenTheirTimeIsUp) {
  // The readers undo the Stage's setup. The world move goes from x 10 to 14, so at half time x is
  // 12 and (12 - 10) / 4 = 0.5; the world rotation goes from yaw 30 to 90, hence (y - 30) / 60.
  // Under the turned parent, a move along world x alone changes more than one local axis, which is
  // why that reader also checks world z.
  const std::vector<KindCase> cases = {
      {"world move", [](Stage& s) { return Tween::Move(s.box, Vec3(14, 0, 0), 1); },
       [](Stage& s) { return (s.box->position().x - 10) / 4; }},
      {"world move of one axis", [](Stage& s) { return Tween::MoveX(s.box, 14, 1); },
       [](Stage& s) { return std::abs(s.box->position().z) < 1e-5f ? (s.box->position().x - 10) / 4 : NAN; }},
      {"local move", [](Stage& s) { return Tween::LocalMove(s.box, Vec3(0, 3, 0), 1); },
       [](Stage& s) { return s.box->localPosition().y / 3; }},
      {"scale", [](Stage& s) { return Tween::Scale(s.box, 3.0f, 1); },
       [](Stage& s) { return (s.box->localScale().z - 1) / 2; }},
      {"scale of one axis", [](Stage& s) { return Tween::ScaleY(s.box, 0, 1); },
       [](Stage& s) { return s.box->localScale().x == 1 ? 1 - s.box->localScale().y : NAN; }},
      {"local rotation", [](Stage& s) { return Tween::LocalRotate(s.box, Vec3(0, 90, 0), 1); },
       [](Stage& s) { return s.box->localEulerAngles().y / 90; }},
      {"world rotation", [](Stage& s) { return Tween::Rotate(s.box, Vec3(0, 90, 0), 1); },
       [](Stage& s) { return (s.box->eulerAngles().y - 30) / 60; }},
      {"colour", [](Stage& s) { return Tween::ColorTo(s.paint.getter(), s.paint.setter(), Color(1, 0.5f, 0, 1), 1); },
       [](Stage& s) { return s.paint.color.r; }},
      {"fade", [](Stage& s) { return Tween::Fade(s.paint.getter(), s.paint.setter(), 0, 1); },
       [](Stage& s) { return s.paint.color.b == 1 ? 1 - s.paint.color.a : NAN; }},
      {"float from and to", [](Stage& s) { return Tween::Float(2, 6, 1, [&s](float v) { s.value = v; }); },
       [](Stage& s) { return (s.value - 2) / 4; }},
      {"float through a getter", [](Stage& s) {
         // No start value is passed: it comes from the getter, here 2. Half way to 6 the value is
         // 4, and (4 - 2) / 4 = 0.5.
         return Tween::To([&s] { return s.value; }, [&s](float v) { s.value = v; }, 6.0f, 1);
       },
       [](Stage& s) { return (s.value - 2) / 4; }},
      {"vector through a getter", [](Stage& s) {
         return Tween::To([&s] { return s.offset; }, [&s](Vec3 v) { s.offset = v; }, Vec3(0, 2, -8), 1);
       },
       [](Stage& s) { return (-5 - s.offset.z) / 3; }},
  };
  for (const KindCase& c : cases) {
    SCOPED_TRACE(c.name);
    Stage stage;
    Counts counts;
    // The linear ease makes progress equal to elapsed time; with the default ease the samples at
    // 0.5 and 0.9 would not match.
    Tweener tween = counts.watch(c.start(stage).SetEase(Ease::Linear), stage);
    ASSERT_TRUE(tween.IsActive());

    stage.loop.frames(5);
    EXPECT_NEAR(c.progress(stage), 0.5f, kNear);
    stage.loop.frames(4);
    EXPECT_NEAR(c.progress(stage), 0.9f, kNear);
    EXPECT_EQ(counts.completes, 0);
    EXPECT_TRUE(tween.IsActive());

    // The tenth step has to finish the tween. If rounding in the summed time left it a hair short
    // of 1 s, completion would slip to frame 11 and the checks below would fail.
    stage.loop.frames(1);
    EXPECT_NEAR(c.progress(stage), 1.0f, 1e-5f);
    EXPECT_EQ(counts.completes, 1);
    EXPECT_EQ(counts.completedInFrame, 10u);
    EXPECT_EQ(counts.updates, 10);
    EXPECT_FALSE(tween.IsActive());

    // Frames past the end show that a finished tween writes nothing more and calls nothing: the
    // update count stays at 10, one for each frame including the last.
    stage.loop.frames(3);
    EXPECT_NEAR(c.progress(stage), 1.0f, 1e-5f);
    EXPECT_EQ(counts.updates, 10);
    EXPECT_EQ(counts.completes, 1);
  }
}

TEST(TweenKinds, AFadeKeepsTheColourThatAnotherTweenIsChanging) {
  Stage stage;
  Tween::ColorTo(stage.paint.getter(), stage.paint.setter(), Color(1, 1, 1, 1), 1).SetEase(Ease::Linear);
  // The fade has to read the current colour through the getter each frame and change only its
  // alpha. Writing back a colour remembered from its start would hold red at 0 instead of 0.5. The
  // order of the two tweens matters too, since both write alpha and the later write stands.
  Tween::Fade(stage.paint.getter(), stage.paint.setter(), 0, 1).SetEase(Ease::Linear);
  stage.loop.frames(5);
  // The colour tween moves rgb and writes its own alpha; the fade, updated after it, sets the alpha.
  EXPECT_NEAR(stage.paint.color.r, 0.5f, kNear);
  EXPECT_NEAR(stage.paint.color.a, 0.5f, kNear);
  stage.loop.frames(5);
  EXPECT_NEAR(stage.paint.color.r, 1.0f, kNear);
  EXPECT_NEAR(stage.paint.color.a, 0.0f, kNear);
}

TEST(TweenKinds, TurnToARotationOrToLookAtAPointTheShortestWay) {
  struct Case {
    const char* name;
    std::function<Tweener(Transform*)> start;
  };
  // From the origin, looking at (10, 0, 0) means a yaw of 90, so all three cases share one end and
  // one halfway yaw of 45.
  const std::vector<Case> cases = {
      {"rotation", [](Transform* t) { return Tween::Rotate(t, math::Euler(0, 90, 0), 1); }},
      {"local rotation", [](Transform* t) { return Tween::LocalRotate(t, math::Euler(0, 90, 0), 1); }},
      {"look at", [](Transform* t) { return Tween::LookAt(t, Vec3(10, 0, 0), 1); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A bare world instead of a Stage: the object has no parent, so local and world rotation are
    // the same and one check serves every case.
    World world;
    FrameLoop loop{world, 0.1};
    Transform* t = world.CreateObject("Girl")->transform();
    c.start(t).SetEase(Ease::Linear);
    loop.frames(5);
    EXPECT_NEAR(t->eulerAngles().y, 45, 1e-3f);
    loop.frames(5);
    // Compares facing directions, so it holds whichever set of Euler angles describes the final
    // rotation.
    EXPECT_NEAR(math::Angle(t->forward(), math::kRight), 0, 1e-2f);
  }
}

// ---- Eases ---------------------------------------------------------------------------------------

TEST(TweenEase, WithoutOneTweensUseTheDefaultEase) {
  // The literal 0.75 below holds only for this ease: 1 - (1 - 0.5)² = 0.75. If the default
  // changes, the test stops here rather than failing on the number.
  ASSERT_EQ(kDefaultEase, Ease::OutQuad);
  Stage stage;
  Tween::Float(0, 1, 1, [&](float v) { stage.value = v; });
  stage.loop.frames(5);
  EXPECT_NEAR(stage.value, Easing::Evaluate(kDefaultEase, 0.5f), kNear);
  EXPECT_NEAR(stage.value, 0.75f, kNear);
}

TEST(TweenEase, ACurveGivesTheProgressAndMayEndAwayFromTheEnd) {
  // A pulse: up to the end value by half time, back to the start value by the end (straight
  // lines: each key's tangents match the slopes on either side).
  AnimationCurve pulse({{0.0f, 0.0f, 2.0f, 2.0f}, {0.5f, 1.0f, 2.0f, -2.0f}, {1.0f, 0.0f, -2.0f, -2.0f}});
  Stage stage;
  Counts counts;
  stage.box->setLocalScale(Vec3(1));
  counts.watch(Tween::Scale(stage.box, Vec3(1.5f), 1).SetEase(pulse), stage);
  // Scale is 1 + 0.5 × curve. At frame 2 the curve gives 0.4, so 1.2; at frame 5 it gives 1, so
  // 1.5; at frame 10 it is back at 0, so 1.0. The tween must end where the curve ends and not snap
  // to its target of 1.5.
  const std::vector<std::pair<int, float>> samples = {{2, 1.2f}, {3, 1.3f}, {5, 1.5f}, {8, 1.2f}, {10, 1.0f}};
  int at = 0;
  for (auto [frame, scale] : samples) {
    // Samples name absolute frames, so only the difference from the last one is run; they must be
    // listed in rising order.
    stage.loop.frames(frame - at);
    at = frame;
    EXPECT_NEAR(stage.box->localScale().x, scale, kNear) << "frame " << frame;
  }
  EXPECT_EQ(counts.completes, 1);
}

// ---- Delays and loops ---------------------------------------------------------------------------

TEST(TweenTiming, ADelayedTweenStartsFromWhereItsTargetIsWhenTheDelayEnds) {
  Stage stage;
  Counts counts;
  Transform* box = stage.box;
  uint64_t startedInFrame = 0;
  // The half-second delay takes five frames and the move ten more, so it ends in frame 15. The
  // start value must be read when the delay ends, not when the tween is made.
  counts.watch(Tween::LocalMove(box, Vec3(10, 0, 0), 1).SetDelay(0.5f).SetEase(Ease::Linear), stage)
      .OnStart([&] { startedInFrame = stage.frame(); });

  stage.loop.frames(3);
  EXPECT_EQ(box->localPosition().x, 0);
  box->setLocalPosition(Vec3(2, 0, 0));  // moved during the delay
  stage.loop.frames(2);
  EXPECT_EQ(startedInFrame, 5u);
  EXPECT_NEAR(box->localPosition().x, 2, kNear);

  stage.loop.frames(5);
  // Half way from the moved start: 2 + (10 - 2) × 0.5 = 6. Had the start been read when the tween
  // was made, this would be 5.
  EXPECT_NEAR(box->localPosition().x, 6, kNear);
  stage.loop.frames(5);
  EXPECT_EQ(box->localPosition().x, 10);
  EXPECT_EQ(counts.completedInFrame, 15u);
}

TEST(TweenTiming, AFromTweenShowsItsStartAtOnceAndPlaysBackToTheCurrentValue) {
  // The plate of a map chunk: grows from nothing to its own size after a second.
  Stage stage;
  Transform* plate = stage.box;
  // Set before the tween is made, because From() turns the current scale into the end value and
  // the given 0 into the start.
  plate->setLocalScale(Vec3(1.5f));
  Counts counts;
  counts.watch(Tween::Scale(plate, 0.0f, 1).From().SetDelay(1).SetEase(Ease::Linear), stage);
  // Checked before any frame has run: the start value must show at once and not wait for the
  // delay, or the plate would be seen at full size for a second.
  EXPECT_EQ(plate->localScale(), Vec3(0));
  stage.loop.frames(10);
  EXPECT_EQ(plate->localScale(), Vec3(0));
  stage.loop.frames(5);
  EXPECT_NEAR(plate->localScale().x, 0.75f, kNear);
  stage.loop.frames(5);
  EXPECT_EQ(plate->localScale(), Vec3(1.5f));
  EXPECT_EQ(counts.completedInFrame, 20u);
}

TEST(TweenTiming, LoopsRestartOrComeBackAndEndAfterTheirCount) {
  struct Case {
    const char* name;
    // The number of passes: 0 plays once, like 1, and -1 never ends.
    int loops;
    LoopType type;
    std::vector<std::pair<int, float>> samples;  // frame, value (0 at the start, 1 at the end)
    int frames;
    int stepCompletes;
    uint64_t completesInFrame;  // 0: still running
  };
  // A yoyo plays every second pass backwards. At frame 112 eleven passes are done and the twelfth
  // runs back, 0.2 of the way in, so the value is 1 - 0.2 = 0.8. Two yoyo passes end at the start
  // value and three at the end value. Samples avoid the frames where a restart jumps from 1 to 0.
  const std::vector<Case> cases = {
      {"once (a count of 0)", 0, LoopType::Restart, {{5, 0.5f}, {10, 1.0f}}, 12, 1, 10},
      {"three restarts", 3, LoopType::Restart, {{5, 0.5f}, {12, 0.2f}, {25, 0.5f}, {30, 1.0f}}, 32, 3, 30},
      {"yoyo there and back", 2, LoopType::Yoyo, {{5, 0.5f}, {10, 1.0f}, {13, 0.7f}, {20, 0.0f}}, 22, 2, 20},
      {"yoyo three ways", 3, LoopType::Yoyo, {{15, 0.5f}, {25, 0.5f}, {30, 1.0f}}, 32, 3, 30},
      {"endless restart", -1, LoopType::Restart, {{5, 0.5f}, {105, 0.5f}}, 105, 10, 0},
      {"endless yoyo", -1, LoopType::Yoyo, {{35, 0.5f}, {112, 0.8f}}, 112, 11, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Stage stage;
    Counts counts;
    // Outside the 0 to 1 range of the samples, so a tween that never wrote its value could not
    // pass by chance.
    stage.value = -1;
    Tweener tween = counts.watch(
        Tween::Float(0, 1, 1, [&](float v) { stage.value = v; }).SetEase(Ease::Linear).SetLoops(c.loops, c.type),
        stage);
    int at = 0;
    for (auto [frame, value] : c.samples) {
      stage.loop.frames(frame - at);
      at = frame;
      EXPECT_NEAR(stage.value, value, kNear) << "frame " << frame;
    }
    // Runs on past the end of the finite cases, so an extra pass or a second completion would show
    // in the counts.
    stage.loop.frames(c.frames - at);
    EXPECT_EQ(counts.stepCompletes, c.stepCompletes);
    EXPECT_EQ(counts.completedInFrame, c.completesInFrame);
    EXPECT_EQ(tween.IsActive(), c.completesInFrame == 0);
  }
}

// Shrinks itself, from its Update of frame 3.
class TweenPopper : public Component {
  AISLE_COMPONENT(TweenPopper)

 public:
  uint64_t completedInFrame = 0;
  void Update() override {
    // Without this guard a new tween would be started every frame, each fighting over the same
    // scale.
    if (world().clock().frameCount != 3) return;
    // Naming the component as target ties the tween's life to it, so the callback, which uses
    // this, is not run after the component is gone.
    Tween::Scale(transform(), 0.0f, 0.5f).SetTarget(this).OnComplete([this] {
      completedInFrame = world().clock().frameCount;
    });
  }
};

TEST(TweenTiming, ATweenStartedInAnUpdateRunsItsFullTimeFromThere) {
  Stage stage;
  auto* popper = stage.box->gameObject()->AddComponent<TweenPopper>();
  // Started in frame 3, the half-second tween needs five more steps and ends in frame 8. If it
  // were also advanced in the frame that made it, it would already be at 0 in frame 7.
  stage.loop.frames(7);
  EXPECT_GT(stage.box->localScale().x, 0);
  stage.loop.frames(1);
  EXPECT_EQ(stage.box->localScale().x, 0);
  EXPECT_EQ(popper->completedInFrame, 8u);
}

TEST(TweenTiming, UnscaledTweensRunOnWhileGameTimeStands) {
  Stage stage;
  Transform* other = stage.world.CreateObject("Menu")->transform();
  Tween::Scale(stage.box, 2.0f, 1);
  // SetUpdate(true) puts this tween on unscaled time. The other follows the game clock, which
  // gains nothing at a time scale of 0, so it stays at exactly 1.
  Tween::Scale(other, 2.0f, 1).SetUpdate(true);
  stage.world.clock().timeScale = 0;
  stage.loop.frames(10);
  EXPECT_EQ(stage.box->localScale().x, 1);
  EXPECT_EQ(other->localScale().x, 2);
}

// Grows itself in a timed sequence that waits for the tween.
class TweenWaiter : public Component {
  AISLE_COMPONENT(TweenWaiter)

 public:
  uint64_t resumedInFrame = 0;
  Sequence Grow() {
    // Suspends the sequence until the tween has ended; the line after it records the frame in
    // which control comes back.
    co_await WaitForCompletion(Tween::Scale(transform(), 2.0f, 0.5f));
    resumedInFrame = world().clock().frameCount;
  }
};

TEST(TweenTiming, ASequenceWaitsForATween) {
  Stage stage;
  auto* waiter = stage.box->gameObject()->AddComponent<TweenWaiter>();
  waiter->StartSequence(waiter->Grow());
  // The tween starts as soon as the sequence does, so it ends in frame 5. The sequence resumes one
  // frame later, in frame 6, and code that chains steps this way should expect that extra frame.
  stage.loop.frames(5);
  EXPECT_EQ(stage.box->localScale().x, 2);
  EXPECT_EQ(waiter->resumedInFrame, 0u);
  stage.loop.frames(1);
  EXPECT_EQ(waiter->resumedInFrame, 6u);
}

// ---- Rotations beyond a full turn ---------------------------------------------------------------

TEST(TweenRotation, FullTurnsReallySpinAndTheShortestWayDoesNot) {
  struct Case {
    const char* name;
    float startYaw;
    float targetYaw;
    RotateMode mode;
    bool relative;
    float turned;  // degrees, summed frame by frame
  };
  // Shortest takes the smaller arc between the two rotations, so 0 to 720 is no turn and 350 to 10
  // is +20. FullTurns follows the numbers as given, so 350 to 10 is -340. The relative case adds
  // -360 to its start of 30.
  const std::vector<Case> cases = {
      {"two full turns", 0, 720, RotateMode::FullTurns, false, 720},
      {"the same target the shortest way", 0, 720, RotateMode::Shortest, false, 0},
      {"the shortest way across 0", 350, 10, RotateMode::Shortest, false, 20},
      {"full turns go the way the angles say", 350, 10, RotateMode::FullTurns, false, -340},
      {"a spin of a full turn back", 30, -360, RotateMode::FullTurns, true, -360},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Stage stage;
    Transform* ring = stage.box;
    ring->setLocalEulerAngles(Vec3(0, c.startYaw, 0));
    Tweener spin = Tween::LocalRotate(ring, Vec3(0, c.targetYaw, 0), 2, c.mode).SetEase(Ease::Linear);
    if (c.relative) spin.SetRelative();
    float turned = 0;
    float last = ring->localEulerAngles().y;
    for (int i = 0; i < 20; ++i) {
      stage.loop.frames(1);
      float now = ring->localEulerAngles().y;
      // The end angle alone cannot tell 720 from 0, so the turn is summed in steps. DeltaAngle
      // gives the short way round, so a step has to stay below 180 degrees; the fastest case makes
      // 720 / 20 = 36.
      turned += math::DeltaAngle(last, now);
      last = now;
    }
    EXPECT_NEAR(turned, c.turned, 0.01f);
    EXPECT_NEAR(math::Angle(ring->localRotation(), math::Euler(0, c.startYaw + c.turned, 0)), 0, 0.05f);
    EXPECT_FALSE(spin.IsActive());
  }
}

// ---- Punches ------------------------------------------------------------------------------------

TEST(TweenPunch, SwingsAndComesBackExactlyToWhereItWas) {
  struct Case {
    const char* name;
    std::function<Tweener(Transform*)> start;
    std::function<float(Transform*)> read;  // the punched component
    float rest;
    // Used as a floor, not an exact peak: a scale of 0.74 asks for a swing of more than 0.26 out
    // of the 0.3 pushed.
    float farthest;  // the farthest swing, in the direction of the push
    bool swingsBack;  // past the start, against the push
  };
  const std::vector<Case> cases = {
      // The icon's squash: 0.3 s, 2 swings, elastic.
      {"scale, elastic", [](Transform* t) { return Tween::PunchScale(t, Vec3(-0.3f), 0.3f, 2, 1); },
       [](Transform* t) { return t->localScale().y; }, 1.0f, 0.74f, true},
      {"scale, stiff", [](Transform* t) { return Tween::PunchScale(t, Vec3(-0.3f), 0.3f, 2, 0); },
       [](Transform* t) { return t->localScale().y; }, 1.0f, 0.74f, false},
      {"position", [](Transform* t) { return Tween::PunchPosition(t, Vec3(0, -0.3f, 0), 0.3f, 2, 1); },
       [](Transform* t) { return t->localPosition().y; }, 0.0f, -0.26f, true},
      {"rotation", [](Transform* t) { return Tween::PunchRotation(t, Vec3(0, -30, 0), 0.3f, 2, 1); },
       [](Transform* t) { return math::DeltaAngle(0, t->localEulerAngles().y); }, 0.0f, -26.0f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    World world;
    // A finer step than in the other tests: 0.3 s at 0.1 s a frame would give three samples, too
    // few to see two swings.
    FrameLoop loop{world, 1.0 / 60.0};
    Transform* icon = world.CreateObject("Icon")->transform();
    int completes = 0;
    c.start(icon).OnComplete([&] { ++completes; });
    float push = c.farthest < c.rest ? -1.0f : 1.0f;  // which way the push goes
    float farthest = 0;
    float back = 0;
    int pushes = 0;
    bool out = false;
    // Stops one frame short of the end, so the swing is watched only while the punch runs and
    // completion can be pinned to the 18th frame.
    for (int i = 0; i < 17; ++i) {
      loop.frames(1);
      // Distance from rest measured along the push, so positive means with it and negative means
      // against it, whichever sign the case uses.
      float d = (c.read(icon) - c.rest) * push;
      farthest = std::max(farthest, d);
      back = std::min(back, d);
      // Counts a push once, when the value first rises past 0.01; later frames of the same swing
      // find out already set.
      if (d > 0.01f && !out) ++pushes;
      out = d > 0.01f;
    }
    EXPECT_GT(farthest, (c.farthest - c.rest) * push);
    EXPECT_EQ(pushes, 2);
    // An elastic punch must swing back by more than half its farthest push, while a stiff one must
    // never cross its rest value.
    if (c.swingsBack) {
      EXPECT_LT(back, -0.5f * farthest);
    } else {
      EXPECT_GE(back, 0.0f);
    }
    EXPECT_EQ(completes, 0);
    loop.frames(1);  // 18 frames of 1/60 s: 0.3 s
    EXPECT_EQ(completes, 1);
    // Exact comparisons: any leftover would add up when punches are repeated on the same object.
    EXPECT_EQ(icon->localPosition(), Vec3(0));
    EXPECT_EQ(icon->localScale(), Vec3(1));
    EXPECT_EQ(icon->localRotation(), math::Identity());
  }
}

// ---- Paths --------------------------------------------------------------------------------------

TEST(TweenPath, WalksTheWaypointsAtASteadySpeedLookingAhead) {
  World world;
  FrameLoop loop{world, 0.1};
  Transform* walker = world.CreateObject("Bride")->transform();
  int completes = 0;
  // The start position counts as the first point, so the path is 10 + 10 = 20 long and is walked
  // at 10 units a second, one per frame.
  Tween::Path(walker, {Vec3(0, 0, 10), Vec3(10, 0, 10)}, 2)
      .SetEase(Ease::Linear)
      .SetLookAhead(0.2f)
      .OnComplete([&] { ++completes; });

  const struct {
    int frame;
    Vec3 position;
    float yaw;
  } samples[] = {
      {5, {0, 0, 5}, 0},
      {9, {0, 0, 9}, math::kRad2Deg * std::atan2(3.0f, 1.0f)},  // looking at (3, 0, 10), round the corner
      {15, {5, 0, 10}, 90},
      {20, {10, 0, 10}, 90},  // keeps its last facing
  };
  int at = 0;
  for (const auto& s : samples) {
    loop.frames(s.frame - at);
    at = s.frame;
    EXPECT_NEAR(math::Distance(walker->position(), s.position), 0, kNear) << "frame " << s.frame;
    EXPECT_NEAR(walker->eulerAngles().y, s.yaw, 0.01f) << "frame " << s.frame;
  }
  EXPECT_EQ(completes, 1);
  EXPECT_EQ(walker->position(), Vec3(10, 0, 10));
}

TEST(TweenPath, LockedAxesKeepTheirStartAngles) {
  for (bool lockPitch : {false, true}) {
    SCOPED_TRACE(lockPitch ? "pitch locked" : "free");
    World world;
    FrameLoop loop{world, 0.1};
    Transform* walker = world.CreateObject("Bride")->transform();
    Tween::Path(walker, {Vec3(0, 10, 10)}, 1)
        .SetEase(Ease::Linear)
        .SetLookAhead(0.2f, lockPitch ? AxisLock::X : AxisLock::None);
    loop.frames(5);
    // DeltaAngle brings the angle into a signed range, so an upward look stored as 315 reads as
    // -45.
    float pitch = math::DeltaAngle(0, walker->eulerAngles().x);
    if (lockPitch) {
      EXPECT_NEAR(pitch, 0, 0.01f);
    } else {
      EXPECT_NEAR(pitch, -45, 0.01f);  // looking up the slope
    }
    EXPECT_NEAR(walker->position().y, 5, kNear);
  }
}

// ---- Sequences ----------------------------------------------------------------------------------

TEST(TweenSequence, PlaysItsTweensAtTheirPlacesOnTheTimeline) {
  Stage stage;
  Transform* box = stage.box;
  std::vector<std::pair<std::string, uint64_t>> ended;
  // The text is captured by value because the returned callback outlives this call; the list and
  // the stage are captured by reference and live for the whole test.
  auto note = [&](std::string what) {
    return [&ended, &stage, what] { ended.emplace_back(what, stage.frame()); };
  };
  float fill = 0;
  auto linear = [](Tweener t) { return t.SetEase(Ease::Linear); };
  Tweener move = linear(Tween::LocalMove(box, Vec3(1, 0, 0), 1)).OnComplete(note("move"));
  Tweener scale = linear(Tween::Scale(box, 2.0f, 0.5f)).OnComplete(note("scale"));
  Tweener rise = linear(Tween::LocalMoveY(box, 1, 0.3f)).SetDelay(0.2f).OnComplete(note("rise"));
  Tweener filling = linear(Tween::Float(0, 1, 0.3f, [&](float v) { fill = v; })).OnComplete(note("fill"));
  // Append places a tween at the current end, Join at the start of the last appended one, and
  // Insert at a fixed time. The filling ends at 0.5, well inside the timeline, so it does not move
  // the end, and the callback still falls at 2. The total is 1 + 0.5 + 0.2 + 0.3 = 2.
  TweenSequence sequence = Tween::NewSequence()
                               .Append(move)            // 0 .. 1
                               .Join(scale)             // 0 .. 0.5
                               .AppendInterval(0.5f)    // .. 1.5
                               .Append(rise)            // its delay, then 1.7 .. 2
                               .Insert(0.2f, filling)   // 0.2 .. 0.5
                               .AppendCallback(note("callback"));  // 2
  sequence.OnComplete(note("sequence"));
  EXPECT_FLOAT_EQ(sequence.Duration(), 2.0f);

  stage.loop.frames(3);
  EXPECT_NEAR(box->localPosition().x, 0.3f, kNear);
  EXPECT_NEAR(box->localScale().x, 1.6f, kNear);
  // The fill began at 0.2 s, so at 0.3 s it is 0.1 / 0.3 of the way.
  EXPECT_NEAR(fill, 1.0f / 3.0f, kNear);
  stage.loop.frames(13);  // 1.6 s: in the interval and the rise's delay
  EXPECT_NEAR(box->localPosition().x, 1, kNear);
  EXPECT_NEAR(box->localPosition().y, 0, kNear);
  stage.loop.frames(2);  // 1.8 s
  EXPECT_NEAR(box->localPosition().y, 1.0f / 3.0f, kNear);
  stage.loop.frames(4);

  using Ended = std::vector<std::pair<std::string, uint64_t>>;
  // Order matters as well as frames. Of two tweens ending together the one added first reports
  // first, and the sequence reports after everything inside it.
  EXPECT_EQ(ended, (Ended{{"scale", 5}, {"fill", 5}, {"move", 10}, {"rise", 20}, {"callback", 20}, {"sequence", 20}}));
  EXPECT_FALSE(sequence.IsActive());
  // Tweens placed in a sequence must leave the manager along with it.
  EXPECT_EQ(stage.world.system<TweenManager>().activeCount(), 0);
}

TEST(TweenSequence, ALoopingSequencePlaysAgainFromItsStartValues) {
  Stage stage;
  Transform* box = stage.box;
  int callbacks = 0;
  int completes = 0;
  Tween::NewSequence()
      .Append(Tween::LocalMoveX(box, 1, 1).SetEase(Ease::Linear))
      .AppendCallback([&] { ++callbacks; })
      .Append(Tween::LocalMoveX(box, 3, 1).SetEase(Ease::Linear))
      .SetLoops(2)
      .OnComplete([&] { ++completes; });
  stage.loop.frames(15);
  // The second move starts from 1, where the first left the box, so half way to 3 it is at 2. A
  // start read while the sequence was being built would be 0 and give 1.5.
  EXPECT_NEAR(box->localPosition().x, 2, kNear);
  EXPECT_EQ(callbacks, 1);
  stage.loop.frames(7);  // 2.2 s: 0.2 s into the second loop
  // The second pass starts again from 0, not from the 3 where the first pass ended.
  EXPECT_NEAR(box->localPosition().x, 0.2f, kNear);
  stage.loop.frames(13);
  EXPECT_NEAR(box->localPosition().x, 2, kNear);
  EXPECT_EQ(callbacks, 2);
  stage.loop.frames(5);
  EXPECT_EQ(box->localPosition().x, 3);
  EXPECT_EQ(completes, 1);
}

// ---- Kill ---------------------------------------------------------------------------------------

TEST(TweenKill, StopsTheTweensAskedForAndNoOthers) {
  struct Case {
    const char* name;
    std::function<void(Tweener a, Transform* aTransform)> kill;
    float aEndsAt;  // 0.3: stopped where it was after 3 frames of 10
    bool aCompletes;
    bool bCompletes;
  };
  // Each way of stopping is applied to tween a after three frames. A plain kill leaves the value
  // where it is and calls no OnComplete; Kill(true) and Complete() jump to the end value and do
  // call it. The calls that return a number report how many tweens they stopped.
  const std::vector<Case> cases = {
      {"by handle", [](Tweener a, Transform*) { a.Kill(); }, 0.3f, false, true},
      {"by its transform", [](Tweener, Transform* t) { EXPECT_EQ(Tween::Kill(t), 1); }, 0.3f, false, true},
      {"by its object", [](Tweener, Transform* t) { EXPECT_EQ(Tween::Kill(t->gameObject()), 1); }, 0.3f, false, true},
      {"by id", [](Tweener, Transform*) { EXPECT_EQ(Tween::KillById("a"), 1); }, 0.3f, false, true},
      {"all", [](Tweener, Transform*) { Tween::KillAll(); }, 0.3f, false, false},
      {"completing", [](Tweener a, Transform*) { a.Kill(true); }, 1.0f, true, true},
      {"by completing", [](Tweener a, Transform*) { a.Complete(); }, 1.0f, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    World world;
    FrameLoop loop{world, 0.1};
    Transform* a = world.CreateObject("A")->transform();
    Transform* b = world.CreateObject("B")->transform();
    int aCompletes = 0;
    int bCompletes = 0;
    Tweener ta = Tween::MoveX(a, 1, 1).SetEase(Ease::Linear).SetId("a").OnComplete([&] { ++aCompletes; });
    Tween::MoveX(b, 1, 1).SetEase(Ease::Linear).SetId("b").OnComplete([&] { ++bCompletes; });
    loop.frames(3);
    c.kill(ta, a);
    // The handle must read as inactive straight after the call, before another frame runs.
    EXPECT_FALSE(ta.IsActive());
    // Long enough for b to finish, and for a to show any movement if it were still running.
    loop.frames(10);
    EXPECT_NEAR(a->position().x, c.aEndsAt, kNear);
    EXPECT_EQ(aCompletes, c.aCompletes ? 1 : 0);
    EXPECT_EQ(bCompletes, c.bCompletes ? 1 : 0);
    EXPECT_NEAR(b->position().x, c.bCompletes ? 1.0f : 0.3f, kNear);
  }
}

// ---- Memory ---------------------------------------------------------------------------------------

TEST(TweenMemory, TweensMadeAfterOthersEndedReuseTheirMemoryPlayAlikeAndLetGoOfWhatTheyHeld) {
  // Each round runs a value tween holding a share of `held`, a move and a sequence of two, then a
  // killed one, in a fresh world; after the first round, no round takes new memory.
  auto held = std::make_shared<int>(0);
  auto round = [&] {
    Stage stage;
    float value = 0;
    int completes = 0;
    Tween::Float(0, 4, 0.5f, [&value, held](float v) { value = v + static_cast<float>(*held); })
        .OnComplete([&completes] { ++completes; });
    Tween::MoveX(stage.box, 3, 0.3f).SetEase(Ease::Linear);
    Tween::NewSequence().Append(Tween::ScaleY(stage.box, 2, 0.2f)).Append(Tween::ScaleZ(stage.box, 5, 0.2f));
    Tweener killed = Tween::LocalMoveZ(stage.parent, 9, 1).OnComplete([held] { ++*held; });
    // Three owners: the local variable, the value tween's setter and the killed tween's callback.
    // The round lambda captures by reference and adds none.
    EXPECT_EQ(held.use_count(), 3);
    stage.loop.frames(2);
    killed.Kill();
    // Eight frames in all, past the 0.5 s of the longest tween left, so everything has ended while
    // the world still exists. The shares must be let go by the tweens' ending, not by the world's
    // destruction.
    stage.loop.frames(6);
    EXPECT_EQ(value, 4.0f);
    EXPECT_EQ(completes, 1);
    EXPECT_NEAR(stage.box->position().x, 3.0f, kNear);
    EXPECT_EQ(stage.box->localScale(), Vec3(1, 2, 5));
    EXPECT_EQ(*held, 0);
    EXPECT_EQ(held.use_count(), 1);  // the ended and the killed tween let go of their shares
    EXPECT_EQ(stage.world.system<TweenManager>().activeCount(), 0);
  };
  round();
  // The first round may reserve memory; its total is the mark that later, identical rounds must
  // not exceed.
  const size_t warmedUp = TweenMemory::reserved();
  for (int i = 2; i <= 4; ++i) {
    SCOPED_TRACE("round " + std::to_string(i));
    round();
    EXPECT_EQ(TweenMemory::reserved(), warmedUp);
  }
}

// ---- A tween dies with its target ---------------------------------------------------------------

// A gauge that tweens its own level; the tween belongs to it.
class TweenGauge : public Component {
  AISLE_COMPONENT(TweenGauge)

 public:
  float level = 0;
  // Must be set before the first frame, because Start copies the pointer into the tween's
  // callback.
  int* completes = nullptr;
  Tweener fill;
  void Start() override {
    int* count = completes;
    // The setter writes through this, so the tween has to die with the component. The completion
    // callback uses the copied pointer and not the component itself.
    fill = Tween::Float(0, 1, 1, [this](float v) { level = v; }).SetTarget(this).OnComplete([count] { ++*count; });
  }
};

TEST(TweenTarget, ATweenDiesSilentlyWithItsTarget) {
  struct Case {
    const char* name;
    bool onGauge;  // the gauge's own value tween dies, else the move of the box
    std::function<void(Stage&, TweenGauge*)> destroy;
    int lastUpdates;  // after the destroy call: a destroy at the end of the frame lets that frame's run
  };
  // Destroy waits for the end of the frame, so the tween still gets one update. DestroyImmediate
  // takes effect in the call and leaves none. Destroying the parent takes the box with it, and so
  // the box's tween.
  const std::vector<Case> cases = {
      {"object destroyed at the end of the frame", false,
       [](Stage& s, TweenGauge*) { Destroy(s.box->gameObject()); }, 1},
      {"object destroyed at once", false, [](Stage& s, TweenGauge*) { DestroyImmediate(s.box->gameObject()); }, 0},
      {"its parent destroyed", false, [](Stage& s, TweenGauge*) { DestroyImmediate(s.parent->gameObject()); }, 0},
      {"the component that owns it destroyed", true, [](Stage&, TweenGauge* g) { DestroyImmediate(g); }, 0},
      {"the owner's object destroyed", true, [](Stage&, TweenGauge* g) { Destroy(g->gameObject()); }, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Stage stage;
    int gaugeCompletes = 0;
    int moveCompletes = 0;
    int updates = 0;
    TweenGauge* gauge = stage.world.CreateObject("Gauge")->AddComponent<TweenGauge>();
    gauge->completes = &gaugeCompletes;
    Tweener move = Tween::Move(stage.box, Vec3(0, 5, 0), 1).OnComplete([&] { ++moveCompletes; });
    stage.loop.frames(1);  // the gauge starts its fill
    // Read only after a frame has run, since the gauge makes its tween in Start.
    Tweener dying = c.onGauge ? gauge->fill : move;
    dying.OnUpdate([&] { ++updates; });
    stage.loop.frames(3);
    ASSERT_TRUE(dying.IsActive());
    // The gauge or the box may be gone after this call, so the checks that follow use only the
    // tween handle and the local counters.
    c.destroy(stage, gauge);
    int updatesBefore = updates;
    stage.loop.frames(20);  // past the end; under the address checker a write to a freed target shows
    EXPECT_FALSE(dying.IsActive());
    EXPECT_EQ(updates, updatesBefore + c.lastUpdates);
    // The one whose target is gone never completes; the other is untouched.
    EXPECT_EQ(gaugeCompletes, c.onGauge ? 0 : 1);
    EXPECT_EQ(moveCompletes, c.onGauge ? 1 : 0);
  }
}

TEST(TweenTarget, ATargetDestroyedByItsOwnUpdateStopsTheTweenAtOnce) {
  Stage stage;
  Counts counts;
  // This OnUpdate has to take the place of the one set by watch: if both ran, the count would rise
  // by two a frame and step from 2 to 4, missing the 3 tested for here.
  counts.watch(Tween::Scale(stage.box, 2.0f, 1), stage).OnUpdate([&] {
    ++counts.updates;
    if (counts.updates == 3) DestroyImmediate(stage.box->gameObject());
  });
  stage.loop.frames(15);
  // The target vanishes inside the tween's own callback, so the tween must notice before it goes
  // on to any further step.
  EXPECT_EQ(counts.updates, 3);
  EXPECT_EQ(counts.stepCompletes, 0);
  EXPECT_EQ(counts.completes, 0);
}

TEST(TweenTarget, ASequenceGoesOnWithoutATweenWhoseTargetIsGone) {
  Stage stage;
  Transform* other = stage.world.CreateObject("Other")->transform();
  int boxCompletes = 0;
  int otherCompletes = 0;
  int sequenceCompletes = 0;
  Tween::NewSequence()
      .Append(Tween::Scale(stage.box, 2.0f, 1).OnComplete([&] { ++boxCompletes; }))
      .Join(Tween::Scale(other, 2.0f, 1).OnComplete([&] { ++otherCompletes; }))
      .OnComplete([&] { ++sequenceCompletes; });
  stage.loop.frames(3);
  DestroyImmediate(stage.box->gameObject());
  // Thirteen frames in all. The joined tween carries the sequence to its end at 1 s, so losing the
  // box must neither stall the sequence nor stop its OnComplete.
  stage.loop.frames(10);
  EXPECT_EQ(boxCompletes, 0);
  EXPECT_EQ(otherCompletes, 1);
  EXPECT_EQ(sequenceCompletes, 1);
  EXPECT_EQ(other->localScale().x, 2);
}

TEST(TweenTarget, ATweenOfNoTransformIsRefused) {
  Stage stage;
  // The refused tween still returns a handle that can be chained on, and its callback must never
  // run.
  Tweener none = Tween::Move(nullptr, Vec3(1), 1).OnComplete([] { FAIL(); });
  EXPECT_FALSE(none.IsActive());
  ASSERT_FALSE(Log::Entries().empty());
  EXPECT_EQ(Log::Entries().back().level, LogLevel::Error);
  // Longer than the one second the tween would have lasted, so a completion would have had time to
  // fire.
  stage.loop.frames(12);
}

}  // namespace
}  // namespace platform
