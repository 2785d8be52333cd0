/*
 * Plays tweens and sequences by frame time. A creation function builds a TweenState, usually with
 * a driver that reads and writes the animated value, gives it to the manager and returns a handle
 * that finds it again by id. Each frame the manager steps the states that have no parent: step
 * waits out the delay, start reads the start values, advanceTo passes the loop ends with their
 * callbacks, and the render functions hand eased progress to the driver or move a sequence's
 * children. Killing only marks a state; compact removes it after the pass.
 */
#include "platform/scene/tween.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/maths/curves.h"
#include "platform/core/block_pool.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"

namespace platform {

namespace {

// The memory of tweens and of what they animate: a tween made during play reuses the blocks of
// tweens that ended. Never destroyed, like the tweens of a world still alive at exit.
BlockPool& tweenPool() {
  static BlockPool* pool = new BlockPool;
  return *pool;
}

}  // namespace

// ---- What a tween animates ------------------------------------------------------------------

// The value side of a tween: it reads its start values when the tween starts and writes the value
// for an eased progress e (0 at the start values, 1 at the end values, either side of them for
// overshooting eases).
class TweenDriver {
 public:
  // Derived drivers inherit this pair. As the destructor is virtual, the size given to delete is
  // that of the real driver, so the block goes back under the size it was taken with.
  static void* operator new(std::size_t size) { return tweenPool().take(size); }
  static void operator delete(void* block, std::size_t size) noexcept { tweenPool().give(block, size); }

  virtual ~TweenDriver() = default;
  virtual void capture(bool relative) = 0;
  virtual void apply(float e) = 0;
};

namespace {

constexpr double kTimeTolerance = 1e-5;
uint64_t nextTweenId = 1;  // unique across worlds, so a handle never reaches another world's tween

// Floats, vectors and colours through a getter and a setter.
template <class T>
class ValueDriver : public TweenDriver {
 public:
  ValueDriver(std::function<T()> get, std::function<void(T)> set, T to)
      : get_(std::move(get)), set_(std::move(set)), to_(to) {}

  void capture(bool relative) override {
    start_ = get_();
    // For a relative tween to_ is an offset: start 2 and to 3 end at 5.
    end_ = relative ? start_ + to_ : to_;
  }

  void apply(float e) override {
    if (e == 0.0f) {
      set_(start_);  // exactly the start and end values, free of rounding
    } else if (e == 1.0f) {
      set_(end_);
    } else {
      // Progress isn't clamped, so an overshooting ease goes past the end: from 2 to 5, e = 1.1
      // gives 5.3.
      set_(start_ + (end_ - start_) * e);
    }
  }

 private:
  std::function<T()> get_;
  std::function<void(T)> set_;
  T to_;
  T start_{};
  T end_{};
};

// Local or world rotation of a transform.
class RotationDriver : public TweenDriver {
 public:
  enum class Goal { Euler, Rotation, LookAt };

  // A look-at goal is worked out from world positions, so its start value and its writes have to
  // be in world space too, whatever the caller asked for.
  RotationDriver(Transform* transform, bool local, RotateMode mode, Goal goal)
      : transform_(transform), local_(local && goal != Goal::LookAt), mode_(mode), goal_(goal) {}

  Vec3 euler{0, 0, 0};        // Goal::Euler
  Quat rotation{1, 0, 0, 0};  // Goal::Rotation
  Vec3 point{0, 0, 0};        // Goal::LookAt
  Vec3 up = math::kUp;

  void capture(bool relative) override {
    start_ = local_ ? transform_->localRotation() : transform_->rotation();
    startEuler_ = math::EulerAngles(start_);
    switch (goal_) {
      case Goal::LookAt: end_ = math::LookRotation(point - transform_->position(), up); break;
      // Multiplying on the right turns about the object's own axes as they stand at the start.
      case Goal::Rotation: end_ = relative ? start_ * rotation : rotation; break;
      case Goal::Euler:
        endEuler_ = relative ? startEuler_ + euler : euler;
        end_ = math::Euler(endEuler_);
        break;
    }
  }

  void apply(float e) override {
    Quat q;
    if (e == 0.0f) {
      q = start_;
    } else if (e == 1.0f) {
      q = end_;
    } else if (goal_ == Goal::Euler && mode_ == RotateMode::FullTurns) {
      q = math::Euler(startEuler_ + (endEuler_ - startEuler_) * e);
    } else {
      q = math::SlerpUnclamped(start_, end_, e);
    }
    if (local_) {
      transform_->setLocalRotation(q);
    } else {
      transform_->setRotation(q);
    }
  }

 private:
  Transform* transform_;
  bool local_;
  RotateMode mode_;
  Goal goal_;
  Quat start_{1, 0, 0, 0};
  Quat end_{1, 0, 0, 0};
  Vec3 startEuler_{0, 0, 0};
  Vec3 endEuler_{0, 0, 0};
};

// A push that springs back: the offset from the start value is punch × swing(e), where the swing
// starts and ends at 0 and goes out `vibrato` times, each time less far (it fades linearly); the
// swings back past the start are scaled by the elasticity.
class PunchDriver : public TweenDriver {
 public:
  enum class Kind { Position, Scale, Rotation };

  PunchDriver(Transform* transform, Kind kind, Vec3 punch, int vibrato, float elasticity)
      : transform_(transform), kind_(kind), punch_(punch), vibrato_(std::max(1, vibrato)),
        elasticity_(math::Clamp01(elasticity)) {}

  // The relative flag has no meaning here, as a punch is already an offset from the start value.
  void capture(bool) override {
    startVector_ = kind_ == Kind::Position ? transform_->localPosition()
                   : kind_ == Kind::Scale  ? transform_->localScale()
                                           : transform_->localEulerAngles();
    startRotation_ = transform_->localRotation();
  }

