#pragma once
// PlayerReferences: one rig of the player (the bride, the cake, the ring, the car, the best
// friend). It gathers the rig's animator and cameras and runs its beauty bar: the heart meter that
// every pickup's score moves and that the endings read.

#include "platform/scene/animator.h"
#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/core/object.h"

namespace platform {
class GameObject;
class Image;
class Transform;
}  // namespace platform

namespace game {

class CashController;
class UpdateDress;

class PlayerReferences : public platform::Component {
  AISLE_COMPONENT(PlayerReferences)

 public:
  platform::Ref<platform::Animator> anim;
  platform::Ref<platform::GameObject> MovingCamera;
  platform::Ref<platform::GameObject> FinishCamera;  // a virtual camera of the camera rig; optional
  platform::Ref<CashController> cashController;  // the pile she carries, if the rig has one
  platform::Ref<UpdateDress> _UpdateDress;  // the bride's outfit; bride rig only
  platform::Ref<platform::Transform> GroomMakeoverThings;
  platform::RuntimeAnimatorController RunningController;  // given to the animator on fit/fat levels
  platform::Ref<platform::GameObject> HeartBar;
  platform::Ref<platform::GameObject> Rays;
  platform::Ref<platform::Image> BarFill;
  platform::Ref<platform::Transform> heartIcon;
  // TODO: squad (SquadController) joins here with the groom's squad.
  bool haveSquad = false;
  float BeautyScore = 0;
  bool CanBeautyBarWork = false;

  void Reflect(platform::FieldVisitor& v) override;
  void Update() override;

  // Switches the beauty bar on.
  void SetBeautyBar();
  // Moves the beauty score by score / 10; it settles, clamped to 0..1, half a second later.
  void Update_Score(float score);
  void Setup() {}
};

}  // namespace game
