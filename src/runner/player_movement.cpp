/*
 * Moves the player through a level, from set-up to the finish or the fail. FixedUpdate turns the
 * drag into a yaw and a wanted velocity, and Update applies that velocity and holds her inside the
 * current band. TempStop gates both, so scripted moves set it while they place her themselves and
 * clear it to give control back. Sequences change her speed, position or flags over several
 * frames. Whatever depends on the level's type goes through the hooks of the entry that kind()
 * returns, and a missing hook is skipped or given a default.
 */
#include "runner/player_movement.h"

#include <cmath>

#include "game_flow/fixed_touch_field.h"
#include "game_flow/game_manager.h"
#include "game_flow/sound_manager.h"
#include "game_flow/vibration.h"
#include "platform/scene/animator.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/maths/random.h"
#include "platform/physics/rigidbody.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "pickups/cash_controller.h"
#include "platform/ui/text_label.h"
#include "runner/dress_up/update_dress.h"
#include "runner/extra_path.h"
#include "runner/level_kind.h"
#include "runner/magnet_controller.h"
#include "runner/player_references.h"
#include "services/ads/ads_manager.h"

namespace game {

using namespace platform;

namespace {

void setActive(GameObject* object, bool active) {
  if (object) object->SetActive(active);
}
void setActive(Component* component, bool active) {
  if (component) component->gameObject()->SetActive(active);
}

// How much of the turn toward a side is allowed at sideways position x: 1 well away from that
// side's edge, shrinking to 0 at the edge itself. A band that has no room on that side allows no
// turn toward it once she is past the middle.
float allowance(float halfWidth, float roomLeft) {
  if (halfWidth <= math::kEpsilon) return roomLeft > 0 ? 1.0f : 0.0f;
  // Turning is unrestricted while at least 1.5 half widths of room remain, and falls off linearly
  // below that.
  return math::Clamp01(roomLeft / (1.5f * halfWidth));
}

}  // namespace

void PlayerMovement::Reflect(FieldVisitor& v) {
  v("ForwordSpeed", ForwordSpeed);
  v("desireForwordSpeed", desireForwordSpeed);
  v("TurnSpeed", TurnSpeed);
  v("TurnAngle", TurnAngle);
  v("rigidbody", rigidbody);
  v("Bride", Bride);
  v("Cake", Cake);
  v("Ring", Ring);
  v("Car", Car);
  v("Bestie", Bestie);
  v("Decore", Decore);
  v("PlayerRef", PlayerRef);
  v("_CashController", _CashController);
  v("_UpdateDress", _UpdateDress);
  v("anim", anim);
  v("RampWidth", RampWidth);
  v("minWidth", minWidth);
  v("maxWidth", maxWidth);
  v("TempStop", TempStop);
  v("CanMoveForword", CanMoveForword);
  v("CanAim", CanAim);
  v("FatLevel", FatLevel);
  v("LT", LT);
  v("AnimBehavior", AnimBehavior);
  v("FatSpeedBehavior", FatSpeedBehavior);
  v("Magnet", Magnet);
  v("SlowTimer", SlowTimer);
  v("DesireMoveDir", DesireMoveDir);
  v("DesireAngle", DesireAngle);
  v("DesireTempVelocity", DesireTempVelocity);
  v("MinValue", MinValue);
  v("MaxValue", MaxValue);
  v("particle", particle);
  v("_path", _path);
  v("Reward", Reward);
  v("targetRotation", targetRotation);
}

// ---- Level set-up and the start of the run ---------------------------------------------------

void PlayerMovement::Reset() {
  // Must come first: the animator, the cash pile and the outfit below are read from the rig it
  // chooses.
  SetPlayer();
  rigidbody = GetComponent<Rigidbody>();
  if (PlayerRef && PlayerRef->anim) anim = PlayerRef->anim;
  _CashController = PlayerRef ? PlayerRef->cashController : Ref<CashController>();
  _UpdateDress = PlayerRef ? PlayerRef->_UpdateDress : Ref<UpdateDress>();
  // Holds her at the start until OnStartMove clears it.
  TempStop = true;
  CanMoveForword = true;
  minWidth = -RampWidth;
  maxWidth = RampWidth;
  CanAim = false;
  if (PlayerRef) {
    setActive(PlayerRef->MovingCamera.get(), false);
    setActive(PlayerRef->FinishCamera.get(), false);
  }
  trigger("Idle");
  GameManager* manager = GameManager::Instance();
  LevelProperties* level = manager ? manager->CurrentLevel() : nullptr;
  if (level && level->StartingPosition) transform()->setPosition(level->StartingPosition->position());
  SlowTimer = 0;
  desireForwordSpeed = ForwordSpeed;
  // Needs the _CashController taken above, since the counter is found through its label.
  showCashCounter(false);
  if (Magnet) {
    setActive(Magnet->gameObject(), false);
    // The bar is a separate object that the magnet hides just when its timer runs out, so a magnet
    // cut short by a new set-up needs its bar hidden here.
    setActive(Magnet->MagneFillBar.get(), false);
  }
}

void PlayerMovement::SetPlayer() {
  GameManager* manager = GameManager::Instance();
  LevelProperties* level = manager ? manager->CurrentLevel() : nullptr;
  // Without a current level, LT keeps its earlier value and that type's rig is used.
  if (level) LT = level->_LevelType;
  forgetNotBuilt();

  // Every rig is hidden before one is chosen, so the rig of the previous level can't stay visible
  // beside the new one.
  for (PlayerReferences* rig : {Bride.get(), Cake.get(), Ring.get(), Car.get(), Bestie.get()}) setActive(rig, false);
  setActive(Decore.get(), false);
  if (manager) setActive(manager->FitFatRef.get(), false);

  const LevelKind* levelKind = kind();
  // With no entry for the type, PlayerRef stays as it was and the rigs stay hidden.
  if (!levelKind) {
    Log::Error(std::string("no level kind for ") + LevelTypeName(LT));
    return;
  }
  // The entry's rig is a pointer to one of the rig members, so this reads that member of this
  // player.
  PlayerRef = this->*(levelKind->rig);
  if (levelKind->setUp) levelKind->setUp(*this, level);
  setActive(PlayerRef.get(), true);
}

const LevelKind* PlayerMovement::kind() const { return levelKindOf(LT); }

void PlayerMovement::showCashCounter(bool shown) {
  if (!_CashController || !_CashController->cashTxt) return;
  // Switches the label's parent, so whatever else sits under that holder shows and hides with the
  // text.
  if (Transform* holder = _CashController->cashTxt->transform()->parent()) holder->gameObject()->SetActive(shown);
}

void PlayerMovement::OnStartMove() {
  TempStop = false;
  if (PlayerRef) setActive(PlayerRef->MovingCamera.get(), true);
  showCashCounter(true);
  const LevelKind* levelKind = kind();
  if (levelKind && levelKind->startRun) {
    levelKind->startRun(*this);
  } else {
    trigger("Running");
  }
}

void PlayerMovement::ResetAgain() {
  const LevelKind* levelKind = kind();
  if (levelKind && levelKind->revive) levelKind->revive(*this);
}

void PlayerMovement::ChangePathArea(bool reset, float min, float max) {
  if (reset) {
    minWidth = -RampWidth;
    maxWidth = RampWidth;
  } else {
    minWidth = min;
    maxWidth = max;
  }
}

// ---- The run ----------------------------------------------------------------------------------

void PlayerMovement::Update() {
  HndleSpeed();
  if (!TempStop && !CanAim) {
    // Moves along her own axes, so her yaw bends the path: forward speed carries her sideways too
    // when she is turned.
    transform()->Translate(DesireMoveDir * Time::deltaTime(), Space::Self);
    Vec3 local = transform()->localPosition();
    // Clamped after the move, so neither steering nor yaw can leave her outside the band at the
    // end of this step.
    local.x = math::Clamp(local.x, minWidth, maxWidth);
    transform()->setLocalPosition(local);
  }
  // Outside the TempStop test, so the kind's hook also runs while she waits or a scripted move
  // holds her.
  const LevelKind* levelKind = kind();
  if (levelKind && levelKind->eachFrame) levelKind->eachFrame(*this);
}

void PlayerMovement::FixedUpdate() {
  if (TempStop) return;
  float step = Time::deltaTime();
  float drag = steeringDrag();
  if (CanAim) {
    AimingControlls(step, drag);
  } else {
    Movemnt(step, drag);
  }
}

// The touch area gives the pointer's movement over the last frame; steering reads it as a speed,
// the movement it would make in a frame of 1/60 s, so that a drag steers her the same way at any
// frame rate (at 60 frames a second it is the frame's own movement).
float PlayerMovement::steeringDrag() {
  constexpr float kSteeringFrame = 1.0f / 60.0f;
  const float frame = Time::unscaledDeltaTime();
  // A frame of no length would divide by zero below, so it counts as no drag.
  if (frame <= 0) return 0;
  // A drag of 0.4 over a frame of 1/30 s gives 0.2, the same as 0.2 over 1/60 s.
  return FixedTouchField::NormTouchDist().x * (kSteeringFrame / frame);
}

void PlayerMovement::Movemnt(float step, float drag) {
  // The drag is added before the clamp, so the yaw can't build up beyond the allowance and then
  // have to be unwound.
  DesireAngle.y += drag * static_cast<float>(TurnSpeed);
  ClampAngle();
  // With the finger up, or a drag of 0.1 or less, she straightens out: a step of 0.02 takes off 8%
  // of the remaining yaw.
  if (!FixedTouchField::Pressed || std::abs(drag) <= 0.1f) DesireAngle.y = math::Lerp(DesireAngle.y, 0.0f, 4 * step);
  transform()->setLocalRotation(math::Lerp(transform()->localRotation(), math::Euler(DesireAngle), 10 * step));
  DesireMoveDir.z = CanMoveForword ? desireForwordSpeed : 0.0f;
  // The drag sets a sideways speed to approach, not a position. With a step of 0.02, a drag of 0.1
  // and TurnSpeed 50 it is 7 units a second. DesireTempVelocity carries the smoothing state from
  // one call to the next, so nothing else should write to it during the run.
  DesireMoveDir.x = math::SmoothDamp(DesireMoveDir.x, step * drag * static_cast<float>(TurnSpeed) * 70.0f,
                                     DesireTempVelocity, 0.1f, step);
}

// Narrows the yaw by the room left on each side. In a band from -2 to 2 at x = 1.5, the right has
// 0.5 of room, so 0.5 / 3 of 30 degrees, or 5, is allowed; the left has 3.5 and allows all 30. The
// edges are used by their size alone, which expects minWidth at or below 0 and maxWidth at or
// above it.
void PlayerMovement::ClampAngle() {
  float x = transform()->position().x;
  MinValue = allowance(std::abs(minWidth), std::abs(minWidth) + x);
  MaxValue = allowance(std::abs(maxWidth), std::abs(maxWidth) - x);
  float turn = static_cast<float>(TurnAngle);
  DesireAngle.y = math::Clamp(DesireAngle.y, -turn * MinValue, turn * MaxValue);
}

// While aiming she doesn't move, so the band plays no part: the yaw has the full TurnAngle both
// ways and stays where the drag leaves it.
void PlayerMovement::AimingControlls(float step, float drag) {
  float turn = static_cast<float>(TurnAngle);
  DesireAngle.y = math::Clamp(DesireAngle.y + drag * static_cast<float>(TurnSpeed), -turn, turn);
  transform()->setLocalRotation(math::Lerp(transform()->localRotation(), math::Euler(DesireAngle), 5 * step));
}

void PlayerMovement::HndleSpeed() {
  if (SlowTimer > 0) {
    SlowTimer -= Time::deltaTime();
    // The exact comparison starts the slow-down from full speed; once the sequence has changed the
    // speed it no longer matches, so it isn't started again each frame. From 7 the speed drops
    // toward 3.5.
    if (desireForwordSpeed == ForwordSpeed) StartSequence(SpeedLerp(desireForwordSpeed, 0.5f * ForwordSpeed, 5));
    if (SlowTimer <= 0) {
      StartSequence(SpeedLerp(desireForwordSpeed, ForwordSpeed, 8));
      SlowTimer = 0;
    }
  } else if (const LevelKind* levelKind = kind(); levelKind && levelKind->steadySpeed) {
    levelKind->steadySpeed(*this);
  }
}

// Since t grows by speed each second, the change takes about 1 / speed seconds: 0.2 s for the
// slow-down at 5, 0.125 s for the return at 8.
Sequence PlayerMovement::SpeedLerp(float before, float after, float speed) {
  float t = 0;
  do {
    t += Time::deltaTime() * speed;
    desireForwordSpeed = math::Lerp(before, after, t);
    co_await NextFrame();
  } while (t <= 1);
}

// ---- The finish -------------------------------------------------------------------------------

bool PlayerMovement::EndsOnTrack() const {
  GameManager* manager = GameManager::Instance();
  const LevelKind* levelKind = kind();
  return levelKind && levelKind->handsOverTo &&
         levelKind->handsOverTo(manager ? manager->CurrentLevel() : nullptr) == LevelEnding::Track;
}

bool PlayerMovement::FinishLine() {
  stopBody();
  GameManager* manager = GameManager::Instance();
  if (manager) setActive(manager->Resetbtn.get(), false);
  // TODO: when the rig in use has a squad, squad.GoToFinal().
  const LevelKind* levelKind = kind();
  // A kind without a finish hook is finished at once.
  if (!levelKind || !levelKind->finishLine) return true;
  return levelKind->finishLine(*this, manager ? manager->CurrentLevel() : nullptr);
}

Sequence PlayerMovement::FinishLine(Vec3 destination) {
  (void)destination;  // she always walks to the middle of the track, 4 units on
  TempStop = true;
  if (GameManager* manager = GameManager::Instance()) setActive(manager->FinishCam.get(), true);
  Vec3 here = transform()->position();
  // Passing false for canRotate matters: MoveToPoint then leaves TempStop alone, and she stays out
  // of the player's control after the walk. From the middle of the track, 4 units at speed 2 take
  // the 2 seconds waited for below.
  StartSequence(MoveToPoint(Vec3(0, here.y, here.z + 4), [this] { trigger("Dance"); }, false, 2));
  co_await WaitForSeconds(2);

  Quat r0 = transform()->rotation();
  Quat facingCamera = math::Euler(0, -180, 0);
  float t = 0;
  // Turns from the fixed starting rotation r0, so the turn is even and takes about a third of a
  // second.
  do {
    t += 3 * Time::deltaTime();
    transform()->setRotation(math::Lerp(r0, facingCamera, t));
    co_await NextFrame();
  } while (t < 1);

  co_await WaitForSeconds(3);
  if (GameManager* manager = GameManager::Instance()) manager->LvlComplete();
}

// ---- Reactions and scripted moves -------------------------------------------------------------

void PlayerMovement::trigger(const char* name) {
  if (anim) anim->SetTrigger(name);
}

void PlayerMovement::stopBody() {
  if (rigidbody) rigidbody->velocity = Vec3(0, 0, 0);
}

// Shifts her by dy from where she is now, so a temporary lift must be undone by a call with the
// opposite amount.
void PlayerMovement::raise(float dy) { transform()->setPosition(transform()->position() + Vec3(0, dy, 0)); }

void PlayerMovement::setRootMotion(bool on) {
  if (anim) anim->applyRootMotion = on;
}

void PlayerMovement::Hurdle(Transform* other) {
  Vibration::Vibrate(Random::Range(55, 65));
  const LevelKind* levelKind = kind();
  // The knock-back plays just when the kind reports that a piece was lost.
  if (levelKind && levelKind->hurdle && levelKind->hurdle(*this, other)) StartSequence(hrdle());
}

// Knocks her back through the forward speed, which Movemnt copies into her velocity: from 7 to -3
// in about 0.1 s, so that she slides backwards, half a second held there, then back up to 7 in
// another half second.
Sequence PlayerMovement::hrdle() {
  float t = 0;
  do {
    t += 10 * Time::deltaTime();
    desireForwordSpeed = math::Lerp(ForwordSpeed, -3.0f, t);
    co_await NextFrame();
  } while (t < 1);
  co_await WaitForSeconds(0.5);
  t = 0;
  do {
    t += 2 * Time::deltaTime();
    desireForwordSpeed = math::Lerp(-3.0f, ForwordSpeed, t);
    co_await NextFrame();
  } while (t < 1);
}

void PlayerMovement::Fall() {
  TempStop = true;
  stopBody();
  trigger("Falling");
  setRootMotion(true);
  raise(0.1f);
  // Undoes all three changes together after 1.8 s: the stop, the root motion and the lift of 0.1.
  // A change to one half must be matched in the other.
  StartSequence(GameManager::Delay(
      [this] {
        TempStop = false;
        setRootMotion(false);
        raise(-0.1f);
      },
      1.8f));
  Vibration::Vibrate(50);
  if (SoundManager* sound = SoundManager::Instance()) sound->PlayOnShot(SoundType::Fall, 1);
}

// Unlike Fall, this leaves TempStop alone, so she keeps running while the animation plays. The
// lift is taken back and the particle hidden after one second.
void PlayerMovement::Hit() {
  stopBody();
  trigger("Hitting");
  raise(0.1f);
  StartSequence(GameManager::Delay(
      [this] {
        raise(-0.1f);
        setActive(particle.get(), false);
      },
      1.0f));
  Vibration::Vibrate(50);
  if (SoundManager* sound = SoundManager::Instance()) sound->PlayOnShot(SoundType::Fall, 1);
}

// Root motion is on for the 2 seconds of the jump, while TempStop keeps the steering and the
// forward run from moving her as well.
Sequence PlayerMovement::WallToJump() {
  TempStop = true;
  stopBody();
  setRootMotion(true);
  trigger("JumpOnWall");
  co_await WaitForSeconds(2);
  setRootMotion(false);
  TempStop = false;
}

void PlayerMovement::ExtraPath(bool withAds, GameObject* _Reward, game::ExtraPath* path) {
  // A side path holds TempStop while she walks it, so this also turns away a second path during
  // the first.
  if (TempStop) return;
  // Kept in members because the ad's callback brings no arguments; onVideoReward reads them when
  // it comes.
  _path = path;
  Reward = _Reward;
  AdsManager* ads = AdsManager::Instance();
  if (withAds && ads) {
    Ref<PlayerMovement> self(this);
    ads->ShowRewarded([self] {
      if (self) self->onVideoReward();
    }, {"Gameplay", "FashionHouse"});
  } else {
    // Without an ads manager in the program (a bare test scene) the side path is given as it is.
    onVideoReward();
  }
}

void PlayerMovement::onVideoReward() {
  if (!_path) return;
  TempStop = true;
  stopBody();
  // The points are taken by value, so the walk keeps its own list across frames and doesn't depend
  // on the path's.
  StartSequence(MoveOnPoints(_path->points));
  setActive(Reward.get(), true);
}

// Expects TempStop to be set by the caller, as onVideoReward does; otherwise Update would move her
// along with the walk. Empty points are skipped, and an empty list goes straight to handing
// control back.
Sequence PlayerMovement::MoveOnPoints(std::vector<Ref<Transform>> points) {
  trigger("Running");
  CanMoveForword = false;
  for (const Ref<Transform>& point : points) {
    if (!point) continue;
    Vec3 start = transform()->position();
    Vec3 goal = point->position();
    float length = math::Distance(start, goal);
    float t = 0;
    do {
      // Dividing by the length keeps the speed the same on every leg: 14 units at speed 7 take 2
      // seconds. A leg of no length finishes at once instead of dividing by zero.
      t = length > math::kEpsilon ? t + Time::deltaTime() / length * ForwordSpeed : 1.0f;
      Vec3 position = math::Lerp(start, goal, math::Clamp01(t));
      transform()->setPosition(position);
      Vec3 ahead = goal - position;
      // At the goal there is no direction left to look along, so the last one is kept.
      if (math::Magnitude(ahead) > math::kEpsilon) targetRotation = math::LookRotation(ahead);
      transform()->setRotation(math::Slerp(transform()->rotation(), targetRotation, ForwordSpeed * Time::deltaTime()));
      if (const LevelKind* levelKind = kind(); levelKind && levelKind->sidePathStep) levelKind->sidePathStep(*this);
      co_await NextFrame();
    } while (t < 1);
  }
  // Control returns before the turn below, so she is already running while she straightens out.
  TempStop = false;
  CanMoveForword = true;

  float t = 0;
  do {
    t += 4 * Time::deltaTime();
    // Starts from the current rotation each frame with a growing t, so the turn speeds up toward
    // its end, which comes after about a quarter of a second.
    transform()->setRotation(math::Slerp(transform()->rotation(), math::Identity(), t));
    co_await NextFrame();
  } while (t < 1);
}

// Walks her in a straight line at a constant speed, then calls CallBack if there is one. canRotate
// decides more than the turning: with it the walk sets and clears TempStop itself, without it the
// caller must hold her still. If she is already at the point, the walk ends after one frame.
Sequence PlayerMovement::MoveToPoint(Vec3 desirePos, std::function<void()> CallBack, bool canRotate, float speed) {
  Log::Info("moving");
  Vec3 start = transform()->position();
  float length = math::Distance(start, desirePos);
  float t = 0;
  if (canRotate) TempStop = true;
  while (t < 1) {
    t = length > math::kEpsilon ? t + Time::deltaTime() / length * speed : 1.0f;
    Vec3 position = math::Lerp(start, desirePos, math::Clamp01(t));
    transform()->setPosition(position);
    if (canRotate) {
      Vec3 ahead = desirePos - position;
      if (math::Magnitude(ahead) > math::kEpsilon) targetRotation = math::LookRotation(ahead);
      transform()->setRotation(math::Slerp(transform()->rotation(), targetRotation, 5 * Time::deltaTime()));
    }
    co_await NextFrame();
  }
  // Cleared before the callback, so a callback that stops her again has the last word.
  if (canRotate) TempStop = false;
  if (CallBack) CallBack();
}

Sequence PlayerMovement::OnFail() {
  stopBody();
  // Not cleared here: she stays stopped through the 2 seconds of the sad animation and after the
  // fail is reported.
  TempStop = true;
  trigger("Sad");
  co_await WaitForSeconds(2);
  if (GameManager* manager = GameManager::Instance()) manager->LvlFail("Revive", "YOU FAILED");
}

AISLE_REGISTER_COMPONENT(PlayerMovement)

}  // namespace game