  void apply(float e) override {
    if (e <= 0.0f || e >= 1.0f) {
      write(startVector_, true);
      return;
    }
    // The factor 1 - e fades the swing. With vibrato 2, e = 0.125 is the first peak at 0.875, and
    // e = 0.375 the first swing back at -0.625, which an elasticity of 0.5 halves to -0.3125.
    float swing = (1.0f - e) * std::sin(2.0f * math::kPi * static_cast<float>(vibrato_) * e);
    if (swing < 0) swing *= elasticity_;
    write(startVector_ + punch_ * swing, false);
  }

 private:
  void write(Vec3 v, bool atRest) {
    switch (kind_) {
      case Kind::Position: transform_->setLocalPosition(v); break;
      case Kind::Scale: transform_->setLocalScale(v); break;
      case Kind::Rotation:
        // Angles turned into a rotation again may differ slightly from the original, so the
        // resting pose is written from the stored rotation.
        if (atRest) {
          transform_->setLocalRotation(startRotation_);  // exactly where it was
        } else {
          transform_->setLocalEulerAngles(v);
        }
        break;
    }
  }

  Transform* transform_;
  Kind kind_;
  Vec3 punch_;
  int vibrato_;
  float elasticity_;
  Vec3 startVector_{0, 0, 0};
  Quat startRotation_{1, 0, 0, 0};
};

// World position along straight segments through the start position and the waypoints, at
// constant speed.
class PathDriver : public TweenDriver {
 public:
  PathDriver(Transform* transform, std::vector<Vec3> waypoints)
      : transform_(transform), waypoints_(std::move(waypoints)) {}

  float lookAhead = 0;
  AxisLock locked = AxisLock::None;

  void capture(bool relative) override {
    Vec3 start = transform_->position();
    // assign also drops the points of an earlier capture. The start position is always the first
    // point, so the path has a valid last point even without waypoints.
    points_.assign(1, start);
    for (Vec3 w : waypoints_) points_.push_back(relative ? start + w : w);
    // Distance from the start to every point, so that a fraction of the length finds its segment.
    lengths_.assign(1, 0.0f);
    // A start at 0 with waypoints at 3 and 7 along one axis gives the lengths 0, 3 and 7.
    for (size_t i = 1; i < points_.size(); ++i) {
      lengths_.push_back(lengths_.back() + math::Distance(points_[i - 1], points_[i]));
    }
    startEuler_ = transform_->eulerAngles();
  }

  void apply(float e) override {
    // Overshooting eases stop at the ends of the path, since there is no segment beyond them.
    e = math::Clamp01(e);
    Vec3 position = at(e);
    transform_->setPosition(position);
    if (lookAhead <= 0) return;
    // lookAhead is a fraction of the whole path, not a distance: at e = 0.5 with 0.1 the object
    // faces the point at 0.6.
    Vec3 direction = at(std::min(1.0f, e + lookAhead)) - position;
    if (math::Magnitude(direction) <= math::kEpsilon) return;  // at the end: keep the last facing
    Vec3 euler = math::EulerAngles(math::LookRotation(direction));
    // Locked axes keep the angle they had when the tween started.
    if (HasAxis(locked, AxisLock::X)) euler.x = startEuler_.x;
    if (HasAxis(locked, AxisLock::Y)) euler.y = startEuler_.y;
    if (HasAxis(locked, AxisLock::Z)) euler.z = startEuler_.z;
    transform_->setRotation(math::Euler(euler));
  }

 private:
  Vec3 at(float e) const {
    float total = lengths_.back();
    // Also covers a path whose points all coincide, where no segment has any length.
    if (e >= 1.0f || total <= 0) return points_.back();
    float distance = e * total;
    // The first point farther along than `distance` ends the segment it lies on.
    size_t hi = static_cast<size_t>(std::upper_bound(lengths_.begin(), lengths_.end(), distance) - lengths_.begin());
    if (hi >= points_.size()) return points_.back();
    // The first length is 0 and distance isn't negative, so hi is at least 1 and hi - 1 exists.
    // For lengths 0, 3, 7 and e = 0.5 the distance is 3.5, hi is 2 and f is 0.5 / 4 = 0.125.
    float span = lengths_[hi] - lengths_[hi - 1];
    float f = span > 0 ? (distance - lengths_[hi - 1]) / span : 0;
    return points_[hi - 1] + (points_[hi] - points_[hi - 1]) * f;
  }

  Transform* transform_;
  std::vector<Vec3> waypoints_;
  std::vector<Vec3> points_;
  std::vector<float> lengths_;
  Vec3 startEuler_{0, 0, 0};
};

}  // namespace

// ---- A tween or a sequence ------------------------------------------------------------------

struct TweenState {
  static void* operator new(std::size_t size) { return tweenPool().take(size); }
  static void operator delete(void* block, std::size_t size) noexcept { tweenPool().give(block, size); }

  struct Placed {
    uint64_t id;
    double at;  // where on the sequence's timeline the tween's own time 0 falls
  };
  using Callback = std::function<void()> TweenState::*;

  uint64_t id = 0;
  bool isSequence = false;
  uint64_t parent = 0;  // the sequence driving it, 0 when it runs on its own
  // onUpdate passes over a tween on the frame that made it, so its time begins with the next
  // frame.
  uint64_t createdFrame = 0;
  std::string name;

  // What it belongs to and what it writes to; it dies with either.
  Ref<Object> target;
  bool hasTarget = false;
  // Kept apart from target so that SetTarget can tie the tween to another object while it still
  // ends with the transform it writes to.
  Ref<Object> subject;
  bool hasSubject = false;

