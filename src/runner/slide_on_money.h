#pragma once
// The money slide: a finish in which the bride climbs on her pile of cash and runs on along a row
// of steps while the pile is spent from the bottom, sinking onto the step beneath her. Reaching
// the last step (the one named "9") ends in a kiss with the groom; stopping short ends in a dance.
// The level is then complete.

#include <string>

#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/core/object.h"
#include "platform/physics/physics.h"
#include "platform/core/sequence.h"

namespace platform {
class Animator;
class BoxCollider;
class GameObject;
class Transform;
}  // namespace platform

namespace game {

class CashController;

class SlideOnMoney : public platform::Component {
  AISLE_COMPONENT(SlideOnMoney)

 public:
  platform::Ref<platform::BoxCollider> Cash_BC;
  bool canWork = false;
  platform::LayerMask layer;
  platform::Ref<platform::Animator> Boy;
  platform::Ref<platform::Animator> door;
  platform::Ref<platform::Transform> KissPos;
  platform::Ref<platform::GameObject> RotaitonCam;
  platform::RaycastHit ray;
  std::string lastHitcollider;
  float multiplyer = 10;
  int tempCash = 0;
  platform::Ref<CashController> CC;
  float offset = 0;

  void Reflect(platform::FieldVisitor& v) override;
  void Start() override;
  void Update() override;

  void StartSliding();

  // How long the spending of an amount lasts, in seconds.
  static float SpendingTime(int cash);

 private:
  platform::Sequence slide();
};

}  // namespace game
