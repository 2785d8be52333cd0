#pragma once
// PlayerMovement: the running player. She waits at the start, runs down the track on her own from
// the first touch, and is steered by dragging: the drag turns her (within a yaw allowance that
// shrinks toward the edges of her band) and shifts her sideways. Gates, pickups and endings switch
// her flags and call her reactions: falls, hits, wall jumps, side paths, walks to a point, the fail
// sequence and the finishing walk. She carries the rigs of every level type and shows the one the
// current level needs.

#include <functional>
#include <vector>

#include "game_flow/level_properties.h"
#include "platform/core/component.h"
#include "platform/maths/curves.h"
#include "platform/core/fields.h"
#include "platform/maths/math.h"
#include "platform/core/object.h"
#include "platform/core/sequence.h"

namespace platform {
class Animator;
class GameObject;
class Rigidbody;
class Transform;
}  // namespace platform

namespace game {

class CashController;
class ExtraPath;
struct LevelKind;
class MagnetController;
class PlayerReferences;
class UpdateDress;

class PlayerMovement : public platform::Component {
  AISLE_COMPONENT(PlayerMovement)

 public:
  float ForwordSpeed = 7;
  float desireForwordSpeed = 0;
  int TurnSpeed = 50;
  int TurnAngle = 30;
  platform::Ref<platform::Rigidbody> rigidbody;
  platform::Ref<PlayerReferences> Bride, Cake, Ring, Car, Bestie;
  platform::Ref<platform::GameObject> Decore;
  platform::Ref<PlayerReferences> PlayerRef;
  platform::Ref<CashController> _CashController;  // the rig's pile, taken at set-up
  platform::Ref<UpdateDress> _UpdateDress;         // the rig's outfit, taken at set-up
  platform::Ref<platform::Animator> anim;
  float RampWidth = 2;
  float minWidth = -2, maxWidth = 2;
  bool TempStop = true;
  bool CanMoveForword = true;
  bool CanAim = false;
  float FatLevel = 0;
  LevelProperties::LevelType LT = LevelProperties::LevelType::DressUp;
  platform::AnimationCurve AnimBehavior;
  platform::AnimationCurve FatSpeedBehavior;
  platform::Ref<MagnetController> Magnet;
  float SlowTimer = 0;
  platform::Vec3 DesireMoveDir{0, 0, 0};
  platform::Vec3 DesireAngle{0, 0, 0};
  float DesireTempVelocity = 0;
  float MinValue = 0, MaxValue = 0;
  platform::Ref<platform::GameObject> particle;
  platform::Ref<game::ExtraPath> _path;
  platform::Ref<platform::GameObject> Reward;
  platform::Quat targetRotation{1, 0, 0, 0};

  void Reflect(platform::FieldVisitor& v) override;
  void FixedUpdate() override;
  void Update() override;

  // Level set-up: the rig of the level type, waiting at the level's starting position.
  void Reset();
  void SetPlayer();
  // The first touch: the run starts.
  void OnStartMove();
  // A revive: asks the level's ending for its good outcome.
  void ResetAgain();
  // The band her sideways position is held within; with reset, the whole track.
  void ChangePathArea(bool reset, float min, float max);
  // The finish line: hands her to the level's ending. False while a ring chain is still counted.
  bool FinishLine();
  // True when the level closes through the track's own finish rather than an ending scene.
  bool EndsOnTrack() const;
  // The entry of the level's type in the table of level kinds (null only for a type without one).
  const LevelKind* kind() const;
  // Sends an animator trigger, when she has an animator.
  void trigger(const char* name);

  // Reactions and scripted moves.
  void Hurdle(platform::Transform* other);
  platform::Sequence hrdle();
  void Fall();
  void Hit();
  platform::Sequence WallToJump();
  void ExtraPath(bool withAds, platform::GameObject* _Reward, game::ExtraPath* path);
  void onVideoReward();
  platform::Sequence MoveOnPoints(std::vector<platform::Ref<platform::Transform>> points);
  // Callers start it on a component of their own.
  platform::Sequence MoveToPoint(platform::Vec3 desirePos, std::function<void()> CallBack, bool canRotate,
                                 float speed);
  // Callers start it on the game manager.
  platform::Sequence OnFail();
  // The finishing walk: she walks to the middle of the track, dances, turns to the camera and the
  // level is complete.
  platform::Sequence FinishLine(platform::Vec3 destination);
  platform::Sequence SpeedLerp(float before, float after, float speed);

 private:
  void HndleSpeed();
  static float steeringDrag();
  void showCashCounter(bool shown);
  void Movemnt(float step, float drag);
  void ClampAngle();
  void AimingControlls(float step, float drag);
  void stopBody();
  void raise(float dy);
  void setRootMotion(bool on);
};

}  // namespace game
