#pragma once
// Tweens: values that move from where they are to where they should be over a time, eased, with
// delays, loops, callbacks and sequences of tweens.
//
//   Tween::Scale(plate, 1.0f, 1.0f).SetDelay(1).SetEase(Ease::OutBounce);
//   Tween::LookAt(player, point, 1).OnComplete([=] { Tween::Move(player, point, 3); });
//   Tween::Float(BeautyScore, target, 0.5f, [this](float v) { BeautyScore = v; }).SetTarget(this);
//
// How a tween runs:
// - The world's TweenManager advances every live tween once a frame, in the frame's update phase
//   (after Update and the sequences waiting on time; see world.h). A tween created in a frame first
//   moves in the next one, by that frame's game time (or real time after SetUpdate(true)); so a
//   0.5 s tween created in an Update ends 0.5 s of game time later.
// - Its delay runs first. Then it starts: it reads its start values (so it moves from wherever the
//   target is by then) and calls OnStart. A tween of zero duration completes on its first update.
// - Each update writes the value, then calls OnUpdate. The end of each loop calls OnStepComplete;
//   the last one writes the exact end value and calls OnUpdate, OnStepComplete and OnComplete, and
//   the tween is gone (IsActive() is false from then on).
// - The ease is kDefaultEase (OutQuad: quick start, gentle arrival) unless SetEase says otherwise
//   (punches excepted, see PunchScale).
// - A tween dies with its target: the Transform it moves, or the object given with SetTarget.
//   Once that object is destroyed the tween is killed silently, without any callback. A value tween
//   whose setter writes to a component should name that component with SetTarget.
// - A handle (Tweener) is a small value. Calls on the handle of a tween that is gone do nothing
//   and its queries answer false or zero.
// - Settings read when the tween starts (delay, relative) are ignored once it has started; ease,
//   loops, callbacks and pause apply at any time.
//
// Waiting for a tween in a timed sequence:
//   co_await WaitForCompletion(Tween::Move(t, p, 1));
// resumes in the frame after the one in which the tween completed or was killed (an endless tween
// never completes).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/maths/color.h"
#include "platform/maths/ease.h"
#include "platform/maths/math.h"
#include "platform/core/sequence.h"
#include "platform/core/world.h"

