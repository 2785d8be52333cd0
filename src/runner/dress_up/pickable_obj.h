#pragma once
// Pickable_Obj: a pickup of the dress-up family on the track. Touching it changes what the bride
// wears (dress, shoes, hair, bouquet, veil, in the good variant for a positive score and the bad
// one for a negative score), cleans or dirties her whole outfit, makes her thinner or fatter,
// knocks her, makes her jump a wall, opens a side path or ends her run. Whatever its kind, its
// score then moves her beauty bar. Once touched it hides (with canDestroy) or only stops reacting.

#include <optional>

#include "pickups/pickup_change.h"
#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/core/object.h"

namespace platform {
class Collider;
class GameObject;
}  // namespace platform

namespace game {

class Pickable_Obj : public platform::Component {
  AISLE_COMPONENT(Pickable_Obj)

 public:
  enum class PickableType {
    Dress, Shoes, Hairs, bouquet, diamond, hurrdle, Finish, CrossingHurrdle, extraPath, Fit, Fat, WallToJump,
    vail, Clean, Dirty
  };

  static bool CanEdit;  // a switch for level tools; no effect in play
  PickableType PickType = PickableType::Dress;
  bool WihAds = false;  // a side path that needs a rewarded video
  platform::Ref<platform::GameObject> RewardCollider;  // shown when the side path is taken
  int index = 0;      // which outfit item of the kind it stands for
  float Score = 0;    // positive: a good pickup, negative: a bad one
  bool ShowParticles = true;
  bool canDestroy = false;
  bool withAds = false;  // a dress given only after a rewarded video
  bool DestroyChild = false;
  platform::Ref<platform::Collider> _Collider;

  void Reflect(platform::FieldVisitor& v) override;
  void Awake() override;
  void Start() override;
  void OnTriggerEnter(platform::Collider& other) override;
  // What touching it would change for her now, from her state with nothing taken; nothing once it
  // has been taken.
  std::optional<PickupChange> ifTaken(const PickupChange& now = pickupChangeNow()) const;
};

// The outfit slot a pickup kind dresses, None for the kinds that do not change a single slot.
OutfitSlot OutfitSlotOf(Pickable_Obj::PickableType type);

}  // namespace game

AISLE_ENUM_NAMES(game::Pickable_Obj::PickableType, "Dress", "Shoes", "Hairs", "bouquet", "diamond", "hurrdle",
                 "Finish", "CrossingHurrdle", "extraPath", "Fit", "Fat", "WallToJump", "vail", "Clean", "Dirty")
