#pragma once
// Animators: a small state machine per character or prop, driven by named parameters.
//
// An AnimatorController is authored in its own content file, "animators/<name>.json", and named
// by that name wherever it is used (an Animator's `controller`, a rig's spare controller):
//   {"defaultState": "Idle",
//    "anyState": [{"onTrigger": "Dance", "to": "Dance"}],
//    "states": [
//      {"name": "Idle", "length": 2, "transitions": [{"onTrigger": "Running", "to": "Run"}]},
//      {"name": "Run", "length": 0.8, "transitions": [{"whenBool": "Stop", "to": "Idle"}]},
//      {"name": "Dance", "length": 3, "loop": false, "next": "Idle"}]}
// Each state has its authored length in seconds and loops unless told otherwise. A transition
// fires on a trigger (`onTrigger`), on a bool having a value (`whenBool` with `value`), or on both.
// The `anyState` transitions are tried from every state before the current state's own. A state
// that does not loop goes on to its `next` state when its length has played (it holds its last
// pose, its normalized time growing past 1, when it has none). A controller whose default state,
// transitions or next states name a state it lacks is refused.
//
// The world steps every animator once a frame after Update (with the systems' update, before
// LateUpdate), so a trigger set in Update shows in the state by LateUpdate: first at most one
// transition fires (the first that matches, the new state starting at its beginning); otherwise
// the state's time advances by the frame's game time x `speed` x the state's speed (real time
// with the UnscaledTime update mode), and a finished non-looping state moves on to `next`, the
// time left over carried into it. Play and CrossFade change the state at once.
//
// Parameters need no declaring: an unset bool reads false, a number 0. A trigger stays set until
// a transition uses it or ResetTrigger clears it, as engines do: a trigger that no transition of
// the current state takes waits and may fire later from another state. A trigger transition may
// re-enter the state it leaves (restarting it); a bool transition never does. With
// `applyRootMotion` on, the state's `rootMotion` (units per second in the object's own axes) moves
// the object as the state plays.
//
// When the animator's object is hidden or the animator disabled it stops where it is; shown again
// it starts afresh from the default state with its parameters cleared, unless
// `keepAnimatorStateOnDisable` is set. Giving it another controller does the same.
// Every state change goes into the program-wide AnimationJournal with its game time and cause:
// "default", "trigger:<name>", "bool:<name>", "end", "play", "crossfade".

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/maths/math.h"
#include "platform/core/world.h"

namespace platform {

struct AnimatorTransition {
  std::string onTrigger;
  std::string whenBool;
  bool value = true;
  std::string to;
  float fade = 0.0f;  // seconds of cross-fade, reported by IsInTransition
  void Reflect(FieldVisitor& v);
};

struct AnimatorState {
  std::string name;
  float length = 1.0f;
  bool loop = true;
  float speed = 1.0f;
  std::string next;
  Vec3 rootMotion{0, 0, 0};
  std::vector<AnimatorTransition> transitions;
  void Reflect(FieldVisitor& v);
};

struct AnimatorController {
  std::string name;
  std::string defaultState;  // the first state when empty
  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> anyState;

  const AnimatorState* FindState(std::string_view stateName) const;
  const AnimatorState* DefaultState() const;
  // Empty when every state named by the controller exists, else what is wrong.
  std::string Check() const;
  void Reflect(FieldVisitor& v);
};

// A handle to a controller, shared by every animator that uses it; a content field of this type
// names the controller.
class RuntimeAnimatorController {
 public:
  RuntimeAnimatorController() = default;

  // Makes the controller known by its name (replacing one of that name for later look-ups) and
  // gives its handle; an empty handle (logged) when it names a state it lacks.
  static RuntimeAnimatorController Register(AnimatorController controller);
  // The controller of that name: one registered, else the file "animators/<name>.json" under the
  // assets folder (read once). An empty handle, with the reason in `error`, when there is none.
  static RuntimeAnimatorController Find(std::string_view name, std::string* error = nullptr);
  // Forgets every controller, registered or read from a file (tests).
  static void ClearRegistered();

  const std::string& name() const;
  const AnimatorController* get() const { return data_.get(); }
  const AnimatorController* operator->() const { return data_.get(); }
  explicit operator bool() const { return data_ != nullptr; }
  friend bool operator==(const RuntimeAnimatorController& a, const RuntimeAnimatorController& b) {
    return a.data_ == b.data_;
  }

  std::string assetName() const { return name(); }
  bool loadAsset(const std::string& name, std::string& error);
  // Whether binding to this one's name again (as a copy of an animator holding it does) gives this
  // very controller: it does until a controller is registered, the controllers are forgotten or
  // the assets folder changes. An empty handle binds to none, so is its own too.
  bool FoundAgainByName() const;