namespace platform {

class AnimationCurve;
class Object;
class Transform;

enum class LoopType {
  Restart,  // every loop plays from the start values to the end values
  Yoyo,     // every second loop plays backwards, from the end values to the start values
};

enum class RotateMode {
  FullTurns,  // Euler angles interpolated as given: from a y of 0, a y of 720 turns twice
  Shortest,   // the shortest way to the end rotation (a target of 360 means no turn at all)
};

// Rotation axes a path walker keeps as they were when it started (see SetLookAhead).
enum class AxisLock : unsigned { None = 0, X = 1, Y = 2, Z = 4 };
constexpr AxisLock operator|(AxisLock a, AxisLock b) {
  return static_cast<AxisLock>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr bool HasAxis(AxisLock set, AxisLock axis) {
  return (static_cast<unsigned>(set) & static_cast<unsigned>(axis)) != 0;
}

struct TweenState;

// A handle to a tween or a sequence of tweens. Every setting returns the handle for chaining.
class Tweener {
 public:
  Tweener() = default;
  explicit Tweener(uint64_t id) : id_(id) {}
  uint64_t id() const { return id_; }

  // Settings.
  Tweener SetDelay(float seconds) const;
  Tweener SetEase(Ease ease) const;
  // The curve gives the eased progress for the progress t in 0..1 (its value at t).
  Tweener SetEase(const AnimationCurve& curve) const;
  // loops < 0 loops for ever; 0 counts as 1.
  Tweener SetLoops(int loops, LoopType type = LoopType::Restart) const;
  // The end value is the start value plus the one given (a rotation turns by the angles given).
  // Set before From.
  Tweener SetRelative(bool relative = true) const;
  // Plays from the given value back to the current one: the current values are read now and the
  // target jumps to the given value at once, so a pop-in with a delay stays hidden until it plays.
  Tweener From() const;
  // Real (unscaled) time instead of game time: runs on while the time scale is 0.
  Tweener SetUpdate(bool unscaledTime) const;
  // The object the tween belongs to and dies with (also what Tween::Kill(target) finds).
  Tweener SetTarget(Object* target) const;
  Tweener SetId(std::string id) const;
  // Path tweens only: look at the point `ahead` (a fraction of the whole path) further along, with
  // the locked axes kept at their start angles; at the end it keeps its last facing.
  Tweener SetLookAhead(float ahead, AxisLock locked = AxisLock::None) const;

  // Callbacks (each replaces the one set before).
  Tweener OnStart(std::function<void()> call) const;
  Tweener OnUpdate(std::function<void()> call) const;
  Tweener OnStepComplete(std::function<void()> call) const;
  Tweener OnComplete(std::function<void()> call) const;

  // Control. Kill(true) completes first (end values, OnComplete). Complete() goes to the end
  // values at once with the callbacks due and ends the tween; an endless tween completes at the
  // end of its current loop. Inside a sequence, only the sequence is completed.
  Tweener Pause() const;
  Tweener Play() const;
  void Kill(bool complete = false) const;
  void Complete() const;

  // Queries.
  bool IsActive() const;   // alive: not completed, not killed, its target not destroyed
  bool IsPlaying() const;  // active and not paused
  float Elapsed() const;   // seconds played since it started (delay excluded, all loops)
  float Duration() const;  // seconds of one loop
  int CompletedLoops() const;
  const std::string& Id() const;

 protected:
  TweenState* state() const;
  uint64_t id_ = 0;
};

// Tweens laid out on one timeline and driven by it. A tween placed in a sequence no longer runs
// on its own; its delay counts as part of its place, and its duration and loops should be set
// before it is placed (an endless one plays once). The sequence plays its timeline linearly (its
// ease is not used). It lays its timeline out as it is built and runs from the frame after it was
// created, like any tween; once it has started it can no longer change.
class TweenSequence : public Tweener {
 public:
  TweenSequence() = default;
  explicit TweenSequence(uint64_t id) : Tweener(id) {}

  TweenSequence Append(Tweener tween) const;            // at the end of the timeline
  TweenSequence Join(Tweener tween) const;              // at the same time as the last one placed
  TweenSequence Insert(float at, Tweener tween) const;  // at a given time
  TweenSequence AppendInterval(float seconds) const;
  TweenSequence PrependInterval(float seconds) const;  // moves everything later
  TweenSequence AppendCallback(std::function<void()> call) const;
  TweenSequence InsertCallback(float at, std::function<void()> call) const;
};

// The memory of tweens: the blocks of a tween that ended (and of what it animated) are kept for the
// next tweens, so that once a run has seen its tweens, starting one takes nothing from the heap.
// The kept blocks are never given back. Main thread only, like the tweens themselves.
namespace TweenMemory {
// How many blocks were taken from the heap so far, in use or kept.
size_t reserved();
}  // namespace TweenMemory

inline WaitUntil WaitForCompletion(Tweener tween) {
  return WaitUntil{[tween] { return !tween.IsActive(); }};
}

namespace Tween {

// Positions (world, or local to the parent), whole or one axis.
Tweener Move(Transform* transform, Vec3 to, float duration);
Tweener LocalMove(Transform* transform, Vec3 to, float duration);
Tweener MoveX(Transform* transform, float to, float duration);
Tweener MoveY(Transform* transform, float to, float duration);
Tweener MoveZ(Transform* transform, float to, float duration);
Tweener LocalMoveX(Transform* transform, float to, float duration);
Tweener LocalMoveY(Transform* transform, float to, float duration);
Tweener LocalMoveZ(Transform* transform, float to, float duration);

// Local scale, whole or one axis.
Tweener Scale(Transform* transform, Vec3 to, float duration);
Tweener Scale(Transform* transform, float to, float duration);
Tweener ScaleX(Transform* transform, float to, float duration);
Tweener ScaleY(Transform* transform, float to, float duration);
Tweener ScaleZ(Transform* transform, float to, float duration);

// Rotations to Euler angles in degrees (world or local), or to a rotation (always the shortest
// way). The start angles are read back from the rotation, each in 0..360.
Tweener Rotate(Transform* transform, Vec3 eulerTo, float duration, RotateMode mode = RotateMode::FullTurns);
Tweener LocalRotate(Transform* transform, Vec3 eulerTo, float duration, RotateMode mode = RotateMode::FullTurns);
Tweener Rotate(Transform* transform, Quat to, float duration);
Tweener LocalRotate(Transform* transform, Quat to, float duration);
// Turns to look at a world point (as seen when the tween starts), the shortest way.
Tweener LookAt(Transform* transform, Vec3 worldPoint, float duration, Vec3 up = math::kUp);

// A push by `punch` that springs back to the start value: `vibrato` swings, each smaller than the
// last; elasticity (0..1) is how far a swing goes back past the start, 0 never, 1 as far as the
// push. Local position, local scale, or local Euler angles. A punch's ease is Linear (the swings
// come evenly spaced in time) unless SetEase says otherwise.
Tweener PunchScale(Transform* transform, Vec3 punch, float duration, int vibrato = 10, float elasticity = 1);
Tweener PunchPosition(Transform* transform, Vec3 punch, float duration, int vibrato = 10, float elasticity = 1);
Tweener PunchRotation(Transform* transform, Vec3 punch, float duration, int vibrato = 10, float elasticity = 1);

// Values reached through a getter and a setter; they have no target unless SetTarget names one.
Tweener Float(float from, float to, float duration, std::function<void(float)> setter);
Tweener To(std::function<float()> getter, std::function<void(float)> setter, float to, float duration);
Tweener To(std::function<Vec3()> getter, std::function<void(Vec3)> setter, Vec3 to, float duration);
// Colours: a material's, an image's, anything with a colour getter and setter.
Tweener ColorTo(std::function<Color()> getter, std::function<void(Color)> setter, Color to, float duration);
// The alpha alone; rgb stays whatever the getter reads at each update.
Tweener Fade(std::function<Color()> getter, std::function<void(Color)> setter, float alpha, float duration);

// World position along straight segments from where the transform is when the tween starts
// through every waypoint, at constant speed along the whole length (the ease shapes the progress
// along it and is held to the path's ends).
Tweener Path(Transform* transform, std::vector<Vec3> waypoints, float duration);

TweenSequence NewSequence();

// Kills every tween aimed at the object; a game object also stands for its components (the tweens
// of its Transform among them). complete = true completes them first. Returns how many.
int Kill(Object* target, bool complete = false);
int KillById(std::string_view id, bool complete = false);
void KillAll(bool complete = false);
bool IsTweening(Object* target);

}  // namespace Tween

// The current world's tweens, advanced once a frame in the update phase.
class TweenManager : public WorldSystem {
 public:
  explicit TweenManager(World& world);
  ~TweenManager() override;
  static TweenManager& Instance();  // the current world's

  void onUpdate() override;

  int activeCount() const;  // live tweens and sequences, those inside sequences included

  // Used by the handles and the creation functions.
  TweenState* find(uint64_t id) const;
  TweenState& add(std::unique_ptr<TweenState> state);
  const std::vector<std::unique_ptr<TweenState>>& states() const { return states_; }

 private:
  void compact();

  // Room kept from the start for this many live tweens, so that the first tweens of a run do not
  // grow the list frame after frame.
  static constexpr size_t kRoomForTweens = 128;

  World& world_;
  std::vector<std::unique_ptr<TweenState>> states_;  // in creation order, so sorted by id
};

}  // namespace platform

AISLE_ENUM_NAMES(platform::LoopType, "Restart", "Yoyo")
AISLE_ENUM_NAMES(platform::RotateMode, "FullTurns", "Shortest")
