#pragma once
// The finish trigger. It hands the player to the level's ending and switches itself off. On a
// level that closes through the track's own finish, a Destination starts her finishing walk.

#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/core/object.h"

namespace platform {
class Collider;
class Transform;
}  // namespace platform

namespace game {

class SlideOnMoney;

class FinishLine : public platform::Component {
  AISLE_COMPONENT(FinishLine)

 public:
  platform::Ref<platform::Collider> _Collider;
  // Where the track's own finish is; none leaves the level to its ending or another finish.
  platform::Ref<platform::Transform> Destination;
  // A money slide that takes over from here in place of the finishing walk; none for no slide.
  platform::Ref<SlideOnMoney> Slide;

  void Reflect(platform::FieldVisitor& v) override;
  void Awake() override;
  void OnTriggerEnter(platform::Collider& other) override;
};

}  // namespace game