  // Settings.
  double duration = 0;  // one loop
  double delay = 0;
  int loops = 1;
  LoopType loopType = LoopType::Restart;
  Ease ease = kDefaultEase;
  // Takes the place of ease when set.
  std::shared_ptr<const AnimationCurve> curve;
  bool relative = false;
  bool from = false;
  bool captured = false;  // start values read (at the start, or earlier by From)
  bool unscaled = false;
  bool paused = false;

  // Progress.
  double waited = 0;  // of the delay
  bool started = false;
  double position = 0;  // seconds played since the start, across loops
  int completedLoops = 0;
  bool complete = false;
  bool killed = false;

  std::function<void()> onStart, onUpdate, onStepComplete, onComplete;

  std::unique_ptr<TweenDriver> driver;  // tweens

  std::vector<Placed> children;  // sequences
  // Where the last placed child was put, before its own delay was added; Join uses it to start
  // another one alongside.
  double lastPlacedAt = 0;
  double local = 0;  // the sequence time its children were last brought to
};

namespace {

double fullDuration(const TweenState& s) {
  // Infinity works in the later min and clamp calls as no upper limit, so endless tweens need no
  // branch there.
  return s.loops < 0 ? std::numeric_limits<double>::infinity() : s.duration * s.loops;
}

bool dead(const TweenState& s) {
  // The has flags tell a target that is gone from one that was never set; a tween without a target
  // isn't dead.
  return s.killed || (s.hasTarget && !s.target) || (s.hasSubject && !s.subject);
}

// Alive, and so is every sequence above it.
bool running(const TweenManager& m, const TweenState& s) {
  if (dead(s)) return false;
  for (uint64_t p = s.parent; p != 0;) {
    const TweenState* up = m.find(p);
    if (!up || dead(*up)) return false;
    p = up->parent;
  }
  return true;
}

// Runs a callback and tells whether the tween is still running afterwards. The callback is moved
// out of its slot while it runs, so that it may set a new one or kill its own tween; it goes back
// unless it was replaced. Nothing is copied, so a frame's callbacks allocate nothing.
bool fire(const TweenManager& m, TweenState& s, TweenState::Callback slot) {
  if (s.*slot) {
    std::function<void()> call = std::move(s.*slot);
    s.*slot = nullptr;
    call();
    if (!(s.*slot)) s.*slot = std::move(call);
  }
  return running(m, s);
}

// Marks the tween and everything below it. Nothing is erased, so a loop or callback that is using
// these states can go on with them.
void kill(TweenManager& m, TweenState& s) {
  s.killed = true;
  for (const TweenState::Placed& p : s.children) {
    if (TweenState* child = m.find(p.id)) kill(m, *child);
  }
}

void start(TweenManager& m, TweenState& s) {
  // Set before onStart runs, so a callback that tries to change the delay or the layout of a
  // sequence finds it already started.
  s.started = true;
  if (s.duration <= 0 && s.loops < 0) s.loops = 1;  // an endless loop of nothing ends at once
  // From has already read the values if captured is set; reading again would take the value it
  // just showed for the start.
  if (s.driver && !s.captured) s.driver->capture(s.relative);
  s.captured = true;
  fire(m, s, &TweenState::onStart);
}

bool advanceTo(TweenManager& m, TweenState& s, double position);

// Back to the start of its timeline without callbacks, the start values written.
void rewind(TweenManager& m, TweenState& s);

void rewindChildren(TweenManager& m, TweenState& s) {
  // Backwards, so that of two children writing one value the first placed writes last and leaves
  // its own start value. Children remain started and keep their captured values, so the next pass
  // repeats the same motion without calling onStart again.
  for (auto it = s.children.rbegin(); it != s.children.rend(); ++it) {
    TweenState* child = m.find(it->id);
    if (child && !child->killed && child->started) rewind(m, *child);
  }
  s.local = 0;
}

void renderTween(TweenState& s, int loop, double localTime) {
  if (!s.driver) return;
  // A tween without length is at its end at once, which also avoids dividing by zero.
  float p = s.duration > 0 ? static_cast<float>(std::clamp(localTime / s.duration, 0.0, 1.0)) : 1.0f;
  // The mirror comes before the ease, so an odd yoyo loop retraces the same values backwards: at
  // 0.5 of 2 seconds p is 0.25, and in an odd loop 0.75.
  if (s.loopType == LoopType::Yoyo && loop % 2 == 1) p = 1.0f - p;
  float e = s.curve ? Easing::Evaluate(*s.curve, p) : Easing::Evaluate(s.ease, p);
  // From swaps the ends after easing, so the tween runs from the given value to the one it found.
  if (s.from) e = 1.0f - e;
  s.driver->apply(e);
}

// Drives the children to sequence time `localTime`: in timeline order when time goes forward, in
// reverse when it goes back, so that of two tweens on one value the later one in time wins.
void renderSequence(TweenManager& m, TweenState& s, int loop, double localTime) {
  // In an odd yoyo loop of a 4 second sequence, 1 second in means time 3 for the children, and it
  // falls from there.
  if (s.loopType == LoopType::Yoyo && loop % 2 == 1) localTime = s.duration - localTime;
  bool forward = localTime >= s.local;
  s.local = localTime;
  size_t n = s.children.size();
  for (size_t k = 0; k < n; ++k) {
    const TweenState::Placed placed = s.children[forward ? k : n - 1 - k];
    TweenState* child = m.find(placed.id);
    if (!child || child->killed) continue;
    if (dead(*child)) {
      kill(m, *child);  // its target is gone: silently
      continue;
    }
    double childTime = localTime - placed.at;
    if (childTime < 0) {
      // Time has gone back to before this child. It is reset once; after that its position is 0
      // and it is left alone, so it doesn't overwrite other tweens each frame.
      if (child->started && (child->position > 0 || child->complete)) rewind(m, *child);
    } else {
      if (!child->started) start(m, *child);
      double to = std::min(childTime, fullDuration(*child));
      // A finished child is moved again only if time drops below its end. For a child placed at 1
      // with length 2, sequence time 4 gives 2 and is skipped, while 2.5 gives 1.5 and plays it
      // back. This also keeps its completion callbacks from repeating in one pass.
      if (running(m, *child) && !(child->complete && to >= child->position)) advanceTo(m, *child, to);
    }
    // A child's callback may have killed this sequence or one above it, so the remaining children
    // must not be played.
    if (!running(m, s)) return;
  }
}

void render(TweenManager& m, TweenState& s, int loop, double localTime) {
  if (s.isSequence) {
    renderSequence(m, s, loop, localTime);
  } else {
    renderTween(s, loop, localTime);
  }
}

int loopsDoneAt(const TweenState& s, double position) {
  // Without length every loop is over at once. start has already turned an endless count into 1
  // here.
  if (s.duration <= 0) return s.loops;
  double done = std::floor((position + kTimeTolerance) / s.duration);
  if (s.loops >= 0) done = std::min(done, static_cast<double>(s.loops));
  // The limit keeps the value within int for endless tweens before the cast.
  return static_cast<int>(std::min(done, 1e9));
}

// Leaves started and captured as they are: the tween can play again but doesn't read new start
// values.
void rewind(TweenManager& m, TweenState& s) {
  s.position = 0;
  s.completedLoops = 0;
  s.complete = false;
  if (s.isSequence) {
    rewindChildren(m, s);
  } else {
    renderTween(s, 0, 0);
  }
}

// Plays the tween to `position` on its own timeline. Forwards, it passes through the end of every
// loop on the way with its callbacks; backwards (a yoyo of the sequence above it) it only writes
// values. False once it is no longer running (completed, killed or its target gone).
bool advanceTo(TweenManager& m, TweenState& s, double position) {
  position = std::clamp(position, 0.0, fullDuration(s));
  if (position < s.position) {
    s.position = position;
    s.complete = false;
    int loop = s.duration > 0 ? static_cast<int>(std::floor(position / s.duration)) : 0;
    if (s.loops >= 0) loop = std::min(loop, s.loops - 1);
    // Setting the count back makes a later forward move pass these loop ends again, with their
    // callbacks.
    s.completedLoops = loop;
    render(m, s, loop, position - loop * s.duration);
    return running(m, s);
  }
  int reached = loopsDoneAt(s, position);
  while (s.completedLoops < reached) {
    int loop = s.completedLoops;
    // Each loop is shown at its exact end even when a long frame skips over it. With 1 second
    // loops, going from 0.9 to 2.2 renders the ends of loops 0 and 1 here, and the 0.2 of loop 2
    // after the while.
    render(m, s, loop, s.duration);
    if (!running(m, s)) return false;
    s.completedLoops = loop + 1;
    if (s.loops >= 0 && s.completedLoops >= s.loops) {
      s.position = fullDuration(s);
      // Set before the callbacks, so that Complete or Kill called from one of them doesn't play
      // the end a second time.
      s.complete = true;
      if (!fire(m, s, &TweenState::onUpdate) || !fire(m, s, &TweenState::onStepComplete)) return false;
      fire(m, s, &TweenState::onComplete);
      return false;
    }
    if (!fire(m, s, &TweenState::onStepComplete)) return false;
    // Children must be reset before the next pass can play them again. A yoyo sequence goes back
    // from where they stand, so it leaves them.
    if (s.isSequence && s.loopType != LoopType::Yoyo) rewindChildren(m, s);
  }
  s.position = position;
  // The tolerance can count a loop just before its end, which leaves a tiny negative rest; the
  // clamp makes it 0.
  render(m, s, s.completedLoops, std::clamp(position - s.completedLoops * s.duration, 0.0, s.duration));
  if (!running(m, s)) return false;
  return fire(m, s, &TweenState::onUpdate);
}

void completeNow(TweenManager& m, TweenState& s) {
  if (!s.started) {
    // Any delay left is skipped, but the start values are still read and onStart still runs.
    start(m, s);
    if (!running(m, s)) return;
  }
  // An endless tween has no last loop, so the current one is made the last.
  if (s.loops < 0) s.loops = s.completedLoops + 1;
  if (!s.complete) advanceTo(m, s, fullDuration(s));
  kill(m, s);
}

// One frame of a tween that runs on its own.
void step(TweenManager& m, TweenState& s, double dt) {
  if (!s.started) {
    s.waited += dt;
    if (s.waited + kTimeTolerance < s.delay) return;
    // The part of the frame after the delay is played at once: with delay 0.5 and 0.55 waited, the
    // tween begins 0.05 in. The max covers a start that the tolerance let through slightly early.
    dt = std::max(0.0, s.waited - s.delay);
    start(m, s);
    if (!running(m, s)) return;
  }
  advanceTo(m, s, s.position + dt);
  // A finished tween is marked here and leaves the list in compact.
  if (s.complete || dead(s)) kill(m, s);
}

bool aimedAt(const TweenState& s, const Object* target) {
  if (!s.hasTarget || !target) return false;
  Object* t = s.target.get();
  if (t == target) return true;
  // A tween aimed at a component also matches the component's game object, so a call with the
  // object reaches the tweens of its parts.
  auto* component = dynamic_cast<Component*>(t);
  return component && component->gameObject() == target;
}

// ---- Creation ----------------------------------------------------------------------------

TweenManager& manager() { return TweenManager::Instance(); }

std::unique_ptr<TweenState> newState(float duration) {
  auto s = std::make_unique<TweenState>();
  // Ids only rise, and find needs the manager's list sorted by them. A new state therefore has to
  // be added before the next one is made and added.
  s->id = nextTweenId++;
  s->duration = std::max(0.0f, duration);
  return s;
}

Tweener add(std::unique_ptr<TweenState> s) { return Tweener(manager().add(std::move(s)).id); }

Tweener onTransform(Transform* transform, float duration, std::unique_ptr<TweenDriver> driver) {
  auto s = newState(duration);
  s->target = transform;
  s->hasTarget = true;
  // The driver works through a bare pointer to the transform. onUpdate checks through this
  // reference that the transform still exists before it steps the tween.
  s->subject = transform;
  s->hasSubject = true;
  s->driver = std::move(driver);
  return add(std::move(s));
}

bool refuseNull(const Transform* transform, const char* what) {
  // True means refused, after logging; callers then return an empty handle.
  if (transform && transform->alive()) return false;
  Log::Error(std::string("a ") + what + " tween needs a live transform");
  return true;
}

// These tweens have no target or subject. Unless SetTarget ties one to an object, it runs until it
// ends or is killed, so whatever the two functions use has to live that long.
template <class T>
Tweener value(std::function<T()> get, std::function<void(T)> set, T to, float duration) {
  if (!get || !set) {
    Log::Error("a value tween needs a getter and a setter");
    return {};
  }
  auto s = newState(duration);
  s->driver = std::make_unique<ValueDriver<T>>(std::move(get), std::move(set), to);
  return add(std::move(s));
}

template <class T>
Tweener transformValue(Transform* t, const char* what, std::function<T()> get, std::function<void(T)> set, T to,
                       float duration) {
  if (refuseNull(t, what)) return {};
  return onTransform(t, duration, std::make_unique<ValueDriver<T>>(std::move(get), std::move(set), to));
}

Tweener moveAxis(Transform* t, int axis, bool local, float to, float duration) {
  return transformValue<float>(
      t, "move", [t, axis, local] { return (local ? t->localPosition() : t->position())[axis]; },
      [t, axis, local](float v) {
        // The whole vector is read again for each write and one axis replaced, so tweens on
        // different axes of one transform can run side by side.
        Vec3 p = local ? t->localPosition() : t->position();
        p[axis] = v;
        if (local) {
          t->setLocalPosition(p);
        } else {
          t->setPosition(p);
        }
      },
      to, duration);
}

Tweener scaleAxis(Transform* t, int axis, float to, float duration) {
  return transformValue<float>(
      t, "scale", [t, axis] { return t->localScale()[axis]; },
      [t, axis](float v) {
        Vec3 s = t->localScale();
        s[axis] = v;
        t->setLocalScale(s);
      },
      to, duration);
}

Tweener rotation(Transform* t, bool local, RotateMode mode, float duration,
                 const std::function<void(RotationDriver&)>& setGoal, RotationDriver::Goal goal) {
  if (refuseNull(t, "rotation")) return {};
  auto driver = std::make_unique<RotationDriver>(t, local, mode, goal);
  // Fills in the driver's field that matches the goal. It has to happen before the tween starts,
  // because capture reads it.
  setGoal(*driver);
  return onTransform(t, duration, std::move(driver));
}

Tweener punch(Transform* t, PunchDriver::Kind kind, Vec3 amount, float duration, int vibrato, float elasticity) {
  if (refuseNull(t, "punch")) return {};
  Tweener tween = onTransform(t, duration, std::make_unique<PunchDriver>(t, kind, amount, vibrato, elasticity));
  return tween.SetEase(Ease::Linear);  // the swing is its own easing: evenly spaced in time
}

}  // namespace

size_t TweenMemory::reserved() { return tweenPool().reserved(); }

// ---- The manager ----------------------------------------------------------------------------

TweenManager::TweenManager(World& world) : world_(world) {
  states_.reserve(kRoomForTweens);
}
// Defined here because destroying the states needs the full TweenState type, which exists in this
// source file alone.
TweenManager::~TweenManager() = default;

TweenManager& TweenManager::Instance() { return World::Current().system<TweenManager>(); }

TweenState* TweenManager::find(uint64_t id) const {
  // A binary search, possible because add appends rising ids and compact keeps the order.
  auto it = std::lower_bound(states_.begin(), states_.end(), id,
                             [](const std::unique_ptr<TweenState>& s, uint64_t wanted) { return s->id < wanted; });
  return it != states_.end() && (*it)->id == id ? it->get() : nullptr;
}

TweenState& TweenManager::add(std::unique_ptr<TweenState> state) {
  state->createdFrame = world_.clock().frameCount;
  // The list holds pointers, so growing it during a callback moves the pointers but not the
  // states; references to a TweenState stay valid.
  states_.push_back(std::move(state));
  return *states_.back();
}

int TweenManager::activeCount() const {
  int count = 0;
  for (const auto& s : states_) {
    // Children of sequences count as well as the sequences themselves, and so do paused and
    // waiting tweens.
    if (!s->complete && running(*this, *s)) ++count;
  }
  return count;
}

void TweenManager::onUpdate() {
  const Clock& clock = world_.clock();
  // Tweens created by callbacks during this pass wait for the next frame.
  size_t count = states_.size();
  // Goes by index because a callback may add tweens and make the list reallocate, which would
  // break iterators.
  for (size_t i = 0; i < count; ++i) {
    TweenState& s = *states_[i];
    // A child is moved by its sequence; stepping it here as well would play it twice. Its own
    // pause and time settings are therefore not consulted.
    if (s.killed || s.parent != 0) continue;
    if (dead(s)) {
      kill(*this, s);  // its target is gone: silently
      continue;
    }
    if (s.paused || s.createdFrame == clock.frameCount) continue;
    step(*this, s, s.unscaled ? clock.unscaledDeltaTime : clock.deltaTime);
  }
  compact();
}

void TweenManager::compact() {
  std::erase_if(states_, [](const std::unique_ptr<TweenState>& s) { return s->killed; });
}

// ---- Handles --------------------------------------------------------------------------------

TweenState* Tweener::state() const {
  if (id_ == 0) return nullptr;
  TweenState* s = TweenManager::Instance().find(id_);
  // A killed tween counts as gone at once, though it stays in the list until compact.
  return s && !s->killed ? s : nullptr;
}

namespace {

// A tween's place on a sequence's timeline is fixed when it is placed.
bool placed(const TweenState& s, const char* setting) {
  if (s.parent == 0) return false;
  Log::Warning(std::string(setting) + " of a tween in a sequence is set before it is placed");
  return true;
}

}  // namespace

Tweener Tweener::SetDelay(float seconds) const {
  if (TweenState* s = state(); s && !s->started && !placed(*s, "the delay")) s->delay = std::max(0.0f, seconds);
  return *this;
}

Tweener Tweener::SetEase(Ease ease) const {
  if (TweenState* s = state()) {
    s->ease = ease;
    // renderTween prefers a curve, so an old one would hide the new ease.
    s->curve.reset();
  }
  return *this;
}

Tweener Tweener::SetEase(const AnimationCurve& curve) const {
  if (TweenState* s = state()) s->curve = std::make_shared<const AnimationCurve>(curve);
  return *this;
}

Tweener Tweener::SetLoops(int loops, LoopType type) const {
  if (TweenState* s = state(); s && !placed(*s, "the loops")) {
    // Any negative count means endless, and 0 is raised to 1.
    s->loops = loops < 0 ? -1 : std::max(1, loops);
    s->loopType = type;
  }
  return *this;
}

Tweener Tweener::SetRelative(bool relative) const {
  TweenState* s = state();
  // The end values were computed with the old setting when the start was read, so a change now
  // would have no effect.
  if (s && s->captured) {
    Log::Warning("SetRelative comes before From and before the tween starts");
  } else if (s) {
    s->relative = relative;
  }
  return *this;
}

Tweener Tweener::From() const {
  TweenState* s = state();
  if (!s || s->captured || !s->driver) return *this;
  // The current values become the end, and the target shows the given value at once (not only
  // when a delay is over).
  s->from = true;
  // For an object at x = 2 and Move to 5, capture stores 2 and 5, the apply below shows 5, and the
  // tween then runs back to 2. A sequence has no driver and is left as it is.
  s->driver->capture(s->relative);
  s->captured = true;
  s->driver->apply(1.0f);
  return *this;
}

Tweener Tweener::SetUpdate(bool unscaledTime) const {
  if (TweenState* s = state()) s->unscaled = unscaledTime;
  return *this;
}

Tweener Tweener::SetTarget(Object* target) const {
  if (TweenState* s = state()) {
    s->target = target;
    // Passing null unties the tween from its target; a transform tween still ends with its
    // subject.
    s->hasTarget = target != nullptr;
  }
  return *this;
}

Tweener Tweener::SetId(std::string id) const {
  if (TweenState* s = state()) s->name = std::move(id);
  return *this;
}

Tweener Tweener::SetLookAhead(float ahead, AxisLock locked) const {
  if (TweenState* s = state()) {
    if (auto* path = dynamic_cast<PathDriver*>(s->driver.get())) {
      path->lookAhead = std::max(0.0f, ahead);
      path->locked = locked;
    } else {
      Log::Warning("SetLookAhead is for path tweens only");
    }
  }
  return *this;
}

Tweener Tweener::OnStart(std::function<void()> call) const {
  if (TweenState* s = state()) s->onStart = std::move(call);
  return *this;
}

Tweener Tweener::OnUpdate(std::function<void()> call) const {
  if (TweenState* s = state()) s->onUpdate = std::move(call);
  return *this;
}

Tweener Tweener::OnStepComplete(std::function<void()> call) const {
  if (TweenState* s = state()) s->onStepComplete = std::move(call);
  return *this;
}

Tweener Tweener::OnComplete(std::function<void()> call) const {
  if (TweenState* s = state()) s->onComplete = std::move(call);
  return *this;
}

Tweener Tweener::Pause() const {
  if (TweenState* s = state()) s->paused = true;
  return *this;
}

Tweener Tweener::Play() const {
  if (TweenState* s = state()) s->paused = false;
  return *this;
}

void Tweener::Kill(bool complete) const {
  TweenState* s = state();
  if (!s) return;
  // Completion applies to tweens that run on their own. Inside a sequence the tween is simply
  // dropped where it stands, and the sequence passes over it from then on.
  if (complete && s->parent == 0 && running(TweenManager::Instance(), *s)) {
    completeNow(TweenManager::Instance(), *s);
  } else {
    kill(TweenManager::Instance(), *s);
  }
}

void Tweener::Complete() const {
  TweenState* s = state();
  if (!s || s->complete) return;
  if (s->parent != 0) {
    Log::Warning("a tween inside a sequence completes with its sequence");
    return;
  }
  if (running(TweenManager::Instance(), *s)) completeNow(TweenManager::Instance(), *s);
}

bool Tweener::IsActive() const {
  TweenState* s = state();
  return s && !s->complete && running(TweenManager::Instance(), *s);
}

bool Tweener::IsPlaying() const {
  TweenState* s = state();
  // IsActive is false for a missing state, so s isn't read when null. Only the tween's own pause
  // is looked at, not that of a sequence above it.
  return IsActive() && !s->paused;
}

float Tweener::Elapsed() const {
  TweenState* s = state();
  // Counts across loops and leaves out the delay, whereas Duration gives a single loop.
  return s ? static_cast<float>(s->position) : 0.0f;
}

float Tweener::Duration() const {
  TweenState* s = state();
  return s ? static_cast<float>(s->duration) : 0.0f;
}

int Tweener::CompletedLoops() const {
  TweenState* s = state();
  return s ? s->completedLoops : 0;
}

const std::string& Tweener::Id() const {
  // Gives the reference something lasting to point to when the tween is gone. A reference to a
  // real name is good only while its state exists.
  static const std::string none;
  TweenState* s = state();
  return s ? s->name : none;
}

// ---- Sequences ------------------------------------------------------------------------------

namespace {

// The sequence behind a handle, while it may still be laid out.
TweenState* buildable(TweenState* s) {
  if (!s) return nullptr;
  // Starting may already have played children and fixed values, so the layout is closed from then
  // on.
  if (s->started) {
    Log::Warning("a sequence cannot change once it has started");
    return nullptr;
  }
  return s;
}

void place(TweenManager& m, TweenState& sequence, uint64_t childId, double at) {
  TweenState* child = m.find(childId);
  if (!child || child->killed) return;
  // A child has one parent and one place in time; one that already runs would have used part of
  // its own time.
  if (child == &sequence || child->parent != 0 || child->started) {
    Log::Warning("a tween already running or placed cannot join a sequence");
    return;
  }
  if (child->loops < 0) {
    Log::Warning("an endless tween in a sequence plays once");
    // Its infinite length would otherwise become the length of the sequence.
    child->loops = 1;
  }
  child->parent = sequence.id;
  // Children are never stepped, so the delay is built into their place. A 1 second tween with a
  // 0.5 delay appended to a 2 second sequence begins at 2.5, lastPlacedAt is 2 and the sequence
  // grows to 3.5.
  double begins = std::max(0.0, at) + child->delay;
  sequence.children.push_back({child->id, begins});
  sequence.lastPlacedAt = std::max(0.0, at);
  // The max keeps the length when a tween is inserted within the existing timeline.
  sequence.duration = std::max(sequence.duration, begins + fullDuration(*child));
}

uint64_t callbackTween(std::function<void()> call) {
  // A tween of no length finishes as soon as the sequence reaches it, which runs the callback
  // through onComplete.
  auto s = newState(0);
  s->onComplete = std::move(call);
  return manager().add(std::move(s)).id;
}

}  // namespace

TweenSequence TweenSequence::Append(Tweener tween) const {
  if (TweenState* s = buildable(state())) place(TweenManager::Instance(), *s, tween.id(), s->duration);
  return *this;
}

TweenSequence TweenSequence::Join(Tweener tween) const {
  if (TweenState* s = buildable(state())) place(TweenManager::Instance(), *s, tween.id(), s->lastPlacedAt);
  return *this;
}

TweenSequence TweenSequence::Insert(float at, Tweener tween) const {
  if (TweenState* s = buildable(state())) place(TweenManager::Instance(), *s, tween.id(), at);
  return *this;
}

TweenSequence TweenSequence::AppendInterval(float seconds) const {
  // Moves the end only; a Join after this still lines up with the last placed tween.
  if (TweenState* s = buildable(state())) s->duration += std::max(0.0f, seconds);
  return *this;
}

TweenSequence TweenSequence::PrependInterval(float seconds) const {
  if (TweenState* s = buildable(state())) {
    double shift = std::max(0.0f, seconds);
    // Every place, the Join point and the length move together, so the distances between children
    // stay the same.
    for (TweenState::Placed& p : s->children) p.at += shift;
    s->lastPlacedAt += shift;
    s->duration += shift;
  }
  return *this;
}

TweenSequence TweenSequence::AppendCallback(std::function<void()> call) const {
  if (TweenState* s = buildable(state())) {
    place(TweenManager::Instance(), *s, callbackTween(std::move(call)), s->duration);
  }
  return *this;
}

TweenSequence TweenSequence::InsertCallback(float at, std::function<void()> call) const {
  if (TweenState* s = buildable(state())) place(TweenManager::Instance(), *s, callbackTween(std::move(call)), at);
  return *this;
}

// ---- Creation functions ---------------------------------------------------------------------

namespace Tween {

Tweener Move(Transform* t, Vec3 to, float duration) {
  return transformValue<Vec3>(
      t, "move", [t] { return t->position(); }, [t](Vec3 p) { t->setPosition(p); }, to, duration);
}

Tweener LocalMove(Transform* t, Vec3 to, float duration) {
  return transformValue<Vec3>(
      t, "move", [t] { return t->localPosition(); }, [t](Vec3 p) { t->setLocalPosition(p); }, to, duration);
}

Tweener MoveX(Transform* t, float to, float duration) { return moveAxis(t, 0, false, to, duration); }
Tweener MoveY(Transform* t, float to, float duration) { return moveAxis(t, 1, false, to, duration); }
Tweener MoveZ(Transform* t, float to, float duration) { return moveAxis(t, 2, false, to, duration); }
Tweener LocalMoveX(Transform* t, float to, float duration) { return moveAxis(t, 0, true, to, duration); }
Tweener LocalMoveY(Transform* t, float to, float duration) { return moveAxis(t, 1, true, to, duration); }
Tweener LocalMoveZ(Transform* t, float to, float duration) { return moveAxis(t, 2, true, to, duration); }

Tweener Scale(Transform* t, Vec3 to, float duration) {
  return transformValue<Vec3>(
      t, "scale", [t] { return t->localScale(); }, [t](Vec3 s) { t->setLocalScale(s); }, to, duration);
}

// Uses the same factor on all three axes.
Tweener Scale(Transform* t, float to, float duration) { return Scale(t, Vec3(to), duration); }
Tweener ScaleX(Transform* t, float to, float duration) { return scaleAxis(t, 0, to, duration); }
Tweener ScaleY(Transform* t, float to, float duration) { return scaleAxis(t, 1, to, duration); }
Tweener ScaleZ(Transform* t, float to, float duration) { return scaleAxis(t, 2, to, duration); }

Tweener Rotate(Transform* t, Vec3 eulerTo, float duration, RotateMode mode) {
  return rotation(t, false, mode, duration, [eulerTo](RotationDriver& d) { d.euler = eulerTo; },
                  RotationDriver::Goal::Euler);
}

Tweener LocalRotate(Transform* t, Vec3 eulerTo, float duration, RotateMode mode) {
  return rotation(t, true, mode, duration, [eulerTo](RotationDriver& d) { d.euler = eulerTo; },
                  RotationDriver::Goal::Euler);
}

Tweener Rotate(Transform* t, Quat to, float duration) {
  // Two quaternions can't express more than one turn, so the full turns mode is open to the Euler
  // versions only.
  return rotation(t, false, RotateMode::Shortest, duration, [to](RotationDriver& d) { d.rotation = to; },
                  RotationDriver::Goal::Rotation);
}

Tweener LocalRotate(Transform* t, Quat to, float duration) {
  return rotation(t, true, RotateMode::Shortest, duration, [to](RotationDriver& d) { d.rotation = to; },
                  RotationDriver::Goal::Rotation);
}

Tweener LookAt(Transform* t, Vec3 worldPoint, float duration, Vec3 up) {
  return rotation(
      t, false, RotateMode::Shortest, duration,
      [worldPoint, up](RotationDriver& d) {
        d.point = worldPoint;
        d.up = up;
      },
      RotationDriver::Goal::LookAt);
}

Tweener PunchScale(Transform* t, Vec3 amount, float duration, int vibrato, float elasticity) {
  return punch(t, PunchDriver::Kind::Scale, amount, duration, vibrato, elasticity);
}

Tweener PunchPosition(Transform* t, Vec3 amount, float duration, int vibrato, float elasticity) {
  return punch(t, PunchDriver::Kind::Position, amount, duration, vibrato, elasticity);
}

Tweener PunchRotation(Transform* t, Vec3 amount, float duration, int vibrato, float elasticity) {
  return punch(t, PunchDriver::Kind::Rotation, amount, duration, vibrato, elasticity);
}

Tweener Float(float from, float to, float duration, std::function<void(float)> setter) {
  // The constant getter makes the given value the start whenever it is read. With SetRelative, to
  // is then added to from.
  return value<float>([from] { return from; }, std::move(setter), to, duration);
}

Tweener To(std::function<float()> getter, std::function<void(float)> setter, float to, float duration) {
  return value<float>(std::move(getter), std::move(setter), to, duration);
}

Tweener To(std::function<Vec3()> getter, std::function<void(Vec3)> setter, Vec3 to, float duration) {
  return value<Vec3>(std::move(getter), std::move(setter), to, duration);
}

Tweener ColorTo(std::function<Color()> getter, std::function<void(Color)> setter, Color to, float duration) {
  return value<Color>(std::move(getter), std::move(setter), to, duration);
}

Tweener Fade(std::function<Color()> getter, std::function<void(Color)> setter, float alpha, float duration) {
  // Checked here because the lambdas below are never empty themselves, so the test in value would
  // not notice an empty function inside them.
  if (!getter || !setter) {
    Log::Error("a fade needs a getter and a setter");
    return {};
  }
  return value<float>([getter] { return getter().a; },
                      [getter, setter](float a) { setter(getter().WithAlpha(a)); }, alpha, duration);
}

Tweener Path(Transform* t, std::vector<Vec3> waypoints, float duration) {
  if (refuseNull(t, "path")) return {};
  return onTransform(t, duration, std::make_unique<PathDriver>(t, std::move(waypoints)));
}

TweenSequence NewSequence() {
  // Starts with no length and grows as tweens are placed. onUpdate leaves it alone on this frame,
  // which gives the caller until then to lay it out.
  auto s = newState(0);
  s->isSequence = true;
  return TweenSequence(manager().add(std::move(s)).id);
}

namespace {

// Ids first: completing runs callbacks, which may add tweens.
template <class Pred>
int killWhere(Pred pred, bool complete) {
  TweenManager& m = manager();
  std::vector<uint64_t> ids;
  for (const auto& s : m.states()) {
    if (!s->killed && pred(*s)) ids.push_back(s->id);
  }
  // An earlier callback may have killed a later entry; its handle then finds nothing and Kill does
  // nothing. The count returned is of the tweens that matched at the outset.
  for (uint64_t id : ids) Tweener(id).Kill(complete);
  return static_cast<int>(ids.size());
}

}  // namespace

int Kill(Object* target, bool complete) {
  return killWhere([target](const TweenState& s) { return aimedAt(s, target); }, complete);
}

int KillById(std::string_view id, bool complete) {
  return killWhere([id](const TweenState& s) { return s.name == id; }, complete);
}

void KillAll(bool complete) {
  // Sequences take their children with them. Killing the children first would keep a completing
  // sequence from playing them to their ends.
  killWhere([](const TweenState& s) { return s.parent == 0; }, complete);
}

bool IsTweening(Object* target) {
  TweenManager& m = manager();
  for (const auto& s : m.states()) {
    // Paused tweens and those still waiting out a delay count too.
    if (aimedAt(*s, target) && !s->complete && running(m, *s)) return true;
  }
  return false;
}

}  // namespace Tween
}  // namespace platform
