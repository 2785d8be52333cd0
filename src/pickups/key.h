#pragma once
// A key on the track. Taking it sends a key icon flying across the in-run screen into the key bar;
// the key counts once its icon arrives.

#include <optional>

#include "pickups/pickup_change.h"
#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/core/object.h"

namespace platform {
class Collider;
}

namespace game {

class Key : public platform::Component {
  AISLE_COMPONENT(Key)

 public:
  platform::Ref<platform::Collider> _Collider;

  void Reflect(platform::FieldVisitor& v) override;
  void Awake() override;
  void OnTriggerEnter(platform::Collider& other) override;
  // What touching it would change for her now, from her state with nothing taken; nothing once it
  // has been taken.
  std::optional<PickupChange> ifTaken(const PickupChange& now = pickupChangeNow()) const;
};

}  // namespace game
