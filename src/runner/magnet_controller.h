#pragma once
// The magnet power-up. A Magnet_Pickable on the track offers it once; the player's
// MagnetController shows it for TotalTime seconds with a timer bar, while its trigger (tagged
// "Magnet") pulls cash to her.

#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/core/object.h"

namespace platform {
class Collider;
class GameObject;
class Image;
}  // namespace platform

namespace game {

class MagnetController : public platform::Component {
  AISLE_COMPONENT(MagnetController)

 public:
  platform::Ref<platform::GameObject> MagneFillBar;
  platform::Ref<platform::Image> MagneFillImg;
  float TotalTime = 20;
  float Timer = 0;

  void Reflect(platform::FieldVisitor& v) override;
  void OnEnable() override;
  void Update() override;
};

class Magnet_Pickable : public platform::Component {
  AISLE_COMPONENT(Magnet_Pickable)

 public:
  platform::Ref<platform::GameObject> MagnetObj;
  platform::Ref<platform::Collider> col;

  void Reflect(platform::FieldVisitor& v) override;
  void Awake() override;
  void OnTriggerEnter(platform::Collider& other) override;

  // The reward: the player's magnet shows and the pickup's model goes.
  void onReward();
};

}  // namespace game