 private:
  // Where Find took a controller from, in the table's current numbering (see animator.cpp).
  enum class Source : unsigned char { None, Registered, File };
  RuntimeAnimatorController(std::shared_ptr<const AnimatorController> data, Source source);
  std::shared_ptr<const AnimatorController> data_;
  Source source_ = Source::None;
  uint64_t foundIn_ = 0;  // the table's number when it was found
};

struct AnimatorStateInfo {
  std::string name;
  float length = 0.0f;          // seconds one pass of the state takes at its own speed
  float normalizedTime = 0.0f;  // passes played: 0.5 halfway through the first, 1.5 halfway through the second
  bool loop = false;
  bool IsName(std::string_view stateName) const { return name == stateName; }
};

struct AnimatorStateChange {
  double time = 0.0;
  std::string object;
  std::string from;
  std::string to;
  std::string cause;
};

enum class AnimatorUpdateMode { Normal, UnscaledTime };

class Animator : public Component {
  AISLE_COMPONENT(Animator)

 public:
  float speed = 1.0f;
  bool applyRootMotion = false;
  bool keepAnimatorStateOnDisable = false;
  AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;

  const RuntimeAnimatorController& runtimeAnimatorController() const { return controller_; }
  // Takes the controller and starts again from its default state with cleared parameters.
  void setRuntimeAnimatorController(const RuntimeAnimatorController& controller);
  // The same by name; a name that finds no controller is logged and changes nothing.
  void setRuntimeAnimatorController(std::string_view controllerName);

  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  bool IsTriggerSet(std::string_view name) const;
  void SetBool(std::string_view name, bool value);
  bool GetBool(std::string_view name) const;
  void SetFloat(std::string_view name, float value);
  float GetFloat(std::string_view name) const;
  void SetInteger(std::string_view name, int value);
  int GetInteger(std::string_view name) const;

  // A state the controller lacks is logged and changes nothing. normalizedTime 0 starts the state
  // from its beginning, also when it is the current one.
  void Play(std::string_view stateName, float normalizedTime = 0.0f);
  void CrossFade(std::string_view stateName, float fadeSeconds);
  // Back to the default state with cleared parameters.
  void Rebind();

  bool HasState(std::string_view stateName) const;
  // Empty while the animator has no controller or has never been shown.
  const std::string& CurrentStateName() const { return current_; }
  float normalizedTime() const;
  // Only one layer: every layer index reads the same state.
  AnimatorStateInfo GetCurrentAnimatorStateInfo(int layerIndex = 0) const;
  bool IsInTransition() const { return fadeLeft_ > 0.0f; }

  void OnEnable() override;
  void OnDisable() override;
  void Reflect(FieldVisitor& v) override;
  FieldCopy fieldCopy() const override;

 private:
  friend class AnimationSystem;
  void step(float deltaTime);
  const AnimatorState* currentState() const;
  // Enters a state `startSeconds` into it; false when the controller lacks it.
  bool enter(std::string_view stateName, const std::string& cause, float fade, float startSeconds = 0.0f);
  bool matches(const AnimatorTransition& t, const AnimatorState& from) const;
  bool tryTransitions(const std::vector<AnimatorTransition>& transitions, const AnimatorState& from);
  void restart();

  RuntimeAnimatorController controller_;
  std::string current_;
  // current_'s state in the controller it was looked up in, whose handle is kept so that no other
  // controller can come to that address: looked up again once the controller is another.
  mutable RuntimeAnimatorController stateFoundIn_;
  mutable const AnimatorState* state_ = nullptr;
  float stateTime_ = 0.0f;  // seconds into the state, at the state's own pace
  float fadeLeft_ = 0.0f;
  uint64_t enteredFrame_ = 0;
  bool shown_ = false;
  std::set<std::string, std::less<>> triggers_;
  std::map<std::string, bool, std::less<>> bools_;
  std::map<std::string, float, std::less<>> floats_;
  std::map<std::string, int, std::less<>> integers_;
};

// Steps the world's enabled animators once a frame.
class AnimationSystem : public WorldSystem {
 public:
  explicit AnimationSystem(World& world) : world_(world) {}
  void onUpdate() override;

 private:
  friend class Animator;
  World& world_;
  std::vector<Ref<Animator>> animators_;
  std::vector<Ref<Animator>> running_;  // this frame's list, kept so that stepping allocates nothing
};

// Every state change of every animator since the last Clear.
namespace AnimationJournal {
const std::vector<AnimatorStateChange>& Entries();
void Clear();
}  // namespace AnimationJournal

}  // namespace platform

AISLE_ENUM_NAMES(platform::AnimatorUpdateMode, "Normal", "UnscaledTime")
