/*
 * Runs named-state machines for components and keeps the program-wide tables of controllers they
 * run on. A controller is checked once, when registered or read from its file, and then shared
 * unchanged through handles, so the stepping code can follow its state names without testing them.
 * Each frame the system's update copies its list of enabled animators and steps them; a step fires
 * one transition or advances the state's time. Entering a state goes through a single method,
 * which also writes the journal. The tables and the journal are plain statics without locks, so
 * callers have to keep to one thread.
 */
#include "platform/scene/animator.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <typeinfo>

#include "platform/content/content.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"

namespace platform {

AISLE_REGISTER_COMPONENT(Animator)

void AnimatorTransition::Reflect(FieldVisitor& v) {
  v("onTrigger", onTrigger);
  v("whenBool", whenBool);
  v("value", value);
  v("to", to);
  v("fade", fade);
}

void AnimatorState::Reflect(FieldVisitor& v) {
  v("name", name);
  v("length", length);
  v("loop", loop);
  v("speed", speed);
  v("next", next);
  v("rootMotion", rootMotion);
  v("transitions", transitions);
}

void AnimatorController::Reflect(FieldVisitor& v) {
  v("name", name);
  v("defaultState", defaultState);
  v("states", states);
  v("anyState", anyState);
}

// Gives the first state of that name, as a pointer into `states`: it holds only while the
// controller lives and its list is unchanged. Handles share controllers as const, which is what
// lets an Animator keep such a pointer.
const AnimatorState* AnimatorController::FindState(std::string_view stateName) const {
  auto it = std::find_if(states.begin(), states.end(), [&](const AnimatorState& s) { return s.name == stateName; });
  return it == states.end() ? nullptr : &*it;
}

// Null when there are no states or the named default is not among them; a controller that passed
// Check has neither problem.
const AnimatorState* AnimatorController::DefaultState() const {
  if (states.empty()) return nullptr;
  return defaultState.empty() ? &states.front() : FindState(defaultState);
}

// Stops at the first problem and returns its place and reason, which Register logs and Find puts
// into its error text.
std::string AnimatorController::Check() const {
  if (states.empty()) return "it has no states";
  if (!defaultState.empty() && !FindState(defaultState)) return "defaultState: no state '" + defaultState + "'";
  // `where` is the path of the list, so the second transition of the first state with a bad target
  // reads "states[0].transitions[1].to: no state 'Jump'".
  auto checkTransitions = [&](const std::vector<AnimatorTransition>& list, const std::string& where) -> std::string {
    for (size_t i = 0; i < list.size(); ++i) {
      const AnimatorTransition& t = list[i];
      std::string at = where + "[" + std::to_string(i) + "]";
      if (!FindState(t.to)) return at + ".to: no state '" + t.to + "'";
      if (t.onTrigger.empty() && t.whenBool.empty()) return at + ": a transition needs onTrigger or whenBool";
    }
    return "";
  };
  for (size_t i = 0; i < states.size(); ++i) {
    const AnimatorState& s = states[i];
    std::string at = "states[" + std::to_string(i) + "]";
    if (s.name.empty()) return at + ".name: a state needs a name";
    // FindState returns the first match, so a later state with the same name gets another address
    // than its own: with "Run" at 0 and 2, the test passes at 0 and fails at 2.
    if (FindState(s.name) != &s) return at + ".name: two states are named '" + s.name + "'";
    if (s.length < 0.0f) return at + ".length: a length is 0 or more";
    if (!s.next.empty() && !FindState(s.next)) return at + ".next: no state '" + s.next + "'";
    if (std::string bad = checkTransitions(s.transitions, at + ".transitions"); !bad.empty()) return bad;
  }
  return checkTransitions(anyState, "anyState");
}

// ---- Controllers by name ----------------------------------------------------------------------

namespace {

// Holding a controller here is only one share of it: replacing or clearing an entry leaves handles
// already given out working on their old controller.
struct ControllerTable {
  std::map<std::string, std::shared_ptr<const AnimatorController>, std::less<>> registered;
  std::map<std::string, std::shared_ptr<const AnimatorController>, std::less<>> files;  // by full file path
  // Numbered from 1, and numbered anew whenever a name may find another controller than before:
  // one is registered, all are forgotten, or a file is looked for in another assets folder than
  // the last one (`root`).
  uint64_t number = 1;
  std::string root;
};

ControllerTable& controllers() {
  static ControllerTable table;
  return table;
}

// Grows with every state entered, by animators of any world, until AnimationJournal::Clear empties
// it.
std::vector<AnimatorStateChange>& journal() {
  static std::vector<AnimatorStateChange> entries;
  return entries;
}

}  // namespace

RuntimeAnimatorController RuntimeAnimatorController::Register(AnimatorController controller) {
  if (std::string bad = controller.Check(); !bad.empty()) {
    Log::Error("animator controller '" + controller.name + "' refused: " + bad);
    return {};
  }
  auto data = std::make_shared<const AnimatorController>(std::move(controller));
  controllers().registered[data->name] = data;
  // Raised before the handle is built, because the constructor stamps the handle with the current
  // number. From 4 it goes to 5: the new handle carries 5, and those stamped 4 no longer count as
  // found again by name.
  ++controllers().number;
  return RuntimeAnimatorController(std::move(data), Source::Registered);
}

RuntimeAnimatorController RuntimeAnimatorController::Find(std::string_view name, std::string* error) {
  ControllerTable& table = controllers();
  // Registered controllers come first, so one hides a file of the same name, even a file already
  // read.
  if (auto it = table.registered.find(name); it != table.registered.end()) {
    return RuntimeAnimatorController(it->second, Source::Registered);
  }
  const std::filesystem::path root = Content::AssetsRoot();
  if (root.native() != table.root) {
    table.root = root.native();
    ++table.number;
  }
  const std::string path = "animators/" + std::string(name);
  const std::string file = (root / (path + ".json")).string();
  // Keyed by the full path, so the same name under another assets folder is a separate entry. Only
  // successes are stored: a name that failed is read afresh at the next call.
  if (auto it = table.files.find(file); it != table.files.end()) return RuntimeAnimatorController(it->second, Source::File);
  auto fail = [&](const std::string& why) {
    if (error) *error = "no animator controller '" + std::string(name) + "' (" + why + ")";
    return RuntimeAnimatorController();
  };
  if (name.empty()) return fail("no name given");
  AnimatorController controller;
  if (auto bad = Content::ReadRecordFile(path, controller)) return fail(bad->text());
  // The name asked for replaces any name written in the file, so that looking up the handle's name
  // leads back to this same file.
  controller.name = std::string(name);
  if (std::string bad = controller.Check(); !bad.empty()) return fail(path + ".json: " + bad);
  auto data = std::make_shared<const AnimatorController>(std::move(controller));
  table.files[file] = data;
  return RuntimeAnimatorController(std::move(data), Source::File);
}

void RuntimeAnimatorController::ClearRegistered() {
  controllers().registered.clear();
  controllers().files.clear();
  ++controllers().number;
}

RuntimeAnimatorController::RuntimeAnimatorController(std::shared_ptr<const AnimatorController> data, Source source)
    : data_(std::move(data)), source_(source), foundIn_(controllers().number) {}

// Answers without a look-up by comparing the stamp taken at construction with the table's number.
// A differing number means only that the name might now lead elsewhere, so false is the cautious
// answer.
bool RuntimeAnimatorController::FoundAgainByName() const {
  if (!data_) return true;
  const ControllerTable& table = controllers();
  // An empty name binds to no controller, whatever is registered under it.
  if (source_ == Source::None || foundIn_ != table.number || data_->name.empty()) return false;
  // The assets folder may have changed with no Find since, leaving the number as it was, so a
  // file's controller is also checked against the folder last used. A registered one does not
  // depend on the folder.
  return source_ == Source::Registered || Content::AssetsRoot().native() == table.root;
}

const std::string& RuntimeAnimatorController::name() const {
  static const std::string none;
  return data_ ? data_->name : none;
}

// A failed look-up leaves this handle empty; the controller it held before is not kept.
bool RuntimeAnimatorController::loadAsset(const std::string& name, std::string& error) {
  *this = Find(name, &error);
  return data_ != nullptr;
}

// ---- Animator ---------------------------------------------------------------------------------

void Animator::setRuntimeAnimatorController(const RuntimeAnimatorController& controller) {
  controller_ = controller;
  // While the animator is not active the controller is only stored, and OnEnable decides whether
  // to restart.
  if (isActiveAndEnabled()) restart();
}

void Animator::setRuntimeAnimatorController(std::string_view controllerName) {
  std::string error;
  RuntimeAnimatorController found = RuntimeAnimatorController::Find(controllerName, &error);
  if (!found) {
    Log::Error(name() + ": " + error);
    return;
  }
  setRuntimeAnimatorController(found);
}

// Triggers form a set, so setting one twice before it is used still fires one transition.
void Animator::SetTrigger(std::string_view name) { triggers_.emplace(name); }
void Animator::ResetTrigger(std::string_view name) {
  if (auto it = triggers_.find(name); it != triggers_.end()) triggers_.erase(it);
}
bool Animator::IsTriggerSet(std::string_view name) const { return triggers_.contains(name); }

void Animator::SetBool(std::string_view name, bool value) { bools_.insert_or_assign(std::string(name), value); }
bool Animator::GetBool(std::string_view name) const {
  auto it = bools_.find(name);
  return it != bools_.end() && it->second;
}
void Animator::SetFloat(std::string_view name, float value) { floats_.insert_or_assign(std::string(name), value); }
float Animator::GetFloat(std::string_view name) const {
  auto it = floats_.find(name);
  return it == floats_.end() ? 0.0f : it->second;
}
void Animator::SetInteger(std::string_view name, int value) { integers_.insert_or_assign(std::string(name), value); }
int Animator::GetInteger(std::string_view name) const {
  auto it = integers_.find(name);
  return it == integers_.end() ? 0 : it->second;
}

bool Animator::HasState(std::string_view stateName) const {
  return controller_ && controller_->FindState(stateName) != nullptr;
}

void Animator::Play(std::string_view stateName, float normalizedTime) {
  if (!isActiveAndEnabled()) {
    Log::Warning(name() + ": cannot play '" + std::string(stateName) + "' on an animator that is not shown");
    return;
  }
  const AnimatorState* state = controller_ ? controller_->FindState(stateName) : nullptr;
  if (!state) {
    Log::Warning(name() + ": the animator has no state '" + std::string(stateName) + "'");
    return;
  }
  // The fraction becomes seconds of the state: 0.5 of a length of 2 starts at 1 second, and a
  // negative fraction starts at 0. The zero fade also ends a cross-fade still running.
  enter(stateName, "play", 0.0f, std::max(0.0f, normalizedTime) * state->length);
}

void Animator::CrossFade(std::string_view stateName, float fadeSeconds) {
  if (!isActiveAndEnabled()) {
    Log::Warning(name() + ": cannot cross-fade to '" + std::string(stateName) + "' on an animator that is not shown");
    return;
  }
  if (!HasState(stateName)) {
    Log::Warning(name() + ": the animator has no state '" + std::string(stateName) + "'");
    return;
  }
  enter(stateName, "crossfade", std::max(0.0f, fadeSeconds));
}

void Animator::Rebind() {
  if (isActiveAndEnabled()) {
    // Restarting enters a state and writes to the journal, so it is kept for an active animator;
    // otherwise only the parameters are cleared.
    restart();
  } else {
    triggers_.clear();
    bools_.clear();
    floats_.clear();
    integers_.clear();
  }
}

// Looks the name up again only when the controller handle differs from the one last searched. The
// result can be null, when the new controller has no state of that name, so callers test it.
const AnimatorState* Animator::currentState() const {
  if (!controller_ || current_.empty()) return nullptr;
  if (!(stateFoundIn_ == controller_)) {
    state_ = controller_->FindState(current_);
    stateFoundIn_ = controller_;
  }
  return state_;
}

float Animator::normalizedTime() const {
  const AnimatorState* state = currentState();
  if (!state) return 0.0f;
  // A state of length 0 counts as fully played, which avoids dividing by zero. The time is not
  // wrapped for loops: 3 seconds into a length of 2 gives 1.5.
  return state->length > 0.0f ? stateTime_ / state->length : 1.0f;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int) const {
  AnimatorStateInfo info;
  const AnimatorState* state = currentState();
  if (!state) return info;
  info.name = state->name;
  // A length of 2 at state speed 0.5 reports 4 seconds. The sign of the speed is dropped, a speed
  // of 0 reports the authored length, and the animator's own `speed` is left out.
  info.length = state->speed != 0.0f ? state->length / std::abs(state->speed) : state->length;
  info.normalizedTime = normalizedTime();
  info.loop = state->loop;
  return info;
}

bool Animator::enter(std::string_view stateName, const std::string& cause, float fade, float startSeconds) {
  const AnimatorState* state = controller_ ? controller_->FindState(stateName) : nullptr;
  if (!state) return false;
  // Written before `current_` changes, since the entry needs the state being left; after restart
  // that name is empty.
  journal().push_back(AnimatorStateChange{world().clock().time, name(), current_, state->name, cause});
  current_ = state->name;
  state_ = state;  // the first of the name, as a look-up by it finds
  stateFoundIn_ = controller_;
  stateTime_ = startSeconds;
  fadeLeft_ = fade;
  enteredFrame_ = world().clock().frameCount;
  return true;
}

// When a transition names both a trigger and a bool, both must hold. A bool never set reads false,
// so a transition with `value` false matches it at once.
bool Animator::matches(const AnimatorTransition& t, const AnimatorState& from) const {
  if (!t.onTrigger.empty() && !triggers_.contains(t.onTrigger)) return false;
  if (!t.whenBool.empty() && GetBool(t.whenBool) != t.value) return false;
  // Only a trigger may send a state into itself again; a bool that holds would restart it forever.
  if (t.onTrigger.empty() && t.to == from.name) return false;
  return true;
}

bool Animator::tryTransitions(const std::vector<AnimatorTransition>& transitions, const AnimatorState& from) {
  for (const AnimatorTransition& t : transitions) {
    // Mostly no trigger is set, and a transition on a trigger is passed over without a look-up.
    if (!t.onTrigger.empty() && triggers_.empty()) continue;
    if (!matches(t, from)) continue;
    std::string cause = t.onTrigger.empty() ? "bool:" + t.whenBool : "trigger:" + t.onTrigger;
    // Used up only now that the whole transition matches, so a trigger whose bool condition fails
    // stays set for a later frame. The match also guarantees that the find succeeds.
    if (!t.onTrigger.empty()) triggers_.erase(triggers_.find(t.onTrigger));
    return enter(t.to, cause, t.fade);
  }
  return false;
}

// `current_` is emptied before the default state is entered, so the journal shows an empty `from`.
// With no controller the animator is left without a state.
void Animator::restart() {
  triggers_.clear();
  bools_.clear();
  floats_.clear();
  integers_.clear();
  current_.clear();
  stateTime_ = 0.0f;
  fadeLeft_ = 0.0f;
  if (controller_) {
    if (const AnimatorState* first = controller_->DefaultState()) enter(first->name, "default", 0.0f);
  }
}

void Animator::step(float deltaTime) {
  const AnimatorState* state = currentState();
  if (!state) return;
  // Counts down in the frame's own seconds, unscaled by either speed, and before the transitions,
  // so that a fade begun in this step keeps its full length.
  fadeLeft_ = std::max(0.0f, fadeLeft_ - deltaTime);
  // The any-state list comes first and a hit there skips the state's own list. Returning matters:
  // `state` then points at the state just left, and the new one must not receive this frame's
  // time.
  if (tryTransitions(controller_->anyState, *state) || tryTransitions(state->transitions, *state)) return;
  // A state entered this frame (by Play, or on being shown) starts at its beginning.
  if (enteredFrame_ == world().clock().frameCount) return;

  float pace = speed * state->speed;
  stateTime_ += deltaTime * pace;
  if (applyRootMotion && state->rootMotion != Vec3(0, 0, 0)) {
    // Uses the same scaled time as the state: 2 units per second over 0.5 seconds at pace 2 moves
    // 2 units. The whole frame's motion is that of the state it began in, even if the state ends
    // below.
    transform()->Translate(state->rootMotion * (deltaTime * pace), Space::Self);
  }
  // A finished state that does not loop goes on to its next one, the time left over carried in.
  for (size_t hops = 0; hops < controller_->states.size(); ++hops) {
    state = currentState();
    if (state->loop || state->next.empty() || stateTime_ < state->length) break;
    float oldPace = speed * state->speed;
    // Turns the overrun back into real seconds before applying the next state's pace. At 1.2 in a
    // length of 1 and pace 2, 0.1 seconds are left; a next state of speed 0.5 then starts at 0.05,
    // with the animator's speed at 1. A pace of 0 or less carries nothing over.
    float leftSeconds = oldPace > 0.0f ? (stateTime_ - state->length) / oldPace : 0.0f;
    // Not null, because Check refused controllers whose `next` names a state they lack.
    const AnimatorState* next = controller_->FindState(state->next);
    enter(state->next, "end", 0.0f, leftSeconds * speed * next->speed);
  }
}

void Animator::OnEnable() {
  world().system<AnimationSystem>().animators_.emplace_back(this);
  // The first showing restarts whatever the flag says, since there is no state to keep yet;
  // `shown_` stays true from then on.
  if (!shown_ || !keepAnimatorStateOnDisable) restart();
  shown_ = true;
}

void Animator::OnDisable() {
  std::erase_if(world().system<AnimationSystem>().animators_,
                [this](const Ref<Animator>& a) { return !a || a.get() == this; });
  // No step runs while disabled, so a fade left over would keep IsInTransition true. The state and
  // its time stay, for `keepAnimatorStateOnDisable`.
  fadeLeft_ = 0.0f;
}

// The direct copy is for the type itself (a subclass may have fields of its own, and goes through
// Reflect), and only while the controller's name still finds it: otherwise the copy binds to the
// controller by its name, as a file does, and is refused when the name finds none.
Component::FieldCopy Animator::fieldCopy() const {
  if (!controller_.FoundAgainByName()) return nullptr;
  // Copies the same five settings that Reflect lists, so a field added to one belongs in the
  // other. Current state and parameters are not copied.
  return FieldCopyOfExactly(*this, [](const Animator& from, Animator& to) {
    to.controller_ = from.controller_;
    to.speed = from.speed;
    to.applyRootMotion = from.applyRootMotion;
    to.keepAnimatorStateOnDisable = from.keepAnimatorStateOnDisable;
    to.updateMode = from.updateMode;
  });
}

void Animator::Reflect(FieldVisitor& v) {
  v("controller", controller_);
  v("speed", speed);
  v("applyRootMotion", applyRootMotion);
  v("keepAnimatorStateOnDisable", keepAnimatorStateOnDisable);
  v("updateMode", updateMode);
}

void AnimationSystem::onUpdate() {
  std::erase_if(animators_, [](const Ref<Animator>& a) { return !a; });
  const Clock& clock = world_.clock();
  running_.assign(animators_.begin(), animators_.end());  // a step may add or remove animators
  for (Ref<Animator>& a : running_) {
    // Tested again at its turn, since an earlier step in this loop may have ended or disabled this
    // animator. One enabled during the loop is not in the copy and gets its first step at the next
    // update.
    if (!a || !a->isActiveAndEnabled()) continue;
    a->step(a->updateMode == AnimatorUpdateMode::UnscaledTime ? clock.unscaledDeltaTime : clock.deltaTime);
  }
}

namespace AnimationJournal {
// This is the live list, not a snapshot: later state changes append to it, which can invalidate
// iterators and references into it.
const std::vector<AnimatorStateChange>& Entries() { return journal(); }
void Clear() { journal().clear(); }
}  // namespace AnimationJournal

}  // namespace platform
